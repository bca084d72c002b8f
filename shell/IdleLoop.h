#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The step's answer that asks to run again after a short rest: a game that
// only waits for the player or for its clock looks again a frame later, not
// at once, so that the program does not keep a core busy while the player
// thinks. A rest is short enough for animations, fades and timers to keep
// their times.
constexpr int kIdleRest = 2;

// The program's idle loop: a zero-interval timer runs the idle step while it
// answers 1, and a timer of the rest's length while it answers kIdleRest; at
// 0 the loop waits until Wake (input, a repaint, the view's 100 ms timer),
// which also ends a rest at once. The step never runs while a modal dialog's
// loop is active, nor inside itself when it opens one or waits in a loop of
// its own; the timer rests meanwhile.
class CIdleLoop : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRestMs = 10;

    explicit CIdleLoop(std::function<int()> step, QObject* parent = nullptr, int restMs = kRestMs);

    void Wake();
    // Stops the loop until the next Wake, also from inside the step.
    void Stop();
    bool IsRunning() const { return m_timer.isActive(); }

private:
    void OnTimeout();

    QTimer m_timer;
    std::function<int()> m_step;
    int m_restMs;
    bool m_bInStep = false;
    bool m_bWokenInStep = false;
    bool m_bStoppedInStep = false;
};
