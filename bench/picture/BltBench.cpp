/*
 * Times CDibSurface::Blt between two surfaces of seeded random pixels, unscaled for each depth
 * pair and mode, and scaled up from half size. Both surfaces are filled before the timed loop, so
 * only setting up the parameters and the blit are measured. The destination is not refilled
 * between iterations, so each blit after the first lands on the result of the one before.
 */
#include "picture/DibSurface.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>

// Full-screen blits (944 x 704, the game screen) for the depth pairs the
// screen uses, in each mode. One item is one pixel, so items_per_second reads
// as pixels per second ("M/s" = megapixels per second).

namespace
{
constexpr int kWidth = 944;
constexpr int kHeight = 704;

// The values travel as plain integers in the benchmark arguments and index kModeNames, so their
// order must match that array, and kCopy and kKeyOpacity must stay first and last for the loop in
// PairsAndModes.
enum Mode
{
    kCopy,
    kKey,
    kOpacity,
    kKeyOpacity,
};

void Fill(CDibSurface& s, int bits, unsigned seed)
{
    std::mt19937 rng(seed);
    if (bits == 8)
    {
        RgbQuad table[256];
        for (RgbQuad& q : table)
            q = RgbQuad{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                        0};
        s.CreateSection(kWidth, kHeight, 8, 256, table);
    }
    else
    {
        s.CreateSection(kWidth, kHeight, bits);
    }
    // Blocks of 8 equal pixels, so about one pixel in eight matches the key.
    for (int y = 0; y < kHeight; ++y)
    {
        uint8_t* row = s.GetPixelAddress(0, y);
        for (int x = 0; x < kWidth; x += 8)
        {
            // Zero is the key at each depth. An 8-bit pixel keeps only the low byte, so a random
            // block also lands on index 0 about once in 256, which makes 1/8 + 7/8 * 1/256, or
            // 12.8 percent, of the blocks.
            const uint32_t v = (rng() % 8 == 0) ? 0 : rng();
            for (int i = x; i < x + 8 && i < kWidth; ++i)
            {
                if (bits == 8)
                    row[i] = static_cast<uint8_t>(v);
                else if (bits == 16)
                {
                    const uint16_t w = static_cast<uint16_t>(v & 0x7FFF);
                    std::memcpy(row + 2 * i, &w, 2);
                }
                else
                {
                    const uint32_t w = v & 0xFFFFFF;
                    std::memcpy(row + 4 * i, &w, 4);
                }
            }
        }
    }
}

void FullScreenBlit(benchmark::State& state)
{
    const int srcBits = static_cast<int>(state.range(0));
    const int dstBits = static_cast<int>(state.range(1));
    const Mode mode = static_cast<Mode>(state.range(2));
    CDibSurface src, dst;
    Fill(src, srcBits, 1);
    Fill(dst, dstBits, 2);
    // An 8-bit source is keyed by palette index, not by colour, because its entry 0 has a random
    // colour.
    const uint32_t key = srcBits == 8 ? PaletteIndex(0) : DibRgb(0, 0, 0);
    for (auto _ : state)
    {
        CDibBltParam param;
        param.dwFlags = (mode == kKey || mode == kKeyOpacity ? DBF_KEY : 0) |
                        (mode == kOpacity || mode == kKeyOpacity ? DBF_OPACITY : 0);
        param.crKey = key;
        param.nOpacity = 6000;
        src.Blt(dst, 0, 0, 0, 0, kWidth, kHeight, &param);
        benchmark::DoNotOptimize(dst.GetBits());
        // Makes the compiler treat the pixels as read, so the blit's writes count as used in each
        // iteration.
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(kWidth) * kHeight;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
    static const char* const kModeNames[] = {"copy", "key", "opacity", "key+opacity"};
    state.SetLabel(std::to_string(srcBits) + "->" + std::to_string(dstBits) + " " + kModeNames[mode]);
}

// A half-size picture scaled up to the full screen.
void FullScreenScaledBlit(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    CDibSurface src, dst;
    Fill(src, bits, 3);
    Fill(dst, bits, 4);
    for (auto _ : state)
    {
        CDibBltParam param;
        param.dwFlags = DBF_SCALE;
        param.nWidth = kWidth;
        param.nHeight = kHeight;
        // The size passed here is the source's, 472 x 352; param holds the destination's.
        src.Blt(dst, 0, 0, 0, 0, kWidth / 2, kHeight / 2, &param);
        benchmark::DoNotOptimize(dst.GetBits());
        benchmark::ClobberMemory();
    }
    // Counts destination pixels, 664,576 a blit, four times the source pixels.
    const double pixels = static_cast<double>(kWidth) * kHeight;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
}

// The argument order is the one FullScreenBlit reads with state.range: source bits, destination
// bits, mode.
void PairsAndModes(benchmark::internal::Benchmark* b)
{
    const int pairs[][2] = {{16, 16}, {32, 32}, {8, 16}, {8, 32}, {16, 32}, {32, 16}, {8, 8}};
    for (const auto& p : pairs)
        for (int mode = kCopy; mode <= kKeyOpacity; ++mode)
            b->Args({p[0], p[1], mode});
}
} // namespace

BENCHMARK(FullScreenBlit)
    ->ArgNames({"src", "dst", "mode"})
    ->Apply(PairsAndModes)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FullScreenScaledBlit)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
