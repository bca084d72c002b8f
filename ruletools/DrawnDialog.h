#pragma once

#include "picture/DibPicture.h"
#include "widgets/PalDialog.h"

// A dialog without caption that draws itself from a surface of its size
// (its controls stand on that surface) and moves when dragged by its top
// rows.
class CDrawnDialog : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr int kCaptionRows = 24;

    CDrawnDialog(unsigned templateId, int width, int height, QWidget* parent);

    const CDibPicture& GetScreen() const { return m_Screen; }
    void PaintUnderlay(CDibSurface& dst, const QRect& area) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    CDibPicture m_Screen;

private:
    QPoint m_DragFrom;
    bool m_bDragging = false;
};
