/*
 * Works out padded row sizes and builds zero-filled bitmap sections. Every check on the header and
 * the size comes before the first allocation, and a section is returned only when its pixels and
 * its colours or masks are in place.
 */
#include "picture/DibSection.h"

#include <cstring>
#include <new>

long long DibRowBytes(long long width, int bitCount)
{
    if (width <= 0 || bitCount <= 0)
        return -1;
    const long long bits = width * bitCount;
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 4 words or 16
    // bytes.
    const long long bytes = (bits + 31) / 32 * 4;
    if (bytes > static_cast<long long>(kMaxDibBytes))
        return -1;
    return bytes;
}

std::unique_ptr<DibSection> CreateDibSection(const BitmapInfoHeader& header, const uint32_t* masks,
                                             int colorCount, const RgbQuad* colors,
                                             DibSectionFailure& failure)
{
    // Preset for the plain null returns below; the memory failures overwrite it.
    failure = DibSectionFailure::InvalidParameter;
    const int bitCount = header.biBitCount;
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biPlanes != 1)
        return nullptr;
    switch (bitCount)
    {
    case 1:
    case 2:
    case 4:
    case 8:
        if (header.biCompression != kBiRgb)
            return nullptr;
        break;
    case 16:
    case 24:
    case 32:
        if (header.biCompression != kBiRgb && header.biCompression != kBiBitfields)
            return nullptr;
        break;
    default:
        return nullptr;
    }
    if (colorCount < 0 || colorCount > 256)
        return nullptr;

    const long long rowBytes = DibRowBytes(header.biWidth, bitCount);
    // The product is formed in 64 bits, where a row within the limit times any int height cannot
    // overflow.
    if (rowBytes < 0 ||
        static_cast<unsigned long long>(rowBytes) * static_cast<unsigned long long>(header.biHeight) >
            kMaxDibBytes)
    {
        failure = DibSectionFailure::NotEnoughMemory;
        return nullptr;
    }
    const std::size_t size = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(header.biHeight);

    auto section = std::unique_ptr<DibSection>(new (std::nothrow) DibSection);
    if (!section)
    {
        failure = DibSectionFailure::NotEnoughMemory;
        return nullptr;
    }
    // Must come from the calloc family, because DibBitsDeleter releases it with free.
    section->bits.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
    if (!section->bits)
    {
        failure = DibSectionFailure::NotEnoughMemory;
        return nullptr;
    }
    section->bitsSize = size;
    section->bmWidthBytes = static_cast<int>(rowBytes);
    section->dsBmih = header;
    section->dsBmih.biSize = kBitmapInfoHeaderSize;

    if (bitCount <= 8)
    {
        const int entries = colorCount > 0 ? colorCount : (1 << bitCount);
        section->colors.assign(static_cast<std::size_t>(entries), RgbQuad{});
        if (colors && colorCount > 0)
            std::memcpy(section->colors.data(), colors,
                        sizeof(RgbQuad) * static_cast<std::size_t>(colorCount));
        // Keeps the count as passed, so 0 stays 0 even though the table then has 2^bits black
        // entries.
        section->dsBmih.biClrUsed = static_cast<uint32_t>(colorCount);
    }
    else
    {
        const uint32_t* standard = bitCount == 16 ? kMask555 : kMask888;
        // Masks passed along with uncompressed rows are ignored; 24-bit sections get the 32-bit
        // standard masks.
        const uint32_t* use = (header.biCompression == kBiBitfields && masks) ? masks : standard;
        for (int i = 0; i < 3; ++i)
            section->dsBitfields[i] = use[i];
        section->dsBmih.biClrUsed = 0;
    }
    failure = DibSectionFailure::None;
    return section;
}
