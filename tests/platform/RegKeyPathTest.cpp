/*
 * Checks how a registry-style key path is opened and written through, against an in-memory store.
 * Create walks a backslash-separated path, requiring the first level to exist and adding later
 * ones, and WriteString then reaches the last level until Close or a failed Create.
 */
#include "platform/RegKeyPath.h"

#include "platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

TEST(RegKeyPath, OpensTheFirstLevelAndCreatesTheRest)
{
    struct Case
    {
        const char* path;
        // One expected result for Create, IsOpen and WriteString alike: a key that failed to open
        // must also refuse writes.
        bool ok;
        const char* why;
    } cases[] = {
        {"Software", true, "one level below the root is opened and nothing is created"},
        {"Software\\Lobby\\Applications\\Tilvar", true, "missing later levels are created"},
        {"Missing\\Lobby", false, "the first level is never created"},
        {"Missing", false, "a single missing level"},
        {"", false, "no first level"},
        {"Software\\a/b", false, "a level the store cannot name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // A new store for each case, so levels created by one row cannot make a later row pass.
        platform::CMemorySettingsStore store;
        platform::CRegKeyPath key;
        EXPECT_EQ(key.Create(store, c.path), c.ok);
        EXPECT_EQ(key.IsOpen(), c.ok);
        EXPECT_EQ(key.WriteString("Path", "x"), c.ok);
        if (c.ok)
        {
            EXPECT_TRUE(store.KeyExists(c.path));
            EXPECT_EQ(store.ReadString(c.path, "Path"), "x");
        }
        else
        {
            // Holds even for "Software\\a/b", where the first level is valid and only the second
            // is refused.
            EXPECT_EQ(store.Snapshot().size(), 0u);
        }
    }
}

TEST(RegKeyPath, WritesGoToTheLastLevelUntilClosed)
{
    platform::CMemorySettingsStore store;
    platform::CRegKeyPath key;
    EXPECT_FALSE(key.WriteString("Name", "before"));
    ASSERT_TRUE(key.Create(store, "Software\\Lobby\\Tilvar"));
    EXPECT_EQ(key.GetPath(), "Software\\Lobby\\Tilvar");
    EXPECT_TRUE(key.WriteString("CommandLine", ""));
    EXPECT_TRUE(key.WriteString("Path", "/usr/games"));
    EXPECT_EQ(store.ReadString("Software\\Lobby\\Tilvar", "Path"), "/usr/games");
    EXPECT_EQ(store.ReadString("Software\\Lobby\\Tilvar", "CommandLine"), "");
    key.Close();
    EXPECT_FALSE(key.WriteString("Path", "after"));
    // The refused write left the stored value alone, and closing did not remove it.
    EXPECT_EQ(store.ReadString("Software\\Lobby\\Tilvar", "Path"), "/usr/games");
    // A failed Create closes what was open before.
    ASSERT_TRUE(key.Create(store, "Software\\Lobby"));
    EXPECT_FALSE(key.Create(store, "Nothing\\Here"));
    EXPECT_FALSE(key.WriteString("Path", "x"));
}
