#include "app/shell/modes/NetModes.h"

#include "app/shell/DocNetModes.h"
#include "app/shell/modes/DocServices.h"
#include "app/shell/modes/TableInput.h"
#include "game/engine/GameEngine.h"

int CNetLobbyMode::Step() { return m_Doc.NetModes().Step(); }

int CNetGameMode::Step() { return m_Doc.NetModes().Step(); }

bool CNetGameMode::IsPlaying() const { return IsGameShown() && m_Doc.Engine().IsRunning(); }

bool CNetGameMode::OnMouse(int event, int x, int y, int wheelStep)
{
    return IsPlaying() && TableMouse(m_Doc, event, x, y, wheelStep);
}

bool CNetGameMode::OnKey(unsigned key) { return IsPlaying() && TableKey(m_Doc, key); }

bool CNetGameMode::OnKeyUp(unsigned key) { return IsPlaying() && TableKeyUp(m_Doc, key); }
