/*
 * Loads the debug module built for the tests and checks that its edits reach the wall and the
 * dealer position, or leave them alone when refused. The fixture loads the module, turns five
 * switches on and builds a wall from a fixed seed; its tests compare tile codes or a position
 * before and after an edit. Bad answers are provoked through an environment variable, in the
 * middle of a test. Loading and tile value conversion are tested without the fixture.
 */
#include "screen/DebugModule.h"

#include "rules/Yama.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<uint8_t> Codes(const CYama& wall)
{
    std::vector<uint8_t> codes;
    for (int i = 0; i < CYama::kSize; ++i)
        codes.push_back(wall.GetAt(i).GetCode());
    return codes;
}

// The test module's edits turn bad while this lives.
struct BadEdits
{
    // The module reads the variable during the call, so no reload is needed; the destructor keeps
    // the setting from leaking into later tests of the same process.
    BadEdits() { ::setenv("TVDBG_TEST_BAD", "1", 1); }
    ~BadEdits() { ::unsetenv("TVDBG_TEST_BAD"); }
};

class DebugModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module.Load(TV_DEBUG_RIGHT));
        EngineDebugState on;
        on.dealerEdit = on.dealEdit = on.doraEdit = on.drawEdit = on.stacking = 1;
        module.SetSwitches(on);
        wall.BuildFromSeed(7, nullptr);
        wall.SetupDeadWall();
    }

    CDebugModule module;
    CYama wall;
    const std::array<std::string, 4> names{"東風", "南風", "西風", "北風"};
};
} // namespace

TEST(DebugModuleLoad, OnlyTheProgramsOwnModuleFromAnAbsoluteFolderIsTaken)
{
    struct Case
    {
        const char* folder;
        bool loaded;
        const char* why;
    };
    const Case cases[] = {
        {TV_DEBUG_RIGHT, true, "the module with the identity text"},
        {TV_DEBUG_FOREIGN, false, "another identity is unloaded at once"},
        {TV_DEBUG_NONE, false, "no module in the folder"},
        {"debug_right", false, "a relative folder is never searched"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CDebugModule module;
        EXPECT_EQ(module.Load(c.folder), c.loaded);
        EXPECT_EQ(module.GetState().loaded, c.loaded);
        // Without the module, or with its switches off, every edit does nothing.
        CYama wall;
        wall.BuildFromSeed(3, nullptr);
        const std::vector<uint8_t> before = Codes(wall);
        // The test module would answer 2, so an edit that slipped through would show.
        int pos = 1;
        EXPECT_FALSE(module.DoraEdit(wall));
        EXPECT_FALSE(module.OyaEdit({"a", "b", "c", "d"}, pos));
        EXPECT_EQ(Codes(wall), before);
        EXPECT_EQ(pos, 1);
    }
}

TEST_F(DebugModuleTest, DoraEditMovesTilesAndABadEditIsRefused)
{
    const uint8_t indicator = wall.GetAt(122).GetCode();
    const uint8_t draw = wall.GetAt(53).GetCode();
    EXPECT_TRUE(module.DoraEdit(wall));
    EXPECT_EQ(wall.GetAt(122).GetCode(), draw);
    EXPECT_EQ(wall.GetAt(53).GetCode(), indicator);

    BadEdits bad;
    const std::vector<uint8_t> before = Codes(wall);
    EXPECT_FALSE(module.DoraEdit(wall));
    EXPECT_EQ(Codes(wall), before);
}

TEST_F(DebugModuleTest, DealEditSwapsTheDealersTiles)
{
    const uint8_t first = wall.GetAt(0).GetCode();
    const uint8_t second = wall.GetAt(1).GetCode();
    // The test module swaps only when the number after the tile list is 1 and returns 0 otherwise.
    EXPECT_TRUE(module.HaipaiEdit(wall, 2, names));
    EXPECT_EQ(wall.GetAt(0).GetCode(), second);
    EXPECT_EQ(wall.GetAt(1).GetCode(), first);
}

TEST_F(DebugModuleTest, DealerEditOutsideTheTableChangesNothing)
{
    int pos = 0;
    EXPECT_TRUE(module.OyaEdit(names, pos));
    EXPECT_EQ(pos, 2);
    BadEdits bad;
    // Set back from 2, so that the bad answer 7 has a known position to leave untouched.
    pos = 1;
    EXPECT_FALSE(module.OyaEdit(names, pos));
    EXPECT_EQ(pos, 1);
}

TEST_F(DebugModuleTest, DrawEditAppliesOnceAndSwitchesItselfOff)
{
    const int first = wall.GetLiveIndex();
    // Places from 122 on do not count as coming draws. The count must exceed 1, because reversing
    // a single tile would prove nothing.
    const int count = std::min(wall.GetRemaining(), 122 - first);
    ASSERT_GT(count, 1);
    const std::vector<uint8_t> before = Codes(wall);
    EXPECT_TRUE(module.TsumoEdit(wall, "東風"));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(wall.GetAt(first + i).GetCode(), before[static_cast<std::size_t>(first + count - 1 - i)]);
    // The module returned 2, which clears the switch, so the second call is refused.
    EXPECT_EQ(module.GetState().drawEdit, 0);
    EXPECT_FALSE(module.TsumoEdit(wall, "東風"));
}

TEST(DebugModuleValues, TileValuesKeepRedOnlyWhereARedCopyExists)
{
    struct Case
    {
        int32_t value;
        bool ok;
    };
    const Case cases[] = {{0, true},       {33, true},  {34, false},          {-1, false},
                          {4 | 0x8000, true}, {31 | 0x8000, true}, {5 | 0x8000, false}, {40, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        uint8_t code = 0;
        EXPECT_EQ(CDebugModule::FromValue(c.value, code), c.ok);
        // An accepted value must survive the round trip with bit 0x8000 intact; after a refusal
        // there is no code to compare.
        if (c.ok)
        {
            EXPECT_EQ(CDebugModule::ToValue(code), c.value);
        }
    }
}
