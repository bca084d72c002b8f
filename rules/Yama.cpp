/*
 * Holds one hand's wall in a fixed array and moves two boundaries over it instead of removing
 * tiles. Building fills, shuffles and resets; the stacking lists are set next, then SetupDeadWall
 * places them and splits off the dead wall, and drawing follows. An ordinary draw moves the live
 * index up by one, while a replacement draw pulls the end of the live tiles down by one. Live
 * index plus remaining count thus marks one past the last live tile, and the searches depend on
 * that sum. An index outside the wall gives a default entry or changes nothing.
 */
#include "rules/Yama.h"

#include "platform/ByteIO.h"
#include "platform/Random.h"

#include <algorithm>

namespace
{
constexpr int kTail = CYama::kSize - 1;
constexpr int kLastLive = CYama::kSize - CYama::kDeadWallSize - 1; // 121
// Replacement tiles in the order they are drawn, as offsets from the tail.
constexpr int kRinshanOffset[CYama::kMaxRinshan] = {-1, 0, -3, -2};
// Part of what a seed means: another number of passes would give a different wall for the same
// seed.
constexpr int kShufflePasses = 100;
} // namespace

void CYama::Fill(const CTehai* flagged)
{
    // Marks the flagged entries already spent, so that one entry reddens one copy. A kind listed
    // twice gets its red copies in passes 0 and 1.
    bool used[CTehai::kCapacity] = {};
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int kind = 0; kind < kPaiKinds; ++kind)
        {
            bool red = false;
            if (flagged != nullptr)
            {
                for (int i = 0; i < flagged->GetCount(); ++i)
                {
                    if (!used[i] && flagged->GetAt(i).GetKind() == kind)
                    {
                        used[i] = true;
                        red = true;
                        break;
                    }
                }
            }
            m_Pai[kPaiKinds * pass + kind] = CYamaPai(CPai(kind, red), CYamaPai::kLive);
        }
    }
}

// Each pass makes one random call for its direction and 136 for its swaps. BuildFromSeed repeats a
// wall only while the number and order of these calls stay as they are.
void CYama::Shuffle()
{
    for (int pass = 0; pass < kShufflePasses; ++pass)
    {
        if (RandomInt(2) & 1)
        {
            for (int i = 0; i < kSize; ++i)
                Swap(i, RandomInt(kSize));
        }
        else
        {
            for (int i = kSize - 1; i >= 0; --i)
                Swap(i, RandomInt(kSize));
        }
    }
}

void CYama::Build(const CTehai* flagged)
{
    Fill(flagged);
    SeedRandomFromTime();
    Shuffle();
    Reset();
}

// The flagged list must match as well as the seed, because it decides which copies are red before
// the shuffle moves them.
void CYama::BuildFromSeed(uint32_t seed, const CTehai* flagged)
{
    Fill(flagged);
    platform::SeedRandom(seed);
    Shuffle();
    Reset();
}

// Stacked hands, indicators and replacements have to be set after this call and before
// SetupDeadWall, or they are lost.
void CYama::Reset()
{
    m_bBuilt = 1;
    m_nLive = 0;
    m_nTail = kTail;
    // Counts the whole wall for now; SetupDeadWall lowers it to 122.
    m_nRemaining = kSize;
    m_nDrawCount = 0;
    m_nRinshanCount = 0;
    m_nKanDoraCount = 0;
    m_nFirstDora = 0;
    m_nKanDoraState = {};
    m_bTakePending = 0;
    // The planned draw lists stay: only the starting hands and the dead-wall
    // lists are cleared.
    for (CTehai& hand : m_StackHand)
        hand.Clear();
    m_StackIndicators.Clear();
    m_StackReplacements.Clear();
    for (CYamaPai& entry : m_Pai)
        entry.SetState(CYamaPai::kLive);
}

void CYama::SetStacking(const CTehai& hand, const CTehai& draws, int slot)
{
    if (slot < 0 || slot >= kStackSlots)
        return;
    m_StackHand[slot].Copy(hand);
    m_StackDraws[slot].Copy(draws);
}

void CYama::SetStackedIndicators(const CTehai& indicators) { m_StackIndicators.Copy(indicators); }

void CYama::SetStackedReplacements(const CTehai& replacements) { m_StackReplacements.Copy(replacements); }

void CYama::PlaceStacked(const CPai& tile, int target)
{
    // A tile whose copies are all placed already is skipped.
    const int f = FindInWall(tile, 0, kSize, false);
    if (f < 0 || !IsIndex(target))
        return;
    // Marked before the swap, because the state travels with the entry. The mark keeps a later
    // search from picking this tile again and moving it off its target.
    MarkStacked(f);
    Swap(f, target);
}

void CYama::SetupDeadWall()
{
    // The planned draws fill the end of the live wall, shared by all slots.
    int drawTarget = kLastLive;
    for (int s = 0; s < kStackSlots; ++s)
    {
        const CTehai& hand = m_StackHand[s];
        for (int j = 0; j < hand.GetCount(); ++j)
        {
            // Follows the deal of three rounds of four and then single tiles. For slot 1, tile j =
            // 5 goes to 1 + 4 + 16 = 21 and tile j = 12 to 1 + 48 = 49.
            const int target = j < 12 ? (j % 4) + 4 * s + 16 * (j / 4) : s + 4 * j;
            PlaceStacked(hand.GetAt(j), target);
        }
        const CTehai& draws = m_StackDraws[s];
        // The target steps down from 121 even when a tile is skipped, which leaves that place with
        // whatever tile lies there.
        for (int j = 0; j < draws.GetCount(); ++j)
            PlaceStacked(draws.GetAt(j), drawTarget--);
    }
    const int indicators = std::min(m_StackIndicators.GetCount(), kMaxStackedIndicators);
    for (int i = 0; i < indicators; ++i)
    {
        // Even entries are dora indicators and odd ones their ura-dora: i = 0, 1, 2, 3 go to 130,
        // 131, 128, 129, the places GetDoraIndicator reads.
        const int target = (i % 2 == 0) ? kTail - 4 - 2 * (i / 2) - 1 : kTail - 4 - 2 * (i / 2);
        PlaceStacked(m_StackIndicators.GetAt(i), target);
    }
    const int replacements = std::min(m_StackReplacements.GetCount(), kMaxRinshan);
    for (int i = 0; i < replacements; ++i)
        PlaceStacked(m_StackReplacements.GetAt(i), kTail + kRinshanOffset[i]);
    // Clears the stacked marks, since FindInWall would otherwise pass over these tiles when Draw
    // looks for a planned one. It has to run before the dead wall is marked, as it resets every
    // entry.
    for (CYamaPai& entry : m_Pai)
        entry.SetState(CYamaPai::kLive);

    for (int i = kSize - 1; i >= kSize - kDeadWallSize; --i)
        m_Pai[i].SetState(CYamaPai::kDead);
    m_nRemaining = kSize - kDeadWallSize;
}

// With `ahead` the remaining count drops at once but the live index stays, so their sum is one
// short until AdvanceAfterTake. From live 53 and remaining 69 it goes to 53 + 68, then to 54 + 68
// = 122 again.
CYamaPai CYama::TakeTile(int offset, bool ahead)
{
    const int i = ahead ? m_nLive + offset - 1 : m_nLive;
    if (!IsIndex(i) || m_nRemaining <= 0)
        return CYamaPai();
    if (ahead)
        m_bTakePending = 1;
    else
        ++m_nLive;
    m_Pai[i].SetState(CYamaPai::kTaken);
    --m_nRemaining;
    return m_Pai[i];
}

void CYama::AdvanceAfterTake()
{
    if (m_bTakePending)
    {
        ++m_nLive;
        m_bTakePending = 0;
    }
}

CYamaPai CYama::Draw(IYamaDrawSeat* seat)
{
    // Counted even when TakeTile then finds no tile left.
    ++m_nDrawCount;
    if (seat != nullptr && seat->HasPlannedTiles() && IsIndex(m_nLive))
    {
        if (seat->IsStackedDrawDue())
        {
            // Asking moves the plan on, even if no copy is found among the later live tiles; the
            // seat then gets the tile already lying next.
            const CPai tile = seat->NextPlannedPai();
            const int f = FindInWall(tile, m_nLive + 1, kSize, true);
            if (f >= 0)
                Swap(f, m_nLive);
        }
        else
        {
            // Keep wanted tiles for their planned turns and hand the seat
            // something it cannot use.
            const CPai next = m_Pai[m_nLive].GetPai();
            if (seat->IsWantedPai(next) || !seat->IsIsolatedPai(next))
            {
                // Searches back from the last live entry, so the dead wall is never touched. If no
                // isolated tile turns up, the next tile is drawn as it lies.
                for (int k = m_nLive + m_nRemaining - 1; k > m_nLive; --k)
                {
                    if (IsIndex(k) && seat->IsIsolatedPai(m_Pai[k].GetPai()))
                    {
                        Swap(k, m_nLive);
                        break;
                    }
                }
            }
        }
    }
    return TakeTile(0, false);
}

// The live index stays put, and the lower remaining count moves the live end. The first call takes
// 134 and turns 121 dead, the second takes 135 and turns 120 dead. A refused call changes no
// counter.
CYamaPai CYama::DrawRinshan()
{
    const int c = m_nRinshanCount;
    if (c < 0 || c >= kMaxRinshan)
        return CYamaPai();
    const int taken = m_nTail + kRinshanOffset[c];
    const int joining = m_nTail - kDeadWallSize - c;
    if (!IsIndex(taken) || !IsIndex(joining))
        return CYamaPai();
    m_Pai[taken].SetState(CYamaPai::kTaken);
    m_Pai[joining].SetState(CYamaPai::kDead);
    --m_nRemaining;
    ++m_nDrawCount;
    ++m_nRinshanCount;
    return m_Pai[taken];
}

// Answers the slot used, or -1 once four kan-dora exist. Slot states are 0 for unused, 1 for open
// and 2 for waiting to be opened.
int CYama::AddOpenKanDora()
{
    if (m_nKanDoraCount < 0 || m_nKanDoraCount >= kMaxKanDora)
        return -1;
    const int slot = m_nKanDoraCount++;
    m_nKanDoraState[slot] = 1;
    return slot;
}

void CYama::AddPendingKanDora()
{
    if (m_nKanDoraCount < 0 || m_nKanDoraCount >= kMaxKanDora)
        return;
    m_nKanDoraState[m_nKanDoraCount++] = 2;
}

bool CYama::HasPendingDora() const
{
    for (int k = 0; k < std::min<int>(m_nKanDoraCount, kMaxKanDora); ++k)
        if (m_nKanDoraState[k] == 2)
            return true;
    return false;
}

// Opens one waiting slot per call, the earliest added because slots fill in order, and answers its
// number or -1 when none waits.
int CYama::OpenPendingDora()
{
    for (int k = 0; k < kMaxKanDora; ++k)
    {
        if (m_nKanDoraState[k] == 2)
        {
            m_nKanDoraState[k] = 1;
            return k;
        }
    }
    return -1;
}

CYamaPai CYama::GetAt(int i) const { return IsIndex(i) ? m_Pai[i] : CYamaPai(); }

void CYama::SetAt(int i, const CYamaPai& entry)
{
    if (IsIndex(i))
        m_Pai[i] = entry;
}

// Exchanges whole entries, state included, so a mark follows its tile.
void CYama::Swap(int i, int j)
{
    if (IsIndex(i) && IsIndex(j))
        std::swap(m_Pai[i], m_Pai[j]);
}

void CYama::MarkStacked(int i)
{
    if (IsIndex(i))
        m_Pai[i].SetState(CYamaPai::kStacked);
}

int CYama::FindInWall(const CPai& tile, int start, int end, bool liveOnly) const
{
    // The wider search covers all 136 entries only while the live index is 0, which is why
    // stacking is applied right after a reset and before any draw.
    end = std::min(end, liveOnly ? m_nLive + m_nRemaining : kSize - m_nLive);
    end = std::min(end, kSize);
    for (int i = std::max(start, 0); i < end; ++i)
        if (m_Pai[i].IsSame(tile) && m_Pai[i].GetState() != CYamaPai::kStacked)
            return i;
    return -1;
}

// A slot out of range is answered with the nearest valid one, so the reference always names a real
// list.
const CTehai& CYama::GetStackHand(int slot) const
{
    return m_StackHand[std::clamp(slot, 0, kStackSlots - 1)];
}

const CTehai& CYama::GetStackDraws(int slot) const
{
    return m_StackDraws[std::clamp(slot, 0, kStackSlots - 1)];
}

// Field order and skipped bytes must match LoadFlat exactly. The entries and counters take 300
// bytes, and the sixteen tile lists fill the rest of the 620.
void CYama::SaveFlat(platform::CByteWriter& out) const
{
    for (const CYamaPai& entry : m_Pai)
    {
        out.U8(entry.GetCode());
        out.U8(entry.GetState());
    }
    out.U8(m_bBuilt);
    out.Skip(1);
    out.I16(m_nLive);
    out.I16(m_nTail);
    out.I16(m_nRemaining);
    out.I16(m_nDrawCount);
    out.I16(m_nRinshanCount);
    out.I16(m_nKanDoraCount);
    out.I16(static_cast<int16_t>(m_nFirstDora));
    for (const int32_t state : m_nKanDoraState)
        out.I16(static_cast<int16_t>(state));
    out.U8(m_bTakePending);
    out.Skip(3);
    for (const CTehai& hand : m_StackHand)
        hand.SaveFlat(out);
    for (const CTehai& draws : m_StackDraws)
        draws.SaveFlat(out);
    m_StackIndicators.SaveFlat(out);
    m_StackReplacements.SaveFlat(out);
}

bool CYama::LoadFlat(platform::CByteReader& in)
{
    // The record comes from a game file: everything is read into a scratch
    // wall and checked before this wall takes any of it.
    CYama w;
    for (CYamaPai& entry : w.m_Pai)
    {
        const uint8_t code = in.U8();
        const uint8_t state = in.U8();
        // Failing the reader does not end the loop; the Ok check after the last read turns the
        // record down.
        if (!IsValidPaiCode(code) || state > CYamaPai::kStacked)
            in.Fail();
        entry = CYamaPai(CPai::FromCode(code), state);
    }
    w.m_bBuilt = in.U8();
    in.Skip(1);
    w.m_nLive = in.I16();
    w.m_nTail = in.I16();
    w.m_nRemaining = in.I16();
    w.m_nDrawCount = in.I16();
    w.m_nRinshanCount = in.I16();
    w.m_nKanDoraCount = in.I16();
    w.m_nFirstDora = in.I16();
    for (int32_t& state : w.m_nKanDoraState)
        state = in.I16();
    w.m_bTakePending = in.U8();
    in.Skip(3);
    for (CTehai& hand : w.m_StackHand)
        hand.LoadFlat(in);
    for (CTehai& draws : w.m_StackDraws)
        draws.LoadFlat(in);
    w.m_StackIndicators.LoadFlat(in);
    w.m_StackReplacements.LoadFlat(in);
    if (!in.Ok())
        return false;

    // A wall that was never built keeps tail 0; a built one always has 135.
    const bool tailOk = w.m_nTail == kTail || (w.m_nTail == 0 && w.m_bBuilt == 0);
    // Live index plus remaining count may not pass 136, because Draw and FindInWall use the sum as
    // the end of their search. The kan-dora count is bounded because it indexes the four states.
    const bool ok = w.m_bBuilt <= 1 && tailOk && w.m_nLive >= 0 && w.m_nRemaining >= 0 &&
                    w.m_nLive + w.m_nRemaining <= kSize && w.m_nDrawCount >= 0 && w.m_nDrawCount <= kSize &&
                    w.m_nRinshanCount >= 0 && w.m_nRinshanCount <= kMaxRinshan && w.m_nKanDoraCount >= 0 &&
                    w.m_nKanDoraCount <= kMaxKanDora && (w.m_nFirstDora == 0 || w.m_nFirstDora == 1) &&
                    w.m_bTakePending <= 1 &&
                    std::all_of(w.m_nKanDoraState.begin(), w.m_nKanDoraState.end(),
                                [](int32_t s) { return s >= 0 && s <= 2; });
    if (!ok)
    {
        // The reader is failed too, so the caller sees the bad record there as well as in the
        // result.
        in.Fail();
        return false;
    }
    *this = w;
    return true;
}
