#pragma once

#include "screen/ScreenPanel.h"
#include "screen/ScreenPanelLayer.h"

#include <array>
#include <string>

// The 38 screen panels with their two z-orders. Every change (show, hide,
// move, resize, raise, lower, a new picture) edits only the target state and
// marks the panel dirty; ComposePanels puts the changes on the screen: it
// restores what lay under each changed panel from the panel's save-under
// picture, draws the changed panels and those in front of them at their
// target places, and makes the target state current.
class CScreenPanels : public IScreenPanelLayer
{
public:
    // Which z-order or state an operation reads.
    static constexpr int kCurrent = 0;
    static constexpr int kTarget = 1;

    CScreenPanels();

    // ---- records and surfaces
    // Every panel movable, invisible and clean, without surfaces, keyed on green.
    void InitPanels();
    // (Re)creates one panel's surfaces (or every panel's, with screenpanel::kPanelAll)
    // from its picture size; shownWidth and shownHeight are the size the
    // panel takes on the screen (a face differs from its picture), 0 for the
    // picture size. A shadowed face panel gets its flag before the call.
    bool CreatePanel(int p, int width, int height, int shownWidth = 0, int shownHeight = 0);
    void FreePanel(int p);
    // The frame colour and opacity new panels take.
    void SetFrameColour(uint32_t colour, int opacity);
    // Every panel but the faces takes the colour and opacity now.
    void SetPanelColours(uint32_t colour, int opacity);
    // The table area: the edges a dragged panel snaps to.
    void SetTableSize(int width, int height);
    int GetTableWidth() const { return m_nTableWidth; }
    int GetTableHeight() const { return m_nTableHeight; }

    CScreenPanel& Panel(int p) { return m_Panels[Index(p)]; }
    const CScreenPanel& Panel(int p) const { return m_Panels[Index(p)]; }
    // The panel's picture; null when it has none.
    CDibPicture* Picture(int p) { return m_Panels[Index(p)].main.get(); }

    // ---- state
    // Makes the target state current without drawing (the screen was drawn
    // anew as a whole); with hide every panel is hidden and the z-orders
    // reset to the identity, with reorder only the z-orders.
    void ResetPanelLayout(bool hide, bool reorder);
    void ShowPanel(int p);
    void HidePanel(int p);
    void MovePanel(int p, int x, int y);
    void SetPanelSize(int p, int width, int height);
    void GetPanelSize(int p, int& width, int& height, int state = kTarget) const;
    EngineRect GetPanelRect(int p, int state = kTarget) const;
    bool IsPanelVisible(int p, int state = kTarget) const;
    // The place of p in a z-order (0 the front), screenpanel::kPanelNone when absent.
    int FindPanelOrder(int p, int list) const;
    int GetPanelAt(int place, int list) const;
    // Moves the pinned panels to the front of the target order keeping
    // their order; the number of pinned panels.
    int SortPinnedPanels();
    // The panel just behind the pinned ones in a z-order.
    int GetTopPanel(int list);
    void BringPanelToTop(int p);
    void SendPanelToBack(int p);
    // Marks p dirty and, recursively, every panel in front of it that it
    // overlaps now or will overlap.
    void MarkPanelDirty(int p);
    void InvalidatePanel(int p) { MarkPanelDirty(p); }
    bool IsDirty(int p) const { return m_Panels[Index(p)].dirty; }
    bool HasDirtyPanels() const;
    void CommitPanelState();

    // ---- the screen
    void ComposePanels(CDibPicture& surface, EngineRect& out, bool all) override;
    void DrawPanelsOver(const EngineRect& area, CDibPicture& surface) override;
    int HitTestPanels(int x, int y) override;

    // ---- dragging
    // Snaps a position of panel p by its content rectangle: to the table
    // area's edges within 16 pixels (edges), to the 8-pixel grid (grid).
    // True when the position changed.
    bool SnapPanelPosition(int& x, int& y, int p, bool edges, bool grid) const;
    // The snapping rule on a rectangle's top left corner.
    bool SnapToScreen(int& x, int& y, int width, int height, bool edges, bool grid) const;
    // A dropped panel keeps part of itself in view: right and bottom edges at
    // least 8, left and top edges at most the client size - 9.
    static void ClampDropPosition(int& x, int& y, int width, int height, int clientWidth, int clientHeight);

    // ---- the z-order of panels 0-13 that the window layouts store
    std::string PanelOrderText() const;
    // Resets the target z-order to the identity; a text of 14 distinct
    // indices 0-13 then orders the first 14 places. False for a bad text.
    bool ApplyPanelOrderText(const std::string& text);

    // ---- where each position's name plate stands by its face (a plate
    // place of the window layouts; 0, under the face, until a layout sets
    // one; a place outside 0-11 reads as 0)
    void SetPlatePlace(int pos, int place);
    int GetPlatePlace(int pos) const { return m_nPlatePlace[static_cast<std::size_t>(pos & 3)]; }

private:
    static std::size_t Index(int p)
    {
        return static_cast<std::size_t>(p >= 0 && p < screenpanel::kPanelCount ? p : 0);
    }
    static bool IsPanel(int p) { return p >= 0 && p < screenpanel::kPanelCount; }
    bool CreateOne(int p, int width, int height, int shownWidth, int shownHeight);
    void MarkInOrder(int p, int list, const EngineRect& r);
    EngineRect CoverRect(int p, int state) const;
    // The frame fill, shadow and picture of a panel in a state, clipped to clip.
    void DrawPanel(const CScreenPanel& panel, const PanelState& s, CDibPicture& surface,
                   const EngineRect& clip) const;

    std::array<CScreenPanel, screenpanel::kPanelCount> m_Panels;
    std::array<std::array<int, screenpanel::kPanelCount>, 2> m_nOrder{};
    uint32_t m_nFrameColour = 0;
    int m_nFrameOpacity = 10000;
    int m_nTableWidth = 944;
    int m_nTableHeight = 704;
    std::array<int, 4> m_nPlatePlace{};
};
