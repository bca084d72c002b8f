#pragma once

#include "game/Taku.h"
#include "game/TakuScoring.h"
#include "game/TakuSettlement.h"

#include <cstdint>

class CMentsu;

// Round states.
constexpr int kRoundStart = 1;
constexpr int kRoundDeal = 2;
constexpr int kRoundDraw = 3;
constexpr int kRoundTurn = 4;
constexpr int kRoundDiscard = 5;
constexpr int kRoundClaims = 6;
constexpr int kRoundAfterDiscard = 7;
constexpr int kRoundReach = 8;
constexpr int kRoundKan = 9;
constexpr int kRoundKanDraw = 10;
constexpr int kRoundCall = 11;
constexpr int kRoundOpenKanDraw = 12;
constexpr int kRoundTsumo = 13;
constexpr int kRoundRon = 14;
constexpr int kRoundSettle = 15;
constexpr int kRoundExhaustiveDraw = 16;
constexpr int kRoundAbortiveDraw = 17;
constexpr int kRoundEnd = 18;

// Table events the round and match machines return (0: nothing to show yet).
constexpr int kEvMatchBegins = 1;
constexpr int kEvHandStarts = 2;
constexpr int kEvDealBegins = 3;
constexpr int kEvWallReady = 4;
constexpr int kEvDeadWall = 5;
constexpr int kEvDealt = 6;
constexpr int kEvDealSkipDone = 7;
constexpr int kEvSorted = 8;
constexpr int kEvFirstDora = 9;
constexpr int kEvDealComplete = 10;
constexpr int kEvTurnWithoutDraw = 11;
constexpr int kEvDrawBegins = 12;
constexpr int kEvDrawn = 13;
constexpr int kEvTurnDecision = 14;
constexpr int kEvTurnAction = 15;
constexpr int kEvDiscardBegins = 16;
constexpr int kEvDiscarded = 17;
constexpr int kEvAfterDiscard = 18;
constexpr int kEvReachDeclared = 19;
constexpr int kEvReachPaid = 20;
constexpr int kEvKanDeclared = 21;
constexpr int kEvKanMade = 22;
constexpr int kEvKanDora = 23;
constexpr int kEvKanDrawBegins = 24;
constexpr int kEvKanDrawn = 25;
constexpr int kEvTsumo = 26;
constexpr int kEvClaimsOffered = 27;
constexpr int kEvCallChosen = 29;
constexpr int kEvCall = 30;
constexpr int kEvCallMade = 31;
constexpr int kEvOpenKanDrawBegins = 32;
constexpr int kEvOpenKanDrawn = 33;
constexpr int kEvRon = 34;
constexpr int kEvTripleRon = 35;
constexpr int kEvSettleBegins = 36;
constexpr int kEvExhaustiveDraw = 37;
constexpr int kEvAbortiveDraw = 38;
constexpr int kEvHandEnd = 39;
constexpr int kEvHandEndAgain = 40;
constexpr int kEvExtensionQuestion = 41;
constexpr int kEvFinalResult = 42;
constexpr int kEvMatchOver = 43;
constexpr int kEvPaymentBegins = 44;
constexpr int kEvContinue = 52; // never leaves Step

// Change-mask bits of a step.
constexpr uint32_t kChangeHand = 1u << 0;    // << seat
constexpr uint32_t kChangeRiver = 1u << 4;   // << seat
constexpr uint32_t kChangeReach = 1u << 8;   // << seat
constexpr uint32_t kChangeSticks = 1u << 12; // << seat
constexpr uint32_t kChangeSettlePot = 1u << 16;
constexpr uint32_t kChangeLiveWall = 1u << 17;
constexpr uint32_t kChangeDora = 1u << 18;
constexpr uint32_t kChangeDeadWall = 1u << 19;
constexpr uint32_t kChangeRound = 1u << 20;
constexpr uint32_t kChangeReachDeposit = 1u << 21;
constexpr uint32_t kChangeHandStart = 1u << 22;
constexpr uint32_t kChangeYakitori = 1u << 24; // << seat

// Turn action kinds the game sequence may hand the table; kTurnComputer lets
// the seat's own thinking decide.
constexpr int kTurnComputer = 11;

// Claim option bits of a seat.
constexpr int kClaimKan = 1;
constexpr int kClaimPon = 2;
constexpr int kClaimChi = 4;
constexpr int kClaimRon = 8;

// Results of SetClaimDecision.
constexpr int kClaimWait = 0;
constexpr int kClaimsReady = 1;
constexpr int kClaimRefused = 2;

// The table with its round state machine and the scoring and settlement of a
// hand. Each Step performs one small step of the current state and answers an
// event for the game sequence; decisions come in through SetTurnAction and
// SetClaimDecision, which accept only what the table offered (a remote
// player's reply arrives here too).
class CTakuRound : public CTaku
{
public:
    explicit CTakuRound(const SeatThinkMaker& makeThink);
    ~CTakuRound() override;

    // ---- the round state machine
    int Step(int* value, uint32_t* changes, int* stateChanged);

    // The turn seat's decision: 1 discard (hand index), 2 kan (kan candidate
    // index), 3 riichi (the open flag), 4 tsumo, 5 nine-terminals abort, or
    // kTurnComputer. Answers false, recording nothing, for anything the turn
    // options do not offer.
    bool SetTurnAction(int kind, int value);
    bool IsTurnActionSet() const { return m_bTurnActionSet != 0; }
    int GetTurnAction(int* value) const;
    int GetTurnOptions() const { return m_nTurnOptions; }
    // How often a computer seat's own choice was refused and a safe discard taken instead.
    int GetComputerFallbacks() const { return m_nComputerFallbacks; }

    // A seat's answer to the claim window: 0 pass, 6 chi, 7 pon, 8 open kan,
    // 9 ron (value: the candidate index), or kTurnComputer. Answers 2 when
    // refused, else whether the claims can be resolved now.
    int SetClaimDecision(int seat, int kind, int value);
    int GetClaimDecision(int seat, int* value) const;
    bool IsClaimDecided(int seat) const
    {
        return IsSeat(seat) && m_bClaimDecided[static_cast<std::size_t>(seat)] != 0;
    }
    int AreClaimsReady() const;
    int GetOfferedClaims(int seat) const
    {
        return IsSeat(seat) ? m_nClaimOptions[static_cast<std::size_t>(seat)] : 0;
    }

    int GetAbortKind() const { return m_nAbortKind; }
    int GetAbortValue() const { return m_nAbortValue; }
    int GetWinByDiscard() const { return m_nWinByDiscard; }
    const CTakuEventWin* GetWinEvent() const;
    const CTakuEventPlayers* GetDrawEvent() const;
    const CTakuEventPair* GetAbortEvent() const;

    // ---- scoring and settlement
    int CalcPayment(int han, int fu, int manganCount, int winner, CTakuPaymentRows* rows, int payer,
                    bool byDiscard, int winnerCount, int rowIndex, int* limitClass) const;
    void FillWinRow(int row, bool ron, int winner, int winnerCount, bool openKanTsumo);
    void CheckLiability(const CMentsu& meld, int seat);
    void BuildDrawResult();
    void StartStickSettlement(bool clearPot);
    int StepStickSettlement(int* value, uint32_t* changes);
    // Runs a settlement to its end at once; false when the amounts could not
    // be settled.
    bool SettleSticksNow(bool clearPot);
    CTakuSettlement& GetSettlement() { return m_Settle; }
    const CTakuSettlement& GetSettlement() const { return m_Settle; }

    // ---- riichi stakes
    // The stake goes back from the deposit to the seat.
    void RevokeReach(int seat);
    void EstablishReach(int seat);

protected:
    int StepStart(int* value, uint32_t* changes, int* stateChanged);
    int StepDeal(int* value, uint32_t* changes, int* stateChanged);
    int StepDraw(int* value, uint32_t* changes, int* stateChanged);
    int StepTurn(int* value, uint32_t* changes, int* stateChanged);
    int StepDiscard(int* value, uint32_t* changes, int* stateChanged);
    int StepClaims(int* value, uint32_t* changes, int* stateChanged);
    int StepAfterDiscard(int* value, uint32_t* changes, int* stateChanged);
    int StepReach(int* value, uint32_t* changes, int* stateChanged);
    int StepKan(int* value, uint32_t* changes, int* stateChanged);
    int StepKanDraw(int* value, uint32_t* changes, int* stateChanged);
    int StepCall(int* value, uint32_t* changes, int* stateChanged);
    int StepOpenKanDraw(int* value, uint32_t* changes, int* stateChanged);
    int StepTsumo(int* value, uint32_t* changes, int* stateChanged);
    int StepRon(int* value, uint32_t* changes, int* stateChanged);
    int StepSettle(int* value, uint32_t* changes, int* stateChanged);
    int StepExhaustiveDraw(int* value, uint32_t* changes, int* stateChanged);
    int StepAbortiveDraw(int* value, uint32_t* changes, int* stateChanged);
    int StepEnd(int* value, uint32_t* changes, int* stateChanged);

    CTakuSettlement m_Settle;

private:
    // Sets the state and reports it; the step returns event 0.
    int GoTo(int state, int* stateChanged);
    // An event that also moves the sub-step on.
    int Next(int event)
    {
        ++m_nSubStep;
        return event;
    }
    // Opens one pending kan dora; false when none is pending.
    bool OpenPendingKanDora(int* value, uint32_t* changes);
    void RemoveFromPool(const CPai& tile, int copies);
    // Seats in turn order after the given one.
    int SeatAfter(int seat, int k) const { return (seat + k) % m_nSeatCount; }
    // The hand index of a seat's drawn tile, or its last tile.
    int DrawnIndex(int seat) const;
    int HandCount(int seat) const;
    CPai HandTile(int seat, int index) const;
    // Checks a turn action against the kept turn options; may rewrite the
    // value (forced tsumogiri, a single kan candidate).
    bool IsTurnActionAllowed(int kind, int* value) const;
    // A discard the seat may make, for a computer decision that names none.
    int FallbackDiscard(int seat) const;
    bool DecideByComputer();
    int ValidateClaim(int seat, int kind, int* value) const;
    void StoreClaim(int seat, int kind, int value);
    // Copies the seats' wallets into the settlement and arms it with amounts.
    void ArmSettlement(const std::array<int, kMaxSeats>& amounts, bool clearPot, int* value,
                       uint32_t* changes);
    int StepSettlementCommon(int* value, uint32_t* changes, bool moreRows);

    int m_nRonClaims = 0; // ron claims made
    uint8_t m_bAccumulated = 0;
    int m_nComputerFallbacks = 0;
};
