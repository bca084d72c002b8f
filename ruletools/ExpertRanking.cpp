/*
 * Keeps a three-place high score table in memory and in the settings store. Construction loads it;
 * a caller tests a score with Qualifies, enters it with Insert and then calls Save, without which
 * the change is lost with the object. Each place is stored as three texts, so loading goes through
 * ReadScore and ParseDate, where unreadable text yields a fallback value instead of stopping the
 * load.
 */
#include "ruletools/ExpertRanking.h"

#include "records/BuiltinCharacters.h"
#include "records/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
constexpr std::size_t kMaxDateText = 24;
constexpr std::size_t kMaxDateField = 9;

std::string ValueName(const char* stem, int place)
{
    return std::string(stem).append(std::to_string(place + 1));
}

// The score text as a long integer: leading blanks, a sign and the digits
// up to the first other character; no digits read 0. A number beyond 32 bits
// is held at the nearer bound.
int32_t ReadScore(const std::string& text)
{
    // The number is read in 64 bits first so that it can be compared with the bounds before it is
    // narrowed: "3000000000" becomes 2147483647, and "12x" reads 12.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

// The table of a fresh installation names players the user meets in the
// parlour: the strongest experts hold the places.
std::string CExpertRanking::DefaultName(int place)
{
    constexpr int kStrongestExpert = 11;
    // Place 0 asks for expert 11 and place 2 for expert 9. A null name gives an empty string,
    // because a std::string must not be built from null.
    const char* name = GetBuiltinExpertName(kStrongestExpert - place);
    return name ? name : std::string();
}

CExpertRanking::CExpertRanking(platform::CSettingsStore& store) : m_Store(store) { Load(); }

void CExpertRanking::Load()
{
    for (int n = 0; n < kPlaces; ++n)
    {
        Place& place = m_Places[static_cast<std::size_t>(n)];
        place = Place{};
        place.name = GetProfileString(m_Store, regkey::kSystem, ValueName("ExpertName", n),
                                      DefaultName(n));
        place.score =
            ReadScore(GetProfileString(m_Store, regkey::kSystem, ValueName("ExpertScore", n),
                                       std::to_string(kDefaultScores[static_cast<std::size_t>(n)])));
        const std::string date =
            GetProfileString(m_Store, regkey::kSystem, ValueName("ExpertDate", n), FormatDate(kDefaultDate));
        // The default goes in first because ParseDate leaves its target untouched on failure, so
        // its result need not be checked.
        place.date = kDefaultDate;
        ParseDate(date, place.date);
    }
}

bool CExpertRanking::Save()
{
    bool ok = true;
    for (int n = 0; n < kPlaces; ++n)
    {
        const Place& place = m_Places[static_cast<std::size_t>(n)];
        // The write stands to the left of && so that it runs even after an earlier failure; with
        // ok first, one failed write would skip all the later ones.
        ok = WriteProfileString(m_Store, regkey::kSystem, ValueName("ExpertName", n), place.name) && ok;
        ok = WriteProfileString(m_Store, regkey::kSystem, ValueName("ExpertScore", n),
                                std::to_string(place.score)) &&
             ok;
        ok = WriteProfileString(m_Store, regkey::kSystem, ValueName("ExpertDate", n),
                                FormatDate(place.date)) &&
             ok;
    }
    return ok;
}

bool CExpertRanking::Qualifies(int32_t score) const { return score >= m_Places[kPlaces - 1].score; }

bool CExpertRanking::Insert(const std::string& name, int32_t score)
{
    return Insert(name, score, RecordTimeNow());
}

bool CExpertRanking::Insert(const std::string& name, int32_t score, const RecordTime& when)
{
    if (name.empty())
        return false;
    int at = 0;
    // The search runs from the lowest place up, and at stays 0 if no score is greater. With
    // 100000, 90000 and 80000 in the table, a new 90000 stops at n = 0 and gets at = 1, while
    // 79999 stops at n = 2 and gets 3, which is off the table.
    for (int n = kPlaces - 1; n >= 0; --n)
    {
        if (m_Places[static_cast<std::size_t>(n)].score > score)
        {
            at = n + 1;
            break;
        }
    }
    if (at >= kPlaces)
        return false;
    // Copying from the bottom up moves each place before it is overwritten.
    for (int n = kPlaces - 1; n > at; --n)
        m_Places[static_cast<std::size_t>(n)] = m_Places[static_cast<std::size_t>(n - 1)];
    m_Places[static_cast<std::size_t>(at)] = Place{name, score, when};
    return true;
}

bool CExpertRanking::GetName(int index, std::string& out) const
{
    out.clear();
    if (!IsIndex(index))
        return false;
    out = m_Places[static_cast<std::size_t>(index)].name;
    return !out.empty();
}

bool CExpertRanking::GetScore(int index, int32_t& out) const
{
    out = 0;
    if (!IsIndex(index))
        return false;
    out = m_Places[static_cast<std::size_t>(index)].score;
    return true;
}

bool CExpertRanking::GetDateText(int index, std::string& out) const
{
    out.clear();
    if (!IsIndex(index))
        return false;
    out = FormatDate(m_Places[static_cast<std::size_t>(index)].date);
    return true;
}

std::string CExpertRanking::FormatDate(const RecordTime& date)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", date.year, date.month, date.day,
                  date.hour, date.minute, date.second);
    return text;
}

bool CExpertRanking::ParseDate(const std::string& text, RecordTime& date)
{
    if (text.size() > kMaxDateText)
        return false;
    static constexpr char kSeparators[] = {'/', '/', ' ', ':', ':'};
    int32_t fields[6] = {};
    std::size_t from = 0;
    for (int f = 0; f < 6; ++f)
    {
        std::size_t to = text.size();
        if (f < 5)
        {
            // Each search starts behind the previous separator, so their order matters as well as
            // their presence. The sixth field takes the rest of the text.
            to = text.find(kSeparators[f], from);
            if (to == std::string::npos)
                return false;
        }
        const std::string field = text.substr(from, to - from);
        if (field.size() > kMaxDateField)
            return false;
        // At most nine characters: the value always fits 32 bits.
        fields[f] = static_cast<int32_t>(std::strtol(field.c_str(), nullptr, 10));
        from = to + 1;
    }
    date = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return true;
}
