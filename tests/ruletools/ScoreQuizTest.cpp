/*
 * Exercises CScoreQuiz, which turns a winning hand into a hand to show and an answer key, then
 * checks answers against that key. Hands come either from a text line, parsed into an
 * AgariSituation and passed to Evaluate, or from Deal, whose result is rebuilt and judged a second
 * time by CAgariJudge. The key and the shown hand are read only after one of these two has
 * succeeded. The quiz remembers which parts were answered rightly between calls to Check, and a
 * new Evaluate clears that memory.
 */
#include "ruletools/ScoreQuiz.h"

#include "platform/Random.h"
#include "rules/AgariJudge.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class ScoreQuizTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the table holds the default yaku before a quiz is built on
    // it.
    void SetUp() override { m_Table.SetDefaults(); }

    // The id of a built-in yaku by its name.
    uint8_t IdOf(const std::string& name) const
    {
        // A linear search over the slots; a slot may be empty, so the pointer is tested before the
        // name is read.
        for (int id = 0; id < kYakuSlots; ++id)
        {
            const CYaku* y = m_Table.GetYaku(id);
            if (y && y->m_strName == name)
                return static_cast<uint8_t>(id);
        }
        // ADD_FAILURE is used because the ASSERT macros return without a value and do not compile
        // in a function returning uint8_t. The test goes on with id 0 but is already marked as
        // failed.
        ADD_FAILURE() << "no yaku " << name;
        return 0;
    }
    std::vector<uint8_t> IdsOf(std::initializer_list<const char*> names) const
    {
        std::vector<uint8_t> ids;
        for (const char* n : names)
            ids.push_back(IdOf(n));
        // Sorting lets a test list its yaku in any order. Comparing the result with key.yaku
        // therefore also requires the key to hold its ids in ascending order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Returns whether the quiz accepted the hand. A line that does not parse is reported as a
    // failure of its own, so a false result in a test of refused hands is not mistaken for a
    // typing error.
    bool Evaluate(CScoreQuiz& quiz, const std::string& line)
    {
        AgariSituation s;
        std::string error;
        EXPECT_TRUE(ParseAgariLine(line, s, &error)) << error;
        return quiz.Evaluate(s);
    }

    CYakuData m_Table;
};

// Hands worked out by hand: the yaku, the wait, the fu rows and the points.
TEST_F(ScoreQuizTest, FixedHandsAreValuedAsWorkedOutByHand)
{
    // The columns are not all compared in each row: han and fu count only where limit is false,
    // wait and the four fu columns only where fuCounted is true. A points2 of 0 means that a
    // single amount is expected.
    struct Case
    {
        const char* what;
        const char* line;
        std::initializer_list<const char*> yaku;
        int wait;
        int setFu, waitFu, closedRonFu, tsumoFu;
        bool limit;
        int han, fu;
        bool fuCounted;
        int limitItem;
        long points1, points2;
    };
    // The fu rows are added to a base of 20 and rounded up to the next ten. The dual-pair ron has
    // 4 for the concealed 666p, 2 for the 222p completed by the discard and 10 for a closed ron:
    // 20 + 6 + 10 = 36, so 40 fu. The closed wait has 20 + 2 + 2 = 24, so 30 fu, and with two han
    // the dealer pays 1000 and the others 500 each.
    const Case cases[] = {
        {"pinfu ron on a two-sided wait", "hand=123m456p234789s55m win=4s by=ron seat=2 round=1", {"平和"},
         kWaitRyanmen, 0, 0, 10, 0, false, 1, 30, true, -1, 1000, 0},
        {"closed wait, self-drawn by a non-dealer: two amounts", "hand=234m22456p345678s win=4s by=tsumo seat=3 round=1",
         {"断ヤオ", "自摸和"}, kWaitKanchan, 0, 2, 0, 2, false, 2, 30, true, -1, 1000, 500},
        {"dual-pair ron: the completed triplet counts open",
         "hand=234m222666p345s88s win=2p by=ron seat=2 round=1", {"断ヤオ"}, kWaitShanpon, 4 + 2, 0, 10, 0, false,
         1, 40, true, -1, 1300, 0},
        {"an open dragon pon and a single wait", "hand=234m55p678s melds=pon:777z,chi:456s win=5p by=ron seat=2 round=1",
         {"中"}, kWaitTanki, 4, 2, 0, 0, false, 1, 30, true, -1, 1000, 0},
        {"a concealed quad, the dealer's self-draw: one amount",
         "hand=234m678s456p55s melds=ankan:8888m win=5s by=tsumo seat=1 round=1", {"断ヤオ", "自摸和"}, kWaitTanki,
         16, 2, 0, 2, false, 2, 40, true, -1, 3900, 0},
        {"seven pairs: its fixed fu is no part of the answer", "hand=1199m2266p3377s55z win=5z by=ron seat=2 round=1",
         {"七対子"}, kWaitNone, 0, 0, 0, 0, false, 2, 25, false, -1, 1600, 0},
        {"five han: a mangan", "hand=234m234p234s55s678m win=8m by=tsumo seat=2 round=1",
         {"平和", "断ヤオ", "三色同順", "自摸和"}, kWaitRyanmen, 0, 0, 0, 0, true, 5, 20, false, 0, 4000, 2000},
        {"a yakuman leaves the lesser yaku out", "hand=555666777z234m11p win=1p by=ron seat=2 round=1", {"大三元"},
         kWaitTanki, 8 + 8, 2, 10, 0, true, 0, 0, false, 4, 32000, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CScoreQuiz quiz(m_Table);
        // ASSERT leaves the whole test at the first refused hand, since the key and hand read
        // below would not belong to this case.
        ASSERT_TRUE(Evaluate(quiz, c.line));
        const QuizAnswerKey& key = quiz.GetKey();
        const QuizHand& hand = quiz.GetHand();
        EXPECT_EQ(key.yaku, IdsOf(c.yaku));
        EXPECT_EQ(key.limit, c.limit);
        EXPECT_EQ(key.LimitItem(), c.limitItem);
        EXPECT_EQ(key.fuCounted, c.fuCounted);
        // A limit hand is answered by its limit item instead, so its han and fu are not compared.
        if (!c.limit)
        {
            EXPECT_EQ(key.han, c.han);
            EXPECT_EQ(key.fu, c.fu);
        }
        EXPECT_EQ(key.points1, c.points1);
        EXPECT_EQ(key.singleAmount, c.points2 == 0);
        EXPECT_EQ(key.points2, c.points2);
        // Seven pairs and limit hands have no fu rows to compare.
        if (key.fuCounted)
        {
            EXPECT_EQ(hand.waitKind, c.wait);
            EXPECT_EQ(hand.baseFu, 20);
            EXPECT_EQ(hand.setFu, c.setFu);
            EXPECT_EQ(hand.waitFu, c.waitFu);
            EXPECT_EQ(hand.closedRonFu, c.closedRonFu);
            EXPECT_EQ(hand.tsumoFu, c.tsumoFu);
            // Integer division does the rounding up: 24 gives 33 / 10 * 10 = 30, while an exact 40
            // gives 49 / 10 * 10 = 40.
            EXPECT_EQ((hand.FuSum() + 9) / 10 * 10, key.fu) << "the rows add up to the fu";
        }
        EXPECT_EQ(hand.concealed.back(), hand.winning) << "the winning tile is shown last";
    }
}

// The pair 88s is not among the blocks, so only 222p and 666p are expected there. The called 777z
// and 5555s are listed apart as melds.
TEST_F(ScoreQuizTest, TheDualPairBlockAndTheMeldsAreShownWithTheirFu)
{
    CScoreQuiz quiz(m_Table);
    ASSERT_TRUE(Evaluate(quiz, "hand=222666p88s melds=pon:777z,kan:5555s win=2p by=ron seat=2 round=1"));
    const QuizHand& hand = quiz.GetHand();
    ASSERT_EQ(hand.blocks.size(), 2u);
    int winning = 0;
    for (const QuizBlock& b : hand.blocks)
    {
        EXPECT_EQ(b.kind, kFormKoutsu);
        // Both triplets are simples, worth 4 fu concealed and 2 open. The ron tile 2p completes
        // 222p, which drops to 2, while 666p keeps 4.
        EXPECT_EQ(b.fu, b.winning ? 2 : 4) << "a triplet completed by a discard counts open";
        winning += b.winning ? 1 : 0;
    }
    // The winning tile belongs to exactly one block; marking both or neither would pass the fu
    // check above if the values followed the mark.
    EXPECT_EQ(winning, 1);
    ASSERT_EQ(hand.melds.size(), 2u);
    EXPECT_EQ(hand.melds[0].kind, QuizMeld::kPon);
    // An open triplet of honours is worth 4 fu, and an open quad of simples 8.
    EXPECT_EQ(hand.melds[0].fu, 4);
    EXPECT_EQ(hand.melds[1].kind, QuizMeld::kQuad);
    EXPECT_EQ(hand.melds[1].fu, 8);
    EXPECT_NE(hand.melds[1].from, 0) << "an open quad was called";
}

// Every dealt hand is a finished hand whose yaku the rules core's own
// judgement (the way play establishes yaku) confirms, with the same points.
TEST_F(ScoreQuizTest, DealtHandsAreWinsWithTheirListedYaku)
{
    // Seeded once before the loop; seeding inside it would restart the random sequence for each
    // deal.
    platform::SeedRandom(20261214);
    // A table separate from the one the quiz uses but with the same defaults, so the judge does
    // not depend on the quiz's copy.
    CYakuData judgeTable;
    judgeTable.SetDefaults();
    CAgariJudge judge(judgeTable.GetTable());
    for (int deal = 0; deal < 40; ++deal)
    {
        SCOPED_TRACE(deal);
        CScoreQuiz quiz(m_Table);
        ASSERT_TRUE(quiz.Deal());
        const QuizHand& hand = quiz.GetHand();
        const QuizAnswerKey& key = quiz.GetKey();
        ASSERT_GE(key.yaku.size(), 1u);
        ASSERT_LE(key.yaku.size(), 6u);
        // Ids 8 and 9 are the two yaku a deal is built around, and at least one of them must be in
        // the key.
        EXPECT_TRUE(std::find(key.yaku.begin(), key.yaku.end(), 8) != key.yaku.end() ||
                    std::find(key.yaku.begin(), key.yaku.end(), 9) != key.yaku.end())
            << "dealt for pinfu or all simples";
        // Winds count from 0 here, so a dealt hand is played in the first or second round wind.
        EXPECT_LE(hand.roundWind, 1);

        // The shown hand is turned back into a situation for the judge. This works only if
        // concealed, melds and winning together describe the complete hand.
        AgariSituation s;
        s.tsumo = !hand.ron;
        s.roundWind = hand.roundWind;
        s.seatWind = hand.seatWind;
        for (uint8_t code : hand.concealed)
            s.hand.Append(CPai::FromCode(code));
        for (const QuizMeld& m : hand.melds)
        {
            CMentsu meld;
            // Whatever is neither chi nor pon is taken as a quad, open or concealed.
            const int kind = m.kind == QuizMeld::kChi ? kFormShuntsu : m.kind == QuizMeld::kPon ? kFormKoutsu : kFormKantsu;
            // A from of 0 marks a meld that was not called from another player, so the open flag
            // is derived from it.
            meld.Set(CPai::FromCode(m.tile), kind, m.from, m.from != 0 ? 1 : 0, 0);
            s.melds.Append(meld);
        }
        s.winning = CPai::FromCode(hand.winning);
        const AgariJudgement j = judge.Judge(s);
        ASSERT_TRUE(j.finished);
        std::vector<uint8_t> judged;
        // Dora are skipped because the key lists only yaku. The ids are not sorted here, so the
        // judge must also report them in the key's order.
        for (const AgariJudgement::Yaku& y : j.yaku)
            if (!y.dora)
                judged.push_back(y.id);
        EXPECT_EQ(judged, key.yaku);
        if (!key.limit)
        {
            EXPECT_EQ(j.han, key.han);
            EXPECT_EQ(j.fu, key.fu);
        }
        // One amount is due on a ron, paid by the discarder, or on the dealer's self-draw, where
        // the payers pay alike. Seat wind 0 is the dealer.
        EXPECT_EQ(key.singleAmount, hand.ron || hand.seatWind == 0);
    }
}

TEST_F(ScoreQuizTest, AnswersAreCheckedPartByPartAndRightPartsStay)
{
    CScoreQuiz quiz(m_Table);
    ASSERT_TRUE(Evaluate(quiz, "hand=234m22456p345678s win=4s by=tsumo seat=3 round=1"));
    const std::vector<uint8_t> yaku = IdsOf({"断ヤオ", "自摸和"});
    QuizAnswer right;
    right.yaku = yaku;
    right.han = 2;
    right.fu = 30;
    right.points1 = 1000;
    right.points2 = 500;

    // Each change spoils a fresh copy of the right answer. The lambdas capture nothing, which is
    // what lets them convert to plain function pointers.
    struct Case
    {
        const char* what;
        void (*change)(QuizAnswer&);
        const char* message;
    };
    const Case cases[] = {
        {"a yaku missing", [](QuizAnswer& a) { a.yaku.pop_back(); }, "「役」が正しくありません。"},
        {"a yaku too many", [](QuizAnswer& a) { a.yaku.push_back(8); }, "「役」が正しくありません。"},
        {"the fu wrong", [](QuizAnswer& a) { a.fu = 40; }, "「飜・符／満貫」が正しくありません。"},
        {"answered as a limit", [](QuizAnswer& a) { a.mode = QuizAnswer::kModeLimit; },
         "「飜・符／満貫」が正しくありません。"},
        {"the second amount wrong", [](QuizAnswer& a) { a.points2 = 1000; }, "「得点」が正しくありません。"},
        {"everything wrong",
         [](QuizAnswer& a)
         {
             a.yaku.clear();
             a.han = 1;
             a.points1 = 0;
         },
         "「役」、「飜・符／満貫」、「得点」が正しくありません。"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Evaluating the same hand again clears the parts the previous case got right. Without it
        // each later case would start from a finished quiz and its wrong part would go unnoticed.
        ASSERT_TRUE(Evaluate(quiz, "hand=234m22456p345678s win=4s by=tsumo seat=3 round=1"));
        QuizAnswer a = right;
        c.change(a);
        EXPECT_FALSE(quiz.Check(a));
        EXPECT_EQ(quiz.CheckMessage(), c.message);
        EXPECT_FALSE(quiz.IsFinished());
        // The right parts stay right when the answer is corrected.
        EXPECT_TRUE(quiz.Check(right));
        EXPECT_EQ(quiz.CheckMessage(), "正解です。");
        EXPECT_TRUE(quiz.IsFinished());
    }

    // A right part is not undone by a later wrong answer.
    ASSERT_TRUE(Evaluate(quiz, "hand=234m22456p345678s win=4s by=tsumo seat=3 round=1"));
    // Only the points are wrong, so this check locks the yaku and the han and fu. The next answer
    // has no yaku but the right points, and that finishes the quiz.
    QuizAnswer pointsWrong = right;
    pointsWrong.points1 = 1;
    EXPECT_FALSE(quiz.Check(pointsWrong));
    QuizAnswer yakuNowWrong = right;
    yakuNowWrong.yaku.clear();
    EXPECT_TRUE(quiz.Check(yakuNowWrong)) << "the yaku stay locked once right";
}

TEST_F(ScoreQuizTest, ALimitMustBeAnsweredAsALimitAndTheAnswerFinishesTheQuiz)
{
    CScoreQuiz quiz(m_Table);
    ASSERT_TRUE(Evaluate(quiz, "hand=234m234p234s55s678m win=8m by=tsumo seat=2 round=1"));
    QuizAnswer a;
    a.yaku = IdsOf({"平和", "断ヤオ", "三色同順", "自摸和"});
    // Five han and 20 fu are the hand's true values, and the yaku and points are right too, so the
    // mode alone makes this answer fail.
    a.mode = QuizAnswer::kModeHanFu;
    a.han = 5;
    a.fu = 20;
    a.points1 = 4000;
    a.points2 = 2000;
    EXPECT_FALSE(quiz.Check(a));
    EXPECT_FALSE(quiz.IsHanFuRight()) << "han and fu are not accepted for a limit";
    a.mode = QuizAnswer::kModeLimit;
    // Item 0 is the mangan, the same number the table of fixed hands expects from LimitItem.
    a.limitItem = 0;
    EXPECT_TRUE(quiz.Check(a));

    ASSERT_TRUE(Evaluate(quiz, "hand=1199m2266p3377s55z win=5z by=ron seat=2 round=1"));
    // Showing the answer finishes the quiz without any call to Check.
    const QuizAnswer shown = quiz.ShowAnswer();
    EXPECT_TRUE(quiz.IsFinished());
    EXPECT_FALSE(shown.fuGiven) << "a fixed fu is no part of the answer";
    EXPECT_EQ(shown.han, 2u);
    EXPECT_EQ(shown.points1, 1600u);
}

// In the first hand 1357z cannot form sets. The second is complete, but its pair 11z is the round
// wind, which rules out 平和, and a ron gives no 自摸和, so no yaku is left.
TEST_F(ScoreQuizTest, HandsThatAreNoWinAreRefused)
{
    CScoreQuiz quiz(m_Table);
    EXPECT_FALSE(Evaluate(quiz, "hand=123m456p789s13577z win=1z by=ron seat=2 round=1")) << "not finished";
    EXPECT_FALSE(Evaluate(quiz, "hand=123m456p789s11z789m win=9m by=ron seat=2 round=1")) << "no yaku on ron";
}

TEST(ScoreQuiz, LimitValuesByClassAndManganCount)
{
    // Each row is limit class, mangan count and expected value. A count is doubled, 1 to 2 and 4
    // to 8, but 8 still gives 8, and classes 5 and 6 share that top value. With neither class nor
    // count the value is 0.
    const int cases[][3] = {{1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 6}, {5, 0, 8}, {6, 0, 8},
                            {0, 1, 2}, {0, 4, 8}, {0, 8, 8}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CScoreQuiz::LimitValueOf(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}
} // namespace
