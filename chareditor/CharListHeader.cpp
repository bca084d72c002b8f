/*
 * Draws the row of sort headers above a character list and turns a left press into a HeaderDown
 * signal with the column's key. One table of places drives the creation, position and source
 * rectangle of the child pictures, which are all cut from one shared bitmap. The children let the
 * mouse through, so this widget does the hit test itself and keeps the pressed key until Release
 * puts the normal picture back.
 */
#include "chareditor/CharListHeader.h"

#include "chareditor/CharListBox.h"
#include "widgets/ControlId.h"
#include "widgets/PictureStatic.h"
#include "widgets/WidgetHost.h"

#include <QMouseEvent>

namespace
{
constexpr unsigned kHeaderBitmap = 192;

struct HeaderPlace
{
    int id;
    int x, width;         // in the header row, from the list's left edge
    int sourceX, sourceY; // the normal picture; the pressed one lies 40 pixels lower
};

// Name, rating, results, games, sex, age, then the filler over the scroll bar.
constexpr std::array<HeaderPlace, CCharListHeader::kHeaderCount + 1> kPlaces = {{
    {1008, 50, 112, 0, 20},
    {1601, 162, 30, 0, 0},
    {1602, 192, 40, 30, 0},
    {1603, 232, 30, 70, 0},
    {1604, 262, 30, 100, 0},
    {1605, 292, 26, 130, 0},
    {1606, 318, 18, 112, 20},
}};
constexpr int kHeaderHeight = 20;
} // namespace

CCharListHeader::CCharListHeader(QWidget* parent) : QWidget(parent)
{
    if (const platform::CResourceModule* module = GetWidgetHost().GetGraphicsModule())
        m_Picture.LoadResource(kHeaderBitmap, *module, GetWidgetHost().GetAppPalette());
    for (std::size_t i = 0; i < kPlaces.size(); ++i)
    {
        m_pHeaders[i] = new CPictureStatic(this);
        SetControlId(m_pHeaders[i], kPlaces[i].id);
        m_pHeaders[i]->setGeometry(kPlaces[i].x, 0, kPlaces[i].width, kHeaderHeight);
        m_pHeaders[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        ShowHeader(static_cast<int>(i), false);
    }
    // The last place ends the row: 318 + 18 = 336 pixels, the width from which the management
    // dialog sizes its list.
    setFixedSize(kPlaces.back().x + kPlaces.back().width, kHeaderHeight);
}

void CCharListHeader::ShowHeader(int key, bool pressed)
{
    const HeaderPlace& place = kPlaces[static_cast<std::size_t>(key)];
    // For key 1 held down the source is y 0 + 40, so the 30 x 20 piece at (0, 40). Without a valid
    // bitmap the piece gets a null picture.
    m_pHeaders[static_cast<std::size_t>(key)]->Setup(
        GetWidgetHost().GetAppPalette(), m_Picture.IsValid() ? &m_Picture : nullptr,
        QRect(place.sourceX, place.sourceY + (pressed ? 40 : 0), place.width, kHeaderHeight));
}

int CCharListHeader::HitTest(const QPoint& at) const
{
    // The filler, index 6, lies outside this loop, so a press on it counts as no header.
    for (int key = 0; key < kHeaderCount; ++key)
    {
        if (m_pHeaders[static_cast<std::size_t>(key)]->geometry().contains(at))
            return key;
    }
    return -1;
}

void CCharListHeader::mousePressEvent(QMouseEvent* event)
{
    const int key = event->button() == Qt::LeftButton ? HitTest(event->position().toPoint()) : -1;
    if (key < 0)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    // The signal goes out before m_nPressed changes, so a directly connected slot still reads the
    // previous state from GetPressed. Release then restores a header still shown pressed, which
    // keeps at most one down.
    emit HeaderDown(key);
    Release();
    m_nPressed = key;
    ShowHeader(key, true);
}

// Qt delivers the second of two quick presses as a double click; forwarding it lets fast clicking
// sort on each press.
void CCharListHeader::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CCharListHeader::mouseReleaseEvent(QMouseEvent* event)
{
    Release();
    QWidget::mouseReleaseEvent(event);
}

void CCharListHeader::Release()
{
    if (m_nPressed >= 0)
        ShowHeader(m_nPressed, false);
    m_nPressed = -1;
}
