/*
 * Converts text between UTF-8 and CP932 with iconv. All four public conversions run through
 * Convert, which is told whether to fail or to replace what it cannot convert. The length and
 * truncation helpers measure by really converting, so their counts include the replacement
 * characters.
 */
#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace
{
// Converts one buffer; on an unconvertible or invalid sequence either fails
// (strict) or writes the replacement and skips one input character.
std::optional<std::string> Convert(const char* to, const char* from, const std::string& in, bool strict,
                                   const std::string& replacement, bool utf8Input)
{
    iconv_t cd = iconv_open(to, from);
    // Without a converter the strict forms answer nullopt, and the lenient ones turn that into an
    // empty string.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    std::string buffer(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    bool ok = true;
    while (inLeft > 0)
    {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Appended before the result is looked at, so what was converted ahead of a bad sequence
        // or a full buffer is kept.
        out.append(buffer.data(), buffer.size() - outLeft);
        if (r != static_cast<size_t>(-1))
            continue;
        // The output buffer was full. iconv has moved inPtr past what it converted, so the next
        // round goes on from there with the buffer emptied.
        if (errno == E2BIG)
            continue;
        if (strict)
        {
            ok = false;
            break;
        }
        // Skip one character of input: a whole UTF-8 sequence, or one byte
        // (two for a CP932 lead byte) of Shift-JIS.
        size_t skip = 1;
        const unsigned char lead = static_cast<unsigned char>(*inPtr);
        if (utf8Input)
        {
            if (lead >= 0xF0)
                skip = 4;
            else if (lead >= 0xE0)
                skip = 3;
            else if (lead >= 0xC0)
                skip = 2;
        }
        else if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))
        {
            skip = 2;
        }
        // A sequence cut off by the end of the input is shorter than its lead byte promises: 0x81
        // as the last byte asks for 2 with 1 left. Unclamped, inLeft would wrap below zero.
        if (skip > inLeft)
            skip = inLeft;
        inPtr += skip;
        inLeft -= skip;
        out += replacement;
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return out;
}

bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size())
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        // n counts the continuation bytes after the lead. 0xC0 and 0xC1 could only start overlong
        // forms, and leads above 0xF4 lie beyond U+10FFFF, so both are refused.
        if (c < 0x80)
            n = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            n = 1;
        else if ((c & 0xF0) == 0xE0)
            n = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        for (size_t k = 1; k <= n; ++k)
        {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += n + 1;
    }
    return true;
}

size_t Utf8CharLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}
} // namespace

namespace platform
{
std::optional<std::string> Cp932FromUtf8(const std::string& utf8)
{
    // Checked first because the conversion below is lenient: broken bytes would otherwise come out
    // as '?' instead of nullopt.
    if (!IsValidUtf8(utf8))
        return std::nullopt;
    return Convert("CP932", "UTF-8", utf8, false, "?", true);
}

std::optional<std::string> Utf8FromCp932(const std::string& cp932)
{
    return Convert("UTF-8", "CP932", cp932, true, {}, false);
}

std::string ToCp932(const std::string& utf8)
{
    return Convert("CP932", "UTF-8", utf8, false, "?", true).value_or(std::string());
}

std::string ToUtf8(const std::string& cp932)
{
    return Convert("UTF-8", "CP932", cp932, false, "\xEF\xBF\xBD", false).value_or(std::string());
}

std::size_t Cp932Length(const std::string& utf8)
{
    return ToCp932(utf8).size();
}

std::string Cp932Truncate(const std::string& utf8, std::size_t maxBytes)
{
    // Walk whole UTF-8 characters and stop before the one that would overflow.
    std::string out;
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < utf8.size())
    {
        std::size_t n = Utf8CharLength(static_cast<unsigned char>(utf8[i]));
        if (i + n > utf8.size())
            n = utf8.size() - i;
        const std::string ch = utf8.substr(i, n);
        // A character CP932 lacks counts as the one byte of its '?'. With maxBytes 2, "a" uses 1
        // and a following two-byte kana would make 3, so the result is "a", even if a narrower
        // character comes later.
        const std::size_t width = ToCp932(ch).size();
        if (used + width > maxBytes)
            break;
        out += ch;
        used += width;
        i += n;
    }
    return out;
}
} // namespace platform
