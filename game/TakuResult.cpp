/*
 * Writes a finished match's result to its fixed flat record and reads it back. SaveFlat and
 * LoadFlat walk the fields in the same order with the same gaps, so a change in one needs the same
 * change in the other.
 */
#include "game/TakuResult.h"

#include "platform/ByteIO.h"

namespace
{
void WriteInts(platform::CByteWriter& out, const std::array<int32_t, CTakuResult::kSeats>& values)
{
    for (const int32_t v : values)
        out.I32(v);
}

void ReadInts(platform::CByteReader& in, std::array<int32_t, CTakuResult::kSeats>& values)
{
    for (int32_t& v : values)
        v = in.I32();
}
} // namespace

void CTakuResult::Reset() { *this = CTakuResult(); }

void CTakuResult::SaveFlat(platform::CByteWriter& out) const
{
    out.U8(m_bNoResult);
    out.U8(m_bAgariYame);
    // Padding brings each group of byte flags to 4 bytes. The record adds up to 4 + 32 + 4 + 16 +
    // 4 + 32 + 4 + 32 = 128 bytes.
    out.Zeros(2);
    WriteInts(out, m_nRank);
    WriteInts(out, m_nPoints);
    out.U8(m_bYakitori);
    out.Zeros(3);
    WriteInts(out, m_nYakitori);
    out.I32(m_nYakibutaSeat);
    WriteInts(out, m_nYakibuta);
    WriteInts(out, m_nFinalPoints);
    out.U8(m_bUma);
    out.Zeros(3);
    WriteInts(out, m_nUma);
    WriteInts(out, m_nScore);
}

bool CTakuResult::LoadFlat(platform::CByteReader& in)
{
    // The record comes from a game file: everything is read and checked before
    // the result takes any of it.
    CTakuResult r;
    r.m_bNoResult = in.U8();
    r.m_bAgariYame = in.U8();
    in.Skip(2);
    ReadInts(in, r.m_nRank);
    ReadInts(in, r.m_nPoints);
    r.m_bYakitori = in.U8();
    in.Skip(3);
    ReadInts(in, r.m_nYakitori);
    r.m_nYakibutaSeat = in.I32();
    ReadInts(in, r.m_nYakibuta);
    ReadInts(in, r.m_nFinalPoints);
    r.m_bUma = in.U8();
    in.Skip(3);
    ReadInts(in, r.m_nUma);
    ReadInts(in, r.m_nScore);
    bool ok = in.Ok() && r.m_bNoResult <= 1 && r.m_bAgariYame <= 1 && r.m_bYakitori <= 1 && r.m_bUma <= 1 &&
              r.m_nYakibutaSeat >= 0 && r.m_nYakibutaSeat <= kNoSeat;
    for (const int32_t rank : r.m_nRank)
        ok = ok && rank >= 0 && rank < kSeats;
    if (!ok)
    {
        // The reader is failed too, so a caller that checks only the reader still learns of the
        // refusal.
        in.Fail();
        return false;
    }
    *this = r;
    return true;
}
