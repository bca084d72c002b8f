#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform
{
// Texts kept as data instead of in the code: named sections of keyed texts,
// read from a text such as
//
//     # a comment
//     [section]
//     key<TAB>the text to the end of the line
//
// In a text "\n" is a line break and "\\" a backslash. Empty lines and lines
// that start with "#" are skipped. A section's name stands once in the
// table and a key once in its section.
class CTextTable
{
public:
    struct SEntry
    {
        std::string key;
        std::string text;
    };
    struct SSection
    {
        std::string name;
        std::vector<SEntry> entries; // in the order of the text
    };

    // Reads a table in place of what the table held. At the first line that
    // is not in the table's form it returns false, leaves the table empty and
    // says in error where and what ("line 12: a key given twice").
    bool Parse(std::string_view data, std::string& error);

    // The text of a key in a section, or null when either is absent.
    const std::string* Find(std::string_view section, std::string_view key) const;
    // A section, or null when it is absent.
    const SSection* Section(std::string_view name) const;

private:
    std::vector<SSection> m_sections;
};
} // namespace platform
