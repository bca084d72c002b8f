#pragma once

// A table under test: a match set up from a rule record, a wall laid out
// tile by tile, and a driver that answers the table's decisions from a script
// or at random, recording every event.

#include "characters/Think.h"
#include "game/TableRule.h"
#include "game/TakuGame.h"
#include "records/RuleRecord.h"
#include "rules/PaiNotation.h"
#include "rules/SeatCtrl.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace roundtest
{
inline std::vector<CPai> Tiles(const std::string& notation)
{
    const PaiNotationResult parsed = ParsePaiNotation(notation, 136);
    EXPECT_TRUE(parsed.ok) << notation << ": " << parsed.error;
    return parsed.tiles;
}

inline CPai Tile(const std::string& notation)
{
    const std::vector<CPai> t = Tiles(notation);
    return t.empty() ? CPai() : t.front();
}

// The table and the yaku definitions it borrows.
struct Table
{
    CYakuTable yaku;
    std::unique_ptr<CTakuGame> taku = std::make_unique<CTakuGame>(MakeSeatThink);

    explicit Table(const RuleRecord& rule = RuleRecord{}, int firstDealer = 0) { Apply(rule, firstDealer); }

    // What the game set-up does with a rule record.
    void Apply(const RuleRecord& rule, int firstDealer)
    {
        yaku.CreateDefaults();
        CTakuGame& t = *taku;
        ApplyRuleRecord(t, rule);
        t.SetYakuTable(yaku);
        t.SetFirstDealer(firstDealer);
    }

    CTakuGame& operator*() { return *taku; }
    CTakuGame* operator->() { return taku.get(); }
};

// Lays out the wall of the hand that has just started (round state 1): the
// seats' starting hands (the dealer's 14 tiles, the others' 13), the live
// draws that follow, and optionally the dora indicator (entry 130) and its
// ura-dora indicator (131), and the replacement tiles of kans (134, 135, 132,
// 133). The rest is filled with the remaining tiles in a fixed order.
inline void LayWall(CTakuGame& t, const std::array<std::string, 4>& hands, const std::string& draws,
                    const std::string& indicators = "", const std::string& replacements = "")
{
    CYama& yama = t.GetYama();
    std::vector<CPai> pool;
    for (int i = 0; i < CYama::kSize; ++i)
        pool.push_back(yama.GetAt(i));
    std::array<CPai, CYama::kSize> placed{};
    std::array<bool, CYama::kSize> fixed{};
    auto take = [&pool](const CPai& tile)
    {
        auto it = std::find_if(pool.begin(), pool.end(),
                               [&](const CPai& p) { return p.GetCode() == tile.GetCode(); });
        if (it == pool.end())
            it = std::find_if(pool.begin(), pool.end(), [&](const CPai& p) { return p.IsSame(tile); });
        EXPECT_TRUE(it != pool.end()) << "a fifth copy of kind " << tile.GetKind();
        if (it == pool.end())
            return tile;
        const CPai found = *it;
        pool.erase(it);
        return found;
    };
    auto put = [&](int index, const CPai& tile)
    {
        placed[static_cast<std::size_t>(index)] = take(tile);
        fixed[static_cast<std::size_t>(index)] = true;
    };
    const int dealer = t.GetDealer();
    std::array<std::vector<CPai>, 4> hand;
    for (int s = 0; s < 4; ++s)
    {
        hand[static_cast<std::size_t>(s)] = Tiles(hands[static_cast<std::size_t>(s)]);
        EXPECT_EQ(s == dealer ? 14u : 13u, hand[static_cast<std::size_t>(s)].size()) << "hand of seat " << s;
        hand[static_cast<std::size_t>(s)].resize(14);
    }
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i)
                put(16 * round + 4 * k + i, hand[static_cast<std::size_t>((dealer + k) % 4)][4 * round + i]);
    put(48, hand[static_cast<std::size_t>(dealer)][12]);
    for (int k = 1; k < 4; ++k)
        put(48 + k, hand[static_cast<std::size_t>((dealer + k) % 4)][12]);
    put(52, hand[static_cast<std::size_t>(dealer)][13]);
    int next = 53;
    for (const CPai& tile : Tiles(draws))
        put(next++, tile);
    const std::vector<CPai> dora = Tiles(indicators);
    for (std::size_t i = 0; i < dora.size() && i < 2; ++i)
        put(130 + static_cast<int>(i), dora[i]);
    const std::vector<CPai> rinshan = Tiles(replacements);
    const int rinshanAt[] = {134, 135, 132, 133};
    for (std::size_t i = 0; i < rinshan.size() && i < 4; ++i)
        put(rinshanAt[i], rinshan[i]);
    std::sort(pool.begin(), pool.end(),
              [](const CPai& a, const CPai& b) { return a.GetCode() < b.GetCode(); });
    std::size_t p = 0;
    for (int i = 0; i < CYama::kSize; ++i)
        if (!fixed[static_cast<std::size_t>(i)])
            placed[static_cast<std::size_t>(i)] = pool[p++];
    for (int i = 0; i < CYama::kSize; ++i)
        yama.SetAt(i, CYamaPai(placed[static_cast<std::size_t>(i)], CYamaPai::kLive));
}

// One scripted decision: a turn action of the turn seat (kind 1 discard, 2
// kan, 3 riichi, 4 tsumo, 5 abort, with the tile it names) or a claim of a
// seat (0 pass, 6 chi, 7 pon, 8 open kan, 9 ron; chi with the tile that is
// lowest in the run).
struct Move
{
    int seat;
    int kind;
    std::string tile;
    int value = 0; // riichi: the open flag
};

struct Event
{
    int code;
    int value;
    int roundState;
};

// Steps a match and answers the table's questions: from a script, else
// discarding the drawn tile and passing every claim (or at random).
class Driver
{
public:
    explicit Driver(CTakuGame& t) : m_T(t) {}

    std::deque<Move> script;
    std::vector<Event> log;
    bool random = false;
    // Without a script entry the turn is left to the test.
    bool manualTurns = false;
    // With random play: the share of turns and claims left to the seats' own
    // thinking, in percent.
    int thinkingShare = 0;
    std::mt19937 rng{1};
    int extensionAnswer = 1;
    // Whether every point stayed on the table after each step.
    int expectedPoints = -1;
    bool conserved = true;

    int Step()
    {
        int value = 0;
        uint32_t changes = 0;
        int changed = 0;
        const int code = m_T.Step(&value, &changes, &changed);
        log.push_back({code, value, m_T.GetRoundState()});
        if (expectedPoints >= 0 && m_T.GetMatchState() != kMatchIdle &&
            m_T.GetTablePoints() != expectedPoints && conserved)
        {
            conserved = false;
            ADD_FAILURE() << "points on the table " << m_T.GetTablePoints() << " after event " << code
                          << " in round state " << m_T.GetRoundState() << " match state "
                          << m_T.GetMatchState();
        }
        if (code == kEvTurnDecision)
            DecideTurn();
        else if (code == kEvClaimsOffered)
            DecideClaims();
        else if (code == kEvExtensionQuestion)
            m_T.SetEngineAnswer(extensionAnswer);
        return code;
    }

    // Steps until the event comes (true) or the step limit passes.
    bool StepUntil(int code, int limit = 5000)
    {
        for (int i = 0; i < limit; ++i)
            if (Step() == code)
                return true;
        return false;
    }

    // Starts the match and steps to the start of its first hand (round state 1).
    void StartToFirstHand()
    {
        m_T.StartMatch(nullptr);
        ASSERT_TRUE(StepUntil(kEvHandStarts, 10));
    }

    bool Saw(int code) const
    {
        return std::any_of(log.begin(), log.end(), [code](const Event& e) { return e.code == code; });
    }
    int Count(int code) const
    {
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [code](const Event& e) { return e.code == code; }));
    }
    // Index of the first event with the code after position from, -1 when none.
    int Find(int code, int from = 0) const
    {
        for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < log.size(); ++i)
            if (log[i].code == code)
                return static_cast<int>(i);
        return -1;
    }

    int HandIndex(int seat, const std::string& notation) const
    {
        const CPai tile = Tile(notation);
        const CSeatCtrl* ctrl = m_T.GetPlayer(seat).GetController();
        if (!ctrl)
            return -1;
        for (int i = 0; i < ctrl->GetPaiCount(); ++i)
            if (ctrl->GetPaiAt(i).GetCode() == tile.GetCode())
                return i;
        for (int i = 0; i < ctrl->GetPaiCount(); ++i)
            if (ctrl->GetPaiAt(i).IsSame(tile))
                return i;
        return -1;
    }

    int DrawnIndex(int seat) const
    {
        const CSeatCtrl* ctrl = m_T.GetPlayer(seat).GetController();
        if (!ctrl || ctrl->GetPaiCount() == 0)
            return 0;
        return ctrl->m_bAddedIndex < ctrl->GetPaiCount() ? ctrl->m_bAddedIndex : ctrl->GetPaiCount() - 1;
    }

private:
    void DecideTurn();
    void DecideClaims();
    void RandomTurn();
    int RandomClaim(int seat, int options, int* value);

    CTakuGame& m_T;
};

inline void Driver::DecideTurn()
{
    const int seat = m_T.GetTurnSeat();
    if (!script.empty() && script.front().kind >= kActionDiscard && script.front().kind <= kActionAbort &&
        script.front().seat == seat)
    {
        const Move m = script.front();
        script.pop_front();
        int value = m.value;
        if (m.kind == kActionDiscard)
            value = HandIndex(seat, m.tile);
        else if (m.kind == kActionKan)
        {
            value = -1;
            for (int i = 0; i < m_T.GetPlayer(seat).GetKanCandidateCount(); ++i)
                if (m_T.GetPlayer(seat).GetKanCandidateTile(i).IsSame(Tile(m.tile)))
                    value = i;
        }
        EXPECT_TRUE(m_T.SetTurnAction(m.kind, value)) << "seat " << seat << " action " << m.kind << " "
                                                      << m.tile << " options " << m_T.GetTurnOptions();
        if (m_T.IsTurnActionSet())
            return;
    }
    if (random)
    {
        RandomTurn();
        return;
    }
    if (manualTurns)
        return;
    if (!m_T.SetTurnAction(kActionDiscard, DrawnIndex(seat)))
    {
        // After a call the drawn tile may be barred: the first tile allowed.
        for (int i = 0; i < 14 && !m_T.IsTurnActionSet(); ++i)
            m_T.SetTurnAction(kActionDiscard, i);
    }
    EXPECT_TRUE(m_T.IsTurnActionSet());
}

inline void Driver::RandomTurn()
{
    const int seat = m_T.GetTurnSeat();
    const int options = m_T.GetTurnOptions();
    if (static_cast<int>(rng() % 100) < thinkingShare && m_T.SetTurnAction(kTurnComputer, 0))
        return;
    std::vector<int> kinds{kActionDiscard, kActionDiscard, kActionDiscard};
    if (options & kOptionKan)
        kinds.push_back(kActionKan);
    if (options & kOptionPonOrRiichi)
        kinds.push_back(kActionRiichi);
    if (options & kOptionWin)
        kinds.insert(kinds.end(), 3, kActionTsumo);
    if (options & kOptionChiOrAbort)
        kinds.push_back(kActionAbort);
    const int kind = kinds[rng() % kinds.size()];
    int value = 0;
    if (kind == kActionKan)
        value = static_cast<int>(
            rng() % static_cast<unsigned>(std::max(1, m_T.GetPlayer(seat).GetKanCandidateCount())));
    if (kind != kActionDiscard && m_T.SetTurnAction(kind, value))
        return;
    const CSeatCtrl* ctrl = m_T.GetPlayer(seat).GetController();
    const int count = ctrl ? ctrl->GetPaiCount() : 14;
    const int start = static_cast<int>(rng() % static_cast<unsigned>(std::max(1, count)));
    for (int k = 0; k < count && !m_T.IsTurnActionSet(); ++k)
        m_T.SetTurnAction(kActionDiscard, (start + k) % count);
    EXPECT_TRUE(m_T.IsTurnActionSet()) << "no discard accepted for seat " << seat;
}

inline int Driver::RandomClaim(int seat, int options, int* value)
{
    std::vector<int> kinds{kActionNone, kActionNone};
    if (options & kClaimRon)
        kinds.insert(kinds.end(), 4, kActionRon);
    if (options & kClaimPon)
        kinds.push_back(kActionPon);
    if (options & kClaimChi)
        kinds.push_back(kActionChi);
    if (options & kClaimKan)
        kinds.push_back(kActionMinkan);
    const int kind = kinds[rng() % kinds.size()];
    *value = 0;
    if (kind == kActionChi)
        *value = static_cast<int>(
            rng() % static_cast<unsigned>(std::max(1, m_T.GetPlayer(seat).GetChiOptionCount())));
    if (kind == kActionPon)
        *value =
            static_cast<int>(rng() % static_cast<unsigned>(std::max(1, m_T.GetPlayer(seat).GetPonOption())));
    return kind;
}

inline void Driver::DecideClaims()
{
    // Scripted claims at the front of the script answer this window when
    // their seats were offered something here.
    while (!script.empty() && (script.front().kind == kActionNone || script.front().kind >= kActionChi) &&
           m_T.GetOfferedClaims(script.front().seat) != 0)
    {
        const Move m = script.front();
        script.pop_front();
        int value = 0;
        if (m.kind == kActionChi)
        {
            const CPlayer& p = m_T.GetPlayer(m.seat);
            const int lowest = Tile(m.tile).GetKind();
            value = -1;
            for (int i = 0; i < p.GetChiOptionCount(); ++i)
                if (m_T.GetLastDiscard().GetKind() - p.GetChiShape(i) == lowest)
                    value = i;
        }
        EXPECT_NE(kClaimRefused, m_T.SetClaimDecision(m.seat, m.kind, value))
            << "seat " << m.seat << " claim " << m.kind << " options " << m_T.GetOfferedClaims(m.seat);
    }
    for (int s = 0; s < m_T.GetSeatCount(); ++s)
    {
        const int options = m_T.GetOfferedClaims(s);
        if (options == 0 || s == m_T.GetTurnSeat())
            continue;
        int value = 0;
        if (m_T.IsClaimDecided(s))
            continue;
        if (random && static_cast<int>(rng() % 100) < thinkingShare &&
            m_T.SetClaimDecision(s, kTurnComputer, 0) != kClaimRefused)
            continue;
        const int kind = random ? RandomClaim(s, options, &value) : kActionNone;
        const int result = m_T.SetClaimDecision(s, kind, value);
        if (result == kClaimRefused)
            m_T.SetClaimDecision(s, kActionNone, 0);
    }
}
} // namespace roundtest
