#pragma once

#include <string>
#include <vector>

struct CSerifuSet;

// The voice sets the voice dialog lists: one entry per set, a set whose title
// is listed already (in any letter case) left out, and sets that share a
// display name told apart by their titles in parentheses.
class CVoiceList
{
public:
    struct Entry
    {
        std::string title;
        std::string name;
        std::string text; // the text the list shows
        bool suffixed = false;
        bool disc = false;
    };

    // Whether a set fits a character of that age (-1 not given) and sex (0 male, 1 female, 2 not given).
    static bool Matches(const CSerifuSet& set, int age, int sex);

    void Clear() { m_Entries.clear(); }
    void AddName(const std::string& title, const std::string& name, bool disc);
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

    // What the list shows: "(なし)" first, then the entries' texts in order.
    std::vector<std::string> ListTexts() const;
    // The list position of the first entry whose title is exactly the name; -1 for an empty name or none.
    int FindVoice(const std::string& name) const;
    // The entry a list text stands for; null for "(なし)" or none.
    const Entry* FindText(const std::string& text) const;

    static constexpr const char* kNone = "(なし)";

private:
    std::vector<Entry> m_Entries;
};
