/*
 * Paints the caption through DrawCaption instead of QLabel's own painting, rebuilding the layout
 * flags from the label's settings at each paint; a subclass supplies formatted numbers as text.
 */
#include "widgets/TransStatic.h"

#include "picture/SysColor.h"
#include "widgets/SurfaceImage.h"

#include <QPainter>

CTransStatic::CTransStatic(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
}

int CTransStatic::EnableBox(bool enable)
{
    // Read before setEnabled changes it; a disabled parent also makes this 1.
    const int was = isEnabled() ? 0 : 1;
    setEnabled(enable);
    update();
    return was;
}

void CTransStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect r = contentsRect();
    int flags = static_cast<int>(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    if (buddy())
        flags |= Qt::TextShowMnemonic;
    DrawCaption(painter, r, flags, text(), isEnabled(), SysQColor(kColorBtnText));
}

// Pads on the left: 7 gains two spaces, 1234 is not cut.
void CNumberStatic::SetNumber(long value) { setText(QString::asprintf("%3ld", value)); }
