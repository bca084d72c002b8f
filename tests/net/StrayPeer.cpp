// tvnet_stray_peer: a player of a test that sends game packets where no
// match is played. It enters a lobby on 127.0.0.1 as a new character, waits
// for the named player, sends one game packet to that player and one to the
// lobby group, then becomes master of a group with that player and two
// computer players, sends it one game packet as its master and breaks the
// group up at once. It prints what it did and leaves.
//
// usage: tvnet_stray_peer PORT FOLDER NAME PASSWORD TARGET

#include "characters/CharCatalog.h"
#include "net/GamePacket.h"
#include "net/NetMsgCodes.h"
#include "net/ScriptedNetUi.h"
#include "net/TvCom.h"
#include "platform/DataProtector.h"
#include "platform/MemorySettingsStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

class CPeer
{
public:
    CPeer(const std::string& folder, uint32_t port) : m_protector(std::filesystem::path(folder) / "key")
    {
        m_env.ui = &m_ui;
        m_env.settings = &m_settings;
        m_env.protector = &m_protector;
        m_env.catalog = &m_catalog;
        m_env.userDataDir = folder;
        m_env.port = port;
        m_env.loopbackOnly = true;
        m_env.keyFolder = folder;
        m_com = std::make_unique<CTvCom>(m_env);
    }

    CTvCom& Com() { return *m_com; }
    CScriptedNetUi& Ui() { return m_ui; }

    // Polls until done holds (true) or 60 s passed (false); the last
    // notification's code and block stay in m_code and m_block.
    bool PollUntil(const std::function<bool()>& done)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline)
        {
            if (done())
                return true;
            m_block.assign(CVNET_RECV_BUFFER_SIZE, 0);
            CVNETMSG msg{};
            msg.data = m_block.data();
            msg.size = static_cast<uint32_t>(m_block.size());
            msg.phase = 8;
            m_code = m_com->Poll(msg);
            if (m_code == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    uint32_t At(std::size_t offset) const
    {
        uint32_t v = 0;
        if (offset + 4 <= m_block.size())
            std::memcpy(&v, m_block.data() + offset, 4);
        return v;
    }

    uint32_t PlayerNamed(const std::string& name)
    {
        for (const auto& [id, found] : m_com->ListPlayers())
            if (found == name)
                return id;
        return 0;
    }

    // One game packet of 44 bytes (a hand's start) to a player or a group.
    bool SendGamePacket(uint32_t to)
    {
        std::vector<uint8_t> packet = BuildNetPacket(kNetCmdGame, NMSG_KYOKUSTART, std::vector<uint8_t>(16));
        CVNETMSG msg{};
        msg.from = m_com->GetOwnId();
        msg.to = to;
        msg.data = packet.data();
        msg.size = static_cast<uint32_t>(packet.size());
        msg.phase = 1;
        return m_com->SendRaw(msg) != 0 && msg.result == 0;
    }

    uint32_t m_code = 0;

private:
    CScriptedNetUi m_ui;
    platform::CMemorySettingsStore m_settings;
    platform::CDataProtector m_protector;
    CCharCatalog m_catalog;
    CNetEnv m_env;
    std::unique_ptr<CTvCom> m_com;
    std::vector<uint8_t> m_block;
};

int Fail(const char* what)
{
    std::printf("stray peer: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: tvnet_stray_peer PORT FOLDER NAME PASSWORD TARGET\n");
        return 2;
    }
    const uint32_t port = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::string folder = argv[2];
    const std::string name = argv[3];
    const std::string password = argv[4];
    const std::string target = argv[5];
    std::filesystem::create_directories(folder);
    CPeer peer(folder, port);
    CTvCom& com = peer.Com();
    peer.Ui().newPasswords = {password};
    peer.Ui().opponents = {target, "Comp1", "Comp2"};
    if (!com.Open(64, 20000, 3000))
        return Fail("the network library did not open");
    if (!com.SessJoin(name, "", password, password, "127.0.0.1:" + std::to_string(port), nullptr, nullptr))
        return Fail("joining failed");
    bool entered = false;
    if (!peer.PollUntil(
            [&]
            {
                if (peer.m_code == CVCMD_REJECT)
                    return true;
                entered |=
                    (peer.m_code == CVCMD_SENDUD_RES || peer.m_code == CVCMD_RECVUD_RES) && peer.At(36) == 1;
                return entered;
            }) ||
        !entered)
        return Fail("did not enter");
    uint32_t to = 0;
    if (!peer.PollUntil([&] { return (to = peer.PlayerNamed(target)) != 0; }))
        return Fail("the target did not come");
    CVNETMSG own{};
    own.from = com.GetOwnId();
    const uint32_t lobby = com.GetPlayerGroup(own) ? own.to : 0;
    if (!peer.SendGamePacket(to) || lobby == 0 || !peer.SendGamePacket(lobby))
        return Fail("the lobby's packets were not sent");
    std::printf("stray peer: sent a game packet to %s and to the lobby\n", target.c_str());
    std::fflush(stdout);

    // As the master of a group with the target: one packet, then the group ends.
    if (!com.RequestMaster() || !peer.PollUntil([&] { return com.GetCurrentGroup() != 0; }))
        return Fail("no group was formed");
    uint32_t answer = 0;
    if (!peer.SendGamePacket(to) || !com.RequestBreakup(answer))
        return Fail("the master's packet was not sent");
    if (!peer.PollUntil([&] { return com.GetCurrentGroup() == 0; }))
        return Fail("the group was not broken up");
    std::printf("stray peer: sent a game packet to %s as its master, and broke the group up\n",
                target.c_str());
    std::fflush(stdout);
    com.Disconnect();
    com.CloseSession();
    return 0;
}
