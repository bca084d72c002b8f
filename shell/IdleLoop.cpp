#include "shell/IdleLoop.h"

#include <QApplication>

CIdleLoop::CIdleLoop(std::function<int()> step, QObject* parent, int restMs)
    : QObject(parent), m_step(std::move(step)), m_restMs(restMs)
{
    m_timer.setInterval(0);
    // A rest ends on time: a coarse timer could let it run late by a
    // twentieth of itself.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CIdleLoop::OnTimeout);
}

void CIdleLoop::Wake()
{
    // Inside the step (a nested wait of its own runs events) the timer stays
    // off: a 0 ms timer firing into a step that cannot be entered again would
    // keep the processor busy for the whole wait. The wake is kept for when
    // the step returns.
    if (m_bInStep)
    {
        m_bWokenInStep = true;
        m_bStoppedInStep = false;
        return;
    }
    // Input or a repaint ends a rest.
    if (!m_timer.isActive() || m_timer.interval() != 0)
        m_timer.start(0);
}

void CIdleLoop::Stop()
{
    m_timer.stop();
    m_bWokenInStep = false;
    m_bStoppedInStep = m_bInStep;
}

void CIdleLoop::OnTimeout()
{
    if (m_bInStep)
    {
        m_timer.stop();
        m_bWokenInStep = true;
        return;
    }
    if (QApplication::activeModalWidget() != nullptr)
    {
        m_timer.stop();
        return;
    }
    m_bInStep = true;
    m_bWokenInStep = false;
    m_bStoppedInStep = false;
    // The timer rests while the step runs and starts again after it.
    m_timer.stop();
    const int again = m_step ? m_step() : 0;
    m_bInStep = false;
    if (m_bWokenInStep)
        m_timer.start(0);
    else if (again != 0 && !m_bStoppedInStep)
        m_timer.start(again == kIdleRest ? m_restMs : 0);
}
