#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CPdatDoc;
class CTakuGame;
class CYakuTable;
struct RuleRecord;

constexpr int kSimPlayers = 4;

// What one player (a character slot of the run) did, counted by hand.
struct SimPlayerStats
{
    long hands = 0;
    long wins = 0;
    long dealIns = 0;
    long riichi = 0;
    long calls = 0;
    long tsumo = 0;
    long long winPoints = 0;    // the winner's gain in its winning hands
    long long dealInPoints = 0; // the payer's loss in the hands it dealt into
    long long finalPoints = 0;
    std::array<long, 4> ranks{};
};

struct SimTotals
{
    long hands = 0;
    long draws = 0;
    long fallbacks = 0; // computer choices the table refused and replaced by a safe discard
    std::array<SimPlayerStats, kSimPlayers> player{};
};

// Adds the counts of `more` to `totals` (sums only, so the order of matches does not matter).
void AddSimTotals(SimTotals& totals, const SimTotals& more);

// The end of one match, by player: final points and rank (1-4), and the hands played.
struct SimMatchResult
{
    std::array<int, kSimPlayers> points{};
    std::array<int, kSimPlayers> rank{};
    int hands = 0;
};

// One match of four computer players on the table and match layer, stepped by its owner. The seats
// of the players, the first dealer and every wall come from (seed, index) alone; each hand's
// players take their characters' parameters for the situation. The characters must outlive it.
class CSimMatch
{
public:
    // With eastOnly the match is one round of East: two East winds of two hands each, so that
    // every seat deals once.
    CSimMatch(long index, uint32_t seed, const RuleRecord& rule,
              const std::array<const CPdatDoc*, kSimPlayers>& chara, bool eastOnly = false);
    ~CSimMatch();
    CSimMatch(const CSimMatch&) = delete;
    CSimMatch& operator=(const CSimMatch&) = delete;

    bool Start();
    // One step of the match; the table's questions are answered by the computer players (a turn
    // decision only with `answer`). Answers the event; kEvMatchOver also after an error.
    int Step(bool answer);
    bool IsOver() const { return m_bOver; }
    // Why the match stopped early; empty while all is well.
    const std::string& GetError() const { return m_Error; }
    CTakuGame& GetTable() { return *m_Table; }
    // Adds the match's counts to the totals and gives its end.
    bool Finish(SimTotals& totals, SimMatchResult& result);

    // For a driver that plays the match on a table of its own (the game
    // engine): the seats and first dealer the seed gave, each hand's wall
    // seed in turn, and the counting of the hands and the match on that
    // table.
    int GetPlayerOfSeat(int seat) const { return m_PlayerOfSeat[static_cast<std::size_t>(seat & 3)]; }
    int GetFirstDealer() const { return m_nFirstDealer; }
    uint32_t NextWallSeed();
    void NoteHandStart(const CTakuGame& table);
    void CountHand(const CTakuGame& table);
    bool Finish(const CTakuGame& table, long fallbacks, SimTotals& totals, SimMatchResult& result);

private:
    void ApplyCharacters();
    bool Fail(const char* what);

    std::array<const CPdatDoc*, kSimPlayers> m_Chara;
    // The yaku definitions are shared by the table: they outlive it.
    std::unique_ptr<CYakuTable> m_Yaku;
    std::unique_ptr<CTakuGame> m_Table;
    uint64_t m_nRandom;
    std::array<int, kSimPlayers> m_PlayerOfSeat{0, 1, 2, 3};
    int m_nFirstDealer = 0;
    std::array<int, kSimPlayers> m_StartPoints{};
    int m_nExpectedPoints = 0;
    int m_nHands = 0;
    long m_nSteps = 0;
    bool m_bOver = false;
    std::string m_Error;
    SimTotals m_Totals;
};

// Plays match `index` of a run to its end with four computer players, the characters given by
// player. The seats of the players, the first dealer and every wall come from (seed, index) alone.
// False, with the reason in *error, when the match stalls, the table refuses a computer decision
// or points are made or lost.
bool PlaySimMatch(long index, uint32_t seed, const RuleRecord& rule,
                  const std::array<const CPdatDoc*, kSimPlayers>& chara, SimTotals& totals,
                  SimMatchResult& result, std::string* error, bool eastOnly = false);
