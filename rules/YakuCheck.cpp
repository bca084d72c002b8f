// The exact yaku tests of a finished hand: the base answers, the pattern yaku's form tests and
// the trivial answers of the kinds that do not depend on the hand's shape.

#include "rules/AgariAnalysis.h"
#include "rules/MentsuFormList.h"
#include "rules/MentsuList.h"
#include "rules/PaiTally.h"
#include "rules/PartScratch.h"
#include "rules/Tehai.h"
#include "rules/Tehai18.h"
#include "rules/TehaiEval.h"
#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

namespace
{
// Base yaku chains are expected to end; a chain that a user's edit bent into a circle must
// still not recurse for ever.
constexpr int kMaxBaseDepth = kYakuSlots;
// Nested base steps on this thread. The three CheckParent chains share the counter, and it is back
// at 0 once the outermost guard is gone.
thread_local int g_BaseDepth = 0;

// The destructor takes the step back on whichever return path is used. A copy would count down
// without having counted up, so copying is deleted.
struct BaseDepthGuard
{
    BaseDepthGuard() { ++g_BaseDepth; }
    ~BaseDepthGuard() { --g_BaseDepth; }
    BaseDepthGuard(const BaseDepthGuard&) = delete;
    BaseDepthGuard& operator=(const BaseDepthGuard&) = delete;
    // The guard has already counted itself here, so kMaxBaseDepth nested steps pass and the next
    // one is refused.
    bool TooDeep() const { return g_BaseDepth > kMaxBaseDepth; }
};

// A null result means there is no base to ask; the callers then let the yaku's own conditions
// decide.
const CYaku* BaseOf(const CYaku& y, const CYakuTable& table)
{
    return y.m_bKihonYaku == kNoYaku ? nullptr : table.GetYaku(y.m_bKihonYaku);
}

// Seven different kinds held twice or more.
bool HasSevenPairs(std::span<const CPai> tiles)
{
    // Kinds are counted, not pairs: four copies of one kind plus five other pairs give 6 and fail.
    CPaiTally tally;
    for (const CPai& tile : tiles)
        tally.AddPai(tile);
    return tally.CountKindsAtLeast(2) >= 7;
}

// A sequence is given by its lowest tile, and the two others follow by kind. Kinds other than the
// three melds add nothing, so a caller that needs the head must append it itself.
void AppendFormTiles(CTehai18& list, const CPai& tile, int kind)
{
    switch (kind)
    {
    case kFormShuntsu:
        list.Append(tile);
        list.Append(CPai(tile.GetKind() + 1, false));
        list.Append(CPai(tile.GetKind() + 2, false));
        break;
    case kFormKoutsu:
        for (int i = 0; i < 3; ++i)
            list.Append(i == 0 ? tile : tile.GetPai());
        break;
    case kFormKantsu:
        for (int i = 0; i < 4; ++i)
            list.Append(tile);
        break;
    default:
        break;
    }
}

// The concealed tiles and the called melds' tiles.
CTehai18 WithCalledTiles(const YakuAgariHand& hand)
{
    CTehai18 all;
    for (const CPai& tile : hand.m_Tehai.Tiles())
        all.Append(tile);
    for (int i = 0; i < hand.m_Naki.GetCount(); ++i)
    {
        const CMentsu& meld = hand.m_Naki.GetAt(i);
        AppendFormTiles(all, meld.GetPai(), meld.GetKind());
    }
    return all;
}

// The wait the winning tile completed, as a bit of the wait mask; 0 when it fits none.
int WinningWaitBit(const YakuAgariHand& h)
{
    const int index = h.m_Form.GetWinningIndex();
    // No block of the form was completed by the winning tile, so it is taken as having completed
    // the head.
    if (index < 0)
        return kWaitMaskSingle;
    const CMentsuForm& block = h.m_Form.GetAt(index);
    switch (block.GetKind())
    {
    case kFormShuntsu:
    {
        const int start = block.GetNumber();
        const int won = h.m_Agari.GetNumber();
        // Numbers run from 0 to 8. Start 6 is 7-8-9: winning on the 7 means 8-9 was held, an edge
        // wait. Start 3 is 4-5-6: winning on the 4 means 5-6 was held, which is two-sided.
        if (won == start)
            return start == 6 ? kWaitMaskEdge : kWaitMaskTwoSided;
        if (won == start + 1)
            return kWaitMaskClosed;
        // The mirror case: start 0 is 1-2-3, and winning on the 3 completes 1-2, again an edge
        // wait.
        if (won == start + 2)
            return start == 0 ? kWaitMaskEdge : kWaitMaskTwoSided;
        return 0;
    }
    case kFormKoutsu:
        return kWaitMaskDualPair;
    default:
        return 0;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Base answers

bool CYaku::CheckCondition1(const YakuAgariHand& hand) const { return IsSeatAllowed(hand.m_nSeatWind); }

bool CYaku::CheckCondition2(const YakuAgariHand&) const { return false; }

// Tests the self-draw rule here and then climbs to the base yaku, whose own CheckParent1 does the
// same. A pattern yaku calls this first, so its base has to hold before its own tests count.
bool CYaku::CheckParent1(const YakuAgariHand& hand) const
{
    if (!hand.m_bTsumo && m_bTsumoOnly)
        return false;
    // Without this flag a base yaku may be set, but its conditions are not inherited.
    if (!m_bKihonCond)
        return true;
    const CYaku* base = BaseOf(*this, hand.m_Table);
    if (!base)
        return true;
    // The guard must live until the recursive call has returned. A chain that is too deep answers
    // false, so a circle makes the yaku fail instead of passing by default.
    const BaseDepthGuard guard;
    return !guard.TooDeep() && base->CheckParent1(hand);
}

// The same climb for a hand read as seven pairs; the shape is tested before the base is asked.
bool CYaku::CheckParent2(std::span<const CPai> tiles, const YakuAgariHand& hand) const
{
    if (!hand.m_bTsumo && m_bTsumoOnly)
        return false;
    if (!HasSevenPairs(tiles))
        return false;
    if (!m_bKihonCond)
        return true;
    const CYaku* base = BaseOf(*this, hand.m_Table);
    if (!base)
        return true;
    const BaseDepthGuard guard;
    return !guard.TooDeep() && base->CheckParent2(tiles, hand);
}

// The same climb for the special form. No shape is tested at this level, just the self-draw rule.
bool CYaku::CheckParent3(std::span<const CPai> tiles, const YakuAgariHand& hand) const
{
    if (!hand.m_bTsumo && m_bTsumoOnly)
        return false;
    if (!m_bKihonCond)
        return true;
    const CYaku* base = BaseOf(*this, hand.m_Table);
    if (!base)
        return true;
    const BaseDepthGuard guard;
    return !guard.TooDeep() && base->CheckParent3(tiles, hand);
}

void CYaku::MergeMasks(CPaiCounts&, CPaiMask&, const CTehaiEval&, int, int) const {}

// The kinds that do not depend on the hand's shape.

bool CNonPatternYaku::CheckCondition1(const YakuAgariHand&) const { return false; }
// These answers are also reached through the base chain: a yaku that inherits its conditions from
// such a base fails.
bool CNonPatternYaku::CheckParent1(const YakuAgariHand&) const { return false; }
bool CNonPatternYaku::CheckParent2(std::span<const CPai>, const YakuAgariHand&) const { return false; }
bool CNonPatternYaku::CheckParent3(std::span<const CPai>, const YakuAgariHand&) const { return false; }

// ---------------------------------------------------------------------------------------------
// Pattern yaku

bool CYakuN::CheckHandCondition(bool selfDrawn, int seatWind) const
{
    if (!selfDrawn && m_bTsumoOnly)
        return false;
    return IsSeatAllowed(seatWind);
}

bool CYakuN::CheckPai(std::span<const CPai> tiles, int roundWind, int seatWind) const
{
    // The sum is a minimum and 0 switches it off. Honours add nothing; numbers are stored from 0,
    // so 2-3-4 adds 2 + 3 + 4 = 9.
    if (m_bNumberSum > 0)
    {
        int sum = 0;
        for (const CPai& tile : tiles)
        {
            if (tile.IsNumberTile())
                sum += tile.GetNumber() + 1;
        }
        if (sum < m_bNumberSum)
            return false;
    }
    return m_PaiCond.Matches(tiles, roundWind, seatWind);
}

bool CYakuN::CheckMentsu(const CMentsuList& melds, const CPai& head, int roundWind, int seatWind) const
{
    // Sequences and triplets of the wanted types are added together: with a minimum of 3, two
    // sequences and one triplet are enough. 0 switches the test off.
    if (m_bMentsuCount > 0 &&
        melds.CountShuntsu(m_Shuntsu.m_nPaiType) + melds.CountKoutsu(m_Koutsu.m_nPaiType) < m_bMentsuCount)
        return false;
    return m_Koutsu.Matches(melds) && m_Shuntsu.Matches(melds) &&
           m_Toitsu.AcceptsPair(head, roundWind, seatWind);
}

// Seat, calls and wait are settled first, then the form the yaku asks for picks one of the three
// CheckParent paths, which test the tiles and climb to the base.
bool CYakuN::CheckCondition1(const YakuAgariHand& hand) const
{
    if (!CYaku::CheckCondition1(hand))
        return false;
    if (m_bNakiCond == kNakiCondClosedOnly && hand.m_Naki.FindOpen() >= 0)
        return false;
    // Read as seven pairs, the winning tile always completes its own pair.
    const CPai& head = m_bAgariForm == kAgariFormSevenPairs ? hand.m_Agari : hand.m_Head;
    if (!m_Wait.Matches(hand.m_Tehai, hand.m_Form, head, hand.m_Agari))
        return false;
    switch (m_bAgariForm)
    {
    // A hand that reads as seven pairs alone has no four melds to test, so it is refused before
    // CheckParent1.
    case kAgariFormFourMelds:
        return !hand.m_bChiitoiOnly && CheckParent1(hand);
    case kAgariFormSevenPairs:
        // Seven consecutive pairs always read as four melds too (two pairs of equal sequences
        // and a pair); they are seven pairs all the same.
        if ((!hand.m_bChiitoiOnly && !m_Toitsu.m_bRenzoku) || !HasSevenPairs(hand.m_Tehai.Tiles()))
            return false;
        return CheckParent2(hand.m_Tehai.Tiles(), hand);
    case kAgariFormSpecial:
        return CheckParent3(WithCalledTiles(hand).Tiles(), hand);
    default:
        // A hand with blocks or called melds is judged as four melds even if its tiles also make
        // seven pairs; the later readings are tried only when this one does not apply.
        if ((hand.m_Form.GetCount() > 0 || hand.m_Naki.GetCount() > 0) && !hand.m_bChiitoiOnly)
            return CheckParent1(hand);
        if (HasSevenPairs(hand.m_Tehai.Tiles()))
            return CheckParent2(hand.m_Tehai.Tiles(), hand);
        // Finished in neither form (thirteen orphans): a yaku that asks for no form is tested on
        // the special form, as the estimate of play judges it.
        return CheckParent3(WithCalledTiles(hand).Tiles(), hand);
    }
}

bool CYakuN::CheckParent1(const YakuAgariHand& hand) const
{
    if (!CYaku::CheckParent1(hand))
        return false;
    // The melds of the hand: the blocks of the form (on a ron the block the discard completed
    // counts as called), then the called melds; the full tile list adds the head twice.
    CMentsuList melds(8);
    // Four melds and the head make 14 tiles, and each quad adds one more. The number sum and the
    // tile condition in CheckPai see this whole list.
    CTehai18 all;
    for (int i = 0; i < hand.m_Form.GetCount(); ++i)
    {
        const CMentsuForm& block = hand.m_Form.GetAt(i);
        CMentsu meld;
        const bool ronBlock = !hand.m_bTsumo && i == hand.m_Form.GetWinningIndex();
        meld.Set(block.GetPai(), block.GetKind(), 0, ronBlock ? 1 : 0, 0, block.GetFlags());
        melds.Append(meld);
        AppendFormTiles(all, block.GetPai(), block.GetKind());
    }
    for (int i = 0; i < hand.m_Naki.GetCount(); ++i)
    {
        const CMentsu& meld = hand.m_Naki.GetAt(i);
        melds.Append(meld);
        AppendFormTiles(all, meld.GetPai(), meld.GetKind());
    }
    all.Append(hand.m_Head);
    all.Append(hand.m_Head.GetPai());

    if (!CheckPai(all.Tiles(), hand.m_nRoundWind, hand.m_nSeatWind))
        return false;
    // This flag skips the meld, form and wait tests below, but not the base chain or the tile test
    // above.
    if (m_bCompleteAgari)
        return true;
    if (!CheckMentsu(melds, hand.m_Head, hand.m_nRoundWind, hand.m_nSeatWind))
        return false;
    // CheckCondition1 sends seven-pairs yaku elsewhere, but a derived yaku can still climb to one
    // here as its base, and a four-meld reading cannot satisfy it.
    if (m_bAgariForm == kAgariFormSevenPairs)
        return false;
    // Repeated from CheckCondition1, because a base yaku is entered here directly.
    if (m_bNakiCond == kNakiCondClosedOnly && hand.m_Naki.FindOpen() >= 0)
        return false;
    if (m_Wait.AllowsEveryWait())
        return true;
    // A winning tile that fits no wait gives 0 and fails whatever the mask holds.
    return (m_Wait.m_nWaitMask & WinningWaitBit(hand)) != 0;
}

bool CYakuN::CheckParent2(std::span<const CPai> tiles, const YakuAgariHand& hand) const
{
    if (!CYaku::CheckParent2(tiles, hand))
        return false;
    if (!CheckPai(tiles, hand.m_nRoundWind, hand.m_nSeatWind))
        return false;
    if (m_bCompleteAgari)
        return true;
    if (!m_Toitsu.MatchesPairs(tiles, hand.m_nRoundWind, hand.m_nSeatWind))
        return false;
    // The counterpart of the form test in CheckParent1: a base that demands four melds cannot be
    // met by seven pairs.
    if (m_bAgariForm == kAgariFormFourMelds)
        return false;
    // Seven pairs are completed on a single tile, so a restricted wait has to allow the pair wait.
    return m_Wait.AllowsEveryWait() || m_Wait.AllowsWait(kWaitTanki);
}

// Tiles and wait are all that is tested here: the special form has no blocks for the meld and pair
// conditions to read.
bool CYakuN::CheckParent3(std::span<const CPai> tiles, const YakuAgariHand& hand) const
{
    if (!CYaku::CheckParent3(tiles, hand))
        return false;
    if (!CheckPai(tiles, hand.m_nRoundWind, hand.m_nSeatWind))
        return false;
    if (m_bCompleteAgari)
        return true;
    return m_Wait.AllowsEveryWait() || m_Wait.AllowsWait(kWaitTanki);
}

void CYakuN::CollectMeldPai(CPaiCounts& wanted, const CMentsuFormList& blocks) const
{
    // One unit per wanted triplet. Triplets and pairs both use it up, but pairs are accepted while
    // it is still at 0, which leaves room for a head. With two triplets wanted and one found, the
    // budget is 1 and two pairs are taken. It goes below 0, so it must stay signed.
    int budget = m_Koutsu.m_bCount;
    for (int i = 0; i < blocks.GetCount(); ++i)
    {
        const CMentsuForm& block = blocks.GetAt(i);
        const CPai tile = block.GetPai();
        switch (block.GetKind())
        {
        case kFormShuntsu:
            if (m_Shuntsu.m_bCount > 0 && m_Shuntsu.AcceptsStart(tile))
                AddFormToPaiCounts(wanted, block);
            break;
        case kFormKoutsu:
            if (m_Koutsu.m_bCount > 0 && m_Koutsu.AcceptsPai(tile))
            {
                AddFormToPaiCounts(wanted, block);
                --budget;
            }
            break;
        case kFormToitsu:
        case kFormAtama:
            if (budget >= 0 && m_Koutsu.AcceptsPai(tile))
            {
                AddFormToPaiCounts(wanted, block);
                --budget;
            }
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Wait condition

bool CYakuWaitCond::Matches(const CTehai& tiles, const CMentsuFormList& blocks, const CPai& head,
                            const CPai& winning) const
{
    if (!AllowsEveryWait())
    {
        // The pair wait is decided by the head; the other waits may come from any block. If a
        // winning 4 fits both 3-4-5 and 4-5-6, a closed and a two-sided condition can both be met.
        bool fits = AllowsWait(kWaitTanki) && winning.IsSame(head);
        for (int kind = kWaitRyanmen; kind <= kWaitShanpon && !fits; ++kind)
        {
            if (!AllowsWait(kind))
                continue;
            for (int i = 0; i < blocks.GetCount() && !fits; ++i)
                fits = blocks.GetAt(i).IsWaitOf(winning, kind);
        }
        if (!fits)
            return false;
    }
    if (m_bWaitCount == 0)
        return true;

    // The hand before the winning tile: how many kinds would have finished it.
    CScratch<CTehaiEval> trial;
    CTehaiEval& t = *trial;
    t = CTehaiEval();
    bool removed = false;
    for (const CPai& tile : tiles.Tiles())
    {
        // Just one copy goes: of three equal tiles, two remain in the trial hand.
        if (!removed && tile.IsSame(winning))
        {
            removed = true;
            continue;
        }
        t.AddPai(tile);
    }
    t.FindBestForm(4, 4);
    if (t.GetKokushiShanten() == 0)
    {
        // The thirteen-sided wait holds thirteen different kinds.
        return t.m_Tally.CountKindsAtLeast(2) == 0 && m_bWaitCount <= 13;
    }
    // With 2-3-4-5-6 and the rest complete, the hand waits on 1, 4 and 7: a count of 3 passes, 4
    // fails.
    if (t.GetShanten() == 0)
        return CountWinningKinds(t) >= m_bWaitCount;
    // A hand ready as seven pairs waits on one kind, so a count of 1 passes and 2 fails.
    return !(t.GetChiitoiShanten() == 0 && m_bWaitCount >= 2);
}
