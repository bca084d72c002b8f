// Tile pictures: the design list (242), the tile grid (355) and the tile
// picker (166); the bodies and backs are ours, the faces the tile sets'.

#include "modules/graphics/generator/TileArt.h"

#include "modules/graphics/TileLayout.h"
#include "modules/graphics/generator/ArtContext.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace gfxgen
{
// Lays cream, then the set's face, under a rounded clip, and adds the outline last. The corners
// outside the clip stay transparent, so the tile can be drawn over any background.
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
    // The cream shows wherever the face is transparent. CTileSet::Face returns a fully transparent
    // picture for an unusable set, so such a set gives plain cream tiles.
    p.fillRect(out.rect(), QColor(0xf8, 0xf4, 0xe8));
    p.drawImage(0, 0, face);
    // The clip goes before the outline is drawn, or its curved border would shave the line at the
    // corners.
    p.setClipping(false);
    p.setPen(QPen(QColor(0x8c, 0x82, 0x70), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 2.5, 2.5);
    return out;
}

QImage TileFaceSideways(const CTileSet& set, int kind, bool red, QSize size)
{
    // The face is made upright with the sides swapped, because the quarter turn swaps them back:
    // for 32x24 it draws 24x32 and turns that into 32x24.
    const QImage upright = TileFace(set, kind, red, size.transposed());
    return upright.transformed(QTransform().rotate(-90));
}

QImage TileBack(QSize size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset centres the one-pixel pen on the outer pixels. At width 24 the line
    // runs from 0.5 to 23.5 and covers 0 to 24 without being cut off.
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

// Fills two bands, each with its own downward gradient, inside a shape rounded only at the bottom,
// then draws the outline. It replaces the painter's clip, so save and restore have to enclose the
// whole body.
void PaintTileEdge(QPainter& p, const QRect& r, QColor top, QColor base)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Integer division gives the rounding remainder to the lower band: height 9 splits into 5 and
    // 4, height 7 into 3 and 4.
    const int split = r.height() * 5 / 9;
    QPainterPath shape;
    // The shape starts 3 pixels above r, more than the corner radius of 2.5. The clip to r cuts
    // its upper corners away, so the edge joins the face above it squarely.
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
    // The outline needs the plain rectangle as its clip: the rounded one would thin the line, and
    // with none the part of the shape above r would show.
    p.setClipRect(r);
    // The two shifts add up to half a pixel right and half a pixel up, which puts the bottom line
    // on the last pixel row of r.
    p.drawPath(QTransform::fromTranslate(0.5, 0.5).map(shape).translated(0, -1));
    p.restore();
}

void PaintHatch(QPainter& p, const QRect& r, QColor colour)
{
    // The parity test uses the painter's coordinates, not offsets within r, so hatches of
    // neighbouring areas continue each other. Pixel (0,0) is painted, (1,0) is not, (1,1) is
    // again.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (((x + y) & 1) == 0)
                p.fillRect(QRect(x, y, 1, 1), colour);
}

namespace
{
// Declared early because PaintDesignList also draws the large set's bodies; the definition follows
// further down.
void PaintBodies(QPainter& p, int set);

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
        // The named regions describe the first design's row; each further design repeats them one
        // band lower.
        const int dy = d * gfx::kDesignBand;
        const CTileSet& set = art.Design(d);
        p.drawImage(upright.x, upright.y + dy,
                    TileFace(set, kPreviewUpright, false, QSize(upright.w, upright.h)));
        PaintTileEdge(p, QRect(uprightEdge.x, uprightEdge.y + dy, uprightEdge.w, uprightEdge.h));
        p.drawImage(lying.x, lying.y + dy,
                    TileFaceSideways(art.Design(d), kPreviewLying, false, QSize(lying.w, lying.h)));
        PaintTileEdge(p, QRect(lyingEdge.x, lyingEdge.y + dy, lyingEdge.w, lyingEdge.h));
    }
    // The large set's bodies share this picture with the previews, while its faces go into a
    // picture of their own (PaintLargeFaces). Their rectangles must therefore keep clear of the
    // design bands.
    PaintBodies(p, gfx::kTileSetLarge);
    return image;
}

QImage PaintTileGrid(const CArtContext& art, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    // Nine kinds to a row, so each number suit fills one row and the honours the fourth: kind 33
    // lands in column 6, row 3, at (144, 84).
    for (int k = 0; k < CTileSet::kKindCount; ++k)
        p.drawImage((k % 9) * 24, (k / 9) * 28, TileFace(art.Design(0), k, false, QSize(24, 28)));
    PaintHatch(p,
               QRect(QPoint(gfx::RegionOf(picture.id, "mark").x, gfx::RegionOf(picture.id, "mark").y),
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
    // Each kind is drawn three times from the same column and row. Upright rows are 32 apart
    // although faces are 28 high, so four rows take 128 pixels and the alternates start there:
    // kind 33 is at (144, 96) and its alternate at (144, 224).
    for (int k = 0; k < CTileSet::kKindCount; ++k)
    {
        const QImage face = TileFace(set, k, false, QSize(24, 28));
        p.drawImage((k % 9) * 24, (k / 9) * 32, face);
        // The alternate face: the same tile in a warm highlight.
        QImage alt = face;
        {
            QPainter q(&alt);
            // SourceAtop tints only where the face already has pixels and keeps their alpha. The
            // default mode would also fill the transparent rounded corners.
            q.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            q.fillRect(alt.rect(), QColor(0xff, 0xc8, 0x40, 70));
        }
        p.drawImage((k % 9) * 24, (k / 9) * 32 + 128, alt);
        p.drawImage(sideways.x + (k % 9) * 32, sideways.y + (k / 9) * 24,
                    TileFaceSideways(set, k, false, QSize(32, 24)));
    }
    const gfx::Rect down = gfx::RegionOf(id, "face_down");
    p.drawImage(down.x, down.y, TileBack(QSize(down.w, down.h)));
    // Unlike the default arguments of PaintTileEdge, this makes every strip name both of its
    // colours. The plain and sideways strips repeat those defaults and should change along with
    // them.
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
// --- The table's tile sets -------------------------------------------------------

QImage Oriented(const QImage& upright, int orientation)
{
    // Quarter turns swap width and height, so the caller has to hand in a picture with its sides
    // already swapped, as PaintFaceSheet does. Any other orientation returns the picture unturned.
    switch (orientation)
    {
    case gfx::kTileTurnedLeft:
        return upright.transformed(QTransform().rotate(-90));
    case gfx::kTileUpsideDown:
        return upright.transformed(QTransform().rotate(180));
    case gfx::kTileTurnedRight:
        return upright.transformed(QTransform().rotate(90));
    default:
        return upright;
    }
}

// The kind and red flag of a face column (-1: the column holds no face).
int KindOf(int suit, int column, bool& red)
{
    // Cleared first, so a caller that reuses its flag never carries red over from the column
    // before.
    red = false;
    if (suit < 3)
    {
        if (column < 9)
            return suit * 9 + column;
        red = true;
        // Past the nine plain columns a number suit holds only red copies: the three at kFaceRed3,
        // the five at any other column. In suit 1 these are kinds 11 and 13. Only suit 3 can
        // therefore end in -1.
        return suit * 9 + (column == gfx::kFaceRed3 ? 2 : 4);
    }
    if (column < 7)
        return 27 + column;
    if (column == gfx::kFaceRedWhite)
    {
        red = true;
        return 31;
    }
    return -1;
}

QImage PaintFaceSheet(const CArtContext& art, int set, QImage image)
{
    // Draws the bare faces from CTileSet::Face, without the rounded corners and outline of
    // TileFace, since the bodies bring their own. Cells without a face keep what NewPicture left
    // there.
    QPainter p(&image);
    for (int d = 0; d < art.DesignCount(); ++d)
        for (int o = 0; o < 4; ++o)
            for (int suit = 0; suit < 4; ++suit)
                for (int column = 0; column < gfx::kFaceColumns; ++column)
                {
                    bool red = false;
                    const int kind = KindOf(suit, column, red);
                    if (kind < 0)
                        continue;
                    const gfx::Rect r = gfx::TileFaceOf(set, d, o, suit, column);
                    // Orientations 1 and 3 lie on their side. A 32x24 cell asks for a 24x32 face,
                    // which Oriented turns to fit the cell exactly.
                    const QSize upright = (o == 1 || o == 3) ? QSize(r.h, r.w) : QSize(r.w, r.h);
                    p.drawImage(r.x, r.y, Oriented(art.Design(d).Face(kind, red, upright), o));
                }
    return image;
}

// The ivory face area of a body, with a darker outline.
void PaintFaceArea(QPainter& p, const QRectF& r, bool back)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    if (back)
    {
        g.setColorAt(0, kTileBack.lighter(135));
        g.setColorAt(1, kTileBack.darker(115));
    }
    else
    {
        g.setColorAt(0, QColor(0xff, 0xfc, 0xf2));
        g.setColorAt(1, QColor(0xe6, 0xde, 0xc8));
    }
    p.setPen(QPen(back ? kTileBack.darker(170) : QColor(0x8c, 0x82, 0x70), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.restore();
}

// The same ivory as the default upper colour of PaintTileEdge; if only one changes, bodies and
// edges stop matching.
const QColor kIvory(0xf3, 0xec, 0xda);

// A standing tile of a side seat seen edge-on: its top and its long side.
void PaintEdgeOn(QPainter& p, const QRect& r, int orientation)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The top takes a third of the height and the side the rest. At height 30 the top's outline
    // runs from 0.5 to 10.5 and the side's from 10.5 to 29.5, so the two share one line.
    const int top = r.height() / 3;
    QRectF topArea(r.left() + 0.5, r.top() + 0.5, r.width() - 1, top);
    p.setPen(QPen(QColor(0x5a, 0x52, 0x46), 1.0));
    p.setBrush(kIvory.lighter(104));
    p.drawRoundedRect(topArea, 2, 2);
    // The side: the face half towards the table's centre, the back half outside.
    const QRectF side(r.left() + 0.5, r.top() + top + 0.5, r.width() - 1, r.height() - top - 1);
    // The face half gets 55 per cent of the width and the back the remainder, so the two fills
    // meet without a gap. The outline is drawn after them to cover their square corners.
    const double half = side.width() * 0.55;
    const bool faceLeft = orientation == 1;
    QRectF faceSide = faceLeft ? QRectF(side.left(), side.top(), half, side.height())
                               : QRectF(side.right() - half, side.top(), half, side.height());
    QRectF backSide = faceLeft ? QRectF(side.left() + half, side.top(), side.width() - half, side.height())
                               : QRectF(side.left(), side.top(), side.width() - half, side.height());
    p.setPen(Qt::NoPen);
    p.setBrush(kIvory.darker(108));
    p.drawRect(faceSide);
    p.setBrush(kTileBack);
    p.drawRect(backSide);
    p.setPen(QPen(QColor(0x5a, 0x52, 0x46), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(side, 2, 2);
    p.restore();
}

// The top of a standing tile seen from across the table: a lying tile's
// thickness upside down, the back's colour towards the viewer and the ivory
// body behind it.
void PaintTileTop(QPainter& p, const QRect& r)
{
    p.save();
    p.translate(0, 2 * r.top() + r.height());
    p.scale(1, -1);
    PaintTileEdge(p, r, kTileBack.lighter(120), kIvory.darker(110));
    p.restore();
}

// Chooses among three views: edge-on for standing tiles of the side seats, top above back for a
// standing tile across the table, and for all others a face or back with the thickness below.
void PaintBody(QPainter& p, int set, int o, int style)
{
    const gfx::TileBody body = gfx::TileBodyOf(set, o, style);
    const gfx::Rect r = body.rect;
    if ((o == 1 || o == 3) && style == gfx::kTileStanding)
    {
        PaintEdgeOn(p, QRect(r.x, r.y, r.w, r.h), o);
        return;
    }
    const int edge = gfx::TileEdgeOf(set, o).h;
    // A body whose face rectangle has no width shows no face, so it is painted as a back.
    const bool back = body.face.w == 0;
    if (o == 2 && style == gfx::kTileStanding)
    {
        // A standing tile across the table shows its back and, above it, its
        // top: the ivory far half and the back's colour near the viewer. A
        // tile lying face down shows its thickness below instead.
        PaintTileTop(p, QRect(r.x, r.y, r.w, edge));
        PaintFaceArea(p, QRectF(r.x, r.y + edge, r.w, r.h - edge), true);
        return;
    }
    // The face area stops one edge height short of the bottom, where the thickness starts, so the
    // two together fill the body's rectangle.
    PaintFaceArea(p, QRectF(r.x, r.y, r.w, r.h - edge), back);
    // The thickness: a face-down tile shows its back colour above the ivory.
    if (back)
        PaintTileEdge(p, QRect(r.x, r.Bottom() - edge, r.w, edge), kTileBack.lighter(120),
                      kIvory.darker(110));
    else
        PaintTileEdge(p, QRect(r.x, r.Bottom() - edge, r.w, edge));
}

void PaintMark(QPainter& p, const gfx::Rect& r, int mark)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (mark)
    {
    case gfx::kTileMarkGloss:
        // A gloss along the upper edge of the face.
        p.setPen(QPen(QColor(255, 255, 255), 1.0));
        // At 1.5 the line is centred on the second pixel row, and it stops 3 pixels short of each
        // side to stay clear of the rounded corners.
        p.drawLine(QPointF(r.x + 3, r.y + 1.5), QPointF(r.Right() - 3, r.y + 1.5));
        break;
    case gfx::kTileMarkRedDot:
        // A red dot in the upper right corner.
        p.setPen(QPen(QColor(0x60, 0x08, 0x08), 1.0));
        p.setBrush(QColor(0xe0, 0x20, 0x20));
        // With half the pen added the dot reaches 3.7 pixels from its centre, which lies 5 from
        // both edges, so it stays inside the tile.
        p.drawEllipse(QPointF(r.Right() - 5, r.y + 5), 3.2, 3.2);
        break;
    case gfx::kTileMarkPointer:
    {
        // A gold pointer in the upper left corner.
        QPainterPath tri;
        tri.moveTo(r.x + 1, r.y + 1);
        tri.lineTo(r.x + 9, r.y + 1);
        tri.lineTo(r.x + 1, r.y + 9);
        tri.closeSubpath();
        p.setPen(QPen(QColor(0x70, 0x50, 0x10), 1.0));
        p.setBrush(QColor(0xf4, 0xc8, 0x40));
        p.drawPath(tri);
        break;
    }
    default:
        // A gold frame around the whole tile (kTileMarkFrame).
        p.setPen(QPen(QColor(0xf4, 0xc8, 0x40), 2.0));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and its path lies 1 pixel inside, so the frame covers exactly the
        // outer two pixels and nothing beyond r.
        p.drawRoundedRect(QRectF(r.x + 1, r.y + 1, r.w - 2, r.h - 2), 3, 3);
        break;
    }
    p.restore();
}

void PaintMask(QPainter& p, const gfx::Rect& r, int level)
{
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
        {
            // Numbers the pixels of each 2x2 block 0 and 1 above, 2 and 3 below. Pixel (5, 2) is
            // cell 1 and dark at level 3 only; (4, 2) is cell 0 and dark at every level. Cell 3 is
            // dark at level 2 but clear at level 3.
            const int cell = (x & 1) + 2 * (y & 1);
            // Level 1 darkens one pixel in four, level 2 two, level 3 three.
            const bool dark = level == 1 ? cell == 0 : level == 2 ? (cell == 0 || cell == 3) : cell != 3;
            if (dark)
                p.fillRect(QRect(x, y, 1, 1), QColor(0, 0, 0));
        }
}

void PaintBodies(QPainter& p, int set)
{
    for (int o = 0; o < 4; ++o)
    {
        for (int style = 0; style < 3; ++style)
        {
            PaintBody(p, set, o, style);
            // Counts from the first mark to the last, so the mark constants must stay consecutive
            // with the frame at the end.
            for (int mark = gfx::kTileMarkGloss; mark <= gfx::kTileMarkFrame; ++mark)
                PaintMark(p, gfx::TileMarkOf(set, mark, o, style), mark);
            // Only the small set has masks, which is why TileMaskOf takes no set.
            if (set == gfx::kTileSetSmall)
                for (int level = 1; level <= 3; ++level)
                    PaintMask(p, gfx::TileMaskOf(level, o, style), level);
        }
        const gfx::Rect edge = gfx::TileEdgeOf(set, o);
        PaintTileEdge(p, QRect(edge.x, edge.y, edge.w, edge.h));
    }
}

QImage PaintLargeFaces(const CArtContext& art, const gfx::Picture& picture)
{
    return PaintFaceSheet(art, gfx::kTileSetLarge, NewPicture(picture));
}

QImage PaintSmallSet(const CArtContext& art, const gfx::Picture& picture)
{
    // PaintFaceSheet has ended its own painter by the time it returns; an image can have only one
    // active painter, so the bodies get a new one afterwards.
    QImage image = PaintFaceSheet(art, gfx::kTileSetSmall, NewPicture(picture));
    QPainter p(&image);
    PaintBodies(p, gfx::kTileSetSmall);
    return image;
}
} // namespace

// Enters one paint function per picture number; an entry already there under the same number is
// replaced.
void RegisterTileArt(std::map<unsigned, PaintFn>& painters)
{
    painters[gfx::id::kTileDesigns] = PaintDesignList;
    painters[gfx::id::kTileGrid] = PaintTileGrid;
    painters[gfx::id::kTilePicker] = PaintTilePicker;
    painters[163] = PaintLargeFaces;
    painters[243] = PaintSmallSet;
}
} // namespace gfxgen
