#include "modules/graphics/generator/AppIcon.h"

#include "modules/graphics/generator/ArtContext.h"
#include "modules/graphics/generator/TileArt.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace gfxgen
{
namespace
{
// The icon is drawn on a grid of this many units and scaled to each size.
constexpr double kGrid = 256.0;

void PaintFelt(QPainter& p)
{
    const QRectF square(12, 12, kGrid - 24, kGrid - 24);
    QRadialGradient light(square.center(), kGrid * 0.7);
    light.setColorAt(0, QColor(0x1c, 0x86, 0x45));
    light.setColorAt(1, QColor(0x0a, 0x4a, 0x26));
    p.setPen(QPen(QColor(0x06, 0x2e, 0x18), 4));
    p.setBrush(light);
    p.drawRoundedRect(square, 44, 44);
}

// A standing tile seen from the front: its face (or back) above the ivory and
// lacquer of its body.
void PaintTile(QPainter& p, const QRectF& r, bool faceUp)
{
    const double radius = r.width() * 0.14;
    const QRectF body = r.adjusted(0, r.height() * 0.06, 0, 0);
    // The lacquered base shows below the face.
    p.setPen(QPen(QColor(0x0c, 0x2a, 0x44), 3));
    p.setBrush(kTileBack.darker(115));
    p.drawRoundedRect(body, radius, radius);
    const QRectF face = r.adjusted(0, 0, 0, -r.height() * 0.12);
    if (faceUp)
    {
        QLinearGradient ivory(face.topLeft(), face.bottomRight());
        ivory.setColorAt(0, QColor(0xfb, 0xf6, 0xe8));
        ivory.setColorAt(1, QColor(0xe4, 0xdb, 0xc4));
        p.setPen(QPen(QColor(0x5a, 0x52, 0x46), 3));
        p.setBrush(ivory);
    }
    else
    {
        QLinearGradient back(face.topLeft(), face.bottomRight());
        back.setColorAt(0, kTileBack.lighter(140));
        back.setColorAt(1, kTileBack.darker(110));
        p.setPen(QPen(QColor(0x0c, 0x2a, 0x44), 3));
        p.setBrush(back);
    }
    p.drawRoundedRect(face, radius, radius);
}

// The red dragon: a plain bold mark in vermilion.
void PaintDragon(QPainter& p, const QRectF& face)
{
    QFont font = CArtContext::Mincho(static_cast<int>(face.height() * 0.72), true);
    p.setFont(font);
    p.setPen(QColor(0xc8, 0x1e, 0x1e));
    p.drawText(face.adjusted(0, -face.height() * 0.04, 0, 0), Qt::AlignCenter, QStringLiteral("中"));
}

bool SavePng(const QImage& image, const QString& path)
{
    // Written beside the target and renamed over it.
    const QString temporary = path + QStringLiteral(".part");
    if (!image.save(temporary, "PNG"))
        return false;
    QFile::remove(path);
    return QFile::rename(temporary, path);
}
} // namespace

QImage AppIcon(int size)
{
    QImage master = NewImage(static_cast<int>(kGrid), static_cast<int>(kGrid));
    {
        QPainter p(&master);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        PaintFelt(p);
        // The face-down tile behind, turned a little to the right.
        p.save();
        p.translate(150, 118);
        p.rotate(12);
        PaintTile(p, QRectF(-48, -70, 96, 140), false);
        p.restore();
        // The dragon in front, turned a little to the left.
        p.save();
        p.translate(104, 138);
        p.rotate(-8);
        const QRectF front(-52, -76, 104, 152);
        PaintTile(p, front, true);
        PaintDragon(p, front.adjusted(0, 0, 0, -front.height() * 0.12));
        p.restore();
    }
    if (size == master.width())
        return master;
    return master.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool WriteAppIcons(const std::string& folder)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    {
        const QString dir = QString::fromStdString(folder) + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) || !SavePng(AppIcon(size), dir + QStringLiteral("/tilvar.png")))
        {
            std::fprintf(stderr, "tvgfxgen: cannot write the %dx%d icon into %s\n", size, size,
                         folder.c_str());
            return false;
        }
    }
    return true;
}
} // namespace gfxgen
