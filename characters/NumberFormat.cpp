#include "characters/NumberFormat.h"

#include <cstdio>
#include <cstdlib>

std::string FormatFixed2(int whole, int hundredths)
{
    char text[32];
    if (hundredths == 0)
        std::snprintf(text, sizeof text, "%3d.00", whole);
    else if (hundredths < 10)
        std::snprintf(text, sizeof text, "%3d.0%1d", whole, hundredths);
    else
        std::snprintf(text, sizeof text, "%3d.%2d", whole, hundredths);
    return text;
}

std::string FormatHundredths(int value)
{
    const long long magnitude = std::llabs(static_cast<long long>(value));
    std::string text = FormatFixed2(static_cast<int>(magnitude / 100), static_cast<int>(magnitude % 100));
    if (value < 0)
        text[0] = '-';
    return text;
}
