#include "characters/NumberFormat.h"

#include <gtest/gtest.h>

TEST(NumberFormat, HundredthsKeepThreePlacesAndTheSignInTheFirst)
{
    const struct
    {
        int value;
        const char* expected;
    } rows[] = {
        {0, "  0.00"},       {5, "  0.05"},    {50, "  0.50"},    {1234, " 12.34"},  {99999, "999.99"},
        {123456, "1234.56"}, {-550, "- 5.50"}, {-1234, "-12.34"}, {-9999, "-99.99"}, {-12345, "-23.45"},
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
