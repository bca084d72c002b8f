/*
 * Pictures the game screen's panels over a plain felt without starting a game, twice for each of
 * three table sizes. CShotGame answers the painter's questions about the players with fixed
 * values, so neither an engine nor chance changes the result. Panels() ties a CScreenPanels and a
 * CPanelPainter to that game, creates and places the panels, fills and shows them, and only then
 * composes them into the picture that is saved.
 */
#include "records/DataFolders.h"
#include "screen/PanelPainter.h"
#include "screen/SurfacePainter.h"
#include "screen/WindowLayouts.h"
#include "shell/TvApp.h"
#include "tools/tvshot/ShotContext.h"

#include <QImage>

#include <array>
#include <string>

using namespace screenpanel;

namespace
{
// Four players at a table in the middle of a hand, for the panels alone.
class CShotGame : public IPanelGame
{
public:
    bool IsSeated(int) const override { return true; }
    std::string NameAt(int pos) const override
    {
        static const std::array<const char*, 4> kNames = {"あなた", "南風", "西風", "北風"};
        // The mask keeps the index within the four names for any position: 4 gives 0 and -1 gives
        // 3.
        return kNames[static_cast<std::size_t>(pos & 3)];
    }
    // Positions 0 to 3 get winds 1, 2, 3 and 0.
    int WindAt(int pos) const override { return (pos + 1) & 3; }
    // Gives each seat a different score: 21300, 25000, 28700 and 32400 for positions 0 to 3.
    int PointsAt(int pos) const override { return 25000 + 3700 * (pos - 1); }
    bool IsComputerAt(int pos) const override { return pos != 0; }
    int RiichiStateAt(int pos) const override { return pos == 2 ? 3 : 0; }
    // Only the sixth value depends on the seat, running from 9 at position 0 to 12 at position 3.
    SticksCopy SticksAt(int pos) const override
    {
        SticksCopy s;
        // 10000s, 5000s, 1000s and 100s held, then the sticks arriving.
        s.value = {25000, 1, 0, 2, 1, 9 + pos, 2, 10, 3};
        return s;
    }
    bool YakitoriAt(int pos) const override { return pos == 3; }
    std::string FacePathAt(int pos) const override
    {
        static const std::array<const char*, 4> kFaces = {"EXP03.BMP", "EXP08.BMP", "EXP12.BMP", "BEG2.BMP"};
        std::string path;
        GetDataFolders().FindFaceFile(path, kFaces[static_cast<std::size_t>(pos & 3)], false);
        return path;
    }
    bool FaceShadowAt(int) const override { return true; }
    std::string PickLine(int, int) override { return "ふふ、この手はもらったわ。リーチはまだかしら？"; }
    // A constant, so whatever the painter picks by chance comes out alike in each run.
    int Random() override { return 3; }
    std::array<int, 4> PopupRows(int, int kind) const override
    {
        return kind == 0 ? std::array<int, 4>{-8000, 1000, 300, 0} : std::array<int, 4>{1, -1, 0, 0};
    }
    std::string YakuName(int) const override { return "立直"; }
};

void DrawFelt(CDibPicture& screen)
{
    screen.FillRect(0, 0, screen.GetWidth(), screen.GetHeight(), 0x000F6B0B, 10000);
    // One line every 32 rows from the top: a height of 480 gets 15 of them, the last at 448.
    for (int y = 0; y < screen.GetHeight(); y += 32)
        screen.FillRect(0, y, screen.GetWidth(), 1, 0x00138017, 10000);
}

// size selects the face scale and the layout and ends the picture names; width and height must be
// the table that belongs to it.
void Panels(CShotContext& c, int size, int width, int height)
{
    CDibPicture screen;
    if (!screen.Create(width, height, 16))
        return;
    DrawFelt(screen);
    CShotGame game;
    CScreenPanels panels;
    panels.SetTableSize(width, height);
    CPanelPainter painter(panels, game);
    // Without a graphics module the sheets stay unloaded and the drawing still goes on.
    if (const CGraphicsModule* module = GetGraphicsModule())
        painter.LoadSheets(*module);
    PanelOptions options;
    options.pointSticks = true;
    options.faceScale = size == 0 ? 100 : size == 1 ? 75 : 60;
    painter.SetOptions(options);
    panels.SetFrameColour(0x003A4153, 5000);
    painter.CreatePanels(kPanelAll);
    // The reset comes before ApplyLayout, so that it cannot undo the places the layout gives.
    panels.ResetPanelLayout(true, true);
    CAppSettings settings;
    windowlayout::ApplyLayout(settings, size, -1, panels);
    for (int pos = 0; pos < 4; ++pos)
    {
        painter.LoadSeatFace(pos);
        // The face panels have consecutive ids, one per position. The face is loaded first, then
        // the name plate is aligned to its panel.
        windowlayout::AlignNamePlate(panels, kPanelFace + pos);
    }
    painter.DrawSeatMap();
    panels.ShowPanel(kPanelSeatMap);
    painter.ShowFacePanel(kAllPositions, false);
    painter.ShowNamePlate(kAllPositions, false);
    painter.UpdateSeatPanels(1, false);
    painter.ShowBalloon(2, game.PickLine(2, 11), true);
    painter.UpdateBalloons();
    painter.ShowSeatPopup(0, 0, false);
    painter.ShowSeatPopup(3, 2, false);
    painter.DrawRoundStrip(0, 2, 1, 3, 54);
    // Both strips lie on the same row, 24 pixels above the lower edge: y = 680 for a height of
    // 704.
    panels.MovePanel(kPanelRoundStrip, 64, height - 24);
    panels.ShowPanel(kPanelRoundStrip);
    panels.MovePanel(kPanelBottomStrip, 0, height - 24);
    panels.ShowPanel(kPanelBottomStrip);
    EngineRect dirty;
    panels.ComposePanels(screen, dirty, false);
    c.SavePicture("game-panels-" + std::to_string(size), CSurfacePainter::ToImage(screen));

    // The banner and the pause picture over the same table.
    painter.DrawBanner();
    painter.ShowBanner(false);
    painter.DrawPausePicture();
    // Leaves equal margins beside a width of 100: x = 422 on a table 944 wide.
    panels.MovePanel(kPanelPause, (width - 100) / 2, height / 2);
    panels.ShowPanel(kPanelPause);
    painter.HideAllBalloons();
    panels.ComposePanels(screen, dirty, false);
    c.SavePicture("game-panels-banner-" + std::to_string(size), CSurfacePainter::ToImage(screen));
}
} // namespace

std::vector<ShotSet> PanelShots()
{
    return {{"panels", [](CShotContext& c)
             {
                 // The first number must differ between calls, since it alone tells the picture
                 // names apart.
                 Panels(c, 0, 944, 704);
                 Panels(c, 1, 760, 540);
                 Panels(c, 2, 640, 480);
             }}};
}
