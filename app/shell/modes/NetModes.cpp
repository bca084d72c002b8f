#include "app/shell/modes/NetModes.h"

#include "app/shell/DocNetModes.h"
#include "app/shell/modes/DocServices.h"
#include "game/engine/GameEngine.h"

int CNetLobbyMode::Step() { return m_Doc.NetModes().Step(); }

int CNetGameMode::Step() { return m_Doc.NetModes().Step(); }
