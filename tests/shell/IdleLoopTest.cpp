#include "shell/IdleLoop.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
void Spin(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        QApplication::processEvents();
}

TEST(IdleLoop, RunsWhileTheStepAsksAndWaitsForAWake)
{
    int calls = 0;
    int answer = 1;
    CIdleLoop loop([&] {
        ++calls;
        return calls >= 3 ? answer = 0 : 1;
    });
    loop.Wake();
    Spin(20);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(loop.IsRunning());
    loop.Wake();
    Spin(5);
    EXPECT_EQ(calls, 4);
}

TEST(IdleLoop, AStepThatOnlyWaitsRestsUntilTheRestEndsOrAWake)
{
    // A rest far longer than the test: only a wake can run the step again.
    int calls = 0;
    CIdleLoop loop(
        [&]
        {
            ++calls;
            return kIdleRest;
        },
        nullptr, 60 * 60 * 1000);
    loop.Wake();
    Spin(50);
    EXPECT_EQ(calls, 1) << "a step that rests ran again at once";
    EXPECT_TRUE(loop.IsRunning());
    // Input ends the rest.
    loop.Wake();
    Spin(5);
    EXPECT_EQ(calls, 2);
    loop.Stop();

    // A short rest runs the step again by itself.
    int shortCalls = 0;
    CIdleLoop paced(
        [&]
        {
            ++shortCalls;
            return shortCalls < 3 ? kIdleRest : 0;
        },
        nullptr, 1);
    paced.Wake();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shortCalls >= 3; }, 10000));
    EXPECT_EQ(shortCalls, 3);
    EXPECT_FALSE(paced.IsRunning());
}

TEST(IdleLoop, DoesNotRunInsideAModalDialog)
{
    int calls = 0;
    int callsInDialog = -1;
    CIdleLoop loop([&] {
        ++calls;
        return 1;
    });
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        // Wakes from inside the dialog's loop find the dialog and stop.
        const int before = calls;
        loop.Wake();
        Spin(10);
        callsInDialog = calls - before;
        dialog.accept();
    });
    loop.Wake();
    dialog.exec();
    EXPECT_EQ(callsInDialog, 0);
    loop.Wake();
    Spin(3);
    EXPECT_GT(calls, 0);
    loop.Stop();
}

TEST(IdleLoop, AStepThatOpensADialogIsNotEnteredAgain)
{
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    CIdleLoop* self = nullptr;
    CIdleLoop loop([&] {
        ++depth;
        ++calls;
        maxDepth = std::max(maxDepth, depth);
        if (calls == 1)
        {
            self->Wake();
            Spin(10);
        }
        --depth;
        return calls < 3 ? 1 : 0;
    });
    self = &loop;
    loop.Wake();
    Spin(20);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(calls, 3);
}
// A step that waits in an event loop of its own (the media device's wait)
// leaves the timer resting, whatever wakes it meanwhile, and the loop goes
// on after it.
TEST(IdleLoop, RestsWhileTheStepWaitsInANestedLoop)
{
    int calls = 0;
    bool runningInWait = true;
    CIdleLoop* self = nullptr;
    CIdleLoop loop(
        [&]
        {
            if (++calls == 1)
            {
                QEventLoop wait;
                QTimer::singleShot(0, &wait,
                                   [&]
                                   {
                                       self->Wake();
                                       Spin(10);
                                       runningInWait = self->IsRunning();
                                       wait.quit();
                                   });
                wait.exec();
            }
            return calls < 3 ? 1 : 0;
        });
    self = &loop;
    loop.Wake();
    Spin(20);
    EXPECT_FALSE(runningInWait);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(loop.IsRunning());
}

} // namespace
