/*
 * Answers desktop colours from a fixed table of 31 entries compiled into the program, without
 * asking the system; index 15, the button face, gives red 212, green 208, blue 200.
 */
#include "picture/SysColor.h"

#include "picture/DibTypes.h"

#include <array>

namespace
{
// Indices 0 to 30: scroll bar, desktop, captions, menus, windows, borders,
// highlight, 3-D faces and shadows, tool tips, hot links, caption gradients.
constexpr std::array<uint32_t, 31> kClassicScheme = {
    DibRgb(212, 208, 200), DibRgb(58, 110, 165),  DibRgb(10, 36, 106),   DibRgb(128, 128, 128),
    DibRgb(212, 208, 200), DibRgb(255, 255, 255), DibRgb(0, 0, 0),       DibRgb(0, 0, 0),
    DibRgb(0, 0, 0),       DibRgb(255, 255, 255), DibRgb(212, 208, 200), DibRgb(212, 208, 200),
    DibRgb(128, 128, 128), DibRgb(10, 36, 106),   DibRgb(255, 255, 255), DibRgb(212, 208, 200),
    DibRgb(128, 128, 128), DibRgb(128, 128, 128), DibRgb(0, 0, 0),       DibRgb(212, 208, 200),
    DibRgb(255, 255, 255), DibRgb(64, 64, 64),    DibRgb(212, 208, 200), DibRgb(0, 0, 0),
    DibRgb(255, 255, 225), DibRgb(0, 0, 0),       DibRgb(0, 0, 128),     DibRgb(166, 202, 240),
    DibRgb(192, 192, 192), DibRgb(10, 36, 106),   DibRgb(212, 208, 200),
};
} // namespace

// The answer 0 is also plain black, as for index 8, so a caller can't tell an unknown index by it.
uint32_t GetSysColor(int index)
{
    // Comparing as int keeps negative indices out before the cast to size_t; 31 is the first index
    // rejected above.
    if (index < 0 || index >= static_cast<int>(kClassicScheme.size()))
        return 0;
    return kClassicScheme[static_cast<std::size_t>(index)];
}
