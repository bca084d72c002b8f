#include "shell/ProgramCursors.h"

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

// A round badge with a character beside the arrow: the help mark (a
// question mark in indigo) and the countdown digits (in vermilion).
void DrawBadge(QPainter& p, const QRectF& disc, const QColor& colour, const QString& text)
{
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(colour);
    p.drawEllipse(disc);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter, text);
}

// A hand gripping a tile by its top edge, for dragging: the back of the
// hand, four fingers curled over the tile and the thumb at its side.
void DrawDragHand(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tile: an ivory face with a dot, its blue back below.
    p.setBrush(QColor(0xf8, 0xf4, 0xe8));
    p.drawRoundedRect(QRectF(9.5, 12.5, 15, 18), 2, 2);
    p.setBrush(QColor(0x1f, 0x5a, 0x8c));
    p.drawRect(QRectF(9.5, 26.5, 15, 4));
    p.setBrush(QColor(0xc8, 0x32, 0x28));
    p.drawEllipse(QPointF(17, 20.5), 3, 3);
    // The hand, skin-toned.
    const QColor skin(0xf6, 0xd2, 0xb0);
    p.setBrush(skin);
    p.drawRoundedRect(QRectF(7.5, 1.5, 19, 10), 4, 4);
    QPainterPath thumb;
    thumb.moveTo(8.5, 5);
    thumb.cubicTo(3.5, 7, 3.5, 13, 7.5, 17);
    thumb.cubicTo(9.5, 18.5, 11.5, 16, 10.5, 13);
    thumb.lineTo(10.5, 8);
    p.drawPath(thumb);
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(10.5 + 4 * i, 7.5, 4, 8.5), 2, 2);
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
                DrawBadge(p, QRectF(14, 12, 14, 14), QColor(0x2c, 0x4a, 0x7e), QStringLiteral("?"));
            else if (id >= 907 && id <= 911)
                DrawBadge(p, QRectF(13, 12, 16, 16), QColor(0xc8, 0x32, 0x28), QString::number(id - 906));
        }
    }
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}
