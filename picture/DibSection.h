#pragma once

#include "picture/DibTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// A device-independent bitmap in plain memory: the header it was made from,
// its bit masks, its own colour table and the pixel rows, bottom row first,
// each row padded to a multiple of 4 bytes. Surfaces own one; loaders build
// one and hand it to a surface.

struct DibBitsDeleter
{
    void operator()(uint8_t* p) const { std::free(p); }
};

struct DibSection
{
    BitmapInfoHeader dsBmih;                       // width, positive height, 1 layer, depth, compression
    uint32_t dsBitfields[3] = {0, 0, 0};           // red, green, blue masks of the 16- and 32-bit forms
    int bmWidthBytes = 0;                          // bytes per row
    std::vector<RgbQuad> colors;                   // the section's colour table (8 bits and fewer)
    std::unique_ptr<uint8_t, DibBitsDeleter> bits; // zero-filled when made
    std::size_t bitsSize = 0;                      // bmWidthBytes × height
};

// Largest pixel memory a section may take. Pictures come from users and peers;
// a header that asks for more is refused before anything is allocated.
inline constexpr std::size_t kMaxDibBytes = std::size_t{256} << 20;

// Bytes per row of a bitmap: bit count × width rounded up to whole 32-bit words.
// Returns -1 when the row would not fit the section limit.
long long DibRowBytes(long long width, int bitCount);

// Why CreateDibSection failed.
enum class DibSectionFailure
{
    None,
    InvalidParameter, // size, depth, layers, compression or masks not acceptable
    NotEnoughMemory,  // above the section limit, or the allocation failed
};

// Makes a zero-filled section. Accepts widths and heights above 0, one layer,
// 1, 2, 4, 8, 16, 24 or 32 bits with uncompressed rows, or 16, 24 and 32 bits
// with bit masks. For 8 bits and fewer the colour table gets colorCount
// entries from colors (missing colours black), or 2^bits black entries when
// colorCount is 0; at most 256. masks is read for the bit-mask compression
// (the standard masks of the depth when null).
std::unique_ptr<DibSection> CreateDibSection(const BitmapInfoHeader& header, const uint32_t* masks,
                                             int colorCount, const RgbQuad* colors,
                                             DibSectionFailure& failure);
