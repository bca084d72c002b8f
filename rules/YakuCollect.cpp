// What a yaku wants of a hand and what it rejects: the computer players' hand plan, and the
// placement scorers of the consecutive meld conditions.

#include "platform/ByteIO.h"
#include "rules/MentsuFormList.h"
#include "rules/MentsuList.h"
#include "rules/PaiTally.h"
#include "rules/TehaiEval.h"
#include "rules/YakuN.h"

#include <algorithm>
#include <bit>

namespace
{
// Nine low bits, one for each rank from 0 to 8. The word rejects a whole suit and trims count
// layers to their ranks.
constexpr uint32_t kWordAll = 511;

CPai TileOf(int suit, int rank) { return CPai(suit, rank, false); }

// A count of 0 adds nothing, so callers can pass the smaller of the held copies and 2 without
// testing it.
void AddCopies(CTehai18& list, const CPai& tile, int n)
{
    for (int i = 0; i < n; ++i)
        list.Append(tile);
}

// Copies of a number held in the suit that holds most of it.
struct NumberHolding
{
    int suit;
    int copies;
};
// Takes the printed number, 1 to 9, while the tally works from 0: number 3 in suit 2 is kind 2 * 9
// + 2 = 20.
NumberHolding HoldingOf(const CPaiTally& tally, int number)
{
    const int suit = tally.GetMainSuitOfNumber(number - 1);
    return {suit, tally.GetKindCount(suit * 9 + number - 1)};
}
} // namespace

void CYakuPaiCond::MergeMask(CPaiCounts& wanted, CPaiMask& rejected, const CTehaiEval& hand, int roundWind,
                             int seatWind) const
{
    CTehai18 required;
    MakeRequiredList(required, roundWind, seatWind);
    for (const CPai& tile : required.Tiles())
    {
        // When the suit does not matter, the number is wanted in all three suits, since any of
        // them could supply it.
        if (m_bIgnoreColor && tile.IsNumberTile())
        {
            for (int suit = 0; suit < 3; ++suit)
                wanted[static_cast<std::size_t>(suit)].AddRank(tile.GetNumber());
        }
        else
        {
            wanted[static_cast<std::size_t>(tile.GetSuit())].AddRank(tile.GetNumber());
        }
    }
    // Has to follow the loop above: the required tiles may have been added in suits that are now
    // cleared, and a suit must not stay wanted while it is rejected as a whole.
    if (m_bOneSuit)
    {
        if (!m_bJihaiOK)
            rejected.SetWord(kSuitJihai, kWordAll);
        const int main = hand.ChooseMainSuit(false);
        for (int suit = 0; suit < 3; ++suit)
        {
            if (suit == main)
                continue;
            wanted[static_cast<std::size_t>(suit)].Clear();
            rejected.SetWord(suit, kWordAll);
        }
    }
    // Adds to the rejected kinds without touching the wanted ones.
    if (m_bIndividual)
    {
        for (int kind = 0; kind < kPaiKinds; ++kind)
        {
            if (!IsUsable(kind))
                rejected.SetPai(CPai(kind, false));
        }
    }
}

void CYakuN::MergeMasks(CPaiCounts& wanted, CPaiMask& rejected, const CTehaiEval& hand, int roundWind,
                        int seatWind) const
{
    m_PaiCond.MergeMask(wanted, rejected, hand, roundWind, seatWind);
    // Rejects the round wind and the seat wind, which cannot form the head under this limit. The &
    // 3 folds the value into the four winds, so 5 becomes 1.
    if (m_Toitsu.m_bLimit == kPairLimitNoValueTile)
    {
        rejected.SetPai(CPai(kSuitJihai, roundWind & 3, false));
        rejected.SetPai(CPai(kSuitJihai, seatWind & 3, false));
    }
}

void CYakuToitsuCond::CollectPairPai(CTehai18& wanted, CTehai18& rejected, const CTehaiEval& hand,
                                     int roundWind, int seatWind) const
{
    if (!m_bRenzoku)
    {
        // Works tile by tile, so a kind held twice is rejected twice. Nothing is added to the
        // wanted list in this case.
        for (const CPai& tile : hand.m_Tehai.Tiles())
        {
            if (!AcceptsPair(tile, roundWind, seatWind))
                rejected.Append(tile.GetPai());
        }
        return;
    }
    // Seven consecutive pairs: the middle numbers always, then the window's two ends.
    const CPaiTally& tally = hand.m_Tally;
    // A run of seven numbers is 1-7, 2-8 or 3-9, and 3 to 7 belong to all three. Each number takes
    // the suit that holds most of it, at most two copies.
    for (int number = 3; number <= 7; ++number)
    {
        const NumberHolding h = HoldingOf(tally, number);
        AddCopies(wanted, TileOf(h.suit, number - 1), std::min(h.copies, 2));
    }
    const NumberHolding one = HoldingOf(tally, 1);
    const NumberHolding two = HoldingOf(tally, 2);
    const NumberHolding eight = HoldingOf(tally, 8);
    const NumberHolding nine = HoldingOf(tally, 9);
    auto add = [&wanted](const NumberHolding& h, int number, int n)
    { AddCopies(wanted, TileOf(h.suit, number - 1), n); };
    // With a pair of 2s the run is 1-7 or 2-8, so the choice lies between 1 and 8. A pair of 8s
    // settles it at once; without an 8 the held 1s are taken.
    if (two.copies >= 2)
    {
        add(two, 2, 2);
        if (eight.copies >= 2)
            add(eight, 8, 2);
        else if (eight.copies == 0)
            add(one, 1, std::min(one.copies, 2));
        else if (one.copies >= 2)
            add(one, 1, 2);
        else if (one.copies == 1)
        {
            // One 1 and one 8 are equally close to a pair, so both are kept and the choice between
            // 1-7 and 2-8 stays open.
            add(one, 1, 1);
            add(eight, 8, 1);
        }
        else
            add(eight, 8, 1);
    }
    else if (two.copies == 1)
    {
        // A single 2 and no 8 leaves 1-7 as the nearest run, so the 2 is kept with up to two 1s.
        if (eight.copies == 0)
        {
            add(two, 2, 1);
            add(one, 1, std::min(one.copies, 2));
        }
        else if (eight.copies >= 2)
        {
            // The 8s are certain, as both 2-8 and 3-9 use them. A pair of 9s decides for 3-9; a
            // single 9 stands level with the single 2, so both stay.
            add(eight, 8, 2);
            if (nine.copies >= 2)
                add(nine, 9, 2);
            else if (nine.copies == 1)
            {
                add(nine, 9, 1);
                add(two, 2, 1);
            }
            else
                add(two, 2, 1);
        }
        else if (nine.copies >= 2)
        {
            // A pair of 9s outweighs the lone 2: together with the 8 it leaves 3-9 one tile short
            // at this end, while 2-8 would lack two.
            add(eight, 8, 1);
            add(nine, 9, 2);
        }
        else if (nine.copies == 1)
        {
            // One each of 2, 8 and 9: either run lacks two tiles here, so all three are kept.
            add(nine, 9, 1);
            add(two, 2, 1);
            add(eight, 8, 1);
        }
        else
        {
            add(two, 2, 1);
            add(eight, 8, 1);
        }
    }
    else if (eight.copies >= 1)
    {
        add(eight, 8, std::min(eight.copies, 2));
    }
    else if (one.copies < nine.copies)
    {
        add(nine, 9, std::min(nine.copies, 2));
    }
    else
    {
        // With neither 2 nor 8 held, the end with more copies wins and a tie goes to the 1s. If no
        // 1 is held either, nothing is added.
        add(one, 1, std::min(one.copies, 2));
    }
}

// Gives the suit a one-suit yaku should be played in, or 4, which lies past the suit indices, when
// the yaku is not bound to one.
int CYakuN::ChooseSuit(const CTehaiEval& hand) const
{
    if (!m_PaiCond.m_bOneSuit)
        return 4;
    // A called number meld cannot be given back, so the first one found fixes the suit, however
    // many tiles the others hold. Honour melds say nothing about it.
    for (int i = 0; i < hand.m_Naki.GetCount(); ++i)
    {
        const CPai tile = hand.m_Naki.GetAt(i).GetPai();
        if (!tile.IsHonour())
            return tile.GetSuit();
    }
    int best = 0;
    for (int suit = 1; suit < 3; ++suit)
    {
        // The strict comparison keeps the lower suit on a tie.
        if (hand.m_Tally.GetSuitTotal(suit) > hand.m_Tally.GetSuitTotal(best))
            best = suit;
    }
    return best;
}

// Prepares the tables MatchShuntsuAt reads, so that the many placements tried for one yaku need
// not walk the blocks again. It must run anew whenever the excluded start changes.
void CYakuN::CollectShuntsuStarts(const CTehaiEval& hand, const CPai& excluded, YakuShuntsuStarts& out) const
{
    // At most four positions, the size of the suits array in MatchShuntsuAt; 0 when the yaku asks
    // for no consecutive sequences.
    const int n = m_Shuntsu.m_bRenzoku ? std::min<int>(m_Shuntsu.m_bCount, 4) : 0;
    CPaiCounts starts;
    ClearPaiCounts(starts);
    CPaiCount anySuit;
    CPaiCounts held = hand.m_SuitCount;
    int skips = 0;
    auto collect = [&](const CMentsuForm& block, bool called)
    {
        if (block.GetKind() != kFormShuntsu)
            return;
        const CPai tile = block.GetPai();
        if (!m_PaiCond.IsUsable(tile.GetKind()) || !m_Shuntsu.AcceptsStart(tile))
            return;
        // Called tiles are added before the exclusion test below, so an excluded sequence that was
        // called still counts among the held tiles.
        if (called)
            AddFormToPaiCounts(held, block);
        // Up to n sequences on the excluded start are left out, so the second run of a doubled
        // condition does not find the first one's start again.
        if (tile.IsSame(excluded) && skips < n)
        {
            ++skips;
            return;
        }
        starts[static_cast<std::size_t>(tile.GetSuit())].AddRank(tile.GetNumber());
        anySuit.AddRank(tile.GetNumber());
    };
    for (int i = 0; i < hand.m_Form.GetCount(); ++i)
        collect(hand.m_Form.GetAt(i), false);
    for (int i = 0; i < hand.m_Naki.GetCount(); ++i)
        collect(hand.m_Naki.GetAt(i), true);

    out = YakuShuntsuStarts();
    for (int rank = 0; rank < 9; ++rank)
    {
        // Stored one place up: index 0 stays 0, and a question about the rank below 0 gets the
        // answer none.
        const auto r = static_cast<std::size_t>(rank + 1);
        for (std::size_t suit = 0; suit < 3; ++suit)
        {
            out.starts[suit][r] = static_cast<uint8_t>(starts[suit].GetCopies(rank));
            out.held[suit][r] = static_cast<uint8_t>(held[suit].GetCopies(rank));
        }
        out.anySuit[r] = static_cast<uint8_t>(anySuit.GetCopies(rank));
    }
    for (std::size_t suit = 0; suit < 3; ++suit)
    {
        // One bit per rank, for the cases where it matters that a rank is present but not how
        // often.
        out.startBits[suit] = starts[suit].GetLayer(0) & kWordAll;
        out.heldBits[suit] = held[suit].GetLayer(0) & kWordAll;
    }
    out.anySuitBits = anySuit.GetLayer(0) & kWordAll;
}

// Rates one placement of the run, with a first rank and a suit per position. The result grows with
// the tiles already in place, at most 3 a position, and complete counts the finished sequences. A
// position off the suit is skipped, not failed, so the rest still scores.
int CYakuN::MatchShuntsuAt(const YakuShuntsuStarts& prepared, int& complete, int start,
                           const std::array<int, 4>& suits, const CPai& excluded) const
{
    complete = 0;
    const int n = m_Shuntsu.m_bRenzoku ? std::min<int>(m_Shuntsu.m_bCount, 4) : 0;
    const int step = m_Shuntsu.m_bStep;
    const int excludedKind = excluded.GetKind();
    // Copies by rank + 1, so that rank -1 reads as none.
    const auto copies = [](const std::array<uint8_t, 10>& ranks, int rank)
    { return rank >= -1 && rank < 9 ? ranks[static_cast<std::size_t>(rank + 1)] : 0; };

    int score = 0;
    // Runs whose positions are far enough apart never use a start or a tile twice: the rank
    // bits answer them.
    const int color = m_Shuntsu.m_nColor;
    // In one suit, step 3 gives 1-2-3, 4-5-6, 7-8-9, which share no tile; step 1 gives 1-2-3,
    // 2-3-4, which do. Any-suit runs look at starts alone, so a step of 1 already keeps them
    // apart. Colour 2 reads a suit for each position.
    if (color == 2 || (color == 1 && step >= 3) || (color != 1 && step >= 1))
    {
        for (int i = 0; i < n; ++i)
        {
            const int number = start + i * step;
            // Sequences start at rank 0 to 6. From start 2 with step 3 the positions are 2, 5 and
            // 8, and the last is dropped.
            if (start < 0 || number < 0 || number > 6)
                continue;
            const int suit = color == 1 ? suits[0] : suits[static_cast<std::size_t>(i)];
            if (suit < 0 || suit > 2)
                continue;
            const uint32_t starts = prepared.startBits[static_cast<std::size_t>(suit)];
            // The three ranks of the sequence as bits: with ranks 3 and 5 held and number 3 the
            // window is binary 101, worth 2 points.
            const uint32_t window = (prepared.heldBits[static_cast<std::size_t>(suit)] >> number) & 7u;
            const bool isExcluded = suit * 9 + number == excludedKind;
            // Any-suit runs score finished sequences alone; loose tiles earn nothing.
            if (color != 1 && color != 2)
            {
                if ((prepared.anySuitBits >> number) & 1u)
                {
                    ++complete;
                    score += 3;
                }
            }
            else if ((starts >> number) & 1u)
            {
                ++complete;
                if (color == 2)
                    score += 3;
                else if (!isExcluded)
                    score += std::popcount(window);
            }
            else if (color == 2 && (((starts << 1) >> number) & 5u) != 0)
            {
                score += 2;
            }
            else if (!isExcluded)
            {
                score += std::popcount(window);
            }
        }
        return score;
    }
    // Step 0 stacks every position on one start: each start and tile counts up to the
    // number of positions.
    if (step == 0)
    {
        const int suit = color == 1 ? suits[0] : 0;
        if (n == 0 || start < 0 || start > 6 || (color == 1 && (suit < 0 || suit > 2)))
            return 0;
        if (color != 1)
        {
            // Each valid position takes one more copy of the start until they run out: two copies
            // for three positions give complete 2 and score 6.
            for (int i = 0; i < n; ++i)
            {
                if (suits[static_cast<std::size_t>(i)] >= 0 && suits[static_cast<std::size_t>(i)] <= 2 &&
                    copies(prepared.anySuit, start) > complete)
                {
                    ++complete;
                    score += 3;
                }
            }
            return score;
        }
        complete = std::min<int>(copies(prepared.starts[static_cast<std::size_t>(suit)], start), n);
        if (suit * 9 + start != excludedKind)
        {
            // Each of the three ranks counts up to n times: for n = 2 and held copies 2, 1 and 3
            // the score is 2 + 1 + 2 = 5.
            for (int k = 0; k < 3; ++k)
                score += std::min<int>(copies(prepared.held[static_cast<std::size_t>(suit)], start + k), n);
        }
        return score;
    }
    // Otherwise one-suit runs use the starts and tiles of their suit at most as often as held,
    // any-suit runs the starts over all suits.
    uint8_t usedStarts[9] = {};
    // Since number is at most 6, number + k stays within the nine entries.
    uint8_t usedTiles[9] = {};
    for (int i = 0; i < n; ++i)
    {
        const int number = start + i * step;
        if (start < 0 || number < 0 || number > 6)
            continue;
        const int suit = m_Shuntsu.m_nColor == CYakuMentsuCond::kColorOneSuit
                             ? suits[0]
                             : suits[static_cast<std::size_t>(i)];
        if (suit < 0 || suit > 2)
            continue;
        const std::array<uint8_t, 10>& suitStarts = prepared.starts[static_cast<std::size_t>(suit)];
        const std::array<uint8_t, 10>& suitHeld = prepared.held[static_cast<std::size_t>(suit)];
        const bool isExcluded = suit * 9 + number == excludedKind;
        switch (m_Shuntsu.m_nColor)
        {
        case CYakuMentsuCond::kColorThreeSuits:
            if (copies(suitStarts, number) > 0)
            {
                ++complete;
                score += 3;
            }
            else if (copies(suitStarts, number - 1) > 0 || copies(suitStarts, number + 1) > 0)
            {
                score += 2;
            }
            else if (!isExcluded)
            {
                for (int k = 0; k < 3; ++k)
                    score += copies(suitHeld, number + k) > 0 ? 1 : 0;
            }
            break;
        case CYakuMentsuCond::kColorOneSuit:
            if (copies(suitStarts, number) > usedStarts[number])
            {
                ++complete;
                ++usedStarts[number];
            }
            // The points come from tiles, not from the finished sequence. For 1-2-3, 2-3-4, 3-4-5
            // with a single 3 held, the 3 scores in the first position and not again in the
            // others.
            if (!isExcluded)
            {
                for (int k = 0; k < 3; ++k)
                {
                    if (copies(suitHeld, number + k) > usedTiles[number + k])
                    {
                        ++score;
                        ++usedTiles[number + k];
                    }
                }
            }
            break;
        default:
            if (copies(prepared.anySuit, number) > usedStarts[number])
            {
                ++complete;
                ++usedStarts[number];
                score += 3;
            }
            break;
        }
    }
    return score;
}

// Does for triplets what CollectShuntsuStarts does for sequences: one bit per rank for the
// finished triplets and for the kinds the yaku accepts.
void CYakuN::CollectKoutsuRanks(const CTehaiEval& hand, YakuKoutsuRanks& out) const
{
    out = YakuKoutsuRanks();
    // Points into the given hand instead of copying, so the hand must outlive the prepared ranks
    // and stay unchanged while they are used.
    out.held = &hand.m_SuitCount;
    auto collect = [&](const CMentsuForm& block)
    {
        // A quad serves wherever a triplet is asked for.
        if (block.GetKind() != kFormKoutsu && block.GetKind() != kFormKantsu)
            return;
        const CPai tile = block.GetPai();
        if (m_PaiCond.IsUsable(tile.GetKind()) && m_Koutsu.AcceptsPai(tile))
            out.complete[static_cast<std::size_t>(tile.GetSuit())] |= 1u << tile.GetNumber();
    };
    for (int i = 0; i < hand.m_Form.GetCount(); ++i)
        collect(hand.m_Form.GetAt(i));
    for (int i = 0; i < hand.m_Naki.GetCount(); ++i)
        collect(hand.m_Naki.GetAt(i));
    for (int kind = 0; kind < kPaiKinds; ++kind)
    {
        // Kind 20 lands in suit 20 / 9 = 2 at rank 20 % 9 = 2.
        if (m_PaiCond.IsUsable(kind) && m_Koutsu.AcceptsPai(CPai(kind, false)))
            out.accepted[static_cast<std::size_t>(kind / 9)] |= 1u << (kind % 9);
    }
}

// Rates one placement of a triplet run: 3 points for a finished triplet, otherwise the held copies
// of an accepted kind. CollectKoutsuRanks must have filled the ranks first, since held is read
// through its pointer.
int CYakuN::MatchKoutsuAt(const YakuKoutsuRanks& prepared, int& complete, int start,
                          const std::array<int, 4>& suits) const
{
    complete = 0;
    const int n = m_Koutsu.m_bRenzoku ? std::min<int>(m_Koutsu.m_bCount, 4) : 0;
    const int step = m_Koutsu.m_bStep;
    int score = 0;
    for (int i = 0; i < n; ++i)
    {
        const int number = start + i * step;
        const int suit = suits[static_cast<std::size_t>(i)];
        // Triplets may start at any rank up to 8 and suit 3 is allowed, unlike for sequences.
        if (start < 0 || number > 8 || suit < 0 || suit > 3)
            continue;
        const auto s = static_cast<std::size_t>(suit);
        if ((prepared.complete[s] >> number) & 1u)
        {
            ++complete;
            score += 3;
        }
        else if ((prepared.accepted[s] >> number) & 1u)
        {
            // Three loose copies earn the full 3 points but do not raise complete; a fourth adds
            // nothing.
            score += std::min(3, (*prepared.held)[s].GetCopies(number));
        }
    }
    return score;
}

namespace
{
// The hand model a yaku's plan works on: the kept tiles and the called melds the yaku accepts,
// read for their best form. The plans of one decision ask for the same model again and again
// (every yaku that rejects the same tiles), so each thread keeps the last model it built with
// its exact inputs: the kept tiles' codes in order, each accepted meld's flat record and the
// triplet count the best form is read with.
const CTehaiEval& PlanModel(const CYakuN& y, const CTehai& kept, const CMentsuList& naki)
{
    constexpr auto kTiles = static_cast<std::size_t>(CTehai::kCapacity);
    constexpr std::size_t kMelds = 4;
    // The 3 extra bytes are the mark after the tiles, the triplet count and the number of melds.
    constexpr std::size_t kKeyBytes = kTiles + kMelds * CMentsu::kFlatSize + 3;
    struct Entry
    {
        std::array<uint8_t, kKeyBytes> key{};
        // 0 marks an entry that cannot be found again: a real key has at least the three extra
        // bytes.
        std::size_t size = 0;
        std::unique_ptr<CTehaiEval> model;
    };
    // A few models, replaced in turn: a turn decision values the same hand for several yaku,
    // and the seat analyses its hand twice per turn.
    constexpr std::size_t kEntries = 8;
    struct Memo
    {
        std::array<Entry, kEntries> entries;
        std::size_t next = 0;
    };
    // Each thread has its own entries, so no lock is needed. The returned reference is good only
    // until its slot is rebuilt, so a caller should finish with a model before asking for many
    // more.
    thread_local Memo memo;

    std::array<uint8_t, kKeyBytes> key{};
    std::size_t size = 0;
    bool keyed = kept.GetCount() <= static_cast<int>(kTiles);
    for (int i = 0; keyed && i < kept.GetCount(); ++i)
        key[size++] = kept.GetAt(i).GetCode();
    // Ends the tile codes, whose number varies, before the fixed fields begin.
    key[size++] = 0xff;
    key[size++] = y.m_Koutsu.m_bCount;
    std::size_t melds = 0;
    for (int i = 0; keyed && i < naki.GetCount(); ++i)
    {
        // The yaku itself is not part of the key. Two yaku that accept the same melds and want the
        // same triplet count share a model.
        if (!y.AcceptsMentsu(naki.GetAt(i)))
            continue;
        // A fifth accepted meld would not fit the key. The model is then built without a lookup
        // and is not offered for reuse.
        if (melds++ == kMelds)
        {
            keyed = false;
            break;
        }
        platform::CByteWriter w(std::span<uint8_t>(key).subspan(size, CMentsu::kFlatSize));
        naki.GetAt(i).SaveFlat(w);
        size += CMentsu::kFlatSize;
    }
    key[size++] = static_cast<uint8_t>(melds);
    if (keyed)
    {
        for (const Entry& entry : memo.entries)
        {
            if (entry.model && entry.size == size &&
                std::equal(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(size), entry.key.begin()))
                return *entry.model;
        }
    }

    // Reached on a miss or without a usable key; the slots are overwritten in turn, whether or not
    // they were used lately.
    Entry& slot = memo.entries[memo.next];
    memo.next = (memo.next + 1) % kEntries;
    if (!slot.model)
        slot.model = std::make_unique<CTehaiEval>();
    CTehaiEval& model = *slot.model;
    // The slot keeps its allocation but not its contents: old tiles would otherwise mix with the
    // new ones. Tiles and melds must all be in before FindBestForm reads them.
    model = CTehaiEval();
    for (const CPai& tile : kept.Tiles())
        model.AddPai(tile);
    for (int i = 0; i < naki.GetCount(); ++i)
    {
        if (y.AcceptsMentsu(naki.GetAt(i)))
            model.AddMentsu(naki.GetAt(i));
    }
    model.FindBestForm(4, y.m_Koutsu.m_bCount);
    slot.key = key;
    slot.size = keyed ? size : 0;
    return model;
}

// The tiles of a yaku's own list of wanted numbers: 3-7 for the all-simples and the
// no-points hand, the terminals for the yaku that wants them.
void WantListedNumbers(const CYakuN& y, const CTehai& kept, CTehai18& wanted)
{
    // Each kept copy is added, so the wanted list never holds more of a tile than the hand does.
    for (const CPai& tile : kept.Tiles())
    {
        if (!tile.IsNumberTile())
            continue;
        const int number = tile.GetNumber() + 1;
        if (((y.m_bID == 8 || y.m_bID == 9) && number >= 3 && number <= 7) ||
            (y.m_bID == 17 && (number == 1 || number == 9)))
            wanted.Append(tile);
    }
}

// The tiles of the best placement of the consecutive triplet condition that are not called.
void WantTripletRun(const CYakuN& y, const CTehaiEval& hand, const CTehaiEval& model, CTehai18& wanted,
                    CPaiTally& taken)
{
    if (!y.m_Koutsu.m_bRenzoku || y.m_Koutsu.m_bCount <= 0)
        return;
    CPai first;
    int second = 0;
    int direction = 1;
    YakuKoutsuRanks prepared;
    // The ranks point into the model, which stays alive through the search below.
    y.CollectKoutsuRanks(model, prepared);
    auto scorer = [&](int startRank, const std::array<int, 4>& suits, int& completeOut)
    { return y.MatchKoutsuAt(prepared, completeOut, startRank, suits); };
    const int found = y.m_Koutsu.m_nColor == 2 ? y.FindKoutsuColors(scorer, first, second, direction)
                                               : y.FindKoutsuRun(scorer, first, second);
    if (found <= 0)
        return;
    for (int i = 0; i < y.m_Koutsu.m_bCount; ++i)
    {
        // With three suits the run moves on one suit per position: from suit 1 in direction 1 it
        // visits 1, 2 and 0.
        const int suit = y.m_Koutsu.m_nColor == 2 ? (first.GetSuit() + i * direction) % 3 : first.GetSuit();
        const int number = first.GetNumber() + i * y.m_Koutsu.m_bStep;
        if (number > 8)
            break;
        const CPai tile = TileOf(suit, number);
        // A called triplet is already on the table, so its position needs no tiles from the hand.
        if (hand.FindNakiKoutsu(tile) >= 0)
            continue;
        const int held = model.m_Tally.GetCount(tile);
        // Counts what was taken before as well: with four copies held, three are wanted and the
        // fourth stays free.
        while (taken.GetCount(tile) < std::min(held, 3))
        {
            wanted.Append(tile);
            taken.AddPai(tile);
        }
    }
}

// The tiles of the best placements of the consecutive sequence condition (both runs of a
// doubled one) that are not called.
void WantSequenceRuns(const CYakuN& y, const CTehaiEval& hand, const CTehaiEval& model, CTehai18& wanted,
                      CPaiTally& taken)
{
    if (!y.m_Shuntsu.m_bRenzoku || y.m_Shuntsu.m_bCount <= 0)
        return;
    // Matches no start of the first run; after that it holds the start the first run was placed
    // on.
    CPai excludedStart;
    for (int run = 0; run < (y.m_Shuntsu.m_bDouble ? 2 : 1); ++run)
    {
        CPai first;
        int second = 0;
        int direction = 1;
        YakuShuntsuStarts prepared;
        // Collected again for each run, because the excluded start changes which sequences may be
        // counted.
        y.CollectShuntsuStarts(model, excludedStart, prepared);
        auto scorer = [&](int startRank, const std::array<int, 4>& suits, int& completeOut)
        { return y.MatchShuntsuAt(prepared, completeOut, startRank, suits, excludedStart); };
        const int found = y.m_Shuntsu.m_nColor == 2 ? y.FindShuntsuColors(scorer, first, second, direction)
                                                    : y.FindShuntsuRun(scorer, first, second);
        // If the first run finds no place, the second is not tried.
        if (found <= 0)
            break;
        for (int i = 0; i < y.m_Shuntsu.m_bCount; ++i)
        {
            const int suit =
                y.m_Shuntsu.m_nColor == 2 ? (first.GetSuit() + i * direction) % 3 : first.GetSuit();
            const int number = first.GetNumber() + i * y.m_Shuntsu.m_bStep;
            if (number > 6)
                break;
            if (hand.FindNakiShuntsu(TileOf(suit, number)) >= 0)
                continue;
            for (int k = 0; k < 3; ++k)
            {
                const CPai tile = TileOf(suit, number + k);
                // One copy per position, as long as the model holds one not yet taken. A single 5
                // shared by two sequences of the run is wanted once.
                if (model.m_Tally.GetCount(tile) > taken.GetCount(tile))
                {
                    wanted.Append(tile);
                    taken.AddPai(tile);
                }
            }
        }
        excludedStart = first;
    }
}

// The head the pair limit rejects; without a head, the loose tiles that could not become one.
void RejectHead(const CYakuN& y, const CTehaiEval& model, CTehai18& rejected, int roundWind, int seatWind)
{
    const CPai head = model.ChooseHeadPai();
    if (!head.IsNone())
    {
        // Both copies of the head are rejected, since keeping one would still tie the hand to a
        // pair the yaku refuses.
        if (!y.m_Toitsu.AcceptsPair(head, roundWind, seatWind))
        {
            rejected.Append(head.GetPai());
            rejected.Append(head.GetPai());
        }
        return;
    }
    const int limit = y.m_Toitsu.m_bLimit;
    for (int suit = 0; suit < kSuitCount; ++suit)
    {
        const CTehaiPart& part = model.GetPart(suit);
        for (int i = 0; i < part.m_lstUki.GetCount(); ++i)
        {
            const CPai tile = TileOf(suit, part.m_lstUki.GetAt(i));
            const bool number = tile.IsNumberTile();
            // The tests follow the limit: a head of honours rules out loose numbers, a head of
            // terminals or honours rules out 2 to 8, and a head without value rules out the
            // honours that carry value for these winds. Other limits reject nothing here.
            const bool reject =
                (limit == kPairLimitHonours && number) ||
                (limit == kPairLimitYaochu && number && !tile.IsYaochu()) ||
                (limit == kPairLimitNoValueTile && !number && tile.IsYakuhai(roundWind, seatWind));
            if (reject)
                rejected.Append(tile);
        }
    }
}
} // namespace

// Splits the hand into tiles to keep and tiles to drop for this yaku. Both lists are rebuilt from
// empty, while wantedCounts comes in filled and leaves with what the hand already covers taken
// off.
void CYakuN::CollectTargetPai(CTehai18& wanted, CTehai18& rejected, const CTehaiEval& hand,
                              CPaiCounts& wantedCounts, const CPaiMask& excluded, int roundWind,
                              int seatWind) const
{
    wanted.Clear();
    rejected.Clear();
    if (hand.m_Naki.FindOpen() >= 0)
    {
        for (int i = 0; i < hand.m_Naki.GetCount(); ++i)
        {
            const CMentsu& meld = hand.m_Naki.GetAt(i);
            // A quad uses four copies and the other melds three; a sequence steps through three
            // kinds instead of repeating one.
            const int copies = meld.GetKind() == kFormKantsu ? 4 : 3;
            for (int k = 0; k < copies; ++k)
            {
                const CPai tile =
                    meld.GetKind() == kFormShuntsu ? CPai(meld.GetTileKind() + k, false) : meld.GetPai();
                wantedCounts[static_cast<std::size_t>(tile.GetSuit())].RemoveRank(tile.GetNumber());
            }
        }
    }
    CTehai kept;
    for (const CPai& tile : hand.m_Tehai.Tiles())
    {
        // Excluded tiles enter neither the plan nor the count, so a wanted copy is not marked as
        // covered by a tile about to go.
        if (excluded.HasPai(tile))
            continue;
        kept.Append(tile);
        CPaiCount& count = wantedCounts[static_cast<std::size_t>(tile.GetSuit())];
        // Takes off one wanted copy for each kept tile: with two copies wanted and one held, one
        // remains. The test keeps surplus tiles from lowering a count that is already 0.
        if (count.GetCopies(tile.GetNumber()) > 0)
            count.RemoveRank(tile.GetNumber());
    }

    switch (m_bAgariForm)
    {
    case kAgariFormAny:
        WantListedNumbers(*this, kept, wanted);
        return;
    case kAgariFormSevenPairs:
        // The pair plan reads the whole hand, not the kept tiles, so excluded tiles still count as
        // held there.
        m_Toitsu.CollectPairPai(wanted, rejected, hand, roundWind, seatWind);
        return;
    default:
        break;
    }
    if (m_bMentsuCount == 0)
        return;
    const CTehaiEval& model = PlanModel(*this, kept, hand.m_Naki);
    // Shared by the next two steps, so no copy is wanted twice. Triplets choose first: three 5s
    // taken by the triplet run leave a sequence run just the fourth.
    CPaiTally taken;
    WantTripletRun(*this, hand, model, wanted, taken);
    WantSequenceRuns(*this, hand, model, wanted, taken);
    RejectHead(*this, model, rejected, roundWind, seatWind);
}
