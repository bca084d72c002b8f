/*
 * Drives the check box, radio button and group box with synthetic mouse, keyboard and focus
 * events, then checks their state, the clicks they report and where the focus ends up. The
 * fixtures show a small window with the controls in it, and the tests attach signal spies before
 * sending events. A click report carries the control's id, so the fixtures set the ids that tests
 * look for. Radio groups are bounded by start marks, not by a container of their own.
 */
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "tests/widgets/WidgetTestHost.h"
#include "tests/widgets/WidgetTestUtil.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// A dialog stand-in with a check box.
struct CheckFixture
{
    QWidget parent;
    // A child of parent, which deletes it.
    CBmpButton* box;

    CheckFixture()
    {
        box = new CBmpButton(QStringLiteral("効果音(&E)"), &parent);
        SetControlId(box, 1056);
        box->setGeometry(10, 10, 140, 20);
        parent.resize(200, 60);
        ShowActive(&parent);
    }
};
} // namespace

TEST(CheckBox, ClicksToggleAndReport)
{
    struct Case
    {
        int start;
        int afterClick;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, "unchecked becomes checked"},
        {1, 0, "checked becomes unchecked"},
        {2, 2, "state 2 stays but still reports the click"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CheckFixture f;
        // The starting state is set before the spy exists, so the spy can count nothing but the
        // click.
        f.box->SetCheckState(c.start);
        QSignalSpy clicked(f.box, &CBmpButton::BnClicked);
        QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_EQ(f.box->GetCheckState(), c.afterClick);
        // Fatal on purpose: the next line would index an empty list if no click had been reported.
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked[0][0].toInt(), 1056);
    }
}

TEST(CheckBox, ReleaseOutsideNeitherTogglesNorReports)
{
    CheckFixture f;
    QSignalSpy clicked(f.box, &CBmpButton::BnClicked);
    QTest::mousePress(f.box, Qt::LeftButton, {}, QPoint(5, 10));
    // The box is 140 wide, so x = 145 is outside. The second round releases at x = 140, one past
    // the last inside pixel, 139.
    QTest::mouseRelease(f.box, Qt::LeftButton, {}, QPoint(f.box->width() + 5, 10));
    EXPECT_EQ(f.box->GetCheckState(), 0);
    EXPECT_EQ(clicked.count(), 0);
    // The right edge itself lies outside too.
    QTest::mousePress(f.box, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseRelease(f.box, Qt::LeftButton, {}, QPoint(f.box->width(), 10));
    EXPECT_EQ(f.box->GetCheckState(), 0);
}

TEST(CheckBox, SpaceTogglesAtOnceAndReportsOnRelease)
{
    CheckFixture f;
    f.box->setFocus();
    QSignalSpy clicked(f.box, &CBmpButton::BnClicked);
    // The key press alone changes the state; the report waits for the release. A handler of
    // BnClicked therefore sees the new state.
    QTest::keyPress(f.box, Qt::Key_Space);
    EXPECT_EQ(f.box->GetCheckState(), 1);
    EXPECT_EQ(clicked.count(), 0);
    QTest::keyRelease(f.box, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(CheckBox, QuickSecondClickIsAClick)
{
    CheckFixture f;
    QSignalSpy clicked(f.box, &CBmpButton::BnClicked);
    // A double-click arrives as a click, then a press with its double-click event and a release.
    QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mousePress(f.box, Qt::LeftButton, {}, QPoint(5, 10));
    QMouseEvent dclick(QEvent::MouseButtonDblClick, QPointF(5, 10), f.box->mapToGlobal(QPointF(5, 10)),
                       Qt::LeftButton, Qt::LeftButton, {});
    // The press and the double-click event have to count as one press. The first click gives state
    // 1 and the second gives 0; toggling on both events would end at 1 again. sendEvent delivers
    // at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(f.box, &dclick);
    QTest::mouseRelease(f.box, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(f.box->GetCheckState(), 0);
}

TEST(CheckBox, SetCheckFollowsTheMessageRules)
{
    struct Case
    {
        int start;
        int set;
        int expected;
    };
    // State 2 survives a set to 1 and is cleared by 0. The value 5 leaves an unchecked box
    // unchecked.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 0}, Case{2, 1, 2}, Case{2, 0, 0}, Case{0, 5, 0}, Case{1, 1, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.start << " set " << c.set);
        CBmpButton box;
        box.SetCheckState(c.start);
        box.SetCheck(c.set);
        EXPECT_EQ(box.GetCheckState(), c.expected);
        // GetCheck folds state 2 into 1; GetCheckState is needed to tell them apart.
        EXPECT_EQ(box.GetCheck(), c.expected != 0 ? 1 : 0);
    }
}

TEST(CheckBox, GlyphCellFollowsStateAndEnabling)
{
    // Has to come first, since the button graphic is dereferenced below.
    if (!TestHost().HasPictures())
        GTEST_SKIP() << "no graphics module in this build";
    struct Case
    {
        int state;
        bool enabled;
        int cellX;
    };
    // cellX is the left edge of the expected cell in the button graphic. A disabled box with state
    // 1 shows the same cell as state 2, at 96.
    const Case cases[] = {{0, true, 64}, {1, true, 16}, {2, true, 96}, {0, false, 80}, {1, false, 96}, {2, false, 96}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.enabled ? " enabled" : " disabled"));
        CheckFixture f;
        f.box->SetCheckState(c.state);
        f.box->setEnabled(c.enabled);
        const QImage shot = f.box->grab().toImage();
        // The 16-pixel glyph is centred vertically: a box 20 high puts it at (20 - 16) / 2 = 2.
        const int top = (f.box->height() - 16) / 2;
        EXPECT_TRUE(GlyphShown(shot, QPoint(0, top), *TestHost().GetButtonGraphic(), QPoint(c.cellX, 105)));
    }
}

namespace
{
// A dialog with a check box, then a radio group of three in the middle, then
// a push button that starts the next group, then a lone radio of another group.
struct RadioFixture
{
    QWidget dialog;
    CBmpButton* before;
    CRadioBtn* radios[3];
    QPushButton* after;
    CRadioBtn* other;

    RadioFixture()
    {
        auto* layout = new QVBoxLayout(&dialog);
        before = new CBmpButton(QStringLiteral("前"), &dialog);
        SetGroupStart(before);
        layout->addWidget(before);
        for (int i = 0; i < 3; ++i)
        {
            radios[i] = new CRadioBtn(QStringLiteral("選択%1").arg(i + 1), &dialog);
            SetControlId(radios[i], 1717 + i);
            layout->addWidget(radios[i]);
        }
        // This mark opens the group of three, and the one on the push button below closes it.
        // Without the second, the last radio would have no start mark between it and these.
        SetGroupStart(radios[0]);
        after = new QPushButton(QStringLiteral("OK"), &dialog);
        SetGroupStart(after);
        layout->addWidget(after);
        other = new CRadioBtn(QStringLiteral("別"), &dialog);
        layout->addWidget(other);
        // Checked from the start, so a test can notice if a selection in the first group reaches
        // this one.
        other->SetCheck(1);
        ShowActive(&dialog);
    }
};
} // namespace

TEST(RadioButton, SelectingChecksOnlyItsGroup)
{
    RadioFixture f;
    EXPECT_EQ(f.radios[0]->GroupMembers().size(), 3);
    f.radios[1]->SetCheck(1);
    // The index counts from 0 within the group, whichever button is checked, and is -1 when none
    // is.
    EXPECT_EQ(CRadioBtn::GetGroupIndex(f.radios[0]), 1);
    f.radios[2]->SetCheck(1);
    EXPECT_EQ(f.radios[1]->GetCheck(), 0);
    EXPECT_EQ(f.radios[2]->GetCheck(), 1);
    EXPECT_EQ(f.other->GetCheck(), 1) << "the radio of the other group is untouched";
    // Only the checked button is a tab stop.
    EXPECT_EQ(f.radios[2]->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(f.radios[0]->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(f.radios[1]->focusPolicy(), Qt::ClickFocus);
}

TEST(RadioButton, ClickSelectsAndReports)
{
    RadioFixture f;
    f.radios[0]->SetCheck(1);
    QSignalSpy clicked(f.radios[2], &CRadioBtn::BnClicked);
    QTest::mouseClick(f.radios[2], Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_EQ(CRadioBtn::GetGroupIndex(f.radios[0]), 2);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1719);
}

TEST(RadioButton, ArrowsMoveSelectAndReportEachButtonReached)
{
    RadioFixture f;
    f.radios[0]->SetCheck(1);
    f.radios[0]->setFocus(Qt::TabFocusReason);
    QList<int> reported;
    // Connected after the first button is checked and focused, so the list holds nothing but what
    // the arrow keys cause.
    for (CRadioBtn* radio : f.radios)
        QObject::connect(radio, &CRadioBtn::BnClicked, [&reported](int id) { reported.append(id); });
    QTest::keyClick(f.radios[0], Qt::Key_Down);
    EXPECT_EQ(CRadioBtn::GetGroupIndex(f.radios[0]), 1);
    QTest::keyClick(f.radios[1], Qt::Key_Down);
    EXPECT_EQ(CRadioBtn::GetGroupIndex(f.radios[0]), 2);
    // Down from the last wraps inside the group, never to the other group.
    QTest::keyClick(f.radios[2], Qt::Key_Down);
    EXPECT_EQ(CRadioBtn::GetGroupIndex(f.radios[0]), 0);
    EXPECT_EQ(f.other->GetCheck(), 1);
    // Each button reached reports once, in order; the starting button, 1717, appears only when the
    // wrap returns to it.
    EXPECT_EQ(reported, (QList<int>{1718, 1719, 1717}));
}

TEST(RadioButton, FocusGivenByTheProgramLeavesTheButtonUnchecked)
{
    // A page that focuses its first answer shows it unchecked until the user chooses.
    RadioFixture f;
    QSignalSpy clicked(f.radios[0], &CRadioBtn::BnClicked);
    f.radios[0]->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), f.radios[0]);
    EXPECT_EQ(CRadioBtn::GetGroupIndex(f.radios[0]), -1);
    EXPECT_EQ(clicked.count(), 0);
    // Its access key selects it, as the keyboard does.
    f.radios[0]->clearFocus();
    // The reason for the focus decides: the plain setFocus above selects nothing, a shortcut does.
    // The focus was cleared first because Qt sends no focus event to a widget that already has it.
    f.radios[0]->setFocus(Qt::ShortcutFocusReason);
    EXPECT_EQ(CRadioBtn::GetGroupIndex(f.radios[0]), 0);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(RadioButton, ADialogThatOpensOnAButtonLeavesItUnchecked)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    CRadioBtn* radios[2];
    for (CRadioBtn*& radio : radios)
    {
        radio = new CRadioBtn(QStringLiteral("選択"), &dialog);
        layout->addWidget(radio);
    }
    SetGroupStart(radios[0]);
    radios[0]->setFocus();
    dialog.show();
    // The focus asked for before show arrives when the window becomes active; checking earlier
    // would not cover that event.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(CRadioBtn::GetGroupIndex(radios[0]), -1);
}

TEST(RadioButton, TabbingIntoTheGroupFocusesTheCheckedButton)
{
    RadioFixture f;
    f.radios[1]->SetCheck(1);
    f.before->setFocus(Qt::TabFocusReason);
    // Tab passes over the unchecked radios[0], which takes focus by click only, and the next Tab
    // passes over radios[2] for the same reason.
    QTest::keyClick(f.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.radios[1]);
    QTest::keyClick(f.radios[1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.after);
}

TEST(GroupBox, EnableBoxReportsThePreviousStateAndLeavesTheControlsAlone)
{
    QWidget dialog;
    auto* box = new CTransGroupBox(QStringLiteral("パターン"), &dialog);
    auto* inside = new CBmpButton(QStringLiteral("ガイド(&G)"), box);
    // The return value tells whether the box was disabled before: 0 here because it was enabled, 1
    // on the next call because this one disabled it.
    EXPECT_EQ(box->EnableBox(false), 0);
    EXPECT_FALSE(box->IsBoxEnabled());
    // Disabling a QWidget would disable its children too, so the box's state has to be kept apart
    // from Qt's own enabled flag.
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_EQ(box->EnableBox(true), 1);
    EXPECT_TRUE(box->IsBoxEnabled());
}
