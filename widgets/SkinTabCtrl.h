#pragma once

#include "picture/DibPicture.h"

#include <QTabBar>

// The tab control of a property sheet, drawn from picture 1003 of the
// graphics module over the sheet's background: the page frame, the other tabs
// and the selected tab (2 pixels larger on every side, over its neighbours).
// The control covers the tab row and the page below it; the whole picture is
// composed off screen and shown at once, so the tabs never flicker.
class CSkinTabCtrl : public QTabBar
{
    Q_OBJECT

public:
    explicit CSkinTabCtrl(QWidget* parent = nullptr);

    // A tab's rectangle in the control (tabs start 2 pixels in from the top
    // and left, room for the selected tab's larger face).
    QRect ItemRect(int index) const;
    // The area where the pages go: inside the page frame below the tabs.
    QRect AdjustRect(const QRect& controlRect) const;
    // The height of the tab row (2 + the tab height).
    int RowHeight() const;

    // Composes the control's picture into the surface (exposed for tests).
    bool Compose();
    const CDibPicture& GetSurface() const { return m_Surface; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Copies a skin part with the colour key, scaled to dw × dh.
    void Part(int dx, int dy, int sx, int sy, int sw, int sh, int dw, int dh);
    void DrawTab(const QRect& r, bool selected);

    CDibPicture m_Surface;
    CDibPicture m_Skin;
};
