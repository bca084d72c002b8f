#pragma once

#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "game/TakuGame.h"
#include "platform/Clock.h"
#include "records/AppSettings.h"
#include "rules/Tehai.h"

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"

namespace seqtest
{
// A headless host that a test can shape: the main window shown or
// minimised, and the debug module's dealer and deal editors, with which a
// game gets a fixed first dealer and walls from a seed (each hand's wall
// from the seed and the number of hands played, so a resumed game deals the
// same walls as the uninterrupted one).
class CTestHost : public CHeadlessHost
{
public:
    bool minimised = true;
    int firstDealer = -1;
    bool seededWalls = false;
    uint32_t wallSeed = 1;
    bool voicePlaying = false;
    bool announcerSpeaking = false;
    int stoppedVoices = 0;
    std::vector<int> bgm;
    std::vector<int> tutorials;
    // Runs at the first dealer's choice, with the table and the dealer.
    std::function<void(CTaku&, int&)> onDealer;
    // Seats the players of a network game (the network unit's part).
    std::function<int(std::array<CPdatDoc, 4>&, NetSeating&)> setupPlayers;
    // The game messages sent, by code.
    std::vector<int> sent;
    // Guests that never answer.
    bool repliesPending = false;
    // The computer plays for the local user (the debug module's auto play).
    bool autoPlay = false;
    // Called for every hand the game record writes (the debug module's
    // record switch is on while it is set).
    std::function<void(const RecordHand&)> onRecordHand;
    // What the round strip was given, in order: wind round, hand, honba,
    // riichi sticks and tiles left.
    std::vector<std::array<int, 5>> roundInfo;
    // What the research game's wall-tiles panel was given, in order: the
    // seat that drew (4 for a new wall) and the slide.
    std::vector<std::pair<int, int>> wallTiles;

    bool IsMainWindowMinimised() override { return minimised; }
    EngineDebugState GetDebugState() override
    {
        EngineDebugState state;
        state.loaded = firstDealer >= 0 || seededWalls || onDealer != nullptr || autoPlay || onRecordHand;
        state.autoPlay = autoPlay ? 1 : 0;
        state.record = onRecordHand ? 1 : 0;
        state.dealerEdit = firstDealer >= 0 || onDealer != nullptr ? 1 : 0;
        state.dealEdit = seededWalls ? 1 : 0;
        return state;
    }
    void DebugOyaEdit(CTaku& table, int& dealer) override
    {
        if (firstDealer >= 0)
            dealer = firstDealer;
        if (onDealer)
            onDealer(table, dealer);
    }
    void DebugHaipaiEdit(CTaku& table) override
    {
        if (!seededWalls)
            return;
        CTehai red;
        const int reds = table.GetYakuTable().GetAkaPai(red);
        table.GetYama().BuildFromSeed(wallSeed * 7919u + static_cast<uint32_t>(table.GetHandsPlayed()),
                                      reds > 0 ? &red : nullptr);
        table.GetYama().SetupDeadWall();
    }
    void WriteRecordHand(const RecordHand& hand) override
    {
        if (onRecordHand)
            onRecordHand(hand);
    }
    void DrawRoundInfo(int windRound, int hand, int honba, int sticks, int wallLeft) override
    {
        roundInfo.push_back({windRound, hand, honba, sticks, wallLeft});
    }
    void DrawRoundStatus(int seat, int slide) override { wallTiles.emplace_back(seat, slide); }
    int PlayVoice(int, int, int) override { return voicePlaying ? 0 : -1; }
    bool IsVoiceDone(int, int, int) override { return !voicePlaying; }
    void StopVoice(int, int, int) override
    {
        ++stoppedVoices;
        voicePlaying = false;
    }
    bool IsAnnounceDone() override { return !announcerSpeaking; }
    void StopAnnounce() override { announcerSpeaking = false; }
    bool PlayBgm(int track) override
    {
        bgm.push_back(track);
        return true;
    }
    int GetBgmTrack() override { return bgm.empty() ? -1 : bgm.back(); }
    int NetSetupPlayers(bool, std::array<CPdatDoc, 4>& charas, NetSeating& seating) override
    {
        return setupPlayers ? setupPlayers(charas, seating) : -1;
    }
    bool NetSend(int code, int, int) override
    {
        sent.push_back(code);
        return true;
    }
    bool NetIsReplyPending(int) override { return repliesPending; }
    bool ShowTutorial(int page) override
    {
        tutorials.push_back(page);
        return false;
    }
};

// A working folder with characters, a test host and an engine, and the
// means to start a game and run it frame by frame.
class SequenceFixture : public ::testing::Test
{
protected:
    SequenceFixture()
        : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str()),
          m_dataEnv("TILVAR_DATA", (m_root.Path() / "disc").c_str())
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        m_host.SetCharCatalog(&m_catalog);
    }

    std::string UserData() const { return GetDataFolders().GetUserDataDir(); }

    // Writes a character file; the change lets a test give it other
    // parameters.
    void AddChara(const std::string& name, bool user, const std::string& title,
                  const std::function<void(CPdatDoc&)>& change = {})
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(user ? 1 : 0);
        doc.m_ThinkKind = user ? 2 : 0;
        if (change)
            change(doc);
        const std::string path =
            UserData() + title + "." + (user ? CPdatDoc::kUserExt : CPdatDoc::kComputerExt);
        ASSERT_TRUE(doc.SaveAs(path)) << path;
        ASSERT_TRUE(
            m_catalog.LoadFolder(UserData(), 0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes));
    }

    void AddComputers()
    {
        AddChara("Bob", false, "BOB00001");
        AddChara("Carol", false, "CAROL001");
        AddChara("Dave", false, "DAVE0001");
        AddChara("Erin", false, "ERIN0001");
    }

    void SetRule(const std::function<void(RuleRecord&)>& change)
    {
        RuleRecord rule = m_host.GetAppSettings().GetRule();
        change(rule);
        m_host.GetAppSettings().SetRule(rule);
    }

    // A new engine with its players: the names by slot, the user's slot (-1
    // for four computer players).
    std::unique_ptr<CEngineUnderTest> MakeEngine(const std::vector<std::string>& names, int userSlot,
                                                 int type = kGameFree)
    {
        auto engine = std::make_unique<CEngineUnderTest>(m_host);
        EXPECT_TRUE(engine->CreateRandom());
        engine->SeedRandom(12345);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(engine->SetPlayerSlot(slot, names[static_cast<std::size_t>(slot)],
                                              slot == userSlot ? 1 : 0, {}));
        engine->SetGameType(type, {}, {}, {});
        return engine;
    }

    std::unique_ptr<CEngineUnderTest> StartComputers(int silent)
    {
        auto engine = MakeEngine({"Bob", "Carol", "Dave", "Erin"}, -1);
        EXPECT_TRUE(engine->StartNewGame(silent));
        return engine;
    }

    // Runs frames until the game ends or stop says so; an idle frame lets
    // the clock run on by the view timer's 100 ms. Answers the frames run.
    long Run(CEngineUnderTest& engine, const std::function<bool()>& stop = {}, long maxFrames = 4000000)
    {
        long frames = 0;
        while (!m_ended && frames < maxFrames)
        {
            if (stop && stop())
                break;
            int redrawn = 0;
            const int again = engine.RunFrame(redrawn, m_ended);
            ++frames;
            if (!again)
                m_clock.Advance(100);
        }
        return frames;
    }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    testsupport::ScopedEnv m_dataEnv;
    platform::CManualClock m_clock{1000};
    CCharCatalog m_catalog;
    CTestHost m_host;
    int m_ended = 0;
};
} // namespace seqtest
