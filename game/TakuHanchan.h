#pragma once

#include "game/TakuResult.h"
#include "game/TakuRound.h"

#include <array>
#include <cstdint>
#include <vector>

// Match states.
constexpr int kMatchIdle = 0;
constexpr int kMatchOpening = 1;
constexpr int kMatchStartHand = 2;
constexpr int kMatchPlay = 3;
constexpr int kMatchAfterHand = 4;
constexpr int kMatchFinalResult = 5;
constexpr int kMatchStop = 6;

// The match: each seat's score as point sticks between hands, who deals next,
// the honba and hand counters, replays, extension rounds, busts and the final
// result with uma, yakitori and yakibuta. The game sequence drives it through
// Step, which plays the hands on the round machine.
class CTakuHanchan : public CTakuRound
{
public:
    // The state of the match at the start of a hand or after it, kept so that
    // a hand can be played again.
    struct CHandCopy
    {
        int m_nDealerCounter = 0;
        int m_nHandCount = 0;
        int m_nHandsPlayed = 0;
        int m_nRoundWind = 0;
        CTenbou m_Deposit;
        int m_nHonba = 0;
        int m_nDealerWins = 0;
        std::array<CTenbou, kMaxSeats> m_Wallet{};
        std::array<uint8_t, kMaxSeats> m_bYakitori{};
    };

    explicit CTakuHanchan(const SeatThinkMaker& makeThink);
    ~CTakuHanchan() override;

    CTenbou& GetSeatWallet(int seat) override;

    // ---- rules
    void SetFirstDealer(int seat) { m_nFirstDealer = seat; }
    void SetStartingPoints(int points);
    void SetHandsPerWind(int n);
    void SetRenchanRule(int rule) { m_nRenchanRule = rule; }
    void SetUmaType(int type) { m_nUmaType = type; }
    void SetFixedUma(int first, int second, int third, int fourth);
    void SetVariableUma(const std::array<int, 12>& values);
    void SetBustRule(int type);
    void SetRiichiOverride(bool on);
    void SetMatchType(int type) { m_nMatchType = type; }
    void SetTwoHanThreshold(int honba) { m_nTwoHanHonba = honba; }
    void SetExtensionNoTop(bool on) { m_bExtensionNoTop = on ? 1 : 0; }
    void SetExtensionSharedTop(bool on) { m_bExtensionSharedTop = on ? 1 : 0; }
    void SetRepeatRequest(bool on) { m_bRepeatRequest = on ? 1 : 0; }
    void SetHandCount(int n);
    // Rule members written directly by the game set-up.
    uint8_t m_bTwoHanRule = 0;
    uint8_t m_bAgariYameRule = 0;
    uint8_t m_bExtensionRule = 1;
    int m_nTopPoints = 30000;
    uint8_t m_bExtensionBelow30000 = 1;
    int m_nRounding = 0;
    uint8_t m_bYakitoriRule = 0;
    int m_nYakitoriAmount = 0;
    uint8_t m_bYakibutaRule = 0;
    int m_nYakibutaAmount = 0; // thousands

    // ---- match control
    bool StartMatch(uint32_t* changes);
    int Step(int* value, uint32_t* changes, int* stateChanged);
    void RestartHand();
    void SkipToHandEnd();
    void StopMatch();
    void SetMatchState(int state);
    void SaveMatchSnapshot();
    // Restores the match from a snapshot of a game file; every value is
    // checked first and a snapshot that fails leaves the match as it was.
    bool LoadSnapshot(const CTakuSnapshot& snapshot);
    void GetSnapshot(CTakuSnapshot& out) const { out = m_Snapshot; }

    // ---- queries
    // The round wind (always 0-3) and the hand within the wind.
    int GetRoundWind(int* handInWind) const;
    using CTaku::GetRoundWind;
    bool IsLateLastHand() const;
    void GetStandings(int* atTop, bool* sharedTop, int* below30000, int* topSeat) const;
    bool IsDealerOnTop() const;
    bool IsExtensionDue() const;
    bool HasProperWinner() const;
    // Advice for the assistant panel while a hand is in play; no advice
    // (186) otherwise.
    void GetPlanAdvice(int* standing, int* plan, std::vector<int>* details, int* list, int seat);
    void GetSeatReading(int* attitude, int* tenpai, std::vector<int>* likely, std::vector<int>* suspected,
                        int* value, int* discards, int* state, int judged, int seat);

    int GetMatchState() const { return m_nMatchState; }
    int GetMatchSubStep() const { return m_nMatchSubStep; }
    int GetDealerCounter() const { return m_nDealerCounter; }
    const CTenbou& GetMatchWallet(int seat) const
    {
        return m_MatchWallet[static_cast<std::size_t>(seat & 3)];
    }
    // Every point on the table, which no payment changes: in a hand the seats'
    // wallets, the riichi deposit and the settlement pot; between hands the
    // match's wallets and the deposit.
    int GetTablePoints() const;
    bool HasYakitoriFlag(int seat) const { return m_bYakitori[static_cast<std::size_t>(seat & 3)] != 0; }
    const CTakuResult& GetResult() const { return m_Result; }
    bool DoesDealerMove() const { return m_bDealerMoves != 0; }
    bool IsReplaying() const { return m_bReplaying != 0; }
    int GetDealerWins() const { return m_nDealerWins; }
    int GetLastFreeingSeat() const { return m_nFreeingSeat; }

    void ComputeFinalResult();

protected:
    int StepOpening(int* value, uint32_t* changes, int* stateChanged);
    int StepStartHand(int* value, uint32_t* changes, int* stateChanged);
    int StepPlayHand(int* value, uint32_t* changes, int* stateChanged);
    int StepAfterHand(int* value, uint32_t* changes, int* stateChanged);
    int StepFinalResult(int* value, uint32_t* changes, int* stateChanged);

private:
    int GoToMatch(int state, int* stateChanged);
    // Hand count / hands per wind, with the match type's offset, whatever
    // wind the match type shows: an extension ends when it reaches 6.
    int GetWindIndex() const;
    CHandCopy TakeCopy() const;
    void RestoreCopy(const CHandCopy& copy);
    void EndOfHand(uint32_t* changes);
    bool IsBust() const;
    void ApplyBustRule();

    int m_nFirstDealer = kNoSeat;
    std::array<int, kMaxSeats> m_nStartingPoints{};
    int m_nHandsPerWind = 4;
    int m_nRenchanRule = 0;
    int m_nUmaType = 0;
    std::array<int, kMaxSeats> m_nFixedUma{};
    std::array<std::array<int, kMaxSeats>, 3> m_nVariableUma{
        {{12, -2, -4, -6}, {8, 4, -4, -8}, {6, 4, 2, -12}}};
    int m_nBustRule = 0;
    uint8_t m_bRiichiOverride = 0;
    int m_nMatchType = 0;
    int m_nTwoHanHonba = 5;
    uint8_t m_bExtensionNoTop = 0;
    uint8_t m_bExtensionSharedTop = 0;
    uint8_t m_bRepeatRequest = 0;
    int m_nMatchState = kMatchIdle;
    int m_nMatchSubStep = 0;
    int m_nDealerCounter = 0;
    std::array<CTenbou, kMaxSeats> m_MatchWallet{};
    std::array<uint8_t, kMaxSeats> m_bYakitori{};
    int m_nFreeingSeat = kNoSeat;
    int m_nFreeingCount = 0;
    int m_nFreeingBits = 0;
    CTakuResult m_Result;
    uint8_t m_bDealerMoves = 0;
    uint8_t m_bHonbaReset = 0;
    uint8_t m_bAgariYame = 0;
    CHandCopy m_HandStart;
    uint8_t m_bReplaying = 0;
    CHandCopy m_PostHand;
};
