#include "modules/netlib/HostPolicy.h"

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/CvNet.h"

#include <algorithm>
#include <set>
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

CSendBudgets::CBudget& CSendBudgets::Drained(uint32_t address, Clock::time_point now)
{
    CBudget& b = m_budgets[address];
    if (b.at == Clock::time_point{})
        b.at = now;
    // What was spent drains at the budget's rate, in whole milliseconds.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - b.at).count();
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

void COutQueue::Push(COutMsg msg)
{
    m_bytes += msg.plain.size();
    if (msg.kind != OutKind::Own)
        m_droppable += msg.plain.size();
    m_items.push_back(std::move(msg));
}

void COutQueue::Pop()
{
    const COutMsg& m = m_items.front();
    m_bytes -= m.plain.size();
    if (m.kind != OutKind::Own)
    {
        m_droppable -= m.plain.size();
        m_stuck -= std::min(m_stuck, m.plain.size());
    }
    m_items.pop_front();
}

void COutQueue::Clear()
{
    m_items.clear();
    m_bytes = m_droppable = m_stuck = 0;
}

void COutQueue::Remove(const std::vector<bool>& gone)
{
    std::deque<COutMsg> kept;
    m_bytes = m_droppable = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        if (gone[i])
            continue;
        m_bytes += m_items[i].plain.size();
        if (m_items[i].kind != OutKind::Own)
            m_droppable += m_items[i].plain.size();
        kept.push_back(std::move(m_items[i]));
    }
    m_items.swap(kept);
}

void COutQueue::Fold()
{
    // Folding never touches what is the receiver's own: a group or player
    // that one of its own messages names is kept whole, as a later command
    // may name it.
    std::set<uint32_t> ownGroups;
    std::set<uint32_t> ownPlayers;
    for (const COutMsg& m : m_items)
    {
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
    std::vector<bool> gone(m_items.size(), false);
    // Groups and players added and deleted again while waiting: the
    // receiver never hears of them.
    std::map<uint32_t, std::size_t> groupAdded;
    std::map<uint32_t, std::size_t> playerAdded;
    std::set<uint32_t> groupsGone;
    std::set<uint32_t> playersGone;
    std::map<std::pair<uint32_t, uint32_t>, std::size_t> memberAdded;
    std::map<uint32_t, std::size_t> lastData;
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        const COutMsg& m = m_items[i];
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
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        const COutMsg& m = m_items[i];
        if (m.kind == OutKind::Own)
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
    Remove(gone);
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
        for (const COutMsg& m : m_items)
            if (m.kind == OutKind::Chat)
                held[m.sender] += m.plain.size();
        if (held.empty())
            return;
        const uint32_t most =
            std::max_element(held.begin(), held.end(),
                             [](const auto& x, const auto& y) { return x.second < y.second; })
                ->first;
        std::vector<bool> gone(m_items.size(), false);
        for (std::size_t i = 0; i < m_items.size(); ++i)
            gone[i] = m_items[i].kind == OutKind::Chat && m_items[i].sender == most;
        Remove(gone);
    }
    m_stuck = m_droppable > keep ? m_droppable - keep : 0;
}
} // namespace netlib
