/*
 * Reads and writes single settings and integer lists through a settings store the caller passes
 * in. Each accessor builds its full key with SectionKey and hands the call on; the single-value
 * readers replace a missing value by the caller's default, and writers return the store's own
 * answer. Lists are kept as one string: AppendIntText fixes the form that ParseIntList expects, so
 * the two must change together.
 */
#include "records/Profile.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <limits>

namespace regkey
{
const char kAppKey[] = "Software\\Corvandel\\TILVAR\\6.0";
const char kSystem[] = "System";
const char kRule[] = "Rule";
const char kLayout[] = "Layout";
const char kSelmen[] = "Selmen";
const char kNet[] = "Net";
const char kSettings[] = "Settings";

std::string SectionKey(const std::string& section)
{
    return std::string(kAppKey) + "\\" + section;
}
} // namespace regkey

int32_t GetProfileInt(const platform::CSettingsStore& store, const std::string& section,
                      const std::string& name, int32_t defaultValue)
{
    return store.ReadInt(regkey::SectionKey(section), name).value_or(defaultValue);
}

std::string GetProfileString(const platform::CSettingsStore& store, const std::string& section,
                             const std::string& name, const std::string& defaultValue)
{
    return store.ReadString(regkey::SectionKey(section), name).value_or(defaultValue);
}

bool WriteProfileInt(platform::CSettingsStore& store, const std::string& section, const std::string& name,
                     int32_t value)
{
    return store.WriteInt(regkey::SectionKey(section), name, value);
}

bool WriteProfileString(platform::CSettingsStore& store, const std::string& section, const std::string& name,
                        const std::string& value)
{
    return store.WriteString(regkey::SectionKey(section), name, value);
}

bool DeleteProfileValue(platform::CSettingsStore& store, const std::string& section, const std::string& name)
{
    return store.DeleteValue(regkey::SectionKey(section), name);
}

void AppendIntText(std::string& text, int32_t value)
{
    // The blank comes before the first number as well, because ParseIntList looks for one ahead of
    // each value; "10 20" would yield 20 first.
    text += ' ';
    text += std::to_string(value);
}

std::string FormatIntList(const int32_t* values, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        AppendIntText(text, values[i]);
    return text;
}

std::string FormatIntList(const std::vector<int32_t>& values)
{
    return FormatIntList(values.data(), static_cast<int>(values.size()));
}

bool ParseIntList(const std::string& text, int32_t* values, int n)
{
    // An empty text fails even for n = 0, so an empty list written by FormatIntList does not read
    // back as true.
    if (text.empty() || n < 0)
        return false;
    std::vector<int32_t> read;
    // Each number uses up at least one blank, so the text length bounds the reservation however
    // large n is.
    read.reserve(static_cast<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(n), text.size())));
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::size_t blank = text.find(' ', pos);
        if (blank == std::string::npos)
            return false;
        // pos moves only past the blank, not past the number, so extra blanks count: "  5" read
        // for two values gives 5 and 5.
        pos = blank + 1;
        // The number is read like atoi: blanks, an optional sign, digits;
        // nothing readable is 0, and a number too large is capped.
        std::size_t at = text.find_first_not_of(' ', pos);
        if (at == std::string::npos)
            at = text.size();
        bool negative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            negative = text[at++] == '-';
        // 64 bits leave room to cap at 2147483648, one above the int32_t maximum, so that
        // -2147483648 still comes out exact; the positive case is brought down to 2147483647
        // below.
        int64_t number = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        {
            number = std::min<int64_t>(number * 10 + (text[at] - '0'),
                                       int64_t(std::numeric_limits<int32_t>::max()) + 1);
            ++at;
        }
        if (negative)
            number = -number;
        number = std::min<int64_t>(number, std::numeric_limits<int32_t>::max());
        read.push_back(static_cast<int32_t>(number));
    }
    // Copied only once all n were found; numbers beyond them are ignored.
    std::copy(read.begin(), read.end(), values);
    return true;
}

bool GetProfileIntList(const platform::CSettingsStore& store, const std::string& section,
                       const std::string& name, int32_t* values, int n)
{
    const std::optional<std::string> text = store.ReadString(regkey::SectionKey(section), name);
    return text && ParseIntList(*text, values, n);
}

bool WriteProfileIntList(platform::CSettingsStore& store, const std::string& section, const std::string& name,
                         const int32_t* values, int n)
{
    return store.WriteString(regkey::SectionKey(section), name, FormatIntList(values, n));
}
