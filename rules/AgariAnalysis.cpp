/*
 * Answers questions about a hand model that is finished or one tile short: how the winning tile
 * fits the best form, which block it completed, how many tile kinds would finish the hand, and
 * which yaku pass their exact tests. The wait functions read the form already stored in the hand
 * model, so that form must have been searched before they are called. The counting functions start
 * from the hand's mask of winning kinds. Ranks are zero-based here, so rank 2 is a three.
 */
#include "rules/AgariAnalysis.h"

#include "rules/PartScratch.h"
#include "rules/TehaiEval.h"
#include "rules/Yaku.h"
#include "rules/YakuN.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <algorithm>

namespace
{
bool IsFinishedNormal(const CTehaiEval& eval) { return eval.GetShanten() == kShantenComplete; }

// Index of the first block of the form of that block kind starting at the tile kind; -1 none.
int FindBlock(const CTehaiEval& eval, int tileKind, int blockKind)
{
    // Callers subtract 1 or 2 from a kind to reach a sequence's start, so the result may fall
    // outside the kinds.
    if (tileKind < 0 || tileKind >= kPaiKinds)
        return -1;
    return eval.m_Form.Find(CPai(tileKind, false), blockKind);
}
} // namespace

int GetAgariWaitKinds(const CTehaiEval& eval, const CPai& winning)
{
    if (eval.GetShantenLarge() != kShantenComplete)
        return 0;
    // A hand complete only in another form has no meld for the tile to finish, so it reports the
    // single wait alone.
    if (!IsFinishedNormal(eval))
        return 1 << kWaitTanki;
    const int suit = winning.GetSuit();
    if (suit >= kSuitCount)
        return 0;
    const int rank = winning.GetNumber();
    const CTehaiPart& part = eval.GetPart(suit);
    int flags = 0;
    if (part.m_lstToitsu.Find(rank) >= 0)
        flags |= 1 << kWaitTanki;
    if (part.m_lstKoutsu.Find(rank) >= 0)
        flags |= 1 << kWaitShanpon;
    // One tile can fit several blocks, so the bits add up. With sequence start s = 1 (2-3-4), rank
    // 2 is the middle and sets the closed bit; with s = 6 (7-8-9), rank 6 sets the edge bit.
    if (suit < 3)
    {
        const CShupaiPart& numbers = eval.m_Shupai[suit];
        for (int i = 0; i < numbers.m_lstShuntsu.GetCount(); ++i)
        {
            const int s = numbers.m_lstShuntsu.GetAt(i);
            if ((s == 0 && rank == 2) || (s == 6 && rank == 6))
                flags |= 1 << kWaitPenchan;
            else if (rank == s + 1)
                flags |= 1 << kWaitKanchan;
            else if (rank == s || rank == s + 2)
                flags |= 1 << kWaitRyanmen;
        }
    }
    return flags;
}

void SetAgariWaitKind(CTehaiEval& eval, const CPai& winning, int kind)
{
    const int k = winning.GetKind();
    const int n = winning.GetNumber();
    int index = -1;
    switch (kind)
    {
    case kWaitTanki:
        index = -1;
        break;
    case kWaitRyanmen:
        // A seven starting 7-8-9 and a three ending 1-2-3 are edge waits, so both are kept out of
        // the two-sided search. The n >= 2 test also stops k - 2 from reaching into the suit
        // before.
        if (n != 6)
            index = FindBlock(eval, k, kFormShuntsu);
        if (index < 0 && n != 2 && n >= 2)
            index = FindBlock(eval, k - 2, kFormShuntsu);
        break;
    case kWaitKanchan:
        if (n >= 1)
            index = FindBlock(eval, k - 1, kFormShuntsu);
        break;
    case kWaitPenchan:
        if (n == 2)
            index = FindBlock(eval, k - 2, kFormShuntsu);
        else if (n == 6)
            index = FindBlock(eval, k, kFormShuntsu);
        break;
    case kWaitShanpon:
        index = FindBlock(eval, k, kFormKoutsu);
        break;
    default:
        return;
    }
    // A block that was not found leaves -1, which marks the head just as a single wait does.
    eval.m_Form.SetWinningIndex(index);
}

int CountWinningKinds(const CTehaiEval& eval)
{
    if (eval.GetShanten() != 0)
        return 0;
    CPaiMask kinds;
    eval.FindWinningKinds(kinds);
    CScratch<CTehaiEval> work;
    int n = 0;
    for (int kind = 0; kind < kPaiKinds; ++kind)
    {
        const CPai tile(kind, false);
        if (!kinds.HasPai(tile))
            continue;
        // The mask also holds the kinds that finish seven pairs or thirteen orphans.
        work->Copy(eval);
        // Each candidate is tried on a fresh copy, since adding the tile and searching again
        // change the model.
        work->AddPai(tile);
        work->FindBestForm(4, 4);
        if (work->GetShanten() == kShantenComplete)
            ++n;
    }
    return n;
}

int CountAgariPai(const CTehaiEval& eval)
{
    if (eval.GetShantenLarge() != 0)
        return 0;
    CPaiMask kinds;
    eval.FindWinningKinds(kinds);
    // Unlike CountWinningKinds, this takes the mask as it is, so kinds that finish seven pairs or
    // thirteen orphans count too.
    return kinds.CountBits();
}

std::vector<uint8_t> EvaluateYaku(const CTehaiEval& eval, const CYakuTable& table, bool selfDrawn,
                                  int roundWind, int seatWind, bool keepAll)
{
    std::vector<uint8_t> out;
    CYakuSet found;
    found.ClearAll();
    const int count = eval.m_Tehai.GetCount();
    const CPai last = count > 0 ? eval.m_Tehai.GetAt(count - 1) : CPai();
    // The four-meld form has precedence: a hand complete both ways is not judged as seven pairs.
    const bool sevenPairs = eval.GetShanten() >= 0 && eval.GetChiitoiShanten() < 0;
    const CPai head = sevenPairs ? last : eval.ChooseHeadPai();
    const YakuAgariHand hand{eval.m_Tehai, eval.m_Form, eval.m_Naki, head,      last,
                             selfDrawn,    sevenPairs,  table,       roundWind, seatWind};
    auto manganOf = [selfDrawn](const CYaku& y) { return selfDrawn ? y.m_bMangan : y.GetRonManganCount(); };
    int best = 0;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        if (!y || !table.IsEnabled(static_cast<uint8_t>(id)) || !y->CheckCondition1(hand))
            continue;
        found.Set(id, true);
        // The cap of 4 keeps a double yakuman from pushing out single ones: with counts 8 and 4,
        // best is 4 and both pass the filter below, while a yaku of count 0 is dropped.
        best = std::min(4, std::max(best, static_cast<int>(manganOf(*y))));
    }
    found.ChooseBest(table);
    for (int id = 0; id < kYakuSlots; ++id)
    {
        if (!found.Has(id))
            continue;
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        if (!keepAll && manganOf(*y) < best)
            continue;
        out.push_back(static_cast<uint8_t>(id));
    }
    return out;
}
