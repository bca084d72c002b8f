/*
 * Checks AdjustToShanten, which moves a sample hand away from completion by swapping tiles for
 * isolated ones until a target shanten is reached. A fake model with a fixed shanten takes the
 * place of the real analysis, so the result depends only on the target, the isolation rule and the
 * random sequence. Tests that check draws seed the generator just before the call.
 */
#include "rules/StackHandModel.h"

#include "platform/Random.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A stand-in hand model: a fixed shanten, and a tile counts as isolated when
// the hand holds nothing of its kind and, for number tiles, nothing of its
// suit within two ranks.
class FakeModel : public IStackHandModel
{
public:
    // Passing false for anyIsolated makes the model reject every kind, which is how the failing
    // search is set up.
    explicit FakeModel(int shanten, bool anyIsolated = true)
        : m_nShanten(shanten), m_bAnyIsolated(anyIsolated)
    {
    }

    int Analyse(const CTehai& hand) override
    {
        // Works on its own copy, which RemovePai and AddPai then change; the caller's hand stays
        // as it was. The shanten returned does not follow those changes.
        m_Tiles.Copy(hand);
        return m_nShanten;
    }
    int GetPaiCount() const override { return m_Tiles.GetCount(); }
    CPai GetPaiAt(int i) const override { return m_Tiles.GetAt(i); }
    void RemovePai(const CPai& tile) override { m_Tiles.Remove(tile, 1); }
    void AddPai(const CPai& tile) override { m_Tiles.Append(tile); }
    bool IsIsolatedPai(const CPai& tile) const override
    {
        if (!m_bAnyIsolated)
            return false;
        for (const CPai& held : m_Tiles.Tiles())
        {
            if (held.IsSame(tile))
                return false;
            if (tile.IsNumberTile() && held.GetSuit() == tile.GetSuit() &&
                std::abs(held.GetNumber() - tile.GetNumber()) <= 2)
                return false;
        }
        return true;
    }

private:
    CTehai m_Tiles;
    int m_nShanten;
    bool m_bAnyIsolated;
};

CTehai Hand(std::initializer_list<int> codes)
{
    CTehai hand;
    for (const int code : codes)
        hand.Append(CPai::FromCode(static_cast<uint8_t>(code)));
    return hand;
}

std::vector<int> Codes(const CTehai& hand)
{
    std::vector<int> codes;
    for (const CPai& tile : hand.Tiles())
        codes.push_back(tile.GetCode());
    return codes;
}

// Thirteen tiles: three sequences and the pairs 27 and 30.
const CTehai kSample = Hand({0, 1, 2, 12, 13, 14, 24, 25, 26, 27, 27, 30, 30});
} // namespace

TEST(StackHandModel, TargetBelowTheHandsShantenFails)
{
    FakeModel model(1);
    // Both outputs start with a tile in them, so the test sees that a failure empties them.
    CTehai out = Hand({5});
    CTehai removed = Hand({6});
    EXPECT_FALSE(AdjustToShanten(kSample, 0, out, removed, model));
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(removed.GetCount(), 0);
}

TEST(StackHandModel, TargetEqualToTheHandsShantenGivesTheSampleItself)
{
    FakeModel model(0);
    CTehai out;
    CTehai removed;
    platform::SeedRandom(42);
    ASSERT_TRUE(AdjustToShanten(kSample, 0, out, removed, model));
    EXPECT_EQ(Codes(out), Codes(kSample));
    EXPECT_EQ(removed.GetCount(), 0);
    EXPECT_EQ(platform::GetRandomState(), 42u) << "no random draw";
}

TEST(StackHandModel, EachStepTakesOutARandomTileAndAddsAnIsolatedKind)
{
    FakeModel model(0);
    CTehai out;
    CTehai removed;
    // Seed 42: tile indices 6 then 4, then kinds 19 (isolated), 0, 1, 27,
    // 26 (held or near) and 28 (isolated).
    platform::SeedRandom(42);
    ASSERT_TRUE(AdjustToShanten(kSample, 2, out, removed, model));
    // Index 6 of the sample is 24; index 4 of the twelve tiles left is 13. The new tiles 19 and 28
    // are appended at the end of the hand, not sorted in.
    EXPECT_EQ(Codes(removed), (std::vector<int>{24, 13}));
    EXPECT_EQ(Codes(out), (std::vector<int>{0, 1, 2, 12, 14, 25, 26, 27, 27, 30, 30, 19, 28}));
}

TEST(StackHandModel, NoIsolatedKindFails)
{
    FakeModel model(0, false);
    CTehai out;
    CTehai removed;
    platform::SeedRandom(1);
    // The call has to come back with false when no kind qualifies, so the search for a kind must
    // not draw forever.
    EXPECT_FALSE(AdjustToShanten(kSample, 1, out, removed, model));
}
