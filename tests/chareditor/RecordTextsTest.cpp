/*
 * Pins the texts of the record pages: the string each control id gets for given counters, the yaku
 * rows built from the yaku table, and the order that column clicks give them. The tests write
 * counters through C, collect the output of MainPageTexts by id with Texts, and compare exact
 * strings. Rates, averages and deviations are cut to two decimals, not rounded, and rates are
 * padded to six characters, so leading spaces count.
 */
#include "chareditor/RecordTexts.h"
#include "characters/PdatDoc.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"

#include <gtest/gtest.h>

#include <map>

using namespace recordtext;

namespace
{
// Counter cN of the record pages.
int32_t& C(CPdatDoc& doc, int n) { return doc.m_Counters[static_cast<std::size_t>(counter::kGames + n)]; }

// If an id came twice the later text would win. The tests read the map with at(), which throws for
// an id that has no text, so a dropped control fails the test.
std::map<int, std::string> Texts(const CPdatDoc& doc)
{
    std::map<int, std::string> out;
    for (const auto& [id, text] : MainPageTexts(doc))
        out[id] = text;
    return out;
}

// The name stays empty because the sorting cases do not look at it.
YakuRow Row(int id, int wins, int han, const char* share)
{
    YakuRow row;
    row.id = id;
    row.wins = wins;
    row.hanOrLimit = han;
    row.share = share;
    return row;
}

std::vector<int> Ids(const std::vector<YakuRow>& rows)
{
    std::vector<int> ids;
    for (const YakuRow& row : rows)
        ids.push_back(row.id);
    return ids;
}
} // namespace

TEST(RecordTexts, NoGamesLeavesRatesAverageAndDeviationEmpty)
{
    CPdatDoc doc;
    doc.ResetData();
    const auto texts = Texts(doc);
    // These texts need a division by a count that is still 0, so they are left empty instead of
    // showing a zero.
    for (int id : {1034, 1029, 1436, 1437, 1031, 1032, 1042, 1043, 1044, 1045})
        EXPECT_EQ(texts.at(id), "") << id;
    EXPECT_EQ(texts.at(1033), "0");
    EXPECT_EQ(texts.at(1681), "1000");
}

TEST(RecordTexts, RatesAverageAndDeviation)
{
    CPdatDoc doc;
    doc.ResetData();
    C(doc, 0) = 4;      // games
    C(doc, 1) = 1;      // first places
    C(doc, 5) = -40;    // total score
    C(doc, 24) = 1000;  // sum of squares: results 10, -10, -20, -20
    C(doc, 6) = 30;     // hands
    C(doc, 9) = 7;      // calls
    // Counters 10 and 11 together make 3, which over 30 hands gives 10.00. Each is also the
    // divisor of its own sum: 24000 / 2 = 12000 and 5200 / 1 = 5200.
    C(doc, 10) = 2;
    C(doc, 11) = 1;
    C(doc, 12) = 24000;
    C(doc, 13) = 5200;
    const auto texts = Texts(doc);
    EXPECT_EQ(texts.at(1034), "-10.00");
    // sqrt(1000 / 4 - 100) = 12.247...
    EXPECT_EQ(texts.at(1029), "12.24");
    EXPECT_EQ(texts.at(1436), " 25.00");
    EXPECT_EQ(texts.at(1032), " 23.33");
    EXPECT_EQ(texts.at(1042), " 10.00");
    EXPECT_EQ(texts.at(1043), "12000");
    EXPECT_EQ(texts.at(1044), "5200");
}

TEST(RecordTexts, LargeCountersDoNotOverflow)
{
    CPdatDoc doc;
    doc.ResetData();
    C(doc, 0) = 2;
    C(doc, 5) = 2000000;
    C(doc, 24) = 2000000000; // results 1000000 and 1000000 cannot give this: the variance comes out 0
    C(doc, 6) = 2000000000;
    C(doc, 9) = 1999999999;
    const auto texts = Texts(doc);
    EXPECT_EQ(texts.at(1034), "1000000.00");
    // 2000000000 / 2 minus 1000000 squared is far below zero, and a square root of that would not
    // be a number; the text has to be 0.00.
    EXPECT_EQ(texts.at(1029), "0.00");
    // Cutting matters here: rounding would show 100.00 although one hand is missing. Scaling such
    // a counter to a percentage also leaves the 32-bit range.
    EXPECT_EQ(texts.at(1032), " 99.99");
    EXPECT_EQ(Rate(2000000000, 2000000000), "100.00");
}

TEST(RecordTexts, HanTexts)
{
    // Values up to 100 are plain han. Above 100 the excess counts in mangan, so 102 is twice a
    // mangan and 104 a yakuman.
    const struct
    {
        int value;
        const char* text;
    } rows[] = {{3, "3"}, {100, "100"}, {101, "満貫"}, {102, "2倍満"}, {103, "3倍満"}, {104, "4倍満(役満)"},
                {108, "8倍満(役満)"}};
    for (const auto& row : rows)
        EXPECT_EQ(HanText(row.value), row.text);
}

TEST(RecordTexts, YakuRowsFromTheYakuData)
{
    CYakuData yaku;
    yaku.SetDefaults();
    CPdatDoc doc;
    doc.ResetData();
    C(doc, 10) = 3;
    C(doc, 11) = 1;
    const std::vector<YakuRow> rows = BuildYakuRows(doc, yaku);
    ASSERT_FALSE(rows.empty());
    int limitRows = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (i > 0)
        {
            // Strictly rising ids mean the rows are in table order and no yaku appears twice.
            EXPECT_LT(rows[i - 1].id, rows[i].id);
        }
        const CYaku* y = yaku.GetYaku(rows[i].id);
        EXPECT_EQ(rows[i].name, y->m_strName);
        // A yaku without han of its own is worth a limit, stored as 100 plus its m_bMangan.
        EXPECT_EQ(rows[i].hanOrLimit, y->GetHan() != 0 ? y->GetHan() : 100 + y->m_bMangan);
        limitRows += rows[i].hanOrLimit > 100;
        EXPECT_EQ(rows[i].share, "  0.00");
    }
    EXPECT_GT(limitRows, 0);
    // Wins are indexed by yaku id, not by row. The share is taken over counters 10 and 11
    // together: 3 of 3 + 1 is 75.00.
    doc.m_YakuWins[static_cast<std::size_t>(rows[0].id)] = 3;
    EXPECT_EQ(BuildYakuRows(doc, yaku)[0].share, " 75.00");
}

TEST(RecordTexts, ColumnClicksSortAndFlip)
{
    const std::vector<YakuRow> rows = {Row(0, 5, 1, " 50.00"), Row(1, 0, 2, "  0.00"), Row(2, 9, 104, " 90.00"),
                                       Row(3, 5, 101, " 50.00"), Row(4, 0, 1, "  0.00")};
    const struct
    {
        std::initializer_list<int> clicks;
        // The first click on column 0 sorts upwards, on the others downwards, and a second click
        // on the same column flips it. Ties go by rising id in both directions: after {3, 1} rows
        // 0 and 3, with 5 wins each, stand as 0, 3 although the click on column 3 had left them as
        // 3, 0.
        std::vector<int> order;
    } cases[] = {
        {{1}, {2, 0, 3, 1, 4}},        {{1, 1}, {1, 4, 0, 3, 2}}, {{1, 1, 0}, {0, 1, 2, 3, 4}},
        {{0}, {0, 1, 2, 3, 4}},        {{0, 0}, {4, 3, 2, 1, 0}}, {{2}, {2, 0, 3, 1, 4}},
        {{2, 2}, {1, 4, 0, 3, 2}},     {{3}, {2, 3, 1, 0, 4}},    {{3, 3}, {0, 4, 1, 3, 2}},
        {{3, 1}, {2, 0, 3, 1, 4}},
    };
    for (const auto& c : cases)
    {
        // One sorter serves all clicks of a case because it has to remember the last column and
        // its direction. The rows are sorted after every click, so each sort starts from the order
        // the previous one left.
        CYakuSort sort;
        std::vector<YakuRow> sorted = rows;
        for (int column : c.clicks)
        {
            sort.Click(column);
            sort.Sort(sorted);
        }
        EXPECT_EQ(Ids(sorted), c.order);
    }
}
