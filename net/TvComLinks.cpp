#include "net/TvComLinks.h"

#include "characters/PdatDoc.h"
#include "net/GamePacket.h"
#include "net/TvCom.h"

#include <algorithm>

namespace
{
bool SendThrough(CTvCom& com, uint32_t from, uint32_t to, std::span<const uint8_t> packet)
{
    if (packet.empty())
        return false;
    std::vector<uint8_t> bytes(packet.begin(), packet.end());
    CVNETMSG msg;
    CCom::InitMsg(msg);
    msg.phase = 1;
    msg.from = from;
    msg.to = to;
    msg.data = bytes.data();
    msg.size = static_cast<uint32_t>(bytes.size());
    return com.SendRaw(msg) != 0 && msg.result == 0;
}

bool ReceiveThrough(CTvCom& com, std::vector<uint8_t>& packet, uint32_t& from)
{
    packet.assign(kNetRecvBufferSize, 0);
    CVNETMSG msg;
    CCom::InitMsg(msg);
    msg.data = packet.data();
    msg.size = static_cast<uint32_t>(packet.size());
    if (!com.Recv(msg))
        return false;
    packet.resize(std::min<std::size_t>(msg.size, packet.size()));
    from = msg.from;
    return true;
}
} // namespace

// ---- the engine's network role

uint32_t CTvComRoleSession::GetOwnId() { return m_Com.GetOwnId(); }
uint32_t CTvComRoleSession::GetMasterId() { return m_Com.GetMasterId(); }
uint32_t CTvComRoleSession::GetGroupId()
{
    // A spectator that has ended its watching belongs to the group no more,
    // though the session hears so only with the master's answer: what the
    // master sent meanwhile is for no coming match of this window.
    return m_Com.IsEndingWatch() ? 0 : m_Com.GetCurrentGroup();
}
uint32_t CTvComRoleSession::GetHostId() { return m_Com.GetHostId(); }
bool CTvComRoleSession::IsHostSession() { return m_Com.GetSessionKind() == CTvCom::kHost; }
bool CTvComRoleSession::HostRuleUse() { return m_Com.HostRuleUse(); }
uint32_t CTvComRoleSession::GetNoCommunicationMs() { return m_Com.GetNoComTime(); }

std::vector<uint32_t> CTvComRoleSession::GetWatchers()
{
    std::vector<uint32_t> ids;
    for (int n = 0; n < m_Com.CountWatchers(); ++n)
        if (const uint32_t id = m_Com.GetWatcherAt(n))
            ids.push_back(id);
    return ids;
}

std::optional<uint32_t> CTvComRoleSession::GetWatchedPlayer()
{
    // The watch dialog's player: the session keeps it as the own player's
    // owner from the master's grant on.
    return m_Com.OwnInfo().m_Owner;
}

bool CTvComRoleSession::GetSeat(int j, uint32_t& id, bool& human)
{
    if (j < 0 || j >= static_cast<int>(m_Com.Seats().size()))
        return false;
    const CNetPlayerInfo& seat = m_Com.Seats()[static_cast<std::size_t>(j)];
    id = seat.m_PID;
    human = seat.m_bPlayerType == CNetPlayerInfo::kTypeHuman;
    return id != 0;
}

bool CTvComRoleSession::GetPlayerChara(uint32_t id, CPdatDoc& chara)
{
    // Without the player's record the game shows the default character
    // under the player's name, with the face its seat names.
    return m_Com.GetUserData(id, chara) || m_Com.GetSeatChara(id, chara);
}

bool CTvComRoleSession::IsProxyPlayer(uint32_t id)
{
    CNetPlayerInfo info;
    return m_Com.GetPlayerInfo(id, info) && info.m_bPlayerType == CNetPlayerInfo::kTypeProxy;
}

bool CTvComRoleSession::SendPacket(uint32_t to, std::span<const uint8_t> packet)
{
    // Every packet names the own player as its sender: a client's library
    // stamps that id anyway, and the lobby host's library sends for the
    // player named (a host-playing master's packets would otherwise come
    // from the host itself, and its members would drop them).
    return SendThrough(m_Com, m_Com.GetOwnId(), to, packet);
}

bool CTvComRoleSession::ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from)
{
    return ReceiveThrough(m_Com, packet, from);
}

void CTvComRoleSession::Log(int level, const std::string& line) { m_Com.DebugLog(line, level); }

// ---- the lobby host's data service

bool CTvComHostServiceLink::ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from)
{
    return ReceiveThrough(m_Com, packet, from);
}

bool CTvComHostServiceLink::SendHostPacket(uint32_t to, int code, std::span<const uint8_t> payload)
{
    const std::vector<uint8_t> packet = BuildNetPacket(kNetCmdHost, code, payload);
    // Sent as the host's, also by a host that plays itself: the master takes
    // the rule and yaku only from the lobby host's id.
    return SendThrough(m_Com, m_Com.GetHostId(), to, packet);
}

uint32_t CTvComHostServiceLink::GroupOfPlayer(uint32_t player)
{
    CVNETMSG msg;
    CCom::InitMsg(msg);
    msg.from = player;
    if (!m_Com.GetPlayerGroup(msg))
        return 0;
    // Players outside a game group belong to the lobby's own groups.
    return Members(msg.to).empty() || Members(msg.to).size() != 4 ? 0 : msg.to;
}

std::vector<uint32_t> CTvComHostServiceLink::Members(uint32_t group)
{
    std::vector<uint32_t> ids;
    CVNETMSG count;
    CCom::InitMsg(count);
    count.to = group;
    if (group == 0 || !m_Com.GetMemberCount(count))
        return ids;
    for (uint32_t i = 0; i < count.size && i < 64; ++i)
    {
        CVNETMSG at;
        CCom::InitMsg(at);
        at.to = group;
        at.size = i;
        if (m_Com.GetMemberIdAt(at))
            ids.push_back(at.from);
    }
    return ids;
}

uint32_t CTvComHostServiceLink::MasterOfGroup(uint32_t group)
{
    const std::vector<uint32_t> ids = Members(group);
    return ids.empty() ? 0 : ids.front();
}

std::vector<std::string> CTvComHostServiceLink::GroupNames(uint32_t group)
{
    std::vector<std::string> names;
    for (uint32_t id : Members(group))
    {
        std::string name;
        if (m_Com.GetPlayerName(id, name))
            names.push_back(name);
    }
    return names;
}

bool CTvComHostServiceLink::AddVsHumanRecord(const NetPersonalResult& result)
{
    return m_Recorder && m_Recorder(result);
}

void CTvComHostServiceLink::Log(int level, const std::string& line) { m_Com.DebugLog(line, level); }
