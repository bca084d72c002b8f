/*
 * Checks the tile, meld and pair conditions of a hand pattern in two ways: against each other, to
 * see whether two of them could hold in one hand, and against the tiles or melds of a finished
 * hand. The tile condition keeps a usable mask, read as four words of suit bits, and a list of
 * required tiles that CountRequired turns into counts per kind for both kinds of check. Sequence
 * and triplet conditions share the run fields of CYakuMentsuCond: CombinedCount and GetSpan weigh
 * two runs on paper, while MatchRanks looks for a run among collected melds.
 */
#include "rules/YakuConditions.h"

#include "rules/Gcd.h"
#include "rules/MentsuList.h"
#include "rules/PaiList.h"
#include "rules/Tehai.h"

#include <algorithm>
#include <array>
#include <bit>

namespace
{
constexpr uint32_t kNumberWordAll = 511;
constexpr uint32_t kHonourWordAll = 127;
// Kinds are numbered nine to a suit, so the honours start at 27, and kind / 9 and kind % 9 give
// the mask word and the bit. Kind 31, for example, is word 3, bit 4.
constexpr int kEastKind = 27;

// The usable mask as four plain words, the honour word cut to the seven honours: definitions
// may write it as 511 ("every honour").
std::array<uint32_t, 4> UsableWords(const CPaiMask& mask)
{
    return {mask.GetWord(0) & kNumberWordAll, mask.GetWord(1) & kNumberWordAll,
            mask.GetWord(2) & kNumberWordAll, mask.GetWord(3) & kHonourWordAll};
}

bool WordsHold(const std::array<uint32_t, 4>& words, int suit, int rank)
{
    // Callers may step past the end of a suit. Rank 9 fails here instead of reaching a bit that
    // belongs to no tile, and a negative rank never gets to the shift below.
    if (suit < 0 || suit > 3 || rank < 0 || rank > 8)
        return false;
    return (words[static_cast<std::size_t>(suit)] >> rank) & 1u;
}

int CountBits9(uint32_t word)
{
    int n = 0;
    for (int r = 0; r < 9; ++r)
        n += static_cast<int>((word >> r) & 1u);
    return n;
}

// Whether the n run positions start, start + step, ... of a run are all usable, position i
// lying in suit suitOf(i).
template <typename SuitOf>
bool RunUsable(const std::array<uint32_t, 4>& words, int start, int step, int n, SuitOf suitOf)
{
    for (int i = 0; i < n; ++i)
    {
        if (!WordsHold(words, suitOf(i), start + i * step))
            return false;
    }
    return true;
}

// The consecutive-run test shared by sequences and triplets: a run of n melds, step k, all in
// one suit (colour 1) or one in each suit in either rotation (colour 2), must find usable
// start tiles somewhere in ranks 0 to lastStart - d.
bool ConsecutiveRunFits(const std::array<uint32_t, 4>& words, bool oneSuitOnly, const CYakuMentsuCond& c,
                        int lastStart)
{
    const int k = c.m_bStep;
    const int n = c.m_bCount;
    // Distance in ranks from the first meld to the last. Three sequences with step 3 give d = 6,
    // so with lastStart 6 only r = 0 is tried, which tests the start ranks 0, 3 and 6. The other
    // two tiles of each sequence are not looked at here.
    const int d = k * (n - 1);
    if (c.m_nColor == 1)
    {
        for (int suit = 0; suit < 3; ++suit)
        {
            for (int r = 0; r <= lastStart - d; ++r)
            {
                if (RunUsable(words, r, k, n, [suit](int) { return suit; }))
                    return true;
            }
        }
        return false;
    }
    if (c.m_nColor == 2)
    {
        // A run with one meld in each suit contradicts a hand held to a single suit, whatever the
        // mask allows.
        if (oneSuitOnly)
            return false;
        for (int r = 0; r <= lastStart - d; ++r)
        {
            for (int s = 0; s < 3; ++s)
            {
                // Direction 1 visits the suits upwards and direction 2 downwards, both modulo 3.
                // From s = 1 that gives 1, 2, 0 and 1, 0, 2, so together with the three values of
                // s all six suit orders are tried.
                for (int dir = 1; dir <= 2; ++dir)
                {
                    if (RunUsable(words, r, k, n, [s, dir](int i) { return (s + i * dir) % 3; }))
                        return true;
                }
            }
        }
        return false;
    }
    // Any other colour setting places no suit rule on the run, so nothing is ruled out at this
    // point.
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CYakuPaiCond

void CYakuPaiCond::Reset()
{
    // The reset state restricts nothing: the mask is full, and while m_bIndividual is false
    // IsCompatible does not read the mask at all.
    m_bIndividual = false;
    m_Usable.SetAll();
    m_bOneSuit = false;
    m_bJihaiOK = false;
    m_bIgnoreColor = false;
    m_Required.Clear();
    m_bChanfon = 0;
    m_bMenfon = 0;
}

void CYakuPaiCond::SetUsable(int kind, bool on)
{
    // A kind outside 0 to 33 is ignored, because it would select a word or bit that stands for no
    // tile.
    if (kind < 0 || kind >= 34)
        return;
    const int suit = kind / 9;
    const uint32_t bit = 1u << (kind % 9);
    const uint32_t word = m_Usable.GetWord(suit);
    m_Usable.SetWord(suit, on ? (word | bit) : (word & ~bit));
}

// Both masks matter: an honour word written as 511 has nine bits set but must count as seven
// kinds.
int CYakuPaiCond::CountUsableKinds() const
{
    int n = 0;
    for (int suit = 0; suit < 3; ++suit)
        n += std::popcount(m_Usable.GetWord(suit) & kNumberWordAll);
    return n + std::popcount(m_Usable.GetWord(kSuitJihai) & kHonourWordAll);
}

void CYakuPaiCond::AddRequired(int kind, int n)
{
    // Copies beyond the capacity of the list are dropped without notice, so the list can end up
    // with fewer than n new tiles.
    for (int i = 0; i < n && m_Required.GetCount() < CTehai18::kCapacity; ++i)
        m_Required.Append(CPai(kind, false));
}

// Starts from the listed tiles and then raises the round and seat winds to their own minimum
// counts. When HasRequired is false, both the counts and the kinds mask stay zero. The optional
// mask has one bit for each kind with a count above zero.
YakuKindCounts CYakuPaiCond::CountRequired(int roundWind, int seatWind, uint64_t* kinds) const
{
    YakuKindCounts counts{};
    uint64_t bits = 0;
    if (HasRequired())
    {
        for (int i = 0; i < m_Required.GetCount(); ++i)
        {
            const int kind = m_Required.GetAt(i).GetKind();
            if (kind < 34)
            {
                ++counts[static_cast<std::size_t>(kind)];
                bits |= uint64_t{1} << kind;
            }
        }
        // Masking with 3 keeps the kind within the four winds, 27 to 30, so the array index is
        // valid for any wind passed in.
        const auto roundKind = static_cast<std::size_t>(kEastKind + (roundWind & 3));
        const auto seatKind = static_cast<std::size_t>(kEastKind + (seatWind & 3));
        // Taken before the round wind is raised, since the double wind case below needs the number
        // of copies that were actually listed.
        const int c = counts[roundKind];
        counts[roundKind] += std::max(0, m_bChanfon - c);
        // On a double wind one set of copies serves both counts.
        if (roundKind == seatKind)
            counts[seatKind] += std::max(0, m_bMenfon - std::max(c, static_cast<int>(m_bChanfon)));
        else
            counts[seatKind] += std::max(0, m_bMenfon - counts[seatKind]);
        // A wind can be required by its minimum alone, without being listed, so its bit has to be
        // set after the counts are raised.
        bits |= (counts[roundKind] > 0 ? uint64_t{1} << roundKind : 0) |
                (counts[seatKind] > 0 ? uint64_t{1} << seatKind : 0);
    }
    if (kinds)
        *kinds = bits;
    return counts;
}

void CYakuPaiCond::MakeRequiredList(CTehai18& list, int roundWind, int seatWind) const
{
    list.Clear();
    if (!HasRequired())
        return;
    // Going through the counts rather than copying m_Required brings in the extra wind tiles and
    // leaves the list sorted by kind.
    const YakuKindCounts counts = CountRequired(roundWind, seatWind);
    for (int kind = 0; kind < 34; ++kind)
    {
        for (int i = 0; i < counts[static_cast<std::size_t>(kind)]; ++i)
        {
            if (list.GetCount() >= CTehai18::kCapacity)
                return;
            list.Append(CPai(kind, false));
        }
    }
}

// Narrows the usable kinds to those both conditions permit, then checks that the combined required
// tiles fit into what is left and into one hand.
bool CYakuPaiCond::IsCompatible(const CYakuPaiCond& q) const
{
    const CYakuPaiCond& p = *this;
    std::array<uint32_t, 4> m = {kNumberWordAll, kNumberWordAll, kNumberWordAll, kHonourWordAll};
    for (const CYakuPaiCond* cond : {&p, &q})
    {
        // A condition without an individual mask leaves the joint mask as it is.
        if (!cond->m_bIndividual)
            continue;
        const auto words = UsableWords(cond->m_Usable);
        for (std::size_t s = 0; s < 4; ++s)
            m[s] &= words[s];
    }

    const bool one = p.m_bOneSuit || q.m_bOneSuit;
    bool honoursAllowed = true;
    // When both conditions demand one suit, honours survive only if both permit them; otherwise
    // the one-suit condition decides alone. Without a one-suit rule honours stay allowed.
    if (p.m_bOneSuit && q.m_bOneSuit)
        honoursAllowed = p.m_bJihaiOK && q.m_bJihaiOK;
    else if (p.m_bOneSuit)
        honoursAllowed = p.m_bJihaiOK;
    else if (q.m_bOneSuit)
        honoursAllowed = q.m_bJihaiOK;

    if (one)
    {
        // Keep the number suit with the most usable ranks; a tie keeps the earlier suit.
        std::size_t best = 0;
        for (std::size_t s = 1; s < 3; ++s)
        {
            if (CountBits9(m[s]) > CountBits9(m[best]))
                best = s;
        }
        for (std::size_t s = 0; s < 3; ++s)
        {
            if (s != best)
                m[s] = 0;
        }
    }
    if (!honoursAllowed)
        m[3] = 0;

    // At least five usable kinds must remain over all four words; exactly four is already too few.
    if (CountBits9(m[0]) + CountBits9(m[1]) + CountBits9(m[2]) + CountBits9(m[3]) <= 4)
        return false;

    // The required tiles are compared for the round wind east and the seat wind south.
    const YakuKindCounts reqP = p.CountRequired(0, 1);
    const YakuKindCounts reqQ = q.CountRequired(0, 1);
    YakuKindCounts joint{};
    int total = 0;
    for (std::size_t kind = 0; kind < 34; ++kind)
    {
        // The larger count is enough, because the same copies can satisfy both sides: 3 of a kind
        // on one side and 2 on the other need 3 tiles, not 5.
        joint[kind] = std::max(reqP[kind], reqQ[kind]);
        if (joint[kind] == 0)
            continue;
        if (!WordsHold(m, static_cast<int>(kind / 9), static_cast<int>(kind % 9)))
            return false;
        total += joint[kind];
    }
    // A complete hand counts as 14 tiles here, four melds and a pair.
    if (total > 14)
        return false;

    if (one)
    {
        std::array<int, 3> perSuit{};
        for (std::size_t kind = 0; kind < 27; ++kind)
            perSuit[kind / 9] += joint[kind];
        std::size_t s = 0;
        for (std::size_t t = 1; t < 3; ++t)
        {
            if (perSuit[t] > perSuit[s])
                s = t;
        }
        for (std::size_t t = 0; t < 3; ++t)
        {
            if (t != s && perSuit[t] > 0)
                return false;
        }
        if (!honoursAllowed)
        {
            for (std::size_t kind = 27; kind < 34; ++kind)
            {
                if (joint[kind] > 0)
                    return false;
            }
        }
    }
    return true;
}

bool CYakuPaiCond::AllowsShuntsu(const CYakuShuntsuCond& c) const
{
    const auto words = UsableWords(m_Usable);
    // The last start index is 6, the sequence 7-8-9; a later start would leave the suit. This run
    // test comes on top of the search below, which needs just one fully usable sequence.
    if (c.m_bRenzoku && !ConsecutiveRunFits(words, m_bOneSuit, c, 6))
        return false;

    auto sequenceUsable = [&words](int suit, int start)
    { return RunUsable(words, start, 1, 3, [suit](int) { return suit; }); };
    for (int suit = 0; suit < 3; ++suit)
    {
        switch (c.m_nPaiType)
        {
        case kRunCondTerminal: // a terminal in every sequence: 1-2-3 or 7-8-9
            if (sequenceUsable(suit, 0) || sequenceUsable(suit, 6))
                return true;
            break;
        case kRunCondSimple: // simples only: starts 2 to 6
            for (int start = 1; start <= 5; ++start)
            {
                if (sequenceUsable(suit, start))
                    return true;
            }
            break;
        default:
            // No sequence is asked for, so the mask does not need to have room for one.
            if (c.m_bCount == 0)
                return true;
            for (int start = 0; start <= 6; ++start)
            {
                if (sequenceUsable(suit, start))
                    return true;
            }
            break;
        }
    }
    return false;
}

bool CYakuPaiCond::AllowsKoutsu(const CYakuKoutsuCond& c) const
{
    const auto words = UsableWords(m_Usable);
    if (c.m_bRenzoku && !ConsecutiveRunFits(words, m_bOneSuit, c, 8))
        return false;

    // Counts distinct kinds, since the four copies of a kind can form only one triplet. A
    // condition asking for three triplets therefore fails when just two matching kinds are usable.
    int usableOfType = 0;
    for (int kind = 0; kind < 34; ++kind)
    {
        if (WordsHold(words, kind / 9, kind % 9) && KindMatchesTileCond(kind, c.m_nPaiType))
            ++usableOfType;
    }
    return usableOfType >= c.m_bCount;
}

bool CYakuPaiCond::AllowsToitsu(const CYakuToitsuCond& c) const
{
    if (!c.m_bRenzoku)
        return true;
    const auto words = UsableWords(m_Usable);
    // The suits are merged because the run of pairs goes by rank alone and may change suit from
    // pair to pair, just as MatchesPairs reads it.
    const uint32_t numbers = words[0] | words[1] | words[2];
    for (int start = 0; start <= 2; ++start)
    {
        // Seven adjacent bits, with start 0 to 2 covering the ranks 1-7, 2-8 and 3-9.
        const uint32_t seven = 0x7Fu << start;
        if ((numbers & seven) == seven)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Meld conditions

void CYakuMentsuCond::Reset()
{
    m_bCount = 0;
    m_bRenzoku = false;
    m_bStep = 0;
    m_nColor = 0;
}

// Estimates the fewest melds that can satisfy both conditions. When either side is not a run, or
// both describe the same kind of run, the melds of the smaller demand can lie within the larger,
// so the maximum is enough.
int CYakuMentsuCond::CombinedCount(const CYakuMentsuCond& other) const
{
    if (!m_bRenzoku || !other.m_bRenzoku)
        return std::max(m_bCount, other.m_bCount);
    if (m_bStep == other.m_bStep && m_nColor == other.m_nColor)
        return std::max(m_bCount, other.m_bCount);
    // Two different runs share at most one meld; two stepped runs can share as many as the
    // common divisor of their steps lets them.
    if (m_bStep != 0 && other.m_bStep != 0)
        return m_bCount + other.m_bCount - CalcGcd(m_bStep, other.m_bStep);
    // Here one of the runs repeats a single number. A pair of equal melds and a stepped run of 3
    // need 2 + 3 - 1 = 4.
    return m_bCount + other.m_bCount - 1;
}

// Ranks covered from the first meld to the last: three melds with step 3 cover 3 * 2 + 1 = 7. The
// IsCompatible methods compare this with the number of ranks that a tile type leaves open.
int CYakuMentsuCond::GetSpan() const
{
    // A run of no melds covers no more than a single meld would.
    return m_bRenzoku && m_bCount > 0 ? m_bStep * (m_bCount - 1) + 1 : 1;
}

int CYakuMentsuCond::GetSpan(const CYakuMentsuCond& other) const
{
    return std::max(GetSpan(), other.GetSpan());
}

void CYakuShuntsuCond::Reset()
{
    // The run fields belong to the base class and must be cleared along with the ones added here,
    // or an old step or colour would survive the reset.
    CYakuMentsuCond::Reset();
    m_nPaiType = 0;
    m_bDouble = false;
}

bool CYakuShuntsuCond::AcceptsStart(const CPai& tile) const
{
    const int kind = tile.GetKind();
    if (kind >= 27)
        return false;
    const int number = kind % 9 + 1;
    switch (m_nPaiType)
    {
    case kRunCondTerminal:
        // A sequence is named by its lowest tile, so 7 stands for 7-8-9.
        return number == 1 || number == 7;
    case kRunCondSimple:
        return number >= 2 && number <= 6;
    default:
        return true;
    }
}

int CYakuShuntsuCond::MinMelds(const CYakuShuntsuCond& other) const
{
    int n = CombinedCount(other);
    // A doubled run against another run of at least two melds costs extra. With both counts 2 and
    // the same step and colour, CombinedCount gives 2 and this adds 2, filling all four melds.
    // Only one side's extra is added, even if both are doubled.
    if (m_bDouble && m_bCount > 1 && other.m_bCount > 1)
        n += 2 * m_bCount - 2;
    else if (other.m_bDouble && other.m_bCount > 1 && m_bCount > 1)
        n += 2 * other.m_bCount - 2;
    return n;
}

bool CYakuShuntsuCond::IsCompatible(const CYakuShuntsuCond& other) const
{
    // A sequence that must hold a terminal can never consist of simples, so these two types
    // exclude each other.
    if ((m_nPaiType == 1 && other.m_nPaiType == 2) || (m_nPaiType == 2 && other.m_nPaiType == 1))
        return false;
    const int joint = m_nPaiType != 0 ? m_nPaiType : other.m_nPaiType;
    // Sequences that each hold a terminal cannot climb by a step.
    if (joint == 1 && ((m_bRenzoku && m_bStep != 0) || (other.m_bRenzoku && other.m_bStep != 0)))
        return false;
    if (MinMelds(other) > 4)
        return false;
    // Runs of simples only start at 2 to 6.
    if (joint == 2 && GetSpan(other) > 5)
        return false;
    return true;
}

void CYakuKoutsuCond::Reset()
{
    CYakuMentsuCond::Reset();
    m_nPaiType = 0;
    m_bKantsu = 0;
    m_bAnmentsu = 0;
}

bool CYakuKoutsuCond::IsCompatible(const CYakuKoutsuCond& other) const
{
    // Colour 0 sets no rule and goes with anything; two different colour rules are refused.
    if (m_nColor != 0 && other.m_nColor != 0 && m_nColor != other.m_nColor)
        return false;
    const int joint = other.m_nPaiType != 0 ? other.m_nPaiType : m_nPaiType;
    // Honours and terminals do not form runs of triplets.
    if ((m_bRenzoku || other.m_bRenzoku) && (joint == 2 || joint == 4 || joint == 5))
        return false;
    if (CombinedCount(other) > 4)
        return false;
    // Seven ranks is the limit for this type, so three triplets with step 3, which span exactly 7,
    // still pass.
    if (joint == 3 && GetSpan(other) > 7)
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pair and wait conditions

void CYakuToitsuCond::Reset()
{
    m_bRenzoku = false;
    m_bLimit = 0;
}

bool CYakuToitsuCond::AcceptsPair(const CPai& tile, int roundWind, int seatWind) const
{
    const int kind = tile.GetKind();
    if (kind >= 34)
        return false;
    const bool honour = kind >= 27;
    switch (m_bLimit)
    {
    case kPairLimitNone:
        return true;
    case kPairLimitHonours:
        return honour;
    case kPairLimitYaochu:
        return honour || kind % 9 == 0 || kind % 9 == 8;
    case kPairLimitNoValueTile:
        if (!honour)
            return true;
        // Kinds 31 to 33 are the dragons, which carry value for every player.
        if (kind >= 31)
            return false;
        // The winds are compared unmasked, unlike in CountRequired, so callers must pass them as 0
        // to 3. With seat wind 1, a pair of kind 28 is refused because 28 - 27 = 1.
        return kind - kEastKind != roundWind && kind - kEastKind != seatWind;
    default:
        return false;
    }
}

bool CYakuToitsuCond::IsCompatible(const CYakuToitsuCond& other) const
{
    // The joint limit is the narrower of the two, honours being part of the yaochu tiles. It is
    // used only by the run test at the end, so two conditions without a run are compatible
    // whatever their limits.
    int joint = other.m_bLimit;
    switch (m_bLimit)
    {
    case kPairLimitHonours:
        joint = kPairLimitHonours;
        break;
    case kPairLimitYaochu:
        joint = other.m_bLimit == kPairLimitHonours ? kPairLimitHonours : kPairLimitYaochu;
        break;
    case kPairLimitNoValueTile:
        joint = other.m_bLimit != 0 ? other.m_bLimit : kPairLimitNoValueTile;
        break;
    default:
        break;
    }
    // Seven consecutive pairs need number tiles of the middle ranks.
    if ((m_bRenzoku || other.m_bRenzoku) && (joint == kPairLimitHonours || joint == kPairLimitYaochu))
        return false;
    return true;
}

void CYakuWaitCond::Reset()
{
    m_nWaitMask = 0;
    m_bWaitCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Tests of a finished hand

namespace
{
// The number index 0-8 of a tile; an honour's index 0-6 among the honours.
int RankOf(const CPai& tile) { return tile.GetNumber(); }

// Whether some choice of one number from each of the three lists passes the test.
template <typename Test> bool AnyChoiceOfThree(const std::array<CPaiList, 4>& lists, Test test)
{
    // Only the three number suits take part. If one of them is empty there is no choice at all and
    // the result is false.
    for (int i = 0; i < lists[0].GetCount(); ++i)
    {
        for (int j = 0; j < lists[1].GetCount(); ++j)
        {
            for (int k = 0; k < lists[2].GetCount(); ++k)
            {
                CPaiList choice;
                choice.Init();
                choice.Append(lists[0].GetAt(i));
                choice.Append(lists[1].GetAt(j));
                choice.Append(lists[2].GetAt(k));
                if (test(choice))
                    return true;
            }
        }
    }
    return false;
}

// Melds collected for a meld condition: one number list per suit (honours as suit 3), every
// number in one list, and the number suits present.
struct CollectedMelds
{
    std::array<CPaiList, 4> perSuit;
    CPaiList all;
    int count = 0;
    uint32_t numberSuits = 0;

    CollectedMelds()
    {
        // Every list has to be initialised before the first Append.
        for (CPaiList& l : perSuit)
            l.Init();
        all.Init();
    }
    void Add(const CPai& tile)
    {
        perSuit[static_cast<std::size_t>(tile.GetSuit())].Append(RankOf(tile));
        all.Append(RankOf(tile));
        ++count;
        // One bit per number suit, so the value 7 means that all three suits are present. Honours
        // leave it unchanged.
        if (tile.IsNumberTile())
            numberSuits |= 1u << tile.GetSuit();
    }
};
} // namespace

bool CYakuPaiCond::Matches(std::span<const CPai> tiles, int roundWind, int seatWind) const
{
    // A private copy that is counted down as tiles turn up. Tiles beyond the required number are
    // accepted, and whatever is still above zero at the end is missing from the hand.
    YakuKindCounts required = CountRequired(roundWind, seatWind);
    uint32_t suits = 0;
    bool honours = false;
    for (const CPai& tile : tiles)
    {
        int kind = tile.GetKind();
        if (!IsUsable(kind))
            return false;
        if (tile.IsNumberTile())
            suits |= 1u << tile.GetSuit();
        else
            honours = true;
        // With the colour ignored, a required number is met by that number of any suit.
        if (m_bIgnoreColor && tile.IsNumberTile())
            kind = tile.GetNumber();
        int& left = required[static_cast<std::size_t>(kind)];
        if (left > 0)
            --left;
    }
    for (int left : required)
    {
        if (left > 0)
            return false;
    }
    if (m_bOneSuit)
    {
        // Clearing the lowest set bit leaves something only if two or more suits were seen: 5 & 4
        // = 4 fails, while 4 & 3 = 0 passes. A hand without number tiles gives 0 and passes too.
        if ((suits & (suits - 1)) != 0)
            return false;
        if (honours && !m_bJihaiOK)
            return false;
    }
    return true;
}

bool CYakuPaiCond::IsUsableMentsu(const CMentsuForm& meld) const
{
    int span = 0;
    switch (meld.GetKind())
    {
    case kFormShuntsu:
    case kFormKanchan:
        // The span covers every rank from the lowest to the highest tile, so the gap in the middle
        // must be usable as well. The two-tile shapes below check just their own two ranks, not
        // the tile they wait for.
        span = 3;
        break;
    case kFormRyanmen:
    case kFormPenchan:
        span = 2;
        break;
    case kFormKanchan3:
        span = 5;
        break;
    default:
        if (meld.GetKind() < 0 || meld.GetKind() > 9)
            return false;
        // The remaining forms from 0 to 9 are checked through a single kind; form values outside
        // that range were refused above.
        span = 1;
        break;
    }
    const int kind = meld.GetTileKind();
    if (kind >= kPaiKinds)
        return false;
    for (int i = 0; i < span; ++i)
    {
        // A shape never runs past its suit; a number beyond 9 is no tile and not usable.
        if (kind % 9 + i > 8 || !IsUsable(kind + i))
            return false;
    }
    return true;
}

int CYakuPaiCond::CountUnusable(const CTehai& tiles) const
{
    int n = 0;
    for (const CPai& tile : tiles.Tiles())
    {
        if (!IsUsable(tile.GetKind()))
            ++n;
    }
    return n;
}

// Looks for m_bCount numbers that form the run, or just for enough of them when no run is asked
// for. The output start is written only when a run is found, and it is the lowest one that fits.
bool CYakuMentsuCond::MatchRanks(const CPaiList& numbers, int* start) const
{
    const int n = m_bCount;
    if (numbers.GetCount() < n)
        return false;
    if (!m_bRenzoku)
        return true;
    if (m_bStep > 0)
    {
        // For a stepped run it only matters whether a number occurs, so duplicates collapse into
        // one bit.
        uint32_t present = 0;
        for (int i = 0; i < numbers.GetCount(); ++i)
        {
            const int v = numbers.GetAt(i);
            if (v >= 0 && v < 9)
                present |= 1u << v;
        }
        uint32_t pattern = 0;
        for (int i = 0; i < n; ++i)
        {
            const int bit = i * m_bStep;
            // A shift of 32 or more is undefined for this type, and a run that long could not fit
            // into nine ranks anyway.
            if (bit >= 32)
                return false;
            // Step 3 with three melds gives bits 0, 3 and 6, so starts 0, 3, 6 match at r = 0.
            pattern |= 1u << bit;
        }
        for (int r = 0; r <= 8; ++r)
        {
            if (((present >> r) & 1u) && ((present >> r) & pattern) == pattern &&
                static_cast<uint64_t>(pattern) << r < (1u << 9))
            {
                if (start)
                    *start = r;
                return true;
            }
        }
        return false;
    }
    // With step 0 the run means equal numbers: for two melds, the numbers 2, 2, 5 match with start
    // 2.
    int copies[9] = {};
    for (int i = 0; i < numbers.GetCount(); ++i)
    {
        const int v = numbers.GetAt(i);
        if (v >= 0 && v < 9)
            ++copies[v];
    }
    for (int r = 0; r < 9; ++r)
    {
        if (copies[r] >= n)
        {
            if (start)
                *start = r;
            return true;
        }
    }
    return false;
}

bool CYakuKoutsuCond::Matches(const CMentsuList& melds) const
{
    // The minimum numbers of kantsu and ankou are checked over the whole meld list first; the run
    // test below treats triplets and kantsu alike.
    if (m_bKantsu > 0 && melds.CountKantsu(m_nPaiType) < m_bKantsu)
        return false;
    if (m_bAnmentsu > 0 && melds.CountAnkou(m_nPaiType) < m_bAnmentsu)
        return false;
    CollectedMelds found;
    for (int i = 0; i < melds.GetCount(); ++i)
    {
        const CMentsu& meld = melds.GetAt(i);
        if ((meld.GetKind() == kFormKoutsu || meld.GetKind() == kFormKantsu) && AcceptsPai(meld.GetPai()))
            found.Add(meld.GetPai());
    }
    switch (m_nColor)
    {
    case kColorOneSuit:
        for (int suit = 0; suit < 3; ++suit)
        {
            if (MatchRanks(found.perSuit[static_cast<std::size_t>(suit)]))
                return true;
        }
        return false;
    case kColorThreeSuits:
        if (found.numberSuits != 7)
            return false;
        // With exactly three melds in three suits there is one per suit, and the joint list is the
        // only choice. A fourth meld could complete the run with two melds of one suit, so each
        // choice of one per suit is tested separately.
        if (found.count > 3)
            return AnyChoiceOfThree(found.perSuit, [this](const CPaiList& l) { return MatchRanks(l); });
        return MatchRanks(found.all);
    default:
        return MatchRanks(found.all);
    }
}

bool CYakuShuntsuCond::Matches(const CMentsuList& melds) const
{
    CollectedMelds found;
    for (int i = 0; i < melds.GetCount(); ++i)
    {
        const CMentsu& meld = melds.GetAt(i);
        if (meld.GetKind() == kFormShuntsu && meld.GetPai().MatchRunCond(m_nPaiType))
            found.Add(meld.GetPai());
    }
    switch (m_nColor)
    {
    case kColorOneSuit:
    {
        bool removed = false;
        for (int suit = 0; suit < 3; ++suit)
        {
            CPaiList& starts = found.perSuit[static_cast<std::size_t>(suit)];
            // MatchRanks reports where the run begins, which is what tells the removal below which
            // melds to take out.
            int start = 0;
            if (!MatchRanks(starts, &start))
                continue;
            if (!m_bDouble || removed)
                return true;
            // A doubled run needs a second run besides the first: take the first away and
            // look again from the first suit.
            for (int i = 0; i < m_bCount; ++i)
                starts.Remove(start + i * m_bStep);
            // Makes the next run found count as the second one, so the search restarts at most
            // once. The loop increment turns -1 into suit 0, and the second run may lie in the
            // same suit or in another.
            removed = true;
            suit = -1;
        }
        return false;
    }
    case kColorThreeSuits:
        if (found.numberSuits != 7 || m_bDouble)
            return false;
        if (found.count >= 4)
            return AnyChoiceOfThree(found.perSuit, [this](const CPaiList& l) { return MatchRanks(l); });
        return MatchRanks(found.all);
    case kColorAny:
        return !m_bDouble && MatchRanks(found.all);
    default:
        return MatchRanks(found.all);
    }
}

bool CYakuToitsuCond::MatchesPairs(std::span<const CPai> tiles, int roundWind, int seatWind) const
{
    uint32_t numbers = 0;
    for (const CPai& tile : tiles)
    {
        if (!AcceptsPair(tile, roundWind, seatWind))
            return false;
        if (m_bRenzoku)
        {
            if (tile.IsHonour())
                return false;
            numbers |= 1u << tile.GetNumber();
        }
    }
    if (!m_bRenzoku)
        return true;
    // Without any number the loop below would find no set bit to stop at.
    if (numbers == 0)
        return false;
    int lowest = 0;
    while (((numbers >> lowest) & 1u) == 0)
        ++lowest;
    const uint32_t seven = 0x7Fu << lowest;
    // Seven consecutive pairs must begin at the lowest rank present. Rank bits 1 to 7 give lowest
    // = 1 and pass; a start above 2 would need a rank beyond 9.
    return lowest <= 2 && (numbers & seven) == seven;
}
