/*
 * Paints and drives a fixed-size slider through an off-screen surface. SetThumb creates the
 * surface, Compose layers background, track and thumb on it, and paintEvent copies it to the
 * widget. ThumbOffset turns the value into pixels and mouseMoveEvent turns pixels back into a
 * value, both over kTravel. m_nDragOffset is -1 unless the thumb is being dragged.
 */
#include "widgets/PalSliderCtrl.h"

#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace
{
constexpr int kTravel = 50;
constexpr int kThumbLeft = 8;
constexpr int kThumbWidth = 8;
constexpr int kThumbHeight = 29;
} // namespace

CPalSliderCtrl::CPalSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    SetThumb(GetWidgetHost().GetAppPalette(), GetWidgetHost().GetButtonGraphic(), nullptr);
}

bool CPalSliderCtrl::SetThumb(const CDibPalette* palette, const CDibSurface* glyphs, const CDibPicture* background)
{
    m_pGlyphs = glyphs;
    // A null background keeps the earlier one, so the glyphs can be changed alone.
    if (background)
        m_pBackground = background;
    m_Surface.Destroy();
    // Glyphs of 8 bits or fewer, or none at all, get a 16-bit surface.
    const int depth = glyphs && glyphs->IsValid() && glyphs->GetBitCount() > 8 ? glyphs->GetBitCount() : 16;
    if (!m_Surface.Create(kWidth, kHeight, depth, palette))
        return false;
    update();
    return true;
}

void CPalSliderCtrl::ExchangePos(bool save, int& value)
{
    if (save)
        value = this->value();
    else
        setValue(value);
}

int CPalSliderCtrl::ThumbOffset() const
{
    const int range = std::abs(maximum() - minimum());
    // A zero range would divide by zero. The division truncates: 33 in 0 to 100 gives 33 * 50 /
    // 100 = 16.
    return range == 0 ? 0 : (value() - minimum()) * kTravel / range;
}

QRect CPalSliderCtrl::ThumbRect() const
{
    return QRect(ThumbOffset() + kThumbLeft, 0, kThumbWidth, kThumbHeight);
}

void CPalSliderCtrl::Compose()
{
    if (!m_Surface.IsValid())
        return;
    if (m_pBackground)
        ComposeUnderlay(this, m_Surface);
    else
        FillButtonFace(m_Surface);
    if (!m_pGlyphs || !m_pGlyphs->IsValid())
        return;
    const uint32_t key = GetWidgetHost().GetTransparentColor(*m_pGlyphs);
    const bool focused = hasFocus();
    const int f = ThumbOffset();
    // The whole track, then its lit part right of the thumb, then the thumb.
    m_pGlyphs->BltKeyed(m_Surface, 0, 0, focused ? 144 : 216, 0, kWidth, kHeight, key);
    // Starts inside the thumb and ends at the right edge: f + 11 + 61 - f = 72. The source x moves
    // along with it, so the lit part matches the track.
    m_pGlyphs->BltKeyed(m_Surface, f + 11, 0, (focused ? 0 : 72) + f + 11, 0, 61 - f, kHeight, key);
    m_pGlyphs->BltKeyed(m_Surface, f + kThumbLeft, 0, 0, 60, kThumbWidth, kThumbHeight, key);
}

void CPalSliderCtrl::paintEvent(QPaintEvent*)
{
    Compose();
    QPainter painter(this);
    if (m_Surface.IsValid())
        DrawSurface(painter, QPoint(0, 0), m_Surface);
}

void CPalSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    const QRect thumb = ThumbRect();
    if (thumb.contains(p))
    {
        // Remembers where the thumb was grabbed, 0 to 7, so it does not jump under the pointer.
        m_nDragOffset = p.x() - thumb.x();
        setSliderDown(true);
        return;
    }
    // A click beside the thumb moves it a page towards the click.
    triggerAction(p.x() < thumb.x() ? SliderPageStepSub : SliderPageStepAdd);
}

void CPalSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_nDragOffset < 0)
        return;
    const int range = maximum() - minimum();
    const int f = std::clamp(static_cast<int>(event->position().x()) - m_nDragOffset - kThumbLeft, 0, kTravel);
    // Adding half the travel rounds to the nearest value: with a range of 10, f = 13 gives (130 +
    // 25) / 50 = 3.
    setSliderPosition(minimum() + (f * range + kTravel / 2) / kTravel);
}

void CPalSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_nDragOffset < 0)
        return;
    m_nDragOffset = -1;
    setSliderDown(false);
}

void CPalSliderCtrl::focusInEvent(QFocusEvent* event)
{
    QSlider::focusInEvent(event);
    // Compose picks the track graphic by focus, so a focus change needs a repaint.
    update();
}

void CPalSliderCtrl::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    update();
}
