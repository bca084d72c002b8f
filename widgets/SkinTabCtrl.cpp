/*
 * Draws a tab bar and the frame of its page from one skin bitmap. Compose builds the picture in
 * m_Surface: what lies beneath, then the frame, then the tabs through DrawTab and Part. paintEvent
 * copies it to the widget and adds the captions and the focus rectangle. QTabBar still does the
 * layout and the mouse handling, but knows nothing of the 2-pixel inset, so ItemRect adds it for
 * drawing and Shifted takes it off for events.
 */
#include "widgets/SkinTabCtrl.h"

#include "picture/DibBltParam.h"
#include "picture/SysColor.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{
constexpr unsigned kSkinPicture = 1003;
// Tabs stand 2 pixels in from the control's edges.
constexpr int kTabInset = 2;

// A click at (2, 2) reaches QTabBar as (0, 0); the global position stays as it is.
QMouseEvent Shifted(const QMouseEvent* e)
{
    const QPointF p = e->position() - QPointF(kTabInset, kTabInset);
    return QMouseEvent(e->type(), p, e->globalPosition(), e->button(), e->buttons(), e->modifiers(),
                       e->pointingDevice());
}

} // namespace

CSkinTabCtrl::CSkinTabCtrl(QWidget* parent) : QTabBar(parent)
{
    // Compose paints the page frame, so QTabBar's own base line is off.
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::StrongFocus);
}

QSize CSkinTabCtrl::tabSizeHint(int index) const
{
    const QFontMetrics fm(font());
    // A caption 30 pixels wide gives a tab of 46; one of 20 is held at the minimum of 40.
    const int w = std::max(fm.horizontalAdvance(tabText(index)) + 16, 40);
    return QSize(w, fm.height() + 4);
}

QRect CSkinTabCtrl::ItemRect(int index) const
{
    if (index < 0 || index >= count())
        return QRect();
    return tabRect(index).translated(kTabInset, kTabInset);
}

int CSkinTabCtrl::RowHeight() const
{
    // Without tabs the height is that of a tab in the current font, so the page area can be
    // computed before the first tab is added.
    return kTabInset + (count() > 0 ? tabSizeHint(0).height() : QFontMetrics(font()).height() + 4);
}

// With a row height of 22, a control of 300 × 200 at (0, 0) leaves a page of 292 × 170 at (4, 26),
// 4 pixels clear of the other edges.
QRect CSkinTabCtrl::AdjustRect(const QRect& controlRect) const
{
    return QRect(controlRect.x() + 4, controlRect.y() + RowHeight() + 4, controlRect.width() - 8,
                 controlRect.height() - RowHeight() - 8);
}

void CSkinTabCtrl::Part(int dx, int dy, int sx, int sy, int sw, int sh, int dw, int dh)
{
    // A small control makes stretched lengths zero or negative, such as W - 5 at a width of 4;
    // such pieces are left out.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    CDibBltParam param;
    param.dwFlags = DBF_KEY | DBF_SCALE;
    param.crKey = GetWidgetHost().GetTransparentColor(m_Skin);
    param.nOpacity = 10000;
    param.nWidth = dw;
    param.nHeight = dh;
    m_Skin.Blt(m_Surface, dx, dy, sx, sy, sw, sh, &param);
}

// Five pieces make a tab: two upper corners at their own size, two sides stretched in height and a
// middle stretched in width.
void CSkinTabCtrl::DrawTab(const QRect& r, bool selected)
{
    const int L = r.x();
    const int T = r.y();
    const int R = r.x() + r.width();
    const int w = r.width();
    const int h = r.height();
    // The selected face lies at the skin's top; the others 2 pixels lower and
    // 2 pixels shorter.
    const int sx = selected ? 0 : 64;
    const int top = selected ? 0 : 2;
    const int edge = selected ? 22 : 20;
    const int body = selected ? 24 : 22;
    Part(L, T, sx, top, 2, 2, 2, 2);
    // A low tab cuts the source instead of squeezing it: selected with h = 20, 18 rows go to 18,
    // while h = 30 stretches 22 rows to 28.
    Part(L, T + 2, sx, top + 2, 2, std::min(h - 2, edge), 2, h - 2);
    Part(L + 2, T, sx + 2, top, 60, std::min(h, body), w - 4, h);
    Part(R - 2, T, sx + 62, top, 2, 2, 2, 2);
    Part(R - 2, T + 2, sx + 62, top + 2, 2, std::min(h - 2, edge), 2, h - 2);
}

// False means that there is no surface to show. Without the skin the result is still true: the
// captions then appear on the bare underlay, and the next call tries to load the skin again.
bool CSkinTabCtrl::Compose()
{
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return false;
    // The surface is kept between paints and rebuilt only when the size changes.
    if (m_Surface.IsValid() && (m_Surface.GetWidth() != W || m_Surface.GetHeight() != H))
        m_Surface.Destroy();
    if (!m_Surface.IsValid() && !m_Surface.Create(W, H, 16, GetWidgetHost().GetAppPalette()))
        return false;

    // The tabs stand on what the sheet paints beneath them.
    ComposeUnderlay(this, m_Surface);
    if (!m_Skin.IsValid() && !LoadModuleBitmap16(kSkinPicture, m_Skin))
        return true;

    // The page frame, from the bottom of the tab row down.
    const int e = count() > 0 ? ItemRect(0).bottom() + 1 : RowHeight();
    // Eight pieces surround the page, whose middle keeps the underlay. Corners keep their size and
    // edges stretch: W - 5 leaves 2 pixels for the left corner and 3 for the right.
    Part(0, e, 0, 25, 2, 2, 2, 2);
    Part(2, e, 2, 25, 155, 2, W - 5, 2);
    Part(W - 3, e, 157, 25, 3, 2, 3, 2);
    Part(0, e + 2, 0, 27, 2, 156, 2, H - e - 5);
    Part(W - 3, e + 2, 157, 27, 3, 156, 3, H - e - 5);
    Part(0, H - 3, 0, 183, 2, 3, 2, 3);
    Part(2, H - 3, 2, 183, 155, 3, W - 5, 3);
    Part(W - 3, H - 3, 157, 183, 3, 3, 3, 3);

    const int selected = currentIndex();
    for (int i = 0; i < count(); ++i)
    {
        if (i != selected)
            DrawTab(ItemRect(i), false);
    }
    // Drawn last, because it is 2 pixels larger on each side and has to cover its neighbours'
    // edges and the frame's top edge below it.
    if (selected >= 0)
        DrawTab(ItemRect(selected).adjusted(-2, -2, 2, 2), true);
    return true;
}

void CSkinTabCtrl::paintEvent(QPaintEvent*)
{
    if (!Compose())
        return;
    QPainter painter(this);
    DrawSurface(painter, QPoint(0, 0), m_Surface);

    // The captions in the sheet's font: the other tabs centred in their
    // rectangles, the selected one 2 pixels to the left within its rectangle
    // less one pixel at the right and bottom.
    painter.setFont(parentWidget() ? parentWidget()->font() : font());
    painter.setPen(SysQColor(kColorBtnText));
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    const int selected = currentIndex();
    for (int i = 0; i < count(); ++i)
    {
        if (i != selected)
            painter.drawText(ItemRect(i), flags, tabText(i));
    }
    if (selected >= 0)
    {
        const QRect text = ItemRect(selected).adjusted(0, 0, -1, -1);
        painter.drawText(text.translated(-2, 0), flags, tabText(selected));
        if (hasFocus())
        {
            QPen pen(SysQColor(kColorBtnText), 1, Qt::DotLine);
            painter.setPen(pen);
            // A one-pixel pen puts the right and bottom lines one pixel beyond the rectangle's
            // size, hence the further pixel taken off.
            painter.drawRect(text.adjusted(0, 0, -1, -1));
        }
    }
}

void CSkinTabCtrl::focusInEvent(QFocusEvent* event)
{
    QTabBar::focusInEvent(event);
    // paintEvent draws the focus rectangle, so a change of focus needs a repaint.
    update();
}

void CSkinTabCtrl::focusOutEvent(QFocusEvent* event)
{
    QTabBar::focusOutEvent(event);
    update();
}

void CSkinTabCtrl::mousePressEvent(QMouseEvent* event)
{
    QMouseEvent shifted = Shifted(event);
    QTabBar::mousePressEvent(&shifted);
    // QTabBar accepts or ignores the copy, so its answer is carried over to the real event, where
    // Qt looks for it.
    event->setAccepted(shifted.isAccepted());
}

void CSkinTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QMouseEvent shifted = Shifted(event);
    QTabBar::mouseMoveEvent(&shifted);
    event->setAccepted(shifted.isAccepted());
}

void CSkinTabCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QMouseEvent shifted = Shifted(event);
    QTabBar::mouseReleaseEvent(&shifted);
    event->setAccepted(shifted.isAccepted());
}
