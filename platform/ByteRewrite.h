#pragma once

#include "platform/ByteIO.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace platform
{
// The byte ranges that the last rewrite of one fixed buffer wrote: outside
// them the buffer holds zeros. A fresh or forgotten map knows nothing, so the
// next rewrite treats every byte as possibly written.
class CRewriteMap
{
public:
    // The buffer was replaced (loaded, copied over): nothing is known of it.
    void Forget()
    {
        m_bKnown = false;
        m_Written.clear();
    }
    bool IsKnown() const { return m_bKnown; }
    const std::vector<std::pair<std::size_t, std::size_t>>& Written() const { return m_Written; }

private:
    friend class CByteRewrite;

    bool m_bKnown = false;
    // Sorted, disjoint, none empty.
    std::vector<std::pair<std::size_t, std::size_t>> m_Written;
    // The list being built by a rewrite; kept to reuse its storage.
    std::vector<std::pair<std::size_t, std::size_t>> m_Next;
};

// Writes a flat record over the one that a fixed buffer already holds, with
// the result of zero-filling the buffer first and then writing, but without
// the fill: a byte that the record skips (Skip, a forward Seek, the end after
// the last field) is cleared only where the previous rewrite through the same
// map may have left something. Records that skip most of a large buffer (a
// seat's unused candidate slots) are then rewritten at the cost of what they
// write. Write the record through Writer(), then call Finish().
class CByteRewrite
{
public:
    CByteRewrite(std::span<uint8_t> buffer, CRewriteMap& map);
    CByteRewrite(const CByteRewrite&) = delete;
    CByteRewrite& operator=(const CByteRewrite&) = delete;

    CByteWriter& Writer() { return m_Writer; }
    // Clears what lies beyond the furthest byte reached and records in the
    // map what this rewrite wrote.
    void Finish();

private:
    friend class CByteWriter;

    // The writer moves from `from` to `to` without writing.
    void Gap(std::size_t from, std::size_t to);
    void CloseRun(std::size_t end);
    void ClearStale(std::size_t lo, std::size_t hi);

    std::span<uint8_t> m_Buffer;
    CRewriteMap& m_Map;
    CByteWriter m_Writer;
    // Every byte below m_nHigh was written or cleared by this rewrite.
    std::size_t m_nHigh = 0;
    // Where the current run of written bytes began.
    std::size_t m_nRunStart = 0;
    // The first range of the old map that may still reach the bytes ahead.
    std::size_t m_nCursor = 0;
    bool m_bUnordered = false;
};
} // namespace platform
