#pragma once

#include "rules/Tenbou.h"

#include <array>

// Table events of a settlement.
constexpr int kSettleEventTransfer = 45; // sticks moved between a seat and the pot
constexpr int kSettleEventBreak = 46;    // a stick was changed for smaller ones
constexpr int kSettleEventSpare = 47;    // not answered by any step; taken for a payment step
constexpr int kSettleEventDebt = 48;     // a balance was paid off in sticks
constexpr int kSettleEventFinished = 49;
constexpr int kSettleEventFailed = 50; // the amounts could not be settled (they do not balance)
constexpr int kSettleEventInactive = 51;

// Change-mask bits a settlement step reports.
constexpr int kChangeSticksBit = 12; // + seat
constexpr int kChangePot = 1 << 16;
constexpr int kChangeDeposit = 1 << 21;

// Moves real point sticks between the seats' wallets and a pot, one visible
// transfer per step: payers pay into the pot, receivers take from it, and
// sticks are broken for change where no exact payment exists. Points move
// only between the wallets, the pot and the riichi deposit, so the sum of
// their totals never changes. When sticks cannot be changed at all, what
// remains is paid as balances in the change rows; the settlement never ends
// with amounts unpaid and never steps forever.
class CTakuSettlement
{
public:
    static constexpr int kMaxSeats = 4;
    // A settlement takes a few dozen steps at most; past this many the
    // remaining amounts are paid as balances.
    static constexpr int kStepLimit = 400;

    // Seats take part in seat order from firstSeat (the dealer).
    void SetSeats(int seats, int firstSeat);
    int GetSeats() const { return m_nSeats; }

    // Wallet i of a seat; index GetSeats() is the pot.
    CTenbou& GetWallet(int i);
    const CTenbou& GetWallet(int i) const;
    CTenbou& GetPot() { return m_Wallet[m_nSeats]; }
    const CTenbou& GetPot() const { return m_Wallet[m_nSeats]; }

    // Positive receives, negative pays.
    void SetAmount(int seat, int amount);
    int GetAmount(int seat) const;
    void ClearAmounts() { m_nAmount = {}; }

    // Arms the settlement (phase 0); the pot is emptied on request. Refuses,
    // leaving it inactive, when the receivers would take more than the payers
    // and the pot hold.
    bool Start(bool clearPot);
    // One transfer: answers its event with its value and changes, 49 when
    // finished, 51 when not active, 0 after a pass that moved nothing (one
    // more pass follows), 50 when the amounts could not all be settled.
    int Step(CTenbou& deposit, int* value, int* changes);
    // Runs the settlement to its end at once; false when it failed.
    bool RunToEnd(CTenbou& deposit);

    // The phases a step tries in turn until one moves sticks: payments (the
    // exact sticks, with change from the pot, a payer's stick broken), then
    // receipts (exact, with change, a pot's stick broken, part of the pot),
    // then balances, debts settled, sticks broken for debts; then it is done.
    enum Phase : int
    {
        kPayDirect = 0,
        kPayWithChange = 1,
        kBreakForPayer = 2,
        kReceiveDirect = 3,
        kReceiveWithChange = 4,
        kBreakInPot = 5,
        kReceivePartly = 6,
        kPayBalances = 7,
        kSettleDebts = 8,
        kBreakForDebts = 9,
        kSettled = 10,
    };

    bool IsActive() const { return m_bActive; }
    int GetPhase() const { return m_nPhase; }
    bool HasUnpaid() const;

private:
    int SeatAt(int k) const { return (m_nFirstSeat + k) % m_nSeats; }
    int Pot() const { return m_nSeats; }

    bool PayDirect(int* value, int* changes);
    bool PayWithChange(int* value, int* changes);
    bool BreakForPayer(CTenbou& deposit, int* value, int* changes);
    bool ReceiveDirect(int* value, int* changes);
    bool ReceiveWithChange(int* value, int* changes);
    bool BreakInPot(CTenbou& deposit, int* value, int* changes);
    bool ReceivePartly(int* value, int* changes);
    bool PayAsBalance(int* value, int* changes);
    bool SettleDebts(int* value, int* changes);
    bool BreakForDebt(int* value, int* changes);
    bool EmptyPot(int* value, int* changes);

    static int SticksBit(int seat) { return 1 << (kChangeSticksBit + seat); }

    int m_nSeats = 4;
    int m_nFirstSeat = 0;
    std::array<CTenbou, kMaxSeats + 1> m_Wallet{};
    std::array<int, kMaxSeats> m_nAmount{};
    bool m_bActive = false;
    int m_nPhase = kPayDirect;
    bool m_bRetry = false;
    int m_nSteps = 0;
};
