/*
 * Takes the time from a replacement clock when one is set, otherwise from the system; both
 * functions share one static.
 */
#include "ruletools/RecordTime.h"

#include <ctime>
#include <utility>

namespace
{
std::function<RecordTime()>& Clock()
{
    static std::function<RecordTime()> clock;
    return clock;
}
} // namespace

RecordTime RecordTimeNow()
{
    if (Clock())
        return Clock()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void SetRecordClock(std::function<RecordTime()> clock) { Clock() = std::move(clock); }
