// Whole network matches in one process: a master engine and three guest
// engines, each with its own network role, joined by an in-memory router
// that stamps the sender and reports each delivery as the library does.

#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "game/TakuGame.h"
#include "modules/netlib/CvNet.h"
#include "net/GamePacket.h"
#include "net/GamePayloads.h"
#include "net/NetEngineRole.h"
#include "picture/FacePack.h"
#include "platform/Clock.h"
#include "records/AppSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"

namespace
{
constexpr uint32_t kGroup = 100;
constexpr uint32_t kLobbyHost = 99;
constexpr uint32_t kMaster = 1;

class CRouter;

// One machine's side of the session.
class CFakeSession : public INetRoleSession
{
public:
    CFakeSession(CRouter& router, uint32_t id) : m_Router(router), m_Id(id) {}

    uint32_t GetOwnId() override { return m_Id; }
    uint32_t GetMasterId() override;
    uint32_t GetGroupId() override { return kGroup; }
    uint32_t GetHostId() override;
    bool IsHostSession() override { return GetHostId() == m_Id; }
    bool HostRuleUse() override;
    bool GetSeat(int j, uint32_t& id, bool& human) override;
    bool GetPlayerChara(uint32_t id, CPdatDoc& chara) override;
    bool IsProxyPlayer(uint32_t id) override;
    std::optional<uint32_t> GetWatchedPlayer() override;
    bool SendPacket(uint32_t to, std::span<const uint8_t> packet) override;
    bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) override
    {
        if (m_Inbox.empty())
            return false;
        from = m_Inbox.front().first;
        packet = std::move(m_Inbox.front().second);
        m_Inbox.pop_front();
        return true;
    }
    bool AddVsHumanRecord(const NetPersonalResult&) override { return false; }
    void Log(int, const std::string&) override {}
    // The machine shows its own player's face, a picture of its id that
    // does not pack (so it travels raw, in 33 chunks); a computer's face
    // packs small.
    bool GetFacePicture(int slot, std::vector<uint8_t>& picture) override;
    void ShowFacePicture(int slot, std::span<const uint8_t> picture) override
    {
        shown[static_cast<std::size_t>(slot)].assign(picture.begin(), picture.end());
        ++showCount[static_cast<std::size_t>(slot)];
    }

    CRouter& m_Router;
    uint32_t m_Id;
    CNetEngineRole* m_pRole = nullptr;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> m_Inbox;
    std::array<std::vector<uint8_t>, 4> shown;
    std::array<int, 4> showCount{};
};

// The face a machine of this id shows for its own player: noise that does
// not pack.
std::vector<uint8_t> FaceOf(uint32_t id)
{
    std::vector<uint8_t> face(kFaceBytes);
    uint32_t x = id * 2654435761u + 1;
    for (auto& b : face)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return face;
}

class CRouter
{
public:
    // Seat j holds member ids[j]; an id of 0 or above 10 is a computer.
    std::array<uint32_t, 4> seats{1, 2, 3, 4};
    uint32_t master = kMaster;
    // The lobby host: a machine of its own, or one of the players.
    uint32_t lobbyHost = kLobbyHost;
    std::vector<CFakeSession*> machines;
    std::vector<NetPersonalResult> results;
    // A machine that is gone receives nothing more.
    std::set<uint32_t> gone;
    // Proxies the library seated for players who left.
    std::set<uint32_t> proxies;
    // Players whose characters think by their statistics.
    std::set<uint32_t> statisticsThinkers;
    // The player each spectator chose to watch.
    std::map<uint32_t, uint32_t> watching;
    // Forged packets a test slips in front of the master's.
    std::function<void(uint32_t to, std::span<const uint8_t>)> onSend;
    // The rule of a lobby host that sets its groups' matches: it answers a
    // master's request with it and its end marker.
    std::optional<RuleRecord> lobbyRule;

    void Deliver(uint32_t from, uint32_t to, std::span<const uint8_t> packet,
                 uint32_t notice = CVCMD_GAMEPACKET)
    {
        for (CFakeSession* m : machines)
        {
            if (gone.count(m->m_Id) || (to != kGroup && to != m->m_Id))
                continue;
            m->m_Inbox.emplace_back(from, std::vector<uint8_t>(packet.begin(), packet.end()));
            m->m_pRole->OnSessionEvent(notice, from, {});
        }
    }

    bool Send(uint32_t from, uint32_t to, std::span<const uint8_t> packet)
    {
        if (gone.count(from))
            return false;
        if (onSend)
            onSend(to, packet);
        if (to == kLobbyHost)
        {
            auto view = ParseNetPacket(packet);
            if (view && view->command == kNetCmdHost && view->code == NMSG_PERSONAL_RESULT)
                if (auto result = UnpackPersonalResult(view->payload))
                    results.push_back(*result);
            if (view && view->command == kNetCmdHost && view->code == NMSG_HOST_REQ && lobbyRule)
                if (auto request = UnpackHostRequest(view->payload))
                {
                    Deliver(kLobbyHost, request->group,
                            BuildNetPacket(kNetCmdHost, NMSG_RULE, PackRule({*lobbyRule, "LOBBY"})),
                            CVCMD_HOSTPACKET);
                    Deliver(kLobbyHost, request->master, BuildNetPacket(kNetCmdHost, NMSG_HOST_DATA_END, {}),
                            CVCMD_HOSTPACKET);
                }
            return true;
        }
        Deliver(from, to, packet);
        std::array<uint8_t, 28> done{};
        done[8] = static_cast<uint8_t>(to);
        for (CFakeSession* m : machines)
            if (m->m_Id == from)
                m->m_pRole->OnSessionEvent(CVCMD_GAMEPACKET_SENT, from, done);
        return true;
    }
};

uint32_t CFakeSession::GetMasterId() { return m_Router.master; }
uint32_t CFakeSession::GetHostId() { return m_Router.lobbyHost; }
bool CFakeSession::HostRuleUse() { return m_Router.lobbyRule.has_value(); }

bool CFakeSession::GetSeat(int j, uint32_t& id, bool& human)
{
    if (j < 0 || j > 3)
        return false;
    id = m_Router.seats[static_cast<std::size_t>(j)];
    human = id >= 1 && id <= 10;
    if (!human)
        id = 50 + static_cast<uint32_t>(j);
    return true;
}

bool CFakeSession::GetPlayerChara(uint32_t id, CPdatDoc& chara)
{
    chara.LoadDefaultChara();
    chara.SetCharaName("Player" + std::to_string(id));
    // The substitute's character has a face of its own.
    if (id == 6)
        chara.SetFaceName("U09");
    if (m_Router.statisticsThinkers.count(id))
        chara.m_ThinkKind = 1;
    return true;
}

bool CFakeSession::IsProxyPlayer(uint32_t id) { return m_Router.proxies.count(id) != 0; }

std::optional<uint32_t> CFakeSession::GetWatchedPlayer()
{
    const auto it = m_Router.watching.find(m_Id);
    return it == m_Router.watching.end() ? std::nullopt : std::optional<uint32_t>(it->second);
}

bool CFakeSession::GetFacePicture(int slot, std::vector<uint8_t>& picture)
{
    uint32_t id = 0;
    bool human = false;
    if (!GetSeat(slot, id, human))
        return false;
    if (id == m_Id)
        picture = FaceOf(m_Id);
    else if (!human)
        picture.assign(kFaceBytes, static_cast<uint8_t>(slot + 1));
    else
        return false;
    return true;
}

bool CFakeSession::SendPacket(uint32_t to, std::span<const uint8_t> packet)
{
    return m_Router.Send(m_Id, to, packet);
}

// A headless machine: its own roles, its network role and its engine, the
// user in automatic play, a short east round on the master's table.
class CMachine : public CHeadlessHost
{
public:
    CMachine(CRouter& router, uint32_t id, CCharCatalog& catalog)
        : m_Session(router, id), m_Role(m_Session, m_pEngine)
    {
        m_Session.m_pRole = &m_Role;
        SetCharCatalog(&catalog);
        m_Engine =
            std::make_unique<CEngineUnderTest>(CEngineHost(*this, *this, *this, *this, *this, *this, m_Role));
        m_pEngine = m_Engine.get();
        router.machines.push_back(&m_Session);
    }

    EngineDebugState GetDebugState() override
    {
        EngineDebugState state;
        state.loaded = true;
        state.dealerEdit = 1;
        state.startRound = m_nStartRound;
        return state;
    }
    void DebugOyaEdit(CTaku&, int& dealer) override
    {
        dealer = 0;
        m_pEngine->GetTable()->SetMatchType(2);
        m_pEngine->GetTable()->SetHandsPerWind(1);
    }
    bool AskSaveVsRecord() override { return true; }
    bool IsMainWindowMinimised() override { return false; }
    // The round strip names a wind.
    void DrawRoundInfo(int windRound, int, int, int, int) override { m_StripWinds.insert(windRound); }
    // As on a screen, the panels are made again from the characters' own
    // faces: what the network showed on them is gone.
    void RebuildFacePanels() override
    {
        CHeadlessHost::RebuildFacePanels();
        for (auto& face : m_Session.shown)
            face.clear();
    }
    // The opening shows the players' plates once it is over: the faces they
    // showed then.
    void ShowNamePlate(int pos, int show) override
    {
        if (pos == kNoPosition && show && !m_PlateFaces)
            m_PlateFaces = m_Session.shown;
    }
    void ShowFacePanel(int pos, int mode) override
    {
        CHeadlessHost::ShowFacePanel(pos, mode);
        m_nFacePanels |= pos == kNoPosition ? 0xF : 1 << (pos & 3);
    }

    bool Start(bool master)
    {
        m_pEngine->CreateRandom();
        m_pEngine->SeedRandom(static_cast<int>(m_Session.m_Id) * 7 + 1);
        m_pEngine->SetGameType(master ? kGameNetHost : kGameNetGuest, {}, {}, {});
        if (!m_pEngine->StartNewGame(1))
            return false;
        m_pEngine->NetSeats().SetProxyPlay(1);
        return true;
    }

    CFakeSession m_Session;
    CGameEngine* m_pEngine = nullptr;
    CNetEngineRole m_Role;
    std::unique_ptr<CEngineUnderTest> m_Engine;
    bool m_bEnded = false;
    // The master's match starts so many hands on (4: the second wind).
    int m_nStartRound = 0;
    std::set<int> m_StripWinds;
    std::optional<std::array<std::vector<uint8_t>, 4>> m_PlateFaces;
    // The positions whose face panel was shown, and which of them were by
    // the end of the frame the plates came in (-1 before).
    int m_nFacePanels = 0;
    int m_nFacePanelsWithPlates = -1;
};

class NetEngineMatch : public enginetest::EngineFixture
{
protected:
    // Runs every machine a frame at a time until all have ended or the
    // frame limit is reached; true when all ended.
    bool Play(std::vector<std::unique_ptr<CMachine>>& machines, long limit = 3000000)
    {
        for (long frame = 0; frame < limit; ++frame)
        {
            bool all = true;
            for (auto& m : machines)
            {
                if (m->m_bEnded || m_Router.gone.count(m->m_Session.m_Id))
                    continue;
                all = false;
                int redrawn = 0;
                int ended = 0;
                m->m_pEngine->RunFrame(redrawn, ended);
                if (ended || !m->m_pEngine->IsRunning())
                    m->m_bEnded = true;
            }
            if (all)
                return true;
        }
        for (auto& m : machines)
            std::printf("machine %u: phase %d step %d ended %d sync %d reply %d\n", m->m_Session.m_Id,
                        m->m_pEngine->GetSeqPhase(), m->m_pEngine->GetPlaySteps().GetStep(),
                        m->m_bEnded ? 1 : 0, m->m_Role.GetUnit().IsSyncAwaited(0) ? 1 : 0,
                        m->m_Role.GetUnit().IsReplyAwaited(0) ? 1 : 0);
        return false;
    }

    // The first machine starts as the master, the next three as guests.
    static bool StartMatch(std::vector<std::unique_ptr<CMachine>>& machines)
    {
        if (!machines[0]->Start(true))
            return false;
        for (std::size_t i = 1; i < 4; ++i)
            if (!machines[i]->Start(false))
                return false;
        return true;
    }

    // Runs the machines until the master's table played its first hand.
    static bool PlayFirstHand(std::vector<std::unique_ptr<CMachine>>& machines)
    {
        const CTakuGame& table = *machines[0]->m_pEngine->GetTable();
        for (long frame = 0; frame < 3000000 && table.GetHandsPlayed() < 1; ++frame)
            for (auto& m : machines)
            {
                int redrawn = 0;
                int ended = 0;
                m->m_pEngine->RunFrame(redrawn, ended);
            }
        return table.GetHandsPlayed() >= 1;
    }

    static void RunFrames(std::vector<std::unique_ptr<CMachine>>& machines, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            for (auto& m : machines)
            {
                int redrawn = 0;
                int ended = 0;
                m->m_pEngine->RunFrame(redrawn, ended);
            }
    }

    std::vector<std::unique_ptr<CMachine>> MakeMachines(int count)
    {
        std::vector<std::unique_ptr<CMachine>> machines;
        for (int i = 1; i <= count; ++i)
            machines.push_back(std::make_unique<CMachine>(m_Router, static_cast<uint32_t>(i), m_catalog));
        return machines;
    }

    CRouter m_Router;
};

TEST_F(NetEngineMatch, FourMachinesPlayAMatchAndAgreeOnItsResult)
{
    auto machines = MakeMachines(4);
    // Without the below-zero end the match always reaches its south hand:
    // the computers' play differs with the machine's load, and a first hand
    // that took a player below zero ended the match in the east round.
    CAppSettings& settings = machines[0]->GetAppSettings();
    RuleRecord rule = settings.GetRule();
    rule.Dobon = 0;
    settings.SetRule(rule);
    ASSERT_TRUE(StartMatch(machines));
    ASSERT_TRUE(Play(machines));
    const MatchResultCopy& result = machines[0]->m_pEngine->View().GetMatchResult();
    int total = 0;
    for (int seat = 0; seat < 4; ++seat)
        total += result.GetFinalResult(seat);
    EXPECT_NE(result.GetRank(0) + result.GetRank(1) + result.GetRank(2) + result.GetRank(3), 0);
    for (std::size_t i = 1; i < machines.size(); ++i)
        EXPECT_EQ(machines[i]->m_pEngine->View().GetMatchResult(), result) << "machine " << i + 1;
    // Four people played: the master's question was answered with save and
    // the results went to the lobby host.
    ASSERT_EQ(m_Router.results.size(), 1u);
    std::set<std::string> names(m_Router.results[0].name.begin(), m_Router.results[0].name.end());
    EXPECT_EQ(names, (std::set<std::string>{"Player1", "Player2", "Player3", "Player4"}));
    (void)total;
    EXPECT_GE(machines[0]->m_pEngine->GetTable()->GetHandsPlayed(), 1);
    // Every table's score graph holds the master's hands: the same hand
    // counters (so the same round marks) and the same points.
    const CScoreHistory& history = machines[0]->m_pEngine->View().GetScoreHistory();
    EXPECT_GE(history.GetHandCounter(history.GetCount() - 1), 1) << "the south round was played";
    for (std::size_t i = 1; i < machines.size(); ++i)
        EXPECT_EQ(machines[i]->m_pEngine->View().GetScoreHistory(), history) << "machine " << i + 1;
}

// The yaku lists of a result travel apart from it, in chunks: each guest
// keeps those of the master, so that its result dialog lists the same yaku.
TEST_F(NetEngineMatch, GuestsKeepTheMastersYakuListsOfEachResult)
{
    auto machines = MakeMachines(4);
    ASSERT_TRUE(StartMatch(machines));
    const CGameEngine& master = *machines[0]->m_pEngine;
    // Each list as its count and the entries it counts.
    const auto listsOf = [](const CGameEngine& e, bool win)
    {
        std::vector<std::vector<uint8_t>> lists;
        for (int row = 0; row < 4; ++row)
        {
            const resultcopy::YakuListBytes& list =
                win ? e.View().GetWinYakuList(row) : e.View().GetDrawYakuList(row);
            const std::size_t count = std::min<std::size_t>(list[0] | list[1] << 8, 255);
            lists.emplace_back(list.begin(), list.begin() + 4 + 4 * static_cast<std::ptrdiff_t>(count));
        }
        return lists;
    };
    const auto hasEntries = [](const std::vector<std::vector<uint8_t>>& lists)
    { return std::any_of(lists.begin(), lists.end(), [](const auto& list) { return list.size() > 4; }); };
    int compared = 0;
    for (long frame = 0; frame < 3000000 && compared < 2 && master.IsRunning(); ++frame)
    {
        RunFrames(machines, 1);
        const bool win = master.GetSequence().GetResultKind() == 0;
        const auto expected = listsOf(master, win);
        if (!hasEntries(expected))
            continue;
        // The guests have the result once their lists are the master's.
        int frames = 0;
        const auto allHave = [&]
        {
            for (std::size_t i = 1; i < machines.size(); ++i)
                if (listsOf(*machines[i]->m_pEngine, win) != expected)
                    return false;
            return true;
        };
        while (!allHave() && frames < 2000)
        {
            RunFrames(machines, 1);
            ++frames;
            if (listsOf(master, win) != expected)
                break;
        }
        ASSERT_TRUE(allHave()) << "result " << compared + 1 << (win ? " (a win)" : " (a draw)");
        ++compared;
        // On to the next result.
        while (listsOf(master, win) == expected && master.IsRunning())
            RunFrames(machines, 1);
    }
    EXPECT_GE(compared, 1);
}

// The master sends a result's yaku lists ahead of the result, and only the
// result says whether they are a win's or an exhaustive draw's: whatever
// came before, each result keeps the lists sent with it.
TEST_F(NetEngineMatch, EachResultOnAGuestKeepsTheYakuListsSentAheadOfIt)
{
    CMachine guest(m_Router, 2, m_catalog);
    ASSERT_TRUE(guest.Start(false));
    const CGameEngine& e = *guest.m_pEngine;
    const auto deliver = [&](int code, const std::vector<uint8_t>& payload)
    {
        m_Router.Deliver(kMaster, kGroup, BuildNetPacket(kNetCmdGame, code, payload));
        for (int i = 0; i < 100 && !guest.m_Session.m_Inbox.empty(); ++i)
            guest.m_Role.NetIsBusy();
        ASSERT_TRUE(guest.m_Session.m_Inbox.empty()) << code;
    };
    // A result with one list of the given entries: the lists, then the result.
    const auto result = [&](bool win, std::vector<int32_t> entries)
    {
        deliver(NMSG_RESULTYAKUINIT, {});
        NetResultYaku chunk;
        chunk.entries = std::move(entries);
        deliver(NMSG_RESULTYAKU, PackResultYaku(chunk));
        deliver(win ? NMSG_AGARI : NMSG_HOANPAI,
                std::vector<uint8_t>(win ? resultcopy::kWinSize : resultcopy::kDrawSize));
    };
    const auto entries = [](const resultcopy::YakuListBytes& list)
    {
        std::vector<int32_t> out;
        const int count = list[0] | list[1] << 8;
        for (int i = 0; i < count && i < 255; ++i)
        {
            const std::size_t at = 4 + 4 * static_cast<std::size_t>(i);
            out.push_back(list[at] | list[at + 1] << 8 | list[at + 2] << 16 | list[at + 3] << 24);
        }
        return out;
    };
    // Yaku 7 (1 han) and 26 (2 han) of a win, the nagashi mangan (yaku 33,
    // a limit) of a draw.
    const std::vector<int32_t> win = {0x010007, 0x02001A};
    const std::vector<int32_t> otherWin = {0x010001};
    const std::vector<int32_t> draw = {0x010121};
    result(false, draw);
    EXPECT_EQ(entries(e.View().GetDrawYakuList(0)), draw);
    result(true, win);
    EXPECT_EQ(entries(e.View().GetWinYakuList(0)), win) << "a win after a draw";
    EXPECT_EQ(entries(e.View().GetDrawYakuList(0)), draw) << "the draw's lists stay the draw's";
    result(true, otherWin);
    EXPECT_EQ(entries(e.View().GetWinYakuList(0)), otherWin) << "a win after a win";
    result(false, {});
    EXPECT_TRUE(entries(e.View().GetDrawYakuList(0)).empty()) << "a draw after a win";
    EXPECT_EQ(entries(e.View().GetWinYakuList(0)), otherWin);
}

TEST_F(NetEngineMatch, ASpectatorJoiningAfterTheFirstHandIsCaughtUpAndEndsWithThePlayers)
{
    auto machines = MakeMachines(5);
    ASSERT_TRUE(StartMatch(machines));
    CMachine& spectator = *machines[4];
    std::vector<std::unique_ptr<CMachine>> players;
    for (std::size_t i = 0; i < 4; ++i)
        players.push_back(std::move(machines[i]));
    // The first hand is played without the spectator.
    ASSERT_TRUE(PlayFirstHand(players));
    ASSERT_TRUE(spectator.Start(false));
    EXPECT_EQ(spectator.m_pEngine->NetSeats().IsSpectator(), 1);
    players[0]->m_Role.OnSessionEvent(CVCMD_WATCH_RES, 5, {});
    players.push_back(std::move(machines[4]));
    ASSERT_TRUE(Play(players));
    EXPECT_EQ(players[4]->m_Role.GetUnit().GetSpectatorPhase(), 2);
    EXPECT_EQ(players[4]->m_pEngine->View().GetMatchResult(), players[0]->m_pEngine->View().GetMatchResult());
    EXPECT_EQ(players[0]->m_Role.GetUnit().GetSpectators(), std::vector<uint32_t>{5});
    // The master sent it every player's face, its own and those it received.
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(players[4]->m_Session.shown[slot], FaceOf(slot + 1)) << "slot " << slot;
    // Its score graph holds every hand of the match, those before it came in
    // too: the catch-up brought the history so far.
    const CScoreHistory& master = players[0]->m_pEngine->View().GetScoreHistory();
    const CScoreHistory& watched = players[4]->m_pEngine->View().GetScoreHistory();
    ASSERT_GE(master.GetCount(), 3);
    EXPECT_EQ(watched, master);
}

// A spectator is sent every face as soon as its watching is granted, before
// the master brings its table up to date: it never shows a person's plate
// without a face, whether it came before the first deal or in the middle of
// the match.
class SpectatorFaces : public NetEngineMatch, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SpectatorFaces, ShowBeforeTheTableIsCaughtUp)
{
    const bool afterTheFirstHand = GetParam();
    auto players = MakeMachines(4);
    ASSERT_TRUE(StartMatch(players));
    if (afterTheFirstHand)
    {
        ASSERT_TRUE(PlayFirstHand(players));
    }
    // The spectator's machine hears the group only from its grant on.
    players.push_back(std::make_unique<CMachine>(m_Router, 5, m_catalog));
    CMachine& spectator = *players[4];
    const auto everyFace = [&]
    {
        for (uint32_t slot = 0; slot < 4; ++slot)
            if (spectator.m_Session.shown[slot] != FaceOf(slot + 1))
                return false;
        return true;
    };
    // Its table starts, the master grants its watching: every face shows
    // before the master sends it anything of the table.
    const auto watch = [&]
    {
        ASSERT_TRUE(spectator.Start(false));
        players[0]->m_Role.OnSessionEvent(CVCMD_WATCH_RES, 5, {});
        int frames = 0;
        for (; frames < 100000 && spectator.m_Role.GetUnit().GetSpectatorPhase() == 0 && !everyFace();
             ++frames)
            RunFrames(players, 1);
        EXPECT_TRUE(everyFace()) << "after " << frames << " frames, in the spectator's phase "
                                 << spectator.m_Role.GetUnit().GetSpectatorPhase();
        // It is caught up afterwards as before, and keeps the faces.
        for (; frames < 200000 && spectator.m_Role.GetUnit().GetSpectatorPhase() < 2; ++frames)
            RunFrames(players, 1);
        EXPECT_EQ(spectator.m_Role.GetUnit().GetSpectatorPhase(), 2);
        EXPECT_TRUE(everyFace());
    };
    watch();
    // It stops watching and comes back in the same match: its new table is
    // sent every face again.
    players[0]->m_Role.OnSessionEvent(CVCMD_WATCHEND, 5, {});
    spectator.m_pEngine->EndGame();
    RunFrames(players, 20);
    SCOPED_TRACE("watching again");
    watch();
}

INSTANTIATE_TEST_SUITE_P(Grants, SpectatorFaces, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& grant)
                         { return grant.param ? "AfterTheFirstHand" : "BeforeTheFirstDeal"; });

// A spectator sees the table from the side of the player it chose to watch:
// that player's seat at the bottom, the others round the table as the
// master's table seats them. It may come in before the first deal or after
// the first hand; either way the master's catch-up tells it the seating.
struct CViewpointCase
{
    uint32_t watched;
    bool afterTheFirstHand;
    int bottomSlot;
    const char* why;
};

class SpectatorViewpoint : public NetEngineMatch, public ::testing::WithParamInterface<CViewpointCase>
{
};

TEST_P(SpectatorViewpoint, TheChosenPlayersSeatIsAtTheBottom)
{
    const CViewpointCase& c = GetParam();
    SCOPED_TRACE(c.why);
    m_Router.watching[5] = c.watched;
    auto machines = MakeMachines(5);
    ASSERT_TRUE(StartMatch(machines));
    std::vector<std::unique_ptr<CMachine>> players;
    for (std::size_t i = 0; i < 4; ++i)
        players.push_back(std::move(machines[i]));
    if (c.afterTheFirstHand)
    {
        ASSERT_TRUE(PlayFirstHand(players));
    }
    players.push_back(std::move(machines[4]));
    CMachine& master = *players[0];
    CMachine& spectator = *players[4];
    ASSERT_TRUE(spectator.Start(false));
    master.m_Role.OnSessionEvent(CVCMD_WATCH_RES, 5, {});
    ASSERT_TRUE(Play(players));
    ASSERT_EQ(spectator.m_Role.GetUnit().GetSpectatorPhase(), 2);
    const CGameEngine& watched = *spectator.m_pEngine;
    const CGameEngine& table = *master.m_pEngine;
    EXPECT_EQ(watched.Seats().GetPlayerAtPos(0), c.bottomSlot);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(watched.Seats().PlayerToSeat(slot), table.Seats().PlayerToSeat(slot)) << "slot " << slot;
    // Round the table in the master's order, from the chosen player's seat.
    const int bottomSeat = table.Seats().PlayerToSeat(c.bottomSlot);
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_EQ(watched.Seats().GetSeatAtPos(pos), (bottomSeat + pos) % 4) << "position " << pos;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SpectatorViewpoint,
    ::testing::Values(CViewpointCase{3, true, 2, "a guest, chosen after the first hand"},
                      CViewpointCase{4, false, 3, "a guest, chosen before the first deal"},
                      CViewpointCase{1, true, 0, "the master"},
                      CViewpointCase{8, true, 0, "a player no longer seated: the master's side"}));

// A game packet that comes to a guest between two matches from a player of
// neither group belongs to no match: when its sender becomes the master of
// the guest's next group, that match plays as any other. Kept, it was read
// as the new master's first message, here the match's end.
TEST_F(NetEngineMatch, APacketThatCameBetweenMatchesIsNotTheNextMastersFirst)
{
    std::vector<std::unique_ptr<CMachine>> machines;
    for (const uint32_t id : {7u, 2u, 3u, 4u})
        machines.push_back(std::make_unique<CMachine>(m_Router, id, m_catalog));
    m_Router.Deliver(7, 2, BuildNetPacket(kNetCmdGame, NMSG_HANCHANEND, {}));
    m_Router.master = 7;
    m_Router.seats = {7, 2, 3, 4};
    ASSERT_TRUE(StartMatch(machines));
    EXPECT_TRUE(PlayFirstHand(machines));
}

// A lobby host that plays is a member of a group whose master already
// sends the first packets of the match while the host's own game has not
// begun. Another master's request for the host's data comes behind them:
// the host's service has it at once, and the match plays on the packets
// kept for it.
TEST_F(NetEngineMatch, ALobbyHostThatPlaysServesARequestThatCameBehindItsMatchsFirstPackets)
{
    m_Router.lobbyHost = 2;
    auto machines = MakeMachines(4);
    std::vector<uint32_t> served;
    machines[1]->m_Role.SetHostService([&](uint32_t from, std::span<const uint8_t>)
                                       { served.push_back(from); });
    int toHost = 0;
    m_Router.onSend = [&](uint32_t to, std::span<const uint8_t>) { toHost += to == kGroup || to == 2; };
    ASSERT_TRUE(machines[0]->Start(true));
    ASSERT_TRUE(machines[2]->Start(false));
    ASSERT_TRUE(machines[3]->Start(false));
    for (int frame = 0; frame < 100000 && toHost == 0; ++frame)
        for (const std::size_t i : {0u, 2u, 3u})
        {
            int redrawn = 0;
            int ended = 0;
            machines[i]->m_pEngine->RunFrame(redrawn, ended);
        }
    ASSERT_GT(toHost, 0);
    m_Router.Deliver(7, 2,
                     BuildNetPacket(kNetCmdHost, NMSG_HOST_REQ, PackHostRequest({.group = 200, .master = 7})),
                     CVCMD_HOSTPACKET);
    EXPECT_EQ(served, std::vector<uint32_t>{7});
    ASSERT_TRUE(machines[1]->Start(false));
    EXPECT_TRUE(PlayFirstHand(machines));
    EXPECT_EQ(served, std::vector<uint32_t>{7});
}

TEST_F(NetEngineMatch, APlayerWhoDropsOutLeavesItsSeatToTheComputerAndNoRecordIsKept)
{
    auto machines = MakeMachines(4);
    ASSERT_TRUE(StartMatch(machines));
    ASSERT_TRUE(PlayFirstHand(machines));
    m_Router.gone.insert(4);
    EXPECT_TRUE(machines[0]->m_Role.HandSeatToComputer(4));
    EXPECT_FALSE(machines[0]->m_Role.HandSeatToComputer(4));
    EXPECT_FALSE(machines[1]->m_Role.HandSeatToComputer(3));
    ASSERT_TRUE(Play(machines));
    EXPECT_EQ(machines[1]->m_pEngine->View().GetMatchResult(),
              machines[0]->m_pEngine->View().GetMatchResult());
    EXPECT_TRUE(m_Router.results.empty());
}

// A player drops out and a substitute who was watching takes the seat: the
// master hands it the seat and asks it again what it waited for, the
// substitute is caught up once and plays the match to its end. The faces
// received before stay on the panels made again for the new seat; the
// substitute is sent the others' faces and sends its own.
TEST_F(NetEngineMatch, ASubstituteTakesADroppedPlayersSeatAndPlaysOn)
{
    auto machines = MakeMachines(4);
    ASSERT_TRUE(StartMatch(machines));
    ASSERT_TRUE(PlayFirstHand(machines));
    m_Router.gone.insert(4);
    machines.push_back(std::make_unique<CMachine>(m_Router, 6, m_catalog));
    CMachine& substitute = *machines.back();
    ASSERT_TRUE(substitute.Start(false));
    ASSERT_EQ(substitute.m_pEngine->NetSeats().IsSpectator(), 1);

    CNetEngineRole& master = machines[0]->m_Role;
    m_Router.seats[3] = 6;
    EXPECT_FALSE(master.SetSeatMember(7, 6, true)) << "no member";
    EXPECT_TRUE(master.SetSeatMember(4, 6, true));
    EXPECT_EQ(master.RefreshMembers(), 8);
    EXPECT_EQ(master.GetCatchUp().GetRejoinList(), std::deque<uint32_t>{6});
    EXPECT_EQ(master.RefreshMembers(), 0) << "nothing changed since";
    // The members are found by id, in whatever order the session lists them.
    std::swap(m_Router.seats[0], m_Router.seats[1]);
    EXPECT_EQ(master.RefreshMembers(), 0) << "the same members in another order";
    std::swap(m_Router.seats[0], m_Router.seats[1]);
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(machines[i]->m_Role.RefreshMembers(), 8);
    EXPECT_EQ(substitute.m_Role.RefreshMembers(), 8);
    EXPECT_EQ(substitute.m_pEngine->NetSeats().IsSpectator(), 0);
    EXPECT_EQ(substitute.m_pEngine->Seats().GetControl(3), kControlUser);
    // The panels were made again: the faces received for the other seats
    // show again, the new player's seat its character's face from the file.
    for (std::size_t m = 0; m < 3; ++m)
    {
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            if (slot == m)
                continue;
            EXPECT_EQ(machines[m]->m_Session.shown[slot], FaceOf(slot + 1))
                << "machine " << m + 1 << " slot " << slot;
        }
        EXPECT_TRUE(machines[m]->m_Session.shown[3].empty()) << "machine " << m + 1;
    }

    ASSERT_TRUE(Play(machines));
    EXPECT_TRUE(master.GetCatchUp().GetRejoinList().empty());
    EXPECT_TRUE(master.GetCatchUp().GetJoinQueue().empty());
    EXPECT_TRUE(master.GetUnit().GetSpectators().empty()) << "a player, not a spectator";
    for (std::size_t i : {1, 2, 4})
        EXPECT_EQ(machines[i]->m_pEngine->View().GetMatchResult(),
                  machines[0]->m_pEngine->View().GetMatchResult())
            << "machine " << i;
    for (std::size_t m = 0; m < 3; ++m)
        EXPECT_EQ(machines[m]->m_Session.shown[3], FaceOf(6)) << "machine " << m + 1;
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(substitute.m_Session.shown[slot], FaceOf(slot + 1)) << "slot " << slot;
    EXPECT_TRUE(substitute.m_Session.shown[3].empty()) << "its own face is not sent back";
}
// A seat changes hands while the master waits for its player's answer: the
// awaited reply is dropped and the master goes back to its question, which the
// new member answers (a person once it is caught up, or the computer); the
// match then plays to its end on every table left.
struct CSeatChangeCase
{
    const char* what;
    // The master waits here for the slot's player.
    SeqPhase phase;
    // A person takes the seat, or a computer proxy.
    bool human;
    // The master's phase right after the change.
    SeqPhase after;
};

std::ostream& operator<<(std::ostream& out, const CSeatChangeCase& c) { return out << c.what; }

class SeatChangeWhileWaiting : public NetEngineMatch, public ::testing::WithParamInterface<CSeatChangeCase>
{
protected:
    // The remote slot the master waits on in the given phase, -1 when it
    // waits on none.
    static int WaitedSlot(const CGameEngine& e, SeqPhase phase)
    {
        if (e.GetSeqPhase() != phase)
            return -1;
        int slot = -1;
        switch (phase)
        {
        case kPhaseSekigimeRemotePick:
            slot = e.View().GetSekigime().nextPicker & 3;
            break;
        case kPhaseTurnRemoteReply:
        case kPhaseVsRecordReply:
            slot = e.GetSequence().GetWaitSlot();
            break;
        case kPhaseClaimReplies:
            for (int seat = 0; seat < 4 && slot < 0; ++seat)
                if (e.View().GetClaimView().option[static_cast<std::size_t>(seat)] != 0 &&
                    !e.GetCurActions().decided[static_cast<std::size_t>(seat)])
                    slot = e.Seats().GetSeatPlayer(seat);
            break;
        default:
            break;
        }
        return slot >= 0 && slot < 4 && e.Seats().GetControl(slot) == kControlRemote ? slot : -1;
    }
};

TEST_P(SeatChangeWhileWaiting, TheQuestionIsAskedAgainAndTheMatchEnds)
{
    const CSeatChangeCase& c = GetParam();
    auto machines = MakeMachines(4);
    constexpr uint32_t kSubstitute = 6;
    if (c.human)
        machines.push_back(std::make_unique<CMachine>(m_Router, kSubstitute, m_catalog));
    ASSERT_TRUE(StartMatch(machines));
    if (c.human)
    {
        ASSERT_TRUE(machines[4]->Start(false));
    }
    CMachine& master = *machines[0];
    CGameEngine& e = *master.m_pEngine;

    // Run until the master waits on a remote slot in the case's phase. The
    // master's own player passes the record question on, so that it goes to
    // the other players.
    int slot = -1;
    bool passed = false;
    for (long frame = 0; frame < 3000000 && slot < 0; ++frame)
        for (auto& m : machines)
        {
            int redrawn = 0;
            int ended = 0;
            m->m_pEngine->RunFrame(redrawn, ended);
            if (m.get() != &master)
                continue;
            if (!passed && e.GetSeqPhase() == kPhaseVsRecordAnswer && e.IsCurActionDecided())
            {
                e.TakeTurnDecision(Decision::FromCode(3, 0));
                passed = true;
            }
            slot = WaitedSlot(e, c.phase);
            if (slot >= 0 && master.m_Role.GetUnit().IsReplyAwaited(master.m_Role.GetUnit().GetMember(slot)))
                break;
            slot = -1;
        }
    ASSERT_GE(slot, 0) << "the master never waited there";
    const uint32_t departed = m_Router.seats[static_cast<std::size_t>(slot)];
    ASSERT_TRUE(master.m_Role.GetUnit().IsReplyAwaited(departed));

    // The departed player's machine is gone; the library seats the new
    // member and every table takes it.
    m_Router.gone.insert(departed);
    m_Router.seats[static_cast<std::size_t>(slot)] = c.human ? kSubstitute : 20;
    const uint32_t member = c.human ? kSubstitute : 50 + static_cast<uint32_t>(slot);
    for (auto& m : machines)
        if (!m_Router.gone.count(m->m_Session.m_Id))
            m->m_Role.TakeSubstitute(departed, member, c.human);
    EXPECT_EQ(e.GetSeqPhase(), c.after);
    EXPECT_FALSE(master.m_Role.GetUnit().IsReplyAwaited(departed));
    EXPECT_FALSE(master.m_Role.GetUnit().IsReplyAwaited(member));
    EXPECT_EQ(e.Seats().GetControl(slot), c.human ? kControlRemote : kControlComputer);
    EXPECT_EQ(master.m_Role.GetUnit().GetMember(slot), member);

    ASSERT_TRUE(Play(machines));
    for (auto& m : machines)
    {
        // A person who takes the seat after the match sees no result of it.
        if (m_Router.gone.count(m->m_Session.m_Id) || (c.phase == 61 && m->m_Session.m_Id == kSubstitute))
            continue;
        EXPECT_EQ(m->m_pEngine->View().GetMatchResult(), e.View().GetMatchResult())
            << "machine " << m->m_Session.m_Id;
    }
    if (c.human)
    {
        EXPECT_EQ(machines[4]->m_pEngine->Seats().GetControl(slot), kControlUser)
            << "it plays, it does not watch";
    }
    if (c.phase == 61)
    {
        // The new person answers the record question (save); with a
        // computer in the match nothing is recorded.
        ASSERT_EQ(m_Router.results.size(), c.human ? 1u : 0u);
        if (c.human)
        {
            EXPECT_EQ(m_Router.results[0].name[static_cast<std::size_t>(slot)], "Player6");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SeatChangeWhileWaiting,
    ::testing::Values(
        CSeatChangeCase{"seat tile, computer", kPhaseSekigimeRemotePick, false, kPhaseSekigimePicker},
        CSeatChangeCase{"turn, person", kPhaseTurnRemoteReply, true, kPhaseTurn},
        CSeatChangeCase{"turn, computer", kPhaseTurnRemoteReply, false, kPhaseTurn},
        CSeatChangeCase{"claim, person", kPhaseClaimReplies, true, kPhaseClaimAdvice},
        CSeatChangeCase{"claim, computer", kPhaseClaimReplies, false, kPhaseClaimReplies},
        CSeatChangeCase{"record question, person", kPhaseVsRecordReply, true, kPhaseVsRecordAsk},
        CSeatChangeCase{"record question, computer", kPhaseVsRecordReply, false, kPhaseVsRecordAnswer}),
    [](const ::testing::TestParamInfo<CSeatChangeCase>& param)
    {
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Before its game runs, a player keeps what its group's master sends for the
// coming game, but only so much of it: a master that floods it before the
// match fills no memory, and every packet is still read from the library.
TEST_F(NetEngineMatch, PacketsKeptForTheComingGameAreBounded)
{
    auto machines = MakeMachines(2);
    CMachine& guest = *machines[1];
    struct Flood
    {
        const char* what;
        std::size_t payload;
    };
    for (const Flood& f : {Flood{"small packets", 0}, Flood{"large packets", 480}})
    {
        SCOPED_TRACE(f.what);
        const std::vector<uint8_t> packet =
            BuildNetPacket(kNetCmdGame, NMSG_SELNAKICANCEL, std::vector<uint8_t>(f.payload, 0));
        for (int i = 0; i < 3000; ++i)
        {
            guest.m_Session.m_Inbox.emplace_back(kMaster, packet);
            guest.m_Role.OnSessionEvent(CVCMD_GAMEPACKET, kMaster, {});
        }
        EXPECT_TRUE(guest.m_Session.m_Inbox.empty());
        const auto [count, bytes] = guest.m_Role.KeptForNextGame();
        EXPECT_GT(count, 0u);
        EXPECT_LE(count, CNetEngineRole::kMaxKeptPackets);
        EXPECT_LE(bytes, CNetEngineRole::kMaxKeptBytes);
    }
}

// A spectator watches four players on the test's own clock, which moves a
// step with every round of frames.
class SpectatorWatch : public NetEngineMatch
{
protected:
    static constexpr uint32_t kSpectator = 5;
    static constexpr uint32_t kStepMs = 20;

    // The four players start, play their first hand, and the spectator is
    // let in.
    void SetUpWatch()
    {
        m_Machines = MakeMachines(5);
        // Without the below-zero end the match lasts beyond its second hand.
        CAppSettings& settings = Master().GetAppSettings();
        RuleRecord rule = settings.GetRule();
        rule.Dobon = 0;
        settings.SetRule(rule);
        ASSERT_TRUE(StartMatch(m_Machines));
        ASSERT_TRUE(RunUntil([&] { return Table().GetHandsPlayed() >= 1; }, false));
        ASSERT_TRUE(Spectator().Start(false));
        Master().m_Role.OnSessionEvent(CVCMD_WATCH_RES, kSpectator, {});
    }

    // Rounds of frames until done holds; the spectator takes its frames
    // while it answers. False when the round limit is reached first.
    bool RunUntil(const std::function<bool()>& done, bool spectatorRuns, long limit = 400000)
    {
        for (long round = 0; round < limit; ++round)
        {
            if (done())
                return true;
            for (auto& m : m_Machines)
            {
                const uint32_t id = m->m_Session.m_Id;
                if (m->m_bEnded || m_Router.gone.count(id) ||
                    (id == kSpectator && (!spectatorRuns || round % m_nSpectatorEvery != 0)))
                    continue;
                int redrawn = 0;
                int ended = 0;
                m->m_pEngine->RunFrame(redrawn, ended);
                if (ended || !m->m_pEngine->IsRunning())
                    m->m_bEnded = true;
            }
            m_Clock.Advance(kStepMs);
            if (m_OnRound)
                m_OnRound();
        }
        return done();
    }

    bool PlayersEnded() const
    {
        for (std::size_t i = 0; i < 4; ++i)
            if (!m_Machines[i]->m_bEnded)
                return false;
        return true;
    }
    // The master's table stands still for the spectator's answer: it shows
    // nothing of its own and waits for no player's.
    bool HeldBySpectator()
    {
        const CNetGameUnit& unit = Master().m_Role.GetUnit();
        return unit.IsSyncAwaited(kSpectator) && !unit.IsSyncAwaited(2) && !unit.IsSyncAwaited(3) &&
               !unit.IsSyncAwaited(4) && !Master().m_pEngine->GetPlaySteps().IsRunning();
    }
    bool CaughtUp()
    {
        const auto& list = Master().m_Role.GetUnit().GetSpectators();
        return Master().m_Role.GetCatchUp().GetPhase() == CNetCatchUp::kIdle &&
               std::find(list.begin(), list.end(), kSpectator) != list.end();
    }

    CMachine& Master() { return *m_Machines[0]; }
    CMachine& Spectator() { return *m_Machines[4]; }
    const CTakuGame& Table() { return *Master().m_pEngine->GetTable(); }

    platform::CManualClock m_Clock{1000};
    std::vector<std::unique_ptr<CMachine>> m_Machines;
    std::function<void()> m_OnRound;
    // The spectator takes a frame in this many rounds: a slow machine.
    long m_nSpectatorEvery = 1;
};

// A spectator leaves, at any step of its watching: from then on the master
// waits for nothing of it, and the players' match plays to its end.
struct CLeaveCase
{
    const char* what;
    // Whether the spectator answers its catch-up before it leaves.
    bool caughtUp;
    // Hands the master's table has played when the spectator leaves.
    int hands;
};

std::ostream& operator<<(std::ostream& out, const CLeaveCase& c) { return out << c.what; }

class SpectatorLeaves : public SpectatorWatch, public ::testing::WithParamInterface<CLeaveCase>
{
};

TEST_P(SpectatorLeaves, TheMasterWaitsForItNoMore)
{
    const CLeaveCase& c = GetParam();
    SetUpWatch();
    // The spectator here answers, a packet a frame of the test's clock: its
    // catch-up alone takes seconds of it. It is to be waited for when it
    // leaves, however long the match waited for it before.
    Master().m_Role.GetUnit().SetSpectatorWaitMs(600000);
    if (c.caughtUp)
    {
        ASSERT_TRUE(RunUntil(
            [&]
            {
                return CaughtUp() && Table().GetHandsPlayed() >= c.hands &&
                       Master().m_Role.GetUnit().IsSyncAwaited(kSpectator);
            },
            true));
    }
    // The spectator stops where the master waits for it alone.
    ASSERT_TRUE(RunUntil([&] { return HeldBySpectator(); }, false));
    m_Router.gone.insert(kSpectator);
    Master().m_Role.OnSessionEvent(CVCMD_WATCHEND, kSpectator, {});
    EXPECT_FALSE(Master().m_Role.GetUnit().IsSyncAwaited(kSpectator));
    EXPECT_FALSE(Master().m_Role.GetUnit().IsReplyAwaited(kSpectator));
    const auto& list = Master().m_Role.GetUnit().GetSpectators();
    EXPECT_EQ(std::find(list.begin(), list.end(), kSpectator), list.end());

    ASSERT_TRUE(RunUntil([&] { return PlayersEnded(); }, false));
    EXPECT_EQ(Master().m_Role.GetCatchUp().GetPhase(), CNetCatchUp::kIdle);
    EXPECT_TRUE(Master().m_Role.GetCatchUp().GetJoinQueue().empty());
    EXPECT_TRUE(Master().m_Role.GetUnit().GetSpectators().empty());
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(m_Machines[i]->m_pEngine->View().GetMatchResult(),
                  Master().m_pEngine->View().GetMatchResult());
}

INSTANTIATE_TEST_SUITE_P(Steps, SpectatorLeaves,
                         ::testing::Values(CLeaveCase{"during_its_catch_up", false, 1},
                                           CLeaveCase{"mid_hand", true, 1},
                                           CLeaveCase{"in_a_later_hand", true, 2}),
                         [](const ::testing::TestParamInfo<CLeaveCase>& param) { return param.param.what; });

// A spectator that never answers, or answers for a while and then falls
// silent, keeps its connection: the master waits for it once, no longer than
// the spectator's limit, and the players' match plays to its end.
struct CSilentCase
{
    const char* what;
    // Whether it answers its catch-up, and then the hands the master's table
    // plays before it falls silent.
    bool answersCatchUp;
    int hands;
};

std::ostream& operator<<(std::ostream& out, const CSilentCase& c) { return out << c.what; }

class SilentSpectator : public SpectatorWatch, public ::testing::WithParamInterface<CSilentCase>
{
};

TEST_P(SilentSpectator, HoldsTheTableOnceForAFewSecondsAtMost)
{
    const CSilentCase& c = GetParam();
    SetUpWatch();
    if (c.answersCatchUp)
    {
        ASSERT_TRUE(RunUntil([&] { return CaughtUp(); }, true));
        ASSERT_TRUE(RunUntil([&] { return Table().GetHandsPlayed() >= c.hands; }, true));
    }
    // From now on it is silent: the time the master's table waits for it
    // alone, and how often it starts to.
    uint32_t heldMs = 0;
    int holds = 0;
    bool held = false;
    m_OnRound = [&]
    {
        const bool now = HeldBySpectator();
        if (now)
            heldMs += kStepMs;
        if (now && !held)
            ++holds;
        held = now;
    };
    ASSERT_TRUE(RunUntil([&] { return PlayersEnded(); }, false))
        << "catch-up phase " << Master().m_Role.GetCatchUp().GetPhase() << " held " << heldMs << " ms";
    EXPECT_LE(holds, 1);
    // The limit, and the frame or two the master takes to notice.
    EXPECT_LE(heldMs, CNetGameUnit::kSpectatorAnswerMs + 2 * kStepMs);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(m_Machines[i]->m_pEngine->View().GetMatchResult(),
                  Master().m_pEngine->View().GetMatchResult());
}

INSTANTIATE_TEST_SUITE_P(Answers, SilentSpectator,
                         ::testing::Values(CSilentCase{"never", false, 0},
                                           CSilentCase{"its_catch_up_only", true, 0},
                                           CSilentCase{"for_a_hand", true, 2}),
                         [](const ::testing::TestParamInfo<CSilentCase>& param) { return param.param.what; });

// Silent spectators together: several that never answer, let in at once, or
// one that leaves and asks again every few seconds. Each is one the master
// waits for (its catch-up and its first answers), but the table waits for all
// of them together no longer than its spectators' share of the match.
struct CCrowdCase
{
    const char* what;
    int spectators;
    // How often the first of them leaves and is let in again (0: never).
    uint32_t againMs;
};

std::ostream& operator<<(std::ostream& out, const CCrowdCase& c) { return out << c.what; }

class SilentCrowd : public SpectatorWatch, public ::testing::WithParamInterface<CCrowdCase>
{
protected:
    static constexpr uint32_t kFirst = 21;

    // The master's table stands still for spectators' answers alone.
    bool HeldBySpectators()
    {
        const CNetGameUnit& unit = Master().m_Role.GetUnit();
        for (uint32_t id = 2; id <= 4; ++id)
            if (unit.IsSyncAwaited(id) || unit.IsReplyAwaited(id))
                return false;
        if (Master().m_pEngine->GetPlaySteps().IsRunning())
            return false;
        for (int i = 0; i < GetParam().spectators; ++i)
            if (unit.IsSyncAwaited(kFirst + static_cast<uint32_t>(i)))
                return true;
        return false;
    }
};

TEST_P(SilentCrowd, HoldsTheTableAFewSecondsAMatchAtMost)
{
    const CCrowdCase& c = GetParam();
    m_Machines = MakeMachines(4);
    CAppSettings& settings = Master().GetAppSettings();
    RuleRecord rule = settings.GetRule();
    rule.Dobon = 0;
    settings.SetRule(rule);
    ASSERT_TRUE(StartMatch(m_Machines));
    ASSERT_TRUE(RunUntil([&] { return Table().GetHandsPlayed() >= 1; }, false));
    for (int i = 0; i < c.spectators; ++i)
        Master().m_Role.OnSessionEvent(CVCMD_WATCH_RES, kFirst + static_cast<uint32_t>(i), {});
    uint32_t heldMs = 0;
    uint32_t sinceAgain = 0;
    m_OnRound = [&]
    {
        if (HeldBySpectators())
            heldMs += kStepMs;
        sinceAgain += kStepMs;
        if (c.againMs != 0 && sinceAgain >= c.againMs)
        {
            sinceAgain = 0;
            Master().m_Role.OnSessionEvent(CVCMD_WATCHEND, kFirst, {});
            Master().m_Role.OnSessionEvent(CVCMD_WATCH_RES, kFirst, {});
        }
    };
    ASSERT_TRUE(RunUntil([&] { return PlayersEnded(); }, false)) << "held " << heldMs << " ms";
    // The share, and the frame or two the master takes to notice.
    EXPECT_LE(heldMs, CNetGameUnit::kSpectatorWaitMs + 2 * kStepMs);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(m_Machines[i]->m_pEngine->View().GetMatchResult(),
                  Master().m_pEngine->View().GetMatchResult());
}

INSTANTIATE_TEST_SUITE_P(Crowds, SilentCrowd,
                         ::testing::Values(CCrowdCase{"six_at_once", 6, 0},
                                           CCrowdCase{"one_asking_again_and_again", 1, 2500}),
                         [](const ::testing::TestParamInfo<CCrowdCase>& param) { return param.param.what; });

// A spectator slower than the players, once the match waits for its answers
// no more, falls behind and receives the master's messages faster than it
// shows them. It still shows every hand's start, result and payments once
// and in the master's order, to the match's end, and ends with its result.
TEST_F(SpectatorWatch, ASlowSpectatorShowsEveryHandInOrderOnceToTheMatchsEnd)
{
    SetUpWatch();
    ASSERT_TRUE(RunUntil([&] { return CaughtUp(); }, true));
    Master().m_Role.GetUnit().SetSpectatorWaitMs(0);
    // The events that show a hand's course, as each table presents them.
    const std::set<int> shown{kSeqHandBegins,    kSeqWin,       kSeqExhaustiveDraw, kSeqAbortiveDraw,
                              kSeqPaymentBegins, kSeqHandEnded, kSeqMatchEnded};
    std::vector<int> master;
    std::vector<int> spectator;
    Master().m_pEngine->GetSequence().SetSequenceEventObserver(
        [&](int event, int)
        {
            if (shown.count(event))
                master.push_back(event);
        });
    Spectator().m_pEngine->GetSequence().SetSequenceEventObserver(
        [&](int event, int)
        {
            if (shown.count(event))
                spectator.push_back(event);
        });
    m_nSpectatorEvery = 10;
    ASSERT_TRUE(RunUntil([&] { return PlayersEnded(); }, true));
    ASSERT_TRUE(RunUntil([&] { return Spectator().m_bEnded; }, true));
    // Both from the end of the hand in which the spectator was caught up:
    // till then the master waited for it at every step.
    const auto afterHand = [](std::vector<int> events)
    {
        const auto end = std::find(events.begin(), events.end(), kSeqHandEnded);
        return std::vector<int>(end == events.end() ? end : end + 1, events.end());
    };
    const std::vector<int> expected = afterHand(master);
    ASSERT_GE(std::count(expected.begin(), expected.end(), kSeqHandBegins), 1);
    EXPECT_EQ(afterHand(spectator), expected);
    EXPECT_EQ(Spectator().m_pEngine->View().GetMatchResult(), Master().m_pEngine->View().GetMatchResult());
}

// The library's proxy plays on for a player who left: it keeps the seat's
// character on show but thinks by the default character, from the decision
// it takes over on.
// A lobby host that sets its groups' matches sends them its rule: every
// table plays and shows that rule, the master's too, whatever rule the master
// chose itself. Here the lobby host's is 東東戦 from 24,000 points, the
// master's own 東南戦 from 25,000.
class NetEngineLobbyRule : public NetEngineMatch
{
protected:
    std::vector<std::unique_ptr<CMachine>> MakeMachinesOnTheLobbyRule()
    {
        auto machines = MakeMachines(4);
        RuleRecord own = machines[0]->GetAppSettings().GetRule();
        own.HanchanType = 0;
        own.Haikyu = 25000;
        own.Dobon = 0;
        machines[0]->GetAppSettings().SetRule(own);
        RuleRecord lobby = own;
        lobby.HanchanType = 2;
        lobby.Haikyu = 24000;
        m_Router.lobbyRule = lobby;
        return machines;
    }
};

TEST_F(NetEngineLobbyRule, EveryTableShowsTheMatchsStartingPointsBeforeTheFirstDeal)
{
    auto machines = MakeMachinesOnTheLobbyRule();
    ASSERT_TRUE(StartMatch(machines));
    // The points each table shows its players with, before its first deal.
    std::vector<std::set<int32_t>> shown(machines.size());
    std::size_t dealt = 0;
    for (long frame = 0; frame < 3000000 && dealt < machines.size(); ++frame)
    {
        RunFrames(machines, 1);
        dealt = 0;
        for (std::size_t i = 0; i < machines.size(); ++i)
        {
            const CGameEngine& e = *machines[i]->m_pEngine;
            if (e.View().GetShownCopy().wall.present)
            {
                ++dealt;
                continue;
            }
            for (const int32_t points : e.View().GetShownPoints())
                if (points != 0)
                    shown[i].insert(points);
        }
    }
    ASSERT_EQ(dealt, machines.size()) << "every table dealt";
    for (std::size_t i = 0; i < machines.size(); ++i)
        EXPECT_EQ(shown[i], std::set<int32_t>{24000}) << "machine " << i + 1;
}

TEST_F(NetEngineLobbyRule, EveryTableNamesTheSecondRoundOfAnEastEastMatchEast)
{
    auto machines = MakeMachinesOnTheLobbyRule();
    machines[0]->m_nStartRound = 4;
    ASSERT_TRUE(StartMatch(machines));
    // Until every table dealt the first hand of the second wind.
    const auto inSecondWind = [](const CMachine& m)
    {
        const CTableCopy& shown = m.m_pEngine->View().GetShownCopy();
        return shown.wall.present && shown.round.roundIndex >= 4;
    };
    bool all = false;
    for (long frame = 0; frame < 3000000 && !all; ++frame)
    {
        RunFrames(machines, 1);
        all = std::all_of(machines.begin(), machines.end(), [&](const auto& m) { return inSecondWind(*m); });
    }
    ASSERT_TRUE(all);
    for (std::size_t i = 0; i < machines.size(); ++i)
    {
        EXPECT_EQ(machines[i]->m_StripWinds, std::set<int>{0}) << "machine " << i + 1;
        EXPECT_EQ(machines[i]->m_pEngine->View().GetShownCopy().windRound, 0) << "machine " << i + 1;
    }
}

// The dice come up 2 and 1 for a guest that deals: the master breaks the
// wall before the seat opposite the dealer (the dealer counts as the first),
// three stacks from its end, and every guest's table, turned so that its own
// seat is at the bottom, breaks it before that same seat.
TEST_F(NetEngineMatch, EveryTableBreaksTheWallBeforeTheSeatTheMastersDiceCountTo)
{
    auto machines = MakeMachines(4);
    // The second hand of the wind: the dealer is the seat after the master's
    // first dealer.
    machines[0]->m_nStartRound = 1;
    ASSERT_TRUE(StartMatch(machines));
    CGameEngine& master = *machines[0]->m_pEngine;
    struct Break
    {
        int seat = -1;
        int count = -1;
        int total = -1;
        bool operator==(const Break&) const = default;
    };
    // Each table's break as it starts counting the stacks to it, in table
    // seats.
    std::vector<std::optional<Break>> seen(machines.size());
    for (long frame = 0; frame < 3000000; ++frame)
    {
        if (master.GetSeqPhase() == kPhaseWaremeSet)
        {
            DiceRecord& roll = master.GetDice(0);
            roll.die[0].face = 1;
            roll.die[1].face = 0;
        }
        RunFrames(machines, 1);
        for (std::size_t i = 0; i < machines.size(); ++i)
        {
            const CGameEngine& e = *machines[i]->m_pEngine;
            if (seen[i] || e.GetPlaySteps().GetStep() != PSTEP_WAREME)
                continue;
            const CGameSequence& seq = e.GetSequence();
            seen[i] = Break{e.Seats().GetSeatAtPos(seq.GetWaremeSide()), seq.GetWaremeCount(),
                            seq.GetWaremeTotal()};
        }
        if (std::all_of(seen.begin(), seen.end(), [](const auto& b) { return b.has_value(); }))
            break;
    }
    const int dealer = master.GetTable()->GetDealer();
    ASSERT_NE(master.Seats().GetSeatPlayer(dealer), master.Seats().GetPlayerAtPos(0)) << "a guest deals";
    ASSERT_TRUE(seen[0].has_value());
    EXPECT_EQ(*seen[0], (Break{(dealer + 2) % 4, 3, 3}));
    for (std::size_t i = 1; i < machines.size(); ++i)
    {
        ASSERT_TRUE(seen[i].has_value()) << "machine " << i + 1;
        EXPECT_EQ(*seen[i], *seen[0])
            << "machine " << i + 1 << ": seat " << seen[i]->seat << ", stacks " << seen[i]->count;
    }
}

// 代打ち ticked in one match (or set when another player left) does not carry
// over: the group's next match, or another group's, starts with the player
// at the table, on the master's machine as on a guest's.
TEST_F(NetEngineMatch, EachNetworkGameStartsWithoutTheComputerPlayingForThePlayer)
{
    for (const bool master : {true, false})
    {
        SCOPED_TRACE(master ? "master" : "guest");
        CMachine machine(m_Router, master ? kMaster : 2, m_catalog);
        ASSERT_TRUE(machine.Start(master));
        ASSERT_TRUE(machine.m_pEngine->NetSeats().IsProxyPlay());
        machine.m_pEngine->EndGame();
        ASSERT_TRUE(machine.m_pEngine->StartNewGame(1));
        EXPECT_FALSE(machine.m_pEngine->NetSeats().IsProxyPlay());
        machine.m_pEngine->EndGame();
        m_Router.machines.clear();
    }
}

TEST_F(NetEngineMatch, AProxyThinksByTheDefaultCharacter)
{
    m_Router.statisticsThinkers = {4, 53};
    auto machines = MakeMachines(4);
    ASSERT_TRUE(StartMatch(machines));
    ASSERT_TRUE(PlayFirstHand(machines));
    CGameEngine& e = *machines[0]->m_pEngine;
    const int seat = e.Seats().PlayerToSeat(3);
    EXPECT_EQ(e.GetTable()->GetPlayer(seat).GetThinkKind(), 0) << "a person's seat thinks by the default";

    m_Router.gone.insert(4);
    m_Router.seats[3] = 20;
    m_Router.proxies.insert(53);
    for (std::size_t i = 0; i < 3; ++i)
        machines[i]->m_Role.TakeSubstitute(4, 53, false);
    EXPECT_EQ(e.Seats().GetControl(3), kControlComputer);
    EXPECT_EQ(e.View().GetCharaName(3), "Player4");
    EXPECT_EQ(e.GetTable()->GetPlayer(seat).GetThinkKind(), 0);
    // The next hand takes every seat's character again.
    const int hands = e.GetTable()->GetHandsPlayed();
    for (long frame = 0; frame < 3000000 && e.GetTable()->GetHandsPlayed() == hands && e.IsRunning(); ++frame)
        RunFrames(machines, 1);
    EXPECT_EQ(e.GetTable()->GetPlayer(seat).GetThinkKind(), 0);
    ASSERT_TRUE(Play(machines));
    EXPECT_EQ(machines[1]->m_pEngine->View().GetMatchResult(), e.View().GetMatchResult());
}

// Each machine sends its player's face in chunks at the start; the others
// show it whole, on the plates from the moment these show: the master opens
// its table once the faces came. The master sends the computers' faces. A
// chunk for another player's slot, or a face that does not decode, shows
// nothing.
TEST_F(NetEngineMatch, FacesTravelInChunksAndArriveWhole)
{
    m_Router.seats = {1, 2, 3, 0};
    auto machines = MakeMachines(3);
    ASSERT_TRUE(machines[0]->Start(true));
    ASSERT_TRUE(machines[1]->Start(false));
    ASSERT_TRUE(machines[2]->Start(false));
    for (int frame = 0; frame < 3000; ++frame)
    {
        RunFrames(machines, 1);
        for (auto& m : machines)
            if (m->m_PlateFaces && m->m_nFacePanelsWithPlates < 0)
                m->m_nFacePanelsWithPlates = m->m_nFacePanels;
    }
    ASSERT_TRUE(PlayFirstHand(machines));
    const std::vector<uint8_t> computerFace(kFaceBytes, 4);
    for (uint32_t m = 0; m < 3; ++m)
    {
        const CFakeSession& session = machines[m]->m_Session;
        SCOPED_TRACE("machine " + std::to_string(m + 1));
        ASSERT_TRUE(machines[m]->m_PlateFaces.has_value());
        EXPECT_EQ(machines[m]->m_nFacePanelsWithPlates, 0xF) << "every face shows with the plates";
        const auto& plates = *machines[m]->m_PlateFaces;
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            if (slot == m)
                EXPECT_EQ(session.showCount[slot], 0) << "its own face is not sent back";
            else
            {
                EXPECT_EQ(session.shown[slot], FaceOf(slot + 1)) << "slot " << slot;
                EXPECT_EQ(plates[slot], FaceOf(slot + 1)) << "slot " << slot << " when the plates showed";
            }
        }
        if (m == 0)
            EXPECT_EQ(session.showCount[3], 0);
        else
        {
            EXPECT_EQ(session.shown[3], computerFace);
            EXPECT_EQ(plates[3], computerFace) << "when the plates showed";
        }
    }

    // Forged chunks reach machine 2 from machine 3 (slot 2).
    CFakeSession& target = machines[1]->m_Session;
    const auto forge = [&](int slot, int offset, std::vector<uint8_t> bytes)
    {
        NetFaceChunk chunk;
        chunk.slot = slot;
        chunk.offset = offset;
        chunk.bytes = std::move(bytes);
        m_Router.Deliver(3, 2, BuildNetPacket(kNetCmdGame, NMSG_FACEDATA, PackFaceChunk(chunk)));
    };
    const std::array<int, 4> before = target.showCount;
    // Another player's slot.
    forge(0, 0, std::vector<uint8_t>(kNetFaceChunkMax, 1));
    forge(0, 0, {});
    // The sender's slot, but packed bytes that unpack to nothing.
    forge(2, 0, {1, 0x10, 0x00, 0xFF, 0xFF});
    forge(2, 0, {});
    // A chunk past the end of the face buffer.
    NetFaceChunk tooFar;
    tooFar.slot = 2;
    tooFar.offset = static_cast<int>(CNetFaceBuffer::kSize) - 10;
    tooFar.bytes.assign(20, 1);
    std::vector<uint8_t> payload = PackFaceChunk(tooFar);
    m_Router.Deliver(3, 2, BuildNetPacket(kNetCmdGame, NMSG_FACEDATA, payload));
    RunFrames(machines, 2000);
    EXPECT_TRUE(target.m_Inbox.empty());
    EXPECT_EQ(target.showCount, before);
    EXPECT_EQ(target.shown[0], FaceOf(1));
    EXPECT_EQ(target.shown[2], FaceOf(3));
}
// A player chooses an assistant: its own game shows it at once, the master
// makes that player's advice with it and sends it over. A notice that names
// another player's seat, or a cancelled choice, changes nothing.
TEST_F(NetEngineMatch, AnAssistantChosenOverTheNetworkAdvisesItsPlayer)
{
    auto machines = MakeMachines(4);
    ASSERT_TRUE(StartMatch(machines));
    ASSERT_TRUE(PlayFirstHand(machines));
    int changesToGuest = 0;
    m_Router.onSend = [&](uint32_t to, std::span<const uint8_t> packet)
    {
        auto view = ParseNetPacket(packet);
        if (view && view->code == NMSG_CHANGEASSISTANT && to == 2)
            ++changesToGuest;
    };
    const auto notice = [](uint32_t player, uint32_t value, uint32_t assistant)
    {
        std::vector<uint8_t> block(40, 0);
        const auto put = [&](std::size_t at, uint32_t v)
        {
            for (std::size_t i = 0; i < 4; ++i)
                block[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        put(0, CVCMD_ASSIST_SET);
        put(28, value);
        put(32, player);
        put(36, assistant);
        return block;
    };
    // Player 2's own notice and the library's to the master.
    const auto choose = [&](uint32_t assistant)
    {
        machines[1]->m_Role.OnSessionEvent(CVCMD_ASSIST_SET, 2, notice(2, 3, assistant));
        machines[0]->m_Role.OnSessionEvent(CVCMD_ASSIST_SET, 2, notice(2, 3, assistant));
        RunFrames(machines, 200);
    };
    // Ignored: player 3 naming player 2's seat, and a cancelled choice.
    machines[0]->m_Role.OnSessionEvent(CVCMD_ASSIST_SET, 3, notice(2, 3, 7));
    machines[1]->m_Role.OnSessionEvent(CVCMD_ASSIST_SET, 2, notice(2, 4, 7));
    RunFrames(machines, 200);
    EXPECT_FALSE(machines[0]->m_pEngine->View().HasAssistant(1));
    EXPECT_FALSE(machines[1]->m_pEngine->View().HasAssistant(1));
    EXPECT_EQ(changesToGuest, 0);

    // Player 2 chooses player 7 as its assistant.
    choose(7);
    for (std::size_t m : {0, 1})
    {
        std::string name;
        int number = 0;
        machines[m]->m_Engine->GetSeatMemberInfo(1, name, number);
        EXPECT_EQ(name, "Player7") << "machine " << m + 1;
        EXPECT_EQ(number, 7) << "machine " << m + 1;
    }
    EXPECT_EQ(changesToGuest, 1);
    EXPECT_NE(machines[1]->m_Role.GetUnit().GetLast(NMSG_CHANGEASSISTANT), nullptr);

    // Choosing none takes it away again.
    choose(0);
    EXPECT_FALSE(machines[0]->m_pEngine->View().HasAssistant(1));
    EXPECT_FALSE(machines[1]->m_pEngine->View().HasAssistant(1));
    EXPECT_EQ(changesToGuest, 2);
    ASSERT_TRUE(Play(machines));
    EXPECT_EQ(machines[1]->m_pEngine->View().GetMatchResult(),
              machines[0]->m_pEngine->View().GetMatchResult());
}
} // namespace

namespace
{
// A master's session whose lobby host serves the rule and yaku but never
// sends their end.
class CSilentHostSession : public INetRoleSession
{
public:
    uint32_t GetOwnId() override { return kMaster; }
    uint32_t GetMasterId() override { return kMaster; }
    uint32_t GetGroupId() override { return kGroup; }
    uint32_t GetHostId() override { return kLobbyHost; }
    bool IsHostSession() override { return false; }
    bool HostRuleUse() override { return true; }
    bool GetSeat(int, uint32_t&, bool&) override { return false; }
    bool GetPlayerChara(uint32_t, CPdatDoc&) override { return false; }
    uint32_t GetNoCommunicationMs() override { return 5000; }
    bool SendPacket(uint32_t to, std::span<const uint8_t>) override
    {
        sentTo.push_back(to);
        return true;
    }
    bool ReceivePacket(std::vector<uint8_t>&, uint32_t&) override { return false; }
    bool AddVsHumanRecord(const NetPersonalResult&) override { return false; }
    void Log(int, const std::string&) override {}

    std::vector<uint32_t> sentTo;
};
} // namespace

TEST(NetEngineRole, AMasterWaitsForTheLobbyHostsDataNoLongerThanTheNoCommunicationTime)
{
    platform::CManualClock clock(1000);
    CSilentHostSession session;
    CGameEngine* engine = nullptr;
    CNetEngineRole role(session, engine);
    ASSERT_TRUE(role.NetIsSetupByHost());
    role.NetSendHostStartRequest();
    EXPECT_EQ(session.sentTo, std::vector<uint32_t>{kLobbyHost});
    clock.Advance(4999);
    EXPECT_FALSE(role.NetCheckHostDataEnd());
    EXPECT_FALSE(role.IsAborted());
    clock.Advance(1);
    EXPECT_FALSE(role.NetCheckHostDataEnd());
    EXPECT_TRUE(role.IsAborted()) << "the game ends as on the host's own time-out notice";
}
