/*
 * Keeps the measures of the table's sizes as flat rows of integers and works out from them the
 * rectangles of hands, rivers and sticks. GetTableLayout picks a row by size, and the area
 * functions read it through index constants such as kRivers and kSticks, returning x, y, width and
 * height. A position is masked to 0 to 3, so it cannot index past its group. PlateAtFace and
 * FaceAtPlate are separate from the rows: they place a plate beside a face and undo that
 * placement. Nothing here changes any state, so calls may come in any order.
 */
#include "screen/ScreenLayout.h"

#include <algorithm>

namespace screenlayout
{
namespace
{
// (width, height) by (position + tile set x 4) x 3 + mode.
constexpr std::array<Pair, 24> kTileSizes = {{
    {32, 50}, {32, 50}, {32, 50}, {40, 40}, {26, 26}, {40, 40}, {32, 50}, {32, 50},
    {32, 50}, {40, 40}, {26, 26}, {40, 40}, {24, 38}, {24, 38}, {24, 38}, {32, 32},
    {18, 18}, {32, 32}, {24, 38}, {24, 38}, {24, 38}, {32, 32}, {18, 18}, {32, 32},
}};

// One row for each size, in the order of the size index. Fields are found only by their offset, so
// adding or removing a number shifts everything after it. Groups repeat by position with a fixed
// stride: three numbers for a river (x, y, tiles in a row) and five for a stick.
constexpr std::array<TableLayout, kSizes> kTableLayouts = {{
    {{
        944, 704, 0,   352, 232, 250, 240, 56,  95,  104, 190, 200, 99,  104, 0,   0,   99,  0,   0,
        0,   0,   0,   276, 534, 430, 66,  0,   0,   18,  24,  0,   0,   -10, 0,   0,   0,   -18, 0,
        10,  760, 100, 72,  434, 1,   12,  16,  0,   24,  0,   -10, 14,  -6,  -12, 0,   20,  0,   270,
        60,  430, 76,  2,   0,   28,  24,  0,   0,   -10, 0,   -18, 0,   10,  0,   -18, 108, 100, 72,
        434, 3,   16,  16,  0,   24,  0,   -10, 0,   -6,  16,  0,   -16, 0,   0,   0,   216, 602, 546,
        70,  0,   8,   0,   20,  0,   0,   0,   0,   32,  0,   16,  0,   0,   -8,  1,   432, 20,  -112,
        0,   0,   0,   32,  0,   0,   8,   40,  0,   0,   -20, 1,   1,   846, 120, 56,  390, 0,   0,
        16,  356, 14,  350, 0,   356, 0,   -24, 0,   -8,  0,   0,   2,   16,  0,   0,   80,  0,   0,
        0,   24,  8,   0,   0,   28,  -16, 0,   1,   2,   282, 1,   412, 58,  0,   0,   372, 0,   372,
        0,   372, 20,  -24, 0,   -8,  0,   0,   0,   3,   0,   0,   84,  0,   0,   0,   24,  0,   0,
        0,   32,  0,   0,   24,  1,   3,   40,  126, 56,  396, 0,   0,   0,   6,   16,  0,   16,  6,
        0,   24,  0,   8,   0,   0,   0,   0,   310, 0,   -80, 0,   0,   0,   24,  0,   0,   0,   28,
        24,  0,   312, 402, 6,   600, 322, 6,   468, 144, 6,   204, 200, 6,   474, 524, 72,  9,   0,
        748, 324, 9,   72,  1,   393, 138, 72,  9,   2,   184, 284, 9,   72,  3,   400, 270, 764, 644,
        0,   0,   870, 76,  0,   1,   228, 1,   0,   2,   40,  526, 0,   3,   0,
    }},
    {{
        760, 540, 0,   255, 150, 250, 240, 56,  95,  104, 190, 200, 99,  104, 0,   0,   99,  0,   0,
        0,   0,   1,   300, 220, 234, 66,  4,   0,   18,  24,  0,   0,   8,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   128, 438, 546,
        70,  0,   8,   0,   20,  0,   0,   0,   0,   32,  0,   16,  0,   0,   -8,  1,   432, 20,  -112,
        0,   0,   0,   32,  0,   0,   8,   40,  0,   0,   -20, 1,   1,   698, 72,  56,  390, 0,   0,
        16,  356, 14,  350, 0,   356, 0,   -24, 0,   -8,  0,   0,   2,   16,  0,   0,   80,  0,   0,
        0,   24,  8,   0,   0,   28,  -16, 0,   1,   2,   178, 4,   412, 58,  0,   0,   372, 0,   372,
        0,   372, 20,  -24, 0,   -8,  0,   0,   0,   3,   0,   0,   84,  0,   0,   0,   24,  0,   0,
        0,   32,  0,   0,   24,  1,   3,   4,   32,  56,  396, 0,   0,   0,   6,   16,  0,   16,  6,
        0,   24,  0,   8,   0,   0,   0,   0,   310, 0,   -80, 0,   0,   0,   24,  0,   0,   0,   28,
        24,  0,   256, 292, 6,   542, 220, 6,   374, 92,  6,   96,  118, 6,   420, 292, 72,  9,   0,
        560, 142, 9,   72,  1,   297, 206, 72,  9,   2,   210, 282, 9,   72,  3,   308, 206, 692, 490,
        1,   0,   730, 36,  1,   1,   128, 4,   1,   2,   4,   436, 1,   3,   0,
    }},
    {{
        640, 480, 1,   220, 120, 200, 192, 48,  77,  84, 154, 160, 79,  84,  0,   0,   79,  0,   0,
        0,   0,   1,   208, 194, 234, 66,  4,   0,   18, 24,  0,   0,   8,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  0,   0,   0,   0,   1,   0,   144, 396, 404,
        58,  0,   4,   0,   20,  0,   0,   0,   0,   24, 0,   8,   0,   0,   -4,  1,   316, 20,  -84,
        0,   0,   0,   24,  0,   0,   5,   32,  0,   0,  -20, 1,   1,   588, 36,  56,  390, 0,   0,
        16,  356, 14,  350, 0,   356, 0,   -24, 0,   -8, 0,   0,   2,   16,  0,   0,   80,  0,   0,
        0,   24,  8,   0,   0,   28,  -16, 0,   1,   2,  108, 2,   412, 58,  0,   0,   372, 0,   372,
        0,   372, 20,  -24, 0,   -8,  0,   0,   0,   3,  0,   0,   84,  0,   0,   0,   24,  0,   0,
        0,   32,  0,   0,   24,  1,   3,   4,   16,  56, 396, 0,   0,   0,   6,   16,  0,   16,  6,
        0,   24,  0,   8,   0,   0,   0,   0,   310, 0,  -80, 0,   0,   0,   24,  0,   0,   0,   28,
        24,  0,   188, 262, 6,   444, 218, 6,   304, 70, 6,   68,  72,  6,   350, 278, 72,  9,   0,
        474, 144, 9,   72,  1,   228, 175, 72,  9,   2,  164, 234, 9,   72,  3,   244, 152, 552, 430,
        1,   0,   614, 2,   1,   1,   72,  2,   1,   2,  4,   416, 1,   3,   0,
    }},
}};

// Any size out of range becomes 0, so the first layout stands in and the array access stays within
// bounds.
int SizeIndex(int size) { return size >= 0 && size < kSizes ? size : 0; }
} // namespace

// The room for 24 discards, whatever the row length. With n = 6 the bottom and top rivers are 6 *
// 24 + 16 = 160 wide and 4 * 28 + 10 = 122 high; the side rivers swap the axes and are 4 * 32 + 8
// = 136 wide and 6 * 24 + 14 = 158 high.
std::array<int, 4> RiverArea(const TableLayout& t, int pos)
{
    pos &= 3;
    const int x = t[static_cast<std::size_t>(kRivers + pos * 3)];
    const int y = t[static_cast<std::size_t>(kRivers + pos * 3 + 1)];
    // At least 1, because the row count divides by it.
    const int n = std::max(1, t[static_cast<std::size_t>(kRivers + pos * 3 + 2)]);
    // Rows of n tiles, 24 pixels apart, 28 (32 sideways) from row to row.
    if (pos == 0 || pos == 2)
        return {x, y, n * 24 + 16, (24 / n) * 28 + 10};
    return {x, y, (24 / n) * 32 + 8, n * 24 + 14};
}

// The stored width and height are enlarged by the position's row offset, while the corner stays
// where it is.
std::array<int, 4> HandArea(const TableLayout& t, int pos)
{
    pos &= 3;
    return {HandField(t, pos, kHandArea), HandField(t, pos, kHandArea + 1),
            HandField(t, pos, kHandArea + 2) + HandField(t, pos, kHandRowOffset),
            HandField(t, pos, kHandArea + 3) + HandField(t, pos, kHandRowOffset + 1)};
}

// The part of RiverArea that the rows in use take up. The edge where the first row lies stays
// fixed, so for the top and left rivers the corner moves as rows are added.
std::array<int, 4> RiverRowsArea(const TableLayout& t, int pos, int discards)
{
    pos &= 3;
    const std::array<int, 4> full = RiverArea(t, pos);
    const int n = std::max(1, t[static_cast<std::size_t>(kRivers + pos * 3 + 2)]);
    // A full row already counts the next one, where the next discard will lie: with n = 6, 5
    // discards give 1 row and 6 give 2. At 24 the sum would be 5 and is held to 4. The inner max
    // keeps the upper limit from dropping below 1 when n is over 24, as std::clamp needs ordered
    // limits.
    const int rows = std::clamp(discards / n + 1, 1, std::max(1, 24 / n));
    // The bottom river grows down, the right one to the right, the top one
    // up and the left one to the left.
    switch (pos)
    {
    case 0:
        return {full[0], full[1], full[2], rows * 28 + 10};
    case 1:
        return {full[0], full[1], rows * 32 + 8, full[3]};
    case 2:
        // Measured back from the lower edge. With n = 6 and one row the height is 38 of 122, so y
        // moves down by 84.
        return {full[0], full[1] + full[3] - (rows * 28 + 10), full[2], rows * 28 + 10};
    default:
        // Measured back from the right edge in the same way: one row is 40 of 136 wide, so x moves
        // right by 96.
        return {full[0] + full[2] - (rows * 32 + 8), full[1], rows * 32 + 8, full[3]};
    }
}

// Returns the hand, the river and the stick, in that order. A negative discard count asks for the
// whole river instead of the rows in use. Of the stick's five numbers the first four are its
// rectangle.
std::array<std::array<int, 4>, 3> TileAreas(const TableLayout& t, int pos, int discards)
{
    const std::size_t stick = static_cast<std::size_t>(kSticks + (pos & 3) * 5);
    return {HandArea(t, pos), discards < 0 ? RiverArea(t, pos) : RiverRowsArea(t, pos, discards),
            std::array<int, 4>{t[stick], t[stick + 1], t[stick + 2], t[stick + 3]}};
}

// Tile set 1 uses the second half of the table and any other value the first; a mode outside 0 to
// 2 counts as 1. Tile set 1, position 1, mode 1 gives (1 + 4) * 3 + 1 = 16, which is 18 by 18. The
// highest index is (3 + 4) * 3 + 2 = 23, the last entry.
Pair GetLayoutPair(int tileSet, int pos, int mode)
{
    const int index = ((pos & 3) + (tileSet == 1 ? 4 : 0)) * 3 + (mode >= 0 && mode <= 2 ? mode : 1);
    return kTileSizes[static_cast<std::size_t>(index)];
}

// The reference is to constant data that lasts as long as the program, so callers may keep it.
const TableLayout& GetTableLayout(int size)
{
    return kTableLayouts[static_cast<std::size_t>(SizeIndex(size))];
}

// One number holds both choices: the remainder by 4 is the side of the face and the quotient is
// the alignment along that side, so place 6 is side 2 with alignment 1. A place out of range
// counts as 0.
Pair PlateAtFace(Pair face, Pair faceSize, Pair plateSize, Pair offset, int place)
{
    if (place < 0 || place >= kPlatePlaceCount)
        place = 0;
    const int side = place % 4, align = place / 4;
    // The offset is added to the face's corner at the start, so it shifts the plate equally for
    // every side and alignment.
    const Pair at{face.cx + offset.cx, face.cy + offset.cy};
    // Along the upper or lower edge, and along the left or right edge.
    const int alongX = align == kPlateAtStart ? at.cx
                       : align == kPlateAtEnd ? at.cx + faceSize.cx - plateSize.cx
                                              : at.cx - (plateSize.cx - faceSize.cx) / 2;
    // For a face at y 50 that is 100 high and a plate 40 high, start gives 50, end gives 110 and
    // the centre gives 50 + 60 / 2 = 80. A plate larger than the face sticks out on both sides
    // when centred.
    const int alongY = align == kPlateAtStart ? at.cy
                       : align == kPlateAtEnd ? at.cy + faceSize.cy - plateSize.cy
                                              : at.cy + (faceSize.cy - plateSize.cy) / 2;
    switch (side)
    {
    case kPlateLeft:
        return {at.cx - plateSize.cx, alongY};
    case kPlateRight:
        return {at.cx + faceSize.cx, alongY};
    case kPlateAbove:
        return {alongX, at.cy - plateSize.cy};
    default:
        // Unlike the other sides, the plate overlaps the face and reaches 16 pixels past its lower
        // edge. With the face at y 50 and 100 high, a plate 40 high starts at 126 and ends at 166,
        // covering the face's last 24 pixels.
        return {alongX, at.cy + faceSize.cy - plateSize.cy + 16};
    }
}

// The inverse of PlateAtFace for the same sizes, offset and place. It places the plate for a face
// at (0, 0) and subtracts the result: if that plate lies at (100, 30), a plate at (300, 200)
// belongs to a face at (200, 170). This holds only while PlateAtFace merely adds the face's
// position; limiting the plate to the screen there, for instance, would break it.
Pair FaceAtPlate(Pair plate, Pair faceSize, Pair plateSize, Pair offset, int place)
{
    // The plate's place is the face's moved by a distance that depends on
    // the sizes alone.
    const Pair from = PlateAtFace({0, 0}, faceSize, plateSize, offset, place);
    return {plate.cx - from.cx, plate.cy - from.cy};
}
} // namespace screenlayout
