#include "app/shell/TvDoc.h"
#include "game/engine/GameEngine.h"
#include "game/engine/TableCopy.h"
#include "picture/DibPicture.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/SurfacePainter.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "tools/tvshot/ShotContext.h"

#include <QPainter>

#include <iostream>
#include <memory>
#include <string>

namespace
{
// The whole table drawn again at a screen size.
void RedrawAtSize(CShotContext& c, int size)
{
    // The window takes the size first, as the game's size option does.
    c.Frame().SetDisplayMode(size);
    c.Doc().GetEngine().SetScreenSize(size);
    EngineRect dirty;
    c.Doc().GetScreenHost().Redraw(CGameScreen::kAll, dirty);
}

// The most the table holds: every river at its 24 discards with a riichi
// tile, and with melds four calls a seat (two of them quads) beside a hand
// of two tiles. Nothing may cover any of it.
void FillTable(CTableCopy& copy, bool melds)
{
    for (int s = 0; s < 4; ++s)
    {
        SeatCopy& seat = copy.seat[static_cast<std::size_t>(s)];
        seat.river.count = 24;
        for (int i = 0; i < 24; ++i)
            seat.river.entry[static_cast<std::size_t>(i)] = {(s * 7 + i * 5) % 34, 0, 0};
        seat.river.riichiIndex = 5 + s * 4;
        seat.riichi.state = 3;
        if (!melds)
            continue;
        seat.hand.count = 2;
        seat.hand.drawn = 1;
        seat.hand.order = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        seat.melds.count = 4;
        const int from = (s + 3) % 4;
        seat.melds.meld[0] = {2, {2, 2, 2, 34}, 2, 1, from, 0};
        seat.melds.meld[1] = {13, {13, 13, 13, 13}, 3, 1, (s + 2) % 4, 1};
        seat.melds.meld[2] = {27, {27, 27, 27, 27}, 3, 1, (s + 1) % 4, 2};
        seat.melds.meld[3] = {19, {19, 20, 21, 34}, 1, 1, from, 0};
    }
}

void FullTables(CShotContext& c)
{
    CGameEngine& engine = c.Doc().GetEngine();
    const auto saved = std::make_unique<CTableCopy>(engine.GetShownCopy());
    static const char* const kNames[] = {"944x704", "760x540", "640x480"};
    for (int size : {0, 1, 2})
    {
        RedrawAtSize(c, size);
        for (bool melds : {false, true})
        {
            engine.GetShownCopy() = *saved;
            FillTable(engine.GetShownCopy(), melds);
            EngineRect dirty;
            c.Doc().GetScreenHost().Redraw(CGameScreen::kAll, dirty);
            c.SaveBackBuffer(std::string(melds ? "table-melds-" : "table-full-") + kNames[size]);
        }
    }
    engine.GetShownCopy() = *saved;
    RedrawAtSize(c, 0);
}

void Table(CShotContext& c)
{
    if (!StartFreeGame(c))
        return;
    const CGameEngine& engine = c.Doc().GetEngine();
    // The seat drawing with its banner, while the user picks a wind tile.
    if (c.RunUntil([&] { return engine.GetSelectMode() == kSelectWindTile; }, "the seat drawing", 50))
        c.SaveBackBuffer("table-seat-drawing");
    // The user's seat answers every question with Enter: the wind tile under
    // the cursor, the tile under the cursor discarded, claims passed.
    c.RunUntil(
        [&]
        {
            if (engine.GetSelectMode() != kSelectNone && !engine.IsCurActionDecided())
                c.Doc().GetScreenHost().OnGameKeyDown(vk::kReturn);
            return CountDiscards(engine) >= 20;
        },
        "twenty discards", 50);
    static const char* const kNames[] = {"944x704", "760x540", "640x480"};
    for (int size : {0, 1, 2})
    {
        // As the game shows it (an all-computer game shows every hand)...
        RedrawAtSize(c, size);
        c.SaveBackBuffer(std::string("table-watch-") + kNames[size]);
        // ... and as a player sees it: the others' hands standing, the wall
        // closed.
        CGameScreen* screen = c.Doc().GetScreenHost().GetGameScreen();
        if (screen == nullptr)
            continue;
        screen->TakeDisplayFromEngine();
        screen->SetDisplayFromEngine(false);
        TableDisplay& display = screen->Display();
        display.wallPeek = false;
        display.handMode = {1, 1, 1, 1};
        EngineRect dirty;
        c.Doc().GetScreenHost().Redraw(CGameScreen::kAll, dirty);
        c.SaveBackBuffer(std::string("table-") + kNames[size]);
        screen->SetDisplayFromEngine(true);
    }

    // The riichi cut-in of the user's seat over the large table, half-way
    // through its frames.
    RedrawAtSize(c, 0);
    CGameScreen* screen = c.Doc().GetScreenHost().GetGameScreen();
    if (screen == nullptr || g_pScreenSurface == nullptr)
        return;
    CDibPicture cutIn;
    if (!cutIn.Create(screen->GetTableWidth(), screen->GetTableHeight(), 16) ||
        !screen->StartReachCutIn(0, &cutIn))
    {
        std::cerr << "tvshot: the riichi cut-in did not start\n";
        return;
    }
    int opacity = 10000;
    for (int i = 0; i < 8; ++i)
    {
        c.Clock().Advance(60);
        screen->StepReachCutIn(false, opacity);
    }
    QImage table = CSurfacePainter::ToImage(*g_pScreenSurface);
    QImage frame = CSurfacePainter::ToImage(cutIn).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y)
    {
        QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0x00FF00)
                line[x] = 0;
    }
    {
        QPainter p(&table);
        p.setOpacity(opacity / 10000.0);
        p.drawImage(0, 0, frame);
    }
    screen->StopReachCutIn();
    c.SavePicture("table-riichi-cutin", table);
    FullTables(c);
}

// The panels the table's layers feed, over a game in progress at 760 x 540:
// the wall tiles to come (the research mode's panel), the deposit during a
// payment, and the danger dots of the own hand while the highlight is held.
void TablePanels(CShotContext& c)
{
    if (!StartFreeGame(c))
        return;
    CGameEngine& engine = c.Doc().GetEngine();
    CScreenHost& host = c.Doc().GetScreenHost();
    c.RunUntil(
        [&]
        {
            if (engine.GetSelectMode() != kSelectNone && !engine.IsCurActionDecided())
                host.OnGameKeyDown(vk::kReturn);
            return CountDiscards(engine) >= 12;
        },
        "twelve discards", 50);
    RedrawAtSize(c, 1);
    engine.GetShownCopy().pot = {3000, 0, 0, 0, 0, 0, 3, 0, 0};
    host.DrawRoundStatus(4, 0);
    host.ShowPanel(13);
    host.ShowPanel(26);
    host.BringPanelToTop(26);
    host.SetHandHighlight();
    EngineRect dirty;
    host.Redraw(CGameScreen::kAll, dirty);
    c.SaveBackBuffer("table-panels-760x540");
    host.ClearHandHighlight();
    host.HidePanel(13);
    host.HidePanel(26);
    RedrawAtSize(c, 0);
}
} // namespace

std::vector<ShotSet> TableShots()
{
    return {
        {"table", Table},
        {"table-panels", TablePanels},
    };
}
