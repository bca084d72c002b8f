#include "app/shell/TvDoc.h"
#include "game/engine/GameEngine.h"
#include "game/engine/TableCopy.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/VirtualKeys.h"
#include "tools/tvshot/ShotContext.h"

#include <string>

using namespace screenpanel;

namespace
{
void Compose(CShotContext& c)
{
    EngineRect dirty;
    c.Doc().GetScreenHost().ComposePanels(dirty);
}

// The game screen's own controls during a game: the faces, the in-game menu
// with a submenu open, and the action bar of a turn.
void InGame(CShotContext& c)
{
    if (!StartFreeGame(c))
        return;
    CGameEngine& engine = c.Doc().GetEngine();
    engine.SetScreenSize(0);
    c.Frame().SetDisplayMode(0);
    c.RunUntil([&] { return CountDiscards(engine) >= 12; }, "twelve discards", 50);
    CScreenHost& host = c.Doc().GetScreenHost();
    EngineRect dirty;
    host.Redraw(0xFFFFFFFFu, dirty);
    c.SaveBackBuffer("ingame-faces");

    // Escape opens the menu above the menu button; "表示" is the fifth item.
    host.OnGameKeyDown(vk::kEscape);
    for (int i = 0; i < 5; ++i)
        host.OnGameKeyDown(vk::kDown);
    host.OnGameKeyDown(vk::kRight);
    host.OnGameKeyDown(vk::kDown);
    host.OnGameKeyDown(vk::kDown);
    c.SaveBackBuffer("ingame-menu");
    host.OnGameKeyDown(vk::kRight);
    c.SaveBackBuffer("ingame-menu-faces");
    host.OnGameKeyDown(vk::kEscape);

    // The menu at the pointer near the right edge: it opens to the left.
    host.OnGameMouse(mouseev::kRightDown, 900, 200, 0);
    host.OnGameMouse(mouseev::kRightUp, 900, 200, 0);
    c.SaveBackBuffer("ingame-menu-right");
    host.OnGameKeyDown(vk::kEscape);

    // The action bar as a player sees it in a turn with riichi and tsumo offered.
    ActionBarState turn;
    turn.command = {false, false, false, true, true, false};
    turn.manualSort = turn.choosingDiscard = true;
    host.GetActionBar().Update(turn);
    host.ShowPanel(kPanelActionBar);
    Compose(c);
    c.SaveBackBuffer("ingame-actionbar");
    host.UpdateActionBar();
    Compose(c);
}
} // namespace

std::vector<ShotSet> InGameShots()
{
    return {{"ingame", InGame}};
}
