/*
 * Copies entries out of a logical palette, unchanged or as colour-table entries, and leaves the
 * palette itself untouched.
 */
#include "picture/DibPalette.h"

#include <algorithm>

int CDibPalette::GetPaletteEntries(int start, int count, PaletteEntry* out) const
{
    const int size = GetEntryCount();
    if (start < 0 || count <= 0 || start >= size || !out)
        return 0;
    // With 256 entries, a start of 250 and a count of 20, 6 entries are copied.
    const int n = std::min(count, size - start);
    std::copy_n(m_entries.begin() + start, n, out);
    return n;
}

std::vector<RgbQuad> CDibPalette::ToColorTable() const
{
    const int n = std::min(GetEntryCount(), 256);
    std::vector<RgbQuad> table(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const PaletteEntry& e = m_entries[static_cast<std::size_t>(i)];
        table[static_cast<std::size_t>(i)] = RgbQuad{e.peBlue, e.peGreen, e.peRed, 0};
    }
    return table;
}
