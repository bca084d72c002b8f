#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace platform
{
// Milliseconds of a steady clock, wrapping at 32 bits like the multimedia
// clock the game's pauses and limits are measured with.
uint32_t TimeGetTime();

// Replaces the clock (tests drive time by hand); an empty function restores
// the steady clock.
void SetClockSource(std::function<uint32_t()> source);

// The local date and time, broken down as localtime_r gives it. Time-seeded
// draws (a hand's wall) read it here, so that a test can replace it and play
// the same walls on every run; an empty function restores the system's.
std::tm LocalTimeNow();
void SetLocalTimeSource(std::function<std::tm()> source);

// A clock for tests: starts at a given time and moves only when told. While
// it lives it is the local date and time too, counted from the start of
// 2 January 2026, so that time-seeded draws (a hand's wall) are the same on
// every run, whatever the day, and new for each second of the clock.
class CManualClock
{
public:
    explicit CManualClock(uint32_t start = 0);
    ~CManualClock();
    CManualClock(const CManualClock&) = delete;
    CManualClock& operator=(const CManualClock&) = delete;

    void Advance(uint32_t ms) { m_now += ms; }
    void Set(uint32_t ms) { m_now = ms; }
    uint32_t Now() const { return m_now; }

private:
    uint32_t m_now;
};
} // namespace platform
