#pragma once

// The working folder, characters and headless host that a game file needs:
// shared by the game-file fuzz target and the seed generator, so that the
// seeds name the characters that the target finds.

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "records/DataFolders.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace gamefuzz
{
inline constexpr std::array<const char*, 4> kNames = {"Bob", "Carol", "Dave", "Erin"};
inline constexpr std::array<const char*, 4> kTitles = {"BOB00001", "CAROL001", "DAVE0001", "ERIN0001"};

// Points the data folders at a fresh folder under root and writes four
// computer characters into it, taken into the catalogue. false on failure.
inline bool SetUpFolders(const std::filesystem::path& root, CCharCatalog& catalog)
{
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    ::setenv("TILVAR_HOME", (root / "home").c_str(), 1);
    ::setenv("TILVAR_DATA", (root / "disc").c_str(), 1);
    if (!GetDataFolders().CheckFolders())
        return false;
    const std::string userData = GetDataFolders().GetUserDataDir();
    for (std::size_t i = 0; i < kNames.size(); ++i)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(kNames[i]);
        doc.SetUserChara(0);
        doc.m_ThinkKind = 0;
        if (!doc.SaveAs(userData + kTitles[i] + "." + CPdatDoc::kComputerExt))
            return false;
    }
    return catalog.LoadFolder(userData, 0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
}

// SetUpFolders in a folder of the fuzzer's own under the temporary folder,
// removed when the process ends; the process ends at once when that fails.
inline CCharCatalog& SetUpFuzzFolders(const std::string& name)
{
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::atexit(
        []
        {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        });
    auto* catalog = new CCharCatalog;
    if (!SetUpFolders(root, *catalog))
    {
        std::fprintf(stderr, "cannot set up %s\n", root.c_str());
        std::exit(1);
    }
    return *catalog;
}

// A new engine on the host, with its random source seeded.
inline std::unique_ptr<CGameEngine> NewEngine(CHeadlessHost& host)
{
    auto engine = std::make_unique<CGameEngine>(host);
    if (!engine->CreateRandom())
        return nullptr;
    engine->SeedRandom(12345);
    return engine;
}
} // namespace gamefuzz
