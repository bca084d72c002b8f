// The value of a win: every reading of a finished hand is judged and the one that pays most
// is kept; its fu rows add up to its fu.

#include "rules/WinScore.h"

#include "rules/AgariJudge.h"
#include "rules/TehaiEval.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Built on the first call and then shared by the tests here through a mutable reference: a test
// that changed it would change the outcome of those that run after it.
CYakuTable& DefaultTable()
{
    static CYakuTable table = []
    {
        CYakuTable t;
        t.CreateDefaults();
        return t;
    }();
    return table;
}

AgariJudgement JudgeLine(const std::string& line)
{
    AgariSituation s;
    std::string error;
    // A line that fails to parse is reported without stopping, because the fatal ASSERT form needs
    // a function that returns void. Most callers therefore assert that the judgement is finished
    // before they use it.
    EXPECT_TRUE(ParseAgariLine(line, s, &error)) << error;
    CAgariJudge judge(DefaultTable());
    return judge.Judge(s);
}

struct ReadingCase
{
    const char* why;
    const char* line;
    int han;
    int fu;
    int form;
    int waitKind;
};

TEST(WinScore, AHandWithSeveralReadingsIsPaidByTheOneThatPaysMost)
{
    // The first row adds 6 han for one suit, 3 for the two identical-sequence pairs, 1 for pinfu
    // and 1 for the self-draw, 11 in all, at the 20 fu of a self-drawn pinfu. The eighth reads 111
    // 222 333 as triplets, worth 2 han for being concealed and 2 for being consecutive.
    const ReadingCase cases[] = {
        {"pinfu beside two identical-sequence pairs and one suit: sanbaiman",
         "hand=11223366778899s win=8s by=tsumo seat=4 round=2 dora=22m", 11, 20, kWinFormNormal, kWaitRyanmen},
        {"pinfu beside two identical-sequence pairs with riichi",
         "hand=33445566778899m win=5m by=ron seat=1 round=1 riichi dora=7s7z ura=5s6z", 11, 30, kWinFormNormal,
         kWaitRyanmen},
        {"the straight read instead of a triplet of nines", "hand=12333345678999m win=9m by=ron seat=3 round=1 dora=2p6z",
         8, 40, kWinFormNormal, kWaitTanki},
        {"the identical-sequence pair read instead of a triplet",
         "hand=22234566778888p win=8p by=ron seat=1 round=1 dora=9m7z", 8, 40, kWinFormNormal, kWaitTanki},
        {"the identical-sequence pair of a self-drawn one-suit hand",
         "hand=55566677889999m win=8m by=tsumo seat=4 round=1 dora=5z", 8, 40, kWinFormNormal, kWaitKanchan},
        {"equal points: the single wait's 40 fu",
         "hand=33345666888m melds=chi:678m win=6m by=tsumo seat=2 round=1 dora=2m3s", 9, 40, kWinFormNormal,
         kWaitTanki},
        {"two identical-sequence pairs pay more than seven pairs",
         "hand=22334455m667788p win=8p by=ron seat=2 round=1", 5, 30, kWinFormNormal, kWaitRyanmen},
        {"three concealed triplets pay more than three equal sequences",
         "hand=111222333m456p77s win=7s by=ron seat=2 round=1", 4, 50, kWinFormNormal, kWaitTanki},
        {"seven pairs when no four-set reading exists", "hand=1199m2288p3377s55z win=5z by=ron seat=2 round=1", 2,
         25, kWinFormSevenPairs, kWaitTanki},
    };
    for (const ReadingCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        const AgariJudgement j = JudgeLine(c.line);
        ASSERT_TRUE(j.finished);
        EXPECT_EQ(j.han, c.han) << FormatAgariJudgement(j);
        EXPECT_EQ(j.fu, c.fu) << FormatAgariJudgement(j);
        EXPECT_EQ(j.score.form, c.form);
        EXPECT_EQ(j.waitKind, c.waitKind);
        // The judgement repeats the han and fu of the score it kept, and the two copies must
        // agree.
        EXPECT_EQ(j.han, j.score.han);
        EXPECT_EQ(j.fu, j.score.fu.fu);
    }
}

TEST(WinScore, FuRowsAddUpToTheFu)
{
    // Seven pairs is left out, since its 25 fu cannot result from rounding a sum up to tens.
    const char* const lines[] = {
        "hand=123m456p789s11z234m win=4m by=tsumo seat=1 round=1",
        "hand=234m99p melds=pon:555z,chi:678s,kan:1111m win=9p by=ron seat=3 round=2",
        "hand=111222333m456p77s win=7s by=ron seat=2 round=1",
        "hand=123m456p789s345s99m win=3m by=ron seat=2 round=1",
        "hand=111p456m789s234m11z win=4m by=ron seat=1 round=1",
    };
    for (const char* line : lines)
    {
        SCOPED_TRACE(line);
        const AgariJudgement j = JudgeLine(line);
        ASSERT_TRUE(j.finished);
        const WinFu& fu = j.score.fu;
        ASSERT_EQ(fu.fixed, 0);
        EXPECT_EQ(fu.base, 20);
        // Integer division rounds up to the next ten. The concealed triplets of 111222333m456p77s
        // bring 48 fu: 48 + 9 = 57, 57 / 10 = 5, times 10 is 50.
        EXPECT_EQ((fu.Sum() + 9) / 10 * 10, fu.fu);
    }
}

TEST(WinScore, AnOpenHandWonOnADiscardWithTwentyFuIsPaidThirty)
{
    const AgariJudgement ron =
        JudgeLine("hand=234m567p55s melds=chi:345s,chi:678m win=2m by=ron seat=2 round=1 dora=7z");
    ASSERT_TRUE(ron.finished);
    // The rows still add up to 20. The rise to 30 is kept in a flag, so whoever lists the rows has
    // to account for it separately.
    EXPECT_EQ(ron.score.fu.Sum(), 20);
    EXPECT_TRUE(ron.score.fu.openRonFloor);
    EXPECT_EQ(ron.fu, 30);
    // One han at 30 fu: 30 x 8 = 240, times 4 is 960, rounded up to 1000 for a winner who is not
    // the dealer.
    EXPECT_EQ(ron.score.points, 1000);

    const AgariJudgement tsumo =
        JudgeLine("hand=234m567p55s melds=chi:345s,chi:678m win=2m by=tsumo seat=2 round=1 dora=7z");
    // Here 30 is reached by ordinary rounding of 22, so the flag must stay clear.
    EXPECT_FALSE(tsumo.score.fu.openRonFloor);
    EXPECT_EQ(tsumo.fu, 30) << "20 and the self-draw's 2, rounded up";
}

TEST(WinScore, AClosedOnlyYakuIsWorthNothingInAnOpenHand)
{
    CYakuTable& table = DefaultTable();
    CTehaiEval hand;
    const uint8_t ids[] = {kYakuPinfu};
    // Starts at -1 so that the 0 expected below proves the function wrote it, even when no han was
    // counted.
    int limit = -1;
    EXPECT_EQ(SumYakuHanOf(hand, ids, table, true, &limit, nullptr, false, nullptr, false), 0);
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(SumYakuHanOf(hand, ids, table, false, &limit, nullptr, false, nullptr, false), 1);
}

// True means that the first argument is strictly better. A search that passes the new reading
// first and the best so far second therefore keeps the earlier one on a tie.
TEST(WinScore, BetterWinWeighsYakuThenPointsThenHanThenFu)
{
    WinScore a;
    a.finished = true;
    a.hasYaku = true;
    a.points = 3900;
    a.han = 3;
    a.fu.fu = 40;
    WinScore b = a;
    EXPECT_FALSE(IsBetterWin(a, b)) << "a full tie keeps the first";
    // Fewer han with far more fu must still lose, which shows that fu is looked at only after han.
    b.han = 2;
    b.fu.fu = 70;
    EXPECT_TRUE(IsBetterWin(a, b)) << "equal points: more han";
    b.han = 3;
    b.fu.fu = 30;
    EXPECT_TRUE(IsBetterWin(a, b)) << "equal points and han: more fu";
    b.points = 5200;
    EXPECT_TRUE(IsBetterWin(b, a));
    // b still has 5200 points against 3900, so having a yaku is weighed before points.
    b.hasYaku = false;
    EXPECT_TRUE(IsBetterWin(a, b)) << "a reading without a yaku cannot be won";
}
} // namespace
