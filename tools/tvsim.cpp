// tvsim: plays whole matches of four computer characters on the table and match layer alone, and
// reports how each character fared.
//
//   tvsim --matches N --seed S [--east-only] [--engine] [CHARACTER_FILE ...]
//
// With --engine the matches run through the game engine in silent mode, its
// game sequence driving the table frame by frame, instead of on the table
// alone; the output is the same.
//
// Without character files the four players are the built-in default character; with files, the
// players take them in order (repeated when fewer than four are given). The first dealer, the
// seats of the players and every wall come from the seed, so the same seed gives the same output
// on every machine; only the closing speed line differs from run to run.

#include "app/RuleRecord.h"
#include "characters/PdatDoc.h"
#include "tools/SimEngineMatch.h"
#include "tools/SimMatch.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr long kMaxMatches = 10000000;

struct Options
{
    long matches = 1;
    uint32_t seed = 1;
    bool eastOnly = false;
    bool engine = false;
    std::vector<std::string> files;
};

// A number of the command line: plain decimal digits (no sign, space or
// base prefix) from 0 to max.
bool ParseNumber(const char* text, long max, long* out)
{
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 10 || std::strspn(text, "0123456789") != length)
        return false;
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > max)
        return false;
    *out = static_cast<long>(v);
    return true;
}

// False with the message in error.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error)
{
    bool matchesGiven = false;
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        bool* given = arg == "--matches" ? &matchesGiven
                      : arg == "--seed"  ? &seedGiven
                      : arg == "--east-only" ? &o.eastOnly
                      : arg == "--engine"    ? &o.engine
                                             : nullptr;
        if (given == nullptr)
        {
            if (arg.empty() || arg[0] == '-')
            {
                error = "unknown option '" + arg + "'";
                return false;
            }
            o.files.push_back(arg);
            continue;
        }
        if (*given)
        {
            error = arg + " given twice";
            return false;
        }
        *given = true;
        if (arg != "--matches" && arg != "--seed")
            continue;
        if (i + 1 >= argc)
        {
            error = arg + " needs a number";
            return false;
        }
        const char* text = argv[++i];
        long v = 0;
        if (arg == "--matches")
        {
            if (!ParseNumber(text, kMaxMatches, &v) || v == 0)
            {
                error = "--matches takes a whole number from 1 to " + std::to_string(kMaxMatches) + ", not '" +
                        std::string(text) + "'";
                return false;
            }
            o.matches = v;
        }
        else
        {
            if (!ParseNumber(text, 0xffffffffL, &v))
            {
                error = "--seed takes a whole number from 0 to 4294967295, not '" + std::string(text) + "'";
                return false;
            }
            o.seed = static_cast<uint32_t>(v);
        }
    }
    if (o.files.size() > static_cast<std::size_t>(kSimPlayers))
    {
        error = "at most " + std::to_string(kSimPlayers) + " character files";
        return false;
    }
    return true;
}

double Percent(long part, long whole) { return whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0.0; }
long long Average(long long sum, long n) { return n > 0 ? sum / n : 0; }
} // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string optionError;
    if (!ParseOptions(argc, argv, o, optionError))
    {
        std::fprintf(
            stderr,
            "tvsim: %s\n"
            "usage: tvsim --matches N --seed S [--east-only] [--engine] [CHARACTER_FILE ...] (at most 4 files)\n",
            optionError.c_str());
        return 2;
    }
    std::array<std::unique_ptr<CPdatDoc>, kSimPlayers> docs;
    std::array<const CPdatDoc*, kSimPlayers> chara{};
    for (int i = 0; i < kSimPlayers; ++i)
    {
        docs[static_cast<std::size_t>(i)] = std::make_unique<CPdatDoc>();
        CPdatDoc& doc = *docs[static_cast<std::size_t>(i)];
        if (o.files.empty())
            doc.LoadDefaultChara();
        else
        {
            const std::string& path = o.files[static_cast<std::size_t>(i) % o.files.size()];
            if (!doc.OpenChara(path, 1, 0))
            {
                std::fprintf(stderr, "tvsim: cannot read the character file %s\n", path.c_str());
                return 2;
            }
        }
        chara[static_cast<std::size_t>(i)] = &doc;
    }
    const RuleRecord rule;

    SimTotals totals;
    long errors = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long m = 0; m < o.matches; ++m)
    {
        SimMatchResult result;
        std::string error;
        const bool ok = o.engine ? PlayEngineMatch(m, o.seed, rule, chara, totals, result, &error, o.eastOnly)
                                 : PlaySimMatch(m, o.seed, rule, chara, totals, result, &error, o.eastOnly);
        if (!ok)
        {
            ++errors;
            std::printf("match %ld: error: %s\n", m + 1, error.c_str());
            continue;
        }
        std::printf("match %ld:", m + 1);
        for (int p = 0; p < kSimPlayers; ++p)
            std::printf(" P%d %d (%d)", p + 1, result.points[static_cast<std::size_t>(p)],
                        result.rank[static_cast<std::size_t>(p)]);
        std::printf(" hands %d\n", result.hands);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%ld matches, %ld hands, %ld errors, %ld fallback discards\n", o.matches, totals.hands,
                errors, totals.fallbacks);
    std::printf(
        "player character        win%% dealin%% riichi%%  call%% tsumo%%  avg-win avg-dealin  1st  2nd  3rd"
        "  4th avg-points\n");
    for (int p = 0; p < kSimPlayers; ++p)
    {
        const SimPlayerStats& s = totals.player[static_cast<std::size_t>(p)];
        std::printf(
            "P%d     %-14.14s %6.1f %7.1f %7.1f %6.1f %6.1f %8lld %10lld %4ld %4ld %4ld %4ld %10lld\n", p + 1,
            chara[static_cast<std::size_t>(p)]->GetCharaName().c_str(), Percent(s.wins, s.hands),
            Percent(s.dealIns, s.hands), Percent(s.riichi, s.hands), Percent(s.calls, s.hands),
            Percent(s.tsumo, s.hands), Average(s.winPoints, s.wins), Average(s.dealInPoints, s.dealIns),
            s.ranks[0], s.ranks[1], s.ranks[2], s.ranks[3], Average(s.finalPoints, o.matches - errors));
    }
    std::printf("draws %.1f%% of hands\n", Percent(totals.draws, totals.hands));
    std::printf("%.2f matches per second\n", seconds > 0 ? static_cast<double>(o.matches) / seconds : 0.0);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        std::fprintf(stderr, "tvsim: cannot write standard output: %s\n", std::strerror(errno));
        return 2;
    }
    return errors == 0 ? 0 : 1;
}
