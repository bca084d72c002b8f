#pragma once

#include <array>
#include <cstdint>
#include <optional>

class CGameEngine;
class CScreenPanels;

// What the input routing asks of the game screen: which tile lies under a
// point (-1 for none), and the few things it shows or opens itself.
class IInputScreen
{
public:
    virtual ~IInputScreen() = default;
    // The still-available face-down wind tile 0-3 under the point.
    virtual int HitTestSekigimeTile(int x, int y) = 0;
    // The place of the hand tile of a display position under the point.
    virtual int HitTestHand(int x, int y, int pos) = 0;
    // The waits that discarding the own hand tile at a place would leave;
    // -1 hides them.
    virtual void ShowDiscardWaits(int) {}
    // Lights or darkens the own hand's highlight (End held).
    virtual void HighlightOwnHand(bool) {}
    // The pressed look of the held wind tile, hand tile or option: on while
    // the pointer stays on what was pressed, off away from it and at the
    // release. The caller redraws.
    virtual void SetPressed(bool) {}
    // The character menu of the face at a display position, at a point.
    virtual void OpenFaceMenu(int, int, int) {}
    // Opens the folded wall-tiles panel, or folds it when open.
    virtual void ToggleWallTiles() {}
    // Opens the in-game pop-up menu at a point (-1, -1: its own place), or
    // closes it when open.
    virtual void TogglePopupMenu(int, int) {}
    // The open pop-up menu takes every key; false while it is closed.
    virtual bool MenuKey(unsigned) { return false; }
    // The keys of the windows and pages over the table (Enter is the open
    // score-status window's OK, F11 shows the assistant, Enter closes an
    // open page); false for other keys.
    virtual bool PageKey(unsigned) { return false; }
    // Help mode: the help topic of what lies under a point (0 for none),
    // opening a topic, and the help cursor.
    virtual int HelpTopicAt(int, int) { return 0; }
    virtual void OpenHelpTopic(int) {}
    virtual void SetHelpCursor(bool) {}
    // Whether a point lies on the wall.
    virtual bool IsOnWall(int, int) { return false; }
    // Draws table layers again (the engine's layer flags) and shows them.
    virtual void RedrawLayers(uint32_t) {}
    // The tile lifted out of the own hand while it is rearranged: shown
    // centred on a point (the tile at a place of the shown order), moved
    // with the pointer, and hidden when it is dropped.
    virtual void ShowLiftedTile(int, int, int) {}
    virtual void MoveLiftedTile(int, int) {}
    virtual void HideLiftedTile() {}
    // A key of the user's turn in a replay: Space takes one step, O shows
    // or hides every hand; false for other keys.
    virtual bool ReplayKey(unsigned) { return false; }
    // The pointer's look over the table: one of CGameInput's cursors, which
    // the screen shows with the countdown of a network decision.
    virtual void SetGameCursor(int) {}
    // The screen's own share of a mouse event, before the table's: the
    // tile-name window follows the pointer, and the in-game menu, the action
    // bar and the pages take their events (true when taken; the screen then
    // shows it). In help mode they take nothing: its click names what lies
    // under it, the menu and the pages included.
    virtual bool ScreenMouse(int, int, int, bool /*helpMode*/) { return false; }
    // Shows what an input changed: the active hand and the panels.
    virtual void ShowInputChanges() {}
};

// The sort the user asks for (the action bar's sort button, F9): the shown
// hand sorted also for a character that keeps its hand unsorted, the drawn
// tile kept last and, in an open riichi, the open tiles gathered at the end.
int ManualSortMode(const CGameEngine& engine, int seat);

// The game screen's input: mouse events (kinds 0-8 of the view), keys
// (virtual-key codes) and the declaration commands. A mouse event goes first
// to the screen's menu and pages, then to the screen panels (dragging movable
// panels with Ctrl snapping to the table's edges and Shift to an 8-pixel
// grid), then, unless the game is paused, to the handler of what the table
// asks of the user now (InputNow), which turns it into the user's decision
// for the engine; a click nobody takes moves the game on.
class CGameInput
{
public:
    // What is held while the mouse is captured.
    enum Capture
    {
        kCaptureNone = 0,
        kCapturePanel = 1,
        kCaptureWindTile = 3,
        kCaptureDiscard = 6,
        kCapturePreview = 7,
        kCaptureOption = 9,
        kCaptureWall = 11,
        kCaptureHands = 12,
        kCaptureMoveTile = 13,
    };

    // The pointer's looks: the arrow, over something a click decides, while
    // a panel is dragged, while the hand is rearranged, while the game
    // holds until a click.
    enum Cursor
    {
        kCursorIdle = 0,
        kCursorPlay = 1,
        kCursorDrag = 2,
        kCursorMoveTile = 3,
        kCursorProceed = 4,
    };

    CGameInput(CGameEngine& engine, CScreenPanels& panels, IInputScreen& screen);

    // The client area the dropped panels stay in.
    void SetClientSize(int width, int height);

    // True when the event was taken; the screen shows what it changed.
    bool OnMouse(int kind, int x, int y, int extra);
    bool OnKeyDown(unsigned key);
    bool OnKeyUp(unsigned key);
    void OnCommand(int code);
    bool IsCommandEnabled(int code) const;

    int GetCapture() const { return m_nCapture; }
    // The cursor for the pointer's last place, given to the screen when it
    // changed (or always with force).
    int CursorAt(int x, int y) const;
    void RefreshCursor(bool force = false);
    int GetPressed() const { return m_nPressed; }

    // Declarations: chi, pon, kan, riichi, win, nine-terminals abort.
    static constexpr int kCommandChi = 0;
    static constexpr int kCommandPon = 1;
    static constexpr int kCommandKan = 2;
    static constexpr int kCommandRiichi = 3;
    static constexpr int kCommandWin = 4;
    static constexpr int kCommandAbort = 5;
    static constexpr int kCommandPause = 15;
    static constexpr int kCommandHelp = 17;

    // Help mode: the next left click opens the help of what lies under it.
    void EnterHelpMode();
    bool IsHelpMode() const { return m_bHelpMode; }

private:
    // Who takes the table's input now: the hand being rearranged, else the
    // decision the table waits for (a wind tile of the seating, the turn's
    // discard, an option of a kan, chi or pon), else the running play step.
    enum class TableInput
    {
        Steps,
        Arrange,
        WindTile,
        Turn,
        Option,
    };
    TableInput InputNow() const;
    // What takes a mouse event before the table: help mode, a dragged or
    // clicked panel, a held face-up view, the pause, the rolling dice. The
    // answer for the event when one of them took it, else nothing.
    std::optional<bool> OnMouseBeforeTable(int kind, int x, int y, bool& redraw);
    bool OnPanelMouse(int kind, int x, int y, bool& redraw);
    // The other play steps' clicks: skipping a discard's or a riichi's
    // show, passing a claim, holding the wall or the hands open at a hand's
    // end.
    bool OnStepMouse(int kind, int x, int y, bool& redraw);
    bool OnWindTileMouse(int kind, int x, int y, int extra, bool& redraw);
    bool RouteKey(unsigned key, bool& redraw);
    bool OnStepKey(unsigned key, bool& redraw);
    void MoveDraggedPanel(int x, int y, bool snap);
    // The active position's seat and whether place may be discarded now.
    bool CanDiscard(int place) const;
    // The next discardable place (or free wind tile) from the cursor in a
    // direction; -1 after one round without one.
    int NextDiscardable(int from, int step) const;
    int NextFreeWindTile(int from, int step) const;
    void Discard(int place, bool& redraw);
    void PickWindTile(int tile, bool& redraw);
    // The kan, chi or pon options of input kinds 3, 5 and 6: the option a
    // hand place belongs to (the lowest one; -1 none), the choice.
    int OptionAt(int place) const;
    void ChooseOption(int option, bool& redraw);
    bool OnOptionMouse(int kind, int x, int y, int extra, bool& redraw);
    bool OnTurnMouse(int kind, int x, int y, int extra, bool& redraw);
    bool OnHelpMouse(int kind, int x, int y);
    // What nobody else took: the research game's wall, a click that moves
    // the game on, the menu.
    bool OnFallbackMouse(int kind, int x, int y);
    // Holding the right button shows the wall (kCaptureWall) or every hand
    // (kCaptureHands) face up until it is released; in research games the
    // wall goes back while the pointer is off it.
    void HoldWallOpen(bool followPointer);
    void ShowWallOpen(bool open);
    void HoldHandsOpen();
    bool OnOpenHoldMouse(int kind, int x, int y);
    void EndOpenHold();
    // Rearranging the own hand while Shift is held: a tile is lifted, the
    // others open a gap where it would go, and it drops there.
    bool IsArranging() const;
    bool OnArrangeMouse(int kind, int x, int y);
    int ArrangeGapAt(int x, int y) const;
    void DropLiftedTile(bool atGap);
    // Frees a tile still held when the arrangement ended under it.
    void SettleCapture();
    // The chi candidate of a hand place: next to the cursor's when the
    // pointer comes to another tile, else the cursor's own, else the
    // lowest the place belongs to; -1 for none.
    int ChiOptionAt(int place);
    void LeaveHelpMode();
    // The press and release of a wind tile, a hand tile or an option: a left
    // press on an item that takes it captures the mouse, the release on the
    // same item picks it. The picked item, or kTakenOnly or kNotTaken.
    static constexpr int kTakenOnly = -1;
    static constexpr int kNotTaken = -2;
    int PressRelease(int kind, int item, bool takes, int capture, bool& redraw);
    // Shows or hides the pressed look; redraw is set when it changed.
    void ShowPressed(bool on, bool& redraw);
    // The held item's capture ends without a pick (capture lost).
    void DropPress(bool& redraw);

    CGameEngine& m_E;
    CScreenPanels& m_Panels;
    IInputScreen& m_Hits;
    int m_nCapture = kCaptureNone;
    int m_nPanel = -1;
    int m_nDragX = 0;
    int m_nDragY = 0;
    // Where the dragged panel was pressed: a release there is a click.
    int m_nPressX = 0;
    int m_nPressY = 0;
    int m_nPressed = -1;
    bool m_bPressedShown = false;
    int m_nMouseX = 0;
    int m_nMouseY = 0;
    bool m_bShift = false;
    bool m_bCtrl = false;
    bool m_bHelpMode = false;
    // The riichi preview shows the waits of the held tile.
    bool m_bWaitsShown = false;
    // The wall and hand modes to restore when the right button lets go.
    int m_nSavedWallOpen = 0;
    std::array<int, 4> m_SavedHandModes{};
    bool m_bWallFollowsPointer = false;
    bool m_bWallShown = false;
    // The hand place last under the pointer while a chi is chosen.
    int m_nLastChiPlace = -1;
    int m_nCursor = kCursorIdle;
    // The countdown seconds the cursor last showed.
    int m_nCountdown = 0;
    int m_nClientWidth = 944;
    int m_nClientHeight = 704;
};
