/*
 * Finds the descriptor files of a folder, parses each into four UTF-8 strings and picks entries
 * from the resulting list. LoadLocalRules collects and sorts the paths, then passes each file
 * through ReadHeader, ParseHeader and HasPlainNames; a file that fails is left out without failing
 * the load. The two selection functions return indexes into that list, which hold only until it is
 * loaded again.
 */
#include "editors/rules/LocalRuleInfo.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

constexpr int kLines = 4;
// A descriptor is a few short lines; a larger file is no descriptor.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
// Printable single bytes: ASCII and the half-width katakana.
bool IsPrintable(uint8_t b) { return (b >= 0x20 && b < 0x7F) || (b >= 0xA1 && b <= 0xDF); }

// Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
bool IsPlainPart(const std::string& name)
{
    return name.empty() || (name != "." && name != ".." && name.find('/') == std::string::npos &&
                            name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
                            name.find("..") == std::string::npos);
}

std::string Upper(std::string text)
{
    // toupper needs a non-negative argument, hence the unsigned char parameter; a plain char above
    // 0x7F could be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
} // namespace

void CLocalRuleInfo::ParseHeader(std::span<const uint8_t> bytes)
{
    // Clearing first keeps strings of an earlier parse from surviving when the new data has fewer
    // than four lines.
    Clear();
    std::string* const lines[kLines] = {&m_strName, &m_strRuleName, &m_strYakuName, &m_strComment};
    std::size_t pos = 0;
    for (int line = 0; line < kLines && pos < bytes.size(); ++line)
    {
        // A line runs over printable bytes and whole double-byte characters
        // and ends at the first other byte; CR LF ends it as one.
        std::string text;
        while (pos < bytes.size())
        {
            const uint8_t b = bytes[pos];
            if (IsPrintable(b))
            {
                text.push_back(static_cast<char>(b));
                ++pos;
            }
            else if (IsLeadByte(b) && pos + 1 < bytes.size() && IsTrailByte(bytes[pos + 1]))
            {
                text.push_back(static_cast<char>(b));
                text.push_back(static_cast<char>(bytes[pos + 1]));
                pos += 2;
            }
            else
                break;
        }
        // Just one line end is consumed, so a blank line still uses up its field: "A", CR LF, CR
        // LF, "C" gives the name "A", an empty rule-set name and the yaku-set name "C".
        if (pos < bytes.size())
        {
            if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
                pos += 2;
            else
                ++pos;
        }
        *lines[line] = platform::ToUtf8(text);
    }
}

bool CLocalRuleInfo::ReadHeader(const fs::path& path)
{
    std::error_code ec;
    // file_size reports a missing file through ec, and the limit is checked before anything is
    // read into memory. Exactly 1048576 bytes still pass.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileSize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    ParseHeader(bytes);
    return true;
}

bool CLocalRuleInfo::HasPlainNames() const { return IsPlainPart(m_strRuleName) && IsPlainPart(m_strYakuName); }

bool LoadLocalRules(const fs::path& systemDir, std::vector<CLocalRuleInfo>& rules)
{
    rules.clear();
    std::error_code ec;
    // exists() leaves ec clear for a folder that is simply missing, which makes this a success
    // with an empty list.
    if (!fs::exists(systemDir, ec))
        return !ec;
    std::vector<fs::path> files;
    const std::size_t extLength = std::char_traits<char>::length(CLocalRuleInfo::kExt);
    for (fs::directory_iterator it(systemDir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // A separate error code lets one entry with an unreadable type be skipped; using ec would
        // end the whole scan.
        std::error_code typeEc;
        // The size test comes first so that the subtraction cannot wrap around. It also drops a
        // file named just ".LRF".
        if (name.size() > extLength && Upper(name.substr(name.size() - extLength)) == CLocalRuleInfo::kExt &&
            it->is_regular_file(typeEc))
            files.push_back(it->path());
    }
    if (ec)
        return false;
    // Directory order is unspecified. Sorting makes indexes repeatable and settles which of two
    // equal names FindLocalRule meets first.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        CLocalRuleInfo info;
        if (info.ReadHeader(file) && info.HasPlainNames())
            rules.push_back(info);
    }
    return true;
}

int FindLocalRule(const std::vector<CLocalRuleInfo>& rules, const std::string& name)
{
    for (std::size_t i = 0; i < rules.size(); ++i)
    {
        if (rules[i].m_strName == name)
            return static_cast<int>(i);
    }
    return -1;
}

int AutoSelectLocalRule(const std::vector<CLocalRuleInfo>& rules, const std::string& current,
                        const std::function<int()>& random)
{
    if (rules.empty())
        return -1;
    if (!current.empty())
        return FindLocalRule(rules, current);
    // The check for an empty list above keeps this from dividing by zero. With 3 rules a random
    // value of 7 gives index 1; random() must not return a negative number, as % would keep its
    // sign.
    return random() % static_cast<int>(rules.size());
}
