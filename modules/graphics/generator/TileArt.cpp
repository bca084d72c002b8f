// Tile pictures: the design list (242), the tile grid (355) and the tile
// picker (166); the bodies and backs are ours, the faces the tile sets'.

#include "modules/graphics/generator/TileArt.h"
#include "modules/graphics/generator/ArtContext.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace gfxgen
{
QImage TileFace(const CTileSet& set, int kind, bool red, QSize size)
{
    const QImage face = set.Face(kind, red, size);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 2.5, 2.5);
    p.setClipPath(shape);
    p.fillRect(out.rect(), QColor(0xf8, 0xf4, 0xe8));
    p.drawImage(0, 0, face);
    p.setClipping(false);
    p.setPen(QPen(QColor(0x8c, 0x82, 0x70), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 2.5, 2.5);
    return out;
}

QImage TileFaceSideways(const CTileSet& set, int kind, bool red, QSize size)
{
    const QImage upright = TileFace(set, kind, red, size.transposed());
    return upright.transformed(QTransform().rotate(-90));
}

QImage TileBack(QSize size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kTileBack.lighter(135));
    g.setColorAt(1, kTileBack.darker(120));
    p.setPen(QPen(kTileBack.darker(170), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, 2.5, 2.5);
    // A faint inset line, as on lacquered backs.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 1.5, 1.5);
    return out;
}

void PaintTileEdge(QPainter& p, const QRect& r, QColor top, QColor base)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const int split = r.height() * 5 / 9;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r).adjusted(0, -3, 0, 0), 2.5, 2.5);
    p.setClipRect(r);
    p.setClipPath(shape, Qt::IntersectClip);
    QLinearGradient g(r.left(), r.top(), r.left(), r.top() + split);
    g.setColorAt(0, top);
    g.setColorAt(1, top.darker(112));
    p.fillRect(QRect(r.left(), r.top(), r.width(), split), g);
    QLinearGradient b(r.left(), r.top() + split, r.left(), r.bottom());
    b.setColorAt(0, base.lighter(115));
    b.setColorAt(1, base.darker(130));
    p.fillRect(QRect(r.left(), r.top() + split, r.width(), r.height() - split), b);
    p.setClipping(false);
    p.setPen(QPen(QColor(0x5a, 0x52, 0x46), 1.0));
    p.setBrush(Qt::NoBrush);
    p.setClipRect(r);
    p.drawPath(QTransform::fromTranslate(0.5, 0.5).map(shape).translated(0, -1));
    p.restore();
}

void PaintHatch(QPainter& p, const QRect& r, QColor colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (((x + y) & 1) == 0)
                p.fillRect(QRect(x, y, 1, 1), colour);
}

namespace
{
// The tiles that show a design in the design list.
constexpr int kPreviewUpright = 33; // red dragon
constexpr int kPreviewLying = 13;   // five of circles

QImage PaintDesignList(const CArtContext& art, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    const gfx::Rect upright = gfx::RegionOf(picture.id, "upright");
    const gfx::Rect uprightEdge = gfx::RegionOf(picture.id, "upright_edge");
    const gfx::Rect lying = gfx::RegionOf(picture.id, "lying");
    const gfx::Rect lyingEdge = gfx::RegionOf(picture.id, "lying_edge");
    for (int d = 0; d < art.DesignCount(); ++d)
    {
        const int dy = d * gfx::kDesignBand;
        const CTileSet& set = art.Design(d);
        p.drawImage(upright.x, upright.y + dy, TileFace(set, kPreviewUpright, false, QSize(upright.w, upright.h)));
        PaintTileEdge(p, QRect(uprightEdge.x, uprightEdge.y + dy, uprightEdge.w, uprightEdge.h));
        p.drawImage(lying.x, lying.y + dy,
                    TileFaceSideways(art.Design(d), kPreviewLying, false, QSize(lying.w, lying.h)));
        PaintTileEdge(p, QRect(lyingEdge.x, lyingEdge.y + dy, lyingEdge.w, lyingEdge.h));
    }
    return image;
}

QImage PaintTileGrid(const CArtContext& art, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    for (int k = 0; k < CTileSet::kKindCount; ++k)
        p.drawImage((k % 9) * 24, (k / 9) * 28, TileFace(art.Design(0), k, false, QSize(24, 28)));
    PaintHatch(p, QRect(QPoint(gfx::RegionOf(picture.id, "mark").x, gfx::RegionOf(picture.id, "mark").y),
                        QSize(24, 28)),
               QColor(0x20, 0x20, 0x28));
    return image;
}

QImage PaintTilePicker(const CArtContext& art, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    const CTileSet& set = art.Design(0);
    const unsigned id = picture.id;
    const gfx::Rect sideways = gfx::RegionOf(id, "sideways");
    for (int k = 0; k < CTileSet::kKindCount; ++k)
    {
        const QImage face = TileFace(set, k, false, QSize(24, 28));
        p.drawImage((k % 9) * 24, (k / 9) * 32, face);
        // The alternate face: the same tile in a warm highlight.
        QImage alt = face;
        {
            QPainter q(&alt);
            q.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            q.fillRect(alt.rect(), QColor(0xff, 0xc8, 0x40, 70));
        }
        p.drawImage((k % 9) * 24, (k / 9) * 32 + 128, alt);
        p.drawImage(sideways.x + (k % 9) * 32, sideways.y + (k / 9) * 24,
                    TileFaceSideways(set, k, false, QSize(32, 24)));
    }
    const gfx::Rect down = gfx::RegionOf(id, "face_down");
    p.drawImage(down.x, down.y, TileBack(QSize(down.w, down.h)));
    auto strip = [&](const char* name, QColor top, QColor base)
    {
        const gfx::Rect r = gfx::RegionOf(id, name);
        PaintTileEdge(p, QRect(r.x, r.y, r.w, r.h), top, base);
    };
    strip("strip_plain", QColor(0xf3, 0xec, 0xda), kTileBack);
    strip("strip_value", QColor(0xf6, 0xd4, 0x6a), QColor(0xb0, 0x6a, 0x10));
    strip("strip_face_down", kTileBack.lighter(130), kTileBack.darker(120));
    strip("strip_sideways", QColor(0xf3, 0xec, 0xda), kTileBack);
    const gfx::Rect mark = gfx::RegionOf(id, "mark");
    PaintHatch(p, QRect(mark.x, mark.y, mark.w, mark.h), QColor(0x20, 0x20, 0x28));
    return image;
}
} // namespace

void RegisterTileArt(std::map<unsigned, PaintFn>& painters)
{
    painters[gfx::id::kTileDesigns] = PaintDesignList;
    painters[gfx::id::kTileGrid] = PaintTileGrid;
    painters[gfx::id::kTilePicker] = PaintTilePicker;
}
} // namespace gfxgen
