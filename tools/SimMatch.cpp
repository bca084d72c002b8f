/*
 * Plays a match between four computer characters straight on the table, without the engine, and
 * counts what each player did. The constructor derives the seating, the first dealer and the state
 * for the walls from seed and index; Start opens the match, and Step then moves the table one
 * event at a time, answering the decisions it asks for. Figures gather in the match's own totals,
 * by player and not by seat, and reach the caller's only through Finish. The wall seeds, hand
 * counting and Finish also accept being driven from outside with another table, which is then read
 * instead of m_Table.
 */
#include "tools/SimMatch.h"

#include "characters/CharaParams.h"
#include "characters/PdatDoc.h"
#include "characters/Think.h"
#include "game/SeatParams.h"
#include "game/TableRule.h"
#include "game/TakuGame.h"
#include "records/RuleRecord.h"
#include "rules/Mentsu.h"
#include "rules/SeatCtrl.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
constexpr int kPlayers = kSimPlayers;
// A match that has not ended after this many steps is stuck.
constexpr long kStepLimit = 3000000;

// A small generator of our own for the seats and walls, independent of everything the game
// draws from the shared generator (splitmix64).
class CSimRandom
{
public:
    explicit CSimRandom(uint64_t seed) : m_State(seed) {}
    // The state moves on by a fixed step and only a copy of it is mixed, so the sequence depends
    // on the starting seed alone. Unsigned overflow wraps and is part of the method.
    uint64_t Next()
    {
        uint64_t z = (m_State += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1, so n must be positive: Below(4) gives 0, 1, 2 or 3.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_State;
};

// What the game set-up does with a rule record.
void ApplyRules(CTakuGame& t, const RuleRecord& rule, CYakuTable& yaku, int firstDealer)
{
    ApplyRuleRecord(t, rule);
    t.SetYakuTable(yaku);
    t.SetFirstDealer(firstDealer);
}

} // namespace

// The seed fills the upper 32 bits and the index, times an odd constant, is mixed in modulo 2^64.
// An odd factor never maps two indexes to one value, so matches of a run start from different
// states. Index 0 with seed 5 starts from 0x500000000.
CSimMatch::CSimMatch(long index, uint32_t seed, const RuleRecord& rule,
                     const std::array<const CPdatDoc*, kSimPlayers>& chara, bool eastOnly)
    : m_Chara(chara), m_Yaku(std::make_unique<CYakuTable>()),
      m_Table(std::make_unique<CTakuGame>(MakeSeatThink)),
      m_nRandom((static_cast<uint64_t>(seed) << 32) ^ static_cast<uint64_t>(index) * 0x2545f4914f6cdd1dull)
{
    CSimRandom rng(m_nRandom);
    // A shuffle from the last seat down, using Below(4), Below(3) and Below(2). The number and
    // order of draws here fix the dealer and every wall after them, so an added draw would change
    // the results of all seeds.
    for (int i = kPlayers - 1; i > 0; --i)
        std::swap(m_PlayerOfSeat[static_cast<std::size_t>(i)],
                  m_PlayerOfSeat[static_cast<std::size_t>(rng.Below(i + 1))]);
    m_nFirstDealer = rng.Below(kPlayers);
    // From here on the member holds the state from which NextWallSeed takes the walls.
    m_nRandom = rng.Next();
    m_Yaku->CreateDefaults();
    // Nothing saves a simulated match, so its table keeps no snapshot.
    m_Table->SetSnapshotKept(false);
    ApplyRules(*m_Table, rule, *m_Yaku, m_nFirstDealer);
    if (eastOnly)
    {
        m_Table->SetMatchType(2);
        m_Table->SetHandsPerWind(2);
    }
    // Each seat thinks as its character's file says, with the play statistics the file holds, as the
    // game seats a computer character; the match adds nothing to them.
    for (int s = 0; s < kPlayers; ++s)
    {
        const CPdatDoc& doc = *m_Chara[static_cast<std::size_t>(m_PlayerOfSeat[static_cast<std::size_t>(s)])];
        m_Table->GetPlayer(s).SetThinkKind(doc.m_ThinkKind);
        for (int cat = 0; cat < CPdatDoc::kStatCount; ++cat)
            if (const CPlayStats* stats = doc.GetStatRecord(cat))
                m_Table->SetThinkingStats(s, cat, *stats);
        m_Table->SetStatsTarget(s, kStatsNowhere);
    }
}

CSimMatch::~CSimMatch() = default;

// Picks each character's parameter set for the situation now: round, dealer or not, rank, points
// and the top score. The top needs a pass of its own, since every seat's choice uses it. Start and
// each hand's start call this, because points and dealer change between hands.
void CSimMatch::ApplyCharacters()
{
    CTakuGame& t = *m_Table;
    int top = 0;
    for (int s = 0; s < kPlayers; ++s)
        top = std::max(top, t.GetSeatWalletConst(s).GetTotal());
    const int round = t.GetHandCount();
    for (int s = 0; s < kPlayers; ++s)
    {
        const CPdatDoc& doc = *m_Chara[static_cast<std::size_t>(m_PlayerOfSeat[static_cast<std::size_t>(s)])];
        const int points = t.GetSeatWalletConst(s).GetTotal();
        const int set =
            doc.SelectCondition(round, s == t.GetDealer() ? 1 : 0, t.GetRankOfSeat(s), points, top);
        t.GetPlayer(s).SetParams(MakeSeatParams(doc, set));
    }
}

bool CSimMatch::Start()
{
    uint32_t changes = 0;
    if (!m_Table->StartMatch(&changes))
        return Fail("the match did not start");
    ApplyCharacters();
    // Step holds the table to this total for the rest of the match.
    m_nExpectedPoints = m_Table->GetTablePoints();
    return true;
}

// Keeps the message that marks the match as failed; it returns false so that a caller can return
// it directly. m_nHands counts finished hands, so after three of them the message says hand 4.
bool CSimMatch::Fail(const char* what)
{
    m_Error = std::string(what) + " (hand " + std::to_string(m_nHands + 1) + ", round state " +
              std::to_string(m_Table->GetRoundState()) + ")";
    return false;
}

// Moves the table by one event and returns it. After an error or the end it returns kEvMatchOver
// without touching the table; an error does not set m_bOver, so a caller has to look at GetError
// too. With `answer` false only the turn decision is left to the caller: claims and the extension
// question are still answered here.
int CSimMatch::Step(bool answer)
{
    CTakuGame& t = *m_Table;
    if (!m_Error.empty() || m_bOver)
        return kEvMatchOver;
    if (++m_nSteps > kStepLimit)
    {
        Fail("the match did not end");
        return kEvMatchOver;
    }
    int value = 0;
    uint32_t changes = 0;
    int changed = 0;
    const int ev = t.Step(&value, &changes, &changed);
    // Points may only move about on the table, never change in sum. This comes before the event is
    // handled, so a hand that breaks the rule is not counted.
    if (t.GetMatchState() != kMatchIdle && t.GetTablePoints() != m_nExpectedPoints)
    {
        Fail("points were made or lost");
        return kEvMatchOver;
    }
    switch (ev)
    {
    case kEvHandStarts:
    {
        // The wall of every hand comes from the seed.
        CTehai red;
        const int reds = t.GetYakuTable().GetAkaPai(red);
        t.GetYama().BuildFromSeed(NextWallSeed(), reds > 0 ? &red : nullptr);
        ApplyCharacters();
        NoteHandStart(t);
        break;
    }
    case kEvTurnDecision:
        if (answer && !t.SetTurnAction(kTurnComputer, 0))
        {
            Fail("the table took no turn action");
            return kEvMatchOver;
        }
        break;
    case kEvClaimsOffered:
        // Only seats other than the turn seat that were offered something and have not decided are
        // asked. The tests run in that order, so SetClaimDecision is reached for no other seat.
        for (int s = 0; s < kPlayers; ++s)
            if (s != t.GetTurnSeat() && t.GetOfferedClaims(s) != 0 && !t.IsClaimDecided(s) &&
                t.SetClaimDecision(s, kTurnComputer, 0) == kClaimRefused)
            {
                Fail("the table refused a claim decision");
                return kEvMatchOver;
            }
        break;
    case kEvExtensionQuestion:
        t.SetEngineAnswer(1);
        break;
    case kEvHandEnd:
        CountHand(t);
        break;
    case kEvMatchOver:
        m_bOver = true;
        break;
    default:
        break;
    }
    return ev;
}

uint32_t CSimMatch::NextWallSeed()
{
    // A fresh generator runs from the stored state: its first draw is the wall's seed, its second
    // the state for the next call. The nth call thus gives the same seed whichever table the hand
    // is played on.
    CSimRandom rng(m_nRandom);
    const uint32_t handSeed = static_cast<uint32_t>(rng.Next());
    m_nRandom = rng.Next();
    return handSeed;
}

// Must run before the hand moves any points, as CountHand measures each seat's gain or loss from
// these totals.
void CSimMatch::NoteHandStart(const CTakuGame& t)
{
    for (int s = 0; s < kPlayers; ++s)
        m_StartPoints[static_cast<std::size_t>(s)] = t.GetPlayer(s).GetWallet().GetTotal();
}

// Adds one finished hand to the match's totals. It needs the winning event and the players' state
// still on the table, so it has to run at the hand's end, before the next hand begins. No winning
// event, or one without winners, counts as a draw.
void CSimMatch::CountHand(const CTakuGame& t)
{
    ++m_nHands;
    ++m_Totals.hands;
    std::array<bool, kPlayers> won{};
    int payer = -1;
    bool tsumo = false;
    const CTakuEventWin* win = t.GetWinEvent();
    const bool wonHand = win != nullptr && win->GetWinnerCount() > 0;
    if (wonHand)
    {
        tsumo = !win->IsByDiscard();
        payer = win->IsByDiscard() ? win->GetPayer() : -1;
        // One discard can have several winners, so they are marked by seat and each is credited
        // below.
        for (int row = 0; row < win->GetWinnerCount(); ++row)
        {
            const int w = win->GetWinnerSeat(row);
            if (w >= 0 && w < kPlayers)
                won[static_cast<std::size_t>(w)] = true;
        }
    }
    else
        ++m_Totals.draws;
    for (int s = 0; s < kPlayers; ++s)
    {
        SimPlayerStats& ps =
            m_Totals.player[static_cast<std::size_t>(m_PlayerOfSeat[static_cast<std::size_t>(s)])];
        const CPlayer& p = t.GetPlayer(s);
        const int delta = p.GetWallet().GetTotal() - m_StartPoints[static_cast<std::size_t>(s)];
        ++ps.hands;
        // Either sign is enough: the player's reach state or a reach tile marked in the discards.
        if (p.GetReachState() != kReachNone || p.GetKawa().GetReachIndex() >= 0)
            ++ps.riichi;
        if (const CSeatCtrl* c = p.GetController())
        {
            bool called = false;
            // Only open melds count, and a hand with several still adds one, so this is the number
            // of hands with a call.
            for (int m = 0; m < c->m_Naki.GetCount(); ++m)
                called = called || c->m_Naki.GetAt(m).IsOpen();
            ps.calls += called ? 1 : 0;
        }
        if (won[static_cast<std::size_t>(s)])
        {
            ++ps.wins;
            ps.tsumo += tsumo ? 1 : 0;
            ps.winPoints += delta;
        }
        // On a self-drawn win payer is -1 and matches no seat, so nobody is charged with a
        // deal-in. The loss is stored as a positive number: from 25000 to 17000 the change is
        // -8000 and dealInPoints grows by 8000.
        if (wonHand && s == payer && !won[static_cast<std::size_t>(s)])
        {
            ++ps.dealIns;
            ps.dealInPoints += -delta;
        }
    }
}

bool CSimMatch::Finish(SimTotals& totals, SimMatchResult& result)
{
    return Finish(*m_Table, m_Table->GetComputerFallbacks(), totals, result);
}

// Turns the seats' final points and ranks back into players' and adds the match to the caller's
// totals. Call it once per match, as a second call would add the same figures again.
bool CSimMatch::Finish(const CTakuGame& t, long fallbacks, SimTotals& totals, SimMatchResult& result)
{
    const CTakuResult& final = t.GetResult();
    for (int s = 0; s < kPlayers; ++s)
    {
        const int player = m_PlayerOfSeat[static_cast<std::size_t>(s)];
        const int points = t.GetMatchWallet(s).GetTotal();
        // The table ranks from 0, the result from 1. A rank outside 1 to 4 still goes into the
        // result but is left out of the rank counts.
        const int rank = final.m_nRank[static_cast<std::size_t>(s)] + 1;
        result.points[static_cast<std::size_t>(player)] = points;
        result.rank[static_cast<std::size_t>(player)] = rank;
        SimPlayerStats& ps = m_Totals.player[static_cast<std::size_t>(player)];
        ps.finalPoints += points;
        if (rank >= 1 && rank <= 4)
            ++ps.ranks[static_cast<std::size_t>(rank - 1)];
    }
    result.hands = m_nHands;
    m_Totals.fallbacks = fallbacks;
    AddSimTotals(totals, m_Totals);
    return true;
}

// Plain sums throughout, so the order in which matches are added does not matter. A counter added
// to SimTotals or SimPlayerStats must be added here too, or it will be lost between match and run.
void AddSimTotals(SimTotals& totals, const SimTotals& more)
{
    totals.hands += more.hands;
    totals.draws += more.draws;
    totals.fallbacks += more.fallbacks;
    for (std::size_t p = 0; p < totals.player.size(); ++p)
    {
        SimPlayerStats& to = totals.player[p];
        const SimPlayerStats& from = more.player[p];
        to.hands += from.hands;
        to.wins += from.wins;
        to.dealIns += from.dealIns;
        to.riichi += from.riichi;
        to.calls += from.calls;
        to.tsumo += from.tsumo;
        to.winPoints += from.winPoints;
        to.dealInPoints += from.dealInPoints;
        to.finalPoints += from.finalPoints;
        for (std::size_t r = 0; r < to.ranks.size(); ++r)
            to.ranks[r] += from.ranks[r];
    }
}

bool PlaySimMatch(long index, uint32_t seed, const RuleRecord& rule,
                  const std::array<const CPdatDoc*, kSimPlayers>& chara, SimTotals& totals,
                  SimMatchResult& result, std::string* error, bool eastOnly)
{
    CSimMatch match(index, seed, rule, chara, eastOnly);
    bool ok = match.Start();
    while (ok && !match.IsOver() && match.GetError().empty())
        match.Step(true);
    // Start and Step both leave their failures in the error text, so it alone decides. A failed
    // match adds nothing to `totals`, not even its finished hands.
    ok = match.GetError().empty();
    if (ok)
        match.Finish(totals, result);
    else if (error != nullptr)
        *error = match.GetError();
    return ok;
}
