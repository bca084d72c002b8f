#pragma once

#include "characters/BitSet.h"
#include "characters/YakuLevelList.h"
#include "game/SeatThink.h"
#include "rules/Pai.h"
#include "rules/PaiScoreList.h"
#include "rules/ProbLevel.h"
#include "rules/Tehai.h"
#include "rules/TehaiInfo.h"
#include "rules/YakuSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

class CKawa;
class CPlayer;
class CSeatCtrl;
class CTaku;
class CYakuTable;
class IThinkPlay;
class IThinkTable;
class CSeatCtrlWait;
struct CYakuHand;
struct RiichiWaitValues;

// The size of a seat's situation flags.
constexpr int kSituationFlags = 115;

// Ranges of the situation flags: each decision clears its range in the own
// seat's record and sets the reasons it found.
enum : int
{
    kSitDiscardFirst = 0,
    kSitNoRiichiFirst = 16,
    kSitRiichiFirst = 34,
    kSitWinFirst = 52,
    kSitPassWinFirst = 59,
    kSitNoKanFirst = 67,
    kSitKanFirst = 76,
    kSitNoPonFirst = 84,
    kSitPonFirst = 94,
    kSitNoChiFirst = 101,
    kSitChiFirst = 110,
    kSitUnused = 114,
};

// The reading of one seat: how close it seems to winning, how safe each tile
// kind is against it, which yaku it seems to build. The record of the own
// seat also holds the own situation flags.
class CThinkSeat
{
public:
    static constexpr std::size_t kFlatSize = 3880;

    CThinkSeat() { Reset(); }

    void Reset();

    // The safety of a tile kind against this seat, -1000 (certainly its
    // winning tile) to 1000 (certainly safe); 0 outside the kinds.
    int GetSafety(int kind) const;
    // The same value under the name the seat and the table use.
    int GetDanger(int kind) const { return GetSafety(kind); }
    void SetSafety(int kind, int value);
    // Safe reads in percent of the judged discards; 50 before any.
    int GetSafeReadRatio() const;
    // River patterns of a seat in riichi (riichi state 2, else FALSE): a 4, 5 or 6 among its
    // first four discards followed by more than one terminal or honour from the hand, in a
    // river of fewer than 12; a 5 among its first four (not its last discard) followed by at
    // least two discards from the hand, in a river of at most 11.
    static bool IsEarlyMiddleThenTerminals(int riichiState, const CKawa& kawa);
    static bool IsEarlyFiveThenHand(int riichiState, const CKawa& kawa);

    // What the assistant shows of this reading (advice codes, yaku ids).
    int GetAttitudeAdvice() const;
    int GetTenpaiAdvice() const;
    void GetLikelyYaku(std::vector<int>& out) const;
    void GetSuspectedYaku(std::vector<int>& out, const CYakuTable& table) const;
    int GetValueAdvice(const CYakuTable& table) const;

    void SaveFlat(platform::CByteWriter& out) const;
    // Checks every field the reader could trust as an index or range first;
    // the record is left as it was when any is out of range.
    bool LoadFlat(platform::CByteReader& in);

    int32_t m_nSuspectedSuit;
    std::array<int16_t, kPaiKinds> m_nSafety;
    int16_t m_nThreat;
    int8_t m_nShantenEstimate;
    uint8_t m_bInRiichi;
    int8_t m_nMeldDora;
    int8_t m_nMeldCount;
    uint8_t m_bOpen;
    int16_t m_nAttitude;
    uint8_t m_byReads;
    uint8_t m_bySafeReads;
    uint8_t m_byRiskyReads;
    CYakuLevelList m_Estimates;
    CYakuSet m_CandYaku;
    CYakuSet m_CandPatternYaku;
    CYakuLevels m_Levels;
    CBitSet m_Situation;
};

// The thinking of one seat: what the computer player there decides (discard,
// riichi, kan, win, calls), its plan, and its reading of every seat. It also
// runs for a person's seat, whose assistant reads its advice codes. The
// choices themselves are made by the decision entry points below.
class CThink final : public ISeatThink
{
public:
    static constexpr std::size_t kFlatSize = 23600;
    static constexpr int kSeats = 4;
    static constexpr int kSeatMasks = 5;

    CThink();

    // A new hand: plan, standing and choices cleared, the advice fields and
    // sentinels set, every seat reading reset, the watch list emptied.
    void Reset() override;
    // Every seat reading takes the yaku the table enables.
    void InitYakuEstimates(const CYakuTable& table) override;

    std::unique_ptr<ISeatThink> Clone() const override;
    void SaveState(platform::CByteWriter& out) const override;
    // Reads a 23,600-byte record from a game file. Every count, index, seat,
    // tile code and flag is checked before anything is kept; a bad record
    // leaves the thinking as it was.
    bool LoadState(platform::CByteReader& in) override;

    void ClearAllSituations();
    // Sets or clears the flags first <= i < last of a seat's record.
    void ClearSituations(int seat, int first, int last, bool value);
    void MarkAllSeats(int flag, bool value);
    // Sets one situation flag of a seat's record (the failure code of a win
    // test, for example).
    void SetSituation(int seat, int flag, bool value) override;
    bool TestSituation(int seat, int flag) const;

    CThinkSeat& GetSeat(int seat) { return m_Seat[static_cast<std::size_t>(seat & 3)]; }
    const CThinkSeat& GetSeat(int seat) const { return m_Seat[static_cast<std::size_t>(seat & 3)]; }
    int GetOwnSeat() const { return m_nOwnSeat; }
    void SetOwnSeat(int seat) override { m_nOwnSeat = static_cast<int8_t>(seat); }

    // ---- decisions
    void EvaluateStanding(CTaku* taku) override;
    void SelectTargetYaku(const CYakuLevels& levels, CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku) override;
    void SelectPlan(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku);
    void DecideTurnAction(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku) override;
    void ChooseDiscard(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, bool declinedWin, int arg) override;
    void DecideWin(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, bool tsumo) override;
    void DecideClaim(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, const CPai* tile, bool laterStep) override;
    void ReadDiscard(int seat, const CPai& tile, CPlayer* player, CTaku* taku) override;

    // ---- queries
    int GetWeightedSafety(const CPai& tile) const override;
    int GetWeightedDanger(const CPai& tile) const { return GetWeightedSafety(tile); }
    int GetMaxOpponentThreat() const override;
    // Two or more seats in riichi, or another seat's threat above 48.
    bool IsTableTense(const CTaku* taku) const override;
    // Whether a win of `points` by `winner` (paid by `payer` on a ron, by all on a self-draw)
    // would leave the winner where the goal kind asks (1 top, 2 30,000 or more, 3 second or
    // better; any other kind: TRUE).
    bool CheckWinGoal(int points, int winner, int payer, int goalKind, bool tsumo, const CTaku* taku) const;
    // The same for a ron paid by `payer`, measured by the own character's goal.
    bool CheckWinGoal(int points, int winner, int payer, const CTaku* taku) const override;
    // The seat the goal is measured against.
    int GetGoalRival(int goalKind, const CTaku* taku) const;
    int GetRiichiRestraint() const override;

    // ---- plan, reading and win on the thinking's view of the table (the forms above build
    // the view from the seat and the table and call these)
    // The own estimate list from 255 likelihoods of the hand in the controller.
    void SelectTargetYaku(const CYakuLevels& levels, const CSeatCtrl& ctrl, const IThinkTable& table);
    // Hand form (0 standard, 1 seven pairs, 2 thirteen orphans) and value mode (0-5).
    void SelectHandForm(const CSeatCtrl& ctrl, const IThinkTable& table);
    void SelectHandForm(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku);
    // Plan 0-17, plan flags, plan yaku and expected shanten; standing 1 for a complete hand.
    void SelectPlan(const CSeatCtrl& ctrl, const IThinkTable& table);
    // Another seat's discard: its attitude, shanten estimate and what the table shows of it,
    // then the full reading pass.
    void ReadDiscard(int seat, const CPai& tile, const IThinkTable& table);
    // Estimate and safety table of every seat.
    void ReadAll(const IThinkTable& table);
    void ReadAll(CPlayer* seat, CTaku* taku);
    // Yaku likelihoods, candidate sets, threat and estimate list of one seat (ownTiles: the
    // tiles the thinking seat holds, null for the own seat); answers the threat.
    int EstimateSeat(int seat, const CTehai* ownTiles, const IThinkTable& table);
    // The 34 safety values against one seat, -1000 (its winning tile) to 1000 (safe).
    void BuildSafety(int seat, const IThinkTable& table);
    // Seat masks: [0] dealer, [1] riichi, [2] riichi with ippatsu open, [3] threat above 1000,
    // [4] threat above 40, each of the last two with an attitude above 10.
    void BuildSeatMasks(const IThinkTable& table);
    void BuildSeatMasks(CPlayer* seat, CTaku* taku);
    // The seats to guard against, in the character's order of wariness.
    void BuildWatchList(const IThinkTable& table);
    void BuildWatchList(CPlayer* seat, CTaku* taku);
    // Least and sum of the watched seats' safety of the tile (1000 and 0 with none watched).
    int MinWatchedSafety(const CPai& tile) const;
    int SumWatchedSafety(const CPai& tile) const;
    bool IsTableTense(const IThinkTable& table) const;
    // Take the win (chosen action 4 or 9) or let it go (0), with the reasons in flags 52-66.
    void DecideWin(const CSeatCtrl& ctrl, const IThinkTable& table, bool tsumo);
    bool CheckWinGoal(int points, int winner, int payer, int goalKind, bool tsumo,
                      const IThinkTable& table) const;
    int GetGoalRival(int goalKind, const IThinkTable& table) const;
    // Standing 2-24 at the start of a hand from the goal, the rank and the caution level.
    void EvaluateStanding(const IThinkTable& table);

    // ---- riichi, calls, kan and the discard on the thinking's view of the seat and the table
    // Whether to declare riichi on the waiting hand a candidate discard leaves; the score, the
    // open-riichi choice and the reasons (flags 16-51) go to the out arguments. Clears the own
    // flags 16-51 first.
    bool RiichiCheck(int* score, const CSeatCtrl& waiting, const IThinkPlay& play, bool* openRiichi,
                     CBitSet& flags);
    // The value (0 or more) of the tenpai an open hand keeps with the waiting hand.
    int OpenTenpaiValue(const CSeatCtrl& waiting, const IThinkPlay& play) const;
    // The own turn without a win: the tile to discard, riichi, a concealed or added kan, or the
    // nine-terminals draw, with the remark for the assistant.
    void ChooseDiscard(CSeatCtrl& ctrl, IThinkPlay& play, bool clearAll, bool reanalyse);
    // Chi, pon or open kan on another seat's discard (chosen action 6, 7, 8 or 0).
    void DecideClaim(const CSeatCtrl& waiting, IThinkPlay& play, const CPai& tile, bool laterStep);
    bool DecidePon(const CSeatCtrl& waiting, const IThinkPlay& play, const CPai& tile);
    bool DecideOpenKan(const CSeatCtrl& waiting, const IThinkPlay& play, const CPai& tile);
    bool DecideChi(const CSeatCtrl& waiting, const IThinkPlay& play, const CPai& tile, CPai* chiTile);
    // A concealed or added kan of the result tile on the own turn.
    bool KanCheck(const CSeatCtrl& ctrl, const IThinkPlay& play);
    // The discard the table takes when it refuses the seat's own choice: the allowed tile safest
    // against the watched seats (then against all), the drawn tile on a tie; -1 when none.
    int PickFallbackDiscard(const CSeatCtrl& ctrl, const CTehai& forbidden) const override;

    // ---- what the seat reads of a decision
    int GetChosenAction() const override { return m_nChosenAction; }
    const CPai& GetResultPai() const override { return m_ResultPai; }
    bool IsWinChosen() const override
    {
        return m_nChosenAction == kThinkTsumo || m_nChosenAction == kThinkRon;
    }
    bool IsRiichiChosen() const { return m_bRiichiChosen != 0; }
    bool IsOpenRiichiChosen() const override { return m_bOpenRiichiChosen != 0; }
    bool IsChiChosen() const override { return m_bChiChosen != 0; }
    const CPai& GetChiPai() const override { return m_ChiPai; }
    bool IsPonChosen() const override { return m_bPonChosen != 0; }
    bool IsMinkanChosen() const override { return m_bMinkanChosen != 0; }
    const CTehai& GetKanTiles() const override { return m_KanPai; }
    int GetRemarkSeat() const override { return m_nRemarkSeat; }
    int GetDiscardRemark() const override { return m_nDiscardRemark; }
    int GetRiichiRemark() const override { return m_nRiichiAdvice; }
    int GetWinPoints() const override { return m_nWinPoints; }
    int GetHighSidePoints() const override { return m_nHighSidePoints; }
    // The voice line that goes with a decision of the kind (kThinkKan,
    // kThinkPon, kThinkChi, kThinkRiichi); kNoVoice for none.
    int GetVoice(int kind) const override;

    // ---- advice codes (kNoAdvice when there is nothing to say)
    int GetWinAdvice() const override;
    int GetNoWinAdvice() const override;
    int GetKanAdvice() const override;
    int GetNoKanAdvice() const override;
    int GetRiichiAdvice() const override;
    int GetDamaAdvice() const override;
    int GetPonAdvice() const override;
    int GetNoPonAdvice() const override;
    int GetChiAdvice() const override;
    int GetNoChiAdvice() const override;
    int GetEmptyAdvice() const override { return kNoAdvice; }
    int GetStandingAdvice() const override;
    int GetActionAdvice(int kind, const CPai* tile) override;
    int GetCallAdvice(int kind, const CPai* tile, const CPai* second) override;
    // The plan advice with its detail codes.
    int GetPlanAdvice(std::vector<int>& details, int* list) const override;
    // The advice of the moment: the seat it is about and whether that seat has a reading.
    int GetAdvice(int* seat, bool* aboutReading, const CTaku* taku) const override;
    int GetDiscardAdvice(int seat, const CTaku* taku) const override;

    // ---- one seat's reading as the seat and the assistant read it
    int GetSeatDanger(int seat, int kind) const override { return GetSeat(seat).GetDanger(kind); }
    int GetSeatThreat(int seat) const override { return GetSeat(seat).m_nThreat; }
    int GetSuspectedSuit(int seat) const override { return GetSeat(seat).m_nSuspectedSuit; }
    void GetSeatReading(int* attitude, int* tenpai, std::vector<int>* likely, std::vector<int>* suspected,
                        int* value, int* discards, int* state, int seat, const CTaku* taku) const override;
    int GetEstimateCount(int seat) const override { return GetSeat(seat).m_Estimates.GetCount(); }
    bool GetEstimate(int seat, int i, int* id, int* level) const override;

    CPai m_ResultPai;
    uint8_t m_bChiChosen = 0;
    CPai m_ChiPai;
    uint8_t m_bPonChosen = 0;
    uint8_t m_bMinkanChosen = 0;
    CTehai m_KanPai;
    int32_t m_nDiscardRemark = kNoAdvice;
    int32_t m_nSpareAdvice = kNoAdvice;
    int32_t m_nRemarkSeat = kNoRemarkSeat;
    int32_t m_nRiichiAdvice = kNoAdvice;
    int32_t m_nActionAdvice = kNoAdvice;
    int8_t m_nExpectedShanten = kUnknownShanten;
    int32_t m_nChosenAction = kThinkNone;
    uint8_t m_bRiichiChosen = 0;
    uint8_t m_bOpenRiichiChosen = 0;
    uint8_t m_bReserved = 0;
    int8_t m_nOwnSeat = 0;
    CTehaiInfoArray m_TileInfo;
    std::array<uint32_t, kSeatMasks> m_dwSeatMask{};
    CPaiScoreList m_FinalCand;
    int32_t m_nPlan = 0;
    uint32_t m_dwPlanFlags = 0;
    CYakuSet m_PlanYaku;
    int32_t m_nStanding = 0;
    int32_t m_nHandForm = 0;
    int32_t m_nValueMode = 0;
    std::array<CThinkSeat, kSeats> m_Seat;
    std::array<int8_t, kSeats> m_nWatch{};
    int8_t m_nWatchCount = 0;
    uint8_t m_bChiYaku = 255;
    uint8_t m_bPonYaku = 255;
    uint8_t m_bKanYaku = 255;
    int32_t m_nHighSidePoints = 0;
    int32_t m_nWinPoints = 0;
    // The voice lines chosen with the last decisions (not part of the record:
    // a resumed game decides again before it speaks).
    std::array<uint8_t, 4> m_byVoice{kNoVoice, kNoVoice, kNoVoice, kNoVoice};

private:
    // The steps of SelectPlan; each but the last answers whether it set the plan.
    bool PlanCompleteHand(const CSeatCtrl& ctrl, const IThinkTable& table);
    bool PlanNineKinds(const CSeatCtrl& ctrl);
    bool PlanYakuman(const CSeatCtrl& ctrl, const IThinkTable& table);
    void PlanTargetYaku(const CSeatCtrl& ctrl, const IThinkTable& table, const CYakuHand& hand);
    // The steps of RiichiCheck that weigh the goal, the wait shape, the river and the chances,
    // and that choose the open riichi.
    bool WeighRiichiGoal(const IThinkTable& table, const RiichiWaitValues& values, int ref, int& s,
                         int& openScore, CBitSet& flags);
    void WeighRiichiRiver(const CSeatCtrl& waiting, const IThinkTable& table, int& s, int& openScore,
                          CBitSet& flags);
    bool ChooseOpenRiichi(const IThinkTable& table, int openScore, CBitSet& flags);
    void WeighRiichiWaitShape(const CSeatCtrl& waiting, const CYakuTable& yaku, int live, int& s,
                              int& openScore, CBitSet& flags);
    void WeighRiichiChances(const CSeatCtrl& waiting, const IThinkPlay& play, int& s, int& openScore,
                            CBitSet& flags);
    // The steps of ChooseDiscard, in order, over what they share.
    struct DiscardTurn;
    void BuildShapeList(DiscardTurn& turn);
    int WeighTenpaiDiscards(DiscardTurn& turn, CPai& riichiTile);
    void WeighLooseTiles(DiscardTurn& turn);
    void WeighOwnRiver(DiscardTurn& turn);
    CPaiScoreList ValueTilesForYaku(DiscardTurn& turn);
    CPaiScoreList CombineShapeAndYaku(DiscardTurn& turn, CPaiScoreList& yakuList);
    CPai PickDiscard(DiscardTurn& turn, const CPaiScoreList& combined, int& mode);
    void FillFinalCandidates(DiscardTurn& turn, const CPaiScoreList& combined, const CTehai& forbidden,
                             int mode, int tolerance);
    CPai SafestFinalCandidate(DiscardTurn& turn, const CTehai& forbidden, int mode, CPai chosen);
    bool SetTargetAfterDiscard(DiscardTurn& turn, bool reanalyse);
    void ConsiderKanInstead(DiscardTurn& turn);
    // The remark (advice 6-22) on the chosen discard, marking the reasons found in the records.
    int DiscardRemark(const IThinkPlay& play, int mode);
    // The reasons for the remark that hold against every seat, and against one seat, marked
    // in the records; the remark code (7-20) a record's flags give.
    void MarkRemarkReasonsForAll(const IThinkTable& table, const CPai& tile);
    void MarkRemarkReasonsAgainst(int seat, const IThinkTable& table, const CPai& tile);
    int RemarkOf(int seat) const;
    // Rebuilds a seat's estimate list from its 255 likelihoods; the yaku are valued on `hand`
    // (as a ron from a seat not in riichi with claimedComplete).
    void BuildEstimateList(int seat, const CYakuLevels& levels, const CYakuHand* hand, bool claimedComplete,
                           const IThinkTable& table);
};

// The computer players' thinking, as a table's seats take it.
std::unique_ptr<ISeatThink> MakeSeatThink();
