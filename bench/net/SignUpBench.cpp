// A new character's sign-up on a host whose folder already holds 1,000 or
// 100,000 character files: what the host does once the player's entry is
// proven and its character arrives. It looks the name up in its catalogue and
// its password store, keeps the verifier (a file of its own, synced), names
// the character's file, saves it (synced) and lists it. The figures should
// not grow with the folder.
//
// The folder's character files are empty stand-ins (naming a file depends on
// the names in the folder only) and the catalogue is filled in memory:
// filling is not what is measured, nor is the host's listing of its folder
// at its first sign-up (about as long as one sign-up took when every
// sign-up listed it).

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "net/PasswordVerifier.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct CHostFolder
{
    fs::path folder;
    CCharCatalog catalog;
    CPdatDoc chara;     // the character every sign-up brings
    CFolderNames names; // as the host keeps them
};

// The filled folders, removed when the program ends.
struct CHostFolders
{
    std::map<int64_t, std::unique_ptr<CHostFolder>> made;
    ~CHostFolders()
    {
        for (const auto& [count, host] : made)
        {
            std::error_code ec;
            fs::remove_all(host->folder, ec);
        }
    }
};

CHostFolder& FilledHost(int64_t count)
{
    static CHostFolders hosts;
    auto it = hosts.made.find(count);
    if (it != hosts.made.end())
        return *it->second;
    auto host = std::make_unique<CHostFolder>();
    host->folder = fs::temp_directory_path() /
                   ("tv-signup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
    fs::remove_all(host->folder);
    fs::create_directories(host->folder);
    host->chara.LoadDefaultChara();
    host->chara.SetUserChara(1);
    host->chara.SetRemote(1);
    CPdatDoc listed = host->chara;
    for (int64_t i = 0; i < count; ++i)
    {
        // Titles as the host gives them: a name's first letters and three digits.
        const std::string name = "Player" + std::to_string(i);
        char title[16];
        std::snprintf(title, sizeof title, "P%04X%03X", static_cast<unsigned>(i / 4096),
                      static_cast<unsigned>(i % 4096));
        std::ofstream(host->folder / (std::string(title) + ".KUC"));
        listed.SetCharaName(name);
        host->catalog.Add(listed);
    }
    // The host lists its folder once, at its first sign-up.
    std::string first;
    CPdatDoc::MakeFileName(first, 1, "First", host->folder.string() + "/", &host->names);
    return *hosts.made.emplace(count, std::move(host)).first->second;
}

void BM_SignUpWithCharacterFiles(benchmark::State& state)
{
    CHostFolder& host = FilledHost(state.range(0));
    const entryproof::CPasswordVerifier verifier = *entryproof::CPasswordVerifier::Make("password1");
    const entryproof::CVerifierStore store(host.folder);
    const std::string folder = host.folder.string() + "/";
    static int64_t next = 0;
    for (auto _ : state)
    {
        // Appended piece by piece: GCC 12 warns falsely about '"N" + to_string()'.
        std::string name = "N";
        name += std::to_string(next++);
        CPdatDoc chara = host.chara;
        chara.SetCharaName(name);
        std::string path;
        std::string why;
        if (host.catalog.Find(name) >= 0 ||
            store.Lookup(name).state != entryproof::CKeptVerifier::State::None ||
            !entryproof::KeepVerifier(chara, host.folder, name, verifier, &why) ||
            !CPdatDoc::MakeFileName(path, 1, name, folder, &host.names) || !chara.SaveAs(path) ||
            !host.catalog.Add(chara))
        {
            state.SkipWithError(("sign-up failed: " + why).c_str());
            break;
        }
    }
}

BENCHMARK(BM_SignUpWithCharacterFiles)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
