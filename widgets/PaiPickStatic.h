#pragma once

#include "widgets/PaiCellControl.h"

// The tile picker of the yaku editors: in grid mode a selectable grid of
// tile faces (picture 166) like the tile grid; in one-row mode a display of
// melds in which a new step draws the following tiles 17 pixels closer, a kan
// shows its middle tiles sideways and stacked, and, with the strip row, each
// tile carries a 10-pixel strip showing whether it has a value (a kan without
// one shows its outer tiles face down).
class CPaiPickStatic : public CPaiCellControl
{
    Q_OBJECT

public:
    static constexpr unsigned kTilePicture = 166;
    static constexpr int kStripHeight = 10;
    static constexpr int kRowWidth = 382;
    static constexpr int kWideRowWidth = 402;
    static constexpr int kRowHeight = 52;
    static constexpr int kGroupStep = 17;
    static constexpr int kExtraStep = 5;
    static constexpr int kExtraEntries = 18;

    explicit CPaiPickStatic(QWidget* parent = nullptr);

    void SetGridMode(bool grid);
    bool IsGridMode() const { return m_bGridMode; }
    void SetWide(bool wide) { m_bWide = wide; }
    // Sizes the control for its mode, with or without the strip row, and redraws.
    void SetLayout(bool stripRow);

    void Clear();
    // Appends a tile with its value; the new step draws it (and what follows)
    // one step further left. Refused for a kind outside 0-33, a full control
    // or a fifth copy.
    bool AddPai(int kind, int value, bool newStep);
    void RemoveAt(int index);
    // Set by the owner before adding a kan's four tiles.
    void SetKanFlag(int index, bool kan);
    // 5-pixel steps to the right of entry 0-17 in wide mode (-1: none).
    void SetExtraShift(int index, int steps);

    int GetValue(int index) const;
    int GetGroupShift(int index) const;

    void Redraw() override;

protected:
    bool IsSelectable() const override { return m_bGridMode; }

private:
    void DrawEntry(int i, int& kanPosition, int& kanX);
    void MarkArea(const QRect& area);

    CDibPicture m_TilePicture;
    bool m_bGridMode = false;
    bool m_bWide = false;
    bool m_bStripRow = false;
    std::array<int, kMaxCells> m_Values{};
    std::array<int, kMaxCells> m_GroupShift{};
    std::array<int, kMaxCells> m_KanFlag{};
    std::array<int, kExtraEntries> m_ExtraShift;
};
