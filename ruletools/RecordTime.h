#pragma once

#include <compare>
#include <cstdint>
#include <functional>

// A local date and time as the record files keep it: six plain fields.
struct RecordTime
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    // Field by field from the year down, so earlier times order first.
    auto operator<=>(const RecordTime&) const = default;
};

// The local date and time now.
RecordTime RecordTimeNow();

// Replaces the clock of RecordTimeNow (tests fix the time); an empty
// function restores the system's clock.
void SetRecordClock(std::function<RecordTime()> clock);
