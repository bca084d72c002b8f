#include "modules/graphics/GfxTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gfx
{
namespace
{
constexpr std::string_view kDesigns[] = {"default", "alphabet", "classic", "egypt", "jade", "traditional"};


// 142: slider parts, check and radio glyphs (16 x 16), the gauge cells of the
// condition editor, and digit font 2 below them.
constexpr Region k142[] = {
    {"slider_right_focus", {0, 0, 72, 30}},
    {"slider_right", {72, 0, 72, 30}},
    {"slider_track_focus", {144, 0, 72, 30}},
    {"slider_track", {216, 0, 72, 30}},
    {"slider_thumb", {0, 60, 8, 29}},
    {"radio_on", {32, 89, 16, 16}},
    {"radio_off", {48, 89, 16, 16}},
    {"radio_other", {128, 89, 16, 16}},
    {"radio_off_disabled", {144, 89, 16, 16}},
    {"check_on", {16, 105, 16, 16}},
    {"check_off", {64, 105, 16, 16}},
    {"check_off_disabled", {80, 105, 16, 16}},
    {"check_other", {96, 105, 16, 16}},
    {"gauge_on", {0, 121, 20, 16}},
    {"gauge_off", {0, 137, 20, 16}},
    {"digits", {0, 156, 95, 19}},
    {"digits_row2", {0, 178, 95, 19}},
};

// 149: digit font 1 (large digits).
constexpr Region k149[] = {
    {"digits", {0, 40, 191, 27}},
    {"digits_row2", {0, 70, 191, 27}},
};

// 230: push-button faces, 90 x 23 cells in six columns; three bands of four
// state rows (normal, pressed, disabled, focused), then digit font 0.
constexpr Region k230[] = {
    {"band_0", {0, 0, 540, 92}},
    {"band_92", {0, 92, 540, 92}},
    {"band_207", {0, 207, 540, 92}},
    {"digits", {0, 302, 98, 14}},
    {"digits_row2", {0, 319, 98, 14}},
};

// 1003: the skin of the tab control and the page frame.
constexpr Region k1003[] = {
    {"sel_top_left", {0, 0, 2, 2}},       {"sel_left", {0, 2, 2, 22}},
    {"sel_body", {2, 0, 60, 24}},         {"sel_top_right", {62, 0, 2, 2}},
    {"sel_right", {62, 2, 2, 22}},        {"tab_top_left", {64, 2, 2, 2}},
    {"tab_left", {64, 4, 2, 20}},         {"tab_body", {66, 2, 60, 22}},
    {"tab_top_right", {126, 2, 2, 2}},    {"tab_right", {126, 4, 2, 20}},
    {"frame_top_left", {0, 25, 2, 2}},    {"frame_top", {2, 25, 155, 2}},
    {"frame_top_right", {157, 25, 3, 2}}, {"frame_left", {0, 27, 2, 156}},
    {"frame_right", {157, 27, 3, 156}},   {"frame_bottom_left", {0, 183, 2, 3}},
    {"frame_bottom", {2, 183, 155, 3}},   {"frame_bottom_right", {157, 183, 3, 3}},
};

// 242: one band of kDesignBand rows per design; the rectangles are those of
// design 0, design i lies i bands lower.
constexpr Region k242[] = {
    {"upright", {0, 0, 32, 36}},
    {"upright_edge", {0, 40, 32, 14}},
    {"lying", {32, 0, 40, 28}},
    {"lying_edge", {32, 40, 40, 14}},
};

// 355: the 34 tile faces (24 x 28) in rows of nine, and the mark overlay.
constexpr Region k355[] = {
    {"faces", {0, 0, 216, 112}},
    {"mark", {168, 84, 24, 28}},
};

// 166: the tile picker's faces; kind k upright at ((k % 9) * 24, (k / 9) * 32),
// its alternate face 128 lower, sideways at (272 + (k % 9) * 32, (k / 9) * 24).
constexpr Region k166[] = {
    {"upright", {0, 0, 216, 124}},
    {"upright_alt", {0, 128, 216, 124}},
    {"sideways", {272, 0, 288, 96}},
    {"face_down", {272, 208, 24, 28}},
    {"strip_face_down", {272, 240, 24, 10}},
    {"strip_value", {272, 256, 24, 10}},
    {"strip_sideways", {304, 256, 32, 10}},
    {"strip_plain", {392, 256, 24, 10}},
    {"mark", {572, 252, 32, 38}},
};

constexpr Picture kPictures[] = {
    {id::kPalette, 16, 16, 8, "the application palette: one pixel per colour", {}},
    {id::kButtonGraphic, 288, 200, 24, "slider, check and radio glyphs, gauge cells, digit font 2", k142},
    {id::kDigits1, 192, 100, 24, "digit font 1", k149},
    {id::kDialogBackground, 800, 600, 24, "the dialogs' tiled background", {}},
    {id::kDigits0, 540, 336, 24, "push-button faces and digit font 0", k230},
    {id::kTileDesigns, 72, kDesignBand * static_cast<int>(std::size(kDesigns)), 24,
     "a standing and a lying tile of each design", k242},
    {id::kTileGrid, 216, 112, 24, "tile faces of the tile grid", k355},
    {id::kTilePicker, 604, 290, 24, "tile faces and strips of the tile picker", k166},
    {id::kTabSkin, 160, 186, 24, "tab control and page frame skin", k1003},
};

constexpr DigitFont kDigitFonts[] = {
    {id::kDigits0, {0, 10, 18, 28, 36, 48, 58, 67, 78, 88}, {10, 8, 10, 8, 12, 10, 9, 11, 10, 9}, 0, 0, 14, 17},
    {id::kDigits1, {0, 19, 33, 52, 72, 93, 112, 132, 153, 172}, {19, 14, 19, 20, 21, 19, 20, 19, 19, 19}, 0, 0,
     27, 30},
    {id::kButtonGraphic, {0, 10, 18, 27, 36, 44, 54, 62, 72, 81}, {10, 8, 9, 9, 8, 10, 8, 10, 9, 8}, 89, 6, 19,
     22},
};
} // namespace

std::span<const std::string_view> TileDesigns() { return kDesigns; }

std::span<const Picture> Pictures() { return kPictures; }

std::span<const Archive> Archives() { return {}; }

const Picture* FindPicture(unsigned pictureId)
{
    const auto it = std::find_if(std::begin(kPictures), std::end(kPictures),
                                 [pictureId](const Picture& p) { return p.id == pictureId; });
    return it == std::end(kPictures) ? nullptr : &*it;
}

Rect RegionOf(unsigned pictureId, std::string_view name)
{
    if (const Picture* picture = FindPicture(pictureId))
    {
        for (const Region& region : picture->regions)
        {
            if (region.name == name)
                return region.rect;
        }
    }
    throw std::out_of_range("graphics module: no region " + std::string(name) + " in picture " +
                            std::to_string(pictureId));
}

std::span<const DigitFont> DigitFonts() { return kDigitFonts; }

int DigitRowY(const DigitFont& font) { return RegionOf(font.picture, "digits").y; }
} // namespace gfx
