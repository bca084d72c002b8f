// The built-in characters play as their profiles say: matches with a fixed
// seed on the headless table, characters read from the built files.

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "records/BuiltinCharacters.h"
#include "records/RuleRecord.h"
#include "tools/SimMatch.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// Enough hands for the differences of style to stand out from the luck of the deal.
constexpr long kMatches = 4;
constexpr uint32_t kSeed = 20240601;

std::unique_ptr<CPdatDoc> OpenBuiltin(const std::string& name)
{
    CCharCatalog catalog;
    if (!catalog.LoadFolder(std::string(TV_CONTENT_DIR) + "/UserData/", 0, 0, 0xF))
        return nullptr;
    auto doc = std::make_unique<CPdatDoc>();
    if (!doc->OpenByName(name, 0, &catalog))
        return nullptr;
    return doc;
}

struct Rates
{
    double call = 0, riichi = 0, dealIn = 0;
};

// Plays the matches and answers each player's rates per hand.
std::array<Rates, kSimPlayers> Play(const std::array<int, kSimPlayers>& experts)
{
    std::array<std::unique_ptr<CPdatDoc>, kSimPlayers> docs;
    std::array<const CPdatDoc*, kSimPlayers> chara{};
    for (std::size_t i = 0; i < docs.size(); ++i)
    {
        docs[i] = OpenBuiltin(GetBuiltinExpertName(experts[i]));
        EXPECT_NE(docs[i], nullptr) << experts[i];
        if (!docs[i])
            return {};
        chara[i] = docs[i].get();
    }
    const RuleRecord rule;
    SimTotals totals;
    for (long m = 0; m < kMatches; ++m)
    {
        SimMatchResult result;
        std::string error;
        EXPECT_TRUE(PlaySimMatch(m, kSeed, rule, chara, totals, result, &error)) << error;
    }
    std::array<Rates, kSimPlayers> rates;
    for (std::size_t i = 0; i < rates.size(); ++i)
    {
        const SimPlayerStats& s = totals.player[i];
        const double hands = static_cast<double>(std::max(1L, s.hands));
        rates[i] = {static_cast<double>(s.calls) / hands, static_cast<double>(s.riichi) / hands,
                    static_cast<double>(s.dealIns) / hands};
    }
    return rates;
}
} // namespace

TEST(CharacterPlay, ContrastingCharactersPlayApart)
{
    // Experts by index: 1 calls everything and never folds, 3 never calls,
    // 4 declares riichi at every chance, 7 keeps silent tenpai, 10 folds at once.
    constexpr int kCaller = 1, kClosed = 3, kRiichi = 4, kDama = 7, kCautious = 10;
    const auto first = Play({kCaller, kClosed, kRiichi, kDama});
    EXPECT_GT(first[0].call, first[1].call) << "call rates";
    EXPECT_GT(first[2].riichi, first[3].riichi) << "riichi rates";
    const auto second = Play({kCaller, kCautious, kRiichi, kDama});
    EXPECT_GT(second[0].dealIn, second[1].dealIn) << "deal-in rates";
}
