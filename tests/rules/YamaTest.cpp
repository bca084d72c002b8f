/*
 * Checks the wall of 136 tiles against worked-out tables: how a seed orders it, how deals, draws
 * and replacement draws use it up, how planned tiles are moved into place, and how it is saved as
 * a flat byte record. A test typically builds a wall from a fixed seed, splits off the dead wall,
 * makes some calls and compares codes, states and counters. Stacking lists must be set before
 * SetupDeadWall to affect the order, because that call moves the tiles.
 */
#include "rules/Yama.h"

#include "platform/ByteIO.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
// The wall that seed 12345 gives without red tiles, worked out by hand-written
// reference code of the fill and the shuffle on the classic C-library sequence.
constexpr std::array<uint8_t, CYama::kSize> kWall12345 = {
    19, 31, 0,  30, 6,  30, 3,  16, 24, 8,  6,  18, 20, 12, 17, 33, 31, 21, 10, 14, 32, 2,  4,
    25, 30, 25, 7,  10, 27, 4,  31, 30, 4,  26, 13, 3,  15, 5,  19, 22, 15, 29, 18, 24, 0,  11,
    32, 24, 1,  33, 2,  23, 28, 26, 22, 10, 28, 5,  7,  16, 6,  2,  15, 11, 16, 21, 0,  29, 33,
    14, 29, 17, 7,  8,  14, 21, 20, 17, 17, 15, 26, 8,  32, 6,  8,  16, 26, 32, 31, 25, 27, 19,
    2,  9,  28, 25, 22, 5,  27, 29, 14, 12, 22, 9,  1,  0,  12, 7,  11, 12, 1,  18, 9,  4,  24,
    33, 23, 5,  23, 11, 19, 27, 23, 10, 3,  1,  20, 13, 13, 20, 9,  3,  18, 13, 21, 28,
};
// Seed 1 with one red five of each suit.
constexpr std::array<uint8_t, CYama::kSize> kWall1Red = {
    3,  5,  21, 28, 31, 1,  2,  19, 26, 68, 19, 33, 3,  12, 7,  17, 20, 16, 15, 29, 28, 1,  4,
    5,  2,  15, 22, 6,  16, 5,  3,  4,  25, 20, 7,  27, 27, 24, 9,  16, 23, 8,  10, 32, 29, 24,
    0,  8,  12, 15, 2,  28, 24, 11, 15, 30, 23, 25, 10, 21, 77, 0,  23, 4,  11, 27, 14, 26, 12,
    30, 9,  6,  18, 33, 17, 11, 17, 21, 13, 13, 14, 25, 5,  2,  7,  22, 13, 14, 26, 12, 10, 6,
    27, 14, 17, 22, 18, 1,  33, 6,  10, 1,  23, 29, 20, 31, 8,  33, 19, 20, 21, 30, 9,  32, 28,
    16, 11, 7,  8,  29, 19, 31, 26, 32, 0,  30, 24, 31, 32, 3,  18, 9,  0,  86, 25, 18,
};

// Values are full tile codes, not bare kinds: 0x43 is kind 3 with the red bit 0x40 set.
CTehai Hand(std::initializer_list<int> codes)
{
    CTehai hand;
    for (const int code : codes)
        hand.Append(CPai::FromCode(static_cast<uint8_t>(code)));
    return hand;
}

// A code holds kind and red flag but not the entry state, so walls compare equal here even when
// different tiles have been taken from them.
std::vector<uint8_t> Codes(const CYama& wall)
{
    std::vector<uint8_t> codes;
    for (int i = 0; i < CYama::kSize; ++i)
        codes.push_back(wall.GetAt(i).GetCode());
    return codes;
}

// The bytes also cover states, counters and stacking lists, so comparing them is stricter than
// comparing Codes.
std::vector<uint8_t> Save(const CYama& wall)
{
    std::vector<uint8_t> out;
    platform::CByteWriter writer(out);
    wall.SaveFlat(writer);
    return out;
}

// The index of the entry a take turned from untaken to taken.
int TakenIndex(const CYama& before, const CYama& after)
{
    // Stays -1 when no entry became taken, which keeps that result apart from a take of entry 0.
    int found = -1;
    for (int i = 0; i < CYama::kSize; ++i)
        if (before.GetAt(i).GetState() != CYamaPai::kTaken && after.GetAt(i).GetState() == CYamaPai::kTaken)
            found = found < 0 ? i : -2;
    return found;
}

// A stacking seat with a fixed list of planned tiles, the draws on which they
// are due, and the kinds its hand has no use for.
class FakeSeat : public IYamaDrawSeat
{
public:
    // Handed out front to back; the part from next onward is still to come and is what counts as
    // wanted.
    std::vector<CPai> planned;
    std::set<int> dueDraws;
    std::set<int> isolatedKinds;
    int draw = 0; // the seat's draw number, set by the test

    // Has to be true before NextPlannedPai is called, since that method indexes the list without a
    // bounds check.
    bool HasPlannedTiles() const override { return next < planned.size(); }
    bool IsStackedDrawDue() const override { return dueDraws.count(draw) != 0; }
    // Moves next on, so the tile stops being wanted once it is handed out, unless the plan lists
    // it again further on.
    CPai NextPlannedPai() override { return planned[next++]; }
    bool IsWantedPai(const CPai& tile) const override
    {
        for (std::size_t k = next; k < planned.size(); ++k)
            if (planned[k].IsExact(tile))
                return true;
        return false;
    }
    // Looks at the kind alone, so red and plain copies are judged alike.
    bool IsIsolatedPai(const CPai& tile) const override { return isolatedKinds.count(tile.GetKind()) != 0; }

private:
    std::size_t next = 0;
};
} // namespace

TEST(Yama, NewWallIsEmptyAndUnbuilt)
{
    const CYama wall;
    EXPECT_FALSE(wall.IsBuilt());
    // An unbuilt entry holds the no-tile code but is already in the live state, so the state alone
    // does not tell whether a tile is there.
    EXPECT_EQ(wall.GetAt(0).GetCode(), kNoPaiKind);
    EXPECT_EQ(wall.GetAt(135).GetState(), CYamaPai::kLive);
    EXPECT_EQ(wall.GetRemaining(), 0);
}

TEST(Yama, SameSeedGivesTheSameWallOnEveryMachine)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    EXPECT_EQ(Codes(wall), std::vector<uint8_t>(kWall12345.begin(), kWall12345.end()));
    // A second object shows that the order depends on the seed alone and not on anything left over
    // from the first build.
    CYama again;
    again.BuildFromSeed(12345, nullptr);
    EXPECT_EQ(Save(again), Save(wall));

    // In kWall1Red one copy of each of these kinds has 64 added: 4 appears as 68, 13 as 77 and 22
    // as 86. The other three copies keep the plain code.
    const CTehai reds = Hand({4, 13, 22});
    wall.BuildFromSeed(1, &reds);
    EXPECT_EQ(Codes(wall), std::vector<uint8_t>(kWall1Red.begin(), kWall1Red.end()));
    again.BuildFromSeed(2, &reds);
    EXPECT_NE(Codes(again), Codes(wall));
}

TEST(Yama, BuildHasFourCopiesOfEachKindAndTheAskedRedCopies)
{
    const struct
    {
        std::vector<int> flagged;
        // Indexed by kind. Kinds past the end of a shorter initialiser are zero, so the last case
        // needs just 14 values to reach kind 13.
        std::array<int, kPaiKinds> reds;
        const char* why;
    } cases[] = {
        {{}, {}, "no red tiles"},
        {{4, 13, 22},
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "one red five per suit"},
        {{13, 13}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, "a kind listed twice has two red copies"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The tiles are appended unflagged: the list names kinds, and each listing turns one copy
        // of that kind red.
        CTehai flagged;
        for (const int kind : c.flagged)
            flagged.Append(CPai(kind, false));
        CYama wall;
        // Build gets no seed, so the checks below use counts and states, which hold for whatever
        // order comes out.
        wall.Build(c.flagged.empty() ? nullptr : &flagged);
        std::array<int, kPaiKinds> copies{};
        std::array<int, kPaiKinds> reds{};
        for (int i = 0; i < CYama::kSize; ++i)
        {
            const CYamaPai entry = wall.GetAt(i);
            // Stops the test at once, because the kind indexes both arrays just below.
            ASSERT_LT(entry.GetKind(), kPaiKinds);
            ++copies[entry.GetKind()];
            reds[entry.GetKind()] += entry.IsFlagged() ? 1 : 0;
            EXPECT_EQ(entry.GetState(), CYamaPai::kLive);
        }
        for (const int n : copies)
            EXPECT_EQ(n, 4);
        EXPECT_EQ(reds, c.reds);
        EXPECT_TRUE(wall.IsBuilt());
        EXPECT_EQ(wall.GetRemaining(), 136);
        // The tail index is the last entry of the whole wall, not the end of the live part, and
        // stays 135 after the dead wall is split off.
        EXPECT_EQ(wall.GetTailIndex(), 135);
    }
}

TEST(Yama, DeadWallIsTheLastFourteenEntries)
{
    CYama wall;
    wall.BuildFromSeed(7, nullptr);
    wall.SetupDeadWall();
    // 136 - 14 = 122, so the live wall runs from entry 0 to 121.
    EXPECT_EQ(wall.GetRemaining(), 122);
    for (int i = 0; i < CYama::kSize; ++i)
        EXPECT_EQ(wall.GetAt(i).GetState(), i >= 122 ? CYamaPai::kDead : CYamaPai::kLive) << i;
    EXPECT_EQ(Codes(wall),
              []
              {
                  CYama plain;
                  plain.BuildFromSeed(7, nullptr);
                  return Codes(plain);
              }())
        << "without stacking nothing moves";
}

TEST(Yama, DealTakesTheStartingHandsAndTheDealersFourteenthFromEntry52)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    wall.SetupDeadWall();
    std::vector<int> taken;
    auto take = [&](int offset, bool ahead)
    {
        // TakeTile changes the wall in place, so a copy from before the call is needed to find
        // which entry it used.
        const CYama before = wall;
        const CYamaPai tile = wall.TakeTile(offset, ahead);
        const int index = TakenIndex(before, wall);
        EXPECT_EQ(tile.GetCode(), kWall12345[index]);
        taken.push_back(index);
    };
    // Three rounds of four seats with four tiles each use entries 0 to 47.
    for (int round = 0; round < 3; ++round)
        for (int seat = 0; seat < 4; ++seat)
            for (int k = 0; k < 4; ++k)
                take(0, false);
    take(0, false); // the dealer's thirteenth
    // Entry 48 was taken last, so offset 4 lands on 52 and leaves 49, 50 and 51 for the other
    // seats. Taking ahead must not move the live index past those three.
    take(4, true);  // the dealer's fourteenth, past the others' thirteenth tiles
    EXPECT_TRUE(wall.IsTakePending());
    for (int seat = 1; seat < 4; ++seat)
        take(0, false);
    // Steps over entry 52, which is already gone, so the next take gets 53.
    wall.AdvanceAfterTake();
    EXPECT_FALSE(wall.IsTakePending());
    take(0, false);

    std::vector<int> expected;
    for (int i = 0; i < 49; ++i)
        expected.push_back(i);
    expected.insert(expected.end(), {52, 49, 50, 51, 53});
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(wall.GetRemaining(), 122 - 54);
    EXPECT_EQ(wall.GetLiveIndex(), 54);
}

TEST(Yama, ReplacementDrawsTakeTheDeadWallInOrderAndShortenTheLiveWall)
{
    CYama wall;
    wall.BuildFromSeed(3, nullptr);
    wall.SetupDeadWall();
    // The dead wall is used in pairs from the back, and within a pair the lower entry goes first.
    const int taken[] = {134, 135, 132, 133};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const CYama before = wall;
        const CYamaPai tile = wall.DrawRinshan();
        EXPECT_EQ(TakenIndex(before, wall), taken[k]);
        EXPECT_EQ(tile.GetCode(), before.GetAt(taken[k]).GetCode());
        // The dead wall is refilled to 14 tiles from the live end: the first replacement draw
        // turns entry 121 dead, the second 120, and so on.
        EXPECT_EQ(wall.GetAt(121 - k).GetState(), CYamaPai::kDead);
        EXPECT_EQ(wall.GetRemaining(), 121 - k);
        EXPECT_EQ(wall.GetDrawCount(), k + 1);
        EXPECT_EQ(wall.GetRinshanCount(), k + 1);
    }
    // The refused draw must leave the counters alone too, or the live wall would shrink without a
    // tile being drawn.
    const CYama before = wall;
    EXPECT_EQ(wall.DrawRinshan().GetCode(), kNoPaiKind) << "a fifth replacement draw takes nothing";
    EXPECT_EQ(Save(wall), Save(before));
}

TEST(Yama, DoraIndicatorsAndKanDoraStates)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    // Each index is 130 - n: 0 gives 130, -1 gives 131 and 8 gives 122. The lookup goes by
    // position, so it works before SetupDeadWall.
    const struct
    {
        int n;
        int index;
    } indicators[] = {{0, 130}, {-1, 131}, {2, 128}, {1, 129}, {8, 122}, {7, 123}};
    for (const auto& c : indicators)
        EXPECT_EQ(wall.GetDoraIndicator(c.n).GetCode(), kWall12345[c.index]) << c.n;

    EXPECT_EQ(wall.OpenPendingDora(), -1);
    EXPECT_EQ(wall.AddOpenKanDora(), 0);
    // The two pending ones take slots 1 and 2, behind the open one in slot 0, and are opened
    // oldest first, one per call.
    wall.AddPendingKanDora();
    wall.AddPendingKanDora();
    EXPECT_TRUE(wall.HasPendingDora());
    EXPECT_EQ(wall.OpenPendingDora(), 1);
    EXPECT_EQ(wall.OpenPendingDora(), 2);
    EXPECT_EQ(wall.OpenPendingDora(), -1);
    EXPECT_FALSE(wall.HasPendingDora());
    EXPECT_EQ(wall.GetKanDoraCount(), 3);
    EXPECT_EQ(wall.AddOpenKanDora(), 3);
    // All four slots are in use, so the call returns -1 and the count stays at 4.
    EXPECT_EQ(wall.AddOpenKanDora(), -1) << "no fifth kan dora";
    EXPECT_EQ(wall.GetKanDoraCount(), 4);
}

TEST(Yama, StackingPlacesHandsDrawsIndicatorsAndReplacements)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    const CTehai south = Hand({0, 1, 2, 9, 10, 11, 18, 19, 20, 27, 27, 27, 31});
    const CTehai draws = Hand({33, 32, 31});
    // This only stores the lists for seat 1. The tiles move in SetupDeadWall, which is why that
    // call comes after all three setters.
    wall.SetStacking(south, draws, 1);
    wall.SetStackedIndicators(Hand({4, 5, 6}));
    wall.SetStackedReplacements(Hand({7, 8}));
    wall.SetupDeadWall();

    // Seat 1 gets the second block of four in each round of 16: its tiles 0 to 3 lie at 4 to 7, 4
    // to 7 at 20 to 23, and 8 to 11 at 36 to 39.
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(wall.GetAt((j % 4) + 4 + 16 * (j / 4)).GetKind(), south.GetAt(j).GetKind()) << j;
    EXPECT_EQ(wall.GetAt(49).GetKind(), 31) << "the thirteenth tile of seat 1";
    // Planned draws are laid from the live end backwards: 121, 120, 119.
    EXPECT_EQ(wall.GetAt(121).GetKind(), 33);
    EXPECT_EQ(wall.GetAt(120).GetKind(), 32);
    EXPECT_EQ(wall.GetAt(119).GetKind(), 31);
    // The first two indicators fill the pair 130 and 131; the third starts the next pair down, at
    // 128 and not 129.
    EXPECT_EQ(wall.GetAt(130).GetKind(), 4);
    EXPECT_EQ(wall.GetAt(131).GetKind(), 5);
    EXPECT_EQ(wall.GetAt(128).GetKind(), 6);
    // These are the entries DrawRinshan uses first, so kind 7 comes with the first replacement
    // draw.
    EXPECT_EQ(wall.GetAt(134).GetKind(), 7);
    EXPECT_EQ(wall.GetAt(135).GetKind(), 8);
    // Placed tiles must end up in the ordinary live or dead state, so no trace of the stacking is
    // left in the entries.
    for (int i = 0; i < CYama::kSize; ++i)
        EXPECT_EQ(wall.GetAt(i).GetState(), i >= 122 ? CYamaPai::kDead : CYamaPai::kLive) << i;

    // Stacking only moves tiles: four of each kind are still there.
    std::array<int, kPaiKinds> copies{};
    for (int i = 0; i < CYama::kSize; ++i)
        ++copies[wall.GetAt(i).GetKind()];
    for (const int n : copies)
        EXPECT_EQ(n, 4);
}

TEST(Yama, StackingSkipsATileWhoseCopiesAreAllPlaced)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    // Seat 0 has entries 0 to 3 as its first block and 16 as the start of its second. Four copies
    // fill the first block, and the fifth request finds none left.
    wall.SetStacking(Hand({27, 27, 27, 27, 27}), Hand({}), 0);
    wall.SetupDeadWall();
    for (const int index : {0, 1, 2, 3})
        EXPECT_EQ(wall.GetAt(index).GetKind(), 27) << index;
    EXPECT_NE(wall.GetAt(16).GetKind(), 27) << "the fifth east is not there to place";
}

TEST(Yama, ResetStartsTheSameWallAgainAndKeepsOnlyTheDrawLists)
{
    CYama wall;
    wall.BuildFromSeed(99, nullptr);
    wall.SetStacking(Hand({1, 2}), Hand({3}), 2);
    wall.SetupDeadWall();
    // Read after the stacked tiles have moved, so the later check shows that Reset keeps the
    // stacked order and does not go back to the seed's.
    const std::vector<uint8_t> order = Codes(wall);
    wall.Draw();
    wall.DrawRinshan();
    wall.AddOpenKanDora();
    wall.Reset();
    EXPECT_EQ(Codes(wall), order);
    // Reset also undoes the split: all 136 entries are live, and SetupDeadWall is needed again for
    // a dead wall.
    EXPECT_EQ(wall.GetRemaining(), 136);
    EXPECT_EQ(wall.GetDrawCount(), 0);
    EXPECT_EQ(wall.GetKanDoraCount(), 0);
    EXPECT_EQ(wall.GetStackHand(2).GetCount(), 0);
    EXPECT_EQ(wall.GetStackDraws(2).GetCount(), 1);
    for (int i = 0; i < CYama::kSize; ++i)
        EXPECT_EQ(wall.GetAt(i).GetState(), CYamaPai::kLive);
}

TEST(Yama, FindInWallSkipsStackedEntriesAndStopsAtTheLiveEnd)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    wall.SetupDeadWall();
    // Kind 28 (south) lies at 52, 56, 94 and 135.
    EXPECT_EQ(wall.FindInWall(CPai(28, true), 0, 136, false), 52) << "red flag ignored";
    wall.MarkStacked(52);
    EXPECT_EQ(wall.FindInWall(CPai(28, false), 0, 136, false), 56);
    // Starting at 95 passes the copies at 52, 56 and 94 and leaves just 135. The last argument
    // decides whether the search is limited to the live wall.
    EXPECT_EQ(wall.FindInWall(CPai(28, false), 95, 136, true), -1) << "135 is in the dead wall";
    EXPECT_EQ(wall.FindInWall(CPai(28, false), 95, 136, false), 135);
}

TEST(Yama, StackingSeatDrawsItsPlannedTileOnItsTurnAndUselessTilesOtherwise)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    wall.SetupDeadWall();
    FakeSeat seat;
    // Tile 14 goes out on the due draw; tile 0 stays planned for the whole test and so remains
    // wanted.
    seat.planned = {CPai(14, false), CPai(0, false)};
    seat.dueDraws = {1};
    for (int kind = 27; kind < kPaiKinds; ++kind)
        seat.isolatedKinds.insert(kind);

    // Draw 1 is due: the first 14 after the live index (entry 19) comes forward.
    seat.draw = 1;
    // The planned tile swaps places with the front one: entry 0 held kind 19, which moves to entry
    // 19, where the 14 was.
    EXPECT_EQ(wall.Draw(&seat).GetKind(), 14);
    EXPECT_EQ(wall.GetAt(19).GetKind(), 19) << "the tile it replaced";

    // Draw 2 is not due; entry 1 (white) is of no use to the hand: no change.
    seat.draw = 2;
    EXPECT_EQ(wall.Draw(&seat).GetKind(), 31);

    // Draw 3: entry 2 is the wanted 1 characters; the last live tile that is
    // isolated (east at 121) is drawn instead.
    seat.draw = 3;
    EXPECT_EQ(wall.Draw(&seat).GetKind(), 27);
    // The wanted tile takes the east's place, so it stays in the live wall for a later planned
    // draw.
    EXPECT_EQ(wall.GetAt(121).GetKind(), 0);

    // Draw 4: entry 3 is north, isolated and not wanted.
    seat.draw = 4;
    EXPECT_EQ(wall.Draw(&seat).GetKind(), 30);

    // Without a seat the wall just hands out the next tile.
    EXPECT_EQ(wall.Draw().GetKind(), kWall12345[4]);
    EXPECT_EQ(wall.GetDrawCount(), 5);
    // A swap uses up no extra tile, so five draws leave 122 - 5 = 117.
    EXPECT_EQ(wall.GetRemaining(), 117);
}

TEST(Yama, FlatRecordMatchesItsBytesBothWays)
{
    CYama wall;
    wall.BuildFromSeed(12345, nullptr);
    wall.SetupDeadWall();
    wall.TakeTile(0, false);
    wall.TakeTile(0, false);
    wall.TakeTile(0, false);
    wall.Draw();
    wall.DrawRinshan();
    wall.OpenFirstDora();
    wall.AddOpenKanDora();
    wall.AddPendingKanDora();
    // Set after SetupDeadWall, so the lists are stored but the tiles stay in the seed's order.
    wall.SetStacking(Hand({1, 2, 0x43}), Hand({4}), 2);
    wall.SetStackedIndicators(Hand({27}));
    wall.SetStackedReplacements(Hand({31, 32}));

    std::vector<uint8_t> bytes(CYama::kFlatSize, 0);
    for (int i = 0; i < CYama::kSize; ++i)
    {
        // An entry is two bytes, code then state, and a taken entry keeps its code.
        bytes[2 * i] = kWall12345[i];
        // State 0 is taken, 1 live and 2 dead. Three takes and a draw used entries 0 to 3, the
        // replacement draw used 134, and that same draw made 121 dead.
        bytes[2 * i + 1] = i < 4 || i == 134 ? 0 : (i >= 121 ? 2 : 1);
    }
    bytes[272] = 1;                                                   // built
    // Remaining is 122 - 4 - 1 = 117. The draw count is 2 because TakeTile does not add to it. The
    // kan dora count of 2 includes the pending one; in the states 1 is open, 2 pending and 0
    // unused.
    const int16_t counters[] = {4, 135, 117, 2, 1, 2, 1, 1, 2, 0, 0}; // live .. kan states
    // Counters are two bytes, low byte first. These values are below 256, so the high bytes keep
    // their zeros.
    for (int k = 0; k < 11; ++k)
        bytes[274 + 2 * k] = static_cast<uint8_t>(counters[k]);
    // A list takes 20 bytes with its count at offset 16. Hands start at 300, so slot 2 is at 300 +
    // 2 * 20 = 340 with its count at 356; draw lists start at 440 in the same way.
    bytes[340] = 1; // stacked hand of slot 2
    bytes[341] = 2;
    bytes[342] = 0x43;
    bytes[356] = 3;
    bytes[480] = 4; // draw list of slot 2
    bytes[496] = 1;
    bytes[580] = 27; // indicators
    bytes[596] = 1;
    bytes[600] = 31; // replacements
    bytes[601] = 32;
    bytes[616] = 2;
    EXPECT_EQ(Save(wall), bytes);

    CYama loaded;
    platform::CByteReader reader(bytes);
    ASSERT_TRUE(loaded.LoadFlat(reader));
    // Saving the loaded wall again catches a field that the reader drops or puts in the wrong
    // place.
    EXPECT_EQ(Save(loaded), bytes);
    EXPECT_EQ(loaded.GetLiveIndex(), 4);
    EXPECT_EQ(loaded.GetKanDoraState(1), 2);
    EXPECT_EQ(loaded.GetStackHand(2).GetAt(2).GetCode(), 0x43);
}

TEST(Yama, FlatRecordWithABadFieldIsRefused)
{
    CYama original;
    original.BuildFromSeed(5, nullptr);
    original.SetupDeadWall();
    const std::vector<uint8_t> good = Save(original);
    // Writes the low byte first, as the record does; -1 becomes two bytes of 0xFF.
    auto patch16 = [](std::vector<uint8_t>& b, std::size_t at, int v)
    {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    // Offsets follow the layout of the record: 10 and 11 are code and state of entry 5, and 274 to
    // 295 are the two-byte counters, marked wide.
    const struct
    {
        std::size_t at;
        int value;
        bool wide;
        const char* why;
    } cases[] = {
        {10, 35, false, "tile code beyond the kinds"},
        {10, 0x80, false, "tile code with bit 7"},
        {11, 4, false, "entry state 4"},
        {272, 2, false, "built flag 2"},
        {274, -1, true, "negative live index"},
        {276, 100, true, "tail index other than 135"},
        {278, 137, true, "more tiles remaining than the wall holds"},
        {280, -3, true, "negative draw count"},
        {282, 5, true, "five replacement draws"},
        {284, 5, true, "five kan dora"},
        {286, 2, true, "first-dora flag 2"},
        {288, 3, true, "kan-dora state 3"},
        {296, 9, false, "pending-take flag 9"},
        {316, 15, false, "stacked hand of 15 tiles"},
        {440, 0x23, false, "bad code in a stacked draw list"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes = good;
        if (c.wide)
            patch16(bytes, c.at, c.value);
        else
            bytes[c.at] = static_cast<uint8_t>(c.value);
        if (c.at == 440)
            bytes[456] = 1; // make the bad code count
        // Starts from a valid wall, so a refused load that had already stored some fields would
        // show up in the comparison.
        CYama wall = original;
        platform::CByteReader reader(bytes);
        EXPECT_FALSE(wall.LoadFlat(reader));
        EXPECT_EQ(Save(wall), good);
    }
    CYama wall = original;
    // The data ends one byte early, which must be refused without changing the wall, just like a
    // bad value.
    platform::CByteReader shortReader(good.data(), good.size() - 1);
    EXPECT_FALSE(wall.LoadFlat(shortReader));
    EXPECT_EQ(Save(wall), good);
}
