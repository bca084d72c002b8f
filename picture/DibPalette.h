#pragma once

#include "picture/DibTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

// A logical palette: the colours an 8-bit picture is matched against (the
// application palette is built from a surface at start-up) with their usage
// flags. Surfaces read at most 256 entries of it.
class CDibPalette
{
public:
    CDibPalette() = default;
    explicit CDibPalette(std::vector<PaletteEntry> entries) : m_entries(std::move(entries)) {}

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<PaletteEntry>& GetEntries() const { return m_entries; }

    // Copies up to count entries from start into out; answers how many were copied.
    int GetPaletteEntries(int start, int count, PaletteEntry* out) const;

    // The first up-to-256 entries as colour-table entries with a zero reserved byte.
    std::vector<RgbQuad> ToColorTable() const;

private:
    std::vector<PaletteEntry> m_entries;
};
