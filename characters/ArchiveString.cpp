/*
 * Writes and reads strings behind a length prefix of one, three or seven bytes. ReadArchiveString
 * hands back the stored bytes unchanged, while ReadArchiveText also takes a UTF-16 form and
 * converts to UTF-8. Both compare the length with the bytes remaining before taking any, and fail
 * the reader when it does not fit.
 */
#include "characters/ArchiveString.h"

#include "platform/ByteIO.h"
#include "platform/Cp932.h"

#include <cstdint>
#include <span>

void WriteArchiveString(platform::CByteWriter& out, const std::string& bytes)
{
    const std::size_t length = bytes.size();
    // 0xFF as the first byte announces a longer prefix, so 254 is the longest length one byte can
    // hold.
    if (length < 0xFF)
    {
        out.U8(static_cast<uint8_t>(length));
    }
    else if (length < 0xFFFE)
    {
        out.U8(0xFF);
        out.U16(static_cast<uint16_t>(length));
    }
    else
    {
        out.U8(0xFF);
        out.U16(0xFFFF);
        out.U32(static_cast<uint32_t>(length));
    }
    out.Bytes(bytes.data(), length);
}

namespace
{
constexpr uint16_t kUtf16Marker = 0xFFFE;

// The length prefix after its first byte has been read as 0xFF: a 16-bit
// length, or 0xFFFF and a 32-bit length. 0xFFFE is returned as it stands.
uint64_t ReadLongLength(platform::CByteReader& in)
{
    // Held in 64 bits so that doubling a 32-bit length for UTF-16 cannot wrap.
    uint64_t length = in.U16();
    if (length == 0xFFFF)
        length = in.U32();
    return length;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // U+3042 comes out as E3 81 82: the top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Little-endian UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size() / 2;
    for (std::size_t i = 0; i < n; ++i)
    {
        const uint32_t c = bytes[2 * i] | (uint32_t{bytes[2 * i + 1]} << 8);
        // The check on i + 1 keeps the read of the second half inside the span.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n)
        {
            const uint32_t low = bytes[2 * i + 2] | (uint32_t{bytes[2 * i + 3]} << 8);
            if (low >= 0xDC00 && low < 0xE000)
            {
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                // step of i skips the half already used.
                AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate without its partner also ends up here, and the unit after it is then
        // decoded on its own.
        AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return out;
}
} // namespace

bool ReadArchiveText(platform::CByteReader& in, std::string& text)
{
    text.clear();
    uint64_t length = in.U8();
    bool wide = false;
    if (length == 0xFF)
    {
        length = ReadLongLength(in);
        if (length == kUtf16Marker)
        {
            wide = true;
            length = in.U8();
            if (length == 0xFF)
                length = ReadLongLength(in);
            if (length == kUtf16Marker)
            {
                in.Fail();
                return false;
            }
        }
    }
    // A wide length counts 16-bit units, so 5 units need 10 bytes.
    const uint64_t bytes = wide ? length * 2 : length;
    if (!in.Ok() || bytes > in.Remaining())
    {
        in.Fail();
        return false;
    }
    const auto view = in.Take(static_cast<std::size_t>(bytes));
    if (!in.Ok())
        return false;
    // Both forms pass through CP932, so they yield the same set of characters.
    if (wide)
        text = platform::ToUtf8(platform::ToCp932(Utf8FromUtf16(view)));
    else
        text = platform::ToUtf8(std::string(view.begin(), view.end()));
    return true;
}

bool ReadArchiveString(platform::CByteReader& in, std::string& bytes)
{
    bytes.clear();
    uint64_t length = in.U8();
    if (length == 0xFF)
    {
        length = in.U16();
        // Tested before the 32-bit length is read, so a string of exactly 65534 bytes, which is
        // written with the 32-bit form, is still accepted.
        if (length == 0xFFFE)
        {
            in.Fail();
            return false;
        }
        if (length == 0xFFFF)
            length = in.U32();
    }
    if (!in.Ok() || length > in.Remaining())
    {
        in.Fail();
        return false;
    }
    const auto view = in.Take(static_cast<std::size_t>(length));
    bytes.assign(view.begin(), view.end());
    return in.Ok();
}
