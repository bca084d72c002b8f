// tvsim: plays whole matches of four computer characters on the table and match layer alone, and
// reports how each character fared.
//
//   tvsim --matches N --seed S [--east-only] [--engine] [--threads T] [CHARACTER_FILE ...]
//
// With --engine the matches run through the game engine in silent mode, its
// game sequence driving the table frame by frame, instead of on the table
// alone; the output is the same.
//
// Without character files the four players are the built-in default character; with files, the
// players take them in order (repeated when fewer than four are given). The first dealer, the
// seats of the players and every wall come from the seed, so the same seed gives the same output
// on every machine; only the closing speed line differs from run to run.
//
// The matches run on T workers (all cores by default). A match depends on (seed, match index)
// alone and the lines are printed in match order, so the output is the same for any T. Matches
// through the engine share one working folder and run one at a time.

#include "records/RuleRecord.h"
#include "characters/PdatDoc.h"
#include "tools/ConsoleText.h"
#include "tools/SimEngineMatch.h"
#include "tools/SimMatch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr long kMaxMatches = 10000000;
// The width of the character column of the table, in screen columns.
constexpr std::size_t kNameColumns = 14;
constexpr long kMaxThreads = 256;

struct Options
{
    long matches = 1;
    uint32_t seed = 1;
    bool eastOnly = false;
    bool engine = false;
    long threads = 0; // 0: one per core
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
    bool threadsGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        bool* given = arg == "--matches" ? &matchesGiven
                      : arg == "--seed"  ? &seedGiven
                      : arg == "--threads" ? &threadsGiven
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
        if (arg != "--matches" && arg != "--seed" && arg != "--threads")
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
        else if (arg == "--threads")
        {
            if (!ParseNumber(text, kMaxThreads, &v) || v == 0)
            {
                error = "--threads takes a whole number from 1 to " + std::to_string(kMaxThreads) + ", not '" +
                        std::string(text) + "'";
                return false;
            }
            o.threads = v;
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

// One match's outcome, kept until the matches before it are printed.
struct MatchOutcome
{
    bool ok = false;
    SimMatchResult result;
    SimTotals totals;
    std::string error;
};

// Plays matches first .. first+count-1 on `threads` workers, each match into its own slot.
void PlayBatch(const Options& o, const RuleRecord& rule, const std::array<const CPdatDoc*, kSimPlayers>& chara,
               long first, std::vector<MatchOutcome>& out, long threads)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&]
    {
        for (std::size_t i = next++; i < out.size(); i = next++)
        {
            MatchOutcome& m = out[i];
            const long index = first + static_cast<long>(i);
            m.ok = o.engine ? PlayEngineMatch(index, o.seed, rule, chara, m.totals, m.result, &m.error, o.eastOnly)
                            : PlaySimMatch(index, o.seed, rule, chara, m.totals, m.result, &m.error, o.eastOnly);
        }
    };
    std::vector<std::thread> workers;
    for (long t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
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
            "usage: tvsim --matches N --seed S [--east-only] [--engine] [--threads T] [CHARACTER_FILE ...] (at most "
            "4 files)\n",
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

    // Engine matches share the working folder and the character files in it.
    long threads = o.threads > 0 ? o.threads : static_cast<long>(std::thread::hardware_concurrency());
    if (threads < 1 || o.engine)
        threads = 1;
    // A batch keeps every worker busy while holding only a few outcomes.
    const long batch = threads * 16;

    SimTotals totals;
    long errors = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<MatchOutcome> outcomes;
    for (long first = 0; first < o.matches; first += batch)
    {
        outcomes.assign(static_cast<std::size_t>(std::min(batch, o.matches - first)), MatchOutcome());
        PlayBatch(o, rule, chara, first, outcomes, threads);
        for (std::size_t i = 0; i < outcomes.size(); ++i)
        {
            const MatchOutcome& m = outcomes[i];
            const long number = first + static_cast<long>(i) + 1;
            AddSimTotals(totals, m.totals);
            if (!m.ok)
            {
                ++errors;
                std::printf("match %ld: error: %s\n", number, m.error.c_str());
                continue;
            }
            std::printf("match %ld:", number);
            for (int p = 0; p < kSimPlayers; ++p)
                std::printf(" P%d %d (%d)", p + 1, m.result.points[static_cast<std::size_t>(p)],
                            m.result.rank[static_cast<std::size_t>(p)]);
            std::printf(" hands %d\n", m.result.hands);
        }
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
            "P%d     %s %6.1f %7.1f %7.1f %6.1f %6.1f %8lld %10lld %4ld %4ld %4ld %4ld %10lld\n", p + 1,
            console::FitToColumns(chara[static_cast<std::size_t>(p)]->GetCharaName(), kNameColumns).c_str(),
            Percent(s.wins, s.hands),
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
