/*
 * Checks that clearing ranking records changes both the loaded catalogue and the character files
 * behind it. A test saves played characters, loads the folder into the catalogue, clears one or
 * all of them, and then looks at the entries and at freshly opened files. Saved files reach the
 * catalogue only through Reload(), so it has to follow AddPlayed().
 */
#include "ruletools/RankingRecords.h"

#include "characters/CharCatalog.h"
#include "characters/CharaRecords.h"
#include "characters/PdatDoc.h"
#include "records/DataFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "tests/records/TestSupport.h"

namespace
{
class RankingRecords : public ::testing::Test
{
protected:
    RankingRecords() { EXPECT_TRUE(GetDataFolders().CheckFolders()); }

    std::string PathOf(const std::string& title) const
    {
        return GetDataFolders().GetUserDataDir() + title + "." + CPdatDoc::kComputerExt;
    }

    // Twelve games make the character count as played, so that it gets a rank to lose. A failed
    // ASSERT_TRUE leaves just this helper and not the calling test.
    void AddPlayed(const std::string& name, const std::string& title, int rating)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetRating(rating);
        doc.m_Counters[counter::kGames] = 12;
        ASSERT_TRUE(doc.SaveAs(PathOf(title)));
    }

    void Reload()
    {
        ASSERT_TRUE(m_catalog.LoadFolder(GetDataFolders().GetUserDataDir(), 0, CCharCatalog::kModeAcceptOld,
                                         CCharCatalog::kAllTypes));
    }

    // Looks the name up anew at each call, so it reflects the latest clear or reload. The name
    // must be in the catalogue, since the entry is dereferenced unchecked.
    const CCharCatalogEntry& Entry(const std::string& name) const
    {
        return *m_catalog.GetEntry(m_catalog.Find(name));
    }

    static CPdatDoc Opened(const std::string& path)
    {
        CPdatDoc doc;
        EXPECT_TRUE(doc.OpenChara(path, 1, 0));
        return doc;
    }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv{"TILVAR_HOME", (m_root.Path() / "home").c_str()};
    testsupport::ScopedEnv m_dataEnv{"TILVAR_DATA", (m_root.Path() / "disc").c_str()};
    CCharCatalog m_catalog;
};
} // namespace

TEST_F(RankingRecords, ClearEmptiesTheEntryAndTheFileOfOneCharacter)
{
    AddPlayed("Bob", "BOB00001", 1300);
    AddPlayed("Carol", "CAROL001", 1200);
    Reload();
    // Bob has to start with a rank, or the 0 expected after clearing would prove nothing.
    ASSERT_EQ(Entry("Bob").Rank, 1);

    ClearCharacterRecord(m_catalog, m_catalog.Find("Bob"));
    EXPECT_EQ(Entry("Bob").Rating, 1000);
    EXPECT_EQ(Entry("Bob").Games, 0);
    EXPECT_EQ(Entry("Bob").Rank, 0);
    EXPECT_EQ(Opened(PathOf("BOB00001")).GetRating(), 1000);
    EXPECT_EQ(Opened(PathOf("BOB00001")).m_Counters[counter::kGames], 0);
    // The neighbour's file keeps its rating.
    EXPECT_EQ(Opened(PathOf("CAROL001")).GetRating(), 1200);

    // Without its file only the catalogue's entry is cleared.
    std::filesystem::remove(PathOf("CAROL001"));
    ClearCharacterRecord(m_catalog, m_catalog.Find("Carol"));
    EXPECT_EQ(Entry("Carol").Rating, 1000);
    EXPECT_FALSE(std::filesystem::exists(PathOf("CAROL001")));
    // An index outside the catalogue changes nothing.
    ClearCharacterRecord(m_catalog, 99);
}

TEST_F(RankingRecords, ClearAllLeavesNoRank)
{
    AddPlayed("Bob", "BOB00001", 1300);
    AddPlayed("Carol", "CAROL001", 1200);
    Reload();
    ClearAllCharacterRecords(m_catalog);
    for (const char* name : {"Bob", "Carol"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Entry(name).Rank, 0);
        EXPECT_EQ(Entry(name).Rating, 1000);
    }
    // Loading again replaces the entries by what the files hold, so the checks below fail if the
    // clearing reached just the catalogue in memory.
    Reload();
    EXPECT_EQ(Entry("Bob").Games, 0);
    EXPECT_EQ(Entry("Carol").Rating, 1000);
}
