#pragma once

#include "rules/Pai.h"
#include "rules/Yaku.h"
#include "rules/YakuConditions.h"

#include <array>
#include <memory>
#include <type_traits>

class CMentsuForm;
class CMentsuFormList;
class CMentsuList;
class CPaiMask;
class CTehai18;
class CTehaiEval;

// Call conditions (CYakuN::m_bNakiCond).
enum : uint8_t
{
    kNakiCondNone = 0,
    kNakiCondKuisagari = 1, // one han less with called melds
    kNakiCondClosedOnly = 2,
};

// Winning forms (CYakuN::m_bAgariForm).
enum : uint8_t
{
    kAgariFormAny = 0,
    kAgariFormFourMelds = 1,
    kAgariFormSevenPairs = 2,
    kAgariFormSpecial = 3,
};

// Rates one placement of a run of melds for the placement searches: the start rank (0 =
// number 1) and the suit of each run position; answers the score and sets the second value.
// It refers to the callable it was made from without owning it (the searches only call it while
// they run), so that a search pays neither an allocation nor a type-erased copy.
class YakuPlacementScorer
{
public:
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, YakuPlacementScorer> &&
             std::is_invocable_r_v<int, F&, int, const std::array<int, 4>&, int&>)
        YakuPlacementScorer(F&& scorer) // NOLINT(google-explicit-constructor): called with lambdas
        : m_Object(const_cast<void*>(static_cast<const void*>(std::addressof(scorer)))),
          m_Call(
              [](void* object, int startRank, const std::array<int, 4>& suits, int& second) {
                  return static_cast<int>(
                      (*static_cast<std::remove_reference_t<F>*>(object))(startRank, suits, second));
              })
    {
    }

    int operator()(int startRank, const std::array<int, 4>& suits, int& second) const
    {
        return m_Call(m_Object, startRank, suits, second);
    }

private:
    void* m_Object;
    int (*m_Call)(void*, int, const std::array<int, 4>&, int&);
};

// What a hand offers the consecutive sequence condition, gathered once for a whole placement
// search: copies per rank + 1 (index 0, rank -1, stays empty) of the matching sequence starts
// per suit and over all suits, and of the tiles held with the called sequences.
struct YakuShuntsuStarts
{
    std::array<std::array<uint8_t, 10>, 3> starts{};
    std::array<uint8_t, 10> anySuit{};
    std::array<std::array<uint8_t, 10>, 3> held{};
    // The same as rank bits (bit r: rank r held at least once).
    std::array<uint32_t, 3> startBits{};
    uint32_t anySuitBits = 0;
    std::array<uint32_t, 3> heldBits{};
};

// What a hand offers the consecutive triplet condition, gathered once for a whole placement
// search: per suit (honours included) the ranks of the matching triplets and quads, formed or
// called, and the ranks a triplet of the condition may use; and the hand's copies per suit.
struct YakuKoutsuRanks
{
    std::array<uint32_t, 4> complete{};
    std::array<uint32_t, 4> accepted{};
    const CPaiCounts* held = nullptr;
};

// A pattern yaku: a condition on the tiles and melds of the winning hand.
class CYakuN : public CYaku
{
public:
    CYakuN() { CYakuN::Reset(); }

    using CYaku::CopyFrom;
    // Copies the whole definition, every condition member by member.
    void CopyFrom(const CYakuN& other);
    std::unique_ptr<CYaku> Clone() const override;

    void Reset() override;
    void SetBuiltin(uint8_t id) override;

    int GetKind() const override { return kYakuKindPattern; }
    bool IsShapeFree() const override { return false; }
    bool IsHandYaku() const override { return true; }
    bool IsAllowedOpen() const override { return m_bNakiCond != kNakiCondClosedOnly; }
    int GetCategory() const override;
    uint8_t GetOpenHan(const CYakuHand* hand) const override;
    bool CheckHandCondition(bool selfDrawn, int seatWind) const override;
    int EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                      int arg = 0) const override;
    int EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                            const IYakuTableState& table) const override;
    int JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table,
                     int* suit = nullptr) const override;
    int EstimatePercent(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                        int arg = 0) const override;
    bool MakeSampleHand(CTehai& hand, CTehai& setAside, CMentsuList& melds, const CYakuTable& table,
                        CPaiPool& pool, int& reason, int roundWind, int seatWind, bool fill,
                        bool quick) const override;
    bool CheckCondition1(const YakuAgariHand& hand) const override;
    bool CheckParent1(const YakuAgariHand& hand) const override;
    bool CheckParent2(std::span<const CPai> tiles, const YakuAgariHand& hand) const override;
    bool CheckParent3(std::span<const CPai> tiles, const YakuAgariHand& hand) const override;
    void MergeMasks(CPaiCounts& wanted, CPaiMask& rejected, const CTehaiEval& hand, int roundWind,
                    int seatWind) const override;

    // The number sum and the tile condition over a full tile list.
    bool CheckPai(std::span<const CPai> tiles, int roundWind, int seatWind) const;
    // The meld count, both meld conditions and the head's pair limit over the melds of a hand.
    bool CheckMentsu(const CMentsuList& melds, const CPai& head, int roundWind, int seatWind) const;
    // Adds to the per-suit wanted counts the tiles of the blocks that fit the meld conditions.
    void CollectMeldPai(CPaiCounts& wanted, const CMentsuFormList& blocks) const;
    // The tiles of the hand the yaku wants kept and those it wants gone (the computer players'
    // plan). Copies already called leave the wanted counts when the hand is open; tiles of the
    // excluded kinds are left out.
    void CollectTargetPai(CTehai18& wanted, CTehai18& rejected, const CTehaiEval& hand,
                          CPaiCounts& wantedCounts, const CPaiMask& excluded, int roundWind,
                          int seatWind) const;
    // The number suit a one-suit yaku aims at: that of the first called meld of number tiles,
    // else the suit of most concealed tiles; 4 when the yaku is not one-suit.
    int ChooseSuit(const CTehaiEval& hand) const;

    // Placement scorers of the consecutive meld conditions over what CollectShuntsuStarts (with
    // the same excluded sequence start, one not to count) or CollectKoutsuRanks gathered from a
    // hand: the score of putting the run at the start rank with the suit of each position;
    // `complete` receives the positions already filled by a complete meld.
    void CollectShuntsuStarts(const CTehaiEval& hand, const CPai& excluded, YakuShuntsuStarts& out) const;
    int MatchShuntsuAt(const YakuShuntsuStarts& prepared, int& complete, int start,
                       const std::array<int, 4>& suits, const CPai& excluded) const;
    // The hand must outlive the gathered ranks (they refer to its copies).
    void CollectKoutsuRanks(const CTehaiEval& hand, YakuKoutsuRanks& out) const;
    int MatchKoutsuAt(const YakuKoutsuRanks& prepared, int& complete, int start,
                      const std::array<int, 4>& suits) const;
    // How far the called melds alone go towards the yaku: 10 they complete it, 8, 3, 0 none
    // called, -1 the calls rule it out.
    int JudgeCalledMelds(const CMentsuList& melds) const;

    // Whether a sequence, triplet or quad satisfies the meld conditions' tile types; any other
    // block kind does not.
    bool AcceptsMentsu(const CMentsuForm& meld) const;

    // Placement searches for the runs of melds the conditions ask for. Each keeps the placement
    // with the highest score (an equal score wins only with a strictly greater second value),
    // answers the best score and, when one was found, stores its first tile and second value;
    // 0 means none was found and the outputs stay untouched. The Colors searches also store
    // the suit rotation (1: s, s+1, s+2; 2: s, s+2, s+1).
    int FindKoutsuRun(const YakuPlacementScorer& scorer, CPai& tile, int& second) const;
    int FindKoutsuColors(const YakuPlacementScorer& scorer, CPai& tile, int& second, int& direction) const;
    int FindShuntsuRun(const YakuPlacementScorer& scorer, CPai& tile, int& second) const;
    int FindShuntsuColors(const YakuPlacementScorer& scorer, CPai& tile, int& second, int& direction) const;

    bool m_bNoTsumoFu = false;
    uint8_t m_bNakiCond = kNakiCondNone;
    uint8_t m_bNumberSum = 0;
    uint8_t m_bAgariForm = kAgariFormAny;
    CYakuPaiCond m_PaiCond;
    CYakuShuntsuCond m_Shuntsu;
    CYakuKoutsuCond m_Koutsu;
    CYakuToitsuCond m_Toitsu;
    uint8_t m_bMentsuCount = 0;
    CYakuWaitCond m_Wait;
};
