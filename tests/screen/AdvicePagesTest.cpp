/*
 * Checks the captions laid out for the advice pages and the text of one tutorial page. Advice
 * codes and situation values go into the builders, which return lists of caption items; an item's
 * kNewLine flag starts a new page line. Some tests compare single items, while others join them
 * into lines with Lines(). Widths are measured in CP932 bytes although the strings are UTF-8, so
 * Bytes() has to be used wherever a line is held against its limit.
 */
#include "screen/AdvicePages.h"

#include "engine/EngineViews.h"
#include "picture/DibPicture.h"
#include "platform/Cp932.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "screen/AdviceTexts.h"
#include "screen/TutorialPages.h"

#include <gtest/gtest.h>

using namespace advicepage;
using namespace advicetext;

namespace
{
// A kanji takes 3 bytes in UTF-8 but 2 in CP932, so size() would overstate the width of a line.
std::size_t Bytes(const std::string& s) { return platform::Cp932Length(s); }

// The texts of a list, one string per page line.
std::vector<std::string> Lines(const CaptionList& list)
{
    std::vector<std::string> lines;
    for (const CCaptionItem& item : list)
    {
        // The first item opens a line even without kNewLine, since a list may begin with a plain
        // item.
        if (lines.empty() || (item.value & kNewLine) != 0)
            lines.emplace_back();
        lines.back() += item.text;
    }
    return lines;
}
} // namespace

TEST(AdvicePages, WrappingKeepsCharactersWholeAndLinesWithinTheirWidth)
{
    for (std::size_t h : {0u, 10u, 9u, 2u})
    {
        const std::string header(h, 'H');
        for (int code = 0; code < kAdviceCodes; ++code)
        {
            SCOPED_TRACE(testing::Message() << "header " << h << " code " << code);
            std::string whole;
            // The unwrapped text is the reference that the pieces must add up to.
            FormatAdvice(whole, code, kNoSeatValue, kNoSuitValue);
            CaptionList list;
            AddWrappedAdvice(list, code, kNoSeatValue, kNoSuitValue, nullptr, kLineBytes, header, false,
                             nullptr);
            ASSERT_FALSE(list.empty());
            // The header is an item of its own even when it is empty, so the text starts at index
            // 1.
            EXPECT_EQ(list[0].text, header);
            // Nothing lost and no character split: the pieces, headers and
            // indents left out, give the text back.
            std::string joined;
            const std::string indent(h, ' ');
            // An item counts as an indent only if it is exactly h spaces and starts a line. With h
            // == 0 there is no indent to leave out, and each item is joined.
            for (std::size_t i = 1; i < list.size(); ++i)
                if (h == 0 || list[i].text != indent || (list[i].value & kNewLine) == 0)
                    joined += list[i].text;
            EXPECT_EQ(joined, whole);
            const std::vector<std::string> lines = Lines(list);
            for (std::size_t l = 0; l < lines.size(); ++l)
            {
                // Every line begins with h columns of header or indent, which are cut off before
                // the text is measured.
                const std::string text = lines[l].substr(h);
                // The first line loses the header's width once and later lines lose it twice: with
                // a header of 10, they hold kLineBytes - 10 and kLineBytes - 20 bytes. A carried
                // closing mark may add 2 bytes; the 3 in the size check below is the same mark in
                // UTF-8.
                std::size_t limit = l == 0 ? kLineBytes - h : kLineBytes - 2 * h;
                // A closing mark carried over from the next line.
                if (text.size() >= 3 && (text.ends_with("。") || text.ends_with("、")))
                    limit += 2;
                EXPECT_LE(Bytes(text), limit) << text;
                if (text.starts_with("。") || text.starts_with("、"))
                {
                    // A closing mark is pulled back to the line before it, so it may start a line
                    // only when it is all the text there.
                    EXPECT_TRUE(text == "。" || text == "、")
                        << "only a part's last mark starts a line: " << text;
                }
            }
        }
    }
}

TEST(AdvicePages, WrappingEndsWhateverTheHeader)
{
    // A header wider than the line leaves no room; every piece still takes
    // a character, so the text is laid out a character a line.
    CaptionList list;
    AddWrappedAdvice(list, 132, kNoSeatValue, kNoSuitValue, nullptr, kLineBytes, std::string(40, 'H'), true,
                     nullptr);
    std::string whole, joined;
    FormatAdvice(whole, 132, kNoSeatValue, kNoSuitValue);
    // Here an item holding a space is taken for an indent; the header at index 0 is skipped.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].text.find(' ') == std::string::npos)
            joined += list[i].text;
    EXPECT_EQ(joined, whole);
    // The true passed above puts kNewLine on the header; with false, as in the next call, the
    // header continues the current line.
    EXPECT_EQ(list[0].value, kNewLine | kPlain);

    // A code the table lacks adds the header alone.
    list.clear();
    AddWrappedAdvice(list, 186, 0, 0, nullptr, kLineBytes, "状態予測：", false, nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value, kPlain);
}

TEST(AdvicePages, OwnSituationSentences)
{
    struct Case
    {
        int round;
        int honba;
        // Counted from the dealer: seat 0 is 東家 and gets 親 in the sentence, the others get 子. The
        // points below use the same order.
        int seat;
        std::array<int, 4> points;
        std::vector<std::string> expected;
        const char* why;
    };
    // Gains and losses are measured from 30000: 36000 reads as 6000 up and 20000 as 10000 down.
    // The gap is the difference to the top, or for the leader to the second: 35000 - 20000 =
    // 15000. A rank counts the seats with more points, so two players at 20000 behind two others
    // are both third.
    const Case cases[] = {
        {0, 0, 0, {25000, 25000, 25000, 25000}, {"東一局です。"}, "the first hand has one sentence"},
        {0,
         1,
         1,
         {30000, 30000, 20000, 20000},
         {"東一局の子で、現在トップ。", "同点のトップは東家で、差は0点です。", "現在、0点浮いています。"},
         "a tie for top with one seat, at exactly 30000"},
        {1,
         0,
         0,
         {30000, 30000, 30000, 10000},
         {"東二局の親で、現在トップ。", "同点のトップは南家・西家です。", "現在、0点浮いています。"},
         "a tie for top with two seats"},
        {2,
         0,
         0,
         {20000, 35000, 25000, 20000},
         {"東三局の親で、現在３位。", "トップは南家で、差は15000点です。", "現在、10000点沈んでいます。"},
         "below the top; the equal fourth seat shares the third rank"},
        {3,
         0,
         2,
         {20000, 25000, 36000, 19000},
         {"東四局の子で、現在トップ。", "２位は南家で、差は11000点です。", "現在、6000点浮いています。"},
         "the last hand of the east round is no last hand of the game"},
        {7,
         2,
         3,
         {20000, 25000, 25000, 30000},
         {"オーラスの子で、現在トップ。", "２位は西家・南家で、差は5000点です。", "現在、0点浮いています。"},
         "south 4 is the last hand; the exchange sort lists west before south"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        OwnSituation s;
        s.round = c.round;
        // Rounds 0 to 3 belong to the east wind and 4 to 7 to the south.
        s.roundWind = c.round / 4;
        s.honba = c.honba;
        s.seat = c.seat;
        s.points = c.points;
        s.standing = 137;
        const CaptionList list = BuildOwnAdvice(s, nullptr);
        // Stops the test before the loop below could index past the end of a list that is too
        // short.
        ASSERT_GE(list.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(list[i].text, c.expected[i]);
            EXPECT_EQ(list[i].value, i == 0 ? kPlain : kNewLine | kPlain);
        }
        // The standing advice follows on a line of its own; no plan adds its
        // empty header only.
        ASSERT_EQ(list.size(), c.expected.size() + 3);
        EXPECT_EQ(list[c.expected.size()].value, kNewLine | kPlain);
        EXPECT_EQ(list[c.expected.size() + 1].text, "トップを目指して強気でいきましょう");
        EXPECT_EQ(list[c.expected.size() + 2].text, "");
    }
}

TEST(AdvicePages, OpponentPageLinesAndYakuLists)
{
    CYakuData data;
    data.SetDefaults();
    int slot = 0;
    // Takes the first slot in use, so that the test needs no fixed yaku number; the defaults must
    // fill at least one.
    while (data.GetYaku(slot) == nullptr)
        ++slot;
    const std::string name = data.GetYaku(slot)->m_strName;
    PairAdvice a;
    a.attitude = 172;
    a.tenpai = 175;
    // Slot 400 has no yaku in the table and is printed as (未定義) instead of being dropped.
    a.likely = {slot, 400};
    a.value = 183;
    a.discards = 187;
    a.state = 2;
    const CaptionList list = BuildOpponentAdvice(a, &data);
    const std::vector<std::string> lines = Lines(list);
    // The line for 有望 appears although nothing was set for it: an empty list still shows its
    // header.
    const std::vector<std::string> expected = {
        "状態予測：強気で打っているようです",
        "聴牌予測：聴牌しています。",
        "考えられる役",
        "   完成：" + name + "、(未定義)",
        "   有望：",
        "手の高さ：満貫近くありそうです",
        "河の状態：索子の牌が全く出ていません",
    };
    EXPECT_EQ(lines, expected);

    // A long list wraps at byte 64 onto lines indented by the header.
    CaptionList longList;
    // Each name takes 8 bytes and its separator 2, so twenty of them need 198 bytes and must wrap.
    // The header is 9 bytes wide in CP932, hence the nine spaces expected in front of each further
    // line.
    AddYakuList(longList, std::vector<int>(20, 400), "   完成：", nullptr);
    const std::vector<std::string> wrapped = Lines(longList);
    ASSERT_GT(wrapped.size(), 1u);
    for (std::size_t l = 1; l < wrapped.size(); ++l)
    {
        // The 2 extra bytes leave room for a closing mark carried over from the next line.
        EXPECT_LE(Bytes(wrapped[l]), static_cast<std::size_t>(kLineBytes) + 2) << wrapped[l];
        EXPECT_TRUE(wrapped[l].starts_with("         ")) << wrapped[l];
    }
}

TEST(AdvicePages, AssistantDataByDecision)
{
    struct Case
    {
        int kind;
        int decision;
        int second;
        const char* firstLine;
        int tileDisplay;
        int tile;
        const char* why;
    };
    // Kind 2 covers decisions in the player's own turn, kind 3 answers to another player's
    // discard. tileDisplay is 0 for wins, passes and abortive draws, although the tile itself is
    // still filled in.
    const Case cases[] = {
        {2, 1, 0, "この牌が", 1, 12, "a discard"},
        {2, 2, 0, "カン", 4, 12, "a kan"},
        {2, 3, 0, "立直", 1, 12, "a riichi"},
        {2, 3, 1, "オープン立直", 1, 12, "an open riichi"},
        {2, 4, 0, "自摸あがり", 0, 12, "a self-draw win"},
        {2, 5, 0, "この手牌は", 0, 12, "an abortive draw"},
        {3, 6, 1, "チー", 2, 10, "a chi shows its run from the lowest tile"},
        {3, 7, 0, "ポン", 3, 12, "a pon"},
        {3, 8, 0, "カン", 4, 12, "a kan on a discard"},
        {3, 9, 0, "ロンあがり", 0, 12, "a ron"},
        {3, 0, 0, "その牌は", 0, 12, "a pass"},
    };
    const auto captions = HandStateCaptions();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        AssistantSummary s;
        s.decision = c.decision;
        // The meaning depends on the decision: for a riichi, 1 makes it open; for a chi, it picks
        // the pair in chiTiles.
        s.second = c.second;
        s.tile = 12;
        // The chi case uses pair 1: with the 0x80 bit taken off, 10 and 11 join the discard 12,
        // and the run starts at 10.
        s.chiTiles = {{13, 14}, {0x80 | 10, 11}};
        s.targetCodes = {105, 27};
        // Fills the seat named in the target text: 1 gives 南家.
        s.seatValue = 1;
        s.handState = 1;
        const AssistantData d = BuildAssistantData(c.kind, 0, s, captions, nullptr);
        ASSERT_FALSE(d.advice.empty());
        EXPECT_EQ(d.advice[0].text, c.firstLine);
        EXPECT_EQ(d.tileDisplay, c.tileDisplay);
        EXPECT_EQ(d.tile, c.tile);
        EXPECT_EQ(d.caption.text, "聴牌");
        // The second target code comes first; the first one's text starts a line.
        ASSERT_EQ(d.targets.size(), 5u);
        EXPECT_EQ(d.targets[0].text, "聴牌");
        EXPECT_EQ(d.targets[2].text, "南家直撃でねらいを満たしま");
        EXPECT_EQ(d.targets[2].value, kNewLine | kPlain);
    }

    AssistantSummary s;
    s.handState = 9;
    s.targetCodes = {186, 500};
    // Seven entries go in and six are kept. The values 10, 8, 5, 3 and 2 cover the grades from Ａ
    // to Ｅ; the last 10 is the one dropped.
    s.aimed = {{400, 10}, {400, 8}, {400, 5}, {400, 3}, {400, 2}, {400, 10}, {400, 10}};
    AssistantData d = BuildAssistantData(3, 0, s, captions, nullptr);
    EXPECT_TRUE(d.targets.empty()) << "no advice and a code the table lacks add nothing";
    EXPECT_EQ(d.caption.text, "");
    EXPECT_EQ(d.aimedCount, 6);
    const char* grades[6] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ａ"};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(d.grades[static_cast<std::size_t>(i)], grades[i]);
        EXPECT_EQ(d.aimed[static_cast<std::size_t>(i)].text, "(未定義)");
    }
    // Kind 5 keeps the kind before; kinds 0 and 1 show nothing.
    d = BuildAssistantData(5, 1, s, captions, nullptr);
    // The second argument is the kind before, here 1, so the aimed yaku are left out even though s
    // still holds them.
    EXPECT_EQ(d.kind, 1);
    EXPECT_EQ(d.aimedCount, 0);
    EXPECT_TRUE(d.advice.empty());
    d = BuildAssistantData(4, 2, s, captions, nullptr);
    // Kind 4 brings no advice but still lists the aimed yaku.
    EXPECT_TRUE(d.advice.empty());
    EXPECT_EQ(d.aimedCount, 6);
}

TEST(AdvicePages, ShortYakuNames)
{
    struct Case
    {
        std::string name;
        std::string expected;
        const char* why;
    };
    // Up to 14 CP932 bytes stay whole; a longer name keeps 10 bytes and gets "...". If the cut
    // would split a character, one byte less is kept: A and four kanji make 9 bytes, and the tenth
    // would be half of 五.
    const Case cases[] = {
        {"一二三四五六七", "一二三四五六七", "14 bytes stay whole"},
        {"A一二三四五六七", "A一二三四...", "the 11th byte is a trail byte: 9 bytes"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJ...", "15 single bytes: 10"},
        {"一二三四五六七八", "一二三四五...", "16 bytes cut at a boundary"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ShortYakuName(c.name), c.expected);
    }
}

TEST(TutorialPage, ThePointsPageShowsTheTablesStartingPoints)
{
    CTutorialPages pages;
    CDibPicture page;
    ASSERT_TRUE(page.Create(CTutorialPages::kWidth, CTutorialPages::kHeight, 32));
    // The same pages object serves all three values, so text left over from an earlier pass would
    // fail the comparison.
    for (int points : {25000, 30000, 100000})
    {
        SCOPED_TRACE(points);
        pages.SetStartingPoints(points);
        pages.OpenTutorial(1);
        pages.DrawTutorialPage(page);
        // front() on an empty list is undefined, so the test has to stop here if nothing was
        // drawn.
        ASSERT_FALSE(pages.GetTutorialItems().empty());
        const std::string& first = pages.GetTutorialItems().front().text;
        EXPECT_NE(first.find("1人" + std::to_string(points) + "点ずつ"), std::string::npos) << first;
        // A '%' left in the text would mean a format placeholder that was not filled in.
        EXPECT_EQ(first.find('%'), std::string::npos) << first;
    }
}
