#include "platform/ByteRewrite.h"

#include <algorithm>
#include <cstring>

namespace platform
{
CByteRewrite::CByteRewrite(std::span<uint8_t> buffer, CRewriteMap& map)
    : m_Buffer(buffer), m_Map(map), m_Writer(buffer)
{
    m_Writer.m_pRewrite = this;
    m_Map.m_Next.clear();
}

void CByteRewrite::CloseRun(std::size_t end)
{
    if (end <= m_nRunStart)
        return;
    std::vector<std::pair<std::size_t, std::size_t>>& next = m_Map.m_Next;
    if (!next.empty() && m_nRunStart < next.back().second)
        m_bUnordered = true; // a backward seek: sorted out at the end
    if (!next.empty() && next.back().second == m_nRunStart)
        next.back().second = end;
    else
        next.emplace_back(m_nRunStart, end);
}

void CByteRewrite::ClearStale(std::size_t lo, std::size_t hi)
{
    if (!m_Map.m_bKnown)
    {
        std::memset(m_Buffer.data() + lo, 0, hi - lo);
        return;
    }
    const std::vector<std::pair<std::size_t, std::size_t>>& old = m_Map.m_Written;
    // lo never decreases between calls, so the cursor only moves forward.
    while (m_nCursor < old.size() && old[m_nCursor].second <= lo)
        ++m_nCursor;
    for (std::size_t i = m_nCursor; i < old.size() && old[i].first < hi; ++i)
    {
        const std::size_t a = std::max(old[i].first, lo);
        const std::size_t b = std::min(old[i].second, hi);
        std::memset(m_Buffer.data() + a, 0, b - a);
    }
}

void CByteRewrite::Gap(std::size_t from, std::size_t to)
{
    CloseRun(from);
    m_nHigh = std::max(m_nHigh, from);
    // Bytes below the high mark were already written or cleared by this
    // rewrite; a zero-filled buffer would keep them as they are too.
    if (to > m_nHigh)
    {
        ClearStale(m_nHigh, to);
        m_nHigh = to;
    }
    m_nRunStart = to;
}

void CByteRewrite::Finish()
{
    Gap(m_Writer.Position(), m_Buffer.size());
    std::vector<std::pair<std::size_t, std::size_t>>& next = m_Map.m_Next;
    if (m_bUnordered)
    {
        std::sort(next.begin(), next.end());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < next.size(); ++i)
        {
            if (kept > 0 && next[i].first <= next[kept - 1].second)
                next[kept - 1].second = std::max(next[kept - 1].second, next[i].second);
            else
                next[kept++] = next[i];
        }
        next.resize(kept);
    }
    m_Map.m_Written.swap(next);
    m_Map.m_bKnown = true;
}
} // namespace platform
