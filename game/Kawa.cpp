/*
 * Keeps one seat's discards for the current hand and answers the questions asked about them. Add
 * is the way a played discard enters: it stores the entry while there is room and feeds the
 * summaries in any case. SetReachIndex has to follow the Add of the declaration tile, because from
 * then on the up-to-riichi counts and the period tallies stand still. Readings that depend on
 * order walk the stored entries, while readings of ranks test bits in the suit counts. Snapshots
 * carry entries and summaries side by side, and loading replaces the river only after the whole
 * snapshot has passed.
 */
#include "game/Kawa.h"

#include "platform/ByteIO.h"

#include <algorithm>

namespace
{
// MarkEarlyInnerDiscards and EarlyInnerCovers share this window, so their answers agree.
constexpr int kEarlyDiscards = 4;
constexpr int kScoredDiscards = 3;
constexpr int kScoreWeight[kScoredDiscards] = {5, 3, 1};
// Period tallies: discards 1-6, 7-12, 13 onwards.
constexpr int kPeriodLength = 6;

// Ranks are zero-based here: Bit(0) stands for a 1 and Bit(8) for a 9.
constexpr uint32_t Bit(int rank) { return 1u << rank; }

// The kind is tested separately, so a code whose kind bits reach kPaiKinds is refused even if
// IsValidPaiCode accepts it.
bool IsRealPai(uint8_t code) { return IsValidPaiCode(code) && (code & kPaiKindMask) < kPaiKinds; }
} // namespace

// ---- one discard

void CKawaHai::Set(const CPai& tile, bool tsumogiri, bool called, bool b1, bool b2, bool b4, bool b8)
{
    // Assigning through the base class replaces only the tile part. The flags are then rebuilt
    // from zero, so nothing of an earlier use of the entry survives.
    static_cast<CPai&>(*this) = tile;
    m_byFlags = 0;
    m_byFlags |= tsumogiri ? kTsumogiri : 0;
    m_byFlags |= called ? kCalled : 0;
    m_byFlags |= b1 ? 0x01 : 0;
    m_byFlags |= b2 ? 0x02 : 0;
    m_byFlags |= b4 ? 0x04 : 0;
    m_byFlags |= b8 ? 0x08 : 0;
}

void CKawaHai::SetCalled(bool called)
{
    if (called)
        m_byFlags |= kCalled;
    else
        m_byFlags &= static_cast<uint8_t>(~kCalled);
}

void CKawaHai::SaveFlat(platform::CByteWriter& out) const
{
    out.U8(m_byFlags);
    out.U8(GetCode());
}

bool CKawaHai::LoadFlat(platform::CByteReader& in)
{
    const uint8_t flags = in.U8();
    const uint8_t code = in.U8();
    // Failing the reader as well as returning false lets a caller that only checks Ok notice the
    // bad tile. The entry is still unchanged at this point.
    if (!in.Ok() || !IsRealPai(code))
    {
        in.Fail();
        return false;
    }
    static_cast<CPai&>(*this) = CPai::FromCode(code);
    m_byFlags = flags;
    return true;
}

// ---- the river

void CKawa::Reset()
{
    m_Hai.fill(CKawaHai());
    m_nCount = 0;
    m_nMax = kCapacity;
    m_nReach = -1;
    m_nHandDiscards = 0;
    ClearPaiCounts(m_CountAll);
    ClearPaiCounts(m_CountReach);
    m_TallyAll.Clear();
    for (CPaiTally& tally : m_TallyPeriod)
        tally.Clear();
    m_nDiscards = 0;
}

void CKawa::AddDiscard(const CPai& tile, bool tsumogiri)
{
    CKawaHai hai;
    hai.Set(tile, tsumogiri, false);
    Add(hai);
}

void CKawa::Add(const CKawaHai& hai)
{
    if (hai.GetKind() >= kPaiKinds)
        return; // not a tile: nothing was discarded
    // n is the zero-based number of this discard. It advances even when the river is full, so the
    // period below stays right for discards that are not stored.
    const int n = m_nDiscards++;
    if (m_nCount < m_nMax)
        m_Hai[static_cast<std::size_t>(m_nCount++)] = hai;
    // The summaries get a tile built from the kind alone, so all copies of a kind count alike
    // whatever flags the discard carries.
    const CPai plain(hai.GetKind(), false);
    m_TallyAll.AddPai(plain);
    AddPaiToPaiCounts(m_CountAll, plain);
    if (!hai.IsTsumogiri())
        ++m_nHandDiscards;
    // The declaration tile is still counted here, since its index is set only after it has been
    // added. The period is n / 6 capped at 2: the 6th discard (n = 5) gives 0, the 7th gives 1,
    // and the 20th (n = 19) gives 3, cut to 2.
    if (m_nReach == -1)
    {
        AddPaiToPaiCounts(m_CountReach, plain);
        m_TallyPeriod[static_cast<std::size_t>(std::min(n / kPeriodLength, 2))].AddPai(plain);
    }
}

// Call this directly after adding the declaration tile. On an empty river the result is -1, which
// still means no riichi.
void CKawa::SetReachIndex()
{
    // When the declaration tile itself found no room, the mark falls on the
    // last discard the river holds.
    m_nReach = m_nCount - 1;
}

void CKawa::SetLastCalled(bool called)
{
    // A discard beyond the river's room is not there to mark.
    if (m_nCount > 0 && m_nDiscards == m_nCount)
        m_Hai[static_cast<std::size_t>(m_nCount - 1)].SetCalled(called);
}

CKawaHai CKawa::GetAt(int i) const
{
    return i >= 0 && i < m_nCount ? m_Hai[static_cast<std::size_t>(i)] : CKawaHai();
}

// Layer 0 has a bit for each rank discarded at least once, which is how the readings below use it.
// An unknown suit reads as nothing discarded.
uint32_t CKawa::GetCountLayer(int suit, int layer) const
{
    if (suit < 0 || suit >= kSuitCount)
        return 0;
    return m_CountAll[static_cast<std::size_t>(suit)].GetLayer(layer);
}

// A period out of range gives the nearest tally: -1 reads the first, 5 the last.
const CPaiTally& CKawa::GetPeriodTally(int period) const
{
    return m_TallyPeriod[static_cast<std::size_t>(std::clamp(period, 0, 2))];
}

int CKawa::Find(const CPai& tile) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_Hai[static_cast<std::size_t>(i)].IsSame(tile))
            return i;
    return -1;
}

int CKawa::FindLastHandNumberDiscard() const
{
    // This is only a shortcut. The counter also includes honours and discards that found no room,
    // so the search can still end with -1 when it is above zero.
    if (m_nHandDiscards == 0)
        return -1;
    for (int i = m_nCount - 1; i >= 0; --i)
    {
        const CKawaHai& hai = m_Hai[static_cast<std::size_t>(i)];
        if (!hai.IsTsumogiri() && !hai.IsHonour())
            return i;
    }
    return -1;
}

int CKawa::CountYaochuAmongFirst(int n) const
{
    int count = 0;
    for (int i = 0; i < std::min(n, static_cast<int>(m_nCount)); ++i)
        if (m_Hai[static_cast<std::size_t>(i)].IsYaochu())
            ++count;
    return count;
}

int CKawa::ScoreFirstDiscards() const
{
    int score = 0;
    for (int i = 0; i < std::min(kScoredDiscards, static_cast<int>(m_nCount)); ++i)
    {
        const CKawaHai& hai = m_Hai[static_cast<std::size_t>(i)];
        if (hai.IsHonour())
            continue;
        // The weight belongs to the position, and a skipped honour does not pass its weight on. An
        // honour, a 5 and a 3 score 0 + (3 + 2) + 1 / 2 = 5, the last term being 0 by integer
        // division.
        const int weight = kScoreWeight[i];
        switch (hai.GetNumber() + 1)
        {
        case 5:
            score += weight + 2;
            break;
        case 4:
        case 6:
            score += weight;
            break;
        case 3:
        case 7:
            score += weight / 2;
            break;
        default:
            break;
        }
    }
    return score;
}

bool CKawa::IsSuji(const CPai& tile) const
{
    if (!tile.IsNumberTile())
        return false;
    // All discards count here, those after riichi and those beyond the river's room included. A
    // low or high tile has one partner three ranks away, so a 1 needs the 4. A middle tile needs
    // both: a 5 needs the 2 and the 8.
    const uint32_t seen = GetCountLayer(tile.GetSuit(), 0);
    const int r = tile.GetNumber();
    if (r <= 2)
        return (seen & Bit(r + 3)) != 0;
    if (r >= 6)
        return (seen & Bit(r - 3)) != 0;
    return (seen & Bit(r - 3)) != 0 && (seen & Bit(r + 3)) != 0;
}

bool CKawa::MarkEarlyInnerDiscards(int marks[4]) const
{
    bool any = false;
    for (int i = 0; i < std::min(kEarlyDiscards, static_cast<int>(m_nCount)); ++i)
    {
        const CKawaHai& hai = m_Hai[static_cast<std::size_t>(i)];
        if (!hai.IsNumberTile())
            continue;
        // Bit 0 is the 1 and bit 8 the 9, so 0x180 marks the 8 and 9. The bits are OR-ed into
        // marks, so several discards of one suit add up.
        int bits = 0;
        switch (hai.GetNumber() + 1)
        {
        case 2:
            bits = 0x001;
            break;
        case 3:
            bits = 0x003;
            break;
        case 7:
            bits = 0x180;
            break;
        case 8:
            bits = 0x100;
            break;
        default:
            break;
        }
        if (bits != 0)
        {
            marks[hai.GetSuit()] |= bits;
            any = true;
        }
    }
    return any;
}

// Asks for a single tile what MarkEarlyInnerDiscards marks for whole suits; the two tables must
// change together.
bool CKawa::EarlyInnerCovers(const CPai& tile) const
{
    if (!tile.IsNumberTile())
        return false;
    const int t = tile.GetNumber() + 1;
    for (int i = 0; i < std::min(kEarlyDiscards, static_cast<int>(m_nCount)); ++i)
    {
        const CKawaHai& hai = m_Hai[static_cast<std::size_t>(i)];
        if (hai.IsHonour() || hai.GetSuit() != tile.GetSuit())
            continue;
        const int d = hai.GetNumber() + 1;
        if ((d == 3 && t <= 2) || (d == 2 && t == 1) || (d == 7 && t >= 8) || (d == 8 && t == 9))
            return true;
    }
    return false;
}

bool CKawa::HasTrapPattern(int suit, int rank) const
{
    // rank is the number index of the discarded 2 (1) or 8 (7).
    const uint32_t upToRiichi = m_CountReach[static_cast<std::size_t>(suit)].GetLayer(0);
    // The neighbouring 1 or 9 must have gone by riichi, but the 3 and 6 (or 4 and 7) must be
    // absent from all discards. A 3 discarded after riichi therefore ends the suspicion. Any rank
    // other than 1 is read as the 8 side, so callers pass only 1 or 7.
    const uint32_t all = m_CountAll[static_cast<std::size_t>(suit)].GetLayer(0);
    const bool pattern = rank == 1 ? (upToRiichi & Bit(0)) != 0 && (all & (Bit(2) | Bit(5))) == 0
                                   : (upToRiichi & Bit(8)) != 0 && (all & (Bit(3) | Bit(6))) == 0;
    if (!pattern)
        return false;
    // So far only the surrounding ranks were tested; the 2 or 8 itself must still be found among
    // the entries up to the riichi tile.
    for (int i = 0; i < TrapRange(); ++i)
    {
        const CKawaHai& hai = m_Hai[static_cast<std::size_t>(i)];
        if (hai.IsNumberTile() && hai.GetSuit() == suit && hai.GetNumber() == rank)
            return true;
    }
    return false;
}

bool CKawa::MarkTrapRanks(int marks[4]) const
{
    bool any = false;
    // The honour suit is left out, as the pattern needs numbers. Both patterns can hold in one
    // suit, which then has its 3, 4, 6 and 7 marked.
    for (int suit = 0; suit < kSuitJihai; ++suit)
    {
        if (HasTrapPattern(suit, 1))
        {
            marks[suit] |= Bit(2) | Bit(5);
            any = true;
        }
        if (HasTrapPattern(suit, 7))
        {
            marks[suit] |= Bit(3) | Bit(6);
            any = true;
        }
    }
    return any;
}

bool CKawa::IsTrapTile(const CPai& tile) const
{
    if (!tile.IsNumberTile())
        return false;
    const int r = tile.GetNumber();
    return ((r == 2 || r == 5) && HasTrapPattern(tile.GetSuit(), 1)) ||
           ((r == 3 || r == 6) && HasTrapPattern(tile.GetSuit(), 7));
}

bool CKawa::SujiPairLow(uint32_t layer)
{
    // A layer of 0x42 (the 2 and 7) passes; 0x46, with the 3 added, does not.
    return (layer & Bit(1)) != 0 && (layer & Bit(6)) != 0 && (layer & (Bit(2) | Bit(5))) == 0;
}

bool CKawa::SujiPairHigh(uint32_t layer)
{
    return (layer & Bit(2)) != 0 && (layer & Bit(7)) != 0 && (layer & (Bit(3) | Bit(6))) == 0;
}

bool CKawa::MarkSujiPairRanks(int marks[3]) const
{
    bool any = false;
    for (int suit = 0; suit < kSuitJihai; ++suit)
    {
        // Unlike the trap reading, this one uses only the counts up to riichi, so its answer no
        // longer changes after the declaration.
        const uint32_t layer = m_CountReach[static_cast<std::size_t>(suit)].GetLayer(0);
        if (SujiPairLow(layer))
        {
            marks[suit] |= Bit(2) | Bit(5);
            any = true;
        }
        if (SujiPairHigh(layer))
        {
            marks[suit] |= Bit(3) | Bit(6);
            any = true;
        }
    }
    return any;
}

bool CKawa::IsSujiPairTile(const CPai& tile) const
{
    if (!tile.IsNumberTile())
        return false;
    const uint32_t layer = m_CountReach[static_cast<std::size_t>(tile.GetSuit())].GetLayer(0);
    const int r = tile.GetNumber();
    return ((r == 2 || r == 5) && SujiPairLow(layer)) || ((r == 3 || r == 6) && SujiPairHigh(layer));
}

void CKawa::SaveSnapshot(platform::CByteWriter& out) const
{
    out.I32(m_nCount);
    for (int i = 0; i < m_nCount; ++i)
        m_Hai[static_cast<std::size_t>(i)].SaveFlat(out);
    // The entry area has a fixed size of 24 two-byte slots, so the fields after it stay at the
    // same offsets. With 18 discards, 36 bytes are written and 12 skipped.
    out.Skip(static_cast<std::size_t>(kCapacity - m_nCount) * 2);
    out.I32(m_nReach);
    out.I32(m_nHandDiscards);
    SavePaiCounts(out, m_CountAll);
    SavePaiCounts(out, m_CountReach);
    m_TallyAll.SaveFlat(out);
    for (const CPaiTally& tally : m_TallyPeriod)
        tally.SaveFlat(out);
}

bool CKawa::LoadSnapshot(platform::CByteReader& in)
{
    // The snapshot comes from a game file: the count is checked before any
    // entry is read, and everything lands in a scratch river first.
    const int32_t count = in.I32();
    if (!in.Ok() || count < 0 || count > kCapacity)
    {
        in.Fail();
        return false;
    }
    CKawa loaded;
    for (int i = 0; i < count; ++i)
    {
        if (!loaded.m_Hai[static_cast<std::size_t>(i)].LoadFlat(in))
            return false;
    }
    loaded.m_nCount = count;
    // The snapshot holds no total of discards made. Setting it to the stored count lets
    // SetLastCalled mark the last entry after a load.
    loaded.m_nDiscards = count;
    in.Skip(static_cast<std::size_t>(kCapacity - count) * 2);
    loaded.m_nReach = in.I32();
    loaded.m_nHandDiscards = in.I32();
    bool ok = LoadPaiCounts(in, loaded.m_CountAll) && LoadPaiCounts(in, loaded.m_CountReach) &&
              loaded.m_TallyAll.LoadFlat(in);
    for (CPaiTally& tally : loaded.m_TallyPeriod)
        ok = ok && tally.LoadFlat(in);
    // The reader is checked together with the ranges, so values from a read that ran short are
    // never accepted. A riichi index must point at a loaded entry or be -1.
    ok = ok && in.Ok() && loaded.m_nReach >= -1 && loaded.m_nReach < count && loaded.m_nHandDiscards >= 0 &&
         loaded.m_nHandDiscards <= kMaxHandDiscards;
    if (!ok)
    {
        in.Fail();
        return false;
    }
    *this = loaded;
    return true;
}
