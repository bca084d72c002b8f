/*
 * Checks the header in front of a saved game and the names of the files used to resume one.
 * MakeHeader writes 17 bytes of magic, a four-byte kind and, for the two parlour kinds, a 28-byte
 * block, which makes 49 bytes, or 21 without the block. ReadHeader takes the same layout apart,
 * tells where the body starts and refuses damaged input. The table number is not part of the
 * block, so RecoverTable works it out from an opponent's name.
 */
#include "records/GameFile.h"

#include "records/BuiltinCharacters.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
// The fields hold distinct values, so two that changed places in the block would show up in the
// byte comparison.
ParlourState SampleParlour()
{
    ParlourState p;
    p.games = 0x105; // only the low byte is kept
    p.money = 50000;
    p.rankPoints = -12;
    // Descending numbers, so a block that merely wrote the slot index would not match.
    for (int i = 0; i < 12; ++i)
        p.opponents[static_cast<std::size_t>(i)] = 11 - i;
    p.plays = {1, 0, 5, 2};
    p.table = 3;
    return p;
}
} // namespace

TEST(GameFile, TheTableScreenHeaderIsFortyNineBytesWithTheParlourBlock)
{
    const std::vector<uint8_t> bytes = gamefile::MakeHeader(gamefile::kKindParlourScreen, SampleParlour());
    ASSERT_EQ(bytes.size(), 49u);
    // The text has 15 characters and is followed by two NULs, all part of the 17 bytes; memcmp is
    // needed because a string comparison would stop at the first NUL.
    EXPECT_EQ(std::memcmp(bytes.data(), "TV5SaveDataV000\0\0", 17), 0);
    const std::vector<uint8_t> kindAndBlock(bytes.begin() + 17, bytes.end());
    // Numbers are little-endian: 50000 is 0xC350 and is stored as 50 C3, and -12 is stored as F4
    // FF FF FF. Games 0x105 shrinks to 05. The sample's table 3 appears nowhere in these bytes.
    const std::vector<uint8_t> expected = {
        0,    0,    0,    0,                            // kind 0
        0x05, 0,    0,    0,                            // games (low byte), three zeros
        0x50, 0xC3, 0,    0,                            // money 50000
        11,   10,   9,    8,    7, 6, 5, 4, 3, 2, 1, 0, // opponents
        1,    0,    5,    2,                            // plays
        0xF4, 0xFF, 0xFF, 0xFF,                         // rank points -12
    };
    EXPECT_EQ(kindAndBlock, expected);
}

TEST(GameFile, OtherGamesHaveNoParlourBlock)
{
    const std::vector<uint8_t> bytes = gamefile::MakeHeader(gamefile::kKindGame, SampleParlour());
    // 17 bytes of magic and 4 of kind; the parlour state passed in is ignored for this kind.
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(bytes[17], 2);
    EXPECT_EQ(gamefile::MakeHeader(gamefile::kKindParlourGame, {}).size(), 49u);
}

TEST(GameFile, HeadersReadBackWithTheBodyAfterThem)
{
    for (int kind : {0, 1, 2})
    {
        SCOPED_TRACE(kind);
        std::vector<uint8_t> file = gamefile::MakeHeader(kind, SampleParlour());
        const std::size_t body = file.size();
        // Bytes after the header must not disturb the reading. The body offset has to point at the
        // 'T': 49 for kinds 0 and 1, 21 for kind 2.
        file.insert(file.end(), {'T', 'V', 'G'});
        gamefile::Header header;
        ASSERT_EQ(gamefile::ReadHeader(file, header), gamefile::HeaderResult::Ok);
        EXPECT_EQ(header.kind, kind);
        EXPECT_EQ(header.bodyOffset, body);
        // Kind 2 carries no block, so there is nothing in its header to compare the parlour fields
        // with.
        if (kind != gamefile::kKindGame)
        {
            // 0x105 went in, but only its low byte was written.
            EXPECT_EQ(header.parlour.games, 5);
            EXPECT_EQ(header.parlour.money, 50000);
            EXPECT_EQ(header.parlour.rankPoints, -12);
            EXPECT_EQ(header.parlour.opponents, SampleParlour().opponents);
            EXPECT_EQ(header.parlour.plays, SampleParlour().plays);
        }
    }
}

TEST(GameFile, DamagedHeadersAreNoGameFiles)
{
    const std::vector<uint8_t> good = gamefile::MakeHeader(gamefile::kKindParlourGame, SampleParlour());
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        gamefile::HeaderResult result;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, gamefile::HeaderResult::NotGameFile});
    cases.push_back({"short magic", std::vector<uint8_t>(good.begin(), good.begin() + 10),
                     gamefile::HeaderResult::NotGameFile});
    // 19 bytes end in the middle of the kind, which takes up offsets 17 to 20.
    cases.push_back({"no kind", std::vector<uint8_t>(good.begin(), good.begin() + 19),
                     gamefile::HeaderResult::NotGameFile});
    std::vector<uint8_t> magic = good;
    magic[3] = 'X';
    cases.push_back({"wrong magic", magic, gamefile::HeaderResult::NotGameFile});
    std::vector<uint8_t> junk = good;
    // Offset 16 lies behind the NUL at offset 15, where the comparison of the magic ends, so the
    // header is still accepted.
    junk[16] = 0x7F; // after the first NUL: still the magic
    cases.push_back({"junk after the NUL", junk, gamefile::HeaderResult::Ok});
    // The nearest values on either side of the valid kinds 0 to 2.
    for (int32_t kind : {3, -1})
    {
        std::vector<uint8_t> k = good;
        std::memcpy(k.data() + 17, &kind, 4);
        cases.push_back({"kind outside 0-2", k, gamefile::HeaderResult::NotGameFile});
    }
    std::vector<uint8_t> opponent = good;
    // The block starts at 21, and games and money take its first 8 bytes, so this is the fifth
    // opponent. Valid numbers are 0 to 11, making 12 the first bad one.
    opponent[21 + 8 + 4] = 12;
    cases.push_back({"opponent 12", opponent, gamefile::HeaderResult::NotGameFile});
    // 48 bytes: a parlour kind must come with its whole block, even if only the last byte is
    // missing.
    cases.push_back({"truncated block", std::vector<uint8_t>(good.begin(), good.end() - 1),
                     gamefile::HeaderResult::NotGameFile});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gamefile::Header header;
        EXPECT_EQ(gamefile::ReadHeader(c.bytes, header), c.result);
    }
}

TEST(GameFile, TheTableComesFromTheFirstOpponentOfThatName)
{
    std::array<int32_t, 12> opponents{};
    for (int i = 0; i < 12; ++i)
        opponents[static_cast<std::size_t>(i)] = i;
    // Three opponents sit at each table, so the slot divided by three is the table. Expert 7 is in
    // slot 7, and 7 / 3 gives 2; expert 0 gives table 0 and overrides the 3 passed in.
    EXPECT_EQ(gamefile::RecoverTable(opponents, GetBuiltinExpertName(7), 0), 2);
    EXPECT_EQ(gamefile::RecoverTable(opponents, GetBuiltinExpertName(0), 3), 0);
    // Not one of the experts: the table stays.
    EXPECT_EQ(gamefile::RecoverTable(opponents, "Nobody", 3), 3);
}

TEST(GameFile, ResumeNamesByKindAndGameType)
{
    EXPECT_STREQ(gamefile::ResumeName(0), "!ResumF");
    EXPECT_STREQ(gamefile::ResumeName(4), "!ResumC");
    // An unknown kind gives a null pointer, which a caller has to test before using it as text.
    // ResumeNameOfGame below gives an empty string instead.
    EXPECT_EQ(gamefile::ResumeName(5), nullptr);
    struct Case
    {
        int type;
        bool localRule;
        const char* name;
    };
    // The local rule changes the name for type 0: "!ResumL" in place of "!ResumF".
    for (const Case& c : {Case{0, false, "!ResumF"}, Case{0, true, "!ResumL"}, Case{1, false, "!ResumE"},
                          Case{2, false, "!ResumT"}, Case{3, false, "!ResumC"}, Case{4, false, ""}})
        EXPECT_EQ(gamefile::ResumeNameOfGame(c.type, c.localRule), c.name);
}
