/*
 * Draws an engraved frame whose top edge runs through the middle of the caption's height. The
 * constructor reserves room for caption and frame through the contents margins, so a layout placed
 * on the box keeps its controls inside them.
 */
#include "widgets/TransGroupBox.h"

#include "widgets/SurfaceImage.h"
#include "picture/SysColor.h"

#include <QPainter>

CTransGroupBox::CTransGroupBox(const QString& caption, QWidget* parent) : QWidget(parent), m_strCaption(caption)
{
    const int top = QFontMetrics(font()).height();
    setContentsMargins(8, top + 2, 8, 6);
}

void CTransGroupBox::SetText(const QString& caption)
{
    m_strCaption = caption;
    update();
}

int CTransGroupBox::EnableBox(bool enable)
{
    const int was = m_bDisabled ? 1 : 0;
    m_bDisabled = !enable;
    update();
    return was;
}

void CTransGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics fm(font());
    const int W = width();
    const int H = height();
    const QRect text = fm.boundingRect(QRect(0, 0, W, H), Qt::TextShowMnemonic | Qt::AlignVCenter, m_strCaption);
    // f is both the height of the top line and the caption's indent. With a text 50 wide and 16
    // high, f = 8: the left stub ends at x = 7, the caption covers 9 to 58 and the line resumes
    // just after 60.
    const int f = text.height() / 2;
    const int c = m_strCaption.isEmpty() ? 0 : text.width();

    // Each segment leaves out its end point, as the system's line drawing does.
    auto polyline = [&painter](std::initializer_list<QPoint> points)
    {
        const QPoint* prev = nullptr;
        for (const QPoint& p : points)
        {
            if (prev)
            {
                // d is one pixel step along the segment, so p - d is the last pixel drawn; the
                // next segment draws the corner as its start. This suits the horizontal and
                // vertical segments used here.
                const QPoint d(p.x() == prev->x() ? 0 : (p.x() > prev->x() ? 1 : -1),
                               p.y() == prev->y() ? 0 : (p.y() > prev->y() ? 1 : -1));
                if (*prev != p)
                    painter.drawLine(*prev, p - d);
            }
            prev = &p;
        }
    };
    painter.setPen(SysQColor(kColorBtnShadow));
    polyline({QPoint(f - 1, f), QPoint(0, f), QPoint(0, H - 2), QPoint(W - 2, H - 2), QPoint(W - 2, f),
              QPoint(c + 2 + f, f)});
    painter.setPen(SysQColor(kColorBtnHighlight));
    polyline({QPoint(f - 1, f + 1), QPoint(1, f + 1), QPoint(1, H - 2)});
    polyline({QPoint(0, H - 1), QPoint(W - 1, H - 1), QPoint(W - 1, f)});
    polyline({QPoint(W - 3, f + 1), QPoint(c + 2 + f, f + 1)});

    const QRect at(f + 1, 0, text.width(), text.height());
    const int flags = Qt::TextShowMnemonic | Qt::AlignVCenter;
    DrawCaption(painter, at, flags, m_strCaption, IsBoxEnabled(), SysQColor(kColorBtnText));
}
