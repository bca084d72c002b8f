/*
 * Judges a single block from its first tile and its kind: its fu, whether it touches a terminal,
 * what could still improve it and whether a winning tile fits a wait. The answers combine m_nKind
 * with the first tile's number, which counts from 0, so the first tile has to be the lowest one.
 * The improvement value takes the tally's copies off the pool's and weights what is left towards
 * the centre of the suit.
 */
#include "rules/MentsuForm.h"

#include "rules/PaiPool.h"
#include "rules/PaiTally.h"

#include <cstdlib>

namespace
{
// Copies unseen and not in the tally; 0 for a kind that is no tile (a shape
// at a suit's edge asking for its missing neighbour).
int Left(const CPaiTally& tally, const CPaiPool& pool, int kind)
{
    if (kind < 0 || kind >= kPaiKinds)
        return 0;
    return pool.GetKindCount(kind) - tally.GetKindCount(kind);
}

// The centre 5 weighs most.
int Weight(int base, int kind) { return base - std::abs(kind % 9 - 4); }

int Term(const CPaiTally& tally, const CPaiPool& pool, int kind, int base)
{
    // Three copies left of a 4 (number 3) at base 14 give 3 x 13 = 39. A kind outside the tiles
    // has no copies left, so its weight does not matter.
    return Left(tally, pool, kind) * Weight(base, kind);
}
} // namespace

void CMentsuForm::Set(const CPai& tile, int kind, const CFormFlags& flags)
{
    SetCode(tile.GetCode(), false);
    m_nKind = kind;
    m_Flag = flags;
}

void CMentsuForm::SetFromSuit(int suit, int number, int kind, const CFormFlags& flags)
{
    CPai::Set(suit, number, false);
    m_nKind = kind;
    m_Flag = flags;
}

int CMentsuForm::CountRed() const
{
    int n = 0;
    for (uint8_t f : m_Flag)
        if (f != 0)
            ++n;
    return n;
}

bool CMentsuForm::IsComplete() const
{
    return m_nKind == kFormShuntsu || m_nKind == kFormKoutsu || m_nKind == kFormKantsu ||
           m_nKind == kFormAtama;
}

bool CMentsuForm::IsTerminalShape() const
{
    if (IsHonour())
        return true;
    const int n = GetNumber();
    // The number that counts as terminal depends on the kind, as the other tiles follow from the
    // first: a sequence from number 6 is 7-8-9, a two-sided 2-3 waits on the 1, and a double gap
    // from number 4 is 5-7-9.
    switch (m_nKind)
    {
    case kFormShuntsu:
    case kFormKanchan:
        return n == 0 || n == 6;
    case kFormRyanmen:
        return n == 1 || n == 6;
    case kFormKanchan3:
        return n == 0 || n == 4;
    case kFormPenchan:
        return true;
    default:
        return n == 0 || n == 8;
    }
}

CPai CMentsuForm::GetRunHead() const
{
    // An 8-9 can only become 7-8-9, so its run begins one tile below the block's own first tile.
    if (m_nKind == kFormPenchan && IsNumberTile() && GetNumber() == 7)
        return CPai(CPai::GetKind() - 1, false);
    return GetPai();
}

int CMentsuForm::GetFu(int windA, int windB, bool halve) const
{
    int fu = 0;
    switch (m_nKind)
    {
    case kFormKoutsu:
        fu = IsYaochu() ? 8 : 4;
        break;
    case kFormKantsu:
        fu = IsYaochu() ? 32 : 16;
        break;
    case kFormToitsu:
    case kFormAtama:
        // A double wind counts twice; dragons give nothing here.
        if (IsWind(windA))
            fu += 2;
        if (IsWind(windB))
            fu += 2;
        break;
    default:
        break;
    }
    // The values above are all even, so the shift loses nothing: a terminal triplet goes from 8 to
    // 4.
    return halve ? fu >> 1 : fu;
}

int CMentsuForm::GetImproveValue(const CPaiTally& tally, const CPaiPool& pool, bool terminalMode) const
{
    // GetKind of this class answers the block kind and hides the tile's, so the base class is
    // named here.
    const int x = CPai::GetKind();
    const bool counts = !terminalMode || IsTerminalShape();
    switch (m_nKind)
    {
    case kFormShuntsu:
        // Only the terminal that would extend 2-3-4 or 6-7-8 into a run
        // holding a 1 or a 9.
        if (!terminalMode)
            return 0;
        // The flat 14 bypasses Weight, which would mark a terminal down to 10.
        if (GetNumber() == 1)
            return Left(tally, pool, x - 1) * 14;
        if (GetNumber() == 5)
            return Left(tally, pool, x + 3) * 14;
        return 0;
    case kFormToitsu:
        return counts ? Term(tally, pool, x, 14) : 0;
    case kFormRyanmen:
        // A 4-5 improves with a 3 or a 6: with four of each left that is 4 x 12 + 4 x 13 = 100.
        return counts ? Term(tally, pool, x - 1, 14) + Term(tally, pool, x + 2, 14) : 0;
    case kFormKanchan3:
        return counts ? Term(tally, pool, x + 1, 13) + Term(tally, pool, x + 3, 13) : 0;
    case kFormKanchan:
        return counts ? Term(tally, pool, x + 1, 13) : 0;
    case kFormPenchan:
    {
        // A 1-2 needs the 3 and an 8-9 the 7. There is no terminal mode test, as an edge shape
        // holds a terminal anyway.
        const int t = GetNumber() == 0 ? x + 2 : x - 1;
        return Term(tally, pool, t, 12);
    }
    default:
        return 0;
    }
}

bool CMentsuForm::IsWaitOf(const CPai& winning, int waitType) const
{
    if (winning.GetSuit() != GetSuit())
        return false;
    const int e = winning.GetNumber();
    const int f = GetNumber();
    const bool run = m_nKind == kFormShuntsu;
    switch (waitType)
    {
    case kWaitTanki:
        return (m_nKind == kFormToitsu || m_nKind == kFormAtama) && IsSame(winning);
    case kWaitRyanmen:
        // The winning tile is an end of the finished run. A 7 completing 7-8-9 and a 3 completing
        // 1-2-3 are excluded here, because they belong to the edge wait below.
        return run && ((e == f && f != 6) || (e == f + 2 && f != 0));
    case kWaitKanchan:
        return run && e == f + 1;
    case kWaitPenchan:
        return run && ((f == 0 && e == 2) || (f == 6 && e == 6));
    case kWaitShanpon:
        return m_nKind == kFormKoutsu && IsSame(winning);
    default:
        return false;
    }
}

void CMentsuForm::SaveFlat(platform::CByteWriter& w) const
{
    w.U8(GetCode());
    w.Skip(3);
    w.I32(m_nKind);
    for (uint8_t f : m_Flag)
        w.U8(f);
}

bool CMentsuForm::LoadFlat(platform::CByteReader& r)
{
    const uint8_t code = r.U8();
    r.Skip(3);
    const int32_t kind = r.I32();
    CFormFlags flags{};
    for (uint8_t& f : flags)
        f = r.U8();
    // A failed read is turned away before its values are judged, and the members are assigned only
    // after both checks, so a refused record leaves the block as it was.
    if (!r.Ok())
        return false;
    // The kind indexes the per-kind counters of a decomposition.
    if (!IsValidPaiCode(code) || kind < 0 || kind >= kFormKindSlots)
    {
        r.Fail();
        return false;
    }
    SetCode(code, false);
    m_nKind = kind;
    m_Flag = flags;
    return true;
}
