#pragma once

#include "picture/DibPicture.h"

#include <QSlider>

class CDibPalette;

// A fixed 72 × 30 slider painted from the button graphic: the track (lit
// right of the thumb) and an 8 × 29 thumb that runs from x 8 at the minimum
// to x 58 at the maximum, over the dialog's background.
class CPalSliderCtrl : public QSlider
{
    Q_OBJECT

public:
    static constexpr int kWidth = 72;
    static constexpr int kHeight = 30;

    explicit CPalSliderCtrl(QWidget* parent = nullptr);

    // The glyph picture and the dialog's background (borrowed); false when
    // the surface cannot be made.
    bool SetThumb(const CDibPalette* palette, const CDibSurface* glyphs, const CDibPicture* background);
    // Data exchange of the position: saving reads it, loading sets it.
    void ExchangePos(bool save, int& value);
    // The painted thumb's rectangle.
    QRect ThumbRect() const;
    // The thumb's offset f (0 to 50) of the current position.
    int ThumbOffset() const;

    // Composes the control's picture (for painting and tests).
    void Compose();
    const CDibPicture& GetSurface() const { return m_Surface; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const CDibSurface* m_pGlyphs = nullptr;
    const CDibPicture* m_pBackground = nullptr;
    CDibPicture m_Surface;
    int m_nDragOffset = -1;
};
