#include "shell/IdleLoop.h"

#include <QApplication>

CIdleLoop::CIdleLoop(std::function<int()> step, QObject* parent) : QObject(parent), m_step(std::move(step))
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CIdleLoop::OnTimeout);
}

void CIdleLoop::Wake()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void CIdleLoop::OnTimeout()
{
    if (m_bInStep)
        return;
    if (QApplication::activeModalWidget() != nullptr)
    {
        m_timer.stop();
        return;
    }
    m_bInStep = true;
    const int again = m_step ? m_step() : 0;
    m_bInStep = false;
    if (again == 0)
        m_timer.stop();
}
