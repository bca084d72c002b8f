#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"
#include "rules/ProbLevel.h"
#include "rules/SeatCtrlContext.h"
#include "rules/TehaiEval.h"
#include "rules/TehaiInfo.h"
#include "rules/TehaiWaits.h"
#include "rules/WinScore.h"

#include <cstdint>
#include <memory>

class CMentsu;
class CRipaiOrder;
class CSeatCtrl;
class CSeatCtrlWait;
class CYakuSet;
class CYakuTable;

// A seat controller as the yaku estimators read it: its shanten values, waits and levels. The
// controller's own GetShanten is the hand model's normal-form count, so the two cannot share
// one object.
class CSeatCtrlYakuView : public IYakuHandAnalysis
{
public:
    void Bind(const CSeatCtrl* owner) { m_pOwner = owner; }

    const CTehaiEval& GetEval() const override;
    int GetShanten() const override;
    int GetFormShanten() const override;
    int GetChiitoiShanten() const override;
    int GetKokushiShanten() const override;
    int GetSpecialShanten() const override;
    int GetWaitCount() const override;
    bool IsOpen() const override;
    int GetWaitKind() const override;
    bool IsWaiting() const override;
    int GetTileSource() const override;
    bool IsRinshan() const override;
    const CYakuLevels& GetYakuLevels() const override;

private:
    const CSeatCtrl* m_pOwner = nullptr;
};

// The fully evaluated model of one seat's hand, which answers every rules question the game
// asks about it (shanten, waits, may it win, call, declare riichi or a kan; fu, han, points)
// and gives the computer player its evaluation (a likelihood level per yaku, a value
// estimate).
//
// A controller is never edited across turns: the seat builds a new one from the old one
// whenever its hand changes (an own-turn controller of 14 tiles after a draw or a call, a
// waiting controller of 13 after a discard) and analyses it once. Analysis picks the reading
// of the hand (one decomposition of each suit) with the least shanten, then the most value of
// established yaku, then the best value estimate.
//
// Shanten fields: 12 not computed yet, 13 out of reach, 0 tenpai, -1 complete.
class CSeatCtrl : public CTehaiEval
{
public:
    static constexpr std::size_t kFlatSize = 11572;
    static constexpr int kShantenUnknown = 12;
    static constexpr int kShantenOutOfReach = 13;
    static constexpr uint8_t kNoIndex = 255;
    // Analysis suit: expand all three number suits.
    static constexpr int kAllSuits = 4;

    CSeatCtrl();
    ~CSeatCtrl() override = default;

    // A new controller of the same kind holding a copy of this one.
    virtual std::unique_ptr<CSeatCtrl> Clone() const = 0;
    // 1 for the waiting kind (13 tiles), 0 for the own-turn kind (14).
    virtual bool IsWaiting() const = 0;
    // Where the added tile came from (own-turn kind): 0 none, 1 drawn, 2 another seat's discard;
    // whether it came from the dead wall.
    virtual int GetTileSource() const { return 0; }
    virtual bool IsRinshan() const { return false; }
    // This controller as the yaku estimators (and the seat, for them) see it.
    const IYakuHandAnalysis& GetYakuView() const;

    // The full evaluation. `suit` 0-2 says only that number suit changed since the controller
    // this one was built from was analysed; 3 only the honours; 4 every suit. `flag` is the
    // own-turn kind's win flag and the waiting kind's request to evaluate every wait;
    // `evalFlag` is passed to EvaluateYakuStates.
    virtual void Analyze(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit, bool flag,
                         bool evalFlag);

    // The han of the established yaku (see SumYakuHanOf); the limit goes to *limit, the yaku
    // counted to *yakuSet.
    virtual int SumHan(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int* limit, CYakuSet* yakuSet,
                       bool skipDoraKind, bool* thirteenOrphans, bool alternative) const;
    // Normal-form shanten of the current reading.
    virtual int GetFormShanten() const;
    // Thirteen unconnected tiles: 13 out of reach (after a call, with more than one pair, with
    // three of a kind or two number tiles within two of each other, or once it was out of
    // reach), else 0.
    virtual int GetSpecialShanten() const;
    // Yaku value := 10 x the summed values of the established yaku.
    virtual void SumYakuValue(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table);
    // The value estimate of the hand for the computer player's choice of reading and discard.
    virtual void EstimateValue(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table);
    // The own-turn kind removes one copy of the kind from the tiles, its part and the layered
    // counts (the tally is left); the waiting kind does nothing.
    virtual void RemovePai(const CPai& tile) = 0;
    // The fu of the complete hand (own-turn kind); 0 for the waiting kind.
    virtual int CalcFu(const CYakuTable& yakuTable, int prevailingWind, int seatWind) const = 0;
    // The fu of the complete hand with where they come from (own-turn kind); all 0 for the
    // waiting kind.
    virtual WinFu GetFuDetail(const CYakuTable&, int, int) const { return {}; }
    virtual bool HasKanCandidate() const = 0;
    virtual bool CanRiichi(const ISeatCtrlSeat& seat) const = 0;
    virtual bool CanTsumo(int minHan, const ISeatCtrlTable& table, int* whyNot) const = 0;
    virtual bool CanMinkan(const CPai& tile) const = 0;
    virtual bool CanPon(const CPai& tile) const = 0;
    virtual bool CanChi(const CPai& tile) const = 0;
    // 0 the seat may win on the tile, 2 the tile completes the hand but the win is not allowed
    // (reason in *whyNot), 1 no win. Kind: 0 a discard, 1 a concealed kan being robbed (only a
    // thirteen-orphans wait may), 2 an added kan, 3 an open kan.
    virtual int CheckRon(int kind, const CPai& tile, int minHan, const ISeatCtrlSeat& seat,
                         const ISeatCtrlTable& table, int* whyNot) const = 0;
    // Takes over another controller's own-turn fields; nothing for the waiting kind.
    virtual void CopyTurnFields(const CSeatCtrl& other);

    // Sets the 255 levels in the table's evaluation order from each yaku's estimate. With
    // `quick` a pattern yaku at level 4 or below keeps its level.
    void EvaluateYakuStates(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, bool quick);
    // The four shanten fields and their least.
    void ComputeShanten();
    // The whole hand model and every field, the wait records included.
    void CopyFrom(const CSeatCtrl& other);
    // Replaces hand tile `index` (34 leaves a blank that RemoveBlanks closes) and keeps the
    // part tiles, layered counts and tally in step.
    void SetPaiAt(int index, const CPai& tile);
    void SortTehai(const CRipaiOrder& order);
    // The table's unseen copies of the kind less the copies in this hand.
    int CountUnseenPai(const CPai& tile, const ISeatCtrlTable& table) const;
    // The han the hand can be expected to reach: the yaku at a likely level for how far the
    // hand and the round have come.
    int SumLikelyHan(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int* limit,
                     bool skipDoraKind) const;
    // The accumulated limit of the established nagashi-type yaku (the exhaustive-draw value).
    int GetNagashiLimit(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table) const;
    // The decomposition's block list from the current part contents.
    void BuildMeldForms() { BuildForm(); }
    // Shape flags (kShapeFlag*) of a winning tile of the complete hand.
    int GetWaitShapeFlags(const CPai& tile) const;
    // Whether discarding one copy of the tile from this 14-tile hand leaves it tenpai (with at
    // least one wait, or one live wait unless waitTilesSuffice). `prepared` may be a waiting
    // controller already built from this hand without that tile.
    bool KeepsTenpaiAfterDiscard(const CPai& tile, bool waitTilesSuffice, const ISeatCtrlSeat& seat,
                                 const ISeatCtrlTable& table, CSeatCtrlWait* prepared) const;
    // The most live waits that one discard of this 14-tile hand leaves.
    int GetBestLiveWaitCount(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table) const;
    // Whether a wait tile is among the seat's own discards.
    bool IsRiverFuriten(const ISeatCtrlSeat& seat) const;
    // Whether a concealed kan of the tile would change the reading of the (riichi) hand.
    bool KanChangesShape(const CPai& tile) const;
    // 0 for a two-sided or dual-pair wait, else 2.
    int GetWaitFu() const;
    // The dora han of the hand (yaku 53), 0 without it.
    int GetDoraHan(const CYakuTable& table) const;

    // The flat state: the hand model, then the fields below (11,572 bytes).
    void SaveBase(platform::CByteWriter& w) const;
    // Refuses a record with any count, index, shanten or code out of range; the controller is
    // then left as it was.
    bool LoadBase(platform::CByteReader& r);

    const CTehaiInfoArray& GetWaits() const { return m_Waits; }
    CTehaiInfoArray& GetWaits() { return m_Waits; }
    const CYakuLevels& GetLevels() const { return m_Levels; }
    CYakuLevels& GetLevels() { return m_Levels; }
    int GetShantenValue() const { return m_nShanten; }
    bool IsOpen() const { return m_bOpen != 0; }

    int8_t m_nWaitCount = 0;      // wait records of a tenpai waiting hand
    int32_t m_nWaitKind = 0;      // kWaitKind*
    uint8_t m_bReserved = 0;      // kept for the snapshot
    int8_t m_nShanten = 0;        // least of the normal, seven-pairs and thirteen-orphans shanten
    int8_t m_nFormShanten = 0;    // normal form
    int8_t m_nChiitoiShanten = 0; // seven pairs
    int8_t m_nKokushiShanten = 0; // thirteen orphans
    int8_t m_nSpecialShanten = 0; // thirteen unconnected tiles: 13, 0 waiting, -1 complete
    int16_t m_nYakuValue = -1;
    int16_t m_nValueEstimate = -1;
    uint8_t m_bOpen = 0;              // a chi, pon or open kan was called
    uint8_t m_bAddedIndex = kNoIndex; // hand index of the tile that came last
    int32_t m_nReserved = 4;          // kept for the snapshot
    CYakuLevels m_Levels;
    CTehaiInfoArray m_Waits;          // one record per wait tile; best = lowest, second = highest
    int32_t m_nWaitShape = kWaitNone; // kWaitTanki .. kWaitShanpon, kWaitNone undetermined

private:
    mutable CSeatCtrlYakuView m_YakuView;

protected:
    CSeatCtrl(const CSeatCtrl&) = default;
    CSeatCtrl& operator=(const CSeatCtrl&) = default;

    // The best-reading search shared by both kinds.
    void AnalyzeBase(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit, bool evalFlag);
    // The special shanten is out of reach once the seat has discarded.
    void ApplyDiscardedSpecial(const ISeatCtrlSeat& seat);
    // The ids at level 10, as a list for the han and fu sums.
    int ListEstablished(uint8_t (&ids)[255]) const;
    // Han and limit of a win checked against the atozuke rule and the minimum han (CanTsumo and
    // CheckRon): true when allowed, else the reason in *whyNot.
    static bool AllowWin(const CSeatCtrl& trial, const CTehaiInfo& record, const CTehaiInfo& lowest, bool ron,
                         int han, int limit, int dora, int minHan, const ISeatCtrlSeat& seat,
                         const ISeatCtrlTable& table, int* whyNot);
};
