/*
 * Gives the three parameter blocks access to their named members by index, and finds an index from
 * a member's name. Tables of member pointers define the index order, and parallel tables hold the
 * names. The network records store values by these indices, so reordering a table changes what
 * stored data means. The wariness order is an array inside PolicyRecord, so its five indices are
 * handled before the pointer table is used.
 */
#include "characters/CharaRecords.h"

#include <string_view>

namespace
{
using R = ReadingRecord;
// Entry i must match entry i of the name table. Too many entries do not compile, but a missing one
// leaves a null pointer at the end without an error.
constexpr int32_t R::*kReadingFields[R::kCount] = {
    &R::ReadLastDiscard, &R::ReadGenbutsu, &R::ReadSameTurn, &R::ReadDora,  &R::ReadKabe,
    &R::ReadSuji,        &R::ReadSoba,     &R::ReadSpecial,  &R::ReadFlush, &R::ReadYakuman,
    &R::ReadTanyao,      &R::ReadChanta,   &R::ReadGuess,
};

using C = CondRecord;
constexpr int32_t C::*kCondFields[C::kCount] = {
    &C::Enabled,   &C::FromRound, &C::AllLastOnly,   &C::DealerOnly, &C::UseRank,
    &C::Rank,      &C::RankTest,  &C::UsePoints,     &C::Points,     &C::PointsAtLeast,
    &C::UseTopGap, &C::TopGap,    &C::TopGapAtLeast,
};

using P = PolicyRecord;
// Indices 7-11 are the wariness order, an array of its own (nullptr here).
constexpr int32_t P::*kPolicyFields[P::kCount] = {
    &P::Aim,
    &P::FavouriteYaku,
    &P::CallLevel,
    &P::EarlyBalance,
    &P::MiddleBalance,
    &P::LateBalance,
    &P::CautionLevel,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &P::WaryOnlyMatching,
    &P::RiichiLevel,
    &P::NoRiichiWhenFolding,
    &P::NoRiichiForHandChange,
    &P::NoRiichiNoGain,
    &P::NoRiichiBelowAim,
    &P::NoRiichiOtherRiichi,
    &P::NoRiichiBadWait,
    &P::NoRiichiTense,
    &P::NoRiichiDrawsLeft,
    &P::NoRiichiMinPoints,
    &P::RiichiSafeWait,
    &P::RiichiOtakazeTanki,
    &P::RiichiSujiWait,
    &P::RiichiMultiWait,
    &P::RiichiDrawsLeft,
    &P::DoubleRiichi,
    &P::AlwaysWin,
    &P::WinWhenRiichi,
    &P::WinOtherRiichi,
    &P::WinTense,
    &P::WinMinPoints,
    &P::PassBelowAim,
    &P::PassBelowPoints,
    &P::PassHighGap,
    &P::NeverFold,
    &P::FoldNoDrawsToWin,
    &P::FoldNoDrawsToTenpai,
    &P::FoldBelowAim,
    &P::FoldTense,
    &P::FoldDealerRiichi,
    &P::FoldDraws1Shanten,
    &P::FoldDraws2Shanten,
    &P::FoldDraws3Shanten,
};

// The field names, by index, as the members are named; the content sources
// of the built-in characters name their values by them.
constexpr std::string_view kReadingNames[R::kCount] = {
    "ReadLastDiscard", "ReadGenbutsu", "ReadSameTurn", "ReadDora",   "ReadKabe",   "ReadSuji",  "ReadSoba",
    "ReadSpecial",     "ReadFlush",    "ReadYakuman",  "ReadTanyao", "ReadChanta", "ReadGuess",
};
constexpr std::string_view kCondNames[C::kCount] = {
    "Enabled", "FromRound",     "AllLastOnly", "DealerOnly", "UseRank", "Rank",          "RankTest",
    "UsePoints", "Points",      "PointsAtLeast", "UseTopGap", "TopGap", "TopGapAtLeast",
};
// The five WaryOrder names fill indices 7-11, where the pointer table has nullptr. "WaryOrder2"
// gives 9, which operator[] turns into WaryOrder[2].
constexpr std::string_view kPolicyNames[P::kCount] = {
    "Aim", "FavouriteYaku", "CallLevel", "EarlyBalance", "MiddleBalance", "LateBalance", "CautionLevel",
    "WaryOrder0", "WaryOrder1", "WaryOrder2", "WaryOrder3", "WaryOrder4", "WaryOnlyMatching", "RiichiLevel",
    "NoRiichiWhenFolding", "NoRiichiForHandChange", "NoRiichiNoGain", "NoRiichiBelowAim", "NoRiichiOtherRiichi",
    "NoRiichiBadWait", "NoRiichiTense", "NoRiichiDrawsLeft", "NoRiichiMinPoints", "RiichiSafeWait",
    "RiichiOtakazeTanki", "RiichiSujiWait", "RiichiMultiWait", "RiichiDrawsLeft", "DoubleRiichi", "AlwaysWin",
    "WinWhenRiichi", "WinOtherRiichi", "WinTense", "WinMinPoints", "PassBelowAim", "PassBelowPoints",
    "PassHighGap", "NeverFold", "FoldNoDrawsToWin", "FoldNoDrawsToTenpai", "FoldBelowAim", "FoldTense",
    "FoldDealerRiichi", "FoldDraws1Shanten", "FoldDraws2Shanten", "FoldDraws3Shanten",
};

// Compares exactly, including case, and returns -1 for an unknown name. Test for that before
// indexing, since operator[] does not check its range.
template <std::size_t N> int FindName(const std::string_view (&names)[N], std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

// True for 7 to 11.
bool IsWaryIndex(int i) { return i >= P::kWaryOrderIndex && i < P::kWaryOrderIndex + P::kWaryCriteria; }
} // namespace

// The index must be 0 to 12. This overload returns a reference, so callers can assign through it;
// the const one returns a copy.
int32_t& ReadingRecord::operator[](int i) { return this->*kReadingFields[i]; }

int32_t ReadingRecord::operator[](int i) const { return this->*kReadingFields[i]; }

void ReadingRecord::SetZero()
{
    for (int i = 0; i < kCount; ++i)
        (*this)[i] = 0;
}

int32_t& CondRecord::operator[](int i) { return this->*kCondFields[i]; }

int32_t CondRecord::operator[](int i) const { return this->*kCondFields[i]; }

void CondRecord::SetZero()
{
    for (int i = 0; i < kCount; ++i)
        (*this)[i] = 0;
}

int32_t& PolicyRecord::operator[](int i)
{
    // Has to come first: the pointer table holds nullptr at these indices, and using one would be
    // undefined behaviour.
    if (IsWaryIndex(i))
        return WaryOrder[static_cast<std::size_t>(i - kWaryOrderIndex)];
    return this->*kPolicyFields[i];
}

int32_t PolicyRecord::operator[](int i) const
{
    if (IsWaryIndex(i))
        return WaryOrder[static_cast<std::size_t>(i - kWaryOrderIndex)];
    return this->*kPolicyFields[i];
}

// Not the same as a new record, whose defaults include AlwaysWin 1 and PassHighGap 500000. All
// five wariness positions become 0 as well, and HasValidIndices still accepts the result.
void PolicyRecord::SetZero()
{
    for (int i = 0; i < kCount; ++i)
        (*this)[i] = 0;
}

// Tests ranges only: Aim 0-2 and each position 0-4. Repeated positions pass, so a caller that
// needs a permutation has to check for that itself.
bool PolicyRecord::HasValidIndices() const
{
    if (Aim < 0 || Aim > 2)
        return false;
    for (const int32_t position : WaryOrder)
    {
        if (position < 0 || position >= kWaryCriteria)
            return false;
    }
    return true;
}

int ReadingRecord::FindField(std::string_view name) { return FindName(kReadingNames, name); }

int CondRecord::FindField(std::string_view name) { return FindName(kCondNames, name); }

// The result fits PolicyRecord's operator[] only; the same number means another value in the other
// two blocks.
int PolicyRecord::FindField(std::string_view name) { return FindName(kPolicyNames, name); }
