// Two window documents in one process play network games against each other
// over the library's TCP on 127.0.0.1: the host's own player forms a group
// with the guest's player and two computers, the game starts on both, and
// after it the group goes on to a second game or breaks up to the lobby.

#include "engine/GameEngine.h"
#include "engine/GameSequence.h"
#include "game/TakuGame.h"
#include "modules/netlib/CvBlocks.h"
#include "net/GamePacket.h"
#include "net/NetDocCore.h"
#include "net/NetEngineRole.h"
#include "net/NetTexts.h"
#include "net/ScriptedNetUi.h"
#include "net/TvCom.h"
#include "picture/AppPalette.h"
#include "platform/DataProtector.h"
#include "records/Profile.h"
#include "screen/GameResultDlg.h"
#include "screen/ResultTable.h"
#include "screen/SurfacePainter.h"
#include "screen/TvView.h"
#include "screen/WinResultDlg.h"
#include "screen/WinYakuListBox.h"
#include "shell/AssistSelectDlg.h"
#include "shell/DocNetModes.h"
#include "widgets/GameExitDlg.h"
#include "widgets/LineInputDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

#include "resources/CommandIds.h"
#include "tests/net/SessionHarness.h"
#include "tests/shell/DocTestSupport.h"

namespace
{
using doctest::FakeDocApp;

constexpr const char* kPassword = "abc123";
constexpr const char* kHanaFace = "U07";

// One side of the table: its application, window, document, library core
// and the person answering the session's questions.
struct CSide
{
    FakeDocApp app;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CTvDoc> doc;
    netlib::CNetCore core;
    CScriptedNetUi ui;

    CTvCom* Session() { return doc->NetModes().GetSession(); }
    int Mode() const { return doc->GetMode(); }
    int Phase() const { return doc->GetPhase(); }
    bool Enabled(int id)
    {
        bool checked = false;
        return doc->NetModes().IsCommandEnabled(id, checked).value_or(false);
    }
    // Whether the menu shows the command ticked.
    bool Checked(int id)
    {
        bool checked = false;
        doc->NetModes().IsCommandEnabled(id, checked);
        return checked;
    }
};

class NetDoc : public doctest::DocFixture
{
protected:
    void SetUp() override
    {
        AddComputers(3);
        SaveUser("Hana", kHanaFace);
        SaveUser("Gina");
        m_port = nettest::FreePort();
        Prepare(m_host, "/SHORTCUT_HOST", "Hana");
        platform::CSettingsStore& host = m_host.app.store;
        WriteProfileInt(host, "Net", "HostPlay", 1);
        WriteProfileString(host, "Net", "HostName", "parlour");
        WriteProfileInt(host, "Net", "HRUse", 0);
        WriteProfileInt(host, "Net", "NoNewCharCreate", 0);
        Prepare(m_guest, "/SHORTCUT_CLIENT", "Gina");
        WriteProfileString(m_guest.app.store, "CvNet", "LastHost", "127.0.0.1:" + std::to_string(m_port));
        m_host.ui.opponents = {"Gina"};
    }
    // East only, from 1,000 points: the first player below zero ends the
    // host's match.
    void UseShortMatchRule()
    {
        RuleRecord rule = m_host.app.settings.GetRule();
        rule.HanchanType = 2;
        rule.Haikyu = 1000;
        rule.Dobon = 1;
        rule.Less30000 = 0;
        rule.EndDrawn = 0;
        m_host.app.settings.SetRule(rule);
    }

    void TearDown() override
    {
        for (CSide* side : {&m_guest, &m_host})
        {
            side->doc.reset();
            side->frame.reset();
        }
    }

    static void SaveUser(const std::string& name, const std::string& face = {})
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        if (!face.empty())
            doc.SetFaceName(face);
        doc.SetUserChara(1);
        doc.SetRemote(1);
        doc.SetPassword(kPassword);
        std::string path;
        ASSERT_TRUE(CPdatDoc::MakeFileName(path, 1, name, GetDataFolders().GetUserDataDir()));
        ASSERT_TRUE(doc.SaveAs(path));
        GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    }

    void Prepare(CSide& side, const std::string& commandLine, const std::string& user)
    {
        side.app.commandLine = commandLine;
        side.app.AddPicture(129, *doctest::PalettePicture(), m_root.Path());
        platform::CSettingsStore& store = side.app.store;
        WriteProfileString(store, "Net", "LastUserName", user);
        WriteProfileInt(store, "Net", "PassSave", 1);
        platform::CDataProtector protector(platform::UserKeyFile());
        CTvCom::SaveLastPassword(store, protector, kPassword);
        side.frame = std::make_unique<CMainFrame>();
        side.frame->setAttribute(Qt::WA_DontShowOnScreen);
        side.frame->show();
        side.doc = std::make_unique<CTvDoc>(side.app);
        side.doc->GetScreenHost().SetModalRunner([](QDialog&) { return 1; });
        side.doc->SetFrame(side.frame.get());
        const uint32_t port = m_port;
        side.doc->NetModes().SetEnvAdjuster(
            [&side, port](CNetEnv& env)
            {
                env.ui = &side.ui;
                env.exports = &nettest::CoreExports();
                env.module = &side.core;
                env.port = port;
                env.loopbackOnly = true;
            });
        side.doc->OnNewDocument();
    }

    // Idle steps on both sides (the host first) until done holds.
    // The guest takes an idle step in this many of the host's: a slow machine.
    int m_nGuestEvery = 1;

    template <typename Pred> bool Run(Pred done, int limit = 20000)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            m_clock.Advance(20);
            for (CSide* side : {&m_host, &m_guest})
                if (side->doc && (side == &m_host || i % m_nGuestEvery == 0))
                    side->doc->OnIdleStep();
            if (i % 8 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Both in the lobby, the guest entered, and the side may form a group.
    bool BothInLobby(CSide& master)
    {
        return Run(
            [&]
            {
                return InLobby(m_host) && InLobby(m_guest) && m_guest.Session() &&
                       m_guest.Session()->GetOwnId() != 0 && master.Enabled(cmdid::kMaster);
            });
    }

    static bool InLobby(CSide& side) { return side.Mode() == docmode::kNetLobby && side.Phase() == 2; }
    static bool Playing(CSide& side)
    {
        return side.Mode() == docmode::kNetGame && side.Phase() == 2 && side.doc->GetEngine().IsRunning();
    }

    // Both in the lobby, the host's player forms the group, both play.
    void StartGame()
    {
        ASSERT_TRUE(BothInLobby(m_host));
        EXPECT_TRUE(m_guest.Enabled(cmdid::kWatch));
        // The lobby is run from the network menu.
        EXPECT_TRUE(m_guest.frame->HasMenuBar());
        m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
        ASSERT_TRUE(Run([&] { return Playing(m_host) && Playing(m_guest); }));
        EXPECT_EQ(m_host.doc->GetEngine().GetGameType(), kGameNetHost);
        EXPECT_EQ(m_guest.doc->GetEngine().GetGameType(), kGameNetGuest);
        EXPECT_TRUE(m_host.Enabled(cmdid::kProxy));
        EXPECT_TRUE(m_host.Enabled(cmdid::kBackToMenu)) << "the master may end the group's game";
        EXPECT_FALSE(m_guest.Enabled(cmdid::kBackToMenu));
        // The session's host keeps its characters' information back (its
        // default): the guest's rankings and yakuman records are greyed.
        for (int records : {cmdid::kRanking, cmdid::kYakumanRecords})
            EXPECT_FALSE(m_guest.Enabled(records)) << records;
        // The rule sheet follows the yaku settings.
        for (CSide* side : {&m_host, &m_guest})
            EXPECT_EQ(side->Enabled(cmdid::kRule), side->Enabled(cmdid::kYaku));
        // The players let the computer play for them.
        m_host.doc->FrameClient().OnCommand(cmdid::kProxy);
        m_guest.doc->FrameClient().OnCommand(cmdid::kProxy);
        EXPECT_TRUE(m_host.doc->GetEngine().NetSeats().IsProxyPlay());
    }

    // The host's player plays the three computers with the computer playing
    // for it, at the first speed; the guest watches the group, and lets each
    // match's result run out (as "続ける") unless told to end there.
    void WatchComputersGroup(bool endAtTheResult = false)
    {
        m_guest.doc->GetScreenHost().SetModalRunner(
            [endAtTheResult](QDialog& dialog)
            {
                if (dynamic_cast<CGameResultDlg*>(&dialog) != nullptr && !endAtTheResult)
                    return CGameResultDlg::kIdPlayOn;
                return 1;
            });
        for (CSide* side : {&m_host, &m_guest})
            side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
        ASSERT_TRUE(BothInLobby(m_host));
        m_host.ui.opponents = {"Comp1", "Comp2", "Comp3"};
        m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
        ASSERT_TRUE(Run([&] { return Playing(m_host); }));
        m_host.doc->FrameClient().OnCommand(cmdid::kProxy);
        const uint32_t group = m_host.Session()->GetCurrentGroup();
        ASSERT_NE(group, 0u);
        ASSERT_TRUE(m_guest.Session()->RequestWatch(group, m_host.Session()->GetOwnId()));
        ASSERT_TRUE(Run([&] { return Playing(m_guest); })) << m_guest.Mode() << "/" << m_guest.Phase();
    }

    // Each side that has come to its match's table (and is not yet in
    // proxied) lets the computer play for it.
    void LetTheComputerPlayAtEachNewTable(std::set<CSide*>& proxied)
    {
        for (CSide* side : {&m_host, &m_guest})
            if (Playing(*side) && proxied.insert(side).second)
                side->doc->FrameClient().OnCommand(cmdid::kProxy);
    }

    // A player whose watching ended is in the lobby as any other: in no
    // group, free to form a group or to watch one, within a few frames.
    void ExpectFreeInTheLobby(CSide& side)
    {
        EXPECT_TRUE(Run([&] { return side.Enabled(cmdid::kMaster) && side.Enabled(cmdid::kWatch); }, 200))
            << "マスターに設定 " << side.Enabled(cmdid::kMaster) << ", 観戦 " << side.Enabled(cmdid::kWatch);
        EXPECT_EQ(side.Session()->GetCurrentGroup(), 0u);
        EXPECT_EQ(side.Session()->GetMasterId(), 0u);
        EXPECT_FALSE(side.Enabled(cmdid::kStopWatch));
    }

    // The sender's session sends a game packet of a match's end to a
    // player or group, past its game.
    static bool SendMatchEnd(CTvCom& sender, uint32_t to)
    {
        std::vector<uint8_t> packet = BuildNetPacket(kNetCmdGame, NMSG_HANCHANEND, {});
        CVNETMSG msg{};
        msg.from = sender.GetOwnId();
        msg.to = to;
        msg.data = packet.data();
        msg.size = static_cast<uint32_t>(packet.size());
        msg.phase = 1;
        return sender.SendRaw(msg) != 0;
    }

    // Plays a while, then the game ends on both tables.
    void EndGameOnBothTables()
    {
        Run([] { return false; }, 200);
        ASSERT_TRUE(Playing(m_host) && Playing(m_guest));
        m_host.doc->GetEngine().EndGame();
        m_guest.doc->GetEngine().EndGame();
    }

    uint32_t m_port = 0;
    CSide m_host;
    CSide m_guest;
};

TEST_F(NetDoc, AfterAGameTheGroupGoesOnToTheNextOrBreaksUpToTheLobby)
{
    StartGame();
    const uint32_t group = m_host.Session()->GetCurrentGroup();
    ASSERT_NE(group, 0u);
    EndGameOnBothTables();
    // The end choice of an ended game is neither "next" nor "end": each
    // side is asked whether to end the group, and both say no.
    ASSERT_TRUE(Run([&] { return Playing(m_host) && Playing(m_guest); }));
    for (CSide* side : {&m_host, &m_guest})
    {
        const auto asked = std::count_if(side->app.boxes.begin(), side->app.boxes.end(),
                                         [](const FakeDocApp::Box& box) {
                                             return box.text.startsWith(QStringLiteral("現在の面子での半荘"));
                                         });
        EXPECT_EQ(asked, 1);
    }
    EXPECT_EQ(m_host.Session()->GetCurrentGroup(), group) << "the second game is the same group's";
    EXPECT_EQ(m_guest.Session()->GetCurrentGroup(), group);

    // After the second game the guest ends the group: both are back in the lobby.
    m_guest.app.answers[0] = kAnswerYes;
    EndGameOnBothTables();
    // The lobby screen may come before the group's end reaches the session.
    ASSERT_TRUE(Run(
        [&]
        {
            return InLobby(m_host) && InLobby(m_guest) && m_host.Session()->GetCurrentGroup() == 0u &&
                   m_guest.Session()->GetCurrentGroup() == 0u;
        }));
    EXPECT_FALSE(m_host.doc->GetEngine().IsRunning());
    EXPECT_TRUE(m_host.Enabled(cmdid::kMaster)) << "a new group may form";
}

// Once the match is over, a member who does not go on ends the group. The
// master, who goes on, is told who ended it, whether it had chosen before
// the member or chooses after; both are back in the lobby, the member told
// nothing.
TEST_F(NetDoc, TheMasterIsToldWhichMemberEndedTheGroupAfterTheMatch)
{
    for (const bool masterFirst : {true, false})
    {
        SCOPED_TRACE(masterFirst ? "the master chose first" : "the member chose first");
        m_host.ui.notices.clear();
        m_guest.ui.notices.clear();
        StartGame();
        const uint32_t group = m_host.Session()->GetCurrentGroup();
        Run([] { return false; }, 200);
        ASSERT_TRUE(Playing(m_host) && Playing(m_guest));
        // The master's last message of the match went to the group.
        ASSERT_TRUE(SendMatchEnd(*m_host.Session(), group));
        m_guest.app.answers[0] = kAnswerYes;
        if (masterFirst)
        {
            m_host.doc->GetEngine().EndGame();
            ASSERT_TRUE(Run([&] { return m_host.Phase() == CNetDocCore::kNetGameNextDecision; }))
                << m_host.Mode() << "/" << m_host.Phase();
            m_guest.doc->GetEngine().EndGame();
        }
        else
        {
            // While the master's question is up, the member ends the group.
            m_host.app.onBox = [&](const QString&)
            {
                for (int i = 0; i < 20000 && !InLobby(m_guest); ++i)
                {
                    m_clock.Advance(20);
                    m_guest.doc->OnIdleStep();
                    if (i % 8 == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            };
            m_host.doc->GetEngine().EndGame();
            m_guest.doc->GetEngine().EndGame();
        }
        ASSERT_TRUE(Run(
            [&]
            {
                return InLobby(m_host) && InLobby(m_guest) && m_host.Session()->GetCurrentGroup() == 0u &&
                       m_guest.Session()->GetCurrentGroup() == 0u && !m_host.ui.notices.empty();
            }))
            << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
            << m_guest.Phase();
        EXPECT_EQ(
            m_host.ui.notices,
            std::vector<std::string>{"プレイヤー[Gina]が半荘を終了しました。\nグループが解放されました。"});
        EXPECT_TRUE(m_guest.ui.notices.empty());
        EXPECT_TRUE(m_host.Enabled(cmdid::kMaster)) << "a new group may form";
        m_host.app.onBox = nullptr;
    }
}

// The chat bar comes up with a network game beside the table; the keys stay
// with the table, so that Enter at the player's turn discards as in a local
// game instead of going to the chat bar's empty input.
TEST_F(NetDoc, TheChatBarLeavesTheKeysWithTheTable)
{
    StartGame();
    for (CSide* side : {&m_host, &m_guest})
    {
        ASSERT_TRUE(Run([&] { return side->frame->findChild<CLineInputDlg*>() != nullptr; }));
        auto* bar = side->frame->findChild<CLineInputDlg*>();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_NE(QApplication::activeWindow(), bar);
        EXPECT_NE(qobject_cast<CTvView*>(side->frame->focusWidget()), nullptr);
    }
}

TEST_F(NetDoc, TheMasterEndsTheGroupsGameForEveryone)
{
    StartGame();
    Run([] { return false; }, 100);
    m_host.ui.boxAnswers = {true};
    m_host.doc->FrameClient().OnCommand(cmdid::kBackToMenu);
    ASSERT_TRUE(Run(
        [&] { return InLobby(m_host) && InLobby(m_guest) && m_guest.Session()->GetCurrentGroup() == 0u; }));
    EXPECT_FALSE(m_guest.doc->GetEngine().IsRunning());
}

TEST_F(NetDoc, TheMastersWayBackToTheMenuInTheExitDialogEndsTheGroupsGame)
{
    StartGame();
    Run([] { return false; }, 100);
    // The exit dialog is confirmed with its first way, back to the menu.
    CPalDialog::SetModalRunner(
        [](CPalDialog& dialog)
        { return dialog.GetTemplateId() == CGameExitDlg::kTemplateId ? IDOK : IDCANCEL; });
    EXPECT_EQ(m_host.doc->AskGameExit(1, 0), 0);
    CPalDialog::SetModalRunner({});
    ASSERT_TRUE(Run(
        [&] { return InLobby(m_host) && InLobby(m_guest) && m_guest.Session()->GetCurrentGroup() == 0u; }));
    EXPECT_FALSE(m_guest.doc->GetEngine().IsRunning());
}
// A whole match of a short rule at the fastest speed, every seat played by
// the computer, to its natural end on both tables: the result dialogs close,
// both sides wait for the group (phase 6), decide to go on (7) and wait for
// the group's answer (8); the next game starts on both, and the master's
// "ゲーム中止" takes both back to the lobby.
TEST_F(NetDoc, AWholeMatchEndsOnBothTablesAndTheGroupGoesOn)
{
    UseShortMatchRule();
    for (CSide* side : {&m_host, &m_guest})
        side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
    StartGame();
    std::map<CSide*, std::set<int>> phases;
    const auto trace = [&]
    {
        for (CSide* side : {&m_host, &m_guest})
            if (side->Mode() == docmode::kNetGame)
                phases[side].insert(side->Phase());
    };
    ASSERT_TRUE(Run(
        [&]
        {
            trace();
            return !Playing(m_host);
        },
        200000))
        << "hands " << m_host.doc->GetEngine().GetTable()->GetHandsPlayed();
    const MatchResultCopy result = m_host.doc->GetEngine().View().GetMatchResult();
    EXPECT_EQ(result.GetRank(0) + result.GetRank(1) + result.GetRank(2) + result.GetRank(3), 6)
        << "the match ended with its standings";
    ASSERT_TRUE(Run(
        [&]
        {
            trace();
            return Playing(m_host) && Playing(m_guest);
        },
        40000))
        << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
        << m_guest.Phase();
    for (CSide* side : {&m_host, &m_guest})
    {
        SCOPED_TRACE(side == &m_host ? "host" : "guest");
        for (int phase : {1, 3, 6, 7, 8})
            EXPECT_TRUE(phases[side].count(phase)) << "phase " << phase;
        const auto asked = std::count_if(side->app.boxes.begin(), side->app.boxes.end(),
                                         [](const FakeDocApp::Box& box) {
                                             return box.text.startsWith(QStringLiteral("現在の面子での半荘"));
                                         });
        EXPECT_EQ(asked, 1) << "each side decides once whether the group goes on";
    }

    m_host.ui.boxAnswers = {true};
    m_host.doc->FrameClient().OnCommand(cmdid::kBackToMenu);
    ASSERT_TRUE(Run(
        [&] { return InLobby(m_host) && InLobby(m_guest) && m_guest.Session()->GetCurrentGroup() == 0u; }));
    EXPECT_TRUE(m_host.Enabled(cmdid::kMaster)) << "a new group may form";
}

// A spectator follows the group it watches: when the match it watched ends
// and the group starts its next one, the spectator's table shows the new
// match from its first hand on, as the master's does.
TEST_F(NetDoc, ASpectatorFollowsTheWatchedGroupIntoItsNextMatch)
{
    UseShortMatchRule();
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    const CGameEngine& master = m_host.doc->GetEngine();
    const CGameEngine& watcher = m_guest.doc->GetEngine();
    EXPECT_EQ(watcher.NetSeats().IsSpectator(), 1);
    EXPECT_EQ(m_guest.ui.notices.front(),
              "観戦を開始します。観戦を中止する場合はメニューから「ゲーム終了」を選択してください。");
    // The match ends and the group goes on to the next; the master's table
    // does not wait for the spectator.
    ASSERT_TRUE(Run([&] { return !Playing(m_host); }, 200000))
        << "hands " << master.GetTable()->GetHandsPlayed();
    // The next match starts from 25,000 points without the below-zero end,
    // so it lasts at least its four hands: from 1,000 points most matches
    // end with their first hand, and a run of such matches would leave no
    // hand to watch.
    RuleRecord rule = m_host.app.settings.GetRule();
    rule.Haikyu = 25000;
    rule.Dobon = 0;
    m_host.app.settings.SetRule(rule);
    // The spectator's table shows the new match from its start, as the
    // master's does: the players drawing their seat tiles before the first
    // hand, not a bare table until the master deals.
    bool seatDrawSeen = false;
    ASSERT_TRUE(Run(
        [&]
        {
            if (Playing(m_host) && master.GetSequence().GetKeptNetCode() == 0)
            {
                const int left = watcher.View().GetSekigime().pickersLeft;
                seatDrawSeen = seatDrawSeen || (left > 0 && left < 4);
            }
            return Playing(m_host) && master.GetSequence().GetKeptNetCode() > 0;
        },
        100000));
    EXPECT_TRUE(seatDrawSeen) << "the spectator saw none of the seat draw";
    ASSERT_TRUE(Run([&] { return Playing(m_host) && master.GetTable()->GetHandsPlayed() >= 1; }, 100000))
        << "host " << m_host.Mode() << "/" << m_host.Phase() << " seq " << master.GetSeqPhase() << " guest "
        << m_guest.Mode() << "/" << m_guest.Phase();
    // The spectator's table follows: the new match, hand by hand.
    ASSERT_TRUE(Run(
        [&]
        {
            return Playing(m_guest) &&
                   watcher.View().GetScoreHistory().GetCount() ==
                       master.View().GetScoreHistory().GetCount() &&
                   watcher.View().GetScoreHistory().GetCount() >= 2;
        },
        40000))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase() << " history "
        << watcher.View().GetScoreHistory().GetCount() << "/" << master.View().GetScoreHistory().GetCount();
    EXPECT_EQ(watcher.NetSeats().IsSpectator(), 1);
    EXPECT_EQ(m_guest.ui.notices.back(), "次の半荘を開始します。");
}

// A spectator slower than the group falls behind once the match waits for
// it no more. It still shows the match's hands in order, each once, its
// result, and then the group's next match, while the master plays on.
TEST_F(NetDoc, ASlowSpectatorShowsTheMatchInOrderAndFollowsIntoTheNextMatch)
{
    UseShortMatchRule();
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    const CGameEngine& master = m_host.doc->GetEngine();
    const CGameEngine& watcher = m_guest.doc->GetEngine();
    // The spectator's hands as it shows them: each begins, has one result
    // and ends, then the next begins or the match ends.
    std::string shown;
    m_guest.doc->GetEngine().GetSequence().SetSequenceEventObserver(
        [&](int event, int)
        {
            if (event == kSeqHandBegins)
                shown += 'B';
            else if (event == kSeqWin || event == kSeqExhaustiveDraw || event == kSeqAbortiveDraw)
                shown += 'R';
            else if (event == kSeqHandEnded)
                shown += 'E';
            else if (event == kSeqMatchEnded)
                shown += 'M';
        });
    m_nGuestEvery = 6;
    ASSERT_TRUE(Run([&] { return !Playing(m_host); }, 200000))
        << "hands " << master.GetTable()->GetHandsPlayed();
    // The spectator shows the match's end, and then the next match's first
    // hand.
    ASSERT_TRUE(Run(
        [&]
        {
            const std::size_t end = shown.find('M');
            return end != std::string::npos && shown.find('B', end) != std::string::npos;
        },
        200000))
        << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
        << m_guest.Phase() << " shown " << shown;
    EXPECT_EQ(watcher.NetSeats().IsSpectator(), 1);
    const std::size_t matchEnd = shown.find('M');
    // The hand it came in on may show no start.
    std::string hands = shown.substr(0, matchEnd);
    if (!hands.empty() && hands.front() != 'B')
        hands.erase(0, hands.find('B') == std::string::npos ? hands.size() : hands.find('B'));
    std::string expected;
    for (std::size_t i = 0; i < hands.size(); i += 3)
        expected += "BRE";
    EXPECT_EQ(hands, expected) << shown;
    EXPECT_EQ(shown.find('M', matchEnd + 1), std::string::npos) << "the match ended once: " << shown;
    EXPECT_EQ(m_guest.ui.notices.back(), "次の半荘を開始します。");
}

// A spectator that chooses "終了" on a match's result stops watching: it is
// back in the lobby, no longer a spectator, while the master's group goes on
// to its next match without it.
TEST_F(NetDoc, ASpectatorsEndOnTheMatchResultEndsItsWatching)
{
    UseShortMatchRule();
    // The master's person leaves its own result open a while: the
    // spectator's 終了 acts meanwhile, not when the master's result closes.
    bool lobbyWhileTheMastersResultIsOpen = false;
    m_host.doc->GetScreenHost().SetModalRunner(
        [&](QDialog& dialog)
        {
            if (dynamic_cast<CGameResultDlg*>(&dialog) == nullptr)
                return 1;
            for (int i = 0; i < 4000 && !InLobby(m_guest); ++i)
            {
                m_clock.Advance(20);
                m_guest.doc->OnIdleStep();
            }
            lobbyWhileTheMastersResultIsOpen = InLobby(m_guest);
            return static_cast<int>(CGameResultDlg::kIdPlayOn);
        });
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup(true));
    ASSERT_TRUE(Run([&] { return !Playing(m_host); }, 200000));
    EXPECT_TRUE(lobbyWhileTheMastersResultIsOpen);
    ASSERT_TRUE(
        Run([&] { return InLobby(m_guest) && m_guest.Session() && !m_guest.Session()->IsWatcher(); }, 100000))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase();
    EXPECT_TRUE(Run([&] { return Playing(m_host); }, 100000)) << "the group goes on";
    EXPECT_TRUE(InLobby(m_guest));
    EXPECT_FALSE(m_guest.Session()->IsWatcher());
    EXPECT_FALSE(m_guest.ui.noticeOpen) << "観戦を開始します。… stays open in the lobby";
    ExpectFreeInTheLobby(m_guest);
}

// A spectator that chooses 観戦中止 mid-match is back in the lobby, belongs
// to no group, and may watch again (or form a group of its own) while the
// master's group plays on.
TEST_F(NetDoc, ASpectatorThatStopsWatchingMayWatchAgainWhileTheGroupPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    Run([] { return false; }, 300);
    ASSERT_TRUE(m_guest.Enabled(cmdid::kStopWatch));
    // A packet of the master's still on its way when the spectator stops.
    ASSERT_TRUE(SendMatchEnd(*m_host.Session(), m_guest.Session()->GetOwnId()));
    EXPECT_TRUE(m_guest.ui.noticeOpen) << "観戦を開始します。…";
    m_guest.doc->FrameClient().OnCommand(cmdid::kStopWatch);
    ASSERT_TRUE(Run([&] { return InLobby(m_guest) && !m_guest.Session()->IsWatcher(); }))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase();
    ExpectFreeInTheLobby(m_guest);
    EXPECT_FALSE(m_guest.ui.noticeOpen) << "the notice of how to stop watching stays after it stopped";
    EXPECT_TRUE(Playing(m_host));
    // What the master sent before the library heard the end of watching
    // belongs to no coming match of this window.
    EXPECT_EQ(m_guest.doc->NetModes().GetRole()->KeptForNextGame().first, 0u);
    const uint32_t group = m_host.Session()->GetCurrentGroup();
    ASSERT_TRUE(m_guest.Session()->RequestWatch(group, m_host.Session()->GetOwnId()));
    EXPECT_TRUE(Run([&] { return Playing(m_guest) && m_guest.Session()->IsWatcher(); }))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase();
}

// The host ends the watching of a spectator that fell behind the match: the
// spectator's window leaves the watched table for the lobby as when it stops
// watching itself, says why, and may watch again; the master plays on
// without it.
TEST_F(NetDoc, ASpectatorTheHostLeftBehindIsBackInTheLobbyAndMayWatchAgain)
{
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    Run([] { return false; }, 300);
    EXPECT_TRUE(m_guest.ui.noticeOpen) << "観戦を開始します。…";
    ASSERT_TRUE(m_host.core.EndWatchBehind(m_guest.Session()->GetOwnId()));
    ASSERT_TRUE(Run([&] { return InLobby(m_guest) && !m_guest.Session()->IsWatcher(); }))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase();
    ExpectFreeInTheLobby(m_guest);
    EXPECT_FALSE(m_guest.ui.noticeOpen) << "the notice of how to stop watching stays after it ended";
    ASSERT_FALSE(m_guest.ui.boxes.empty());
    EXPECT_EQ(m_guest.ui.boxes.back(), CTvCom::kWatchBehindText);
    EXPECT_TRUE(Run([&] { return m_host.Session()->CountWatchers() == 0; }, 500));
    EXPECT_TRUE(Playing(m_host));
    const uint32_t group = m_host.Session()->GetCurrentGroup();
    ASSERT_TRUE(m_guest.Session()->RequestWatch(group, m_host.Session()->GetOwnId()));
    EXPECT_TRUE(Run([&] { return Playing(m_guest) && m_guest.Session()->IsWatcher(); }))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase();
}

// The master ends the game of the group a spectator watches: the group is
// gone, the spectator is back in the lobby and told so, and the notice of how
// to stop watching went with the watching rather than standing before it.
TEST_F(NetDoc, TheMasterEndingTheWatchedGameSendsItsSpectatorBackToTheLobby)
{
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    Run([] { return false; }, 300);
    EXPECT_TRUE(m_guest.ui.noticeOpen) << "観戦を開始します。…";
    m_host.ui.boxAnswers = {true};
    m_host.doc->FrameClient().OnCommand(cmdid::kBackToMenu);
    ASSERT_TRUE(Run([&] { return InLobby(m_host) && InLobby(m_guest) && !m_guest.Session()->IsWatcher(); }))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase();
    ExpectFreeInTheLobby(m_guest);
    EXPECT_EQ(m_guest.ui.noticeWindow, std::vector<std::string>{"マスターグループが削除されました。"});
}

// A spectator's table shows the watched players at once, their faces and
// their names on their plates, not a bare table until the master finds the
// moment between its table's steps to bring it up to date. The master here
// has granted the watch and then stands still.
TEST_F(NetDoc, ASpectatorSeesTheWatchedPlayersBeforeTheMasterCatchesItUp)
{
    for (CSide* side : {&m_host, &m_guest})
        side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
    ASSERT_TRUE(BothInLobby(m_host));
    m_host.ui.opponents = {"Comp1", "Comp2", "Comp3"};
    m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
    ASSERT_TRUE(Run([&]
                    { return Playing(m_host) && m_host.doc->GetEngine().GetTable()->GetHandsPlayed() >= 1; },
                    100000));
    ASSERT_TRUE(
        m_guest.Session()->RequestWatch(m_host.Session()->GetCurrentGroup(), m_host.Session()->GetOwnId()));
    const auto step = [&](CSide& side)
    {
        m_clock.Advance(20);
        side.doc->OnIdleStep();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    for (int i = 0; i < 20000 && m_host.Session()->CountWatchers() == 0; ++i)
    {
        step(m_host);
        step(m_guest);
    }
    ASSERT_GT(m_host.Session()->CountWatchers(), 0) << "the master did not grant the watch";
    for (int i = 0; i < 20000 && !Playing(m_guest); ++i)
        step(m_guest);
    ASSERT_TRUE(Playing(m_guest)) << m_guest.Mode() << "/" << m_guest.Phase();
    for (int i = 0; i < 200; ++i)
        step(m_guest);
    ASSERT_EQ(m_guest.doc->NetModes().GetRole()->GetUnit().GetSpectatorPhase(), 0)
        << "the master stood still";
    const CScreenPanels& panels = m_guest.doc->GetScreenHost().GetPanels();
    for (int pos = 0; pos < 4; ++pos)
    {
        EXPECT_TRUE(panels.IsPanelVisible(screenpanel::kPanelFace + pos, CScreenPanels::kCurrent))
            << "face " << pos;
        EXPECT_TRUE(panels.IsPanelVisible(screenpanel::kPanelNamePlate + pos, CScreenPanels::kCurrent))
            << "plate " << pos;
    }
    const CGameEngine& watcher = m_guest.doc->GetEngine();
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(watcher.View().GetCharaName(slot), m_host.doc->GetEngine().View().GetCharaName(slot))
            << "slot " << slot;
    // The master moves again and brings the spectator up to date.
    EXPECT_TRUE(
        Run([&] { return m_guest.doc->NetModes().GetRole()->GetUnit().GetSpectatorPhase() == 2; }, 40000));
}

// A master that ends its group's game while a spectator watches, then forms
// a new group: what the spectator still sent for the old game must not leave
// the master's reads of the new one a packet behind, or the master waits for
// a new spectator's answers that already came. Both groups are watched and
// both tables play.
TEST_F(NetDoc, AfterTheMasterEndsAWatchedGameTheNextWatchedGroupPlaysOn)
{
    for (CSide* side : {&m_host, &m_guest})
        side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
    ASSERT_TRUE(BothInLobby(m_host));
    m_host.ui.opponents = {"Comp1", "Comp2", "Comp3"};
    const CGameEngine& master = m_host.doc->GetEngine();
    const CGameEngine& watcher = m_guest.doc->GetEngine();
    for (int group = 1; group <= 2; ++group)
    {
        SCOPED_TRACE(group);
        m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
        ASSERT_TRUE(Run([&] { return Playing(m_host); }));
        bool proxy = false;
        m_host.doc->NetModes().IsCommandEnabled(cmdid::kProxy, proxy);
        if (!proxy)
            m_host.doc->FrameClient().OnCommand(cmdid::kProxy);
        ASSERT_TRUE(m_guest.Session()->RequestWatch(m_host.Session()->GetCurrentGroup(),
                                                    m_host.Session()->GetOwnId()));
        ASSERT_TRUE(Run([&] { return Playing(m_guest); })) << m_guest.Mode() << "/" << m_guest.Phase();
        ASSERT_TRUE(Run(
            [&]
            {
                return master.GetTable()->GetHandsPlayed() >= 1 &&
                       watcher.View().GetScoreHistory().GetCount() ==
                           master.View().GetScoreHistory().GetCount() &&
                       watcher.View().GetScoreHistory().GetCount() >= 2;
            },
            40000))
            << "master phase " << master.GetSeqPhase() << " hands " << master.GetTable()->GetHandsPlayed()
            << " history " << watcher.View().GetScoreHistory().GetCount() << "/"
            << master.View().GetScoreHistory().GetCount();
        m_host.ui.boxAnswers = {true};
        m_host.doc->FrameClient().OnCommand(cmdid::kBackToMenu);
        ASSERT_TRUE(
            Run([&] { return InLobby(m_host) && InLobby(m_guest) && m_host.Enabled(cmdid::kMaster); }))
            << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
            << m_guest.Phase();
    }
}

// A spectator whose master stopped the watched match in its first hand, and
// who is then chosen as a player of the master's next match, sees that match
// begin on an empty table as the master does: from the lobby until the
// master's first table message its table holds none of the stopped match's
// hands, rivers, wall count or winds, which its window showed on entering the
// new match's table.
TEST_F(NetDoc, AWatchedMatchThatWasStoppedLeavesNothingOnTheNextMatchsTable)
{
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    const CGameEngine& master = m_host.doc->GetEngine();
    const CGameEngine& guest = m_guest.doc->GetEngine();
    ASSERT_TRUE(Run(
        [&]
        {
            const CTableCopy& shown = guest.View().GetShownCopy();
            return shown.wall.present != 0 && shown.seat[0].river.count + shown.seat[1].river.count > 0;
        },
        40000))
        << "the spectator saw no discard";
    m_host.ui.boxAnswers = {true};
    m_host.doc->FrameClient().OnCommand(cmdid::kBackToMenu);
    // What the guest's table holds of a match: "" for nothing.
    const auto held = [&]() -> std::string
    {
        const CTableCopy& shown = guest.View().GetShownCopy();
        for (int seat = 0; seat < 4; ++seat)
        {
            const SeatCopy& copy = shown.seat[static_cast<std::size_t>(seat)];
            if (copy.hand.count != 0 || copy.river.count != 0 || copy.melds.count != 0)
                return "seat " + std::to_string(seat) + ": " + std::to_string(copy.hand.count) +
                       " in hand, " + std::to_string(copy.river.count) + " in the river";
        }
        // The master's table sends the new match's winds and wall before
        // its own display shows them.
        const CTableCopy& sent = master.View().GetIncomingCopy();
        if (shown.wall.present != 0 || shown.wall.remaining >= 0)
            return "a wall of " + std::to_string(shown.wall.remaining);
        if (shown.round.wind != sent.round.wind && shown.round.wind != std::array<int32_t, 4>{-1, -1, -1, -1})
            return "winds";
        return "";
    };
    ASSERT_TRUE(Run([&] { return InLobby(m_host) && InLobby(m_guest) && m_host.Enabled(cmdid::kMaster); }))
        << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
        << m_guest.Phase();
    EXPECT_EQ(held(), "") << "in the lobby";
    ASSERT_TRUE(BothInLobby(m_host));
    m_host.ui.opponents = {"Gina"};
    m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
    // Every frame until the master's table deals; both let the computer
    // draw their seat tiles.
    std::string stale;
    int tableFrames = 0;
    std::set<CSide*> proxied;
    ASSERT_TRUE(Run(
        [&]
        {
            LetTheComputerPlayAtEachNewTable(proxied);
            if (Playing(m_host) && master.View().GetIncomingCopy().wall.present != 0)
                return true;
            tableFrames += m_guest.Mode() == docmode::kNetGame ? 1 : 0;
            if (stale.empty() && !held().empty())
                stale =
                    held() + " in " + std::to_string(m_guest.Mode()) + "/" + std::to_string(m_guest.Phase());
            return false;
        },
        100000))
        << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
        << m_guest.Phase();
    EXPECT_GT(tableFrames, 0) << "the guest came to the new match's table";
    EXPECT_EQ(stale, "");
}

// A spectator that falls behind the watched match holds the master's steps
// it has not shown yet. When the master stops that match and at once chooses
// the spectator as a player of its next match, the new table shows only the
// new match: no hand start, result or match end of the stopped one. Each
// hand start and result the former spectator shows, the master's new table
// has shown first.
TEST_F(NetDoc, AStoppedMatchAFormerSpectatorWasBehindOnIsNotShownInItsNextMatch)
{
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    const CGameEngine& master = m_host.doc->GetEngine();
    // The spectator shows every step at a sixth of the master's pace.
    m_nGuestEvery = 6;
    ASSERT_TRUE(Run([&] { return master.GetTable()->GetHandsPlayed() >= 2; }, 200000))
        << "master phase " << master.GetSeqPhase();
    m_nGuestEvery = 1;
    m_host.ui.boxAnswers = {true};
    m_host.doc->FrameClient().OnCommand(cmdid::kBackToMenu);
    // From here on: what each table shows, B for a hand start, R for a
    // hand's result, M for a match's end.
    std::string masterShown;
    std::string guestShown;
    std::string early;
    const auto letter = [](int event)
    {
        if (event == kSeqHandBegins)
            return 'B';
        if (event == kSeqWin || event == kSeqExhaustiveDraw || event == kSeqAbortiveDraw)
            return 'R';
        return event == kSeqMatchEnded ? 'M' : ' ';
    };
    m_host.doc->GetEngine().GetSequence().SetSequenceEventObserver(
        [&](int event, int)
        {
            if (letter(event) != ' ')
                masterShown += letter(event);
        });
    m_guest.doc->GetEngine().GetSequence().SetSequenceEventObserver(
        [&](int event, int)
        {
            const char shown = letter(event);
            if (shown == ' ')
                return;
            guestShown += shown;
            const auto count = [](const std::string& in, char c)
            { return std::count(in.begin(), in.end(), c); };
            if (early.empty() && count(guestShown, shown) > count(masterShown, shown))
                early = "guest " + guestShown + " master " + masterShown;
        });
    ASSERT_TRUE(Run([&] { return InLobby(m_host) && m_host.Enabled(cmdid::kMaster) && InLobby(m_guest); }))
        << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
        << m_guest.Phase();
    ASSERT_TRUE(BothInLobby(m_host));
    // Its watching ended with the group: the lobby offers no 観戦中止.
    EXPECT_FALSE(m_guest.Session()->IsWatcher());
    EXPECT_FALSE(m_guest.Enabled(cmdid::kStopWatch));
    m_host.ui.opponents = {"Gina"};
    m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
    std::set<CSide*> proxied;
    ASSERT_TRUE(Run(
        [&]
        {
            LetTheComputerPlayAtEachNewTable(proxied);
            return std::count(guestShown.begin(), guestShown.end(), 'R') >= 1;
        },
        100000))
        << "host " << m_host.Mode() << "/" << m_host.Phase() << " guest " << m_guest.Mode() << "/"
        << m_guest.Phase() << " notices " << (m_host.ui.notices.empty() ? "" : m_host.ui.notices.back())
        << " guest " << guestShown << " master " << masterShown;
    EXPECT_EQ(early, "");
    EXPECT_EQ(guestShown.substr(0, 2), "BR") << "master " << masterShown;
}

// Game packets that came while nobody played (a player in the lobby sent
// them to a waiting player and to the lobby) belong to no match: the next
// match of the two plays on both tables, also with their sender as its
// master. Read as the match's first, a match end stopped the guest's table
// before the first hand.
TEST_F(NetDoc, GamePacketsThatCameInTheLobbyBelongToNoMatch)
{
    for (CSide* side : {&m_host, &m_guest})
        side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
    ASSERT_TRUE(BothInLobby(m_host));
    CTvCom& sender = *m_host.Session();
    for (const uint32_t to : {m_guest.Session()->GetOwnId(), sender.GetHostGroupId()})
        ASSERT_TRUE(SendMatchEnd(sender, to));
    StartGame();
    const CGameEngine& master = m_host.doc->GetEngine();
    const CGameEngine& guest = m_guest.doc->GetEngine();
    ASSERT_TRUE(Run(
        [&]
        {
            return master.GetTable()->GetHandsPlayed() >= 1 &&
                   guest.View().GetScoreHistory().GetCount() == master.View().GetScoreHistory().GetCount() &&
                   guest.View().GetScoreHistory().GetCount() >= 2;
        },
        40000))
        << "master phase " << master.GetSeqPhase() << " hands " << master.GetTable()->GetHandsPlayed();
    EXPECT_TRUE(Playing(m_guest));
}

// A spectator leaves by disconnecting (ネットワーク → 接続を解除 → はい) while
// the match it watched goes on: the master's table waits for it no more and
// plays on, hand by hand, without a word.
TEST_F(NetDoc, ASpectatorWhoDisconnectsHoldsTheMastersTableNoLonger)
{
    ASSERT_NO_FATAL_FAILURE(WatchComputersGroup());
    const CGameEngine& master = m_host.doc->GetEngine();
    const CGameEngine& watcher = m_guest.doc->GetEngine();
    ASSERT_TRUE(Run(
        [&]
        {
            return watcher.View().GetScoreHistory().GetCount() ==
                       master.View().GetScoreHistory().GetCount() &&
                   watcher.View().GetScoreHistory().GetCount() >= 2;
        },
        40000));
    // It leaves in the middle of the next hand.
    ASSERT_TRUE(Run([&] { return master.GetTable()->GetLiveTilesLeft() > 65; }, 20000));
    ASSERT_TRUE(Run([&] { return master.GetTable()->GetLiveTilesLeft() < 60; }, 20000));
    const int hands = master.GetTable()->GetHandsPlayed();
    m_guest.app.answers[0] = kAnswerYes;
    m_guest.doc->FrameClient().OnCommand(cmdid::kDisconnect);
    ASSERT_TRUE(Run([&] { return m_host.Session()->CountWatchers() == 0; }, 500));
    // Two more hands in what a hand or two take with nobody watching, or
    // the match's own end (a player can go bust in them) with the table in
    // its end of the match, not back in the lobby.
    const auto matchOver = [&]
    {
        const int phase = m_host.Phase();
        return m_host.Mode() == docmode::kNetGame &&
               (phase == CNetDocCore::kNetGameEnded || phase == CNetDocCore::kNetGameAfter ||
                phase == CNetDocCore::kNetGameNextDecision);
    };
    const auto playedOn = [&] { return master.GetTable()->GetHandsPlayed() >= hands + 2 || matchOver(); };
    ASSERT_TRUE(Run([&] { return playedOn() || !Playing(m_host); }, 40000))
        << "hands " << master.GetTable()->GetHandsPlayed() << " phase " << master.GetSeqPhase();
    EXPECT_TRUE(playedOn()) << "mode " << m_host.Mode() << " phase " << m_host.Phase() << " hands "
                            << master.GetTable()->GetHandsPlayed() << " of " << hands;
    for (const FakeDocApp::Box& box : m_host.app.boxes)
        EXPECT_FALSE(box.text.contains(QStringLiteral("送信に失敗"))) << box.text.toStdString();
    EXPECT_TRUE(m_host.ui.notices.empty());
}

// The guest's player forms a group with the lobby host's three computer
// players alone: nobody but the library answers the start of the game for
// them, and the master plays.
TEST_F(NetDoc, AMasterPlaysTheHostsComputerPlayers)
{
    m_guest.doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
    ASSERT_TRUE(BothInLobby(m_guest));
    m_guest.ui.opponents = {"Comp1", "Comp2", "Comp3"};
    m_guest.doc->FrameClient().OnCommand(cmdid::kMaster);
    ASSERT_TRUE(Run([&] { return Playing(m_guest); })) << m_guest.Mode() << "/" << m_guest.Phase();
    EXPECT_EQ(m_guest.doc->GetEngine().GetGameType(), kGameNetHost);
    EXPECT_TRUE(InLobby(m_host)) << "the host's own player sits at no table";
    m_guest.doc->FrameClient().OnCommand(cmdid::kProxy);
    // The lobby host's rule and yaku reach the master (the host plays
    // itself, yet sends them as the host), and the hands are played.
    ASSERT_TRUE(Run([&] { return m_guest.doc->GetEngine().GetTable()->GetHandsPlayed() >= 1; }, 40000))
        << "phase " << m_guest.doc->GetEngine().GetSeqPhase();
    EXPECT_TRUE(Playing(m_guest));
    // The group goes on: each next game asks the lobby host again and
    // starts as the first did.
    for (int game = 2; game <= 3; ++game)
    {
        SCOPED_TRACE(game);
        m_guest.doc->GetEngine().EndGame();
        ASSERT_TRUE(Run([&] { return !Playing(m_guest); }));
        ASSERT_TRUE(Run([&] { return Playing(m_guest); })) << m_guest.Mode() << "/" << m_guest.Phase();
        ASSERT_TRUE(Run([&] { return m_guest.doc->GetEngine().GetSeqPhase() > kPhaseSendYaku; }, 4000))
            << "phase " << m_guest.doc->GetEngine().GetSeqPhase();
    }
    EXPECT_TRUE(m_guest.ui.notices.empty());
    EXPECT_TRUE(m_guest.ui.boxes.empty());
    // The master is still a guest: leaving asks about its connection to the
    // host, the host about its clients' (both answered No: they stay).
    m_guest.doc->FrameClient().OnCommand(cmdid::kDisconnect);
    ASSERT_FALSE(m_guest.app.boxes.empty());
    EXPECT_EQ(m_guest.app.boxes.back().text, QStringLiteral("ﾎｽﾄとの接続を解除しますか？"));
    EXPECT_TRUE(Playing(m_guest));
    m_host.doc->FrameClient().OnCommand(cmdid::kEndHost);
    ASSERT_FALSE(m_host.app.boxes.empty());
    EXPECT_EQ(m_host.app.boxes.back().text, QStringLiteral("ｸﾗｲｱﾝﾄとの接続を解除しますか？"));
    EXPECT_TRUE(InLobby(m_host));
}

// "アシスタント" in a network game: the library opens the choice, the
// dialog offers the session's computer players, and the chosen one becomes
// the master's assistant on its table and in both sessions.
TEST_F(NetDoc, TheAssistantIsChosenAmongTheSessionsComputerPlayers)
{
    StartGame();
    Run([] { return false; }, 50);
    std::set<std::string> seated;
    for (const CNetPlayerInfo& info : m_host.Session()->Seats())
        seated.insert(info.m_Name);
    std::vector<std::string> offered;
    std::string chosen;
    CPalDialog::SetModalRunner(
        [&](CPalDialog& dialog)
        {
            if (dialog.GetTemplateId() != CAssistSelectDlg::kTemplateId)
                return static_cast<int>(QDialog::Accepted);
            dialog.EnsureInitialised();
            QComboBox* combo = static_cast<CAssistSelectDlg&>(dialog).GetCombo();
            for (int i = 0; i < combo->count(); ++i)
                offered.push_back(combo->itemText(i).toStdString());
            // One who does not play at this table.
            for (int i = 1; i < combo->count() && chosen.empty(); ++i)
                if (!seated.count(combo->itemText(i).toStdString()))
                {
                    combo->setCurrentIndex(i);
                    chosen = combo->itemText(i).toStdString();
                }
            dialog.accept();
            return dialog.result();
        });
    ASSERT_TRUE(m_host.Enabled(cmdid::kAssistant));
    m_host.doc->FrameClient().OnCommand(cmdid::kAssistant);
    CGameEngine& engine = m_host.doc->GetEngine();
    const int user = engine.View().GetUserPlayer() & 3;
    ASSERT_TRUE(Run([&] { return !chosen.empty() && engine.View().GetAssistantName(user) == chosen; }, 5000));
    EXPECT_EQ(offered, (std::vector<std::string>{"(なし)", "Alba", "Bruno", "Celia"}))
        << "the session's computer players, not its people";
    ASSERT_TRUE(Run([&] { return Playing(m_host); }));

    // Both sessions know the master's assistant.
    std::string name;
    ASSERT_TRUE(m_host.Session()->GetPlayerName(m_host.Session()->AssistInfo().m_PID, name));
    EXPECT_EQ(name, chosen);
    const uint32_t assistant = m_host.Session()->AssistInfo().m_PID;
    const uint32_t master = m_host.Session()->GetOwnId();
    ASSERT_TRUE(Run(
        [&]
        {
            const auto& subs = m_guest.Session()->SubPlayers();
            return std::any_of(subs.begin(), subs.end(),
                               [&](const CNetPlayerInfo& sub)
                               { return sub.m_PID == assistant && sub.m_Owner == master; });
        },
        2000));
    EXPECT_TRUE(Playing(m_guest));
}

// The guest's program goes away mid-game: the master is asked, lets the
// computer play on, and the library's proxy player takes the seat on the
// master's table with the departed player's character. A packet the master
// sent to the departed player before it learnt of the leaving fails on the
// way; that ends nothing, as the leaving has its own answer.
TEST_F(NetDoc, AComputerProxyTakesTheSeatOfAPlayerWhoDropsOut)
{
    StartGame();
    Run([] { return false; }, 100);
    CGameEngine& engine = m_host.doc->GetEngine();
    const uint32_t departed = m_guest.Session()->GetOwnId();
    int slot = 0;
    while (slot < CGameEngine::kSlots && engine.NetSeats().GetMemberId(slot) != static_cast<int>(departed))
        ++slot;
    ASSERT_LT(slot, CGameEngine::kSlots);
    const std::string name = engine.View().GetCharaName(slot);
    // The master plays its own hand: the computer's play for the departed
    // seat must not take that over.
    m_host.doc->FrameClient().OnCommand(cmdid::kProxy);
    ASSERT_FALSE(engine.NetSeats().IsProxyPlay());
    m_host.app.answers[0] = kAnswerYes;
    bool sentLate = false;
    m_host.app.onBox = [&](const QString& text)
    {
        if (sentLate || !text.startsWith(QStringLiteral("プレイヤー[Gina]の接続が解除されました")))
            return;
        std::vector<uint8_t> bytes(16, 0);
        bytes[0] = CVCMD_GAMEPACKET;
        CVNETMSG msg;
        CCom::InitMsg(msg);
        msg.phase = 1;
        msg.from = m_host.Session()->GetOwnId();
        msg.to = departed;
        msg.data = bytes.data();
        msg.size = static_cast<uint32_t>(bytes.size());
        m_host.Session()->SendRaw(msg);
        sentLate = true;
    };
    m_guest.doc.reset();
    m_guest.frame.reset();

    const auto seat = [&]() -> const CNetPlayerInfo*
    {
        for (const CNetPlayerInfo& info : m_host.Session()->Seats())
            if (static_cast<int>(info.m_PID) == engine.NetSeats().GetMemberId(slot))
                return &info;
        return nullptr;
    };
    ASSERT_TRUE(Run([&] { return engine.NetSeats().GetMemberId(slot) != static_cast<int>(departed); }, 5000));
    const auto asked =
        std::count_if(m_host.app.boxes.begin(), m_host.app.boxes.end(),
                      [](const FakeDocApp::Box& box)
                      {
                          return box.text.startsWith(QStringLiteral(
                              "プレイヤー[Gina]の接続が解除されました。コンピューターの代打ち"));
                      });
    EXPECT_EQ(asked, 1) << "the master decides once whether the computer plays on";
    EXPECT_TRUE(sentLate);
    ASSERT_NE(seat(), nullptr) << "the proxy holds the session's seat";
    EXPECT_EQ(seat()->m_bPlayerType, CNetPlayerInfo::kTypeProxy);
    EXPECT_EQ(engine.Seats().GetControl(slot), kControlComputer);
    EXPECT_EQ(engine.View().GetCharaName(slot), name) << "the seat keeps the departed player's character";
    EXPECT_TRUE(engine.NetSeats().PlaysDefaultChara(slot)) << "but the proxy thinks by the default character";
    Run([] { return false; }, 200);
    EXPECT_FALSE(engine.NetSeats().IsProxyPlay())
        << "the computer plays for the departed seat, not the master's";
    EXPECT_FALSE(m_host.Checked(cmdid::kProxy)) << "代打ち stays unticked";

    // The game goes on for the master, who now lets the computer play for it.
    m_host.doc->FrameClient().OnCommand(cmdid::kProxy);
    const int handsBefore = engine.GetTable()->GetHandsPlayed();
    ASSERT_TRUE(Run([&] { return !Playing(m_host) || engine.GetTable()->GetHandsPlayed() > handsBefore; }));
    EXPECT_TRUE(Playing(m_host));
}

// The guest leaves mid-match by disconnecting and the library's proxy plays
// on for it. The seat keeps the departed player's name and face on every
// table for the rest of the group's matches: on the master's from the next
// match on, in the list of players a newcomer may watch through, and on the
// table of the departed player itself, back to watch the group. Whether the
// host sends its characters' information to the guests (the guests then read
// the seats' records) or keeps it back (they read the players' entries), the
// tables agree.
class NetDocProxy : public NetDoc, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NetDocProxy, TheDepartedPlayersSeatKeepsItsNameAndFaceAcrossTheGroupsMatches)
{
    const bool charInfoKeptBack = GetParam();
    WriteProfileInt(m_host.app.store, "Net", "NoSendCharInfo", charInfoKeptBack ? 1 : 0);
    SaveUser("Gina", "U09");
    for (CSide* side : {&m_host, &m_guest})
        side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
    StartGame();
    Run([] { return false; }, 100);
    CGameEngine& master = m_host.doc->GetEngine();
    const uint32_t departed = m_guest.Session()->GetOwnId();
    int slot = 0;
    while (slot < CGameEngine::kSlots && master.NetSeats().GetMemberId(slot) != static_cast<int>(departed))
        ++slot;
    ASSERT_LT(slot, CGameEngine::kSlots);
    ASSERT_EQ(master.GetSlotChara(slot).GetFaceName(), "U09");
    m_host.app.answers[0] = kAnswerYes;
    m_guest.app.answers[0] = kAnswerYes;
    m_guest.doc->FrameClient().OnCommand(cmdid::kDisconnect);
    ASSERT_TRUE(Run([&] { return master.NetSeats().GetMemberId(slot) != static_cast<int>(departed); }, 5000));
    const uint32_t proxy = static_cast<uint32_t>(master.NetSeats().GetMemberId(slot));
    // The master goes on with the group's next match.
    m_host.app.answers.clear();
    master.EndGame();
    ASSERT_TRUE(Run([&] { return !Playing(m_host); }));
    ASSERT_TRUE(Run([&] { return Playing(m_host); })) << m_host.Mode() << "/" << m_host.Phase();
    ASSERT_EQ(master.NetSeats().GetMemberId(slot), static_cast<int>(proxy));
    EXPECT_EQ(master.View().GetCharaName(slot), "Gina");
    EXPECT_EQ(master.GetSlotChara(slot).GetFaceName(), "U09");
    EXPECT_TRUE(master.NetSeats().PlaysDefaultChara(slot)) << "the proxy thinks by the default character";

    // The guest enters again under its name, and finds the seat it left
    // among those it may watch through.
    m_guest.app.answers.clear();
    m_guest.doc->FrameClient().OnCommand(cmdid::kConnect);
    ASSERT_TRUE(Run(
        [&]
        {
            return InLobby(m_guest) && m_guest.Session() && m_guest.Session()->GetOwnId() != 0 &&
                   m_guest.Enabled(cmdid::kWatch);
        }))
        << m_guest.Mode() << "/" << m_guest.Phase() << " "
        << (m_guest.ui.boxes.empty() ? "" : m_guest.ui.boxes.back());
    const uint32_t group = m_host.Session()->GetCurrentGroup();
    std::map<uint32_t, std::string> watchable;
    for (const auto& player : m_guest.Session()->SeatedPlayers(group))
        watchable[player.id] = player.name;
    EXPECT_EQ(watchable[proxy], "Gina");
    ASSERT_TRUE(m_guest.Session()->RequestWatch(group, m_host.Session()->GetOwnId()));
    ASSERT_TRUE(Run([&] { return Playing(m_guest); })) << m_guest.Mode() << "/" << m_guest.Phase();
    const CGameEngine& watcher = m_guest.doc->GetEngine();
    ASSERT_EQ(watcher.NetSeats().IsSpectator(), 1);
    ASSERT_EQ(watcher.NetSeats().GetMemberId(slot), static_cast<int>(proxy));
    for (int s = 0; s < CGameEngine::kSlots; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(watcher.View().GetCharaName(s), master.View().GetCharaName(s));
        EXPECT_EQ(watcher.GetSlotChara(s).GetFaceName(), master.GetSlotChara(s).GetFaceName());
    }
}

INSTANTIATE_TEST_SUITE_P(CharacterInformation, NetDocProxy, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "KeptBack" : "Sent"; });

// A player's face goes to the other window over the network, the master's
// and the guest's alike: once only the sender's machine has the file of its
// player's face, the other window's face panel of that player, made again
// from its own files, shows the face it received.
TEST_F(NetDoc, APlayersFaceGoesToTheOtherWindowAndStaysOnItsPanel)
{
    struct Face
    {
        const char* player;
        const char* file;
        int colour;
        CSide* shownOn;
    };
    const std::vector<Face> faces = {
        {"Hana", kHanaFace, CAppPalette::Nearest(200, 0, 0), &m_guest},
        {"Gina", "U08", CAppPalette::Nearest(0, 0, 200), &m_host},
    };
    SaveUser("Gina", "U08");
    const CDibPalette palette = CAppPalette::MakePalette();
    std::filesystem::create_directories(GetDataFolders().GetUFaceDir());
    for (const Face& f : faces)
    {
        CDibPicture face;
        ASSERT_TRUE(face.Create(120, 128, 8, &palette));
        face.FillRect(0, 0, 120, 128, PaletteIndex(static_cast<uint32_t>(f.colour)), 10000);
        ASSERT_EQ(face.SaveFile((GetDataFolders().GetUFaceDir() + f.file + ".BMP").c_str(), 1), 0);
    }
    StartGame();
    // The faces go out before the greeting, which the guest answers before
    // the master draws the seats.
    ASSERT_TRUE(Run([&] { return m_host.doc->GetEngine().GetSeqPhase() > kPhaseSekigimeRemotePick; }));
    for (const Face& f : faces)
        std::filesystem::remove(GetDataFolders().GetUFaceDir() + f.file + ".BMP");

    for (const Face& f : faces)
    {
        CGameEngine& engine = f.shownOn->doc->GetEngine();
        const RgbQuad c = CAppPalette::Colors()[static_cast<std::size_t>(f.colour)];
        const auto showsItsFace = [&]
        {
            int slot = 0;
            while (slot < CGameEngine::kSlots && engine.View().GetCharaName(slot) != f.player)
                ++slot;
            if (slot == CGameEngine::kSlots)
                return false;
            const CDibPicture* shown =
                f.shownOn->doc->GetScreenHost().GetPainter().GetFacePicture(engine.Seats().PlayerToPos(slot));
            if (!shown || shown->GetBitCount() != 16)
                return false;
            const int pixel = shown->GetPixel(60, 64);
            return std::abs(((pixel >> 10) & 31) - (c.rgbRed >> 3)) <= 1 &&
                   std::abs(((pixel >> 5) & 31) - (c.rgbGreen >> 3)) <= 1 &&
                   std::abs((pixel & 31) - (c.rgbBlue >> 3)) <= 1;
        };
        f.shownOn->doc->GetScreenHost().RebuildFacePanels();
        EXPECT_FALSE(showsItsFace()) << f.player << ": made again without the file";
        EXPECT_TRUE(Run(showsItsFace, 50)) << f.player << ": the face received shows again";
    }
    EXPECT_TRUE(Playing(m_host) && Playing(m_guest));
}

// The guest's win dialog shows the host's result: the same yaku, the same
// dealer or not, and every player's face, also one the guest has only as
// the picture the network brought.
TEST_F(NetDoc, TheGuestsWinDialogShowsWhatTheHostsShows)
{
    const CDibPalette palette = CAppPalette::MakePalette();
    CDibPicture face;
    ASSERT_TRUE(face.Create(120, 128, 8, &palette));
    face.FillRect(0, 0, 120, 128, PaletteIndex(static_cast<uint32_t>(CAppPalette::Nearest(200, 0, 0))),
                  10000);
    const std::string file = GetDataFolders().GetUFaceDir() + kHanaFace + ".BMP";
    std::filesystem::create_directories(GetDataFolders().GetUFaceDir());
    ASSERT_EQ(face.SaveFile(file.c_str(), 1), 0);
    struct Shown
    {
        std::vector<QString> texts;
        std::vector<QString> yaku;
        int facesMissing = 0;
    };
    std::map<CSide*, std::vector<Shown>> shown;
    for (CSide* side : {&m_host, &m_guest})
    {
        side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
        side->doc->GetScreenHost().SetModalRunner(
            [side, &shown](QDialog& dialog)
            {
                auto* win = dynamic_cast<CWinResultDlg*>(&dialog);
                if (win == nullptr)
                    return 1;
                win->EnsureInitialised();
                Shown seen;
                seen.texts = win->GetPageTexts();
                for (int row = 0; row < win->GetYakuList()->count(); ++row)
                    seen.yaku.push_back(win->GetYakuList()->NameAt(row));
                // Every face on the table is in the dialog's players.
                CScreenHost& host = side->doc->GetScreenHost();
                const CResultTable& table = host.FillResultTable();
                const CGameEngine& engine = side->doc->GetEngine();
                for (int slot = 0; slot < CResultTable::kSlots; ++slot)
                    if (host.GetPainter().GetFacePicture(engine.Seats().PlayerToPos(slot)) != nullptr &&
                        table.GetFacePicture(slot) == nullptr)
                        ++seen.facesMissing;
                shown[side].push_back(seen);
                return 1;
            });
    }
    StartGame();
    // Once the faces went out, Hana's is only on the guest's panel.
    ASSERT_TRUE(Run([&] { return m_host.doc->GetEngine().GetSeqPhase() > kPhaseSekigimeRemotePick; }));
    std::filesystem::remove(file);
    ASSERT_TRUE(Run([&] { return !shown[&m_host].empty() && !shown[&m_guest].empty(); }, 200000));
    const Shown& host = shown[&m_host].front();
    const Shown& guest = shown[&m_guest].front();
    EXPECT_EQ(guest.texts, host.texts) << "the limit, the win's kind with the dealer or not, the points";
    EXPECT_FALSE(host.yaku.empty());
    EXPECT_EQ(guest.yaku, host.yaku);
    EXPECT_EQ(guest.facesMissing, 0);
}

// A player who comes back with a character the host keeps plays it: its own
// record comes from the host, so its seat shows its own face, not the
// default character's.
TEST_F(NetDoc, AReturningPlayerHasItsOwnRecordFromTheHost)
{
    ASSERT_TRUE(
        Run([&] { return InLobby(m_host) && InLobby(m_guest) && m_guest.Session()->GetOwnId() != 0; }));
    CPdatDoc own;
    ASSERT_TRUE(Run([&] { return m_guest.Session()->GetUserData(m_guest.Session()->GetOwnId(), own); }, 500));
    EXPECT_EQ(own.GetCharaName(), "Gina");
    EXPECT_EQ(own.IsUserChara(), 1);
}

TEST_F(NetDoc, ALobbyLaunchedGuestWhoseHostGoesAwayShutsTheProgramDown)
{
    // Both programs were started by a lobby: the dialogs take its session
    // and player names and confirm themselves.
    m_host.app.commandLine = "/LOBBY create parlour Hana";
    m_guest.app.commandLine = "/LOBBY join 127.0.0.1:" + std::to_string(m_port) + " Gina";
    // The host plays with its current user character: the session takes it
    // as it is instead of asking for a profile.
    m_host.app.settings.SetCurrentUser("Hana");
    ASSERT_TRUE(
        Run([&] { return InLobby(m_host) && InLobby(m_guest) && m_guest.Session()->GetOwnId() != 0; }));
    EXPECT_TRUE(m_guest.doc->NetModes().IsLobbyLaunched());
    EXPECT_FALSE(m_guest.Enabled(cmdid::kWatch)) << "a lobby-launched player does not watch";
    std::string name;
    ASSERT_TRUE(m_guest.Session()->GetPlayerName(m_guest.Session()->GetOwnId(), name));
    EXPECT_EQ(name, "Gina");
    EXPECT_EQ(std::count(m_host.ui.dialogs.begin(), m_host.ui.dialogs.end(), "190"), 0)
        << "no profile dialog for the current user character";
    CPdatDoc own;
    ASSERT_TRUE(m_host.Session()->GetUserData(m_host.Session()->GetOwnId(), own));
    EXPECT_EQ(own.GetFaceName(), kHanaFace) << "the stored character, not a new one";

    m_host.doc.reset();
    m_host.frame.reset();
    ASSERT_TRUE(Run([&] { return m_guest.Mode() == docmode::kShutdown; }, 5000));
    const bool told = std::any_of(m_guest.app.boxes.begin(), m_guest.app.boxes.end(),
                                  [](const FakeDocApp::Box& box)
                                  { return box.text == QStringLiteral("ﾎｽﾄ側から接続が解除されました。"); });
    EXPECT_TRUE(told) << "a plain box says that the host ended the connection";
}
} // namespace

namespace
{
TEST_F(NetDoc, ClosingTheWindowInTheLobbyLeavesTheSessionBeforeTheShutDown)
{
    ASSERT_TRUE(
        Run([&] { return InLobby(m_host) && InLobby(m_guest) && m_guest.Session()->GetOwnId() != 0; }));
    const auto guestId = m_guest.Session()->GetOwnId();
    std::string name;
    ASSERT_TRUE(m_host.Session()->GetPlayerName(guestId, name));
    // The close's path: the lobby is left without a question, then the
    // program shuts down.
    m_guest.doc->EndAll(0);
    ASSERT_TRUE(Run([&] { return m_guest.Mode() == docmode::kShutdown; }, 5000));
    EXPECT_TRUE(Run([&] { return !m_host.Session()->GetPlayerName(guestId, name); }, 5000))
        << "the host still lists the player who closed the window";
    EXPECT_EQ(m_host.Mode(), docmode::kNetLobby);
}

TEST_F(NetDoc, TheLobbyRestsUntilItsLibraryWakesItForAMessage)
{
    ASSERT_TRUE(Run(
        [&]
        {
            return InLobby(m_host) && InLobby(m_guest) && m_guest.Session()->GetOwnId() != 0 &&
                   m_host.Enabled(cmdid::kMaster);
        }));
    // With every message handled, each lobby asks the idle loop to wait
    // instead of polling again at once.
    for (CSide* side : {&m_host, &m_guest})
    {
        int steps = 0;
        while (steps < 1000 && side->doc->OnIdleStep() != 0)
            ++steps;
        EXPECT_LT(steps, 1000) << "the lobby never rests";
    }
    // Only the host's person acts, forming a group with the guest; the
    // guest's loop rests until its library wakes it for the group's message.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    int guestWakes = 0;
    m_guest.doc->Input().SetWakeHandler([&] { ++guestWakes; });
    m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
    for (int i = 0; i < 20000 && guestWakes == 0; ++i)
    {
        m_clock.Advance(20);
        m_host.doc->OnIdleStep();
        QCoreApplication::processEvents();
        if (i % 8 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(guestWakes, 0) << "the guest was not woken";
    EXPECT_NE(m_guest.doc->OnIdleStep(), 0) << "a woken lobby goes on with what came";
    EXPECT_NE(m_guest.doc->NetModes().GetLastCommand(), 0u);
    EXPECT_TRUE(Run([&] { return Playing(m_host) && Playing(m_guest); }));
}

TEST_F(NetDoc, ClosingTheWindowDuringAGameLeavesItBeforeTheShutDown)
{
    StartGame();
    Run([] { return false; }, 50);
    const auto guestId = m_guest.Session()->GetOwnId();
    std::string name;
    ASSERT_TRUE(m_host.Session()->GetPlayerName(guestId, name));
    // The exit dialog offers no suspension in a network game; it is
    // confirmed with its preselected way, quitting the program.
    int offer = -1;
    CPalDialog::SetModalRunner(
        [&offer](CPalDialog& dialog)
        {
            if (auto* exit = dynamic_cast<CGameExitDlg*>(&dialog))
                offer = exit->m_nOffer;
            return dialog.GetTemplateId() == CGameExitDlg::kTemplateId ? IDOK : IDCANCEL;
        });
    EXPECT_FALSE(m_guest.doc->CanCloseFrame()) << "the window waits for the shut-down";
    CPalDialog::SetModalRunner({});
    EXPECT_EQ(offer, CGameExitDlg::kOfferNoSuspend);
    ASSERT_TRUE(Run([&] { return m_guest.Mode() == docmode::kShutdown; }, 5000));
    EXPECT_FALSE(m_guest.doc->GetEngine().IsRunning());
    EXPECT_TRUE(Run([&] { return !m_host.Session()->GetPlayerName(guestId, name); }, 5000))
        << "the host still lists the player who closed the window";
}

TEST_F(NetDoc, AResizeDuringANetworkGameDrawsTheTableAgainNotTheLobby)
{
    StartGame();
    ASSERT_NE(g_pScreenSurface, nullptr);
    CDibSurface& surface = *g_pScreenSurface;
    // What a drawing leaves on a surface painted over first.
    const auto drawn = [&](const std::function<void()>& draw)
    {
        surface.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), 0x00123456, 10000);
        draw();
        return CSurfacePainter::ToImage(surface).copy();
    };
    const QImage table = drawn(
        [&]
        {
            EngineRect dirty;
            m_guest.doc->GetScreenHost().Redraw(0xFFFFFFFFu, dirty);
        });
    EXPECT_EQ(drawn([&] { m_guest.doc->Input().RedrawScreen(); }), table);
}
} // namespace

namespace
{
bool Holds(const QString& text, const std::string& part)
{
    return text.contains(QString::fromStdString(part));
}

// A friend's first join at a host with the default settings (new characters
// barred, the host person playing): the friend hears why it cannot enter and
// is back at the menus; the host person sees who was refused and why, and
// what to change, on the lobby's board beside the host's key.
TEST_F(NetDoc, AFirstTimeGuestOfADefaultHostIsToldWhyAndTheHostSeesIt)
{
    WriteProfileInt(m_host.app.store, "Net", "NoNewCharCreate", 1);
    WriteProfileString(m_guest.app.store, "Net", "LastUserName", "Newcomer");
    ASSERT_TRUE(Run([&] { return m_guest.Mode() == docmode::kScreens; }, 5000))
        << "guest " << m_guest.Mode() << "/" << m_guest.Phase();
    const std::string verdict = CNetDocCore::JoinRefusalText(cvblock::kVerdictNotRegistered);
    EXPECT_NE(std::find(m_guest.ui.boxes.begin(), m_guest.ui.boxes.end(), verdict), m_guest.ui.boxes.end())
        << "the guest is told the host's verdict";
    EXPECT_EQ(m_guest.Session(), nullptr) << "and its session is closed";

    ASSERT_TRUE(InLobby(m_host));
    const std::string line = CNetDocCore::HostRefusalLine("Newcomer", cvblock::kVerdictNotRegistered);
    EXPECT_NE(std::find(m_host.ui.statusTexts.begin(), m_host.ui.statusTexts.end(), line),
              m_host.ui.statusTexts.end())
        << "the host's status line says it at once";
    const QString board = m_host.frame->GetLobbyBoard();
    EXPECT_TRUE(Holds(board, "[Newcomer] " + CNetDocCore::HostRefusalReason(cvblock::kVerdictNotRegistered)))
        << board.toStdString();
    EXPECT_TRUE(Holds(board, CNetDocCore::kFirstJoinAdvice)) << board.toStdString();
    const std::string key = nettext::ReadableFingerprint(m_host.Session()->OwnHostKey());
    ASSERT_EQ(key.rfind("SHA256: ", 0), 0u) << key;
    EXPECT_TRUE(Holds(board, "このホストの鍵の指紋\n　" + key)) << board.toStdString();
}

// Each lobby lists the session's people as its board: the host's as the
// guest's, each marking its own player and the one at a table; the board
// goes while a game is played and comes back in the lobby.
TEST_F(NetDoc, BothLobbiesListThePeopleOfTheSession)
{
    const auto boards = [&](const std::string& hostSees, const std::string& guestSees)
    {
        return Run(
            [&]
            {
                return Holds(m_host.frame->GetLobbyBoard(), hostSees) &&
                       Holds(m_guest.frame->GetLobbyBoard(), guestSees);
            },
            2000);
    };
    ASSERT_TRUE(boards("ロビーのメンバー 2人\n　Hana（自分）\n　Gina\nコンピュータ 3人",
                       "ロビーのメンバー 2人\n　Hana\n　Gina（自分）\nコンピュータ 3人"))
        << m_host.frame->GetLobbyBoard().toStdString() << "\n"
        << m_guest.frame->GetLobbyBoard().toStdString();
    EXPECT_FALSE(Holds(m_guest.frame->GetLobbyBoard(), "鍵の指紋")) << "a guest has no key to show";

    StartGame();
    EXPECT_TRUE(m_host.frame->GetLobbyBoard().isEmpty());
    EXPECT_TRUE(m_guest.frame->GetLobbyBoard().isEmpty());
    m_host.ui.boxAnswers = {true};
    m_host.doc->FrameClient().OnCommand(cmdid::kBackToMenu);
    ASSERT_TRUE(Run([&] { return InLobby(m_host) && InLobby(m_guest); }));
    EXPECT_TRUE(boards("　Hana（自分）\n　Gina\n", "　Hana\n　Gina（自分）\n"));
}

// While the lobby host plays a game of its own, another master's request
// for its rule and yaku is served as in the lobby: the other group's game
// starts, and the host's own game goes on.
TEST_F(NetDoc, ALobbyHostThatPlaysServesAnotherMastersRequest)
{
    AddComputers(6);
    WriteProfileInt(m_host.app.store, "Net", "HRUse", 1);
    for (CSide* side : {&m_host, &m_guest})
        side->doc->FrameClient().OnCommand(cmdid::kSpeedFirst);
    ASSERT_TRUE(BothInLobby(m_host));
    ASSERT_TRUE(m_host.Session()->HostRuleUse());
    m_host.ui.opponents = {"Alba", "Bruno", "Celia"};
    m_host.doc->FrameClient().OnCommand(cmdid::kMaster);
    ASSERT_TRUE(Run([&] { return Playing(m_host); }));
    m_host.doc->FrameClient().OnCommand(cmdid::kProxy);
    ASSERT_TRUE(Run([&] { return m_guest.Enabled(cmdid::kMaster); }));

    m_guest.ui.opponents = {"Dario", "Elsa", "Fabio"};
    m_guest.doc->FrameClient().OnCommand(cmdid::kMaster);
    ASSERT_TRUE(Run([&] { return Playing(m_guest); })) << m_guest.Mode() << "/" << m_guest.Phase();
    m_guest.doc->FrameClient().OnCommand(cmdid::kProxy);
    // Well inside the no-communication time, after which the master would
    // give up on the host.
    ASSERT_TRUE(Run([&] { return m_guest.doc->GetEngine().GetSeqPhase() > kPhaseSendYaku; }, 4000))
        << "phase " << m_guest.doc->GetEngine().GetSeqPhase();
    EXPECT_TRUE(Playing(m_host)) << "the host plays on";
    EXPECT_TRUE(Playing(m_guest));
    EXPECT_TRUE(m_guest.ui.boxes.empty());
}
} // namespace
