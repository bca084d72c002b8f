#pragma once

#include <string>
#include <utility>
#include <vector>

class CPdatDoc;
class CYakuData;

// The texts of a character's record pages, made from its counters: plain
// functions of the record, so that they are checked without windows.
namespace recordtext
{
// A rate count × 10000 / base as "  7.05"; empty for a base of 0.
std::string Rate(long long count, long long base);

// The values of the record's main page, by control id, in the page's order.
std::vector<std::pair<int, std::string>> MainPageTexts(const CPdatDoc& doc);
// The average score (hundredths of the total over the games) and the deviation of the game results; empty
// without games.
std::string AverageText(const CPdatDoc& doc);
std::string DeviationText(const CPdatDoc& doc);

// One row of the yaku list.
struct YakuRow
{
    std::string name;
    int id = 0;
    // The han, or 100 plus the mangan count for a limit yaku.
    int hanOrLimit = 0;
    int wins = 0;
    std::string share;
};

// A row per yaku the yaku data holds, in id order.
std::vector<YakuRow> BuildYakuRows(const CPdatDoc& doc, const CYakuData& yaku);
// "3", "満貫", "2倍満", "3倍満", "4倍満(役満)" …
std::string HanText(int hanOrLimit);

// The four columns and their sort state: a click on the sort column flips its direction, a click on
// another makes it the sort column in its first direction.
class CYakuSort
{
public:
    // The columns: the yaku's name, its wins, its share of the wins, its han.
    enum Column : int
    {
        kNameColumn,
        kWinsColumn,
        kShareColumn,
        kHanColumn,
        kColumns,
    };
    // Column k's first direction: 0 (name: ascending id; counts: descending).
    void Click(int column);
    int GetColumn() const { return m_nColumn; }
    int GetDirection(int column) const { return m_nDirection[column]; }
    // Orders the rows by the sort column; ties (and no sort column) by ascending id.
    void Sort(std::vector<YakuRow>& rows) const;

private:
    int m_nColumn = -1;
    int m_nDirection[kColumns] = {};
};
} // namespace recordtext
