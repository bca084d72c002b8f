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

// Sizes 0-2, slots -1 then -2. Each face (panels 1-4) with its plate (5-8)
// stands at its own seat, nearer to that seat's river and hand than to any
// other, where a late hand (full rivers, four calls, every seat in riichi,
// the wall laid open, the hands standing or lying open at the hand's end)
// leaves the felt free. The large table has one such place per seat. At the
// middle size the right seat's face stands under the top seat's in the top
// right corner (its plate on the top edge of the right river's first
// tiles), and the left seat's face has a second place for the alternative
// layout. The small table's rivers turn about the centre and leave two wide
// gaps (bottom left, top right) and two narrower than a plate: the left
// seat's face takes the bottom-left gap, the right and top seats' faces
// share the top-right one (the top face at the top edge, the right face
// under it), and the bottom seat's face stands over its hand beside its
// river's end. No place there is free for all four: the bottom seat's plate
// grazes the lower edge of its river's 24th place, the right seat's plate
// the lower end of its riichi stick, and the top seat's plate the first
// tiles of the right hand when that lies open.
const std::array<WindowLayout, kSizes* 2> kWindowLayouts = {{
    {{{0, 0},     {0, 0},     {0, 0},     {308, 648}, {812, 368}, {778, 520}, {1, 1},     {0, 0},
      {780, 0},   {80, 534},  {808, 534}, {624, 136}, {176, 358}, {76, 646},  {804, 646}, {620, 248},
      {172, 470}, {378, 432}, {572, 280}, {378, 128}, {184, 280}, {0, 0}}},
    {{{0, 0},     {0, 0},     {0, 0},     {308, 648}, {408, 256}, {434, 450}, {1, 1},     {0, 0},
      {780, 0},   {80, 534},  {808, 534}, {624, 136}, {176, 358}, {76, 646},  {804, 646}, {620, 248},
      {172, 470}, {378, 432}, {572, 280}, {378, 128}, {184, 280}, {0, 0}}},
    {{{0, 0},    {0, 0},     {0, 0},     {168, 392}, {628, 204}, {594, 356}, {1, 1},     {0, 0},
      {600, 0},  {420, 302}, {588, 112}, {574, 0},   {72, 272},  {401, 382}, {569, 192}, {555, 80},
      {53, 352}, {288, 348}, {480, 200}, {286, 48},  {92, 200},  {0, 0}}},
    {{{0, 0},    {0, 0},     {0, 0},     {168, 392}, {532, 68}, {388, 278}, {1, 1},     {0, 0},
      {600, 0},  {420, 302}, {588, 112}, {574, 0},   {86, 272}, {401, 382}, {569, 192}, {555, 80},
      {67, 352}, {288, 348}, {480, 200}, {286, 48},  {92, 200}, {0, 0}}},
    {{{0, 0},    {0, 0},     {0, 0},     {188, 384}, {508, 84}, {474, 238}, {1, 1},     {0, 0},
      {0, 240},  {358, 304}, {488, 126}, {504, 0},   {80, 246}, {330, 364}, {460, 186}, {476, 60},
      {52, 306}, {224, 316}, {420, 168}, {226, 16},  {30, 168}, {0, 0}}},
    {{{0, 0},    {0, 0},     {0, 0},     {188, 384}, {508, 10}, {474, 252}, {1, 1},     {0, 0},
      {0, 240},  {358, 304}, {488, 126}, {504, 0},   {80, 246}, {330, 364}, {460, 186}, {476, 60},
      {52, 306}, {224, 316}, {420, 168}, {226, 16},  {30, 168}, {0, 0}}},
}};

int SizeIndex(int size) { return size >= 0 && size < kSizes ? size : 0; }
} // namespace

std::array<int, 4> RiverArea(const TableLayout& t, int pos)
{
    pos &= 3;
    const int x = t[static_cast<std::size_t>(kRivers + pos * 3)];
    const int y = t[static_cast<std::size_t>(kRivers + pos * 3 + 1)];
    const int n = std::max(1, t[static_cast<std::size_t>(kRivers + pos * 3 + 2)]);
    // Rows of n tiles, 24 pixels apart, 28 (32 sideways) from row to row.
    if (pos == 0 || pos == 2)
        return {x, y, n * 24 + 16, (24 / n) * 28 + 10};
    return {x, y, (24 / n) * 32 + 8, n * 24 + 14};
}

Pair GetLayoutPair(int tileSet, int pos, int mode)
{
    const int index = ((pos & 3) + (tileSet == 1 ? 4 : 0)) * 3 + (mode >= 0 && mode <= 2 ? mode : 1);
    return kTileSizes[static_cast<std::size_t>(index)];
}

const TableLayout& GetTableLayout(int size)
{
    return kTableLayouts[static_cast<std::size_t>(SizeIndex(size))];
}

const WindowLayout& GetBuiltInLayout(int size, int slot)
{
    return kWindowLayouts[static_cast<std::size_t>(SizeIndex(size) * 2 + (slot == -2 ? 1 : 0))];
}

Pair PlateUnderFace(Pair face, Pair faceSize, Pair plateSize, Pair offset)
{
    return {face.cx + offset.cx - (plateSize.cx - faceSize.cx) / 2,
            face.cy + faceSize.cy + offset.cy - plateSize.cy + 16};
}

Pair FaceOverPlate(Pair plate, Pair faceSize, Pair plateSize, Pair offset)
{
    return {plate.cx + (plateSize.cx - faceSize.cx) / 2 - offset.cx,
            plate.cy + plateSize.cy - faceSize.cy - offset.cy - 16};
}
} // namespace screenlayout
