/*
 * Gates the view's input by the state of the game. Without a shown and running game each event is
 * reported as not handled; during a demonstration a mouse event or key press is consumed here, and
 * otherwise the game's input object decides the result.
 */
#include "shell/modes/TableMode.h"

#include "engine/GameEngine.h"
#include "screen/GameInput.h"
#include "screen/ScreenHost.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "shell/modes/DocServices.h"

bool CTableMode::IsPlaying() const { return IsGameShown() && m_Doc.Engine().IsRunning(); }

bool CTableMode::OnMouse(int event, int x, int y, int wheelStep)
{
    if (!IsPlaying())
        return false;
    if (m_Doc.Session().attract)
    {
        if (event != mouseev::kMove)
            m_Doc.Session().clicked = 1;
        return true;
    }
    CGameInput* input = m_Doc.Host().GetGameInput();
    return input != nullptr && input->OnMouse(event, x, y, wheelStep);
}

bool CTableMode::OnKey(unsigned key)
{
    if (!IsPlaying())
        return false;
    if (m_Doc.Session().attract)
    {
        m_Doc.Session().clicked = 1;
        return true;
    }
    CGameInput* input = m_Doc.Host().GetGameInput();
    return input != nullptr && input->OnKeyDown(key);
}

bool CTableMode::OnKeyUp(unsigned key)
{
    // OnKey already ends a demonstration on the press, so a release then is reported as not
    // handled.
    if (!IsPlaying() || m_Doc.Session().attract)
        return false;
    CGameInput* input = m_Doc.Host().GetGameInput();
    return input != nullptr && input->OnKeyUp(key);
}
