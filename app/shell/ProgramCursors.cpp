#include "app/shell/ProgramCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{
constexpr int kSize = 32;

QPainterPath ArrowPath()
{
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 18);
    arrow.lineTo(5.5, 14);
    arrow.lineTo(8.5, 21);
    arrow.lineTo(11, 20);
    arrow.lineTo(8, 13);
    arrow.lineTo(13.5, 13);
    arrow.closeSubpath();
    return arrow;
}

void DrawArrow(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(ArrowPath());
}

// The help mark beside the arrow: a question mark in a small indigo disc.
void DrawHelpMark(QPainter& p)
{
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(QColor(0x2c, 0x4a, 0x7e));
    p.drawEllipse(QRectF(14, 12, 14, 14));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(14, 12, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
}

// A hand closed over a tile, for dragging.
void DrawDragHand(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(0xf8, 0xf4, 0xe8));
    p.drawRoundedRect(QRectF(8.5, 10.5, 14, 18), 2, 2);
    p.setBrush(QColor(0x1f, 0x5a, 0x8c));
    p.drawRect(QRectF(8.5, 24.5, 14, 4));
    p.setBrush(Qt::white);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(5.5, 3.5, 20, 11), 5, 5);
    p.drawPath(hand);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(10.5 + 5 * i, 4), QPointF(10.5 + 5 * i, 9));
}

// A countdown digit in a round badge beside the arrow.
void DrawCount(QPainter& p, int n)
{
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(QColor(0xc8, 0x32, 0x28));
    p.drawEllipse(QRectF(13, 12, 16, 16));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(13, 12, 16, 16), Qt::AlignCenter, QString::number(n));
}
} // namespace

std::optional<QCursor> MakeProgramCursor(int id)
{
    if (id < 904 || id > 912)
        return std::nullopt;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPoint hotSpot(1, 1);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        if (id == 905)
        {
            DrawDragHand(p);
            hotSpot = QPoint(15, 8);
        }
        else
        {
            DrawArrow(p);
            if (id == 904 || id == 912)
                DrawHelpMark(p);
            else if (id >= 907 && id <= 911)
                DrawCount(p, id - 906);
        }
    }
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}
