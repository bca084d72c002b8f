/*
 * Turns installed SVG tile sets into flat face pictures of any size. The constructor looks a set
 * up by name, reads its measurements and loads the drawing; only if all that succeeds is the set
 * marked valid. Face then scales the blank tile so that its face area fills the picture and lays
 * the kind's symbol over it, inked red on request. A set that is not valid yields transparent
 * pictures.
 */
#include "modules/graphics/generator/TileSet.h"

#include <QFile>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace gfxgen
{
namespace
{
const QString kTileSetDir = QStringLiteral("/usr/share/kmahjongglib/tilesets/");

// Inks a face red: dark strokes become a deep vermilion, light areas stay.
void InkRed(QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            // Skipping clear pixels also keeps the divisions by alpha below from dividing by zero.
            if (a == 0)
                continue;
            // Premultiplied: bring back the colour before measuring it.
            const double r = qRed(p) * 255.0 / a;
            const double g = qGreen(p) * 255.0 / a;
            const double b = qBlue(p) * 255.0 / a;
            const double light = std::clamp((0.30 * r + 0.59 * g + 0.11 * b) / 255.0, 0.0, 1.0);
            // The power pulls middle tones towards the ink: lightness 0.5 becomes about 0.33, so
            // an opaque mid grey turns into (228, 100, 108). Black becomes (214, 24, 36) and white
            // stays white.
            const double t = std::pow(light, 1.6);
            const int nr = static_cast<int>(std::lround((214 + (255 - 214) * t) * a / 255.0));
            const int ng = static_cast<int>(std::lround((24 + (255 - 24) * t) * a / 255.0));
            const int nb = static_cast<int>(std::lround((36 + (255 - 36) * t) * a / 255.0));
            row[x] = qRgba(nr, ng, nb, a);
        }
    }
}
} // namespace

CTileSet::CTileSet(const QString& name) : m_name(name)
{
    const QString base = kTileSetDir + name;
    if (!QFile::exists(base + QStringLiteral(".svgz")))
        return;
    QSettings desktop(base + QStringLiteral(".desktop"), QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("KMahjonggTileset"));
    m_tileW = desktop.value(QStringLiteral("TileWidth"), 96).toDouble();
    m_tileH = desktop.value(QStringLiteral("TileHeight"), 116).toDouble();
    m_faceW = desktop.value(QStringLiteral("TileFaceWidth"), 69).toDouble();
    m_faceH = desktop.value(QStringLiteral("TileFaceHeight"), 89).toDouble();
    m_svg = std::make_unique<QSvgRenderer>(base + QStringLiteral(".svgz"));
    // Face divides by the face width and height and relies on the bounds of TILE_1, so a set
    // lacking any of these must not count as valid.
    m_valid = m_svg->isValid() && m_svg->elementExists(QStringLiteral("TILE_1")) && m_faceW > 0 && m_faceH > 0;
}

QString CTileSet::ElementOf(int kind)
{
    // Indexed by kind - 27, in the order east, south, west, north; the set numbers its winds
    // differently.
    static const char* const kWinds[] = {"WIND_3", "WIND_2", "WIND_4", "WIND_1"};
    if (kind < 9)
        return QStringLiteral("CHARACTER_%1").arg(kind + 1);
    if (kind < 18)
        return QStringLiteral("ROD_%1").arg(kind - 8);
    if (kind < 27)
        return QStringLiteral("BAMBOO_%1").arg(kind - 17);
    if (kind < 31)
        return QString::fromLatin1(kWinds[kind - 27]);
    // Kinds are not range-checked here; callers must stay within 0 to 33.
    return QStringLiteral("DRAGON_%1").arg(kind - 30);
}

QImage CTileSet::Face(int kind, bool red, QSize size) const
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (!m_valid)
        return out;

    // The blank tile holds its face in the top-right corner (the sides and
    // the shadow lie left and below); it is scaled so that exactly that face
    // fills the picture.
    const double sx = size.width() / m_faceW;
    const double sy = size.height() / m_faceH;
    const QRectF tileBounds = m_svg->boundsOnElement(QStringLiteral("TILE_1"));
    // With a tile 96 wide, a face 69 wide and a picture 24 wide, the tile is drawn from about -9.4
    // to 24: the side falls off the left and the face fills the width.
    const QRectF target(-(tileBounds.width() - m_faceW) * sx, 0, tileBounds.width() * sx, tileBounds.height() * sy);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        m_svg->render(&p, QStringLiteral("TILE_1"), target);
    }

    // The face element is drawn at the face's size, supersampled for sharp
    // small pictures.
    const int scale = 4;
    QImage face(size * scale, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    {
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        m_svg->render(&p, ElementOf(kind), QRectF(0, 0, face.width(), face.height()));
    }
    // Inked before it is laid over the blank, so the tile body keeps its own colour.
    if (red)
        InkRed(face);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size),
                face.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return out;
}
} // namespace gfxgen
