#pragma once

#include "rules/Pai.h"
#include "rules/ProbLevel.h"
#include "rules/Tehai.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

class CPlayer;
class CSeatCtrl;
class CTaku;
class CYakuTable;

// The sentinels of the thinking.
constexpr int kNoAdvice = 186;
constexpr int kNoRemarkSeat = 7;
constexpr int kUnknownShanten = 13;
// No voice line goes with a decision.
constexpr int kNoVoice = 56;

// Chosen actions.
enum : int
{
    kThinkNone = 0,
    kThinkDiscard = 1,
    kThinkKan = 2,
    kThinkRiichi = 3,
    kThinkTsumo = 4,
    kThinkAbort = 5,
    kThinkChi = 6,
    kThinkPon = 7,
    kThinkMinkan = 8,
    kThinkRon = 9,
};

// The thinking of one seat as the seat and the table use it: the computer
// player's decisions, what the seat reads of them, the advice codes the
// assistant shows, and the reading of the other seats. The computer players
// implement it; a table gets its seats' thinking from the maker it is built
// with, so that the game flow does not depend on how the players think.
class ISeatThink
{
public:
    virtual ~ISeatThink() = default;

    // A copy of the whole thinking (a game file is read into a copy so that a
    // bad record leaves the seat as it was).
    virtual std::unique_ptr<ISeatThink> Clone() const = 0;

    // ---- life cycle and the game file
    // A new hand: plan, standing and choices cleared, every seat reading reset.
    virtual void Reset() = 0;
    virtual void SetOwnSeat(int seat) = 0;
    // Every seat reading takes the yaku the table enables.
    virtual void InitYakuEstimates(const CYakuTable& table) = 0;
    virtual void SaveState(platform::CByteWriter& out) const = 0;
    // Reads the thinking's part of a seat record; every value is checked and
    // a bad record leaves the thinking as it was.
    virtual bool LoadState(platform::CByteReader& in) = 0;

    // ---- decisions
    virtual void EvaluateStanding(CTaku* taku) = 0;
    virtual void SelectTargetYaku(const CYakuLevels& levels, CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku) = 0;
    virtual void DecideTurnAction(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku) = 0;
    virtual void ChooseDiscard(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, bool declinedWin, int arg) = 0;
    virtual void DecideWin(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, bool tsumo) = 0;
    virtual void DecideClaim(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, const CPai* tile,
                             bool laterStep) = 0;
    // Another seat's discard read into that seat's reading.
    virtual void ReadDiscard(int seat, const CPai& tile, CPlayer* player, CTaku* taku) = 0;
    // The discard the table takes when it refuses the seat's own choice; -1
    // when none is allowed.
    virtual int PickFallbackDiscard(const CSeatCtrl& ctrl, const CTehai& forbidden) const = 0;
    // Sets one situation flag of a seat's reading (the failure code of a win
    // test, for example).
    virtual void SetSituation(int seat, int flag, bool value) = 0;

    // ---- what the seat reads of a decision
    virtual int GetChosenAction() const = 0;
    virtual const CPai& GetResultPai() const = 0;
    virtual bool IsWinChosen() const = 0;
    virtual bool IsOpenRiichiChosen() const = 0;
    virtual bool IsChiChosen() const = 0;
    virtual const CPai& GetChiPai() const = 0;
    virtual bool IsPonChosen() const = 0;
    virtual bool IsMinkanChosen() const = 0;
    virtual const CTehai& GetKanTiles() const = 0;
    virtual int GetRemarkSeat() const = 0;
    virtual int GetDiscardRemark() const = 0;
    virtual int GetRiichiRemark() const = 0;
    virtual int GetWinPoints() const = 0;
    virtual int GetHighSidePoints() const = 0;
    // The voice line that goes with a decision of the kind (kThinkKan,
    // kThinkPon, kThinkChi, kThinkRiichi); kNoVoice for none.
    virtual int GetVoice(int kind) const = 0;

    // ---- advice codes (kNoAdvice when there is nothing to say)
    virtual int GetWinAdvice() const = 0;
    virtual int GetNoWinAdvice() const = 0;
    virtual int GetKanAdvice() const = 0;
    virtual int GetNoKanAdvice() const = 0;
    virtual int GetRiichiAdvice() const = 0;
    virtual int GetDamaAdvice() const = 0;
    virtual int GetPonAdvice() const = 0;
    virtual int GetNoPonAdvice() const = 0;
    virtual int GetChiAdvice() const = 0;
    virtual int GetNoChiAdvice() const = 0;
    virtual int GetEmptyAdvice() const = 0;
    virtual int GetStandingAdvice() const = 0;
    virtual int GetActionAdvice(int kind, const CPai* tile) = 0;
    virtual int GetCallAdvice(int kind, const CPai* tile, const CPai* second) = 0;
    // The plan advice with its detail codes.
    virtual int GetPlanAdvice(std::vector<int>& details, int* list) const = 0;
    // The advice of the moment and the seat it is about; `aboutReading` says
    // whether the thinking holds a reading of that seat.
    virtual int GetAdvice(int* seat, bool* aboutReading, const CTaku* taku) const = 0;
    virtual int GetDiscardAdvice(int seat, const CTaku* taku) const = 0;

    // ---- the reading of the table
    // The safety of a tile weighed over the seats the thinking guards against.
    virtual int GetWeightedSafety(const CPai& tile) const = 0;
    virtual int GetRiichiRestraint() const = 0;
    virtual int GetMaxOpponentThreat() const = 0;
    // Two or more seats in riichi, or another seat's threat above 48.
    virtual bool IsTableTense(const CTaku* taku) const = 0;
    // Whether a ron of `points` by `winner` paid by `payer` leaves the winner
    // where the own character's goal asks.
    virtual bool CheckWinGoal(int points, int winner, int payer, const CTaku* taku) const = 0;
    // One seat's reading: the safety of a tile kind against it (-1000 to
    // 1000), its threat and the suit it seems to gather.
    virtual int GetSeatDanger(int seat, int kind) const = 0;
    virtual int GetSeatThreat(int seat) const = 0;
    virtual int GetSuspectedSuit(int seat) const = 0;
    // What the assistant shows of one seat's reading (advice codes and yaku
    // ids); a null pointer skips its part.
    virtual void GetSeatReading(int* attitude, int* tenpai, std::vector<int>* likely,
                                std::vector<int>* suspected, int* value, int* discards, int* state, int seat,
                                const CTaku* taku) const = 0;
    // The yaku a seat's reading estimates, with their likelihood levels.
    virtual int GetEstimateCount(int seat) const = 0;
    virtual bool GetEstimate(int seat, int i, int* id, int* level) const = 0;
};

// Makes the thinking of one seat.
using SeatThinkMaker = std::function<std::unique_ptr<ISeatThink>()>;
