/*
 * Pins the text layout of fixed-point numbers with two decimals, and the rounding and range of the
 * integer square root.
 */
#include "characters/NumberFormat.h"

#include <gtest/gtest.h>

TEST(NumberFormat, HundredthsKeepThreePlacesAndTheSignInTheFirst)
{
    // Results are padded to six characters and grow when the number needs more: -550 gives "-
    // 5.50", -12345 gives "-123.45".
    const struct
    {
        int value;
        const char* expected;
    } rows[] = {
        {0, "  0.00"},       {5, "  0.05"},    {50, "  0.50"},    {1234, " 12.34"},  {99999, "999.99"},
        {123456, "1234.56"}, {-550, "- 5.50"}, {-1234, "-12.34"}, {-9999, "-99.99"}, {-12345, "-123.45"},
        {-5, "- 0.05"},      {-1200, "-12.00"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(FormatHundredths(r.value), r.expected);
    }
    EXPECT_EQ(FormatFixed2(12, 0), " 12.00");
    EXPECT_EQ(FormatFixed2(12, 3), " 12.03");
    EXPECT_EQ(FormatFixed2(100, 45), "100.45");
}

TEST(NumberFormat, LongFixedAndIntegerRoot)
{
    EXPECT_EQ(FormatFixed2Long(12, 0), "    12.00");
    EXPECT_EQ(FormatFixed2Long(12, 7), "    12.07");
    EXPECT_EQ(FormatFixed2Long(1234567, 89), "1234567.89");
    EXPECT_EQ(FormatFixed2Long(-12, -34), "-   12.34");
    // The root rounds down and is 0 for a negative input. 4611686014132420609 is 2147483647
    // squared, so one less must already give 2147483646.
    const long long roots[][2] = {{10, 3}, {9, 3}, {-4, 0}, {0, 0}, {1, 1}, {99, 9},
                                  {4611686014132420609LL, 2147483647LL}, {4611686014132420608LL, 2147483646LL}};
    for (const auto& r : roots)
        EXPECT_EQ(IntSqrt(r[0]), r[1]) << r[0];
}
