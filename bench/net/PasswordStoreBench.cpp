// The host's password store with many characters: a sign-up keeps a new
// character's verifier (the host knows the name is new from its catalogue),
// a sign-in finds the character's verifier, checks the player's proof
// against it and keeps it again (as the host does on every proven entry).
// The store is filled with 1,000 or 100,000 characters first; the figures
// should not grow with it. Writes include the file system's sync of each
// file, as on the host.
//
// The single-file store of an earlier version is still read for names that
// have no file of their own yet (until their owner's next entry gives them
// one): BM_FindInOldStore shows that path with an old file of as many lines.

#include "net/PasswordVerifier.h"
#include "platform/HexText.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const entryproof::CPasswordVerifier& Verifier()
{
    static const entryproof::CPasswordVerifier v = *entryproof::CPasswordVerifier::Make("password1");
    return v;
}

std::string Name(int64_t i) { return "Player" + std::to_string(i); }

std::string Hex(const std::string& name)
{
    return platform::ToHexText(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
}

// The filled folders, removed when the program ends.
struct CFolders
{
    std::map<int64_t, fs::path> made;
    ~CFolders()
    {
        for (const auto& [count, folder] : made)
        {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    }
};

// A folder whose store holds `count` characters, made once per size (the
// files are written directly: filling is not what is measured).
const fs::path& FilledFolder(int64_t count)
{
    static CFolders folders;
    auto it = folders.made.find(count);
    if (it != folders.made.end())
        return it->second;
    const fs::path folder = fs::temp_directory_path() /
                            ("tv-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
    fs::remove_all(folder);
    const entryproof::CVerifierStore store(folder);
    fs::create_directories(store.FileOf("x").parent_path());
    const std::string text = Verifier().ToText() + "\n";
    std::ofstream old(folder / "net-verifiers", std::ios::binary);
    for (int64_t i = 0; i < count; ++i)
    {
        std::ofstream(store.FileOf(Name(i)), std::ios::binary) << text;
        old << Hex("Old" + Name(i)) << ' ' << text;
    }
    return folders.made.emplace(count, folder).first->second;
}

void BM_SignUp(benchmark::State& state)
{
    const fs::path& folder = FilledFolder(state.range(0));
    entryproof::CVerifierStore store(folder);
    // New names across the benchmark's runs.
    static int64_t next = 0;
    for (auto _ : state)
    {
        const std::string name = "New" + std::to_string(state.range(0)) + "-" + std::to_string(next++);
        std::string why;
        if (!store.Set(name, Verifier(), &why))
        {
            state.SkipWithError(("sign-up failed: " + why).c_str());
            break;
        }
    }
}

void BM_SignIn(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const fs::path& folder = FilledFolder(count);
    entryproof::CVerifierStore store(folder);
    const std::array<uint8_t, 16> challenge{1};
    const std::array<uint8_t, 16> nonce{2};
    const std::array<uint8_t, 32> binding{3};
    const entryproof::CPasswordVerifier& v = Verifier();
    // The player's side (the costly derivation) is made once: every character
    // of the fixture has the same password.
    const auto auth = entryproof::AuthMessage("Player", 5, challenge, nonce, v.salt, v.iterations, binding);
    const auto proof = entryproof::MakeClientProof("password1", v.salt, v.iterations, auth);
    int64_t i = 0;
    for (auto _ : state)
    {
        const std::string name = Name((i++ * 7919) % count);
        const auto found = store.Find(name);
        if (!found || !entryproof::CheckClientProof(*found, auth, proof->proof) || !store.Set(name, *found))
        {
            state.SkipWithError("sign-in failed");
            break;
        }
    }
}

void BM_Find(benchmark::State& state)
{
    const int64_t count = state.range(0);
    entryproof::CVerifierStore store(FilledFolder(count));
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Find(Name((i++ * 7919) % count)));
}

void BM_FindInOldStore(benchmark::State& state)
{
    const int64_t count = state.range(0);
    entryproof::CVerifierStore store(FilledFolder(count));
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Find("Old" + Name((i++ * 7919) % count)));
}

BENCHMARK(BM_SignUp)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignIn)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Find)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindInOldStore)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
