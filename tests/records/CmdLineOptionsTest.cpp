/*
 * Checks two ways of reading a start command line. CCmdLineOptions cuts it into words introduced
 * by a slash or hyphen, and ParseSwitches derives a start mode and a manual flag under the same
 * marks. The netswitch functions look for their names in the raw text instead, with their own
 * rules for where a name ends. JoinCommandLine turns argc and argv into one such line.
 */
#include "records/CmdLineOptions.h"

#include <gtest/gtest.h>

TEST(CmdLineOptions, SplitsWordsIntroducedBySlashOrHyphen)
{
    const struct
    {
        // An introducing character counts only if something follows it. In "/-" the slash is
        // followed by the hyphen and gives an empty option, while the hyphen has nothing behind it
        // and gives none.
        const char* line;
        std::vector<std::string> options;
        const char* why;
    } cases[] = {
        {"", {}, "empty"},
        {"   ", {}, "blanks only"},
        {"/FREE", {"FREE"}, "one option"},
        {"-free", {"free"}, "hyphen keeps the case as given"},
        {"/LOCAL /TOP", {"LOCAL", "TOP"}, "two options"},
        {"/LOCAL/TOP", {"LOCAL", "TOP"}, "a slash ends an option"},
        {"game.tvg", {}, "a bare file name is ignored"},
        {"game.tvg /FREE", {"FREE"}, "a bare word before an option"},
        {"my-free-game.tvg", {"free", "game.tvg"}, "a hyphen inside a word starts an option"},
        {"/FREE /", {"FREE"}, "a lone slash at the end is ignored"},
        {"//x", {"", "x"}, "two introducing characters give an empty option"},
        {"/-", {""}, "slash then hyphen: the hyphen alone is too short"},
        {"  /MANUAL   -TOP  ", {"MANUAL", "TOP"}, "blanks around options"},
        {"/a", {"a"}, "two characters are enough"},
        {"x", {}, "a single character"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CCmdLineOptions options;
        // Leaves an option behind, so the size check shows that the second Parse replaces the list
        // instead of adding to it.
        options.Parse("/stale");
        options.Parse(c.line);
        // Fatal, because the loop below indexes the expected list by the parsed size.
        ASSERT_EQ(options.GetSize(), static_cast<int>(c.options.size()));
        for (int i = 0; i < options.GetSize(); ++i)
            EXPECT_EQ(options.GetAt(i), c.options[static_cast<std::size_t>(i)]);
    }
}

TEST(CmdLineOptions, ComparesIgnoringCase)
{
    CCmdLineOptions options;
    options.Parse("/free -Manual");
    EXPECT_TRUE(options.IsAt(0, "FREE"));
    EXPECT_TRUE(options.IsAt(1, "manual"));
    EXPECT_FALSE(options.IsAt(0, "MANUAL"));
    // Two options were parsed, so 2 and -1 lie just outside the list. Both answer false, as
    // GetAt(5) below gives empty text.
    EXPECT_FALSE(options.IsAt(2, "FREE"));
    EXPECT_FALSE(options.IsAt(-1, "FREE"));
    EXPECT_TRUE(options.Contains("MANUAL"));
    EXPECT_FALSE(options.Contains("TOP"));
    EXPECT_EQ(options.GetAt(5), "");
}

TEST(CmdLineOptions, StartSwitches)
{
    const struct
    {
        const char* line;
        // Only a whole word sets a mode, and a later mode overwrites an earlier one. Manual is
        // kept separately, so it can accompany a mode.
        int mode;
        int manual;
        const char* why;
    } cases[] = {
        {"", StartSwitches::kNone, 0, "nothing"},
        {"/free", StartSwitches::kFree, 0, "lower case after a slash"},
        {"-FREE", StartSwitches::kFree, 0, "after a hyphen"},
        {"/FREEPLAY", StartSwitches::kNone, 0, "a longer word is another option"},
        {"/LOCAL /TOP", StartSwitches::kTop, 0, "the last mode wins"},
        {"/TOP /LOCAL", StartSwitches::kLocal, 0, "the last mode wins, other order"},
        {"/LOCAL /MANUAL", StartSwitches::kLocal, 1, "mode and manual"},
        {"/manual", StartSwitches::kNone, 1, "manual alone"},
        {"FREE", StartSwitches::kNone, 0, "a bare word is no switch"},
        {"/SHORTCUT_HOST", StartSwitches::kNone, 0, "network switches are not start modes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        const StartSwitches switches = ParseSwitches(c.line);
        EXPECT_EQ(switches.StartMode, c.mode);
        EXPECT_EQ(switches.Manual, c.manual);
    }
}

TEST(CmdLineOptions, NetworkSwitchesAreFoundAsText)
{
    const struct
    {
        const char* line;
        // 1 means host and 2 means guest. Host is searched for in the whole line first, so it wins
        // even when it is written last.
        int shortcut;
        // Leading digits are enough, so "12ab" gives 12. Zero, negative or missing numbers give 0,
        // and larger ones stop at the top of a signed 32-bit int.
        int delay;
        // Needs exactly one character between /D and HREST, and HREST has to end there.
        bool hourlyRest;
        const char* why;
    } cases[] = {
        {"", 0, 0, false, "nothing"},
        {"/SHORTCUT_HOST", 1, 0, false, "host"},
        {"/shortcut_client", 2, 0, false, "guest, any case"},
        {"/SHORTCUT_HOSTING", 1, 0, false, "host followed by more letters"},
        {"/SHORTCUT_CLIENT /SHORTCUT_HOST", 1, 0, false, "host is looked for first"},
        {"/CVNOPDELAY 2000", 0, 2000, false, "a delay of two seconds"},
        {"/CVNOPDELAY 2000/FREE", 0, 2000, false, "the number ends at a slash"},
        {"/CVNOPDELAY", 0, 0, false, "no number"},
        {"/CVNOPDELAY 0", 0, 0, false, "zero"},
        {"/CVNOPDELAY -5", 0, 0, false, "below zero"},
        {"/CVNOPDELAY 12ab", 0, 12, false, "digits then letters"},
        {"/CVNOPDELAY 99999999999999", 0, 2147483647, false, "capped"},
        {"/D HREST", 0, 0, true, "hourly rest"},
        {"/d:hrest /FREE", 0, 0, true, "any separator, any case"},
        {"/D HRESTX", 0, 0, false, "a longer word"},
        {"/D  HREST", 0, 0, false, "two separators"},
        {"/D", 0, 0, false, "nothing after it"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Each line goes to all three functions, which also shows that one switch does not trigger
        // another.
        EXPECT_EQ(netswitch::GetShortcutLaunch(c.line), c.shortcut);
        EXPECT_EQ(netswitch::GetNopDelay(c.line), c.delay);
        EXPECT_EQ(netswitch::IsHourlyRest(c.line), c.hourlyRest);
    }
}

TEST(CmdLineOptions, JoinsTheArgumentsAfterTheProgramName)
{
    const char* argv[] = {"/usr/games/tilvar", "/FREE", "-MANUAL"};
    EXPECT_EQ(JoinCommandLine(3, argv), "/FREE -MANUAL");
    // With a count of 1 only the program name is in range, so the line is empty although the array
    // holds more.
    EXPECT_EQ(JoinCommandLine(1, argv), "");
}
