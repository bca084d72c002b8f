/*
 * Tests how a questionnaire's answers become a character record, on two levels. The WizardAnswers
 * cases pass an answer array straight to charwizard::ApplyAnswers and check the policy sets,
 * readings and conditions it writes. The Wizard cases drive CCharCreateDlg from page to page,
 * through either the ten questions or the list of user characters. Both ways end in a nested
 * profile dialog that blocks OnNext, so its WhenModal handler has to be registered before the step
 * that opens it.
 */
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharCreateDlg.h"
#include "chareditor/CharListBox.h"
#include "chareditor/CharProfileDlg.h"
#include "chareditor/WizardAnswers.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <gtest/gtest.h>

#include "tests/characters/CharTestSupport.h"
#include "tests/chareditor/CharEditorTestUtil.h"
#include "tests/widgets/WidgetTestUtil.h"

namespace
{
// Returned by value after ResetData, so a test can keep an untouched copy as the baseline for what
// a run must leave alone.
CPdatDoc NewRecord()
{
    CPdatDoc doc;
    doc.ResetData();
    return doc;
}

// The array index is the page number: Answers({2, 10}) would put 2 in slot 1 and 10 in slot 2.
// Slot 0 and the slots past the end of the list keep -1, and the list must not run past the end of
// the array.
charwizard::Answers Answers(std::initializer_list<int> pages1to10)
{
    charwizard::Answers answers{};
    answers.fill(-1);
    int page = 1;
    for (const int answer : pages1to10)
        answers[static_cast<std::size_t>(page++)] = answer;
    return answers;
}

TEST(WizardAnswers, TheDefiantRun)
{
    CPdatDoc doc = NewRecord();
    // Copied before ApplyAnswers changes doc in place; the last four checks compare against it.
    const CPdatDoc fresh = doc;
    charwizard::ApplyAnswers(doc, Answers({2, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
    // These three sets share one outcome in this run. Sets 2 and 3 are left out because the
    // answers must not touch them.
    for (const int set : {0, 1, 4})
    {
        const PolicyRecord& p = doc.m_Policies[static_cast<std::size_t>(set)];
        EXPECT_EQ(p.FavouriteYaku, 0) << set;
        EXPECT_EQ(p.CallLevel, -10) << set;
        EXPECT_EQ(p.EarlyBalance, -10);
        EXPECT_EQ(p.LateBalance, -10);
        EXPECT_EQ(p.RiichiLevel, 10);
        EXPECT_EQ(p.NeverFold, 1);
        EXPECT_EQ(p.RiichiDrawsLeft, 5);
    }
    EXPECT_EQ(doc.m_Policies[0].Aim, 2);
    EXPECT_EQ(doc.m_Policies[0].CautionLevel, -10);
    EXPECT_EQ(doc.m_Policies[1].CautionLevel, -10);
    for (int i = 0; i < ReadingRecord::kCount; ++i)
        EXPECT_EQ(doc.m_Reading[i], 0) << i;
    EXPECT_EQ(doc.m_Conditions[0].Enabled, 1);
    EXPECT_EQ(doc.m_Conditions[0].DealerOnly, 1);
    // Conditions count from 0 while set 0 has none, so m_Conditions[3] belongs to policy set 4,
    // checked next.
    const CondRecord& last = doc.m_Conditions[3];
    EXPECT_EQ(last.Enabled, 1);
    EXPECT_EQ(last.AllLastOnly, 1);
    EXPECT_EQ(last.UseRank, 1);
    EXPECT_EQ(last.Rank, 2);
    EXPECT_EQ(last.RankTest, 1);
    EXPECT_EQ(doc.m_Policies[4].Aim, 2);
    // Always-win has to be off for the 8000 point minimum to count.
    EXPECT_EQ(doc.m_Policies[4].AlwaysWin, 0);
    EXPECT_EQ(doc.m_Policies[4].WinMinPoints, 8000);
    EXPECT_EQ(doc.m_Policies[4].PassBelowAim, 1);
    // Sets 2 and 3 and conditions 2 and 3 keep the new record's values.
    EXPECT_EQ(doc.m_Policies[2], fresh.m_Policies[2]);
    EXPECT_EQ(doc.m_Policies[3], fresh.m_Policies[3]);
    EXPECT_EQ(doc.m_Conditions[1], fresh.m_Conditions[1]);
    EXPECT_EQ(doc.m_Conditions[2], fresh.m_Conditions[2]);
}

// The two cases differ in the page 3 answer alone, and of the values checked only set 1's call
// level follows it: answer 4 gives 10 and answer 0 gives 5.
TEST(WizardAnswers, TheDealerPageRaisesSetOne)
{
    struct Case
    {
        int calling; // page 3 answer
        int expectedCall;
    };
    for (const Case c : {Case{4, 10}, Case{0, 5}})
    {
        CPdatDoc doc = NewRecord();
        charwizard::ApplyAnswers(doc, Answers({0, 0, c.calling, 1, 2, 3, 2, 5, 2, 1}));
        const PolicyRecord& set = doc.m_Policies[1];
        EXPECT_EQ(set.CallLevel, c.expectedCall);
        EXPECT_EQ(set.EarlyBalance, 10);
        EXPECT_EQ(set.MiddleBalance, 10);
        EXPECT_EQ(set.LateBalance, 10);
        EXPECT_EQ(set.RiichiLevel, 5); // page 6 answer 3 gives -8
        // Set 0 keeps the plain result of page 6, while set 1 ends at 5 from the same answer. The
        // difference shows that set 1 is adjusted separately.
        EXPECT_EQ(doc.m_Policies[0].RiichiLevel, -8);
        EXPECT_EQ(doc.m_Policies[0].EarlyBalance, 10);
        EXPECT_EQ(doc.m_Reading.ReadGuess, 4);
        // "点数がプラスならアガる": the points test in the all-last hand.
        EXPECT_EQ(doc.m_Conditions[3].UsePoints, 1);
        EXPECT_EQ(doc.m_Conditions[3].Points, 30000);
        EXPECT_EQ(doc.m_Policies[4].Aim, 1);
    }
}

// The tests count on a data folder without user characters at the start: one expects answer 0 to
// be disabled, and others expect the list to hold exactly the characters they saved.
class Wizard : public chartest::DataFolderFixture
{
};

TEST_F(Wizard, BackInTheProfileStepReturnsToTheLastQuestion)
{
    CCharCreateDlg wizard;
    wizard.show();
    EXPECT_FALSE(wizard.GetAnswerButton(0)->isEnabled()); // no user character yet
    // Answer 1 on page 0 leads to the ten questions; answer 0 leads to the list of user
    // characters.
    wizard.GetAnswerButton(1)->SelectInGroup();
    wizard.OnNext();
    for (int page = 1; page <= 10; ++page)
    {
        ASSERT_EQ(wizard.GetPage(), page);
        // Page 2 alone gets answer 3, so a value stored under the wrong page would show in the
        // later check of GetAnswers()[2].
        wizard.GetAnswerButton(page == 2 ? 3 : 0)->SelectInGroup();
        if (page == 2)
            SaveShot(&wizard, QStringLiteral("wizard-147-page2.png"));
        // Next is held back on page 10 because there it opens the profile step, whose handler is
        // not registered yet.
        if (page < 10)
            wizard.OnNext();
    }
    // Has to come before OnNext, which returns only after the profile step has closed.
    WhenModal([](QWidget* step) { FindControl<QPushButton>(step, CCharProfileDlg::kBackId)->click(); });
    wizard.OnNext();
    EXPECT_EQ(wizard.GetPage(), 10);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.GetAnswerButton(0)->GetCheck(), 1);
    EXPECT_EQ(wizard.GetAnswers()[2], 3);
    wizard.OnBack();
    EXPECT_EQ(wizard.GetPage(), 9);
    // Page 9 was answered with 0 as well; its radio has to be ticked again from the stored answer.
    EXPECT_EQ(wizard.GetAnswerButton(0)->GetCheck(), 1);
}

TEST_F(Wizard, AQuestionPageOpensUnansweredWithNextDisabled)
{
    CCharCreateDlg wizard;
    wizard.show();
    // Qt gives keyboard focus only to widgets in an active window, so without this wait a radio
    // ticked merely by receiving focus would go unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    // A real mouse click instead of SelectInGroup, so Next is enabled the way it is for a user.
    QTest::mouseClick(wizard.GetAnswerButton(1), Qt::LeftButton, {}, QPoint(4, 6));
    QPushButton* next = FindControl<QPushButton>(&wizard, CCharCreateDlg::kNextId);
    ASSERT_TRUE(next->isEnabled());
    next->click();
    ASSERT_EQ(wizard.GetPage(), 1);
    // Lets events posted by the page change run first; a late one could still tick a radio after
    // the checks.
    QCoreApplication::processEvents();
    for (int j = 0; j < 11; ++j)
        EXPECT_EQ(wizard.GetAnswerButton(j)->GetCheck(), 0) << j;
    // Next was enabled by the answer on page 0 and must not stay so on a page that has no answer
    // yet.
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(wizard.GetAnswerButton(2), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_EQ(wizard.GetAnswerButton(2)->GetCheck(), 1);
    EXPECT_TRUE(next->isEnabled());
}

TEST_F(Wizard, TheFirstPageOpensUnansweredWithNextDisabled)
{
    // With a user character both ways are open, and neither is chosen yet.
    CPdatDoc user = NewRecord();
    user.SetUserChara(1);
    user.SetCharaName("あなた");
    user.m_ThinkKind = 2;
    // Saved before the wizard is built, so answer 0 is open when the first page shows. Without a
    // stored user character that button is disabled.
    ASSERT_TRUE(user.SaveChara());
    CCharCreateDlg wizard;
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    QCoreApplication::processEvents();
    ASSERT_TRUE(wizard.GetAnswerButton(0)->isEnabled());
    EXPECT_EQ(wizard.GetAnswerButton(0)->GetCheck(), 0);
    EXPECT_EQ(wizard.GetAnswerButton(1)->GetCheck(), 0);
    EXPECT_FALSE(FindControl<QPushButton>(&wizard, CCharCreateDlg::kNextId)->isEnabled());
}

// The wizard runs modally, as its menu command runs it, and hides while the profile step runs. "戻る"
// there brings it back on the last question with every answer kept and still running: the walk goes on
// backwards and forwards, and its own キャンセル ends it.
TEST_F(Wizard, RunModallyItWalksForwardIntoTheProfileStepAndBack)
{
    CCharCreateDlg wizard;
    // The same two buttons serve all the pages, so they are looked up once for the whole walk.
    QPushButton* next = FindControl<QPushButton>(&wizard, CCharCreateDlg::kNextId);
    QPushButton* back = FindControl<QPushButton>(&wizard, CCharCreateDlg::kBackId);
    const auto answer = [&wizard](int index)
    {
        CRadioBtn* radio = wizard.GetAnswerButton(index);
        QTest::mouseClick(radio, Qt::LeftButton, {}, radio->rect().center());
    };
    // Indexed by page. Neighbouring entries differ, so a page that showed the answer of the page
    // before or after it would fail. The 1 in slot 0 picks the way through the questions.
    const std::array<int, 11> chosen = {1, 2, 3, 1, 0, 2, 3, 1, 4, 2, 1};
    // Set inside the handlers and checked after DoModal has returned.
    bool hiddenDuringTheStep = false;
    bool backOnTheLastQuestion = false;
    int stillRunning = 0;
    WhenModal(
        [&](QWidget* modal)
        {
            ASSERT_EQ(modal, &wizard);
            for (int page = 0; page <= 10; ++page)
            {
                ASSERT_EQ(wizard.GetPage(), page);
                answer(chosen[static_cast<std::size_t>(page)]);
                ASSERT_TRUE(next->isEnabled()) << "page " << page;
                if (page < 10)
                    next->click();
            }
            // Registered from within the wizard's own handler, just before the click that opens
            // the step. That click returns only when the step has closed, so the lines after it
            // see the wizard as "戻る" left it.
            WhenModal(
                [&](QWidget* step)
                {
                    hiddenDuringTheStep = !wizard.isVisible();
                    FindControl<QPushButton>(step, CCharProfileDlg::kBackId)->click();
                });
            next->click();
            backOnTheLastQuestion = wizard.GetPage() == 10 && wizard.isVisible() &&
                                    wizard.GetAnswerButton(chosen[10])->GetCheck() == 1 && next->isEnabled();
            // Whether the wizard's own loop still runs shows once this act has returned to it.
            QTimer::singleShot(
                0, &wizard,
                [&]
                {
                    // Reached only if an event loop is still turning after the outer handler has
                    // returned; had the wizard ended, the count would stay 0. The test's locals,
                    // captured by reference, are alive here because DoModal has not returned.
                    ++stillRunning;
                    for (int page = 9; page >= 1; --page)
                    {
                        back->click();
                        EXPECT_EQ(wizard.GetPage(), page);
                        EXPECT_EQ(wizard.GetAnswerButton(chosen[static_cast<std::size_t>(page)])->GetCheck(),
                                  1)
                            << "page " << page;
                    }
                    // Nine clicks lead from page 1 to page 10 with no new answers, which works
                    // only while each page still holds its answer and so keeps Next enabled. A
                    // tenth click would open the profile step again.
                    for (int page = 2; page <= 10; ++page)
                        next->click();
                    EXPECT_EQ(wizard.GetPage(), 10);
                    QTimer::singleShot(0, &wizard,
                                       [&]
                                       {
                                           // The second pass shows that the loop also outlived the
                                           // walk back and forth. The cancel click then ends it
                                           // and gives DoModal its IDCANCEL.
                                           ++stillRunning;
                                           FindControl<QPushButton>(&wizard, IDCANCEL)->click();
                                       });
                });
        });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_TRUE(hiddenDuringTheStep);
    EXPECT_TRUE(backOnTheLastQuestion);
    EXPECT_EQ(stillRunning, 2) << "the wizard ended with the profile step";
    // Starts at slot 1, since page 0 chooses the route and is not one of the ten questions.
    for (int page = 1; page <= 10; ++page)
        EXPECT_EQ(wizard.GetAnswers()[static_cast<std::size_t>(page)],
                  chosen[static_cast<std::size_t>(page)]);
}

TEST_F(Wizard, BackInTheProfileStepKeepsTheChosenUserCharacter)
{
    // Three characters make the selection meaningful: the test takes the last row, so a list reset
    // to its first row or to no selection would be caught.
    for (const char* name : {"一郎", "二郎", "三郎"})
    {
        CPdatDoc user = NewRecord();
        user.SetUserChara(1);
        user.SetCharaName(name);
        user.m_ThinkKind = 2;
        ASSERT_TRUE(user.SaveChara());
    }
    CCharCreateDlg wizard;
    wizard.show();
    wizard.GetAnswerButton(0)->SelectInGroup();
    wizard.OnNext();
    ASSERT_EQ(wizard.GetList()->count(), 3);
    // Read from the list, so the test does not depend on the order in which the names are listed.
    const QString chosen = wizard.GetList()->item(2)->text();
    ASSERT_TRUE(wizard.GetList()->SelectExact(chosen));
    WhenModal([](QWidget* step) { FindControl<QPushButton>(step, CCharProfileDlg::kBackId)->click(); });
    wizard.OnNext();
    EXPECT_EQ(wizard.GetPage(), CCharCreateDlg::kUserPage);
    EXPECT_EQ(wizard.GetList()->SelectedTexts(), QStringList{chosen});
    EXPECT_EQ(wizard.GetList()->currentRow(), 2);
}

TEST_F(Wizard, FromAUserCharacterAndBackToTheFirstPage)
{
    CPdatDoc user = NewRecord();
    user.SetUserChara(1);
    user.SetCharaName("あなた");
    user.m_ThinkKind = 2;
    // A marker value to follow from the user character into the copy made from it.
    user.m_Stats[3].m_wRiichi = 7;
    ASSERT_TRUE(user.SaveChara());
    CCharCreateDlg wizard;
    wizard.show();
    ASSERT_TRUE(wizard.GetAnswerButton(0)->isEnabled());
    wizard.GetAnswerButton(0)->SelectInGroup();
    wizard.OnNext();
    EXPECT_EQ(wizard.GetPage(), CCharCreateDlg::kUserPage);
    EXPECT_EQ(wizard.GetList()->count(), 1);
    SaveShot(&wizard, QStringLiteral("wizard-147-page11.png"));
    // The user page is entered straight from page 0, so Back returns there and not to a question
    // page.
    wizard.OnBack();
    EXPECT_EQ(wizard.GetPage(), 0);
    EXPECT_EQ(wizard.GetAnswerButton(0)->GetCheck(), 1);
    wizard.OnNext();
    WhenModal(
        [](QWidget* step)
        {
            TypeText(FindControl<QLineEdit>(step, CProfileDlgBase::kNameId), QStringLiteral("写し"));
            FindControl<QPushButton>(step, IDOK)->click();
        });
    // No row is selected by the test; the single listed character is taken. Accepting the profile
    // step also ends the wizard, hence the IDOK result below.
    wizard.OnNext();
    EXPECT_EQ(wizard.result(), IDOK);
    CPdatDoc made;
    // Opened again by name, so the checks read what was saved and not what the dialog held.
    ASSERT_TRUE(made.OpenByName("写し", 0, &GetCharCatalog()));
    // The copy turns into a computer character, with the user flag going from 1 to 0 and
    // m_ThinkKind from 2 to 1, yet it keeps the statistics, as the 7 shows.
    EXPECT_EQ(made.IsUserChara(), 0);
    EXPECT_EQ(made.m_ThinkKind, 1);
    EXPECT_EQ(made.m_Stats[3].m_wRiichi, 7);
}
} // namespace
