#include "net/NetCatchUp.h"

#include "net/NetMsgCodes.h"
#include "net/YakuChunk.h"

#include <algorithm>

namespace
{
constexpr uint32_t kGroup = 0;
constexpr int kFaceSteps = 8;

void Erase(std::deque<uint32_t>& queue, uint32_t id)
{
    queue.erase(std::remove(queue.begin(), queue.end(), id), queue.end());
}

bool Contains(const std::deque<uint32_t>& queue, uint32_t id)
{
    return std::find(queue.begin(), queue.end(), id) != queue.end();
}
} // namespace

void CNetCatchUp::Reset()
{
    m_Join.clear();
    m_Leave.clear();
    m_Rejoin.clear();
    m_nJoining = 0;
    m_nPhase = 0;
    m_nNextYaku = 0;
    m_nFaceStep = 0;
    m_bTableSync = false;
}

void CNetCatchUp::OnWatchGranted(uint32_t id)
{
    if (id != 0 && !Contains(m_Join, id))
        m_Join.push_back(id);
}

void CNetCatchUp::OnWatchEnded(uint32_t id)
{
    if (id != m_nJoining && Contains(m_Join, id))
        Erase(m_Join, id);
    else
        m_Leave.push_back(id);
}

uint32_t CNetCatchUp::ServeQueues()
{
    if (m_nPhase != 0)
        return 0;
    if (!m_Leave.empty())
    {
        const uint32_t id = m_Leave.front();
        m_Leave.pop_front();
        return id;
    }
    if (!m_Join.empty() && m_host.GetProgress() > 0)
    {
        m_nJoining = m_Join.front();
        m_nPhase = 1;
        m_nNextYaku = 0;
        m_nFaceStep = 0;
        m_bTableSync = false;
    }
    return 0;
}

bool CNetCatchUp::Send(uint32_t to, int code, int next)
{
    if (m_host.SendTo(to, code))
        m_nPhase = next;
    return true;
}

void CNetCatchUp::End()
{
    m_host.ForgetJoining(m_nJoining);
    m_nJoining = 0;
    m_nPhase = 0;
}

void CNetCatchUp::Finish()
{
    const uint32_t id = m_nJoining;
    if (!m_Rejoin.empty() && m_Rejoin.front() == id)
    {
        // A returning player is caught up once: its id leaves the join queue too.
        m_Rejoin.pop_front();
        Erase(m_Join, id);
    }
    else
    {
        Erase(m_Join, id);
        m_host.AddSpectator(id);
    }
    End();
}

bool CNetCatchUp::StepFaces()
{
    const int slot = m_nFaceStep / 2;
    const bool first = m_nFaceStep % 2 == 0;
    bool complete = false;
    if (!m_host.SendFaceChunk(slot, first, m_nJoining, complete))
        return false;
    if (first)
        m_nFaceStep += complete ? 2 : 1;
    else if (complete)
        ++m_nFaceStep;
    return true;
}

bool CNetCatchUp::Step()
{
    if (m_nPhase == 0)
        return false;
    if (m_nPhase <= 18 && !m_Leave.empty() && m_Leave.front() == m_nJoining)
        return StepLeft();
    if (m_nPhase <= 5)
        return StepJoin();
    if (m_nPhase == 6)
    {
        if (m_nFaceStep >= kFaceSteps)
            m_nPhase = 7;
        else
            StepFaces();
        return true;
    }
    if (m_nPhase <= 11)
        return StepSeats();
    if (m_nPhase <= 15)
        return StepRound(m_host.GetProgress());
    if (m_nPhase <= 18)
        return StepTable(m_host.GetProgress());
    if (m_nPhase <= 22)
        return StepFinish();
    End();
    return false;
}

bool CNetCatchUp::StepLeft()
{
    // The spectator left while it was being served: the group hears that
    // the join ended, and the next one in the queue is served afterwards.
    const uint32_t id = m_nJoining;
    if (!m_host.SendTo(kGroup, NMSG_ADDWATCHEREND))
        return true;
    m_host.ShowJoinPopup(false);
    m_Leave.pop_front();
    Erase(m_Join, id);
    if (m_bTableSync)
        m_host.RestoreHeld();
    End();
    return false;
}

bool CNetCatchUp::StepJoin()
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case 1:
        if (m_host.SendTo(kGroup, NMSG_ADDWATCHERSTART))
        {
            m_host.ShowJoinPopup(true);
            m_nPhase = 2;
        }
        return true;
    case 2:
        if (!HeadsJoinQueue())
            m_nPhase = 3;
        else
            Send(id, NMSG_WATCHERSTART, 3);
        return true;
    case 3:
        // Without the rule there is no catching up: the spectator stays at the
        // head of the queue and is served again from the start.
        if (!m_host.SendTo(id, NMSG_RULE))
        {
            m_nJoining = 0;
            m_nPhase = 0;
            return false;
        }
        m_nPhase = 4;
        return true;
    case 4:
        if (m_nNextYaku < kNetYakuIds)
            m_nNextYaku += m_host.SendYakuChunk(m_nNextYaku, id);
        else if (m_host.SendTo(id, NMSG_INIT))
        {
            m_host.ExpectSync(id);
            m_nPhase = 5;
        }
        return true;
    default:
        if (!m_host.IsSyncAwaited(id))
            m_nPhase = 6;
        return true;
    }
}

bool CNetCatchUp::StepSeats()
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case 7:
        if (m_host.SendTo(id, NMSG_HANCHANSTART))
        {
            m_host.ExpectSync(id);
            m_nPhase = 8;
        }
        return true;
    case 8:
        if (!m_host.IsSyncAwaited(id))
            Send(id, NMSG_SEKIGIME_FINISH, 9);
        return true;
    case 9:
        return Send(id, NMSG_SEKIGIME_FINISH2, 10);
    case 10:
        return Send(id, NMSG_DICEPOSITION, 11);
    default:
        return Send(id, NMSG_CHICHAGIME_FINISH, 12);
    }
}

bool CNetCatchUp::StepRound(int progress)
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case 12:
        if (progress <= 11)
            m_nPhase = 13;
        else if (m_host.SendTo(id, NMSG_KYOKUSTART))
        {
            m_host.ExpectSync(id);
            m_nPhase = 13;
        }
        return true;
    case 13:
        if (progress > 11 && m_host.IsSyncAwaited(id))
            return true;
        if (progress > 14)
            return Send(id, NMSG_HAIPAIKIME_FINISH, 14);
        m_nPhase = 14;
        return true;
    case 14:
        if (progress <= 15)
            m_nPhase = 15;
        else if (m_host.SendTo(id, NMSG_PREVHAIPAI))
        {
            m_host.ExpectSync(id);
            m_nPhase = 15;
        }
        return true;
    default:
        if (progress > 15 && m_host.IsSyncAwaited(id))
            return true;
        if (progress > 17)
            return Send(id, NMSG_AFTERHAIPAI, 16);
        m_nPhase = 16;
        return true;
    }
}

bool CNetCatchUp::StepTable(int progress)
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case 16:
        if (progress < 12)
            m_nPhase = 18;
        else
        {
            m_host.StartTableSync(kCatchUpMask);
            m_bTableSync = true;
            m_nPhase = 17;
        }
        return true;
    case 17:
        if (m_host.SendTableData(id))
        {
            m_host.RestoreHeld();
            m_bTableSync = false;
            m_nPhase = 18;
        }
        return true;
    default:
        m_nPhase = 19;
        return true;
    }
}

bool CNetCatchUp::StepFinish()
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case 19:
        if (!m_host.IsMember(id))
            m_nPhase = 21;
        else
            m_nPhase = m_host.AskAgain(id) == 2 ? 20 : 21;
        return true;
    case 20:
        if (m_host.SendClaimChoice(id))
            m_nPhase = 21;
        return true;
    case 21:
        if (!HeadsJoinQueue())
            m_nPhase = 22;
        else
            Send(id, NMSG_WATCHERSTARTFINISH, 22);
        return true;
    default:
        if (!m_host.SendTo(kGroup, NMSG_ADDWATCHEREND))
            return true;
        m_host.ShowJoinPopup(false);
        Finish();
        return false;
    }
}
