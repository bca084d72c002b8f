/*
 * Both network modes forward each step to the document's one shared CDocNetModes.
 */
#include "shell/modes/NetModes.h"

#include "engine/GameEngine.h"
#include "shell/DocNetModes.h"
#include "shell/modes/DocServices.h"

int CNetLobbyMode::Step() { return m_Doc.NetModes().Step(); }

int CNetGameMode::Step() { return m_Doc.NetModes().Step(); }
