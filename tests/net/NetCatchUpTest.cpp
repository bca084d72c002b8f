/*
 * Plays the catch-up of people who join a running game as spectators or come back as players,
 * against a fake host that records what would be sent. Grants, leaves and rejoins only fill
 * queues; ServeQueues takes one person from them, and Step then moves that catch-up on through its
 * phases until it is idle again. The tests check what was sent, who ended up as a spectator and
 * what is left in the queues. Leaving and not answering are tried while a catch-up is under way,
 * since it must still end and announce its end.
 */
#include "net/NetCatchUp.h"

#include "net/NetMsgCodes.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
constexpr uint32_t kFirst = 0x21;
constexpr uint32_t kSecond = 0x22;

// Stands in for the game around the catch-up. Sends are kept in order as pairs of receiver and
// code, where receiver 0 is the one the join announcements go to. The public fields let a test set
// the progress, the silence and the time limit, and look at the results.
class CFakeCatchUpHost : public INetCatchUpHost
{
public:
    bool SendTo(uint32_t to, int code) override
    {
        sent.push_back({to, code});
        return true;
    }
    int SendYakuChunk(int first, uint32_t to) override
    {
        sent.push_back({to, NMSG_YAKU});
        // Returns how many records the chunk held: 237 from the start, then 18, which makes 255 in
        // two sends.
        return first == 0 ? 237 : 18;
    }
    bool SendFaceChunk(int, bool, uint32_t to, bool& complete) override
    {
        sent.push_back({to, NMSG_FACEDATA});
        // Each face takes two chunks, so the second call completes it. The count runs on from one
        // catch-up to the next.
        complete = ++faceCalls % 2 == 0;
        return true;
    }
    int GetProgress() override { return progress; }
    void ExpectSync(uint32_t id) override { awaited.insert(id); }
    // Answered at once, unless the spectator is silent.
    bool IsSyncAwaited(uint32_t id) override
    {
        // A ready spectator is reported as awaited once, because erasing its entry returns 1, and
        // as answered on the next question. A silent one stays in the set until the test clears
        // it.
        return silent ? awaited.count(id) > 0 : awaited.erase(id) > 0;
    }
    uint32_t GetSyncLimitMs() override { return syncLimit; }
    void StartTableSync(uint32_t mask) override { syncMask = mask; }
    bool SendTableData(uint32_t to) override
    {
        sent.push_back({to, NMSG_MJDATAFINISH});
        return true;
    }
    void RestoreHeld() override { ++restored; }
    int AskAgain(uint32_t) override { return 0; }
    bool SendClaimChoice(uint32_t) override { return true; }
    bool IsMember(uint32_t) override { return false; }
    void ShowJoinPopup(bool show) override { popup = show; }
    void AddSpectator(uint32_t id) override { spectators.push_back(id); }
    void ForgetJoining(uint32_t) override {}

    int Count(int code) const
    {
        return static_cast<int>(
            std::count_if(sent.begin(), sent.end(), [&](auto& s) { return s.second == code; }));
    }

    std::vector<std::pair<uint32_t, int>> sent;
    std::set<uint32_t> awaited;
    std::vector<uint32_t> spectators;
    // Past the first hand, so the table is sent as well; tests set less to try earlier stages.
    int progress = 20;
    int faceCalls = 0;
    uint32_t syncMask = 0;
    int restored = 0;
    bool popup = false;
    bool silent = false;
    uint32_t syncLimit = 0;
};

class NetCatchUpTest : public ::testing::Test
{
protected:
    // Steps until the catch-up is off or reaches the phase.
    void RunTo(int phase)
    {
        // The limit of 200 steps keeps a phase that waits for an answer from hanging the test. The
        // loop may therefore end short of the phase, and callers check where it stopped.
        for (int frame = 0; frame < 200 && catchUp.GetPhase() != phase; ++frame)
            if (!catchUp.Step())
                break;
    }

    // Must stay above catchUp, which is built with a reference to it; members are built in the
    // order they are declared.
    CFakeCatchUpHost host;
    CNetCatchUp catchUp{host};
};

TEST_F(NetCatchUpTest, ASpectatorIsBroughtUpToDateAndJoinsTheList)
{
    catchUp.OnWatchGranted(kFirst);
    // A second grant for the same id must not queue it twice.
    catchUp.OnWatchGranted(kFirst);
    EXPECT_EQ(catchUp.GetJoinQueue().size(), 1u);
    catchUp.ServeQueues();
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kAnnounceJoin);
    RunTo(CNetCatchUp::kIdle);
    EXPECT_EQ(host.sent.front(), std::make_pair(0u, static_cast<int>(NMSG_ADDWATCHERSTART)));
    EXPECT_EQ(host.sent.back(), std::make_pair(0u, static_cast<int>(NMSG_ADDWATCHEREND)));
    EXPECT_EQ(host.Count(NMSG_YAKU), 2) << "237 records and 18";
    EXPECT_EQ(host.Count(NMSG_FACEDATA), 8) << "two chunks for each of four faces";
    EXPECT_EQ(host.Count(NMSG_WATCHERSTARTFINISH), 1);
    EXPECT_EQ(host.syncMask, CNetCatchUp::kCatchUpMask);
    EXPECT_EQ(host.restored, 1);
    EXPECT_EQ(host.spectators, std::vector<uint32_t>{kFirst});
    EXPECT_TRUE(catchUp.GetJoinQueue().empty());
    EXPECT_FALSE(host.popup);
}

TEST_F(NetCatchUpTest, ASpectatorLeavingDuringTheFacesEndsTheJoinAndTheNextIsServed)
{
    catchUp.OnWatchGranted(kFirst);
    catchUp.OnWatchGranted(kSecond);
    catchUp.ServeQueues();
    RunTo(CNetCatchUp::kSendFaces);
    ASSERT_EQ(catchUp.GetPhase(), CNetCatchUp::kSendFaces);
    catchUp.OnWatchEnded(kFirst);
    EXPECT_EQ(catchUp.GetLeaveQueue().size(), 1u) << "the one being served goes to the leave queue";
    // Forgets what was sent up to here, so that the next step's messages can be counted alone.
    host.sent.clear();
    // False says that the catch-up is over. The step still announces the end, as the start was
    // announced before.
    EXPECT_FALSE(catchUp.Step());
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], std::make_pair(0u, static_cast<int>(NMSG_ADDWATCHEREND)));
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kIdle);
    EXPECT_TRUE(catchUp.GetLeaveQueue().empty());
    EXPECT_EQ(catchUp.GetJoinQueue().size(), 1u);
    catchUp.ServeQueues();
    EXPECT_EQ(catchUp.GetJoining(), kSecond);
    RunTo(CNetCatchUp::kIdle);
    EXPECT_EQ(host.spectators, std::vector<uint32_t>{kSecond});
}

// Spectators leave in any order and at any step: the one being served ends
// its catch-up even when another's leave came first, and one that leaves
// after its table was sent is not listed as a spectator.
TEST_F(NetCatchUpTest, TheSpectatorBeingServedLeavesAtAnyStepAndIsNotListed)
{
    for (const int phase :
         {int(CNetCatchUp::kAwaitInitSync), int(CNetCatchUp::kSendFaces), int(CNetCatchUp::kSendTable),
          int(CNetCatchUp::kAskAgain), int(CNetCatchUp::kAnnounceEnd)})
    {
        SCOPED_TRACE(phase);
        // One fixture serves all five rounds, so the catch-up and the spectator list start afresh
        // in each.
        catchUp.Reset();
        host.spectators.clear();
        host.silent = true;
        catchUp.OnWatchGranted(kFirst);
        catchUp.ServeQueues();
        for (int frame = 0; frame < 200 && catchUp.GetPhase() != phase; ++frame)
        {
            // Plays the answer to a sync asked for in an earlier step. With the host silent,
            // nothing else empties the set, and the run could stay at a wait before the wanted
            // phase.
            host.awaited.clear();
            catchUp.Step();
        }
        ASSERT_EQ(catchUp.GetPhase(), phase);
        // This leave stands ahead of the served spectator's in the queue, so looking only at the
        // front would miss the one that matters.
        catchUp.OnWatchEnded(kSecond);
        catchUp.OnWatchEnded(kFirst);
        host.awaited.clear();
        RunTo(CNetCatchUp::kIdle);
        EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kIdle);
        // Holds for the last phases too, where the table has already been sent but the spectator
        // is not yet on the list.
        EXPECT_TRUE(host.spectators.empty());
        EXPECT_TRUE(catchUp.GetJoinQueue().empty());
        EXPECT_EQ(host.sent.back(), std::make_pair(0u, static_cast<int>(NMSG_ADDWATCHEREND)));
        EXPECT_FALSE(host.popup);
    }
}

TEST_F(NetCatchUpTest, BeforeTheFirstHandTheTableIsNotSent)
{
    host.progress = 11;
    catchUp.OnWatchGranted(kFirst);
    catchUp.ServeQueues();
    RunTo(CNetCatchUp::kIdle);
    // StartTableSync was not called, so the mask keeps its initial 0.
    EXPECT_EQ(host.syncMask, 0u) << "phase 16 skips to 18";
    EXPECT_EQ(host.Count(NMSG_KYOKUSTART), 0);
    EXPECT_EQ(host.Count(NMSG_MJDATAFINISH), 0);
    EXPECT_EQ(host.spectators, std::vector<uint32_t>{kFirst});
}

TEST_F(NetCatchUpTest, NobodyIsServedBeforeTheGameStartsAndALeaverIsTakenFirst)
{
    host.progress = 0;
    catchUp.OnWatchGranted(kFirst);
    catchUp.ServeQueues();
    // With progress 0 the call does nothing and the grant stays queued for later.
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kIdle);
    catchUp.OnWatchEnded(kSecond);
    host.progress = 3;
    // Returns the id of the leaver it took. That uses up the call, so the waiting spectator is
    // only started by the next one.
    EXPECT_EQ(catchUp.ServeQueues(), kSecond);
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kIdle);
    catchUp.ServeQueues();
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kAnnounceJoin);
}

TEST_F(NetCatchUpTest, AReturningPlayerIsCaughtUpOnce)
{
    catchUp.OnWatchGranted(kFirst);
    // The same id now waits in both lists. One catch-up must clear both, and treat the person as a
    // player.
    catchUp.AddRejoin(kFirst);
    catchUp.ServeQueues();
    RunTo(CNetCatchUp::kIdle);
    EXPECT_TRUE(catchUp.GetRejoinList().empty());
    EXPECT_TRUE(catchUp.GetJoinQueue().empty());
    EXPECT_TRUE(host.spectators.empty()) << "a player is no spectator";
}

// A spectator that never answers holds each step that waits for it no
// longer than the limit: the master's game is not stopped by it.
TEST_F(NetCatchUpTest, ASpectatorThatNeverAnswersIsGivenUpOnStepByStep)
{
    platform::CManualClock clock(1000);
    host.silent = true;
    host.syncLimit = 5000;
    catchUp.OnWatchGranted(kFirst);
    catchUp.ServeQueues();
    // The clock stands still, so the 200 steps pass without the wait running out, and the phase
    // stays where the sync is awaited.
    RunTo(CNetCatchUp::kSendFaces);
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kAwaitInitSync);
    clock.Advance(4999);
    catchUp.Step();
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kAwaitInitSync) << "within the limit it waits";
    // The wait began at 1000 and the clock is now at 6000: a wait ends when the full 5000 ms have
    // passed, not one later.
    clock.Advance(1);
    catchUp.Step();
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kSendFaces);
    // The later waits too, each from its own start.
    for (int wait = 0; wait < 50 && catchUp.GetPhase() != CNetCatchUp::kIdle; ++wait)
    {
        RunTo(CNetCatchUp::kIdle);
        // Time moves only between runs, so a wait reached during a run starts at the current time
        // and is over in the next one.
        clock.Advance(5000);
    }
    EXPECT_EQ(catchUp.GetPhase(), CNetCatchUp::kIdle);
    // Giving up on an answer skips only the waiting: the later messages are still sent, and once.
    EXPECT_EQ(host.Count(NMSG_WATCHERSTARTFINISH), 1);
    EXPECT_EQ(host.sent.back(), std::make_pair(0u, static_cast<int>(NMSG_ADDWATCHEREND)));
}
} // namespace
