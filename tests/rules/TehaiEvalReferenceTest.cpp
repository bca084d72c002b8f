/*
 * Deals random hands from fixed seeds, works out the shanten numbers and winning kinds of each
 * hand twice, and counts the hands where the two answers differ. Dealer takes the called melds out
 * of the tiles first and draws the concealed ones from what is left; CheckDeal compares one deal
 * and adds it to a Tally. The tests differ in the mix of kinds and calls they ask for, and each
 * passes only with no mismatch. One SuitReadings object is handed through all the hands of a test.
 */
#include "rules/PaiNotation.h"
#include "rules/TehaiEval.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "tests/rules/HandReference.h"

// The hand model against the plain reference of HandReference.h on many
// seeded random hands: a slip anywhere in the candidate search (the run
// table, the trimming, the pair rating, the shape count) shows as a hand
// whose shanten or waits differ.
namespace
{
struct Deal
{
    // Concealed tiles only; those of the called melds are not repeated here.
    std::vector<CPai> tiles;
    std::vector<CMentsu> melds;
};

// Draws `n` concealed tiles from the kinds accepted by `useKind`, four
// copies of each, after the called melds have taken their tiles.
class Dealer
{
public:
    explicit Dealer(uint32_t seed) : m_Random(seed) {}

    template <typename UseKind> Deal Draw(int n, int calls, UseKind useKind)
    {
        Deal deal;
        handref::Counts left{};
        // A kind that is not accepted has no copies at all, so the filter limits the melds as well
        // as the concealed tiles.
        for (int k = 0; k < kPaiKinds; ++k)
            left[static_cast<std::size_t>(k)] = useKind(k) ? 4 : 0;
        for (int c = 0; c < calls; ++c)
        {
            // A pon or a chi of tiles still in the wall.
            for (int tries = 0; tries < 100; ++tries)
            {
                const int k = Pick(kPaiKinds);
                // A chi needs a number tile of rank 6 or lower, so that k + 2 stays in the suit:
                // rank 6 gives 789. The coin is tossed only when both tests hold, so changing
                // their order would change all later draws.
                const bool chi = k < 27 && k % 9 <= 6 && Pick(2) == 0;
                CMentsu meld;
                if (chi && left[static_cast<std::size_t>(k)] && left[static_cast<std::size_t>(k + 1)] &&
                    left[static_cast<std::size_t>(k + 2)])
                {
                    for (int d = 0; d < 3; ++d)
                        --left[static_cast<std::size_t>(k + d)];
                    meld.Set(CPai(k, false), kFormShuntsu, 1, 1, 0);
                }
                else if (!chi && left[static_cast<std::size_t>(k)] >= 3)
                {
                    left[static_cast<std::size_t>(k)] -= 3;
                    meld.Set(CPai(k, false), kFormKoutsu, 2, 1, 1);
                }
                else
                {
                    // Uses up one try and picks another kind. After 100 failed tries the meld is
                    // left out, so a deal can hold fewer melds than were asked for.
                    continue;
                }
                deal.melds.push_back(meld);
                break;
            }
        }
        // One entry for each copy still left, so the first n entries after the shuffle are a draw
        // without putting tiles back. If fewer than n remain, the deal is simply shorter.
        std::vector<int> wall;
        for (int k = 0; k < kPaiKinds; ++k)
            for (int c = 0; c < left[static_cast<std::size_t>(k)]; ++c)
                wall.push_back(k);
        std::shuffle(wall.begin(), wall.end(), m_Random);
        for (int i = 0; i < n && i < static_cast<int>(wall.size()); ++i)
            deal.tiles.emplace_back(wall[static_cast<std::size_t>(i)], false);
        return deal;
    }

private:
    // The standard fixes the output of the generator but not how the distribution or std::shuffle
    // uses it, so one seed can deal different hands with another standard library.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Random); }

    std::mt19937 m_Random;
};

handref::Counts CountsOf(const std::vector<CPai>& tiles)
{
    handref::Counts c{};
    for (const CPai& t : tiles)
        ++c[static_cast<std::size_t>(t.GetKind())];
    return c;
}

// Sorts a copy, so the deal under test keeps its drawn order.
std::string Describe(const Deal& deal)
{
    std::vector<CPai> sorted = deal.tiles;
    std::sort(sorted.begin(), sorted.end(),
              [](const CPai& a, const CPai& b) { return a.GetKind() < b.GetKind(); });
    std::string text = FormatPaiNotation(sorted);
    for (const CMentsu& m : deal.melds)
        text += std::string(" +") + (m.GetKind() == kFormShuntsu ? "chi " : "pon ") + FormatPai(m.GetPai());
    return text;
}

CTehaiEval ModelOf(const Deal& deal)
{
    CTehaiEval model;
    for (const CMentsu& m : deal.melds)
        model.AddMentsu(m);
    for (const CPai& t : deal.tiles)
        model.AddPai(t);
    return model;
}

struct Tally
{
    int hands = 0;
    int tenpai = 0;
    int mismatches = 0;
};

// Checks every shanten number and, for hands one tile short of complete, the
// winning kinds. Reports at most a few hands in full.
void CheckDeal(const Deal& deal, handref::SuitReadings& readings, Tally& tally)
{
    // Taken from the melds actually dealt, not from the number asked for.
    const int calls = static_cast<int>(deal.melds.size());
    const handref::Counts counts = CountsOf(deal.tiles);
    const int normal = handref::NormalShanten(counts, calls, readings);
    const int chiitoi = handref::ChiitoiShanten(counts, calls);
    const int kokushi = handref::KokushiShanten(counts, calls);

    CTehaiEval model = ModelOf(deal);
    const CShantenSet least = model.FindLeastShanten();
    // The best-form search runs on a copy, because the plain model is needed again below for the
    // winning kinds.
    CTehaiEval best = model;
    best.FindBestForm(4, 4);
    // The best form is free to choose among the three hand forms, so its shanten must equal the
    // lowest of them.
    const int overall = std::min({normal, chiitoi, kokushi});

    bool ok = least.normal == normal && least.chiitoi == chiitoi && least.kokushi == kokushi &&
              best.GetShantenLarge() == overall;
    // A concealed hand given as counts gives the model's answers; so does a model that the
    // best-form search has worked on.
    if (calls == 0)
    {
        // This entry point takes tile counts alone and has no place for melds, hence the limit to
        // hands without calls.
        std::array<uint8_t, kPaiKinds> bytes{};
        for (int k = 0; k < kPaiKinds; ++k)
            bytes[static_cast<std::size_t>(k)] = static_cast<uint8_t>(counts[static_cast<std::size_t>(k)]);
        const CShantenSet byCounts = CTehaiEval::FindLeastShantenOfCounts(bytes);
        ok = ok && byCounts.normal == normal && byCounts.chiitoi == chiitoi && byCounts.kokushi == kokushi;
    }
    const CShantenSet afterSearch = best.FindLeastShanten();
    ok = ok && afterSearch.normal == normal && afterSearch.chiitoi == chiitoi &&
         afterSearch.kokushi == kokushi;
    std::string waitsText;
    // A called meld counts as three tiles, so two calls with 7 concealed tiles also make 13.
    // Winning kinds are compared only for such hands.
    if (static_cast<int>(deal.tiles.size()) + 3 * calls == 13)
    {
        // The reference is told which tiles lie in the melds. A chi adds one tile each of three
        // neighbouring kinds, a pon three of the same kind.
        handref::Counts called{};
        for (const CMentsu& m : deal.melds)
            for (int d = 0; d < 3; ++d)
                ++called[static_cast<std::size_t>(m.GetTileKind() + (m.GetKind() == kFormShuntsu ? d : 0))];
        const std::vector<int> expected = handref::WinningKinds(counts, calls, called);
        CPaiMask mask;
        model.FindWinningKinds(mask);
        std::vector<int> got;
        for (int k = 0; k < kPaiKinds; ++k)
            if (mask.HasPai(CPai(k, false)))
                got.push_back(k);
        // The mask is read in rising kind order, so the two lists can match directly only if the
        // reference gives its kinds in that order too.
        if (got != expected)
        {
            ok = false;
            waitsText = " waits " + std::to_string(got.size()) + " vs " + std::to_string(expected.size());
        }
        if (overall == 0)
            ++tally.tenpai;
    }
    ++tally.hands;
    if (ok)
        return;
    // Later mismatches are still counted, and the check at the end of each test fails on them;
    // only the printing stops after ten.
    if (++tally.mismatches <= 10)
    {
        ADD_FAILURE() << Describe(deal) << ": model " << least.normal << " " << least.chiitoi << " "
                      << least.kokushi << " (best form " << best.GetShantenLarge() << "), reference "
                      << normal << " " << chiitoi << " " << kokushi << waitsText;
    }
}

bool AnyKind(int) { return true; }
} // namespace

TEST(HandReference, RandomHandsFromTheWholeWall)
{
    Dealer dealer(20240611);
    handref::SuitReadings readings;
    Tally tally;
    // Hands of 13 and 14 tiles take turns; the shanten numbers are checked for both.
    for (int i = 0; i < 4000; ++i)
        CheckDeal(dealer.Draw(13 + i % 2, 0, AnyKind), readings, tally);
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.hands << " hands";
}

TEST(HandReference, RandomHandsOfOneSuitAndHonours)
{
    // Dense hands: every candidate reading of a suit is in play.
    Dealer dealer(7);
    handref::SuitReadings readings;
    Tally tally;
    for (int i = 0; i < 3000; ++i)
    {
        const int suit = i % 3;
        // Suits repeat every three hands and honours join every fourth, so over twelve hands each
        // suit appears both with and without honours.
        const bool honours = i % 4 == 0;
        CheckDeal(dealer.Draw(13 + i % 2, 0, [&](int k) { return k / 9 == suit || (honours && k >= 27); }),
                  readings, tally);
    }
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.hands << " hands";
}

TEST(HandReference, RandomHandsOfTwoSuits)
{
    Dealer dealer(99);
    handref::SuitReadings readings;
    Tally tally;
    for (int i = 0; i < 3000; ++i)
    {
        const int a = i % 3;
        // Gives the suit pairs 0 and 1, 1 and 2, 2 and 0 in turn.
        const int b = (i + 1) % 3;
        CheckDeal(dealer.Draw(13 + i % 2, 0, [&](int k) { return k / 9 == a || k / 9 == b; }), readings,
                  tally);
    }
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.hands << " hands";
}

TEST(HandReference, RandomHandsWithCalledMelds)
{
    Dealer dealer(31337);
    handref::SuitReadings readings;
    Tally tally;
    for (int i = 0; i < 2000; ++i)
    {
        const int calls = 1 + i % 3;
        // Three hands in five keep to one suit plus honours; the other two use the whole wall,
        // marked by -1.
        const int suit = i % 5 < 3 ? i % 5 : -1;
        // With one call this gives 10 or 11 concealed tiles, with three calls 4 or 5, so the whole
        // hand comes to 13 or 14.
        const int concealed = 13 - 3 * calls + (i / 5) % 2;
        CheckDeal(dealer.Draw(concealed, calls, [&](int k) { return suit < 0 || k / 9 == suit || k >= 27; }),
                  readings, tally);
    }
    EXPECT_EQ(tally.mismatches, 0) << "of " << tally.hands << " hands";
}
