/*
 * Exercises CAppSettings against in-memory stores. Tests put raw text values under registry-style
 * keys, call Load with a made-up screen and compare the getters with the expected results; saving
 * is checked through the store's snapshot or by a second object that loads the same store. Load
 * has to come before Save, which otherwise refuses to write. The fixture at the end covers the two
 * static functions for the last user's pass, which work on a store and a CDataProtector without
 * any CAppSettings object.
 */
#include "records/AppSettings.h"

#include "platform/DataProtector.h"
#include "platform/MemorySettingsStore.h"
#include "records/Profile.h"

#include <functional>
#include <gtest/gtest.h>

#include "tests/records/TestSupport.h"

namespace
{
const std::string kSystemKey = "Software\\Corvandel\\TILVAR\\6.0\\System";
const std::string kLayoutKey = "Software\\Corvandel\\TILVAR\\6.0\\Layout";

// Sets only the width. The other fields keep their defaults, under which SE and BGM come out as 1.
SettingsEnvironment Screen(int width)
{
    SettingsEnvironment env;
    env.ScreenWidth = width;
    return env;
}
} // namespace

TEST(AppSettings, FirstStartWritesTheScreensDefaultsAtOnce)
{
    // The widths sit on both sides of each limit: 1024 and up gives size 0, 800 to 1023 gives size
    // 1, and below 800 gives size 2. Score and Face change only at the lower limit, between 800
    // and 799.
    const struct
    {
        int width;
        int32_t size;
        const char* background;
        int32_t score;
        int32_t face;
    } cases[] = {
        {1280, 0, "Wall_00l.jpg", 1, 0}, {1024, 0, "Wall_00l.jpg", 1, 0}, {1023, 1, "Wall_00m.jpg", 1, 0},
        {800, 1, "Wall_00m.jpg", 1, 0},  {799, 2, "Wall_00s.jpg", 0, 1},  {640, 2, "Wall_00s.jpg", 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        platform::CMemorySettingsStore store;
        CAppSettings settings;
        settings.Load(store, Screen(c.width));
        EXPECT_EQ(settings.GetDisplaySettings().Size, c.size);
        EXPECT_EQ(settings.GetDisplaySettings().BGBmp, c.background);
        EXPECT_EQ(settings.GetSysGameRecord().Score, c.score);
        EXPECT_EQ(settings.GetDisplaySettings().Face, c.face);
        // A snapshot is keyed by key path, backslash and value name, and numbers are held as
        // decimal text. Comparing the whole map catches an extra value as well as a wrong one.
        const std::map<std::string, std::string> expected = {
            {kSystemKey + "\\Size", std::to_string(c.size)},
            {kSystemKey + "\\BGBmp", c.background},
            {kSystemKey + "\\Score", std::to_string(c.score)},
            {kSystemKey + "\\Face", std::to_string(c.face)},
        };
        EXPECT_EQ(store.Snapshot(), expected) << "reading writes nothing else";
    }
}

TEST(AppSettings, DefaultsOfEveryValue)
{
    platform::CMemorySettingsStore store;
    CAppSettings settings;
    SettingsEnvironment env = Screen(1024);
    // Without these two outputs the defaults of SE and BGM drop to 0; the second object at the end
    // of this test shows them as 1.
    env.HasWaveOut = false;
    env.HasMidiOut = false;
    settings.Load(store, env);
    ASSERT_TRUE(settings.IsLoaded());
    const CDisplaySettings& d = settings.GetDisplaySettings();
    const SystemOptions& o = settings.GetSystemOptions();
    const struct
    {
        const char* name;
        int32_t got;
        int32_t expected;
    } ints[] = {
        {"FreeMenu", o.FreeMenu, 0},
        {"Size", d.Size, 0},
        {"BGPos", d.BGPos, 0},
        {"Face", d.Face, 0},
        {"HideMenu", d.HideMenu, 0},
        {"StretchL", d.StretchL, 100},
        {"StretchM", d.StretchM, 75},
        {"StretchS", d.StretchS, 60},
        {"PBMul", d.PBMul, 1},
        {"PBRnd", d.PBRnd, 0},
        {"WCR", d.WCR, 83},
        {"WCG", d.WCG, 65},
        {"WCB", d.WCB, 58},
        {"WCT", d.WCT, 50},
        {"Assist", o.Assist, 1},
        {"ShowKyokuStatus", o.ShowKyokuStatus, 1},
        {"GameSpeed", o.GameSpeed, 2},
        {"SEEffect", o.SEEffect, 1},
        {"SEGuide", o.SEGuide, 1},
        {"SEVoice", o.SEVoice, 1},
        {"SE (no wave output)", o.SE, 0},
        {"SECheckCD", o.SECheckCD, 0},
        {"BGM (no MIDI output)", o.BGM, 0},
        {"BGMNo", o.BGMNo, 1},
        {"Tutorial", o.Tutorial, 1},
        {"Expert", o.Expert, 1},
    };
    for (const auto& c : ints)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_EQ(d.BGBmp, "Wall_00l.jpg");
    EXPECT_EQ(d.PBList, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(o.User, "");
    EXPECT_EQ(settings.GetSysGameRecord(), SysGameRecord{});
    EXPECT_EQ(settings.GetRule(), RuleRecord{});
    EXPECT_EQ(settings.GetRuleName(), "DEFAULT");
    EXPECT_EQ(settings.GetLocalRuleName(), "");
    EXPECT_EQ(settings.GetLastDiscDrive(), "");
    // Starts as "x" to show that the call really overwrites it. It returns true even though no
    // priority was stored.
    std::string priority = "x";
    EXPECT_TRUE(settings.GetLayoutPriority(priority));
    EXPECT_EQ(priority, "");
    // Starting at 0 makes the -1 below meaningful: GetFramePos sets both outputs even when it
    // returns false.
    int32_t x = 0;
    int32_t y = 0;
    for (int size = 0; size < CAppSettings::kSizeCount; ++size)
    {
        EXPECT_FALSE(settings.GetFramePos(size, x, y));
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
        EXPECT_FALSE(settings.GetChatPos(size, x, y));
        for (int slot = 0; slot < CAppSettings::kLayoutSlots; ++slot)
            EXPECT_FALSE(settings.IsPanelLayoutValid(size, slot));
    }

    // Same width, but with both outputs present, so the zeros in the table above come from the
    // missing devices alone.
    platform::CMemorySettingsStore withDevices;
    CAppSettings other;
    other.Load(withDevices, Screen(1024));
    EXPECT_EQ(other.GetSystemOptions().SE, 1);
    EXPECT_EQ(other.GetSystemOptions().BGM, 1);
}

TEST(AppSettings, ValuesOutsideTheirRangesAreReplaced)
{
    using Get = std::function<int32_t(const CAppSettings&)>;
    // Each getter picks one field, so that a row can pair stored text with the field it affects.
    const Get stretchL = [](const CAppSettings& s) { return s.GetDisplaySettings().StretchL; };
    const Get stretchM = [](const CAppSettings& s) { return s.GetDisplaySettings().StretchM; };
    const Get stretchS = [](const CAppSettings& s) { return s.GetDisplaySettings().StretchS; };
    const Get wcr = [](const CAppSettings& s) { return s.GetDisplaySettings().WCR; };
    const Get wcg = [](const CAppSettings& s) { return s.GetDisplaySettings().WCG; };
    const Get wcb = [](const CAppSettings& s) { return s.GetDisplaySettings().WCB; };
    const Get wct = [](const CAppSettings& s) { return s.GetDisplaySettings().WCT; };
    const Get size = [](const CAppSettings& s) { return s.GetDisplaySettings().Size; };
    const Get se = [](const CAppSettings& s) { return s.GetSystemOptions().SE; };
    // Index 2 lies inside the first four numbers, so a short list of zeros would show 0 here if
    // its values were taken over one by one. The expected 1 shows that the list is dropped as a
    // whole.
    const Get evt2 = [](const CAppSettings& s) { return s.GetSysGameRecord().EvtSetting[2]; };
    const Get char3 = [](const CAppSettings& s) { return s.GetSysGameRecord().ShowChar[3]; };
    // Two kinds of repair are covered. A stretch outside 20 to 120 falls back to its own default,
    // so 19 becomes 100 for StretchL, while colours are clamped to 0 to 255 and WCT to 0 to 100,
    // so 150 becomes 100. Text that is not a number takes the default, not the nearest limit.
    const struct
    {
        // A list of pairs, because the result for SE depends on the three sound kinds as well as
        // on SE itself.
        std::vector<std::pair<const char*, const char*>> stored;
        Get get;
        int32_t expected;
        const char* why;
    } cases[] = {
        {{{"StretchL", "19"}}, stretchL, 100, "StretchL below 20"},
        {{{"StretchL", "120"}}, stretchL, 120, "StretchL at its top"},
        {{{"StretchM", "121"}}, stretchM, 75, "StretchM above 120"},
        {{{"StretchM", "20"}}, stretchM, 20, "StretchM at its bottom"},
        {{{"StretchS", "0"}}, stretchS, 60, "StretchS below 20"},
        {{{"WCR", "-5"}}, wcr, 0, "red clamped up"},
        {{{"WCG", "300"}}, wcg, 255, "green clamped down"},
        {{{"WCB", "255"}}, wcb, 255, "blue at its top"},
        {{{"WCT", "150"}}, wct, 100, "transparency clamped to 100"},
        {{{"WCT", "-1"}}, wct, 0, "transparency clamped to 0"},
        {{{"WCT", "abc"}}, wct, 50, "not a number: the default"},
        {{{"Size", "3"}}, size, 1, "size outside 0..2: the screen's default"},
        {{{"Size", "2"}}, size, 2, "a stored size is kept"},
        {{{"SEEffect", "0"}, {"SEGuide", "0"}, {"SEVoice", "0"}, {"SE", "1"}},
         se,
         0,
         "no sound kind: sound off"},
        {{{"SEEffect", "0"}, {"SEGuide", "1"}, {"SEVoice", "0"}, {"SE", "1"}},
         se,
         1,
         "one sound kind keeps it"},
        {{{"EvtSetting", " 0 0 0 0"}}, evt2, 1, "a short event list: all on"},
        {{{"EvtSetting", " 0 0 0 0 0"}}, evt2, 0, "a full event list"},
        {{{"ShowChar", "0 0 0 0"}}, char3, 1, "a list without its first blank"},
        {{{"ShowChar", " 1 1 1 0"}}, char3, 0, "a full character list"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        platform::CMemorySettingsStore store;
        for (const auto& [name, value] : c.stored)
            ASSERT_TRUE(store.WriteString(kSystemKey, name, value));
        CAppSettings settings;
        // Width 900 has the default size 1, so a refused size of 3 can be told apart from a plain
        // fallback to 0.
        settings.Load(store, Screen(900));
        EXPECT_EQ(c.get(settings), c.expected);
    }
}

TEST(AppSettings, TileDesignList)
{
    // Sets 1, 2 and 3 are refused one by one: " 4 1 5" leaves {4, 5}, and " 3 1 2" leaves nothing,
    // so {0, 5} takes over. A duplicate or a missing value discards the whole list instead: " 4 4
    // 1" does not shrink to {4}.
    const struct
    {
        // With "0" a single value is read whatever PBNum says, so " 5 6 7" with a count of 3 gives
        // {5}.
        const char* mul;
        // A count below 1 is raised to 1. Two billion against two stored values ends like any
        // other list shorter than its count, in the defaults.
        const char* num;
        const char* list;
        std::vector<int32_t> expected;
        const char* why;
    } cases[] = {
        {"1", "3", " 4 7 5", {4, 7, 5}, "three designs"},
        {"1", "3", " 4 1 5", {4, 5}, "the letter set is left out"},
        {"1", "3", " 3 1 2", {0, 5}, "only refused sets: the defaults"},
        {"0", "1", " 3", {0, 5}, "the picture set alone: the defaults"},
        {"1", "3", " 4 4 1", {0, 5}, "a duplicate"},
        {"1", "3", " 4 7", {0, 5}, "fewer values than PBNum"},
        {"1", "0", " 5", {5}, "PBNum below 1 reads one"},
        {"0", "3", " 5 6 7", {5}, "one design only when several are off"},
        {"1", "2", "", {0, 5}, "no list"},
        {"1", "2000000000", " 1 2", {0, 5}, "a count far beyond the text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        platform::CMemorySettingsStore store;
        ASSERT_TRUE(store.WriteString(kSystemKey, "PBMul", c.mul));
        ASSERT_TRUE(store.WriteString(kSystemKey, "PBNum", c.num));
        ASSERT_TRUE(store.WriteString(kSystemKey, "PBList", c.list));
        CAppSettings settings;
        settings.Load(store, Screen(1024));
        EXPECT_EQ(settings.GetDisplaySettings().PBList, c.expected);
    }
}

TEST(AppSettings, RuleSection)
{
    const std::string ruleKey = "Software\\Corvandel\\TILVAR\\6.0\\Rule";
    const struct
    {
        // A null pointer leaves RuleCurrent out of the store altogether.
        const char* stored;
        // After C++ escaping, the second row stores one backslash, which reads as DEFAULT, and the
        // last row stores two, which are kept as a name.
        const char* name;
    } names[] = {{nullptr, "DEFAULT"}, {"\\", "DEFAULT"}, {"Club", "Club"}, {"\\\\", "\\\\"}};
    for (const auto& c : names)
    {
        SCOPED_TRACE(c.name);
        platform::CMemorySettingsStore store;
        if (c.stored)
        {
            ASSERT_TRUE(store.WriteString(ruleKey, "RuleCurrent", c.stored));
        }
        CAppSettings settings;
        settings.Load(store, Screen(1024));
        EXPECT_EQ(settings.GetRuleName(), c.name);
    }

    platform::CMemorySettingsStore store;
    ASSERT_TRUE(store.WriteString(ruleKey, "Haikyu", "27000"));
    // The stored name begins with a digit, which a C++ identifier cannot, so the field is called
    // TwoHanShibari.
    ASSERT_TRUE(store.WriteString(ruleKey, "2HanShibari", "0"));
    // Not a number, so this field keeps its default and needs no line in the expected record.
    ASSERT_TRUE(store.WriteString(ruleKey, "Uma233", "x"));
    ASSERT_TRUE(store.WriteString(ruleKey, "LocalRuleCurrent", "Tokyo"));
    CAppSettings settings;
    settings.Load(store, Screen(1024));
    // Starts from the defaults, so comparing whole records also checks that the values not stored
    // were left alone.
    RuleRecord expected;
    expected.Haikyu = 27000;
    expected.TwoHanShibari = 0;
    EXPECT_EQ(settings.GetRule(), expected);
    EXPECT_EQ(settings.GetLocalRuleName(), "Tokyo");
}

TEST(AppSettings, LayoutSlots)
{
    platform::CMemorySettingsStore store;
    // The letters l, m and s stand for sizes 0, 1 and 2, in either case, so these lines fill frame
    // sizes 0 and 1 and chat size 2.
    ASSERT_TRUE(store.WriteString(kLayoutKey, "mfl", " 100"));
    ASSERT_TRUE(store.WriteString(kLayoutKey, "mfm", " 10 20"));
    ASSERT_TRUE(store.WriteString(kLayoutKey, "ChatSCur", " -5 7"));
    std::string panels;
    // Builds 44 numbers, each with a blank in front, which make 22 pairs. Pair i holds 2i and 2i +
    // 1, so the last one, index 21, is 42 and 43.
    for (int i = 0; i < 44; ++i)
    {
        panels += ' ';
        panels += std::to_string(i);
    }
    ASSERT_TRUE(store.WriteString(kLayoutKey, "PatM2", panels));
    ASSERT_TRUE(store.WriteString(kLayoutKey, "PatLCur", " 1 2 3"));
    ASSERT_TRUE(store.WriteString(kLayoutKey, "Priority", "abc"));
    CAppSettings settings;
    settings.Load(store, Screen(1024));

    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(settings.GetFramePos(0, x, y)) << "one number where two are needed";
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_TRUE(settings.GetFramePos(1, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_TRUE(settings.GetChatPos(2, x, y));
    EXPECT_EQ(x, -5);
    // The refused reads below must leave this array as it is, because it is later stored as PatS3
    // and compared with the original text.
    PanelPositions positions{};
    EXPECT_TRUE(settings.GetPanelLayout(1, 2, positions));
    EXPECT_EQ(positions[21], (PanelPos{42, 43}));
    EXPECT_FALSE(settings.GetPanelLayout(0, 0, positions));
    // Sizes run from 0 to 2 and slots from 0 to 3, so 3 here and 4 in the next call are the first
    // values past the end.
    EXPECT_FALSE(settings.GetPanelLayout(3, 0, positions));
    EXPECT_FALSE(settings.GetPanelLayout(0, 4, positions));
    std::string priority;
    settings.GetLayoutPriority(priority);
    EXPECT_EQ(priority, "abc");

    settings.SetPanelLayout(2, 3, positions);
    settings.SetChatPos(0, 1, 2);
    // There is no size 7. The call must not disturb a real slot, and mfm still holds its old
    // position after the save.
    settings.SetFramePos(7, 1, 2);
    // Save writes a blank before each number, the same form that Load reads, so an untouched
    // layout comes back character for character.
    ASSERT_TRUE(settings.Save(store));
    const auto values = store.Snapshot();
    EXPECT_EQ(values.count(kLayoutKey + "\\mfl"), 0u) << "an invalid slot is deleted at exit";
    EXPECT_EQ(values.count(kLayoutKey + "\\PatLCur"), 0u);
    EXPECT_EQ(values.at(kLayoutKey + "\\mfm"), " 10 20");
    EXPECT_EQ(values.at(kLayoutKey + "\\ChatLCur"), " 1 2");
    EXPECT_EQ(values.at(kLayoutKey + "\\PatS3"), panels);
    EXPECT_EQ(values.at(kLayoutKey + "\\PatM2"), panels);
}

TEST(AppSettings, LayoutValueNames)
{
    // The key functions take the slot first and the size second, the reverse of GetPanelLayout and
    // SetPanelLayout. Slot 3 with size 1 is PatM3, while GetPanelLayout(1, 2) reads PatM2. Slot 0
    // is spelled "Cur" instead of a digit.
    EXPECT_EQ(CAppSettings::GetPanelLayoutKey(0, 0), "PatLCur");
    EXPECT_EQ(CAppSettings::GetPanelLayoutKey(3, 1), "PatM3");
    EXPECT_EQ(CAppSettings::GetPanelLayoutKey(1, 2), "PatS1");
    EXPECT_EQ(CAppSettings::GetChatLayoutKey(0, 2), "ChatSCur");
    EXPECT_EQ(CAppSettings::GetChatLayoutKey(2, 0), "ChatL2");
    EXPECT_EQ(CAppSettings::GetFrameLayoutKey(1), "mfm");
    // An index out of range gives an empty name; here slot 4, and on the next line size 3.
    EXPECT_EQ(CAppSettings::GetPanelLayoutKey(4, 0), "");
    EXPECT_EQ(CAppSettings::GetFrameLayoutKey(3), "");
}

TEST(AppSettings, SavedValuesLoadBackUnchanged)
{
    platform::CMemorySettingsStore store;
    CAppSettings unloaded;
    EXPECT_FALSE(unloaded.Save(store)) << "nothing is written unless the settings were read";
    EXPECT_TRUE(store.Snapshot().empty());

    CAppSettings settings;
    settings.Load(store, Screen(1024));
    CDisplaySettings display = settings.GetDisplaySettings();
    // Text outside ASCII, here and in the user name, has to pass through the store unchanged.
    display.BGBmp = "背景.jpg";
    // Both sets are permitted and differ from each other, so Load has no reason to alter the list.
    display.PBList = {5, 4};
    // Zero is the bottom of the allowed range and must not be mistaken for a missing value, which
    // would read back as 50.
    display.WCT = 0;
    settings.SetDisplaySettings(display);
    SysGameRecord game;
    game.EvtSetting = {0, 1, 0, 1, 0};
    game.ShowChar = {0, 0, 1, 1};
    game.Score = 0;
    settings.SetSysGameRecord(game);
    SystemOptions options = settings.GetSystemOptions();
    // These three differ from their defaults of 2, 1 and 1, so a value that was not saved would
    // show up after loading.
    options.GameSpeed = 4;
    options.BGMNo = 0;
    options.Tutorial = 0;
    settings.SetSystemOptions(options);
    settings.SetCurrentUser("東家さん");
    RuleRecord rule;
    rule.Uma = 2;
    rule.PaoYaku = 0x3F;
    settings.SetRule(rule);
    settings.SetRuleName("Club");
    settings.SetLocalRuleName("Osaka");
    settings.SetLastDiscDrive("/media/tilvar/");
    settings.SetFramePos(2, 5, 6);
    settings.SetLayoutPriority(" 1 0");
    ASSERT_TRUE(settings.Save(store));

    CAppSettings loaded;
    // A width of 640 on an empty store would give size 2, another background and Face 1. The
    // stored values from the 1024 screen have to win over those defaults.
    loaded.Load(store, Screen(640));
    EXPECT_EQ(loaded.GetDisplaySettings(), display);
    EXPECT_EQ(loaded.GetSysGameRecord(), game);
    // Compared with what settings holds now, since the local copy was handed over before
    // SetCurrentUser was called.
    EXPECT_EQ(loaded.GetSystemOptions(), settings.GetSystemOptions());
    EXPECT_EQ(loaded.GetCurrentUser(), "東家さん");
    EXPECT_EQ(loaded.GetRule(), rule);
    EXPECT_EQ(loaded.GetRuleName(), "Club");
    EXPECT_EQ(loaded.GetLocalRuleName(), "Osaka");
    EXPECT_EQ(loaded.GetLastDiscDrive(), "/media/tilvar/");
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_TRUE(loaded.GetFramePos(2, x, y));
    EXPECT_EQ(x, 5);
    std::string priority;
    loaded.GetLayoutPriority(priority);
    EXPECT_EQ(priority, " 1 0");

    // SE is written as 0 when every sound kind is off.
    options.SEEffect = options.SEGuide = options.SEVoice = 0;
    options.SE = 1;
    settings.SetSystemOptions(options);
    ASSERT_TRUE(settings.Save(store));
    // Read straight from the store, because Load applies the same rule and would report 0 even if
    // 1 had been written.
    EXPECT_EQ(store.ReadInt(kSystemKey, "SE"), 0);
}

// Googletest builds a new fixture object for each test, so values stored by one test are not seen
// by the next. Both tests reach the stored text directly through Store and Stored, beside the
// functions under test.
class LastUserPassTest : public ::testing::Test
{
protected:
    // A failed ASSERT in a helper leaves only the helper, so the calling test would be marked as
    // failed but run on.
    void Store(const std::string& text)
    {
        ASSERT_TRUE(m_store.WriteString("Software\\Corvandel\\TILVAR\\6.0\\Net", "LastUserPass", text));
    }
    // A missing value and a stored empty text look the same here.
    std::string Stored() const
    {
        return m_store.ReadString("Software\\Corvandel\\TILVAR\\6.0\\Net", "LastUserPass").value_or("");
    }

    // Has to stay above m_protector, whose initializer uses the folder's path; members are built
    // in the order of their declaration.
    testsupport::TempFolder m_folder;
    platform::CMemorySettingsStore m_store;
    platform::CDataProtector m_protector{m_folder.Path() / "userkey"};
};

TEST_F(LastUserPassTest, OlderDecimalFormIsRead)
{
    const struct
    {
        // Three decimal digits make one byte: 104, 117 and 110 are the "hun" of "hunter2". A short
        // last group is read as it stands, so "06506" is 65 and 6. The long row holds 21 codes, 65
        // to 85, of which the first 19 are kept, ending at S.
        const char* stored;
        // The result is UTF-8: 130 and 160 are 0x82 0xA0, one Shift-JIS character, which comes out
        // as three bytes.
        const char* read;
        const char* why;
    } cases[] = {
        {"104117110116101114050", "hunter2", "three digits per character"},
        {"065066067068069070071072073074075076077078079080081082083084085", "ABCDEFGHIJKLMNOPQRS",
         "at most 19 characters"},
        {"06506", "A\x06", "a short last group"},
        {"065000066", "A", "a zero code ends the text"},
        {"130160", "\xE3\x81\x82", "Shift-JIS bytes"},
        {"", "default", "empty"},
        {"12a", "default", "not digits"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        Store(c.stored);
        EXPECT_EQ(CAppSettings::LoadLastUserPass(m_store, m_protector, "default"), c.read);
    }
}

TEST_F(LastUserPassTest, StoredSealedNeverInTheClear)
{
    EXPECT_EQ(CAppSettings::LoadLastUserPass(m_store, m_protector, "none"), "none");
    Store("104117110116101114050");
    // Takes the path from the old form to the new: the decimal text is read, and saving the result
    // replaces it with a sealed value.
    const std::string old = CAppSettings::LoadLastUserPass(m_store, m_protector, "");
    ASSERT_TRUE(CAppSettings::SaveLastUserPass(m_store, m_protector, old));
    const std::string stored = Stored();
    // The decimal form holds nothing but digits, so a value with this prefix cannot be confused
    // with it.
    EXPECT_TRUE(stored.starts_with("TVP1:"));
    EXPECT_EQ(stored.find("hunter2"), std::string::npos);
    EXPECT_EQ(stored.find("104117110"), std::string::npos);
    EXPECT_EQ(CAppSettings::LoadLastUserPass(m_store, m_protector, ""), "hunter2");

    ASSERT_TRUE(CAppSettings::SaveLastUserPass(m_store, m_protector, "合言葉"));
    EXPECT_EQ(CAppSettings::LoadLastUserPass(m_store, m_protector, ""), "合言葉");

    // A damaged or foreign value reads as the default.
    std::string damaged = Stored();
    // Changes the last character whatever it was: a '0' becomes '1', anything else becomes '0'.
    // Length and prefix stay intact, so only the content is wrong.
    damaged.back() = damaged.back() == '0' ? '1' : '0';
    // The list is complete before the loop first calls Store, so Stored() + "0" extends the intact
    // value and not the damaged one.
    for (const std::string& text : {damaged, std::string("TVP1:"), std::string("TVP1:zz"), Stored() + "0"})
    {
        SCOPED_TRACE(text);
        Store(text);
        EXPECT_EQ(CAppSettings::LoadLastUserPass(m_store, m_protector, "default"), "default");
    }
    // Without its key the value cannot be opened.
    ASSERT_TRUE(CAppSettings::SaveLastUserPass(m_store, m_protector, "x"));
    // The same protector object is used afterwards, so whatever it may remember from earlier calls
    // must not be enough to open the value.
    std::filesystem::remove(m_folder.Path() / "userkey");
    EXPECT_EQ(CAppSettings::LoadLastUserPass(m_store, m_protector, "default"), "default");
}
