// tvprobe as a whole process, as scripts and the tests use it: started on a file of 100,000
// random hands, it reads them, answers each and exits. The time includes the process start. Each
// verb runs on one thread and on tvprobe's default threads, which answer blocks of lines at once.

#include "rules/Pai.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr int kHands = 100000;

// Seeded random concealed hands in the compact notation (each suit's ranks ascending, a red
// five written 0), one a line: `tiles` tiles, or 13 and 14 alternately when it is 0.
std::string RandomHands(int tiles, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<int> wall; // kind * 4 + copy; copy 0 of a number suit's five is its red five
    for (int t = 0; t < 4 * kPaiKinds; ++t)
        wall.push_back(t);
    std::string text;
    for (int h = 0; h < kHands; ++h)
    {
        std::shuffle(wall.begin(), wall.end(), random);
        const int n = tiles != 0 ? tiles : 13 + h % 2;
        std::vector<int> hand(wall.begin(), wall.begin() + n);
        std::sort(hand.begin(), hand.end());
        for (int suit = 0; suit <= kSuitJihai; ++suit)
        {
            bool any = false;
            for (const int t : hand)
            {
                const int kind = t / 4;
                if (kind / 9 != suit)
                    continue;
                const bool red = suit < kSuitJihai && kind % 9 == 4 && t % 4 == 0;
                text.push_back(static_cast<char>(red ? '0' : '1' + kind % 9));
                any = true;
            }
            if (any)
                text.push_back("mpsz"[suit]);
        }
        text.push_back('\n');
    }
    return text;
}

// A file of input lines for the benchmark's runs, removed at the end.
class CInputFile
{
public:
    explicit CInputFile(const std::string& text)
    {
        const char* dir = std::getenv("TMPDIR");
        m_Path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/probe_bench_XXXXXX";
        const int fd = ::mkstemp(m_Path.data());
        if (fd < 0)
        {
            m_Path.clear();
            return;
        }
        std::size_t done = 0;
        while (done < text.size())
        {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (::close(fd) != 0 || done != text.size())
        {
            ::unlink(m_Path.c_str());
            m_Path.clear();
        }
    }
    ~CInputFile()
    {
        if (!m_Path.empty())
            ::unlink(m_Path.c_str());
    }
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    // Empty when the file could not be written.
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// Runs `tvprobe [--threads N] verb` with the file as standard input and its output thrown away
// (threads 0: tvprobe's default); its CPU time in seconds, all its threads together, or -1 when
// it did not run or exited with a status other than 0.
double RunProbe(const char* verb, int threads, const std::string& input)
{
    posix_spawn_file_actions_t files;
    if (posix_spawn_file_actions_init(&files) != 0)
        return -1;
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = TV_PROBE;
    std::string verbArg = verb;
    std::string threadsOption = "--threads";
    std::string threadsArg = std::to_string(threads);
    char* argv[] = {program.data(), threadsOption.data(), threadsArg.data(), verbArg.data(), nullptr};
    if (threads == 0)
    {
        argv[1] = verbArg.data();
        argv[2] = nullptr;
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval& t)
    { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The benchmark's argument is tvprobe's --threads (0: its default, the processors up to 4).
void RunVerb(benchmark::State& state, const char* verb, const CInputFile& input)
{
    if (input.Path().empty())
    {
        state.SkipWithError("cannot write the input file");
        return;
    }
    double cpu = 0;
    for (auto _ : state)
    {
        const double used = RunProbe(verb, static_cast<int>(state.range(0)), input.Path());
        if (used < 0)
        {
            state.SkipWithError("tvprobe failed");
            return;
        }
        cpu += used;
    }
    // The rate by the wall time, and tvprobe's own CPU time per run (the benchmark's CPU column
    // is this process's, which only waits).
    state.counters["hands/s"] = benchmark::Counter(
        static_cast<double>(kHands) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["probe_cpu_ms"] = benchmark::Counter(1000 * cpu, benchmark::Counter::kAvgIterations);
}

// Shanten of 100,000 hands of 13 and 14 tiles.
void BM_ProbeShantenProcess(benchmark::State& state)
{
    static const CInputFile input(RandomHands(0, 25));
    RunVerb(state, "shanten", input);
}
BENCHMARK(BM_ProbeShantenProcess)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The winning kinds of 100,000 hands of 13 tiles.
void BM_ProbeWaitsProcess(benchmark::State& state)
{
    static const CInputFile input(RandomHands(13, 26));
    RunVerb(state, "waits", input);
}
BENCHMARK(BM_ProbeWaitsProcess)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
