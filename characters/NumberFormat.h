#pragma once

#include <string>

// Fixed-point texts of the character lists and record pages: the whole part
// right-aligned in three places, a point and two decimals.

// A value in hundredths. A negative value down to -99.99 has its first
// character replaced by "-", so the sign sits in the first of the three
// places; from -100.00 on the sign goes in front of the digits.
std::string FormatHundredths(int value);
// A whole part and a hundredths part 0..99, both not negative.
std::string FormatFixed2(int whole, int hundredths);
// A whole part right-aligned in six places, a point and two decimals; a
// negative whole part puts its sign in the first place.
std::string FormatFixed2Long(long long whole, long long hundredths);
// The largest i with i × i not above n; 0 for a negative n.
long long IntSqrt(long long n);
