/*
 * Holds the rules of a parlour run and the texts shown with them. The run functions work on a
 * ParlourState owned by the caller: StartRun resets it, ChooseOpponents fills the seats,
 * PayTableFee charges for the table in state.table, and SettleGame books the result against
 * state.table again, so the table must not change between the last two. The texts come from one
 * built-in table that is checked in full on first use; after a fault the getters return the fault
 * message in place of texts.
 */
#include "records/Parlour.h"

#include "platform/TextTable.h"
#include "records/BuiltinCharacters.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>

namespace tvembed
{
// resources/parlour.txt, built into the program.
std::string_view ParlourTextTable();
} // namespace tvembed

namespace parlour
{
namespace
{
bool IsTable(int table) { return table >= 0 && table < kTables; }

// CParlourTexts stores these by position and looks them up by Greeting value, so the order must
// stay that of the enum.
constexpr const char* kGreetingSections[] = {"greeting runover", "greeting left",  "greeting notable",
                                             "greeting played",  "greeting first", "greeting return"};
constexpr std::size_t kGreetingLinesMax = 4;

// A number of a table key written in full, or false.
bool ParseParlourKey(const std::string& key, int& out)
{
    // from_chars stops at the first foreign character, so end is compared too: "3x" would
    // otherwise pass as 3.
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), out);
    return !key.empty() && error == std::errc() && end == key.data() + key.size();
}

// The texts of a section keyed first to first + count - 1, each there and no
// other; false with the fault in error.
bool TakeParlourTexts(const platform::CTextTable& table, const std::string& section, int first, int count,
                      std::vector<std::string>& out, std::string& error)
{
    const platform::CTextTable::SSection* s = table.Section(section);
    if (s == nullptr)
    {
        error = "no section [" + section + "]";
        return false;
    }
    // Empty strings mark the keys not seen yet; the loop at the end finds those still empty, so an
    // entry with an empty text counts as missing.
    out.assign(static_cast<std::size_t>(count), {});
    for (const platform::CTextTable::SEntry& e : s->entries)
    {
        int key = 0;
        if (!ParseParlourKey(e.key, key) || key < first || key >= first + count)
        {
            error = "[" + section + "]: \"" + e.key + "\" is no key of the section";
            return false;
        }
        out[static_cast<std::size_t>(key - first)] = e.text;
    }
    for (int k = 0; k < count; ++k)
        if (out[static_cast<std::size_t>(k)].empty())
        {
            error = "[" + section + "]: no text " + std::to_string(first + k);
            return false;
        }
    return true;
}

std::string Format(const char* format, long value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

bool CanJoin(const ParlourState& state, int table)
{
    if (!IsTable(table))
        return false;
    const auto t = static_cast<std::size_t>(table);
    return state.plays[t] < kMaxVisits && state.money >= kTableTerms[t].fee;
}

bool AnyTableJoinable(const ParlourState& state)
{
    for (int t = 0; t < kTables; ++t)
        if (CanJoin(state, t))
            return true;
    return false;
}

bool IsRunOver(const ParlourState& state) { return state.games >= kRunGames; }

Greeting ChooseGreeting(const ParlourState& state, bool left, bool noTable, bool firstVisit)
{
    // The order decides when several cases hold: a user who left after the twentieth game still
    // gets RunOver.
    if (IsRunOver(state))
        return Greeting::RunOver;
    if (left)
        return Greeting::Left;
    if (noTable)
        return Greeting::NoTable;
    if (state.games > 0)
        return Greeting::GamesPlayed;
    return firstVisit ? Greeting::FirstVisit : Greeting::Return;
}

int GreetingVoice(Greeting greeting)
{
    switch (greeting)
    {
    case Greeting::RunOver:
        return 53;
    case Greeting::Left:
        return 48;
    case Greeting::NoTable:
        return 51;
    case Greeting::GamesPlayed:
        return 50;
    case Greeting::FirstVisit:
        return 49;
    case Greeting::Return:
        break;
    }
    return 52;
}

CParlourTexts CParlourTexts::Read(std::string_view data)
{
    CParlourTexts t;
    platform::CTextTable table;
    // whole stops the later steps after a failure, so m_error keeps the first fault.
    bool whole = table.Parse(data, t.m_error);
    for (std::size_t g = 0; whole && g < std::size(kGreetingSections); ++g)
    {
        const platform::CTextTable::SSection* s = table.Section(kGreetingSections[g]);
        // One line at least; a section of more than four lines fails on its fifth key.
        const std::size_t lines =
            s == nullptr ? 1 : std::clamp<std::size_t>(s->entries.size(), 1, kGreetingLinesMax);
        whole = TakeParlourTexts(table, kGreetingSections[g], 1, static_cast<int>(lines), t.m_greetings[g],
                                 t.m_error);
    }
    for (int expert = 0; whole && expert < kExperts; ++expert)
        whole = TakeParlourTexts(table, "expert " + std::to_string(expert), 0, 3,
                                 t.m_experts[static_cast<std::size_t>(expert)], t.m_error);
    if (whole)
        whole = TakeParlourTexts(table, "tables", 1, kTables, t.m_tables, t.m_error);
    if (!whole)
        t.m_error = "雀荘の文章表が壊れています（" + t.m_error + "）";
    return t;
}

std::vector<std::string> CParlourTexts::Greeting(parlour::Greeting greeting) const
{
    const auto g = static_cast<std::size_t>(greeting);
    if (!m_error.empty() || g >= m_greetings.size())
        return {m_error};
    return m_greetings[g];
}

std::string CParlourTexts::Opponent(int opponent, int strength) const
{
    // Bad indexes give an empty text even when the table is damaged; m_error is tested before any
    // access because the arrays may then be unfilled.
    if (opponent < 0 || opponent >= kExperts || strength < 0 || strength > 2)
        return {};
    return m_error.empty() ? m_experts[static_cast<std::size_t>(opponent)][static_cast<std::size_t>(strength)]
                           : m_error;
}

std::string CParlourTexts::Table(int table) const
{
    if (!IsTable(table))
        return {};
    return m_error.empty() ? m_tables[static_cast<std::size_t>(table)] : m_error;
}

const CParlourTexts& BuiltInParlourTexts()
{
    // The static is filled on the first call only, which is why a fault is printed once per
    // program run.
    static const CParlourTexts texts = []
    {
        CParlourTexts read = CParlourTexts::Read(tvembed::ParlourTextTable());
        if (!read.Error().empty())
            std::fprintf(stderr, "%s\n", read.Error().c_str());
        return read;
    }();
    return texts;
}

std::vector<std::string> GreetingLines(Greeting greeting) { return BuiltInParlourTexts().Greeting(greeting); }

int Strength(const ParlourState& state)
{
    if (state.games <= 0)
        return 1;
    // Integer division drops the fraction: 31 points in 4 games average 7 and give 1, while 32
    // average 8 and give 2. The test above keeps the divisor from being zero.
    const int32_t average = state.rankPoints / state.games;
    if (average < 4)
        return 0;
    return average < 8 ? 1 : 2;
}

std::string OpponentGreeting(int opponent, int strength)
{
    return BuiltInParlourTexts().Opponent(opponent, strength);
}

int RankPoints(int place)
{
    switch (place)
    {
    case 1:
        return 14;
    case 2:
        return 6;
    case 3:
        return 2;
    default:
        return 0;
    }
}

void StartRun(ParlourState& state)
{
    state.money = kStartMoney;
    state.games = 0;
    state.rankPoints = 0;
    state.plays.fill(0);
}

bool ChooseOpponents(std::span<const std::string> computerNames, ParlourState& state)
{
    // found is both the next free slot and the count. Once it reaches twelve, further names are
    // passed over, which keeps the write inside the array; when fewer match, the slots filled so
    // far stay changed although the result is false.
    int found = 0;
    for (const std::string& name : computerNames)
    {
        for (int i = 0; i < kExperts && found < kExperts; ++i)
        {
            if (name == GetBuiltinExpertName(i))
            {
                state.opponents[static_cast<std::size_t>(found++)] = i;
                break;
            }
        }
    }
    return found == kExperts;
}

int OpponentAt(const ParlourState& state, int table, int seat)
{
    // Both numbers are clamped before use, so the index stays within 0 to 11: table 2, seat 1
    // gives 2 * 3 + 1 = 7.
    const int index =
        std::clamp(table, 0, kTables - 1) * kOpponentsPerTable + std::clamp(seat, 0, kOpponentsPerTable - 1);
    // The opponents may come from a game file: an index outside the experts
    // counts as the first expert.
    const int32_t opponent = state.opponents[static_cast<std::size_t>(index)];
    return opponent >= 0 && opponent < kExperts ? opponent : 0;
}

void PayTableFee(ParlourState& state)
{
    if (!IsTable(state.table))
        return;
    // Neither visits nor money are checked here; CanJoin has to be asked beforehand.
    const auto t = static_cast<std::size_t>(state.table);
    ++state.plays[t];
    state.money -= kTableTerms[t].fee;
}

void SettleGame(ParlourState& state, int engineResult, int32_t finalScore, int place, bool& left)
{
    if (engineResult == 1 || engineResult == 2)
    {
        ++state.games;
        left = false;
    }
    else
        left = true;
    // The payout and rank points apply to abandoned games too. A final score of -12 at table 1
    // costs 300 * 12 = 3600 G.
    if (IsTable(state.table))
        state.money += kTableTerms[static_cast<std::size_t>(state.table)].stake * finalScore;
    state.rankPoints += RankPoints(place);
}

int StepPage(int page, int step)
{
    // Only the sign of step counts, with 0 going forward. The added kPageCount handles a negative
    // remainder: from page 0 back, -1 % 5 is -1, and adding 5 gives page 4.
    return ((page + (step < 0 ? -1 : 1)) % kPageCount + kPageCount) % kPageCount;
}

std::string TableTermsLine(int table) { return BuiltInParlourTexts().Table(table); }

std::string MoneyLine(int32_t money) { return Format("現在の持ち金は、%8ldG です。", money); }

std::string VisitsLine(const ParlourState& state, int table)
{
    if (!IsTable(table))
        return {};
    const int32_t visits = state.plays[static_cast<std::size_t>(table)];
    // plays can exceed the limit when it was read from a file, so the test is >=; otherwise the
    // line below would show a negative number.
    if (visits >= kMaxVisits)
        return "この卓には、参加できません。";
    return Format("あと %1ld 回参加できます。", kMaxVisits - visits);
}
} // namespace parlour
