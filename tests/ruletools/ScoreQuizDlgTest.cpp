/*
 * Plays the score quiz dialog with one fixed hand in place of a random one. The fixture sends
 * messages into a list and lets the yaku picker return a prepared selection, so no other window
 * has to be answered. The tests fill in the boxes, press Check or Answer, and then look at the
 * messages, the state of the controls and the painted picture. Check has two roles: it judges an
 * open question, and after a finished one it deals the next hand.
 */
#include "ruletools/ScoreQuizDlg.h"

#include "widgets/CellButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "rules/AgariJudge.h"
#include "ruletools/FuDisplayDlg.h"
#include "screen/SurfacePainter.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A dialog showing a fixed hand, its messages and yaku picks scripted.
class QuizDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dlg.m_MessageSink = [this](const QString& text) { m_Messages.push_back(text.toStdString()); };
        // Reads m_Pick at the time of the click and reports the choice as accepted, so a test
        // could put other yaku there first.
        m_Dlg.m_YakuPicker = [this](std::vector<uint8_t>& selection)
        {
            selection = m_Pick;
            return true;
        };
        m_Dlg.show();
        AgariSituation s;
        ASSERT_TRUE(ParseAgariLine(m_Line, s, nullptr));
        ASSERT_TRUE(m_Dlg.SetHand(s));
        // The key belongs to the hand just set, so it can be fetched only after SetHand(). By
        // default the picker thus chooses the right yaku.
        m_Pick = m_Dlg.GetQuiz().GetKey().yaku;
    }
    void TearDown() override { m_Dlg.close(); }

    template <typename T> T* Control(int id) { return FindControl<T>(&m_Dlg, id); }
    // Sets the whole text at once, replacing what the box held, without sending key presses.
    void Type(int id, const QString& text)
    {
        QLineEdit* box = Control<QLineEdit>(id);
        box->setText(text);
    }
    void Click(int id) { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }

    // A non-dealer's closed-wait self-draw: tanyao and menzen tsumo, 2 han
    // 30 fu, 1000 from the dealer and 500 from each other player.
    const char* m_Line = "hand=234m22456p345678s win=4s by=tsumo seat=3 round=1";
    CScoreQuizDlg m_Dlg;
    std::vector<uint8_t> m_Pick;
    std::vector<std::string> m_Messages;
};

TEST_F(QuizDialog, ARightAnswerIsPraisedAndCheckThenDealsANewHand)
{
    Click(CScoreQuizDlg::kYakuSelect);
    // Tanyao and menzen tsumo, taken from the key by way of the picker.
    EXPECT_EQ(Control<QListWidget>(CScoreQuizDlg::kYakuList)->count(), 2);
    Type(CScoreQuizDlg::kHan, QStringLiteral("2"));
    Type(CScoreQuizDlg::kFu, QStringLiteral("30"));
    // The fu are 20, plus 2 for the closed wait and 2 for the self-draw: 24, rounded up to 30.
    // With 2 han the base is 30 * 16 = 480, so each non-dealer pays 500 and the dealer, at 960,
    // pays 1000.
    Type(CScoreQuizDlg::kPoints1, QStringLiteral("1000"));
    Type(CScoreQuizDlg::kPoints2, QStringLiteral("500"));
    EXPECT_TRUE(Control<QWidget>(CScoreQuizDlg::kPoints2)->isVisible()) << "a non-dealer's self-draw: two amounts";
    QTest::keyClick(Control<QLineEdit>(CScoreQuizDlg::kPoints2), Qt::Key_Return); // Enter checks
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0], "正解です。");
    {
        // The right yaku get their vermilion frame, which crosses none of the two names' rows.
        const QImage screen = CSurfacePainter::ToImage(m_Dlg.GetScreen());
        // Saving a picture does not create its folder, so the folder is made first.
        QDir().mkpath(QStringLiteral(TV_SHOT_DIR));
        screen.save(QStringLiteral(TV_SHOT_DIR "/quiz-right.png"));
        // Counts the reddish pixels of an area. QRect's bottom() and right() are the last row and
        // column inside it, hence the "<=" in both loops.
        const auto vermilion = [&](const QRect& area)
        {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                {
                    const QColor c = screen.pixelColor(x, y);
                    n += c.red() > 160 && c.green() < 120 && c.blue() < 100 ? 1 : 0;
                }
            return n;
        };
        EXPECT_GT(vermilion(QRect(16, 150, 150, 140)), 0);
        // This smaller area lies inside the one above and covers the two names, so a frame drawn
        // across them would be counted here.
        EXPECT_EQ(vermilion(QRect(34, 174, 90, 24)), 0);
    }
    EXPECT_FALSE(Control<QWidget>(CScoreQuizDlg::kAnswer)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(CScoreQuizDlg::kYakuList)->isVisible());
    EXPECT_TRUE(Control<QWidget>(CScoreQuizDlg::kShowFu)->isEnabled());
    EXPECT_EQ(Control<CCellButton>(CScoreQuizDlg::kCheck)->GetColumn(), 360) << "the next-hand face";

    Click(CScoreQuizDlg::kCheck);
    EXPECT_EQ(m_Messages.size(), 1u) << "a new hand, no message";
    EXPECT_FALSE(m_Dlg.GetQuiz().IsFinished());
    EXPECT_TRUE(Control<QWidget>(CScoreQuizDlg::kAnswer)->isEnabled());
    // The new hand starts with fresh boxes; the 1000 typed before is gone.
    EXPECT_EQ(Control<QLineEdit>(CScoreQuizDlg::kPoints1)->text(), QStringLiteral("0"));
}

TEST_F(QuizDialog, WrongPointsAreNamedAndTheRightYakuStayLocked)
{
    Click(CScoreQuizDlg::kYakuSelect);
    Type(CScoreQuizDlg::kHan, QStringLiteral("2"));
    Type(CScoreQuizDlg::kFu, QStringLiteral("30"));
    // Yaku, han and fu are right, so the one message has to name the points alone.
    Type(CScoreQuizDlg::kPoints1, QStringLiteral("2000"));
    Click(CScoreQuizDlg::kCheck);
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0], "「得点」が正しくありません。");
    EXPECT_FALSE(Control<QWidget>(CScoreQuizDlg::kYakuSelect)->isVisible());
    EXPECT_TRUE(Control<QWidget>(CScoreQuizDlg::kPoints1)->isVisible());

    // An emptied box is reported as blank and not judged as a wrong amount.
    Type(CScoreQuizDlg::kPoints1, QString());
    Click(CScoreQuizDlg::kCheck);
    EXPECT_EQ(m_Messages.back(), "空欄がありますので埋めてください。");
}

TEST_F(QuizDialog, TheAnswerShowsEverythingAndDisablesItself)
{
    Click(CScoreQuizDlg::kAnswer);
    EXPECT_TRUE(m_Dlg.GetQuiz().IsFinished());
    EXPECT_FALSE(Control<QWidget>(CScoreQuizDlg::kAnswer)->isEnabled());
    EXPECT_FALSE(m_Dlg.GetQuiz().IsYakuRight()) << "no marks for a shown answer";
    EXPECT_TRUE(m_Messages.empty());
    QDir().mkpath(QStringLiteral(TV_SHOT_DIR));
    EXPECT_TRUE(CSurfacePainter::ToImage(m_Dlg.GetScreen()).save(QStringLiteral(TV_SHOT_DIR "/quiz-answer.png")));

    // The dialog is a child of m_Dlg but lives on the stack. That works because it is destroyed at
    // the end of the test, before its parent.
    CFuDisplayDlg fu(m_Dlg.GetQuiz().GetHand(), m_Dlg.GetQuiz().GetKey().fu, &m_Dlg);
    fu.show();
    EXPECT_TRUE(CSurfacePainter::ToImage(fu.GetScreen()).save(QStringLiteral(TV_SHOT_DIR "/quiz-fu.png")));
    fu.close();
    // The shown answer finished the question, so this press judges nothing.
    Click(CScoreQuizDlg::kCheck);
    EXPECT_FALSE(m_Dlg.GetQuiz().IsFinished()) << "Check deals anew";
}

TEST_F(QuizDialog, TheLimitModeEnablesTheLimitList)
{
    QTest::mouseClick(Control<CRadioBtn>(CScoreQuizDlg::kModeLimit), Qt::LeftButton);
    EXPECT_TRUE(Control<QWidget>(CScoreQuizDlg::kLimit)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(CScoreQuizDlg::kHan)->isEnabled());
    QDir().mkpath(QStringLiteral(TV_SHOT_DIR));
    // grab() paints the window together with its child controls, so the picture shows the enabled
    // list and the disabled boxes too.
    EXPECT_TRUE(m_Dlg.grab().save(QStringLiteral(TV_SHOT_DIR "/quiz.png")));
}
} // namespace
