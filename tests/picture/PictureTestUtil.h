#pragma once

#include "picture/DibSurface.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Small helpers shared by the picture tests: surfaces filled through their
// pixel memory, and plain per-pixel colour arithmetic written out separately
// from the library's loops.
namespace pictest
{
inline void SetPixel(CDibSurface& s, int x, int y, uint32_t v)
{
    uint8_t* p = s.GetPixelAddress(x, y);
    switch (s.GetBitCount())
    {
    case 8:
        *p = static_cast<uint8_t>(v);
        break;
    case 16:
    {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
        break;
    }
    default:
        std::memcpy(p, &v, 4);
        break;
    }
}

inline std::vector<RgbQuad> RandomTable(std::mt19937& rng, int count)
{
    std::vector<RgbQuad> table(static_cast<std::size_t>(count));
    for (RgbQuad& q : table)
        q = RgbQuad{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 0};
    return table;
}

// A surface of random pixels. 8-bit surfaces get a table of tableSize random
// colours (with one duplicate) and indices that also reach two past the table.
inline void MakeRandom(CDibSurface& s, int bits, int w, int h, std::mt19937& rng, int tableSize = 12)
{
    if (bits == 8)
    {
        std::vector<RgbQuad> table = RandomTable(rng, tableSize);
        table[static_cast<std::size_t>(tableSize - 1)] = table[1];
        s.CreateSection(w, h, 8, tableSize, table.data());
    }
    else
    {
        s.CreateSection(w, h, bits, 0, nullptr);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t v = 0;
            if (bits == 8)
                v = rng() % static_cast<uint32_t>(tableSize + 2);
            else if (bits == 16)
                v = rng() & 0x7FFF;
            else
                v = rng() & 0xFFFFFF;
            SetPixel(s, x, y, v);
        }
}

inline std::vector<uint32_t> Pixels(const CDibSurface& s)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            out.push_back(static_cast<uint32_t>(s.GetPixel(x, y)));
    return out;
}

// Colour arithmetic, channel by channel.
struct Rgb
{
    int r = 0, g = 0, b = 0;
};
inline int Widen5(int v) { return (v << 3) | (v >> 2); }
inline int Fit5(int v) { return std::min((v + 4) >> 3, 31); }
inline int Cut5(int v) { return v >> 3; }
inline int Mix(int op, int s, int d) { return (op * s + (10000 - op) * d) / 10000; }
inline Rgb Of555(uint32_t p)
{
    return {static_cast<int>((p >> 10) & 31), static_cast<int>((p >> 5) & 31), static_cast<int>(p & 31)};
}
inline Rgb Of32(uint32_t p)
{
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}
inline uint32_t To555(Rgb c) { return static_cast<uint32_t>((c.r << 10) | (c.g << 5) | c.b); }
inline uint32_t To32(Rgb c) { return static_cast<uint32_t>((c.r << 16) | (c.g << 8) | c.b); }
// Colour of table entry i; entries past the table read black.
inline Rgb TableColor(const CDibSurface& s, uint32_t i)
{
    if (static_cast<int>(i) >= s.GetColorCount())
        return {};
    const RgbQuad& q = s.GetColors()[i];
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}
// The 8-bit colour of any pixel: table colour, widened RGB555, or the pixel.
inline Rgb ColorOf(const CDibSurface& s, uint32_t p)
{
    switch (s.GetBitCount())
    {
    case 8:
        return TableColor(s, p);
    case 16:
    {
        const Rgb c = Of555(p);
        return {Widen5(c.r), Widen5(c.g), Widen5(c.b)};
    }
    default:
        return Of32(p);
    }
}
// Nearest table entry by a plain search: the first exact match, else the
// smallest squared distance with the lower index on ties.
inline uint32_t NearestIndex(const CDibSurface& s, Rgb c)
{
    const int n = s.GetColorCount();
    for (int i = 0; i < n; ++i)
    {
        const RgbQuad& q = s.GetColors()[i];
        if (q.rgbRed == c.r && q.rgbGreen == c.g && q.rgbBlue == c.b && q.rgbReserved == 0)
            return static_cast<uint32_t>(i);
    }
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < n; ++i)
    {
        const RgbQuad& q = s.GetColors()[i];
        const long d = (q.rgbRed - c.r) * (q.rgbRed - c.r) + (q.rgbGreen - c.g) * (q.rgbGreen - c.g) +
                       (q.rgbBlue - c.b) * (q.rgbBlue - c.b);
        if (bestD < 0 || d < bestD)
        {
            bestD = d;
            best = i;
        }
    }
    return static_cast<uint32_t>(best);
}
} // namespace pictest
