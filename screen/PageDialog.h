#pragma once

#include "picture/DibPicture.h"
#include "widgets/PalDialog.h"

#include <QFont>
#include <QPoint>

class CDibSurface;
class QFontMetrics;

// The base of the dialogs painted over the table: a window without a title
// bar whose whole face is the page surface the dialog draws, dragged by a
// band of rows of its picture. The painted buttons stand on the page.
class CPageDialog : public CPalDialog
{
    Q_OBJECT

public:
    CPageDialog(unsigned templateId, QWidget* parent);

    const CDibPicture& GetPageSurface() const { return m_Page; }
    // The window a dialog without a parent is centred on and kept above.
    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    void PaintUnderlay(CDibSurface& dst, const QRect& area) const override;

protected:
    // Makes the page surface and fixes the window's size to it.
    bool CreatePage(int width, int height);
    // The rows (top inclusive, bottom exclusive) by which the window drags.
    void SetDragBand(int top, int bottom)
    {
        m_nDragTop = top;
        m_nDragBottom = bottom;
    }
    // Centres the window on its parent (on the screen without one).
    void CentreOnParent();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    CDibPicture m_Page;

private:
    int m_nDragTop = 0;
    int m_nDragBottom = 26;
    QWidget* m_pOwner = nullptr;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};

namespace pagetext
{
// The text colour of the result pages.
inline constexpr uint32_t kInk = 0x0041495E; // RGB(94, 73, 65)

// Draws a single line twice into a surface: black moved by the shadow
// offset, then the colour in place; flags are Qt alignment flags.
void DrawShadowed(CDibSurface& surface, const QFont& font, const QRect& box, int flags, const QString& text,
                  uint32_t colour, QPoint shadow);
// Takes whole characters off the end until the text with "..." is no wider
// than maxWidth pixels; a text that fits is kept as it is.
QString ShortenToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth);
} // namespace pagetext
