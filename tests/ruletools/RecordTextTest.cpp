/*
 * Checks the text record of a played hand, from the name of a single tile up to the file on disk.
 * Hands are built from one base hand with a few fields changed, formatted, and compared with the
 * whole expected text: a long rule, the round line, four player lines, the actions, a short rule
 * and the result. The last test appends two such texts to a file and checks its Shift-JIS bytes,
 * then tries paths that are not regular files.
 */
#include "ruletools/RecordText.h"

#include "platform/Cp932.h"
#include "platform/SafeFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/records/TestSupport.h"

namespace fs = std::filesystem;

namespace
{
using Action = RecordHand::Action;

const std::string kLine77 = std::string(77, '-') + "\r\n";
const std::string kLine32 = std::string(32, '-') + "\r\n";

// Seat s gets fourteen tiles in a row from s * 7 on: seat 0 has 0 to 13, seat 3 has 21 to 34. The
// 34 is one past the last named tile, so seat 3's fourteenth prints as "?pai?".
RecordHand BaseHand()
{
    RecordHand hand;
    hand.names = {"Alice", "Bob", "東風 太郎", "Dave"};
    hand.points = {24000, 26000, 25000, 25000};
    for (int s = 0; s < 4; ++s)
    {
        for (int t = 0; t < RecordHand::kHandTiles; ++t)
            hand.tiles[static_cast<std::size_t>(s)][static_cast<std::size_t>(t)] =
                static_cast<uint8_t>(s * 7 + t);
    }
    return hand;
}

// The four player lines of BaseHand's tiles, from the dealer on.
std::string PlayerLines(int dealer)
{
    const char* const tiles[4] = {
        " 1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 4p",
        " 8m 9m 1p 2p 3p 4p 5p 6p 7p 8p 9p 1s 2s",
        " 6p 7p 8p 9p 1s 2s 3s 4s 5s 6s 7s 8s 9s",
        " 4s 5s 6s 7s 8s 9s tn nn sh pe hk ht cn",
    };
    // The fourteenth tile by seat, which is printed for the dealer alone.
    const char* const last[4] = {" 5p", " 3s", " tn", " ?pai?"};
    // Names are padded to sixteen columns with a kanji counted as two, as in Shift-JIS: the third
    // name takes nine columns and gets seven blanks.
    const char* const names[4] = {"Alice           ", "Bob             ", "東風 太郎       ",
                                  "Dave            "};
    const char* const points[4] = {"   24000点", "   26000点", "   25000点", "   25000点"};
    const char* const winds[4] = {"東", "南", "西", "北"};
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        // Names, points and tiles belong to the seat, but the number and the wind belong to the
        // place after the dealer. With dealer 2 the lines show seats 2, 3, 0 and 1, and seat 2 is
        // "1 東家".
        const int s = (dealer + i) % 4;
        text += std::to_string(i + 1) + " " + winds[i] + "家 " + names[s] + " " + points[s] + tiles[s] +
                (i == 0 ? last[s] : "") + "\r\n";
    }
    return text;
}
} // namespace

TEST(RecordText, TileTexts)
{
    // The bit 0x80 turns the name into capitals: 0x84 is 4 with that bit, so "5m" becomes "5M". It
    // is taken off before the range is checked, so 0xA2, which is 34 with the bit, gives "?PAI?".
    const struct
    {
        uint8_t tile;
        const char* text;
    } cases[] = {
        {0, "1m"},    {8, "9m"},    {9, "1p"},    {17, "9p"},    {18, "1s"},
        {26, "9s"},   {27, "tn"},   {28, "nn"},   {29, "sh"},    {30, "pe"},
        {31, "hk"},   {32, "ht"},   {33, "cn"},   {34, "?pai?"}, {0x7F, "?pai?"},
        {0x84, "5M"}, {0x8D, "5P"}, {0x96, "5S"}, {0x9B, "TN"},  {0xA2, "?PAI?"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.tile));
        // Old contents show that the text is replaced and not added to.
        std::string text = "old";
        PaiToRecordText(text, c.tile);
        EXPECT_EQ(text, c.text);
    }
}

TEST(RecordText, ASelfDrawnWinWithFifteenActions)
{
    RecordHand hand = BaseHand();
    hand.honba = 1;
    hand.reachSticks = 2;
    hand.dealer = 2;
    hand.tiles[2][13] = 13 | 0x80; // the red five of circles
    // The first number is the seat and the second the kind of action. The record counts places
    // from the dealer, so with dealer 2 seat 2 is written as 1, seat 3 as 2, seat 0 as 3 and seat
    // 1 as 4.
    hand.actions = {
        Action{2, 1, 27, 27, 0}, Action{3, 0xFF, 0x84, 0x84, 0}, Action{3, 1, 33, 33, 0},
        Action{0, 0, 0, 0, 0}, // a kind the record does not write
        Action{0, 7, 0, 33, 33}, Action{0, 1, 18, 18, 0},        Action{1, 6, 0, 19, 20},
        Action{1, 1, 8, 8, 0},   Action{2, 0xFF, 5, 5, 0},       Action{2, 3, 0, 0, 0},
        Action{2, 1, 5, 5, 0},   Action{3, 2, 0, 31, 0},         Action{3, 8, 0, 32, 0},
        Action{3, 1, 30, 30, 0}, Action{2, 0xFF, 10, 10, 0},     Action{2, 4, 0, 0, 0},
    };
    hand.result = RecordHand::kWin;
    hand.winType = 0;
    hand.winners = {{2, 0, 3, 40, 7900, {"立直", "門前清自摸和", "ドラ"}}};

    // PlayerLines knows the base tiles only, so the changed fourteenth tile is patched in. The
    // search text includes the line end: seat 3's line holds " tn" as well, but in the middle.
    std::string players = PlayerLines(2);
    // The dealer's last tile is the red five.
    players.replace(players.find(" tn\r\n"), 5, " 5P\r\n");
    // Sixteen actions are listed and fifteen written, seven to a line: 7, 7 and 1. The kind that
    // is not written leaves no gap in the first line. Every entry brings a blank behind it, also
    // at the end of a line.
    const std::string expected = kLine77 + "東一局 1本場 立直棒2本\r\n" + players +
                                 "    1Stn 2T5M 2Scn 3Pcncn 3S1s 4C2s3s 4S9m \r\n"
                                 "    1T6m 1R 1S6m 2Khk 2Kht 2Spe 1T2p \r\n"
                                 "    1AT \r\n"
                                 "\r\n" +
                                 kLine32 +
                                 "ツモ和\r\n"
                                 "  東風 太郎        3翻40符 7900点\r\n"
                                 "    立直 門前清自摸和 ドラ\r\n"
                                 "\r\n\r\n";
    EXPECT_EQ(FormatRecordHand(hand), expected);
}

TEST(RecordText, ResultsOfEveryKind)
{
    // Seven written actions fill one line; an unwritten kind after them
    // begins a line that holds only the indent.
    const std::vector<Action> sevenAndOne = {
        Action{0, 1, 0, 0, 0}, Action{1, 1, 1, 1, 0}, Action{2, 1, 2, 2, 0}, Action{3, 1, 3, 3, 0},
        Action{0, 1, 4, 4, 0}, Action{1, 9, 0, 0, 0}, Action{3, 9, 0, 0, 0}, Action{0, 42, 0, 0, 0},
    };
    // Holds just the parts that differ between cases; the loop at the end adds the rules, the
    // player lines and the closing blank lines.
    struct Case
    {
        const char* why;
        RecordHand hand;
        std::string header;
        std::string actions;
        std::string result;
    };
    std::vector<Case> cases;
    {
        RecordHand h = BaseHand();
        // Both numbers count from 0: wind 1 is 南 and hand 3 is 四局.
        h.roundWind = 1;
        h.handNumber = 3;
        h.actions = sevenAndOne;
        h.winType = 1;
        h.discarder = 2;
        // The second number of a winner is the class. Class 0 prints han and fu, as "2翻30符", while
        // class 1 prints 満貫 in their place. Two winners make the heading ダブル.
        h.winners = {{1, 1, 5, 30, 8000, {"役牌 白"}}, {3, 0, 2, 30, 2000, {"断ヤオ", "ドラ"}}};
        cases.push_back({"a double ron", h, "南四局 0本場 立直棒0本\r\n",
                         "    1S1m 2S2m 3S3m 4S4m 1S5m 2AR 4AR \r\n    \r\n\r\n",
                         "栄和(ダブル)\r\n振り:東風 太郎\r\n"
                         "  Bob              満貫 8000点\r\n    役牌 白\r\n"
                         "  Dave             2翻30符 2000点\r\n    断ヤオ ドラ\r\n"});
    }
    {
        RecordHand h = BaseHand();
        h.winType = 1;
        h.discarder = 0;
        // Classes 5 and 9 have names of their own; 11 has none, so the points stand alone. The
        // yaku line begins with three blanks and each yaku adds one before itself, which is why a
        // winner without yaku still gets a line of three blanks.
        h.winners = {{1, 5, 13, 0, 32000, {"国士無双"}}, {2, 9, 11, 40, 24000, {}}, {3, 11, 1, 30, 1000, {}}};
        cases.push_back({"a triple ron with limits and a class above 10", h, "東一局 0本場 立直棒0本\r\n",
                         "\r\n",
                         "栄和(トリプル)\r\n振り:Alice\r\n"
                         "  Bob              役満貫 32000点\r\n    国士無双\r\n"
                         "  東風 太郎        倍満貫 24000点\r\n   \r\n"
                         "  Dave              1000点\r\n   \r\n"});
    }
    {
        RecordHand h = BaseHand();
        h.winType = 2;
        h.winners = {{0, 2, 6, 30, 12000, {"清一色"}}};
        cases.push_back({"a win of another type has no heading", h, "東一局 0本場 立直棒0本\r\n", "\r\n",
                         "  Alice            跳満貫 12000点\r\n    清一色\r\n"});
    }
    {
        RecordHand h = BaseHand();
        h.dealer = 3;
        h.result = RecordHand::kExhaustiveDraw;
        // Indexed by seat, not by line: the output starts at dealer 3, so Dave's true comes first
        // and Alice's false second. The yaku of a draw are printed whether or not the player is
        // tenpai, as Alice shows.
        h.tenpai = {false, true, false, true};
        h.drawYaku[0] = {"流し満貫", "X"};
        h.drawYaku[3] = {"流し満貫"};
        cases.push_back({"an exhaustive draw, from the dealer on", h, "東一局 0本場 立直棒0本\r\n", "\r\n",
                         "  Dave             聴牌（流し満貫）\r\n"
                         "  Alice            ノー聴（流し満貫、X）\r\n"
                         "  Bob              聴牌\r\n"
                         "  東風 太郎        ノー聴\r\n"});
    }
    // Reason 9 has no name and leaves the heading 平局: with nothing behind it.
    for (const auto& [reason, text] : std::vector<std::pair<int, std::string>>{
             {0, "九種ヤオ九牌"}, {1, "四風牌連打"}, {2, "四人立直"}, {3, "四開槓"}, {4, "三家和"}, {9, ""}})
    {
        RecordHand h = BaseHand();
        h.result = RecordHand::kAbortiveDraw;
        h.abortReason = reason;
        cases.push_back(
            {"an abortive draw", h, "東一局 0本場 立直棒0本\r\n", "\r\n", "平局:" + text + "\r\n"});
    }
    {
        RecordHand h = BaseHand();
        // Even a result kind without text keeps the short rule and the two blank lines after it.
        h.result = 7;
        h.roundWind = 6;
        cases.push_back(
            {"another result kind writes no result", h, "中一局 0本場 立直棒0本\r\n", "\r\n", ""});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatRecordHand(c.hand), kLine77 + c.header + PlayerLines(c.hand.dealer) + c.actions +
                                                kLine32 + c.result + "\r\n\r\n");
    }
}

TEST(RecordText, TheFileIsCreatedThenAppendedInShiftJis)
{
    testsupport::TempFolder dir;
    // The file does not exist yet: the first append has to create it and the second has to keep
    // what is there.
    const fs::path path = GetRecordTextPath(dir.Path().string());
    RecordHand hand = BaseHand();
    hand.result = RecordHand::kAbortiveDraw;
    const std::string first = FormatRecordHand(hand);
    hand.handNumber = 1;
    const std::string second = FormatRecordHand(hand);
    ASSERT_TRUE(AppendRecordText(path, first));
    ASSERT_TRUE(AppendRecordText(path, second));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadFileContents(path, 1 << 20, bytes));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, platform::ToCp932(first + second));
    // The rule takes places 0 to 76 and the CR place 77, so the first LF stands at 78.
    EXPECT_EQ(text.find("\n"), 78u) << "every line ends in CR LF";
    EXPECT_NE(text.find(platform::ToCp932("東二局")), std::string::npos);

    // What is no regular file of its own is neither written through nor waited
    // on: a folder, a link (its target keeps its bytes) and a FIFO.
    EXPECT_FALSE(AppendRecordText(dir.Path(), first));
    // The target has one known byte, so anything written through the link would show when it is
    // read back.
    const fs::path target = dir.Path() / "other.txt";
    ASSERT_TRUE(platform::ReplaceFileContents(target, std::vector<uint8_t>{'k'}));
    const fs::path link = dir.Path() / "link.txt";
    fs::create_symlink(target, link);
    EXPECT_FALSE(AppendRecordText(link, first));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(platform::ReadFileContents(target, 16, kept));
    EXPECT_EQ(kept, std::vector<uint8_t>{'k'});
    const fs::path fifo = dir.Path() / "fifo.txt";
    // Nobody reads from this FIFO, and a plain open for writing would wait for a reader. If the
    // append did that, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(AppendRecordText(fifo, first));
}
