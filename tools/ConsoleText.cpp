/*
 * Prepares UTF-8 text for a terminal: one function cuts and pads it to a fixed number of columns,
 * the other replaces what could disturb the display. They are independent, and neither changes its
 * input.
 */
#include "tools/ConsoleText.h"

#include "platform/Cp932.h"

namespace console
{
std::string FitToColumns(const std::string& utf8, std::size_t columns)
{
    std::string cut = platform::Cp932Truncate(utf8, columns);
    // A full-width character that did not fit leaves one column short.
    const std::size_t used = platform::Cp932Length(cut);
    // The test also guards the unsigned subtraction. Two full-width characters in 3 columns leave
    // one of them, 2 columns wide, and one blank.
    if (used < columns)
        cut.append(columns - used, ' ');
    return cut;
}

std::string Printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 sequence at i (0: none) and its code point.
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80)
        {
            length = 1;
            code = lead;
        }
        else if (lead >= 0xC2 && lead <= 0xF4)
        {
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // Keeps the payload bits of the lead byte; each following byte adds six. E3 81 82
            // gives 3, then 0xC1, then 0x3042.
            code = lead & (lead < 0xE0 ? 0x1F : lead < 0xF0 ? 0x0F : 0x07);
            for (std::size_t k = 1; k < length; ++k)
            {
                // Past the end of the text 0 is used, which fails the next test, so a sequence cut
                // short is malformed.
                const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
                if ((next & 0xC0) != 0x80)
                {
                    length = 0;
                    break;
                }
                code = code << 6 | (next & 0x3F);
            }
            // Overlong forms, surrogates and code points past Unicode are no UTF-8.
            const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
            if (length != 0 && (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF))
                length = 0;
        }
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        const bool reorders = code == 0x061C || code == 0x200E || code == 0x200F ||
                              (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
        if (length == 0 || control || reorders)
        {
            out += '?';
            // A malformed sequence gives up only its first byte, and reading resumes at the next:
            // E3 41 becomes "?A". A valid but unwanted character is replaced whole by one '?'.
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}
} // namespace console
