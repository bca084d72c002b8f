#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "ruletools/RecordText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/engine/SequenceTestSupport.h"

namespace
{
class RecordTextGame : public seqtest::SequenceFixture
{
};

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from))
    {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}
} // namespace

// A whole east-north game of four computer players with the record switch
// on: every hand is written once, in order, and the second wind round is
// named north.
TEST_F(RecordTextGame, AnEastNorthGameWritesEveryHand)
{
    AddComputers();
    SetRule([](RuleRecord& r) { r.HanchanType = 1; });
    const std::filesystem::path path = GetRecordTextPath(UserData());
    // Fixed walls and first dealer: the same game every run.
    m_host.seededWalls = true;
    m_host.wallSeed = 1;
    m_host.firstDealer = 0;
    int hands = 0;
    m_host.onRecordHand = [&](const RecordHand& hand)
    {
        ++hands;
        EXPECT_TRUE(WriteRecordHand(hand, path));
    };
    auto engine = StartComputers(1);
    Run(*engine);
    ASSERT_EQ(m_ended, 1);
    ASSERT_GT(hands, 3);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadFileContents(path, 16 << 20, bytes));
    const std::string text = platform::ToUtf8(std::string(bytes.begin(), bytes.end()));
    const std::vector<std::string> blocks = Split(text, std::string(77, '-') + "\r\n");
    ASSERT_EQ(static_cast<int>(blocks.size()), hands + 1);
    EXPECT_EQ(blocks[0], "");
    EXPECT_EQ(blocks[1].substr(0, blocks[1].find("\r\n")), "東一局 0本場 立直棒0本");
    bool north = false;
    for (std::size_t b = 1; b < blocks.size(); ++b)
    {
        SCOPED_TRACE(blocks[b]);
        const std::vector<std::string> lines = Split(blocks[b], "\r\n");
        ASSERT_GT(lines.size(), 8u);
        EXPECT_TRUE(lines[0].starts_with("東") || lines[0].starts_with("北")) << "no south round in 東北戦";
        north = north || lines[0].starts_with("北");
        // The player lines from the dealer on, the dealer's with fourteen
        // tiles, the others' with thirteen.
        EXPECT_TRUE(lines[1].starts_with("1 東家 "));
        EXPECT_TRUE(lines[4].starts_with("4 北家 "));
        for (std::size_t i = 1; i <= 4; ++i)
        {
            const std::size_t unit = lines[i].find("点");
            ASSERT_NE(unit, std::string::npos);
            EXPECT_EQ(Split(lines[i].substr(unit + 3), " ").size(), i == 1 ? 15u : 14u);
        }
        // A hand that was played logged its actions, and its result follows
        // the short rule.
        EXPECT_TRUE(lines[5].starts_with("    ")) << "the action lines";
        const std::size_t rule = blocks[b].find(std::string(32, '-') + "\r\n");
        ASSERT_NE(rule, std::string::npos);
        const std::string result = blocks[b].substr(rule + 34);
        EXPECT_TRUE(result.starts_with("ツモ和") || result.starts_with("栄和") ||
                    result.find("聴") != std::string::npos || result.starts_with("平局:"));
        EXPECT_TRUE(result.ends_with("\r\n\r\n\r\n"));
    }
    EXPECT_TRUE(north) << "the game reached its second wind round";
}
