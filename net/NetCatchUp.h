#pragma once

#include <cstdint>
#include <deque>

// What the catch-up of a joining spectator needs of the master's engine and
// network unit. Sends build their payloads from the engine; to 0 is the group.
class INetCatchUpHost
{
public:
    virtual ~INetCatchUpHost() = default;
    virtual bool SendTo(uint32_t to, int code) = 0;
    // One yaku chunk from the id; the records in it, 0 when refused.
    virtual int SendYakuChunk(int first, uint32_t to) = 0;
    // One chunk of a slot's face (restart: from its beginning); false when
    // refused, complete once the face is done.
    virtual bool SendFaceChunk(int slot, bool restart, uint32_t to, bool& complete) = 0;
    // One chunk of the match's score history from the entry; the entries it
    // held, sent or refused, 0 when none is left.
    virtual int SendScoreChunk(int first, uint32_t to)
    {
        (void)first;
        (void)to;
        return 0;
    }
    // The game sequence's progress value.
    virtual int GetProgress() = 0;
    virtual void ExpectSync(uint32_t id) = 0;
    virtual bool IsSyncAwaited(uint32_t id) = 0;
    // How long a step waits for the spectator's answer; 0 without limit.
    virtual uint32_t GetSyncLimitMs() = 0;
    // A table synchronisation of the mask to the id, holding the table step's
    // result and value aside meanwhile.
    virtual void StartTableSync(uint32_t mask) = 0;
    virtual bool SendTableData(uint32_t to) = 0;
    virtual void RestoreHeld() = 0;
    // For a player who came back: asks again what the game waits for from
    // its slot. 0 nothing asked, 1 asked, 2 its claim advice was sent (the
    // claim choice follows).
    virtual int AskAgain(uint32_t id) = 0;
    virtual bool SendClaimChoice(uint32_t id) = 0;
    virtual bool IsMember(uint32_t id) = 0;
    virtual void ShowJoinPopup(bool show) = 0;
    virtual void AddSpectator(uint32_t id) = 0;
    // Whether the joining id may be brought up to date now (what goes to it
    // first is on its way).
    virtual bool IsReadyToJoin(uint32_t id)
    {
        (void)id;
        return true;
    }
    // Clears the joining id's pending flag and synchronisation state.
    virtual void ForgetJoining(uint32_t id) = 0;
};

// The master's join and leave queues and the 22-phase catch-up that brings a
// spectator (or a player who came back) up to date in the middle of a game,
// one step per frame.
class CNetCatchUp
{
public:
    // Every table part but the table deposit's points.
    static constexpr uint32_t kCatchUpMask = 0x0F7EFFFF;

    explicit CNetCatchUp(INetCatchUpHost& host) : m_host(host) {}

    void Reset();
    // A spectator was granted (poll event 30).
    void OnWatchGranted(uint32_t id);
    // A spectator ends watching (poll event 31).
    void OnWatchEnded(uint32_t id);
    void AddRejoin(uint32_t id) { m_Rejoin.push_back(id); }

    // Master, when no catch-up, play step or table synchronisation runs: the
    // first left spectator is taken away (its id, 0 when none), or else the
    // first joining one starts its catch-up once the game is under way.
    uint32_t ServeQueues();
    // One step of a running catch-up; false once it is off.
    bool Step();

    // The steps of a catch-up, in order; each names what it does next.
    enum Phase : int
    {
        kIdle,
        kAnnounceJoin,
        kStartWatcher,
        kSendRule,
        kSendYaku,
        kAwaitInitSync,
        kSendFaces,
        kStartHanchan,
        kFinishSeats,
        kFinishSeats2,
        kSendDicePosition,
        kFinishFirstDealer,
        kStartRound,
        kFinishDeal,
        kSendPrevDeal,
        kAfterDeal,
        kStartTableSync,
        kSendTable,
        kTableDone,
        kAskAgain,
        kSendClaimChoice,
        kFinishWatcherStart,
        kAnnounceEnd,
    };

    int GetPhase() const { return m_nPhase; }
    uint32_t GetJoining() const { return m_nJoining; }
    const std::deque<uint32_t>& GetJoinQueue() const { return m_Join; }
    const std::deque<uint32_t>& GetLeaveQueue() const { return m_Leave; }
    const std::deque<uint32_t>& GetRejoinList() const { return m_Rejoin; }

private:
    bool HeadsJoinQueue() const { return !m_Join.empty() && m_Join.front() == m_nJoining; }
    bool Send(uint32_t to, int code, int next);
    void ExpectSync(uint32_t id);
    // The joining id's answer is still awaited, and not yet given up on.
    bool Awaits(uint32_t id);
    void End();
    void Finish();
    // The steps of the catch-up by its stages: the spectator left; the join
    // announced, rule and yaku (kAnnounceJoin to kAwaitInitSync); faces;
    // seats and first dealer (kStartHanchan to kFinishFirstDealer); the round
    // so far (kStartRound to kAfterDeal); the table (kStartTableSync to
    // kTableDone); questions asked again and the end (kAskAgain to
    // kAnnounceEnd). The score history goes with the table.
    bool StepLeft();
    bool StepJoin();
    bool StepFaces();
    bool StepSeats();
    bool StepRound(int progress);
    bool StepTable(int progress);
    bool StepFinish();

    INetCatchUpHost& m_host;
    std::deque<uint32_t> m_Join;
    std::deque<uint32_t> m_Leave;
    std::deque<uint32_t> m_Rejoin;
    uint32_t m_nJoining = 0;
    int m_nPhase = kIdle;
    int m_nNextYaku = 0;
    int m_nFaceStep = 0;
    int m_nNextScore = 0;
    bool m_bTableSync = false;
    uint32_t m_dwSyncSince = 0;
};
