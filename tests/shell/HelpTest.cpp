/*
 * Tests the help system from the mapping of an id up to what a user sees on screen. The mapping
 * test checks help::Map alone: an id and a command go in; a help file, a command and a page id
 * come out. The window tests then run that route through App().WinHelp, F1 or Shift+F1 against a
 * small tree of HTML pages in a temporary folder, and look at the window or pop-up that results.
 * Two tests read the built pages under TV_HELP_DIR instead. Tests that press keys must call
 * InstallHelpKeys first, and those that run a modal dialog do their work inside its event loop.
 */
#include "chareditor/CharCreateDlg.h"
#include "chareditor/CharDeleteDlg.h"
#include "chareditor/CharManageDlg.h"
#include "chareditor/CharPPMain.h"
#include "chareditor/CharPPStatThink.h"
#include "chareditor/CharPPStats.h"
#include "chareditor/CharPPThink.h"
#include "chareditor/CharProfileDlg.h"
#include "chareditor/CharRecordPages.h"
#include "chareditor/CharSettingDlg.h"
#include "chareditor/CondEditAgariPage.h"
#include "chareditor/CondEditConditionPage.h"
#include "chareditor/CondEditOriPage.h"
#include "chareditor/CondEditPolicyPage.h"
#include "chareditor/CondEditReachPage.h"
#include "chareditor/FaceSelectDlg.h"
#include "chareditor/MoveDlg.h"
#include "chareditor/OverwriteDlg.h"
#include "chareditor/ThinkDlg.h"
#include "chareditor/UserCharProfileDlg.h"
#include "chareditor/VoiceDlg.h"
#include "chareditor/YomiDlg.h"
#include "net/ui/ChangePasswordDlg.h"
#include "net/ui/HostSettingDlg.h"
#include "net/ui/NetBox.h"
#include "net/ui/NetLoginDlg.h"
#include "net/ui/NetSettingDlg.h"
#include "net/ui/NewPasswordDlg.h"
#include "net/ui/OpponentChoiceDlg.h"
#include "net/ui/PasswordDlg.h"
#include "net/ui/PlayerCheckDlg.h"
#include "net/ui/WatchGroupDlg.h"
#include "platform/MemorySettingsStore.h"
#include "records/HelpMap.h"
#include "records/Profile.h"
#include "ruletools/FuDisplayDlg.h"
#include "ruletools/RankingDlg.h"
#include "ruletools/ScoreQuizDlg.h"
#include "ruletools/VsHumanRecordDlg.h"
#include "ruletools/YakuPickDlg.h"
#include "ruletools/YakumanRecDlg.h"
#include "screen/AssistantPanel.h"
#include "screen/GameResultDlg.h"
#include "screen/NoticeDlg.h"
#include "screen/PinchuiDlg.h"
#include "screen/RepeatPanel.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/WinDetailDlg.h"
#include "screen/WinResultDlg.h"
#include "shell/AssistSelectDlg.h"
#include "shell/HelpWindow.h"
#include "shell/MemberSelectDlg.h"
#include "shell/SystemDispPage.h"
#include "shell/SystemGamePage.h"
#include "shell/UserCharaSelectDlg.h"
#include "widgets/AkaPaiSelectDlg.h"
#include "widgets/ControlId.h"
#include "widgets/DeleteReadOnlyDlg.h"
#include "widgets/GameExitDlg.h"
#include "widgets/LeaveParlourDlg.h"
#include "widgets/LineInputDlg.h"
#include "widgets/OpenRiichiDlg.h"
#include "widgets/PaiSelectDlg.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/RegisterNameDlg.h"
#include "widgets/SoundDlg.h"
#include "widgets/WidgetHost.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

#include "editors/rules/ImportYakuDlg.h"
#include "editors/rules/LocalRuleDlg.h"
#include "editors/rules/RuleHanchan.h"
#include "editors/rules/RuleKyoku.h"
#include "editors/rules/RuleUma.h"
#include "editors/rules/StackYakuDlgs.h"
#include "editors/rules/YakuChoiceDlgs.h"
#include "editors/rules/YakuClearDlg.h"
#include "editors/rules/YakuManageDlg.h"
#include "editors/rules/YakuPropN.h"
#include "editors/rules/YakuPropOther.h"
#include "editors/rules/YakuTestDlg.h"
#include "editors/rules/YakuWizard.h"
#include "tests/shell/AppFixture.h"

// Fontconfig keeps its caches for the life of the process; they are not
// leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// Map may change all three parts of a request: it picks the file, can swap the command between
// pop-up and window, and can replace the id. The table fixes one expected answer per input, so a
// change to the id ranges shows up here before it reaches the window tests.
TEST(HelpMap, ContextIdsGoToTheirFilesAndCommands)
{
    // The first three fields are the arguments of help::Map, the rest its expected answer. For a
    // row with ignored set the last three fields are placeholders, since the loop stops comparing
    // after the ignored flag.
    struct Case
    {
        uint32_t id;
        uint32_t command;
        bool prompt;
        bool ignored;
        const char* file;
        uint32_t expectedCommand;
        uint32_t expectedId;
    };
    // Neighbouring ids can part ways: 243 is a pop-up from T6GLOSS.HLP, while 244 is a window from
    // TILVAR6.HLP, and 2 goes to T6YAKU.HLP although 1 and 243 go to the glossary. The prompt flag
    // matters for 0x20064, which is 0x20000 + 100: without it the request becomes kFinder with id
    // 0, with it the request is dropped.
    const Case cases[] = {
        {1, help::kContext, false, false, "T6GLOSS.HLP", help::kContextPopup, 1},
        {243, help::kContext, false, false, "T6GLOSS.HLP", help::kContextPopup, 243},
        {244, help::kContext, false, false, "TILVAR6.HLP", help::kContext, 244},
        {250, help::kContext, false, false, "TILVAR6.HLP", help::kContext, 250},
        {2, help::kContext, false, false, "T6YAKU.HLP", help::kContextPopup, 2},
        {500, help::kContextPopup, false, false, "T6YAKU.HLP>sec04", help::kContext, 500},
        {3, help::kFinder, false, false, "T6BEGIN.HLP", help::kFinder, 3},
        {650, help::kContextPopup, false, false, "T6BEGIN.HLP", help::kContext, 650},
        {0x2008D, help::kContextPopup, false, false, "T6BEGIN.HLP", help::kContext, 0x2008D},
        {0x20064, help::kContext, false, false, "TILVAR6.HLP", help::kFinder, 0},
        {0x20064, help::kContext, true, true, "", 0, 0},
        {333, help::kContext, false, false, "TILVAR6.HLP", help::kContextPopup, 333},
        {0x10000 + 32785, help::kContext, false, false, "TILVAR6.HLP", help::kContextPopup, 0x10000 + 32785},
        {0x20000 + 150, help::kContext, false, false, "TILVAR6.HLP", help::kContext, 0x20000 + 150},
        {0x30000, help::kContext, false, true, "", 0, 0},
        // A quit stays a quit whichever file the id chooses.
        {1, help::kQuit, false, false, "T6GLOSS.HLP", help::kQuit, 1},
        {2, help::kQuit, false, false, "T6YAKU.HLP", help::kQuit, 2},
        {0, help::kQuit, false, false, "TILVAR6.HLP", help::kQuit, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id 0x" << std::hex << c.id << (c.prompt ? " with prompt" : ""));
        const help::Target t = help::Map(c.id, c.command, c.prompt);
        EXPECT_EQ(t.ignored, c.ignored);
        // An ignored request has no file, command or id worth comparing.
        if (c.ignored)
            continue;
        EXPECT_EQ(t.file, c.file);
        EXPECT_EQ(t.command, c.expectedCommand);
        EXPECT_EQ(t.id, c.expectedId);
    }
    // A folder name is the file name in lower case without its extension, and without the part
    // from the > sign on, so both spellings of a file that Map can return lead to one folder on
    // disk.
    EXPECT_EQ(help::FolderOf("T6YAKU.HLP>sec04"), "t6yaku");
    EXPECT_EQ(help::FolderOf("TILVAR6.HLP"), "tilvar6");
}

namespace
{
// Gives each test its own help folder with a glossary and a main part. Pages are named by decimal
// id, so 131172.html answers id 0x20064 (131072 + 100). Neither 250.html nor a page for the leave
// dialog is written here; tests rely on such gaps to reach the index, or fill them with Write.
class Help : public AppTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // folder to write its pages in.
        ASSERT_TRUE(m_dir.isValid());
        const QString gloss = m_dir.path() + QStringLiteral("/t6gloss");
        const QString main = m_dir.path() + QStringLiteral("/tilvar6");
        QDir().mkpath(gloss);
        QDir().mkpath(main);
        Write(gloss + QStringLiteral("/243.html"),
              "<html><head><title>Dora</title></head><body>ドラの説明</body></html>");
        // The topics comment is a marker that the help window replaces with a list of the folder's
        // pages. Without it the index would show just its own text, and the tests that look for
        // Main and Tool there would find nothing to click.
        Write(gloss + QStringLiteral("/index.html"), "<html><body>用語集<!-- topics --></body></html>");
        Write(main + QStringLiteral("/index.html"), "<html><body>目次<!-- topics --></body></html>");
        Write(main + QStringLiteral("/131172.html"),
              "<html><head><title>Main</title></head><body>メイン画面</body></html>");
        Write(main + QStringLiteral("/300.html"),
              "<html><head><title>Tool</title></head><body>道具</body></html>");
        // The folder is handed over with a trailing slash.
        App().SetHelpDir(m_dir.path() + QLatin1Char('/'));
    }
    void TearDown() override
    {
        // Closes whatever help the test left open, so that no window goes on showing a page from
        // the temporary folder.
        App().WinHelp(1, help::kQuit);
        // A test that fails in the middle of a help pick leaves the busy cursor set; this puts the
        // arrow back.
        App().RestoreArrowCursor();
        // m_dir removes its folder when the fixture is destroyed, which comes after TearDown, so
        // the application must let go of the path first.
        App().SetHelpDir({});
    }

    // Creates or overwrites one page. The folder must exist already, since QFile does not create
    // it. The assertion leaves just this helper when the file cannot be opened; the calling test
    // carries on and fails where it misses the page.
    static void Write(const QString& path, const char* text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir m_dir;
};
} // namespace

// Id 243 maps to the glossary as a pop-up, so this covers the path from WinHelp through the map to
// a CHelpWindow of the pop-up kind, then its closing and its size.
TEST_F(Help, APopupIdOpensItsPageByThePointer)
{
    App().WinHelp(243, help::kContext);
    CHelpWindow* popup = App().GetHelpPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKind(), CHelpWindow::Kind::Popup);
    EXPECT_TRUE(popup->GetShownFile().endsWith(QStringLiteral("t6gloss/243.html")));
    EXPECT_TRUE(popup->Browser()->toPlainText().contains(QStringLiteral("ドラの説明")));
    // Quitting with the glossary's own id closes the pop-up.
    App().WinHelp(1, help::kQuit);
    // Closing may hide the window first and delete it later, so after the events have run either a
    // null pointer or a hidden window counts as closed. The same pair of conditions is used for
    // the main help window below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(App().GetHelpPopup() == nullptr || !App().GetHelpPopup()->isVisible());
    // Opens a pop-up again after the quit, so the request for 242 below arrives while an earlier
    // one is up with a much shorter text.
    App().WinHelp(243, help::kContext);

    // A paragraph of a few lines: the pop-up takes the height of its text at
    // its own width, not at the width of a browser not yet shown.
    QString text;
    // Eight sentences without a break wrap to a few lines at the pop-up's width. Laid out in a
    // much narrower browser they would wrap to many more, and the height would pass the limit of
    // 300 checked below.
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("河に捨てた牌は取り戻せません。");
    Write(m_dir.path() + QStringLiteral("/t6gloss/242.html"),
          (QStringLiteral("<html><head><title>River</title></head><body><p>") + text +
           QStringLiteral("</p></body></html>"))
              .toUtf8()
              .constData());
    App().WinHelp(242, help::kContext);
    ASSERT_NE(App().GetHelpPopup(), nullptr);
    EXPECT_LT(App().GetHelpPopup()->height(), 300);
    EXPECT_TRUE(App().GetHelpFilePath().endsWith(QStringLiteral("T6GLOSS.HLP")));
}

// Id 250 maps to the main help, where the fixture writes no 250.html. The window must then fall
// back to index.html of the same folder rather than stay empty.
TEST_F(Help, AMissingPageShowsTheIndexWithItsTopicsAndQuitClosesTheWindow)
{
    App().WinHelp(250, help::kContext);
    CHelpWindow* window = App().GetHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetKind(), CHelpWindow::Kind::Window);
    EXPECT_TRUE(window->GetShownFile().endsWith(QStringLiteral("tilvar6/index.html")));
    const QString text = window->Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("目次")));
    EXPECT_TRUE(text.contains(QStringLiteral("Main"))) << "the index lists the folder's pages by title";
    EXPECT_TRUE(text.contains(QStringLiteral("Tool")));
    EXPECT_TRUE(window->isVisible());

    App().WinHelp(0, help::kQuit);
    QCoreApplication::processEvents();
    EXPECT_TRUE(App().GetHelpWindow() == nullptr || !App().GetHelpWindow()->isVisible());

    // Asked for again at once after a quit, before the closed window is
    // deleted: a window that lives on.
    App().WinHelp(250, help::kContext);
    App().WinHelp(0, help::kQuit);
    App().WinHelp(250, help::kContext);
    // Delivers the pending deletions by hand, as they otherwise wait for an event loop to come
    // round. If the second request had reused the window already marked for deletion, that window
    // would vanish here and the checks below would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(App().GetHelpWindow(), nullptr);
    EXPECT_TRUE(App().GetHelpWindow()->isVisible());
}

// A marker can name one id, a range with both ends, or nothing at all, which lists the whole
// folder. Here 131172 picks Main, 0-999 picks Tool with its id 300, and 65536-131071 picks
// nothing, because 131172 lies just above its end.
TEST_F(Help, EachMarkerOfTheIndexListsThePagesOfItsIds)
{
    Write(m_dir.path() + QStringLiteral("/tilvar6/index.html"),
          "<html><body>A<!-- topics 131172 -->B<!-- topics 0-999 -->C<!-- topics 65536-131071 "
          "-->D</body></html>");
    const QString html = CHelpWindow::IndexHtml(m_dir.path() + QStringLiteral("/tilvar6"));
    EXPECT_FALSE(html.contains(QStringLiteral("<!--")));
    // The angle brackets pin the match to the text of a link or element, so a title that turns up
    // elsewhere in the HTML is not taken for the entry. The positions are then compared with the
    // letters A to D, which stand around the markers.
    const qsizetype main = html.indexOf(QStringLiteral(">Main<"));
    const qsizetype tool = html.indexOf(QStringLiteral(">Tool<"));
    EXPECT_LT(html.indexOf(QLatin1Char('A')), main);
    EXPECT_LT(main, html.indexOf(QLatin1Char('B')));
    EXPECT_LT(html.indexOf(QLatin1Char('B')), tool);
    EXPECT_LT(tool, html.indexOf(QLatin1Char('C')));
    EXPECT_EQ(html.count(QStringLiteral("<li>")), 2) << "each page once, and an empty range lists nothing";
    // A range without pages still leaves an empty list in place of its marker, and the text on
    // both sides stays.
    EXPECT_TRUE(html.contains(QStringLiteral("C<ul>\n</ul>D")));
}

TEST_F(Help, F1InADialogPressesItsHelpButton)
{
    QDialog dialog;
    auto* help = new QPushButton(QStringLiteral("ヘルプ(&H)"), &dialog);
    // The button is found by its control id, not by its caption.
    SetControlId(help, ID_HELP);
    int pressed = 0;
    QObject::connect(help, &QPushButton::clicked, [&pressed] { ++pressed; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    App().InstallHelpKeys();

    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(pressed, 1) << "the dialog's help is its own page";
    // A disabled button counts as no help button: the count stays at 1 and the second F1 opens the
    // program's help window instead.
    help->setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(pressed, 1);
    ASSERT_NE(App().GetHelpWindow(), nullptr) << "without a help button, the program's help";
}

// F1 opens a dialog's own page where the dialog has no help button too: a
// dialog's by its template, a property sheet's by its active page, a window
// of another kind by the id it carries, and a message box over a dialog
// that dialog's.
TEST_F(Help, F1InADialogWithoutAHelpButtonOpensItsOwnPage)
{
    const QString main = m_dir.path() + QStringLiteral("/tilvar6");
    // Page 174 is left out on purpose: it belongs to the sheet's inactive page. If F1 took the
    // first page instead of the active one, the window would fall back to the index and the file
    // name would not match.
    for (const uint32_t id : {166u, 175u, 269u})
        Write(main + QStringLiteral("/%1.html").arg(kHelpDialogBase + id),
              "<html><head><title>Dialog</title></head><body>ダイアログ</body></html>");
    App().InstallHelpKeys();
    // Presses F1 in the given window and answers the file name of the page that opens, or an empty
    // string when no help window is visible. It quits help first, so a page left from the previous
    // call cannot pass for the new answer.
    const auto pressF1 = [this](QWidget* window)
    {
        App().WinHelp(1, help::kQuit);
        window->show();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_F1);
        CHelpWindow* shown = App().GetHelpWindow();
        return shown != nullptr && shown->isVisible() ? QFileInfo(shown->GetShownFile()).fileName()
                                                      : QString();
    };
    CPalDialog dialog(166);
    // The page id is the dialog base plus the template id: 131072 + 166 = 131238. The sheet's
    // second page gives 131072 + 175 = 131247 in the same way.
    EXPECT_EQ(pressF1(&dialog), QStringLiteral("131238.html"));

    CPalPropertyPage first(174, QStringLiteral("条件"));
    CPalPropertyPage second(175, QStringLiteral("アガリ"));
    CPalPropertySheet sheet(QStringLiteral("シート"));
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(pressF1(&sheet), QStringLiteral("131247.html")) << "the active page's";

    QDialog notice;
    // A plain QDialog has no template id, so the full page id travels in a property, base
    // included: 131072 + 269 = 131341.
    notice.setProperty(CTvApp::kHelpIdProperty, kHelpDialogBase + 269);
    EXPECT_EQ(pressF1(&notice), QStringLiteral("131341.html"));

    // The box has no id of its own and finds the dialog through its parent. As a child on the
    // stack it must be declared after that parent, so that it is destroyed first and the dialog
    // does not delete it.
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("確認"), QMessageBox::Ok, &dialog);
    EXPECT_EQ(pressF1(&box), QStringLiteral("131238.html")) << "the page of the dialog under the box";
    box.hide();
    sheet.hide();
    dialog.hide();
    notice.hide();
}

// Every dialog of the program, property page and window of the network's
// notices has a page of its own among the help pages the build writes: F1
// there opens it rather than the contents.
TEST_F(Help, EveryDialogHasItsOwnPage)
{
    namespace fs = std::filesystem;
    // The name serves just to tell in a failure message which dialog lacks its page.
    struct Dialog
    {
        const char* name;
        unsigned id;
    };
    // The list is kept by hand: a new dialog is checked once it has a row here. Some classes call
    // their constant kTemplate instead of kTemplateId. CMoveDlg has a template for each mode, so
    // its two rows build a dialog and ask it.
    const Dialog dialogs[] = {
        {"CCharCreateDlg", CCharCreateDlg::kTemplateId},
        {"CCharDeleteDlg", CCharDeleteDlg::kTemplateId},
        {"CCharManageDlg", CCharManageDlg::kTemplateId},
        {"CCharPPMain", CCharPPMain::kTemplateId},
        {"CCharPPStatThink", CCharPPStatThink::kTemplateId},
        {"CCharPPStats", CCharPPStats::kTemplateId},
        {"CCharPPThink", CCharPPThink::kTemplateId},
        {"CCharProfileDlg", CCharProfileDlg::kTemplateId},
        {"CCharRecordMainPropPage", CCharRecordMainPropPage::kTemplateId},
        {"CCharRecordYakuPropPage", CCharRecordYakuPropPage::kTemplateId},
        {"CCharSettingDlg", CCharSettingDlg::kTemplateId},
        {"CCondEditAgariPage", CCondEditAgariPage::kTemplateId},
        {"CCondEditConditionPage", CCondEditConditionPage::kTemplateId},
        {"CCondEditOriPage", CCondEditOriPage::kTemplateId},
        {"CCondEditPolicyPage", CCondEditPolicyPage::kTemplateId},
        {"CCondEditReachPage", CCondEditReachPage::kTemplateId},
        {"CFaceSelectDlg", CFaceSelectDlg::kTemplateId},
        {"COverwriteDlg", COverwriteDlg::kTemplateId},
        {"CThinkDlg", CThinkDlg::kTemplateId},
        {"CUserCharProfileDlg", CUserCharProfileDlg::kTemplateId},
        {"CVoiceDlg", CVoiceDlg::kTemplateId},
        {"CYomiDlg", CYomiDlg::kTemplateId},
        {"CImportYakuDlg", CImportYakuDlg::kTemplateId},
        {"CLocalRuleDlg", CLocalRuleDlg::kTemplateId},
        {"CRuleHanchan", CRuleHanchan::kTemplateId},
        {"CRuleKyoku", CRuleKyoku::kTemplateId},
        {"CRuleUma", CRuleUma::kTemplateId},
        {"CStackYakuAskDlg", CStackYakuAskDlg::kTemplateId},
        {"CStackYakuSelectDlg", CStackYakuSelectDlg::kTemplateId},
        {"CKihonYakuSelDlg", CKihonYakuSelDlg::kTemplateId},
        {"CKihonYakuSetDlg", CKihonYakuSetDlg::kTemplateId},
        {"CHaitaYakuDlg", CHaitaYakuDlg::kTemplateId},
        {"CYakuClearDlg", CYakuClearDlg::kTemplateId},
        {"CYakuManageDlg", CYakuManageDlg::kTemplateId},
        {"CYakuPropNBase", CYakuPropNBase::kTemplateId},
        {"CYakuPropNPai", CYakuPropNPai::kTemplateId},
        {"CYakuPropNMentsu", CYakuPropNMentsu::kTemplateId},
        {"CYakuPropKBase", CYakuPropKBase::kTemplateId},
        {"CYakuPropDBase", CYakuPropDBase::kTemplateId},
        {"CYakuPropLBase", CYakuPropLBase::kTemplateId},
        {"CYakuTestDlg", CYakuTestDlg::kTemplateId},
        {"CYkWizHanPg", CYkWizHanPg::kTemplateId},
        {"CYkWizMentsuPg", CYkWizMentsuPg::kTemplateId},
        {"CYkWizNeedPai", CYkWizNeedPai::kTemplateId},
        {"CYkWizYakuPg", CYkWizYakuPg::kTemplateId},
        {"CYkWizJokenPg", CYkWizJokenPg::kTemplateId},
        {"CChangePasswordDlg", CChangePasswordDlg::kTemplateId},
        {"CHostSettingDlg", CHostSettingDlg::kTemplateId},
        {"CNetConnectDlg", CNetConnectDlg::kTemplateId},
        {"CNetHostDlg", CNetHostDlg::kTemplateId},
        {"CNetSettingDlg", CNetSettingDlg::kTemplateId},
        {"CNewPasswordDlg", CNewPasswordDlg::kTemplateId},
        {"COpponentChoiceDlg", COpponentChoiceDlg::kTemplateId},
        {"CPasswordDlg", CPasswordDlg::kTemplateId},
        {"CPlayerCheckDlg", CPlayerCheckDlg::kTemplateId},
        {"CWatchGroupDlg", CWatchGroupDlg::kTemplateId},
        {"CFuDisplayDlg", CFuDisplayDlg::kTemplateId},
        {"CRankingDlg", CRankingDlg::kTemplateId},
        {"CScoreQuizDlg", CScoreQuizDlg::kTemplateId},
        {"CVsHumanRecordDlg", CVsHumanRecordDlg::kTemplateId},
        {"CYakuPickDlg", CYakuPickDlg::kTemplateId},
        {"CYakumanRecDlg", CYakumanRecDlg::kTemplateId},
        {"CGameResultDlg", CGameResultDlg::kTemplate},
        {"CNoticeDlg", CNoticeDlg::kTemplateId},
        {"CPinchuiDlg", CPinchuiDlg::kTemplateId},
        {"CScoreGraphDlg", CScoreGraphDlg::kTemplate},
        {"CWinDetailDlg", CWinDetailDlg::kTemplate},
        {"CWinResultDlg", CWinResultDlg::kTemplate},
        {"CAssistSelectDlg", CAssistSelectDlg::kTemplateId},
        {"CMemberSelectDlg", CMemberSelectDlg::kTemplateId},
        {"CSystemDispPage", CSystemDispPage::kTemplateId},
        {"CSystemGamePage", CSystemGamePage::kTemplateId},
        {"CUserCharaSelectDlg", CUserCharaSelectDlg::kTemplateId},
        {"CAkaPaiSelectDlg", CAkaPaiSelectDlg::kTemplateId},
        {"CDeleteReadOnlyDlg", CDeleteReadOnlyDlg::kTemplateId},
        {"CGameExitDlg", CGameExitDlg::kTemplateId},
        {"CLeaveParlourDlg", CLeaveParlourDlg::kTemplateId},
        {"CLineInputDlg", CLineInputDlg::kTemplateId},
        {"COpenRiichiDlg", COpenRiichiDlg::kTemplateId},
        {"CPaiSelectDlg", CPaiSelectDlg::kTemplateId},
        {"CRegisterNameDlg", CRegisterNameDlg::kTemplateId},
        {"CSoundDlg", CSoundDlg::kTemplateId},
        {"CMoveDlg (add)", CMoveDlg(CMoveDlg::kAdd).GetTemplateId()},
        {"CMoveDlg (transfer)", CMoveDlg(CMoveDlg::kTransfer).GetTemplateId()},
    };
    for (const Dialog& d : dialogs)
    {
        SCOPED_TRACE(d.name);
        // The folder comes from the map's answer and is not assumed, as dialog ids do not all lead
        // to one file: the table in the first test sends 0x2008D to T6BEGIN.HLP and 0x20000 + 150
        // to TILVAR6.HLP. The id is taken from the answer too, since Map can replace it.
        const help::Target target = help::Map(kHelpDialogBase + d.id, help::kContext, false);
        ASSERT_FALSE(target.ignored);
        // A missing page is a non-fatal failure, so one run reports all the dialogs without a
        // page. A dialog id that Map ignores ends the test at once.
        EXPECT_TRUE(fs::is_regular_file(fs::path(TV_HELP_DIR) / help::FolderOf(target.file) /
                                        (std::to_string(target.id) + ".html")))
            << "page " << target.id;
    }
}

// ホストに設定 refuses an empty host name; the host dialog's page and the
// network page's steps for a friend's first visit both say so, in the words
// the refusal shows.
TEST_F(Help, TheHostDialogsRefusalOfAnEmptyNameIsOnItsHelpPages)
{
    std::vector<QString> boxes;
    // Catches the text of the message box in place of showing it, so the test does not wait for
    // someone to press a button. The handler holds a reference to the local list and is taken out
    // again right after OnOK, while that list still exists.
    SetNetBoxHandler(
        [&boxes](const QString& text, INetUi::BoxKind)
        {
            boxes.push_back(text);
            return true;
        });
    platform::CMemorySettingsStore store;
    // This is the one value the test puts into the store, so no host name comes from there and
    // OnOK meets an empty field.
    WriteProfileInt(store, "Net", "HostPlay", 0);
    CNetLoginEnv env;
    env.settings = &store;
    CNetHostDlg dialog(env);
    dialog.show();
    dialog.OnOK();
    SetNetBoxHandler({});
    // Exactly one refusal must have come up; the check is fatal because boxes[0] is read below.
    // The dialog staying visible shows that OnOK did not accept the empty name.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    // Reads a built page of the main help as raw HTML. The refusal is searched for in that source,
    // so on the page it has to stand in one piece, with no tag or line break inside the sentence.
    const auto page = [](uint32_t id)
    {
        QFile f(QString::fromUtf8(TV_HELP_DIR) + QStringLiteral("/tilvar6/") + QString::number(id) +
                QStringLiteral(".html"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << id;
        return QString::fromUtf8(f.readAll());
    };
    EXPECT_TRUE(page(kHelpDialogBase + CNetHostDlg::kTemplateId).contains(boxes[0]));
    EXPECT_TRUE(page(331).contains(boxes[0]));
}

// Shift+F1 starts a pick mode, shown by the busy cursor, in which the next click asks for help on
// the window under it. The click or Esc ends the mode; a mode left on would swallow the user's
// next ordinary click.
TEST_F(Help, HelpPickOpensTheClickedWindowsHelp)
{
    QPushButton tool(QStringLiteral("道具"));
    // Id 300 has its page in the fixture's main folder. The window carries the id as a property,
    // the same way the notice dialog does in the F1 test.
    tool.setProperty(CTvApp::kHelpIdProperty, 300u);
    tool.resize(100, 30);
    tool.show();
    App().InstallHelpKeys();

    QTest::keyClick(&tool, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(App().IsBusyCursor());
    QTest::mouseClick(&tool, Qt::LeftButton);
    EXPECT_FALSE(App().IsBusyCursor()) << "the click ends the mode";
    CHelpWindow* popup = App().GetHelpPopup();
    ASSERT_NE(popup, nullptr) << "tool windows' help comes as a pop-up";
    EXPECT_TRUE(popup->GetShownFile().endsWith(QStringLiteral("tilvar6/300.html")));

    // Esc leaves the mode without help.
    QTest::keyClick(&tool, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(&tool, Qt::Key_Escape);
    EXPECT_FALSE(App().IsBusyCursor());
}

// One window can have several topics, chosen by the place of the click: the repeat panel gives 332
// on the button with index 2 and 329 near its corner. A window without a topic must still end the
// pick.
TEST_F(Help, HelpPickOnTheToolWindowsOpensThePlacesTopic)
{
    const QString main = m_dir.path() + QStringLiteral("/tilvar6");
    Write(main + QStringLiteral("/329.html"),
          "<html><head><title>Panel</title></head><body>窓</body></html>");
    Write(main + QStringLiteral("/332.html"),
          "<html><head><title>Again</title></head><body>もう一度</body></html>");
    Write(main + QStringLiteral("/317.html"),
          "<html><head><title>Assistant</title></head><body>アシスタント</body></html>");
    CRepeatPanel repeat;
    repeat.resize(CRepeatPanel::kWidth, CRepeatPanel::kHeight);
    repeat.show();
    CDragPopupWnd names;
    names.setGeometry(300, 300, 56, 36);
    names.show();
    CAssistantPanel assistant;
    assistant.setGeometry(400, 300, CAssistantPanel::kWidth, CAssistantPanel::kHeight);
    assistant.show();
    App().InstallHelpKeys();
    struct Case
    {
        QWidget* window;
        QPoint at;
        const char* page; // null: no help, the click only ends the pick
    };
    const Case cases[] = {
        {&repeat, CRepeatPanel::GetButtonRect(2).center(), "tilvar6/332.html"},
        {&repeat, QPoint(2, 2), "tilvar6/329.html"},
        {&names, QPoint(10, 10), nullptr},
        {&assistant, QPoint(200, 100), "tilvar6/317.html"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page ? c.page : "none");
        // Closes the pop-up of the case before. The row without a page expects no visible pop-up,
        // and the one opened by the second row would otherwise still be there.
        if (CHelpWindow* open = App().GetHelpPopup())
            open->close();
        QTest::keyClick(c.window, Qt::Key_F1, Qt::ShiftModifier);
        // Fatal, because without the pick mode the click below would be an ordinary click on the
        // panel and the remaining checks would say nothing about help.
        ASSERT_TRUE(App().IsBusyCursor());
        QTest::mouseClick(c.window, Qt::LeftButton, {}, c.at);
        EXPECT_FALSE(App().IsBusyCursor());
        CHelpWindow* popup = App().GetHelpPopup();
        if (c.page == nullptr)
            EXPECT_TRUE(popup == nullptr || !popup->isVisible());
        else
        {
            ASSERT_NE(popup, nullptr);
            EXPECT_TRUE(popup->GetShownFile().endsWith(QString::fromLatin1(c.page)));
        }
    }
}

namespace
{
// What a person does in the help window, sent as the window system sends
// it: a modal dialog's block stops exactly these.
void ClickInWindow(QWidget* target, QPoint at)
{
    // The event goes to the top-level window with the point converted to its coordinates, and Qt
    // then finds the child under it. Sent straight to the widget, it would skip the modal check.
    // The window must have been shown, as windowHandle() is null until the native window exists.
    QWidget* top = target->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
}

// Compares the whole caption and answers null when no button has it. The callers pass the result
// straight to ClickInWindow, which needs a real widget, so the captions in the tests must match
// the window's exactly.
QPushButton* HelpButton(const CHelpWindow& help, const QString& text)
{
    for (QPushButton* button : help.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Clicks the link of the shown page that reads text; answers whether the
// browser went to page (a file name).
bool FollowLink(QTextBrowser& browser, const QString& text, const QString& page)
{
    const QTextCursor link = browser.document()->find(text);
    if (link.isNull())
        return false;
    // After find the cursor stands at the end of the match, so its rectangle lies just behind the
    // last letter; four pixels to the left puts the click on the link itself. The rectangle is in
    // viewport coordinates, so the link must be scrolled into view.
    ClickInWindow(browser.viewport(), browser.cursorRect(link).center() - QPoint(4, 0));
    return browser.source().fileName() == page;
}

// Runs check inside the dialog's modal loop, then ends the dialog.
void WhileModal(QDialog& dialog, const std::function<void()>& check)
{
    // The timer is set before exec() and fires once the dialog's loop runs, so check sees the
    // dialog shown and modal. reject() follows even when check returns early or an assertion
    // inside it fails, because both leave just check; otherwise exec() would not return.
    QTimer::singleShot(0, &dialog,
                       [&dialog, check]
                       {
                           check();
                           dialog.reject();
                       });
    dialog.exec();
}
} // namespace

// Both ways of asking, the button and F1, go through the same steps: open, scroll, go to the
// index, follow a link, close. Each step leaves a flag that is judged after the dialog has ended,
// so a failure shows how far the sequence got.
TEST_F(Help, HelpAskedFromAModalDialogCanBeReadScrolledFollowedAndClosedWhileTheDialogStaysOpen)
{
    // The leave dialog's help page, long enough to scroll.
    QString body;
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("<p>雀荘から退出すると、成績が記録されます。</p>");
    Write(m_dir.path() +
              QStringLiteral("/tilvar6/%1.html").arg(help::kDialogBase + CLeaveParlourDlg::kTemplateId),
          (QStringLiteral("<html><head><title>Leave</title></head><body>") + body +
           QStringLiteral("</body></html>"))
              .toUtf8()
              .constData());
    App().InstallHelpKeys();
    struct Case
    {
        const char* how;
        bool f1;
    };
    for (const Case& c : {Case{"the help button", false}, Case{"F1", true}})
    {
        SCOPED_TRACE(c.how);
        CLeaveParlourDlg dialog;
        bool opened = false, scrolled = false, followed = false, closed = false, dialogOpen = false;
        WhileModal(dialog,
                   [&]
                   {
                       if (c.f1)
                           QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
                       else
                           ClickInWindow(FindControl<QPushButton>(&dialog, ID_HELP), QPoint(6, 6));
                       CHelpWindow* help = App().GetHelpWindow();
                       opened = help != nullptr && help->isVisible();
                       // Without a window the later steps would use a null pointer. Returning
                       // leaves their flags false, and WhileModal still ends the dialog.
                       if (!opened)
                           return;
                       QTextBrowser* browser = help->Browser();
                       // The click gives the page the keyboard focus, so that End reaches the
                       // browser and not one of the window's buttons.
                       ClickInWindow(browser->viewport(), QPoint(20, 20));
                       QTest::keyClick(help->windowHandle(), Qt::Key_End);
                       scrolled = browser->verticalScrollBar()->value() > 0;

                       // The leave page has no link to Main, so the contents button first brings
                       // up the index, whose topics list does.
                       ClickInWindow(HelpButton(*help, QStringLiteral("目次")), QPoint(6, 6));
                       followed = FollowLink(*browser, QStringLiteral("Main"), QStringLiteral("131172.html"));

                       ClickInWindow(HelpButton(*help, QStringLiteral("閉じる")), QPoint(6, 6));
                       closed = App().GetHelpWindow() == nullptr || !App().GetHelpWindow()->isVisible();
                       // Has to be read here: WhileModal rejects the dialog as soon as this
                       // function returns, and after that it is hidden in any case.
                       dialogOpen = dialog.isVisible();
                   });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(scrolled) << "a click in the page and End scroll it";
        EXPECT_TRUE(followed) << "the index's links lead to their pages";
        EXPECT_TRUE(closed) << "its close button closes it";
        EXPECT_TRUE(dialogOpen) << "the dialog that asked for help stays open";
    }
}

// Windows change activation through events, so each step is followed by processEvents before
// activeWindow() is asked. The dialog is made active at the start so that there is a definite
// window for the keys to return to.
TEST_F(Help, TheDialogThatAskedForHelpTakesTheKeysBackWhenTheHelpWindowCloses)
{
    App().InstallHelpKeys();
    struct Case
    {
        const char* how;
        // The way to close the window is the one thing that differs between the cases; the steps
        // around it are shared.
        std::function<void(CHelpWindow&)> close;
    };
    const Case cases[] = {
        {"its close button",
         [](CHelpWindow& help) { ClickInWindow(HelpButton(help, QStringLiteral("閉じる")), QPoint(6, 6)); }},
        {"Escape", [](CHelpWindow& help) { QTest::keyClick(help.windowHandle(), Qt::Key_Escape); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        CLeaveParlourDlg dialog;
        bool helpActive = false;
        // Stays null when help did not come to the front, so both checks below fail in that case
        // instead of the second passing by chance.
        QWidget* activeAfter = nullptr;
        WhileModal(dialog,
                   [&]
                   {
                       dialog.activateWindow();
                       QCoreApplication::processEvents();
                       QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
                       QCoreApplication::processEvents();
                       CHelpWindow* help = App().GetHelpWindow();
                       helpActive = help != nullptr && QApplication::activeWindow() == help;
                       if (!helpActive)
                           return;
                       c.close(*help);
                       QCoreApplication::processEvents();
                       activeAfter = QApplication::activeWindow();
                   });
        EXPECT_TRUE(helpActive) << "the help window opens in front";
        EXPECT_EQ(activeAfter, &dialog) << "the dialog has the keys again";
    }
}

// Covers the opposite order to the tests above: the help window exists before the dialog starts.
// The dialog's modal block must not reach it, and the end of the dialog must not take it away.
TEST_F(Help, AnOpenHelpWindowStaysUsableWhileADialogRunsAndAfterItCloses)
{
    // Help from the menu, open before the dialog.
    App().WinHelp(0, help::kFinder);
    CHelpWindow* help = App().GetHelpWindow();
    ASSERT_NE(help, nullptr);
    bool followed = false;
    {
        CLeaveParlourDlg dialog;
        WhileModal(
            dialog, [&]
            { followed = FollowLink(*help->Browser(), QStringLiteral("Tool"), QStringLiteral("300.html")); });
    }
    EXPECT_TRUE(followed) << "a dialog opened later does not block the help already open";

    // The dialog is gone: the help window stays, and still takes clicks.
    ASSERT_EQ(App().GetHelpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    // FollowLink moved from the index to 300.html, so one step back must show the index again.
    ClickInWindow(HelpButton(*help, QStringLiteral("戻る")), QPoint(6, 6));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("目次"))) << "back at the index";
    ClickInWindow(HelpButton(*help, QStringLiteral("閉じる")), QPoint(6, 6));
    EXPECT_TRUE(App().GetHelpWindow() == nullptr || !App().GetHelpWindow()->isVisible());
}

// Help is asked for in the inner dialog, which is then closed and destroyed while the outer one is
// still modal. The help window must outlive the dialog that opened it and must not become blocked
// by the one that remains.
TEST_F(Help, HelpAskedFromADialogOverADialogStaysUsableWhenTheUpperOneCloses)
{
    CLeaveParlourDlg outer;
    bool active = false, followed = false;
    WhileModal(
        outer,
        [&]
        {
            {
                // The inner dialog runs its own loop inside the outer one's, and the braces
                // destroy it before help is looked up again. Help stays open meanwhile, since
                // nothing closes it.
                CLeaveParlourDlg inner(&outer);
                WhileModal(inner,
                           [&] { ClickInWindow(FindControl<QPushButton>(&inner, ID_HELP), QPoint(6, 6)); });
            }
            QCoreApplication::processEvents();
            CHelpWindow* help = App().GetHelpWindow();
            // A failure here leaves just this function; active and followed then stay false, so
            // the checks after the outer dialog fail as well.
            ASSERT_NE(help, nullptr);
            // The person clicks the help window to bring it to the front.
            help->activateWindow();
            QCoreApplication::processEvents();
            active = QApplication::activeWindow() == help;
            ClickInWindow(HelpButton(*help, QStringLiteral("目次")), QPoint(6, 6));
            followed = FollowLink(*help->Browser(), QStringLiteral("Tool"), QStringLiteral("300.html"));
        });
    EXPECT_TRUE(active) << "the dialog left open does not keep the help window from the front";
    EXPECT_TRUE(followed);
}
