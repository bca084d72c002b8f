#pragma once

#include <cstddef>
#include <cstdint>

// The plain records and colour values shared by the drawing surface, the BMP
// reader and writer and the picture archive. Field names and meanings are
// those of the device-independent bitmap format, so files and archives map
// onto them field by field.

// One colour-table entry: blue, green, red and a reserved byte that loaders
// keep at zero (colour matching compares whole 32-bit entries).
struct RgbQuad
{
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;

    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// The 40-byte bitmap info header. A positive height means rows stored
// bottom-up, the only order surfaces use.
struct BitmapInfoHeader
{
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

inline constexpr std::size_t kBitmapFileHeaderSize = 14;
inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

// Compression codes of the info header.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;

// Bit masks of the two direct-colour forms surfaces hold.
inline constexpr uint32_t kMask555[3] = {0x7C00, 0x03E0, 0x001F};
inline constexpr uint32_t kMask565[3] = {0xF800, 0x07E0, 0x001F};
inline constexpr uint32_t kMask888[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// One entry of a logical palette, with its usage flags.
struct PaletteEntry
{
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

inline constexpr uint8_t kPcReserved = 0x01;
inline constexpr uint8_t kPcNoCollapse = 0x04;

// Raster operation of a plain copy to the screen.
inline constexpr uint32_t kSrcCopy = 0x00CC0020;

// Colour values handed to the drawing operations: a colour reference
// 0x00BBGGRR (red in the lowest byte) or, for 8-bit surfaces, a palette index
// marked by bit 24.
constexpr uint32_t DibRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr uint32_t PaletteIndex(uint32_t index) { return 0x01000000u | (index & 0xFFFF); }
constexpr bool IsPaletteIndex(uint32_t colour) { return (colour & 0x01000000u) != 0; }
constexpr uint32_t RgbRed(uint32_t colour) { return colour & 0xFF; }
constexpr uint32_t RgbGreen(uint32_t colour) { return (colour >> 8) & 0xFF; }
constexpr uint32_t RgbBlue(uint32_t colour) { return (colour >> 16) & 0xFF; }

// A colour reference as an RGB555 pixel: each channel cut to its top 5 bits.
constexpr uint16_t ColorTo555(uint32_t colour)
{
    return static_cast<uint16_t>(((colour >> 6) & 0x03E0) | ((colour >> 19) & 0x001F) |
                                 ((colour & 0xF8) << 7));
}
// A colour reference as a 32-bit pixel 0x00RRGGBB (a palette-index bit is dropped).
constexpr uint32_t ColorTo32(uint32_t colour)
{
    return (RgbRed(colour) << 16) | (RgbGreen(colour) << 8) | RgbBlue(colour);
}

// Error codes a surface keeps after a failed operation.
inline constexpr int kDibErrorNone = 0;
inline constexpr int kDibErrorMemory = 1;
inline constexpr int kDibErrorOpen = 2;
inline constexpr int kDibErrorRead = 3;
inline constexpr int kDibErrorFormat = 4;
inline constexpr int kDibErrorResource = 6;
inline constexpr int kDibErrorSize = 7;
inline constexpr int kDibErrorGdi = 8;
