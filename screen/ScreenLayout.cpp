#include "screen/ScreenLayout.h"

#include <set>
#include <sstream>
#include <vector>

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

// Sizes 0-2, slots -1 then -2.
const std::array<WindowLayout, kSizes* 2> kWindowLayouts = {{
    {{{0, 0},     {0, 0},     {0, 0},     {308, 648}, {812, 368}, {778, 520}, {1, 1},     {0, 0},
      {780, 0},   {484, 390}, {630, 176}, {344, 124}, {188, 356}, {480, 501}, {626, 289}, {340, 236},
      {183, 468}, {378, 432}, {572, 280}, {378, 128}, {184, 280}, {0, 0}}},
    {{{0, 0},   {0, 0},     {0, 0},     {308, 648}, {408, 256}, {434, 450}, {1, 1},     {0, 0},
      {780, 0}, {820, 536}, {824, 264}, {434, 0},   {0, 264},   {800, 640}, {800, 392}, {536, 0},
      {0, 392}, {378, 432}, {572, 280}, {378, 128}, {184, 280}, {0, 0}}},
    {{{0, 0},    {0, 0},     {0, 0},     {168, 392}, {628, 204}, {594, 356}, {1, 1},     {0, 0},
      {600, 0},  {418, 294}, {572, 76},  {248, 52},  {78, 270},  {414, 408}, {568, 188}, {242, 164},
      {74, 382}, {288, 348}, {480, 200}, {286, 48},  {92, 200},  {0, 0}}},
    {{{0, 0},   {0, 0},     {0, 0},     {168, 392}, {532, 68}, {388, 278}, {1, 1},     {0, 0},
      {600, 0}, {4, 370},   {644, 196}, {332, 0},   {4, 192},  {0, 482},   {616, 292}, {424, 44},
      {0, 288}, {288, 348}, {480, 200}, {286, 48},  {92, 200}, {0, 0}}},
    {{{0, 0},    {0, 0},     {0, 0},     {188, 384}, {508, 84}, {474, 238}, {1, 1},     {0, 0},
      {0, 240},  {324, 250}, {464, 72},  {200, 42},  {62, 226}, {320, 364}, {460, 184}, {194, 154},
      {58, 338}, {224, 316}, {420, 168}, {226, 16},  {30, 168}, {0, 0}}},
    {{{0, 0},     {0, 0},     {0, 0},     {188, 384}, {508, 10}, {474, 252}, {1, 1},     {0, 0},
      {0, 240},   {6, 312},   {516, 154}, {206, -6},  {4, 144},  {252, 284}, {368, 196}, {248, 108},
      {112, 196}, {224, 316}, {420, 168}, {226, 16},  {30, 168}, {0, 0}}},
}};

int SizeIndex(int size) { return size >= 0 && size < kSizes ? size : 0; }

std::vector<long long> Numbers(const std::string& text, std::size_t limit)
{
    std::vector<long long> values;
    std::istringstream in(text);
    long long v = 0;
    while (values.size() <= limit && in >> v)
        values.push_back(v);
    if (!in.eof())
        values.push_back(0); // a stray word: more than the limit, refused below
    return values;
}
} // namespace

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

std::string FormatWindowLayout(const WindowLayout& layout)
{
    std::string text;
    for (const Pair& p : layout)
    {
        if (!text.empty())
            text += ' ';
        text += std::to_string(p.cx) + ' ' + std::to_string(p.cy);
    }
    return text;
}

std::optional<WindowLayout> ParseWindowLayout(const std::string& text)
{
    // The text comes from the settings file, which the user can edit.
    const std::vector<long long> values = Numbers(text, kWindowPairs * 2);
    if (values.size() != kWindowPairs * 2)
        return std::nullopt;
    WindowLayout layout{};
    for (std::size_t i = 0; i < layout.size(); ++i)
    {
        const long long x = values[i * 2];
        const long long y = values[i * 2 + 1];
        // Far beyond any screen: a damaged value.
        if (x < -100000 || x > 100000 || y < -100000 || y > 100000)
            return std::nullopt;
        layout[i] = {static_cast<int>(x), static_cast<int>(y)};
    }
    return layout;
}

std::string FormatPanelOrder(const PanelOrder& order)
{
    std::string text;
    for (int p : order)
    {
        if (!text.empty())
            text += ' ';
        text += std::to_string(p);
    }
    return text;
}

bool IsCompletePanelOrder(const std::string& text)
{
    const std::vector<long long> values = Numbers(text, kLayoutPanels);
    if (values.size() != kLayoutPanels)
        return false;
    std::set<long long> seen;
    for (long long v : values)
        if (v < 0 || v >= kLayoutPanels || !seen.insert(v).second)
            return false;
    return true;
}

PanelOrder ParsePanelOrder(const std::string& text)
{
    PanelOrder order{};
    for (int i = 0; i < kLayoutPanels; ++i)
        order[static_cast<std::size_t>(i)] = i;
    if (!IsCompletePanelOrder(text))
        return order;
    const std::vector<long long> values = Numbers(text, kLayoutPanels);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(values[i]);
    return order;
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
