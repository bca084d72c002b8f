/*
 * Builds fixed-point decimal texts with integer arithmetic, and exact integer square roots.
 * FormatHundredths splits its value, lets FormatFixed2 lay out the digits and then places the
 * sign.
 */
#include "characters/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string FormatFixed2(int whole, int hundredths)
{
    char text[32];
    // The %2d of the last case pads with a blank, so values below 10 need their own format with a
    // written zero: 1 and 7 give "  1.07".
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
    // Widened first, because the magnitude of the lowest int does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    std::string text = FormatFixed2(static_cast<int>(magnitude / 100), static_cast<int>(magnitude % 100));
    if (value < 0)
    {
        // The first of the three places holds the sign only while it is a blank.
        if (text[0] == ' ')
            text[0] = '-';
        else
            text.insert(text.begin(), '-');
    }
    return text;
}

std::string FormatFixed2Long(long long whole, long long hundredths)
{
    const bool negative = whole < 0;
    if (negative)
    {
        // Both parts change sign together, as / and % deliver them: -1234 splits into -12 and -34.
        whole = -whole;
        hundredths = -hundredths;
    }
    char text[48];
    if (hundredths == 0)
        std::snprintf(text, sizeof text, "%6lld.00", whole);
    else if (hundredths > 0 && hundredths < 10)
        std::snprintf(text, sizeof text, "%6lld.0%1lld", whole, hundredths);
    else
        std::snprintf(text, sizeof text, "%6lld.%2lld", whole, hundredths);
    std::string out = text;
    if (negative)
        out[0] = '-';
    return out;
}

long long IntSqrt(long long n)
{
    if (n <= 0)
        return 0;
    // Start from the floating-point root and correct it to the exact integer root.
    long long i = static_cast<long long>(std::sqrt(static_cast<long double>(n)));
    // Comparing with n / i avoids i * i, which could overflow for large n.
    while (i > 0 && i > n / i)
        --i;
    while ((i + 1) <= n / (i + 1))
        ++i;
    return i;
}
