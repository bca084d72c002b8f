// The table's own layers: rivers, walls, riichi sticks, the first-dealer
// marker, the dice box, the seat drawing and the waits box, with their hit
// tests.

#include "engine/EngineRecords.h"
#include "engine/EngineViews.h"
#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "screen/GameScreen.h"
#include "screen/SurfacePainter.h"

#include <algorithm>

using namespace screenlayout;

namespace
{
// Tile kinds run from 0 to 33. The checks below treat a kind of 34 or more as an empty place and
// draw nothing for it.
constexpr int kNoTile = 34;
// Four sides of 17 stacks with two tiles each: 4 * 17 * 2 = 136. SegmentFirstEntry wraps its entry
// numbers at this value.
constexpr int kWallEntries = 136;
constexpr int kStacksPerSide = 17;
// Nine stacks hold the 18 entries from tail - 17 to tail. WalkStrip's lower bound for the tail and
// the offsets in kStripEmpty depend on this size.
constexpr int kStripStacks = 9;
constexpr int kStripStep = 24;
constexpr int kDiceBoxW = 144;
constexpr int kDiceBoxH = 128;
// Black laid over a called-away discard.
constexpr int kCalledDim = 3;

bool Contains(const EngineRect& r, int x, int y)
{
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so
    // adjoining rectangles never both claim a point and a rectangle without width or height is
    // never hit.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Takes a width and a height, while EngineRect holds right and bottom edges. Passing edges here
// would make the rectangle too large.
EngineRect RectOf(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// The picture size of a small tile lying in an orientation.
Pair SmallTile(int orientation) { return (orientation & 1) ? Pair{32, 34} : Pair{24, 38}; }

// River geometry by position: first tile of row 0 (relative to the river's
// place, for n tiles per row), tile and row advances, drawing order, the
// riichi tile's offset and advance and the row's start shift.
struct RiverGeometry
{
    int tileDx, tileDy;
    int rowDx, rowDy;
    // The two order flags make tiles higher on the screen come first, so that a lower tile covers
    // the edge of the one above it.
    bool rowsBackwards;
    bool tilesBackwards;
    int riichiDx, riichiDy;
    // Counted in drawing order and added to the pen as it stands, whereas tileDx and tileDy are
    // subtracted when tiles are drawn backwards. Position 2 therefore has a tile advance of -24
    // but a riichi advance of +32.
    int riichiAdvDx, riichiAdvDy;
    // Used only for rows drawn backwards, where the pen starts at the far end and must leave room
    // for the wider riichi tile.
    int shiftDx, shiftDy;
};

// Indexed by table position, not by seat. At position 1, for example, tiles run up the screen 24
// apart and rows move 32 to the right. The tile picture is 34 high, so neighbours overlap by 10
// pixels.
constexpr std::array<RiverGeometry, 4> kRiver = {{
    {24, 0, 0, 28, false, false, 0, 4, 32, 0, 0, 0},
    {0, -24, 32, 0, false, true, 8, 0, 0, 28, 0, -4},
    {-24, 0, 0, -28, true, true, 0, 0, 32, 0, -8, 0},
    {0, 24, -32, 0, true, false, 0, 0, 0, 28, 0, 0},
}};

// The entries shown empty in the dead-wall strip by replacement draws
// 0-4, counted back from the tail.
constexpr std::array<std::array<int, 4>, 5> kStripEmpty = {{
    {14, 15, 16, 17},
    {1, 15, 16, 17},
    {0, 1, 16, 17},
    {0, 1, 3, 17},
    {0, 1, 2, 3},
}};
} // namespace

// ---- rivers

int CGameScreen::GetKawaDisplayList(std::array<KawaEntry, 36>& list, int seat, int& riichiIndex) const
{
    // Set before the seat check, so a caller gets -1 for an invalid seat too.
    riichiIndex = -1;
    if (seat < 0 || seat >= 4)
        return 0;
    const RiverCopy& river = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].river;
    // The copy may come from the network: its count is bounded here.
    const int count = std::clamp(river.count, 0, RiverCopy::kEntries);
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const RiverEntryCopy& entry = river.entry[static_cast<std::size_t>(i)];
        // Skipped entries close up, so later tiles get a smaller index than in the river. If the
        // riichi tile itself is skipped, riichiIndex stays -1 and no tile is turned.
        if (m_Disp.hideCalled && entry.called)
            continue;
        // The index is translated from river order to list order: with the riichi discard at 5 and
        // one hidden call before it, the result is 4.
        if (i == river.riichiIndex)
            riichiIndex = n;
        // The write has no bound of its own. It relies on the clamped count, so
        // RiverCopy::kEntries must not exceed the 36 places of the list.
        list[static_cast<std::size_t>(n++)] = {entry.kind, entry.red ? 1 : 0, entry.called ? 1 : 0};
    }
    return n;
}

EngineRect CGameScreen::GetKawaRect(int pos) const
{
    if (!m_Disp.rivers)
        return {};
    const std::array<int, 4> area = RiverArea(Layout(), pos);
    return RectOf(area[0], area[1], area[2], area[3]);
}

// Lays out a river in drawing order for both DrawKawa and HitTestKawa, so that what is seen and
// what is hit agree. Returns the number of tiles written; count receives the length of the display
// list, which can be larger when entries have no valid kind.
int CGameScreen::WalkKawa(int pos, int seat, std::array<KawaTile, 40>& out, int& count) const
{
    pos &= 3;
    std::array<KawaEntry, 36> list{};
    int riichi = -1;
    count = GetKawaDisplayList(list, seat, riichi);
    if (count == 0)
        return 0;
    const TableLayout& t = Layout();
    const int x = t[static_cast<std::size_t>(kRivers + pos * 3)];
    const int y = t[static_cast<std::size_t>(kRivers + pos * 3 + 1)];
    // The third layout value is the number of tiles in a row. It is used as a divisor below, so it
    // is kept at 1 or more.
    const int n = std::max(1, t[static_cast<std::size_t>(kRivers + pos * 3 + 2)]);
    const RiverGeometry& g = kRiver[static_cast<std::size_t>(pos)];

    // The places: entry i at place i, the newest one the slide's gap
    // further along.
    std::array<int, 48> entryAt{};
    // -1 marks a place without a tile, which is how the gap in front of a sliding discard is
    // represented.
    entryAt.fill(-1);
    // With 8 entries, 6 per row and a gap of 2, entries 0 to 6 take places 0 to 6 and entry 7
    // takes place 9. Places becomes 10, which gives two rows, with places 7 and 8 empty.
    const int gap = std::clamp(m_Disp.discardGap[static_cast<std::size_t>(pos)], 0, n - 1);
    int places = 0;
    for (int i = 0; i < count; ++i)
    {
        const int place = i == count - 1 ? i + gap : i;
        entryAt[static_cast<std::size_t>(place)] = i;
        places = place + 1;
    }
    // The layout gives the river's upper left corner, but positions 1 to 3 begin their first row
    // elsewhere. 24 / n is the number of rows that 24 discards fill: with n = 6 position 2 starts
    // at x + 128, y + 84 and position 3 at x + 96.
    Pen first{x, y};
    if (pos == 1)
        first = {x, y + n * 24 - 20};
    else if (pos == 2)
        first = {x + n * 24 - 16, y + (24 / n) * 28 - 28};
    else if (pos == 3)
        first = {x + (24 / n) * 32 - 32, y};

    const int rows = (places - 1) / n + 1;
    const int riichiPlace = riichi;
    int k = 0;
    for (int rr = 0; rr < rows; ++rr)
    {
        // rr counts rows as they are drawn, row as they are filled. Pixel places and entry numbers
        // must use row, or reversed rivers would show their rows swapped.
        const int row = g.rowsBackwards ? rows - 1 - rr : rr;
        // The last row may be short. Its length includes the empty places of a slide, so the
        // newest tile keeps its distance.
        const int inRow = std::min(n, places - row * n);
        const bool riichiHere = riichiPlace >= 0 && riichiPlace / n == row;
        const Pen start{first.x + row * g.rowDx, first.y + row * g.rowDy};
        Pen pen = start;
        // The pen starts at the row's last tile. At position 1 a full row with a riichi tile
        // starts at 5 * -24 - 4 = -124. When the riichi tile is not the first, four advances of 24
        // and one of 28 bring the first tile back to 0.
        if (g.tilesBackwards)
            pen = {start.x + (inRow - 1) * g.tileDx + (riichiHere ? g.shiftDx : 0),
                   start.y + (inRow - 1) * g.tileDy + (riichiHere ? g.shiftDy : 0)};
        for (int c = 0; c < inRow; ++c)
        {
            const int column = g.tilesBackwards ? inRow - 1 - c : c;
            const int place = row * n + column;
            const int entry = entryAt[static_cast<std::size_t>(place)];
            // Testing the entry as well keeps an empty place from being treated as the riichi
            // tile; it then takes the normal advance.
            const bool isRiichi = place == riichiPlace && entry >= 0;
            // An entry with an invalid kind is left out of the result, but the pen still moves on,
            // so its place stays free and the other tiles do not shift.
            if (entry >= 0 && list[static_cast<std::size_t>(entry)].kind >= 0 &&
                list[static_cast<std::size_t>(entry)].kind < kNoTile && k < 40)
                out[static_cast<std::size_t>(k++)] = {entry, pen.x + (isRiichi ? g.riichiDx : 0),
                                                      pen.y + (isRiichi ? g.riichiDy : 0),
                                                      isRiichi ? (pos + 1) & 3 : pos};
            // The riichi tile lies a quarter turn from its neighbours, so it takes its own
            // advance: 32 instead of 24 at positions 0 and 2, 28 instead of 24 at positions 1 and
            // 3.
            if (isRiichi)
            {
                pen.x += g.riichiAdvDx;
                pen.y += g.riichiAdvDy;
            }
            else if (g.tilesBackwards)
            {
                pen.x -= g.tileDx;
                pen.y -= g.tileDy;
            }
            else
            {
                pen.x += g.tileDx;
                pen.y += g.tileDy;
            }
        }
    }
    return k;
}

void CGameScreen::DrawKawa(CDibSurface& surface, int pos, int seat, uint32_t flags, EngineRect& out)
{
    // Bits 4 to 7 of the flags stand for the rivers by seat, not by position. A river whose bit is
    // clear is left as it was drawn before.
    if (((flags >> (4 + seat)) & 1) == 0)
        return;
    const EngineRect area = GetKawaRect(pos);
    // The area is restored before any tile is drawn, since a called tile may have vanished or a
    // sliding one moved since the last drawing.
    Restore(surface, area, out);
    std::array<KawaTile, 40> tiles{};
    std::array<KawaEntry, 36> list{};
    int riichi = -1;
    // WalkKawa hands back indexes into the display list, not the tiles themselves. The same list
    // is built again here so that those indexes can be resolved.
    GetKawaDisplayList(list, seat, riichi);
    int count = 0;
    const int n = WalkKawa(pos, seat, tiles, count);
    for (int i = 0; i < n; ++i)
    {
        const KawaTile& tile = tiles[static_cast<std::size_t>(i)];
        const KawaEntry& entry = list[static_cast<std::size_t>(tile.index)];
        DrawPaiSmall(surface, tile.x, tile.y, entry.kind, entry.red, tile.orientation, 2,
                     entry.called ? kCalledDim : 0, 1);
    }
    // Kept by position, and counts the tiles really drawn, so entries without a valid kind are not
    // included.
    m_DrawnRiver[static_cast<std::size_t>(pos & 3)] = n;
    // Comes last, as in the other draw methods here, so that whatever it puts over the area is not
    // covered by what was just drawn.
    PanelsOver(area, surface, flags);
}

// Returns the index in the display list, or -1. While called tiles are hidden this differs from
// the index in the river, so it has to be resolved through GetKawaDisplayList.
int CGameScreen::HitTestKawa(int pos, int x, int y) const
{
    const int seat = SeatAt(pos & 3);
    if (seat < 0 || !m_Disp.rivers)
        return -1;
    std::array<KawaTile, 40> tiles{};
    int count = 0;
    const int n = WalkKawa(pos, seat, tiles, count);
    // Neighbouring tiles overlap by their thickness: the one drawn on top
    // is hit.
    for (int i = n - 1; i >= 0; --i)
    {
        const KawaTile& tile = tiles[static_cast<std::size_t>(i)];
        const Pair size = SmallTile(tile.orientation);
        if (Contains(RectOf(tile.x, tile.y, size.cx, size.cy), x, y))
            return tile.index;
    }
    return -1;
}

// ---- walls

bool CGameScreen::IsEntryShown(int entry) const
{
    const WallCopy& wall = m_Engine.View().GetShownCopy().wall;
    if (entry < 0 || entry >= kWallEntries)
        return false;
    // An entry counts as standing on the wall when its third value is 0 and its first is a valid
    // kind. The range check above must come first, because the entry is used as an index here.
    const auto& place = wall.place[static_cast<std::size_t>(entry)];
    return place[2] == 0 && place[0] < kNoTile;
}

// Converts a place on the table to an entry number; the result is the even entry of the stack's
// pair, which is its upper tile. Entry 0 is at the wall break, and the sides follow with falling
// side numbers.
int CGameScreen::SegmentFirstEntry(int side, int stack) const
{
    // Tells how many sides lie between the break and this one. Adding 4 keeps the remainder from
    // going negative for a side numbered above the break side.
    const int i = ((m_Disp.breakSide & 3) - side + 4) % 4;
    const int e = std::clamp(m_Disp.breakOffset, 0, 16);
    // With the break on side 2 at offset 5, stack 5 of that side gives 0 and stack 16 gives 22.
    // Side 1 continues at stack 0 with 2 * (17 - 5) = 24.
    const int first = 2 * (kStacksPerSide * i - e + stack);
    // Stacks before the break come out negative, and % keeps the sign in C++, hence the second
    // step: -2 becomes 134, the last stack of the wall.
    return ((first % kWallEntries) + kWallEntries) % kWallEntries;
}

// Returns the indicator slot from 1 to 5, or 0 for any other stack. With the tail at 135, the
// slots start at entries 130, 128, 126, 124 and 122. Expects the first entry of a stack, since the
// second would not match.
int CGameScreen::DoraSlotOfStack(int firstEntry) const
{
    const int tail = m_Engine.View().GetShownCopy().wall.tail;
    for (int k = 1; k <= 5; ++k)
        if (firstEntry == tail - 3 - 2 * k)
            return k;
    return 0;
}

// Decides whether both tiles of a stack lie face up side by side. Peeking opens any stack,
// whatever its slot; otherwise the stack must be an indicator in state 2, and slots 2 to 5 also
// need the kan dora rule.
bool CGameScreen::StackLaidOpen(int slot) const
{
    if (m_Disp.wallPeek)
        return true;
    // Slot 0 has to be turned away here, because slot - 1 is used as an index below.
    if (slot == 0 || !m_Disp.ura || !m_Disp.doraRule || (slot > 1 && !m_Disp.kanDoraRule))
        return false;
    return m_Disp.doraState[static_cast<std::size_t>(slot - 1)] == 2;
}

EngineRect CGameScreen::GetWallRect(int segment) const
{
    if (!m_Disp.wall)
        return {};
    const TableLayout& t = Layout();
    // The strip has a single layout record, so any segment asked for leads to record 0.
    const int record = t[kWallAsStrip] != 0 ? 0 : (segment & 3);
    return RectOf(WallField(t, record, kWallX) + WallField(t, record, kWallLower),
                  WallField(t, record, kWallX + 1) + WallField(t, record, kWallLower + 1),
                  WallField(t, record, kWallX + 2), WallField(t, record, kWallX + 3));
}

// Lists one side's tiles in drawing order: lower row, upper row, then opened indicator stacks.
// Drawing, hit test, tile rectangles and the face-up list all use this order, and the hit test
// relies on later tiles lying on top.
int CGameScreen::WalkWall(int segment, std::array<WallTile, 80>& out) const
{
    const TableLayout& t = Layout();
    const int side = WallField(t, segment, kWallSide) & 3;
    const int x = WallField(t, segment, kWallX);
    const int y = WallField(t, segment, kWallX + 1);
    const Pen lower{x + WallField(t, segment, kWallLower), y + WallField(t, segment, kWallLower + 1)};
    const Pen step{WallField(t, segment, kWallStep), WallField(t, segment, kWallStep + 1)};
    const Pen upperOffset{WallField(t, segment, kWallUpper), WallField(t, segment, kWallUpper + 1)};
    const Pen turning{WallField(t, segment, kWallTurning), WallField(t, segment, kWallTurning + 1)};
    const Pen firstOpen{WallField(t, segment, kWallFirstOpen), WallField(t, segment, kWallFirstOpen + 1)};
    const Pen secondOpen{WallField(t, segment, kWallSecondOpen), WallField(t, segment, kWallSecondOpen + 1)};
    // Sides 1 and 2 are visited with rising stack numbers, the others with falling ones. Below, v
    // is the step of the visit and gives the pixel place, while stack is the place in the wall and
    // gives the entry. The two must not be mixed up.
    const bool forward = side == 1 || side == 2;

    // Marks by stack number those already laid open, so that the upper row does not draw their
    // first tile a second time.
    std::array<bool, kStacksPerSide> firstDrawn{};
    int n = 0;
    const auto add = [&](const WallTile& tile)
    {
        if (n < 80)
            out[static_cast<std::size_t>(n++)] = tile;
    };
    // A winner's indicator stacks lie open on the wall, so they go on top of
    // it: on the side walls the next stack stands across their lower half.
    std::array<WallTile, 10> laidOpen{};
    // Five indicator slots with two tiles each fill the ten places. They are held back here and
    // appended after the upper row.
    int open = 0;
    // The lower row.
    for (int v = 0; v < kStacksPerSide; ++v)
    {
        const int stack = forward ? v : kStacksPerSide - 1 - v;
        const int first = SegmentFirstEntry(side, stack);
        const int slot = DoraSlotOfStack(first);
        const Pen place{lower.x + v * step.x, lower.y + v * step.y};
        if (StackLaidOpen(slot))
        {
            const WallTile a{first, stack, place.x + firstOpen.x, place.y + firstOpen.y, 2, 1, side, false};
            const WallTile b{first + 1, stack, place.x + secondOpen.x, place.y + secondOpen.y, 2, 1,
                             side,      false};
            // Sets which of the two opened tiles is drawn later and so covers the other where they
            // overlap: the second on sides 0 and 1, the first on sides 2 and 3.
            const bool firstFirst = side == 0 || side == 1;
            for (const WallTile& tile :
                 firstFirst ? std::array<WallTile, 2>{a, b} : std::array<WallTile, 2>{b, a})
                if (IsEntryShown(tile.entry))
                {
                    // Peeking lays every stack open in its place in the row.
                    if (m_Disp.wallPeek)
                        add(tile);
                    else if (open < static_cast<int>(laidOpen.size()))
                        laidOpen[static_cast<std::size_t>(open++)] = tile;
                }
            firstDrawn[static_cast<std::size_t>(stack)] = true;
        }
        else if (IsEntryShown(first + 1))
        {
            const bool turningHere = slot > 0 && m_Disp.doraState[static_cast<std::size_t>(slot - 1)] == 1;
            // The edge depends on what lies above the lower tile: 1 when nothing does, 4 when the
            // upper tile is an indicator in state 1, 2 under an ordinary upper tile.
            const int edge = !IsEntryShown(first) ? 1 : turningHere ? 4 : 2;
            add({first + 1, stack, place.x, place.y, 0, edge, side, false});
        }
    }
    // Peeking has put both tiles of every stack into the lower row, so no upper row is left to
    // draw.
    if (m_Disp.wallPeek)
        return n;
    // The upper row. A tile's thickness shows only where the row leaves it
    // in sight: on the long sides while the next stack still has its lower
    // tile, and after a turning indicator the next tile's edge is drawn anew.
    const auto firstOfVisit = [&](int v)
    { return SegmentFirstEntry(side, forward ? v : kStacksPerSide - 1 - v); };
    // Gives the indicator state by visiting step. Steps outside the row give 0, so the loop below
    // may ask for the stack before the first one.
    const auto stateOfVisit = [&](int v)
    {
        if (v < 0 || v >= kStacksPerSide)
            return 0;
        const int slot = DoraSlotOfStack(firstOfVisit(v));
        return slot > 0 ? std::clamp(m_Disp.doraState[static_cast<std::size_t>(slot - 1)], 0, 2) : 0;
    };
    const auto nextHasLower = [&](int v)
    { return v + 1 < kStacksPerSide && IsEntryShown(firstOfVisit(v + 1) + 1); };
    for (int v = 0; v < kStacksPerSide; ++v)
    {
        const int stack = forward ? v : kStacksPerSide - 1 - v;
        const int first = SegmentFirstEntry(side, stack);
        if (firstDrawn[static_cast<std::size_t>(stack)] || !IsEntryShown(first))
            continue;
        const int state = stateOfVisit(v);
        // An upper tile stands at its lower tile's place plus a fixed offset. An indicator in
        // state 1 is moved further by the turning offset.
        Pen place{lower.x + v * step.x + upperOffset.x, lower.y + v * step.y + upperOffset.y};
        if (state == 1)
        {
            place.x += turning.x;
            place.y += turning.y;
        }
        int edge = 0;
        // Sides 1 and 3 show no edge on the upper row, except for an indicator in state 1 on side
        // 3. The tests on neighbouring stacks matter only for sides 0 and 2.
        if (side == 1 || side == 3)
            edge = side == 3 && state == 1 ? 1 : 0;
        else if (stateOfVisit(v - 1) == 1 && state != 1)
        {
            edge = 3;
            // This extra tile takes the same place as the stack's own tile and is added first, so
            // the own tile is drawn over it. A backwards search also meets the own tile first, so
            // the extra one does not change what is hit.
            if (nextHasLower(v))
                add({firstOfVisit(v + 1) + 1, stack, place.x, place.y, state, 1, side, true});
        }
        else
            edge = nextHasLower(v) ? 1 : 0;
        add({first, stack, place.x, place.y, state, edge, side, true});
    }
    for (int i = 0; i < open; ++i)
        add(laidOpen[static_cast<std::size_t>(i)]);
    return n;
}

void CGameScreen::DrawWall(CDibSurface& surface, int segment, uint32_t flags, EngineRect& out)
{
    // Any of the wall bits redraws the side completely; there is no drawing of single stacks.
    if ((flags & kWallBits) == 0 || !m_Engine.View().GetShownCopy().wall.present)
        return;
    const TableLayout& t = Layout();
    const EngineRect area = RectOf(WallField(t, segment, kWallX), WallField(t, segment, kWallX + 1),
                                   WallField(t, segment, kWallX + 2), WallField(t, segment, kWallX + 3));
    Restore(surface, area, out);
    const WallCopy& wall = m_Engine.View().GetShownCopy().wall;
    std::array<WallTile, 80> tiles{};
    const int n = WalkWall(segment, tiles);
    for (int i = 0; i < n; ++i)
    {
        const WallTile& tile = tiles[static_cast<std::size_t>(i)];
        // The walk carries entry numbers only. Kind and red mark are read from the wall copy here.
        const auto& place = wall.place[static_cast<std::size_t>(tile.entry)];
        DrawPaiSmall(surface, tile.x, tile.y, place[0], place[1], tile.orientation, tile.style, 0, tile.mark);
    }
    // The dice guide counts the stacks up to the wall break.
    const int side = WallField(t, segment, kWallSide) & 3;
    if (m_Disp.guide && m_Disp.guideCount > 0)
    {
        const int g = m_Disp.guideCount;
        // A count past the 17th stack goes on to the neighbouring side: 12 is stack 11 of the
        // guide side, while 18 is stack 0 of side (guideSide + 3) & 3.
        const bool beyond = g - 1 > 16;
        const int guideSide = beyond ? (m_Disp.guideSide + 3) & 3 : m_Disp.guideSide & 3;
        const int stack = beyond ? g - 18 : g - 1;
        if (guideSide == side && stack >= 0 && stack < kStacksPerSide)
        {
            const bool forward = side == 1 || side == 2;
            // Must follow the same visiting direction as WalkWall, or the number would appear over
            // the mirrored stack.
            const int v = forward ? stack : kStacksPerSide - 1 - stack;
            const int px = WallField(t, segment, kWallX) + WallField(t, segment, kWallLower) +
                           v * WallField(t, segment, kWallStep) + WallField(t, segment, kWallUpper);
            const int py = WallField(t, segment, kWallX + 1) + WallField(t, segment, kWallLower + 1) +
                           v * WallField(t, segment, kWallStep + 1) + WallField(t, segment, kWallUpper + 1);
            const Pair size = GetLayoutPair(1, side, 0);
            const EngineRect box{px, py + 4, px + size.cx, py + size.cy};
            // The number has colour 2 while the count is below the target and colour 1 from there
            // on. It is drawn twice, the second time one pixel up and left in the other colour, so
            // that it stands out from the tiles.
            const int colour = g < m_Disp.guideTarget ? 2 : 1;
            DrawBoxNumber(surface, box, g, 0, colour);
            DrawBoxNumber(surface, {box.left - 1, box.top - 1, box.right - 1, box.bottom - 1}, g, 0,
                          colour == 2 ? 1 : 2);
        }
    }
    PanelsOver(area, surface, flags);
}

// Lays out the dead wall as a row of nine stacks, the one at the tail on the left. Like WalkWall
// it yields the lower row first, then the upper, in drawing order.
int CGameScreen::WalkStrip(std::array<WallTile, 40>& out) const
{
    const TableLayout& t = Layout();
    const WallCopy& wall = m_Engine.View().GetShownCopy().wall;
    // With a tail of at least 17, the lowest entry of the strip, tail - 17, is still 0 or more.
    const int tail = std::clamp(wall.tail, 17, kWallEntries - 1);
    const int r = std::clamp(wall.rinshanDrawn, 0, 4);
    // Unlike IsEntryShown, this ignores the entry's third value and takes the gaps from
    // kStripEmpty. Four of the 18 entries are empty for any number of draws: after one replacement
    // draw tail - 1 is gone, and tail - 14 has joined at the other end.
    const auto shown = [&](int entry)
    {
        for (int back : kStripEmpty[static_cast<std::size_t>(r)])
            if (entry == tail - back)
                return false;
        return entry >= 0 && entry < kWallEntries && wall.place[static_cast<std::size_t>(entry)][0] < kNoTile;
    };
    const int x = WallField(t, 0, kWallX);
    const int y = WallField(t, 0, kWallX + 1);
    const Pen lower{x + WallField(t, 0, kWallLower), y + WallField(t, 0, kWallLower + 1)};
    const Pen upper{x + WallField(t, 0, kWallUpper), y + WallField(t, 0, kWallUpper + 1)};
    std::array<bool, kStripStacks> firstDrawn{};
    int n = 0;
    const auto add = [&](const WallTile& tile)
    {
        if (n < 40)
            out[static_cast<std::size_t>(n++)] = tile;
    };
    for (int v = 0; v < kStripStacks; ++v)
    {
        // With the tail at 135, stack 0 holds entries 134 and 135 and stack 2 holds 130 and 131.
        // The first is the upper tile, the second the lower.
        const int first = tail - 1 - 2 * v;
        const int second = tail - 2 * v;
        // Stacks 2 to 6 are slots 1 to 5. This matches DoraSlotOfStack: the first entry of stack 2
        // is tail - 5, which is tail - 3 - 2 * 1.
        const int slot = v >= 2 && v <= 6 ? v - 1 : 0;
        const int px = lower.x + v * kStripStep;
        if (StackLaidOpen(slot))
        {
            // The two opened tiles are set 28 pixels apart, from -18 to +10. The picture is 38
            // high, so the second tile, drawn later, covers the lowest 10 pixels of the first.
            if (shown(first))
                add({first, v, px, lower.y - 18, 2, 1, 0, false});
            if (shown(second))
                add({second, v, px, lower.y + 10, 2, 1, 0, false});
            firstDrawn[static_cast<std::size_t>(v)] = true;
        }
        else if (shown(second))
            add({second, v, px, lower.y, 0, shown(first) ? 2 : 1, 0, false});
    }
    if (m_Disp.wallPeek)
        return n;
    const auto stateOfStack = [&](int v)
    {
        const int slot = v >= 2 && v <= 6 ? v - 1 : 0;
        return slot > 0 ? std::clamp(m_Disp.doraState[static_cast<std::size_t>(slot - 1)], 0, 2) : 0;
    };
    for (int v = 0; v < kStripStacks; ++v)
    {
        const int first = tail - 1 - 2 * v;
        if (firstDrawn[static_cast<std::size_t>(v)] || !shown(first))
            continue;
        const int state = stateOfStack(v);
        // The right end of the strip shows an upper tile's thickness only
        // while the lower tile beside it is still there.
        int edge = 1;
        // Stacks 6 and 7 look at entries tail - 14 and tail - 16, the lower tiles of stacks 7 and
        // 8. Stack 8 has no neighbour to its right and shows no edge.
        if (v > 0 && stateOfStack(v - 1) == 1 && state != 1)
            edge = 3;
        else if (v == 6)
            edge = shown(tail - 14) ? 1 : 0;
        else if (v == 7)
            edge = shown(tail - 16) ? 1 : 0;
        else if (v == 8)
            edge = 0;
        add({first, v, upper.x + v * kStripStep, upper.y, state, edge, 0, true});
    }
    return n;
}

void CGameScreen::DrawWallStrip(CDibSurface& surface, uint32_t flags, EngineRect& out)
{
    if ((flags & kWallBits) == 0 || !m_Engine.View().GetShownCopy().wall.present)
        return;
    const TableLayout& t = Layout();
    const EngineRect area = RectOf(WallField(t, 0, kWallX), WallField(t, 0, kWallX + 1),
                                   WallField(t, 0, kWallX + 2), WallField(t, 0, kWallX + 3));
    Restore(surface, area, out);
    const WallCopy& wall = m_Engine.View().GetShownCopy().wall;
    std::array<WallTile, 40> tiles{};
    const int n = WalkStrip(tiles);
    for (int i = 0; i < n; ++i)
    {
        const WallTile& tile = tiles[static_cast<std::size_t>(i)];
        const auto& place = wall.place[static_cast<std::size_t>(tile.entry)];
        // The orientation is fixed at 0 here, because the tiles of the strip stand upright
        // whatever side they belong to.
        DrawPaiSmall(surface, tile.x, tile.y, place[0], place[1], 0, tile.style, 0, tile.mark);
    }
    PanelsOver(area, surface, flags);
}

// Returns the ground covered by wall tiles as a few rectangles, one for each unbroken run of
// stacks. Tiles come from the same walks as the drawing, so gaps left by drawn tiles split a side
// into separate runs.
std::vector<EngineRect> CGameScreen::GetWallTileRects() const
{
    std::vector<EngineRect> runs;
    if (!m_Disp.wall || !m_Engine.View().GetShownCopy().wall.present)
        return runs;
    // The tiles of a stack, then the stacks of a side that stand together,
    // each as one rectangle.
    const auto collect = [&runs](const auto& tiles, int n, int stacks, auto sizeOf)
    {
        std::vector<EngineRect> stack(static_cast<std::size_t>(stacks));
        for (int i = 0; i < n; ++i)
        {
            const WallTile& tile = tiles[static_cast<std::size_t>(i)];
            const Pair size = sizeOf(tile);
            // The tile's stack number, not its order in the walk, chooses the slot, so lower,
            // upper and opened tiles of one stack are joined into one rectangle.
            EngineRect& r = stack[static_cast<std::size_t>(std::clamp(tile.stack, 0, stacks - 1))];
            const EngineRect t = RectOf(tile.x, tile.y, size.cx, size.cy);
            r = r.IsEmpty() ? t
                            : EngineRect{std::min(r.left, t.left), std::min(r.top, t.top),
                                         std::max(r.right, t.right), std::max(r.bottom, t.bottom)};
        }
        EngineRect run;
        // Runs one step past the last stack. That step sees an empty rectangle and closes a run
        // reaching the end of the side. Stacks 0 to 4 and 9 to 16, for example, give two
        // rectangles.
        for (int v = 0; v <= stacks; ++v)
        {
            const EngineRect r = v < stacks ? stack[static_cast<std::size_t>(v)] : EngineRect{};
            if (r.IsEmpty())
            {
                if (!run.IsEmpty())
                    runs.push_back(run);
                run = {};
                continue;
            }
            run = run.IsEmpty() ? r
                                : EngineRect{std::min(run.left, r.left), std::min(run.top, r.top),
                                             std::max(run.right, r.right), std::max(run.bottom, r.bottom)};
        }
    };
    if (Layout()[kWallAsStrip] != 0)
    {
        std::array<WallTile, 40> tiles{};
        collect(tiles, WalkStrip(tiles), kStripStacks, [](const WallTile&) { return Pair{24, 38}; });
        return runs;
    }
    for (int segment = 0; segment < 4; ++segment)
    {
        std::array<WallTile, 80> tiles{};
        collect(tiles, WalkWall(segment, tiles), kStacksPerSide,
                [](const WallTile& tile) { return SmallTile(tile.orientation); });
    }
    return runs;
}

std::vector<int> CGameScreen::GetFaceUpWallEntries() const
{
    std::vector<int> entries;
    if (!m_Disp.wall || !m_Engine.View().GetShownCopy().wall.present)
        return entries;
    const auto collect = [&entries](const auto& tiles, int n)
    {
        // Style 0 is a tile lying face down; opened tiles carry 2 and upper tiles their indicator
        // state. The order of the result is the drawing order, not the order of entries.
        for (int i = 0; i < n; ++i)
            if (tiles[static_cast<std::size_t>(i)].style != 0)
                entries.push_back(tiles[static_cast<std::size_t>(i)].entry);
    };
    if (Layout()[kWallAsStrip] != 0)
    {
        std::array<WallTile, 40> tiles{};
        collect(tiles, WalkStrip(tiles));
        return entries;
    }
    for (int segment = 0; segment < 4; ++segment)
    {
        std::array<WallTile, 80> tiles{};
        collect(tiles, WalkWall(segment, tiles));
    }
    return entries;
}

// Returns 0 for no tile, 1 for the live wall, 2 for the dead wall, and 2 * slot + 1 for an
// indicator stack in state 2, which gives 3, 5, 7, 9 or 11.
int CGameScreen::HitTestWall(int segment, int x, int y) const
{
    const WallCopy& wall = m_Engine.View().GetShownCopy().wall;
    if (!wall.present || !m_Disp.wall)
        return 0;
    const auto code = [&](int firstEntry, bool strip)
    {
        const int slot = DoraSlotOfStack(firstEntry);
        if (slot > 0 && m_Disp.doraState[static_cast<std::size_t>(slot - 1)] == 2)
            return 2 * slot + 1;
        // The bound works out to tail - 14. With the tail at 135, first entries from 122 to 134
        // count as dead wall, which is seven stacks or 14 tiles. In the strip every other hit is
        // dead wall.
        if (strip || slot > 0 || firstEntry >= wall.tail - 3 - 2 * 6 + 1)
            return 2;
        return 1;
    };
    // The tile drawn last lies on top: the walk is searched backwards,
    // which also tests the upper row before the lower one.
    if (Layout()[kWallAsStrip] != 0)
    {
        std::array<WallTile, 40> tiles{};
        const int n = WalkStrip(tiles);
        // Has to be the same clamped tail as in WalkStrip, because the stack number is turned back
        // into an entry with it.
        const int tail = std::clamp(wall.tail, 17, kWallEntries - 1);
        for (int i = n - 1; i >= 0; --i)
        {
            const WallTile& tile = tiles[static_cast<std::size_t>(i)];
            if (Contains(RectOf(tile.x, tile.y, 24, 38), x, y))
                return code(tail - 1 - 2 * tile.stack, true);
        }
        return 0;
    }
    std::array<WallTile, 80> tiles{};
    const int n = WalkWall(segment & 3, tiles);
    for (int i = n - 1; i >= 0; --i)
    {
        const WallTile& tile = tiles[static_cast<std::size_t>(i)];
        const Pair size = SmallTile(tile.orientation);
        // Clearing the lowest bit turns either tile of a stack into its first entry, which is what
        // the slot search compares with.
        if (Contains(RectOf(tile.x, tile.y, size.cx, size.cy), x, y))
            return code(tile.entry & ~1, false);
    }
    return 0;
}

// ---- riichi sticks, first-dealer marker

bool CGameScreen::IsReachStickShown(int seat) const
{
    // A seat's stake lies by its river while the deposit holds it: once the
    // deposit was paid out to a winner, the sticks are gone from the table.
    const CTableCopy& shown = m_Engine.View().GetShownCopy();
    return shown.seat[static_cast<std::size_t>(seat & 3)].riichi.state != 0 && shown.reachSticks > 0;
}

void CGameScreen::DrawReachStick(CDibSurface& surface, int pos, int seat, uint32_t flags, EngineRect& out)
{
    // The riichi state of the seat or the deposit changed.
    if (((flags >> (8 + seat)) & 1) == 0 && (flags & kLayerDeposit) == 0)
        return;
    const TableLayout& t = Layout();
    // Each position has five layout values: x, y, width, height and the stick's direction.
    const int base = kSticks + pos * 5;
    const EngineRect area =
        RectOf(t[static_cast<std::size_t>(base)], t[static_cast<std::size_t>(base + 1)],
               t[static_cast<std::size_t>(base + 2)], t[static_cast<std::size_t>(base + 3)]);
    // Restored before asking whether the stick is shown, so a stick that has left the table is
    // wiped as well.
    Restore(surface, area, out);
    if (IsReachStickShown(seat))
        if (const CDibPicture* parts = m_Graphics.Sheet(CTableGraphics::kSheetParts))
        {
            const bool sideways = (t[static_cast<std::size_t>(base + 4)] & 1) != 0;
            parts->BltKeyed(surface, area.left, area.top, sideways ? 144 : 156, sideways ? 85 : 148,
                            area.right - area.left, area.bottom - area.top, CTableGraphics::kKey);
        }
    PanelsOver(area, surface, flags);
}

bool CGameScreen::HitTestReachStick(int pos, int x, int y) const
{
    const int seat = SeatAt(pos & 3);
    // The hit test depends on the hands being displayed, although it is the stick that is tested.
    if (!m_Disp.hands || seat < 0 || !IsReachStickShown(seat))
        return false;
    const TableLayout& t = Layout();
    const int base = kSticks + (pos & 3) * 5;
    return Contains(RectOf(t[static_cast<std::size_t>(base)], t[static_cast<std::size_t>(base + 1)],
                           t[static_cast<std::size_t>(base + 2)], t[static_cast<std::size_t>(base + 3)]),
                    x, y);
}

namespace
{
// The marker of the first dealer's position: its place and picture size.
EngineRect DealerMarkRect(const TableLayout& t, int pos)
{
    // Four layout values belong to a position, and the third chooses the picture: 0 gives the
    // large marker of 40 by 32, anything else the small one of 32 by 24. At odd positions width
    // and height change places.
    const int base = kDealerMarks + (pos & 3) * 4;
    const int kind = t[static_cast<std::size_t>(base + 2)];
    const bool sideways = (pos & 1) != 0;
    const Pair size =
        kind == 0 ? (sideways ? Pair{32, 40} : Pair{40, 32}) : (sideways ? Pair{24, 32} : Pair{32, 24});
    return RectOf(t[static_cast<std::size_t>(base)], t[static_cast<std::size_t>(base + 1)], size.cx, size.cy);
}
} // namespace

void CGameScreen::DrawFirstDealerMark(CDibSurface& surface, uint32_t flags, EngineRect& out)
{
    if ((flags & kDealerMark) == 0)
        return;
    const TableLayout& t = Layout();
    const int pos = m_Disp.firstDealerPos & 3;
    const EngineRect area = DealerMarkRect(t, pos);
    Restore(surface, area, out);
    const int kind = t[static_cast<std::size_t>(kDealerMarks + pos * 4 + 2)];
    const int m = m_Disp.roundWind & 3;
    // These pairs are not sizes: cx is the width of one picture in the sheet's row and cy the
    // row's top. The round wind picks the column, so wind 2 at position 0 starts at 40 * 2 = 80 in
    // the large set.
    static constexpr std::array<Pair, 4> kLarge = {{{40, 256}, {32, 320}, {40, 288}, {32, 360}}};
    static constexpr std::array<Pair, 4> kSmall = {{{32, 560}, {24, 608}, {32, 584}, {24, 640}}};
    const Pair src = (kind == 0 ? kLarge : kSmall)[static_cast<std::size_t>(pos)];
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (const CDibPicture* parts = m_Graphics.Sheet(CTableGraphics::kSheetParts))
        parts->BltKeyed(surface, area.left, area.top, src.cx * m, src.cy, w, h, CTableGraphics::kKey);
    PanelsOver(area, surface, flags);
}

bool CGameScreen::HitTestFirstDealerMark(int x, int y) const
{
    return Contains(GetFirstDealerMarkRect(), x, y);
}

EngineRect CGameScreen::GetFirstDealerMarkRect() const
{
    // A hidden marker gives an empty rectangle, so HitTestFirstDealerMark needs no check of its
    // own.
    return m_Disp.dealerMark ? DealerMarkRect(Layout(), m_Disp.firstDealerPos) : EngineRect{};
}

// ---- dice box

EngineRect CGameScreen::GetCentreRect() const
{
    const TableLayout& t = Layout();
    return RectOf(t[kCentre], t[kCentre + 1], kDiceBoxW, kDiceBoxH);
}

void CGameScreen::DrawDiceBox(CDibSurface& surface, uint32_t flags, EngineRect& out)
{
    // The box is put together in the work picture first, so nothing can be drawn without it.
    if ((flags & kDiceBox) == 0 || !m_pDiceWork)
        return;
    const CDibPicture* parts = m_Graphics.Sheet(CTableGraphics::kSheetParts);
    if (parts == nullptr)
        return;
    const TableLayout& t = Layout();
    const int ox = t[kCentre];
    const int oy = t[kCentre + 1];
    const EngineRect area = RectOf(ox, oy, kDiceBoxW, kDiceBoxH);
    out.Unite(area);
    CDibPicture& work = *m_pDiceWork;
    const uint32_t key = CTableGraphics::kKey;
    // Fills the whole work picture and so also clears the dice and numbers left from the last
    // drawing.
    parts->Blt(work, 0, 0, 0, 128, kDiceBoxW, kDiceBoxH);

    const DiceRecord& dice = m_Engine.GetDice(m_Disp.dice);
    // The heading is reduced to quarter turns in steps of four: a heading of 6 gives 1, a sideways
    // die.
    const auto orientationOf = [](const DiceDie& die) { return (die.heading / 4) & 3; };
    // A first pass places a picture 4 pixels lower than each die. It covers both dice before any
    // face is drawn, so neither picture can lie over the other die. Heights are scaled by 72 / 95,
    // so a y of 95 becomes 72.
    for (const DiceDie& die : dice.die)
    {
        const bool sideways = (orientationOf(die) & 1) != 0;
        const int s = sideways ? 17 : 14;
        parts->BltKeyed(work, die.x + 72 - s / 2, die.y * 72 / 95 + 68 - s / 2, sideways ? 264 : 240,
                        sideways ? 24 : 4, sideways ? 21 : 18, sideways ? 17 : 14, key);
    }
    // The die further up is drawn first, so the nearer one covers it where they overlap.
    const int firstDie = dice.die[0].y <= dice.die[1].y ? 0 : 1;
    for (int k = 0; k < 2; ++k)
    {
        const DiceDie& die = dice.die[static_cast<std::size_t>(k == 0 ? firstDie : 1 - firstDie)];
        const int o = orientationOf(die);
        // Faces count from 0, and the face picks the column in the sheet, so the clamp keeps the
        // source inside the six pictures of a row.
        const int v = std::clamp(die.face, 0, 5);
        static constexpr std::array<int, 4> kRowY = {0, 20, 42, 62};
        const bool sideways = (o & 1) != 0;
        const int w = sideways ? 17 : 14;
        const int h = sideways ? 21 : 18;
        parts->BltKeyed(work, die.x + 72 - w / 2, die.y * 72 / 95 + 64 - w / 2,
                        144 + (sideways ? 20 : 16) * v, kRowY[static_cast<std::size_t>(o)], w, h, key);
    }
    // The upper layer of the box goes over the dice and leaves them visible where it has the key
    // colour. The lamps and the number follow, so they stay on top.
    parts->BltKeyed(work, 0, 0, 0, 0, kDiceBoxW, kDiceBoxH, key);
    static constexpr std::array<Pair, 4> kLamps = {{{98, 104}, {119, 21}, {26, 6}, {10, 89}}};
    const CTableCopy& shown = m_Engine.View().GetShownCopy();
    for (int pos = 0; pos < 4; ++pos)
    {
        const int seat = SeatAt(pos);
        const bool dealer = seat >= 0 && shown.round.wind[static_cast<std::size_t>(seat)] == 0;
        const Pair lamp = kLamps[static_cast<std::size_t>(pos)];
        parts->BltKeyed(work, lamp.cx, lamp.cy, dealer ? 175 : 160, 88, 15, 14, key);
    }
    if (dice.guideShown && dice.guideCount > 0)
    {
        const int total = dice.guideCount;
        const int roller = m_Engine.Seats().PlayerToPos(dice.thrower);
        // Counting starts with the thrower as 1: from position 0, a total of 5 comes back to 0 and
        // a total of 7 ends at 2. A thrower without a valid position is counted from 0.
        const int target = ((roller >= 0 && roller < 4 ? roller : 0) + total - 1) % 4;
        static constexpr std::array<Pair, 4> kPlaces = {{{55, 101}, {110, 50}, {56, 1}, {1, 51}}};
        const Pair place = kPlaces[static_cast<std::size_t>(target)];
        const EngineRect box = RectOf(place.cx, place.cy, 34, 27);
        // The colour is 2 until the running count equals the dice's GetSum() + 2, and then changes
        // to 1.
        const int colour = total != dice.GetSum() + 2 ? 2 : 1;
        // The total stands against the box's edge at the side places.
        const int align = target == 1 ? 1 : target == 3 ? -1 : 0;
        DrawBoxNumber(work, box, total, 1, colour, align);
        DrawBoxNumber(work, {box.left - 1, box.top - 1, box.right - 1, box.bottom - 1}, total, 1,
                      colour == 2 ? 1 : 2, align);
    }
    work.BltKeyed(surface, ox, oy, 0, 0, kDiceBoxW, kDiceBoxH, key);
    PanelsOver(area, surface, flags);
}

bool CGameScreen::HitTestDiceBox(int x, int y) const
{
    if (m_Disp.centreMode != 2)
        return false;
    const TableLayout& t = Layout();
    // The face scale is a percentage, and the box is hit around its centre: at 50 the target is 72
    // by 64 and starts 36 pixels right of and 32 below the full box's corner.
    const int p = std::clamp(m_Engine.View().GetFaceScale(), 1, 100);
    const int w = kDiceBoxW * p / 100;
    const int h = kDiceBoxH * p / 100;
    const int x0 = t[kCentre] + (kDiceBoxW - w) / 2;
    const int y0 = t[kCentre + 1] + (kDiceBoxH - h) / 2;
    return Contains(RectOf(x0, y0, w, h), x, y);
}

// ---- seat drawing and waits box

void CGameScreen::DrawSeatDrawingBox(CDibSurface& surface, uint32_t flags, EngineRect& out)
{
    if ((flags & kSeatDrawing) == 0)
        return;
    const TableLayout& t = Layout();
    const int set = t[kDrawTileSet] == 1 ? 1 : 0;
    const EngineRect area = RectOf(t[kDrawBox], t[kDrawBox + 1], t[kDrawBox + 2], t[kDrawBox + 3]);
    Restore(surface, area, out);
    const SekigimeRecord& draw = m_Engine.View().GetSekigime();
    const Pair size = GetLayoutPair(set, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        const int tile = draw.tiles[static_cast<std::size_t>(i)];
        // Kinds 27 to 30 are the four winds. Anything else is skipped, but the place comes from i,
        // so the remaining tiles do not close up.
        if (tile < 27 || tile > 30)
            continue;
        const int x = area.left + t[kDrawRow] + i * size.cx;
        const int y = area.top + t[kDrawRow + 1];
        const int state = draw.turned[static_cast<std::size_t>(i)];
        if (state == 0)
        {
            // The tile under the cursor is highlighted only while a wind tile is being chosen and
            // only if it has not been turned yet.
            const bool under = m_Disp.inputKind == kSelectWindTile && m_Disp.cursor == i;
            if (under)
                DrawPai(set, surface, x, y, tile, 0, 2, 1, m_Disp.pressed ? 2 : 0, 1);
            else
                DrawPai(set, surface, x, y, tile, 0, 0, 0, 0, 1);
        }
        else
            DrawPai(set, surface, x, y, tile, 0, 0, state == 1 ? 1 : 2, 0, 1);
    }
    for (int slot = 0; slot < 4; ++slot)
    {
        const int wind = draw.drawnWind[static_cast<std::size_t>(slot)];
        // drawnWind is kept by player, while the layout is kept by position, so each wind must be
        // moved to the place where its player sits.
        const int pos = m_Engine.Seats().PlayerToPos(slot);
        if (wind < 27 || wind > 30 || pos < 0 || pos > 3)
            continue;
        DrawPai(set, surface, area.left + t[static_cast<std::size_t>(kDrawnWinds + pos * 2)],
                area.top + t[static_cast<std::size_t>(kDrawnWinds + pos * 2 + 1)], wind, 0, 0, 2, 0, 1);
    }
    PanelsOver(area, surface, flags);
}

int CGameScreen::HitTestSekigimeTile(int x, int y) const
{
    // Only while the seat drawing lies on the table (its tiles may be from
    // an earlier game otherwise).
    if (m_Engine.View().GetTableDisplay().field[TableDisplayState::kSekigime] != 1)
        return -1;
    const TableLayout& t = Layout();
    const int set = t[kDrawTileSet] == 1 ? 1 : 0;
    const SekigimeRecord& draw = m_Engine.View().GetSekigime();
    const Pair size = GetLayoutPair(set, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        const int tile = draw.tiles[static_cast<std::size_t>(i)];
        // A tile already turned can no longer be picked, so a click on it finds nothing.
        if (tile < 27 || tile > 30 || draw.turned[static_cast<std::size_t>(i)] != 0)
            continue;
        // The places DrawSeatDrawingBox draws the row at.
        const int left = t[kDrawBox] + t[kDrawRow] + i * size.cx;
        const int top = t[kDrawBox + 1] + t[kDrawRow + 1];
        if (Contains(RectOf(left, top, size.cx, size.cy), x, y))
            return i;
    }
    return -1;
}

void CGameScreen::DrawWaitsBox(CDibSurface& surface, int tileSet, uint32_t flags, EngineRect& out)
{
    if ((flags & kWaitsBox) == 0)
        return;
    // The waits of the discard candidate under the cursor.
    int waits = 0;
    std::array<uint8_t, 13> tiles{};
    const int seat = SeatAt(0);
    if (seat >= 0 && m_Disp.cursor >= 0 && m_Disp.cursor < HandCopy::kTiles)
    {
        const HandCopy& hand = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
        // The cursor counts tiles as they are arranged on screen; order leads from there to the
        // stored tile. An entry out of range ends as kNoTile.
        const int entry = hand.order[static_cast<std::size_t>(m_Disp.cursor)];
        const int kind =
            entry >= 0 && entry < HandCopy::kTiles ? hand.kind[static_cast<std::size_t>(entry)] : kNoTile;
        // Candidates are matched by kind, so any copy of a tile shows the same waits. Without a
        // match the box is still drawn, with its caption alone.
        for (const RiichiCandidate& candidate : m_Engine.View().GetTurnView().riichi)
            if (candidate.kind == kind)
            {
                // Limited to 13, the size of the array that the drawing loop reads.
                waits = std::min<int>(candidate.waitCount, 13);
                tiles = candidate.waits;
                break;
            }
    }
    const int font = tileSet == 0 ? 16 : 12;
    const Pair tile = tileSet == 0 ? Pair{32, 50} : Pair{24, 38};
    // The width fits the tiles or the caption, whichever is wider. With tile set 0, three waits
    // give 3 * 32 + 16 = 112, and no waits give 3 * 16 + 16 = 64.
    const int w = std::max(tile.cx * waits + 16, font * 3 + 16);
    const int h = tile.cy + font + 24;
    const int x = (GetTableWidth() - w) / 2;
    const int y = (GetTableHeight() - h) / 2;
    const EngineRect area = RectOf(x, y, w, h);
    Restore(surface, area, out);
    surface.FillRect(x, y, w, h, 0x00C0C0C0, 10000);
    {
        // The inner block ends the painter's life before DrawPai works on the same surface. If the
        // painter is not active, border and caption are missing but the tiles still appear.
        CSurfacePainter painter(surface);
        if (painter.IsActive())
        {
            QPainter& p = painter.Painter();
            p.setPen(QColor(255, 255, 255));
            p.drawLine(x, y, x + w - 1, y);
            p.drawLine(x, y, x, y + h - 1);
            p.setPen(QColor(128, 128, 128));
            p.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
            p.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
            p.setPen(QColor(0, 0, 0));
            p.setFont(m_Fonts.Font(tileSet == 0 ? 5 : CScreenFonts::kTextFont));
            p.drawText(QRect(x + 8, y + 8, font * 3, font), Qt::AlignCenter | Qt::TextSingleLine,
                       QStringLiteral("待ち牌"));
        }
    }
    // Centres the row, which matters when the caption sets the width: a single 32 pixel tile in a
    // 64 pixel box starts 16 pixels in.
    const int rowX = x + (w - tile.cx * waits) / 2;
    for (int i = 0; i < waits; ++i)
        DrawPai(tileSet, surface, rowX + i * tile.cx, y + font + 16, tiles[static_cast<std::size_t>(i)], 0, 0,
                2, 0, 1);
    PanelsOver(area, surface, flags);
}
