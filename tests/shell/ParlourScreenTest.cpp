// The beginner and expert parlours driven through the document with the
// test clock: greetings, pages, choices, the ranking and the game starts.

#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "records/BuiltinCharacters.h"
#include "records/GameFile.h"
#include "records/Parlour.h"
#include "records/Profile.h"
#include "records/TutorialPages.h"
#include "ruletools/ExpertRanking.h"
#include "screen/GameResultDlg.h"
#include "screen/ScreenHost.h"
#include "screen/VirtualKeys.h"
#include "shell/BeginnerParlour.h"
#include "shell/ExpertParlour.h"
#include "shell/ParlourHost.h"
#include "widgets/ControlId.h"

#include <fstream>

#include "resources/CommandIds.h"
#include "tests/shell/DocTestSupport.h"

namespace
{
using namespace doctest;

// The document with the parlours' dialogs answered by the test.
class ParlourDoc : public CTvDoc
{
public:
    using CTvDoc::CTvDoc;

    int leaveAnswer = IDYES;
    int leaveCalls = 0;
    int quizCalls = 0;

protected:
    int RunLeaveParlourDialog() override
    {
        ++leaveCalls;
        return leaveAnswer;
    }
    void RunScoreQuiz() override { ++quizCalls; }
};

class Parlour : public DocFixture
{
protected:
    std::unique_ptr<CTvDoc> MakeDoc() override { return std::make_unique<ParlourDoc>(m_app); }
    ParlourDoc& Doc() { return static_cast<ParlourDoc&>(*m_doc); }
    CExpertParlour& Expert() { return m_doc->GetExpertParlour(); }
    CBeginnerParlour& Beginner() { return m_doc->GetBeginnerParlour(); }

    // The fifteen built-in characters and one user character; without faces
    // the characters name no face file.
    void AddParlourCharacters(bool withFaces = true)
    {
        for (int i = 0; i < kBuiltinCharaCount; ++i)
        {
            CPdatDoc doc;
            doc.LoadDefaultChara();
            if (!withFaces)
                doc.SetFaceName("");
            doc.SetCharaName(kBuiltinCharaNames[static_cast<std::size_t>(i)]);
            doc.SetUserChara(0);
            ASSERT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + "BUILT" + std::to_string(100 + i) +
                                   "." + CPdatDoc::kComputerExt));
        }
        AddUsers(1);
        m_app.settings.SetCurrentUser("User1");
    }

    // The third place of the ranking at a score a short run reaches.
    void LowerRanking(int32_t third)
    {
        platform::CSettingsStore& store = m_app.store;
        for (int n = 1; n <= 3; ++n)
        {
            WriteProfileString(store, regkey::kSystem, "ExpertName" + std::to_string(n),
                               "Old" + std::to_string(n));
            WriteProfileString(store, regkey::kSystem, "ExpertScore" + std::to_string(n),
                               std::to_string(third + (3 - n) * 100));
        }
    }

    // A suspended table screen of the expert parlour with this run.
    void WriteParlourResume(const ParlourState& state)
    {
        const std::vector<uint8_t> bytes = gamefile::MakeHeader(gamefile::kKindParlourScreen, state);
        std::ofstream out(ResumePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string ResumePath() const
    {
        return GetDataFolders().GetSystemDir() + gamefile::ResumeName(4) + "." + gamefile::kExtension;
    }

    static ParlourState Run(int32_t money, std::array<int32_t, 4> plays, int32_t games,
                            int32_t rankPoints = 0)
    {
        ParlourState s;
        s.money = money;
        s.plays = plays;
        s.games = games;
        s.rankPoints = rankPoints;
        for (int i = 0; i < 12; ++i)
            s.opponents[static_cast<std::size_t>(i)] = i;
        return s;
    }

    // Starts with the switch TOP and waits for the host's greeting.
    void OpenExpertParlour()
    {
        m_app.startMode = StartSwitches::kTop;
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kExpertParlour));
        ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kGreeting; }));
    }

    void Key(unsigned key) { m_doc->Input().OnKeyEvent(key, 1, 0); }
    void Press(int x, int y) { m_doc->Input().OnMouseEvent(mouseev::kLeftDown, x, y, mk::kLButton, 0); }
    bool SlideDone()
    {
        return RunUntil([&] { return !Expert().IsSliding(); });
    }
    bool AtMainMenu() { return ShowScreen(screenid::kMainMenu); }

    std::string SaveSlotPath() const
    {
        return GetDataFolders().GetSystemDir() + gamefile::kManualSlot + "." + gamefile::kExtension;
    }
    // A free game of four computer characters kept by 保存, for 再開.
    void SaveAFreeGame()
    {
        StartWatchedFreeGame();
        m_doc->FrameClient().OnCommand(cmdid::kSave);
        ASSERT_TRUE(std::filesystem::exists(SaveSlotPath()));
        m_doc.reset();
        m_frame.reset();
        m_app.startMode = StartSwitches::kNone;
    }
};

TEST_F(Parlour, NoTableLeftGreetsAndRecordsTheMoney)
{
    AddParlourCharacters();
    LowerRanking(500);
    WriteParlourResume(Run(1000, {5, 0, 0, 0}, 3));
    OpenExpertParlour();
    // The resumed table screen's file is gone once the parlour opened.
    EXPECT_FALSE(m_doc->IsParlourResumePending());
    EXPECT_FALSE(std::filesystem::exists(ResumePath()));
    EXPECT_TRUE(Expert().IsNoTable());
    EXPECT_EQ(Expert().GetGreeting(), parlour::Greeting::NoTable);
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 51);

    Press(300, 200);
    ASSERT_TRUE(AtMainMenu());
    const CExpertRanking::Place& first = m_doc->GetExpertRanking().GetPlace(0);
    EXPECT_EQ(first.name, "User1");
    EXPECT_EQ(first.score, 1000);
    EXPECT_FALSE(m_doc->IsParlourRun());
}

TEST_F(Parlour, AHostAnimationThatCannotBeLoadedIsReported)
{
    // The test's graphics module holds no host archive; every expert's face
    // is there (none is named), so only the host is missing.
    AddParlourCharacters(false);
    OpenExpertParlour();
    std::vector<int> ids;
    for (const FakeDocApp::Box& box : m_app.boxes)
        ids.push_back(box.id);
    EXPECT_EQ(ids, (std::vector<int>{4709, 4755}));
    EXPECT_FALSE(m_doc->GetParlourHost().HasHostAnimation());
    EXPECT_EQ(Expert().GetSubStep(), CExpertParlour::kGreeting) << "the parlour goes on";
}

TEST_F(Parlour, AfterTheTwentiethGameTheRankingUpdatesOnEntering)
{
    AddParlourCharacters();
    WriteParlourResume(Run(95000, {5, 5, 5, 5}, 20, 120));
    m_app.startMode = StartSwitches::kTop;
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kExpertParlour));
    const auto entries = [&]
    {
        int count = 0;
        for (int i = 0; i < CExpertRanking::kPlaces; ++i)
            count += m_doc->GetExpertRanking().GetPlace(i).name == "User1" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(m_doc->GetExpertRanking().GetPlace(1).score, 95000);
    ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kGreeting; }));
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 53);
    // The click only returns.
    Key(vk::kReturn);
    ASSERT_TRUE(AtMainMenu());
    EXPECT_EQ(entries(), 1);
}

TEST_F(Parlour, JoiningATableSeatsItsOpponentsAndPaysTheFee)
{
    AddParlourCharacters();
    OpenExpertParlour();
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 49);
    EXPECT_EQ(m_doc->GetParlour().money, 50000);
    Key(vk::kReturn);
    ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kPages; }));
    EXPECT_EQ(Expert().GetPage(), 0);

    // The pages wrap around both ways.
    Key(vk::kLeft);
    ASSERT_TRUE(RunUntil([&] { return Expert().IsSliding(); }, 20, 5));
    ASSERT_TRUE(SlideDone());
    EXPECT_EQ(Expert().GetPage(), 4);
    Key(vk::kRight);
    m_doc->OnIdleStep();
    ASSERT_TRUE(SlideDone());
    EXPECT_EQ(Expert().GetPage(), 0);
    const std::array<QRect, 3> buttons = CExpertParlour::ButtonRects();
    for (int i = 0; i < 2; ++i)
    {
        Press(buttons[2].center().x(), buttons[2].center().y());
        m_doc->OnIdleStep();
        ASSERT_TRUE(SlideDone());
    }
    ASSERT_EQ(Expert().GetPage(), 2);

    Press(buttons[1].center().x(), buttons[1].center().y());
    ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kOpponents; }));
    EXPECT_EQ(m_app.settings.GetSystemOptions().Expert, 0);
    EXPECT_EQ(m_doc->GetParlour().table, 1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Expert().GetShownOpponent(), i);
        Press(320, 240);
        m_doc->OnIdleStep();
    }
    const MemberSelection& members = m_doc->GetMemberSelection();
    EXPECT_EQ(members.userPlays, 1);
    EXPECT_EQ(members.count, 3);
    for (int seat = 0; seat < 3; ++seat)
        EXPECT_EQ(members.names[static_cast<std::size_t>(seat)],
                  GetBuiltinExpertName(parlour::OpponentAt(m_doc->GetParlour(), 1, seat)));
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kStartExpert);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 200));
    EXPECT_EQ(m_doc->GetEngine().GetGameType(), kGameLevel3);
    EXPECT_EQ(m_doc->GetParlour().money, 47000);
    EXPECT_EQ(m_doc->GetParlour().plays[1], 1);

    // Leaving the game settles it and brings the parlour back with the
    // farewell of a user who left.
    m_doc->EndByCommand();
    ASSERT_TRUE(ShowScreen(screenid::kExpertParlour));
    EXPECT_TRUE(m_doc->IsParlourRun());
    EXPECT_TRUE(m_doc->IsLeftParlour());
    EXPECT_EQ(m_doc->GetParlour().games, 0);
    ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kGreeting; }));
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 48);
}

TEST_F(Parlour, ExitOnTheRankingPageAsksAndLeaves)
{
    AddParlourCharacters();
    OpenExpertParlour();
    Key(vk::kReturn);
    ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kPages; }));
    Doc().leaveAnswer = IDNO;
    Key(vk::kReturn);
    m_doc->OnIdleStep();
    EXPECT_EQ(Doc().leaveCalls, 1);
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);
    Doc().leaveAnswer = IDYES;
    Key(vk::kEscape);
    ASSERT_TRUE(AtMainMenu());
    EXPECT_EQ(Doc().leaveCalls, 2);
}

// The menu bar's screen commands (メインメニュー, the network menu's host and
// join) leave the parlour as its exit button does, wherever the parlour
// stands: they never join a table nor show the next opponent, and declined
// they start nothing.
TEST_F(Parlour, AScreenCommandLeavesAsTheExitButtonDoes)
{
    AddParlourCharacters();
    struct Case
    {
        const char* where;
        int subStep;
        int page;
        int command;
        int next;
    };
    const Case cases[] = {
        {"the host's greeting", CExpertParlour::kGreeting, 0, cmdid::kMainMenu, screenid::kMainMenu},
        {"the ranking page", CExpertParlour::kPages, 0, cmdid::kMainMenu, screenid::kMainMenu},
        {"a table's page", CExpertParlour::kPages, 2, cmdid::kMainMenu, screenid::kMainMenu},
        {"the table's first opponent", CExpertParlour::kOpponents, 2, cmdid::kMainMenu, screenid::kMainMenu},
        {"hosting from the host's greeting", CExpertParlour::kGreeting, 0, cmdid::kHost,
         screenid::kStartNetHost},
        {"joining from a table's page", CExpertParlour::kPages, 2, cmdid::kConnect, screenid::kStartNetGuest},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        OpenExpertParlour();
        if (c.subStep >= CExpertParlour::kPages)
        {
            Key(vk::kReturn);
            ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kPages; }));
        }
        for (int i = 0; i < c.page; ++i)
        {
            Key(vk::kRight);
            m_doc->OnIdleStep();
            ASSERT_TRUE(SlideDone());
        }
        if (c.subStep == CExpertParlour::kOpponents)
        {
            Key(vk::kReturn);
            ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kOpponents; }));
        }
        // Declined: the parlour stays as it was, and forgets the command.
        Doc().leaveAnswer = IDNO;
        m_doc->FrameClient().OnCommand(c.command);
        m_doc->OnIdleStep();
        EXPECT_EQ(Doc().leaveCalls, 1);
        EXPECT_EQ(m_doc->GetMode(), docmode::kScreens);
        EXPECT_EQ(m_doc->Screens().GetScreen(), screenid::kExpertParlour);
        EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);
        EXPECT_EQ(Expert().GetSubStep(), c.subStep);
        EXPECT_EQ(Expert().GetPage(), c.page);
        EXPECT_EQ(Expert().GetShownOpponent(), 0);
        EXPECT_EQ(m_doc->Screens().GetScreenEvent(), screenev::kNone);

        Doc().leaveAnswer = IDYES;
        m_doc->FrameClient().OnCommand(c.command);
        m_doc->OnIdleStep();
        EXPECT_EQ(Doc().leaveCalls, 2);
        EXPECT_EQ(m_doc->Screens().GetNextScreen(), c.next);
        if (c.next == screenid::kMainMenu)
            ASSERT_TRUE(AtMainMenu());
        else
        {
            // The screens hand over to the network's lobby, which the test
            // leaves before it opens its session.
            ASSERT_TRUE(RunUntil([&] { return m_doc->GetMode() == docmode::kNetLobby; }, 20, 200));
            EXPECT_EQ(m_doc->GetEngine().GetGameType(),
                      c.command == cmdid::kHost ? kGameNetHost : kGameNetGuest);
        }
        EXPECT_FALSE(m_doc->IsGameRunning());
        EXPECT_EQ(m_doc->GetParlour().money, 50000);
        EXPECT_EQ(m_doc->GetParlour().plays, (std::array<int32_t, 4>{}));
        Doc().leaveCalls = 0;
        m_doc.reset();
        m_frame.reset();
    }
}

// During a run the command leaves as the exit button does there: the host
// says farewell, and its click records the money before the main menu.
TEST_F(Parlour, TheMainMenuCommandDuringARunEndsItWithTheFarewell)
{
    AddParlourCharacters();
    LowerRanking(500);
    WriteParlourResume(Run(61000, {1, 0, 0, 0}, 1, 14));
    OpenExpertParlour();
    ASSERT_TRUE(m_doc->IsParlourRun());
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 50);
    m_doc->FrameClient().OnCommand(cmdid::kMainMenu);
    m_doc->OnIdleStep();
    EXPECT_EQ(Doc().leaveCalls, 1);
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kExpertParlour);
    ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreenStep() == screenstep::kFadeIn; }));
    EXPECT_EQ(m_doc->Screens().GetScreen(), screenid::kExpertParlour);
    ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kGreeting; }));
    EXPECT_TRUE(m_doc->IsLeftParlour());
    EXPECT_EQ(Expert().GetGreeting(), parlour::Greeting::Left);
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 48);
    Press(300, 200);
    ASSERT_TRUE(AtMainMenu());
    EXPECT_EQ(m_doc->GetExpertRanking().GetPlace(0).name, "User1");
    EXPECT_EQ(m_doc->GetExpertRanking().GetPlace(0).score, 61000);
    EXPECT_FALSE(m_doc->IsParlourRun());
}

// 再開 and the network menu's host and join during a run leave as the exit
// button does there, the money recorded by the host's farewell, before the
// saved game goes on or the network starts; the saved game then ends on the
// main menu, the run being over.
TEST_F(Parlour, ResumingTheSavedGameDuringARunEndsItWithTheFarewell)
{
    AddParlourCharacters();
    SaveAFreeGame();
    struct Case
    {
        int command;
        int gameType;
    };
    for (const Case c : {Case{cmdid::kResume, kGameFree}, Case{cmdid::kHost, kGameNetHost},
                         Case{cmdid::kConnect, kGameNetGuest}})
    {
        SCOPED_TRACE(c.command);
        LowerRanking(500);
        WriteParlourResume(Run(61000, {1, 0, 0, 0}, 1, 14));
        OpenExpertParlour();
        ASSERT_TRUE(m_doc->IsParlourRun());
        m_doc->FrameClient().OnCommand(c.command);
        m_doc->OnIdleStep();
        EXPECT_EQ(Doc().leaveCalls, 1);
        EXPECT_FALSE(m_doc->IsGameRunning());
        EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kExpertParlour);
        ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreenStep() == screenstep::kFadeIn; }));
        ASSERT_TRUE(RunUntil([&] { return Expert().GetSubStep() == CExpertParlour::kGreeting; }));
        EXPECT_EQ(Expert().GetGreeting(), parlour::Greeting::Left);
        EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 48);
        Press(300, 200);
        // The saved game runs; the network's lobby is left by the test before
        // it opens its session.
        ASSERT_TRUE(RunUntil(
            [&] {
                return c.gameType == kGameFree ? m_doc->IsGameRunning()
                                               : m_doc->GetMode() == docmode::kNetLobby;
            },
            20, 100));
        EXPECT_EQ(m_doc->GetExpertRanking().GetPlace(0).name, "User1");
        EXPECT_EQ(m_doc->GetExpertRanking().GetPlace(0).score, 61000);
        EXPECT_EQ(m_doc->GetEngine().GetGameType(), c.gameType);
        EXPECT_FALSE(m_doc->IsParlourRun());
        EXPECT_FALSE(m_doc->IsLeftParlour());
        EXPECT_FALSE(m_doc->GetParlourHost().IsLoaded());

        if (c.gameType == kGameFree)
        {
            m_app.answers[4210] = kAnswerYes; // "半荘を中止します。よろしいですか？"
            m_doc->FrameClient().OnCommand(cmdid::kBackToMenu);
            EXPECT_TRUE(AtMainMenu());
        }
        Doc().leaveCalls = 0;
        m_doc.reset();
        m_frame.reset();
    }
}

TEST_F(Parlour, MissingExpertsKeepTheMainMenu)
{
    AddUsers(1);
    m_app.settings.SetCurrentUser("User1");
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    const QRect expert = CScreensMode::MainMenuItemRect(5);
    Press(expert.center().x(), expert.center().y());
    m_doc->Input().OnMouseEvent(mouseev::kLeftUp, expert.center().x(), expert.center().y(), 0, 0);
    m_doc->OnIdleStep();
    ASSERT_FALSE(m_app.boxes.empty());
    EXPECT_EQ(m_app.boxes.back().id, 4752);
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);
}

class Tutorial : public Parlour
{
protected:
    void OpenBeginnerParlour()
    {
        AddParlourCharacters();
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
        const QRect beginner = CScreensMode::MainMenuItemRect(6);
        Press(beginner.center().x(), beginner.center().y());
        m_doc->Input().OnMouseEvent(mouseev::kLeftUp, beginner.center().x(), beginner.center().y(), 0, 0);
        ASSERT_TRUE(ShowScreen(screenid::kBeginnerParlour));
        ASSERT_TRUE(RunUntil([&] { return Beginner().GetSubStep() == CBeginnerParlour::kPage; }));
    }
    bool AtPage(int page)
    {
        return RunUntil([&] { return Beginner().GetPage() == page; }, 20, 200);
    }
};

TEST_F(Tutorial, EscOnTheFirstPageSaysGoodbyeForASecond)
{
    OpenBeginnerParlour();
    EXPECT_EQ(Beginner().GetPage(), tutorial::kFirstVisitPage);
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 31);
    EXPECT_EQ(Beginner().GetHighlight(), 1);
    Key(vk::kEscape);
    m_doc->OnIdleStep();
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), tutorial::kLeaveVoice);
    const uint32_t said = platform::TimeGetTime();
    ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreenStep() == screenstep::kFadeOut; }));
    EXPECT_GE(platform::TimeGetTime() - said, 1000u);
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kMainMenu);
    // Nothing was started: the next visit greets as the first.
    EXPECT_EQ(m_app.settings.GetSystemOptions().Tutorial, 1);
}

// A menu command that leaves the screen is no answer to the page's question:
// the host says goodbye as for Esc, then the command's screen follows.
TEST_F(Tutorial, AMenuCommandSaysGoodbyeInsteadOfAnswering)
{
    struct Case
    {
        int command;
        int next;
    };
    // 再開 is offered while the save slot is there; it is read only once the
    // parlour has left.
    std::ofstream(SaveSlotPath()) << "saved";
    for (const Case c :
         {Case{cmdid::kMainMenu, screenid::kMainMenu}, Case{cmdid::kFreeGame, screenid::kStartFree},
          Case{cmdid::kResume, screenid::kResumeSaved}, Case{cmdid::kConnect, screenid::kStartNetGuest}})
    {
        SCOPED_TRACE(c.command);
        OpenBeginnerParlour();
        Key(vk::kReturn); // "はい": page 3
        ASSERT_TRUE(AtPage(3));
        Key(vk::kReturn); // "はい": page 4, whose first answer starts the game
        ASSERT_TRUE(AtPage(4));
        m_doc->FrameClient().OnCommand(c.command);
        m_doc->OnIdleStep();
        m_doc->OnIdleStep();
        EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), tutorial::kLeaveVoice);
        EXPECT_EQ(Beginner().GetPage(), 4);
        ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreenStep() == screenstep::kFadeOut; }));
        EXPECT_EQ(m_doc->Screens().GetNextScreen(), c.next);
        EXPECT_FALSE(m_doc->IsGameRunning());
        m_doc.reset();
        m_frame.reset();
    }
}

TEST_F(Tutorial, TheHelpPageOpensTheBeginnerHelpAndOkClosesIt)
{
    OpenBeginnerParlour();
    Key(vk::kDown);
    EXPECT_EQ(Beginner().GetHighlight(), 2);
    Key(vk::kDown);
    EXPECT_EQ(Beginner().GetHighlight(), 1);
    Key(vk::kUp);
    Key(vk::kReturn);
    // "いいえ": the host speaks page 1, then the help page follows.
    ASSERT_TRUE(AtPage(2));
    ASSERT_TRUE(RunUntil([&] { return !m_app.help.empty(); }));
    EXPECT_EQ(m_app.help.back(), (std::pair<uint32_t, unsigned>{3, 3}));
    EXPECT_EQ(m_app.settings.GetSystemOptions().Tutorial, 0);
    EXPECT_EQ(Beginner().GetHighlight(), 2);
    const QRect ok = Beginner().LineBar(2);
    Press(ok.center().x(), ok.center().y());
    ASSERT_TRUE(AtPage(5));
    EXPECT_EQ(m_app.help.back(), (std::pair<uint32_t, unsigned>{0, 2}));
    EXPECT_EQ(m_doc->GetParlourHost().GetLastVoice(), 35);
}

// Leaving from the reading page another way than its "ＯＫ" (Esc, or a menu
// command such as 研究モード) closes the beginner help the page opened.
TEST_F(Tutorial, LeavingTheReadingPageClosesTheBeginnerHelp)
{
    struct Case
    {
        const char* what;
        int command; // 0: Esc
        int next;
    };
    for (const Case c : {Case{"Esc", 0, screenid::kMainMenu},
                         Case{"研究モード", cmdid::kResearch, screenid::kStartResearch}})
    {
        SCOPED_TRACE(c.what);
        m_app.help.clear();
        SystemOptions options = m_app.settings.GetSystemOptions();
        options.Tutorial = 1;
        m_app.settings.SetSystemOptions(options);
        OpenBeginnerParlour();
        Key(vk::kDown);
        Key(vk::kReturn); // "いいえ": page 1, then the reading page
        ASSERT_TRUE(AtPage(2));
        ASSERT_TRUE(RunUntil([&] { return !m_app.help.empty(); }));
        ASSERT_EQ(m_app.help.back(), (std::pair<uint32_t, unsigned>{3, 3}));
        if (c.command == 0)
            Key(vk::kEscape);
        else
            m_doc->FrameClient().OnCommand(c.command);
        ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreenStep() == screenstep::kFadeOut; }));
        EXPECT_EQ(m_doc->Screens().GetNextScreen(), c.next);
        EXPECT_EQ(m_app.help.back(), (std::pair<uint32_t, unsigned>{0, 2}));
        m_doc.reset();
        m_frame.reset();
    }
}

TEST_F(Tutorial, TheQuizComesBeforeTheBeginnerGame)
{
    OpenBeginnerParlour();
    Key(vk::kReturn); // "はい": page 3
    ASSERT_TRUE(AtPage(3));
    Key(vk::kDown);
    Key(vk::kReturn); // "いいえ": the quiz
    ASSERT_TRUE(AtPage(7));
    EXPECT_EQ(Doc().quizCalls, 1);
    Key(vk::kReturn); // "やろう"
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 200));
    EXPECT_EQ(m_doc->GetEngine().GetGameType(), kGameLevel1);
    const MemberSelection& members = m_doc->GetMemberSelection();
    ASSERT_EQ(members.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(members.names[static_cast<std::size_t>(i)], GetBuiltinBeginnerName(i));
    EXPECT_EQ(m_app.settings.GetSystemOptions().Tutorial, 0);
}
// A beginner game that the user plays on from its result goes straight to
// the next beginner game: the window keeps its game display throughout.
TEST_F(Tutorial, PlayingOnAfterABeginnerGameKeepsTheWindowDisplay)
{
    OpenBeginnerParlour();
    Key(vk::kReturn);
    ASSERT_TRUE(AtPage(3));
    Key(vk::kDown);
    Key(vk::kReturn);
    ASSERT_TRUE(AtPage(7));
    Key(vk::kReturn);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 200));
    const int displayMode = m_frame->GetDisplayMode();
    ASSERT_NE(displayMode, -1);
    ASSERT_TRUE(m_frame->HasMenuBar());

    // The match ends: its result comes up and the user plays on.
    m_doc->GetEngine().GetPlaySteps().SetPlayStep(PSTEP_HANCHANRESULT, 0, CPlayStepMachine::kMatchResultOpen);
    CScreenHost& host = m_doc->GetScreenHost();
    ASSERT_TRUE(RunUntil([&] { return host.GetGameResultDialog() != nullptr; }, 20, 2000));
    host.GetGameResultDialog()->End(CGameResultDlg::kPlayOn);
    ASSERT_TRUE(RunUntil([&] { return m_doc->GetEngine().GetEndChoice() == kEndChoicePlayOn; }, 20, 200));
    // The match's last step ends the game with that choice.
    m_doc->GetEngine().GetPlaySteps().SetPlayStep(PSTEP_HANCHANEND, 0, 0);
    bool kept = true;
    bool ended = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            ended = ended || !m_doc->IsGameRunning();
            kept = kept && m_frame->GetDisplayMode() == displayMode && m_frame->HasMenuBar();
            return ended && m_doc->IsGameRunning();
        },
        20, 400));
    EXPECT_TRUE(kept) << "the window left its game display between the games";
    EXPECT_EQ(m_doc->GetMode(), docmode::kLocalGame);
    EXPECT_EQ(m_doc->GetEngine().GetGameType(), kGameLevel1);
}
} // namespace

TEST(ParlourProfile, LinesWrapByWidthBetweenCharacters)
{
    const QFont font(QStringLiteral("Noto Sans Mono CJK JP"), 12);
    const QFontMetrics metrics(font);
    // A character outside the basic plane takes two UTF-16 units.
    const QString text = QStringLiteral(
        "確率論を専門とする大学教授。\U00020BB7野家で牌効率を極めれば麻雀は解けると信じている。\n二行目");
    const std::vector<QString> lines = WrapByWidth(text, metrics, 129);
    ASSERT_GE(lines.size(), 3u);
    QString joined;
    for (const QString& line : lines)
    {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.isEmpty());
        EXPECT_LE(metrics.horizontalAdvance(line), 129);
        EXPECT_FALSE(line.front().isLowSurrogate());
        EXPECT_FALSE(line.back().isHighSurrogate());
        joined += line;
    }
    EXPECT_EQ(joined, QString(text).remove(QLatin1Char('\n')));
    EXPECT_EQ(lines.back(), QStringLiteral("二行目"));
}
