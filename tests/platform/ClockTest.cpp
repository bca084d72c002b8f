#include "platform/Clock.h"

#include <array>
#include <ctime>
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

// Walls are seeded from the local date and time: a test on a hand-driven
// clock deals the same ones on every day it runs.
TEST(Clock, ManualClockIsTheLocalTimeFromAFixedDayWhileItLives)
{
    const auto fields = [](const std::tm& t)
    { return std::array<int, 6>{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec}; };
    {
        platform::CManualClock clock(1999);
        EXPECT_EQ(fields(platform::LocalTimeNow()), (std::array<int, 6>{2026, 1, 2, 0, 0, 1}));
        clock.Advance(31u * 86400u * 1000u + 3723u * 1000u);
        EXPECT_EQ(fields(platform::LocalTimeNow()), (std::array<int, 6>{2026, 2, 2, 1, 2, 4}));
    }
    // Then the system's own again.
    const std::time_t before = std::time(nullptr);
    std::tm local = platform::LocalTimeNow();
    const std::time_t read = std::mktime(&local);
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
}
