/*
 * Paints a woven cloth at three table sizes and converts the SVG backgrounds of a system folder
 * into JPEG files at the largest of those sizes. Both kinds end in Save, which receives one
 * finished image at a time. The cloth comes first, and the first failed write ends the run,
 * leaving the files already written in the folder. If the system folder is absent or empty, the
 * list of names is empty and the run still succeeds with the cloth alone.
 */
#include "modules/graphics/generator/Backgrounds.h"
#include "modules/graphics/generator/ArtContext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gfxgen
{
namespace
{
const QString kBackgroundDir = QStringLiteral("/usr/share/kmahjongglib/backgrounds/");

// Baize: a green cloth with a fine woven grain and a soft light in the middle.
QImage Felt(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    CNoise noise(0x7e17u + static_cast<uint32_t>(width));
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double reach = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < height; ++y)
    {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
        {
            // Distance from the centre over half the diagonal: 0 in the middle, 1 at pixel (0, 0).
            // The light falls from 1.08 to 0.70, so green goes from 121 to 78 before weave and
            // grain.
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / reach;
            const double light = 1.08 - 0.38 * d * d;
            // The weave: alternate threads a shade apart, plus grain.
            const int weave = ((x + y) % 3 == 0 ? 3 : 0) - ((x - y + 3000) % 4 == 0 ? 2 : 0);
            // One draw serves all three channels, so the grain shifts brightness more than hue.
            const int grain = noise.Around(4);
            const int g = static_cast<int>(std::lround(112 * light)) + weave + grain;
            const int r = static_cast<int>(std::lround(14 * light)) + grain / 2;
            const int b = static_cast<int>(std::lround(50 * light)) + weave / 2 + grain / 2;
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

bool Save(const QImage& image, const QString& path)
{
    // Written beside the target and renamed over it, so a reader never sees
    // half a picture.
    const QString temporary = path + QStringLiteral(".part");
    // The format is named because the .part suffix tells QImage nothing about it.
    if (!image.save(temporary, "JPG", 90))
        return false;
    // QFile::rename does not replace an existing file, so the old picture has to go first.
    QFile::remove(path);
    return QFile::rename(temporary, path);
}
} // namespace

bool WriteBackgrounds(const std::string& folder)
{
    const QString dir = QString::fromStdString(folder);
    if (!QDir().mkpath(dir))
        return false;
    struct Size
    {
        const char* name;
        int width;
        int height;
    };
    const Size sizes[3] = {{"Wall_00l.jpg", 944, 704}, {"Wall_00m.jpg", 760, 540}, {"Wall_00s.jpg", 640, 480}};
    for (const Size& s : sizes)
    {
        if (!Save(Felt(s.width, s.height), dir + QLatin1Char('/') + QString::fromLatin1(s.name)))
        {
            std::fprintf(stderr, "tvgfxgen: cannot write %s\n", s.name);
            return false;
        }
    }
    const QStringList files = QDir(kBackgroundDir).entryList({QStringLiteral("*.svgz")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
    {
        QSvgRenderer svg(kBackgroundDir + file);
        if (!svg.isValid())
            continue;
        QImage image(944, 704, QImage::Format_RGB32);
        // A new QImage is uninitialised; black shows wherever the drawing is transparent.
        image.fill(Qt::black);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&p, QRectF(image.rect()));
        }
        // Five is the length of ".svgz": "a.svgz" becomes "a.jpg".
        if (!Save(image, dir + QLatin1Char('/') + file.chopped(5) + QStringLiteral(".jpg")))
            return false;
    }
    return true;
}
} // namespace gfxgen
