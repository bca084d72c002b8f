#pragma once

#include "picture/DibPalette.h"
#include "picture/DibTypes.h"

#include <array>
#include <cstdint>

// The application palette: the 256 colours of the graphics module's palette
// picture, which every 8-bit picture of the program (the palette picture
// itself, face packs of the built-in characters) is drawn over.
//
// Layout: entries 0-9 and 246-255 are the twenty static desktop colours (so
// that a palette built with the static colours in place matches this table
// exactly), 10-225 a 6 x 6 x 6 colour cube (channel steps 0, 51, ..., 255),
// 226-235 the grey steps the cube lacks and 236-245 skin and felt tones.
// Pure green (0, 255, 0), the colour key of every picture, is in the cube.
class CAppPalette
{
public:
    static constexpr int kColorCount = 256;

    static const std::array<RgbQuad, kColorCount>& Colors();
    // The entry nearest to pure green: the colour key of 8-bit pictures.
    static int GreenKeyIndex();
    // The nearest entry to a colour, by the surfaces' own matching rule.
    static int Nearest(uint8_t red, uint8_t green, uint8_t blue);
    // The table as a logical palette.
    static CDibPalette MakePalette();
};
