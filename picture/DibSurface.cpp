#include "picture/DibSurface.h"

#include <algorithm>
#include <cstring>
#include <new>

// The pixel loops are plain C++ written so that the compiler can vectorise
// them; the instruction set is fixed when the program is built, so there is no
// processor probe at run time and every machine produces the same pixels.

CDibSurface::CDibSurface() = default;

CDibSurface::~CDibSurface() { Destroy(); }

bool CDibSurface::Create(int width, int height, int bitCount, const CDibPalette* palette)
{
    if (bitCount == 8 && palette)
    {
        const std::vector<RgbQuad> table = palette->ToColorTable();
        return CreateSection(width, height, bitCount, static_cast<int>(table.size()), table.data());
    }
    return CreateSection(width, height, bitCount, 0, nullptr);
}

bool CDibSurface::CreateSection(int width, int height, int bitCount, int colorCount, const RgbQuad* colors)
{
    if (width <= 0 || height <= 0 || (bitCount != 8 && bitCount != 16 && bitCount != 32))
    {
        m_nError = kDibErrorSize;
        return false;
    }
    if (bitCount != 8 || colorCount < 0)
        colorCount = 0;

    BitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = static_cast<uint16_t>(bitCount);
    header.biCompression = bitCount == 8 ? kBiRgb : kBiBitfields;
    DibSectionFailure failure = DibSectionFailure::None;
    auto section = CreateDibSection(header, nullptr, colorCount, colors, failure);
    if (!section)
    {
        m_nError = failure == DibSectionFailure::NotEnoughMemory ? kDibErrorMemory : kDibErrorSize;
        return false;
    }
    return Attach(std::move(section), colorCount, colors);
}

bool CDibSurface::Attach(std::unique_ptr<DibSection> section, int colorCount, const RgbQuad* colors)
{
    if (!section)
    {
        m_nError = kDibErrorSize;
        return false;
    }
    Destroy();

    // The section must be complete: pixel memory for every row of its pitch.
    const BitmapInfoHeader& h = section->dsBmih;
    const long long rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    if (!section->bits || h.biHeight <= 0 || rowBytes < 0 || section->bmWidthBytes != rowBytes ||
        section->bitsSize < static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(h.biHeight))
    {
        m_nError = kDibErrorGdi;
        return false;
    }
    if (h.biPlanes != 1 || (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 32))
    {
        m_nError = kDibErrorSize;
        return false;
    }

    m_nBitCount = h.biBitCount;
    m_nWidth = h.biWidth;
    m_nHeight = h.biHeight;
    m_nPitch = static_cast<int>(rowBytes);

    if (m_nBitCount == 8)
    {
        // An 8-bit table never has more than 256 entries; without colours the
        // surface still has one black entry, so every colour matches index 0.
        const int count = std::clamp(colorCount, 1, 256);
        m_pColors.reset(new (std::nothrow) RgbQuad[static_cast<std::size_t>(count)]());
        if (m_pColors)
        {
            if (colors && colorCount > 0)
                std::memcpy(m_pColors.get(), colors, sizeof(RgbQuad) * static_cast<std::size_t>(count));
            m_nColors = count;
        }
    }
    m_hBitmap = std::move(section);
    m_bValid = true;

    // Colour keys compare whole pixel words, so the unused bits are kept at 0.
    uint8_t* bits = m_hBitmap->bits.get();
    if (m_nBitCount == 16)
    {
        for (int y = 0; y < m_nHeight; ++y)
        {
            auto* row = reinterpret_cast<uint16_t*>(bits + static_cast<std::size_t>(y) * m_nPitch);
            for (int x = 0; x < m_nWidth; ++x)
                row[x] &= 0x7FFF;
        }
    }
    else if (m_nBitCount == 32)
    {
        for (int y = 0; y < m_nHeight; ++y)
        {
            auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<std::size_t>(y) * m_nPitch);
            for (int x = 0; x < m_nWidth; ++x)
                row[x] &= 0x00FFFFFF;
        }
    }
    return true;
}

void CDibSurface::Destroy()
{
    m_hBitmap.reset();
    ResetFields();
}

std::unique_ptr<DibSection> CDibSurface::ResetFields()
{
    m_bValid = false;
    m_nBitCount = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nPitch = 0;
    m_nColors = 0;
    m_pColors.reset();
    m_nError = kDibErrorNone;
    m_Cache.Clear();
    return std::move(m_hBitmap);
}

uint8_t* CDibSurface::GetBits() const { return m_hBitmap ? m_hBitmap->bits.get() : nullptr; }

uint8_t* CDibSurface::GetPixelAddress(int x, int y) const
{
    uint8_t* bits = GetBits();
    if (!bits)
        return nullptr;
    return bits + static_cast<std::ptrdiff_t>(m_nHeight - 1 - y) * m_nPitch +
           static_cast<std::ptrdiff_t>(x) * (m_nBitCount / 8);
}

int CDibSurface::GetPixel(int x, int y) const
{
    if (!m_bValid || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return -1;
    const uint8_t* p = GetPixelAddress(x, y);
    switch (m_nBitCount)
    {
    case 8:
        return *p;
    case 16:
        return *reinterpret_cast<const uint16_t*>(p);
    case 32:
        return static_cast<int>(*reinterpret_cast<const uint32_t*>(p));
    default:
        return -1;
    }
}

uint32_t CDibSurface::ConvertColor(uint32_t colour) const
{
    switch (m_nBitCount)
    {
    case 8:
        // Without a colour table NearestColor answers -1, whose low byte is 0xFF.
        return IsPaletteIndex(colour) ? (colour & 0xFF)
                                      : (static_cast<uint32_t>(NearestColor(colour)) & 0xFF);
    case 16:
        return ColorTo555(colour);
    default:
        return ColorTo32(colour);
    }
}
