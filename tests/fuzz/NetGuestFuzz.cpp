/*
 * Drives a guest's engine with packets cut from one input. A fresh guest is built for each input
 * and a net guest game started; then each packet is put in the session's inbox, the role is told
 * of it, and the engine runs eight frames before the next is cut. The session stands in for the
 * network: it answers the role's questions with fixed values and drops whatever is sent. Only the
 * character catalogue outlives an input, and it must be set before the first guest is built.
 */
#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "modules/netlib/CvNet.h"
#include "net/NetEngineRole.h"
#include "picture/FacePack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/GameFuzzSupport.h"

// Whole game packets received by a guest's engine: each goes through the
// network role's checks and is applied to the engine, which then runs a few
// frames. The input is a series of packets, each a two-byte length and its
// bytes; a packet whose length has its top bit set comes from another
// player, the others from the master.
namespace
{
constexpr uint32_t kGroup = 100;
constexpr uint32_t kMaster = 1;
constexpr uint32_t kOwn = 2;

CCharCatalog* g_catalog = nullptr;

class CGuestSession : public INetRoleSession
{
public:
    uint32_t GetOwnId() override { return kOwn; }
    uint32_t GetMasterId() override { return kMaster; }
    uint32_t GetGroupId() override { return kGroup; }
    uint32_t GetHostId() override { return 99; }
    bool IsHostSession() override { return false; }
    bool HostRuleUse() override { return false; }
    bool GetSeat(int j, uint32_t& id, bool& human) override
    {
        // Seats 0 to 3 carry ids 1 to 4, so seat 0 is the master, seat 1 this guest and seat 2 the
        // other sender, id 3. Seat 3, id 4, is the one that is not human.
        if (j < 0 || j > 3)
            return false;
        id = static_cast<uint32_t>(j) + 1;
        human = j < 3;
        return true;
    }
    bool GetPlayerChara(uint32_t id, CPdatDoc& chara) override
    {
        chara.LoadDefaultChara();
        // The remainder keeps the index inside the name table whatever id is asked for.
        chara.SetCharaName(gamefuzz::kNames[id % gamefuzz::kNames.size()]);
        return true;
    }
    bool SendPacket(uint32_t, std::span<const uint8_t>) override { return true; }
    bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) override
    {
        if (m_Inbox.empty())
            return false;
        from = m_Inbox.front().first;
        // The bytes are moved out, so the entry must be popped right after.
        packet = std::move(m_Inbox.front().second);
        m_Inbox.pop_front();
        return true;
    }
    bool AddVsHumanRecord(const NetPersonalResult&) override { return false; }
    void Log(int, const std::string&) override {}
    bool GetFacePicture(int, std::vector<uint8_t>& picture) override
    {
        picture.assign(kFaceBytes, 3);
        return true;
    }

    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> m_Inbox;
};

class CGuest : public CHeadlessHost
{
public:
    CGuest() : m_Role(m_Session, m_pEngine)
    {
        SetCharCatalog(g_catalog);
        m_Engine =
            std::make_unique<CGameEngine>(CEngineHost(*this, *this, *this, *this, *this, *this, m_Role));
        m_pEngine = m_Engine.get();
    }
    bool IsMainWindowMinimised() override { return false; }

    // Members are built in this order: the role needs the session, and the engine's host needs the
    // role. The engine pointer is therefore still null while the role is built, and is set at the
    // end of the constructor. The engine, declared last, is destroyed first, while the role still
    // exists.
    CGuestSession m_Session;
    CGameEngine* m_pEngine = nullptr;
    CNetEngineRole m_Role;
    std::unique_ptr<CGameEngine> m_Engine;
};

void RunFrames(CGameEngine& engine, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        int redrawn = 0;
        int ended = 0;
        if (!engine.RunFrame(redrawn, ended) || ended)
            return;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_catalog = &gamefuzz::SetUpFuzzFolders("tv_net_guest_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CGuest guest;
    CGameEngine& engine = *guest.m_pEngine;
    engine.CreateRandom();
    // A fixed seed, so that an input that fails can be replayed.
    engine.SeedRandom(7);
    engine.SetGameType(kGameNetGuest, {}, {}, {});
    if (!engine.StartNewGame(1))
        return 0;
    engine.NetSeats().SetProxyPlay(1);
    std::size_t pos = 0;
    while (pos + 2 <= size)
    {
        const std::size_t head = static_cast<std::size_t>(data[pos] | data[pos + 1] << 8);
        pos += 2;
        // The length is cut to what is left. Bytes 05 80 give head 0x8005: five bytes from player
        // 3, or fewer at the end of the input.
        const std::size_t n = std::min<std::size_t>(head & 0x7FFF, size - pos);
        const uint32_t from = head & 0x8000 ? 3 : kMaster;
        guest.m_Session.m_Inbox.emplace_back(from, std::vector<uint8_t>(data + pos, data + pos + n));
        pos += n;
        guest.m_Role.OnSessionEvent(CVCMD_GAMEPACKET, from, {});
        RunFrames(engine, 8);
    }
    RunFrames(engine, 32);
    return 0;
}
