/*
 * Checks the binary form of a saved game: a body is filled, written to bytes and read back, or its
 * bytes are altered and must be refused. The body is a fixed head followed by parts that depend on
 * the section code, and a later section stores more of them. The tests therefore work with byte
 * offsets added up from the sizes of the parts. When a part changes its size, the sums in the size
 * table, the head test and the damage test have to change together.
 */
#include "engine/GameSaveBody.h"

#include "platform/ByteIO.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// The 17 bytes of the magic, then 104 bytes: three flags of 4 bytes (12), four slot names of 17
// (68), the assistant flag (4) and the assistant name (20). The rule-set name begins here, at
// offset 121.
constexpr std::size_t kHeadEnd = 17 + 104;

// A body of a game in progress at the given section.
void FillBody(CGameSaveBody& body, int section)
{
    body.gameType = 0;
    body.localRuleFlag = 1;
    body.allComputerFlag = 0;
    body.slotName = {"Alice", "Bob", "キャロル", "Dave"};
    body.assistantFlag = 1;
    body.assistantName = "Helper";
    body.ruleSetName = "OSAKAR";
    body.rule.Haikyu = 30000;
    body.localRuleName = "Osaka";
    body.ruleName2 = "OSAKAY";
    body.section = section;
    body.scoreHistory.Restart(30000);
    // The points still add up to 120000, four times the starting 30000.
    body.scoreHistory.Append(0, {38000, 22000, 30000, 30000});
    body.replayLog.RecordHand({1, 2, 3, {1, 2, 3, 4}, {}});
    body.replayLog.Append({2, 1, 0x85, 0x85, 0});
    // These fields agree with one another: three winds are drawn, the one still lying is 29, one
    // picker is left, and it is picker 2, whose drawnWind is still 34. Keep them consistent when
    // changing one, since Read checks this part and refuses, for example, a wind drawn twice.
    body.sekigime.tiles = {34, 34, 29, 34};
    body.sekigime.drawnWind = {27, 28, 34, 30};
    body.sekigime.pickersLeft = 1;
    body.sekigime.nextPicker = 2;
    body.firstDealerPos = 3;
    body.dice[0].thrower = 2;
    // Face 5 and the index 15 below are the highest values that read back; the damage test shows 6
    // and 16 refused.
    body.dice[0].die[0].face = 5;
    body.dice[0].values[3] = 12345;
    body.dice[1].nextValue = 15;
    body.firstAdvice = 1;
    body.discardSeen = {0, 1, 1};
    body.displayStart.Reset();
    body.displayStart.field[0] = 2;
    body.displayStart.field[5] = 2;
    // A negative value, so that losing the sign on the way through the bytes would be noticed.
    body.displayStart.field[20] = -77;
    body.displayStart.field[30] = 2;
    body.tileDesign = 3;
    // The table snapshot exists only in the table section. Its first and last bytes are set apart
    // from the zeros between them, so that a shifted or shortened copy does not compare equal.
    if (section == CGameSaveBody::kSectionTable)
    {
        body.snapshot.assign(CGameSaveBody::kSnapshotSize, 0);
        body.snapshot[0] = 1;
        body.snapshot.back() = 0xEE;
    }
}

std::vector<uint8_t> Encode(const CGameSaveBody& body)
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    body.Write(out);
    return bytes;
}

// Writes the value lowest byte first, whatever the byte order of the machine: 30000 is 0x7530 and
// becomes 30 75 00 00. The caller must keep at + 3 inside the vector, as nothing is checked here.
void PutI32(std::vector<uint8_t>& bytes, std::size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

int32_t GetI32(const std::vector<uint8_t>& bytes, std::size_t at)
{
    uint32_t v = 0;
    // The byte is widened to unsigned before the shift. Otherwise it would be promoted to int, and
    // a high byte such as 0xFF shifted by 24 would not fit one.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<int32_t>(v);
}

TEST(GameSaveBody, EachSectionCodeFollowsTheSequencePhase)
{
    struct Case
    {
        int phase;
        int section;
    };
    // The pairs stand at the edges of the ranges: phases 0 to 13 save as section 2, 14 to 17 as
    // 14, 18 alone as 18, and from 19 on as 20.
    for (const Case c : {Case{0, 2}, Case{13, 2}, Case{14, 14}, Case{17, 14}, Case{18, 18}, Case{19, 20},
                         Case{20, 20}, Case{64, 20}})
        EXPECT_EQ(CGameSaveBody::SectionOfPhase(c.phase), c.section) << c.phase;
}

TEST(GameSaveBody, EverySectionReadsBackAsWritten)
{
    // The fixed head, with local-rule names: 17 + 104 + 4+7 + 156 + 4+6 + 4+7.
    const std::size_t head = kHeadEnd + 11 + 156 + 10 + 11;
    struct Case
    {
        int section;
        std::size_t size;
    };
    // The head is 309 bytes, so section 2 takes 309 + 4 + 5124 + 1664 = 7101. Section 14 adds the
    // 60 bytes of the seat drawing, and section 18 adds 4 more for the first dealer. Section 20
    // adds the dice, marks, display state and snapshot, for 891061 in all.
    const Case cases[] = {
        {2, head + 4 + 5124 + 1664},
        {14, head + 4 + 5124 + 1664 + 60},
        {18, head + 4 + 5124 + 1664 + 64},
        {20, head + 4 + 5124 + 1664 + 64 + 256 + 4 + 12 + 100 + 883524},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        CGameSaveBody body;
        FillBody(body, c.section);
        const std::vector<uint8_t> bytes = Encode(body);
        // FillBody sets the later fields for every section, so the size also shows that Write
        // leaves out what the section does not store.
        EXPECT_EQ(bytes.size(), c.size);

        CGameSaveBody back;
        std::string error;
        platform::CByteReader in(bytes);
        ASSERT_TRUE(back.Read(in, error)) << error;
        // Reading must use up exactly what was written. A leftover would mean that Read and Write
        // disagree about the size of some part.
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(back.slotName, body.slotName);
        EXPECT_EQ(back.assistantName, "Helper");
        EXPECT_EQ(back.ruleSetName, "OSAKAR");
        EXPECT_EQ(back.localRuleName, "Osaka");
        EXPECT_EQ(back.ruleName2, "OSAKAY");
        EXPECT_EQ(back.rule, body.rule);
        EXPECT_EQ(back.section, c.section);
        EXPECT_EQ(back.scoreHistory, body.scoreHistory);
        EXPECT_EQ(back.replayLog, body.replayLog);
        // A part is compared only from the section that first stores it; before that, the body
        // read back has nothing to compare.
        if (c.section >= 14)
        {
            EXPECT_EQ(back.sekigime, body.sekigime);
        }
        if (c.section >= 18)
        {
            EXPECT_EQ(back.firstDealerPos, 3);
        }
        if (c.section == 20)
        {
            EXPECT_EQ(back.dice, body.dice);
            EXPECT_EQ(back.firstAdvice, 1);
            EXPECT_EQ(back.discardSeen, body.discardSeen);
            EXPECT_EQ(back.tileDesign, 3);
            EXPECT_EQ(back.displayStart.field[20], -77);
            EXPECT_EQ(back.displayStart.field[30], 2);
            EXPECT_TRUE(back.snapshot == body.snapshot);
        }
        else
        {
            EXPECT_TRUE(back.snapshot.empty());
        }
    }
}

TEST(GameSaveBody, TheHeadHasItsFixedLayout)
{
    CGameSaveBody body;
    FillBody(body, 2);
    body.gameType = 0;
    body.localRuleFlag = 0;
    body.allComputerFlag = 1;
    // The assistant name and both local names stay filled in while their flags are 0. The checks
    // below thus show that the flags, not the strings, decide what is written.
    body.assistantFlag = 0;
    body.ruleSetName.clear();
    // Exactly 16 bytes fill the 17-byte field with its NUL.
    body.slotName = {"ABCDEFGHIJKLMNOP", "Bob", "", "Dave"};
    const std::vector<uint8_t> bytes = Encode(body);
    // The magic has 15 characters, and two NULs fill its field of 17 bytes.
    EXPECT_EQ(std::memcmp(bytes.data(), "TVGameSaveV0.00\0\0", 17), 0);
    EXPECT_EQ(GetI32(bytes, 17), 0);
    EXPECT_EQ(GetI32(bytes, 21), 0);
    EXPECT_EQ(GetI32(bytes, 25), 1);
    EXPECT_EQ(std::memcmp(bytes.data() + 29, "ABCDEFGHIJKLMNOP\0", 17), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 46, "Bob\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 17), 0);
    EXPECT_EQ(GetI32(bytes, 17 + 80), 0);
    // These are the 20 bytes of the assistant name, offsets 101 to 120. They must be zero although
    // the body still holds "Helper".
    for (std::size_t i = 17 + 84; i < kHeadEnd; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // An empty rule-set name: length 0 and no bytes; no local names follow.
    EXPECT_EQ(GetI32(bytes, kHeadEnd), 0);
    EXPECT_EQ(GetI32(bytes, kHeadEnd + 4 + 4), 30000); // Haikyu, the second rule field
    // The section code follows the rule directly, at 121 + 4 + 156 = 281. With local names it
    // would stand behind them, as in the other tests.
    EXPECT_EQ(GetI32(bytes, kHeadEnd + 4 + 156), 2);   // the section code
}

TEST(GameSaveBody, LongNamesAreCutAtACharacterBoundary)
{
    CGameSaveBody body;
    FillBody(body, 2);
    // Nine two-byte characters do not fit 16 bytes; eight do.
    body.slotName[1] = "一二三四五六七八九";
    // The field has 20 bytes and keeps one for the NUL, so 19 are left. Nine two-byte characters
    // take 18, and the tenth would be split, so it is dropped whole.
    body.assistantName = "アシスタントの名前が長すぎる";
    const std::vector<uint8_t> bytes = Encode(body);
    CGameSaveBody back;
    std::string error;
    platform::CByteReader in(bytes);
    ASSERT_TRUE(back.Read(in, error)) << error;
    EXPECT_EQ(back.slotName[1], "一二三四五六七八");
    EXPECT_EQ(back.assistantName, "アシスタントの名前");
    // Offset 62 is the last byte of the second slot's field, 46 + 16. Eight characters fill the 16
    // bytes before it, and the NUL must still be there.
    EXPECT_EQ(bytes[17 + 12 + 17 + 16], 0);
}

// The local rule name may hold separators as long as it is only shown. When the rule-set or
// yaku-set name is empty, the local name takes its place as a file name and must then be plain.
// Write stores such names without complaint, and the refusal comes from Read.
TEST(GameSaveBody, ALocalRulesNameMustBePlainOnlyWhereItNamesAFile)
{
    struct Case
    {
        const char* why;
        const char* localRule;
        const char* ruleSet;
        const char* yakuSet;
        bool reads;
    };
    const Case cases[] = {
        {"a shown name with its set names", "関西/大阪ルール...", "OSAKAR", "OSAKAY", true},
        {"a plain name standing in for the rule set", "Osaka", "", "OSAKAY", true},
        {"a shown name standing in for the rule set", "関西/大阪", "", "OSAKAY", false},
        {"a shown name standing in for the yaku set", "../Osaka", "OSAKAR", "", false},
        {"a set name with a folder", "Osaka", "OSAKAR", "sub/OSAKAY", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CGameSaveBody body;
        FillBody(body, 2);
        body.localRuleName = c.localRule;
        body.ruleSetName = c.ruleSet;
        body.ruleName2 = c.yakuSet;
        const std::vector<uint8_t> bytes = Encode(body);
        CGameSaveBody back;
        std::string error;
        platform::CByteReader in(bytes);
        EXPECT_EQ(back.Read(in, error), c.reads) << error;
        if (c.reads)
        {
            EXPECT_EQ(back.localRuleName, c.localRule);
        }
    }
}

// Starts from a body of section 20, because that one holds all the parts. Reading the unaltered
// bytes at the end shows that the refusals come from the edits and not from the base.
TEST(GameSaveBody, DamagedBodiesAreRefused)
{
    CGameSaveBody good;
    FillBody(good, 20);
    const std::vector<uint8_t> base = Encode(good);
    // Each offset is the one before plus the size of the part between. With the names of FillBody
    // they run 121, 288, 309, 313, 5437, 7101, 7161, 7165, 7421, 7437 and 7537. Another name
    // length there moves everything after it.
    const std::size_t ruleName = kHeadEnd;
    const std::size_t localName = ruleName + 11 + 156;
    const std::size_t section = localName + 10 + 11;
    const std::size_t history = section + 4;
    const std::size_t replay = history + 5124;
    const std::size_t sekigime = replay + 1664;
    const std::size_t dealer = sekigime + 60;
    const std::size_t dice = dealer + 4;
    const std::size_t marks = dice + 256;
    const std::size_t display = marks + 16;
    const std::size_t snapshot = display + 100;
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case
    {
        const char* fault;
        Edit edit;
    };
    // The three helpers return an edit that runs later, in the loop below. They capture by value
    // because their arguments are gone by then.
    const auto cut = [](std::size_t size)
    { return Edit([size](std::vector<uint8_t>& b) { b.resize(size); }); };
    const auto i32 = [](std::size_t at, int32_t v)
    { return Edit([at, v](std::vector<uint8_t>& b) { PutI32(b, at, v); }); };
    const auto byte = [](std::size_t at, uint8_t v)
    { return Edit([at, v](std::vector<uint8_t>& b) { b[at] = v; }); };
    // Many values lie just outside what is allowed, such as section codes 19 and 21 around 20, or
    // a history count of 257. A stored name length counts the NUL: OSAKAR has 7, so 9 reaches into
    // the next part, and 1 is refused although 0 stands for an empty name. Local rule in a
    // research game changes only the game type, since FillBody has already set the local-rule
    // flag.
    const Case cases[] = {
        {"wrong magic", byte(3, 'X')},
        {"magic without its NUL", byte(15, '!')},
        {"empty", cut(0)},
        {"cut in the magic", cut(10)},
        {"cut in the header", cut(60)},
        {"game type 6", i32(17, 6)},
        {"game type -1", i32(17, -1)},
        {"local-rule flag 2", i32(21, 2)},
        {"local rule in a research game", i32(17, 1)},
        {"all-computer flag 7", i32(25, 7)},
        {"slot name without NUL", Edit([](std::vector<uint8_t>& b) { std::memset(b.data() + 29, 'A', 17); })},
        {"slot name not CP932", Edit(
                                    [](std::vector<uint8_t>& b)
                                    {
                                        // In CP932, 0x81 opens a two-byte character and 0x00
                                        // cannot be its second byte, so the name cannot be
                                        // converted.
                                        b[29] = 0x81;
                                        b[30] = 0x00;
                                    })},
        {"assistant flag 3", i32(17 + 80, 3)},
        {"assistant name without NUL",
         Edit([](std::vector<uint8_t>& b) { std::memset(b.data() + 17 + 84, 'A', 20); })},
        {"rule name length negative", i32(ruleName, -5)},
        {"rule name length huge", i32(ruleName, 0x7FFFFFFF)},
        {"rule name length 1", i32(ruleName, 1)},
        {"rule name longer than stored", i32(ruleName, 9)},
        {"rule name NUL inside", byte(ruleName + 4 + 2, 0)},
        {"rule name with a separator", byte(ruleName + 4 + 2, '/')},
        {"rule name with a backslash", byte(ruleName + 4 + 2, '\\')},
        {"rule name of dots", Edit(
                                  [](std::vector<uint8_t>& b)
                                  {
                                      std::memcpy(b.data() + kHeadEnd + 4, "..\0", 3);
                                      PutI32(b, kHeadEnd, 3);
                                  })},
        {"cut in the rule", cut(ruleName + 11 + 100)},
        {"local rule name empty", i32(localName, 0)},
        {"local rule name too long", i32(localName, 300)},
        {"section code 0", i32(section, 0)},
        {"section code 19", i32(section, 19)},
        {"section code 21", i32(section, 21)},
        {"cut before the section code", cut(section + 2)},
        {"score history count 257", i32(history, 257)},
        {"score history count -1", i32(history, -1)},
        {"score history hand counter -2", i32(history + 4 + 4, -2)},
        {"cut in the score history", cut(history + 3000)},
        {"replay log write count 311", i32(replay + 16, 311)},
        {"replay log read index past its length", i32(replay + 20, 5)},
        {"replay log flag 2", i32(replay, 2)},
        {"replay entry of seat 4", byte(replay + 112, 4)},
        {"replay entry of kind 10", byte(replay + 113, 10)},
        {"replay discard of tile 40", byte(replay + 115, 40)},
        {"replay hand tile 35", byte(replay + 56, 35)},
        {"cut in the replay log", cut(replay + 1000)},
        {"next picker 4", i32(sekigime, 4)},
        {"wind tile 26", i32(sekigime + 4 + 8, 26)},
        {"a wind drawn twice", i32(sekigime + 40 + 8, 27)},
        {"turned state 3", i32(sekigime + 20, 3)},
        {"pickers left 5", i32(sekigime + 36, 5)},
        {"random slot -1", i32(sekigime + 56, -1)},
        {"cut in the seat drawing", cut(sekigime + 30)},
        {"first dealer 4", i32(dealer, 4)},
        {"thrower 4", i32(dice, 4)},
        {"dice value index 16", i32(dice + 4, 16)},
        {"negative dice value", i32(dice + 8, -1)},
        {"die face 6", i32(dice + 72, 6)},
        {"die outside the table", i32(dice + 76, 39)},
        {"die heading 16", i32(dice + 84, 16)},
        {"die turning by 2", i32(dice + 92, 2)},
        {"guide count 13", i32(dice + 128 + 124, 13)},
        {"first-advice mark 2", i32(marks, 2)},
        {"discard-seen mark -1", i32(marks + 8, -1)},
        {"seat-drawing display 3", i32(display, 3)},
        {"hand mode 0", byte(display + 12, 0)},
        {"marker 3", i32(display + 72, 3)},
        {"cut in the display state", cut(display + 50)},
        {"cut in the table", cut(snapshot + 1000)},
        {"table one byte short", cut(base.size() - 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // Each case works on a fresh copy, so one fault cannot hide behind another. A refusal must
        // also leave an error text, not just return false.
        std::vector<uint8_t> bytes = base;
        c.edit(bytes);
        CGameSaveBody body;
        std::string error;
        platform::CByteReader in(bytes);
        EXPECT_FALSE(body.Read(in, error));
        EXPECT_FALSE(error.empty());
    }
    // The unchanged base reads.
    CGameSaveBody body;
    std::string error;
    platform::CByteReader in(base);
    EXPECT_TRUE(body.Read(in, error)) << error;
}
} // namespace
