#pragma once

#include <cstdint>
#include <string>

// The sort keys of the ranking list. Every column's key is made from the
// text shown in its cell, so the list orders exactly what the user reads.
//
//   column 0 rank, 3 rating, 5 games:   the text as a decimal integer
//   column 1 name, 2 kind:              the text, compared ignoring case
//   columns 4 and 6-8 (two decimals):   the number in hundredths; an empty
//                                       cell (no games) is -50000
namespace ranking
{
constexpr int kColumns = 9;
constexpr int kRankColumn = 0;
constexpr int32_t kEmptyCellKey = -50000;

struct SortKey
{
    std::string text;
    int64_t number = 0;
};

bool IsTextColumn(int column);
bool IsHundredthsColumn(int column);

// Leading blanks skipped, an optional sign, then the digits; no digits read 0.
int64_t ReadInteger(const std::string& text);
// "12.34" and " 12.34" read 1234, "-12.34" and "- 5.25" read -1234 and -525;
// an empty text reads -50000.
int64_t ReadHundredths(const std::string& text);

SortKey MakeKey(int column, const std::string& cellText);

// Negative when a sorts before b in the column's order (direction 0
// ascending, 1 descending), positive when after, 0 for equal keys. The rank
// column puts rank 0 (no rank) after every rank ascending and before every
// rank descending; names are compared as Shift-JIS text ignoring the case of
// single-byte letters.
int Compare(int column, int direction, const SortKey& a, const SortKey& b);

// The multi-byte comparison ignoring case: the texts in their CP932 form,
// single-byte letters folded to lower case, double-byte characters compared
// as they stand (their trail bytes are never folded).
int CompareTextIgnoringCase(const std::string& a, const std::string& b);
} // namespace ranking
