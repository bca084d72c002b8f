#pragma once

// How much a host says of the joins it refuses, on its screen, its output
// and its log: a flood of joins, from one address or many, with one name
// again and again or a new name each time, must not fill them, while a
// person's refusal is still named. Of each name the first few refusals in a
// minute are said, the rest counted and said in one line once its minute is
// over (refusals of a name for another verdict or cause, as a host's person
// mending a character's files makes, are others); in all, so many refusals a
// minute are said, fewer of names the host
// keeps no character of (a flood's new names), and the rest are counted and
// said in one line a minute.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRefusalLines
{
public:
    // Times are the milliseconds of the multimedia clock (differences taken
    // as unsigned, so its wrap does no harm).
    static constexpr uint32_t kMinuteMs = 60000;
    static constexpr std::size_t kPerName = 3;
    static constexpr std::size_t kKnownPerMinute = 12;
    static constexpr std::size_t kNewPerMinute = 3;
    static constexpr std::size_t kMostNames = 1024;

    // What was counted: a name's refusals past its first few (name and
    // verdict given), or (name empty) the refusals left unsaid in a minute.
    struct CCounted
    {
        std::string name;
        uint32_t verdict = 0;
        std::size_t count = 0;
    };

    // Whether this refusal is said in full; counted otherwise. A new name is
    // one the host keeps no character of.
    bool Take(const std::string& name, uint32_t verdict, const std::string& cause, bool newName, uint32_t now)
    {
        const std::string key = name + '\n' + std::to_string(verdict) + '\n' + cause;
        if (!m_started || now - m_minute >= kMinuteMs)
        {
            m_started = true;
            m_minute = now;
            m_known = m_new = 0;
        }
        auto it = m_names.find(key);
        if (it != m_names.end() && it->second.said >= kPerName)
        {
            ++it->second.counted;
            return false;
        }
        std::size_t& said = newName ? m_new : m_known;
        if (said >= (newName ? kNewPerMinute : kKnownPerMinute))
        {
            ++m_unsaid;
            return false;
        }
        ++said;
        if (it == m_names.end())
        {
            if (m_names.size() >= kMostNames)
                return true; // said, and not followed: its next refusal is as a first
            it = m_names.emplace(key, CName{now, name, verdict}).first;
        }
        ++it->second.said;
        return true;
    }

    // What was counted and is due to be said now: each name's count once its
    // minute is over, and the refusals left unsaid once a minute.
    std::vector<CCounted> Due(uint32_t now)
    {
        std::vector<CCounted> due;
        for (auto it = m_names.begin(); it != m_names.end();)
        {
            if (now - it->second.since < kMinuteMs)
            {
                ++it;
                continue;
            }
            if (it->second.counted)
                due.push_back({it->second.name, it->second.verdict, it->second.counted});
            it = m_names.erase(it);
        }
        if (m_unsaid && now - m_unsaidSince >= kMinuteMs)
        {
            due.push_back({{}, 0, m_unsaid});
            m_unsaid = 0;
        }
        if (!m_unsaid)
            m_unsaidSince = now;
        return due;
    }

private:
    struct CName
    {
        uint32_t since = 0;
        std::string name;
        uint32_t verdict = 0;
        std::size_t said = 0;
        std::size_t counted = 0;
    };
    std::map<std::string, CName> m_names;
    uint32_t m_minute = 0;
    bool m_started = false;
    std::size_t m_known = 0;
    std::size_t m_new = 0;
    std::size_t m_unsaid = 0;
    uint32_t m_unsaidSince = 0;
};
