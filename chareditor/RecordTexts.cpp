/*
 * Turns a record's counters into display texts, and builds and orders the rows of the yaku list.
 * The arithmetic stays in integers: values are scaled by 100 or 10000, divided with truncation and
 * then split into whole and hundredth parts for the formatter. BuildYakuRows stores han and limit
 * hands in one number, which HanText turns into words and CYakuSort compares directly. The sort
 * state lives in CYakuSort, so Click changes nothing on display until Sort is run on the rows.
 */
#include "chareditor/RecordTexts.h"

#include "characters/NumberFormat.h"
#include "characters/PdatDoc.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"

#include <algorithm>

namespace recordtext
{
namespace
{
// Counter cN of the record (c0 games, c1-c4 places, c5 total score, ... c24 sum of squares).
long long C(const CPdatDoc& doc, int n) { return doc.m_Counters[static_cast<std::size_t>(counter::kGames + n)]; }

std::string Decimal(long long value) { return std::to_string(value); }

std::string Quotient(long long numerator, long long denominator)
{
    // An empty text, not "0", tells that there was nothing to divide by.
    return denominator == 0 ? std::string() : Decimal(numerator / denominator);
}
} // namespace

std::string Rate(long long count, long long base)
{
    if (base == 0)
        return {};
    // The result is a percentage in hundredths, cut and not rounded: 1 of 3 gives 3333, passed on
    // as 33 and 33.
    const long long v = count * 10000 / base;
    return FormatFixed2(static_cast<int>(v / 100), static_cast<int>(v % 100));
}

std::string AverageText(const CPdatDoc& doc)
{
    const long long games = C(doc, 0);
    if (games == 0)
        return {};
    const long long average = C(doc, 5) * 100 / games;
    // The clamp keeps the cast to int in range when the counters hold extreme totals.
    return FormatHundredths(static_cast<int>(std::clamp<long long>(average, -0x7FFFFFFFLL, 0x7FFFFFFFLL)));
}

std::string DeviationText(const CPdatDoc& doc)
{
    const long long games = C(doc, 0);
    if (games == 0)
        return {};
    // The squares and their products pass 64 bits for large totals: the sum is taken wider.
    const __int128 sum = C(doc, 5);
    // This is the variance times 10000, so its root is the deviation in hundredths. Results 10 and
    // 20 have sum 30 and squares 500: (5000000 - 4500000) / 2 = 250000, whose root 500 reads as
    // 5.00.
    const __int128 inner = (__int128{C(doc, 24)} * 10000 - sum * sum * 10000 / games) / games;
    // Counters that do not agree with each other can give a negative variance, which counts as 0;
    // the upper bound keeps the cast to 64 bits valid.
    const long long clamped = inner < 0 ? 0 : inner > __int128{0x7FFFFFFFFFFFFFFFLL} ? 0x7FFFFFFFFFFFFFFFLL
                                                                                      : static_cast<long long>(inner);
    const long long v = IntSqrt(clamped);
    std::string text = FormatFixed2Long(v / 100, v % 100);
    // The formatter pads on the left for columns; this text stands alone, so the padding is
    // dropped.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::vector<std::pair<int, std::string>> MainPageTexts(const CPdatDoc& doc)
{
    const long long hands = C(doc, 6);
    std::vector<std::pair<int, std::string>> texts = {
        {1033, Decimal(C(doc, 0))},          {1027, Decimal(C(doc, 5))},
        {1681, Decimal(doc.GetRating())},    {1034, AverageText(doc)},
        {1029, DeviationText(doc)},
    };
    for (int place = 0; place < 4; ++place)
        texts.emplace_back(1035 + place, Decimal(C(doc, 1 + place)));
    for (int place = 0; place < 4; ++place)
        texts.emplace_back(1436 + place, Rate(C(doc, 1 + place), C(doc, 0)));
    // This rate has its own base, counter 7, while the next ones are taken over the hands in
    // counter 6.
    texts.emplace_back(1031, Rate(C(doc, 8), C(doc, 7)));
    texts.emplace_back(1032, Rate(C(doc, 9), hands));
    // Counters 10 and 11 together are all wins, the same total that BuildYakuRows uses. The two
    // quotients below divide by each of them separately, so one can be empty while the other is
    // not.
    texts.emplace_back(1042, Rate(C(doc, 10) + C(doc, 11), hands));
    texts.emplace_back(1043, Quotient(C(doc, 12), C(doc, 10)));
    texts.emplace_back(1044, Quotient(C(doc, 13), C(doc, 11)));
    texts.emplace_back(1045, Rate(C(doc, 14), hands));
    for (int i = 0; i < 6; ++i)
        texts.emplace_back(1046 + i, Decimal(C(doc, 15 + i)));
    return texts;
}

std::vector<YakuRow> BuildYakuRows(const CPdatDoc& doc, const CYakuData& yaku)
{
    const long long allWins = C(doc, 10) + C(doc, 11);
    std::vector<YakuRow> rows;
    for (int id = 0; id < CPdatDoc::kYakuCount; ++id)
    {
        const CYaku* y = yaku.GetYaku(id);
        // Ids without a yaku are skipped, so a row's position can differ from its id; use row.id
        // to find the yaku.
        if (!y)
            continue;
        YakuRow row;
        row.name = y->m_strName;
        row.id = id;
        const int han = y->GetHan();
        // Limit yaku go above 100 so that they sort after every ordinary han count: a mangan count
        // of 4 becomes 104, which HanText shows as "4倍満(役満)".
        row.hanOrLimit = han != 0 ? han : 100 + y->m_bMangan;
        row.wins = doc.m_YakuWins[static_cast<std::size_t>(id)];
        // Without any wins the share is a formatted zero, not empty as in Rate, so the column has
        // comparable text in every row.
        const long long v = allWins == 0 ? 0 : row.wins * 10000LL / allWins;
        row.share = FormatFixed2(static_cast<int>(v / 100), static_cast<int>(v % 100));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string HanText(int value)
{
    if (value <= 100)
        return Decimal(value);
    if (value == 101)
        return "満貫";
    if (value == 102)
        return "2倍満";
    if (value == 103)
        return "3倍満";
    return Decimal(value - 100) + "倍満(役満)";
}

void CYakuSort::Click(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    if (column == m_nColumn)
        m_nDirection[column] ^= 1;
    else
    {
        m_nColumn = column;
        // A newly chosen column starts in its first direction, even if it was flipped when last
        // used.
        m_nDirection[column] = 0;
    }
}

void CYakuSort::Sort(std::vector<YakuRow>& rows) const
{
    const int column = m_nColumn;
    // The test for a column comes first because -1, no sort column, must not index the directions.
    const bool flip = column >= 0 && m_nDirection[column] != 0;
    // Whether a comes before b on the column alone, in the column's first direction; 0 when equal.
    const auto compare = [column](const YakuRow& a, const YakuRow& b) -> int
    {
        switch (column)
        {
        case kWinsColumn:
            return a.wins == b.wins ? 0 : a.wins > b.wins ? -1 : 1;
        case kShareColumn:
            // Shares are compared as text. This works because they are padded to one width and a
            // space sorts before a digit: "  7.05" comes before " 33.33".
            return a.share == b.share ? 0 : a.share > b.share ? -1 : 1;
        case kHanColumn:
            return a.hanOrLimit == b.hanOrLimit ? 0 : a.hanOrLimit > b.hanOrLimit ? -1 : 1;
        default:
            return 0;
        }
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const YakuRow& a, const YakuRow& b)
                     {
                         // The name column orders by id, not by the text of the name.
                         if (column == 0)
                             return flip ? a.id > b.id : a.id < b.id;
                         const int order = compare(a, b);
                         // Only the column's own order is flipped; equal rows keep ascending ids
                         // in both directions.
                         if (order != 0)
                             return flip ? order > 0 : order < 0;
                         return a.id < b.id;
                     });
}
} // namespace recordtext
