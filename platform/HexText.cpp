/*
 * Turns bytes into lower-case hex text and back, high digit first, so 0xa7 is "a7".
 */
#include "platform/HexText.h"

namespace platform
{
std::string ToHexText(std::span<const uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

bool FromHexText(const std::string& text, std::span<uint8_t> out)
{
    // Settles the length up front, so the indexes below stay in range. Empty text fits an empty
    // out and succeeds.
    if (text.size() != 2 * out.size())
        return false;
    auto nibble = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        // Upper-case digits are refused too.
        return -1;
    };
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const int hi = nibble(text[2 * i]);
        const int lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // "a7" gives 10 and 7, and 10 << 4 | 7 is 167.
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}
} // namespace platform
