#pragma once

#include "records/MemberSelection.h"

#include <functional>
#include <string>
#include <vector>

class CCharCatalog;

namespace platform
{
class CSettingsStore;
}

// The choice of the computer characters of a local game without the member
// selection dialog: the choice stored in the settings section "Selmen" last
// time, or a random pick that prefers characters with few games.
namespace memberchoice
{
// The display orders of the character list (the catalogue's sort keys).
inline constexpr int kOrderCount = 9;
// The computer characters of a game the user plays.
inline constexpr int kMembers = 3;

// The choice as the settings keep it.
struct StoredChoice
{
    std::vector<std::string> names;
    int compOnly = 0;
    int order = 0;
    int reverse = 0;
    std::string assistant;
    // A stored name that is no longer a computer character was dropped.
    bool dropped = false;

    // The number of computer characters this choice needs.
    int Needed(int members) const { return members + (compOnly ? 1 : 0); }
    // Usable as it stands: nothing was dropped and enough names remain.
    bool IsUsable(int members) const { return !dropped && static_cast<int>(names.size()) >= Needed(members); }
};

// Reads the stored choice; names (and the assistant) that are not computer
// characters of the catalogue are dropped. The catalogue's view becomes the
// computer characters by name.
StoredChoice LoadStoredChoice(const platform::CSettingsStore& store, CCharCatalog& catalog);
// Writes the choice: the names to "CharName1" onward (the rest of the four
// emptied), "CompOnly", "Order", "Reverse" and "Assistant".
void SaveChoice(platform::CSettingsStore& store, const StoredChoice& choice);

// Whole names, ASCII letters compared without case.
bool SameName(const std::string& a, const std::string& b);

// Replaces the stored names by a random pick of members (+1 with CompOnly)
// computer characters that were not stored, taken from the ten with the
// fewest games (random() gives the next value of the program's generator).
// When too few characters are left, stored names are given back at random.
// false when the catalogue cannot offer enough characters; the names are
// then left as they were.
bool RandomPick(CCharCatalog& catalog, StoredChoice& choice, int members, const std::function<int()>& random);

// The inputs of an automatic choice.
struct AutoInputs
{
    int members = kMembers;
    bool randomPick = false;
    bool demonstration = false;
    // A user character exists and plays; a demonstration without one is of
    // computer characters only.
    bool userNeeded = false;
};

// Fills the selection from the stored choice or a random pick and, except in
// a demonstration game, stores the choice; false when there is nothing to
// offer (the selection is then untouched).
bool SelectAutomatically(platform::CSettingsStore& store, CCharCatalog& catalog, const AutoInputs& inputs,
                         const std::function<int()>& random, MemberSelection& selection);

// The selection made of a choice: its first members (+1 with CompOnly)
// names, whether the user plays and the assistant.
void FillSelection(const StoredChoice& choice, int members, MemberSelection& selection);
} // namespace memberchoice
