/*
 * Supplies what the picture painters share: the loaded tile designs, the two font families, blank
 * transparent images, and helpers for paper grounds, centred text and buttons. Painters usually
 * start from a blank image and draw on it with these helpers. Random detail comes from a seeded
 * CNoise, so the same seed and area give the same grain and fibres.
 */
#include "modules/graphics/generator/ArtContext.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace gfxgen
{
// Design(index) follows the order of gfx::TileDesigns(). The length is passed along because a
// string_view need not end in a null.
CArtContext::CArtContext()
{
    for (std::string_view name : gfx::TileDesigns())
        m_designs.push_back(std::make_unique<CTileSet>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
}

QFont CArtContext::Gothic(int pixelSize, bool bold)
{
    // The size is set in pixels, not points, so it does not depend on the screen's resolution.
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
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    return image;
}

QImage NewPicture(const gfx::Picture& picture) { return NewImage(picture.width, picture.height); }

void PaintPaper(QImage& image, const QRect& area, QColor base, uint32_t seed)
{
    CNoise noise(seed);
    // Clipping to the image is needed because the loop writes through raw row pointers. An area
    // wholly outside leaves nothing to paint.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
    {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
        {
            // One offset from -3 to 3 goes to all three channels, so the grain changes brightness
            // and hardly the hue.
            const int d = noise.Around(3);
            row[x] = qRgb(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                          std::clamp(base.blue() + d, 0, 255));
        }
    }
    // Fibres: short soft strokes, a little lighter or darker than the ground.
    QPainter p(&image);
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing);
    // One fibre for every 900 pixels: an area of 300 x 150 gets 50.
    const int fibres = r.width() * r.height() / 900;
    for (int i = 0; i < fibres; ++i)
    {
        // Every draw advances the same sequence, so adding, dropping or reordering one changes all
        // the fibres after it.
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
    // The default QColor() is invalid and means no shadow. The shadow goes first so that the text
    // covers it.
    if (shadow.isValid())
    {
        p.setPen(shadow);
        p.drawText(rect.translated(1, 1), Qt::AlignCenter, text);
    }
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, text);
}

void PaintPaperButton(QPainter& p, const QRectF& cell, const QString& caption, int state, int fontSize)
{
    const QColor frame(0x7d, 0x70, 0x5c);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel frame on pixel centres, which keeps it sharp under
    // antialiasing.
    const QRectF body = cell.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    if (state == 1)
    {
        g.setColorAt(0, QColor(0xc9, 0xc0, 0xad));
        g.setColorAt(1, QColor(0xe4, 0xdd, 0xcd));
    }
    else if (state == 2)
    {
        g.setColorAt(0, QColor(0xea, 0xe6, 0xdd));
        g.setColorAt(1, QColor(0xde, 0xd9, 0xce));
    }
    else
    {
        g.setColorAt(0, QColor(0xfe, 0xfc, 0xf6));
        g.setColorAt(0.5, QColor(0xf0, 0xea, 0xdc));
        g.setColorAt(1, QColor(0xd8, 0xcf, 0xbc));
    }
    p.setPen(QPen(state == 2 ? QColor(0xae, 0xa6, 0x98) : frame, 1.0));
    p.setBrush(g);
    p.drawRoundedRect(body, 4, 4);
    if (state == 3)
    {
        p.setPen(QPen(QColor(0x2c, 0x4a, 0x7e), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
    // A pressed caption moves one pixel down and right, along with the reversed shading.
    const QRectF text = state == 1 ? cell.translated(1, 1) : cell;
    const QColor ink = state == 2 ? QColor(0xa4, 0x9c, 0x8e) : QColor(0x2b, 0x2a, 0x28);
    // A disabled caption loses its bold weight and gets a pale shadow; the other states have none.
    DrawCentred(p, text, caption, CArtContext::Gothic(fontSize, state != 2), ink,
                state == 2 ? QColor(0xfa, 0xf8, 0xf2) : QColor());
    p.restore();
}
} // namespace gfxgen
