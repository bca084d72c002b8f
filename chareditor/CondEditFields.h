#pragma once

#include "characters/CharaRecords.h"

#include <array>
#include <string>
#include <vector>

// The fields the condition editor's pages edit, and how they come from and go
// back to a character's condition record and parameter set. The pages keep
// some values in another form than the record: radio indexes that are the
// inverse of the stored flag, a check plus a number for the fold draw counts.
namespace condedit
{
// The condition page: ints 1-12 of a condition record (int 0, the enabled
// flag, is not the editor's).
struct ConditionFields
{
    int firstHand = 0;
    int allLast = 0;
    int dealerOnly = 0;
    int useRank = 0;
    int rank = 1;
    int rankRadio = 0; // 0 "以上", 1 "以下", 2 "ｼﾞｬｽﾄ" (stored as it is)
    int usePoints = 0;
    int points = 0;
    int pointsRadio = 0; // 0 "以上" (stored 1), 1 "未満" (stored 0)
    int useGap = 0;
    int gap = 0;
    int gapRadio = 0; // as pointsRadio

    static ConditionFields FromRecord(const CondRecord& record);
    void ToRecord(CondRecord& record) const;
};

// The policy page: ints 0-12.
struct PolicyFields
{
    static constexpr int kWatchedCount = PolicyRecord::kWaryCriteria;

    int target = 0;
    int favouredYaku = 0;
    std::array<int, 5> sliders{}; // calling, early, middle, late, caution
    // The watched items in list order, each an index into WatchedName.
    std::vector<int> watched;
    int waryOnlyMatching = 0;

    static PolicyFields FromRecord(const PolicyRecord& record);
    void ToRecord(PolicyRecord& record) const;
};

// The watched items' names in their fixed order.
const char* WatchedName(int item);

// Moves the list entry at index one place up (direction -1) or down (+1); false, and nothing moves, when
// there is no such entry or it would leave the list.
bool MoveWatched(std::vector<int>& watched, int index, int direction);

// The riichi page keeps ints 13-28 as they are stored (checks as 0/1).
struct ReachFields
{
    std::array<int, 16> values{};

    static ReachFields FromRecord(const PolicyRecord& record);
    void ToRecord(PolicyRecord& record) const;
};

// The win page: ints 29-36.
struct AgariFields
{
    // Int 36 at this value or above turns the difference condition off.
    static constexpr int kDifferenceOff = 500000;

    int radio = 0; // 0 "常にアガる" (stored 1), 1 "条件によっては見逃す" (stored 0)
    int inRiichi = 0;
    int otherRiichi = 0;
    int tense = 0;
    int winPoints = 0;
    int passBelowAim = 0;
    int passBelowPoints = 0;
    int difference = kDifferenceOff;
    // The difference check is the page's own: it follows int 36 when the page is initialised.
    int differenceCheck = 0;

    static AgariFields FromRecord(const PolicyRecord& record);
    void ToRecord(PolicyRecord& record) const;
    // What the page does as it opens: a difference at or above the limit becomes exactly the limit with
    // the check cleared, any other value ticks the check.
    void ApplyDifferenceRule();
    // What OK does on a page that was shown: the three point values go to multiples of 100.
    void TruncateToHundreds();
};

// The fold page: ints 37-45.
struct OriFields
{
    int radio = 0; // 0 "絶対にオリない" (stored 1), 1 "条件付きでオリる" (stored 0)
    std::array<int, 5> checks{}; // ints 38-42
    // Ints 43-45: the check is ticked when the stored count is not 0; the count is stored only while it is.
    std::array<int, 3> drawChecks{};
    std::array<int, 3> drawCounts{};

    static OriFields FromRecord(const PolicyRecord& record);
    void ToRecord(PolicyRecord& record) const;
};

// A set whose eight fold conditions (ints 38-45) are all 0 never folds: int 37 becomes 1.
void ApplyNeverFoldRule(PolicyRecord& record);

// Truncates towards zero to a multiple of 100 (150 → 100, -150 → -100) and clamps to -100000..100000.
int ToHundredsInRange(int value);

// The signed-number filter of the points edits. It removes, one at a time, the first character that is
// not a digit or a leading minus sign. A text of one character sets the edit's length limit: 7 after a
// minus sign, 6 after a digit; any other single character empties the text. maxLength is left alone
// otherwise.
void FilterSignedNumber(std::u32string& text, int& maxLength);

// The gap group's caption: "２位との点差" when the rank edit reads 1 and the rank comparison is "以上" (0) or
// "ｼﾞｬｽﾄ" (2), else "トップとの点差".
const char* GapCaption(const std::u32string& rankText, int rankRadio);
// Whether a text reads as an integer (optional sign, digits, blanks around), and its value.
bool ParseInteger(const std::u32string& text, int& value);

// The label of a first-hand value 0-7 for a game type: "東一局以降有効" ... ; the labels of values 4-7 are
// empty for a game type other than 0, 1 and 2.
std::string HandLabel(int gameType, int value);
// The same hand without "有効", as the thinking summary names it.
std::string HandName(int gameType, int value);
} // namespace condedit
