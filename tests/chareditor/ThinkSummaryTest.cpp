/*
 * Checks the sentences and condition texts that sum up how a character plays. Most tests fill a
 * PolicyRecord, starting from its defaults or from ByConditions, and compare a whole sentence,
 * because the joining of the phrases matters as much as the phrases themselves. The last test goes
 * through Summarise, which takes a document, a set number and a hanchan type and returns the
 * sentences together with the condition texts.
 */
#include "chareditor/ThinkSummary.h"
#include "characters/PdatDoc.h"

#include <gtest/gtest.h>

using namespace thinksummary;

namespace
{
// A set that wins and folds by conditions with nothing else set.
PolicyRecord ByConditions()
{
    // A new record reads as one that always wins and never folds. These fields are cleared so that
    // the single conditions set by the tables below can show in the sentences.
    PolicyRecord s;
    s.AlwaysWin = 0;
    s.NeverFold = 0;
    s.FoldDraws1Shanten = s.FoldDraws2Shanten = s.FoldDraws3Shanten = 0;
    return s;
}
} // namespace

TEST(ThinkSummary, ANewCharactersSet)
{
    const PolicyRecord s;
    EXPECT_EQ(PolicySentence(s), "必要なら副露する。手なりですすめ、他家の警戒は適度に行う。");
    EXPECT_EQ(RiichiSentence(s), "必要に応じてかける。");
    EXPECT_EQ(WinSentence(s), "アガれるときにはどんなときにもアガる。");
    EXPECT_EQ(FoldSentence(s), "絶対にオリない。");
}

TEST(ThinkSummary, PolicyAndRiichiSentences)
{
    PolicyRecord s;
    s.Aim = 2;
    s.CallLevel = -10;
    s.EarlyBalance = -6;
    s.LateBalance = 7;
    s.CautionLevel = 5;
    // A favourite yaku adds a second sentence; the default record above has none.
    s.FavouriteYaku = 6;
    EXPECT_EQ(PolicySentence(s), "ﾄｯﾌﾟをねらい、副露はしない。序盤は役重視、終盤は聴牌重視で、他家は十分に警戒する。"
                                 "重視する役はトイトイ。");
    s.RiichiLevel = 6;
    s.NoRiichiBadWait = 1;
    EXPECT_EQ(RiichiSentence(s), "基本的にかける。ただし、条件が悪ければかけない。");
    // The exception named follows the leaning of the level. NoRiichiBadWait is still 1 from the
    // case before, but at -7 the character seldom declares, so only the exception for good
    // conditions is mentioned.
    s.RiichiLevel = -7;
    s.RiichiSujiWait = 1;
    EXPECT_EQ(RiichiSentence(s), "あまりかけない。ただし、条件がよければかける。");
}

TEST(ThinkSummary, WinSentences)
{
    const struct
    {
        // Indices of the record's fields, set through operator[].
        std::initializer_list<int> set;
        int aim;
        // Stored as PassHighGap: 3000 adds the phrase about the gap to the higher wait, while
        // 500000 leaves it out.
        int difference;
        const char* sentence;
    } rows[] = {
        {{33, 31, 35}, 0, 500000, "十分高い手のときや他家の手が気になるときにはアガる。しかし安い手のときには見逃す。"},
        {{30, 32}, 0, 500000, "ﾘｰﾁをかけているとき、他家の手が気になるときにはアガる。"},
        {{34, 35}, 2, 3000, "ﾄｯﾌﾟをねらえないときや安い手のとき、高めとの差が大きいときには見逃す。"},
        {{34}, 1, 3000, "浮かないときや高めとの差が大きいときには見逃す。"},
        {{35}, 0, 3000, "安い手のとき、高めとの差が大きいときには見逃す。"},
        {{}, 0, 500000, ""},
    };
    for (const auto& row : rows)
    {
        PolicyRecord s = ByConditions();
        // Fields 33 and 35 hold an amount, so they get 3900; the others work as switches and get
        // 1.
        for (int i : row.set)
            s[i] = i == 33 || i == 35 ? 3900 : 1;
        s.Aim = row.aim;
        s.PassHighGap = row.difference;
        EXPECT_EQ(WinSentence(s), row.sentence);
    }
}

TEST(ThinkSummary, FoldSentences)
{
    const struct
    {
        std::initializer_list<int> set;
        // The aim decides what field 40 says. Fields {38, 40} give only the clause about not
        // winning with aim 0, and add a clause about finishing above the start with aim 1; with
        // aim 2 field 40 speaks of the top place.
        int aim;
        const char* sentence;
    } rows[] = {
        {{39, 42}, 0, "聴牌にならないときや高い手に振り込みそうなときにはオリる。"},
        {{38, 40}, 0, "アガれないときにはオリる。"},
        {{38, 41}, 0, "アガれないときや高い手に振り込みそうなときにはオリる。"},
        {{43, 40, 41}, 2, "聴牌にならないときやﾄｯﾌﾟをねらえないとき、高い手に振り込みそうなときにはオリる。"},
        {{38, 40}, 1, "アガれないときや浮きをねらえないときにはオリる。"},
        {{}, 0, "絶対にオリない。"},
    };
    for (const auto& row : rows)
    {
        PolicyRecord s = ByConditions();
        for (int i : row.set)
            s[i] = 1;
        s.Aim = row.aim;
        EXPECT_EQ(FoldSentence(s), row.sentence);
    }
}

TEST(ThinkSummary, ConditionTextsAndGapLabel)
{
    CPdatDoc doc;
    // Entry 0 is the condition of set 1. As a reference into the document, it lets the later
    // changes reach the next Summarise call.
    CondRecord& c = doc.m_Conditions[0];
    c.Enabled = 1;
    c.AllLastOnly = 1;
    c.DealerOnly = 1;
    c.UseRank = 1;
    c.Rank = 1;
    c.RankTest = 0;
    c.UsePoints = 1;
    c.Points = 30000;
    c.PointsAtLeast = 0;
    const Summary one = Summarise(doc, 1, 0);
    EXPECT_EQ(one.condition.hand, "ｵｰﾗｽの親");
    EXPECT_EQ(one.condition.rank, "1位以上");
    EXPECT_EQ(one.condition.points, "30000点未満");
    EXPECT_EQ(one.condition.gap, "考慮しない");
    EXPECT_STREQ(GapLabel(one.condition.toSecond), "２位との差");

    // Set 0 applies without a condition, so its condition texts all say none, yet it has
    // sentences. Set 2 below has neither, because it is not enabled.
    const Summary basic = Summarise(doc, 0, 0);
    for (const std::string* text : {&basic.condition.hand, &basic.condition.rank, &basic.condition.points,
                                    &basic.condition.gap})
        EXPECT_EQ(*text, "なし");
    EXPECT_STREQ(GapLabel(basic.condition.toSecond), "トップとの差");
    EXPECT_FALSE(basic.sentences[0].empty());

    const Summary disabled = Summarise(doc, 2, 0);
    EXPECT_EQ(disabled.condition.hand, "なし");
    EXPECT_TRUE(disabled.sentences[0].empty()) << "a condition not in use has no sentences";

    // The last-hand and dealer switches are cleared so that the text comes from FromRound alone.
    // Rounds count from 0, so 6 is the seventh, and hanchan type 2 still names it as an East
    // round.
    c.AllLastOnly = 0;
    c.DealerOnly = 0;
    c.FromRound = 6;
    EXPECT_EQ(Summarise(doc, 1, 2).condition.hand, "東七局以降");
}
