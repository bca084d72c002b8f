#pragma once

#include "rules/Pai.h"
#include "rules/Yaku.h"
#include "rules/YakuConditions.h"

#include <array>
#include <functional>

class CMentsuForm;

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
using YakuPlacementScorer = std::function<int(int startRank, const std::array<int, 4>& suits, int& second)>;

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
