/*
 * Exercises what the engine does around the table: spoken lines and voices, tile designs, display
 * options, records of yakuman wins, sound settings, the pause banner and the rights of network
 * players. The simpler tests build an engine directly on a host without display or sound; those
 * that need characters start a game from the fixture first. SoundHost replaces some host calls
 * with logged or fixed answers, so that a test can see which calls the engine made and in what
 * order. Nothing here plays a hand; wins and settings are put in directly.
 */
#include "characters/SerifuDoc.h"
#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "game/GameRandom.h"
#include "platform/Clock.h"
#include "records/DataFolders.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"

namespace
{
using enginetest::EngineFixture;

TEST(EngineServices, PointsRankAndClassChooseTheFaces)
{
    struct Case
    {
        int points;
        int rank;
        int cls;
    };
    // The values sit on both sides of each limit: the class rises at 8000 and 16000, the rank
    // changes at 10000 and 40000. The rank numbers do not rise with the points: 2 is the lowest
    // band, 0 the middle and 1 the highest.
    const Case cases[] = {
        {-3000, 2, 0}, {7999, 2, 0},  {8000, 2, 1},  {9999, 2, 1},  {10000, 0, 1},
        {15999, 0, 1}, {16000, 0, 2}, {39999, 0, 2}, {40000, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(CEngineUnderTest::PointsRankOfPoints(c.points), c.rank);
        EXPECT_EQ(CEngineUnderTest::PointsClass(c.points), c.cls);
    }
}

TEST(EngineServices, ASilentGameNeverWaitsForAVoice)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    EXPECT_EQ(CEngineUnderTest::VoiceKindOfEvent(4), 0);
    EXPECT_EQ(CEngineUnderTest::VoiceKindOfEvent(0), 1);
    EXPECT_EQ(CEngineUnderTest::VoiceKindOfEvent(2), 6);
    EXPECT_EQ(CEngineUnderTest::VoiceKindOfEvent(11), -1);
    // No voice was started, yet it counts as done at once; a caller that waits for it can
    // therefore go on without sound.
    EXPECT_TRUE(engine.IsVoiceDone(0, 4, 0));
    EXPECT_EQ(engine.PlayVoice(0, 4, -1), -1);
}

// Adds nothing to the fixture; it gives these tests a suite name apart from the plain
// EngineServices tests, as gtest does not allow TEST and TEST_F to share one.
class EngineServiceGame : public EngineFixture
{
};

TEST_F(EngineServiceGame, SpeechLinesFallBackToTheDefaultTexts)
{
    auto engine = MakeEngine();
    SysGameRecord options;
    // The setting for event 4 is 0, and the text ロン is still expected for it below.
    options.EvtSetting[4] = 0;
    m_host.GetAppSettings().SetSysGameRecord(options);
    AddStandardCast();
    engine->SetGameType(kGameFree, {}, {}, {});
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));
    struct Case
    {
        int event;
        const char* text;
    };
    const Case cases[] = {{0, "チー"},   {1, "ポン"},           {2, "カン"}, {3, "ツモ"}, {4, "ロン"},
                          {5, "リーチ"}, {6, "オープンリーチ"}, {7, ""},     {9, ""},     {11, ""},
                          {17, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        // The old content must be replaced even when an event has no default text; the cases with
        // an empty string would otherwise keep this word.
        std::string text = "stale";
        engine->PickSerifu(text, 1, c.event, 0);
        EXPECT_EQ(text, c.text);
    }
}

// A speech set is written to disk, Bob is tied to it by his voice name, and lines are then picked
// for slot 1, where he sits. The set has gaps on purpose, so that the fallbacks show.
TEST_F(EngineServiceGame, SpeechLinesComeFromTheCharactersSet)
{
    // A speech set for the voice name "bob" in the local voice folder.
    CSerifuDoc writer;
    CSerifuSet& set = writer.GetCurrentSet();
    set.Clear();
    set.Title = "bob";
    set.EventLines[4][1] = "Ron, by Bob";
    set.EventLines[5][0] = "Riichi, by Bob";
    for (int line = 0; line < 10; ++line)
        set.SituationLines[0][static_cast<std::size_t>(line)] = "chat " + std::to_string(line);
    ASSERT_TRUE(writer.OnSaveDocument(GetDataFolders().GetVoiceDir() + "bob.sdf"));
    // The engine picks from the shared document, not from the writer, so the catalogue has to be
    // read again once the file exists.
    GetSerifuDoc().LoadCatalog(false);

    CPdatDoc& bob = AddChara("Bob", false, "BOB00001");
    bob.SetVoiceName("bob");
    // The voice name is set after AddChara, so the character is saved again to bring its file up
    // to date before the game starts.
    ASSERT_TRUE(bob.SaveAs(UserData() + "BOB00001.KCC"));
    AddChara("Alice", true, "ALICE001");
    AddChara("Carol", false, "CAROL001");
    AddChara("Dave", false, "DAVE0001");
    auto engine = MakeEngine();
    engine->SetGameType(kGameFree, {}, {}, {});
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));

    std::string text;
    engine->PickSerifu(text, 1, 4, 1);
    EXPECT_EQ(text, "Ron, by Bob");
    // An empty line 2 falls back to line 0; an empty line 0 to the default.
    engine->PickSerifu(text, 1, 5, 2);
    EXPECT_EQ(text, "Riichi, by Bob");
    engine->PickSerifu(text, 1, 4, 0);
    EXPECT_EQ(text, "ロン");
    // Situation lines are chosen by weight (25, 20, 15, 15, 10, 5, 4, 3, 2, 1
    // in a hundred) from the row of the slot's parameter set.
    engine->SeedRandom(3);
    // The reference is seeded like the engine and draws once per line. PickSerifu must do the
    // same: a further draw would put the two out of step for the rest of the loop.
    CGameRandom reference;
    reference.Seed(3);
    const int weights[10] = {25, 20, 15, 15, 10, 5, 4, 3, 2, 1};
    for (int i = 0; i < 40; ++i)
    {
        const int r = reference.Next() % 100;
        int line = 0;
        for (int sum = weights[0]; sum <= r; sum += weights[++line])
        {
        }
        // The -1 leaves the choice of line to the weights, where the calls above named a line
        // themselves.
        engine->PickSerifu(text, 1, 11, -1);
        EXPECT_EQ(text, "chat " + std::to_string(line)) << i;
    }
    GetSerifuDoc().LoadCatalog(false);
}

TEST(EngineServices, TileDesignsAreChosenFromTheList)
{
    struct Case
    {
        const char* why;
        int multiple;
        std::vector<int32_t> list;
        int random;
        std::vector<int> expected;
    };
    // The first expected number is the design set by SetTileDesignList, the others come from
    // ChooseTileDesign. In turn through 4, 5, 6, the third call wraps back to 4. A random choice
    // from a single entry has to repeat it.
    const Case cases[] = {
        {"single design", 0, {4, 5, 6}, 0, {4, 4, 4}},
        {"in turn, wrapping", 1, {4, 5, 6}, 0, {4, 5, 6, 4}},
        {"at random, one entry", 1, {7}, 1, {7, 7, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CHeadlessHost host;
        CEngineUnderTest engine(host);
        engine.SetTileDesignList(c.multiple, c.list, c.random);
        // The list's first design came with the setter.
        std::vector<int> got{engine.View().GetTileDesign()};
        for (std::size_t i = 1; i < c.expected.size(); ++i)
            got.push_back(engine.ChooseTileDesign());
        EXPECT_EQ(got, c.expected);
    }
    // At random with several entries the design always changes.
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    engine.SetTileDesignList(1, {1, 2, 3}, 1);
    for (int i = 0; i < 30; ++i)
    {
        // The current design is read before each call, as the choice must avoid the last design
        // and not just the first.
        const int before = engine.View().GetTileDesign();
        EXPECT_NE(engine.ChooseTileDesign(), before);
    }
}

TEST_F(EngineServiceGame, OptionSettersStoreAndRedrawOnlyWhenChanged)
{
    AddStandardCast();
    auto engine = MakeEngine();
    engine->SetGameType(kGameFree, {}, {}, {});
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));
    // Before the display is ready the values are stored without redrawing.
    engine->SetOption(EngineOption::ScoreDisplay, 0);
    EXPECT_EQ(engine->View().GetSysGame().Score, 0);
    EXPECT_TRUE(m_host.GetOptionChanges().empty());
    engine->SetWindowColour(10, 20, 30, 30, 0);
    EXPECT_EQ(m_host.GetPanelColours().second, 0);

    engine->SetOption(EngineOption::Event, 0, 2);
    EXPECT_EQ(engine->GetOption(EngineOption::Event, 2), 0);
    // Index 7 of the event options has no value of its own here: it is answered from OpenRepeat.
    EXPECT_EQ(engine->GetOption(EngineOption::Event, 7), engine->View().GetSysGame().OpenRepeat);
    engine->SetOption(EngineOption::OpenRepeat, 1);
    EXPECT_EQ(engine->GetOption(EngineOption::Event, 5), 1);
}

TEST_F(EngineServiceGame, YakumanWinsAreRecorded)
{
    AddStandardCast();
    // The host's clock is fixed because the date is part of each record. Month and day have one
    // digit, so the expected text also shows the zero padding.
    m_host.SetLocalTime({2025, 3, 9, 10, 0, 0});
    auto engine = MakeEngine();
    engine->SetGameType(kGameFree, {}, {}, {});
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));
    // Seat, position and slot get the same number, so seat 1 in the wins below is Bob and seat 0
    // is Alice.
    for (int pos = 0; pos < 4; ++pos)
        engine->Seats().SetSeatAtPos(pos, pos);
    ASSERT_TRUE(engine->LoadRuleAndYaku(false));
    // The names are taken from the loaded yaku data, so the expected records follow that data
    // instead of repeating its texts.
    const std::string name0 = engine->View().GetYakuData().GetYaku(42)->m_strName;
    const std::string name1 = engine->View().GetYakuData().GetYaku(43)->m_strName;

    struct Case
    {
        const char* why;
        bool ron;
        int limitClass;
        std::vector<YakumanRecordEntry> expected;
    };
    // Limit class 5 gives a record for each yaku, class 6 a single one under the counted name, and
    // class 4 none. A self-drawn win has no payer, so that name stays empty.
    const Case cases[] = {
        {"a yakuman on a discard, one line per yaku",
         true,
         5,
         {{name0, "Bob", "Alice", "2025/03/09", 1, 1, 1}, {name1, "Bob", "Alice", "2025/03/09", 1, 1, 1}}},
        {"a self-drawn counted yakuman", false, 6, {{"数え役満", "Bob", "", "2025/03/09", 1, 1, 0}}},
        {"no yakuman", true, 4, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTakuEventWin win;
        win.Init(c.ron, 1, false);
        // Seats run from 0 to 3, so 4 stands for nobody paying alone.
        win.SetPayer(c.ron ? 0 : 4);
        win.SetWinnerSeat(0, 1);
        win.SetDealer(0, true);
        win.AddYaku(0, 42, 1, 4);
        win.AddYaku(0, 43, 1, 4);
        // The yaku added above are the same in each case; the limit class alone decides between
        // two records, one and none.
        win.SetLimitClass(0, c.limitClass);
        engine->SetWinEvent(win);
        // The host keeps adding to one list over the cases, so only the entries past this count
        // belong to the current win.
        const std::size_t before = m_host.GetYakumanRecords().size();
        engine->RecordYakuman();
        const std::vector<YakumanRecordEntry> added(m_host.GetYakumanRecords().begin() +
                                                        static_cast<std::ptrdiff_t>(before),
                                                    m_host.GetYakumanRecords().end());
        EXPECT_EQ(added, c.expected);
    }
    // A person at another machine is no computer.
    engine->Seats().SetSeatComputer(engine->Seats().GetSeatPlayer(1), kControlRemote);
    CTakuEventWin remote;
    remote.Init(false, 1, false);
    remote.SetWinnerSeat(0, 1);
    remote.AddYaku(0, 42, 1, 4);
    remote.SetLimitClass(0, 5);
    engine->SetWinEvent(remote);
    engine->RecordYakuman();
    ASSERT_FALSE(m_host.GetYakumanRecords().empty());
    // Bob sat there as a computer player in the cases above and was recorded with 1; the remote
    // control kind alone turns this to 0.
    EXPECT_EQ(m_host.GetYakumanRecords().back().winnerComputer, 0);

    // Nothing in the beginner parlour.
    engine->SetGameType(kGameLevel1, {}, {}, {});
    // The remote player's yakuman is still the engine's win event, so a record would be added here
    // if the game type did not prevent it.
    const std::size_t before = m_host.GetYakumanRecords().size();
    engine->RecordYakuman();
    EXPECT_EQ(m_host.GetYakumanRecords().size(), before);
}

// A host with sound, a pause banner and a network session, as set.
class SoundHost : public CHeadlessHost
{
public:
    EngineSoundSwitches GetSoundSwitches() override { return now; }
    // Plays the part of the settings dialog: the switches change from now to next during the call,
    // so the engine can read them before and after it.
    EngineSoundSwitches RunSoundSettings() override
    {
        now = next;
        return now;
    }
    // The voice and effect calls succeed without loading anything; their order in the log is what
    // the test compares.
    bool LoadSeatVoices(int slot, const std::string&) override
    {
        log.push_back("voices " + std::to_string(slot));
        return true;
    }
    bool LoadSeatVoicesFromDisc(int slot, const std::string&, const std::string&) override
    {
        log.push_back("disc voices " + std::to_string(slot));
        return true;
    }
    void FreeVoices() override { log.push_back("free voices"); }
    bool LoadEffects(bool disc) override
    {
        log.push_back(disc ? "disc effects" : "effects");
        return true;
    }
    void FreeEffects() override { log.push_back("free effects"); }
    // One size for whichever panel is asked about. The banner positions in the pause test are
    // worked out from this 100 by 80.
    void GetPanelSize(int, int& width, int& height) override
    {
        width = 100;
        height = 80;
    }
    // A track of -1 means that no music is playing, which is also what StopBgm sets.
    bool UpdateBgm() override { return track >= 0; }
    int GetBgmTrack() override { return track; }
    bool PlayBgm(int t) override
    {
        track = t;
        return true;
    }
    void StopBgm() override { track = -1; }
    bool NetSessionExists() override { return session; }

    EngineSoundSwitches now;
    EngineSoundSwitches next;
    std::vector<std::string> log;
    int track = -1;
    bool session = false;
};

TEST_F(EngineServiceGame, ChangedSoundSettingsReloadWhatTheyConcern)
{
    AddStandardCast();
    struct Case
    {
        const char* why;
        EngineSoundSwitches before;
        EngineSoundSwitches after;
        std::vector<std::string> log;
    };
    // As the cases show, the four switches are the device, effects, voices and disc. Turning the
    // device off frees both kinds of sound although their own switches stay on. Turning the disc
    // on reloads everything, the local voices of the four slots before those from the disc.
    const Case cases[] = {
        {"nothing changed", {true, true, true, false}, {true, true, true, false}, {}},
        {"voices off", {true, true, true, false}, {true, true, false, false}, {"free voices"}},
        {"effects on", {true, false, true, false}, {true, true, true, false}, {"effects"}},
        {"device off",
         {true, true, true, false},
         {false, true, true, false},
         {"free voices", "free effects"}},
        {"the disc switched on",
         {true, true, true, false},
         {true, true, true, true},
         {"free effects", "free voices", "voices 0", "voices 1", "voices 2", "voices 3", "disc voices 0",
          "disc voices 1", "disc voices 2", "disc voices 3", "effects", "disc effects"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        SoundHost host;
        // The players are looked up by name in the host's catalogue, so it has to be set before
        // the slots are filled.
        host.SetCharCatalog(&m_catalog);
        CEngineUnderTest engine(host);
        engine.SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
        for (int slot = 0; slot < 4; ++slot)
            ASSERT_TRUE(engine.SetPlayerSlot(slot, names[slot], slot == 0, {}));
        ASSERT_TRUE(engine.StartNewGame(0));
        host.now = c.before;
        host.next = c.after;
        // Starting the game may already have made sound calls; clearing the log leaves only those
        // of ShowSoundSettings.
        host.log.clear();
        engine.ShowSoundSettings();
        EXPECT_EQ(host.log, c.log);
    }
}

TEST(EngineServices, ThePauseBannerSlidesInStaysAndSlidesOut)
{
    // Time moves only through Advance, so the pause measures exactly 5000 however long the loops
    // below take.
    platform::CManualClock clock(1000);
    SoundHost host;
    host.track = 8;
    CEngineUnderTest engine(host);
    engine.Pause();
    EXPECT_TRUE(engine.IsPaused());
    EXPECT_EQ(host.track, 15);
    // The banner starts just outside the left edge, at minus its width, and is centred in the
    // height of 704: (704 - 80) / 2 = 312.
    EXPECT_EQ(host.panelPos[23], (std::pair<int, int>{-100, (704 - 80) / 2}));
    int dirty = 0;
    int frames = 0;
    // RunPause returns 1 while the banner is still moving, so the loop counts its moves.
    while (engine.RunPause(dirty) == 1)
        ++frames;
    // From -100 to the centre (422) in steps of 16, the last one short.
    EXPECT_EQ(frames, 33);
    // The centre is (944 - 100) / 2 = 422, which is 522 away from -100. After 32 steps of 16 the
    // banner is at 412, and the 33rd moves it by the remaining 10.
    EXPECT_EQ(host.panelPos[23].first, 422);
    EXPECT_EQ(engine.RunPause(dirty), 0);
    // A banner at rest is not the end of the pause; that takes Resume and the slide out.
    EXPECT_TRUE(engine.IsPaused());
    clock.Advance(5000);
    engine.Resume();
    // The second condition ends the loop when the pause does, whatever RunPause returned for that
    // frame.
    while (engine.RunPause(dirty) == 1 && engine.IsPaused())
    {
    }
    EXPECT_FALSE(engine.IsPaused());
    // It went on until its left edge passed the table's width.
    EXPECT_GT(host.panelPos[23].first + 16, 944);
    // Pause changed the music from track 8 to 15, and the end of the pause has to bring the
    // earlier track back.
    EXPECT_EQ(host.track, 8);
    EXPECT_EQ(engine.GetLastPauseLength(), 5000u);
}

TEST(EngineServices, AssistantsCannotBeChosenOverTheNetworkBeforeTheGameOrAsASpectator)
{
    SoundHost host;
    host.session = true;
    CEngineUnderTest engine(host);
    // It starts as true so that the false checked below must have been written by the call.
    bool handled = true;
    engine.ShowAssistantSettings(handled);
    EXPECT_FALSE(handled);
    ASSERT_EQ(host.GetMessages().size(), 1u);
    EXPECT_EQ(host.GetMessages()[0].id, 4746);
}

TEST(EngineServices, RuleToolsAreClosedOnlyToAGuestWithoutPermission)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    // Only the game type makes this engine a guest. The rule tools are open to it from the start,
    // but it cannot pause the game.
    engine.SetGameType(kGameNetGuest, {}, {}, {});
    EXPECT_TRUE(engine.CanShowRuleTools());
    EXPECT_TRUE(engine.CanPause() == false);
    EXPECT_TRUE(engine.IsNetPlayer());
    // A spectator keeps the guest's game type, so IsNetPlayer cannot go by the type alone.
    engine.NetSeats().SetSpectator(1);
    EXPECT_FALSE(engine.IsNetPlayer());
}
} // namespace
