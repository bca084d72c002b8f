#pragma once

#include "records/GameFile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The rules of the expert parlour "雀荘「トップ」" that need no window: the
// four tables with their fees and stakes, who may join which table, what the
// host says, how strong the user counts, how a run starts, how the opponents
// are chosen and how a finished game is settled.
namespace parlour
{
inline constexpr int kTables = 4;
inline constexpr int kOpponentsPerTable = 3;
inline constexpr int kExperts = 12;
inline constexpr int kMaxVisits = 5;
inline constexpr int kRunGames = 20;
inline constexpr int32_t kStartMoney = 50000;

struct TableTerms
{
    int32_t fee;   // G paid on joining
    int32_t stake; // G per 1000 points of the final score
};
inline constexpr std::array<TableTerms, kTables> kTableTerms = {
    {{1000, 100}, {3000, 300}, {5000, 500}, {10000, 1000}}};

// A table (0-3) can be joined while it was visited fewer than five times in
// the run and the money pays its fee.
bool CanJoin(const ParlourState& state, int table);
bool AnyTableJoinable(const ParlourState& state);
bool IsRunOver(const ParlourState& state);

// The host's greeting when the parlour opens, by the first case that holds.
enum class Greeting
{
    RunOver,     // twenty games were played
    Left,        // the user left the last game or chose to leave
    NoTable,     // no table can be joined any more
    GamesPlayed, // the run goes on
    FirstVisit,  // the user has never been here
    Return,      // otherwise
};
Greeting ChooseGreeting(const ParlourState& state, bool left, bool noTable, bool firstVisit);
// The host's recorded phrase of a greeting.
int GreetingVoice(Greeting greeting);
// The greeting's lines (UTF-8, at most four).
std::vector<std::string> GreetingLines(Greeting greeting);

// The user's strength as the opponents see it: 1 before any game, else the
// average rank points per game: below 4 gives 0, 4 to 7 gives 1, 8 and up 2.
int Strength(const ParlourState& state);
// What expert `opponent` (0-11) says to a user of that strength; empty
// outside the table.
std::string OpponentGreeting(int opponent, int strength);

// Rank points of a final place 1-4.
int RankPoints(int place);

// A new run: 50000 G, no games, no rank points, no visits. The opponents
// are chosen apart (ChooseOpponents).
void StartRun(ParlourState& state);
// Fills the opponents from the computer characters' names in the order the
// catalogue gives them (weakest first): every name that is one of the twelve
// experts adds its expert index. True when all twelve were found; the
// opponents are then those twelve in that order.
bool ChooseOpponents(std::span<const std::string> computerNames, ParlourState& state);
// The expert index (0-11) of a table's seat.
int OpponentAt(const ParlourState& state, int table, int seat);

// Joining the current table: one more visit and its fee paid.
void PayTableFee(ParlourState& state);
// A finished game: a result of 1 or 2 (played to its end) counts a game and
// clears `left`, 0 or 3 (abandoned) sets it; the stake times the user's
// final score value is paid out (or in), and the place's rank points added.
void SettleGame(ParlourState& state, int engineResult, int32_t finalScore, int place, bool& left);

// The table pages: 0 the ranking, 1-4 the tables; previous and next wrap
// around.
inline constexpr int kPageCount = kTables + 1;
int StepPage(int page, int step);

// The host's greetings, the experts' words and the tables' terms as read
// from a text table (resources/parlour.txt, built into the program). A table
// that is damaged or lacks a text has every one of them name the fault
// instead (a greeting is then that one line).
class CParlourTexts
{
public:
    static CParlourTexts Read(std::string_view table);
    // Empty when the table was read whole.
    const std::string& Error() const { return m_error; }
    std::vector<std::string> Greeting(parlour::Greeting greeting) const;
    std::string Opponent(int opponent, int strength) const;
    std::string Table(int table) const;

private:
    std::string m_error;
    std::array<std::vector<std::string>, 6> m_greetings; // by Greeting
    std::array<std::vector<std::string>, kExperts> m_experts;
    std::vector<std::string> m_tables;
};
// The program's own texts, read once; a damaged table is also said once on
// standard error.
const CParlourTexts& BuiltInParlourTexts();

// The text box lines of table page 1-4 and of the ranking page.
std::string TableTermsLine(int table);
std::string MoneyLine(int32_t money);
std::string VisitsLine(const ParlourState& state, int table);
} // namespace parlour
