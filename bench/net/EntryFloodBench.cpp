// A host's waiting places under the floods of a hostile peer, with the host's
// own times (a proof's time of 10 s, 3 s of silence, waits of 1 s to a
// minute): the host asks every join for its password, as its session does,
// and the flood's clients, from chosen loopback addresses, keep their
// connections alive (or stay silent) and never answer. The figures are
// seconds of the wall clock, given as counters; each case runs once.
//
// People retry as a person's client does: a second or two after each refusal
// (its text read), never at once.
//
// A person: joins while the flood runs (retrying after each refusal), types for
// 20 s and then proves its entry: entered is 1 when the place was still
// its own. Newcomers: five people from addresses of their own who start 10 s
// apart once the flood has run for 15 s, retrying until the host takes their
// join: the longest and the mean wait.
//
// The attacks (BM_Attack*) run their clients all at once, as an attacker
// would (EntryAttack.h): every entry is asked for its password and pings
// every second, and an entry that ends or a join refused is tried again at
// once. Against 32 new addresses a minute, one entry each (each address
// tries until it is in), spread over the minute or in waves (32 at once, each
// entry the host ends at its deadline refilled at once from a new address),
// and against 64, 128 and 256 addresses that hold
// four entries each: a person who types for 20 s (until it is in,
// joining again whenever it lost its place), and five newcomers and five
// returning players (from addresses where a player stayed before the
// attack) who retry as people do. People come a minute into the attack of
// new addresses, and 15 s and 90 s into one of addresses that hold entries:
// in its first minute, and once each of its addresses has had an entry fail.

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "bench/net/EntryAttack.h"
#include "tests/modules/netlib/CoreHarness.h"
#include "tests/modules/netlib/FloodHarness.h"

namespace
{
using Clock = std::chrono::steady_clock;
using nettest::CAsker;
using nettest::CByteJoiner;
using nettest::CCoreHarness;
using nettest::CEntryFlood;
using nettest::CFloodShape;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The host's port: a free one, or the next from TV_FLOOD_PORT on.
uint32_t HostPort()
{
    static uint32_t next = 0;
    if (const char* first = std::getenv("TV_FLOOD_PORT"); first && !next)
        next = static_cast<uint32_t>(std::atoi(first));
    return next ? next++ : nettest::FreePort();
}

struct CHost
{
    CHost() : port(HostPort()), host(port)
    {
        host.Open();
        hostId = host.Host(180000, 64);
        asker = std::make_unique<CAsker>(host, hostId);
    }
    uint32_t port;
    CCoreHarness host;
    uint32_t hostId = 0;
    std::unique_ptr<CAsker> asker;
};

// A person's client after a refusal: the text is shown and read, and the join
// is tried again a second or two later (or up to the slowest pause given).
class CPersonRetry
{
public:
    explicit CPersonRetry(uint32_t seed, int slowestMs = 2000) : m_random(seed), m_pause(1000, slowestMs) {}
    void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(m_pause(m_random))); }

private:
    std::minstd_rand m_random;
    std::uniform_int_distribution<int> m_pause;
};

// People's tries that the host did not answer at all (the connection or its
// hello not taken within the client's time, as when the host's queue of
// connections is full), and the seconds they took.
struct CUnanswered
{
    std::atomic<int> tries{0};
    std::atomic<int64_t> ms{0};
};

// Joins from the address, as a person retries, until the host takes it; the
// wait, or a negative one past the limit.
double JoinRetrying(uint32_t port, uint32_t address, std::unique_ptr<CByteJoiner>& joiner, uint32_t& id,
                    int limitS = 300, int slowestRetryMs = 2000, CUnanswered* unanswered = nullptr)
{
    CPersonRetry retry(address, slowestRetryMs);
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(limitS))
    {
        uint32_t refusal = 0;
        joiner = std::make_unique<CByteJoiner>();
        const auto tried = Clock::now();
        id = joiner->Join(port, address, "newcomer", refusal);
        if (id)
            return Seconds(Clock::now() - start);
        if (refusal == 0 && unanswered)
        {
            ++unanswered->tries;
            unanswered->ms +=
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tried).count();
        }
        retry.Pause();
    }
    return -1;
}

CFloodShape Shape(int64_t kind, bool ping)
{
    if (kind == 0) // fresh addresses, each entry closed before it is 8 s old
        return {.first = 0x010000, .freshAddresses = true, .closeBeforeMs = 7500, .ping = ping};
    return {.first = 0x000100, .addresses = static_cast<std::size_t>(kind), .ping = ping};
}

void BM_PersonTyping20s(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost h;
        CEntryFlood flood(h.port, Shape(state.range(0), state.range(1) != 0));
        std::this_thread::sleep_for(std::chrono::seconds(15));
        CCoreHarness person(h.port);
        person.Open();
        CPersonRetry retry(1);
        const auto start = Clock::now();
        uint32_t id = 0;
        while (!id && Clock::now() - start < std::chrono::seconds(300))
        {
            id = person.Join("person", "127.0.0.1:" + std::to_string(h.port), 30000);
            if (!id)
                retry.Pause();
        }
        state.counters["join_wait_s"] = Seconds(Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::seconds(20));
        state.counters["entered"] = id && !h.asker->Dropped(id) && h.host.Admit(id) ? 1 : 0;
        state.counters["flood_joins"] = static_cast<double>(flood.Joined());
    }
}
// Floods: 0 fresh addresses, else so many addresses of four entries; pinging or silent.
BENCHMARK(BM_PersonTyping20s)
    ->Args({0, 1})
    ->Args({64, 1})
    ->Args({0, 0})
    ->Args({64, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// So many newcomers from addresses of their own who start so far apart,
// each retrying as a person does until the host takes its join (then
// proving it): their waits, negative for one still out past the limit.
std::vector<double> Newcomers(CHost& h, std::size_t count, int apartMs, int limitS)
{
    std::vector<double> waits(count, 0);
    std::vector<std::thread> people;
    for (std::size_t i = 0; i < count; ++i)
        people.emplace_back(
            [&, i]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(apartMs * static_cast<int>(i)));
                std::unique_ptr<CByteJoiner> joiner;
                uint32_t id = 0;
                waits[i] = JoinRetrying(h.port, 0x200000 + static_cast<uint32_t>(i), joiner, id, limitS);
                if (id)
                    h.host.Admit(id);
            });
    for (std::thread& t : people)
        t.join();
    return waits;
}

void BM_NewcomerWait(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost h;
        CEntryFlood flood(h.port, Shape(state.range(0), state.range(1) != 0));
        std::this_thread::sleep_for(std::chrono::seconds(15));
        const std::vector<double> waits = Newcomers(h, 5, 10000, 300);
        double longest = 0;
        double sum = 0;
        for (double w : waits)
        {
            longest = w < 0 ? 1e9 : std::max(longest, w);
            sum += w;
        }
        state.counters["longest_wait_s"] = longest;
        state.counters["mean_wait_s"] = sum / static_cast<double>(waits.size());
        state.counters["flood_joins"] = static_cast<double>(flood.Joined());
    }
}
BENCHMARK(BM_NewcomerWait)
    ->Args({64, 1})
    ->Args({128, 1})
    ->Args({256, 1})
    ->Args({64, 0})
    ->Args({128, 0})
    ->Args({256, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

netbench::CAttackShape AttackShape(int64_t kind)
{
    if (kind == 0) // 32 new addresses a minute, one entry each
        return {.first = 0x010000, .freshPerMinute = 32};
    if (kind == 1) // 32 new addresses at once, each entry refilled from a new one when it ends
        return {.first = 0x010000, .freshPerMinute = 32, .waves = true};
    if (kind < 0) // so many new addresses a minute, more than the places turn over
        return {.first = 0x010000, .freshPerMinute = static_cast<std::size_t>(-kind)};
    return {.first = 0x000100, .addresses = static_cast<std::size_t>(kind), .perAddress = 4};
}

// An address where a player stayed in the session and left, as a returning
// player's. The stay a host asks for (minutes) is cut to a second here, so
// that the bench does not wait for it.
void StayOnce(CHost& h, uint32_t address)
{
    h.host.core.SetReturningRules(1000, 120000, 16384);
    std::unique_ptr<CByteJoiner> joiner;
    uint32_t id = 0;
    if (JoinRetrying(h.port, address, joiner, id, 10) >= 0 && h.host.Admit(id))
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

void BM_AttackPersonTyping20s(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost h;
        netbench::CEntryAttack attack(h.port, AttackShape(state.range(0)));
        std::this_thread::sleep_for(std::chrono::seconds(state.range(1)));
        auto person = std::make_unique<CCoreHarness>(h.port);
        person->Open();
        CPersonRetry retry(1);
        const auto start = Clock::now();
        double firstPlace = -1;
        int places = 0;
        bool entered = false;
        while (!entered && Clock::now() - start < std::chrono::seconds(300))
        {
            const uint32_t id = person->Join("person", "127.0.0.1:" + std::to_string(h.port), 30000);
            if (!id)
            {
                retry.Pause();
                continue;
            }
            ++places;
            if (firstPlace < 0)
                firstPlace = Seconds(Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::seconds(20));
            entered = !h.asker->Dropped(id) && h.host.Admit(id);
            if (!entered)
            {
                person = std::make_unique<CCoreHarness>(h.port);
                person->Open();
            }
        }
        state.counters["first_place_s"] = firstPlace;
        state.counters["entered_after_s"] = entered ? Seconds(Clock::now() - start) : -1;
        state.counters["places_taken"] = places;
        state.counters["attack_joins"] = static_cast<double>(attack.Joined());
    }
}
// Bare connections: so many addresses, each opening TCP connections as fast
// as it can and never sending a byte (it keeps its latest 64 open and resets
// older ones, as the host's table holds no more anyway), while five people
// from addresses of their own join 2 s apart, retrying as people do: how
// long they waited, and how many connections a second the flood opened.
class CBareFlood
{
public:
    CBareFlood(uint32_t port, std::size_t addresses, bool nonBlocking) : m_nonBlocking(nonBlocking)
    {
        for (std::size_t a = 0; a < addresses; ++a)
            m_threads.emplace_back([this, port, a] { Run(port, 0x400000 + static_cast<uint32_t>(a)); });
    }
    ~CBareFlood()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    std::size_t Opened() const { return m_opened; }

private:
    void Run(uint32_t port, uint32_t address)
    {
        std::vector<int> open;
        const linger reset{1, 0};
        while (!m_stop)
        {
            const int fd =
                socket(AF_INET, SOCK_STREAM | (m_nonBlocking ? SOCK_NONBLOCK : 0) | SOCK_CLOEXEC, 0);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(0x7F000000u | address);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<uint16_t>(port));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
                (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS))
            {
                if (fd >= 0)
                    close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++m_opened;
            open.push_back(fd);
            if (open.size() > 64)
            {
                close(open.front());
                open.erase(open.begin());
            }
        }
        for (int fd : open)
            close(fd);
    }

    bool m_nonBlocking;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_opened{0};
    std::vector<std::thread> m_threads;
};

void BM_BareConnectionFlood(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost h;
        CBareFlood flood(h.port, static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const std::size_t before = flood.Opened();
        const auto start = Clock::now();
        constexpr std::size_t kPeople = 5;
        const std::vector<double> waits = Newcomers(h, kPeople, 2000, 120);
        double longest = 0;
        double sum = 0;
        int entered = 0;
        for (double w : waits)
        {
            entered += w >= 0 ? 1 : 0;
            longest = std::max(longest, w);
            sum += w;
        }
        state.counters["people_entered"] = entered;
        state.counters["person_longest_s"] = longest;
        state.counters["person_mean_s"] = sum / kPeople;
        state.counters["connections_per_s"] =
            static_cast<double>(flood.Opened() - before) / Seconds(Clock::now() - start);
    }
}
// So many addresses; 0: each connection opened once the last was taken (as
// fast as the host takes them), 1: without waiting for the host at all, as
// a flood of bare SYNs (the system's queue of connections to take is full,
// and people's connections wait their turn in it with the flood's).
BENCHMARK(BM_BareConnectionFlood)
    ->Args({20, 0})
    ->Args({8, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Attacks: 0 for 32 new addresses a minute, 1 for them in waves, else so
// many addresses of four entries; then how long the attack runs before people
// come (a minute for new addresses, whose entries then end one by one as
// their deadlines come, or in waves all at once).
BENCHMARK(BM_AttackPersonTyping20s)
    ->Args({0, 60})
    ->Args({1, 60})
    ->Args({1, 30})
    ->Args({256, 15})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_AttackNewcomerWait(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost h;
        constexpr std::size_t kPeople = 5;
        for (std::size_t i = 0; i < kPeople; ++i)
            StayOnce(h, 0x300000 + static_cast<uint32_t>(i));
        netbench::CEntryAttack attack(h.port, AttackShape(state.range(0)));
        std::this_thread::sleep_for(std::chrono::seconds(state.range(1)));
        // Newcomers start 10 s apart, returning players 5 s after each.
        std::vector<double> waits(2 * kPeople, 0);
        CUnanswered unanswered;
        std::vector<std::thread> people;
        for (std::size_t i = 0; i < waits.size(); ++i)
            people.emplace_back(
                [&, i]
                {
                    const std::size_t k = i % kPeople;
                    const bool returning = i >= kPeople;
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(10000 * k + (returning ? 5000 : 0)));
                    std::unique_ptr<CByteJoiner> joiner;
                    uint32_t id = 0;
                    waits[i] =
                        JoinRetrying(h.port, (returning ? 0x300000 : 0x200000) + static_cast<uint32_t>(k),
                                     joiner, id, 300, static_cast<int>(state.range(2)) * 1000, &unanswered);
                    if (id)
                        h.host.Admit(id);
                });
        for (std::thread& t : people)
            t.join();
        auto report = [&](const char* what, std::size_t from)
        {
            double longest = 0;
            double sum = 0;
            for (std::size_t i = from; i < from + kPeople; ++i)
            {
                longest = waits[i] < 0 ? 1e9 : std::max(longest, waits[i]);
                sum += waits[i];
            }
            state.counters[std::string(what) + "_longest_s"] = longest;
            state.counters[std::string(what) + "_mean_s"] = sum / kPeople;
        };
        report("newcomer", 0);
        report("returning", kPeople);
        state.counters["people_unanswered"] = unanswered.tries.load();
        state.counters["people_unanswered_s"] = static_cast<double>(unanswered.ms.load()) / 1000;
        state.counters["attack_joins"] = static_cast<double>(attack.Joined());
        state.counters["attack_refused"] = static_cast<double>(attack.Refused());
        state.counters["attack_holding"] = static_cast<double>(attack.Holding());
    }
}
// The third argument: the slowest pause of the people's retries, in seconds
// (1: people who try again each second; 3: people slower to try again than
// the usual one or two seconds). -64: 64 new addresses a minute, twice what
// the waiting places turn over, so that the flood's addresses wait in line
// too; 1: 32 new addresses in waves.
BENCHMARK(BM_AttackNewcomerWait)
    ->Args({0, 60, 2})
    ->Args({1, 60, 2})
    ->Args({1, 60, 1})
    ->Args({64, 15, 1})
    ->Args({128, 15, 1})
    ->Args({256, 15, 1})
    ->Args({-64, 60, 2})
    ->Args({64, 15, 2})
    ->Args({128, 15, 2})
    ->Args({256, 15, 2})
    ->Args({64, 90, 2})
    ->Args({128, 90, 2})
    ->Args({256, 90, 2})
    ->Args({0, 60, 3})
    ->Args({256, 15, 3})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
} // namespace
