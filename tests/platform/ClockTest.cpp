#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, ManualClockReplacesTheSteadyClockWhileItLives)
{
    {
        platform::CManualClock clock(1000);
        EXPECT_EQ(platform::TimeGetTime(), 1000u);
        clock.Advance(250);
        EXPECT_EQ(platform::TimeGetTime(), 1250u);
    }
    const uint32_t a = platform::TimeGetTime();
    const uint32_t b = platform::TimeGetTime();
    EXPECT_LE(a, b);
}
