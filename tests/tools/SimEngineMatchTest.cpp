/*
 * Plays the same seeded matches twice, once through the table alone and once through the engine,
 * and requires equal results and totals. Both runs go through one helper that takes the play
 * function as an argument, so nothing else differs between them. The engine's folders are prepared
 * before the first match.
 */
#include "tools/SimEngineMatch.h"

#include "records/RuleRecord.h"
#include "characters/PdatDoc.h"
#include "tools/SimMatch.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "tests/records/TestSupport.h"

namespace
{
struct SimRun
{
    std::vector<SimMatchResult> results;
    SimTotals totals;
};

// Plays the matches in index order into one run: the totals build up across them, while results
// gets one entry each. A failed match is reported but its result is still pushed, so the caller
// can index results up to matches - 1.
template <typename Play>
SimRun PlayRun(Play play, const RuleRecord& rule, const std::array<const CPdatDoc*, kSimPlayers>& chara, uint32_t seed,
            int matches, bool eastOnly)
{
    SimRun run;
    for (int m = 0; m < matches; ++m)
    {
        SimMatchResult result;
        std::string error;
        EXPECT_TRUE(play(m, seed, rule, chara, run.totals, result, &error, eastOnly)) << error;
        run.results.push_back(result);
    }
    return run;
}
} // namespace

TEST(SimEngineMatch, TheEngineAndTheTableAlonePlayTheSameMatches)
{
    testsupport::TempFolder root;
    // Both variables point into the temporary folder and have to be set before
    // PrepareEngineFolders runs. Declared after root, they are destroyed before it.
    testsupport::ScopedEnv home("TILVAR_HOME", (root.Path() / "home").c_str());
    testsupport::ScopedEnv data("TILVAR_DATA", (root.Path() / "disc").c_str());
    std::string error;
    ASSERT_TRUE(PrepareEngineFolders(&error)) << error;

    // Two characters of their own beside the default one.
    std::array<std::unique_ptr<CPdatDoc>, kSimPlayers> docs;
    // Borrowed pointers: docs owns the characters and has to outlive both runs.
    std::array<const CPdatDoc*, kSimPlayers> chara{};
    for (std::size_t i = 0; i < kSimPlayers; ++i)
    {
        docs[i] = std::make_unique<CPdatDoc>();
        docs[i]->LoadDefaultChara();
        if (i >= 2)
            docs[i]->SetCharaName("Other" + std::to_string(i));
        chara[i] = docs[i].get();
    }
    const RuleRecord rule;
    struct Case
    {
        uint32_t seed;
        int matches;
        bool eastOnly;
    };
    // One match that is not east only, then two that are, so the second case also compares totals
    // summed over several matches.
    for (const Case& c : {Case{1, 1, false}, Case{7, 2, true}})
    {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << (c.eastOnly ? " east only" : ""));
        const SimRun table = PlayRun(PlaySimMatch, rule, chara, c.seed, c.matches, c.eastOnly);
        const SimRun engine = PlayRun(PlayEngineMatch, rule, chara, c.seed, c.matches, c.eastOnly);
        for (int m = 0; m < c.matches; ++m)
        {
            SCOPED_TRACE(m);
            const SimMatchResult& a = table.results[static_cast<std::size_t>(m)];
            const SimMatchResult& b = engine.results[static_cast<std::size_t>(m)];
            EXPECT_EQ(a.points, b.points);
            EXPECT_EQ(a.rank, b.rank);
            EXPECT_EQ(a.hands, b.hands);
        }
        EXPECT_EQ(table.totals.hands, engine.totals.hands);
        EXPECT_EQ(table.totals.draws, engine.totals.draws);
        for (std::size_t p = 0; p < kSimPlayers; ++p)
        {
            SCOPED_TRACE(p);
            const SimPlayerStats& a = table.totals.player[p];
            const SimPlayerStats& b = engine.totals.player[p];
            EXPECT_EQ(a.wins, b.wins);
            EXPECT_EQ(a.dealIns, b.dealIns);
            EXPECT_EQ(a.riichi, b.riichi);
            EXPECT_EQ(a.calls, b.calls);
            EXPECT_EQ(a.tsumo, b.tsumo);
            EXPECT_EQ(a.winPoints, b.winPoints);
            EXPECT_EQ(a.finalPoints, b.finalPoints);
        }
    }
}
