#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Every picture, archive and string of the graphics module: its id, its size
// and the sub-rectangles the program reads from it, named by their use. The
// generator draws from this table, the drawing code reads its rectangles
// from it, and the tests check the built module against it.

namespace gfx
{
// The text of string 1 of the module; the program refuses a module with any
// other text. At most 127 bytes.
inline constexpr std::string_view kIdentity = "Tilvar graphics module 6.0 / artwork set 1";
// The module's file name beside the program.
inline constexpr const char* kModuleFileName = "libtvgraphics.so";

// The colour key of every picture but the 8-bit palette picture.
inline constexpr uint8_t kKeyRed = 0;
inline constexpr uint8_t kKeyGreen = 255;
inline constexpr uint8_t kKeyBlue = 0;

struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool Contains(const Rect& r) const
    {
        return r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom();
    }
};

struct Region
{
    std::string_view name;
    Rect rect;
};

struct Picture
{
    unsigned id = 0;
    int width = 0;
    int height = 0;
    // 8 (over the application palette) or 24 (transparent areas pure green).
    int bitCount = 24;
    std::string_view use;
    std::span<const Region> regions;
};

struct Archive
{
    std::string_view name;
    std::string_view use;
};

// The tile designs in the order the program numbers them: one design per
// installed tile set, the default set first.
std::span<const std::string_view> TileDesigns();
inline int TileDesignCount() { return static_cast<int>(TileDesigns().size()); }

std::span<const Picture> Pictures();
std::span<const Archive> Archives();
// Null for an id the module does not hold.
const Picture* FindPicture(unsigned id);
// The named rectangle of a picture; a missing picture or name is a fault of
// the program, so it throws std::out_of_range.
Rect RegionOf(unsigned id, std::string_view name);

// Picture ids by their use.
namespace id
{
inline constexpr unsigned kPalette = 129;
inline constexpr unsigned kDigits0 = 230; // also the 90 x 23 push-button faces
inline constexpr unsigned kDigits1 = 149;
inline constexpr unsigned kButtonGraphic = 142; // also digit font 2
inline constexpr unsigned kDialogBackground = 190;
inline constexpr unsigned kTabSkin = 1003;
inline constexpr unsigned kTileDesigns = 242;
inline constexpr unsigned kTileGrid = 355;
inline constexpr unsigned kTilePicker = 166;
} // namespace id

// A digit font: glyphs 0-9 (and a minus sign where minusWidth > 0) side by
// side in one row of a picture, the same glyphs in a second colour rowOffset
// pixels below. The row's top is the picture's "digits" region.
struct DigitFont
{
    unsigned picture = 0;
    int x[10] = {};
    int width[10] = {};
    int minusX = 0;
    int minusWidth = 0;
    int height = 0;
    int rowOffset = 0;
};
// Fonts 0-2 of the number drawing.
std::span<const DigitFont> DigitFonts();
// The y of a font's first row.
int DigitRowY(const DigitFont& font);

// Layout of the 242 design bands (one per design, kDesignBand pixels high).
inline constexpr int kDesignBand = 70;
} // namespace gfx
