/*
 * Builds the program's fixed colour table once and answers lookups against it. The static colours
 * take both ends, 0 to 9 and 246 to 255; between them lie a 6x6x6 colour cube from 10, the extra
 * greys from 226 and the tones from 236. Nearest(), GreenKeyIndex() and MakePalette() all go
 * through Colors(), so their indices refer to the same order.
 */
#include "picture/AppPalette.h"
#include "picture/StaticColors.h"
#include "picture/DibSurface.h"

#include <vector>

namespace
{
// Greys between the cube's steps.
constexpr uint8_t kGreys[10] = {17, 34, 68, 85, 119, 136, 170, 187, 221, 238};
// Skin for faces, felt and wood for the table and its frame.
constexpr uint8_t kTones[10][3] = {{255, 224, 196}, {246, 204, 170}, {226, 176, 140}, {190, 138, 104},
                                   {20, 96, 52},    {32, 120, 68},   {46, 140, 84},   {12, 70, 38},
                                   {120, 72, 36},   {84, 48, 24}};

// RgbQuad stores blue first, so the red, green, blue arguments are turned round here.
RgbQuad Quad(uint8_t r, uint8_t g, uint8_t b) { return RgbQuad{b, g, r, 0}; }

std::array<RgbQuad, CAppPalette::kColorCount> BuildTable()
{
    std::array<RgbQuad, CAppPalette::kColorCount> table{};
    for (int i = 0; i < 10; ++i)
    {
        const uint8_t* low = kStaticColorsLow[i];
        const uint8_t* high = kStaticColorsHigh[i];
        table[static_cast<std::size_t>(i)] = Quad(low[0], low[1], low[2]);
        table[static_cast<std::size_t>(246 + i)] = Quad(high[0], high[1], high[2]);
    }
    std::size_t n = 10;
    // Blue runs fastest, so a cube colour sits at 10 + 36r + 6g + b: r 1, g 2, b 3 gives index 61
    // and the colour (51, 102, 153). The top step, 5 * 51 = 255, just fits a byte.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table[n++] = Quad(static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g),
                                  static_cast<uint8_t>(51 * b));
    for (uint8_t grey : kGreys)
        table[n++] = Quad(grey, grey, grey);
    for (const auto& tone : kTones)
        table[n++] = Quad(tone[0], tone[1], tone[2]);
    return table;
}
} // namespace

const std::array<RgbQuad, CAppPalette::kColorCount>& CAppPalette::Colors()
{
    static const std::array<RgbQuad, kColorCount> table = BuildTable();
    return table;
}

int CAppPalette::Nearest(uint8_t red, uint8_t green, uint8_t blue)
{
    // Packs the colour as 0x00RRGGBB with blue in the low byte, so pure red becomes 0xFF0000.
    const uint32_t colour = static_cast<uint32_t>(blue) | static_cast<uint32_t>(green) << 8 |
                            static_cast<uint32_t>(red) << 16;
    return CDibSurface::FindNearest(kColorCount, Colors().data(), colour);
}

int CAppPalette::GreenKeyIndex()
{
    // The cube contains (0, 255, 0) itself, at 10 + 6 * 5 = 40, so the search has an exact match
    // to find.
    static const int index = Nearest(0, 255, 0);
    return index;
}

CDibPalette CAppPalette::MakePalette()
{
    std::vector<PaletteEntry> entries;
    entries.reserve(kColorCount);
    // Copies in table order, so an index means the same colour in the palette as in Colors().
    for (const RgbQuad& q : Colors())
        entries.push_back(PaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    return CDibPalette(std::move(entries));
}
