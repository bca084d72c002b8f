#pragma once

#include <cstdint>

// Channel arithmetic shared by the blits and fills. Channels of an RGB555 word
// are 5 bits wide, those of a 32-bit pixel or a colour-table entry 8 bits.
namespace dibpixel
{
// A 5-bit channel widened to 8 bits by repeating its top bits.
inline uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
// An 8-bit channel taken to the nearest 5-bit value, saturating at 31.
inline uint32_t Fit5(uint32_t v)
{
    const uint32_t r = (v + 4) >> 3;
    return r > 31 ? 31 : r;
}
// An 8-bit channel cut to its top 5 bits.
inline uint32_t Cut5(uint32_t v) { return v >> 3; }

inline uint32_t R5(uint32_t p) { return (p >> 10) & 31; }
inline uint32_t G5(uint32_t p) { return (p >> 5) & 31; }
inline uint32_t B5(uint32_t p) { return p & 31; }
inline uint16_t Pack555(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

inline uint32_t R8(uint32_t p) { return (p >> 16) & 255; }
inline uint32_t G8(uint32_t p) { return (p >> 8) & 255; }
inline uint32_t B8(uint32_t p) { return p & 255; }
inline uint32_t Pack888(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// An RGB555 word as a 32-bit pixel 0x00RRGGBB.
inline uint32_t Widen555(uint32_t p) { return Pack888(Widen5(R5(p)), Widen5(G5(p)), Widen5(B5(p))); }

// The source-over-destination blend with opacity op (0 to 10000).
struct Blend
{
    uint32_t op = 10000;
    uint32_t inv = 0;

    explicit Blend(int opacity = 10000)
        : op(static_cast<uint32_t>(opacity < 0 ? 0 : (opacity > 10000 ? 10000 : opacity))), inv(10000 - op)
    {
    }
    uint32_t Mix(uint32_t s, uint32_t d) const { return (op * s + inv * d) / 10000; }
    // Mix of each channel of two 32-bit pixels.
    uint32_t MixRgb(uint32_t s, uint32_t d) const
    {
        return Pack888(Mix(R8(s), R8(d)), Mix(G8(s), G8(d)), Mix(B8(s), B8(d)));
    }
};
} // namespace dibpixel
