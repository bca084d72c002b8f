/*
 * Translates between the stored records and the values the condition editor's pages show, and
 * holds the editor's rules that need no window. Each FromRecord makes a page's copy, normalising
 * flags, radio indexes and list order, and the matching ToRecord writes it back. PolicyRecord is
 * read both by member name and by index, so the index constants here must match its layout. The
 * remaining functions parse and limit typed numbers and supply captions.
 */
#include "chareditor/CondEditFields.h"

#include <algorithm>

namespace condedit
{
namespace
{
constexpr int kPolicyFirstSlider = 2;
constexpr int kWaryOnlyIndex = 12;
// Sixteen entries, 13 to 28, are copied as one block.
constexpr int kReachFirst = 13;
constexpr int kAgariFirst = 29;
constexpr int kOriFirst = 37;
// The fold conditions run from 38 to 45: five checks at 38 to 42, then three draw counts from 43.
// ApplyNeverFoldRule scans the whole range.
constexpr int kFoldConditionFirst = 38;
constexpr int kFoldConditionLast = 45;
constexpr int kDrawCountFirst = 43;
constexpr int kPointsLimit = 100000;

int Flag(int value) { return value != 0 ? 1 : 0; }
// A radio pair whose first button stands for the stored 1.
int InverseRadio(int stored) { return stored != 0 ? 0 : 1; }
// Undoes InverseRadio, except that any non-zero stored value comes back as 1. An index other than
// 0 gives 0.
int StoredFromInverseRadio(int radio) { return radio == 0 ? 1 : 0; }

const char* const kWatchedNames[PolicyFields::kWatchedCount] = {"親", "リーチ", "一発", "役満", "満貫"};

const char* const kFirstHands[4] = {"東一局以降", "東二局以降", "東三局以降", "東四局以降"};
// The row is the game type and the column is the hand value minus 4.
const char* const kLaterHands[3][4] = {
    {"南一局以降", "南二局以降", "南三局以降", "南四局以降"},
    {"北一局以降", "北二局以降", "北三局以降", "北四局以降"},
    {"東五局以降", "東六局以降", "東七局以降", "東八局以降"},
};
} // namespace

// Flags become 0 or 1 for the check boxes. The rank test is already a radio index and is copied as
// it is, while the points and gap tests store 1 for "at least", their first button, and need
// inverting.
ConditionFields ConditionFields::FromRecord(const CondRecord& r)
{
    ConditionFields f;
    f.firstHand = r.FromRound;
    f.allLast = Flag(r.AllLastOnly);
    f.dealerOnly = Flag(r.DealerOnly);
    f.useRank = Flag(r.UseRank);
    f.rank = r.Rank;
    f.rankRadio = r.RankTest;
    f.usePoints = Flag(r.UsePoints);
    f.points = r.Points;
    f.pointsRadio = InverseRadio(r.PointsAtLeast);
    f.useGap = Flag(r.UseTopGap);
    f.gap = r.TopGap;
    f.gapRadio = InverseRadio(r.TopGapAtLeast);
    return f;
}

void ConditionFields::ToRecord(CondRecord& r) const
{
    r.FromRound = firstHand;
    r.AllLastOnly = allLast;
    r.DealerOnly = dealerOnly;
    r.UseRank = useRank;
    r.Rank = rank;
    r.RankTest = rankRadio;
    r.UsePoints = usePoints;
    r.Points = points;
    r.PointsAtLeast = StoredFromInverseRadio(pointsRadio);
    r.UseTopGap = useGap;
    r.TopGap = gap;
    r.TopGapAtLeast = StoredFromInverseRadio(gapRadio);
}

PolicyFields PolicyFields::FromRecord(const PolicyRecord& r)
{
    PolicyFields f;
    f.target = r.Aim;
    f.favouredYaku = r.FavouriteYaku;
    for (int i = 0; i < 5; ++i)
        f.sliders[i] = r[kPolicyFirstSlider + i];
    // The list shows the items by their stored positions; an item whose position is not 0-4 (a record
    // this editor did not write) goes to the end, so that every item stays in the list.
    for (int position = 0; position < kWatchedCount; ++position)
    {
        for (int item = 0; item < kWatchedCount; ++item)
        {
            if (r.WaryOrder[item] == position)
                f.watched.push_back(item);
        }
    }
    for (int item = 0; item < kWatchedCount; ++item)
    {
        if (std::find(f.watched.begin(), f.watched.end(), item) == f.watched.end())
            f.watched.push_back(item);
    }
    f.waryOnlyMatching = Flag(r.WaryOnlyMatching);
    return f;
}

void PolicyFields::ToRecord(PolicyRecord& r) const
{
    r.Aim = target;
    r.FavouriteYaku = favouredYaku;
    for (int i = 0; i < 5; ++i)
        r[kPolicyFirstSlider + i] = sliders[i];
    // The reverse step: the list 1, 2, 0, 4, 3 stores {2, 0, 1, 4, 3}. An item missing from the
    // list is stored as -1, which FromRecord later puts at the end.
    for (int item = 0; item < kWatchedCount; ++item)
    {
        const auto at = std::find(watched.begin(), watched.end(), item);
        r.WaryOrder[item] = at == watched.end() ? -1 : static_cast<int>(at - watched.begin());
    }
    r[kWaryOnlyIndex] = waryOnlyMatching;
}

const char* WatchedName(int item)
{
    return item >= 0 && item < PolicyFields::kWatchedCount ? kWatchedNames[item] : "";
}

// Exchanges the item at `index` with the one `direction` places away. At either end, such as index
// 0 with -1, it answers false and leaves the list alone.
bool MoveWatched(std::vector<int>& watched, int index, int direction)
{
    const int size = static_cast<int>(watched.size());
    const int to = index + direction;
    if (index < 0 || index >= size || to < 0 || to >= size)
        return false;
    std::swap(watched[index], watched[to]);
    return true;
}

// The values are copied without normalising, so reading and writing back changes nothing.
ReachFields ReachFields::FromRecord(const PolicyRecord& r)
{
    ReachFields f;
    for (int i = 0; i < 16; ++i)
        f.values[i] = r[kReachFirst + i];
    return f;
}

void ReachFields::ToRecord(PolicyRecord& r) const
{
    for (int i = 0; i < 16; ++i)
        r[kReachFirst + i] = values[i];
}

AgariFields AgariFields::FromRecord(const PolicyRecord& r)
{
    AgariFields f;
    f.radio = InverseRadio(r.AlwaysWin);
    f.inRiichi = Flag(r.WinWhenRiichi);
    f.otherRiichi = Flag(r.WinOtherRiichi);
    f.tense = Flag(r.WinTense);
    f.winPoints = r.WinMinPoints;
    f.passBelowAim = Flag(r.PassBelowAim);
    f.passBelowPoints = r.PassBelowPoints;
    f.difference = r.PassHighGap;
    // The check has no place in the record and is derived: any difference below kDifferenceOff
    // counts as ticked.
    f.differenceCheck = r.PassHighGap < kDifferenceOff ? 1 : 0;
    return f;
}

// differenceCheck is not written, so `difference` must already hold kDifferenceOff when the box is
// unticked.
void AgariFields::ToRecord(PolicyRecord& r) const
{
    r.AlwaysWin = StoredFromInverseRadio(radio);
    r.WinWhenRiichi = inRiichi;
    r.WinOtherRiichi = otherRiichi;
    r.WinTense = tense;
    r.WinMinPoints = winPoints;
    r.PassBelowAim = passBelowAim;
    r.PassBelowPoints = passBelowPoints;
    r.PassHighGap = difference;
}

// The number decides and the check follows. Values above the marker are brought down to it, and
// applying the rule twice changes nothing more.
void AgariFields::ApplyDifferenceRule()
{
    if (difference >= kDifferenceOff)
    {
        difference = kDifferenceOff;
        differenceCheck = 0;
    }
    else
    {
        differenceCheck = 1;
    }
}

void AgariFields::TruncateToHundreds()
{
    // Integer division drops the remainder: 7750 becomes 7700, and anything below 100 becomes 0.
    for (int* value : {&winPoints, &passBelowPoints, &difference})
        *value = *value / 100 * 100;
}

OriFields OriFields::FromRecord(const PolicyRecord& r)
{
    OriFields f;
    f.radio = InverseRadio(r.NeverFold);
    for (int i = 0; i < 5; ++i)
        f.checks[i] = Flag(r[kFoldConditionFirst + i]);
    for (int i = 0; i < 3; ++i)
    {
        f.drawCounts[i] = r[kDrawCountFirst + i];
        // A draw condition is on when its count is not 0.
        f.drawChecks[i] = Flag(f.drawCounts[i]);
    }
    return f;
}

void OriFields::ToRecord(PolicyRecord& r) const
{
    r.NeverFold = StoredFromInverseRadio(radio);
    for (int i = 0; i < 5; ++i)
        r[kFoldConditionFirst + i] = checks[i];
    // An unticked condition is stored as 0, so its count is not remembered, and a ticked one with
    // count 0 reads back as unticked.
    for (int i = 0; i < 3; ++i)
        r[kDrawCountFirst + i] = drawChecks[i] ? drawCounts[i] : 0;
}

// When no fold condition is set, entry 37 is made 1. The rule never clears that entry, so a 1
// already there stays even if conditions exist.
void ApplyNeverFoldRule(PolicyRecord& r)
{
    for (int i = kFoldConditionFirst; i <= kFoldConditionLast; ++i)
    {
        if (r[i] != 0)
            return;
    }
    r[kOriFirst] = 1;
}

// Truncates towards zero, then clamps: -250 gives -200, and 123456 gives 123400 and then 100000.
// The limit is itself a multiple of 100, so the result is one too.
int ToHundredsInRange(int value) { return std::clamp(value / 100 * 100, -kPointsLimit, kPointsLimit); }

// Removes the first unacceptable character on each pass until the rest is digits with an optional
// leading minus: "1a-2" becomes "1-2", then "12". maxLength changes only when a single valid
// character is left, 7 for a minus and 6 for a digit.
void FilterSignedNumber(std::u32string& text, int& maxLength)
{
    const auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    while (!text.empty())
    {
        if (text.size() == 1)
        {
            if (text[0] == U'-')
                maxLength = 7;
            else if (isDigit(text[0]))
                maxLength = 6;
            else
                text.clear();
            return;
        }
        std::size_t bad = 0;
        while (bad < text.size() && (isDigit(text[bad]) || (bad == 0 && text[bad] == U'-')))
            ++bad;
        if (bad == text.size())
            return;
        text.erase(bad, 1);
    }
}

// Accepts blanks around an optional sign and at least one ASCII digit. `value` is written only on
// success, so the caller's default survives a failure.
bool ParseInteger(const std::u32string& text, int& value)
{
    std::size_t i = 0;
    const auto blank = [&](std::size_t at) { return at < text.size() && (text[at] == U' ' || text[at] == U'\t'); };
    while (blank(i))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == U'-' || text[i] == U'+'))
        negative = text[i++] == U'-';
    long long result = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= U'0' && text[i] <= U'9')
    {
        result = result * 10 + (text[i++] - U'0');
        // Stops before the sum can overflow. One more than the largest int is let through here,
        // since -2147483648 is valid; the check after the sign is applied rejects it when
        // positive.
        if (result > 0x7FFFFFFFLL + 1)
            return false;
        ++digits;
    }
    while (blank(i))
        ++i;
    if (digits == 0 || i != text.size())
        return false;
    result = negative ? -result : result;
    if (result > 0x7FFFFFFFLL)
        return false;
    value = static_cast<int>(result);
    return true;
}

const char* GapCaption(const std::u32string& rankText, int rankRadio)
{
    int rank = 0;
    // Rank 1 with "at least" or "exactly" admits first place alone, and the leader has no gap to
    // the top, so the gap is to second place. Text that does not parse gets the usual caption.
    if (ParseInteger(rankText, rank) && rank == 1 && (rankRadio == 0 || rankRadio == 2))
        return "２位との点差";
    return "トップとの点差";
}

// Values 0 to 3 have the same name in all game types, and 4 to 7 depend on the type: type 2 with
// value 5 gives "東六局以降". Anything else gives an empty string.
std::string HandName(int gameType, int value)
{
    if (value >= 0 && value < 4)
        return kFirstHands[value];
    if (value >= 4 && value < 8 && gameType >= 0 && gameType < 3)
        return kLaterHands[gameType][value - 4];
    return {};
}

std::string HandLabel(int gameType, int value)
{
    const std::string name = HandName(gameType, value);
    // An unknown hand stays empty instead of showing the suffix alone.
    return name.empty() ? name : name + "有効";
}
} // namespace condedit
