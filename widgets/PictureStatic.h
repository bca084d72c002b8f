#pragma once

#include "picture/DibPicture.h"

#include <QWidget>

class CDibPalette;

// Shows a fixed region of a picture of the program, its key-coloured pixels
// on the button-face colour.
class CPictureStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CPictureStatic(QWidget* parent = nullptr);

    // The source picture (borrowed) and its region; false when the control's
    // surface cannot be made (it then shows the button-face colour).
    bool Setup(const CDibPalette* palette, const CDibSurface* source, const QRect& sourceRect);

    QSize sizeHint() const override { return m_rcSource.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDibPicture m_Surface;
    const CDibSurface* m_pSource = nullptr;
    QRect m_rcSource;
};
