/*
 * Puts a character's numeric settings into Japanese sentences. Summarise reads the condition and
 * the parameter set from the document and hands them to one function per text. Those functions
 * depend on their arguments alone and join fixed phrases, so most of their branches settle which
 * connecting word or ending fits the phrases around it. Some tests address PolicyRecord by index
 * and others by field name; both rely on the record's layout.
 */
#include "chareditor/ThinkSummary.h"

#include "chareditor/CondEditFields.h"
#include "characters/PdatDoc.h"

namespace thinksummary
{
namespace
{
constexpr int kDifferenceOff = condedit::AgariFields::kDifferenceOff;

// The calling and caution levels fall into four bands: -10, -9..-5, -4..4, 5..10.
int Band(int level)
{
    // The result indexes the four-entry phrase tables in PolicySentence. Levels beyond either end
    // fall into the outer bands, so the index stays within 0..3.
    if (level <= -10)
        return 0;
    if (level <= -5)
        return 1;
    if (level <= 4)
        return 2;
    return 3;
}

const char* StagePhrase(int early, int middle, int late)
{
    // The first match wins, so the tests run from the most specific to the least. With early -6,
    // middle 6 and late 7 the middle and late test answers before the one for early and late.
    if (early >= 5 && middle >= 5 && late >= 5)
        return "役にはこだわらずに聴牌を重視し、";
    if (early <= -5 && middle <= -5 && late <= -5)
        return "役重視の手作りをし、";
    if (middle >= 5 && late >= 5)
        return "中盤から勝負をかけ、";
    if (early <= -5 && late >= 5)
        return "序盤は役重視、終盤は聴牌重視で、";
    if (early >= 5 && late <= -5)
        return "序盤は聴牌重視、終盤は役重視で、";
    if (early <= -5)
        return "序盤は役重視で、";
    if (early >= 5)
        return "序盤は聴牌重視で、";
    return "手なりですすめ、";
}

bool AnySet(const PolicyRecord& set, int first, int last)
{
    // Both ends are included, and the indexes are positions in the policy record; moving its
    // fields would change what the callers test.
    for (int i = first; i <= last; ++i)
    {
        if (set[i] != 0)
            return true;
    }
    return false;
}
} // namespace

ConditionTexts DescribeCondition(const CondRecord* c, int gameType)
{
    ConditionTexts t;
    if (!c)
    {
        t.hand = t.rank = t.points = t.gap = "なし";
        return t;
    }
    // The last-hand flag takes precedence, and the starting round is then not looked at.
    t.hand = c->AllLastOnly ? std::string("ｵｰﾗｽ") : condedit::HandName(gameType, c->FromRound);
    if (c->DealerOnly)
        t.hand += "の親";
    static const char* const kRankTests[3] = {"以上", "以下", "ｼﾞｬｽﾄ"};
    if (c->UseRank)
    {
        const int test = c->RankTest;
        // A test number outside the table leaves the rank without a suffix instead of reading past
        // the end.
        t.rank = std::to_string(c->Rank) + "位" + (test >= 0 && test < 3 ? kRankTests[test] : "");
    }
    else
    {
        t.rank = "考慮しない";
    }
    t.points = c->UsePoints ? std::to_string(c->Points) + "点" + (c->PointsAtLeast == 1 ? "以上" : "未満")
                            : std::string("考慮しない");
    t.gap = c->UseTopGap ? std::to_string(c->TopGap) + "点" + (c->TopGapAtLeast != 0 ? "以上" : "未満")
                         : std::string("考慮しない");
    // A character that must be in first place has nobody above it to measure against. Rank 1 with
    // "以下" admits every place, so there the gap stays the one to the top.
    t.toSecond = c->UseRank && c->Rank == 1 && (c->RankTest == 0 || c->RankTest == 2);
    return t;
}

const char* GapLabel(bool toSecond) { return toSecond ? "２位との差" : "トップとの差"; }

std::string PolicySentence(const PolicyRecord& s)
{
    std::string text;
    if (s.Aim == 1)
        text += "浮くことをねらい、";
    else if (s.Aim == 2)
        text += "ﾄｯﾌﾟをねらい、";
    static const char* const kCalling[4] = {"副露はしない。", "副露はほとんどしない。", "必要なら副露する。",
                                            "副露を重視する。"};
    text += kCalling[Band(s.CallLevel)];
    text += StagePhrase(s.EarlyBalance, s.MiddleBalance, s.LateBalance);
    static const char* const kCaution[4] = {"他家は全く警戒しない。", "他家はほとんど警戒しない。",
                                            "他家の警戒は適度に行う。", "他家は十分に警戒する。"};
    text += kCaution[Band(s.CautionLevel)];
    static const char* const kYaku[10] = {"役満貫。", "チャンタ。", "一色。",     "タンヤオ。", "平和。",
                                          "トイトイ。", "七対子。",   "一盃口。", "一気通貫。", "三色同順。"};
    if (s.FavouriteYaku != 0)
    {
        text += "重視する役は";
        // Yaku are numbered from 1, with 0 for none, and the table from 0: a value of 3 picks
        // "一色。".
        if (s.FavouriteYaku >= 1 && s.FavouriteYaku <= 10)
            text += kYaku[s.FavouriteYaku - 1];
    }
    return text;
}

std::string RiichiSentence(const PolicyRecord& s)
{
    const int liking = s.RiichiLevel;
    std::string text;
    // These limits are not those of Band: here 5 still belongs to the middle phrase, and 6 starts
    // the favourable ones.
    if (liking <= -10)
        text = "絶対にかけない。";
    else if (liking <= -5)
        text = "あまりかけない。";
    else if (liking <= 5)
        text = "必要に応じてかける。";
    else if (liking <= 9)
        text = "基本的にかける。";
    else
        text = "たいていかける。";
    // An exception is added only where it can limit the main phrase: unfavourable conditions from
    // 6 up, favourable ones from -9 to -5. At -10 the refusal is absolute and gets none.
    if (liking >= 6 && AnySet(s, 14, 20))
        text += "ただし、条件が悪ければかけない。";
    if (liking >= -9 && liking <= -5 && AnySet(s, 23, 26))
        text += "ただし、条件がよければかける。";
    return text;
}

std::string WinSentence(const PolicyRecord& s)
{
    // Winning at every chance leaves no room for conditions, so the remaining fields are not read.
    if (s.AlwaysWin != 0)
        return "アガれるときにはどんなときにもアガる。";
    const bool high = s.WinMinPoints != 0;
    const bool riichi = s.WinWhenRiichi != 0;
    const bool others = s.WinOtherRiichi != 0 || s.WinTense != 0;
    std::string always;
    // Each phrase looks ahead to whether another follows, to choose its connecting word. High hand
    // and others without riichi gives "十分高い手のときや他家の手が気になるときにはアガる。"
    if (high)
        always += (riichi || others) ? "十分高い手のときや" : "十分高い手のとき";
    if (riichi)
        always += others ? "ﾘｰﾁをかけているとき、" : "ﾘｰﾁをかけているとき";
    if (others)
        always += "他家の手が気になるとき";
    if (!always.empty())
        always += "にはアガる。";

    const bool low = s.PassBelowPoints != 0;
    // This setting is switched off by a special value, not by 0 as its neighbours are.
    const bool difference = s.PassHighGap != kDifferenceOff;
    // The phrase names the aim, so it needs an aim of 1 or 2.
    const bool belowAim = s.PassBelowAim != 0 && (s.Aim == 1 || s.Aim == 2);
    std::string pass;
    if (belowAim)
    {
        pass = s.Aim == 2 ? "ﾄｯﾌﾟをねらえないとき" : "浮かないとき";
        if (low)
        {
            pass += "や安い手のとき";
            if (difference)
                pass += "、高めとの差が大きいとき";
        }
        else if (difference)
        {
            pass += "や高めとの差が大きいとき";
        }
        pass += "には見逃す。";
    }
    else if (low || difference)
    {
        if (low)
            pass += difference ? "安い手のとき、高めとの差が大きいとき" : "安い手のとき";
        else
            pass += "高めとの差が大きいとき";
        pass += "には見逃す。";
    }
    const bool anyPass = (s.PassBelowAim != 0 && s.Aim != 0) || low || difference;
    // With only riichi and the low-hand setting on, the result is
    // "ﾘｰﾁをかけているときにはアガる。しかし安い手のときには見逃す。"
    return always + (!always.empty() && anyPass ? "しかし" : "") + pass;
}

std::string FoldSentence(const PolicyRecord& s)
{
    constexpr const char* kNever = "絶対にオリない。";
    constexpr const char* kFolds = "にはオリる。";
    // Having no fold condition set in 38..45 reads the same as never folding.
    if (s.NeverFold != 0 || !AnySet(s, 38, 45))
        return kNever;
    std::string text;
    // Folding without a way to tenpai is named in preference to folding without a way to win, so
    // at most one of the two phrases appears.
    if (s.FoldNoDrawsToTenpai != 0 || AnySet(s, 43, 45))
        text = "聴牌にならないとき";
    else if (s.FoldNoDrawsToWin != 0)
        text = "アガれないとき";
    if (s.FoldBelowAim != 0 || s.FoldTense != 0 || s.FoldDealerRiichi != 0)
    {
        const bool joined = !text.empty();
        if (joined)
            text += "や";
        bool aimPhrase = false;
        if (s.FoldBelowAim != 0 && (s.Aim == 1 || s.Aim == 2))
        {
            text += s.Aim == 2 ? "ﾄｯﾌﾟをねらえないとき" : "浮きをねらえないとき";
            aimPhrase = true;
            if (s.FoldTense == 1 || s.FoldDealerRiichi == 1)
                text += "、";
        }
        if (s.FoldTense != 0)
            return text + "高い手に振り込みそうなとき" + kFolds;
        if (s.FoldDealerRiichi == 1)
            text += "高い手に振り込みそうなとき";
        else if (joined && !aimPhrase)
            text.resize(text.size() - std::string("や").size());
    }
    return text + kFolds;
}

Summary Summarise(const CPdatDoc& doc, int index, int gameType)
{
    Summary summary;
    CondRecord condition;
    // Set 0 never asks for a condition. A condition that cannot be read is passed on as null and
    // gives "なし", while the sentences may still be filled.
    const bool hasCondition = index > 0 && doc.GetCondition(condition, index);
    summary.condition = DescribeCondition(hasCondition ? &condition : nullptr, gameType);
    PolicyRecord set;
    if (doc.GetParamSet(set, index))
        summary.sentences = {PolicySentence(set), RiichiSentence(set), WinSentence(set), FoldSentence(set)};
    return summary;
}
} // namespace thinksummary
