#pragma once

#include "picture/DibPicture.h"

#include <QWidget>

#include <array>

// What the tile grid and the tile picker share: up to 56 cells of 25 × 29
// pixels holding tile kinds 0-33 (-1 empty) with a mark each, and, when the
// control is selectable, the choosing of a cell by mouse (press and release
// on the same cell), arrow keys and Space. A chosen cell is reported as
// CellChosen with the control id and the cell index.
class CPaiCellControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCells = 56;
    static constexpr int kCellWidth = 25;
    static constexpr int kCellHeight = 29;
    static constexpr int kKinds = 34;
    static constexpr int kCopies = 4;
    // How long Space shows the chosen cell pressed.
    static constexpr int kPressMs = 100;

    explicit CPaiCellControl(QWidget* parent = nullptr);

    // The grid size; refused (false) when it has more than 56 cells.
    bool SetGrid(int columns, int rows);
    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    int GetCount() const { return m_nCount; }
    int GetPai(int index) const;
    int GetMark(int index) const;
    // How many cells hold the kind.
    int CountPai(int kind) const;
    void SetMark(int index, int value);
    void ToggleMark(int index);

    int GetCursor() const { return m_nCursor; }
    int GetPressed() const { return m_nPressed; }

    // The cursor after an arrow key over count tiles in rows of `columns`.
    static int MoveCursor(int cursor, int key, int count, int columns);

    // The back buffer as last drawn (for tests).
    const CDibPicture& GetBackBuffer() const { return m_BackBuffer; }
    // Draws the cells into the back buffer.
    virtual void Redraw() = 0;

signals:
    void CellChosen(int id, int cell);

protected:
    // Whether the control takes the mouse and keyboard now.
    virtual bool IsSelectable() const = 0;
    // The focus rectangle's cell position, drawn on the window over the tiles.
    virtual QRect FocusRect() const;
    // The cell under a point, -1 when it holds no tile.
    int CellAt(const QPoint& p) const;
    // Whether a new tile of the kind fits (a kind, a free cell, fewer than four copies).
    bool CanAdd(int kind) const;
    // Removes a tile, moving the later ones forward; marks stay with their cells.
    // Answers the vacated cell, -1 when nothing was removed.
    int RemoveTile(int index);
    void ClearCells();
    void NotifyParent(int cell);
    void Changed();
    // Fills the back buffer with the button-face colour; false without one.
    bool ClearBackBuffer();
    // A new back buffer of the control's size at the depth of the tile picture.
    void MakeBackBuffer(const CDibSurface& tiles);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nCount = 0;
    std::array<int, kMaxCells> m_Tiles;
    std::array<int, kMaxCells> m_Marks{};
    int m_nPressed = -1;
    bool m_bInside = false;
    int m_nCursor = 0;
    CDibPicture m_BackBuffer;
};
