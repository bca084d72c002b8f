#pragma once

#include "game/Player.h"
#include "game/TakuEvent.h"
#include "game/TakuScoring.h"
#include "game/TakuSnapshot.h"
#include "rules/Pai.h"
#include "rules/PaiPool.h"
#include "rules/SeatCtrlContext.h"
#include "rules/SutehaiList.h"
#include "rules/Tenbou.h"
#include "rules/YakuTable.h"
#include "rules/Yama.h"

#include <array>
#include <cstdint>
#include <memory>

class CTaku;
struct CTakuLoad;

// The table as its seats' hand models read it.
class CTakuCtrlView final : public ISeatCtrlTable
{
public:
    explicit CTakuCtrlView(const CTaku& taku) : m_Taku(taku) {}

    int GetRoundWind() const override;
    const CYakuTable& GetYakuTable() const override;
    const CPaiPool& GetUnseenPool() const override;
    int CountKan() const override;
    int GetWallRemaining() const override;
    int GetSeatCount() const override;
    int GetRenchanCount() const override;
    bool HasCallInHand() const override;
    int GetTurnContext() const override;
    const YakuParentOrder& GetYakuOrder() const override;
    const ISeatCtrlSeat* GetTurnSeat() const override;
    bool IsAtozukeAllowed() const override;
    bool IsKaratenAllowed() const override;
    bool IsManganKiriage() const override;

private:
    const CTaku& m_Taku;
};

// Round states of the table (the round state machine works through them).
constexpr int kRoundStateNone = 0;
constexpr int kRoundStateLast = 18;

// Turn contexts: what happened just before the turn decision.
constexpr int kTurnAfterDraw = 0;
constexpr int kTurnAfterAnkan = 1;
constexpr int kTurnAfterKakan = 2;
constexpr int kTurnAfterMinkan = 3;
constexpr int kTurnAfterCall = 4;

// Kinds of the current event in the snapshot.
constexpr int kSnapshotEventNone = 3;

// The mahjong table of one game: the seats, the wall, the tiles in play, the
// rule values the hands are played by, the yaku table, the counters of the
// match and the working fields of the round state machine. The match layer
// derives from it. A table is a large object (the seats and the snapshot
// together run to megabytes): create it on the heap.
class CTaku
{
public:
    static constexpr int kMaxSeats = 4;
    static constexpr int kNoSeat = ::kNoSeat;
    static constexpr int kLiabilityKinds = 6;
    static constexpr int kParentOrderSize = 510;

    // Every seat takes its thinking from the maker, which must answer one.
    explicit CTaku(const SeatThinkMaker& makeThink);
    virtual ~CTaku();
    CTaku(const CTaku&) = delete;
    CTaku& operator=(const CTaku&) = delete;

    // The seat's point-stick wallet.
    virtual CTenbou& GetSeatWallet(int seat);
    const CTenbou& GetSeatWalletConst(int seat) const;

    // ---- set-up
    void SetSeatCount(int n);
    void SetDealer(int dealer, int startSeat);
    void RequestStackedDeal(int seat, int yakuId, int targetShanten);
    // Shares the 255 yaku definitions of the game's yaku set and enables each
    // slot as the set does.
    bool SetYakuTable(const CYakuTable& yakuSet);

    // Sets up a new hand: seats reset and started, winds given out, the wall
    // built (or laid out again for a replay), the pool and logs emptied.
    bool StartRound(uint32_t* changeMask, int* stateChanged, bool replay);
    // Brings the requested stacked deal into the wall and the seat's plan.
    void ApplyStackedDeal(int seat, int yakuId, int targetShanten);

    void ClearEvent();
    void SetEngineAnswer(int value);
    void ClearEngineAnswer();
    void SetLastDiscard(const CPai& tile, int seat);
    void SetKanTile(const CPai& tile, int seat);
    void ClearTurnAction();
    void ClearClaims();
    // Sets the round state, starts its sub-steps at 0 and rewrites the
    // snapshot.
    void SetState(int state);

    // Dora bookkeeping: registers dora indicator i (0 the first, 1, 2, ...
    // the kan dora) and answers the new length of the dora list, or 0; the
    // rebuild lists every indicator opened so far, with the ura dora beneath
    // them when asked.
    int OpenDora(int i);
    void RebuildDora(bool withUra);
    // The options of a seat on the current claim window: the last discard
    // after a discard, the kan tile after a kan.
    int GetClaimOptions(int seat, int discarder);

    // ---- snapshot
    void SaveSnapshot(CTakuSnapshot& snapshot) const;
    // The same table part written over a snapshot that this table wrote
    // before through the same maps: equal bytes, but the parts that the
    // record skips are cleared only where the last rewrite left something.
    void SaveSnapshot(CTakuSnapshot& snapshot, CTakuSnapshotMaps& maps) const;
    // Restores the table from a snapshot. The snapshot comes from a game
    // file: every count, index, seat number and tile code is checked first,
    // and a snapshot that fails any check leaves the table as it was.
    bool LoadSnapshot(const CTakuSnapshot& snapshot);
    const CTakuSnapshot& GetSnapshot() const { return m_Snapshot; }
    // Whether every state change rewrites the snapshot (on by default). A
    // save takes the table as at its last state change, so whatever may save
    // keeps it on; a table that is never saved (the simulator) turns it off
    // and leaves the snapshot as it stands.
    void SetSnapshotKept(bool kept) { m_bSnapshotKept = kept; }
    bool IsSnapshotKept() const { return m_bSnapshotKept; }

    // ---- queries
    int GetSeatOfRank(int rank) const;
    int GetRankOfSeat(int seat) const;
    int GetNextSeat() const;
    int GetSeatOfWind(int wind) const;
    int GetStage() const;
    int GetReachStickCount() const;
    bool IsAnyReach() const;
    bool IsAnyReachDeclared() const;
    int CountReach() const;
    int CountKan() const;
    bool IsFourKanAbort() const;
    CPai GetFirstDiscard() const;
    bool IsIppatsuOpenForOthers(int seat) const;
    bool IsFourWindsPossible() const;
    int CountRonClaims() const;
    bool IsTripleRonAbort() const;
    bool GetOpenReachOption() const;
    int GetKanTileIndex() const;
    int CanWinOnLastDiscard(int seat) const;
    void GetDangerTable(int out[kPaiKinds], int judgedSeat, int seat) const;
    int RethinkSeat(int seat);
    int GetSeatWind(int seat) const;
    bool IsTemporaryFuriten(int seat) const;
    bool IsSeat(int seat) const { return seat >= 0 && seat < m_nSeatCount; }

    // ---- seat forwarders
    int GetKanCandidateCount() const;
    bool IsKanCandidateConcealed(int i) const;
    CPai GetKanCandidateTile(int i) const;
    int GetChiOptionCount() const;
    CPai GetChiTile(int i, int k) const;
    int GetChiShape(int i) const;
    int GetPonOption(int seat) const;
    CPai GetPonTile(int seat, int way, int k) const;
    int GetForbiddenCount(int seat) const;
    CPai GetForbiddenTile(int seat, int i) const;
    int GetCallTileCount(int seat) const;
    CPai GetCallTile(int seat, int i) const;
    void CopyWaitLists(int seat, CWaitLists& out) const;
    const CTehai& GetOpenRiichiTiles(int seat) const;
    const CTehai& GetTenpaiDiscards(int seat) const;
    int GetOwnEstimateCount(int seat) const;
    void GetOwnEstimate(int seat, int* id, int* level, int i) const;
    int GetAdvice(int seat, int* out, bool* aboutReading);
    // The computer's turn advice for the turn seat with the kept options; the
    // chosen tile's kind is returned in tileKind.
    int GetTurnAdvice(int* kind, int* open, int* tileKind, int* advice, int* noAdvice, int* target,
                      int* targetState, int* voice);
    // The computer's claim advice for a seat on the last discard, or on the
    // kan tile after a kan; tileKind 34 when there is nothing to claim.
    int GetClaimAdvice(int seat, int* kind, int* option, int* tileKind, int* advice, int* barredAdvice,
                       int* voice);
    void SetThinkingStats(int seat, int cat, const CPlayStats& stats);
    const CPlayStats& GetThinkingStats(int seat, int cat) const;
    void SetUserStats(int seat, int cat, const CPlayStats& stats);
    const CPlayStats& GetUserStats(int seat, int cat) const;
    void SetStatsTarget(int seat, int target);
    int GetStatsTarget(int seat) const;

    // ---- event copies
    bool CopyWinEvent(CTakuEventWin& out) const;
    bool CopyDrawEvent(CTakuEventPlayers& out) const;
    bool CopyAbortEvent(CTakuEventPair& out) const;
    const CTakuEvent* GetEvent() const { return m_pEvent.get(); }
    void SetEvent(std::unique_ptr<CTakuEvent> event) { m_pEvent = std::move(event); }

    // ---- fields read by the seats, the thinking and the engine
    const ISeatCtrlTable& CtrlView() const { return m_CtrlView; }
    CPlayer& GetPlayer(int seat) { return m_Player[static_cast<std::size_t>(seat & 3)]; }
    const CPlayer& GetPlayer(int seat) const { return m_Player[static_cast<std::size_t>(seat & 3)]; }
    int GetSeatCount() const { return m_nSeatCount; }
    int GetMinHan() const { return m_nMinHan; }
    void SetMinHan(int han) { m_nMinHan = han; }
    int GetDealer() const { return m_nDealer; }
    int GetStartSeat() const { return m_nStartSeat; }
    int GetWaremeSeat() const { return m_nWareme; }
    void SetWaremeSeat(int seat) { m_nWareme = seat; }
    int GetRoundWind() const { return m_nRoundWind; }
    void SetRoundWind(int wind) { m_nRoundWind = wind; }
    int GetHandCount() const { return m_nHandCount; }
    void SetHandCount(int n) { m_nHandCount = n; }
    int GetHandsPlayed() const { return m_nHandsPlayed; }
    int GetHonba() const { return m_nHonba; }
    int GetDealerWins() const { return m_nDealerWins; }
    void SetHonba(int n) { m_nHonba = n; }
    int GetTurnSeat() const { return m_nTurnSeat; }
    void SetTurnSeat(int seat) { m_nTurnSeat = seat; }
    int GetRoundState() const { return m_nState; }
    int GetSubStep() const { return m_nSubStep; }
    int GetTurnContext() const { return m_nTurnContext; }
    void SetTurnContext(int context) { m_nTurnContext = context; }
    bool IsCallMade() const { return m_bCallMade != 0; }
    void SetCallMade(bool on) { m_bCallMade = on ? 1 : 0; }
    const CPai& GetLastDiscard() const { return m_LastDiscard; }
    int GetLastDiscardSeat() const { return m_nLastDiscardSeat; }
    const CPai& GetKanTile() const { return m_KanTile; }
    int GetKanTileSeat() const { return m_nKanTileSeat; }
    int GetLiveTilesLeft() const { return m_Yama.GetRemaining(); }
    int GetUnseenCount(const CPai& tile) const { return m_Pool.GetCount(tile); }
    const CPaiPool& GetPool() const { return m_Pool; }
    CPaiPool& GetPool() { return m_Pool; }
    const CYama& GetYama() const { return m_Yama; }
    CYama& GetYama() { return m_Yama; }
    const CSutehaiList& GetDiscardLog() const { return m_Sutehai; }
    CSutehaiList& GetDiscardLog() { return m_Sutehai; }
    const CYakuTable& GetYakuTable() const { return m_YakuTable; }
    CYakuTable& GetYakuTable() { return m_YakuTable; }
    const YakuParentOrder& GetYakuOrder() const { return m_YakuOrder; }
    void RebuildYakuOrder();
    const CTenbou& GetReachDeposit() const { return m_ReachDeposit; }
    CTenbou& GetReachDeposit() { return m_ReachDeposit; }

    // Rule values.
    int GetTsumiTen() const { return m_nTsumiTen; }
    bool IsManganKiriage() const { return m_bManganKiriage != 0; }
    bool IsNotenBappu() const { return m_bNotenBappu != 0; }
    bool IsAtozuke() const { return m_bAtozuke != 0; }
    bool IsKuikae() const { return m_bKuikae != 0; }
    bool IsKaraten() const { return m_bKaraten != 0; }
    bool IsOpenRiichiShowAll() const { return m_bOpenRiichiShowAll != 0; }
    bool IsFreeRiichiDiscard() const { return m_nFreeRiichiDiscard != 0; }
    bool IsRiichiAt1000Allowed() const { return m_bRiichiAt1000 != 0; }
    bool IsRiichiBelow1000Allowed() const { return m_bRiichiBelow1000 != 0; }
    bool IsKanAfterCall() const { return m_bKanAfterCall != 0; }
    bool IsKazoeYakuman() const { return m_YakuTable.GetKazoeYakuman() != 0; }
    bool GetLiabilitySwitch(int kind) const
    {
        return kind >= 0 && kind < kLiabilityKinds && m_bLiability[static_cast<std::size_t>(kind)] != 0;
    }

    // The rule values as the game set-up applies them.
    struct RuleValues
    {
        uint8_t manganKiriage = 0;
        uint8_t notenBappu = 0;
        int notenTotal = 3000;
        int tsumiTen = 300;
        uint8_t atozuke = 0;
        uint8_t kuikae = 0;
        uint8_t karaten = 0;
        // The byte after the three above: an open riichi shows the whole
        // hand (the set-up turns it on).
        uint8_t openRiichiShowAll = 0;
        int liabilitySplit = 0;
        std::array<uint8_t, kLiabilityKinds> liability{};
        int ronRule = 0;
        uint8_t tsumiAtamaHane = 0;
        int depositSplit = 0;
        uint8_t yakumanShugi = 0;
        int yakumanShugiTen = 0;
        // Any tile may declare riichi, and riichi is offered without the
        // tenpai-discard test.
        int freeRiichiDiscard = 0;
        uint8_t riichiAt1000 = 0;
        uint8_t riichiBelow1000 = 0;
        int drawLimitDraws = 0;
        uint8_t drawLimitDrawsAll = 0;
        int drawLimitDiscards = 0;
        uint8_t drawLimitDiscardsAll = 0;
        uint8_t kanAfterCall = 0;
    };
    void SetRuleValues(const RuleValues& values);
    RuleValues GetRuleValues() const;
    // The rule part of a win's payment (honba unit and sharing, deposit sharing, yakuman bonus,
    // liability split, kiriage, counted and double yakuman); the table's seats and counters
    // keep the defaults of CTakuPaymentRules. Every payment rule is filled here.
    static CTakuPaymentRules PaymentRulesOf(const RuleValues& values, const CYakuTable& yaku);
    // The payment rules of a win on this table now: its rules, seats, dealer, wareme seat,
    // honba and deposit.
    CTakuPaymentRules PaymentRules() const;

protected:
    bool IsSeatOrNone(int seat) const { return seat >= 0 && seat <= kNoSeat; }
    // Rewrites the kept snapshot in place from the table as it stands.
    void KeepSnapshot() { SaveSnapshot(m_Snapshot, m_SnapshotMaps); }
    // Takes a loaded snapshot as the kept one.
    void ReplaceSnapshot(const CTakuSnapshot& snapshot);
    // The table's own fields before the seats (written from offset 0) and
    // after them (written from CTakuSnapshot::kWall).
    void WriteSnapshotHead(platform::CByteWriter& w) const;
    void WriteSnapshotTail(platform::CByteWriter& w) const;
    // The steps of loading: the parts read and checked into a load record,
    // then taken over, then the option lists that a snapshot does not hold
    // asked for again.
    bool ReadSnapshotHead(platform::CByteReader& r, CTakuLoad& load) const;
    bool ReadSnapshotWallAndEvent(platform::CByteReader& r, CTakuLoad& load) const;
    bool ReadSnapshotTurn(platform::CByteReader& r, CTakuLoad& load) const;
    bool ReadSnapshotClaims(platform::CByteReader& r, CTakuLoad& load) const;
    void CommitLoad(CTakuLoad& load);
    void AskOptionsAgain();

    // Rule values.
    int m_nSeatCount = 4;
    int m_nMinHan = 1;
    uint8_t m_bManganKiriage = 0;
    uint8_t m_bNotenBappu = 0;
    int m_nNotenTotal = 3000;
    int m_nTsumiTen = 300;
    uint8_t m_bAtozuke = 0;
    uint8_t m_bKuikae = 0;
    uint8_t m_bKaraten = 0;
    uint8_t m_bOpenRiichiShowAll = 0;
    int m_nLiabilitySplit = 0;
    std::array<uint8_t, kLiabilityKinds> m_bLiability{};
    int m_nRonRule = 0;
    uint8_t m_bTsumiAtamaHane = 0;
    int m_nDepositSplit = 0;
    uint8_t m_bYakumanShugi = 0;
    int m_nYakumanShugiTen = 0;
    int m_nFreeRiichiDiscard = 0;
    uint8_t m_bRiichiAt1000 = 0;
    uint8_t m_bRiichiBelow1000 = 0;
    int m_nDrawLimitDraws = 0;
    uint8_t m_bDrawLimitDrawsAll = 0;
    int m_nDrawLimitDiscards = 0;
    uint8_t m_bDrawLimitDiscardsAll = 0;
    uint8_t m_bKanAfterCall = 0;
    YakuParentOrder m_YakuOrder{};
    CYakuTable m_YakuTable;
    std::array<int, 3> m_nStackRequest{-1, 0, 0};

    // Match counters.
    int m_nHandCount = 0;
    int m_nDealer = kNoSeat;
    int m_nStartSeat = kNoSeat;
    int m_nSeatSkipMode = 0;
    int m_nWareme = kNoSeat;
    int m_nRoundWind = 0;
    int m_nHandsPlayed = 0;
    CTenbou m_ReachDeposit;
    int m_nHonba = 0;
    int m_nDealerWins = 0;
    int m_nState = 0;
    int m_nSubStep = 0;
    int m_nWinnerRow = 0;
    int m_nTurnSeat = kNoSeat;

    std::array<CPlayer, kMaxSeats> m_Player;
    CYama m_Yama;
    CSutehaiList m_Sutehai;
    CPaiPool m_Pool;
    std::unique_ptr<CTakuEvent> m_pEvent;

    // Round state machine fields.
    CPai m_LastDiscard;
    int m_nLastDiscardSeat = kNoSeat;
    CPai m_KanTile;
    int m_nKanTileSeat = kNoSeat;
    std::array<uint8_t, kMaxSeats> m_bMayClaim{};
    uint8_t m_bCallMade = 0;
    int m_nTurnContext = 0;
    int m_nDealCounter = 0;
    int m_nCaller = 0;
    int m_nCallKind = 0;
    int m_nCallValue = 0;
    int m_nWinByDiscard = 0;
    int m_nAbortKind = 0;
    int m_nAbortValue = 0;
    uint8_t m_bEngineAnswer = 0;
    int m_nEngineAnswer = 0;
    uint8_t m_bTurnActionSet = 0;
    int m_nTurnOptions = 0;
    int m_nTurnActionKind = 0;
    int m_nTurnActionValue = 0;
    int m_nAcceptedKind = 0;
    int m_nRiichiDiscardKind = 0;
    std::array<int, kMaxSeats> m_nClaimOptions{};
    std::array<uint8_t, kMaxSeats> m_bClaimDecided{};
    std::array<int, kMaxSeats> m_nClaimedKind{};
    std::array<int, kMaxSeats> m_nClaimValue{};

    // Settlement.
    std::array<CTenbou, kMaxSeats + 1> m_SettleWallet{};
    std::array<int, kMaxSeats> m_nSettleAmount{};
    int m_nSettleActive = 0;
    int m_nSettlePhase = 0;
    int m_nSettleRetry = 0;

    CTakuSnapshot m_Snapshot;
    // What the state changes' rewrites of m_Snapshot wrote.
    CTakuSnapshotMaps m_SnapshotMaps;
    bool m_bSnapshotKept = true;
    CTakuCtrlView m_CtrlView{*this};
};
