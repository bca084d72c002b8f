#include "tools/SimMatch.h"

#include "records/RuleRecord.h"
#include "characters/PdatDoc.h"
#include "game/TakuGame.h"
#include "rules/Tenbou.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
struct DefaultPlayers
{
    DefaultPlayers() { doc->LoadDefaultChara(); }
    std::array<const CPdatDoc*, kSimPlayers> Chara() const { return {doc.get(), doc.get(), doc.get(), doc.get()}; }
    std::unique_ptr<CPdatDoc> doc = std::make_unique<CPdatDoc>();
};

// A hundred points slipped into one wallet in the middle of a hand stop the match with an error
// at the next step, before the hand can settle.
TEST(SimMatch, PointsMadeInAHandStopTheMatch)
{
    const DefaultPlayers players;
    const RuleRecord rule;
    CSimMatch match(0, 5, rule, players.Chara(), true);
    ASSERT_TRUE(match.Start());
    int ev = 0;
    while (!match.IsOver() && (ev = match.Step(false)) != kEvTurnDecision)
    {
    }
    ASSERT_EQ(kEvTurnDecision, ev);
    CTakuGame& t = match.GetTable();
    t.GetPlayer(t.GetTurnSeat()).GetWallet().AddCount(kTenbou100, 1);
    ASSERT_TRUE(t.SetTurnAction(kTurnComputer, 0));
    EXPECT_EQ(kEvMatchOver, match.Step(true));
    EXPECT_NE(std::string::npos, match.GetError().find("points were made or lost")) << match.GetError();
    EXPECT_EQ(kEvMatchOver, match.Step(true)) << "a failed match stays stopped";
}

// The counts of a match agree with each other: every player plays every hand, a hand is won or
// drawn, a tsumo is a win, a deal-in needs a won hand, and the ranks are 1 to 4 once each.
TEST(SimMatch, CountsOfAMatchAgree)
{
    const DefaultPlayers players;
    const RuleRecord rule;
    for (long index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        SimTotals totals;
        SimMatchResult result;
        std::string error;
        ASSERT_TRUE(PlaySimMatch(index, 11, rule, players.Chara(), totals, result, &error, true)) << error;
        EXPECT_EQ(result.hands, totals.hands);
        EXPECT_GE(result.hands, 4);
        long wins = 0;
        long dealIns = 0;
        std::array<int, 4> ranks{};
        for (int p = 0; p < kSimPlayers; ++p)
        {
            const SimPlayerStats& s = totals.player[static_cast<std::size_t>(p)];
            EXPECT_EQ(totals.hands, s.hands);
            EXPECT_LE(s.tsumo, s.wins);
            if (s.wins > 0)
            {
                EXPECT_GT(s.winPoints, 0);
            }
            EXPECT_GE(s.dealInPoints, s.dealIns * 1000);
            wins += s.wins;
            dealIns += s.dealIns;
            const int rank = result.rank[static_cast<std::size_t>(p)];
            ASSERT_TRUE(rank >= 1 && rank <= 4);
            ++ranks[static_cast<std::size_t>(rank - 1)];
        }
        EXPECT_GE(wins, totals.hands - totals.draws);
        EXPECT_LE(dealIns, totals.hands - totals.draws);
        EXPECT_EQ((std::array<int, 4>{1, 1, 1, 1}), ranks);
    }
}
} // namespace
