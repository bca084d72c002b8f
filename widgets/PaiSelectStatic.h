#pragma once

#include "widgets/PaiCellControl.h"

class CDibPalette;

// The tile grid of the yaku editors: up to 56 tile faces of picture 355 in a
// grid of 25 × 29 cells, marked cells under the mark overlay. A selectable
// grid draws its tiles with a shadow (pressed: moved onto it) and reports the
// chosen cell.
class CPaiSelectStatic : public CPaiCellControl
{
    Q_OBJECT

public:
    static constexpr unsigned kTilePicture = 355;

    explicit CPaiSelectStatic(QWidget* parent = nullptr);

    // Stores the palette (there is no realisation).
    void SetPalette(const CDibPalette* palette) { m_pPalette = palette; }
    void SetSelectable(bool selectable);
    bool GetSelectable() const { return m_bSelectable; }
    // Sizes the control to its grid (columns × 25 + 2 by rows × 29 + 2) and redraws.
    void ResizeToGrid();

    void Clear();
    // Appends a tile; refused (false) for a kind outside 0-33, a full grid or
    // a fifth copy.
    bool AddPai(int kind);
    // Removes the tile at index (-1: the last); the later tiles move forward,
    // the marks stay where they are.
    void RemoveAt(int index);
    // Orders the tiles by kind; the marks stay with their cells.
    void Sort();

    void Redraw() override;

protected:
    bool IsSelectable() const override { return m_bSelectable; }

private:
    CDibPicture m_TilePicture;
    const CDibPalette* m_pPalette = nullptr;
    bool m_bSelectable = false;
};
