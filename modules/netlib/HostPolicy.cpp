#include "modules/netlib/HostPolicy.h"

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/CvNet.h"
#include "modules/netlib/NetCore.h"
#include "modules/netlib/NetCoreShared.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <set>
#include <sys/socket.h>
#include <utility>

namespace netlib
{
CommandCost CostOf(uint32_t code, const std::vector<uint8_t>& block)
{
    switch (code)
    {
    case CVCMD_GAMEPACKET:
    case CVCMD_HOSTPACKET:
    case CVCMD_GAMESTART:
    case CVCMD_GAMESTART_RES:
    case CVCMD_ASSIST_SET:
        return CommandCost::Relay;
    case kLibLeaveGroup:
    case kLibRemoveMember:
    case kLibDeleteGroup:
    case kLibMasterAck:
    case CVCMD_BREAKUP:
    case CVCMD_CONTINUE:
    case CVCMD_WATCHEND:
    case CVCMD_WATCHEND_RES:
    case CVCMD_WATCH_RES:
        return CommandCost::Ends;
    case CVCMD_MASTER_SET:
    {
        // A master's cancel ends its choice; its confirmation tells the
        // chosen again.
        const std::size_t at = cvblock::MasterRes::kAnswer.at;
        const uint32_t answer = block.size() >= at + 4 ? static_cast<uint32_t>(block[at]) |
                                                             static_cast<uint32_t>(block[at + 1]) << 8 |
                                                             static_cast<uint32_t>(block[at + 2]) << 16 |
                                                             static_cast<uint32_t>(block[at + 3]) << 24
                                                       : 0;
        return answer == cvblock::kMasterChosen ? CommandCost::Creates : CommandCost::Ends;
    }
    default:
        return CommandCost::Creates;
    }
}

namespace
{
using core::Get32;
using core::kGamePacketMessageAt;
using core::kWatcherPacketBytes;
using core::kWatcherReply;
using core::kWatcherSync;
bool IsLibraryCode(uint32_t code) { return (code & 0xF0000000u) == 0xF0000000u; }
bool InGroup(SenderRole role) { return role == SenderRole::Member || role == SenderRole::Master; }
} // namespace

Verdict VerdictOf(uint32_t code, const CCommandFacts& f, const std::vector<uint8_t>& block)
{
    const bool toHost = f.target == TargetKind::Host;
    const bool toPlayer = f.target == TargetKind::Player;
    const bool toGroup = f.target == TargetKind::Group;
    // An entry still proving itself may only answer the entry.
    if (f.role == SenderRole::Entry)
        return code == CVCMD_ENTRY_RES && toHost ? Verdict::Send : Verdict::Refuse;
    // A spectator answers the start of the match it watches, as a member
    // does: its master's program takes answers only from its seats, so the
    // host keeps it, and it is no command refused.
    if (code == CVCMD_GAMESTART_RES && f.to != 0 && f.targetIsWatchedMaster)
        return Verdict::Keep;
    // So are the late answers of a spectator whose watching its master's
    // table ended as one fallen behind, and its own end of that watching:
    // the host answers for the table.
    if ((code == CVCMD_GAMEPACKET || code == CVCMD_GAMESTART_RES || code == CVCMD_WATCHEND) &&
        f.role == SenderRole::Lobby && f.targetLeftSenderBehind)
        return Verdict::Keep;
    const auto verdict = [](bool may) { return may ? Verdict::Send : Verdict::Refuse; };
    // An entry still proving itself hears from the host alone.
    if (f.target == TargetKind::Entry)
        return Verdict::Refuse;
    const bool member = InGroup(f.role);
    const bool master = f.role == SenderRole::Master;
    if (IsLibraryCode(code))
        return verdict(toHost);
    switch (code)
    {
    // Requests and answers to the library or the host's session.
    case CVCMD_ENTRY_RES:
    case CVCMD_MASTER_SET:
    case CVCMD_ASSIST:
    case CVCMD_AGENT:
    case CVCMD_CONTINUE:
    case CVCMD_BREAKUP:
    case CVCMD_HOSTPACKET:
        return verdict(toHost);
    // A record request is answered to its sender, whoever it names.
    case CVCMD_RECVUD:
        return Verdict::Send;
    // The own record and the own assistant, to the library or the own group.
    case CVCMD_SENDUD:
    case CVCMD_ASSIST_SET:
        return verdict(toHost || f.targetIsOwnGroup);
    // A line to players, to the sender's match group, or in the lobby to the
    // host; the lobby's group is everybody, and nobody's line goes to all.
    case CVCMD_CHAT:
        return verdict(toHost || toPlayer || (toGroup && f.targetGroupIsMatch && f.senderInTargetGroup));
    // A master's verdict on a player it chose: the group failed. Its
    // program gives it once it ended its choice, to each player of it.
    case CVCMD_REJECT:
        return verdict(toPlayer && f.targetOfOwnChoice &&
                       Get32(block, cvblock::Reject::kVerdict) == cvblock::kVerdictMasterFailure);
    // A player in the lobby asks a group's master to watch, and later ends
    // its watching (a group that is gone is refused by the library); one
    // that plays or watches already may not ask.
    case CVCMD_WATCH:
        return verdict(f.role == SenderRole::Lobby && !toHost && !toPlayer);
    case CVCMD_WATCHEND:
        return verdict(toGroup && f.senderWatchesTargetGroup);
    // The master's answers to a spectator: to the group when it may watch,
    // else to the spectator alone; only to one that asked for this group.
    case CVCMD_WATCH_RES:
    {
        const bool asked = master && f.askedToWatch;
        if (toGroup)
            return verdict(asked && f.targetIsOwnGroup &&
                           Get32(block, cvblock::WatchRes::kStatus) == cvblock::kWatchAccepted);
        return verdict(asked && toPlayer && Get32(block, cvblock::WatchRes::kSpectator) == f.to);
    }
    case CVCMD_WATCHEND_RES:
        return verdict(master && toPlayer && f.targetEndsWatching);
    // The master starts its group's game; each member answers its master.
    case CVCMD_GAMESTART:
        return verdict(master && f.targetIsOwnGroup);
    case CVCMD_GAMESTART_RES:
        return verdict(member && !master && toPlayer && f.targetIsOwnMaster);
    // Game packets go between a confirmed match group's master and its
    // members: from the master to the group or to one of its members or
    // spectators, from a member to its master or to its own group (a
    // player's own face goes to the whole table), from a spectator to its
    // master.
    case CVCMD_GAMEPACKET:
        if (member && (f.phase == GroupPhase::Running || f.phase == GroupPhase::Over))
        {
            if (master)
                return verdict(f.targetIsOwnGroup || (toPlayer && f.to != f.from && f.targetAtOwnTable));
            return verdict(f.targetIsOwnGroup || (toPlayer && f.targetIsOwnMaster));
        }
        // A spectator answers its master's packets, no more often and no
        // larger than a watcher's program does.
        return verdict(toPlayer && f.targetIsWatchedMaster && f.answersDue &&
                       block.size() <= kWatcherPacketBytes &&
                       (Get32(block, kGamePacketMessageAt) == kWatcherReply ||
                        Get32(block, kGamePacketMessageAt) == kWatcherSync));
    // Everything else is the library's or the host's own: its replies,
    // notices, verdicts and the entry.
    default:
        return Verdict::Refuse;
    }
}

CReceivers ReceiversOf(uint32_t code, const CCommandFacts& f)
{
    CReceivers r;
    // A record request is answered to its sender, whoever it names.
    if (f.target == TargetKind::Host || IsLibraryCode(code) || code == CVCMD_RECVUD)
    {
        // Of the library's commands, a record and an assistant go on to the
        // sender's group; the rest the host answers itself.
        if (code == CVCMD_SENDUD || code == CVCMD_ASSIST_SET)
            r.ownGroup = r.members = true;
        else
            r.host = true;
    }
    else if (f.target == TargetKind::Group)
    {
        // A spectator's request goes to the group's master.
        if (code == CVCMD_WATCH || code == CVCMD_WATCHEND)
            r.master = true;
        else
            r.members = true;
    }
    else
        r.target = true;
    // A record sent to a group goes to its people; other group sends to its
    // members and spectators.
    r.spectators = r.members && code != CVCMD_SENDUD;
    return r;
}

std::size_t RelayCost(uint32_t code, const CCommandFacts& f, std::size_t bytes)
{
    // Every copy is its sender's to pay, a spectator's of its master's
    // packets too: the host sends each one. An assistant for the library
    // costs what its relay to the sender's group costs, once it goes there.
    if (code == CVCMD_ASSIST_SET && f.target == TargetKind::Host)
        return 0;
    std::size_t receivers = 1;
    if (f.target == TargetKind::Group)
        receivers = f.groupMembers + (code != CVCMD_SENDUD ? f.groupSpectators : 0);
    return bytes * std::max<std::size_t>(receivers, 1);
}

OutKind KindOf(uint32_t code, bool toItsSender)
{
    return !toItsSender && code == CVCMD_CHAT ? OutKind::Chat : OutKind::Own;
}

OutKind KindOf(uint32_t code, const CCommandFacts& f)
{
    const bool atTable = f.role == SenderRole::Member || f.role == SenderRole::Master;
    if ((code == CVCMD_GAMEPACKET && !atTable) || code == CVCMD_WATCH || code == CVCMD_WATCHEND)
        return OutKind::Aside;
    return KindOf(code, false);
}

OutKind EventKindFor(bool concerned) { return concerned ? OutKind::Own : OutKind::Event; }

CSendBudgets::CBudget& CSendBudgets::Drained(uint32_t address, Clock::time_point now)
{
    CBudget& b = m_budgets[address];
    if (b.at == Clock::time_point{})
        b.at = now;
    // What was spent drains at the budget's rate, in whole milliseconds. A
    // time before the last one seen (one the host took before a charge it
    // made since) drains nothing: going back would read as an enormous wait
    // and free the whole budget.
    const auto ms =
        std::max<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - b.at).count(), 0);
    const std::size_t drained = static_cast<std::size_t>(ms) * m_burst / m_refillMs;
    b.spent = drained >= b.spent ? 0 : b.spent - drained;
    b.at += std::chrono::milliseconds(ms);
    if (b.spent < m_burst)
        b.over = false;
    return b;
}

bool CSendBudgets::Over(uint32_t address, Clock::time_point now)
{
    return Drained(address, now).spent >= m_burst;
}

bool CSendBudgets::Room(uint32_t address, std::size_t bytes, Clock::time_point now)
{
    return Drained(address, now).spent + bytes <= m_burst;
}

bool CSendBudgets::Charge(uint32_t address, std::size_t bytes, Clock::time_point now)
{
    CBudget& b = Drained(address, now);
    b.spent += bytes;
    if (b.spent < m_burst || b.over)
        return false;
    b.over = true;
    return true;
}

std::size_t CSendBudgets::Spent(uint32_t address, Clock::time_point now)
{
    return Drained(address, now).spent;
}

void CSendBudgets::ForgetDrained(Clock::time_point now)
{
    for (auto it = m_budgets.begin(); it != m_budgets.end();)
    {
        Drained(it->first, now);
        it = it->second.spent == 0 ? m_budgets.erase(it) : std::next(it);
    }
}

namespace
{
bool DataChange(const COutMsg& m) { return m.event && m.what == EventKind::SetPlayerData; }
} // namespace

void COutQueue::Count(const COutMsg& m, int sign)
{
    auto add = [sign](std::size_t& to, std::size_t n) { to = sign > 0 ? to + n : to - std::min(to, n); };
    add(m_bytes, m.plain.size());
    add(m_count, 1);
    if (m.kind == OutKind::Chat || m.kind == OutKind::Event)
        add(m_droppable, m.plain.size());
    else if (m.sender != 0)
    {
        std::size_t& from = m_ownFrom[m.sender];
        add(from, m.plain.size());
        if (from == 0)
            m_ownFrom.erase(m.sender);
    }
    if (DataChange(m))
    {
        std::size_t& changes = m_dataChanges[m.a];
        add(changes, 1);
        if (changes == 0)
            m_dataChanges.erase(m.a);
    }
}

std::deque<COutQueue::CItem>& COutQueue::Line(uint64_t key)
{
    if (key == kOwnLine)
        return m_own;
    if (key == kEventsLine)
        return m_events;
    return m_senders[static_cast<uint32_t>(key)];
}

const std::deque<COutQueue::CItem>& COutQueue::Line(uint64_t key) const
{
    return const_cast<COutQueue*>(this)->Line(key);
}

void COutQueue::Place(CItem item)
{
    if (item.msg.kind == OutKind::Own || item.first)
    {
        // Nothing passes an event that came before it: the receiver's own
        // takes the events about others waiting before it along.
        for (CItem& e : m_events)
        {
            e.first = true;
            m_own.push_back(std::move(e));
        }
        m_events.clear();
        item.first = true;
        m_own.push_back(std::move(item));
    }
    else if (item.msg.event)
        m_events.push_back(std::move(item));
    else
        m_senders[item.msg.sender].push_back(std::move(item));
}

uint64_t COutQueue::Next() const
{
    if (!m_own.empty())
        return kOwnLine;
    // The lines of others take turns after the one served last; a sender's
    // command waits for the events that came before it.
    const uint64_t oldestEvent = m_events.empty() ? UINT64_MAX : m_events.front().seq;
    uint64_t first = kOwnLine;
    uint64_t after = kOwnLine;
    const auto consider = [&](uint64_t key)
    {
        first = std::min(first, key);
        if (key > m_lastServed || m_lastServed == kOwnLine)
            after = std::min(after, key);
    };
    for (const auto& [sender, line] : m_senders)
        if (!line.empty() && line.front().seq < oldestEvent)
            consider(sender);
    if (!m_events.empty())
        consider(kEventsLine);
    return after != kOwnLine ? after : first;
}

const COutMsg& COutQueue::Front() const { return Line(Next()).front().msg; }

void COutQueue::Push(COutMsg msg)
{
    // A player's data is a state: a change still waiting is folded into the
    // newer one whatever its kind, the receiver's own included, so that a
    // player changing its data without pause fills nobody's queue.
    if (DataChange(msg) && m_dataChanges.count(msg.a))
    {
        // Events wait in the own line or in the line of others' events.
        for (std::deque<CItem>* line : {&m_own, &m_events})
            for (CItem& item : *line)
                if (DataChange(item.msg) && item.msg.a == msg.a)
                {
                    item.gone = true;
                    if (item.msg.kind != OutKind::Own)
                        m_stuck -= std::min(m_stuck, item.msg.plain.size());
                }
        Sweep();
    }
    Count(msg, +1);
    CItem item;
    item.msg = std::move(msg);
    item.seq = m_nextSeq++;
    Place(std::move(item));
}

void COutQueue::Pop()
{
    const uint64_t key = Next();
    std::deque<CItem>& line = Line(key);
    const COutMsg& m = line.front().msg;
    if (m.kind == OutKind::Chat || m.kind == OutKind::Event)
        m_stuck -= std::min(m_stuck, m.plain.size());
    Count(m, -1);
    line.pop_front();
    if (key != kOwnLine)
        m_lastServed = key;
    if (key < kEventsLine && line.empty())
        m_senders.erase(static_cast<uint32_t>(key));
}

void COutQueue::Clear()
{
    m_own.clear();
    m_events.clear();
    m_senders.clear();
    m_ownFrom.clear();
    m_dataChanges.clear();
    m_count = m_bytes = m_droppable = m_stuck = 0;
}

std::vector<COutQueue::CItem*> COutQueue::InOrder()
{
    std::vector<CItem*> items;
    items.reserve(m_count);
    for (CItem& i : m_own)
        items.push_back(&i);
    for (CItem& i : m_events)
        items.push_back(&i);
    for (auto& [sender, line] : m_senders)
        for (CItem& i : line)
            items.push_back(&i);
    std::sort(items.begin(), items.end(), [](const CItem* x, const CItem* y) { return x->seq < y->seq; });
    return items;
}

void COutQueue::Sweep()
{
    const auto sweep = [this](std::deque<CItem>& line)
    {
        std::deque<CItem> kept;
        for (CItem& i : line)
        {
            if (i.gone)
                Count(i.msg, -1);
            else
                kept.push_back(std::move(i));
        }
        line.swap(kept);
    };
    sweep(m_own);
    sweep(m_events);
    for (auto it = m_senders.begin(); it != m_senders.end();)
    {
        sweep(it->second);
        it = it->second.empty() ? m_senders.erase(it) : std::next(it);
    }
}

std::size_t COutQueue::OwnFrom(uint32_t sender) const
{
    const auto it = m_ownFrom.find(sender);
    return it == m_ownFrom.end() ? 0 : it->second;
}

bool COutQueue::HoldsShare(uint32_t sender, std::size_t inAll, std::size_t least) const
{
    const std::size_t held = OwnFrom(sender);
    if (held == 0)
        return false;
    const std::size_t senders = m_ownFrom.size();
    return held >= std::max(least, inAll / std::max<std::size_t>(senders, 1));
}

void COutQueue::DropOwnFrom(uint32_t sender)
{
    for (CItem& i : m_own)
        i.gone = i.msg.kind == OutKind::Own && i.msg.sender == sender;
    Sweep();
}

void COutQueue::Fold()
{
    // Folding never touches what is the receiver's own: a group or player
    // that one of its own messages names is kept whole, as a later command
    // may name it.
    const std::vector<CItem*> items = InOrder();
    std::set<uint32_t> ownGroups;
    std::set<uint32_t> ownPlayers;
    for (const CItem* item : items)
    {
        const COutMsg& m = item->msg;
        if (m.kind != OutKind::Own || !m.event)
            continue;
        switch (m.what)
        {
        case EventKind::AddGroup:
        case EventKind::DelGroup:
            ownGroups.insert(m.a);
            break;
        case EventKind::AddMember:
        case EventKind::DelMember:
            ownGroups.insert(m.b);
            ownPlayers.insert(m.a);
            break;
        default:
            ownPlayers.insert(m.a);
            break;
        }
    }
    std::vector<bool> gone(items.size(), false);
    // Groups and players added and deleted again while waiting: the
    // receiver never hears of them.
    std::map<uint32_t, std::size_t> groupAdded;
    std::map<uint32_t, std::size_t> playerAdded;
    std::set<uint32_t> groupsGone;
    std::set<uint32_t> playersGone;
    std::map<std::pair<uint32_t, uint32_t>, std::size_t> memberAdded;
    std::map<uint32_t, std::size_t> lastData;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const COutMsg& m = items[i]->msg;
        if (m.kind != OutKind::Event)
            continue;
        switch (m.what)
        {
        case EventKind::AddGroup:
            if (!ownGroups.count(m.a))
                groupAdded[m.a] = i;
            break;
        case EventKind::DelGroup:
            if (groupAdded.count(m.a))
                groupsGone.insert(m.a);
            break;
        case EventKind::AddPlayer:
            if (!ownPlayers.count(m.a))
                playerAdded[m.a] = i;
            break;
        case EventKind::DelPlayer:
            if (playerAdded.count(m.a))
                playersGone.insert(m.a);
            break;
        case EventKind::AddMember:
            memberAdded[{m.a, m.b}] = i;
            break;
        case EventKind::DelMember:
        {
            // A membership that came and went.
            const auto added = memberAdded.find({m.a, m.b});
            if (added != memberAdded.end())
            {
                gone[added->second] = gone[i] = true;
                memberAdded.erase(added);
            }
            break;
        }
        case EventKind::SetPlayerData:
        {
            // Only the latest of a player's data changes.
            const auto last = lastData.find(m.a);
            if (last != lastData.end())
                gone[last->second] = true;
            lastData[m.a] = i;
            break;
        }
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const COutMsg& m = items[i]->msg;
        if (m.kind == OutKind::Own || m.kind == OutKind::Aside)
            continue;
        if (m.kind == OutKind::Chat)
        {
            // A line from a player the receiver never hears of goes with it.
            if (playersGone.count(m.a) && i > playerAdded[m.a])
                gone[i] = true;
            continue;
        }
        const bool groupEvent = m.what == EventKind::AddGroup || m.what == EventKind::DelGroup;
        const bool memberEvent = m.what == EventKind::AddMember || m.what == EventKind::DelMember;
        if ((groupEvent && groupsGone.count(m.a)) || (memberEvent && groupsGone.count(m.b)) ||
            (!groupEvent && playersGone.count(m.a)))
            gone[i] = true;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->gone = gone[i];
    Sweep();
}

void COutQueue::Trim(std::size_t keep)
{
    if (m_droppable <= keep)
        return;
    Fold();
    while (m_droppable > keep)
    {
        m_stuck = m_droppable - keep;
        // The chat lines of the sender holding most of the droppable part go.
        std::map<uint32_t, std::size_t> held;
        for (const auto& [sender, line] : m_senders)
            for (const CItem& i : line)
                if (i.msg.kind == OutKind::Chat)
                    held[sender] += i.msg.plain.size();
        if (held.empty())
            return;
        const uint32_t most =
            std::max_element(held.begin(), held.end(),
                             [](const auto& x, const auto& y) { return x.second < y.second; })
                ->first;
        for (CItem& i : m_senders[most])
            i.gone = i.msg.kind == OutKind::Chat;
        Sweep();
    }
    m_stuck = m_droppable > keep ? m_droppable - keep : 0;
}

bool CLogLines::Take(Clock::time_point now, uint32_t limit, uint32_t windowMs, uint32_t& leftOut)
{
    leftOut = 0;
    if (m_at == Clock::time_point{} || now - m_at >= std::chrono::milliseconds(windowMs))
    {
        leftOut = m_unlogged;
        m_at = now;
        m_logged = m_unlogged = 0;
    }
    if (m_logged >= limit)
    {
        ++m_unlogged;
        return false;
    }
    ++m_logged;
    return true;
}

// ---- the policy as the host's core applies it ---------------------------------

using namespace core;

bool CNetCore::Belongs(const CGroup& g, uint32_t player)
{
    return std::find(g.members.begin(), g.members.end(), player) != g.members.end() ||
           g.spectators.count(player) != 0;
}

CCommandFacts CNetCore::HostFacts(uint32_t from, uint32_t to, const std::vector<uint8_t>& block) const
{
    CCommandFacts f;
    f.from = from;
    f.to = to;
    const CGroup* own = nullptr;
    for (const auto& [gid, g] : m_groups)
        if (g.data[1] == kGroupKindGame &&
            std::find(g.members.begin(), g.members.end(), from) != g.members.end())
            own = &g;
    const CGroup* watched = nullptr;
    for (const auto& [gid, g] : m_groups)
    {
        if (!g.spectators.count(from))
            continue;
        watched = watched ? watched : &g;
        f.targetIsWatchedMaster = f.targetIsWatchedMaster || g.master == to;
    }
    const auto phaseOf = [](const CGroup& g) {
        return !g.confirmed ? GroupPhase::Forming : g.matchOver ? GroupPhase::Over : GroupPhase::Running;
    };
    const auto sender = m_players.find(from);
    if (sender != m_players.end() && sender->second.conn >= 0 && !sender->second.admitted)
        f.role = SenderRole::Entry;
    else if (own)
    {
        f.role = own->master == from ? SenderRole::Master : SenderRole::Member;
        f.phase = phaseOf(*own);
    }
    else if (watched)
    {
        f.role = SenderRole::Spectator;
        f.phase = phaseOf(*watched);
    }
    const bool toHost = to == 0 || to == m_hostId;
    const auto groupIt = toHost ? m_groups.end() : m_groups.find(to);
    const CGroup* group = groupIt == m_groups.end() ? nullptr : &groupIt->second;
    const auto playerIt = toHost || group ? m_players.end() : m_players.find(to);
    if (toHost)
        f.target = TargetKind::Host;
    else if (group)
    {
        f.target = TargetKind::Group;
        f.targetIsOwnGroup = group == own;
        f.targetGroupIsMatch = group->data[1] == kGroupKindGame;
        f.senderInTargetGroup = Belongs(*group, from);
        f.senderWatchesTargetGroup = group->spectators.count(from) != 0;
        // Those the host sends a group send to besides the sender: the
        // library plays its computers.
        const auto reached = [&](uint32_t t)
        {
            const auto p = m_players.find(t);
            return t != from && p != m_players.end() && p->second.data[1] != kTypeComputer;
        };
        for (uint32_t m : std::set<uint32_t>(group->members.begin(), group->members.end()))
            f.groupMembers += reached(m) ? 1 : 0;
        for (uint32_t s : group->spectators)
            f.groupSpectators += reached(s) && std::find(group->members.begin(), group->members.end(), s) ==
                                                   group->members.end()
                                     ? 1
                                     : 0;
    }
    else if (playerIt != m_players.end())
        f.target = Listed(playerIt->second) ? TargetKind::Player : TargetKind::Entry;
    else
        f.target = TargetKind::None;
    if (sender != m_players.end() && !own && !watched && sender->second.leftBehindBy == to && to != 0)
        f.targetLeftSenderBehind =
            Now() - sender->second.leftBehindAt < std::chrono::milliseconds(kLeftBehindAnswersMs);
    // The table's group, for as long as the spectator watches no other.
    if (sender != m_players.end() && !own && !watched && group && sender->second.leftBehindBy != 0 &&
        group->master == sender->second.leftBehindBy)
        f.targetLeftSenderBehind = true;
    if (sender != m_players.end() && !own && !watched)
        f.targetOfOwnChoice = sender->second.endedChoice.count(to) != 0;
    if (sender != m_players.end() && watched)
        f.answersDue = sender->second.answersDue > 0;
    if (own)
    {
        f.targetIsOwnMaster = own->master == to;
        f.targetAtOwnTable = Belongs(*own, to);
        f.targetEndsWatching = own->endingWatch.count(to) != 0;
        f.targetOfOwnChoice = own->master == from && !own->confirmed && to != from &&
                              std::find(own->members.begin(), own->members.end(), to) != own->members.end();
        // The spectator a master's answer names: the group's when sent to
        // the group, else the one it goes to.
        if (Get32(block, 0) == CVCMD_WATCH_RES)
        {
            const auto ask = m_watchAsks.find(group ? Get32(block, cvblock::WatchRes::kSpectator) : to);
            f.askedToWatch = ask != m_watchAsks.end() && ask->second.group == own->id;
        }
    }
    return f;
}

std::set<uint32_t> CNetCore::HostReceivers(uint32_t code, const CCommandFacts& f) const
{
    const uint32_t from = f.from;
    const uint32_t to = f.to;
    const CReceivers r = ReceiversOf(code, f);
    std::set<uint32_t> receivers;
    const CGroup* group = nullptr;
    if (r.ownGroup)
    {
        for (const auto& [gid, g] : m_groups)
            if (g.data[1] == kGroupKindGame &&
                std::find(g.members.begin(), g.members.end(), from) != g.members.end())
                group = &g;
    }
    else if (const auto g = m_groups.find(to); g != m_groups.end() && !r.target && !r.host)
        group = &g->second;
    if (r.target)
        receivers.insert(to);
    if (group && r.master)
        receivers.insert(group->master);
    if (group && r.members)
        receivers.insert(group->members.begin(), group->members.end());
    if (group && r.spectators)
        receivers.insert(group->spectators.begin(), group->spectators.end());
    for (auto it = receivers.begin(); it != receivers.end();)
        it = *it == from || !m_players.count(*it) ? receivers.erase(it) : std::next(it);
    return receivers;
}

bool CNetCore::HostMustHold(const CConn& conn, const CWireMsg& msg)
{
    if (msg.type != WireType::Command || conn.player == 0 || conn.address == 0)
        return false;
    const auto p = m_players.find(conn.player);
    if (p == m_players.end() || !p->second.admitted)
        return false;
    // Chat lines may be dropped from a full queue, and a command that is
    // refused goes nowhere: neither waits.
    const uint32_t code = Get32(msg.data, 0);
    const CCommandFacts facts = HostFacts(conn.player, msg.b, msg.data);
    if (KindOf(code, facts) == OutKind::Chat || VerdictOf(code, facts, msg.data) != Verdict::Send)
        return false;
    // The spectators of the sender's own table hold it within their
    // allowance only; everybody else holds it while holding its share.
    CGroup* table = GameGroupOf(conn.player);
    bool hold = false;
    std::vector<uint32_t> behind;
    for (uint32_t r : HostReceivers(code, facts))
    {
        const CPlayer& receiver = m_players.at(r);
        if (receiver.conn < 0 || static_cast<std::size_t>(receiver.conn) >= m_conns.size())
            continue;
        const CConn& c = m_conns[static_cast<std::size_t>(receiver.conn)];
        if (c.player != r || !c.queue.HoldsShare(conn.address, kOwnFromOthers, kLeastOwnShare))
            continue;
        if (table && WatchesOnly(*table, r))
            behind.push_back(r);
        else
            hold = true;
    }
    return table ? HostHeldBySpectators(*table, conn.address, behind, hold) : hold;
}

bool CNetCore::HostHeldBySpectators(CGroup& table, uint32_t address, const std::vector<uint32_t>& behind,
                                    bool held)
{
    // Only the time the table stands for its spectators alone counts, once
    // however many of them hold it, up to the look that finds it let go:
    // while a player holds it too, or nobody does, the count rests.
    const Clock::time_point now = Now();
    if (table.spectatorHoldAt != Clock::time_point{})
    {
        const Clock::duration spent = now - table.spectatorHoldAt;
        table.spectatorsHeld += spent;
        for (uint32_t s : table.holding)
            table.heldBy[s] += spent;
    }
    if (held || behind.empty())
    {
        table.spectatorHoldAt = Clock::time_point{};
        table.holding.clear();
        return held;
    }
    table.spectatorHoldAt = now;
    table.holding.assign(behind.begin(), behind.end());
    std::size_t ended = 0;
    for (uint32_t s : behind)
        if (table.spectatorsHeld >= std::chrono::milliseconds(kSpectatorsHoldMs) ||
            table.heldBy[s] >= std::chrono::milliseconds(kSpectatorHoldMs))
        {
            HostEndWatchBehind(table, s, address);
            ++ended;
        }
    return ended < behind.size();
}

uint32_t CNetCore::HostAddressOf(uint32_t player) const
{
    const auto p = m_players.find(player);
    if (p == m_players.end() || p->second.local || p->second.conn < 0 ||
        static_cast<std::size_t>(p->second.conn) >= m_conns.size())
        return 0;
    const CConn& c = m_conns[static_cast<std::size_t>(p->second.conn)];
    return c.player == player ? c.address : 0;
}

CNetCore::CChargeScope::CChargeScope(CNetCore& core, uint32_t address, bool match)
    : m_core(core), m_match(match), m_savedAddress(core.m_chargeAddress), m_savedBytes(core.m_chargeBytes)
{
    core.m_chargeAddress = address;
    core.m_chargeBytes = 0;
}

CNetCore::CChargeScope::~CChargeScope()
{
    const uint32_t address = m_core.m_chargeAddress;
    const std::size_t bytes = m_core.m_chargeBytes;
    m_core.m_chargeAddress = m_savedAddress;
    m_core.m_chargeBytes = m_savedBytes;
    m_core.HostChargeAddress(address, bytes, m_match);
}

void CNetCore::HostChargeAddress(uint32_t address, std::size_t bytes, bool match)
{
    CSendBudgets& budgets = match ? m_matchBudgets : m_budgets;
    if (address == 0 || bytes == 0 || !budgets.Charge(address, bytes, Clock::now()))
        return;
    ++m_timesOverBudget;
    // A few such lines a while, however many addresses go over how often.
    uint32_t leftOut = 0;
    const bool write = m_budgetLines.Take(Clock::now(), kBudgetLines, kRefusalLinesMs, leftOut);
    if (leftOut)
    {
        char summary[96];
        std::snprintf(summary, sizeof summary, "%u more addresses over their budget not logged\n", leftOut);
        Log(1, summary);
    }
    if (!write)
        return;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    char line[160];
    std::snprintf(line, sizeof line, "address %s: over its budget of what the host sends for its %s\n", text,
                  match ? "matches; their packets refused for now"
                        : "players; their commands refused for now");
    Log(1, line);
}

bool CNetCore::HostOverBudget(const CCommandFacts& f, const std::vector<uint8_t>& block)
{
    const uint32_t address = HostAddressOf(f.from);
    if (address == 0)
        return false;
    const Clock::time_point now = Clock::now();
    switch (CostOf(Get32(block, 0), block))
    {
    case CommandCost::Relay:
    {
        // Only the copies for the players of a table decide: those for its
        // spectators go within their own budget or end their watching
        // (HostSpectatorCopyFits), and never have the table's packet refused.
        CCommandFacts players = f;
        players.groupSpectators = 0;
        const std::size_t cost = RelayCost(Get32(block, 0), players, block.size());
        return cost > 0 && !m_matchBudgets.Room(address, cost, now);
    }
    case CommandCost::Creates:
        return m_budgets.Over(address, now);
    case CommandCost::Ends:
        break;
    }
    return false;
}

bool CNetCore::HostAtMatch(uint32_t player) const
{
    if (player == 0)
        return false;
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const auto& entry)
                       {
                           const CGroup& g = entry.second;
                           return g.data[1] == kGroupKindGame && g.started && !g.matchOver &&
                                  Belongs(g, player);
                       });
}

bool CNetCore::WatchesOnly(const CGroup& g, uint32_t player)
{
    return g.spectators.count(player) != 0 &&
           std::find(g.members.begin(), g.members.end(), player) == g.members.end();
}

bool CNetCore::HostSpectatorCopyFits(uint32_t address, std::size_t bytes)
{
    if (address == 0)
        return true;
    const Clock::time_point now = Clock::now();
    if (!m_spectatorCopies.Room(address, bytes, now))
        return false;
    m_spectatorCopies.Charge(address, bytes, now);
    return true;
}

bool CNetCore::MayAskToWatch(uint32_t player)
{
    // One request at a time (who may ask at all is the verdict's): every
    // request the master grants costs its table a spectator's catch-up, so
    // repeats are refused here.
    if (m_watchAsks.count(player))
        return false;
    // So many from each address in a while, however many entries it has
    // and however often they leave and ask again.
    const uint32_t address = HostAddressOf(player);
    if (address == 0)
        return true;
    const Clock::time_point now = Clock::now();
    const auto window = std::chrono::milliseconds(kWatchAskWindowMs);
    for (auto it = m_watchAsksByAddress.begin(); it != m_watchAsksByAddress.end();)
    {
        while (!it->second.empty() && now - it->second.front() >= window)
            it->second.pop_front();
        it = it->second.empty() ? m_watchAsksByAddress.erase(it) : std::next(it);
    }
    auto it = m_watchAsksByAddress.find(address);
    if (it != m_watchAsksByAddress.end() && it->second.size() >= kWatchAsksPerAddress)
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      "player %08x: a watch request refused, its address asked too often\n", player);
        LogRefusal(player, line);
        return false;
    }
    if (it == m_watchAsksByAddress.end() && m_watchAsksByAddress.size() >= kMaxWatchAskAddresses)
        return false;
    m_watchAsksByAddress[address].push_back(now);
    return true;
}

} // namespace netlib
