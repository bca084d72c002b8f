/*
 * Answers for the millisecond clock and the local date through two replaceable sources, each kept
 * in a function-local static. An empty source falls through to the system clock. CManualClock
 * fills both from one counter while it lives.
 */
#include "platform/Clock.h"

#include <chrono>

namespace
{
std::function<uint32_t()>& Source()
{
    static std::function<uint32_t()> source;
    return source;
}

std::function<std::tm()>& LocalTimeSource()
{
    static std::function<std::tm()> source;
    return source;
}
} // namespace

namespace platform
{
uint32_t TimeGetTime()
{
    if (Source())
        return Source()();
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so the value wraps to 0 after 4294967296 ms, about 49.7 days.
    return static_cast<uint32_t>(ms);
}

void SetClockSource(std::function<uint32_t()> source) { Source() = std::move(source); }

std::tm LocalTimeNow()
{
    if (LocalTimeSource())
        return LocalTimeSource()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void SetLocalTimeSource(std::function<std::tm()> source) { LocalTimeSource() = std::move(source); }

CManualClock::CManualClock(uint32_t start) : m_now(start)
{
    SetClockSource([this] { return m_now; });
    SetLocalTimeSource(
        [this]
        {
            constexpr std::time_t kSecondOfJanuary2026 = 1767312000; // 00:00 UTC
            // Only whole seconds count: m_now of 61500 adds 61 and gives 00:01:01.
            const std::time_t at = kSecondOfJanuary2026 + static_cast<std::time_t>(m_now / 1000);
            std::tm local{};
            gmtime_r(&at, &local);
            return local;
        });
}

CManualClock::~CManualClock()
{
    // Both sources hold this object's address, so they must go with it. The system clocks come
    // back, not sources set earlier.
    SetClockSource({});
    SetLocalTimeSource({});
}
} // namespace platform
