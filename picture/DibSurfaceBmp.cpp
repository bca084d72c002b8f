#include "picture/DibSurface.h"
#include "platform/ByteIO.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

// BMP files come from users and from other players, so every header field,
// count and size is checked before it is used, and pixel data is never read or
// written past the picture.

class CDibSurface::CBmpSource
{
public:
    virtual ~CBmpSource() = default;
    // Reads up to n bytes; answers how many were read.
    virtual std::size_t Read(void* dst, std::size_t n) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Size() const = 0;
};

namespace
{
class CFileSource : public CDibSurface::CBmpSource
{
public:
    explicit CFileSource(std::FILE* file) : m_file(file)
    {
        if (std::fseek(m_file, 0, SEEK_END) == 0)
        {
            const long size = std::ftell(m_file);
            m_size = size > 0 ? static_cast<uint64_t>(size) : 0;
        }
        std::fseek(m_file, 0, SEEK_SET);
    }
    std::size_t Read(void* dst, std::size_t n) override { return std::fread(dst, 1, n, m_file); }
    bool Seek(uint64_t position) override
    {
        return position <= static_cast<uint64_t>(0x7FFFFFFF) &&
               std::fseek(m_file, static_cast<long>(position), SEEK_SET) == 0;
    }
    uint64_t Size() const override { return m_size; }

private:
    std::FILE* m_file;
    uint64_t m_size = 0;
};

class CMemorySource : public CDibSurface::CBmpSource
{
public:
    explicit CMemorySource(std::span<const uint8_t> data) : m_data(data) {}
    std::size_t Read(void* dst, std::size_t n) override
    {
        const std::size_t count = std::min(n, m_data.size() - m_pos);
        if (count > 0)
            std::memcpy(dst, m_data.data() + m_pos, count);
        m_pos += count;
        return count;
    }
    bool Seek(uint64_t position) override
    {
        // Like a file, a position past the end can be sought; reading there gets nothing.
        m_pos = static_cast<std::size_t>(std::min<uint64_t>(position, m_data.size()));
        return true;
    }
    uint64_t Size() const override { return m_data.size(); }

private:
    std::span<const uint8_t> m_data;
    std::size_t m_pos = 0;
};

BitmapInfoHeader ParseInfoHeader(const uint8_t* bytes)
{
    platform::CByteReader r(bytes, kBitmapInfoHeaderSize);
    BitmapInfoHeader h;
    h.biSize = r.U32();
    h.biWidth = r.I32();
    h.biHeight = r.I32();
    h.biPlanes = r.U16();
    h.biBitCount = r.U16();
    h.biCompression = r.U32();
    h.biSizeImage = r.U32();
    h.biXPelsPerMeter = r.I32();
    h.biYPelsPerMeter = r.I32();
    h.biClrUsed = r.U32();
    h.biClrImportant = r.U32();
    return h;
}

// Info headers of the Windows bitmap versions 3, 4 and 5 (and the two
// intermediate sizes some tools write); their masks, where present, always sit
// right after the first 40 bytes, and the colour table after the whole header.
bool KnownHeaderSize(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The accepted pairs of depth and compression.
bool AcceptedForm(const BitmapInfoHeader& h)
{
    switch (h.biBitCount)
    {
    case 1:
    case 2:
        return h.biCompression == kBiRgb;
    case 4:
        return h.biCompression == kBiRgb || h.biCompression == kBiRle4;
    case 8:
        return h.biCompression == kBiRgb || h.biCompression == kBiRle8;
    case 16:
    case 24:
    case 32:
        return h.biCompression == kBiRgb || h.biCompression == kBiBitfields;
    default:
        return false;
    }
}

bool SameMasks(const uint32_t* a, const uint32_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool AcceptedMasks(int bitCount, const uint32_t* masks)
{
    if (bitCount == 16)
        return SameMasks(masks, kMask555) || SameMasks(masks, kMask565);
    return SameMasks(masks, kMask888);
}

void ReadMasks(const uint8_t* bytes, uint32_t* masks)
{
    platform::CByteReader r(bytes, 12);
    for (int i = 0; i < 3; ++i)
        masks[i] = r.U32();
}

// Colour-table entries of a header: the colours-used count, else the full
// table of the depth (none above 8 bits).
int TableCount(const BitmapInfoHeader& h)
{
    if (h.biClrUsed != 0)
        return static_cast<int>(h.biClrUsed);
    return h.biBitCount <= 8 ? (1 << h.biBitCount) : 0;
}

void ReadTable(const uint8_t* bytes, int count, std::vector<RgbQuad>& table)
{
    table.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        table[static_cast<std::size_t>(i)] = RgbQuad{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], 0};
}

// Windows bitmap run-length data into a 4- or 8-bit section, starting at the
// bottom row. Runs and moves that leave the picture are dropped; decoding ends
// at the end-of-picture code or when the data runs out.
void DecodeRunLength(std::span<const uint8_t> in, DibSection& section, bool rle4)
{
    const long long width = section.dsBmih.biWidth;
    const long long height = section.dsBmih.biHeight;
    const std::size_t pitch = static_cast<std::size_t>(section.bmWidthBytes);
    uint8_t* bits = section.bits.get();
    long long x = 0;
    long long y = 0;
    auto put = [&](uint32_t v)
    {
        if (x < width && y < height)
        {
            uint8_t* row = bits + static_cast<std::size_t>(y) * pitch;
            if (rle4)
            {
                uint8_t& b = row[x / 2];
                b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F))
                            : static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
            }
            else
            {
                row[x] = static_cast<uint8_t>(v);
            }
        }
        ++x;
    };

    std::size_t pos = 0;
    // Rows only ever move up, so nothing more can land once y passes the top.
    while (pos + 2 <= in.size() && y < height)
    {
        const uint8_t n = in[pos];
        const uint8_t v = in[pos + 1];
        pos += 2;
        if (n > 0)
        {
            for (int i = 0; i < n; ++i)
                put(rle4 ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
            continue;
        }
        if (v == 0)
        {
            ++y;
            x = 0;
            continue;
        }
        if (v == 1)
            return;
        if (v == 2)
        {
            if (pos + 2 > in.size())
                return;
            x += in[pos];
            y += in[pos + 1];
            pos += 2;
            continue;
        }
        // A literal run of v pixels, padded to a 16-bit boundary of the data.
        const std::size_t bytes = rle4 ? (static_cast<std::size_t>(v) + 1) / 2 : v;
        for (int i = 0; i < v; ++i)
        {
            const std::size_t at =
                pos + (rle4 ? static_cast<std::size_t>(i) / 2 : static_cast<std::size_t>(i));
            if (at >= in.size())
                return;
            put(rle4 ? ((i & 1) ? (in[at] & 0x0F) : (in[at] >> 4)) : in[at]);
        }
        pos += (bytes + 1) & ~static_cast<std::size_t>(1);
    }
}

// Whether run-length data of this many bytes can reach across and up a picture
// of this size. A two-byte code draws at most 255 pixels of a row or ends the
// row; a four-byte move goes at most 255 pixels right and 255 rows up. So a
// row can be no wider than all codes drawing on it, and the rows no more than
// all codes moving up; a header declaring more is not the picture its data
// makes, and its surface is never allocated.
bool RunLengthCanCover(uint64_t dataBytes, long long width, long long height)
{
    const uint64_t codes = dataBytes / 2;
    const uint64_t moves = dataBytes / 4;
    const uint64_t widest = 255 * codes;
    const uint64_t highest = 1 + std::max(codes, 255 * moves);
    return static_cast<uint64_t>(width) <= widest && static_cast<uint64_t>(height) <= highest;
}

// Brings a loaded section to a depth surfaces hold: 1, 2 and 4 bits become 8
// bits with the same colours, 24 bits become 32, RGB565 becomes RGB555 (red
// and blue kept, green losing its lowest bit). Null when a new section could
// not be made.
std::unique_ptr<DibSection> ToSurfaceDepth(std::unique_ptr<DibSection> loaded, DibSectionFailure& failure)
{
    failure = DibSectionFailure::None;
    const BitmapInfoHeader& h = loaded->dsBmih;
    const int bitCount = h.biBitCount;
    const std::size_t width = static_cast<std::size_t>(h.biWidth);
    const int height = h.biHeight;
    const std::size_t fromPitch = static_cast<std::size_t>(loaded->bmWidthBytes);

    if (bitCount < 8)
    {
        BitmapInfoHeader out = h;
        out.biBitCount = 8;
        out.biCompression = kBiRgb;
        auto section = CreateDibSection(out, nullptr, static_cast<int>(loaded->colors.size()),
                                        loaded->colors.data(), failure);
        if (!section)
            return nullptr;
        const int perByte = 8 / bitCount;
        const uint32_t mask = (1u << bitCount) - 1;
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* from = loaded->bits.get() + static_cast<std::size_t>(y) * fromPitch;
            uint8_t* to = section->bits.get() + static_cast<std::size_t>(y) * section->bmWidthBytes;
            for (std::size_t x = 0; x < width; ++x)
            {
                // The leftmost pixel of a byte sits in its highest bits.
                const int shift = 8 - bitCount * (static_cast<int>(x % perByte) + 1);
                to[x] = static_cast<uint8_t>((from[x / perByte] >> shift) & mask);
            }
        }
        return section;
    }
    if (bitCount == 24)
    {
        BitmapInfoHeader out = h;
        out.biBitCount = 32;
        out.biCompression = kBiRgb;
        out.biClrUsed = 0;
        auto section = CreateDibSection(out, nullptr, 0, nullptr, failure);
        if (!section)
            return nullptr;
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* from = loaded->bits.get() + static_cast<std::size_t>(y) * fromPitch;
            auto* to = reinterpret_cast<uint32_t*>(section->bits.get() +
                                                   static_cast<std::size_t>(y) * section->bmWidthBytes);
            for (std::size_t x = 0; x < width; ++x)
                to[x] = static_cast<uint32_t>(from[3 * x]) | (static_cast<uint32_t>(from[3 * x + 1]) << 8) |
                        (static_cast<uint32_t>(from[3 * x + 2]) << 16);
        }
        return section;
    }
    if (bitCount == 16 && h.biCompression == kBiBitfields && SameMasks(loaded->dsBitfields, kMask565))
    {
        for (int y = 0; y < height; ++y)
        {
            auto* row =
                reinterpret_cast<uint16_t*>(loaded->bits.get() + static_cast<std::size_t>(y) * fromPitch);
            for (std::size_t x = 0; x < width; ++x)
                row[x] = static_cast<uint16_t>(((row[x] >> 1) & 0x7FE0) | (row[x] & 0x001F));
        }
        std::copy_n(kMask555, 3, loaded->dsBitfields);
    }
    return loaded;
}
} // namespace

bool CDibSurface::Load(const char* name, const platform::CResourceModule* module)
{
    if (module)
        return LoadResource(name, *module, nullptr);
    return LoadFile(name, nullptr);
}

bool CDibSurface::LoadFile(const char* path, const CDibPalette* palette)
{
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
    {
        m_nError = kDibErrorOpen;
        return false;
    }
    CFileSource source(file);
    const bool ok = LoadFromSource(source, palette);
    std::fclose(file);
    return ok;
}

bool CDibSurface::LoadFileData(std::span<const uint8_t> file, const CDibPalette* palette)
{
    CMemorySource source(file);
    return LoadFromSource(source, palette);
}

bool CDibSurface::LoadFromSource(CBmpSource& source, const CDibPalette* palette)
{
    auto fail = [this](int code)
    {
        m_nError = code;
        return false;
    };

    uint8_t fileHeader[kBitmapFileHeaderSize];
    if (source.Read(fileHeader, sizeof fileHeader) != sizeof fileHeader)
        return fail(kDibErrorRead);
    platform::CByteReader fh(fileHeader, sizeof fileHeader);
    if (fh.U16() != 0x4D42) // "BM"
        return fail(kDibErrorFormat);
    fh.Skip(8); // file size and two reserved words, not trusted
    const uint32_t offBits = fh.U32();

    uint8_t infoBytes[kBitmapInfoHeaderSize];
    if (source.Read(infoBytes, sizeof infoBytes) != sizeof infoBytes)
        return fail(kDibErrorRead);
    BitmapInfoHeader h = ParseInfoHeader(infoBytes);
    if (!KnownHeaderSize(h.biSize) || h.biPlanes != 1 || !AcceptedForm(h) || h.biClrUsed > 256 ||
        h.biHeight < 0)
        return fail(kDibErrorFormat);

    uint32_t masks[3] = {0, 0, 0};
    std::vector<RgbQuad> table;
    if (h.biCompression == kBiBitfields)
    {
        uint8_t maskBytes[12];
        if (!source.Seek(kBitmapFileHeaderSize + kBitmapInfoHeaderSize) ||
            source.Read(maskBytes, sizeof maskBytes) != sizeof maskBytes)
            return fail(kDibErrorRead);
        ReadMasks(maskBytes, masks);
        if (!AcceptedMasks(h.biBitCount, masks))
            return fail(kDibErrorFormat);
    }
    else
    {
        const int count = TableCount(h);
        std::vector<uint8_t> tableBytes(static_cast<std::size_t>(count) * 4);
        if (!source.Seek(kBitmapFileHeaderSize + h.biSize) ||
            source.Read(tableBytes.data(), tableBytes.size()) != tableBytes.size())
            return fail(kDibErrorRead);
        ReadTable(tableBytes.data(), count, table);
    }

    const bool rle = h.biCompression == kBiRle4 || h.biCompression == kBiRle8;
    BitmapInfoHeader sectionHeader = h;
    if (rle)
        sectionHeader.biCompression = kBiRgb;

    // The pixel data must be in the file before a section is made for it: a
    // header cannot make the program allocate for data that is not there.
    const long long rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    if (h.biWidth <= 0 || h.biHeight <= 0 || rowBytes < 0)
        return fail(kDibErrorMemory);
    const uint64_t dataBytes =
        rle ? h.biSizeImage : static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(h.biHeight);
    if (static_cast<uint64_t>(offBits) + dataBytes > source.Size())
        return fail(kDibErrorRead);
    if (rle && !RunLengthCanCover(dataBytes, h.biWidth, h.biHeight))
        return fail(kDibErrorRead);

    DibSectionFailure failure = DibSectionFailure::None;
    auto section =
        CreateDibSection(sectionHeader, masks, static_cast<int>(table.size()), table.data(), failure);
    if (!section)
        return fail(kDibErrorMemory);
    if (!source.Seek(offBits))
        return fail(kDibErrorRead);

    if (rle)
    {
        std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[std::max<std::size_t>(dataBytes, 1)]);
        if (!data)
            return fail(kDibErrorMemory);
        if (source.Read(data.get(), dataBytes) != dataBytes)
            return fail(kDibErrorRead);
        DecodeRunLength({data.get(), static_cast<std::size_t>(dataBytes)}, *section,
                        h.biCompression == kBiRle4);
    }
    else if (source.Read(section->bits.get(), section->bitsSize) != section->bitsSize)
    {
        return fail(kDibErrorRead);
    }

    section = ToSurfaceDepth(std::move(section), failure);
    if (!section)
        return fail(failure == DibSectionFailure::NotEnoughMemory ? kDibErrorMemory : kDibErrorSize);
    return FinishLoad(std::move(section), static_cast<int>(table.size()), table.data(), palette);
}

bool CDibSurface::LoadResource(const char* name, const platform::CResourceModule& module,
                               const CDibPalette* palette)
{
    return LoadResourceData(module.FindResource(platform::kResourceTypeBitmap, platform::ResourceName(name)),
                            palette);
}

bool CDibSurface::LoadResource(unsigned id, const platform::CResourceModule& module,
                               const CDibPalette* palette)
{
    return LoadResourceData(module.FindResource(platform::kResourceTypeBitmap, platform::ResourceName(id)),
                            palette);
}

bool CDibSurface::LoadResourceData(std::span<const uint8_t> data, const CDibPalette* palette)
{
    // A bitmap resource is the info header, the bit masks or colour table and
    // the pixel rows; anything missing, inconsistent or unloadable is a
    // resource error.
    auto fail = [this]
    {
        m_nError = kDibErrorResource;
        return false;
    };
    if (data.size() < kBitmapInfoHeaderSize)
        return fail();
    const BitmapInfoHeader h = ParseInfoHeader(data.data());
    if (!KnownHeaderSize(h.biSize) || h.biPlanes != 1 || !AcceptedForm(h) || h.biClrUsed > 256 ||
        h.biHeight <= 0 || h.biWidth <= 0 || h.biCompression == kBiRle4 || h.biCompression == kBiRle8)
        return fail();

    uint32_t masks[3] = {0, 0, 0};
    std::vector<RgbQuad> table;
    std::size_t offset = h.biSize;
    if (h.biCompression == kBiBitfields)
    {
        if (data.size() < kBitmapInfoHeaderSize + 12)
            return fail();
        ReadMasks(data.data() + kBitmapInfoHeaderSize, masks);
        if (!AcceptedMasks(h.biBitCount, masks))
            return fail();
        offset = std::max<std::size_t>(offset, kBitmapInfoHeaderSize + 12);
    }
    else
    {
        const int count = TableCount(h);
        if (data.size() < offset + 4 * static_cast<std::size_t>(count))
            return fail();
        ReadTable(data.data() + offset, count, table);
        offset += 4 * static_cast<std::size_t>(count);
    }

    const long long rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    if (rowBytes < 0 || offset > data.size() ||
        data.size() - offset < static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(h.biHeight))
        return fail();
    DibSectionFailure failure = DibSectionFailure::None;
    auto section = CreateDibSection(h, masks, static_cast<int>(table.size()), table.data(), failure);
    if (!section)
        return fail();
    std::memcpy(section->bits.get(), data.data() + offset, section->bitsSize);

    section = ToSurfaceDepth(std::move(section), failure);
    if (!section)
        return fail();
    return FinishLoad(std::move(section), static_cast<int>(table.size()), table.data(), palette);
}

bool CDibSurface::FinishLoad(std::unique_ptr<DibSection> section, int colorCount, const RgbQuad* colors,
                             const CDibPalette* palette)
{
    if (!Attach(std::move(section), colorCount, colors))
        return false;
    if (m_nBitCount == 8 && palette)
        return RemapPalette(*palette, false);
    return true;
}

bool CDibSurface::LoadConvert16(const char* nameOrPath, const platform::CResourceModule* module)
{
    CDibSurface picture;
    if (!picture.Load(nameOrPath, module))
    {
        m_nError = picture.GetError();
        return false;
    }
    return CopyFrom16(picture);
}

bool CDibSurface::LoadBitmap16(unsigned id, const platform::CResourceModule& module)
{
    CDibSurface picture;
    if (!picture.LoadResource(id, module, nullptr))
    {
        m_nError = picture.GetError();
        return false;
    }
    return CopyFrom16(picture);
}

bool CDibSurface::CopyFrom16(CDibSurface& picture)
{
    if (!CreateSection(picture.GetWidth(), picture.GetHeight(), 16, 0, nullptr))
        return false;
    return picture.Blt(*this, 0, 0, 0, 0, picture.GetWidth(), picture.GetHeight(), nullptr);
}

int CDibSurface::SaveFile(const char* path, uint32_t flags) const
{
    if (!m_bValid)
        return -4;
    if (!path)
        return -1;
    std::error_code ec;
    if (!(flags & 1) && std::filesystem::exists(path, ec))
        return -3;

    // A 32-bit surface is written as 24 bits: blue, green, red per pixel.
    const int fileBits = m_nBitCount == 32 ? 24 : m_nBitCount;
    const std::size_t rowBytes = static_cast<std::size_t>(DibRowBytes(m_nWidth, fileBits));
    const int colours = m_nBitCount == 8 ? m_nColors : 0;
    const std::size_t headerBytes =
        kBitmapFileHeaderSize + kBitmapInfoHeaderSize + 4 * static_cast<std::size_t>(colours);
    const std::size_t fileSize = headerBytes + rowBytes * static_cast<std::size_t>(m_nHeight);

    std::vector<uint8_t> bytes;
    try
    {
        bytes.reserve(fileSize);
    }
    catch (const std::bad_alloc&)
    {
        return -2;
    }
    platform::CByteWriter w(bytes);
    w.U16(0x4D42);
    w.U32(static_cast<uint32_t>(fileSize));
    w.U16(0);
    w.U16(0);
    w.U32(static_cast<uint32_t>(headerBytes));
    w.U32(kBitmapInfoHeaderSize);
    w.I32(m_nWidth);
    w.I32(m_nHeight);
    w.U16(1);
    w.U16(static_cast<uint16_t>(fileBits));
    w.U32(kBiRgb);
    w.U32(0);
    w.I32(0);
    w.I32(0);
    w.U32(colours == 256 ? 0 : static_cast<uint32_t>(colours));
    w.U32(0);
    for (int i = 0; i < colours; ++i)
    {
        const RgbQuad& q = m_pColors[static_cast<std::size_t>(i)];
        w.U8(q.rgbBlue);
        w.U8(q.rgbGreen);
        w.U8(q.rgbRed);
        w.U8(q.rgbReserved);
    }

    const uint8_t* bits = GetBits();
    if (m_nBitCount != 32)
    {
        w.Bytes(bits, static_cast<std::size_t>(m_nPitch) * static_cast<std::size_t>(m_nHeight));
    }
    else
    {
        for (int y = 0; y < m_nHeight; ++y)
        {
            const auto* row =
                reinterpret_cast<const uint32_t*>(bits + static_cast<std::size_t>(y) * m_nPitch);
            for (int x = 0; x < m_nWidth; ++x)
            {
                w.U8(static_cast<uint8_t>(row[x]));
                w.U8(static_cast<uint8_t>(row[x] >> 8));
                w.U8(static_cast<uint8_t>(row[x] >> 16));
            }
            w.Zeros(rowBytes - 3 * static_cast<std::size_t>(m_nWidth));
        }
    }
    if (!w.Ok())
        return -1;
    // The file is written whole to a temporary file and renamed into place, so
    // a failed save never leaves a partial picture behind.
    return platform::ReplaceFileContents(path, bytes) ? 0 : -1;
}
