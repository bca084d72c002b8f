/*
 * Defines the pattern yaku's defaults, category and open value, and searches for the best place to
 * build its sets. Each Find method walks candidate start ranks and suits, has the caller's scorer
 * rate them, and keeps the winner in a local Placement. Store then hands the result out, so the
 * output arguments are meaningful only when the returned score is above 0.
 */
#include "rules/YakuN.h"

#include "rules/MentsuForm.h"
#include "rules/WinScore.h"
#include "rules/YakuIds.h"

namespace
{
// The best placement found so far by a placement search.
struct Placement
{
    int score = 0;
    int second = 0;
    int suit = 0;
    int rank = 0;
    int direction = 0;

    void Consider(const YakuPlacementScorer& scorer, int startRank, const std::array<int, 4>& suits, int dir)
    {
        int value = 0;
        const int s = scorer(startRank, suits, value);
        // A higher score wins and the second value breaks ties. On a full tie the earlier
        // candidate stays, so the loop order of each search is part of its result.
        if (s > score || (s == score && value > second))
        {
            score = s;
            second = value;
            suit = suits[0];
            rank = startRank;
            direction = dir;
        }
    }

    int Store(CPai& tile, int& secondOut) const
    {
        // With no scoring placement the caller's tile and second value are left untouched.
        if (score > 0)
        {
            tile.Set(suit, rank, false);
            secondOut = second;
        }
        return score;
    }
};

std::array<int, 4> SameSuit(int suit) { return {suit, suit, suit, suit}; }

std::array<int, 4> Rotation(int s, int dir)
{
    // Steps through the three number suits and wraps round: start 1 with direction 2 gives 1, 0,
    // 2, 1. The fourth entry always repeats the first.
    return {s, (s + dir) % 3, (s + 2 * dir) % 3, (s + 3 * dir) % 3};
}
} // namespace

void CYakuN::Reset()
{
    CYaku::Reset();
    m_bNoTsumoFu = false;
    m_bNakiCond = kNakiCondNone;
    m_bNumberSum = 0;
    m_bAgariForm = kAgariFormAny;
    m_PaiCond.Reset();
    m_Shuntsu.Reset();
    m_Koutsu.Reset();
    m_Toitsu.Reset();
    m_bMentsuCount = 0;
    // A fresh definition accepts no wait until its mask is set.
    m_Wait.Reset();
}

void CYakuN::CopyFrom(const CYakuN& other)
{
    if (this != &other)
        *this = other;
}

std::unique_ptr<CYaku> CYakuN::Clone() const
{
    auto copy = std::make_unique<CYakuN>();
    copy->CopyFrom(*this);
    return copy;
}

int CYakuN::GetCategory() const
{
    // The ids are tested before the attributes, so a listed yaku keeps its category whatever its
    // conditions say. Among the attributes the first match wins: seven pairs, then one suit, then
    // four triplets.
    switch (m_bID)
    {
    case kYakuPinfu:
        return 1;
    case kYakuTanyao:
        return 0;
    case kYakuWhiteDragon:
    case kYakuGreenDragon:
    case kYakuRedDragon:
    case kYakuSeatWind:
    case kYakuRoundWind:
        return 7;
    case kYakuMixedTripleSequence:
        return 3;
    case kYakuOutsideHand:
    case kYakuTerminalsInAllSets:
        return 2;
    default:
        break;
    }
    if (m_bAgariForm == kAgariFormSevenPairs)
        return 5;
    if (m_PaiCond.m_bOneSuit)
        return 4;
    if (m_Koutsu.m_bCount == 4)
        return 6;
    return 9;
}

uint8_t CYakuN::GetOpenHan(const CYakuHand*) const
{
    switch (m_bNakiCond)
    {
    case kNakiCondNone:
        return m_bHan;
    case kNakiCondKuisagari:
        // A mangan yaku stores han 0; one less never wraps round.
        return m_bHan > 0 ? static_cast<uint8_t>(m_bHan - 1) : 0;
    default:
        // Any other call condition gives an open hand no han.
        return 0;
    }
}

bool CYakuN::AcceptsMentsu(const CMentsuForm& meld) const
{
    switch (meld.GetKind())
    {
    case kFormShuntsu:
        return m_Shuntsu.AcceptsStart(meld.GetPai());
    case kFormKoutsu:
    // A kan is held to the triplet condition; there is no separate one for it.
    case kFormKantsu:
        return m_Koutsu.AcceptsPai(meld.GetPai());
    default:
        return false;
    }
}

int CYakuN::FindKoutsuRun(const YakuPlacementScorer& scorer, CPai& tile, int& second) const
{
    Placement best;
    const int span = m_Koutsu.GetSpan();
    for (int suit = 0; suit < 3; ++suit)
    {
        // Ranks run from 0 to 8, and a span of 3 allows starts 0 to 6. Suit is the outer loop
        // here, so a full tie goes to the lower suit first.
        for (int rank = 0; rank <= 9 - span; ++rank)
            best.Consider(scorer, rank, SameSuit(suit), 0);
    }
    return best.Store(tile, second);
}

int CYakuN::FindKoutsuColors(const YakuPlacementScorer& scorer, CPai& tile, int& second, int& direction) const
{
    Placement best;
    if (m_Koutsu.m_bStep != 0)
    {
        const int span = m_Koutsu.GetSpan();
        for (int rank = 0; rank <= 9 - span; ++rank)
        {
            for (int s = 0; s < 3; ++s)
            {
                // Three start suits in two directions make six suit orders for every start rank.
                for (int dir = 1; dir <= 2; ++dir)
                    best.Consider(scorer, rank, Rotation(s, dir), dir);
            }
        }
    }
    else
    {
        // With no step every set has the same rank, so a single suit order is tried for each rank.
        for (int rank = 0; rank <= 8; ++rank)
            best.Consider(scorer, rank, Rotation(0, 1), 1);
    }
    const int score = best.Store(tile, second);
    // Like the tile, the direction is written only for a placement that scored.
    if (score > 0)
        direction = best.direction;
    return score;
}

int CYakuN::FindShuntsuRun(const YakuPlacementScorer& scorer, CPai& tile, int& second) const
{
    Placement best;
    const int span = m_Shuntsu.GetSpan();
    if (span <= 7)
    {
        for (int rank = 0; rank <= 7 - span; ++rank)
        {
            // Rank is the outer loop, unlike in the triplet run, so a full tie goes to the lower
            // start rank before the lower suit.
            for (int suit = 0; suit < 3; ++suit)
                best.Consider(scorer, rank, SameSuit(suit), 0);
        }
    }
    return best.Store(tile, second);
}

int CYakuN::FindShuntsuColors(const YakuPlacementScorer& scorer, CPai& tile, int& second,
                              int& direction) const
{
    Placement best;
    if (m_Shuntsu.m_bStep != 0)
    {
        const int span = m_Shuntsu.GetSpan();
        // A wider span leaves no start rank, and the search then returns 0.
        if (span <= 7)
        {
            for (int rank = 0; rank <= 7 - span; ++rank)
            {
                for (int s = 0; s < 3; ++s)
                {
                    for (int dir = 1; dir <= 2; ++dir)
                        best.Consider(scorer, rank, Rotation(s, dir), dir);
                }
            }
        }
    }
    else
    {
        // A sequence starting at 6 already ends on 8, the top rank, so later starts are left out.
        for (int rank = 0; rank <= 6; ++rank)
            best.Consider(scorer, rank, Rotation(0, 1), 1);
    }
    const int score = best.Store(tile, second);
    if (score > 0)
        direction = best.direction;
    return score;
}
