// The host's players, groups and matches: the session events it sends, the
// routing of players' commands, masters and their choices, watching, the
// record service and the time-outs of groups.

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/NetCore.h"
#include "modules/netlib/NetCoreShared.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace netlib
{
using namespace core;

void CNetCore::HostEvent(CWireMsg ev)
{
    ev.type = WireType::Event;
    // A change of a player still proving its entry is its own business: the
    // others hear of the player once its entry is proven (HostAnnounce).
    const CPlayer* subject =
        ev.event == EventKind::AddGroup || ev.event == EventKind::DelGroup ? nullptr : FindPlayer(ev.a);
    const bool hidden = subject && !Listed(*subject);
    const int ownConn = hidden && subject->welcomed ? subject->conn : -1;
    // Who the event is about is taken before it applies (a member leaving
    // is still in its group).
    const std::set<uint32_t> concerned = HostConcerned(ev);
    ApplyEvent(ev, true);
    if (!hidden)
        Broadcast(ev, concerned);
    else if (ownConn >= 0 && static_cast<std::size_t>(ownConn) < m_conns.size())
        SendWire(m_conns[static_cast<std::size_t>(ownConn)], ev);
}

std::set<uint32_t> CNetCore::HostConcerned(const CWireMsg& ev) const
{
    std::set<uint32_t> concerned;
    auto addGroup = [&](const CGroup& g)
    {
        if (g.data[1] != kGroupKindGame)
            return;
        concerned.insert(g.members.begin(), g.members.end());
        concerned.insert(g.spectators.begin(), g.spectators.end());
    };
    auto group = [&](uint32_t id)
    {
        const auto it = m_groups.find(id);
        if (it != m_groups.end())
            addGroup(it->second);
    };
    switch (ev.event)
    {
    case EventKind::AddGroup:
    case EventKind::DelGroup:
        group(ev.a);
        break;
    case EventKind::AddMember:
    case EventKind::DelMember:
        concerned.insert(ev.a);
        group(ev.b);
        break;
    default:
        // A player's own groups; of a spectator, its coming and going concern
        // the match it watches (its master waits for it), a change of its
        // data does not.
        concerned.insert(ev.a);
        for (const auto& [gid, g] : m_groups)
            if (ev.event == EventKind::SetPlayerData
                    ? std::find(g.members.begin(), g.members.end(), ev.a) != g.members.end()
                    : Belongs(g, ev.a))
                addGroup(g);
        break;
    }
    return concerned;
}

void CNetCore::HostAnnounce(uint32_t player, bool toItself)
{
    const CPlayer* p = FindPlayer(player);
    if (!p)
        return;
    std::vector<CWireMsg> events = {PlayerEvent(player, p->name, p->comment, p->data)};
    for (uint32_t gid : m_groupOrder)
    {
        const CGroup& g = m_groups[gid];
        if (std::find(g.members.begin(), g.members.end(), player) != g.members.end())
            events.push_back(MemberEvent(player, gid));
    }
    std::vector<std::set<uint32_t>> concerned;
    for (const CWireMsg& ev : events)
        concerned.push_back(HostConcerned(ev));
    for (std::size_t i = 0; i < m_conns.size(); ++i)
    {
        CConn& c = m_conns[i];
        const CPlayer* to = c.live && c.player ? FindPlayer(c.player) : nullptr;
        if (!to || !to->welcomed || (!toItself && c.player == player))
            continue;
        for (std::size_t k = 0; k < events.size(); ++k)
            SendWire(c, events[k], EventKindFor(concerned[k].count(c.player) != 0));
    }
}

uint32_t CNetCore::HostAddPlayer(const std::string& name, const std::string& comment, const uint8_t* data,
                                 int conn, bool local, uint32_t group)
{
    const uint32_t id = m_nextId++;
    // What the player is, before anybody hears of it (its id is set as the
    // event adds it).
    CPlayer& p = m_players[id];
    p.conn = conn;
    p.local = local;
    p.admitted = local;
    CWireMsg ev;
    ev.event = EventKind::AddPlayer;
    ev.a = id;
    ev.name = name;
    ev.comment = comment;
    ev.data.assign(data, data + kWirePlayerData);
    Put32(ev.data, 28, id);
    ClearPassword(ev.data.data());
    HostEvent(ev);
    if (group)
        HostAddMember(group, id);
    return id;
}

uint32_t CNetCore::HostAddGroup(const std::string& name, const std::string& comment, const uint8_t* data)
{
    const uint32_t id = m_nextId++;
    CWireMsg ev;
    ev.event = EventKind::AddGroup;
    ev.a = id;
    ev.name = name;
    ev.comment = comment;
    ev.data.assign(kWireGroupData, 0);
    if (data)
        std::copy_n(data, kWireGroupData, ev.data.begin());
    Put32(ev.data, 4, id);
    HostEvent(ev);
    return id;
}

void CNetCore::HostAddMember(uint32_t group, uint32_t player)
{
    CWireMsg ev;
    ev.event = EventKind::AddMember;
    ev.a = player;
    ev.b = group;
    HostEvent(ev);
}

void CNetCore::HostDelMember(uint32_t group, uint32_t player, uint32_t reason)
{
    CWireMsg ev;
    ev.event = EventKind::DelMember;
    ev.a = player;
    ev.b = group;
    ev.c = reason;
    HostEvent(ev);
    // A member who leaves no longer holds up the group's next game.
    if (CGroup* g = FindGroup(group))
    {
        g->continuing.erase(player);
        HostCheckContinue(*g);
    }
}

void CNetCore::HostContinue(uint32_t from)
{
    CGroup* g = GameGroupOf(from);
    // A group goes on once after each match: a request again is answered by
    // nothing, nor told to the group's spectators again.
    if (!g || g->continued || std::find(g->members.begin(), g->members.end(), from) == g->members.end())
        return;
    // A host that starts no new match breaks up a group that asks for one.
    if (m_noNewGames)
        return HostBreakUp(g->id);
    g->continuing.insert(from);
    HostCheckContinue(*g);
}

void CNetCore::HostBreakUp(uint32_t group, uint32_t by)
{
    CGroup* g = FindGroup(group);
    if (!g)
        return;
    std::set<uint32_t> targets(g->members.begin(), g->members.end());
    targets.insert(g->spectators.begin(), g->spectators.end());
    // The others are told whose 終了 ended their group.
    std::vector<uint8_t> note = Block(CVCMD_BROKENUP, cvblock::BrokenUp::kSize);
    Put32(note, cvblock::BrokenUp::kGroup, group);
    Put32(note, cvblock::BrokenUp::kBy, by);
    for (uint32_t t : targets)
        if (CPlayer* p = FindPlayer(t); p && p->data[1] != kTypeComputer)
            HostDeliverTo(t, m_hostId, t, note, 0);
    HostDelGroup(group);
}

void CNetCore::HostCheckContinue(CGroup& g)
{
    if (g.continuing.empty())
        return;
    // The group goes on once every human member still in it has asked.
    for (uint32_t m : g.members)
        if (CPlayer* p = FindPlayer(m); p && p->data[1] == kTypeHuman && !g.continuing.count(m))
            return;
    g.continuing.clear();
    g.matchOver = false;
    g.continued = true;
    g.playedSinceOn = false;
    std::set<uint32_t> targets(g.members.begin(), g.members.end());
    targets.insert(g.spectators.begin(), g.spectators.end());
    std::vector<uint8_t> note = Block(CVCMD_CONTINUED, cvblock::Note::kSize);
    Put32(note, cvblock::Note::kSubject, g.id);
    const uint32_t gid = g.id;
    for (uint32_t t : targets)
        if (CPlayer* p = FindPlayer(t); p && p->data[1] != kTypeComputer)
            HostDeliverTo(t, m_hostId, gid, note, 0);
}

void CNetCore::HostDelGroup(uint32_t group)
{
    CGroup* g = FindGroup(group);
    if (!g || group == m_hostGroup || group == m_compGroup)
        return;
    m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), g->master), m_choosing.end());
    const std::vector<uint32_t> members = g->members;
    const std::map<uint32_t, uint32_t> proxies = g->proxies;
    for (uint32_t m : members)
        HostDelMember(group, m, 0);
    CWireMsg ev;
    ev.event = EventKind::DelGroup;
    ev.a = group;
    HostEvent(ev);
    // The group's proxies go with it.
    for (const auto& [lost, proxy] : proxies)
        if (FindPlayer(proxy))
            HostDropPlayer(proxy);
}

void CNetCore::HostDropPlayer(uint32_t player)
{
    // Every group the player was in loses it first, then the session.
    std::vector<uint32_t> groups;
    for (auto& [gid, g] : m_groups)
        if (std::find(g.members.begin(), g.members.end(), player) != g.members.end())
            groups.push_back(gid);
    for (uint32_t gid : groups)
        HostDelMember(gid, player, 8);
    for (auto& [gid, g] : m_groups)
    {
        g.spectators.erase(player);
        g.endingWatch.erase(player);
        g.leftBehind.erase(player);
    }
    m_watchAsks.erase(player);
    m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), player), m_choosing.end());
    CWireMsg ev;
    ev.event = EventKind::DelPlayer;
    ev.a = player;
    HostEvent(ev);
}

void CNetCore::HostTakePlayerData(uint32_t player, const uint8_t* wanted)
{
    CPlayer* p = FindPlayer(player);
    if (!p)
        return;
    // A player's name and type are those its entry proved, for the whole
    // session: a block that names another player or kind is refused. Of the
    // rest a player changes only what is its own to choose (its no-sort flag,
    // comment, face and voice); its kind, owner and id stay as the host holds them.
    if (FieldText(wanted, PlayerField::kName) != FieldText(p->data.data(), PlayerField::kName) ||
        wanted[PlayerField::kType.at] != p->data[PlayerField::kType.at])
    {
        char line[128];
        std::snprintf(line, sizeof line, "player %08x: its data naming another player or type was refused\n",
                      player);
        LogRefusal(player, line);
        return;
    }
    std::array<uint8_t, kWirePlayerData> data = p->data;
    data[PlayerField::kNoSort.at] = wanted[PlayerField::kNoSort.at];
    for (const cvblock::Bytes field : {PlayerField::kComment, PlayerField::kFaceAndVoice})
        std::copy_n(wanted + field.at, field.size, data.begin() + static_cast<std::ptrdiff_t>(field.at));
    KeepPrintable(data.data(), PlayerField::kComment);
    HostSetPlayerData(player, data.data());
}

void CNetCore::HostSetPlayerData(uint32_t player, const uint8_t* data)
{
    CWireMsg ev;
    ev.event = EventKind::SetPlayerData;
    ev.a = player;
    ev.data.assign(data, data + kWirePlayerData);
    Put32(ev.data, 28, player);
    ClearPassword(ev.data.data());
    HostEvent(ev);
}

// ---- routing on the host -------------------------------------------------------

void CNetCore::HostDeliverTo(uint32_t player, uint32_t from, uint32_t to, const std::vector<uint8_t>& block,
                             uint32_t phase, OutKind kind)
{
    if (IsLocalPlayer(player) || (player == 0 && m_role == Role::Host))
    {
        PushCommandNote(from, to, block, phase);
        return;
    }
    CWireMsg msg;
    msg.type = WireType::Command;
    msg.a = from;
    msg.b = to;
    msg.c = phase;
    msg.data = block;
    // What may not be dropped counts toward the sender's share of its queue.
    SendWireTo(player, msg, from == player ? OutKind::Own : kind, from != player ? HostAddressOf(from) : 0);
    // A spectator may answer each packet of the master it watches.
    if (Get32(block, 0) == CVCMD_GAMEPACKET && from != player)
        if (CPlayer* p = FindPlayer(player); p && p->answersDue < kWatcherAnswersAhead)
            if (const CGroup* g = GameGroupOf(from); g && g->master == from && WatchesOnly(*g, player))
                ++p->answersDue;
    // The host's refusal ends an entry not yet proven: its connection closes
    // once the refusal is out, and its place among the waiting entries is free.
    // Its question for the password puts a person at the prompt.
    const CPlayer* p = FindPlayer(player);
    if (p && !p->admitted && p->conn >= 0 && static_cast<std::size_t>(p->conn) < m_conns.size() &&
        (from == m_hostId || IsLocalPlayer(from)))
    {
        CConn& c = m_conns[static_cast<std::size_t>(p->conn)];
        if (Get32(block, 0) == CVCMD_REJECT)
            c.closing = c.excused = true;
        else if (Get32(block, 0) == CVCMD_ENTRY)
            c.asked = true;
    }
}

void CNetCore::HostRoute(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase)
{
    const uint32_t code = Get32(block, 0);
    const CCommandFacts facts = HostFacts(from, to, block);
    const Verdict verdict = IsLocalPlayer(from) ? Verdict::Send : VerdictOf(code, facts, block);
    if (facts.role == SenderRole::Entry)
    {
        // A remote player whose entry is not proven yet may only answer the entry.
        if (verdict == Verdict::Send)
            PushCommandNote(from, to, std::move(block), phase);
        return;
    }
    if (verdict == Verdict::Keep)
        return HostAnswerKept(from, code, block, facts.targetLeftSenderBehind);
    // A spectator's answer to its master spends one it may give.
    if (verdict == Verdict::Send && code == CVCMD_GAMEPACKET && facts.role == SenderRole::Spectator)
        if (CPlayer* p = FindPlayer(from); p && p->answersDue > 0)
            --p->answersDue;
    const bool refused = verdict == Verdict::Refuse;
    const bool overBudget = !refused && !IsLocalPlayer(from) && HostOverBudget(facts, block);
    // A relay goes only when what RelayCost says keeps its sender's address
    // within its budget; every copy it makes, and whatever else the command
    // makes the host send, answers and session events included, is charged
    // once it is sent.
    const uint32_t address = HostAddressOf(from);
    const bool relay = CostOf(code, block) == CommandCost::Relay;
    const CChargeScope charge(*this, address, relay);
    // What it is to those it reaches: the receiver's own, or another's.
    const OutKind kind = KindOf(code, facts);
    if (refused || overBudget)
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      refused ? "player %08x: command %u to %08x is not one a player sends there; dropped\n"
                              : "player %08x: command %u to %08x dropped, its address over its budget\n",
                      from, code, to);
        LogRefusal(from, line);
        // A watch request to a group, or to one gone, is answered as one
        // that may not watch now, whatever refused it.
        if (refused && code == CVCMD_WATCH &&
            (facts.target == TargetKind::Group || facts.target == TargetKind::None))
            HostRefuseWatch(from, block);
        if (overBudget && code == kLibMaster)
        {
            // A master request is answered as one that must wait.
            std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kSize);
            Put32(res, cvblock::MasterRes::kAnswer, cvblock::kMasterBusy);
            HostDeliverTo(from, m_hostId, from, res, 0);
        }
        if (code == CVCMD_GAMEPACKET)
        {
            // The sender hears that its packet went nowhere.
            CWireMsg msg;
            msg.type = WireType::Delivered;
            msg.a = CVCMD_SENDFAILED;
            msg.b = to;
            msg.c = CVERR_FATAL;
            SendWireTo(from, msg);
        }
        return;
    }
    // The host session's entry, verdicts, stop notices and record answers
    // come from the host, whichever of its players sends them, so that
    // every receiver knows them by the host's id.
    if (IsLocalPlayer(from) &&
        (code == CVCMD_ENTRY || code == CVCMD_REJECT || code == CVCMD_HOSTSTOP || code == CVCMD_SENDUD_RES))
        from = m_hostId;
    if (to == 0 || to == m_hostId || (code & 0xF0000000u) == 0xF0000000u || code == CVCMD_SENDUD ||
        code == CVCMD_RECVUD)
    {
        HostLibraryCommand(from, to, std::move(block), phase);
        return;
    }
    bool delivered = false;
    if (CGroup* g = FindGroup(to))
    {
        if (code == CVCMD_WATCH && !MayAskToWatch(from))
            HostRefuseWatch(from, block);
        else if (code == CVCMD_WATCH || code == CVCMD_WATCHEND)
        {
            // A spectator's request goes to the group's master.
            if (code == CVCMD_WATCHEND && g->spectators.erase(from))
                g->endingWatch.insert(from);
            const std::set<uint32_t> receivers = HostReceivers(code, facts);
            if (code == CVCMD_WATCH && !receivers.empty())
                m_watchAsks[from] = CWatchAsk{Now(), g->id};
            for (uint32_t t : receivers)
                HostDeliverTo(t, from, to, block, phase, kind);
            if (code == CVCMD_WATCH && receivers.empty())
                HostRefuseWatch(from, block);
            delivered = !receivers.empty();
        }
        else
        {
            if (code == CVCMD_WATCH_RES &&
                Get32(block, cvblock::WatchRes::kStatus) == cvblock::kWatchAccepted && from == g->master)
            {
                g->spectators.insert(Get32(block, cvblock::WatchRes::kSpectator));
                if (CPlayer* p = FindPlayer(Get32(block, cvblock::WatchRes::kSpectator)))
                    p->leftBehindBy = p->answersDue = 0;
                m_watchAsks.erase(Get32(block, cvblock::WatchRes::kSpectator));
            }
            // Those the policy says it reaches and the sender get a group
            // send, the local session once however many of its players are
            // members.
            std::set<uint32_t> targets = HostReceivers(code, facts);
            targets.insert(from);
            bool localDone = false;
            std::vector<uint32_t> behind;
            for (uint32_t t : targets)
            {
                if (!m_players.count(t) && t != m_hostId)
                    continue;
                if (relay && t != from && WatchesOnly(*g, t) && !HostSpectatorCopyFits(address, block.size()))
                {
                    behind.push_back(t);
                    continue;
                }
                // An entry still proving itself hears from the host alone.
                if (m_players.count(t) && !Listed(m_players[t]) && !IsLocalPlayer(from))
                    continue;
                if (IsLocalPlayer(t))
                {
                    // The library plays its computers and proxies: nothing
                    // is kept for them to read.
                    if (localDone || m_players[t].data[1] == kTypeComputer ||
                        m_players[t].data[1] == kTypeProxy)
                        continue;
                    localDone = true;
                }
                // A spectator's copy is paid from the spectators' budget.
                const CChargeScope paid(*this, relay && t != from && WatchesOnly(*g, t) ? 0 : address, relay);
                HostDeliverTo(t, from, to, block, phase, kind);
            }
            for (uint32_t s : behind)
                HostEndWatchBehind(*g, s, address);
            delivered = true;
            if ((code == CVCMD_GAMESTART || code == CVCMD_GAMEPACKET) && from == g->master)
                g->playedSinceOn = true;
            if (code == CVCMD_GAMESTART && from == g->master)
            {
                // A match starts: the group may go on once after it.
                g->started = true;
                g->startedAt = Now();
                g->continued = false;
                // Its spectators may hold it for their allowance again.
                g->spectatorsHeld = Clock::duration{};
                g->heldBy.clear();
                // A master whose match starts has its lapses forgotten; its
                // players are held by a match now, not by a choice.
                for (uint32_t m : g->members)
                    if (CPlayer* p = FindPlayer(m))
                    {
                        p->askedWhileHeld.clear();
                        if (m != g->master)
                            continue;
                        if (const uint32_t masterAddress = HostAddressOf(m))
                            if (auto it = m_lapsesByAddress.find(masterAddress);
                                it != m_lapsesByAddress.end())
                                it->second.count -= std::min(it->second.count, p->lapsedChoices);
                        p->lapsedChoices = 0;
                    }
                HostAnswerStartForComputers(*g);
            }
            // The master's last game message of a match: the match is over.
            if (code == CVCMD_GAMEPACKET && from == g->master && g->started &&
                Get32(block, kGamePacketMessageAt) == kMatchOverMessage)
            {
                g->matchOver = true;
                g->continued = false;
            }
        }
    }
    else if (m_players.count(to))
    {
        // A master's verdict on a player of its ended choice is given once.
        if (code == CVCMD_REJECT)
            if (CPlayer* sender = FindPlayer(from))
                sender->endedChoice.erase(to);
        // A master's refusal goes to the spectator alone.
        if (code == CVCMD_WATCH_RES && Get32(block, cvblock::WatchRes::kSpectator) == to)
            m_watchAsks.erase(to);
        // The answer to an end of watching the host made was for the host:
        // the spectator was told already.
        bool told = false;
        if (code == CVCMD_WATCHEND_RES)
            for (auto& entry : m_groups)
                if (entry.second.master == from)
                {
                    entry.second.endingWatch.erase(to);
                    told = entry.second.leftBehind.erase(to) != 0 || told;
                }
        // A copy for a spectator of the sender's table that its share of the
        // sender's budget has no room for ends that spectator's watching.
        CGroup* table = relay ? GameGroupOf(from) : nullptr;
        if (table && WatchesOnly(*table, to) && !HostSpectatorCopyFits(address, block.size()))
            HostEndWatchBehind(*table, to, address);
        else
        {
            const CChargeScope paid(*this, table && WatchesOnly(*table, to) ? 0 : address, relay);
            if (!told)
                HostDeliverTo(to, from, to, block, phase, kind);
            delivered = true;
        }
    }
    else if (code == CVCMD_WATCH)
        HostRefuseWatch(from, block);
    if (code == CVCMD_GAMEPACKET || code == CVCMD_HOSTPACKET)
    {
        // The sender learns that its packet went out, or that it could not.
        std::vector<uint8_t> done = Block(delivered ? code + 1 : CVCMD_SENDFAILED, cvblock::Note::kSize);
        Put32(done, cvblock::Note::kSubject, to);
        if (IsLocalPlayer(from))
            PushCommandNote(from, to, done, 1, delivered ? 0 : CVERR_FATAL);
        else
        {
            CWireMsg msg;
            msg.type = WireType::Delivered;
            msg.a = delivered ? code + 1 : CVCMD_SENDFAILED;
            msg.b = to;
            msg.c = delivered ? 0 : CVERR_FATAL;
            SendWireTo(from, msg);
        }
    }
}

// The computer players of a group have no session of their own to answer
// the master's start of the game: the library answers for them, so that a
// master whose opponents are all computers starts as one with people does.
void CNetCore::HostAnswerStartForComputers(const CGroup& g)
{
    const uint32_t master = g.master;
    const std::vector<uint32_t> members = g.members;
    std::vector<uint8_t> res = Block(CVCMD_GAMESTART_RES, cvblock::GameStartRes::kSize);
    Put32(res, cvblock::GameStartRes::kAnswer, cvblock::kStartReady);
    for (uint32_t m : members)
        if (const CPlayer* p = FindPlayer(m); p && (p->data[1] == kTypeComputer || p->data[1] == kTypeProxy))
            HostDeliverTo(master, m, master, res, 0);
}

void CNetCore::HostLibraryCommand(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase)
{
    const uint32_t code = Get32(block, 0);
    switch (code)
    {
    case kLibMaster:
    {
        std::vector<uint32_t> chosen;
        using cvblock::LibMaster;
        const uint32_t count = std::min<uint32_t>(Get32(block, LibMaster::kCount), LibMaster::kChosen.count);
        for (uint32_t i = 0; i < count; ++i)
            chosen.push_back(Get32(block, LibMaster::kChosen[i]));
        HostMaster(from, chosen);
        return;
    }
    case CVCMD_MASTER_SET:
        HostMasterSet(from, std::move(block));
        return;
    case kLibMasterAck:
        HostMasterAck(from);
        return;
    case CVCMD_CONTINUE:
        HostContinue(from);
        return;
    case CVCMD_BREAKUP:
        // The master breaks its group up, and so does a member who does not go
        // on once the master's match is over, whoever asked to go on before.
        // A member's request during the match takes only itself out, as its
        // quitting would: the others play on.
        if (CGroup* g = GameGroupOf(from))
        {
            if (g->master == from)
                HostChoiceEndedByMaster(*g);
            if (g->master == from || g->matchOver)
                HostBreakUp(g->id, from);
            else
                HostLeaveGroup(from);
        }
        return;
    case CVCMD_RECVUD:
        HostRecvUserData(from, block);
        return;
    case CVCMD_SENDUD:
        HostSendUserData(from, to, std::move(block));
        return;
    case CVCMD_AGENT:
        HostAgent(from, block);
        return;
    case CVCMD_ASSIST:
    {
        // Assistants are chosen by the watching players; with nobody to ask
        // the request ends at once: 0 when the sender plays in a group, 1
        // (busy) otherwise.
        std::vector<uint8_t> res = Block(CVCMD_ASSIST_RES, cvblock::AssistRes::kSize);
        res[cvblock::AssistRes::kAnswer.at] =
            GameGroupOf(from) ? cvblock::kMasterGranted : cvblock::kMasterBusy;
        HostDeliverTo(from, m_hostId, from, res, 0);
        return;
    }
    case CVCMD_ASSIST_SET:
        if (CGroup* g = GameGroupOf(from))
            HostRoute(from, g->id, std::move(block), phase);
        return;
    case CVCMD_HOSTSTOP:
        if (from == m_hostId || IsLocalPlayer(from))
            for (uint32_t id : m_playerOrder)
                if (CPlayer* p = FindPlayer(id); p && !p->local)
                    HostDeliverTo(id, m_hostId, id, block, 0);
        return;
    case kLibRemoveMember:
    {
        CGroup* g = FindGroup(Get32(block, cvblock::LibGroupCommand::kGroup));
        const uint32_t player = Get32(block, cvblock::LibGroupCommand::kSubject);
        if (g && (g->master == from || IsLocalPlayer(from)) &&
            std::find(g->members.begin(), g->members.end(), player) != g->members.end())
            HostDelMember(g->id, player, Get32(block, cvblock::LibGroupCommand::kReason));
        return;
    }
    case kLibDeleteGroup:
        if (CGroup* g = FindGroup(Get32(block, cvblock::LibGroupCommand::kSubject));
            g && (g->master == from || IsLocalPlayer(from)))
        {
            if (g->master == from)
                HostChoiceEndedByMaster(*g);
            HostDelGroup(g->id);
        }
        return;
    case kLibLeaveGroup:
        HostLeaveGroup(from);
        return;
    case kLibSetPlayerData:
        // Only a player's own data: the stamped sender.
        if (block.size() >= 24 + kWirePlayerData && m_players.count(from))
            HostTakePlayerData(from, block.data() + 24);
        return;
    default:
        // Everything else is for the host's session.
        PushCommandNote(from, to, std::move(block), phase);
        return;
    }
}

void CNetCore::HostLeaveGroup(uint32_t player)
{
    CGroup* g = GameGroupOf(player);
    if (!g)
        return;
    const uint32_t gid = g->id;
    HostDelMember(gid, player, 0);
    // A group without people left in it goes away.
    g = FindGroup(gid);
    const bool anyHuman = g && std::any_of(g->members.begin(), g->members.end(),
                                           [this](uint32_t m)
                                           {
                                               const CPlayer* p = FindPlayer(m);
                                               return p && p->data[1] == kTypeHuman;
                                           });
    if (!anyHuman)
        HostDelGroup(gid);
}

void CNetCore::HostMaster(uint32_t from, const std::vector<uint32_t>& chosen)
{
    using cvblock::MasterRes;
    std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, MasterRes::kSize);
    auto answer = [&](uint32_t a)
    {
        Put32(res, MasterRes::kAnswer, a);
        HostDeliverTo(from, m_hostId, from, res, 0);
    };
    if (!m_players.count(from))
        return;
    if (std::find(m_choosing.begin(), m_choosing.end(), from) != m_choosing.end())
        m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), from), m_choosing.end());
    const Clock::time_point now = Now();
    std::deque<Clock::time_point>& asks = m_players[from].choiceAsks;
    while (!asks.empty() && (asks.size() > kChoiceAsksAsAPerson ||
                             now - asks.front() >= std::chrono::milliseconds(kChoiceAskWindowMs)))
        asks.pop_front();
    asks.push_back(now);
    // Another's choice that has not started holds the player: once it lets
    // the player go, the player's own choice comes first.
    if (const CGroup* own = GameGroupOf(from))
    {
        if ((!own->started || HostShortMatch(*own, now)) && own->master != from)
            HostRememberAsker(m_players[from], m_players[from].askedWhileHeld, from, now);
        return answer(cvblock::kMasterInGame);
    }
    if (m_noNewGames)
        return answer(cvblock::kMasterRefused);
    // A master whose last choice lapsed, or another's of its address, waits
    // before the next; so does one whose address cancelled its choices too
    // often lately.
    if (HostWaitsAfterLapses(from, now) || HostCancelsSpent(HostAddressOf(from), now, false))
        return answer(cvblock::kMasterLapsed);
    std::vector<uint32_t> seats = {from};
    for (uint32_t id : chosen)
    {
        CPlayer* p = FindPlayer(id);
        if (!p)
            return answer(cvblock::kMasterPlayerGone);
        if (p->data[1] == kTypeHuman)
        {
            if (!p->local && (!p->welcomed || !p->admitted))
                return answer(cvblock::kMasterNotConnected);
            const CGroup* held = GameGroupOf(id);
            if (held || std::find(m_choosing.begin(), m_choosing.end(), id) != m_choosing.end())
            {
                if (held && (!held->started || HostShortMatch(*held, now)) && held->master != from)
                    HostRememberAsker(*p, p->askedWhileHeld, from, now);
                return answer(cvblock::kMasterBusy);
            }
            // Let go by a choice that held it, the player goes first to
            // those refused it meanwhile, in their line.
            if (now < p->firstUntil && !p->firstFor.empty() && !HostFirstInLine(*p, from, now))
                return answer(cvblock::kMasterBusy);
        }
        if (std::find(seats.begin(), seats.end(), id) == seats.end())
            seats.push_back(id);
    }
    // Computer players fill the seats nobody was chosen for.
    for (uint32_t id : m_playerOrder)
    {
        if (seats.size() >= kSeats)
            break;
        const CPlayer* p = FindPlayer(id);
        if (p && p->data[1] == kTypeComputer && std::find(seats.begin(), seats.end(), id) == seats.end())
            seats.push_back(id);
    }
    if (seats.size() < kSeats)
        return answer(cvblock::kMasterFailed);
    uint8_t info[kWireGroupData] = {2, kGroupKindGame, 9, 1};
    const uint32_t gid = HostAddGroup(m_players[from].name, m_players[from].comment, info);
    m_groups[gid].master = from;
    m_groups[gid].chosenAt = Now();
    m_players[from].endedChoice.clear();
    // A player held long without a match lately is held again only by a
    // choice confirmed at once.
    const bool heldLong = std::any_of(seats.begin(), seats.end(),
                                      [&](uint32_t id) { return HostHeldLong(m_players[id], now); });
    m_groups[gid].confirmAtOnce = heldLong;
    for (uint32_t id : seats)
    {
        CPlayer& seated = m_players[id];
        if (seated.data[1] == kTypeHuman)
        {
            m_groups[gid].seated.insert(id);
            // Those it went to first stay first should this choice let it go.
            seated.askedWhileHeld.clear();
            if (now < seated.firstUntil)
                for (const auto& [asker, asked] : seated.firstFor)
                    if (asker != from)
                        seated.askedWhileHeld.emplace(asker, asked);
            seated.firstFor.clear();
        }
        HostAddMember(gid, id);
    }
    m_choosing.push_back(from);
    Put32(res, MasterRes::kCount, static_cast<uint32_t>(seats.size()));
    Put32(res, MasterRes::kGroup, gid);
    Put32(res, MasterRes::kMaster, from);
    for (std::size_t i = 0; i < seats.size(); ++i)
        Put32(res, MasterRes::kPlayers[i], seats[i]);
    answer(cvblock::kMasterChosen);
}

void CNetCore::HostMasterSet(uint32_t from, std::vector<uint8_t> block)
{
    using cvblock::MasterRes;
    CGroup* g = FindGroup(Get32(block, MasterRes::kGroup));
    if (!g || g->master != from)
        return;
    const uint32_t answer = Get32(block, MasterRes::kAnswer);
    // A choice is confirmed once: again, it would put off its start.
    if (g->masterSet && answer == cvblock::kMasterChosen)
        return;
    m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), from), m_choosing.end());
    g->masterSet = true;
    const std::vector<uint32_t> members = g->members;
    if (answer != cvblock::kMasterChosen)
    {
        // A cancel that comes late held the chosen as a lapse would.
        if (!g->started)
        {
            const Clock::time_point now = Now();
            HostCancelsSpent(HostAddressOf(from), now, true);
            HostChoiceLapsed(*g, now, now - g->chosenAt >= std::chrono::milliseconds(HostConfirmMs(*g) / 4));
            HostRememberEndedChoice(*g);
        }
        Put32(block, MasterRes::kAnswer, cvblock::kMasterCancelled);
        for (uint32_t m : members)
            if (CPlayer* p = FindPlayer(m); p && p->data[1] == kTypeHuman && m != from)
                HostDeliverTo(m, from, m, block, 0);
        HostDelGroup(g->id);
        return;
    }
    g->pendingAcks.clear();
    g->ackSince = g->setAt = Now();
    bool localDone = false;
    for (uint32_t m : members)
    {
        CPlayer* p = FindPlayer(m);
        if (!p || p->data[1] != kTypeHuman)
            continue;
        if (m != from && !p->local)
            g->pendingAcks.insert(m);
        if (p->local)
        {
            if (localDone)
                continue;
            localDone = true;
        }
        HostDeliverTo(m, from, m, block, 0);
    }
    if (g->pendingAcks.empty())
        HostMasterAck(0);
}

bool CNetCore::HostShortMatch(const CGroup& g, Clock::time_point now) const
{
    return g.started && !g.matchOver && now - g.startedAt < std::chrono::milliseconds(kShortMatchMs);
}

void CNetCore::HostChoiceEndedByMaster(const CGroup& g)
{
    if (g.data[1] != kGroupKindGame || g.chosenAt == Clock::time_point{})
        return;
    const Clock::time_point now = Now();
    // A match broken up a moment after its start held its players without
    // one; its master may have had its reasons, and is not charged for it.
    if (g.started)
    {
        if (HostShortMatch(g, now))
            HostChoiceLapsed(g, now, false);
        return;
    }
    // A choice whose chosen never all answered ends through no fault of its
    // master's; else its master ended it as a cancel does, late or not.
    if (g.masterSet && !g.confirmed)
        return HostChoiceLapsed(g, now, false);
    HostCancelsSpent(HostAddressOf(g.master), now, true);
    HostChoiceLapsed(g, now, now - g.chosenAt >= std::chrono::milliseconds(HostConfirmMs(g) / 4));
    HostRememberEndedChoice(g);
}

// The master's program gives each player of a choice it ended its verdict
// (its group failed) once it hears the choice ended: so many verdicts, no
// more, and only while it has not chosen again.
void CNetCore::HostRememberEndedChoice(const CGroup& g)
{
    if (CPlayer* master = FindPlayer(g.master))
    {
        master->endedChoice.clear();
        for (uint32_t m : g.members)
            if (m != g.master)
                master->endedChoice.insert(m);
    }
}

void CNetCore::HostMasterAck(uint32_t from)
{
    for (auto& [gid, g] : m_groups)
    {
        if (g.data[1] != kGroupKindGame || g.confirmed)
            continue;
        g.pendingAcks.erase(from);
        if (!g.pendingAcks.empty() || g.ackSince == Clock::time_point{})
            continue;
        g.confirmed = true;
        std::vector<uint8_t> ans = Block(CVCMD_MASTER_ANS, cvblock::MasterAns::kSize);
        Put32(ans, cvblock::MasterAns::kAnswer, cvblock::kMasterChosen);
        HostDeliverTo(g.master, m_hostId, g.master, ans, 0);
        HostStartStepAnswered(g);
    }
}

uint32_t CNetCore::HostConfirmMs(const CGroup& g) const
{
    return g.confirmAtOnce ? std::min(m_masterConfirmMs, kHeldConfirmMs) : m_masterConfirmMs;
}

bool CNetCore::HostWaitsAfterLapses(uint32_t master, Clock::time_point now)
{
    const auto forget = std::chrono::milliseconds(kForgetLapsesMs);
    auto waits = [&](uint32_t& count, Clock::time_point last)
    {
        if (count > 0 && now - last >= forget)
            count = 0;
        return count > 0 &&
               now - last < std::chrono::milliseconds(static_cast<uint64_t>(m_masterConfirmMs)
                                                      << std::min(count - 1, kMostLapsedChoiceDoublings));
    };
    CPlayer& p = m_players[master];
    bool wait = waits(p.lapsedChoices, p.lastLapse);
    if (const uint32_t address = HostAddressOf(master))
        if (auto it = m_lapsesByAddress.find(address); it != m_lapsesByAddress.end())
        {
            wait = waits(it->second.count, it->second.last) || wait;
            if (it->second.count == 0)
                m_lapsesByAddress.erase(it);
        }
    return wait;
}

void CNetCore::HostChoiceLapsed(const CGroup& g, Clock::time_point now, bool lapse)
{
    if (lapse)
    {
        if (CPlayer* p = FindPlayer(g.master))
        {
            if (now - p->lastLapse >= std::chrono::milliseconds(kForgetLapsesMs))
                p->lapsedChoices = 0;
            ++p->lapsedChoices;
            p->lastLapse = now;
        }
        if (const uint32_t address = HostAddressOf(g.master))
        {
            if (!m_lapsesByAddress.count(address) && m_lapsesByAddress.size() >= kMaxLapsedAddresses)
                m_lapsesByAddress.erase(std::min_element(m_lapsesByAddress.begin(), m_lapsesByAddress.end(),
                                                         [](const auto& x, const auto& y)
                                                         { return x.second.last < y.second.last; }));
            CLapses& l = m_lapsesByAddress[address];
            if (now - l.last >= std::chrono::milliseconds(kForgetLapsesMs))
                l.count = 0;
            ++l.count;
            l.last = now;
        }
    }
    // The chosen go first to those who asked for them meanwhile, but not to
    // the master's own address, which let them go.
    const uint32_t address = HostAddressOf(g.master);
    for (uint32_t m : g.members)
    {
        CPlayer* p = FindPlayer(m);
        if (m == g.master || !p || p->data[1] != kTypeHuman)
            continue;
        std::erase_if(
            p->askedWhileHeld, [&](const auto& asker)
            { return asker.first == g.master || (address && HostAddressOf(asker.first) == address); });
        // However many addresses took turns holding it.
        if (now - p->heldSince >= std::chrono::milliseconds(kHeldWithoutMatchWindowMs))
        {
            p->heldSince = now;
            p->heldWithoutMatch = {};
        }
        if (g.chosenAt != Clock::time_point{})
            p->heldWithoutMatch += now - g.chosenAt;
        if (address)
        {
            const auto freedFirst = std::chrono::milliseconds(kFreedFirstMs);
            std::erase_if(p->letGoBy, [&](const auto& l) { return now - l.second >= freedFirst; });
            if (p->letGoBy.size() >= kMaxHeldAskers && !p->letGoBy.count(address))
                p->letGoBy.erase(std::min_element(p->letGoBy.begin(), p->letGoBy.end(),
                                                  [](const auto& x, const auto& y)
                                                  { return x.second < y.second; }));
            p->letGoBy[address] = now;
        }
        p->firstFor = std::move(p->askedWhileHeld);
        p->askedWhileHeld.clear();
        p->firstUntil = now + std::chrono::milliseconds(kFreedFirstMs);
    }
}

void CNetCore::HostRememberAsker(const CPlayer& held, std::map<uint32_t, CPlayer::CAsker>& line,
                                 uint32_t asker, Clock::time_point now)
{
    if (const auto own = line.find(asker); own != line.end())
    {
        // Asking again sooner than a person does goes to the back.
        own->second.hasty = now - own->second.last < std::chrono::milliseconds(kChoiceSoonestRetryMs);
        if (own->second.hasty)
        {
            own->second.since = now;
            own->second.passedOver = false;
        }
        own->second.last = now;
        return;
    }
    const uint32_t address = HostAddressOf(asker);
    if (const auto l = held.letGoBy.find(address);
        address && l != held.letGoBy.end() && now - l->second < std::chrono::milliseconds(kFreedFirstMs))
        return;
    if (line.size() >= kMaxHeldAskers)
    {
        // The address that holds most of the places gives way, its latest
        // entry first, when it holds more than the asker's would.
        std::map<uint32_t, std::vector<uint32_t>> byAddress;
        for (const auto& [a, asked] : line)
            byAddress[HostAddressOf(a)].push_back(a);
        const auto most =
            std::max_element(byAddress.begin(), byAddress.end(),
                             [](const auto& x, const auto& y) { return x.second.size() < y.second.size(); });
        if (most->second.size() > byAddress[address].size() + 1)
            line.erase(most->second.back());
        else
        {
            // Else one that asks sooner than a person does, or (to one that
            // does not) over and over, gives way to an address without a
            // place, the latest to come first: the line full of such askers
            // of several addresses would otherwise keep a person out of it.
            auto gives =
                std::find_if(line.begin(), line.end(), [&](const auto& a) { return a.second.hasty; });
            if (gives == line.end() && !HostAsksOverAndOver(asker, now))
                for (auto it = line.begin(); it != line.end(); ++it)
                    if (HostAsksOverAndOver(it->first, now) &&
                        (gives == line.end() || it->second.since > gives->second.since))
                        gives = it;
            if (!byAddress[address].empty() || gives == line.end())
                return;
            line.erase(gives);
        }
    }
    line[asker] = {now, now};
}

bool CNetCore::HostHeldLong(const CPlayer& p, Clock::time_point now)
{
    return now - p.heldSince < std::chrono::milliseconds(kHeldWithoutMatchWindowMs) &&
           p.heldWithoutMatch >= std::chrono::milliseconds(kMostHeldWithoutMatchMs);
}

bool CNetCore::HostAsksOverAndOver(uint32_t player, Clock::time_point now) const
{
    const auto p = m_players.find(player);
    if (p == m_players.end())
        return false;
    const auto window = std::chrono::milliseconds(kChoiceAskWindowMs);
    return std::count_if(p->second.choiceAsks.begin(), p->second.choiceAsks.end(),
                         [&](Clock::time_point at)
                         { return now - at < window; }) > static_cast<std::ptrdiff_t>(kChoiceAsksAsAPerson);
}

void CNetCore::HostStartStepTaken(uint32_t master, uint32_t group, int step)
{
    CGroup* g = FindGroup(group);
    // Only the next step in order counts: a master that asks for records
    // over and over takes none.
    if (!g || g->master != master || !g->confirmed || g->started || g->startStep + 1 != step ||
        g->owesSince == Clock::time_point{})
        return;
    g->startStep = step;
    g->masterOwed += Now() - g->owesSince;
    g->owesSince = Clock::time_point{};
}

void CNetCore::HostStartStepAnswered(CGroup& g)
{
    if (g.started || g.owesSince != Clock::time_point{})
        return;
    g.owesSince = Now();
    // What waits for the master now, besides what the system holds unsent,
    // arrives at a slow link's pace.
    std::size_t waiting = kKernelUnsent;
    if (const CPlayer* p = FindPlayer(g.master);
        p && p->conn >= 0 && static_cast<std::size_t>(p->conn) < m_conns.size())
        waiting += m_conns[static_cast<std::size_t>(p->conn)].Waiting();
    g.answersArriving +=
        std::chrono::milliseconds(std::min(waiting, kMostStartTransferBytes) / kSlowLinkBytesPerMs);
    const auto most = std::chrono::milliseconds(kMostStartTransferBytes / kSlowLinkBytesPerMs);
    g.answersArriving = std::min<Clock::duration>(g.answersArriving, most);
}

bool CNetCore::HostStartOverdue(const CGroup& g, Clock::time_point now) const
{
    if (!g.confirmed || g.started || g.owesSince == Clock::time_point{} || IsLocalPlayer(g.master))
        return false;
    const auto own = std::chrono::milliseconds(g.confirmAtOnce ? kHeldStartMs : kMasterOwnStartMs);
    return g.masterOwed + (now - g.owesSince) >= own + g.answersArriving;
}

bool CNetCore::HostFirstInLine(CPlayer& freed, uint32_t asker, Clock::time_point now)
{
    const bool wasInLine = freed.firstFor.count(asker) > 0;
    HostRememberAsker(freed, freed.firstFor, asker, now);
    const auto own = freed.firstFor.find(asker);
    if (own == freed.firstFor.end())
        return false;
    const Clock::time_point freedAt = freed.firstUntil - std::chrono::milliseconds(kFreedFirstMs);
    const bool claimOver =
        HostHeldLong(freed, now) && now - freedAt >= std::chrono::milliseconds(kHeldClaimMs);
    const bool lastInLine = !wasInLine || own->second.hasty;
    const auto retry = std::chrono::milliseconds(kChoiceRetryMs);
    auto stillAsks = [&](const auto& other)
    { return other.first != asker && !other.second.hasty && now - other.second.last < retry; };
    // Those that ask as a person does go first, then by when they came.
    const bool ownOverAndOver = HostAsksOverAndOver(asker, now);
    auto ahead = [&](const auto& other)
    {
        return stillAsks(other) && std::make_pair(HostAsksOverAndOver(other.first, now), other.second.since) <
                                       std::make_pair(ownOverAndOver, own->second.since);
    };
    // Past a moment, the player held long goes to any of the line that asks,
    // but one passed over before keeps its claim: a person's program asking
    // every few seconds, at the head of the line, has him at its next ask.
    if (std::any_of(freed.firstFor.begin(), freed.firstFor.end(),
                    [&](const auto& other)
                    {
                        return (ahead(other) && (!claimOver || other.second.passedOver)) ||
                               (claimOver && lastInLine && stillAsks(other));
                    }))
        return false;
    for (auto& other : freed.firstFor)
        if (ahead(other))
            other.second.passedOver = true;
    return true;
}

bool CNetCore::HostCancelsSpent(uint32_t address, Clock::time_point now, bool cancel)
{
    if (!address)
        return false;
    const auto window = std::chrono::milliseconds(kChoiceCancelWindowMs);
    auto it = m_cancelsByAddress.find(address);
    if (it != m_cancelsByAddress.end())
    {
        std::deque<Clock::time_point>& cancels = it->second;
        while (!cancels.empty() && now - cancels.front() >= window)
            cancels.pop_front();
        if (cancels.empty() && !cancel)
        {
            m_cancelsByAddress.erase(it);
            return false;
        }
    }
    if (cancel)
    {
        if (it == m_cancelsByAddress.end() && m_cancelsByAddress.size() >= kMaxLapsedAddresses)
            std::erase_if(m_cancelsByAddress,
                          [&](const auto& c) { return c.second.empty() || now - c.second.back() >= window; });
        if (it == m_cancelsByAddress.end() && m_cancelsByAddress.size() >= kMaxLapsedAddresses)
            return false;
        std::deque<Clock::time_point>& cancels = m_cancelsByAddress[address];
        if (cancels.size() < kChoiceCancelsPerAddress)
            cancels.push_back(now);
        return cancels.size() >= kChoiceCancelsPerAddress;
    }
    return it != m_cancelsByAddress.end() && it->second.size() >= kChoiceCancelsPerAddress;
}

void CNetCore::HostRecvUserData(uint32_t from, const std::vector<uint8_t>& block)
{
    HostStartStepTaken(from, Get32(block, cvblock::UserData::kId), 1);
    if (HostAnswerRecvUserData(from, block, false))
        return;
    const std::size_t mine = std::count_if(m_pendingRecv.begin(), m_pendingRecv.end(),
                                           [from](const CPendingRecv& r) { return r.from == from; });
    if (mine >= kMaxPendingRecvPerPlayer || m_pendingRecv.size() >= kMaxPendingRecv)
    {
        // Too many waiting: answered now with what there is.
        HostAnswerRecvUserData(from, block, true);
        return;
    }
    m_pendingRecv.push_back({from, block, Now()});
}

// Answers a record request when every record it asks for is there, or when
// the one missing can no longer come (its player is gone, not a remote
// person, or the wait ran past the no-communication time). A request for a
// group that was just formed must not fail because a chosen player is
// still finishing its entry: its record arrives a moment later.
bool CNetCore::HostAnswerRecvUserData(uint32_t from, const std::vector<uint8_t>& block, bool final)
{
    if (!FindPlayer(from) && !IsLocalPlayer(from))
        return true;
    using cvblock::UserDataRes;
    const uint32_t id = Get32(block, cvblock::UserData::kId);
    std::vector<uint32_t> wanted;
    if (CGroup* g = FindGroup(id))
        wanted = g->members;
    else
        wanted.push_back(id);
    bool all = true;
    bool personSilent = false;
    for (uint32_t w : wanted)
    {
        if (m_userData.count(w))
            continue;
        all = false;
        const CPlayer* p = FindPlayer(w);
        if (p && !p->local && p->data[1] == kTypeHuman)
        {
            if (!final)
                return false;
            personSilent = true;
        }
    }
    for (uint32_t w : wanted)
    {
        auto it = m_userData.find(w);
        if (it == m_userData.end() || IsLocalPlayer(from))
            continue;
        CWireMsg msg;
        msg.type = WireType::UserData;
        msg.a = w;
        msg.data = it->second;
        SendWireTo(from, msg);
    }
    std::vector<uint8_t> res = Block(CVCMD_RECVUD_RES, UserDataRes::kSize);
    Put32(res, UserDataRes::kId, id);
    Put32(res, UserDataRes::kResult,
          all            ? UserDataRes::kUserDataDone
          : personSilent ? UserDataRes::kUserDataNoAnswer
                         : UserDataRes::kUserDataFailed);
    Put32(res, UserDataRes::kFlag, Get32(block, cvblock::UserData::kFlag));
    HostDeliverTo(from, m_hostId, from, res, 0);
    if (CGroup* g = FindGroup(id); g && g->master == from && g->startStep == 1)
        HostStartStepAnswered(*g);
    return true;
}

void CNetCore::HostServePendingRecv(Clock::time_point now)
{
    std::vector<CPendingRecv> waiting;
    waiting.swap(m_pendingRecv);
    for (CPendingRecv& r : waiting)
    {
        const bool final = now - r.since >= std::chrono::milliseconds(m_noComMs);
        if (!HostAnswerRecvUserData(r.from, r.block, final))
            m_pendingRecv.push_back(std::move(r));
    }
}

void CNetCore::HostSendUserData(uint32_t from, uint32_t to, std::vector<uint8_t> block)
{
    // The record is stored only as the stamped sender's own.
    if (block.size() > 44)
    {
        std::vector<uint8_t> record(block.begin() + cvblock::UserData::kRecordAt, block.end());
        if (!record.empty() && !IsLocalPlayer(from))
        {
            m_userData[from] = record;
            HostServePendingRecv(Now());
        }
    }
    Put32(block, cvblock::UserData::kId, from);
    if (to == m_hostId && m_role == Role::Host)
    {
        // An entry: the host's session stores the character and answers.
        PushCommandNote(from, to, std::move(block), 1);
        return;
    }
    using cvblock::UserDataRes;
    std::vector<uint8_t> res = Block(CVCMD_SENDUD_RES, UserDataRes::kSize);
    Put32(res, UserDataRes::kId, from);
    Put32(res, UserDataRes::kResult, UserDataRes::kUserDataDone);
    HostStartStepTaken(from, to, 2);
    if (CGroup* g = FindGroup(to); g && to != 0)
    {
        // The master's record to its group begins its wait for the next
        // match: the group may go on once more, once a match was played
        // since it last went on (records alone mark no match, so that a
        // loop of records and requests to go on tells the spectators
        // nothing more).
        if (from == g->master && g->playedSinceOn)
            g->continued = false;
        std::vector<uint8_t> head(
            block.begin(), block.begin() + std::min<std::size_t>(block.size(), cvblock::UserData::kRecordAt));
        for (uint32_t m : g->members)
        {
            CPlayer* p = FindPlayer(m);
            if (!p || m == from || p->data[1] != kTypeHuman)
                continue;
            if (!p->local)
            {
                CWireMsg ud;
                ud.type = WireType::UserData;
                ud.a = from;
                ud.data = m_userData[from];
                SendWireTo(m, ud, OutKind::Own, HostAddressOf(from));
            }
            HostDeliverTo(m, from, to, head, 0);
        }
    }
    HostDeliverTo(from, m_hostId, from, res, 0);
    if (CGroup* g = FindGroup(to); g && to != 0 && g->master == from && g->startStep == 2)
        HostStartStepAnswered(*g);
}

void CNetCore::HostAgent(uint32_t from, const std::vector<uint8_t>& block)
{
    CGroup* g = GameGroupOf(from);
    using cvblock::Agent;
    const uint32_t lost = Get32(block, Agent::kPlayer);
    if (!g || g->master != from)
        return;
    // A computer plays only for a person the running group was formed with
    // who has left it, once for each: never for a made-up player, one still
    // playing, or a seat that has its proxy.
    if (!g->confirmed || !g->seated.count(lost) || g->proxies.count(lost) ||
        std::find(g->members.begin(), g->members.end(), lost) != g->members.end())
    {
        char line[128];
        std::snprintf(line, sizeof line, "player %08x: no proxy for %08x, not a seat its person left\n", from,
                      lost);
        LogRefusal(from, line);
        return;
    }
    uint8_t data[kWirePlayerData] = {1, kTypeProxy, 9, 0};
    const uint32_t gid = g->id;
    const uint32_t proxy = HostAddPlayer("Proxy", "", data, -1, true, 0);
    m_groups[gid].proxies[lost] = proxy;
    HostAddMember(gid, proxy);
    std::vector<uint8_t> note = Block(CVCMD_AGENT, Agent::kSize);
    Put32(note, Agent::kReason, Get32(block, Agent::kReason));
    Put32(note, Agent::kPlayer, lost);
    Put32(note, Agent::kAgent, proxy);
    PushCommandNote(from, m_hostId, note, 0);
    Put32(note, 0, CVCMD_AGENT_RES);
    for (uint32_t m : m_groups[gid].members)
        if (CPlayer* p = FindPlayer(m); p && p->data[1] == kTypeHuman)
            HostDeliverTo(m, m_hostId, m, note, 0);
}

void CNetCore::HostRefuseWatch(uint32_t from, const std::vector<uint8_t>& block)
{
    // "Not watchable now": the group is gone or has no master to ask.
    using cvblock::WatchRes;
    std::vector<uint8_t> res = Block(CVCMD_WATCH_RES, WatchRes::kSize);
    Put32(res, WatchRes::kStatus, cvblock::kWatchUnavailable);
    Put32(res, WatchRes::kGroup, Get32(block, cvblock::Watch::kGroup));
    Put32(res, WatchRes::kPlayer, Get32(block, cvblock::Watch::kPlayer));
    Put32(res, WatchRes::kSpectator, from);
    HostDeliverTo(from, m_hostId, from, res, 0);
}

void CNetCore::HostEndWatchBehind(CGroup& table, uint32_t spectator, uint32_t address)
{
    table.spectators.erase(spectator);
    table.heldBy.erase(spectator);
    table.holding.erase(std::remove(table.holding.begin(), table.holding.end(), spectator),
                        table.holding.end());
    if (table.holding.empty())
        table.spectatorHoldAt = Clock::time_point{};
    if (CPlayer* p = FindPlayer(spectator))
    {
        p->leftBehindBy = table.master;
        p->leftBehindAt = Now();
    }
    // What the table's address sent it that is not sealed yet is for a
    // spectator no more.
    if (CPlayer* p = FindPlayer(spectator); p && p->conn >= 0 &&
                                            static_cast<std::size_t>(p->conn) < m_conns.size() &&
                                            m_conns[static_cast<std::size_t>(p->conn)].player == spectator)
        m_conns[static_cast<std::size_t>(p->conn)].queue.DropOwnFrom(address);
    // The master hears it as the spectator's own end of watching; its answer
    // stays with the host.
    if (table.master)
    {
        table.endingWatch.insert(spectator);
        table.leftBehind.insert(spectator);
        std::vector<uint8_t> end = Block(CVCMD_WATCHEND, cvblock::Watch::kSize);
        Put32(end, cvblock::Watch::kGroup, table.id);
        HostDeliverTo(table.master, spectator, table.id, end, 0);
    }
    HostDeliverTo(spectator, 0, spectator, Block(CVCMD_TIMEOUT, cvblock::Note::kSize),
                  cvblock::kTimeoutWatchBehind);
    HostTellWatchEnded(table, spectator);
    char line[128];
    std::snprintf(line, sizeof line, "player %08x: fell behind the match it watched; its watching ended\n",
                  spectator);
    LogRefusal(spectator, line);
}

void CNetCore::HostTellWatchEnded(const CGroup& table, uint32_t spectator)
{
    // A spectator's session takes its watching for over when its master
    // answers an end of watching that names it (the time-out before this is
    // the library's own word, which such a session only logs).
    if (!table.master)
        return;
    using cvblock::WatchRes;
    std::vector<uint8_t> res = Block(CVCMD_WATCHEND_RES, WatchRes::kEndSize);
    Put32(res, WatchRes::kGroup, table.id);
    Put32(res, WatchRes::kSpectator, spectator);
    Put32(res, WatchRes::kMaster, table.master);
    uint32_t computers = 0;
    for (uint32_t m : table.members)
        if (const CPlayer* p = FindPlayer(m); p && p->data[1] != kTypeHuman)
            ++computers;
    Put32(res, WatchRes::kGamePlayers, static_cast<uint32_t>(table.members.size()));
    Put32(res, WatchRes::kComputerPlayers, computers);
    // It goes behind what the host told the spectator before, in the host's
    // own turn of its queue.
    if (IsLocalPlayer(spectator))
        return PushCommandNote(table.master, spectator, res, 0);
    CWireMsg msg;
    msg.type = WireType::Command;
    msg.a = table.master;
    msg.b = spectator;
    msg.data = std::move(res);
    SendWireTo(spectator, msg, OutKind::Own, 0);
}

void CNetCore::HostAnswerKept(uint32_t from, uint32_t code, const std::vector<uint8_t>& block,
                              bool leftBehind)
{
    if (!leftBehind)
        return;
    const CPlayer* p = FindPlayer(from);
    CGroup* table = nullptr;
    for (auto& [gid, g] : m_groups)
        if (p && g.master == p->leftBehindBy && g.master != 0)
            table = &g;
    // A spectator whose watching ended hears that its game packets no longer
    // reach the table: its program leaves the table then, as it does for any
    // packet that was not delivered.
    if (code == CVCMD_GAMEPACKET)
    {
        CWireMsg msg;
        msg.type = WireType::Delivered;
        msg.a = CVCMD_SENDFAILED;
        msg.b = p ? p->leftBehindBy : 0;
        msg.c = CVERR_FATAL;
        SendWireTo(from, msg);
    }
    // Its end of watching, sent before it heard the end, is answered as the
    // master answers one; the master heard of it already.
    else if (code == CVCMD_WATCHEND && table && Get32(block, cvblock::Watch::kGroup) == table->id)
        HostTellWatchEnded(*table, from);
}

void CNetCore::HostCheckTimeouts(Clock::time_point now)
{
    // The budgets run on the real clock, whatever the host's clock says, and
    // are charged at the moment of each copy: the round's time, taken before
    // the held commands went, would be earlier than their charges.
    const Clock::time_point drainedAt = Clock::now();
    m_budgets.ForgetDrained(drainedAt);
    m_matchBudgets.ForgetDrained(drainedAt);
    m_spectatorCopies.ForgetDrained(drainedAt);
    if (!m_pendingRecv.empty())
        HostServePendingRecv(now);
    for (auto it = m_watchAsks.begin(); it != m_watchAsks.end();)
    {
        if (now - it->second.since < std::chrono::milliseconds(m_noComMs))
        {
            ++it;
            continue;
        }
        // The spectator's own session shows the watch time-out.
        const uint32_t spectator = it->first;
        it = m_watchAsks.erase(it);
        HostDeliverTo(spectator, 0, spectator, Block(CVCMD_TIMEOUT, cvblock::Note::kSize),
                      cvblock::kTimeoutWatch);
    }
    for (auto& [gid, g] : m_groups)
    {
        if (g.confirmed || g.pendingAcks.empty() || g.ackSince == Clock::time_point{})
            continue;
        if (now - g.ackSince < std::chrono::milliseconds(m_noComMs))
            continue;
        g.ackSince = Clock::time_point{};
        std::vector<uint8_t> note = Block(CVCMD_TIMEOUT, cvblock::Note::kSize);
        HostDeliverTo(g.master, 0, g.master, note, cvblock::kTimeoutChosenPlayers);
    }
    // A choice its master never confirmed frees its players.
    std::vector<uint32_t> lapsed;
    for (const auto& [gid, g] : m_groups)
        if (g.data[1] == kGroupKindGame && !g.masterSet && g.chosenAt != Clock::time_point{} &&
            now - g.chosenAt >= std::chrono::milliseconds(HostConfirmMs(g)))
            lapsed.push_back(gid);
    for (uint32_t gid : lapsed)
    {
        const uint32_t master = m_groups[gid].master;
        HostChoiceLapsed(m_groups[gid], now, true);
        HostRememberEndedChoice(m_groups[gid]);
        HostDelGroup(gid);
        if (!FindPlayer(master))
            continue;
        // The master's session says the choice ran out of time.
        std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kSize);
        Put32(res, cvblock::MasterRes::kAnswer, cvblock::kMasterTimedOut);
        HostDeliverTo(master, m_hostId, master, res, 0);
    }
    // A confirmed choice whose match never starts lets its chosen go too: a
    // lapse of its master when every chosen player had answered, else the
    // silence of a chosen player, which the master hears of.
    std::vector<uint32_t> unstarted;
    for (const auto& [gid, g] : m_groups)
        if (g.data[1] == kGroupKindGame && g.masterSet && !g.started && g.setAt != Clock::time_point{} &&
            (now - g.setAt >= std::chrono::milliseconds(m_masterStartMs) || HostStartOverdue(g, now) ||
             (g.confirmAtOnce && !g.confirmed &&
              now - g.chosenAt >= std::chrono::milliseconds(kHeldStartMs))))
            unstarted.push_back(gid);
    for (uint32_t gid : unstarted)
    {
        const CGroup& g = m_groups[gid];
        const uint32_t master = g.master;
        const bool confirmed = g.confirmed;
        HostChoiceLapsed(g, now, confirmed);
        if (FindPlayer(master))
        {
            if (confirmed)
            {
                std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kSize);
                Put32(res, cvblock::MasterRes::kAnswer, cvblock::kMasterTimedOut);
                HostDeliverTo(master, m_hostId, master, res, 0);
            }
            else if (g.ackSince != Clock::time_point{})
                HostDeliverTo(master, 0, master, Block(CVCMD_TIMEOUT, cvblock::Note::kSize),
                              cvblock::kTimeoutChosenPlayers);
        }
        char line[96];
        std::snprintf(line, sizeof line, "group %08x: its master %08x did not start its match; broken up\n",
                      gid, master);
        Log(1, line);
        HostBreakUp(gid);
    }
}

} // namespace netlib
