/*
 * Draws a row of eight icons standing for a value and lets mouse and arrow keys change it. The
 * value is kept reversed in m_nPosition, which Compose uses to choose each icon's cell. Create
 * must run before the icons can appear; until then painting falls back to a plain fill. SetValue
 * only repaints, while the mouse and key handlers also emit Changed.
 */
#include "chareditor/IconGauge.h"

#include "picture/SysColor.h"
#include "widgets/PaintedButton.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{
// The two icon cells in the button graphic.
constexpr int kValidRow = 121;
constexpr int kBeforeRow = 137;
} // namespace

CIconGauge::CIconGauge(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

bool CIconGauge::Create(const CDibPalette* palette, const CDibSurface* icons, const CDibPicture* background)
{
    // Both pictures are borrowed and read again at each painting, so they must outlive the gauge.
    m_pIcons = icons;
    m_pBackground = background;
    if (width() < kIconCount * kIconWidth || height() < kIconHeight)
        setFixedSize(kIconCount * kIconWidth, kIconHeight);
    m_Surface.Destroy();
    // Icons of more than 8 bits set the depth of the surface; missing, invalid or shallower ones
    // give 16.
    const int depth = icons && icons->IsValid() && icons->GetBitCount() > 8 ? icons->GetBitCount() : 16;
    m_Surface.Create(width(), height(), depth, palette);
    update();
    return m_Surface.IsValid();
}

void CIconGauge::SetValue(int value)
{
    // Value 3 is stored as position 5, and GetValue turns it back with 8 - 5. The value is not
    // clamped here; the input handlers keep to 0-7 themselves.
    m_nPosition = kIconCount - value;
    update();
}

void CIconGauge::Compose()
{
    if (!m_Surface.IsValid())
        return;
    if (m_pBackground)
        ComposeUnderlay(this, m_Surface);
    else
        FillButtonFace(m_Surface);
    if (!m_pIcons || !m_pIcons->IsValid())
        return;
    const uint32_t key = GetWidgetHost().GetTransparentColor(*m_pIcons);
    // Icon i stands at column kIconCount - 1 - i: the icons of the hands before the first valid one
    // (i >= position) fill the leftmost columns.
    for (int i = 0; i < kIconCount; ++i)
    {
        // Icon 7 lands at x = 2 and icon 0 at 142, each two pixels into its column. With position
        // 5, icons 5, 6 and 7 take kBeforeRow and stand at 42, 22 and 2, the three leftmost
        // columns.
        const int x = (kIconCount - i) * kIconWidth - 18;
        const int row = i < m_nPosition ? kValidRow : kBeforeRow;
        m_pIcons->BltKeyed(m_Surface, x, 0, 0, row, kIconWidth, kIconHeight, key);
    }
}

void CIconGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Compose();
    if (m_Surface.IsValid())
        DrawSurface(painter, QPoint(0, 0), m_Surface);
    else
        painter.fillRect(rect(), SysQColor(kColorBtnFace));
    if (!isEnabled())
    {
        QColor veil = SysQColor(kColorBtnFace);
        veil.setAlpha(110);
        painter.fillRect(rect(), veil);
    }
    if (hasFocus())
        DrawFocusRect(painter, rect());
}

void CIconGauge::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // A click at x = 65 gives 65 / 20 = 3. The bounds matter when the gauge is wider than its
    // icons or the position is negative.
    const int column = std::min(static_cast<int>(event->position().x()) / kIconWidth, kIconCount - 1);
    SetValue(std::max(column, 0));
    emit Changed();
}

void CIconGauge::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    if (event->key() == Qt::Key_Right)
        step = 1;
    else if (event->key() == Qt::Key_Left)
        step = -1;
    if (step == 0)
    {
        QWidget::keyPressEvent(event);
        return;
    }
    const int next = GetValue() + step;
    // At either end the key is used up without a change, so Changed is not sent.
    if (next < 0 || next > kIconCount - 1)
        return;
    SetValue(next);
    emit Changed();
}

void CIconGauge::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CIconGauge::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
