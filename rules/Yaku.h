#pragma once

#include "rules/Pai.h"
#include "rules/PaiCount.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CTehai;
class CTehaiEval;
class CMentsuList;
class CMentsuFormList;
class CPaiMask;
class CPaiPool;
class CYakuTable;
class IYakuHandAnalysis;
class IYakuSeat;
class IYakuTableState;

// Yaku ids are one byte: 0-55 built in, 56-254 made by the user, 255 none.
constexpr int kYakuSlots = 255;
constexpr int kBuiltinYakuCount = 56;
constexpr uint8_t kNoYaku = 255;

// The four kinds of definition (CYaku::GetKind).
enum : int
{
    kYakuKindPattern = 0,   // CYakuN: the hand's tiles and melds
    kYakuKindNagashi = 1,   // CYakuK: the player's discards
    kYakuKindSituation = 2, // CYakuL: how and when the hand was won
    kYakuKindDora = 3,      // CYakuD: counted tiles
};

// Dealer conditions (CYaku::m_bOyaCond).
enum : uint8_t
{
    kOyaCondBoth = 0,
    kOyaCondDealerOnly = 1,
    kOyaCondNonDealerOnly = 2,
};

// The parts of a hand that a yaku's han can be counted from: its concealed tiles and its
// called melds. Only the dora-type yaku read them; the others answer their stored han.
struct CYakuHand
{
    const CTehai& m_Tehai;
    const CMentsuList& m_Naki;
};

// A finished hand as the exact yaku tests read it.
struct YakuAgariHand
{
    const CTehai& m_Tehai;         // the fourteen concealed tiles, the winning tile included
    const CMentsuFormList& m_Form; // the best form's blocks; its winning index names the block
                                   // the winning tile completed (negative: the head)
    const CMentsuList& m_Naki;     // the called melds
    CPai m_Head;                   // the head tile of the form
    CPai m_Agari;                  // the winning tile
    bool m_bTsumo;                 // self-drawn
    bool m_bChiitoiOnly;           // the hand is finished only as seven pairs
    const CYakuTable& m_Table;     // for the base yaku
    int m_nRoundWind;
    int m_nSeatWind;
};

// One yaku definition. Every yaku, built in or made by the user, is one of the four kinds
// below and differs from the others only in the values of these members; the yaku table owns
// the definitions by id.
class CYaku
{
public:
    virtual ~CYaku() = default;

    // A new empty definition of a kind (kYakuKind*); null for any other value.
    static std::unique_ptr<CYaku> Create(int kind);
    // A new definition of the same kind holding a deep copy of this one.
    virtual std::unique_ptr<CYaku> Clone() const = 0;

    // The empty definition of the kind: id 255, no name, no base yaku, nothing exclusive.
    virtual void Reset();
    // Fills the built-in definition of an id of this kind; any other id leaves it untouched.
    virtual void SetBuiltin(uint8_t id) = 0;

    // Copies the common part: id, name, the one-byte members from han to the complete-win
    // flag, and the exclusive list.
    void CopyFrom(const CYaku& other);

    virtual int GetKind() const = 0;
    // Whether the yaku does not depend on the shape of the hand.
    virtual bool IsShapeFree() const = 0;
    // Whether the yaku is counted from the tiles of the hand.
    virtual bool IsHandYaku() const = 0;
    virtual bool IsAllowedOpen() const = 0;
    // Hand-building category read by the computer players (0 simples ... 8 dora, 9 other).
    virtual int GetCategory() const = 0;

    // Han of a closed hand; han with called melds; han on a ron from a player not in riichi.
    // A null hand means none is given.
    virtual uint8_t GetHanFor(const CYakuHand* hand) const;
    virtual uint8_t GetHan() const;
    virtual uint8_t GetOpenHan(const CYakuHand* hand) const;
    virtual uint8_t GetRonHan(const CYakuHand* hand) const;
    virtual uint8_t GetRonManganCount() const;

    // Likelihood of the yaku. EstimateLevel and EstimatePercent judge the seat's own hand
    // (EstimatePercent reaching 100 establishes the yaku in a win); EstimateLevelBySeat and
    // JudgePercent estimate from a tile set of the caller's choosing, the seat's called melds
    // and river (the computer players' reading of other seats). JudgePercent may name the suit
    // a one-suit yaku aims at. The base answers only the dealer condition.
    virtual int EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat,
                              const IYakuTableState& table, int arg = 0) const;
    virtual int EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                                    const IYakuTableState& table) const;
    virtual int JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table,
                             int* suit = nullptr) const;
    virtual int EstimatePercent(const IYakuHandAnalysis& hand, const IYakuSeat& seat,
                                const IYakuTableState& table, int arg = 0) const;

    // A random hand that shows the yaku: the hand (holding the caller's fixed tiles on input,
    // 14 tiles with the winning tile last on success), tiles that belong to the sample but not
    // to the hand, and the melds of a pattern sample. Tiles are drawn from the pool, which
    // loses them on success. On failure the reason code (kSampleReason*) says why. With quick
    // the bare sample is enough. A kind that cannot make a sample answers false.
    virtual bool MakeSampleHand(CTehai& hand, CTehai& setAside, CMentsuList& melds, const CYakuTable& table,
                                CPaiPool& pool, int& reason, int roundWind, int seatWind, bool fill,
                                bool quick) const;
    // The sample brought to `target` steps from winning: tiles are exchanged (the ones taken
    // out go to setAside) until the hand's shanten reaches the target.
    bool CompleteSampleHand(int target, CTehai& hand, CTehai& setAside, CMentsuList& melds,
                            const CYakuTable& table, CPaiPool& pool, int& reason, int roundWind, int seatWind,
                            bool fill, bool quick) const;

    // Whether the yaku allows a win of that kind (self-drawn or not) for a seat of that wind;
    // the yaku tools ask it before they make a sample hand. FALSE unless a kind says otherwise.
    virtual bool CheckHandCondition(bool selfDrawn, int seatWind) const;

    // The exact test of a finished hand. The base answers the dealer condition alone; only the
    // pattern yaku test the hand.
    virtual bool CheckCondition1(const YakuAgariHand& hand) const;
    virtual bool CheckCondition2(const YakuAgariHand& hand) const;
    // The tests of the four-meld, seven-pairs and special forms. The base part checks the
    // self-draw condition and, when the base yaku's conditions must hold too, the base yaku's
    // test of the same form; CheckParent2's base part also demands seven kinds held twice.
    // The tiles of CheckParent2 are the hand's, those of CheckParent3 include the called tiles.
    virtual bool CheckParent1(const YakuAgariHand& hand) const;
    virtual bool CheckParent2(std::span<const CPai> tiles, const YakuAgariHand& hand) const;
    virtual bool CheckParent3(std::span<const CPai> tiles, const YakuAgariHand& hand) const;
    // Adds the tiles the yaku wants to the per-suit wanted counts and the tiles it rejects to
    // the rejected mask (the computer players' hand plan). The base adds nothing.
    virtual void MergeMasks(CPaiCounts& wanted, CPaiMask& rejected, const CTehaiEval& hand, int roundWind,
                            int seatWind) const;

    // Whether the dealer condition allows a seat of that wind.
    bool IsSeatAllowed(int seatWind) const
    {
        return m_bOyaCond == kOyaCondDealerOnly      ? seatWind == 0
               : m_bOyaCond == kOyaCondNonDealerOnly ? seatWind != 0
                                                     : true;
    }

    // The value by which conflicting yaku are weighed: han plus two per mangan count; 0 for a
    // yaku that has no value with called melds when open is set.
    int GetValue(bool open) const;

    bool IsHaitaYaku(uint8_t id) const;
    // Appends an id to the exclusive list.
    void AddHaitaYaku(uint8_t id);
    int GetHaitaCount() const { return static_cast<int>(m_HaitaYaku.size()); }

    uint8_t m_bID = kNoYaku;
    std::string m_strName; // UTF-8
    uint8_t m_bHan = 0;
    uint8_t m_bFu = 0;     // fixed fu of a winning hand with this yaku; 0 = the hand's own fu
    uint8_t m_bMangan = 0; // mangan count: 0 by han, 1 mangan, 4 yakuman, 8 double yakuman
    bool m_bTsumoOnly = false;
    bool m_bAnkanChankan = false;
    uint8_t m_bOyaCond = kOyaCondBoth;
    bool m_bKihonCond = false;
    uint8_t m_bKihonYaku = kNoYaku; // base yaku; never counted together with this one
    bool m_bCompleteAgari = false;
    std::vector<uint8_t> m_HaitaYaku; // exclusive yaku: never counted together with this one

protected:
    CYaku() = default;
    CYaku(const CYaku&) = default;
    CYaku& operator=(const CYaku&) = default;
};

// The kinds that are no condition on the hand's shape (dora, nagashi and
// situational yaku): the exact test of a finished hand never finds them.
class CNonPatternYaku : public CYaku
{
public:
    bool CheckCondition1(const YakuAgariHand& hand) const override;
    bool CheckParent1(const YakuAgariHand& hand) const override;
    bool CheckParent2(std::span<const CPai> tiles, const YakuAgariHand& hand) const override;
    bool CheckParent3(std::span<const CPai> tiles, const YakuAgariHand& hand) const override;

protected:
    CNonPatternYaku() = default;
    CNonPatternYaku(const CNonPatternYaku&) = default;
    CNonPatternYaku& operator=(const CNonPatternYaku&) = default;
};

// Reason codes of the sample-hand generation; kSampleReasonMessages holds their texts.
enum : int
{
    kSampleReasonOk = 0,
    kSampleReasonNoTile = 1,
    kSampleReasonRequired = 2,
    kSampleReasonTooManyRequired = 3,
    kSampleReasonUnusableRequired = 4,
    kSampleReasonPairLimit = 5,
    kSampleReasonPairsNotSevenPairs = 6,
    kSampleReasonPairsHonour = 7,
    kSampleReasonPairsDuplicate = 8,
    kSampleReasonPairsOneAndNine = 9,
    kSampleReasonNumberSum = 10,
    kSampleReasonNoUsable = 11,
    kSampleReasonOneSuitRequired = 12,
    kSampleReasonHonourRequired = 13,
    kSampleReasonIgnoreColor = 14,
    kSampleReasonNotFinished = 15,
    kSampleReasonTooFarApart = 16,
    kSampleReasonUnexpected = 17,
    kSampleReasonShuntsuType = 18,
    kSampleReasonKoutsuType = 19,
    kSampleReasonTooComplex = 20,
    kSampleReasonFixedTiles = 21,
    kSampleReasonUnplannedYaku = 22,
    kSampleReasonCount = 23,
};
extern const char* const kSampleReasonMessages[kSampleReasonCount];

// The kind of each built-in id 0-55 (pattern, nagashi-type, situational or dora-type); -1 for
// ids without a built-in definition. The kind cannot be told from the id range alone.
int GetBuiltinYakuKind(uint8_t id);
