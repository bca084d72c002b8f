#include "screen/WindowLayouts.h"

#include "screen/ScreenLayout.h"
#include "screen/ScreenPanels.h"

#include <algorithm>
#include <vector>

using namespace screenpanel;

namespace
{

int ClampSize(int size) { return std::clamp(size, 0, CAppSettings::kSizeCount - 1); }

EngineRect RectOf(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// Sizes 0-2, slots -1 then -2. Each face (panels 1-4) with its plate (5-8)
// stands at its own seat, nearer to that seat's river and hand than to any
// other, where a late hand (full rivers with the riichi tile in any row,
// four calls, every seat in riichi, the wall laid open, the hands standing
// or lying open at the hand's end) leaves the felt free. The large table
// has one such place per seat. At the middle size the top right corner
// holds one face, the right seat's; the top seat's face stands left of its
// river under its hand, its plate above it. The small table's rivers turn
// about the centre and leave two gaps a face fits, and its plates are
// narrower: the bottom-left gap holds the left seat's face with its plate
// above it, flush right left of its stick, and under that, at the bottom
// edge, the bottom seat's face with its plate above it; the top-right gap
// holds the top seat's face in the corner, its plate under it flush right,
// and the right seat's face under that, its plate under it, right of its
// stick. So a pair reads plate, face, plate, face, never two plates
// between two faces.
// The research game's wall-tiles panel, shown at the two smaller sizes,
// stands folded with its tab in the free corner between the left hand and
// the top hand; the large table draws the wall itself and never shows it.
constexpr std::array<PanelPositions, CAppSettings::kSizeCount* 2> kBuiltinLayouts = {{
    {{{0, 0},     {0, 0},     {0, 0},     {308, 648}, {812, 368}, {778, 520}, {1, 1},     {0, 0},
      {780, 0},   {80, 534},  {808, 534}, {624, 136}, {176, 358}, {76, 646},  {804, 646}, {620, 248},
      {172, 470}, {378, 432}, {572, 280}, {378, 128}, {184, 280}, {0, 0}}},
    {{{0, 0},     {0, 0},     {0, 0},     {308, 648}, {408, 256}, {434, 450}, {1, 1},     {0, 0},
      {780, 0},   {80, 534},  {808, 534}, {624, 136}, {176, 358}, {76, 646},  {804, 646}, {620, 248},
      {172, 470}, {378, 432}, {572, 280}, {378, 128}, {184, 280}, {0, 0}}},
    {{{0, 0},    {3, 0},     {0, 0},     {168, 392}, {628, 204}, {594, 356}, {1, 1},     {0, 0},
      {600, 0},  {430, 314}, {588, 88},  {262, 102}, {82, 296},  {411, 394}, {569, 168}, {243, 70},
      {63, 376}, {288, 348}, {480, 200}, {286, 48},  {92, 200},  {60, 32}}},
    {{{0, 0},    {3, 0},     {0, 0},     {168, 392}, {532, 68}, {388, 278}, {1, 1},     {0, 0},
      {600, 0},  {430, 314}, {588, 88},  {262, 102}, {96, 284}, {411, 394}, {569, 168}, {243, 70},
      {77, 364}, {288, 348}, {480, 200}, {286, 48},  {92, 200}, {60, 32}}},
    {{{7, 4},    {8, 11},    {0, 0},     {188, 384}, {508, 84}, {474, 238}, {1, 1},     {0, 0},
      {0, 240},  {56, 380},  {486, 109}, {516, 0},   {84, 262}, {56, 348},  {486, 169}, {492, 60},
      {60, 230}, {224, 316}, {420, 168}, {226, 16},  {30, 168}, {52, 36}}},
    {{{7, 4},    {8, 11},    {0, 0},     {188, 384}, {508, 10}, {474, 252}, {1, 1},     {0, 0},
      {0, 240},  {56, 380},  {486, 109}, {516, 0},   {84, 262}, {56, 348},  {486, 169}, {492, 60},
      {60, 230}, {224, 316}, {420, 168}, {226, 16},  {30, 168}, {52, 36}}},
}};

long long Overlap(const EngineRect& a, const EngineRect& b)
{
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}
} // namespace

namespace windowlayout
{
PanelPositions Builtin(int size, int layout)
{
    return kBuiltinLayouts[static_cast<std::size_t>(ClampSize(size) * 2 + (layout == -2 ? 1 : 0))];
}

int PlatePlace(const PanelPositions& record, int pos)
{
    const PanelPos& pair = record[static_cast<std::size_t>(kPlatePlaces + (pos & 3) / 2)];
    const int place = (pos & 1) == 0 ? pair.X : pair.Y;
    return place >= 0 && place < screenlayout::kPlatePlaceCount ? place : 0;
}

void SetPlatePlace(PanelPositions& record, int pos, int place)
{
    PanelPos& pair = record[static_cast<std::size_t>(kPlatePlaces + (pos & 3) / 2)];
    ((pos & 1) == 0 ? pair.X : pair.Y) = place;
}

bool IsLayoutAvailable(const CAppSettings& settings, int size, int slot)
{
    return (slot >= -2 && slot <= 0) || settings.IsPanelLayoutValid(size, slot);
}

void SaveLayout(CAppSettings& settings, int size, int slot, const CScreenPanels& panels,
                const PanelPositions& windows, const std::optional<std::array<PanelPos, 4>>& faceHomes)
{
    PanelPositions record{};
    for (int i = kTileNameWindow; i < kFirstPanel; ++i)
        record[static_cast<std::size_t>(i)] = windows[static_cast<std::size_t>(i)];
    for (int p = 0; p < kPanels; ++p)
    {
        const EngineRect r = panels.GetPanelRect(p, CScreenPanels::kTarget);
        record[static_cast<std::size_t>(kFirstPanel + p)] = {r.left, r.top};
    }
    if (faceHomes)
        for (int pos = 0; pos < 4; ++pos)
            record[static_cast<std::size_t>(kFirstPanel + kPanelFace + pos)] =
                (*faceHomes)[static_cast<std::size_t>(pos)];
    for (int pos = 0; pos < 4; ++pos)
        SetPlatePlace(record, pos, panels.GetPlatePlace(pos));
    settings.SetPanelLayout(size, slot, record);
    settings.SetLayoutPriority(panels.PanelOrderText());
}

PanelPositions ApplyLayout(const CAppSettings& settings, int size, int slot, CScreenPanels& panels)
{
    PanelPositions record{};
    if (slot < 0 || !settings.GetPanelLayout(size, slot, record))
        record = Builtin(size, slot == -2 ? -2 : -1);
    for (int p = 0; p < kPanels; ++p)
    {
        const PanelPos& pos = record[static_cast<std::size_t>(kFirstPanel + p)];
        panels.MovePanel(p, pos.X, pos.Y);
    }
    std::string order;
    if (slot < 0 || !settings.GetLayoutPriority(order) || !panels.ApplyPanelOrderText(order))
        panels.ApplyPanelOrderText({});
    panels.ResetPanelLayout(false, false);
    for (int pos = 0; pos < 4; ++pos)
    {
        panels.SetPlatePlace(pos, PlatePlace(record, pos));
        AlignNamePlate(panels, kPanelFace + pos);
    }
    return record;
}

void AlignNamePlate(CScreenPanels& panels, int p)
{
    int face = 0, plate = 0;
    if (p >= kPanelFace && p < kPanelFace + 4)
        face = p, plate = p + 4;
    else if (p >= kPanelNamePlate && p < kPanelNamePlate + 4)
        face = p - 4, plate = p;
    else
        return;
    int w = 0, h = 0, pw = 0, ph = 0;
    panels.GetPanelSize(face, w, h);
    panels.GetPanelSize(plate, pw, ph);
    const EngineRect f = panels.GetPanelRect(face);
    const EngineRect n = panels.GetPanelRect(plate);
    using screenlayout::Pair;
    const int place = panels.GetPlatePlace(face - kPanelFace);
    if (p == face)
    {
        const Pair at = screenlayout::PlateAtFace({f.left, f.top}, {w, h}, {pw, ph}, {}, place);
        panels.MovePanel(plate, at.cx, at.cy);
    }
    else
    {
        const Pair at = screenlayout::FaceAtPlate({n.left, n.top}, {w, h}, {pw, ph}, {}, place);
        panels.MovePanel(face, at.cx, at.cy);
    }
    BringFaceForward(panels, face);
}

void BringFaceForward(CScreenPanels& panels, int face)
{
    if (face < kPanelFace || face >= kPanelFace + 4)
        return;
    // The plate lies over the face's lower edge, where its points stand.
    panels.BringPanelToTop(face);
    panels.BringPanelToTop(face + kPanelNamePlate - kPanelFace);
    // A speech balloon stays readable: it opens over a neighbouring face or
    // plate and must not go under them when they come forward.
    for (int balloon = kPanelBalloon; balloon < kPanelBalloon + 4; ++balloon)
        if (panels.IsPanelVisible(balloon, CScreenPanels::kTarget))
            panels.BringPanelToTop(balloon);
    // An open tutorial or advice page is read over the table, faces included.
    for (int page : {kPanelTutorial, kPanelAdvice})
        if (panels.IsPanelVisible(page, CScreenPanels::kTarget))
            panels.BringPanelToTop(page);
    // An open in-game menu stays over everything, its deeper levels on top.
    for (int menu = kPanelMenu0; menu >= kPanelMenu2; --menu)
        if (panels.IsPanelVisible(menu, CScreenPanels::kTarget))
            panels.BringPanelToTop(menu);
}

void PlaceBanner(CScreenPanels& panels, int size)
{
    using namespace screenlayout;
    const TableLayout& t = GetTableLayout(ClampSize(size));
    const Pair tile = GetLayoutPair(t[kDrawTileSet] == 1 ? 1 : 0, 0, 0);
    const EngineRect drawing = RectOf(t[kDrawBox], t[kDrawBox + 1], t[kDrawBox + 2], t[kDrawBox + 3]);
    const EngineRect row =
        RectOf(drawing.left + t[kDrawRow], drawing.top + t[kDrawRow + 1], 4 * tile.cx, tile.cy);
    std::vector<EngineRect> shown;
    for (int p = kPanelFace; p < kPanelNamePlate + 4; ++p)
        if (panels.IsPanelVisible(p))
            shown.push_back(panels.GetPanelRect(p));
    int w = 0, h = 0;
    panels.GetPanelSize(kPanelBanner, w, h);
    const int tw = panels.GetTableWidth(), th = panels.GetTableHeight();
    // The bottom strip's 24 pixels stay free.
    const int maxX = std::max(0, tw - w), maxY = std::max(0, th - 24 - h);
    const int homeX = maxX / 2, homeY = std::max(0, (th / 2 - h) / 2);
    // What the banner covers at (x, y); -1 where it would hide the row.
    const auto cover = [&](int x, int y) -> long long
    {
        const EngineRect r = RectOf(x, y, w, h);
        if (Overlap(r, row) > 0)
            return -1;
        long long covered = Overlap(r, drawing);
        for (const EngineRect& s : shown)
            covered += Overlap(r, s);
        return covered;
    };
    long long best = cover(homeX, homeY);
    int bestX = homeX, bestY = homeY;
    long long bestDistance = 0;
    // Where the banner's own place hides nothing it stays.
    const bool homeFree = best == 0;
    for (int y = 0; y <= maxY && !homeFree; y += 2)
        for (int x = 0; x <= maxX; x += 2)
        {
            const long long covered = cover(x, y);
            if (covered < 0)
                continue;
            const long long distance = static_cast<long long>(x - homeX) * (x - homeX) +
                                       static_cast<long long>(y - homeY) * (y - homeY);
            if (best < 0 || covered < best || (covered == best && distance < bestDistance))
            {
                best = covered;
                bestDistance = distance;
                bestX = x;
                bestY = y;
            }
        }
    panels.MovePanel(kPanelBanner, bestX, bestY);
}
std::optional<screenlayout::Pair> AssistantBeside(int size, const EngineRect& panel, const EngineRect& room,
                                                  const EngineRect& window, int tableTop,
                                                  const std::vector<EngineRect>& keepClear)
{
    const screenlayout::TableLayout& t = screenlayout::GetTableLayout(ClampSize(size));
    bool covers = std::any_of(keepClear.begin(), keepClear.end(),
                              [&panel](const EngineRect& r) { return Overlap(panel, r) > 0; });
    for (int pos = 0; pos < 4 && !covers; ++pos)
        for (const std::array<int, 4>& a : screenlayout::TileAreas(t, pos))
            covers = covers || Overlap(panel, RectOf(a[0], a[1], a[2], a[3])) > 0;
    if (!covers)
        return std::nullopt;
    const int w = panel.right - panel.left, h = panel.bottom - panel.top;
    const int top = std::clamp(tableTop, room.top, std::max(room.top, room.bottom - h));
    if (window.right + w <= room.right)
        return screenlayout::Pair{window.right, top};
    if (window.left - w >= room.left)
        return screenlayout::Pair{window.left - w, top};
    return std::nullopt;
}
} // namespace windowlayout
