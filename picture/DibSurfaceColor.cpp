/*
 * Looks up, reads, edits and replaces the colour table of a palette surface. Lookups end in
 * FindNearest, which picks an entry from whatever table it is given; the surface's own searches
 * use the private copy in m_pColors and m_nColors. SetColorTable and RemapPaletteBits write that
 * copy and also the section's table in m_hBitmap, which may be shorter. RemapPaletteBits can also
 * rewrite the pixels, so it needs the old table until its index map is built.
 */
#include "picture/DibSurface.h"
#include "picture/StaticColors.h"
#include "picture/SysColor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace
{
// Packs an entry as blue in the lowest byte, then green, red and the reserved byte on top. This is
// the layout ColorTo32 produces, so the two can be compared directly when the reserved byte is
// zero.
uint32_t EntryValue(const RgbQuad& q)
{
    return static_cast<uint32_t>(q.rgbBlue) | (static_cast<uint32_t>(q.rgbGreen) << 8) |
           (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbReserved) << 24);
}
} // namespace

// Takes a colour reference with red in the lowest byte and swaps it to the table's layout before
// searching. The result is -1 when there is no table, so callers must allow for that.
int CDibSurface::NearestColor(uint32_t colour) const
{
    if (m_nColors <= 0 || !m_pColors)
        return -1;
    return FindNearest(m_nColors, m_pColors.get(), ColorTo32(colour));
}

// Searches twice: first for an entry equal in all 32 bits, then for the smallest squared RGB
// distance. The second pass ignores the reserved byte, so an entry that differs only there still
// gets distance 0. The colour must have red in bits 16 to 23. An empty or null table gives -1.
int CDibSurface::FindNearest(int count, const RgbQuad* table, uint32_t colour)
{
    if (count <= 0 || !table)
        return -1;
    for (int i = 0; i < count; ++i)
    {
        if (EntryValue(table[i]) == colour)
            return i;
    }
    const int r = static_cast<int>((colour >> 16) & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>(colour & 0xFF);
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < count; ++i)
    {
        const int dr = table[i].rgbRed - r;
        const int dg = table[i].rgbGreen - g;
        const int db = table[i].rgbBlue - b;
        // The largest possible sum is 3 * 255 * 255 = 195075, well below the starting
        // bestDistance, so the first entry always becomes a candidate.
        const int distance = dr * dr + dg * dg + db * db;
        // Only a strictly smaller distance replaces the best: ties keep the lower index.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Keeps recent answers in most-recently-used order, with the latest at entry 0. The key is the
// colour alone, not the table, so a cached index is only meaningful for the table it was found in.
int CDibSurface::CachedNearest(DibColorCache& cache, int count, const RgbQuad* table, uint32_t colour)
{
    const int held = std::clamp(cache.count, 0, 32);
    for (int j = 0; j < held; ++j)
    {
        if (cache.entries[j].colour != colour)
            continue;
        DibColorCache::Entry hit = cache.entries[j];
        // An index of -1 marks a colour whose answer is not known yet; it is worked out on the
        // first hit and stored with the entry.
        if (hit.index == -1)
            hit.index = FindNearest(count, table, colour);
        // Shifts the j entries ahead of the hit down by one, which overwrites its old slot; hit
        // was copied out beforehand for that reason.
        std::memmove(&cache.entries[1], &cache.entries[0],
                     sizeof(DibColorCache::Entry) * static_cast<std::size_t>(j));
        cache.entries[0] = hit;
        return hit.index;
    }
    const int index = FindNearest(count, table, colour);
    const int capacity = std::clamp(cache.capacity, 1, 32);
    // Leaves room for the new entry. With capacity 4 and 4 entries held, 3 are kept, the last one
    // drops out and the count stays 4.
    const int kept = std::min(held, capacity - 1);
    std::memmove(&cache.entries[1], &cache.entries[0],
                 sizeof(DibColorCache::Entry) * static_cast<std::size_t>(kept));
    cache.entries[0] = {index, colour};
    cache.count = kept + 1;
    return index;
}

int CDibSurface::GetColorTable(int start, int count, RgbQuad* out) const
{
    // Surfaces are shown on direct-colour displays only, so the private copy is
    // always the table in use.
    if (!m_bValid || m_nBitCount > 8 || !out || start < 0 || count <= 0 || start >= m_nColors)
        return 0;
    // A request past the end is shortened: with 16 colours, start 10 and count 20 copy 6 entries.
    const int n = std::min(count, m_nColors - start);
    std::memcpy(out, m_pColors.get() + start, sizeof(RgbQuad) * static_cast<std::size_t>(n));
    return n;
}

// Writes the section's table and the private copy, and returns how many entries went into the
// section's table. With 16 entries in both tables, start 10 and count 20 set 6 in the section,
// grow the private copy to 30 and return 6.
int CDibSurface::SetColorTable(int start, int count, const RgbQuad* colours)
{
    if (!m_bValid || m_nBitCount != 8 || !colours || start < 0 || count <= 0 || start >= 256)
        return 0;
    count = std::min(count, 256 - start);

    // The section's own table keeps its size; entries past it are not set.
    std::vector<RgbQuad>& sectionTable = m_hBitmap->colors;
    int set = 0;
    if (start < static_cast<int>(sectionTable.size()))
    {
        set = std::min(count, static_cast<int>(sectionTable.size()) - start);
        std::memcpy(sectionTable.data() + start, colours, sizeof(RgbQuad) * static_cast<std::size_t>(set));
    }

    // The private table grows to hold the new entries; a gap is filled with black.
    const int needed = start + count;
    if (needed > m_nColors)
    {
        std::unique_ptr<RgbQuad[]> grown(new (std::nothrow) RgbQuad[static_cast<std::size_t>(needed)]());
        if (!grown)
            return set;
        if (m_pColors && m_nColors > 0)
            std::memcpy(grown.get(), m_pColors.get(), sizeof(RgbQuad) * static_cast<std::size_t>(m_nColors));
        m_pColors = std::move(grown);
        m_nColors = needed;
    }
    std::memcpy(m_pColors.get() + start, colours, sizeof(RgbQuad) * static_cast<std::size_t>(count));
    return set;
}

std::unique_ptr<CDibPalette> CDibSurface::CreatePalette(uint32_t flags) const
{
    if (!m_bValid || m_nBitCount > 8 || m_nColors <= 0 || !m_pColors)
        return nullptr;
    // Zero-filled, so indices past the surface's own colours come out black in the 256-entry form
    // below.
    std::array<RgbQuad, 256> table{};
    std::copy_n(m_pColors.get(), std::min(m_nColors, 256), table.begin());
    const uint8_t usage = (flags & 2) ? kPcNoCollapse : kPcReserved;
    auto entry = [](const RgbQuad& q, uint8_t f) { return PaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, f}; };

    std::vector<PaletteEntry> entries;
    // Without bit 0 the palette has exactly the surface's colours. With it the palette has 256
    // entries, and the first and last ten slots hold static colours in place of the surface's own.
    if (!(flags & 1))
    {
        for (int i = 0; i < m_nColors; ++i)
            entries.push_back(entry(table[static_cast<std::size_t>(i)], usage));
    }
    else
    {
        // The display is never a palette device here, so the static colours are
        // the standard set.
        entries.resize(256);
        for (int i = 0; i < 10; ++i)
        {
            entries[static_cast<std::size_t>(i)] = {kStaticColorsLow[i][0], kStaticColorsLow[i][1], kStaticColorsLow[i][2],
                                                    kPcNoCollapse};
            entries[static_cast<std::size_t>(246 + i)] = {kStaticColorsHigh[i][0], kStaticColorsHigh[i][1],
                                                          kStaticColorsHigh[i][2], kPcNoCollapse};
        }
        // The middle entries keep their own positions, so pixel values 10 to 245 still name the
        // same colours.
        for (int i = 10; i < 246; ++i)
            entries[static_cast<std::size_t>(i)] = entry(table[static_cast<std::size_t>(i)], usage);
    }
    return std::make_unique<CDibPalette>(std::move(entries));
}

bool CDibSurface::RemapPalette(const CDibPalette& palette, bool keepPixels)
{
    if (m_nBitCount != 8)
        return true;
    const std::vector<RgbQuad> table = palette.ToColorTable();
    return RemapPaletteBits(static_cast<int>(table.size()), table.data(), keepPixels);
}

// Installs a new table. With keepPixels the pixel bytes stay and the picture takes on the new
// colours; without it each pixel is moved to the entry nearest its old colour, so the picture
// keeps its look as far as the new table allows.
bool CDibSurface::RemapPaletteBits(int count, const RgbQuad* newTable, bool keepPixels)
{
    if (!m_bValid || m_nBitCount != 8)
        return true;
    count = std::clamp(count, 0, 256);
    if (!newTable)
        count = 0;
    // At least one element is allocated, so the private pointer is non-null even when the count is
    // 0. Copying before the old table is released also lets newTable point into it.
    std::unique_ptr<RgbQuad[]> table(new (std::nothrow)
                                         RgbQuad[static_cast<std::size_t>(std::max(count, 1))]());
    if (!table)
    {
        m_nError = kDibErrorMemory;
        return false;
    }
    if (count > 0)
        std::memcpy(table.get(), newTable, sizeof(RgbQuad) * static_cast<std::size_t>(count));

    if (!keepPixels)
    {
        std::array<uint8_t, 256> map{};
        bool rewrite = false;
        const int old = std::min(m_nColors, 256);
        for (int i = 0; i < old; ++i)
        {
            const RgbQuad& was = m_pColors[static_cast<std::size_t>(i)];
            // An entry that did not change keeps its index even if a lower one holds the same
            // colour; FindNearest would return the lower one.
            if (i < count && table[static_cast<std::size_t>(i)] == was)
            {
                map[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
                continue;
            }
            // If old entry 5 was red and the new table has red first at 9, map[5] becomes 9.
            map[static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(FindNearest(count, table.get(), EntryValue(was)));
            rewrite = true;
        }
        // The pixels are walked only if some entry changed; otherwise the map leaves the used
        // indices as they are.
        if (rewrite)
        {
            uint8_t* bits = GetBits();
            for (int y = 0; y < m_nHeight; ++y)
            {
                uint8_t* row = bits + static_cast<std::size_t>(y) * m_nPitch;
                for (int x = 0; x < m_nWidth; ++x)
                    row[x] = map[row[x]];
            }
        }
    }

    m_pColors = std::move(table);
    m_nColors = count;
    std::vector<RgbQuad>& sectionTable = m_hBitmap->colors;
    const int set = std::min(count, static_cast<int>(sectionTable.size()));
    if (set > 0)
        std::memcpy(sectionTable.data(), m_pColors.get(), sizeof(RgbQuad) * static_cast<std::size_t>(set));
    // Cached indices refer to the table just replaced.
    m_Cache.Clear();
    return true;
}

uint32_t CDibSurface::SysColor(int index) const
{
    const uint32_t colour = GetSysColor(index);
    if (!m_bValid)
        return colour;
    switch (m_nBitCount)
    {
    case 8:
        // Returns the match as a palette index marked by bit 24, the form IsPaletteIndex
        // recognises.
        return 0x01000000u | (static_cast<uint32_t>(NearestColor(colour)) & 0xFFFF);
    case 16:
        // Keeps the five bits per channel that an RGB555 pixel can hold: 0xD4D0C8 becomes
        // 0xD0D0C8.
        return colour & 0xF8F8F8;
    default:
        return colour;
    }
}
