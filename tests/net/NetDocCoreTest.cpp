/*
 * Tests CNetDocCore against a recording host: each call the core makes on the host becomes a line
 * in a log, and questions get a preset answer. The session tests build a fresh host and core, set
 * mode, phase and role by hand, then leave a lobby or game or feed in a session command. They then
 * read the log together with the core's nextMode, phase and gameType. The last test needs no core
 * object, as it checks the static parser for a lobby launch on the command line.
 */
#include "net/NetDocCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A document that records what the core asked it to do.
class CRecordingDoc : public INetDocHost
{
public:
    bool Ask(const std::string& text) override
    {
        // The question is logged before the preset answer is returned, so a refused question still
        // leaves its entry.
        log.push_back("ask:" + text);
        return answer;
    }
    void ShowThroughSession(const std::string& text, bool box) override
    {
        // The prefix records the box flag, so a test that expects "box:" plus a text also fails
        // when the right text came as a notice.
        log.push_back((box ? "box:" : "notice:") + text);
    }
    // The prefix of its own separates a text shown without the session from one shown through it.
    void ShowPlain(const std::string& text) override { log.push_back("plain:" + text); }
    void SetLobbyHint(const std::string&) override { log.push_back("hint"); }
    void DisconnectSession() override { log.push_back("disconnect"); }
    void NetDelete(bool) override { log.push_back("netdelete"); }
    void EndEngineGame() override { log.push_back("endgame"); }
    void CloseChatBar() override { log.push_back("closechat"); }
    void CloseSessionNotice() override { log.push_back("closenotice"); }
    void EndAll() override { log.push_back("endall"); }
    void EndLocalGame() override { log.push_back("endlocal"); }
    void ReturnToLobby() override { log.push_back("returntolobby"); }
    bool RequestAgent(uint32_t player) override
    {
        // Logged whatever agentOk says: an "agent:" entry proves the request was made, not that it
        // was granted.
        log.push_back("agent:" + std::to_string(player));
        return agentOk;
    }
    bool IsOwnPlayerMaster() const override { return master; }
    // With own id 10 and host id 1, a record from 1 comes from the session's host, and one from 20
    // from some other player.
    uint32_t OwnId() const override { return 10; }
    uint32_t HostId() const override { return 1; }
    bool HasOwnPlayer() const override { return true; }
    std::string PlayerName(uint32_t) override { return "Bob"; }

    bool Logged(const std::string& entry) const
    {
        // Compares whole entries, prefix included, and says nothing of their order or number.
        // Tests that care about those compare the log itself.
        for (const std::string& e : log)
            if (e == entry)
                return true;
        return false;
    }

    bool answer = true;
    bool agentOk = true;
    bool master = false;
    std::vector<std::string> log;
};

// The message only points into the block, so the caller must keep the block alive and unresized
// until the core has handled it. The non-const reference also stops a temporary from being passed.
CVNETMSG Record(uint32_t from, std::vector<uint8_t>& block, uint32_t phase = 0)
{
    CVNETMSG msg{};
    msg.from = from;
    msg.data = block.data();
    msg.size = static_cast<uint32_t>(block.size());
    msg.phase = phase;
    return msg;
}

TEST(NetDocCore, JoinRefusalsShowTheirTextAndLeaveExceptForAGroupFailure)
{
    struct Row
    {
        uint32_t reason;
        const char* text;
        bool leaves;
    };
    // Reason 8 is the one row that stays where it is. Reason 0 leaves like the others but has no
    // text to show.
    const std::vector<Row> rows = {
        {1, "ﾎｽﾄへの接続が拒否されました。", true},
        {2, "ﾎｽﾄへの接続が拒否されました。\n他のﾌﾟﾚｲﾔｰのｷｬﾗｸﾀｰ名と重複しています。", true},
        {4, "パスワードが不正です。ホストに接続できません。", true},
        {8, "マスタープレイヤー側で致命的なエラーが発生しました。フリープレイヤーに戻ります。", false},
        {9, "ホストに登録されていません。ホストに接続できません。", true},
        {10, "ホストの停止時間が近づいています。ホストに接続できません。", true},
        {11,
         "このアドレスから作成できる新しいキャラクターの数を超えました。\n"
         "しばらく時間をおいてから接続してください。",
         true},
        {0, "", true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.reason);
        CRecordingDoc doc;
        CNetDocCore core(doc);
        core.mode = CNetDocCore::kModeLobby;
        core.phase = 1;
        std::vector<uint8_t> block(28, 0);
        block[0] = CVCMD_REJECT;
        // The reason is read from offset 24. One byte is enough for values up to 11, and the zeros
        // in bytes 25 to 27 keep a four-byte little-endian read equal to it.
        block[24] = static_cast<uint8_t>(r.reason);
        core.OnConnectingCommand(CVCMD_REJECT, Record(1, block));
        // Only the first entry counts, so calls after the box are allowed. With an empty text the
        // expected value is an empty string, which no log entry can be, so reason 0 must log
        // nothing at all.
        EXPECT_EQ(doc.log.empty() ? std::string() : doc.log[0], *r.text ? std::string("box:") + r.text : "");
        // A refusal that does not leave must keep the phase 1 set above.
        EXPECT_EQ(core.phase, r.leaves ? 6 : 1);
        if (r.leaves)
        {
            EXPECT_EQ(core.nextMode, CNetDocCore::kModeMenu);
        }
    }
}

TEST(NetDocCore, LeavingTheLobbyGoesWhereItsKindSays)
{
    struct Row
    {
        int kind;
        bool lobbyLaunched;
        uint32_t command;
        int nextMode;
        int phase;
        int gameType;
    };
    // Kind 2 returns to the menus unless the program was launched from a lobby, and then it ends.
    // For kind 3 the command picks the role in the game: GAMESTART_RES gives the host's, GAMESTART
    // and WATCH_RES the guest's.
    const std::vector<Row> rows = {
        {0, false, 0, CNetDocCore::kModeEnd, 6, CNetDocCore::kGameHost},
        {2, false, 0, CNetDocCore::kModeMenu, 6, CNetDocCore::kGameHost},
        {2, true, 0, CNetDocCore::kModeEnd, 6, CNetDocCore::kGameHost},
        {3, false, CVCMD_GAMESTART, CNetDocCore::kModeGame, 6, CNetDocCore::kGameGuest},
        {3, false, CVCMD_GAMESTART_RES, CNetDocCore::kModeGame, 6, CNetDocCore::kGameHost},
        {3, false, CVCMD_WATCH_RES, CNetDocCore::kModeGame, 6, CNetDocCore::kGameGuest},
        {4, false, 0, CNetDocCore::kModeStart, 2, CNetDocCore::kGameHost},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.kind);
        CRecordingDoc doc;
        CNetDocCore core(doc);
        core.mode = CNetDocCore::kModeLobby;
        core.phase = 2;
        core.lobbyLaunched = r.lobbyLaunched;
        core.LeaveNetLobby(r.kind, r.command);
        EXPECT_EQ(core.nextMode, r.nextMode);
        EXPECT_EQ(core.phase, r.phase);
        EXPECT_EQ(core.gameType, r.gameType);
    }
    // Kind 1 asks first; No stays in the lobby.
    CRecordingDoc doc;
    doc.answer = false;
    CNetDocCore core(doc);
    core.mode = CNetDocCore::kModeLobby;
    core.gameType = CNetDocCore::kGameGuest;
    core.LeaveNetLobby(1);
    EXPECT_TRUE(doc.Logged("ask:ﾎｽﾄとの接続を解除しますか？"));
    EXPECT_EQ(core.phase, 2);
}

// The question before leaving is the session's host's or a guest's, whoever
// runs the group's game: a guest chosen as master ends its own connection to
// the host, and a host whose player joined another's group still ends its
// clients'.
TEST(NetDocCore, TheLeaveQuestionFollowsWhoHostsTheSessionNotWhoRunsTheGame)
{
    // Both texts carry the log's "ask:" prefix, so they can be compared with entries directly.
    constexpr const char* kAskHost = "ask:ｸﾗｲｱﾝﾄとの接続を解除しますか？";
    constexpr const char* kAskGuest = "ask:ﾎｽﾄとの接続を解除しますか？";
    struct Row
    {
        const char* who;
        bool sessionHost;
        uint32_t gameStart; // how the player's group game began
        const char* question;
    };
    // The first and third rows matter most: there the role in the session and the role in the
    // group's game are opposite.
    const std::vector<Row> rows = {
        {"a guest chosen as master", false, CVCMD_GAMESTART_RES, kAskGuest},
        {"a guest in another's group", false, CVCMD_GAMESTART, kAskGuest},
        {"the host's player in a guest's group", true, CVCMD_GAMESTART, kAskHost},
        {"the host's player as master", true, CVCMD_GAMESTART_RES, kAskHost},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.who);
        CRecordingDoc doc;
        // Answering No keeps the core from leaving, so the same core can be asked a second time
        // from the lobby.
        doc.answer = false;
        CNetDocCore core(doc);
        core.sessionHost = r.sessionHost;
        core.gameType = r.sessionHost ? CNetDocCore::kGameHost : CNetDocCore::kGameGuest;
        core.mode = CNetDocCore::kModeLobby;
        core.phase = CNetDocCore::kInLobby;
        // Starting the game sets gameType from the command and asks nothing. In the first row it
        // turns from guest to host, so a question chosen by gameType would show the wrong text.
        core.LeaveNetLobby(CNetDocCore::kLeaveGameStarts, r.gameStart);
        // In the game, then back in the lobby after it.
        core.mode = CNetDocCore::kModeGame;
        core.phase = CNetDocCore::kNetGameRun;
        core.LeaveNetGame(CNetDocCore::kLeaveAsk, CNetDocCore::kNetGameEnd);
        core.mode = CNetDocCore::kModeLobby;
        core.phase = CNetDocCore::kInLobby;
        core.LeaveNetLobby(CNetDocCore::kLeaveAsk);
        // Comparing the whole log proves one question for each refused leave, and no disconnect or
        // other call beside them.
        EXPECT_EQ(doc.log, (std::vector<std::string>{r.question, r.question}));
    }
}

TEST(NetDocCore, ALobbyLaunchedGuestThatLosesItsHostShutsDownWithAPlainBox)
{
    CRecordingDoc doc;
    CNetDocCore core(doc);
    core.mode = CNetDocCore::kModeLobby;
    core.phase = 2;
    core.gameType = CNetDocCore::kGameGuest;
    core.lobbyLaunched = true;
    std::vector<uint8_t> block(28, 0);
    // Returns true for this lobby-launched guest; the next test expects false from one that was
    // not launched that way.
    EXPECT_TRUE(core.OnSessionCommand(CVCMD_DELPLAYER, Record(1, block)));
    // The order is part of the check: the notice is closed and everything ended before the text
    // appears, so it has to be the plain kind that does not go through the session.
    EXPECT_EQ(doc.log, (std::vector<std::string>{"closenotice", "endall", "plain:ﾎｽﾄ側から接続が解除されました。"}));
}

TEST(NetDocCore, AGuestThatLosesItsHostReturnsToTheMenus)
{
    CRecordingDoc doc;
    CNetDocCore core(doc);
    core.mode = CNetDocCore::kModeGame;
    core.phase = 2;
    core.gameType = CNetDocCore::kGameGuest;
    std::vector<uint8_t> block(28, 0);
    EXPECT_FALSE(core.OnSessionCommand(CVCMD_DELPLAYER, Record(1, block)));
    EXPECT_TRUE(doc.Logged("box:ﾎｽﾄ側から接続が解除されました。"));
    EXPECT_TRUE(doc.Logged("disconnect"));
    EXPECT_EQ(core.nextMode, CNetDocCore::kModeMenu);
}

// A guest chosen as its group's master is still the session's guest: when
// the host goes, it ends its session as any guest does, and is never asked
// whether to end a host it is not.
TEST(NetDocCore, AMasterGuestThatLosesItsHostReturnsToTheMenus)
{
    struct Row
    {
        uint32_t code;
        uint32_t from;
        bool lobbyLaunched;
    };
    // The first two rows are the host going, by either command. In the third a player other than
    // the host leaves, so only the absence of the question about ending the host is checked.
    for (const Row& r : {Row{CVCMD_HOSTENDED, 1, false}, Row{CVCMD_DELPLAYER, 1, false},
                         Row{CVCMD_DELPLAYER, 20, true}})
    {
        SCOPED_TRACE(std::to_string(r.code) + " from " + std::to_string(r.from));
        CRecordingDoc doc;
        CNetDocCore core(doc);
        core.mode = CNetDocCore::kModeLobby;
        core.phase = CNetDocCore::kInLobby;
        core.lobbyLaunched = r.lobbyLaunched;
        // Makes the guest its group's master: gameType becomes the host's, though the session
        // still belongs to player 1.
        core.LeaveNetLobby(CNetDocCore::kLeaveGameStarts, CVCMD_GAMESTART_RES);
        core.mode = CNetDocCore::kModeGame;
        core.phase = CNetDocCore::kNetGameRun;
        std::vector<uint8_t> block(28, 0);
        core.OnSessionCommand(r.code, Record(r.from, block));
        for (const std::string& entry : doc.log)
            EXPECT_EQ(entry.find("ホストを終了"), std::string::npos) << entry;
        if (r.from == 1)
        {
            EXPECT_TRUE(doc.Logged("box:ﾎｽﾄ側から接続が解除されました。"));
            EXPECT_EQ(core.nextMode, CNetDocCore::kModeMenu);
        }
    }
}

TEST(NetDocCore, APlayerWhoIsNotMasterWaitsForTheMasterAfterADeparture)
{
    CRecordingDoc doc;
    CNetDocCore core(doc);
    core.mode = CNetDocCore::kModeGame;
    core.phase = 2;
    core.gameType = CNetDocCore::kGameGuest;
    std::vector<uint8_t> block(28, 0);
    core.OnSessionCommand(CVCMD_DELMEMBER, Record(20, block, 8));
    // Bob is the name the recording host gives for every id. The text must come as a notice, not a
    // box.
    EXPECT_TRUE(doc.Logged("notice:プレイヤー[Bob]の接続が解除されました。マスターの指示を待ちます。"));
    EXPECT_EQ(core.nextMode, CNetDocCore::kModeGame);
    EXPECT_EQ(core.phase, 9);
}

TEST(NetDocCore, TheMasterChoosesBetweenAProxyAndEndingTheGame)
{
    // One flag is both the master's answer and the expected outcome. Yes requests an agent for
    // departed player 20 and waits in phase 9, as a player who is not master does; No requests
    // none and heads for the lobby in phase 12.
    for (bool proxy : {true, false})
    {
        SCOPED_TRACE(proxy);
        CRecordingDoc doc;
        doc.master = true;
        doc.answer = proxy;
        CNetDocCore core(doc);
        core.mode = CNetDocCore::kModeGame;
        core.phase = 2;
        std::vector<uint8_t> block(28, 0);
        core.OnSessionCommand(CVCMD_DELMEMBER, Record(20, block, 8));
        EXPECT_EQ(doc.Logged("agent:20"), proxy);
        EXPECT_EQ(core.phase, proxy ? 9 : 12);
        EXPECT_EQ(core.nextMode, proxy ? CNetDocCore::kModeGame : CNetDocCore::kModeLobby);
    }
}

TEST(NetDocCore, AReceiveErrorEndsTheSessionWithItsText)
{
    CRecordingDoc doc;
    CNetDocCore core(doc);
    core.mode = CNetDocCore::kModeLobby;
    core.phase = 2;
    // This block stops at 24 bytes, so it has no field at offset 24 such as a refusal carries, and
    // the command must be handled without one.
    std::vector<uint8_t> block(24, 0);
    core.OnSessionCommand(CVCMD_RECVERROR, Record(0, block));
    EXPECT_TRUE(doc.Logged("box:通信ﾃﾞｰﾀ受信ｴﾗｰ。接続を解除します。"));
    EXPECT_EQ(core.nextMode, CNetDocCore::kModeMenu);
}

TEST(NetDocCore, ALobbyLaunchComesOnTheCommandLine)
{
    struct Row
    {
        const char* line;
        CNetDocCore::LobbyLaunch expected;
    };
    // The switch matches in either case. It counts only with create or join followed by both a
    // session and a player: the third line lacks the player and the fourth uses another verb, so
    // neither is a lobby launch.
    for (const Row& r : std::vector<Row>{{"tilvar /LOBBY create Table1 Alice", CNetDocCore::kLobbyCreate},
                                         {"tilvar /lobby join Table1 Bob", CNetDocCore::kLobbyJoin},
                                         {"tilvar /LOBBY join Table1", CNetDocCore::kNotLobbied},
                                         {"tilvar /LOBBY watch Table1 Bob", CNetDocCore::kNotLobbied},
                                         {"tilvar", CNetDocCore::kNotLobbied}})
    {
        SCOPED_TRACE(r.line);
        std::string session;
        std::string player;
        EXPECT_EQ(CNetDocCore::CheckLobbyLaunch(r.line, &session, &player), r.expected);
    }
}
} // namespace
