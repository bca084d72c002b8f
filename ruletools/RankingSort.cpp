#include "ruletools/RankingSort.h"

#include "platform/Cp932.h"

#include <cctype>
#include <limits>

namespace ranking
{
namespace
{
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

uint8_t Fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c; }

int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
} // namespace

bool IsTextColumn(int column) { return column == 1 || column == 2; }

bool IsHundredthsColumn(int column) { return column == 4 || (column >= 6 && column <= 8); }

int64_t ReadInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Cell texts are short; a longer run of digits is held at a bound far
    // beyond any shown value instead of overflowing.
    constexpr int64_t kBound = std::numeric_limits<int64_t>::max() / 10 - 10;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value < kBound ? value * 10 + (text[i] - '0') : kBound;
    return negative ? -value : value;
}

int64_t ReadHundredths(const std::string& text)
{
    if (text.empty())
        return kEmptyCellKey;
    const std::size_t point = text.find('.');
    const std::string before = text.substr(0, point);
    const std::string after = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (text[0] == '-')
    {
        // The digits start after the last blank before the point, or after
        // the sign: "-  5.25" and "-5.25" both read -525.
        const std::size_t blank = before.rfind(' ');
        const std::size_t from = blank == std::string::npos ? 1 : blank + 1;
        return ReadInteger(std::string("-").append(before, from).append(after));
    }
    return ReadInteger(before + after);
}

SortKey MakeKey(int column, const std::string& cellText)
{
    SortKey key;
    if (IsTextColumn(column))
        key.text = cellText;
    else if (IsHundredthsColumn(column))
        key.number = ReadHundredths(cellText);
    else
        key.number = ReadInteger(cellText);
    return key;
}

int CompareTextIgnoringCase(const std::string& a, const std::string& b)
{
    const std::string x = platform::ToCp932(a);
    const std::string y = platform::ToCp932(b);
    std::size_t i = 0;
    bool trail = false;
    for (; i < x.size() && i < y.size(); ++i)
    {
        uint8_t cx = static_cast<uint8_t>(x[i]);
        uint8_t cy = static_cast<uint8_t>(y[i]);
        if (!trail)
        {
            cx = Fold(cx);
            cy = Fold(cy);
        }
        if (cx != cy)
            return cx < cy ? -1 : 1;
        // Equal so far, so both texts are at the same point of a character.
        trail = !trail && IsLeadByte(static_cast<uint8_t>(x[i]));
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}

int Compare(int column, int direction, const SortKey& a, const SortKey& b)
{
    int order = 0;
    if (IsTextColumn(column))
    {
        order = CompareTextIgnoringCase(a.text, b.text);
    }
    else if (column == kRankColumn && (a.number == 0) != (b.number == 0))
    {
        // No rank is last in ascending order and first in descending order,
        // which the plain reversal below gives.
        order = a.number == 0 ? 1 : -1;
    }
    else
    {
        order = Sign(a.number - b.number);
    }
    return direction == 0 ? order : -order;
}
} // namespace ranking
