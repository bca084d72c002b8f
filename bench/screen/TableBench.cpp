// The cost of drawing the table: a whole frame of a game in progress at
// 944 x 704 (every layer, every screen panel shown and composed), and what
// one discard redraws (the discarder's hand and river, and the panels over
// them); and the search for the stick panels' places late in a hand.

#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "engine/TableCopy.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "screen/EnginePanelGame.h"
#include "screen/GameScreen.h"
#include "screen/PanelPainter.h"
#include "screen/ScreenLayout.h"
#include "screen/ScreenPanels.h"
#include "screen/WindowLayouts.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// A hand in the middle of a game: every seat with a hand and a meld, twelve
// discards each with a riichi among them, the wall half drawn.
struct Table
{
    CHeadlessHost host;
    std::unique_ptr<CGameEngine> engine = std::make_unique<CGameEngine>(host);
    std::unique_ptr<CGraphicsModule> module;
    std::unique_ptr<CGameScreen> screen;
    CScreenPanels panels;
    CEnginePanelGame panelGame;
    CPanelPainter painter{panels, panelGame};
    CDibPicture surface;
    bool ok = false;

    Table()
    {
        for (int pos = 0; pos < 4; ++pos)
        {
            engine->Seats().SetPlayerAtPos(pos, pos);
            engine->Seats().SetSeatAtPos(pos, pos);
        }
        if (CGraphicsModule::Open(TV_GRAPHICS_MODULE, module) != CGraphicsModule::OpenResult::Ok)
            return;
        screen = std::make_unique<CGameScreen>(*engine);
        if (!screen->CreateFonts(*module) || !screen->BuildTableDisplay() ||
            !surface.Create(screen->GetTableWidth(), screen->GetTableHeight(), 16))
            return;
        screen->SetDisplayFromEngine(false);
        TableDisplay& d = screen->Display();
        d.hands = d.rivers = d.wall = d.dealerMark = true;
        d.centreMode = 2;
        d.breakSide = 2;
        d.breakOffset = 5;
        CTableCopy& shown = engine->GetShownCopy();
        for (int s = 0; s < 4; ++s)
        {
            SeatCopy& seat = shown.seat[static_cast<std::size_t>(s)];
            seat.hand.Reset();
            seat.hand.count = s == 0 ? 11 : 10;
            for (int i = 0; i < seat.hand.count; ++i)
            {
                seat.hand.kind[static_cast<std::size_t>(i)] = (i * 3 + s) % 34;
                seat.hand.order[static_cast<std::size_t>(i)] = i;
            }
            seat.melds.count = 1;
            seat.melds.meld[0] = {4 + s, {4 + s, 4 + s, 4 + s, 34}, 2, 1, (s + 3) % 4, 0};
            seat.river.count = 12;
            for (int i = 0; i < 12; ++i)
                seat.river.entry[static_cast<std::size_t>(i)].kind = (i * 5 + s) % 34;
            seat.river.riichiIndex = s == 1 ? 7 : -1;
            seat.riichi.state = s == 1 ? 3 : 0;
        }
        WallCopy& wall = shown.wall;
        wall.present = 1;
        wall.tail = 135;
        for (int i = 0; i < 136; ++i)
            wall.place[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i / 4 % 34), 0,
                                                       i < 70 ? uint8_t{1} : uint8_t{0}};
        ShowEveryPanel();
        ok = true;
    }

    // Every panel painted and shown where a game shows it, the faces
    // without pictures (the still placeholder).
    void ShowEveryPanel()
    {
        using namespace screenpanel;
        panelGame.SetEngine(engine.get());
        panels.SetTableSize(screen->GetTableWidth(), screen->GetTableHeight());
        if (!painter.LoadSheets(*module))
            return;
        painter.SetMenuSize(0, 120, 200);
        painter.SetMenuSize(1, 120, 160);
        painter.SetMenuSize(2, 120, 120);
        painter.CreatePanels(kPanelAll);
        panels.ResetPanelLayout(true, true);
        painter.SetSeatsUnassigned(false);
        painter.DrawSeatMap();
        for (int pos = 0; pos < 4; ++pos)
        {
            painter.DrawFacePanel(pos);
            painter.DrawNamePlate(pos);
            painter.DrawSeatPanel(pos);
            painter.DrawBalloon(pos, "ロンです。よろしくお願いします");
            painter.DrawSeatPopup(pos, 0);
        }
        painter.DrawSeatPanel(kAllPositions);
        painter.DrawSeatPopup(4, 4);
        painter.DrawBanner();
        painter.DrawPausePicture();
        painter.DrawBlinkPicture();
        painter.DrawRoundStrip(0, 1, 2, 1, 60);
        // Spread over the table, each panel at its own place.
        for (int p = 0; p < kPanelCount; ++p)
        {
            int w = 0, h = 0;
            panels.GetPanelSize(p, w, h);
            panels.MovePanel(p, (p * 97) % std::max(1, screen->GetTableWidth() - w),
                             (p * 61) % std::max(1, screen->GetTableHeight() - h));
            panels.ShowPanel(p);
        }
        screen->SetPanelLayer(&panels);
        EngineRect out;
        panels.ComposePanels(surface, out, true);
    }
};

Table& TheTable()
{
    static Table table;
    return table;
}

void BM_FullFrame(benchmark::State& state)
{
    Table& t = TheTable();
    if (!t.ok)
    {
        state.SkipWithError("the graphics module did not load");
        return;
    }
    for (auto _ : state)
    {
        EngineRect out;
        benchmark::DoNotOptimize(t.screen->Redraw(t.surface, CGameScreen::kAll, &out));
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

void BM_DiscardRedraw(benchmark::State& state)
{
    Table& t = TheTable();
    if (!t.ok)
    {
        state.SkipWithError("the graphics module did not load");
        return;
    }
    // The discarder's hand and river, as the discard step redraws them.
    const uint32_t flags = 0x1u | 0x10u;
    for (auto _ : state)
    {
        EngineRect out;
        benchmark::DoNotOptimize(t.screen->Redraw(t.surface, flags, &out));
    }
}
BENCHMARK(BM_DiscardRedraw)->Unit(benchmark::kMicrosecond);

// Where the four stick panels stand late in a hand (seventeen discards a
// seat), as the table looks for them after a discard, at 760 x 540 and at
// 640 x 480: no seat finds room at the full size, and at 640 x 480 most
// have none by their faces at all and give way.
void BM_StickPanelPlaces(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const screenlayout::TableLayout& table = screenlayout::GetTableLayout(size);
    const int tw = table[screenlayout::kTableWidth], th = table[screenlayout::kTableWidth + 1];
    const int scale = size == 1 ? 75 : 60;
    const int fw = 120 * scale / 100, fh = 128 * scale / 100;
    const int plateWidth = size == 1 ? CPanelPainter::kPlateWidth : CPanelPainter::kSmallPlateWidth;
    std::vector<EngineRect> tiles;
    for (int pos = 0; pos < 4; ++pos)
        for (const std::array<int, 4>& a : screenlayout::TileAreas(table, pos, 17))
            tiles.push_back({a[0], a[1], a[0] + a[2], a[1] + a[3]});
    const PanelPositions layout = windowlayout::Builtin(size, -1);
    std::array<EngineRect, 4> faces{}, plates{};
    for (std::size_t pos = 0; pos < 4; ++pos)
    {
        const PanelPos at = layout[windowlayout::kFirstPanel + 1 + pos];
        faces[pos] = {at.X, at.Y, at.X + fw, at.Y + fh};
        const screenlayout::Pair plate =
            screenlayout::PlateAtFace({at.X, at.Y}, {fw, fh}, {plateWidth, CPanelPainter::kPlateHeight}, {},
                                      windowlayout::PlatePlace(layout, static_cast<int>(pos)));
        plates[pos] = {plate.cx, plate.cy, plate.cx + plateWidth, plate.cy + CPanelPainter::kPlateHeight};
    }
    const auto [w, h] = CPanelPainter::SeatPanelSize(scale);
    for (auto _ : state)
        benchmark::DoNotOptimize(CPanelPainter::SeatPanelPlaces(faces, plates, w, h, tw, th, 24, tiles, {}));
}
BENCHMARK(BM_StickPanelPlaces)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
