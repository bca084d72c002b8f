#pragma once

#include "engine/EngineHost.h"
#include "screen/ScreenFonts.h"
#include "screen/ScreenLayout.h"
#include "screen/TableGraphics.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CBaf;
class CDibPicture;
class CDibSurface;
class CGameEngine;
class CGraphicsModule;
class IScreenPanelLayer;
struct HandCopy;
struct MeldsCopy;

namespace platform
{
class CResourceModule;
}

// What the table drawing reads besides the shown copy of the table: the
// switches of its layers and the state of the animations and of the input.
// The screen takes it from the engine before each redraw; tests set it.
struct TableDisplay
{
    // While set, only the background, the seat panels and the screen panels
    // are drawn.
    bool suppressed = false;
    bool hands = false; // hands, called melds and riichi sticks
    bool rivers = false;
    bool wall = false;
    bool dealerMark = false;
    bool waitsBox = false;
    // 0 nothing, 1 the seat-drawing box, 2 the dice box.
    int centreMode = 0;
    // Per display position: 0 face down, 1 standing, 2 lying face up.
    std::array<int, 4> handMode{1, 1, 1, 1};
    // The own hand shows the danger dots: per tile kind, how dangerous it
    // is towards the previous, the opposite and the next seat (class 0 safe
    // to 4 dangerous).
    bool ownHighlight = false;
    std::array<std::array<uint8_t, 3>, 34> danger{};
    bool wallPeek = false; // the whole wall face up
    bool ura = false;      // open indicators laid open with the tile beneath
    // The five dora-indicator slots: 0 face down, 1 turning, 2 face up.
    std::array<int, 5> doraState{};
    // The wall break: side 0-3 (4 none) and the stacks from that side's end.
    int breakSide = 4;
    int breakOffset = 0;
    // The dice guide on the wall: count, side, target (the dice total).
    bool guide = false;
    int guideCount = 0;
    int guideSide = 0;
    int guideTarget = 0;
    // The first dealer's position and the round wind the marker shows.
    int firstDealerPos = 0;
    int roundWind = 0;
    // The call in flight (its meld is not drawn): position and meld index.
    int callPos = 4;
    int callMeld = -1;
    // The newest discard of each position is drawn this many empty places
    // further along its river while it slides in.
    std::array<int, 4> discardGap{};
    // The input: kind (Part of the engine's select modes), active position,
    // cursor and whether the mouse button is held on it.
    int inputKind = 0;
    int inputPos = 4;
    int cursor = -1;
    bool pressed = false;
    // While the own hand is rearranged: the place of the lifted tile in the
    // shown order and the place of the gap the others open for it (-1 none).
    int liftedPlace = -1;
    int gapPlace = -1;
    bool keyGuide = false;
    bool hideCalled = false;
    bool doraRule = true;
    bool kanDoraRule = true;
    // The dice record shown in the dice box (0 or 1).
    int dice = 0;
    int tileDesign = 0;
};

// The fu breakdown of one winner's hand as the result pictures show it: the
// block the winning tile completed (-1 the pair), the pair, the concealed
// blocks (first tile kind, form 1 a sequence, fu) and the called melds' fu.
struct HandBreakdown
{
    int winBlock = -1;
    int pairKind = 34;
    int pairFu = 0;
    int count = 0;
    std::array<int, 4> kind{};
    std::array<int, 4> form{};
    std::array<int, 4> fu{};
    std::array<int, 4> meldFu{};
};

// The game screen's table: draws the table of a running game in layers into
// the view's surface and answers which tile, meld, river place or wall stack
// lies under a point. Layers are named by the redraw flag word: per table
// seat s, 1 << s hand and melds, 16 << s river, 256 << s riichi stick,
// 0x1000 << s name plate and seat panel; 0x10000 deposit, 0xE0000 the wall,
// 0x7E0000 recompose the panels; bit 28 waits box, 29 seat drawing, 30 the
// first-dealer marker, 31 dice box (only with a negative word); 0 the
// background only, -1 everything. Geometry goes by display position.
class CGameScreen
{
public:
    static constexpr uint32_t kAll = 0xFFFFFFFFu;
    static constexpr uint32_t kWaitsBox = 0x10000000u;
    static constexpr uint32_t kSeatDrawing = 0x20000000u;
    static constexpr uint32_t kDealerMark = 0x40000000u;
    static constexpr uint32_t kDiceBox = 0x80000000u;
    static constexpr uint32_t kWallBits = 0xE0000u;
    static constexpr uint32_t kPanelBits = 0x7E0000u;
    static constexpr uint32_t kDeposit = 0x10000u;
    // The riichi cut-in's screen panel.
    static constexpr int kCutInPanel = 27;

    explicit CGameScreen(CGameEngine& engine);
    ~CGameScreen();
    CGameScreen(const CGameScreen&) = delete;
    CGameScreen& operator=(const CGameScreen&) = delete;

    // ---- resources
    // Loads the sheets, the work surfaces, the fonts and the riichi cut-ins
    // from a graphics module; false at the first failure.
    bool CreateFonts(const platform::CResourceModule& module);
    // The same from the module beside the program (opened once).
    bool CreateFonts();
    void FreeTableGraphics();
    const CTableGraphics& GetGraphics() const { return m_Graphics; }
    const CScreenFonts& GetFonts() const { return m_Fonts; }

    // The screen panels drawn over the table; null for none.
    void SetPanelLayer(IScreenPanelLayer* panels) { m_pPanels = panels; }
    // Paints a position's name plate and seat panel (0-3) or the deposit
    // (4) when their layer is redrawn; unset, nothing is painted.
    void SetSeatPanelPainter(std::function<void(int pos)> painter)
    {
        m_SeatPanelPainter = std::move(painter);
    }

    // ---- the table display of a game
    // The table size of the engine's screen size, its layout record and the
    // background surface (the felt, or the engine's background picture).
    bool BuildTableDisplay();
    void EndTableDisplay();
    bool IsDisplayReady() const { return m_fReady; }
    // Ready, and built for the engine's screen size and background.
    bool IsDisplayCurrent() const;
    // The background surface: the felt filled, then the picture.
    bool DrawTableBackground();
    const CDibPicture* GetBackground() const { return m_pBackground.get(); }
    // A background picture that was not found: its name (the warning
    // string 4703 is for the caller to show). Cleared by the next call.
    std::string TakeMissingBackground();
    int GetScreenSize() const { return m_nSize; }
    int GetTableWidth() const;
    int GetTableHeight() const;

    // The display state; taken from the engine before every redraw unless
    // SetDisplayFromEngine(false).
    TableDisplay& Display() { return m_Disp; }
    const TableDisplay& Display() const { return m_Disp; }
    void SetDisplayFromEngine(bool on) { m_fFromEngine = on; }
    void TakeDisplayFromEngine();
    // Brings the display state to what the next redraw draws (from the
    // engine, unless SetDisplayFromEngine(false)), so that what stands over
    // the table can be placed against the tiles of that very frame.
    void PrepareDisplay()
    {
        if (m_fFromEngine)
            TakeDisplayFromEngine();
    }
    // Display fields that only the screen's input and the presentation know.
    void SetPressed(bool pressed) { m_Pressed = pressed; }
    // The assistant's hold on the own-hand highlight (kept across redraws).
    bool IsHandHighlightHeld() const { return m_OwnHighlight; }
    void SetWaitsBox(bool on) { m_WaitsBox = on; }
    // The first dealer's marker: shown once the game has chosen its first
    // dealer, until the next game starts.
    void SetDealerMarkShown(bool shown) { m_DealerMark = shown; }
    void SetDiscardGap(int pos, int gap);
    // The empty places after a position's newest discard in its row (the
    // slide of a discard starts that far along).
    int GetNewDiscardPlace(int pos) const;
    // The tiles the river of a display position showed at its last drawing.
    int GetDrawnRiverCount(int pos) const { return m_DrawnRiver[static_cast<std::size_t>(pos & 3)]; }

    // ---- drawing
    // Draws the named layers into the surface; the area drawn is added to
    // out. False (nothing drawn) before the display is ready.
    bool Redraw(CDibSurface& surface, uint32_t flags, EngineRect* out);
    void DrawTable(CDibSurface& surface, uint32_t flags, EngineRect& out);
    // The layers; each restores the background under its own area first.
    void DrawHandPanel(CDibSurface& surface, int seat, uint32_t flags, EngineRect& out);
    // A hand row; showDanger lays the danger dots of Display().danger over
    // its tiles. False for an empty hand.
    bool DrawHandRow(CDibSurface& surface, int pos, int seat, bool showDanger);
    void DrawSeatMelds(CDibSurface& surface, int pos, int seat);
    void DrawMeldList(CDibSurface& surface, int pos, const MeldsCopy& melds, int hiddenIndex,
                      int highlightMode, int highlightPos, int candidate, bool pressed);
    void DrawKawa(CDibSurface& surface, int pos, int seat, uint32_t flags, EngineRect& out);
    void DrawWall(CDibSurface& surface, int segment, uint32_t flags, EngineRect& out);
    void DrawWallStrip(CDibSurface& surface, uint32_t flags, EngineRect& out);
    void DrawReachStick(CDibSurface& surface, int pos, int seat, uint32_t flags, EngineRect& out);
    bool IsReachStickShown(int seat) const;
    void DrawFirstDealerMark(CDibSurface& surface, uint32_t flags, EngineRect& out);
    void DrawDiceBox(CDibSurface& surface, uint32_t flags, EngineRect& out);
    void DrawSeatDrawingBox(CDibSurface& surface, uint32_t flags, EngineRect& out);
    void DrawWaitsBox(CDibSurface& surface, int tileSet, uint32_t flags, EngineRect& out);
    void RedrawSeatPanels(CDibSurface& surface, uint32_t flags, EngineRect& out);
    void DrawPaiLarge(CDibSurface& dst, int x, int y, int kind, int red, int orientation, int style,
                      int highlight, int mark) const;
    void DrawPaiSmall(CDibSurface& dst, int x, int y, int kind, int red, int orientation, int style,
                      int highlight, int mark) const;
    // A winner's hand block by block with each block's fu above it, at
    // (x, y) in the small set; the melds' fu stand further right. win lays
    // the block of the winning tile face up; colour chooses the dialog's
    // colours. font is a table font number (0 for the default). False when
    // the breakdown holds no pair.
    bool DrawHandBreakdown(CDibSurface& dst, int x, int y, const HandBreakdown& blocks, const HandCopy& hand,
                           const MeldsCopy& melds, bool win, bool colour, int font);

    // Hands in the fixed layouts of the result and quiz pictures (the
    // result dialogs' rows, in the small set):
    // a seat's hand of the shown copy lying face up, sorted by tile code,
    // with its melds;
    void DrawSortedHand(CDibSurface& dst, int seat);
    // a hand standing in its shown order with its melds, in the first tile
    // design and without any input marks (false for an empty hand);
    bool DrawTileRowPlain(CDibSurface& dst, const HandCopy& hand, const MeldsCopy& melds);
    // winner 0-2 of the engine's copy of the win: its blocks with their fu
    // and its melds (false for no such winner);
    bool DrawWinHand(CDibSurface& dst, int winner);
    // a breakdown in the light colours and the first tile design, with its
    // melds (false without a pair).
    bool DrawBreakdownPlain(CDibSurface& dst, const HandCopy& hand, const MeldsCopy& melds,
                            const HandBreakdown& blocks, bool win, int font);

    // The own hand with its highlight (the assistant's and the input's);
    // false while the hands are not shown.
    bool SetHandHighlight(CDibSurface& surface, EngineRect& out);
    bool ClearHandHighlight(CDibSurface& surface, EngineRect& out);

    // ---- riichi cut-in (drawn into the cut-in panel's surface)
    // Starts the cut-in of a position into a surface of the table's size;
    // false without a surface or an archive.
    bool StartReachCutIn(int pos, CDibPicture* panelSurface);
    // One step: true when the picture changed; the panel's opacity goes to
    // opacity. Finished or stopped, the cut-in is no longer active.
    bool StepReachCutIn(bool stop, int& opacity);
    void StopReachCutIn();
    bool IsReachCutInActive() const { return m_fCutInActive; }
    // The animation name of a size and position.
    static std::string CutInName(int size, int pos);

    // ---- geometry and hit tests (surface coordinates)
    // The river display list of a seat: per entry tile, red and called flags,
    // and the list index of the riichi discard (-1 none).
    struct KawaEntry
    {
        int kind = 34;
        int red = 0;
        int called = 0;
    };
    int GetKawaDisplayList(std::array<KawaEntry, 36>& list, int seat, int& riichiIndex) const;
    EngineRect GetKawaRect(int pos) const;
    int HitTestKawa(int pos, int x, int y) const;
    // Tile index + 256 x meld index, or -1.
    int HitTestMeld(int x, int y, int pos) const;
    EngineRect GetWallRect(int segment) const;
    // The dice box in the table's middle.
    EngineRect GetCentreRect() const;
    // Where the wall's tiles lie now (the live wall, the dead wall and its
    // dora indicators, laid open or not): one rectangle per run of stacks
    // side by side, each holding every pixel its tiles draw. Empty while the
    // wall is not shown.
    std::vector<EngineRect> GetWallTileRects() const;
    // The wall entries drawn face up or turning now (a player may read
    // them); none while the wall is not shown.
    std::vector<int> GetFaceUpWallEntries() const;
    // 0 nothing, 1 a stack, 2 a dead-wall stack, 2k + 1 the open indicator
    // of dora slot k.
    int HitTestWall(int segment, int x, int y) const;
    bool HitTestReachStick(int pos, int x, int y) const;
    bool HitTestFirstDealerMark(int x, int y) const;
    // Where the first dealer's marker stands; empty while it is not shown.
    EngineRect GetFirstDealerMarkRect() const;
    bool HitTestDiceBox(int x, int y) const;
    // The index 0-3 of the face-down wind tile of the seat drawing under a
    // point that is still free to take; -1 for none.
    int HitTestSekigimeTile(int x, int y) const;
    // The rectangle of hand tile i of a position (place in the shown order),
    // with the drawn-tile gap and the raise of the input's tiles.
    EngineRect GetHandTileRect(int pos, int i) const;
    // The place of the hand tile under a point, -1 none.
    int HitTestHand(int pos, int x, int y) const;
    // The tile code (kind, 0x40 red) a position's hand shows face up at a
    // place of its row; -1 where it shows no face.
    int ShownHandTile(int pos, int place) const;
    // The area the hand layer of a position restores.
    EngineRect GetHandArea(int pos) const;

private:
    struct Pen
    {
        int x = 0;
        int y = 0;
    };
    // One tile of a meld walk: its place, picture size and what it shows.
    struct MeldTile
    {
        int meld = 0;
        int slot = 0;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        int kind = 34;
        int red = 0;
        int orientation = 0;
        int style = 2;
    };
    // One tile of a river walk.
    struct KawaTile
    {
        int index = 0;
        int x = 0;
        int y = 0;
        int orientation = 0;
    };
    // One tile of a wall walk.
    struct WallTile
    {
        int entry = 0;
        int stack = 0;
        int x = 0;
        int y = 0;
        int style = 0;
        int mark = 1;
        int orientation = 0;
        bool upper = false;
    };

    const screenlayout::TableLayout& Layout() const;
    int SeatAt(int pos) const;
    int PosOf(int seat) const;
    void Restore(CDibSurface& surface, const EngineRect& area, EngineRect& out) const;
    void PanelsOver(const EngineRect& area, CDibSurface& surface, uint32_t flags);
    void DrawPai(int set, CDibSurface& dst, int x, int y, int kind, int red, int orientation, int style,
                 int highlight, int mark) const;

    // The walks shared by drawing and hit testing.
    int WalkMelds(int pos, const MeldsCopy& melds, int hiddenIndex, std::array<MeldTile, 20>& out) const;
    int WalkKawa(int pos, int seat, std::array<KawaTile, 40>& out, int& count) const;
    int WalkWall(int segment, std::array<WallTile, 80>& out) const;
    int WalkStrip(std::array<WallTile, 40>& out) const;
    // The stack of a segment's visiting order: its entries and dora slot.
    int SegmentFirstEntry(int side, int stack) const;
    int DoraSlotOfStack(int firstEntry) const;
    bool StackLaidOpen(int slot) const;
    bool IsEntryShown(int entry) const;
    bool DrawnTileGap(int count, int place) const;
    // The place in the shown order of the tile drawn at a place of a
    // position's row: the own row, while a tile is lifted out of it, closes
    // up behind that tile and opens the gap (-1) where it would go.
    int ArrangedPlace(int pos, int count, int place) const;
    // Which places of a seat's row lie open as its open riichi shows them.
    std::array<bool, 14> OpenRiichiPlaces(int seat) const;
    int TileSetOfPos(int pos) const;
    void DrawDangerDots(CDibSurface& surface, int set, int x, int y, int kind) const;
    // A number in a box, vertically centred; align -1 puts it at the box's
    // left edge, 1 at its right edge, 0 in the middle.
    void DrawBoxNumber(CDibSurface& surface, const EngineRect& box, int number, int style, int colour,
                       int align = 0);

    CGameEngine& m_Engine;
    IScreenPanelLayer* m_pPanels = nullptr;
    std::function<void(int pos)> m_SeatPanelPainter;
    CTableGraphics m_Graphics;
    CScreenFonts m_Fonts;
    std::unique_ptr<CGraphicsModule> m_pModule;
    std::unique_ptr<CDibPicture> m_pBackground;
    std::unique_ptr<CDibPicture> m_pDiceWork;
    // Digit fonts 0 and 1 of the numbers on the wall and in the dice box.
    std::array<std::unique_ptr<CDibPicture>, 2> m_Digits{};
    std::unique_ptr<CBaf> m_pReach;
    std::string m_strMissingBg;
    std::string m_strShownBg;
    int m_nSize = 0;
    bool m_fReady = false;
    bool m_fFromEngine = true;
    TableDisplay m_Disp;
    bool m_Pressed = false;
    bool m_OwnHighlight = false;
    bool m_WaitsBox = false;
    bool m_DealerMark = false;
    std::array<int, 4> m_DiscardGap{};
    // How many tiles each position's river showed when it was last drawn.
    std::array<int, 4> m_DrawnRiver{};
    // The riichi cut-in.
    CDibPicture* m_pCutInSurface = nullptr;
    int m_nCutInPos = 4;
    bool m_fCutInActive = false;
};
