/*
 * Drives the small dialogs and the chat bar as a user would and checks what they hand back to
 * their caller. A test sets a dialog's public members first, shows it without exec(), reaches its
 * controls by id, and reads result() and the members once the dialog has ended. As no modal loop
 * of the test's own is running, the checks can follow straight after a click.
 */
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/DeleteReadOnlyDlg.h"
#include "widgets/GameExitDlg.h"
#include "widgets/LeaveParlourDlg.h"
#include "widgets/LineInputDlg.h"
#include "widgets/RadioBtn.h"
#include "widgets/RegisterNameDlg.h"
#include "widgets/SoundDlg.h"
#include "widgets/TransStatic.h"
#include "tests/widgets/WidgetTestHost.h"
#include "tests/widgets/WidgetTestUtil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(RegisterName, ChecksTheNameOnItsCp932Bytes)
{
    struct Case
    {
        std::string bytes;
        bool valid;
        const char* why;
    };
    // In CP932 the second byte of a two-byte character may be 0x5C, the code of the backslash. A
    // plain byte search would refuse 83 5C; the check has to step over the pair and still see a
    // slash that follows it.
    const Case cases[] = {
        {"Local rule 1", true, "plain letters"},
        {"a/b", false, "a slash"},
        {"\\", false, "a lone backslash"},
        {"\x83\x5C", true, "a double-byte character whose second byte is a backslash's code"},
        {"\x83\x5C/", false, "the slash after it still counts"},
        {"\x83", true, "a lead byte at the end"},
        {"x:y", false, "a colon"},
        {"a,b", false, "a comma"},
        {"a;b", false, "a semicolon"},
        {"*", false, "an asterisk"},
        {"?", false, "a question mark"},
        {"\"", false, "a double quote"},
        {"<>", false, "angle brackets"},
        {"|", false, "a vertical bar"},
        {std::string(254, 'a'), true, "254 bytes"},
        {std::string(255, 'a'), false, "255 bytes"},
        {"", true, "empty: the caller decides"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CRegisterNameDlg::IsValidName(c.bytes), c.valid);
    }
    EXPECT_TRUE(CRegisterNameDlg::IsValidName(QStringLiteral("標準ソ")));
    EXPECT_FALSE(CRegisterNameDlg::IsValidName(QStringLiteral("🀄")))
        << "a character CP932 cannot hold";
}

TEST(RegisterName, OkStaysOpenOnARefusedName)
{
    CRegisterNameDlg dlg;
    dlg.show();
    auto* edit = FindControl<QLineEdit>(&dlg, CRegisterNameDlg::kEditId);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("a/b"));
    // Close the warning as soon as it shows.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    // The timer above has to be queued first: the warning blocks inside OnOK() in an event loop of
    // its own, and that loop fires the timer.
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.m_strName.isEmpty());
    // Goes on with the dialog that has just refused a name, so a refusal must leave it usable.
    edit->setText(QStringLiteral("東風戦"));
    dlg.OnOK();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(dlg.m_strName, QStringLiteral("東風戦"));
}

TEST(GameExit, OffersAndChoices)
{
    struct Case
    {
        int offer;
        int choice;
        bool menuEnabled;
        bool suspendEnabled;
        // Index of the checked radio button, counted from the menu button: 0 menu, 1 suspend, 2
        // quit, -1 none. OK has to store the same number, so a choice the offer rules out is
        // replaced: offer 1 with choice 1 comes back as 0.
        int shown;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, true, true, 1, "everything offered"},
        {0, -1, true, true, -1, "no preselection"},
        {1, 1, true, false, 0, "no suspending: a preselected suspend becomes back to the menu"},
        {1, 2, true, false, 2, "no suspending keeps quitting"},
        {2, 0, false, false, 2, "only quitting"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CGameExitDlg dlg;
        dlg.m_nOffer = c.offer;
        dlg.m_nChoice = c.choice;
        dlg.show();
        auto* menu = FindControl<CRadioBtn>(&dlg, CGameExitDlg::kMenuId);
        auto* suspend = FindControl<CRadioBtn>(&dlg, CGameExitDlg::kSuspendId);
        EXPECT_EQ(menu->isEnabled(), c.menuEnabled);
        EXPECT_EQ(suspend->isEnabled(), c.suspendEnabled);
        EXPECT_EQ(CRadioBtn::GetGroupIndex(menu), c.shown);
        dlg.OnOK();
        EXPECT_EQ(dlg.m_nChoice, c.shown);
        EXPECT_EQ(dlg.result(), IDOK);
    }
    CGameExitDlg dlg;
    dlg.m_nChoice = 0;
    dlg.show();
    QTest::mouseClick(FindControl<CRadioBtn>(&dlg, CGameExitDlg::kQuitId), Qt::LeftButton, {}, QPoint(4, 6));
    FindControl<QPushButton>(&dlg, IDOK)->click();
    EXPECT_EQ(dlg.m_nChoice, 2);
}

TEST(SoundDialog, TheKindsFollowSoundOnOrOff)
{
    CSoundDlg dlg;
    dlg.m_nSound = 1;
    dlg.m_bVoice = 1;
    dlg.m_bGuide = 1;
    ShowActive(&dlg);
    auto* off = FindControl<CRadioBtn>(&dlg, CSoundDlg::kOffId);
    auto* on = FindControl<CRadioBtn>(&dlg, CSoundDlg::kOnId);
    const QList<CBmpButton*> kinds = {FindControl<CBmpButton>(&dlg, CSoundDlg::kVoiceId),
                                      FindControl<CBmpButton>(&dlg, CSoundDlg::kEffectId),
                                      FindControl<CBmpButton>(&dlg, CSoundDlg::kGuideId)};
    for (CBmpButton* kind : kinds)
        EXPECT_TRUE(kind->isEnabled());
    EXPECT_EQ(kinds[0]->GetCheck(), 1);
    EXPECT_EQ(kinds[1]->GetCheck(), 0);

    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(4, 6));
    for (CBmpButton* kind : kinds)
        EXPECT_FALSE(kind->isEnabled());
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_TRUE(kinds[1]->isEnabled());
    // Turns effect from 0 to 1 and guide from 1 to 0. Voice is not touched, and its 1 at the end
    // shows that switching sound off and on keeps the marks of the disabled buttons.
    QTest::mouseClick(kinds[1], Qt::LeftButton, {}, QPoint(4, 6));
    QTest::mouseClick(kinds[2], Qt::LeftButton, {}, QPoint(4, 6));
    FindControl<QPushButton>(&dlg, IDOK)->click();
    EXPECT_EQ(dlg.m_nSound, 1);
    EXPECT_EQ(dlg.m_bVoice, 1);
    EXPECT_EQ(dlg.m_bEffect, 1);
    EXPECT_EQ(dlg.m_bGuide, 0);
}

TEST(SmallDialogs, ButtonsEndWithTheirIdsAndHelpOpensTheTopic)
{
    {
        CLeaveParlourDlg dlg;
        dlg.show();
        FindControl<QPushButton>(&dlg, IDNO)->click();
        EXPECT_EQ(dlg.result(), IDNO);
    }
    {
        CLeaveParlourDlg dlg;
        dlg.show();
        FindControl<QPushButton>(&dlg, IDYES)->click();
        EXPECT_EQ(dlg.result(), IDYES);
        // The host outlives this dialog and keeps its list, so older help calls would upset the
        // comparison with a one-element list. The expected topic is 131072 + 220 = 131292.
        TestHost().m_HelpCalls.clear();
        FindControl<QPushButton>(&dlg, ID_HELP)->click();
        EXPECT_EQ(TestHost().m_HelpCalls, (std::vector<uint32_t>{0x20000 + 220}));
    }
    {
        CDeleteReadOnlyDlg dlg;
        dlg.m_strFileName = QStringLiteral("花子.KUC");
        dlg.show();
        EXPECT_EQ(FindControl<CTransStatic>(&dlg, CDeleteReadOnlyDlg::kMessageId)->text(),
                  QStringLiteral("花子.KUCは読み込み専用ファイルですが削除しますか？"));
        dlg.reject();
        EXPECT_EQ(dlg.result(), IDCANCEL);
    }
}

TEST(ChatBar, StripIsDraggedOutsideTheInput)
{
    QWidget frame;
    frame.show();
    auto* bar = new CLineInputDlg(&frame, 40, 300, nullptr);
    bar->show();
    EXPECT_EQ(bar->size(), QSize(473, 32));
    EXPECT_EQ(bar->pos(), QPoint(40, 300));
    const QPoint grip(3, 3);
    // QTest sends a press straight to the widget it is given, so this makes sure that a real press
    // at the grip would reach the bar and not a child.
    ASSERT_EQ(bar->childAt(grip), nullptr);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    // The local position stays at the grip; the movement is in the global one, with the left
    // button passed as held. The bar has to follow by (25, -10), from (40, 300) to (65, 290).
    QMouseEvent move(QEvent::MouseMove, QPointF(grip), bar->mapToGlobal(QPointF(grip + QPoint(25, -10))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip);
    EXPECT_EQ(bar->pos(), QPoint(65, 290));
    bar->close();
}
