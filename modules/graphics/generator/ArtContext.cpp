#include "modules/graphics/generator/ArtContext.h"

#include <QPainter>

#include <algorithm>

namespace gfxgen
{
CArtContext::CArtContext()
{
    for (std::string_view name : gfx::TileDesigns())
        m_designs.push_back(std::make_unique<CTileSet>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
}

QFont CArtContext::Gothic(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont CArtContext::Mincho(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Noto Serif CJK JP"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QImage NewImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage NewPicture(const gfx::Picture& picture) { return NewImage(picture.width, picture.height); }

void PaintPaper(QImage& image, const QRect& area, QColor base, uint32_t seed)
{
    CNoise noise(seed);
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
    {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
        {
            const int d = noise.Around(3);
            row[x] = qRgb(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                          std::clamp(base.blue() + d, 0, 255));
        }
    }
    // Fibres: short soft strokes, a little lighter or darker than the ground.
    QPainter p(&image);
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing);
    const int fibres = r.width() * r.height() / 900;
    for (int i = 0; i < fibres; ++i)
    {
        const double x = r.left() + noise.Next() % std::max(1, r.width());
        const double y = r.top() + noise.Next() % std::max(1, r.height());
        const double len = 6 + noise.Next() % 18;
        const double dx = (noise.Next() % 200 - 100) / 100.0;
        const double dy = (noise.Next() % 200 - 100) / 100.0;
        const bool light = noise.Next() % 2 == 0;
        QColor c = light ? base.lighter(106) : base.darker(107);
        c.setAlpha(90);
        p.setPen(QPen(c, 0.8));
        p.drawLine(QPointF(x, y), QPointF(x + dx * len, y + dy * len * 0.5));
    }
}

void DrawCentred(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, QColor colour,
                 QColor shadow)
{
    p.setFont(font);
    if (shadow.isValid())
    {
        p.setPen(shadow);
        p.drawText(rect.translated(1, 1), Qt::AlignCenter, text);
    }
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, text);
}
} // namespace gfxgen
