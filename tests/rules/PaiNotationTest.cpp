/*
 * Exercises the text form of tiles, where digits are followed by a suit letter and 0 stands for a
 * red five. Parsing returns the tiles, or an error with the token that caused it; formatting goes
 * the other way, and the two are checked as a round trip. ParseTehai sets a tighter limit on the
 * number of tiles than ParsePaiNotation.
 */
#include "rules/PaiNotation.h"

#include "tests/rules/RulesTestUtil.h"

TEST(PaiNotation, ParsesGroupsAndRedFives)
{
    const PaiNotationResult r = ParsePaiNotation("123m406p789s1122z");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.tiles.size(), 13u);
    EXPECT_EQ(r.tiles[0].GetCode(), 0);
    EXPECT_EQ(r.tiles[3].GetCode(), 12);        // 4p
    // Circles start at code 9, so the 5 is 9 + 4 = 13, and 0x40 marks it red.
    EXPECT_EQ(r.tiles[4].GetCode(), 13 | 0x40); // red 5p
    EXPECT_EQ(r.tiles[9].GetCode(), 27);        // east
    EXPECT_EQ(r.tiles[12].GetCode(), 28);       // south
    EXPECT_EQ(FormatPaiNotation(r.tiles), "123m406p789s1122z");

    const PaiNotationResult spaced = ParsePaiNotation(" 1m 2p  7z ");
    ASSERT_TRUE(spaced.ok);
    EXPECT_EQ(FormatPaiNotation(spaced.tiles), "1m2p7z");
    EXPECT_TRUE(ParsePaiNotation("").ok);
}

TEST(PaiNotation, FormatWritesOneGroupPerRunOfASuit)
{
    // Only neighbouring tiles share a letter. The later 3m opens a new group, because merging it
    // with the first would change the tile order.
    EXPECT_EQ(FormatPaiNotation(testutil::Tiles("1m2m1p3m")), "12m1p3m");
    const CPai odd[] = {CPai(), CPai(0, false)};
    EXPECT_EQ(FormatPaiNotation(odd), "?1m");
    // Honours start at code 27, so 31 is the fifth of them.
    EXPECT_EQ(FormatPai(CPai(31, false)), "5z");
    EXPECT_EQ(FormatPai(CPai(5, true)), "6m") << "only a red five is written as 0";
}

TEST(PaiNotation, RefusesBadHands)
{
    struct Row
    {
        const char* text;
        const char* token;
    };
    // In the last row no tile appears more than three times, so the size limit alone refuses it.
    const Row rows[] = {
        {"12x", "x"},                   // unknown letter
        {"123m45", "45"},               // digits with no suit at the end
        {"12 3m", "12"},                // digits with no suit before a space
        {"m", "m"},                     // a letter with no digits
        {"8z", "8z"},                   // no such honour
        {"0z", "0z"},                   // no red honour
        {"11111m", "1m"},               // a fifth copy
        {"05555p", "5p"},               // the red five is a copy too
        {"1234567891234567899m", "9m"}, // the 19th tile
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        const PaiNotationResult result = ParsePaiNotation(r.text);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.token, r.token);
        EXPECT_NE(result.error.find(r.token), std::string::npos)
            << "the message names the token: " << result.error;
    }
    // Four quads and a pair make 4 * 4 + 2 = 18 tiles, the most this parser accepts.
    EXPECT_TRUE(ParsePaiNotation("123456789123456789m").ok) << "eighteen tiles are a hand of four quads";
}

TEST(PaiNotation, ParseTehaiHoldsFourteenTiles)
{
    std::string error;
    // Fourteen tiles pass. The next text adds a third 5m, which is legal as a copy but makes
    // fifteen, and the message has to state the limit.
    EXPECT_TRUE(ParseTehai("11122233344455m", &error).has_value());
    EXPECT_FALSE(ParseTehai("111222333444555m", &error).has_value());
    EXPECT_NE(error.find("14"), std::string::npos);
}
