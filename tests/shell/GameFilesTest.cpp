// The document's game and resume files, the new-game setup and the enable
// rules of its menu commands.

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharManageDlg.h"
#include "engine/GameEngine.h"
#include "game/TakuGame.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "platform/IniSettingsStore.h"
#include "records/GameFile.h"
#include "records/Profile.h"
#include "screen/GameScreen.h"
#include "screen/SurfacePainter.h"
#include "shell/MemberChoice.h"
#include "shell/MemberSelectDlg.h"
#include "shell/SystemPropertySheet.h"
#include "widgets/ControlId.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "resources/TvResources.h"
#include "tests/shell/DocTestSupport.h"

// The session manager's connection library; its type macros stay here.
#include <X11/ICE/ICElib.h>
#undef Bool
#undef Status
#undef True
#undef False

namespace
{
using namespace doctest;

// The document with its dialogs answered by the test.
class ScriptedDoc : public CTvDoc
{
public:
    using CTvDoc::CTvDoc;

    // The member dialog's answer; OK fills the selection with these names.
    int memberAnswer = IDOK;
    std::vector<std::string> memberNames;
    int memberCalls = 0;
    uint32_t memberDelay = 0;
    int userAnswer = IDCANCEL;
    std::string userPick;
    int userCalls = 0;
    int profileAnswer = 0;

protected:
    int RunMemberSelectDialog(CMemberSelectDlg& dialog) override
    {
        ++memberCalls;
        memberDelay = static_cast<uint32_t>(dialog.m_bAutoClose ? dialog.m_nDelay : 0);
        if (memberAnswer == IDOK)
        {
            MemberSelection& m = GetMemberSelection();
            m.count = static_cast<int>(memberNames.size());
            for (std::size_t i = 0; i < memberNames.size(); ++i)
                m.names[i] = memberNames[i];
            m.userPlays = memberNames.size() == 4 ? 0 : 1;
        }
        return memberAnswer;
    }
    int RunUserSelectDialog(bool) override
    {
        ++userCalls;
        if (userAnswer == IDOK)
            FrameClient().SetCurrentUser(userPick);
        return userAnswer;
    }
    int EditNewProfile(CPdatDoc&, int) override { return profileAnswer; }
    bool RunHostSoundDialog() override
    {
        ++soundDialogs;
        return CTvDoc::RunHostSoundDialog();
    }

public:
    int soundDialogs = 0;
};

class GameFiles : public DocFixture
{
protected:
    std::unique_ptr<CTvDoc> MakeDoc() override { return std::make_unique<ScriptedDoc>(m_app); }
    ScriptedDoc& Doc() { return static_cast<ScriptedDoc&>(*m_doc); }

    // The document on the screens, out of the demonstration.
    void StartOnScreens()
    {
        m_app.startMode = StartSwitches::kLocal;
        Start();
        m_doc->OnIdleStep();
        m_app.startMode = StartSwitches::kNone;
        ASSERT_FALSE(m_doc->Screens().IsAttract());
    }

    // A free game of four computer characters, running.
    void StartFreeGame()
    {
        StartWatchedFreeGame();
        RunUntil([] { return false; }, 20, 200);
    }

    std::string SystemFile(const std::string& name) { return GetDataFolders().GetSystemDir() + name; }

    // A FREE start of a new document, which continues a suspended free game.
    void ExpectAFreeStartResumes()
    {
        m_app.startMode = StartSwitches::kFree;
        Start();
        EXPECT_EQ(m_doc->GetMode(), docmode::kLocalGame);
        EXPECT_EQ(m_doc->GetPhase(), 1);
        EXPECT_TRUE(m_doc->GetEngine().IsRunning());
        EXPECT_EQ(m_app.startMode, StartSwitches::kNone);
    }

    static std::vector<uint8_t> Read(const std::string& path) { return testsupport::ReadBytes(path); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The window's close is let through; any dialog it opened is answered
    // with cancel, and then it asked.
    bool ClosesWithoutAsking()
    {
        bool asked = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout,
                         [&]
                         {
                             if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                             {
                                 asked = true;
                                 dialog->reject();
                             }
                         });
        answer.start(10);
        return m_doc->CanCloseFrame() && !asked;
    }

    int Boxes(int id)
    {
        return static_cast<int>(std::count_if(m_app.boxes.begin(), m_app.boxes.end(),
                                              [id](const FakeDocApp::Box& b) { return b.id == id; }));
    }
};

TEST_F(GameFiles, TheScreensSaveFortyNineBytesAndLoadBackIntoTheParlour)
{
    StartOnScreens();
    m_doc->GetParlour().money = 1234;
    m_doc->GetParlour().opponents[5] = 11;
    const std::string path = SystemFile("Parlour.TVG");
    ASSERT_TRUE(m_doc->SaveGameFile(path));
    const std::vector<uint8_t> bytes = Read(path);
    ASSERT_EQ(bytes.size(), 49u);
    EXPECT_EQ(bytes[17], gamefile::kKindParlourScreen);

    m_doc->GetParlour() = ParlourState{};
    int mode = -1;
    int phase = -1;
    ASSERT_EQ(m_doc->LoadGameFile(path, mode, phase), 0);
    EXPECT_EQ(mode, docmode::kScreens);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(m_doc->GetParlour().money, 1234);
    EXPECT_EQ(m_doc->GetParlour().opponents[5], 11);
    EXPECT_TRUE(m_doc->IsParlourResumePending());
}

TEST_F(GameFiles, ARunningGameSavesItsBodyAndLoadsBack)
{
    StartFreeGame();
    // The menu's save keeps the game in its slot and says so.
    m_app.boxes.clear();
    m_doc->OnSave();
    EXPECT_TRUE(std::filesystem::exists(SystemFile(std::string(gamefile::kManualSlot) + ".TVG")));
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_TRUE(m_app.boxes[0].text.startsWith(QStringLiteral("ゲームを保存しました。")));
    const std::string path = SystemFile("Game.TVG");
    ASSERT_TRUE(m_doc->SaveGameFile(path));
    std::vector<uint8_t> bytes = Read(path);
    ASSERT_GT(bytes.size(), gamefile::kShortHeaderSize + 16);
    EXPECT_EQ(bytes[17], gamefile::kKindGame);
    EXPECT_EQ(std::string(bytes.begin() + 21, bytes.begin() + 36), "TVGameSaveV0.00");

    // An expert-parlour game carries the parlour block before the body.
    m_doc->GetEngine().SetGameType(kGameLevel3, {}, {}, {});
    ASSERT_TRUE(m_doc->SaveGameFile(SystemFile("Expert.TVG")));
    const std::vector<uint8_t> expert = Read(SystemFile("Expert.TVG"));
    EXPECT_EQ(expert[17], gamefile::kKindParlourGame);
    EXPECT_EQ(std::string(expert.begin() + 49, expert.begin() + 64), "TVGameSaveV0.00");
    m_doc->GetEngine().SetGameType(kGameFree, {}, {}, {});

    int mode = -1;
    int phase = -1;
    ASSERT_EQ(m_doc->LoadGameFile(path, mode, phase), 0);
    EXPECT_EQ(mode, docmode::kLocalGame);
    EXPECT_EQ(phase, 1);
    EXPECT_TRUE(m_doc->GetEngine().IsRunning());
    EXPECT_FALSE(m_doc->GetEngine().IsDemo());
}

TEST_F(GameFiles, DamagedFilesAreRefusedWithTheirMessages)
{
    StartOnScreens();
    std::vector<uint8_t> good = gamefile::MakeHeader(gamefile::kKindParlourScreen, {});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
        int notGameFileBoxes;
    };
    std::vector<Case> cases;
    cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 12), -2, 1});
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic, -2, 1});
    std::vector<uint8_t> junk = good;
    junk[16] = 'J';
    cases.push_back({"junk after the first NUL", junk, 0, 0});
    std::vector<uint8_t> kind = good;
    kind[17] = 3;
    cases.push_back({"kind 3", kind, -2, 1});
    std::vector<uint8_t> opponent = good;
    opponent[30] = 12;
    cases.push_back({"opponent 12", opponent, -2, 1});
    cases.push_back({"truncated block", std::vector<uint8_t>(good.begin(), good.end() - 3), -2, 1});
    std::vector<uint8_t> body = gamefile::MakeHeader(gamefile::kKindGame, {});
    body.insert(body.end(), 40, 'x');
    cases.push_back({"refused body", body, -2, 1});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_app.boxes.clear();
        Write(SystemFile("Bad.TVG"), c.bytes);
        int mode = -1;
        int phase = -1;
        EXPECT_EQ(m_doc->LoadGameFile(SystemFile("Bad.TVG"), mode, phase), c.result);
        EXPECT_EQ(Boxes(4716), c.notGameFileBoxes);
    }
    int mode = -1;
    int phase = -1;
    m_app.boxes.clear();
    EXPECT_EQ(m_doc->LoadGameFile(SystemFile("Missing.TVG"), mode, phase), -1);
    EXPECT_TRUE(m_app.boxes.empty());
    // A FIFO in the file's place is named, never opened.
    ASSERT_EQ(::mkfifo(SystemFile("Fifo.TVG").c_str(), 0600), 0);
    EXPECT_EQ(m_doc->LoadGameFile(SystemFile("Fifo.TVG"), mode, phase), -1);
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0].id, 4723);
    EXPECT_TRUE(m_app.boxes[0].text.contains(QString::fromStdString(SystemFile("Fifo.TVG"))));
}

TEST_F(GameFiles, AResumeFileThatCannotBeLoadedIsKeptAsideAndNamed)
{
    StartFreeGame();
    const std::string path = SystemFile("!ResumE.TVG");
    ASSERT_TRUE(m_doc->SaveGameFile(path));
    const std::vector<uint8_t> game = Read(path);
    m_doc.reset();
    m_frame.reset();
    StartOnScreens();
    namespace fs = std::filesystem;
    enum class Place
    {
        Bytes,
        Folder,
        Fifo,
        LoopingLink,
        DanglingLink,
        Unreadable,
    };
    struct Case
    {
        const char* what;
        Place place;
        std::vector<uint8_t> bytes;
        const char* cause = nullptr;
    };
    std::vector<Case> cases = {
        // Nothing of these is opened, and each is named with its cause.
        {"fifo in its place", Place::Fifo, {}, "通常のファイルではありません"},
        {"a link that loops", Place::LoopingLink, {}, "リンクが循環しています"},
        {"a dangling link", Place::DanglingLink, {}, "リンク先がありません"},
        {"not a game file", Place::Bytes, {'n', 'o'}},
        {"truncated body", Place::Bytes, std::vector<uint8_t>(game.begin(), game.begin() + game.size() / 2)},
        {"header only", Place::Bytes,
         std::vector<uint8_t>(game.begin(), game.begin() + gamefile::kShortHeaderSize + 4)},
        {"folder in its place", Place::Folder, {}},
    };
    // Root reads any file.
    if (::geteuid() != 0)
        cases.insert(cases.begin(),
                     {"no read permission", Place::Unreadable, game, "アクセスが許可されていません"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        switch (c.place)
        {
        case Place::Bytes:
            Write(path, c.bytes);
            break;
        case Place::Folder:
            fs::create_directories(path);
            break;
        case Place::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Place::LoopingLink:
            fs::create_symlink(path, path);
            break;
        case Place::DanglingLink:
            fs::create_symlink(path + ".gone", path);
            break;
        case Place::Unreadable:
            Write(path, c.bytes);
            fs::permissions(path, fs::perms::owner_write);
            break;
        }
        EXPECT_TRUE(m_doc->ResumeFileExists(2));
        m_app.boxes.clear();
        int mode = -1;
        int phase = -1;
        EXPECT_FALSE(m_doc->LoadResumeFile(mode, phase, 2));
        EXPECT_FALSE(m_doc->ResumeFileExists(2));
        // One message, naming the file and where it went.
        ASSERT_EQ(m_app.boxes.size(), 1u);
        EXPECT_EQ(m_app.boxes[0].id, 4723);
        EXPECT_TRUE(m_app.boxes[0].text.contains(QString::fromStdString(path)));
        EXPECT_TRUE(m_app.boxes[0].text.contains(QStringLiteral("!ResumE.TVG.bad")));
        if (c.cause)
        {
            EXPECT_TRUE(m_app.boxes[0].text.contains(QString::fromUtf8(c.cause)))
                << m_app.boxes[0].text.toStdString();
        }
        const fs::file_status kept = fs::symlink_status(path + ".bad");
        switch (c.place)
        {
        case Place::Bytes:
            EXPECT_EQ(Read(path + ".bad"), c.bytes);
            break;
        case Place::Unreadable:
            EXPECT_TRUE(fs::is_regular_file(kept));
            break;
        case Place::Folder:
            EXPECT_TRUE(fs::is_directory(kept));
            break;
        case Place::Fifo:
            EXPECT_TRUE(fs::is_fifo(kept));
            break;
        case Place::LoopingLink:
        case Place::DanglingLink:
            EXPECT_TRUE(fs::is_symlink(kept));
            break;
        }
    }
    // The last three are kept, the newest under ".bad".
    EXPECT_TRUE(std::filesystem::exists(path + ".1.bad"));
    EXPECT_EQ(Read(path + ".2.bad"), cases[cases.size() - 3].bytes);
    EXPECT_FALSE(std::filesystem::exists(path + ".3.bad"));
    // No file of the kind: nothing happens.
    m_app.boxes.clear();
    int mode = -1;
    int phase = -1;
    EXPECT_FALSE(m_doc->LoadResumeFile(mode, phase, 2));
    EXPECT_TRUE(m_app.boxes.empty());
}

TEST_F(GameFiles, ADamagedCharacterNeverCostsTheSuspendedGame)
{
    StartFreeGame();
    m_doc->OnSuspendExit();
    const std::string resume = SystemFile("!ResumF.TVG");
    ASSERT_TRUE(std::filesystem::exists(resume));
    const std::vector<uint8_t> suspended = Read(resume);
    m_doc.reset();
    m_frame.reset();
    // One of the four computers' files is cut short.
    const std::string chara = GetDataFolders().GetUserDataDir() + "COMP0001." + CPdatDoc::kComputerExt;
    std::vector<uint8_t> bytes = Read(chara);
    bytes.resize(bytes.size() / 2);
    Write(chara, bytes);

    // The engine's questions come as message boxes: each is kept and answered.
    std::vector<QString> asked;
    auto answer = QMessageBox::No;
    m_hostModal = [&](QDialog& dialog)
    {
        auto* box = dynamic_cast<QMessageBox*>(&dialog);
        if (box == nullptr)
            return 1;
        asked.push_back(box->text());
        return static_cast<int>(answer);
    };

    // Going back keeps the resume file as it was, and no new game starts.
    m_app.startMode = StartSwitches::kFree;
    Start();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Bruno")));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("COMP0001.KCC")));
    EXPECT_TRUE(asked[0].contains(QString::fromUtf8("壊れている")));
    EXPECT_EQ(Read(resume), suspended);
    EXPECT_EQ(m_doc->GetMode(), docmode::kScreens);
    EXPECT_FALSE(m_doc->GetEngine().IsRunning());
    EXPECT_EQ(m_app.startMode, StartSwitches::kNone);
    // The menus open as at any start; the resume file is still there.
    RunUntil([] { return false; }, 20, 50);
    EXPECT_EQ(Read(resume), suspended);
    m_doc.reset();
    m_frame.reset();

    // Seating the default character in its place resumes the game.
    asked.clear();
    answer = QMessageBox::Yes;
    m_app.startMode = StartSwitches::kFree;
    Start();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(m_doc->GetMode(), docmode::kLocalGame);
    EXPECT_TRUE(m_doc->GetEngine().IsRunning());
    int standIns = 0;
    for (int slot = 0; slot < CGameEngine::kSlots; ++slot)
        standIns += m_doc->GetEngine().View().IsStandInChara(slot) ? 1 : 0;
    EXPECT_EQ(standIns, 1);
}

TEST_F(GameFiles, AFailedSaveNamesTheFileAndTheCause)
{
    StartOnScreens();
    // The name leaves no room for the temporary file's longer one beside it.
    const std::string path = SystemFile(std::string(245, 'g') + ".TVG");
    m_app.boxes.clear();
    EXPECT_FALSE(m_doc->SaveGameFile(path));
    ASSERT_EQ(Boxes(4735), 1);
    const QString& text = m_app.boxes.back().text;
    EXPECT_TRUE(text.contains(QString::fromStdString(path)));
    EXPECT_GT(text.size(), tvres::LoadString(4735).size() + static_cast<qsizetype>(path.size()) + 4);
}

TEST_F(GameFiles, AMissingFolderIsMadeOnlyWhenTheUserAgrees)
{
    StartOnScreens();
    const std::string path = GetDataFolders().GetWorkDir() + "New/Slot.TVG";
    EXPECT_FALSE(m_doc->SaveGameFile(path));
    EXPECT_EQ(Boxes(4713), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    m_app.answers[4713] = kAnswerYes;
    EXPECT_TRUE(m_doc->SaveGameFile(path));
    EXPECT_EQ(Read(path).size(), 49u);
    // A folder in the target's place cannot be replaced; nothing changes.
    std::filesystem::create_directories(SystemFile("Dir.TVG"));
    EXPECT_FALSE(m_doc->SaveGameFile(SystemFile("Dir.TVG")));
    EXPECT_EQ(Boxes(4719), 1);
    EXPECT_TRUE(std::filesystem::is_directory(SystemFile("Dir.TVG")));
}

TEST_F(GameFiles, SuspendingLeavesTheResumeFileOfWhatRuns)
{
    // A free game: its resume file, and the program ends.
    StartFreeGame();
    m_doc->OnSuspendExit();
    EXPECT_TRUE(std::filesystem::exists(SystemFile("!ResumF.TVG")));
    EXPECT_EQ(Read(SystemFile("!ResumF.TVG"))[17], gamefile::kKindGame);
    EXPECT_TRUE(m_doc->IsShutdownDone());
    EXPECT_TRUE(m_doc->CanCloseFrame());
    m_doc.reset();
    m_frame.reset();

    // The next FREE start continues it.
    ExpectAFreeStartResumes();
    m_doc.reset();
    m_frame.reset();
    std::filesystem::remove(SystemFile("!ResumF.TVG"));

    // The main menu and a demonstration leave nothing.
    for (bool demo : {false, true})
    {
        SCOPED_TRACE(demo);
        if (demo)
        {
            Start();
            ASSERT_TRUE(m_doc->Screens().IsAttract());
            m_doc->SetupNewGame();
        }
        else
            StartOnScreens();
        m_doc->OnSuspendExit();
        EXPECT_TRUE(m_doc->IsShutdownDone());
        for (int kind = 0; kind < gamefile::kResumeKinds; ++kind)
            EXPECT_FALSE(
                std::filesystem::exists(SystemFile(std::string(gamefile::ResumeName(kind)) + ".TVG")));
        m_doc.reset();
        m_frame.reset();
    }
}

// A game suspended in the middle of a hand comes back on the table it left: the wall stands where it
// stood, broken where the hand's dice broke it, with the dora indicator on its stack and the draws
// going on from the same end.
TEST_F(GameFiles, ASuspendedGameComesBackWithItsWallAsItStood)
{
    static std::unique_ptr<CGraphicsModule> graphics;
    if (!graphics)
    {
        ASSERT_EQ(CGraphicsModule::Open(TV_GRAPHICS_MODULE, graphics), CGraphicsModule::OpenResult::Ok);
    }
    m_app.graphics = graphics.get();
    StartFreeGame();
    const auto drawWall = [this]
    {
        CGameScreen* screen = m_doc->GetScreenHost().GetGameScreen();
        CDibPicture picture;
        if (screen == nullptr || !picture.Create(screen->GetTableWidth(), screen->GetTableHeight(), 16))
            return QImage();
        EngineRect drawn;
        screen->Redraw(picture, CGameScreen::kWallBits, &drawn);
        return CSurfacePainter::ToImage(picture);
    };
    // Some tiles into a hand whose wall is broken on another side than the first, while the
    // screen shows what the table holds.
    CGameEngine& first = m_doc->GetEngine();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            const WallCopy& wall = first.GetShownCopy().wall;
            return m_doc->GetScreenHost().GetGameScreen() != nullptr && wall.present && wall.remaining < 66 &&
                   wall.remaining > 40 && first.GetSequence().GetWaremeSide() != 0 &&
                   wall == first.GetIncomingCopy().wall;
        },
        20, 60000));
    const WallCopy suspended = first.GetShownCopy().wall;
    const int side = first.GetSequence().GetWaremeSide();
    const int count = first.GetSequence().GetWaremeCount();
    const QImage before = drawWall();
    ASSERT_FALSE(before.isNull());
    m_doc->OnSuspendExit();
    ASSERT_TRUE(std::filesystem::exists(SystemFile("!ResumF.TVG")));
    m_doc.reset();
    m_frame.reset();

    m_app.startMode = StartSwitches::kFree;
    Start();
    CGameEngine& resumed = m_doc->GetEngine();
    ASSERT_TRUE(RunUntil(
        [&] {
            return m_doc->GetScreenHost().GetGameScreen() != nullptr &&
                   resumed.GetShownCopy().wall == suspended;
        },
        20, 2000));
    EXPECT_EQ(resumed.GetSequence().GetWaremeSide(), side);
    EXPECT_EQ(resumed.GetSequence().GetWaremeCount(), count);
    EXPECT_TRUE(drawWall() == before) << "the wall is drawn otherwise than before the suspension";
}

// A speed chosen in a game is the settings' own at once: leaving by 中断終了 keeps it as a normal exit does,
// and the next start plays at it.
TEST_F(GameFiles, ASpeedChosenInAGameOutlivesItsSuspension)
{
    StartFreeGame();
    m_doc->FrameClient().OnCommand(cmdid::kSpeedFirst + 4);
    EXPECT_EQ(m_doc->GetEngine().View().GetSpeed(), 4);
    m_doc->OnSuspendExit();
    EXPECT_EQ(m_app.settings.GetSystemOptions().GameSpeed, 4);
    m_doc.reset();
    m_frame.reset();
    m_app.startMode = StartSwitches::kFree;
    Start();
    EXPECT_EQ(m_doc->GetGameSpeed(), 4);
}

TEST_F(GameFiles, OnlyTheSuspendedGameDeletesItsResumeFile)
{
    StartFreeGame();
    ASSERT_TRUE(m_doc->SaveGameFile(SystemFile("Resume.TVG")));
    ASSERT_TRUE(m_doc->SaveGameFile(SystemFile("!ResumF.TVG")));
    m_doc.reset();
    m_frame.reset();
    const auto goneOn = [&]
    { return m_doc->GetEngine().IsRunning() && m_doc->GetEngine().GetResumeFlag() == 0; };

    // The save slot goes on; the suspended game stays for its own start.
    StartOnScreens();
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsInScreenMode(); }, 20, 50));
    m_doc->OnResume();
    ASSERT_TRUE(RunUntil(goneOn, 20, 500));
    EXPECT_TRUE(std::filesystem::exists(SystemFile("!ResumF.TVG")));
    EXPECT_TRUE(std::filesystem::exists(SystemFile("Resume.TVG")));
    m_doc.reset();
    m_frame.reset();

    // The suspended game, once resumed, is gone from the disk.
    m_app.startMode = StartSwitches::kFree;
    Start();
    ASSERT_EQ(m_doc->GetMode(), docmode::kLocalGame);
    ASSERT_TRUE(RunUntil(goneOn, 20, 500));
    EXPECT_FALSE(std::filesystem::exists(SystemFile("!ResumF.TVG")));
    EXPECT_TRUE(std::filesystem::exists(SystemFile("Resume.TVG")));
}

// The program itself (-FREE) on this test's data and settings folders, as a
// player starts it, but offscreen and with the built data; its process.
pid_t StartProgram(const std::filesystem::path& runtime)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        if (!text.starts_with("TILVAR_DATA=") && !text.starts_with("XDG_RUNTIME_DIR=") &&
            !text.starts_with("QT_QPA_PLATFORM="))
            env.push_back(text);
    }
    // A runtime folder of its own: the single-instance lock lies there.
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& text : env)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    char program[] = TV_TILVAR_PROGRAM;
    char free[] = "-FREE";
    char* argv[] = {program, free, nullptr};
    pid_t pid = -1;
    return ::posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// The program started as above, with a runtime folder of its own in root.
pid_t StartProgramIn(const std::filesystem::path& root)
{
    const std::filesystem::path runtime = root / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return StartProgram(runtime);
}

// Waits until done holds while the program runs, at most two minutes (a slow
// start); false when the program ended first (status says how) or the time
// ran out (the program is then killed). Either way the program is gone when
// the answer is false.
bool WaitWhileRunning(pid_t program, int& status, const std::function<bool()>& done)
{
    for (int i = 0; i < 2400; ++i)
    {
        if (::waitpid(program, &status, WNOHANG) == program)
            return false;
        if (done())
            return true;
        ::usleep(50000);
    }
    ::kill(program, SIGKILL);
    ::waitpid(program, &status, 0);
    return false;
}

// A signal that ends the program (the desktop session ending) during a
// resumed game, whose resume file is gone once it went on, keeps the game as
// 中断終了 does (what it keeps is 中断終了's choice, tested above), and the
// next start continues it: the signal comes to the program from outside.
TEST_F(GameFiles, AnEndingSignalKeepsTheRunningGameForTheNextStart)
{
    const std::string resume = SystemFile("!ResumF.TVG");
    StartFreeGame();
    m_doc->OnSuspendExit();
    m_doc.reset();
    m_frame.reset();
    ASSERT_TRUE(std::filesystem::exists(resume));

    const pid_t program = StartProgramIn(m_root.Path());
    ASSERT_GT(program, 0);
    int status = 0;
    const auto ended = [&] { return ::waitpid(program, &status, WNOHANG) == program; };
    // The resumed game went on once its resume file is gone.
    const bool running = WaitWhileRunning(program, status, [&] { return !std::filesystem::exists(resume); });
    ASSERT_TRUE(running) << "the resumed game did not go on before the program ended";
    ASSERT_EQ(::kill(program, SIGTERM), 0);
    bool gone = false;
    for (int i = 0; i < 1200 && !gone; ++i)
    {
        gone = ended();
        if (!gone)
            ::usleep(50000);
    }
    if (!gone)
    {
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
    }
    ASSERT_TRUE(gone) << "SIGTERM did not end the program";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "it ended as SIGTERM ends a program";
    ASSERT_TRUE(std::filesystem::exists(resume));
    EXPECT_EQ(Read(resume)[17], gamefile::kKindGame);

    ExpectAFreeStartResumes();
}

// A kill loses no more than its moment: the settings a first start writes
// (the table size for the screen, and so on) reach their file while the
// program runs, waiting in its first dialog, and stay there when it is
// killed; the next start finds them.
TEST_F(GameFiles, SettingsReachTheirFileBeforeAKill)
{
    const std::filesystem::path settings = m_root.Path() / "config" / "tilvar" / "tilvar.ini";
    ASSERT_FALSE(std::filesystem::exists(settings));
    const pid_t program = StartProgramIn(m_root.Path());
    ASSERT_GT(program, 0);
    int status = 0;
    // The file comes a second or so after the settings are read.
    const bool written = WaitWhileRunning(program, status,
                                          [&] {
                                              return std::filesystem::exists(settings) &&
                                                     !testsupport::ReadBytes(settings.string()).empty();
                                          });
    ASSERT_TRUE(written) << "the settings did not reach their file while the program ran";
    ::kill(program, SIGKILL);
    ::waitpid(program, &status, 0);
    platform::CIniSettingsStore store(settings, true);
    EXPECT_TRUE(store.ReadInt("Software\\Corvandel\\TILVAR\\6.0\\System", "Size").has_value());
    EXPECT_TRUE(store.ReadString("Software\\Corvandel\\TILVAR\\6.0\\System", "BGBmp").has_value());
}

// The desktop session ending (a logout) where the program may not ask: the
// running game is kept at once, and the window's close that ends the session
// asks nothing and keeps the game as it then stands.
TEST_F(GameFiles, TheSessionsEndKeepsTheRunningGameAndItsCloseAsksNothing)
{
    const std::string resume = SystemFile("!ResumF.TVG");
    StartFreeGame();
    const std::size_t boxes = m_app.boxes.size();
    EXPECT_TRUE(m_doc->OnSessionEnd(false));
    EXPECT_EQ(m_app.boxes.size(), boxes);
    ASSERT_TRUE(std::filesystem::exists(resume));
    EXPECT_EQ(Read(resume)[17], gamefile::kKindGame);
    std::filesystem::remove(resume);

    EXPECT_TRUE(ClosesWithoutAsking());
    EXPECT_EQ(m_app.boxes.size(), boxes);
    EXPECT_TRUE(std::filesystem::exists(resume)) << "the close keeps the game again";
    EXPECT_TRUE(m_doc->IsShutdownDone());
    m_doc.reset();
    m_frame.reset();
    ExpectAFreeStartResumes();
}

// Where the session lets the program ask: no stays in the game (the session's
// end is cancelled), yes keeps the game and ends.
TEST_F(GameFiles, TheSessionsEndAskedKeepsTheGameOnEitherAnswer)
{
    const std::string resume = SystemFile("!ResumF.TVG");
    StartFreeGame();
    m_app.answers[4211] = kAnswerNo;
    EXPECT_FALSE(m_doc->OnSessionEnd(true));
    EXPECT_EQ(Boxes(4211), 1);
    EXPECT_TRUE(m_doc->IsGameRunning());
    EXPECT_FALSE(std::filesystem::exists(resume));

    m_app.answers[4211] = kAnswerYes;
    EXPECT_TRUE(m_doc->OnSessionEnd(true));
    EXPECT_EQ(Boxes(4211), 2);
    ASSERT_TRUE(std::filesystem::exists(resume));
    // The session manager closes the window before the program has ended.
    EXPECT_TRUE(ClosesWithoutAsking());
    EXPECT_TRUE(m_doc->IsShutdownDone());
    m_doc.reset();
    m_frame.reset();
    ExpectAFreeStartResumes();
}

// The session manager may end the program without asking it to save first:
// its order to die reaches the program as the application told to quit from
// outside, and when its connection breaks (it crashed or was killed) the ICE
// library would end the program on the spot. Either way the game is kept at
// once, as an ending signal keeps it, and the program ends without a
// question that would hold the logout.
TEST_F(GameFiles, TheSessionManagerEndingTheProgramKeepsTheGameWithoutAsking)
{
    struct Case
    {
        const char* what;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"its order to die",
         []
         {
             QEvent quit(QEvent::Quit);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
         }},
        {"its connection broken",
         []
         {
             // The handler in place is the one the ICE library calls.
             const IceIOErrorHandler handler = IceSetIOErrorHandler(nullptr);
             IceSetIOErrorHandler(handler);
             ASSERT_NE(handler, nullptr);
             handler(nullptr);
         }},
    };
    const std::string resume = SystemFile("!ResumF.TVG");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartFreeGame();
        const std::size_t boxes = m_app.boxes.size();
        c.end();
        ASSERT_TRUE(std::filesystem::exists(resume)) << "kept at once";
        EXPECT_EQ(Read(resume)[17], gamefile::kKindGame);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_doc->IsShutdownDone(); }, 5000));
        EXPECT_EQ(m_app.boxes.size(), boxes);
        m_doc.reset();
        m_frame.reset();
        ExpectAFreeStartResumes();
        m_doc.reset();
        m_frame.reset();
        std::filesystem::remove(resume);
    }
}

// A checkpoint saves the session without ending it: the game it kept goes
// on, and its resume file must not outlive it, or the next start continues
// a game that was finished or given up. A suspension makes it the kept game.
TEST_F(GameFiles, ACheckpointsResumeFileLastsAsLongAsItsGame)
{
    const std::string resume = SystemFile("!ResumF.TVG");
    struct Case
    {
        const char* what;
        std::function<void(CTvDoc&)> then;
        bool kept;
    };
    const Case cases[] = {
        {"the game goes on in its hand", [](CTvDoc&) {}, true},
        {"the game is given up for the menus", [](CTvDoc& doc) { doc.BackToMenu(); }, false},
        {"the game ends", [](CTvDoc& doc) { doc.EndByCommand(); }, false},
        {"the game is suspended", [](CTvDoc& doc) { doc.OnSuspendExit(); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(resume);
        StartFreeGame();
        ASSERT_TRUE(m_doc->OnSessionEnd(false));
        ASSERT_TRUE(std::filesystem::exists(resume));
        c.then(*m_doc);
        RunUntil([] { return false; }, 20, 300);
        EXPECT_EQ(std::filesystem::exists(resume), c.kept);
        m_doc.reset();
        m_frame.reset();
    }
}

// A checkpoint's file holds the game at one moment. Once the game moves on
// from it, whatever the hand's count says, the file would take the player
// back to a hand or a match that is over: a mid-hand checkpoint's file goes
// at the hand's win or draw, a checkpoint's at a hand's end goes as the next
// hand begins (a repeated dealer's too) or the match's result comes. While
// the hand goes on, the file stays. A whole match of four computers shows
// each.
TEST_F(GameFiles, ACheckpointsResumeFileGoesOnceTheGameMovesOnFromItsMoment)
{
    const std::string resume = SystemFile("!ResumF.TVG");
    StartFreeGame();
    CGameEngine& engine = m_doc->GetEngine();
    // Where the table stands: the hands begun, and whether the hand is
    // played (not yet won or drawn) or over.
    struct Moment
    {
        int hands = -1;
        int handCount = -1;
        bool playing = false;
        bool over = false;
    };
    const auto now = [&]
    {
        Moment m;
        const CTakuGame* table = engine.GetTable();
        if (table == nullptr || !m_doc->IsGameRunning())
            return m;
        m.hands = table->GetHandsPlayed();
        m.handCount = table->GetHandCount();
        const int round = table->GetRoundState();
        m.playing = table->GetMatchState() == kMatchPlay && round >= kRoundDraw && round < kRoundTsumo;
        m.over = table->GetMatchState() == kMatchAfterHand;
        return m;
    };
    enum class Kept
    {
        None,
        MidHand,
        HandEnd
    };
    Kept kept = Kept::None;
    Moment at;
    int checkpointedHand = -1;
    std::map<std::string, int> movedOnBy;
    for (long step = 0; m_doc->GetMode() == docmode::kLocalGame && step < 400000; ++step)
    {
        m_clock.Advance(100);
        m_doc->OnIdleStep();
        const Moment m = now();
        if (kept == Kept::MidHand)
        {
            if (m.hands == at.hands && m.playing)
            {
                ASSERT_TRUE(std::filesystem::exists(resume)) << "the hand goes on; hand " << m.hands;
                continue;
            }
            const int round = engine.GetTable()->GetRoundState();
            const std::string what = m.hands != at.hands ? "the next hand"
                                     : round == kRoundExhaustiveDraw || round == kRoundAbortiveDraw ? "a draw"
                                                                                                    : "a win";
            ++movedOnBy[what];
            ASSERT_FALSE(std::filesystem::exists(resume)) << "moved on by " << what << "; hand " << at.hands;
            kept = Kept::None;
        }
        else if (kept == Kept::HandEnd)
        {
            if (m.hands == at.hands && m.over)
            {
                ASSERT_TRUE(std::filesystem::exists(resume)) << "the hand's end is shown; hand " << m.hands;
                continue;
            }
            const std::string what = m.hands < 0 || m.hands == at.hands ? "the match's result"
                                     : m.handCount == at.handCount      ? "a repeated dealer"
                                                                        : "the next dealer";
            ++movedOnBy[what];
            ASSERT_FALSE(std::filesystem::exists(resume)) << "moved on by " << what << "; hand " << at.hands;
            kept = Kept::None;
        }
        // A checkpoint a few steps into each hand, and one at its end.
        if (kept == Kept::None && m.playing && checkpointedHand != m.hands)
        {
            checkpointedHand = m.hands;
            ASSERT_TRUE(m_doc->OnSessionEnd(false));
            ASSERT_TRUE(std::filesystem::exists(resume));
            kept = Kept::MidHand;
            at = m;
        }
        else if (kept == Kept::None && m.over && checkpointedHand == m.hands)
        {
            checkpointedHand = -2 - m.hands;
            ASSERT_TRUE(m_doc->OnSessionEnd(false));
            ASSERT_TRUE(std::filesystem::exists(resume));
            kept = Kept::HandEnd;
            at = m;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(resume));
    for (const char* what : {"a win", "a draw", "a repeated dealer", "the next dealer", "the match's result"})
        EXPECT_GT(movedOnBy[what], 0) << what;
}

TEST_F(GameFiles, TheSetupNeedsEnoughCharacters)
{
    struct Case
    {
        int users;
        int computers;
        int message; // 0: the game may start
    };
    const std::vector<Case> cases = {{0, 2, 4729}, {0, 3, 4729}, {0, 4, 0},
                                     {1, 2, 4730}, {1, 3, 0},    {1, 4, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.users) + " users, " + std::to_string(c.computers) + " computers");
        std::filesystem::remove_all(GetDataFolders().GetUserDataDir());
        std::filesystem::create_directories(GetDataFolders().GetUserDataDir());
        AddComputers(c.computers);
        AddUsers(c.users);
        m_app.settings.SetCurrentUser(c.users ? "User1" : "");
        StartOnScreens();
        Doc().memberNames = c.users ? std::vector<std::string>{"Alba", "Bruno", "Celia"}
                                    : std::vector<std::string>{"Alba", "Bruno", "Celia", "Dario"};
        m_app.boxes.clear();
        EXPECT_EQ(m_doc->SetupNewGame(), c.message == 0);
        EXPECT_EQ(Boxes(c.message), c.message ? 1 : 0);
        EXPECT_EQ(Doc().memberCalls, c.message ? 0 : 1);
        m_doc.reset();
        m_frame.reset();
    }
}

TEST_F(GameFiles, ShiftAndTheStartSwitchChooseWithoutTheDialog)
{
    AddComputers(5);
    AddUsers(1);
    m_app.settings.SetCurrentUser("User1");
    StartOnScreens();
    // Shift without a stored choice: the dialog is shown all the same.
    m_app.shift = true;
    Doc().memberNames = {"Alba", "Bruno", "Celia"};
    EXPECT_TRUE(m_doc->SetupNewGame());
    EXPECT_EQ(Doc().memberCalls, 1);

    memberchoice::StoredChoice stored;
    stored.names = {"Elsa", "Dario", "Alba"};
    memberchoice::SaveChoice(m_app.store, stored);
    EXPECT_TRUE(m_doc->SetupNewGame());
    EXPECT_EQ(Doc().memberCalls, 1);
    EXPECT_EQ(m_doc->GetMemberSelection().names[0], "Elsa");
    EXPECT_EQ(m_doc->GetMemberSelection().userPlays, 1);

    // A start switch with a stored name gone picks at random instead.
    m_app.shift = false;
    stored.names = {"Gone", "Dario", "Alba"};
    memberchoice::SaveChoice(m_app.store, stored);
    m_app.startMode = StartSwitches::kLocal;
    EXPECT_TRUE(m_doc->SetupNewGame());
    EXPECT_EQ(Doc().memberCalls, 1);
    EXPECT_EQ(m_doc->GetMemberSelection().count, 3);
    EXPECT_EQ(m_app.startMode, StartSwitches::kNone);

    // Without a switch the dialog decides; cancelling ends the setup.
    Doc().memberAnswer = IDCANCEL;
    EXPECT_FALSE(m_doc->SetupNewGame());
    EXPECT_EQ(Doc().memberCalls, 2);
}

TEST_F(GameFiles, AFirstFreeStartMakesThePlayersCharacterAndSeatsThem)
{
    AddComputers(4);
    StartOnScreens();
    ASSERT_EQ(GetCharCatalog().GetUserCount(), 0);
    // The profile refused: no game, and nothing stored that would seat four
    // computers from now on.
    Doc().profileAnswer = 1;
    m_app.startMode = StartSwitches::kFree;
    EXPECT_FALSE(m_doc->SetupNewGame());
    EXPECT_EQ(Boxes(4704), 1);
    EXPECT_EQ(memberchoice::LoadStoredChoice(m_app.store, GetCharCatalog()).compOnly, 0);

    // The profile made: the player sits at the table with three computers,
    // and the member dialog will offer the same.
    Doc().profileAnswer = 0;
    m_app.startMode = StartSwitches::kFree;
    EXPECT_TRUE(m_doc->SetupNewGame());
    EXPECT_EQ(Doc().memberCalls, 0);
    EXPECT_EQ(GetCharCatalog().GetUserCount(), 1);
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "ユーザー");
    EXPECT_EQ(m_doc->GetMemberSelection().userPlays, 1);
    EXPECT_EQ(m_doc->GetMemberSelection().count, 3);
    EXPECT_EQ(memberchoice::LoadStoredChoice(m_app.store, GetCharCatalog()).compOnly, 0);
}

TEST_F(GameFiles, ADemonstrationPicksFourWithoutTheDialog)
{
    AddComputers(6);
    AddUsers(1);
    Start();
    ASSERT_TRUE(m_doc->Screens().IsAttract());
    EXPECT_TRUE(m_doc->SetupNewGame());
    EXPECT_EQ(Doc().memberCalls, 0);
    EXPECT_EQ(m_doc->GetMemberSelection().count, 4);
    EXPECT_EQ(m_doc->GetMemberSelection().userPlays, 0);
}

TEST_F(GameFiles, TheUserCharacterIsCheckedAndChosen)
{
    AddComputers(3);
    AddUsers(2);
    m_app.settings.SetCurrentUser("Deleted");
    StartOnScreens();
    // The deleted user is cleared and the user asked; No ends the check.
    EXPECT_FALSE(m_doc->CheckUserCharacter());
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "");
    EXPECT_EQ(Boxes(4705), 1);
    // Yes and a chosen user.
    m_app.answers[4705] = kAnswerYes;
    Doc().userAnswer = IDOK;
    Doc().userPick = "User2";
    EXPECT_TRUE(m_doc->CheckUserCharacter());
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "User2");
}

TEST_F(GameFiles, TheFirstUserCharacterIsMadeOnTheMainMenu)
{
    StartOnScreens();
    Doc().profileAnswer = 1;
    m_doc->EnsureUserCharacter();
    EXPECT_EQ(GetCharCatalog().GetUserCount(), 0);
    Doc().profileAnswer = 0;
    m_doc->EnsureUserCharacter();
    ASSERT_EQ(GetCharCatalog().GetUserCount(), 1);
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "ユーザー");
    CPdatDoc made;
    ASSERT_TRUE(made.OpenByName("ユーザー", 0));
    EXPECT_EQ(made.GetFaceName(), "U02");
    EXPECT_EQ(made.GetSex(), 0);
    // With a user but no current one the user is asked to choose.
    m_app.settings.SetCurrentUser("");
    m_doc->EnsureUserCharacter();
    EXPECT_EQ(Doc().userCalls, 1);
}

// An earlier version marked the person's own character as a network
// player's when they hosted a lobby with it: the next start asked for a new
// user character and refused its name. The character the settings name is
// the user's again, whole; another network player's character is not.
TEST_F(GameFiles, TheUsersCharacterThatHostingMarkedAsANetworkPlayersIsTheirsAgain)
{
    AddComputers(3);
    const auto save = [](const std::string& name, const std::string& title)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(1);
        doc.SetRemote(1);
        doc.SetRating(1234);
        ASSERT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + title + "." + CPdatDoc::kUserExt));
    };
    save("Hana", "HANA0000");
    save("Guest", "GUEST000");
    GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    m_app.settings.SetCurrentUser("Hana");
    StartOnScreens();
    Doc().profileAnswer = 1; // a new user character would not be made
    m_doc->EnsureUserCharacter();
    EXPECT_EQ(GetCharCatalog().GetUserCount(), 1);
    EXPECT_TRUE(GetCharCatalog().IsUserName("Hana"));
    EXPECT_FALSE(GetCharCatalog().IsUserName("Guest"));
    EXPECT_EQ(Doc().userCalls, 0);
    EXPECT_TRUE(m_doc->CheckUserCharacter());
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "Hana");
    EXPECT_EQ(Boxes(4704) + Boxes(4705), 0);
    CPdatDoc hana;
    ASSERT_TRUE(hana.OpenByName("Hana", 0));
    EXPECT_EQ(hana.IsRemote(), 0);
    EXPECT_EQ(hana.GetRating(), 1234);
}

// The reclaim runs once: later, a network player's character under the
// user's name is a guest's who registered the name after the person's own
// character was deleted, and the deletion itself clears the setting.
TEST_F(GameFiles, AGuestUnderTheNameOfADeletedUserCharacterKeepsTheirCharacter)
{
    AddComputers(3);
    const auto save = [](const std::string& name, int remote)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(1);
        doc.SetRemote(remote);
        ASSERT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + "HANA0000." + CPdatDoc::kUserExt));
    };
    save("Hana", 0);
    GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    m_app.settings.SetCurrentUser("Hana");
    StartOnScreens();
    EXPECT_TRUE(m_doc->CheckUserCharacter());

    // The person deletes their character in the character manager.
    std::filesystem::remove(GetDataFolders().GetUserDataDir() + "HANA0000." + CPdatDoc::kUserExt);
    m_doc->ForgetMissingCurrentUser();
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "");

    // A guest registers the freed name on this host; a setting that still
    // names it (an older version kept it) does not make it the person's.
    save("Hana", 1);
    m_app.settings.SetCurrentUser("Hana");
    EXPECT_FALSE(m_doc->CheckUserCharacter());
    EXPECT_EQ(Boxes(4704), 1);
    CPdatDoc guest;
    ASSERT_TRUE(guest.OpenByName("Hana", 0));
    EXPECT_EQ(guest.IsRemote(), 1);
    EXPECT_FALSE(GetCharCatalog().IsUserName("Hana"));
}

TEST_F(GameFiles, CommandsAreEnabledByWhatRuns)
{
    struct Case
    {
        int id;
        bool screens;
        bool game;
    };
    const std::vector<Case> cases = {
        {32771, true, false}, {32787, true, false},  {32840, true, false},  {32838, true, true},
        {32772, false, true}, {32774, false, true},  {32789, false, true},  {32799, true, true},
        {32800, true, true},  {32812, false, true},  {32818, false, true},  {32815, false, false},
        {32904, false, true}, {32781, true, true},   {32785, true, true},   {32822, true, false},
        {32841, true, false}, {39873, false, false}, {32804, false, false}, {32810, true, true},
    };
    StartOnScreens();
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsInScreenMode(); }, 20, 50));
    for (const Case& c : cases)
    {
        bool enabled = false;
        bool checked = false;
        m_doc->FrameClient().UpdateCommand(c.id, enabled, checked);
        EXPECT_EQ(enabled, c.screens) << c.id << " on the screens";
    }
    bool enabled = false;
    bool checked = false;
    m_doc->FrameClient().UpdateCommand(32773, enabled, checked);
    EXPECT_FALSE(enabled);
    Write(SystemFile("Resume.TVG"), gamefile::MakeHeader(gamefile::kKindGame, {}));
    m_doc->FrameClient().UpdateCommand(32773, enabled, checked);
    EXPECT_TRUE(enabled);
    m_doc.reset();
    m_frame.reset();

    StartFreeGame();
    for (const Case& c : cases)
    {
        m_doc->FrameClient().UpdateCommand(c.id, enabled, checked);
        EXPECT_EQ(enabled, c.game) << c.id << " in a free game";
    }
    // Speeds reach the engine and are checked.
    m_doc->FrameClient().OnCommand(32808);
    EXPECT_EQ(m_doc->GetEngine().View().GetSpeed(), 3);
    m_doc->FrameClient().UpdateCommand(32808, enabled, checked);
    EXPECT_TRUE(checked);
    m_doc->FrameClient().UpdateCommand(32805, enabled, checked);
    EXPECT_FALSE(checked);
    // A fixed music variant is checked; choosing it again changes nothing.
    m_doc->FrameClient().OnCommand(32830);
    m_doc->FrameClient().UpdateCommand(32830, enabled, checked);
    EXPECT_TRUE(checked);
    m_doc->FrameClient().OnCommand(32830);
    m_doc->FrameClient().UpdateCommand(32827, enabled, checked);
    EXPECT_FALSE(checked);
    // The save slot is written from the free game.
    m_doc->FrameClient().OnCommand(32774);
    EXPECT_EQ(Read(SystemFile("Resume.TVG"))[17], gamefile::kKindGame);
}

TEST_F(GameFiles, TheSettingsCommandsOpenTheirDialogs)
{
    StartOnScreens();
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsInScreenMode(); }, 20, 50));
    // The network settings are dialog 249.
    std::vector<unsigned> dialogs;
    CPalDialog::SetModalRunner(
        [&](CPalDialog& dialog)
        {
            dialogs.push_back(dialog.GetTemplateId());
            return static_cast<int>(QDialog::Rejected);
        });
    m_doc->FrameClient().OnCommand(32810);
    EXPECT_EQ(dialogs, std::vector<unsigned>{249});
    // The system settings sheet opens through the engine; the test closes it.
    bool sheetShown = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           if (auto* sheet =
                                   qobject_cast<CSystemPropertySheet*>(QApplication::activeModalWidget()))
                           {
                               sheetShown = true;
                               sheet->close();
                           }
                       });
    m_doc->FrameClient().OnCommand(32785);
    EXPECT_TRUE(sheetShown);
}

TEST_F(GameFiles, TheSoundDialogOfAGameGoesThroughTheEngine)
{
    // The sound library's silent output makes a device on any machine.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    StartFreeGame();
    bool enabled = false;
    bool checked = false;
    m_doc->FrameClient().UpdateCommand(32801, enabled, checked);
    if (!enabled)
        GTEST_SKIP() << "no sound device";
    m_doc->FrameClient().OnCommand(32801);
    // The engine's sound settings run the dialog through the screen host and
    // reload the seats' voices after it.
    EXPECT_EQ(Doc().soundDialogs, 1);
}

TEST_F(GameFiles, TheCharacterManagerTakesTheStoredOrder)
{
    WriteProfileInt(m_app.store, regkey::kSystem, "Updown", 1);
    WriteProfileInt(m_app.store, regkey::kSystem, "Subitem", 2);
    StartOnScreens();
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsInScreenMode(); }, 20, 50));
    int shown = 0;
    CPalDialog::SetModalRunner(
        [&](CPalDialog& dialog)
        {
            if (auto* manage = dynamic_cast<CCharManageDlg*>(&dialog))
            {
                ++shown;
                EXPECT_TRUE(manage->IsDescending());
                EXPECT_EQ(manage->GetSortKey(), 2);
            }
            return static_cast<int>(QDialog::Rejected);
        });
    m_doc->FrameClient().OnCommand(32780);
    EXPECT_EQ(shown, 1);
}

TEST_F(GameFiles, DeclarationsStayOffInADemonstration)
{
    AddComputers(4);
    m_app.AddPicture(140, *SolidPicture(640, 480, 0x00808080u), m_root.Path());
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kOpening));
    m_clock.Advance(CScreensMode::kOpeningMs);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }));
    ASSERT_TRUE(m_doc->GetEngine().IsDemo());
    for (int id : {32775, 32776, 32777, 32778, 32779, 32839, 32789})
    {
        bool enabled = true;
        bool checked = false;
        m_doc->FrameClient().UpdateCommand(id, enabled, checked);
        EXPECT_FALSE(enabled) << id;
    }
}
} // namespace
