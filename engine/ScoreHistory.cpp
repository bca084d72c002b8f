/*
 * Keeps the points by seat and entry next to a parallel list of hand counters, with m_nCount
 * telling how many entries are in use. Restart writes the starting entry, Append adds further ones
 * and shifts the arrays once they are full, and Read replaces the history after the count and the
 * used counters have passed.
 */
#include "engine/ScoreHistory.h"

#include "platform/ByteIO.h"

#include <algorithm>

void CScoreHistory::Restart(int startPoints)
{
    Clear();
    m_nCount = 1;
    m_nHandCounter[0] = -1;
    for (auto& seat : m_nPoints)
        seat[0] = startPoints;
}

void CScoreHistory::Append(int handCounter, const std::array<int32_t, kSeats>& points)
{
    if (m_nCount >= kEntries)
    {
        // The ranges overlap, which std::copy allows here because the destination begins before
        // the source. Entry 0 drops out and the new entry lands at index 255.
        std::copy(m_nHandCounter.begin() + 1, m_nHandCounter.end(), m_nHandCounter.begin());
        for (auto& seat : m_nPoints)
            std::copy(seat.begin() + 1, seat.end(), seat.begin());
        m_nCount = kEntries - 1;
    }
    const auto i = static_cast<std::size_t>(m_nCount);
    m_nHandCounter[i] = handCounter;
    for (std::size_t s = 0; s < kSeats; ++s)
        m_nPoints[s][i] = points[s];
    ++m_nCount;
}

int CScoreHistory::GetHandCounter(int i) const
{
    return i >= 0 && i < m_nCount ? m_nHandCounter[static_cast<std::size_t>(i)] : 0;
}

int CScoreHistory::GetPoints(int seat, int i) const
{
    if (seat < 0 || seat >= kSeats || i < 0 || i >= m_nCount)
        return 0;
    return m_nPoints[static_cast<std::size_t>(seat)][static_cast<std::size_t>(i)];
}

void CScoreHistory::Write(platform::CByteWriter& out) const
{
    out.I32(m_nCount);
    for (int32_t v : m_nHandCounter)
        out.I32(v);
    for (const auto& seat : m_nPoints)
        for (int32_t v : seat)
            out.I32(v);
}

bool CScoreHistory::Read(platform::CByteReader& in)
{
    CScoreHistory h;
    h.m_nCount = in.I32();
    for (int32_t& v : h.m_nHandCounter)
        v = in.I32();
    for (auto& seat : h.m_nPoints)
        for (int32_t& v : seat)
            v = in.I32();
    if (!in.Ok() || h.m_nCount < 0 || h.m_nCount > kEntries)
        return false;
    // Just the entries in use are checked; the points are taken as they are.
    for (int i = 0; i < h.m_nCount; ++i)
    {
        const int32_t counter = h.m_nHandCounter[static_cast<std::size_t>(i)];
        if (counter < -1 || counter > kMaxHandCounter)
            return false;
    }
    *this = h;
    return true;
}
