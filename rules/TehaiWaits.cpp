#include "rules/TehaiWaits.h"

#include "rules/MentsuForm.h"
#include "rules/TehaiEval.h"
#include "rules/TehaiInfo.h"

#include <algorithm>

namespace
{
// The terminal and honour kinds in the order a missing one is looked for.
constexpr int kYaochuKinds[13] = {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};

int Copies(const CTehaiPart& part, int rank)
{
    return rank >= 0 && rank < 9 ? part.m_Pai.GetRankCount().GetCopies(rank) : 0;
}

// The shape in which rank t completes the two tiles a <= b; -1 when it does not.
int TwoTileShape(int a, int b, int t)
{
    if (a == b)
        return t == a ? kWaitShanpon : -1;
    if (b == a + 1 && (t == a - 1 || t == b + 1))
        return (a == 0 && t == 2) || (b == 8 && t == 6) ? kWaitPenchan : kWaitRyanmen;
    if (b == a + 2 && t == a + 1)
        return kWaitKanchan;
    return -1;
}

// The shape read from the rest of the part's current decomposition; -1 when the tile does not
// complete that rest (it is a wait of another reading).
int ShapeFromRest(const CTehaiPart& part, int t)
{
    const CSuitPaiWeightList& rest = part.m_Rest;
    const int n = rest.GetSize();
    int r[4] = {};
    if (n == 0 || n > 4 || n == 3)
        return -1;
    // At most four ranks: a plain insertion sort.
    for (int i = 0; i < n; ++i)
    {
        int v = rest.GetAt(i);
        int j = i;
        for (; j > 0 && r[j - 1] > v; --j)
            r[j] = r[j - 1];
        r[j] = v;
    }
    if (n == 1)
        return r[0] == t ? kWaitTanki : -1;
    if (n == 2)
        return TwoTileShape(r[0], r[1], t);
    // Four tiles: two pairs wait on either pair; a pair and a two-tile shape on the shape.
    if (r[0] == r[1] && r[2] == r[3])
    {
        if (t == r[0] || t == r[2])
            return kWaitShanpon;
        return -1;
    }
    for (int p = 0; p + 1 < n; ++p)
    {
        if (r[p] != r[p + 1])
            continue;
        int other[2];
        int k = 0;
        for (int i = 0; i < n; ++i)
            if (i != p && i != p + 1)
                other[k++] = r[i];
        return TwoTileShape(other[0], other[1], t);
    }
    return -1;
}

// The shape of a normal-form wait of the tile in its part, which holds n tiles before it.
int WaitShapeOf(const CTehaiPart& part, const CPai& tile, int n)
{
    const int t = tile.GetNumber();
    if (tile.IsHonour())
        return Copies(part, t) >= 2 ? kWaitShanpon : kWaitTanki;
    const int fromRest = ShapeFromRest(part, t);
    if (fromRest >= 0)
        return fromRest;
    // A wait of another reading of the part: read the shape from the tiles around it.
    if (n % 3 == 2 && Copies(part, t) >= 2)
        return kWaitShanpon;
    if (Copies(part, t - 1) > 0 && Copies(part, t + 1) > 0)
        return kWaitKanchan;
    if (Copies(part, t + 1) > 0 && Copies(part, t + 2) > 0)
        return t == 6 ? kWaitPenchan : kWaitRyanmen;
    if (Copies(part, t - 1) > 0 && Copies(part, t - 2) > 0)
        return t == 2 ? kWaitPenchan : kWaitRyanmen;
    return kWaitTanki;
}

void AppendWait(CTehaiInfoArray& out, const CPai& tile, int shape)
{
    CTehaiInfo info;
    static_cast<CPai&>(info) = CPai::FromKind(tile.GetKind());
    info.SetInts(shape, shape);
    out.Append(info);
}

bool HoldsPair(const CTehaiEval& model) { return model.m_Tally.CountKindsAtLeast(2) > 0; }
} // namespace

bool TestNormalFormWait(const CTehaiEval& model, const CPai& tile, int* shape)
{
    const int kind = tile.GetKind();
    // No fifth copy exists: the hand's own copies, concealed or called, rule the tile out.
    if (kind >= kPaiKinds || model.m_Tally.GetKindCount(kind) + model.m_TallyNaki.GetKindCount(kind) >= 4)
        return false;
    const int suit = tile.GetSuit();
    const CTehaiPart& part = model.GetPart(suit);

    // Every other part must already be complete: sets only, or sets and the hand's one pair.
    int pairParts = 0;
    for (int s = 0; s < kSuitCount; ++s)
    {
        if (s == suit)
            continue;
        const int state = model.GetPart(s).m_nState;
        if (state == kPartIncomplete)
            return false;
        if (state == kPartSetsAndPair)
            ++pairParts;
    }
    const int n = part.m_Pai.GetSize();
    const uint32_t bit = 1u << tile.GetNumber();
    if (n % 3 == 1)
    {
        // The tile must turn this part into sets and the pair.
        if (pairParts != 0 || (part.m_dwMachiToitsu & bit) == 0)
            return false;
    }
    else if (n % 3 == 2)
    {
        // The tile must turn this part into sets only; the pair lies in another part.
        if (pairParts != 1 || (part.m_dwMachiMentsu & bit) == 0)
            return false;
    }
    else
    {
        return false;
    }
    if (shape)
        *shape = WaitShapeOf(part, tile, n);
    return true;
}

bool IsWaitPaiWith(const CTehaiEval& model, const CPai& tile, int normal, int chiitoi, int kokushi,
                   int* shape)
{
    if (std::min({normal, chiitoi, kokushi}) > 0 || tile.GetKind() >= kPaiKinds)
        return false;
    if (kokushi != 0)
    {
        if (chiitoi == 0 && normal > 0)
        {
            // Only seven pairs is tenpai: the wait is the single tile.
            if (shape)
                *shape = kWaitTanki;
            return model.m_Tally.GetCount(tile) == 1;
        }
        if (normal != 0)
            return false;
        return TestNormalFormWait(model, tile, shape);
    }
    if (shape)
        *shape = kWaitTanki;
    if (!tile.IsYaochu())
        return false;
    int held = 0;
    for (const int kind : kYaochuKinds)
        if (model.m_Tally.GetKindCount(kind) > 0)
            ++held;
    // All thirteen held: any of them; else only the one missing.
    return held == 13 || model.m_Tally.GetCount(tile) == 0;
}

int ListWaitsOf(const CTehaiEval& model, CWaitShanten& sh, CTehaiInfoArray& out)
{
    out.Clear();
    if (sh.shanten > 0 && sh.special > 0)
        return kWaitKindNone;

    if (sh.special <= 0)
    {
        if (HoldsPair(model))
        {
            // Every tile with nothing of its suit within two numbers, then every honour not held.
            for (int kind = 0; kind < kPaiKinds; ++kind)
                if (model.IsIsolatedPai(CPai::FromKind(kind)))
                    AppendWait(out, CPai::FromKind(kind), kWaitTanki);
        }
        else
        {
            for (const CPai& tile : model.m_Tehai.Tiles())
                AppendWait(out, tile, kWaitTanki);
        }
        return kWaitKindSpecial;
    }

    if (sh.kokushi == 0)
    {
        if (!HoldsPair(model))
        {
            // The thirteen-sided wait.
            for (const CPai& tile : model.m_Tehai.Tiles())
                AppendWait(out, tile, kWaitTanki);
        }
        else
        {
            for (const int kind : kYaochuKinds)
            {
                if (model.m_Tally.GetKindCount(kind) == 0)
                {
                    AppendWait(out, CPai::FromKind(kind), kWaitTanki);
                    break;
                }
            }
        }
        return kWaitKindKokushi;
    }

    if (sh.chiitoi == 0 && sh.normal != 0)
    {
        for (int kind = 0; kind < kPaiKinds; ++kind)
        {
            if (model.m_Tally.GetKindCount(kind) == 1)
            {
                AppendWait(out, CPai::FromKind(kind), kWaitTanki);
                break;
            }
        }
        return kWaitKindChiitoi;
    }

    if (sh.normal == 0)
    {
        int shape = kWaitNone;
        for (int suit = 0; suit < 3; ++suit)
        {
            if (model.GetPart(suit).m_nState == kPartSetsOnly)
                continue;
            for (int rank = 0; rank < 9; ++rank)
            {
                const CPai tile(suit, rank, false);
                if (IsWaitPaiWith(model, tile, sh.normal, sh.chiitoi, sh.kokushi, &shape))
                    AppendWait(out, tile, shape);
            }
        }
        for (int rank = 0; rank < 7; ++rank)
        {
            const CPai tile(kSuitJihai, rank, false);
            if (IsWaitPaiWith(model, tile, sh.normal, sh.chiitoi, sh.kokushi, &shape))
                AppendWait(out, tile, shape);
        }
        if (out.GetCount() == 0)
        {
            // Tenpai on tiles the hand itself holds four times: no tile can come.
            ++sh.normal;
            ++sh.shanten;
        }
        return kWaitKindNormal;
    }
    return kWaitKindNone;
}

int GetWaitShapeFlagsOf(const CTehaiEval& model, const CPai& tile, bool complete, bool normalComplete)
{
    if (!complete || tile.GetKind() >= kPaiKinds)
        return 0;
    if (!normalComplete)
        return kShapeFlagTanki;
    const int suit = tile.GetSuit();
    const int rank = tile.GetNumber();
    const CTehaiPart& part = model.GetPart(suit);
    int flags = 0;
    if (part.m_lstToitsu.Find(rank) >= 0)
        flags |= kShapeFlagTanki;
    if (part.m_lstKoutsu.Find(rank) >= 0)
        flags |= kShapeFlagShanpon;
    if (suit < 3)
    {
        const CPaiList& runs = model.m_Shupai[suit].m_lstShuntsu;
        for (int i = 0; i < runs.GetCount(); ++i)
        {
            const int s = runs.GetAt(i);
            if ((s == 0 && rank == 2) || (s == 6 && rank == 6))
                flags |= kShapeFlagPenchan;
            else if (rank == s + 1)
                flags |= kShapeFlagKanchan;
            else if (rank == s || rank == s + 2)
                flags |= kShapeFlagRyanmen;
        }
    }
    return flags;
}

int FindWinBlockByShape(const CTehaiEval& model, const CPai& tile, int shape)
{
    if (shape == kWaitNone || tile.GetKind() >= kPaiKinds)
        return -2;
    const CMentsuFormList& form = model.m_Form;
    const int kind = tile.GetKind();
    const int num = tile.GetNumber();
    const auto runAt = [&](int start)
    {
        if (tile.IsHonour() || start < 0 || start > 6)
            return -1;
        return form.Find(CPai::FromKind(kind - num + start), kFormShuntsu);
    };
    switch (shape)
    {
    case kWaitTanki:
        return -1;
    case kWaitRyanmen:
    {
        // 7 with 8-9 and 3 with 1-2 are edge waits, never two-sided.
        int index = num != 6 ? runAt(num) : -1;
        if (index < 0 && num != 2)
            index = runAt(num - 2);
        return index;
    }
    case kWaitKanchan:
        return runAt(num - 1);
    case kWaitPenchan:
        return num == 2 ? runAt(0) : num == 6 ? runAt(6) : -1;
    case kWaitShanpon:
        return form.Find(tile, kFormKoutsu);
    default:
        for (int start = num; start >= num - 2; --start)
            if (const int index = runAt(start); index >= 0)
                return index;
        return -1;
    }
}

void SetWinBlockByShape(CTehaiEval& model, const CPai& tile, int shape)
{
    const int index = FindWinBlockByShape(model, tile, shape);
    if (index != -2)
        model.m_Form.SetWinningIndex(index);
}
