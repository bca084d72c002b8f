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
    {"slider_right_focus", {0, 0, 72, 30}},    {"slider_right", {72, 0, 72, 30}},
    {"slider_track_focus", {144, 0, 72, 30}},  {"slider_track", {216, 0, 72, 30}},
    {"slider_thumb", {0, 60, 8, 29}},          {"radio_on", {32, 89, 16, 16}},
    {"radio_off", {48, 89, 16, 16}},           {"radio_other", {128, 89, 16, 16}},
    {"radio_off_disabled", {144, 89, 16, 16}}, {"check_on", {16, 105, 16, 16}},
    {"check_off", {64, 105, 16, 16}},          {"check_off_disabled", {80, 105, 16, 16}},
    {"check_other", {96, 105, 16, 16}},        {"gauge_on", {0, 121, 20, 16}},
    {"gauge_off", {0, 137, 20, 16}},           {"digits", {0, 156, 95, 19}},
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
    // Two cells of our own beside the bands, for buttons whose caption no
    // shared cell holds: "役選択" and "符の内訳" (the scoring quiz).
    {"own_cells", {540, 0, 180, 92}},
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

// 151: the main menu; its ten buttons as they stand on the screen.
constexpr Region k151[] = {
    {"item0", {11, 60, 148, 35}},   {"item1", {11, 100, 148, 35}},  {"item2", {11, 140, 148, 35}},
    {"item3", {11, 180, 148, 35}},  {"item4", {11, 220, 148, 35}},  {"item5", {222, 92, 148, 35}},
    {"item6", {189, 355, 148, 35}}, {"item7", {259, 276, 148, 35}}, {"item8", {427, 322, 148, 35}},
    {"item9", {485, 178, 148, 35}}, {"text", {24, 396, 592, 76}},
};

// 245: the main menu's highlighted (and, for items 0-4, pressed) buttons.
constexpr Region k245[] = {
    {"highlight0", {0, 35, 148, 35}},    {"highlight1", {148, 35, 148, 35}},
    {"highlight2", {296, 35, 148, 35}},  {"highlight3", {444, 35, 148, 35}},
    {"highlight4", {592, 35, 148, 35}},  {"pressed0", {0, 70, 148, 35}},
    {"pressed1", {148, 70, 148, 35}},    {"pressed2", {296, 70, 148, 35}},
    {"pressed3", {444, 70, 148, 35}},    {"pressed4", {592, 70, 148, 35}},
    {"highlight5", {0, 140, 148, 35}},   {"highlight6", {296, 140, 148, 35}},
    {"highlight7", {148, 140, 148, 35}}, {"highlight8", {592, 140, 148, 35}},
    {"highlight9", {444, 140, 148, 35}},
};

// 343, 342, 345: the sub-menu backgrounds with their items in the normal look.
constexpr Region k343[] = {
    {"item0", {11, 60, 192, 32}},  {"item1", {11, 96, 192, 32}},  {"item2", {11, 132, 192, 32}},
    {"item3", {11, 168, 192, 32}}, {"item4", {11, 204, 192, 32}}, {"item5", {11, 240, 192, 32}},
    {"back", {11, 408, 100, 32}},
};
constexpr Region k342[] = {
    {"item0", {11, 60, 160, 32}},  {"item1", {11, 96, 160, 32}},  {"item2", {11, 132, 160, 32}},
    {"item3", {11, 168, 160, 32}}, {"item4", {11, 204, 160, 32}}, {"item5", {11, 240, 160, 32}},
    {"item6", {11, 276, 160, 32}}, {"back", {11, 408, 100, 32}},
};
constexpr Region k345[] = {
    {"item0", {11, 60, 160, 32}},
    {"item1", {11, 98, 160, 32}},
    {"back", {11, 408, 100, 32}},
};

// 344: the sub-menus' highlighted items: codes 0-5 (character menu, 192 x 32),
// 6-17 (options and network menus, 160 x 32; 16 and 17 the disabled sound and
// music items) and the back button of each menu (variant 0-2, 100 x 32).
constexpr Region k344[] = {
    {"code0", {0, 0, 192, 32}},      {"code1", {192, 0, 192, 32}},    {"code2", {384, 0, 192, 32}},
    {"code3", {0, 32, 192, 32}},     {"code4", {192, 32, 192, 32}},   {"code5", {384, 32, 192, 32}},
    {"code6", {0, 64, 160, 32}},     {"code7", {160, 64, 160, 32}},   {"code8", {320, 64, 160, 32}},
    {"code9", {480, 64, 160, 32}},   {"code10", {0, 96, 160, 32}},    {"code11", {160, 96, 160, 32}},
    {"code12", {320, 96, 160, 32}},  {"code14", {0, 128, 160, 32}},   {"code15", {160, 128, 160, 32}},
    {"code16", {320, 128, 160, 32}}, {"code17", {480, 128, 160, 32}}, {"back0", {0, 160, 100, 32}},
    {"back1", {100, 160, 100, 32}},  {"back2", {200, 160, 100, 32}},
};

// 347 (music) and 346 (speed): panel items of 120 x 28 in four looks by
// column: highlighted, highlighted and current, normal, current.
constexpr Region k347[] = {
    {"highlighted", {0, 0, 120, 224}},
    {"highlighted_current", {120, 0, 120, 224}},
    {"normal", {240, 0, 120, 224}},
    {"current", {360, 0, 120, 224}},
};
constexpr Region k346[] = {
    {"highlighted", {0, 0, 120, 140}},
    {"highlighted_current", {120, 0, 120, 140}},
    {"normal", {240, 0, 120, 140}},
    {"current", {360, 0, 120, 140}},
};

// 174: the expert parlour's page buttons (80 x 24).
constexpr Region k174[] = {
    {"previous", {0, 0, 80, 24}},
    {"join", {80, 0, 80, 24}},
    {"next", {160, 0, 80, 24}},
    {"exit", {240, 0, 80, 24}},
};

// 192: the character list's column headers; pressed looks 40 rows lower.
constexpr Region k192[] = {
    {"rating", {0, 0, 30, 20}},
    {"results", {30, 0, 40, 20}},
    {"games", {70, 0, 30, 20}},
    {"sex", {100, 0, 30, 20}},
    {"age", {130, 0, 26, 20}},
    {"name", {0, 20, 112, 20}},
    {"filler", {112, 20, 18, 20}},
    {"rating_pressed", {0, 40, 30, 20}},
    {"results_pressed", {30, 40, 40, 20}},
    {"games_pressed", {70, 40, 30, 20}},
    {"sex_pressed", {100, 40, 30, 20}},
    {"age_pressed", {130, 40, 26, 20}},
    {"name_pressed", {0, 60, 112, 20}},
};

// 137: the score chart's page; its title band.
constexpr Region k137[] = {{"title", {0, 13, 536, 31}}};

// 171: the assistant panel's background and its button faces below it.
constexpr Region k171[] = {
    {"panel", {0, 0, 432, 160}},
    {"buttons_wide", {0, 160, 138, 66}},
    {"buttons_small", {138, 160, 130, 60}},
};

// 336: the repeat panel's background and its buttons.
constexpr Region k336[] = {
    {"panel", {0, 0, 131, 152}},          {"again", {0, 152, 54, 22}},
    {"again_pressed", {0, 174, 54, 22}},  {"end", {54, 152, 54, 22}},
    {"end_pressed", {54, 174, 54, 22}},   {"step", {108, 152, 26, 20}},
    {"step_pressed", {108, 172, 26, 20}}, {"step_idle", {108, 192, 26, 20}},
    {"panel_end", {0, 218, 131, 152}},
};

// 221: the win dialog's page; below it the winner selector's frames and the
// markers between the paying and the winning cells, one for a self-draw and
// one for a discard win. The two pieces share seven columns, which stay
// transparent in both.
constexpr Region k221[] = {
    {"page", {0, 0, 455, 400}},
    {"frame", {0, 400, 68, 99}},
    {"frame_focus", {68, 400, 68, 99}},
    {"marker_self_draw", {136, 400, 47, 42}},
    {"marker_discard", {176, 400, 47, 42}},
};

// 178: the scoring quiz's background, correct marks and cover patches.
constexpr Region k178[] = {
    {"page", {0, 0, 455, 320}},
    {"mark_yaku", {0, 320, 106, 101}},
    {"mark_round", {108, 320, 32, 32}},
    {"cover_han", {160, 320, 28, 21}},
    {"cover_fu", {188, 320, 21, 21}},
    {"cover_limit", {160, 341, 71, 20}},
    {"cover_points2", {160, 361, 71, 21}},
};

// 1001: key labels of the hand's places 0-13 (16 x 16), plain and greyed.
constexpr Region k1001[] = {
    {"plain", {0, 0, 16, 224}},
    {"greyed", {16, 0, 16, 224}},
};

// 168: the danger dots' frame and one 4 x 4 dot per danger value 0-255.
constexpr Region k168[] = {
    {"frame", {0, 0, 16, 10}},
    {"dots", {0, 10, 1024, 4}},
};

// 138: stick pictures (9 x 62) and the seat-information background.
constexpr Region k138[] = {
    {"stick_10000", {0, 0, 9, 62}},
    {"stick_5000", {9, 0, 9, 62}},
    {"stick_1000", {18, 0, 9, 62}},
    {"stick_100", {27, 0, 9, 62}},
    // The same sticks while they are on their way to a wallet.
    {"arriving_10000", {36, 0, 9, 62}},
    {"arriving_5000", {45, 0, 9, 62}},
    {"arriving_1000", {54, 0, 9, 62}},
    {"arriving_100", {63, 0, 9, 62}},
    {"seat_info", {0, 62, 188, 144}},
};

// 164: table parts: the dice box, dice and their shadows, seat lamps, riichi
// sticks, first-dealer markers, wind marks, the seat map and the pictures of
// the pause and blink panels.
constexpr Region k164[] = {
    {"box_frame", {0, 0, 144, 128}},       {"box_background", {0, 128, 144, 128}},
    {"dice_0", {144, 0, 96, 18}},          {"dice_1", {144, 20, 120, 21}},
    {"dice_2", {144, 42, 96, 18}},         {"dice_3", {144, 62, 120, 21}},
    {"dice_shadow", {240, 4, 18, 14}},     {"dice_shadow_sideways", {264, 24, 21, 17}},
    {"lamp", {160, 88, 15, 14}},           {"lamp_dealer", {175, 88, 15, 14}},
    {"riichi_stick", {156, 148, 72, 9}},   {"riichi_stick_sideways", {144, 85, 9, 72}},
    {"yakitori", {176, 160, 16, 16}},      {"winds", {144, 192, 64, 16}},
    {"dealer_large_0", {0, 256, 160, 32}}, {"dealer_large_2", {0, 288, 160, 32}},
    {"dealer_large_1", {0, 320, 128, 40}}, {"dealer_large_3", {0, 360, 128, 40}},
    {"map", {0, 400, 160, 160}},           {"pause", {164, 400, 100, 80}},
    {"blink", {164, 480, 100, 80}},        {"dealer_small_0", {0, 560, 128, 24}},
    {"dealer_small_2", {0, 584, 128, 24}}, {"dealer_small_1", {0, 608, 96, 32}},
    {"dealer_small_3", {0, 640, 96, 32}},
};

// 170: the bar: menu button, in-game menu pieces, round-strip pieces and
// the action-bar buttons (ids 0-9, 36 x 24, without and with key hints).
constexpr Region k170[] = {
    {"menu_button", {0, 16, 308, 24}},  {"separator", {0, 72, 110, 8}},
    {"check", {0, 81, 32, 20}},         {"arrow", {32, 81, 16, 20}},
    {"round_winds", {0, 102, 64, 24}},  {"round_numbers", {112, 102, 64, 24}},
    {"strip_pieces", {0, 126, 56, 24}}, {"strip_digits", {56, 126, 80, 24}},
    {"actions", {0, 150, 360, 144}},
};

constexpr Picture kPictures[] = {
    {id::kPalette, 16, 16, 8, "the application palette: one pixel per colour", {}},
    {id::kButtonGraphic, 288, 200, 24, "slider, check and radio glyphs, gauge cells, digit font 2", k142},
    {id::kDigits1, 192, 100, 24, "digit font 1", k149},
    {id::kDialogBackground, 1024, 768, 24, "the dialogs' tiled background", {}},
    {id::kDigits0, 720, 336, 24, "push-button faces and digit font 0", k230},
    {id::kTileDesigns, 792, kDesignBand* static_cast<int>(std::size(kDesigns)), 24,
     "a standing and a lying tile of each design; the large bodies, edges and marks", k242},
    {id::kTileGrid, 216, 112, 24, "tile faces of the tile grid", k355},
    {id::kTilePicker, 604, 290, 24, "tile faces and strips of the tile picker", k166},
    {id::kTabSkin, 160, 186, 24, "tab control and page frame skin", k1003},
    // Screens of the menus and parlours.
    {140, 640, 480, 24, "opening and network loading screen", {}},
    {151, 640, 480, 24, "main menu", k151},
    {154, 640, 480, 24, "beginner parlour", {}},
    {161, 640, 480, 24, "expert parlour: hall and ranking page", {}},
    {162, 640, 480, 24, "expert parlour: table 1", {}},
    {165, 640, 480, 24, "expert parlour: table 2", {}},
    {167, 640, 480, 24, "expert parlour: table 3", {}},
    {339, 640, 480, 24, "expert parlour: table 4", {}},
    {342, 640, 480, 24, "options menu", k342},
    {343, 640, 480, 24, "character menu", k343},
    {345, 640, 480, 24, "network menu", k345},
    {348, 640, 480, 24, "logo", {}},
    {349, 640, 480, 24, "local-rule choice", {}},
    {350, 640, 480, 24, "menu-bar screen and free game background", {}},
    {353, 640, 480, 24, "research game background", {}},
    {245, 740, 175, 24, "main menu buttons, highlighted and pressed", k245},
    {344, 640, 192, 24, "sub-menu items, highlighted", k344},
    {346, 480, 140, 24, "speed panel", k346},
    {347, 480, 224, 24, "music panel", k347},
    {174, 320, 24, 24, "expert parlour page buttons", k174},
    // Dialogs and tools.
    {192, 156, 80, 24, "character list column headers", k192},
    {137, 536, 424, 24, "score chart page", k137},
    {220, 467, 377, 24, "game result page", {}},
    {221, 455, 500, 24, "win dialog page, selector frames and markers", k221},
    {228, 485, 238, 24, "fu table page", {}},
    {178, 455, 424, 24, "scoring quiz page, marks and cover patches", k178},
    {351, 485, 238, 24, "fu breakdown page", {}},
    {171, 432, 226, 24, "assistant panel and its buttons", k171},
    {188, 56, 36, 24, "tile-name panel", {}},
    {336, 134, 370, 24, "repeat panel and its buttons", k336},
    // Table sheets (the tile sets are laid out in TileLayout.h).
    {163, 3168, 6 * 58, 24, "large tile faces, one band per design", {}},
    {243, 2464, 516, 24, "small tile faces, bodies, edges, marks and masks", {}},
    {164, 288, 672, 24, "table parts", k164},
    {168, 1024, 14, 24, "danger dots", k168},
    {170, 360, 294, 24, "bar: menu button, menu pieces, round strip, action buttons", k170},
    {138, 188, 206, 24, "point sticks and seat information", k138},
    {139, 124, 80, 24, "pop-up background", {}},
    {148, 297, 82, 24, "banner", {}},
    {187, 560, 320, 24, "tutorial and advice page", {}},
    {1000, 16, 16, 24, "placeholder sheet", {}},
    {1001, 32, 224, 24, "key labels of the hand's places", k1001},
};

constexpr Archive kArchives[] = {
    {"REACH", "the riichi cut-ins: \"リーチ・大・北\" ... for the three table sizes and four positions"},
    {"EXPERT_MASTER", "the expert parlour's host speaking (\"SELIF\", 120 x 128)"},
    {"TUTORIAL_MASTER", "the beginner parlour's host speaking (\"SELIF\", 120 x 128)"},
};

constexpr DigitFont kDigitFonts[] = {
    {id::kDigits0,
     {0, 10, 18, 28, 36, 48, 58, 67, 78, 88},
     {10, 8, 10, 8, 12, 10, 9, 11, 10, 9},
     0,
     0,
     14,
     17},
    {id::kDigits1,
     {0, 19, 33, 52, 72, 93, 112, 132, 153, 172},
     {19, 14, 19, 20, 21, 19, 20, 19, 19, 19},
     0,
     0,
     27,
     30},
    {id::kButtonGraphic,
     {0, 10, 18, 27, 36, 44, 54, 62, 72, 81},
     {10, 8, 9, 9, 8, 10, 8, 10, 9, 8},
     89,
     6,
     19,
     22},
};
} // namespace

std::span<const std::string_view> TileDesigns() { return kDesigns; }

std::span<const Picture> Pictures() { return kPictures; }

std::span<const Archive> Archives() { return kArchives; }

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
