#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The program's idle loop: a zero-interval timer runs the idle step while it
// answers 1; at 0 the loop waits until Wake (input, a repaint, the view's
// 100 ms timer). The step never runs while a modal dialog's loop is active,
// nor inside itself when it opens one or waits in a loop of its own; the
// timer rests meanwhile.
class CIdleLoop : public QObject
{
    Q_OBJECT

public:
    explicit CIdleLoop(std::function<int()> step, QObject* parent = nullptr);

    void Wake();
    // Stops the loop until the next Wake, also from inside the step.
    void Stop();
    bool IsRunning() const { return m_timer.isActive(); }

private:
    void OnTimeout();

    QTimer m_timer;
    std::function<int()> m_step;
    bool m_bInStep = false;
    bool m_bWokenInStep = false;
    bool m_bStoppedInStep = false;
};
