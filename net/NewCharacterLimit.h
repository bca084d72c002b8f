#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <unordered_map>

// How many new characters one address may begin within an hour: a peer that
// signs up without end would fill the host's folder and its password store.
class CNewCharacterLimit
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kWindow = std::chrono::hours(1);
    // The host's setting when it has none.
    static constexpr uint32_t kDefaultPerHour = 10;

    // perHour 0: no limit.
    void SetPerHour(uint32_t perHour) { m_perHour = perHour; }
    // True, and counted, when the address may begin one more character now.
    bool Take(uint32_t address, Clock::time_point now);

private:
    uint32_t m_perHour = kDefaultPerHour;
    // The times of each address's new characters within the window.
    std::unordered_map<uint32_t, std::deque<Clock::time_point>> m_begun;
};
