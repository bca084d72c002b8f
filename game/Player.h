#pragma once

#include "game/HandStats.h"
#include "game/Kawa.h"
#include "game/PlayStats.h"
#include "game/SeatParams.h"
#include "game/SeatThink.h"
#include "game/TsumikomiPlan.h"
#include "rules/Pai.h"
#include "rules/ProbLevel.h"
#include "rules/RipaiOrder.h"
#include "rules/SeatCtrlContext.h"
#include "rules/Tehai.h"
#include "rules/Tenbou.h"
#include "rules/YakuContext.h"
#include "rules/Yama.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform
{
class CByteReader;
class CByteWriter;
class CRewriteMap;
} // namespace platform

class CCandWait;
template <typename TCtrl> class CDahaiCandList;
class CMentsu;
class CPlayerSnapshot;
struct CPlayerLoad;

// Owns a parsed seat record (see CPlayer::ParseSnapshot).
struct CPlayerLoadDeleter
{
    void operator()(CPlayerLoad* p) const;
};
using CPlayerLoadPtr = std::unique_ptr<CPlayerLoad, CPlayerLoadDeleter>;
class CSeatCtrl;
class CSeatCtrlTurn;
class CSeatCtrlWait;
class CTaku;
class CYaku;
class CYakuSet;

// Where the hand record of a seat is added at the end of a hand.
constexpr int kStatsToThinking = 0;
constexpr int kStatsNowhere = 1;
constexpr int kStatsToUser = 2;

// Thinking kinds of a character.
constexpr int kThinkByConditions = 0;
constexpr int kThinkByStatistics = 1;
constexpr int kThinkUser = 2;

// Turn option bits.
constexpr int kOptionKan = 1;
constexpr int kOptionPonOrRiichi = 2;
constexpr int kOptionChiOrAbort = 4;
constexpr int kOptionWin = 8;

// Claim kinds and turn action kinds that the seat decides.
constexpr int kActionNone = 0;
constexpr int kActionDiscard = 1;
constexpr int kActionKan = 2;
constexpr int kActionRiichi = 3;
constexpr int kActionTsumo = 4;
constexpr int kActionAbort = 5;
constexpr int kActionChi = 6;
constexpr int kActionPon = 7;
constexpr int kActionMinkan = 8;
constexpr int kActionRon = 9;

// The wait lists of a seat's tenpai discards as the table copies them out.
struct CWaitLists
{
    static constexpr int kLists = 14;
    static constexpr std::size_t kFlatSize = 4 + CTehai::kFlatSize * kLists + 4; // 288

    int m_nCount = 0;
    std::array<CTehai, kLists> m_List{};
    int m_nTotal = 0;
};

// One seat at the table: the hand model of the seat (a controller that is
// replaced whenever the hand changes), the thinking of the computer player,
// the point sticks, the river, the character's parameters and statistics, the
// riichi state and the lists that the table and the screen read. Every seat
// is built the same way whoever sits there.
//
// A seat is large (its statistics and discard candidates run to hundreds of
// kilobytes): it lives inside the table, which is created on the heap.
class CPlayer;

// The seat as its hand model and the yaku estimators read it.
class CPlayerCtrlView final : public ISeatCtrlSeat
{
public:
    explicit CPlayerCtrlView(const CPlayer& player) : m_Player(player) {}

    int GetSeatWind() const override;
    int GetRiichiState() const override;
    bool IsIppatsuChance() const override;
    bool IsOpenRiichi() const override;
    int GetStyle() const override;
    bool IsOwnTurn() const override;
    int GetKawaCount() const override;
    CPai GetKawaPai(int i) const override;
    bool IsKawaCalled(int i) const override;
    int GetRiichiPosition() const override;
    const IYakuHandAnalysis* GetController() const override;
    int GetYakuVsTenpai() const override;
    int GetTenpaiDiscardCount() const override;

private:
    const CPlayer& m_Player;
};

class CPlayer : public IHandStatsSeat, public IYamaDrawSeat
{
public:
    static constexpr int kMaxKanCandidates = 3;
    static constexpr int kMaxPonWays = 2;
    static constexpr int kMaxChiOptions = 12;
    static constexpr int kMaxLiabilities = 6;
    static constexpr int kControllerTurn = 0;
    static constexpr int kControllerWait = 1;
    static constexpr int kControllerNone = 2;
    static constexpr std::size_t kControllerStateSize = 11616;
    static constexpr std::size_t kSnapshotSize = 198576;

    CPlayer();
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // The table that owns the seat and the seat's index there; set once by
    // the table.
    void Attach(CTaku* taku, int seat);
    int GetSeatIndex() const { return m_nSeatIndex; }

    // ---- life cycle and set-up
    void Reset();
    void SetSeatWind(int wind) { m_nSeatWind = wind; }
    int GetSeatWind() const override { return m_nSeatWind; }
    // Starts a hand. Fails (leaving the seat without a controller) only when
    // the controller cannot be created.
    bool StartHand(bool dealer, int seat, CTaku* taku, bool top, int gapToTop, int leadOverSecond);
    void SetWallet(const int counts[8]);
    CTenbou& GetWallet() { return m_Wallet; }
    const CTenbou& GetWallet() const { return m_Wallet; }

    // ---- dealing, drawing and sorting
    void DealPai(const CPai& tile, bool asDrawn);
    void SortHand(bool keepDrawnLast);
    void PrepareFirstTurn(CTaku* taku);
    void PrepareOtherFirstTurn(CTaku* taku);
    bool Draw(const CPai& tile, CTaku* taku, bool rinshan);
    bool DrawRinshan(const CPai& tile, CTaku* taku) { return Draw(tile, taku, true); }
    void AddRinshanPai(const CPai& tile, CTaku* taku);
    void AfterDraw(CTaku* taku);
    void AfterRinshanDraw(CTaku* taku);
    void CountDraw() { ++m_nDrawCount; }
    int GetDrawCount() const { return m_nDrawCount; }

    // ---- discards, furiten and the river
    CPai Discard(int index, CTaku* taku);
    bool AfterDiscard(CTaku* taku);
    void AddFuritenPai(const CPai& tile);
    bool IsFuritenPai(const CPai& tile) const;
    bool IsFuritenRank(int suit, int rank0) const;
    bool IsKawaFuriten(const CSeatCtrl& ctrl) const;
    int GetKawaCount() const { return m_Kawa.GetCount(); }
    bool HasDiscardedKind(const CPai& tile) const { return m_Kawa.Find(tile) >= 0; }
    CKawaHai GetKawaAt(int i) const { return m_Kawa.GetAt(i); }
    const CKawa& GetKawa() const { return m_Kawa; }
    bool IsLastDiscardTsumogiri() const;
    void MarkDiscardCalled();
    const CPai& GetLastDiscard() const { return m_LastDiscard; }
    bool IsDiscardCalled() const { return m_bDiscardCalled != 0; }

    // ---- riichi
    void DeclareReach(CTaku* taku, bool open);
    void CancelReach(CTaku* taku);
    void EstablishReach();
    void BuildOpenRiichiTiles(CTaku* taku);
    const CTehai& GetOpenRiichiTiles() const { return m_OpenRiichiTiles; }
    int GetReachState() const { return m_nReach; }
    int GetRiichiState() const override { return m_nReach; }
    bool IsIppatsu() const { return m_bIppatsu != 0; }
    void ClearIppatsu() { m_bIppatsu = 0; }
    bool IsOpenReach() const { return m_bOpenReach != 0; }
    bool IsStakeAsStick() const { return m_bStakeAsStick != 0; }
    bool IsRonBarred() const { return m_bRonBarred != 0; }
    void SetRonBarred(bool on) { m_bRonBarred = on ? 1 : 0; }

    // ---- calls, kans and wins
    void ComputeKanCandidates(int excludedKind);
    int GetKanCandidateCount() const { return m_nKanCount; }
    bool IsKanCandidateConcealed(int i) const;
    CPai GetKanCandidateTile(int i) const;
    void ComputePonOptions(const CPai& tile);
    int GetPonOption() const { return m_nPonOption; }
    CPai GetPonTile(int way, int k) const;
    void ComputeChiOptions(const CPai& tile);
    int GetChiOptionCount() const { return m_nChiCount; }
    int GetChiShape(int i) const;
    CPai GetChiTile(int i, int k) const;
    bool Call(CTaku* taku, const CPai& tile, int relation, int kind, int option, int rules);
    bool IsConcealedKanCandidate(int i) const;
    void DeclareKan(int i);
    void AfterKan(CTaku* taku);
    int CountKan() const;
    bool TakeRonPai(const CPai& tile, CTaku* taku);
    void ReevaluateForWin(CTaku* taku, bool rebuild);
    void CollectWinYaku(CTaku* taku);
    int GetWinYakuCount() const override { return m_nWinYakuCount; }
    bool GetWinYaku(int i, int* id, uint8_t* isLimit, int* value, const CTaku* taku) const;
    bool HasLimitYaku() const { return m_bLimitYaku != 0; }
    int CountDrawYaku(CTaku* taku);
    bool GetDrawYaku(int i, int* id, uint8_t* isLimit, int* value, const CTaku* taku) const;
    int GetDrawValue(int* out, CTaku* taku);
    bool IsTenpai(const CTaku* taku, bool withTile, bool flag) const;
    // Whether the seat counts as ready at an exhaustive draw. With the empty-wait rule a tenpai
    // hand is ready; without it only while one of its waits still has a copy unseen.
    bool IsReadyAtDraw(const CTaku* taku, bool emptyWaitAllowed) const;
    int SumHan(CTaku* taku, int* limit, CYakuSet* yaku, bool skipDora, bool alternative);
    int CalcFu(const CTaku* taku) const;
    void ClearLiabilities() { m_nLiabilityCount = 0; }
    void AddLiability(int kind, int seat);
    int GetLiabilityCount() const { return m_nLiabilityCount; }
    int GetLiabilitySeat(int i) const;
    int GetLiabilityKind(int i) const;

    // ---- tenpai analysis
    bool RebuildController(CTaku* taku, bool fromDiscard);
    void ComputeDiscardCandidates(int rule, CTaku* taku);
    void ClearDiscardCandidates();
    const CTehai& GetTenpaiDiscards() const { return m_TenpaiDiscards; }
    bool AreCandidatesReady() const { return m_bCandReady != 0; }
    void BuildWaitLists(CTaku* taku);
    void CopyWaitLists(CWaitLists& out) const;
    CSeatCtrlWait* GetCandidateFor(const CPai& tile);
    CSeatCtrlWait* FindPreparedCandidate(const CPai& tile) { return GetCandidateFor(tile); }
    int GetWaitCount() const;
    bool IsKindOutsideWaits(int kind) const;
    bool IsYakuOutOfReach(int yakuId) const { return IsKindOutsideWaits(yakuId); }
    // The seat's wait records hold the tile's kind.
    bool HasWaitRecordOf(const CPai& tile) const;
    // Index of the called meld of the tile's kind; -1 when none.
    int FindMeldOfKind(const CPai& tile) const;
    int GetRiichiYakuLevel(int yakuId) const;
    int GetBestCandidateValue(int arg) const;
    int GetFlushSuitGuess() const;
    const CTehai& GetForbiddenDiscards() const { return m_Forbidden; }
    const CTehai& GetCallTiles() const { return m_CallTiles; }
    // The count of discards that keep the hand tenpai.
    int GetTenpaiDiscardCount() const { return m_TenpaiDiscards.GetCount(); }

    // ---- options and computer decisions
    // What the options are asked for (the type of GetTurnOptions): the own
    // turn, a discard of another seat (chi only from the seat on the left),
    // the turn after a call or after an open kan's replacement tile, and a
    // kan that may be robbed (concealed, added, open: kAskRobAnkan plus the
    // table's turn context less kTurnAfterAnkan).
    enum OptionsAsked : int
    {
        kAskOwnTurn = 0,
        kAskDiscard = 1,
        kAskDiscardFromLeft = 2,
        kAskAfterCall = 3,
        kAskAfterOpenKan = 4,
        kAskRobAnkan = 5,
        kAskRobKakan = 6,
        kAskRobMinkan = 7,
    };
    int GetTurnOptions(int type, int seats, int wallLeft, CTaku* taku, int winRule, bool kanAfterCall,
                       int reserved, const CPai* tile, int callKind);
    bool CanNineTerminalsAbort() const;
    void DecideTurnAction(int* kind, int* open, CPai* tile, int* advice, int* noAdvice, int* target,
                          int* targetState, int* voice, int options, CTaku* taku);
    void DecideCall(int* kind, int* option, int* advice, int* barredAdvice, int* reserved, int* four,
                    int* voice, int options, const CPai* tile, int discarder, int turnSeat, int seats,
                    CTaku* taku);
    void RunTurnThinking(CTaku* taku, bool decided, int arg);
    bool ThinkAboutDiscard(CTaku* taku, const CPai* tile);
    bool ThinkAfterTurn(CTaku* taku);
    bool ThinkAboutKanTile(CTaku* taku);
    bool ThinkAboutLastDiscard(CTaku* taku);
    void ReselectTargetYaku(CTaku* taku);
    void ReadDiscard(int seat, const CPai& tile, CTaku* taku);
    int GetSeatDanger(int kind, int seat) const;
    int GetPlanAdvice(int* standing, int* plan, std::vector<int>* details, int* list);
    void GetSeatReading(int* attitude, int* tenpai, std::vector<int>* likely, std::vector<int>* suspected,
                        int* value, int* discards, int* state, int seat, CTaku* taku);
    int GetActionAdvice(int kind, const CPai* tile);
    int GetCallAdvice(int kind, const CPai* tile, const CPai* second);
    int GetAdvice(int* out, bool* aboutReading, CTaku* taku);
    int GetOwnEstimateCount() const;
    bool GetOwnEstimate(int* id, int* level, int i) const;

    // Call mode before a call decision: 0, 1 attack, 2 fold.
    void UpdateCallMode(CTaku* taku);
    void UpdateDefenceMode(CTaku* taku) { UpdateCallMode(taku); }
    int GetCallMode() const { return m_nCallMode; }
    int GetDefenceMode() const { return m_nCallMode; }
    bool ShouldFoldForDraws(int drawsLeft, int shanten) const;
    bool IsFarBehindGoal(const CTaku* taku) const;
    // The character's "never fold" setting: the mode-2 tests of the call
    // mode are skipped.
    bool GetSwitch3() const { return m_Params.m_bFold[0] != 0; }
    bool GetFoldSwitch7() const;
    bool GetFoldSwitch8() const;

    // ---- parameters, tendencies and statistics
    void SetParams(const CSeatParams& params);
    const CSeatParams& GetParams() const { return m_Params; }
    bool LoadBuiltinParams(int row);
    // The flagged-copy option of the seat's sorting; the sort order already
    // puts a flagged copy before the plain ones, so the value is kept only.
    void SetSortRedOption(uint8_t value) { m_bySortRed = value; }
    uint8_t GetSortRedOption() const { return m_bySortRed; }
    const CRipaiOrder& GetSortOrder() const { return m_RipaiOrder; }
    CRipaiOrder& GetSortOrder() { return m_RipaiOrder; }
    void SetThinkingStats(int cat, const CPlayStats& stats);
    const CPlayStats& GetThinkingStats(int cat) const;
    void SetUserStats(int cat, const CPlayStats& stats);
    const CPlayStats& GetUserStats(int cat) const;
    void SetStatsTarget(int target) { m_nStatsTarget = target; }
    int GetStatsTarget() const { return m_nStatsTarget; }
    void SetThinkKind(int kind) { m_nThinkKind = kind; }
    int GetThinkKind() const { return m_nThinkKind; }
    int GetCategory() const { return m_nCategory; }
    void DeriveSwitches();
    void DeriveValues();
    const ThinkSettings& GetThinkSettings() const { return m_Settings; }
    uint32_t GetSwitches() const { return m_Settings.thinkFlags; }

    bool UseOwnSettings() const;
    bool UsesOwnSettings() const { return UseOwnSettings(); }
    int GetNakiTendency() const;
    int GetKanTendency() const;
    int GetKanPreference() const { return GetKanTendency(); }
    int GetRiichiTendency() const;
    int GetRiichiPreference() const { return GetRiichiTendency(); }
    int GetYakuVsTenpai() const;
    int GetSecondCallTendency(int a) const;
    int GetYakuhaiLastCopyBonus(int a) const { return GetSecondCallTendency(a); }
    int GetFirstCallTendency(int a) const;
    int GetYakuhaiFirstCopyBonus(int a) const { return GetFirstCallTendency(a); }
    int GetDoraCallTendency() const;
    int GetDoraCallBonus() const { return GetDoraCallTendency(); }
    int GetDefenceLevel() const;
    int GetDefenceScale() const;
    int GetFlushWeight(int x) const;
    int GetFlushReading(int x) const { return GetFlushWeight(x); }
    int GetTanyaoWeight(int x) const;
    int GetTanyaoReading(int x) const { return GetTanyaoWeight(x); }
    int GetChantaWeight(int x) const;
    int GetChantaReading(int x) const { return GetChantaWeight(x); }
    int GetYakumanWeight(int x) const;
    int GetYakumanReading(int x) const { return GetYakumanWeight(x); }
    int GetYakumanWeight5(int x) const;
    int GetStrongYakumanReading(int x) const { return GetYakumanWeight5(x); }
    int GetDoraWeight() const;
    int GetDoraReading() const { return GetDoraWeight(); }
    int GetReadingWeight(int x) const;
    int GetGuessReading(int x) const { return GetReadingWeight(x); }
    int GetReadingLevel() const;
    int GetWallReading() const { return GetReadingLevel(); }
    int GetFavouriteYaku() const { return m_Settings.FavouriteYaku; }
    int GetPassedWinReason(bool ownTurn, int discarder) const override;
    int GetFoldReason() const override;
    void AccumulateHandStats();
    CHandStats& GetHandStats() { return m_HandStats; }
    const CHandStats& GetHandStats() const { return m_HandStats; }

    // ---- parts read by the table, the thinking and the screen
    const ISeatCtrlSeat& CtrlView() const { return m_CtrlView; }
    CTaku* GetTaku() const { return m_pTaku; }
    CSeatCtrl* GetController() { return m_pCtrl.get(); }
    const CSeatCtrl* GetController() const { return m_pCtrl.get(); }
    // The seat's thinking; a seat made by a table always has one.
    ISeatThink& GetThink() { return *m_pThink; }
    const ISeatThink& GetThink() const { return *m_pThink; }
    void SetThink(std::unique_ptr<ISeatThink> think) { m_pThink = std::move(think); }
    CTsumikomiPlan& GetStackPlan() { return m_Plan; }
    const CTsumikomiPlan& GetStackPlan() const { return m_Plan; }
    bool IsFirstTurnEvaluated() const { return m_bFirstTurnDone != 0; }

    // ---- snapshot
    void SaveSnapshot(CPlayerSnapshot& out) const;
    bool LoadSnapshot(const CPlayerSnapshot& in);
    // The 198,576-byte record written into a buffer of that size.
    void SaveSnapshot(std::span<uint8_t> out) const;
    // The same record written over the one that the buffer holds from the
    // last save through the same map: the bytes come out as above, but only
    // what the record writes, and stale bytes where it skips, are touched.
    void SaveSnapshot(std::span<uint8_t> out, platform::CRewriteMap& map) const;
    // Reads a record from a game file: every count, index, seat number, tile
    // code and state is checked, and a record that fails any check leaves the
    // seat as it was.
    bool LoadSnapshot(std::span<const uint8_t> in);
    // The two halves of loading, so that a table can check all its seats
    // before it changes any: the record parsed and checked (null when it is
    // bad), then taken over.
    CPlayerLoadPtr ParseSnapshot(std::span<const uint8_t> in) const;
    void CommitSnapshot(CPlayerLoad& loaded);

    // ---- the hand record's view of the seat
    int GetShanten() const override;
    bool IsTenpai() const override;
    int GetRoundWind() const override;
    bool IsDora(const CPai& tile) const override;
    int CountHeldCopies(const CPai& tile) const override;
    bool AllowsRiichiKan(const CPai& drawn) const override;
    int GetUnseenCount(const CPai& tile) const override;
    int GetWeightedDanger(const CPai& tile) const override;
    int GetRiichiRestraint() const override;
    bool HandHasYaku() const override;
    CHandStatsYaku GetWinYaku(int i) const override;

    // ---- the wall's view of a stacking seat
    bool HasPlannedTiles() const override { return m_Plan.HasTilesLeft(); }
    bool IsStackedDrawDue() const override { return m_Plan.IsTurnDue(m_nDrawCount); }
    CPai NextPlannedPai() override { return m_Plan.NextPai(); }
    bool IsWantedPai(const CPai& tile) const override { return m_Plan.IsWanted(tile); }
    bool IsIsolatedPai(const CPai& tile) const override;

private:
    void WriteSnapshot(platform::CByteWriter& w) const;
    // Makes a controller the seat's own; a null one (a failed allocation)
    // leaves the seat without a controller and answers false.
    bool Install(std::unique_ptr<CSeatCtrl> ctrl);
    CSeatCtrlTurn* GetTurnCtrl() const;
    CSeatCtrlWait* GetWaitCtrl() const;
    const CPlayStats& CurrentStats() const;
    // Full analysis of the seat's hand with the table's view.
    void Evaluate(CTaku* taku);
    // Discard candidates of a 14-tile hand: computed when it is tenpai and
    // riichi is not in force, else cleared.
    void UpdateCandidates(CTaku* taku);
    static int AdviceOr(int advice, int fallback) { return advice == kNoAdvice ? fallback : advice; }
    // The limit class a winning yaku counts with.
    int WinYakuClass(const CYaku& yaku, const CTaku* taku) const;
    bool GetYakuEntry(const std::array<uint8_t, 255>& flags, int count, int i, int* id, uint8_t* isLimit,
                      int* value, const CTaku* taku) const;
    CMentsu MakeChiMeld(int option, const CPai& tile, int relation) const;
    CMentsu MakePonMeld(int way, const CPai& tile, int relation) const;
    CMentsu MakeMinkanMeld(const CPai& tile, int relation) const;
    // The riichi state's yaku levels of a waiting hand: pattern yaku at the
    // level the waits give them.
    void ApplyRiichiLevels(CYakuLevels& levels, const CYakuTable& table, bool patternOnly) const;

    CTaku* m_pTaku = nullptr;
    int m_nSeatIndex = 0;
    // Not part of the seat record: the riichi target kept for later turns,
    // the sort option, and the yaku of an exhaustive draw.
    int m_nKeptTarget = kNoRemarkSeat;
    uint8_t m_bySortRed = 0;
    int m_nDrawYakuCount = 0;
    std::array<uint8_t, 255> m_bDrawYaku{};

    std::unique_ptr<CSeatCtrl> m_pCtrl;
    int m_nReach = kReachNone;
    uint8_t m_bIppatsu = 0;
    uint8_t m_bOpenReach = 0;
    uint8_t m_bStakeAsStick = 0;
    uint8_t m_bRonBarred = 0;
    int8_t m_nDrawCount = 0;
    std::array<uint16_t, 4> m_wFuriten{};
    uint8_t m_bDiscardCalled = 0;
    uint8_t m_bReserved = 0;
    uint8_t m_nLiabilityCount = 0;
    std::array<uint8_t, kMaxLiabilities> m_bLiabilitySeat{};
    std::array<int, kMaxLiabilities> m_nLiabilityKind{};
    std::unique_ptr<ISeatThink> m_pThink;
    CSeatParams m_Params;
    int m_nCallMode = 0;
    uint8_t m_bFirstTurnDone = 0;
    CPai m_LastDiscard;
    CTenbou m_Wallet;
    int m_nSeatWind = -1;
    CRipaiOrder m_RipaiOrder;
    CTehai m_TenpaiDiscards;
    uint8_t m_bCandReady = 0;
    CWaitLists m_WaitLists;
    CTehai m_OpenRiichiTiles;
    int m_nThinkKind = kThinkByConditions;
    uint8_t m_nKanCount = 0;
    std::array<uint8_t, kMaxKanCandidates> m_bKanConcealed{};
    std::array<CPai, kMaxKanCandidates> m_KanTile{};
    uint8_t m_nPonOption = 0;
    std::array<std::array<CPai, 2>, kMaxPonWays> m_PonTile{};
    uint8_t m_nChiCount = 0;
    std::array<uint8_t, kMaxChiOptions> m_bChiShape{};
    std::array<std::array<CPai, 2>, kMaxChiOptions> m_ChiTile{};
    uint8_t m_bLimitYaku = 0;
    int8_t m_nWinYakuCount = 0;
    std::array<uint8_t, 255> m_bWinYaku{};
    std::array<CPlayStats, kStatsCategories> m_ThinkStats{};
    int m_nCategory = 0;
    int m_nStatsTarget = kStatsToThinking;
    std::array<CPlayStats, kStatsCategories> m_UserStats{};
    CKawa m_Kawa;
    CTehai m_Forbidden;
    CTehai m_CallTiles;
    std::unique_ptr<CDahaiCandList<CCandWait>> m_pCand;
    CTsumikomiPlan m_Plan;
    CHandStats m_HandStats;
    ThinkSettings m_Settings;
    CPlayerCtrlView m_CtrlView{*this};
};
