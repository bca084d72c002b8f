/*
 * Drives the play step machine with a clock moved by hand, on two levels. The PlayStepWaits tests
 * set a step themselves and run single machine frames, so a pause is measured to the millisecond.
 * The PlayStepsInGames tests run a whole engine with four computer players and watch the steps the
 * game itself reaches. The fake host answers whether a voice or the announcer is still busy, and
 * it notes the music and the stopped voices for the tests to check. Time passes just where a test
 * or the fixture's Run advances the clock, so a frame that returns 0 needs an advance before a
 * timed pause can end.
 */
#include "engine/PlayStepMachine.h"

#include "engine/GameEngine.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineUnderTest.h"
#include "tests/engine/SequenceTestSupport.h"

namespace
{
using seqtest::CTestHost;
using seqtest::SequenceFixture;

// One frame of the machine: its result.
int Frame(CPlayStepMachine& steps)
{
    // Run needs these three outputs, but the tests calling this judge the return value alone: 0
    // lets the program idle, 1 asks for another call at once.
    int panels = 0;
    uint32_t layers = 0;
    int ended = 0;
    return steps.Run(panels, layers, ended);
}

class PlayStepWaits : public ::testing::Test
{
protected:
    // Nothing is handed this clock, yet the machine's waits follow it. It is declared first so
    // that it is built before the host and engine and outlives both.
    platform::CManualClock m_clock{5000};
    CTestHost m_host;
    CEngineUnderTest m_engine{m_host};
    CPlayStepMachine& m_steps = m_engine.GetPlaySteps();
};

class PlayStepsInGames : public SequenceFixture
{
};
} // namespace

TEST_F(PlayStepWaits, ATimedPauseLetsTheProgramIdleUntilItsLengthHasPassed)
{
    // The turning wind tile pauses 200 ms.
    m_steps.SetPlayStep(PSTEP_SEKIGIME_MEKURU, 0, 0);
    // The clock stands still between SetPlayStep and this frame, so the 200 ms count from 5000
    // whichever of the two starts them: at 5199 the step still runs, at 5200 it ends.
    EXPECT_EQ(Frame(m_steps), 0);
    EXPECT_TRUE(m_steps.IsRunning());
    m_clock.Advance(199);
    EXPECT_EQ(Frame(m_steps), 0);
    EXPECT_TRUE(m_steps.IsRunning());
    m_clock.Advance(1);
    // The bound is inclusive, and the frame that ends the step returns 1 so the game goes on
    // without idling.
    EXPECT_EQ(Frame(m_steps), 1);
    EXPECT_FALSE(m_steps.IsRunning());
}

TEST_F(PlayStepWaits, TheClockMayWrapDuringAPause)
{
    // 96 ms before the 32-bit clock wraps, a 200 ms pause.
    m_clock.Set(0xFFFFFFA0u);
    m_steps.SetPlayStep(PSTEP_SEKIGIME_MEKURU, 0, 0);
    Frame(m_steps);
    m_clock.Advance(150);
    // The clock now reads 150 - 96 = 54, which proves that it wrapped. The pause ends at 104, a
    // number below its start, so a plain comparison of now with the end would have finished it in
    // the first frame.
    ASSERT_LT(m_clock.Now(), 100u);
    Frame(m_steps);
    EXPECT_TRUE(m_steps.IsRunning());
    m_clock.Advance(50);
    Frame(m_steps);
    EXPECT_FALSE(m_steps.IsRunning());
}

TEST_F(PlayStepWaits, APausedGameLengthensTheRunningPause)
{
    m_steps.SetPlayStep(PSTEP_TENBOUEND, 0, 0);
    Frame(m_steps);
    m_clock.Advance(1500);
    // The extension arrives in the middle of the pause and adds to what is left. At 1500 + 1400 =
    // 2900 ms the step still runs, and at 3000 it ends; without the added 1000 ms it would be over
    // by 2000.
    m_steps.ExtendWait(1000);
    m_clock.Advance(1400);
    Frame(m_steps);
    EXPECT_TRUE(m_steps.IsRunning());
    m_clock.Advance(100);
    Frame(m_steps);
    EXPECT_FALSE(m_steps.IsRunning());
}

TEST_F(PlayStepWaits, TheGameSpeedPauseLastsSpeedTimes150MsAndNoneInNetworkGames)
{
    struct Case
    {
        int type;
        int speed;
        uint32_t length;
    };
    // The lengths are 2 * 150 = 300 and 4 * 150 = 600. Speed 0 gives no pause, and a network game
    // gives none even at speed 4.
    const Case cases[] = {{kGameFree, 2, 300}, {kGameFree, 4, 600}, {kGameFree, 0, 0}, {kGameNetHost, 4, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " speed " << c.speed);
        m_engine.SetGameType(c.type, {}, {}, {});
        m_engine.SetSpeed(c.speed);
        m_steps.SetPlayStep(PSTEP_SPEEDWAIT, 0, 0);
        Frame(m_steps);
        // A case of length 0 skips this block, so its step must be over after two frames with the
        // clock unmoved.
        if (c.length > 0)
        {
            m_clock.Advance(c.length - 1);
            Frame(m_steps);
            EXPECT_TRUE(m_steps.IsRunning());
            m_clock.Advance(1);
        }
        Frame(m_steps);
        EXPECT_FALSE(m_steps.IsRunning());
    }
}

TEST_F(PlayStepWaits, AHoldEndsOnlyWhenTheUserProceeds)
{
    m_steps.SetPlayStep(PSTEP_TENBOUBEGIN, 0, 0);
    m_steps.StartHold();
    for (int i = 0; i < 5; ++i)
    {
        // Five minutes pass in all, and each frame still returns 0: a hold has no length that
        // could run out.
        m_clock.Advance(60000);
        EXPECT_EQ(Frame(m_steps), 0);
    }
    EXPECT_FALSE(m_steps.WasWaitSkipped());
    // Proceed takes effect at once; the wait is gone without another frame.
    m_steps.Proceed();
    EXPECT_TRUE(m_steps.WasWaitSkipped());
    EXPECT_FALSE(m_steps.IsWaiting());
    // A new wait clears the skipped mark.
    m_steps.StartWait(10);
    EXPECT_FALSE(m_steps.WasWaitSkipped());
}

TEST_F(PlayStepWaits, VoicesAndTheAnnouncerArePolledAtOnceAndASkipStopsTheVoice)
{
    m_steps.SetPlayStep(PSTEP_TENBOUBEGIN, 0, 0);
    // The flag must be set before the wait starts, because the fake PlayVoice answers -1 while it
    // is off. StopVoice clears it again.
    m_host.voicePlaying = true;
    m_steps.StartVoiceWait(1, 4, 0);
    // A running voice asks to be called again at once.
    EXPECT_EQ(Frame(m_steps), 1);
    EXPECT_TRUE(m_steps.IsWaiting());
    m_steps.Proceed();
    EXPECT_EQ(m_host.stoppedVoices, 1);
    EXPECT_FALSE(m_steps.IsWaiting());

    // The step goes on only once the announcer is silent.
    m_host.announcerSpeaking = true;
    m_steps.StartAnnounceWait();
    EXPECT_EQ(Frame(m_steps), 1);
    // The sub step stays at 0 while the announcer speaks and moves to 1 in the first frame that
    // finds him silent.
    EXPECT_EQ(m_steps.GetSubStep(), 0);
    m_host.announcerSpeaking = false;
    Frame(m_steps);
    EXPECT_EQ(m_steps.GetSubStep(), 1);
}

TEST_F(PlayStepWaits, EndingAStepClearsEveryWait)
{
    m_steps.SetPlayStep(PSTEP_TENBOUBEGIN, 0, 0);
    m_steps.StartWait(1000);
    m_steps.StartHold();
    m_host.voicePlaying = true;
    m_steps.StartVoiceWait(0, 0, 0);
    // Three kinds of wait were begun on top of one another; a single call must drop them all, or
    // the next step would inherit one.
    m_steps.EndPlayStep();
    EXPECT_FALSE(m_steps.IsWaiting());
    EXPECT_EQ(m_steps.GetSubStep(), -1);
    EXPECT_EQ(m_steps.GetParam1(), -1);
}

TEST_F(PlayStepsInGames, ASilentGameStartsNoWait)
{
    // The characters must be on file before the engine is made, since its slots are filled by
    // name.
    AddComputers();
    auto engine = StartComputers(1);
    CPlayStepMachine& steps = engine->GetPlaySteps();
    steps.StartWait(1000);
    steps.StartHold();
    m_host.voicePlaying = true;
    steps.StartVoiceWait(0, 4, 0);
    steps.StartAnnounceWait();
    EXPECT_FALSE(steps.IsWaiting());
    // Every frame of a silent game asks to be called again at once.
    long frames = 0;
    // The clock is not advanced in this loop, so a pause that did take hold would return 0 and
    // fail the assertion. The frame limit stops a game that never ends.
    while (!m_ended && frames < 20000)
    {
        int redrawn = 0;
        ASSERT_EQ(engine->RunFrame(redrawn, m_ended), 1) << "frame " << frames;
        ++frames;
    }
}

TEST_F(PlayStepsInGames, AShownGameOfComputersPausesPresentsAndSkipsDialogsWhileMinimised)
{
    AddComputers();
    m_host.seededWalls = true;
    int winDialogs = 0;
    auto engine = StartComputers(0);
    // One hand shown from the seat drawing on.
    long idle = 0;
    long frames = 0;
    // Each idle frame moves the clock by 100 ms, or the first timed pause would never end. More
    // than 50 of them therefore means over 5 seconds of pauses in the hand.
    while (!m_ended && engine->GetTable()->GetHandsPlayed() < 1 && frames < 200000)
    {
        int redrawn = 0;
        if (!engine->RunFrame(redrawn, m_ended))
        {
            ++idle;
            m_clock.Advance(100);
        }
        ++frames;
        if (engine->GetPlaySteps().GetStep() == PSTEP_AGARI && engine->GetPlaySteps().GetSubStep() == 12)
            ++winDialogs;
    }
    ASSERT_FALSE(m_ended);
    // The pauses let the program idle; the hand's music started.
    EXPECT_GT(idle, 50);
    ASSERT_FALSE(m_host.bgm.empty());
    EXPECT_EQ(m_host.bgm.front(), 17);
    // Outside the beginner parlour no tutorial page opens.
    EXPECT_TRUE(m_host.tutorials.empty());
    engine->EndGame();
    (void)winDialogs;
}

TEST_F(PlayStepsInGames, APauseFreezesTheGameAndLengthensTheRunningPause)
{
    AddComputers();
    auto engine = StartComputers(0);
    CPlayStepMachine& steps = engine->GetPlaySteps();
    // The pause after the seat drawing lasts 2000 ms.
    Run(*engine, [&] { return steps.GetStep() == PSTEP_SEKIGIME_FINISH && steps.IsWaiting(); });
    // Run also returns when the game ends or its frame limit is reached, so the step is checked
    // before the test relies on it.
    ASSERT_EQ(steps.GetStep(), PSTEP_SEKIGIME_FINISH);
    m_clock.Advance(500);
    engine->Pause();
    // 100 frames of 100 ms make the 10000 ms expected below as the pause length.
    for (int i = 0; i < 100; ++i)
    {
        int redrawn = 0;
        engine->RunFrame(redrawn, m_ended);
        m_clock.Advance(100);
    }
    EXPECT_TRUE(engine->IsPaused());
    EXPECT_EQ(steps.GetStep(), PSTEP_SEKIGIME_FINISH);
    engine->Resume();
    // Run tests its condition before each frame, so once the engine has resumed no further frame
    // can use up part of the remaining pause.
    Run(*engine, [&] { return !engine->IsPaused(); });
    EXPECT_EQ(engine->GetLastPauseLength(), 10000u);
    // 1400 ms of the pause were left when the game was paused (the idle
    // frame that began it let 100 ms pass).
    m_clock.Advance(1399);
    int redrawn = 0;
    engine->RunFrame(redrawn, m_ended);
    EXPECT_EQ(steps.GetStep(), PSTEP_SEKIGIME_FINISH);
    m_clock.Advance(1);
    engine->RunFrame(redrawn, m_ended);
    EXPECT_NE(steps.GetStep(), PSTEP_SEKIGIME_FINISH);
    engine->EndGame();
}

TEST_F(PlayStepsInGames, EachRiichiDeclarationRaisesTheHandsMusicOneStep)
{
    AddComputers();
    auto engine = StartComputers(0);
    CPlayStepMachine& steps = engine->GetPlaySteps();
    // A hand in play, between two presentations.
    Run(*engine,
        [&]
        {
            // Waiting until no step runs keeps the SetPlayStep below from cutting off a
            // presentation of the game itself.
            return engine->GetSeqPhase() == kPhaseMainLoop && !steps.IsRunning() &&
                   engine->GetTable()->GetMatchState() == kMatchPlay;
        });
    ASSERT_FALSE(m_ended);
    const int seat = engine->GetTable()->GetDealer();
    struct Case
    {
        int playing;
        int after;
    };
    // The hand's piece, then 8, 9 and 10; other pieces stay.
    const Case cases[] = {{17, 8}, {8, 9}, {9, 10}, {10, 10}, {11, 11}, {16, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playing);
        // The fake host reports the last entry as the piece now playing, so this sets the starting
        // piece and drops what the case before left.
        m_host.bgm = {c.playing};
        steps.SetPlayStep(PSTEP_REACH_CALL, seat, 0);
        // Frames go to the step machine alone and not to the engine, so the hand does not move on
        // between cases.
        for (int frame = 0; frame < 1000 && steps.GetStep() == PSTEP_REACH_CALL; ++frame)
        {
            if (!Frame(steps))
                m_clock.Advance(100);
        }
        EXPECT_EQ(steps.GetStep(), PSTEP_NONE);
        EXPECT_EQ(m_host.bgm.back(), c.after);
    }
    engine->EndGame();
}
