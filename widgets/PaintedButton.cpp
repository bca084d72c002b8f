/*
 * Composes the background and glyph of a check box or radio button in an off-screen surface,
 * copies that to the widget, then draws caption and focus rectangle straight on the widget. The
 * state lives in m_nCheck, with Qt's own checkable state switched off; setting it only repaints,
 * while clicks go out through NotifyClicked. Subclasses supply the caption's place through pure
 * virtual methods, so the constructor must not ask for it.
 */
#include "widgets/PaintedButton.h"

#include "widgets/ControlId.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"
#include "picture/SysColor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace
{
constexpr int kGlyph = 16;

} // namespace

void DrawFocusRect(QPainter& painter, const QRect& rect)
{
    painter.save();
    QPen pen(QColor(0, 0, 0), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // QPainter draws a 1-pixel outline one pixel wider and higher than the rectangle it is given,
    // so a 10 by 10 area is passed as 9 by 9.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

// Example: with kCheckCells, state 1 gives 16 when enabled and 96 when disabled; state 2 gives 96
// either way.
int CPaintedButton::CellX(const GlyphCells& cells, int state, bool enabled)
{
    if (enabled)
        return state == 0 ? cells.unchecked : state == 1 ? cells.checked : cells.other;
    return state == 0 ? cells.disabledUnchecked : cells.disabledOther;
}

CPaintedButton::CPaintedButton(const GlyphCells& cells, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_Cells(cells)
{
    setText(text);
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    SetImages(GetWidgetHost().GetAppPalette(), GetSysColor(kColorBtnText), GetWidgetHost().GetButtonGraphic());
}

// The glyph picture is not owned and has to outlive its use here. While the surface is invalid
// paintEvent draws nothing; a resize tries to create it again.
bool CPaintedButton::SetImages(const CDibPalette* palette, uint32_t textColour, const CDibSurface* glyphs)
{
    m_crText = textColour;
    m_pGlyphs = glyphs;
    m_Surface.Destroy();
    if (!m_Surface.Create(std::max(1, width()), std::max(1, height()), 16, palette))
        return false;
    update();
    return true;
}

void CPaintedButton::SetCheckState(int state)
{
    m_nCheck = state;
    update();
}

void CPaintedButton::SetShowCaption(bool show)
{
    m_bShowCaption = show;
    update();
}

QSize CPaintedButton::sizeHint() const
{
    const QFontMetrics fm(font());
    QString caption = text();
    caption.remove(QLatin1Char('&'));
    const int w = m_bShowCaption ? TextLeft() + fm.horizontalAdvance(caption) + 4 : kGlyph + 4;
    return QSize(w, std::max(kGlyph + 4, fm.height() + 4));
}

void CPaintedButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    if (!m_Surface.IsValid() || m_Surface.GetWidth() != width() || m_Surface.GetHeight() != height())
    {
        m_Surface.Destroy();
        m_Surface.Create(std::max(1, width()), std::max(1, height()), 16, GetWidgetHost().GetAppPalette());
    }
}

void CPaintedButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void CPaintedButton::keyReleaseEvent(QKeyEvent* event)
{
    // Space is kept from QAbstractButton, which would turn it into a click of its own. Auto-repeat
    // sends releases while the key is still held, so those do not count.
    if (event->key() != Qt::Key_Space)
    {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    if (!event->isAutoRepeat() && m_bSpaceDown)
    {
        // Cleared before the signal goes out, so a handler that runs its own event loop does not
        // find the press still pending.
        m_bSpaceDown = false;
        NotifyClicked();
    }
}

void CPaintedButton::focusOutEvent(QFocusEvent* event)
{
    // The release would go to another widget, so the press is forgotten.
    m_bSpaceDown = false;
    QAbstractButton::focusOutEvent(event);
}

void CPaintedButton::NotifyClicked() { emit BnClicked(GetControlId(this)); }

void CPaintedButton::paintEvent(QPaintEvent*)
{
    if (!m_Surface.IsValid())
        return;
    const int W = width();
    const int H = height();
    const bool enabled = isEnabled();

    // The background pointer only chooses the branch; it is not itself passed to ComposeUnderlay.
    if (m_pBackground)
        ComposeUnderlay(this, m_Surface);
    else
        FillButtonFace(m_Surface);
    if (m_pGlyphs && m_pGlyphs->IsValid())
    {
        const int x = CellX(m_Cells, m_nCheck, enabled);
        m_pGlyphs->BltKeyed(m_Surface, m_bShowCaption ? 0 : 1, (H - kGlyph) / 2, x, m_Cells.row, kGlyph, kGlyph,
                            GetWidgetHost().GetTransparentColor(*m_pGlyphs));
    }
    QPainter painter(this);
    DrawSurface(painter, QPoint(0, 0), m_Surface);

    if (!m_bShowCaption)
    {
        if (hasFocus())
            DrawFocusRect(painter, QRect(QPoint(0, 0), FocusBoxWithoutCaption()));
        return;
    }
    const QFontMetrics fm(font());
    QString caption = text();
    const int textW = fm.horizontalAdvance(QString(caption).remove(QLatin1Char('&')));
    const int textH = fm.height();
    const int left = TextLeft();
    const int top = (H - textH) / 2 + TextDrop();
    // Example: in a width of 100, a caption 90 wide starting at 20 is cut at 100 instead of 110,
    // and its focus rectangle runs from 19 to the same edge.
    const int right = std::min(left + textW, W);
    QRect r(left, top, std::max(0, right - left), textH);
    const int flags = Qt::TextShowMnemonic | Qt::TextSingleLine;
    painter.setFont(font());
    DrawCaption(painter, r, flags, caption, enabled, ColorRefToQColor(m_crText));
    if (hasFocus())
        DrawFocusRect(painter, QRect(left - 1, top - 1, std::min(right + 1, W) - (left - 1), textH + 2));
}
