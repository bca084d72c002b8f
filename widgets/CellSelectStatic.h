#pragma once

#include "picture/DibPicture.h"

#include <QWidget>

// A row of cells over a region of a picture, one of them framed: the arrow
// keys and clicks choose the framed cell and every change reports SelChange
// with the control id. A click in a cell's right gap or below its height
// chooses nothing.
class CCellSelectStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CCellSelectStatic(QWidget* parent = nullptr);

    // The picture (borrowed) holds the control's background at (bgX, bgY) and
    // the frames; pitch is a cell's width.
    void Setup(const CDibSurface* picture, int count, int bgX, int bgY, int pitch, int rightGap, int height,
               int bottomGap);
    int GetSelection() const { return m_nSelection; }
    void SetSelection(int selection);

    void Compose();
    const CDibPicture& GetSurface() const { return m_Surface; }

signals:
    void SelChange(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Choose(int cell);

    CDibPicture m_Surface;
    const CDibSurface* m_pPicture = nullptr;
    int m_nCount = 0;
    int m_nBackX = 0;
    int m_nBackY = 0;
    int m_nPitch = 1;
    int m_nRightGap = 0;
    int m_nHeight = 0;
    int m_nBottomGap = 0;
    int m_nSelection = 0;
};
