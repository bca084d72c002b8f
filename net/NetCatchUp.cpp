/*
 * Brings a joining spectator or a returning player up to date while the game is running, as a
 * state machine that does one small piece of work per Step. ServeQueues takes the head of the join
 * queue into m_nJoining and sets the first phase; Step then passes control to the handler of the
 * current stage until the catch-up ends and the phase is idle again. Apart from the rule and the
 * score history, a refused send leaves the phase as it is, so the next Step repeats it. Where an
 * answer is needed, ExpectSync starts the wait and Awaits tells when it is over.
 */
#include "net/NetCatchUp.h"

#include "net/NetMsgCodes.h"
#include "net/YakuChunk.h"
#include "platform/Clock.h"

#include <algorithm>

namespace
{
constexpr uint32_t kGroup = 0;
// Two steps for each of four slots: the even one starts the slot's face, the odd one after it
// sends the rest.
constexpr int kFaceSteps = 8;

// Removes every copy of the id, as OnWatchEnded may queue a leave twice; an absent id changes
// nothing.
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
    m_nPhase = kIdle;
    m_nNextYaku = 0;
    m_nFaceStep = 0;
    m_nNextScore = 0;
    m_bTableSync = false;
}

void CNetCatchUp::OnWatchGranted(uint32_t id)
{
    // Zero means "none" in m_nJoining and in the result of ServeQueues, so it is never queued; a
    // repeated grant is dropped.
    if (id != 0 && !Contains(m_Join, id))
        m_Join.push_back(id);
}

void CNetCatchUp::OnWatchEnded(uint32_t id)
{
    // A spectator that is only waiting just drops out of the queue. One being caught up, or
    // already watching, goes to the leave queue, where Step, Finish or ServeQueues finds it.
    if (id != m_nJoining && Contains(m_Join, id))
        Erase(m_Join, id);
    else
        m_Leave.push_back(id);
}

uint32_t CNetCatchUp::ServeQueues()
{
    if (m_nPhase != kIdle)
        return 0;
    // Leaves go first, one per call: with two of them waiting, a join can start at the third call
    // at the earliest.
    if (!m_Leave.empty())
    {
        const uint32_t id = m_Leave.front();
        m_Leave.pop_front();
        return id;
    }
    // The id stays in m_Join while it is served. A head that is not ready yet holds back those
    // behind it.
    if (!m_Join.empty() && m_host.GetProgress() > 0 && m_host.IsReadyToJoin(m_Join.front()))
    {
        m_nJoining = m_Join.front();
        m_nPhase = kAnnounceJoin;
        m_nNextYaku = 0;
        m_nFaceStep = 0;
        m_nNextScore = 0;
        m_bTableSync = false;
    }
    return 0;
}

void CNetCatchUp::ExpectSync(uint32_t id)
{
    m_host.ExpectSync(id);
    // One time stamp is enough, since only one id is served at a time.
    m_dwSyncSince = platform::TimeGetTime();
}

// A spectator that does not answer a step is given up on after the
// no-communication time: the catch-up goes on without its answer, as the
// game goes on without a guest that does not answer, so that the master's
// table never stops for a spectator.
bool CNetCatchUp::Awaits(uint32_t id)
{
    if (!m_host.IsSyncAwaited(id))
        return false;
    const uint32_t limit = m_host.GetSyncLimitMs();
    // With a limit of 5000, a wait begun at 1000 is over at 6000, where 5000 < 5000 fails.
    return limit == 0 || platform::TimeGetTime() - m_dwSyncSince < limit;
}

// The result is true even after a refusal, because it means that the catch-up is still running;
// only the phase shows whether the message went out.
bool CNetCatchUp::Send(uint32_t to, int code, int next)
{
    if (m_host.SendTo(to, code))
        m_nPhase = next;
    return true;
}

// Does not touch the queues: the id must be out of m_Join before, or ServeQueues would start it
// again.
void CNetCatchUp::End()
{
    m_host.ForgetJoining(m_nJoining);
    m_nJoining = 0;
    m_nPhase = kIdle;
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
        // One that left meanwhile is not listed: its leave is served next.
        if (!Contains(m_Leave, id))
            m_host.AddSpectator(id);
    }
    End();
}

bool CNetCatchUp::StepFaces()
{
    // Step 5 is the continuation for slot 2 (5 / 2 = 2, odd). A face complete in its first chunk
    // skips the odd step, from 4 to 6; otherwise the odd step repeats until the face is complete.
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
    if (m_nPhase == kIdle)
        return false;
    // A leave cuts the catch-up short up to kTableDone only; later it runs to its end, and Finish
    // does not list the spectator.
    if (m_nPhase <= kTableDone && Contains(m_Leave, m_nJoining))
        return StepLeft();
    // The stages are told apart by upper bounds in the order of the enum, so a new phase must
    // stand within the range of its stage.
    if (m_nPhase <= kAwaitInitSync)
        return StepJoin();
    if (m_nPhase == kSendFaces)
    {
        if (m_nFaceStep >= kFaceSteps)
            m_nPhase = kStartHanchan;
        else
            StepFaces();
        return true;
    }
    if (m_nPhase <= kFinishFirstDealer)
        return StepSeats();
    if (m_nPhase <= kAfterDeal)
        return StepRound(m_host.GetProgress());
    if (m_nPhase <= kTableDone)
        return StepTable(m_host.GetProgress());
    if (m_nPhase <= kAnnounceEnd)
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
    Erase(m_Leave, id);
    Erase(m_Join, id);
    // The leave came during the table synchronisation, so the values held aside must be put back
    // here.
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
    case kAnnounceJoin:
        if (m_host.SendTo(kGroup, NMSG_ADDWATCHERSTART))
        {
            m_host.ShowJoinPopup(true);
            m_nPhase = kStartWatcher;
        }
        return true;
    case kStartWatcher:
        if (!HeadsJoinQueue())
            m_nPhase = kSendRule;
        else
            Send(id, NMSG_WATCHERSTART, kSendRule);
        return true;
    case kSendRule:
        // Without the rule there is no catching up: the spectator stays at the
        // head of the queue and is served again from the start.
        if (!m_host.SendTo(id, NMSG_RULE))
        {
            m_nJoining = 0;
            m_nPhase = kIdle;
            return false;
        }
        m_nPhase = kSendYaku;
        return true;
    case kSendYaku:
        // A refused chunk returns 0, so the same id is tried again; NMSG_INIT waits until the last
        // yaku is out.
        if (m_nNextYaku < kNetYakuIds)
            m_nNextYaku += m_host.SendYakuChunk(m_nNextYaku, id);
        else if (m_host.SendTo(id, NMSG_INIT))
        {
            ExpectSync(id);
            m_nPhase = kAwaitInitSync;
        }
        return true;
    default:
        if (!Awaits(id))
            m_nPhase = kSendFaces;
        return true;
    }
}

bool CNetCatchUp::StepSeats()
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case kStartHanchan:
        if (m_host.SendTo(id, NMSG_HANCHANSTART))
        {
            ExpectSync(id);
            m_nPhase = kFinishSeats;
        }
        return true;
    case kFinishSeats:
        if (!Awaits(id))
            Send(id, NMSG_SEKIGIME_FINISH, kFinishSeats2);
        return true;
    case kFinishSeats2:
        return Send(id, NMSG_SEKIGIME_FINISH2, kSendDicePosition);
    case kSendDicePosition:
        return Send(id, NMSG_DICEPOSITION, kFinishFirstDealer);
    default:
        return Send(id, NMSG_CHICHAGIME_FINISH, kStartRound);
    }
}

// Sends only what the round has already passed. At progress 15, NMSG_KYOKUSTART (above 11) and
// NMSG_HAIPAIKIME_FINISH (above 14) go out, while NMSG_PREVHAIPAI (above 15) and NMSG_AFTERHAIPAI
// (above 17) are skipped.
bool CNetCatchUp::StepRound(int progress)
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case kStartRound:
        if (progress <= 11)
            m_nPhase = kFinishDeal;
        else if (m_host.SendTo(id, NMSG_KYOKUSTART))
        {
            ExpectSync(id);
            m_nPhase = kFinishDeal;
        }
        return true;
    case kFinishDeal:
        // The same bound as for NMSG_KYOKUSTART: an answer is awaited only where one was asked
        // for.
        if (progress > 11 && Awaits(id))
            return true;
        if (progress > 14)
            return Send(id, NMSG_HAIPAIKIME_FINISH, kSendPrevDeal);
        m_nPhase = kSendPrevDeal;
        return true;
    case kSendPrevDeal:
        if (progress <= 15)
            m_nPhase = kAfterDeal;
        else if (m_host.SendTo(id, NMSG_PREVHAIPAI))
        {
            ExpectSync(id);
            m_nPhase = kAfterDeal;
        }
        return true;
    default:
        if (progress > 15 && Awaits(id))
            return true;
        if (progress > 17)
            return Send(id, NMSG_AFTERHAIPAI, kStartTableSync);
        m_nPhase = kStartTableSync;
        return true;
    }
}

bool CNetCatchUp::StepTable(int progress)
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case kStartTableSync:
        if (progress < 12)
            m_nPhase = kTableDone;
        else
        {
            m_host.StartTableSync(kCatchUpMask);
            m_bTableSync = true;
            m_nPhase = kSendTable;
        }
        return true;
    case kSendTable:
        if (m_host.SendTableData(id))
        {
            m_host.RestoreHeld();
            // Cleared together with the restore, so that a leave during kTableDone does not
            // restore a second time.
            m_bTableSync = false;
            m_nPhase = kTableDone;
        }
        return true;
    default:
        // The hands played so far, for the spectator's score graph.
        if (const int sent = m_host.SendScoreChunk(m_nNextScore, id); sent > 0)
            m_nNextScore += sent;
        else
            m_nPhase = kAskAgain;
        return true;
    }
}

bool CNetCatchUp::StepFinish()
{
    const uint32_t id = m_nJoining;
    switch (m_nPhase)
    {
    case kAskAgain:
        // One that is no longer a member is not asked; only the answer 2 leads through
        // kSendClaimChoice.
        if (!m_host.IsMember(id))
            m_nPhase = kFinishWatcherStart;
        else
            m_nPhase = m_host.AskAgain(id) == 2 ? kSendClaimChoice : kFinishWatcherStart;
        return true;
    case kSendClaimChoice:
        if (m_host.SendClaimChoice(id))
            m_nPhase = kFinishWatcherStart;
        return true;
    case kFinishWatcherStart:
        if (!HeadsJoinQueue())
            m_nPhase = kAnnounceEnd;
        else
            Send(id, NMSG_WATCHERSTARTFINISH, kAnnounceEnd);
        return true;
    default:
        // Until the group's message is accepted, the popup and the queues stay as they are and the
        // phase is repeated.
        if (!m_host.SendTo(kGroup, NMSG_ADDWATCHEREND))
            return true;
        m_host.ShowJoinPopup(false);
        Finish();
        return false;
    }
}
