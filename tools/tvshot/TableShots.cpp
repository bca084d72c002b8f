#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "picture/DibPicture.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/SurfacePainter.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"

#include <QPainter>

#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace
{
// The whole table drawn again at a screen size.
void RedrawAtSize(CShotContext& c, int size)
{
    // The window takes the size first, as the game's size option does.
    c.Frame().SetDisplayMode(size);
    c.Doc().GetEngine().SetOption(EngineOption::ScreenSize, size);
    EngineRect dirty;
    c.Doc().GetScreenHost().Redraw(CGameScreen::kAll, dirty);
}

// The most the table holds: every river at its 24 discards with a riichi
// tile, and with melds four calls a seat (two of them quads) beside a hand
// of two tiles, two replacement draws taken and the kan dora open. Nothing
// may cover any of it.
void FillTable(CTableCopy& copy, bool melds)
{
    if (melds && copy.wall.present)
    {
        copy.wall.rinshanDrawn = 2;
        copy.wall.doraOpen = {1, 1, 1, 0, 0};
    }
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
    const auto saved = std::make_unique<CTableCopy>(engine.View().GetShownCopy());
    static const char* const kNames[] = {"944x704", "760x540", "640x480"};
    // The faces at their layout places: none moved aside by a riichi.
    for (int pos = 0; pos < 4; ++pos)
        c.Doc().GetScreenHost().GetPainter().AlignFacePanel(pos, 0);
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

// A riichi winner's wall with the first indicator and the first kan dora's
// laid open beside the tiles beneath them: on each of the four walls at the
// largest size, in the strip at the two smaller ones.
void WinnersWalls(CShotContext& c)
{
    CGameEngine& engine = c.Doc().GetEngine();
    CGameScreen* screen = c.Doc().GetScreenHost().GetGameScreen();
    if (screen == nullptr || !engine.GetShownCopy().wall.present)
        return;
    const auto saved = std::make_unique<CTableCopy>(engine.View().GetShownCopy());
    WallCopy& wall = engine.GetShownCopy().wall;
    wall.tail = 135;
    wall.rinshanDrawn = 1;
    for (auto& place : wall.place)
        place[2] = 0;
    struct Shot
    {
        int size;
        // The wall break: the indicators lie on the wall after it.
        int breakSide;
        const char* name;
    };
    static constexpr Shot kShots[] = {
        {0, 3, "table-ura-944x704-bottom"}, {0, 0, "table-ura-944x704-right"},
        {0, 1, "table-ura-944x704-top"},    {0, 2, "table-ura-944x704-left"},
        {1, 0, "table-ura-760x540"},        {2, 0, "table-ura-640x480"},
    };
    for (const Shot& shot : kShots)
    {
        RedrawAtSize(c, shot.size);
        screen->TakeDisplayFromEngine();
        screen->SetDisplayFromEngine(false);
        TableDisplay& display = screen->Display();
        display.wall = true;
        display.wallPeek = false;
        display.ura = true;
        display.doraState = {2, 2, 0, 0, 0};
        display.breakSide = shot.breakSide;
        display.breakOffset = 0;
        EngineRect dirty;
        c.Doc().GetScreenHost().Redraw(CGameScreen::kAll, dirty);
        c.SaveBackBuffer(shot.name);
        screen->SetDisplayFromEngine(true);
    }
    engine.GetShownCopy() = *saved;
    RedrawAtSize(c, 0);
}

void Table(CShotContext& c)
{
    static const char* const kNames[] = {"944x704", "760x540", "640x480"};
    // The seat drawing with its banner, two winds drawn, at each size.
    if (!RunToSeatDrawing(c))
        return;
    for (int size : {0, 1, 2})
    {
        RedrawAtSize(c, size);
        c.SaveBackBuffer(std::string("table-seat-drawing-") + kNames[size]);
    }
    RedrawAtSize(c, 0);
    const CGameEngine& engine = c.Doc().GetEngine();
    // The user's seat answers every question with Enter: the wind tile under
    // the cursor, the tile under the cursor discarded, claims passed.
    c.RunUntil(
        [&]
        {
            if (engine.Pending().mode != kSelectNone && !engine.IsCurActionDecided())
                c.Doc().GetScreenHost().GetGameInput()->OnKeyDown(vk::kReturn);
            return CountDiscards(engine) >= 20;
        },
        "twenty discards", 50);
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

    // The riichi cut-in as the game plays it: the next riichi of the match
    // over the large table, some frames into its animation.
    RedrawAtSize(c, 0);
    CScreenHost& host = c.Doc().GetScreenHost();
    const bool started = c.RunUntil(
        [&]
        {
            if (engine.Pending().mode != kSelectNone && !engine.IsCurActionDecided())
                host.GetGameInput()->OnKeyDown(vk::kReturn);
            return host.IsReachCutInRunning();
        },
        "a riichi cut-in", 20, 200000);
    if (started)
    {
        int frames = 0;
        c.RunUntil([&] { return ++frames > 12 || !host.IsReachCutInRunning(); }, "the cut-in's frames", 20);
        c.SaveBackBuffer("table-riichi-cutin");
        c.RunUntil([&] { return !host.IsReachCutInRunning(); }, "the cut-in's end", 20, 100000);
    }
    FullTables(c);
    WinnersWalls(c);
}

// The panels the table's layers feed, over a game in progress at 760 x 540:
// the wall tiles to come (the research mode's panel, folded at both strip
// sizes and then opened), the deposit during a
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
            if (engine.Pending().mode != kSelectNone && !engine.IsCurActionDecided())
                host.GetGameInput()->OnKeyDown(vk::kReturn);
            return CountDiscards(engine) >= 12;
        },
        "twelve discards", 50);
    // The wall tiles' panel as it comes, folded to its tab, at both strip
    // sizes; then opened.
    host.DrawRoundStatus(4, 0);
    host.ShowPanel(13);
    for (int size : {2, 1})
    {
        RedrawAtSize(c, size);
        EngineRect dirty;
        host.Redraw(CGameScreen::kAll, dirty);
        c.SaveBackBuffer(size == 1 ? "table-wall-tiles-folded-760x540" : "table-wall-tiles-folded-640x480");
    }
    host.ToggleWallTiles();
    engine.GetShownCopy().pot = {3000, 0, 0, 0, 0, 0, 3, 0, 0};
    host.ShowPanel(26);
    host.BringPanelToTop(26);
    host.SetHandHighlight();
    EngineRect dirty;
    host.Redraw(CGameScreen::kAll, dirty);
    c.SaveBackBuffer("table-panels-760x540");
    host.ClearHandHighlight();
    host.ToggleWallTiles();
    host.HidePanel(13);
    host.HidePanel(26);
    RedrawAtSize(c, 0);
}

// The point sticks by every seat over a game in progress, shown the whole
// hand (the score display on): after the deal, at 6, 12 and 18 discards a
// seat or the hand's payment, at each table size.
void TableSticks(CShotContext& c)
{
    if (!NewFreeGame(c))
        return;
    CGameEngine& engine = c.Doc().GetEngine();
    CScreenHost& host = c.Doc().GetScreenHost();
    static constexpr std::array<std::pair<EngineOption, EngineDisplayOption>, 2> kOptions = {{
        {EngineOption::ShowTenbou, EngineDisplayOption::ShowTenbou},
        {EngineOption::ScoreDisplay, EngineDisplayOption::ScoreDisplay},
    }};
    std::array<int, kOptions.size()> before{};
    for (std::size_t i = 0; i < kOptions.size(); ++i)
    {
        before[i] = engine.GetOption(kOptions[i].first);
        engine.SetOption(kOptions[i].first, 1);
        host.DisplayOptionChanged(kOptions[i].second);
    }
    // The sets after this one find the options as they were and a new game
    // running, not this one's at whatever step it ends.
    struct Restore
    {
        CShotContext& c;
        CGameEngine& engine;
        CScreenHost& host;
        const std::array<int, kOptions.size()>& before;
        ~Restore()
        {
            for (std::size_t i = 0; i < kOptions.size(); ++i)
            {
                engine.SetOption(kOptions[i].first, before[i]);
                host.DisplayOptionChanged(kOptions[i].second);
            }
            NewFreeGame(c);
        }
    } restore{c, engine, host, before};
    static const char* const kNames[] = {"944x704", "760x540", "640x480"};
    const auto shoot = [&](const std::string& moment)
    {
        for (int size : {0, 1, 2})
        {
            RedrawAtSize(c, size);
            c.SaveBackBuffer("table-sticks-" + moment + "-" + kNames[size]);
        }
        RedrawAtSize(c, 0);
    };
    const auto play = [&](int discards, const char* what)
    {
        return c.RunUntil(
            [&]
            {
                if (engine.Pending().mode != kSelectNone && !engine.IsCurActionDecided())
                    host.GetGameInput()->OnKeyDown(vk::kReturn);
                return CountDiscards(engine) >= discards;
            },
            what, 50);
    };
    if (!play(1, "the first discard"))
        return;
    host.UpdateSeatPanels(kAllPositions, 1);
    shoot("deal");
    for (const int discards : {24, 48})
    {
        if (!play(discards, "discards"))
            return;
        shoot(std::to_string(discards / 4));
    }
    // Later in the hand, or its payment where it ends before.
    const CPlayStepMachine& steps = engine.GetPlaySteps();
    const auto paying = [&] { return steps.GetStep() == PSTEP_TENBOU; };
    if (!c.RunUntil(
            [&]
            {
                if (paying())
                    return true;
                if (engine.Pending().mode != kSelectNone && !engine.IsCurActionDecided())
                    host.GetGameInput()->OnKeyDown(vk::kReturn);
                return CountDiscards(engine) >= 72;
            },
            "18 discards or a payment", 50))
        return;
    shoot(paying() ? "payment" : "18");
}

QPoint Centre(const EngineRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The user's hand rearranged while Shift is held: a tile lifted out and
// carried over the gap it opens, then dropped there. Then the right button
// held at a hand's end: on the wall it shows the wall face up, on a hand
// every hand.
void TableInput(CShotContext& c)
{
    if (!StartFreeGame(c))
        return;
    CGameEngine& engine = c.Doc().GetEngine();
    CScreenHost& host = c.Doc().GetScreenHost();
    engine.SetOption(EngineOption::ScreenSize, 0);
    c.Frame().SetDisplayMode(0);
    // The shots' game seats four computers: the bottom seat's player is
    // handed to the user.
    engine.Seats().SetSeatComputer(engine.Seats().GetPlayerAtPos(0), kControlUser);
    const auto userTurn = [&]
    { return engine.GetPlaySteps().GetStep() == PSTEP_TURN && engine.Pending().mode == kSelectTurn; };
    c.RunUntil(
        [&]
        {
            const int step = engine.GetPlaySteps().GetStep();
            if (userTurn() && CountDiscards(engine) >= 8)
                return true;
            if (step == PSTEP_SEKIGIME_SELECT || userTurn() || step == PSTEP_NAKI)
                host.GetGameInput()->OnKeyDown(vk::kReturn);
            return false;
        },
        "the user's turn", 50);
    CGameScreen* screen = host.GetGameScreen();
    if (screen == nullptr || !userTurn())
        return;
    CPlayStepMachine& steps = engine.GetPlaySteps();
    host.GetGameInput()->OnKeyDown(vk::kShift);
    c.RunUntil([&] { return steps.GetOverlaySubStep() == CPlayStepMachine::kArrangeHeld; }, "the arrangement",
               50);
    // At the smaller sizes the tile is only lifted and carried, then let go
    // off the hand, so that it goes back.
    static const char* const kNames[] = {"944x704", "760x540", "640x480"};
    for (int size : {1, 2})
    {
        RedrawAtSize(c, size);
        const QPoint lift = Centre(screen->GetHandTileRect(0, 2));
        const EngineRect gap = screen->GetHandTileRect(0, 9);
        c.Doc().Input().OnMouseEvent(mouseev::kLeftDown, lift.x(), lift.y(), mk::kLButton, 0);
        c.Doc().Input().OnMouseEvent(mouseev::kMove, (gap.left + gap.right) / 2, gap.top - 6, mk::kLButton,
                                     0);
        c.SaveBackBuffer(std::string("table-arrange-") + kNames[size]);
        c.Doc().Input().OnMouseEvent(mouseev::kMove, lift.x(), 10, mk::kLButton, 0);
        c.Doc().Input().OnMouseEvent(mouseev::kLeftUp, lift.x(), 10, 0, 0);
    }
    RedrawAtSize(c, 0);
    const QPoint from = Centre(screen->GetHandTileRect(0, 2));
    const EngineRect to = screen->GetHandTileRect(0, 9);
    const QPoint over((to.left + to.right) / 2, to.top - 6);
    c.Doc().Input().OnMouseEvent(mouseev::kLeftDown, from.x(), from.y(), mk::kLButton, 0);
    c.Doc().Input().OnMouseEvent(mouseev::kMove, over.x(), over.y(), mk::kLButton, 0);
    c.SaveBackBuffer("table-arrange-944x704");
    c.Doc().Input().OnMouseEvent(mouseev::kLeftUp, over.x(), over.y(), 0, 0);
    c.SaveBackBuffer("table-arranged-944x704");
    host.GetGameInput()->OnKeyUp(vk::kShift);
    c.RunUntil([&] { return steps.GetOverlay() == kOverlayNone; }, "the arrangement's end", 50);

    // The hand's end stands in for a moment: no frame runs until the user's
    // turn is back.
    const int step = steps.GetStep(), param1 = steps.GetParam1(), param2 = steps.GetParam2();
    const int sub = steps.GetSubStep();
    steps.SetPlayStep(PSTEP_AGARI, 0, 0);
    // As a player sees the table: the others' hands standing, the wall closed.
    for (int pos = 0; pos < 4; ++pos)
        engine.SetHandOpenMode(pos, 1);
    engine.SetWallOpen(0);
    EngineRect dirty;
    host.Redraw(CGameScreen::kAll, dirty);
    // A stack of the live wall (the top side's first).
    QPoint onWall(-1, -1);
    for (int segment : {2, 1, 0, 3})
    {
        const EngineRect r = screen->GetWallRect(segment);
        for (int y = r.top; y < r.bottom && onWall.x() < 0; y += 2)
            for (int x = r.left; x < r.right && onWall.x() < 0; x += 2)
                if (screen->HitTestWall(segment, x, y) == 1)
                    onWall = {x + 2, y + 2};
    }
    const QPoint onHand = Centre(screen->GetHandTileRect(2, 5));
    const std::pair<QPoint, const char*> holds[] = {{onWall, "table-wall-open-944x704"},
                                                    {onHand, "table-hands-open-944x704"}};
    for (const auto& [at, name] : holds)
    {
        c.Doc().Input().OnMouseEvent(mouseev::kRightDown, at.x(), at.y(), mk::kRButton, 0);
        c.SaveBackBuffer(name);
        c.Doc().Input().OnMouseEvent(mouseev::kRightUp, at.x(), at.y(), 0, 0);
    }
    steps.SetPlayStep(step, param1, param2);
    steps.SetSubStep(sub);
}
} // namespace

std::vector<ShotSet> TableShots()
{
    return {
        {"table", Table},
        {"table-panels", TablePanels},
        {"table-input", TableInput},
        {"table-sticks", TableSticks},
    };
}
