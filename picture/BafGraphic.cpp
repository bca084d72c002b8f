#include "picture/BafGraphic.h"

#include "picture/BafReader.h"
#include "picture/DibSection.h"
#include "picture/Jpeg.h"

#include <new>

// The LZW decode state of one graphic: the string table, the output stack, the
// code reader over the sub-blocks and the output position.
struct BafDecodeData
{
    static constexpr int kTableSize = 4096;

    uint8_t suffix[kTableSize];
    int16_t stack[kTableSize + 1];
    int16_t prefix[kTableSize];
    int valueSize = 0;
    int initialWidth = 0;
    int width = 0;
    int clear = 0;
    int end = 0;
    int nextFree = 0;
    int limit = 0;
    int previous = -1;
    int first = 0;

    uint8_t* row = nullptr; // the output row
    int x = 0;
    int rows = 0;
    int channel = 0; // 2 red, 1 green, 0 blue
    int pictureWidth = 0;
    int pictureHeight = 0;
    bool complete = false;

    int blockLength = 0;
    int byteIndex = 0;
    int bitIndex = 0;
    uint8_t block[255];
};

namespace
{
uint32_t FindKey(const RgbQuad* table, uint32_t colour)
{
    for (int i = 0; i < 256; ++i)
        if (table[i].rgbRed == RgbRed(colour) && table[i].rgbGreen == RgbGreen(colour) &&
            table[i].rgbBlue == RgbBlue(colour))
            return PaletteIndex(static_cast<uint32_t>(i));
    return kBafNoKey;
}
} // namespace

void CBafGraphic::CreateChecked(int width, int height, int bitCount, const RgbQuad* palette,
                                std::size_t& pixelBytes)
{
    const long long rowBytes = DibRowBytes(width, bitCount);
    const long long bytes = rowBytes < 0 ? -1 : rowBytes * height;
    if (width <= 0 || height <= 0 || bytes < 0 ||
        static_cast<std::size_t>(bytes) > kBafMaxPixelBytes - pixelBytes)
        throw CBafError("CBafGraphic::LoadGraphic", kBafErrorCreate, "Create", bytes < 0 ? 0 : bytes);
    if (!CreateSection(width, height, bitCount, bitCount == 8 ? 256 : 0, palette))
        throw CBafError("CBafGraphic::LoadGraphic", kBafErrorCreate, "Create", bytes);
    pixelBytes += static_cast<std::size_t>(bytes);
}

void CBafGraphic::LoadGraphic(CBafReader& in, const BafHeader& header, std::size_t& pixelBytes)
{
    CBafReader::Scope scope(in, "CBafGraphic::ReadData");
    const uint32_t recordSize = in.U32();
    const int width = in.U16();
    const int height = in.U16();
    uint8_t info = in.U8();
    const int depth = (info & kBafInfoDepthMask) + 1;

    // A local palette has 2^depth entries; deeper pictures have none.
    std::array<RgbQuad, 256> local{};
    std::size_t paletteBytes = 0;
    if ((info & kBafInfoPalette) && depth > 8)
        info = static_cast<uint8_t>(info & ~kBafInfoPalette);
    if (info & kBafInfoPalette)
    {
        const int entries = 1 << depth;
        for (int i = 0; i < entries; ++i)
        {
            RgbQuad& q = local[static_cast<std::size_t>(i)];
            q.rgbRed = in.U8();
            q.rgbGreen = in.U8();
            q.rgbBlue = in.U8();
        }
        paletteBytes = static_cast<std::size_t>(entries) * 3;
    }
    const RgbQuad* palette = (info & kBafInfoPalette) ? local.data() : header.palette.data();

    switch (info & (kBafInfoJpeg | kBafInfoLzw))
    {
    case kBafInfoJpeg:
    {
        // The record size counts the payload, the 10 bytes of the head and a
        // local palette when there is one.
        if (recordSize < kBafRecordHeadSize + paletteBytes)
            throw CBafError("CBafGraphic::LoadGraphic", kBafErrorDecode, "dwSize",
                            static_cast<long long>(recordSize));
        const std::size_t length = recordSize - kBafRecordHeadSize - paletteBytes;
        CreateChecked(width, height, 32, nullptr, pixelBytes);
        const std::size_t created =
            static_cast<std::size_t>(GetPitch()) * static_cast<std::size_t>(GetHeight());
        const std::span<const uint8_t> payload = in.Take(length);
        CJpeg jpeg;
        // A picture that cannot be decoded fails the archive: showing half a
        // face would hide the damage.
        if (!jpeg.Load(payload.data(), static_cast<int>(payload.size()), this))
        {
            const CJpegError& e = jpeg.GetError();
            throw CBafError("CBafGraphic::LoadGraphic", kBafErrorJpeg,
                            e.m_strFunction + ": " + e.m_strExpression, e.m_strMessage);
        }
        // The decoder made the surface again at the stream's own size.
        const std::size_t bytes =
            static_cast<std::size_t>(GetPitch()) * static_cast<std::size_t>(GetHeight());
        pixelBytes -= created;
        if (bytes > kBafMaxPixelBytes - pixelBytes)
            throw CBafError("CBafGraphic::LoadGraphic", kBafErrorCreate, "Create",
                            static_cast<long long>(bytes));
        pixelBytes += bytes;
        break;
    }
    case kBafInfoLzw:
        DeComp(in, width, height, info, palette, pixelBytes);
        break;
    default:
        throw CBafError("CBafGraphic::LoadGraphic", kBafErrorDecode, "info", std::to_string(info));
    }

    m_crKey = kBafNoKey;
    if (header.dwFlags & kBafFlagTransparent)
    {
        const uint32_t colour = header.dwFlags & kBafColorMask;
        m_crKey = GetBitCount() == 8 ? FindKey(palette, colour) : colour;
    }
}

void CBafGraphic::DeComp(CBafReader& in, int width, int height, uint8_t info, const RgbQuad* palette,
                         std::size_t& pixelBytes)
{
    const int depth = (info & kBafInfoDepthMask) + 1;
    int valueSize = depth;
    int passes = 1;
    int bits = 8;
    if (depth == 16)
    {
        valueSize = 5;
        passes = 3;
        bits = 16;
    }
    else if (depth == 24 || depth == 32)
    {
        valueSize = 8;
        passes = 3;
        bits = 32;
    }
    else if (depth > 8)
    {
        throw CBafError("CBafGraphic::DeComp", kBafErrorDecode, "info", std::to_string(info));
    }
    CreateChecked(width, height, bits, bits == 8 ? palette : nullptr, pixelBytes);

    std::unique_ptr<BafDecodeData> d(new (std::nothrow) BafDecodeData());
    if (!d)
        throw CBafError("CBafGraphic::DeComp", kBafErrorMemory, "m_lpDecodeData",
                        static_cast<long long>(sizeof(BafDecodeData)));
    for (int pass = 0; pass < passes; ++pass)
    {
        d->valueSize = valueSize;
        d->channel = passes == 1 ? 0 : 2 - pass;
        d->pictureWidth = width;
        d->pictureHeight = height;
        DecodeStream(in, *d);
    }
}

namespace
{
void ResetTable(BafDecodeData& d)
{
    d.width = d.initialWidth;
    d.nextFree = d.end + 1;
    d.limit = 1 << d.width;
    d.previous = -1;
}

// One code of width bits, least significant bit first, running on across
// bytes and sub-blocks. Sub-blocks are read only when a bit is needed, so the
// byte after a stream's last sub-block is never touched.
int ReadCode(CBafReader& in, BafDecodeData& d, int width)
{
    int code = 0;
    for (int i = 0; i < width; ++i)
    {
        if (d.byteIndex >= d.blockLength)
        {
            const int length = in.U8();
            if (length == 0)
                return d.end;
            in.Bytes(d.block, static_cast<std::size_t>(length));
            d.blockLength = length;
            d.byteIndex = 0;
            d.bitIndex = 0;
        }
        const int bit = (d.block[d.byteIndex] >> d.bitIndex) & 1;
        if (++d.bitIndex == 8)
        {
            d.bitIndex = 0;
            ++d.byteIndex;
        }
        code |= bit << i;
    }
    return code;
}
} // namespace

void CBafGraphic::DecodeStream(CBafReader& in, BafDecodeData& d)
{
    d.initialWidth = d.valueSize == 1 ? 3 : d.valueSize + 1;
    d.clear = 1 << (d.initialWidth - 1);
    d.end = d.clear + 1;
    for (int i = 0; i < d.clear; ++i)
    {
        d.suffix[i] = static_cast<uint8_t>(i);
        d.prefix[i] = -1;
    }
    d.x = 0;
    d.rows = 0;
    d.complete = false;
    d.row = GetPixelAddress(0, 0);
    d.blockLength = 0;
    d.byteIndex = 0;
    d.bitIndex = 0;
    ResetTable(d);

    const int bytesPerPixel = GetBitCount() / 8;
    const int shift16 = d.channel * 5;
    auto store = [&](int value)
    {
        if (d.complete)
            return;
        uint8_t* p = d.row + static_cast<std::ptrdiff_t>(d.x) * bytesPerPixel;
        if (bytesPerPixel == 1)
        {
            *p = static_cast<uint8_t>(value);
        }
        else if (bytesPerPixel == 2)
        {
            auto* w = reinterpret_cast<uint16_t*>(p);
            *w = static_cast<uint16_t>(((*w & ~(0x1F << shift16)) | ((value & 0x1F) << shift16)) & 0x7FFF);
        }
        else
        {
            p[d.channel] = static_cast<uint8_t>(value);
        }
        if (++d.x == d.pictureWidth)
        {
            d.x = 0;
            if (++d.rows == d.pictureHeight)
                d.complete = true;
            else
                d.row = GetPixelAddress(0, d.rows);
        }
    };

    // The writer sends its last string and the end code at the same width: it
    // makes no entry for the last string, so when the entry this decoder makes
    // for it widens the codes, the end code is still one bit narrower.
    int endWidth = 0;
    for (;;)
    {
        int code = ReadCode(in, d, endWidth > 0 ? endWidth : d.width);
        endWidth = 0;
        if (code == d.clear)
        {
            ResetTable(d);
            continue;
        }
        if (code == d.end)
            break;
        if (d.previous < 0)
        {
            // The first code after a clear must be a single value.
            if (code > d.end)
                throw CBafError("CBafGraphic::DeComp", kBafErrorDecode, "code", static_cast<long long>(code));
            store(code);
            d.previous = d.first = code;
            continue;
        }

        const int incoming = code;
        int sp = 0;
        if (code >= d.nextFree)
        {
            // Only the entry about to be made may be named before it exists.
            if (code > d.nextFree || d.nextFree >= BafDecodeData::kTableSize)
                throw CBafError("CBafGraphic::DeComp", kBafErrorDecode, "code", static_cast<long long>(code));
            d.stack[sp++] = static_cast<int16_t>(d.first);
            code = d.previous;
        }
        while (code > d.end)
        {
            if (sp >= BafDecodeData::kTableSize)
                throw CBafError("CBafGraphic::DeComp", kBafErrorDecode, "stack", static_cast<long long>(sp));
            d.stack[sp++] = d.suffix[code];
            code = d.prefix[code];
        }
        d.first = code;
        d.stack[sp++] = static_cast<int16_t>(code);
        const bool wasComplete = d.complete;
        while (sp > 0)
            store(d.stack[--sp]);
        const int widthBefore = d.width;

        // With 4096 entries the table is full; codes go on without new entries
        // until a clear code.
        if (d.nextFree < BafDecodeData::kTableSize)
        {
            d.prefix[d.nextFree] = static_cast<int16_t>(d.previous);
            d.suffix[d.nextFree] = static_cast<uint8_t>(d.first);
            ++d.nextFree;
            if (d.nextFree >= d.limit && d.width < 12)
            {
                ++d.width;
                d.limit <<= 1;
            }
        }
        if (d.complete && !wasComplete && d.width > widthBefore)
            endWidth = widthBefore;
        d.previous = incoming;
    }
}
