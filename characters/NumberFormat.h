#pragma once

#include <string>

// Fixed-point texts of the character lists and record pages: the whole part
// right-aligned in three places, a point and two decimals.

// A value in hundredths. A negative value has its first character replaced
// by "-", so the sign sits in the first of the three places.
std::string FormatHundredths(int value);
// A whole part and a hundredths part 0..99, both not negative.
std::string FormatFixed2(int whole, int hundredths);
