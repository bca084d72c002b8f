#pragma once

#include "rules/Pai.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// An independent reference for the hand analysis, written as plainly as
// possible: exhaustive decompositions over tile-kind counts, no candidate
// tables, no heuristics.
namespace handref
{
using Counts = std::array<int, kPaiKinds>;

// What one suit can be read as: m sets, t partial shapes (a pair waiting for
// its third copy, two neighbours, or two with a gap) and p heads (0 or 1).
struct Reading
{
    int m;
    int t;
    int p;
};

// Every reading of one suit's counts (ranks 0-8, or 0-6 for the honours,
// which make no sequences or neighbour shapes), found by trying every way to
// take the lowest remaining tile.
class SuitReadings
{
public:
    // Bit (m * 16 + t * 2 + p) for every reading reachable.
    using Set = std::array<uint64_t, 2>;

    const Set& Get(const std::array<int, 9>& counts, bool honours)
    {
        uint32_t key = honours ? 1u : 0u;
        for (int c : counts)
            key = key * 5 + static_cast<uint32_t>(c);
        auto it = m_Cache.find(key);
        if (it != m_Cache.end())
            return it->second;
        Set set{};
        std::array<int, 9> c = counts;
        Walk(c, honours, 0, 0, 0, set);
        return m_Cache.emplace(key, set).first->second;
    }

    static bool Has(const Set& set, int m, int t, int p)
    {
        const int bit = m * 16 + t * 2 + p;
        return (set[static_cast<std::size_t>(bit / 64)] >> (bit % 64)) & 1u;
    }

private:
    static void Walk(std::array<int, 9>& c, bool honours, int m, int t, int p, Set& set)
    {
        int r = 0;
        while (r < 9 && c[static_cast<std::size_t>(r)] == 0)
            ++r;
        if (r == 9)
        {
            const int bit = std::min(m, 4) * 16 + std::min(t, 7) * 2 + p;
            set[static_cast<std::size_t>(bit / 64)] |= uint64_t{1} << (bit % 64);
            return;
        }
        auto& a = c[static_cast<std::size_t>(r)];
        if (a >= 3)
        {
            a -= 3;
            Walk(c, honours, m + 1, t, p, set);
            a += 3;
        }
        if (a >= 2)
        {
            a -= 2;
            if (p == 0)
                Walk(c, honours, m, t, 1, set);
            Walk(c, honours, m, t + 1, p, set);
            a += 2;
        }
        if (!honours && r <= 6 && c[static_cast<std::size_t>(r + 1)] > 0 &&
            c[static_cast<std::size_t>(r + 2)] > 0)
        {
            --a;
            --c[static_cast<std::size_t>(r + 1)];
            --c[static_cast<std::size_t>(r + 2)];
            Walk(c, honours, m + 1, t, p, set);
            ++a;
            ++c[static_cast<std::size_t>(r + 1)];
            ++c[static_cast<std::size_t>(r + 2)];
        }
        for (int d = 1; d <= 2 && !honours; ++d)
        {
            if (r + d <= 8 && c[static_cast<std::size_t>(r + d)] > 0)
            {
                --a;
                --c[static_cast<std::size_t>(r + d)];
                Walk(c, honours, m, t + 1, p, set);
                ++a;
                ++c[static_cast<std::size_t>(r + d)];
            }
        }
        // The tile stays alone.
        --a;
        Walk(c, honours, m, t, p, set);
        ++a;
    }

    std::unordered_map<uint32_t, Set> m_Cache;
};

// The normal-form shanten: the least 8 - 2m - t - p over every way of reading
// the hand as sets (called melds included), partial shapes and one head, with
// at most four sets and partial shapes counted.
inline int NormalShanten(const Counts& counts, int calls, SuitReadings& readings)
{
    // Reachable (sets, shapes, head) totals, suit by suit.
    bool reach[5][8][2] = {};
    reach[std::min(calls, 4)][0][0] = true;
    for (int suit = 0; suit < kSuitCount; ++suit)
    {
        std::array<int, 9> c{};
        const int ranks = suit < 3 ? 9 : 7;
        for (int r = 0; r < ranks; ++r)
            c[static_cast<std::size_t>(r)] = counts[static_cast<std::size_t>(suit * 9 + r)];
        const SuitReadings::Set& set = readings.Get(c, suit == 3);
        bool next[5][8][2] = {};
        for (int m = 0; m <= 4; ++m)
            for (int t = 0; t <= 7; ++t)
                for (int p = 0; p <= 1; ++p)
                    if (reach[m][t][p])
                        for (int m2 = 0; m2 <= 4 - m; ++m2)
                            for (int t2 = 0; t2 <= 7; ++t2)
                                for (int p2 = 0; p2 <= 1 - p; ++p2)
                                    if (SuitReadings::Has(set, m2, t2, p2))
                                        next[m + m2][std::min(t + t2, 7)][p + p2] = true;
        std::copy(&next[0][0][0], &next[0][0][0] + 80, &reach[0][0][0]);
    }
    int best = 8;
    for (int m = 0; m <= 4; ++m)
        for (int t = 0; t <= 7; ++t)
            for (int p = 0; p <= 1; ++p)
                if (reach[m][t][p])
                    best = std::min(best, 8 - 2 * m - std::min(t, 4 - m) - p);
    return best;
}

// Seven pairs of seven different kinds: the exchanges still needed, less one.
inline int ChiitoiShanten(const Counts& counts, int calls)
{
    if (calls > 0)
        return 13;
    std::vector<int> held;
    for (int c : counts)
        held.push_back(std::min(c, 2));
    std::sort(held.rbegin(), held.rend());
    int kept = 0;
    for (int i = 0; i < 7; ++i)
        kept += held[static_cast<std::size_t>(i)];
    return 13 - kept;
}

inline bool IsYaochuKind(int kind) { return kind >= 27 || kind % 9 == 0 || kind % 9 == 8; }

inline int KokushiShanten(const Counts& counts, int calls)
{
    if (calls > 0)
        return 13;
    int kinds = 0;
    bool doubled = false;
    for (int k = 0; k < kPaiKinds; ++k)
    {
        if (!IsYaochuKind(k) || counts[static_cast<std::size_t>(k)] == 0)
            continue;
        ++kinds;
        doubled = doubled || counts[static_cast<std::size_t>(k)] >= 2;
    }
    return 13 - kinds - (doubled ? 1 : 0);
}

// Whether the counts are exactly `sets` sets and one pair.
inline bool IsSetsAndPair(Counts& c, int sets, bool pairTaken)
{
    int k = 0;
    while (k < kPaiKinds && c[static_cast<std::size_t>(k)] == 0)
        ++k;
    if (k == kPaiKinds)
        return sets == 0 && pairTaken;
    auto& a = c[static_cast<std::size_t>(k)];
    bool ok = false;
    if (!pairTaken && a >= 2)
    {
        a -= 2;
        ok = IsSetsAndPair(c, sets, true);
        a += 2;
    }
    if (!ok && sets > 0 && a >= 3)
    {
        a -= 3;
        ok = IsSetsAndPair(c, sets - 1, pairTaken);
        a += 3;
    }
    if (!ok && sets > 0 && k < 27 && k % 9 <= 6 && c[static_cast<std::size_t>(k + 1)] > 0 &&
        c[static_cast<std::size_t>(k + 2)] > 0)
    {
        --a;
        --c[static_cast<std::size_t>(k + 1)];
        --c[static_cast<std::size_t>(k + 2)];
        ok = IsSetsAndPair(c, sets - 1, pairTaken);
        ++a;
        ++c[static_cast<std::size_t>(k + 1)];
        ++c[static_cast<std::size_t>(k + 2)];
    }
    return ok;
}

// The kinds that complete the hand in any of the three forms and still have
// a copy left (fewer than four in the hand and its called melds, whose tiles
// are `called`).
inline std::vector<int> WinningKinds(const Counts& counts, int calls, const Counts& called = {})
{
    std::vector<int> kinds;
    for (int k = 0; k < kPaiKinds; ++k)
    {
        if (counts[static_cast<std::size_t>(k)] + called[static_cast<std::size_t>(k)] >= 4)
            continue;
        Counts c = counts;
        ++c[static_cast<std::size_t>(k)];
        if (IsSetsAndPair(c, 4 - calls, false) || ChiitoiShanten(c, calls) == -1 ||
            KokushiShanten(c, calls) == -1)
            kinds.push_back(k);
    }
    return kinds;
}
} // namespace handref
