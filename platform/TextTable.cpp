/*
 * Parses a text line by line into sections of key and text pairs and looks them up by name. Parse
 * builds the whole table in a local list and moves it into m_sections only after the last line,
 * and Section and Find read from there. Both lookups return pointers into m_sections, so a later
 * Parse, failed or not, leaves earlier results dangling.
 */
#include "platform/TextTable.h"

#include <algorithm>

namespace platform
{
namespace
{
// A text with its escapes resolved; false on a backslash that starts no
// known escape.
bool UnescapeTableText(std::string_view raw, std::string& out)
{
    // out is overwritten from the start; after a failure it holds the part resolved so far, which
    // Parse throws away.
    out.clear();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] != '\\')
        {
            out.push_back(raw[i]);
            continue;
        }
        // A backslash as the last character has nothing to escape and is refused, before raw[i]
        // could read past the end.
        if (++i == raw.size())
            return false;
        if (raw[i] == 'n')
            out.push_back('\n');
        else if (raw[i] == '\\')
            out.push_back('\\');
        else
            return false;
    }
    return true;
}
} // namespace

bool CTextTable::Parse(std::string_view data, std::string& error)
{
    m_sections.clear();
    error.clear();
    std::vector<SSection> sections;
    std::size_t at = 0;
    for (int number = 1; at < data.size(); ++number)
    {
        // Without a final line break find gives npos, and min turns that into the end of the data.
        // at then lies one past the end, which stops the loop.
        const std::size_t end = std::min(data.find('\n', at), data.size());
        std::string_view line = data.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // number counts skipped lines too, so the message matches what an editor shows. Returning
        // false lets each check report and leave in one statement.
        const auto fail = [&error, number](const char* what)
        {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (line.front() == '[')
        {
            // The shortest header is three characters, as in "[a]"; "[]" would name nothing.
            if (line.size() < 3 || line.back() != ']')
                return fail("not a section header");
            const std::string_view name = line.substr(1, line.size() - 2);
            if (std::any_of(sections.begin(), sections.end(),
                            [name](const SSection& s) { return s.name == name; }))
                return fail("a section given twice");
            sections.push_back({std::string(name), {}});
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (sections.empty())
            return fail("a text before the first section");
        if (tab == std::string_view::npos || tab == 0)
            return fail("not a key, a tab and a text");
        const std::string_view key = line.substr(0, tab);
        std::vector<SEntry>& entries = sections.back().entries;
        if (std::any_of(entries.begin(), entries.end(), [key](const SEntry& e) { return e.key == key; }))
            return fail("a key given twice in its section");
        std::string text;
        // Only the first tab separates; later ones belong to the text, which may also be empty.
        if (!UnescapeTableText(line.substr(tab + 1), text))
            return fail("a backslash that is neither \\n nor \\\\");
        entries.push_back({std::string(key), std::move(text)});
    }
    m_sections = std::move(sections);
    return true;
}

const CTextTable::SSection* CTextTable::Section(std::string_view name) const
{
    const auto it = std::find_if(m_sections.begin(), m_sections.end(),
                                 [name](const SSection& s) { return s.name == name; });
    return it != m_sections.end() ? &*it : nullptr;
}

const std::string* CTextTable::Find(std::string_view section, std::string_view key) const
{
    const SSection* s = Section(section);
    if (s == nullptr)
        return nullptr;
    const auto it =
        std::find_if(s->entries.begin(), s->entries.end(), [key](const SEntry& e) { return e.key == key; });
    return it != s->entries.end() ? &it->text : nullptr;
}
} // namespace platform
