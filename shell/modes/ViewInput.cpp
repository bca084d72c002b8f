/*
 * Forwards input to whichever mode m_ActiveMode returns at that moment, so a change of mode needs
 * no new registration here.
 */
#include "shell/modes/ViewInput.h"

#include "shell/modes/DocMode.h"

bool CViewInput::OnMouseEvent(int event, int x, int y, unsigned, int wheelStep)
{
    IDocMode* mode = m_ActiveMode();
    return mode != nullptr && mode->OnMouse(event, x, y, wheelStep);
}

bool CViewInput::OnKeyEvent(unsigned key, unsigned, unsigned)
{
    IDocMode* mode = m_ActiveMode();
    return mode != nullptr && mode->OnKey(key);
}

bool CViewInput::OnKeyUpEvent(unsigned key, unsigned, unsigned)
{
    IDocMode* mode = m_ActiveMode();
    return mode != nullptr && mode->OnKeyUp(key);
}

void CViewInput::OnViewTimer(int timerId)
{
    // Calling an empty std::function throws, so a tick before SetTimerHandler is dropped.
    if (m_Timer)
        m_Timer(timerId);
}

void CViewInput::OnViewActivity()
{
    if (m_Wake)
        m_Wake();
}
