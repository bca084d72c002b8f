/*
 * Drives the tabbed parameter sheet that EditCondition opens on a character record. The call
 * blocks until the sheet closes, so a test first registers a WhenModal handler, which works the
 * controls and has to close the sheet itself. Only afterwards does the test look at the record. OK
 * stores the pages that were opened and makes EditCondition answer true; Cancel and the read-only
 * mode answer false and leave the record as it was.
 */
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/RadioBtn.h"
#include "widgets/SkinTabCtrl.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/CondEditAgariPage.h"
#include "chareditor/CondEditConditionPage.h"
#include "chareditor/CondEditOriPage.h"
#include "chareditor/CondEditPolicyPage.h"
#include "chareditor/CondEditReachPage.h"
#include "chareditor/IconGauge.h"
#include "chareditor/UpDown.h"
#include "characters/PdatDoc.h"
#include "tests/chareditor/CharEditorTestUtil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <vector>

namespace
{
// A new computer character with every condition in use.
CPdatDoc ComputerCharacter()
{
    CPdatDoc doc;
    doc.ResetData();
    doc.SetUserChara(0);
    // Starts at 1 because set 0 is the basic set and has no condition to enable.
    for (int set = 1; set <= CPdatDoc::kConditionCount; ++set)
        doc.SetConditionEnabled(set, 1);
    return doc;
}

// Answers null when the modal widget is some other dialog.
CPalPropertySheet* Sheet(QWidget* modal) { return qobject_cast<CPalPropertySheet*>(modal); }

// Opens the page of the sheet that has that template id and answers it.
template <typename Page> Page* ShowPage(CPalPropertySheet* sheet)
{
    // Searches by type, not by a fixed index: the condition page exists only for sets above 0 and
    // moves the other pages one place along.
    for (int i = 0; i < sheet->GetPageCount(); ++i)
    {
        if (auto* page = qobject_cast<Page*>(sheet->GetPage(i)))
        {
            // Through the tabs, as the user switches pages: the page left takes its data.
            sheet->GetTabControl()->setCurrentIndex(i);
            return page;
        }
    }
    // Records the failure without leaving the function, so the caller still receives null.
    ADD_FAILURE() << "no such page";
    return nullptr;
}

template <typename T> T* Control(QWidget* page, int id)
{
    // A missing control is reported with its id, but EXPECT does not stop the test and the null is
    // handed on.
    T* control = FindControl<T>(page, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Six pixels from the left edge at half height is a spot that lies inside narrow and wide controls
// alike.
void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2)); }

void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // With the old text selected, the first key replaces it. Sending single keys makes the edit
    // treat the text as typing, so its filter and length limit act on one character after another,
    // which the length checks rely on.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Leaves an edit for another control, as the user does with the mouse or Tab.
void Leave(QLineEdit* edit, QWidget* next)
{
    next->setFocus();
    // setFocus moves the focus only in an active window, so the event is also sent by hand.
    // sendEvent delivers it at once, and the rounding done on leaving is finished when this
    // returns.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}
} // namespace

TEST(CondEditSheet, BasicSetHasFourPagesAConditionFive)
{
    for (int set = 0; set <= 4; ++set)
    {
        // Names the set in failure messages, since one test body runs for all five.
        SCOPED_TRACE(set);
        CPdatDoc doc = ComputerCharacter();
        QStringList captions;
        bool applyHidden = false;
        WhenModal(
            [&](QWidget* modal)
            {
                CPalPropertySheet* sheet = Sheet(modal);
                ASSERT_NE(sheet, nullptr);
                EXPECT_EQ(sheet->windowTitle(), QStringLiteral("パラメータ"));
                for (int i = 0; i < sheet->GetPageCount(); ++i)
                    captions << sheet->GetPage(i)->GetCaption();
                // isVisible is false for any child of a closed window, so this has to be read
                // while the sheet is open.
                applyHidden = !sheet->GetButton(CPalPropertySheet::ID_APPLY_NOW)->isVisible();
                sheet->PressButton(IDCANCEL);
            });
        EXPECT_FALSE(EditCondition(doc, set, 0, false));
        QStringList expected = {QStringLiteral("方針"), QStringLiteral("ﾘｰﾁ"), QStringLiteral("アガリ"),
                                QStringLiteral("オリ")};
        // Sets 1 to 4 put the condition page in front of the four pages that the basic set has
        // too.
        if (set > 0)
            expected.prepend(QStringLiteral("適用条件"));
        EXPECT_EQ(captions, expected);
        EXPECT_TRUE(applyHidden);
    }
}

TEST(CondEditSheet, ReadOnlyWritesNothingWhateverClosesIt)
{
    // Three ways to close the sheet, including the one that would normally store the data.
    enum Closer
    {
        kCloseButton,
        kEscape,
        kEnter
    };
    for (const Closer closer : {kCloseButton, kEscape, kEnter})
    {
        SCOPED_TRACE(closer);
        CPdatDoc doc = ComputerCharacter();
        const CPdatDoc before = doc;
        WhenModal(
            [&](QWidget* modal)
            {
                CPalPropertySheet* sheet = Sheet(modal);
                EXPECT_FALSE(sheet->GetButton(IDOK)->isVisible());
                EXPECT_EQ(sheet->GetButton(IDCANCEL)->text(), QStringLiteral("閉じる"));
                auto* page = ShowPage<CCondEditConditionPage>(sheet);
                // A sample of different kinds of control, namely gauge, check, edits, spin button
                // and radio, so that one kind left enabled is noticed.
                for (int id : {CCondEditConditionPage::kGaugeId, CCondEditConditionPage::kAllLastId,
                               CCondEditConditionPage::kRankId, CCondEditConditionPage::kPointsId,
                               CCondEditConditionPage::kRankSpinId, CCondEditConditionPage::kGapBelowId})
                    EXPECT_FALSE(Control<QWidget>(page, id)->isEnabled()) << id;
                // Clicks on disabled controls change nothing.
                Click(Control<QWidget>(page, CCondEditConditionPage::kAllLastId));
                auto* ori = ShowPage<CCondEditOriPage>(sheet);
                Click(Control<QWidget>(ori, CCondEditOriPage::kByConditionsId));
                auto* policy = ShowPage<CCondEditPolicyPage>(sheet);
                EXPECT_FALSE(Control<QWidget>(policy, CCondEditPolicyPage::kUpId)->isEnabled());
                switch (closer)
                {
                case kCloseButton:
                    sheet->GetButton(IDCANCEL)->click();
                    break;
                case kEscape:
                    QTest::keyClick(sheet, Qt::Key_Escape);
                    break;
                case kEnter:
                    // Goes through the OK path although that button is hidden. Even so, nothing
                    // may be stored and EditCondition has to answer false.
                    sheet->PressButton(IDOK);
                    break;
                }
            });
        EXPECT_FALSE(EditCondition(doc, 2, 0, true));
        EXPECT_EQ(doc, before);
    }
}

// Changing tabs makes the page being left take its data, so the first two edits have already gone
// beyond their controls when Cancel comes. The record must still be unchanged.
TEST(CondEditSheet, CancelWritesNothingAfterEditsOnSeveralPages)
{
    CPdatDoc doc = ComputerCharacter();
    const CPdatDoc before = doc;
    WhenModal(
        [&](QWidget* modal)
        {
            CPalPropertySheet* sheet = Sheet(modal);
            auto* condition = ShowPage<CCondEditConditionPage>(sheet);
            Click(Control<QWidget>(condition, CCondEditConditionPage::kAllLastId));
            auto* policy = ShowPage<CCondEditPolicyPage>(sheet);
            Control<QComboBox>(policy, CCondEditPolicyPage::kTargetId)->setCurrentIndex(2);
            auto* ori = ShowPage<CCondEditOriPage>(sheet);
            Click(Control<QWidget>(ori, CCondEditOriPage::kByConditionsId));
            sheet->PressButton(IDCANCEL);
        });
    EXPECT_FALSE(EditCondition(doc, 1, 0, false));
    EXPECT_EQ(doc, before);
}

TEST(CondEditSheet, GaugeSetsTheFirstHand)
{
    const struct
    {
        int gameType;
        int column;
        const char* label;
    } rows[] = {{0, 0, "東一局以降有効"}, {2, 7, "東八局以降有効"}, {1, 5, "北二局以降有効"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        CPdatDoc doc = ComputerCharacter();
        // Differs from the columns clicked below, so storing column 0 is a visible change too.
        doc.m_Conditions[0].FromRound = 3;
        QString label;
        WhenModal(
            [&](QWidget* modal)
            {
                CPalPropertySheet* sheet = Sheet(modal);
                auto* page = ShowPage<CCondEditConditionPage>(sheet);
                auto* gauge = Control<CIconGauge>(page, CCondEditConditionPage::kGaugeId);
                // A gauge column is 20 pixels wide and the click goes to its middle: column 7 is
                // hit at x = 150.
                QTest::mouseClick(gauge, Qt::LeftButton, {}, QPoint(row.column * 20 + 10, 8));
                // Read before OK, while the label still exists.
                label = Control<CTransStatic>(page, CCondEditConditionPage::kHandLabelId)->text();
                sheet->PressButton(IDOK);
            });
        EXPECT_TRUE(EditCondition(doc, 1, row.gameType, false));
        EXPECT_EQ(label, QString::fromUtf8(row.label));
        EXPECT_EQ(doc.m_Conditions[0].FromRound, row.column);
    }
}

TEST(CondEditSheet, GaugeKeysFollowTheDrawing)
{
    CIconGauge gauge;
    gauge.Create(nullptr, nullptr, nullptr);
    int changes = 0;
    QObject::connect(&gauge, &CIconGauge::Changed, [&] { ++changes; });
    gauge.SetValue(7);
    QTest::keyClick(&gauge, Qt::Key_Right);
    // Right at the last column does nothing. As changes is still 0, neither the blocked key nor
    // SetValue itself emits Changed.
    EXPECT_EQ(gauge.GetValue(), 7);
    EXPECT_EQ(changes, 0);
    QTest::keyClick(&gauge, Qt::Key_Left);
    EXPECT_EQ(gauge.GetValue(), 6);
    EXPECT_EQ(changes, 1);
    gauge.SetValue(0);
    QTest::keyClick(&gauge, Qt::Key_Left);
    EXPECT_EQ(gauge.GetValue(), 0);
    QTest::keyClick(&gauge, Qt::Key_Right);
    EXPECT_EQ(gauge.GetValue(), 1);
    // 159 is the last pixel of column 7, which spans 140 to 159.
    QTest::mouseClick(&gauge, Qt::LeftButton, {}, QPoint(159, 8));
    EXPECT_EQ(gauge.GetValue(), 7);
}

TEST(CondEditSheet, ConditionPageNumbers)
{
    CPdatDoc doc = ComputerCharacter();
    // Created before the sheet opens, so that both refusal messages below are collected in
    // m_Texts.
    CMessageRecorder messages;
    QString captionAfterOne, captionAfterTwo, captionAtMost;
    QString sixDigits, signedSix, afterLeave, rankAfterUp;
    WhenModal(
        [&](QWidget* modal)
        {
            CPalPropertySheet* sheet = Sheet(modal);
            auto* page = ShowPage<CCondEditConditionPage>(sheet);
            // Switches the three conditions on first; the UseRank of 1 found in the record at the
            // end comes from here.
            for (int id : {CCondEditConditionPage::kUseRankId, CCondEditConditionPage::kUsePointsId,
                           CCondEditConditionPage::kUseGapId})
                Click(Control<QWidget>(page, id));
            auto* rank = Control<QLineEdit>(page, CCondEditConditionPage::kRankId);
            auto* gapGroup = Control<CTransGroupBox>(page, CCondEditConditionPage::kGapGroupId);
            // The gap caption depends on the radio and the typed rank together: "at least" with 1
            // names second place, while changing either the rank to 2 or the radio to "at most"
            // names the top. It has to follow both inputs at once, without waiting for OK.
            Click(Control<QWidget>(page, CCondEditConditionPage::kRankAtLeastId));
            Type(rank, QStringLiteral("1"));
            captionAfterOne = gapGroup->GetText();
            Type(rank, QStringLiteral("2"));
            captionAfterTwo = gapGroup->GetText();
            Type(rank, QStringLiteral("1"));
            Click(Control<QWidget>(page, CCondEditConditionPage::kRankAtMostId));
            captionAtMost = gapGroup->GetText();
            Type(rank, QStringLiteral("3"));
            Control<CUpDown>(page, CCondEditConditionPage::kRankSpinId)->Step(1);
            rankAfterUp = rank->text();

            auto* points = Control<QLineEdit>(page, CCondEditConditionPage::kPointsId);
            auto* gap = Control<QLineEdit>(page, CCondEditConditionPage::kGapId);
            // The first character typed fixes the length limit. A digit allows six characters,
            // leaving 123456; the minus in the next edit allows seven, leaving -123456.
            Type(points, QStringLiteral("12345678"));
            sixDigits = points->text();
            Type(gap, QStringLiteral("-1234567"));
            signedSix = gap->text();
            Type(points, QStringLiteral("-250"));
            // Leaving the edit cuts the amount to hundreds towards zero, from -250 to -200.
            Leave(points, gap);
            afterLeave = points->text();

            // A rank outside 1-4 keeps the sheet open with a message, so does a text that is no number.
            Type(rank, QStringLiteral("5"));
            // Refused with the range message. The sheet stays open, which lets the handler correct
            // the rank and try again.
            sheet->PressButton(IDOK);
            Type(rank, QStringLiteral("2"));
            // An empty edit is no number, so the next OK is refused with the other message.
            gap->clear();
            sheet->PressButton(IDOK);
            EXPECT_TRUE(sheet->isVisible());
            // Six digits fit the edit but exceed the limit of 100000, to which leaving cuts the
            // value; TopGap below shows it.
            Type(gap, QStringLiteral("123456"));
            Leave(gap, rank);
            sheet->PressButton(IDOK);
        });
    EXPECT_TRUE(EditCondition(doc, 4, 0, false));
    EXPECT_EQ(captionAfterOne, QStringLiteral("２位との点差"));
    EXPECT_EQ(captionAfterTwo, QStringLiteral("トップとの点差"));
    EXPECT_EQ(captionAtMost, QStringLiteral("トップとの点差"));
    EXPECT_EQ(rankAfterUp, QStringLiteral("2")) << "the up arrow counts towards first place";
    EXPECT_EQ(sixDigits, QStringLiteral("123456"));
    EXPECT_EQ(signedSix, QStringLiteral("-123456"));
    EXPECT_EQ(afterLeave, QStringLiteral("-200"));
    EXPECT_EQ(messages.m_Texts, (std::vector<QString>{QStringLiteral("1 から 4 までの整数を入力してください。"),
                                                      QStringLiteral("整数を入力してください。")}));
    // Set 4 keeps its condition at index 3.
    const CondRecord& c = doc.m_Conditions[3];
    EXPECT_EQ(c.UseRank, 1);
    EXPECT_EQ(c.Rank, 2);
    // Comes from the "at most" radio, the last one clicked.
    EXPECT_EQ(c.RankTest, 1);
    EXPECT_EQ(c.Points, -200);
    EXPECT_EQ(c.TopGap, 100000);
}

TEST(CondEditSheet, WinPageRoundsAndTogglesTheDifference)
{
    CPdatDoc doc = ComputerCharacter();
    // Above the limit of 500000, so the page opens with the limit shown and the check unticked.
    doc.m_Policies[0].PassHighGap = 700000;
    QString shownTicked, shownUnticked;
    WhenModal(
        [&](QWidget* modal)
        {
            CPalPropertySheet* sheet = Sheet(modal);
            auto* page = ShowPage<CCondEditAgariPage>(sheet);
            auto* difference = Control<QLineEdit>(page, CCondEditAgariPage::kDifferenceId);
            auto* check = Control<CBmpButton>(page, CCondEditAgariPage::kDifferenceCheckId);
            EXPECT_EQ(check->GetCheck(), 0);
            EXPECT_EQ(difference->text(), QStringLiteral("500000"));
            EXPECT_FALSE(Control<QWidget>(page, CCondEditAgariPage::kWinPointsId)->isEnabled())
                << "always win disables the conditions";
            // Has to come first: as long as the set always wins, the controls for the conditions
            // are disabled.
            Click(Control<QWidget>(page, CCondEditAgariPage::kByConditionsId));
            // Ticking replaces the limit by 0, ready for an amount, and unticking puts 500000
            // back.
            Click(check);
            shownTicked = difference->text();
            Click(check);
            shownUnticked = difference->text();
            // The edit is not left before OK, so OK itself has to bring 1250 down to 1200.
            Type(Control<QLineEdit>(page, CCondEditAgariPage::kWinPointsId), QStringLiteral("1250"));
            sheet->PressButton(IDOK);
        });
    EXPECT_TRUE(EditCondition(doc, 0, 0, false));
    EXPECT_EQ(shownTicked, QStringLiteral("0"));
    EXPECT_EQ(shownUnticked, QStringLiteral("500000"));
    EXPECT_EQ(doc.m_Policies[0].AlwaysWin, 0);
    EXPECT_EQ(doc.m_Policies[0].WinMinPoints, 1200);
    EXPECT_EQ(doc.m_Policies[0].PassHighGap, 500000);
}

// Both values are ones the win page would change on opening or storing, to 500000 and 1200. Since
// its tab is never shown, OK must pass it over and keep them exactly.
TEST(CondEditSheet, AnUnopenedWinPageKeepsItsValues)
{
    CPdatDoc doc = ComputerCharacter();
    doc.m_Policies[0].PassHighGap = 700000;
    doc.m_Policies[0].WinMinPoints = 1250;
    WhenModal([&](QWidget* modal) { Sheet(modal)->PressButton(IDOK); });
    EXPECT_TRUE(EditCondition(doc, 0, 0, false));
    EXPECT_EQ(doc.m_Policies[0].PassHighGap, 700000);
    EXPECT_EQ(doc.m_Policies[0].WinMinPoints, 1250);
}

TEST(CondEditSheet, FoldPageCountsAndTheNeverFoldRule)
{
    CPdatDoc doc = ComputerCharacter();
    QString shownAfterTick;
    WhenModal(
        [&](QWidget* modal)
        {
            CPalPropertySheet* sheet = Sheet(modal);
            auto* page = ShowPage<CCondEditOriPage>(sheet);
            Click(Control<QWidget>(page, CCondEditOriPage::kByConditionsId));
            auto* check = Control<CBmpButton>(page, CCondEditOriPage::kFirstDrawCheckId);
            auto* edit = Control<QLineEdit>(page, CCondEditOriPage::kFirstDrawEditId);
            // The counts of a new record are ticked, so this first click switches one off and
            // disables its edit.
            Click(check);
            EXPECT_FALSE(edit->isEnabled());
            edit->setText(QStringLiteral("0"));
            // A stored count of 0 means unticked, so a ticked count cannot stay at 0; ticking
            // raises it to 1.
            Click(check);
            shownAfterTick = edit->text();
            // Every condition off: the set never folds.
            for (int i = 0; i < 3; ++i)
                Click(Control<QWidget>(page, CCondEditOriPage::kFirstDrawCheckId + i));
            sheet->PressButton(IDOK);
        });
    EXPECT_TRUE(EditCondition(doc, 0, 0, false));
    EXPECT_EQ(shownAfterTick, QStringLiteral("1"));
    const PolicyRecord& p = doc.m_Policies[0];
    // The page was set to fold by conditions, but with all of them off the sheet stores
    // never-fold.
    EXPECT_EQ(p.NeverFold, 1);
    for (int i = 38; i <= 45; ++i)
        EXPECT_EQ(p[i], 0) << i;
}

TEST(CondEditSheet, PolicyListMovesAndANewSetsControls)
{
    CPdatDoc doc = ComputerCharacter();
    QStringList order;
    WhenModal(
        [&](QWidget* modal)
        {
            CPalPropertySheet* sheet = Sheet(modal);
            auto* page = ShowPage<CCondEditPolicyPage>(sheet);
            auto* list = Control<QListWidget>(page, CCondEditPolicyPage::kWatchedId);
            // The order is read before the moves, so it shows how a new set lists its items.
            for (int i = 0; i < list->count(); ++i)
                order << list->item(i)->text();
            EXPECT_EQ(Control<QComboBox>(page, CCondEditPolicyPage::kTargetId)->currentText(),
                      QStringLiteral("なし"));
            auto* up = Control<QPushButton>(page, CCondEditPolicyPage::kUpId);
            list->setCurrentRow(4);
            // Four clicks carry the fifth item to the top and the fifth has no effect. This works
            // only because the selection moves along with the item; otherwise the clicks would
            // keep swapping the same two rows.
            for (int i = 0; i < 5; ++i)
                up->click();
            auto* reach = ShowPage<CCondEditReachPage>(sheet);
            EXPECT_EQ(Control<QLineEdit>(reach, CCondEditReachPage::kNoDrawsId)->text(), QStringLiteral("1"));
            EXPECT_EQ(Control<QLineEdit>(reach, CCondEditReachPage::kWantDrawsId)->text(), QStringLiteral("18"));
            auto* minPoints = Control<QLineEdit>(reach, CCondEditReachPage::kMinPointsId);
            Type(minPoints, QStringLiteral("-1234"));
            // Leaving cuts -1234 to -1200, the value found in NoRiichiMinPoints afterwards.
            Leave(minPoints, Control<QLineEdit>(reach, CCondEditReachPage::kNoDrawsId));
            sheet->PressButton(IDOK);
        });
    EXPECT_TRUE(EditCondition(doc, 0, 0, false));
    EXPECT_EQ(order, (QStringList{QStringLiteral("親"), QStringLiteral("リーチ"), QStringLiteral("一発"),
                                  QStringLiteral("役満"), QStringLiteral("満貫")}));
    // Positions by item, not the items in order: 満貫, item 0, moved down to 1 and 役満... item 4 went
    // to 0.
    EXPECT_EQ(doc.m_Policies[0].WaryOrder, (std::array<int32_t, 5>{1, 2, 3, 4, 0}));
    EXPECT_EQ(doc.m_Policies[0].NoRiichiMinPoints, -1200);
}

TEST(CondEditSheet, GalleryOfThePages)
{
    CPdatDoc doc = ComputerCharacter();
    CondRecord& c = doc.m_Conditions[0];
    // Gives the condition page some content, so its picture shows the gauge and two conditions in
    // use.
    c.FromRound = 3;
    c.UseRank = 1;
    c.UsePoints = 1;
    c.Points = 25000;
    WhenModal(
        [&](QWidget* modal)
        {
            CPalPropertySheet* sheet = Sheet(modal);
            const char* const names[5] = {"cond-174-condition", "cond-176-policy", "cond-177-riichi",
                                          "cond-175-win", "cond-178-fold"};
            // Stops here on any other count, because names has five entries and is indexed by
            // page.
            ASSERT_EQ(sheet->GetPageCount(), 5);
            std::vector<QImage> pictures;
            for (int i = 0; i < sheet->GetPageCount(); ++i)
            {
                sheet->GetTabControl()->setCurrentIndex(i);
                // Lets the tab change finish laying out and painting before the picture is taken.
                QApplication::processEvents();
                // Each tab shows its own page, and only that.
                EXPECT_EQ(sheet->GetActiveIndex(), i);
                for (int j = 0; j < sheet->GetPageCount(); ++j)
                    EXPECT_EQ(sheet->GetPage(j)->isVisible(), i == j) << "tab " << i << ", page " << j;
                pictures.push_back(sheet->grab().toImage());
                // Compares with earlier pictures only, so each pair is checked once, ten in all.
                // Two equal pictures would mean a tab still shows another page.
                for (int j = 0; j < i; ++j)
                    EXPECT_NE(pictures[static_cast<std::size_t>(i)], pictures[static_cast<std::size_t>(j)])
                        << names[i] << " looks like " << names[j];
                SaveShot(sheet, QString::fromUtf8(names[i]) + QStringLiteral(".png"));
            }
            sheet->PressButton(IDCANCEL);
        });
    // The answer is ignored, as Cancel gives nothing to check. Set 1 is used because a set above 0
    // has all five pages.
    EditCondition(doc, 1, 0, false);
}
