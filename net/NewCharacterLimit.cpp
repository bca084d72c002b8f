/*
 * Keeps a log of grant times per address and grants another while fewer than the limit lie within
 * the sliding window.
 */
#include "net/NewCharacterLimit.h"

#include <iterator>

namespace
{
// Addresses remembered at most; past it, those with nothing in the window go first.
constexpr std::size_t kMaxAddresses = 4096;
} // namespace

bool CNewCharacterLimit::Take(uint32_t address, Clock::time_point now)
{
    if (m_perHour == 0)
        return true;
    // Times are appended in clock order, so if the newest has expired, all have.
    const auto expired = [now](const std::deque<Clock::time_point>& times)
    { return times.empty() || now - times.back() >= kWindow; };
    if (m_begun.size() >= kMaxAddresses && !m_begun.contains(address))
    {
        std::erase_if(m_begun, [&](const auto& entry) { return expired(entry.second); });
        if (m_begun.size() >= kMaxAddresses)
            m_begun.erase(m_begun.begin());
    }
    std::deque<Clock::time_point>& times = m_begun[address];
    while (!times.empty() && now - times.front() >= kWindow)
        times.pop_front();
    // A refused try is not logged and does not lengthen the wait: a place opens one hour after the
    // oldest grant.
    if (times.size() >= m_perHour)
        return false;
    times.push_back(now);
    return true;
}
