#pragma once

#include "picture/DibPicture.h"

#include <QWidget>

class CDibPalette;

// A row of eight 20 × 16 icons that shows and edits a value 0-7: the value's
// leftmost columns show the icon of row 137 of the button graphic, the others
// the icon of row 121. A click on a column sets the value to that column; the
// arrow keys step it along the drawing (Right +1, Left -1) within 0-7. Every
// change by the user is reported with Changed.
class CIconGauge : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIconCount = 8;
    static constexpr int kIconWidth = 20;
    static constexpr int kIconHeight = 16;

    explicit CIconGauge(QWidget* parent = nullptr);

    // Stores the picture and the background and makes the drawing surface (resizing a window smaller than
    // the icons to exactly their size); false when the surface has no pixels.
    bool Create(const CDibPalette* palette, const CDibSurface* icons, const CDibPicture* background);
    void SetValue(int value);
    int GetValue() const { return kIconCount - m_nPosition; }

    // Composes the gauge's picture (painting does it too).
    void Compose();
    const CDibPicture& GetSurface() const { return m_Surface; }
    QSize sizeHint() const override { return QSize(kIconCount * kIconWidth, kIconHeight); }

signals:
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_nPosition = kIconCount;
    const CDibSurface* m_pIcons = nullptr;
    const CDibPicture* m_pBackground = nullptr;
    CDibPicture m_Surface;
};
