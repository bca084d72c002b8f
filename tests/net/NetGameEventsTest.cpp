/*
 * Checks where the chat bar lands on the screen, which action a received command leads to, and how
 * the chat log keeps its file. The placement and decision tests pass filled-in values to plain
 * functions and compare the answers, with Block building the raw command bytes. The log tests work
 * on real files in a temporary folder, where the order of open, append, close and reopen decides
 * what is found.
 */
#include "net/NetGameEvents.h"

#include "modules/netlib/CvNet.h"
#include "net/NetChatLog.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/records/TestSupport.h"

namespace
{
TEST(ChatBarPlace, StoredSpotsOnAndOffTheScreen)
{
    // With no usable stored spot the bar is centred under this window: it is 473 wide and 32 high,
    // so x is 100 + (640 - 473) / 2 = 183, rounded down, and y is the window's bottom, 530.
    const NetScreenRect window{100, 50, 740, 530};
    struct Case
    {
        const char* what;
        bool valid;
        int x;
        int y;
        int wantX;
        int wantY;
    };
    const Case cases[] = {
        {"a stored spot on the screen", true, 200, 300, 200, 300},
        {"no stored spot: under the window, off the table", false, 200, 300, 183, 530},
        {"off the right edge after a change of resolution", true, 1500, 300, 183, 530},
        {"off the bottom", true, 10, 1000, 183, 530},
        {"a negative spot", true, -5, 300, 183, 530},
        {"the bar just fits", true, 1024 - 473, 768 - 32, 1024 - 473, 768 - 32},
    };
    for (const Case& c : cases)
    {
        int x = 0;
        int y = 0;
        PlaceChatBar(c.valid, c.x, c.y, 1024, 768, window, x, y);
        EXPECT_EQ(x, c.wantX) << c.what;
        EXPECT_EQ(y, c.wantY) << c.what;
    }
    // No room under the window: on its bottom edge.
    int x = 0;
    int y = 0;
    // Under this window the bar would end at 750 + 32 = 782, past the screen's 768, so it moves up
    // by its own height to 718.
    PlaceChatBar(false, 0, 0, 1024, 768, NetScreenRect{100, 200, 740, 750}, x, y);
    EXPECT_EQ(y, 750 - 32);
    // A window partly off the screen still leaves the bar on it.
    PlaceChatBar(false, 0, 0, 1024, 768, NetScreenRect{-400, 500, 200, 900}, x, y);
    // Centring gives -400 + (600 - 473) / 2 = -337, which is raised to 0; y is likewise brought
    // back to 768 - 32 = 736.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 768 - 32);
    // An index out of range, on either side, falls back to 2.
    EXPECT_EQ(ChatBarSizeIndex(1), 1);
    EXPECT_EQ(ChatBarSizeIndex(7), 2);
    EXPECT_EQ(ChatBarSizeIndex(-1), 2);
}

// Makes a zeroed command block with the code's low byte first and value at offset at, lowest byte
// first. Bytes of value past the end are dropped, but size must be at least 1 to hold the code.
std::vector<uint8_t> Block(uint32_t code, std::size_t size, std::size_t at, uint32_t value)
{
    std::vector<uint8_t> b(size, 0);
    b[0] = static_cast<uint8_t>(code);
    for (std::size_t i = 0; i < 4 && at + i < size; ++i)
        b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
}

TEST(NetGameEvents, ChatGroupEndAndAssistantAnswers)
{
    NetGameEventInput chat;
    chat.code = CVCMD_CHAT;
    chat.senderPlaying = true;
    chat.gameShown = true;
    chat.chatText = "hello";
    EXPECT_EQ(DecideNetGameEvent(chat).action, NetGameEventAction::ShowChat);
    EXPECT_EQ(DecideNetGameEvent(chat).text, "hello");
    chat.senderPlaying = false;
    EXPECT_EQ(DecideNetGameEvent(chat).action, NetGameEventAction::Consumed)
        << "a spectator's line is not shown";

    const auto released = Block(CVCMD_MASTER_SET, 60, 44, 4);
    NetGameEventInput end;
    end.code = CVCMD_MASTER_SET;
    end.data = released;
    EXPECT_EQ(DecideNetGameEvent(end).action, NetGameEventAction::ToLobby);
    end.ownIsMaster = true;
    EXPECT_EQ(DecideNetGameEvent(end).action, NetGameEventAction::NotHandled) << "the master ignores the end";
    const auto started = Block(CVCMD_MASTER_SET, 60, 44, 3);
    end.ownIsMaster = false;
    end.data = started;
    EXPECT_EQ(DecideNetGameEvent(end).action, NetGameEventAction::NotHandled);
    // The state sits at offset 44, so a block of 20 bytes ends before it and there is nothing to
    // decide on.
    const std::vector<uint8_t> cut(20, 0);
    end.data = cut;
    EXPECT_EQ(DecideNetGameEvent(end).action, NetGameEventAction::NotHandled) << "a short block";

    struct Case
    {
        uint8_t state;
        NetGameEventAction action;
    };
    for (const Case c :
         {Case{0, NetGameEventAction::ChooseAssist}, Case{1, NetGameEventAction::AssistMessage},
          Case{5, NetGameEventAction::AssistMessage}, Case{9, NetGameEventAction::AssistMessage},
          Case{7, NetGameEventAction::Consumed}})
    {
        auto block = Block(CVCMD_ASSIST_RES, 28, 24, c.state);
        NetGameEventInput assist;
        assist.code = CVCMD_ASSIST_RES;
        assist.data = block;
        EXPECT_EQ(DecideNetGameEvent(assist).action, c.action) << int(c.state);
    }
    NetGameEventInput other;
    other.code = CVCMD_GAMESTART;
    EXPECT_EQ(DecideNetGameEvent(other).action, NetGameEventAction::NotHandled);
}

TEST(NetChatLog, KeepsLinesBelowTheLimitAndReopensWithThem)
{
    testsupport::TempFolder dir;
    const std::string path = (dir.Path() / "Alice.LOG").string();
    CNetChatLog off;
    EXPECT_TRUE(off.Open(path, false));
    // A log that is off accepts lines and reports success, so a caller need not ask first whether
    // it is on.
    EXPECT_TRUE(off.Append("Bob", "nothing is written"));
    EXPECT_FALSE(std::filesystem::exists(path));

    CNetChatLog log;
    ASSERT_TRUE(log.Open(path, true));
    ASSERT_TRUE(log.Append("Bob", "hi"));
    ASSERT_TRUE(log.Append("Carol", "hello"));
    // Total counts the separator and the newline too: 8 bytes for Bob's line and 13 for Carol's,
    // 21 in all.
    EXPECT_EQ(log.Total(), std::string("Bob>>hi\nCarol>>hello\n").size());
    log.Close();

    CNetChatLog again;
    ASSERT_TRUE(again.Open(path, true));
    ASSERT_EQ(again.Lines().size(), 2u);
    // Lines past the limit push the oldest out and the file is rewritten.
    const std::string text(990, 'x');
    // Each line takes 6 + 990 + 1 = 997 bytes, so the 60 come to 59820, enough to push out Bob's
    // and Carol's.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(again.Append("Dave", text));
    EXPECT_LT(again.Total(), CNetChatLog::kLimit);
    EXPECT_EQ(again.Lines().front().substr(0, 6), "Dave>>");
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.size(), again.Total());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    CNetChatLog blocked;
    EXPECT_FALSE(blocked.Open((dir.Path() / "missing" / "x.LOG").string(), true));
    EXPECT_FALSE(blocked.IsOn());
}

TEST(NetChatLog, AHugeOrStrangeLogIsReadOnlyAsFarAsTheLimit)
{
    testsupport::TempFolder dir;
    // Four times the limit: only the newest whole lines are taken.
    const std::string path = (dir.Path() / "Big.LOG").string();
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 4000; ++i)
            out << "Eve>>line " << 10000 + i << " " << std::string(40, 'y') << '\n';
    }
    CNetChatLog big;
    ASSERT_TRUE(big.Open(path, true));
    EXPECT_LT(big.Total(), CNetChatLog::kLimit);
    // A line here is 57 bytes, so keeping whole lines leaves a gap of about one line at most below
    // the limit; 100 allows for that.
    EXPECT_GT(big.Total(), CNetChatLog::kLimit - 100);
    EXPECT_EQ(big.Lines().back().substr(0, 15), "Eve>>line 13999");
    EXPECT_EQ(big.Lines().front().substr(0, 10), "Eve>>line ");
    // A FIFO or a folder in the log's place turns the log off instead of hanging.
    const std::string fifo = (dir.Path() / "Fifo.LOG").string();
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, which nobody
    // does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir.Path() / "Dir.LOG");
    for (const std::string& strange : {fifo, (dir.Path() / "Dir.LOG").string()})
    {
        SCOPED_TRACE(strange);
        CNetChatLog log;
        EXPECT_FALSE(log.Open(strange, true));
        EXPECT_FALSE(log.IsOn());
    }
}
} // namespace
