/*
 * Checks a seat's play parameters, from their saved bytes to the choice of a built-in row.
 * Expected images are placed by hand at byte offsets and compared with what SaveFlat writes, so
 * the format is tested without help from LoadFlat; loading is then tested as the inverse.
 * SelectStatsCategory, the table and the category names share the row numbers 0 to 23, so a change
 * to their order touches the three together.
 */
#include "game/SeatParams.h"

#include "platform/ByteIO.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Save(const CSeatParams& p)
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    p.SaveFlat(w);
    return out;
}

// Writes the low byte first and needs four bytes from the offset on, since the vector is not
// resized. The cast to uint32_t keeps the shift plain for negative values. 8000 is 0x1F40 and
// becomes 40 1F 00 00.
void PutInt(std::vector<uint8_t>& bytes, std::size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// The values must fit a signed byte and are stored in two's complement, so -5 becomes 0xFB. The
// offset is a copy, and the caller states the start of the next run anew.
void PutBytes(std::vector<uint8_t>& bytes, std::size_t at, std::initializer_list<int> values)
{
    for (const int v : values)
        bytes[at++] = static_cast<uint8_t>(static_cast<int8_t>(v));
}

// Row 0 of the built-in table written out by hand from its field list.
std::vector<uint8_t> Row0Image()
{
    // Starting from zeros lets the runs below leave gaps: the run at 25 has 21 values and ends at
    // 45, and bytes 46 to 51 are expected to stay zero.
    std::vector<uint8_t> b(CSeatParams::kFlatSize, 0);
    PutBytes(b, 8, {5, 5, 7, 10});
    PutBytes(b, 12, {1, 1, 1});
    PutBytes(b, 15, {3, 3, 7, 3, 5, 3, 3, 3, 3, 3});
    PutBytes(b, 25, {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 7, 1, 0, 1, 0, 0, 0, 0, 3});
    PutBytes(b, 52, {1, 1, 1, 1, 14, 1, 0, 0, 1, 1});
    PutInt(b, 64, 8000);
    PutInt(b, 76, 32000);
    PutBytes(b, 80, {-5});
    const int criteria[5] = {3, 2, 4, 1, 0};
    for (int i = 0; i < 5; ++i)
        PutInt(b, 84 + 4 * static_cast<std::size_t>(i), criteria[i]);
    b[104] = 1;
    return b;
}
} // namespace

TEST(SeatParams, ResetValuesAndAClearedGoal)
{
    const CSeatParams p;
    EXPECT_EQ(p.m_nGoalKind, kGoalNone);
    EXPECT_EQ(p.GetGoalPoints(40000, 30000), 0);
    EXPECT_EQ(p.m_nCriteria, (std::array<int32_t, 5>{0, 1, 2, 3, 4}));
    EXPECT_EQ(p.m_bRead, (std::array<uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(p.m_bFold[0], 1);
    EXPECT_EQ(p.m_bWin, (std::array<uint8_t, 5>{0, 1, 1, 0, 0}));

    // These offsets tie the fields to the image: byte 88 is 84 + 4, the low byte of the second
    // criterion, which is 1 in the reset order 0, 1, 2, 3, 4.
    const std::vector<uint8_t> image = Save(p);
    ASSERT_EQ(image.size(), CSeatParams::kFlatSize);
    EXPECT_EQ(image[12], 1);
    EXPECT_EQ(image[25], 1);
    EXPECT_EQ(image[58], 1);
    EXPECT_EQ(image[59], 1);
    EXPECT_EQ(image[88], 1);
}

TEST(SeatParams, GoalPointsByKind)
{
    // The two arguments differ so that a mix-up shows: kGoalTop returns the first, 41000, and
    // kGoalSecond the second, 27000. The 30000 goal ignores both, and an unknown kind such as 9
    // gives 0 like no goal.
    struct Case
    {
        int kind;
        int expected;
    } cases[] = {{kGoalNone, 0}, {kGoalTop, 41000}, {kGoal30000, 30000}, {kGoalSecond, 27000}, {9, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CSeatParams p;
        p.m_nGoalKind = c.kind;
        EXPECT_EQ(p.GetGoalPoints(41000, 27000), c.expected);
    }
}

TEST(SeatParams, BuiltinRowZeroIsTheRecordedImage) { EXPECT_EQ(Save(GetBuiltinSeatParams(0)), Row0Image()); }

TEST(SeatParams, BuiltinRowsEightAndTwentyThreeDifferFromRowZeroWhereRecorded)
{
    // The expected row is a copy of row 0 with some runs overwritten, so the bytes left alone are
    // asserted to equal row 0.
    std::vector<uint8_t> row8 = Row0Image();
    PutBytes(row8, 8, {-8, 10, 10, 10});
    PutBytes(row8, 15, {9, 5, 9, 6, 7, 7, 5, 9, 9, 9});
    PutBytes(row8, 25, {0, 0, 1, 0, 1, 0, 1, 3, 1, 5, 1, 7, -10, 1, 0, 1, 0, 0, 0, 0, 3});
    PutBytes(row8, 52, {1, 1, 1, 1, 14, 1, 1, 0, 1, 1});
    PutBytes(row8, 80, {10});
    const int criteria[5] = {3, 2, 1, 4, 0};
    for (int i = 0; i < 5; ++i)
        PutInt(row8, 84 + 4 * static_cast<std::size_t>(i), criteria[i]);
    EXPECT_EQ(Save(GetBuiltinSeatParams(8)), row8);

    std::vector<uint8_t> row23 = Row0Image();
    PutInt(row23, 0, 1);
    PutInt(row23, 4, 2);
    PutBytes(row23, 8, {0, -10, -10, 0});
    PutBytes(row23, 25, {1, 0, 1, 0, 0, 0, 0, 3, 0, 4, 0, 5, 0, 1, 1, 1, 1, 0, 0, 0, 3});
    PutBytes(row23, 80, {-10});
    for (int i = 0; i < 5; ++i)
        PutInt(row23, 84 + 4 * static_cast<std::size_t>(i), criteria[i]);
    EXPECT_EQ(Save(GetBuiltinSeatParams(23)), row23);
}

TEST(SeatParams, FlatRoundTripOfEveryBuiltinRow)
{
    for (int row = 0; row < kStatsCategories; ++row)
    {
        SCOPED_TRACE(row);
        const std::vector<uint8_t> image = Save(GetBuiltinSeatParams(row));
        platform::CByteReader r(image);
        // The target is a reset object, so a field that LoadFlat skipped would keep its reset
        // value and fail the comparison in rows where it differs.
        CSeatParams back;
        ASSERT_TRUE(back.LoadFlat(r));
        EXPECT_EQ(back, GetBuiltinSeatParams(row));
    }
    // One byte too few must refuse the load. The buffer holds only zeros, so the 7 put into
    // m_nStyle survives just when that field was not written before the failure.
    std::vector<uint8_t> shortImage(CSeatParams::kFlatSize - 1, 0);
    platform::CByteReader r(shortImage);
    CSeatParams p;
    p.m_nStyle = 7;
    EXPECT_FALSE(p.LoadFlat(r));
    EXPECT_EQ(p.m_nStyle, 7);
}

// The rows are meant to play the way their categories are named: a seat on
// top calls and declares riichi less and is more careful than one behind, and
// the further behind, the more it declares riichi and the less careful it is.
TEST(SeatParams, BuiltinRowsDifferAsTheirCategoriesSay)
{
    struct Case
    {
        int calmer; // the row expected to call less, riichi less, fold more
        int bolder;
        const char* why;
    } cases[] = {
        {2, 4, "mid match dealer: top against below 30000"},
        {5, 7, "mid match non-dealer: top against below 30000"},
        {6, 7, "mid match non-dealer: floating against below 30000"},
        {8, 9, "South 3 dealer: top against a small gap"},
        {12, 13, "South 3 non-dealer: top against a small gap"},
        {18, 16, "South 4 dealer top: large lead against a small lead"},
        {20, 21, "South 4 non-dealer: top against a small gap"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const CSeatParams& calm = GetBuiltinSeatParams(c.calmer);
        const CSeatParams& bold = GetBuiltinSeatParams(c.bolder);
        EXPECT_LE(calm.m_nRiichiLevel, bold.m_nRiichiLevel);
        EXPECT_GT(calm.m_nCautionLevel, bold.m_nCautionLevel);
        // A South-4 top seat calls to end the match quickly.
        if (c.calmer != 20)
        {
            EXPECT_LT(calm.m_nCallLevel, bold.m_nCallLevel);
        }
    }

    // Behind in South 3 and 4: more riichi, less care and more value as the
    // gap grows.
    const int bands[][3] = {{9, 10, 11}, {13, 14, 15}, {21, 22, 23}};
    for (const auto& band : bands)
    {
        SCOPED_TRACE(band[0]);
        for (int i = 0; i + 1 < 3; ++i)
        {
            const CSeatParams& nearer = GetBuiltinSeatParams(band[i]);
            const CSeatParams& further = GetBuiltinSeatParams(band[i + 1]);
            // The floor of -10 with strict steps leaves limited room: in whole numbers the middle
            // row can't be below -9 and the nearest not below -8.
            EXPECT_GE(further.m_nCautionLevel, -10);
            EXPECT_LT(further.m_nCautionLevel, nearer.m_nCautionLevel);
            EXPECT_LE(further.m_nEarlyBalance, nearer.m_nEarlyBalance);
            EXPECT_LE(further.m_nLateBalance, nearer.m_nLateBalance);
        }
        EXPECT_NE(GetBuiltinSeatParams(band[0]).m_nGoalKind, kGoalNone);
    }

    // Every South-4 top seat takes any win that ends the match.
    for (const int row : {16, 17, 18, 20})
    {
        // Row 19 is not in this list because it is the South 4 dealer who is not top.
        EXPECT_EQ(GetBuiltinSeatParams(row).m_bWin[1], 1) << row;
    }
    // No two categories share a row.
    for (int a = 0; a < kStatsCategories; ++a)
        for (int b = a + 1; b < kStatsCategories; ++b)
        {
            EXPECT_NE(Save(GetBuiltinSeatParams(a)), Save(GetBuiltinSeatParams(b))) << a << " " << b;
        }
}

TEST(SeatParams, StatisticsCategoryOfAHand)
{
    // Hands count from 0 at East 1, four to a wind. Hands past South 4 reuse later rows: hand 8
    // gives category 2 as East 4 does, not 0 as East 1 would, and hand 15 gives 23 like hand 7.
    struct Case
    {
        int hand;
        bool dealer;
        bool top;
        // The limit itself counts as floating: for a mid match dealer 30000 gives category 3 and
        // 29900 gives 4.
        int points;
        // Splits the seats behind in South 3 and South 4, a limit belonging to the wider band: for
        // the South 3 dealer 7900 gives 9, 8000 gives 10 and 16000 gives 11. The South 4 dealer
        // behind gets row 19 even at 30000.
        int gap;
        // Splits the South 4 dealer on top: 7900 gives 16, 8000 and 15900 give 17, and 16000 gives
        // 18.
        int lead;
        int expected;
        const char* why;
    } cases[] = {
        {0, true, false, 25000, 0, 0, 0, "East 1 dealer"},
        {2, false, true, 25000, 0, 0, 1, "East 3 non-dealer, standing ignored"},
        {3, true, true, 33000, 0, 2000, 2, "East 4 dealer top"},
        {4, true, false, 30000, 1000, 0, 3, "South 1 dealer floating at exactly 30000"},
        {5, true, false, 29900, 1000, 0, 4, "South 2 dealer below 30000"},
        {3, false, true, 40000, 0, 0, 5, "East 4 non-dealer top"},
        {5, false, false, 31000, 100, 0, 6, "non-dealer floating"},
        {4, false, false, 20000, 100, 0, 7, "non-dealer below"},
        {6, true, true, 40000, 0, 0, 8, "South 3 dealer top"},
        {6, true, false, 20000, 7900, 0, 9, "South 3 dealer gap 7900"},
        {6, true, false, 20000, 8000, 0, 10, "South 3 dealer gap 8000"},
        {6, true, false, 20000, 16000, 0, 11, "South 3 dealer gap 16000"},
        {6, false, true, 40000, 0, 0, 12, "South 3 non-dealer top"},
        {6, false, false, 20000, 100, 0, 13, "South 3 non-dealer small gap"},
        {6, false, false, 20000, 15900, 0, 14, "South 3 non-dealer gap 15900"},
        {6, false, false, 20000, 30000, 0, 15, "South 3 non-dealer far behind"},
        {7, true, true, 40000, 0, 7900, 16, "South 4 dealer top lead 7900"},
        {7, true, true, 40000, 0, 8000, 17, "South 4 dealer top lead 8000"},
        {7, true, true, 40000, 0, 15900, 17, "South 4 dealer top lead 15900"},
        {7, true, true, 40000, 0, 16000, 18, "South 4 dealer top lead 16000"},
        {7, true, false, 20000, 30000, 0, 19, "South 4 dealer not top"},
        {7, false, true, 40000, 0, 0, 20, "South 4 non-dealer top"},
        {7, false, false, 20000, 7900, 0, 21, "South 4 non-dealer gap 7900"},
        {7, false, false, 20000, 8000, 0, 22, "South 4 non-dealer gap 8000"},
        {7, false, false, 20000, 16000, 0, 23, "South 4 non-dealer gap 16000"},
        {8, true, true, 40000, 0, 0, 2, "West 1 repeats East 4"},
        {10, false, true, 40000, 0, 0, 12, "West 3 repeats South 3"},
        {15, false, false, 20000, 20000, 0, 23, "North 4 repeats South 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SelectStatsCategory(c.hand, c.dealer, c.top, c.points, c.gap, c.lead), c.expected);
    }
}

TEST(SeatParams, CategoryNames)
{
    EXPECT_EQ(GetStatsCategoryName(0), "東1局～東3局 親");
    EXPECT_EQ(GetStatsCategoryName(17), "オーラス 親 トップで、２位との差が16000点未満");
    EXPECT_EQ(GetStatsCategoryName(23), "オーラス 子 それ以外");
    // One past the last category and one before the first both give an empty name, not a
    // neighbouring entry.
    EXPECT_TRUE(GetStatsCategoryName(24).empty());
    EXPECT_TRUE(GetStatsCategoryName(-1).empty());
}
