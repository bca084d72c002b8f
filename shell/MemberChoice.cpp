/*
 * Settles which computer characters join a game without asking the player. Stored settings are
 * read into a StoredChoice and checked against the catalogue, a random pick may replace the names,
 * and the result fills a MemberSelection and, outside a demonstration, goes back to the settings.
 * Loading and picking both call SelectKind, so each replaces the catalogue's current view. The
 * names saved by one random pick are the ones the next tries to avoid.
 */
#include "shell/MemberChoice.h"

#include "characters/CharCatalog.h"
#include "records/Profile.h"

#include <algorithm>
#include <array>

namespace memberchoice
{
namespace
{
constexpr std::array<const char*, 4> kNameValues = {"CharName1", "CharName2", "CharName3", "CharName4"};
constexpr int kKindComputer = 1;
constexpr int kOrderByName = 0;
constexpr int kOrderByGames = 3;
// The random pick draws from at most this many of the least played.
constexpr int kPickWindow = 10;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

// Searches whatever view the catalogue holds now, so SelectKind must have run first; entries whose
// name cannot be read are skipped.
bool ViewHas(const CCharCatalog& catalog, const std::string& name)
{
    std::string viewName;
    for (int i = 0; i < catalog.GetViewCount(); ++i)
        if (catalog.GetViewName(viewName, i) && SameName(viewName, name))
            return true;
    return false;
}
} // namespace

bool SameName(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

StoredChoice LoadStoredChoice(const platform::CSettingsStore& store, CCharCatalog& catalog)
{
    StoredChoice choice;
    for (const char* value : kNameValues)
    {
        // Empty slots are skipped and the rest close up: with only CharName1 and CharName3 set,
        // the latter lands at index 1.
        std::string name = GetProfileString(store, regkey::kSelmen, value, "");
        if (!name.empty())
            choice.names.push_back(std::move(name));
    }
    choice.compOnly = GetProfileInt(store, regkey::kSelmen, "CompOnly", 0) != 0 ? 1 : 0;
    choice.order = std::clamp(GetProfileInt(store, regkey::kSelmen, "Order", 0), 0, kOrderCount - 1);
    choice.reverse = GetProfileInt(store, regkey::kSelmen, "Reverse", 0) != 0 ? 1 : 0;
    choice.assistant = GetProfileString(store, regkey::kSelmen, "Assistant", "");

    catalog.SelectKind(kOrderByName, 0, kKindComputer);
    const auto missing = [&](const std::string& name) { return !ViewHas(catalog, name); };
    const std::size_t before = choice.names.size();
    choice.names.erase(std::remove_if(choice.names.begin(), choice.names.end(), missing), choice.names.end());
    choice.dropped = choice.names.size() != before;
    // A vanished assistant is cleared without setting dropped, so the choice can still be usable.
    if (!choice.assistant.empty() && missing(choice.assistant))
        choice.assistant.clear();
    return choice;
}

void SaveChoice(platform::CSettingsStore& store, const StoredChoice& choice)
{
    // All four slots are written, since a name left over from a longer choice would otherwise be
    // loaded again.
    for (std::size_t i = 0; i < kNameValues.size(); ++i)
        WriteProfileString(store, regkey::kSelmen, kNameValues[i],
                           i < choice.names.size() ? choice.names[i] : "");
    WriteProfileInt(store, regkey::kSelmen, "CompOnly", choice.compOnly ? 1 : 0);
    WriteProfileInt(store, regkey::kSelmen, "Order", choice.order);
    WriteProfileInt(store, regkey::kSelmen, "Reverse", choice.reverse ? 1 : 0);
    WriteProfileString(store, regkey::kSelmen, "Assistant", choice.assistant);
}

bool RandomPick(CCharCatalog& catalog, StoredChoice& choice, int members, const std::function<int()>& random)
{
    const int needed = choice.Needed(members);
    catalog.SelectKind(kOrderByGames, 0, kKindComputer);
    std::vector<std::string> view;
    for (int i = 0; i < catalog.GetViewCount(); ++i)
    {
        std::string name;
        if (catalog.GetViewName(name, i))
            view.push_back(std::move(name));
    }
    // Works on a copy, so choice.names is still whole if the pick fails.
    std::vector<std::string> stored = choice.names;
    const auto freeCount = [&]
    {
        return static_cast<int>(std::count_if(view.begin(), view.end(),
                                              [&](const std::string& n) { return !Contains(stored, n); }));
    };
    // Too few characters besides the stored ones: give stored ones back, as
    // long as there are any.
    while (freeCount() < needed && !stored.empty())
        stored.erase(stored.begin() + random() % static_cast<int>(stored.size()));
    // With 5 characters in view, 3 of them stored and 4 needed, 2 are free at first; two stored
    // names are given back and one stays excluded. Failing here means that even an empty exclusion
    // list was not enough.
    if (freeCount() < needed)
        return false;

    std::vector<std::string> picked;
    for (int k = 0; k < needed; ++k)
    {
        // Rebuilt for each draw, so the window moves on past names already picked.
        std::vector<const std::string*> eligible;
        for (const std::string& name : view)
            if (!Contains(stored, name) && !Contains(picked, name))
                eligible.push_back(&name);
        const int m = static_cast<int>(eligible.size());
        // With 12 eligible names r is 0 to 9, with 7 it is 0 to 6. This needs random() to give no
        // negative value and m to be above zero, which the count above ensures while the names in
        // view differ.
        const int r = random() % (m > kPickWindow - 1 ? kPickWindow : m);
        picked.push_back(*eligible[static_cast<std::size_t>(r)]);
    }
    choice.names = std::move(picked);
    choice.dropped = false;
    return true;
}

void FillSelection(const StoredChoice& choice, int members, MemberSelection& selection)
{
    const int n =
        std::min({static_cast<int>(choice.names.size()), choice.Needed(members), MemberSelection::kMaxNames});
    selection.count = n;
    for (int i = 0; i < MemberSelection::kMaxNames; ++i)
        selection.names[static_cast<std::size_t>(i)] =
            i < n ? choice.names[static_cast<std::size_t>(i)] : std::string();
    selection.userPlays = choice.compOnly ? 0 : 1;
    selection.assistantOn = choice.assistant.empty() ? 0 : 1;
    selection.assistantName = choice.assistant;
}

bool SelectAutomatically(platform::CSettingsStore& store, CCharCatalog& catalog, const AutoInputs& inputs,
                         const std::function<int()>& random, MemberSelection& selection)
{
    StoredChoice choice = LoadStoredChoice(store, catalog);
    // A demonstration is watched unless a user character plays.
    if (inputs.demonstration)
        choice.compOnly = inputs.userNeeded ? 0 : 1;
    // compOnly must be settled by now, because Needed counts it: with 3 members, a demonstration
    // without a user character needs 4 names.
    if (inputs.randomPick)
    {
        if (!RandomPick(catalog, choice, inputs.members, random))
            return false;
    }
    else if (!choice.IsUsable(inputs.members))
        return false;
    FillSelection(choice, inputs.members, selection);
    // A demonstration leaves the settings alone, so its forced compOnly does not replace the
    // player's own.
    if (!inputs.demonstration)
    {
        choice.names.resize(static_cast<std::size_t>(std::min(static_cast<int>(choice.names.size()), 4)));
        SaveChoice(store, choice);
    }
    return true;
}
} // namespace memberchoice
