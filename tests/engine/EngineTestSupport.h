#pragma once

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "records/DataFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "tests/engine/EngineUnderTest.h"
#include "tests/records/TestSupport.h"

namespace enginetest
{
// A working folder of its own for the length of a test, a catalogue of
// characters in it and a headless host that opens characters from it.
class EngineFixture : public ::testing::Test
{
protected:
    EngineFixture()
        : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str()),
          m_dataEnv("TILVAR_DATA", (m_root.Path() / "disc").c_str())
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        m_host.SetCharCatalog(&m_catalog);
    }

    std::string UserData() const { return GetDataFolders().GetUserDataDir(); }
    std::string SystemDir() const { return GetDataFolders().GetSystemDir(); }

    // Writes a character file and takes it into the catalogue.
    CPdatDoc& AddChara(const std::string& name, bool user, const std::string& title)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(user ? 1 : 0);
        doc.m_ThinkKind = user ? 2 : 0;
        const std::string path =
            UserData() + title + "." + (user ? CPdatDoc::kUserExt : CPdatDoc::kComputerExt);
        EXPECT_TRUE(doc.SaveAs(path)) << path;
        EXPECT_TRUE(
            m_catalog.LoadFolder(UserData(), 0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes));
        m_charas.push_back(std::make_unique<CPdatDoc>(doc));
        return *m_charas.back();
    }

    // One user and three computer characters.
    void AddStandardCast()
    {
        AddChara("Alice", true, "ALICE001");
        AddChara("Bob", false, "BOB00001");
        AddChara("Carol", false, "CAROL001");
        AddChara("Dave", false, "DAVE0001");
    }

    std::unique_ptr<CEngineUnderTest> MakeEngine() { return std::make_unique<CEngineUnderTest>(m_host); }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    testsupport::ScopedEnv m_dataEnv;
    CCharCatalog m_catalog;
    CHeadlessHost m_host;
    std::vector<std::unique_ptr<CPdatDoc>> m_charas;
};
} // namespace enginetest
