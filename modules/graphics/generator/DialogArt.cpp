// Pictures of the dialogs and painted controls: the palette picture, the
// button graphic, the digit fonts, the push-button faces, the dialog
// background and the tab skin.

#include "modules/graphics/generator/ArtContext.h"
#include "picture/AppPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace gfxgen
{
namespace
{
using gfx::Rect;

// Lays the palette out as pixels: a pixel's value is its position counted row by row, wrapped at
// kColorCount. In a picture 16 wide, pixel (3, 1) has position 19. On an 8-bit image setPixel
// takes an index into the colour table, not a colour, so the table must be set before the loop.
QImage PaintPalette(const CArtContext&, const gfx::Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const RgbQuad& q : CAppPalette::Colors())
        table.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
    image.setColorTable(table);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y, static_cast<uint>((y * picture.width + x) % CAppPalette::kColorCount));
    return image;
}

// The digits of a font in their cells; each glyph is fitted to its cell.
void PaintDigits(QImage& image, const gfx::DigitFont& font, QColor fill, QColor fill2, QColor outline)
{
    const int y0 = gfx::DigitRowY(font);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The second row repeats the same digits rowOffset pixels lower in fill2; only y and the
    // colour differ.
    for (int row = 0; row < 2; ++row)
    {
        const int y = y0 + row * font.rowOffset;
        const QColor colour = row == 0 ? fill : fill2;
        // One vertical scale for every glyph, taken from the digits' height,
        // so that the minus sign keeps its place and thickness.
        const QFont f = CArtContext::Gothic(font.height + 2, true);
        QPainterPath reference;
        reference.addText(0, 0, f, QStringLiteral("0123456789"));
        const QRectF ref = reference.boundingRect();
        // The digits' common height is mapped to font.height - 2, which leaves a pixel above and
        // below for the outline: a cell 22 high gets digits 20 high.
        const double sy = (font.height - 2.0) / ref.height();
        auto glyph = [&](int x, int w, const QString& text)
        {
            QPainterPath path;
            path.addText(0, 0, f, text);
            const QRectF b = path.boundingRect();
            // Fit the glyph into its cell, one pixel in from each side for the outline.
            const double sx = std::min(sy, (w - 1.5) / b.width());
            QTransform t;
            // QTransform applies the last call first: the glyph moves to the origin, is scaled,
            // then goes to its place, centred across the cell. Subtracting ref.top() instead of
            // the glyph's own top keeps the minus at its height among the digits.
            t.translate(x + (w - b.width() * sx) / 2.0, y + 1);
            t.scale(sx, sy);
            t.translate(-b.left(), -ref.top());
            const QPainterPath placed = t.map(path);
            // An invalid colour means no outline. The stroke is centred on the contour and comes
            // before the fill, which covers its inner half and leaves about one pixel outside.
            if (outline.isValid())
                p.strokePath(placed, QPen(outline, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.fillPath(placed, colour);
        };
        for (int d = 0; d < 10; ++d)
            glyph(font.x[d], font.width[d], QString::number(d));
        // A width of zero marks a font without a minus cell.
        if (font.minusWidth > 0)
            glyph(font.minusX, font.minusWidth, QStringLiteral("-"));
    }
}

// A 16 x 16 check box.
void PaintCheck(QPainter& p, const Rect& cell, bool checked, bool disabled, bool mixed)
{
    // The inset of 1.5 makes a 13 x 13 box in a 16 x 16 cell, so the 1.2 pen stays within the cell
    // and does not spill into a neighbour.
    const QRectF box = ToQ(cell).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(disabled ? QColor(0xa8, 0xa0, 0x94) : kFrame, 1.2));
    p.setBrush(disabled ? QColor(0xe2, 0xdd, 0xd2) : QColor(0xfd, 0xfb, 0xf5));
    p.drawRoundedRect(box, 2, 2);
    if (checked || mixed)
    {
        QPainterPath tick;
        tick.moveTo(cell.x + 4, cell.y + 8);
        tick.lineTo(cell.x + 7, cell.y + 11.5);
        tick.lineTo(cell.x + 12.5, cell.y + 4.5);
        // A mixed box gets a grey tick whether or not checked is set.
        p.setPen(QPen(mixed ? QColor(0x9a, 0x92, 0x86) : kIndigo, 2.2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

// A 16 x 16 radio button.
void PaintRadio(QPainter& p, const Rect& cell, bool on, bool disabled)
{
    const QRectF ring = ToQ(cell).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(disabled ? QColor(0xa8, 0xa0, 0x94) : kFrame, 1.2));
    p.setBrush(disabled ? QColor(0xe2, 0xdd, 0xd2) : QColor(0xfd, 0xfb, 0xf5));
    p.drawEllipse(ring);
    if (on)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(disabled ? QColor(0x9a, 0x92, 0x86) : kVermilion);
        p.drawEllipse(ring.center(), 3.2, 3.2);
    }
}

// A slider groove, 72 x 30, filled (the part left of the thumb) or empty.
void PaintGroove(QPainter& p, const Rect& cell, bool filled, bool focused)
{
    // The groove is centred in its cell: 8 + 56 + 8 gives the width of 72 and 12 + 6 + 12 the
    // height of 30.
    const QRectF groove(cell.x + 8, cell.y + 12, 56, 6);
    if (focused)
    {
        p.setPen(QPen(QColor(0x2c, 0x4a, 0x7e, 110), 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(cell.x + 2.5, cell.y + 6.5, 67, 17), 3, 3);
    }
    p.setPen(QPen(QColor(0x6e, 0x63, 0x52), 1.0));
    if (filled)
    {
        QLinearGradient g(groove.topLeft(), groove.bottomLeft());
        g.setColorAt(0, QColor(0x4a, 0x6e, 0xa8));
        g.setColorAt(1, QColor(0x24, 0x3e, 0x6c));
        p.setBrush(g);
    }
    else
    {
        p.setBrush(QColor(0xd6, 0xcf, 0xc0));
    }
    p.drawRoundedRect(groove, 3, 3);
    // Scale marks under the groove.
    p.setPen(QPen(QColor(0x8a, 0x7e, 0x6a), 1.0));
    for (int i = 0; i <= 5; ++i)
    {
        // Six marks stand 10 apart, from 12 to 62. The half pixel puts each one-pixel line on the
        // middle of a column, so smoothing does not spread it over two.
        const double x = cell.x + 12 + i * 10;
        p.drawLine(QPointF(x + 0.5, cell.y + 22), QPointF(x + 0.5, cell.y + 25));
    }
}

QImage PaintButtonGraphic(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    {
        // This painter lives in its own block because PaintDigits opens another on the same image,
        // and a QImage takes one active painter at a time.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const unsigned id = picture.id;
        PaintGroove(p, gfx::RegionOf(id, "slider_right_focus"), false, true);
        PaintGroove(p, gfx::RegionOf(id, "slider_right"), false, false);
        PaintGroove(p, gfx::RegionOf(id, "slider_track_focus"), true, true);
        PaintGroove(p, gfx::RegionOf(id, "slider_track"), true, false);

        const Rect thumb = gfx::RegionOf(id, "slider_thumb");
        QLinearGradient g(thumb.x, 0, thumb.x + thumb.w, 0);
        g.setColorAt(0, QColor(0xfb, 0xf8, 0xf0));
        g.setColorAt(1, QColor(0xc9, 0xc0, 0xae));
        p.setPen(QPen(kFrame, 1.0));
        p.setBrush(g);
        QPainterPath knob;
        // The knob has fixed offsets: straight sides down to 21.5, then a point at 27.5. Its place
        // and the gradient follow the region, its size does not.
        knob.moveTo(thumb.x + 0.5, thumb.y + 2.5);
        knob.lineTo(thumb.x + 7.5, thumb.y + 2.5);
        knob.lineTo(thumb.x + 7.5, thumb.y + 21.5);
        knob.lineTo(thumb.x + 4, thumb.y + 27.5);
        knob.lineTo(thumb.x + 0.5, thumb.y + 21.5);
        knob.closeSubpath();
        p.drawPath(knob);

        PaintRadio(p, gfx::RegionOf(id, "radio_on"), true, false);
        PaintRadio(p, gfx::RegionOf(id, "radio_off"), false, false);
        PaintRadio(p, gfx::RegionOf(id, "radio_other"), true, true);
        PaintRadio(p, gfx::RegionOf(id, "radio_off_disabled"), false, true);
        PaintCheck(p, gfx::RegionOf(id, "check_on"), true, false, false);
        PaintCheck(p, gfx::RegionOf(id, "check_off"), false, false, false);
        PaintCheck(p, gfx::RegionOf(id, "check_off_disabled"), false, true, false);
        // Disabled and mixed together give a grey box with a grey tick; checked may stay false
        // because mixed alone draws the tick.
        PaintCheck(p, gfx::RegionOf(id, "check_other"), false, true, true);

        // Gauge cells: a lit and an unlit segment.
        for (const char* name : {"gauge_on", "gauge_off"})
        {
            // name is a plain pointer, so the view makes this a comparison of text, not of
            // addresses.
            const bool on = std::string_view(name) == "gauge_on";
            const QRectF cell = ToQ(gfx::RegionOf(id, name)).adjusted(1.5, 2.5, -1.5, -2.5);
            QLinearGradient lg(cell.topLeft(), cell.bottomLeft());
            lg.setColorAt(0, on ? QColor(0xf6, 0xc4, 0x52) : QColor(0xcf, 0xc8, 0xb8));
            lg.setColorAt(1, on ? QColor(0xd0, 0x7a, 0x12) : QColor(0xa9, 0xa0, 0x8e));
            p.setPen(QPen(QColor(0x6e, 0x63, 0x52), 1.0));
            p.setBrush(lg);
            p.drawRoundedRect(cell, 2, 2);
        }
    }
    // The invalid QColor turns the outline off for this font.
    PaintDigits(image, gfx::DigitFonts()[2], kInk, kVermilion, QColor());
    return image;
}

QImage PaintDigits1(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    PaintDigits(image, gfx::DigitFonts()[1], QColor(0xff, 0xf6, 0xde), QColor(0xe8, 0x3a, 0x2c),
                QColor(0x1c, 0x14, 0x10));
    return image;
}

QImage PaintButtonFaces(const CArtContext&, const gfx::Picture& picture)
{
    // Captions by band and column.
    static const char* const kCaptions[3][6] = {
        {"終了", "OK", "閉じる", "適用", "次の問題", "判定"},
        {"詳細...", "はい", "いいえ", "プロパティ...", "次へ", "答え"},
        {"記録", "OK", "戻る", "続ける", "保存", "中止"},
    };
    static const char* const kBands[3] = {"band_0", "band_92", "band_207"};
    QImage image = NewPicture(picture);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int band = 0; band < 3; ++band)
        {
            // Each band is a grid of 90 x 23 cells: the column chooses the caption, the row the
            // state passed to PaintPaperButton. Column 2 in state 1 of band_0 is drawn 180 right
            // and 23 down from the band's corner, with the caption 閉じる.
            const Rect area = gfx::RegionOf(picture.id, kBands[band]);
            for (int col = 0; col < 6; ++col)
                for (int state = 0; state < 4; ++state)
                    PaintPaperButton(p, QRectF(area.x + 90 * col, area.y + 23 * state, 90, 23),
                                     QString::fromUtf8(kCaptions[band][col]), state, 12);
        }
        static const char* const kOwnCaptions[] = {"役選択", "符の内訳"};
        const Rect own = gfx::RegionOf(picture.id, "own_cells");
        for (int col = 0; col < 2; ++col)
            for (int state = 0; state < 4; ++state)
                PaintPaperButton(p, QRectF(own.x + 90 * col, own.y + 23 * state, 90, 23),
                                 QString::fromUtf8(kOwnCaptions[col]), state, 12);
    }
    // Font 0 is kept in this same picture; the block above has ended its painter before
    // PaintDigits starts its own.
    PaintDigits(image, gfx::DigitFonts()[0], QColor(0xff, 0xf6, 0xde), QColor(0xe8, 0x3a, 0x2c),
                QColor(0x1c, 0x14, 0x10));
    return image;
}

QImage PaintDialogBackground(const CArtContext&, const gfx::Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    // The constructor leaves the pixels uninitialised, so the paper has to cover the whole
    // rectangle.
    PaintPaper(image, image.rect(), kPaper, 190);
    return image;
}

QImage PaintTabSkin(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    const unsigned id = picture.id;
    QPainter p(&image);
    auto fillTab = [&](const char* left, const char* body, const char* right, const char* tl, const char* tr,
                       QColor top, QColor bottom)
    {
        const Rect l = gfx::RegionOf(id, left);
        const Rect r = gfx::RegionOf(id, right);
        const Rect b = gfx::RegionOf(id, body);
        const Rect cornerL = gfx::RegionOf(id, tl);
        const Rect cornerR = gfx::RegionOf(id, tr);
        const int y0 = cornerL.y;
        const int y1 = b.Bottom();
        // One gradient runs from the corner's top to the body's bottom and fills all three pieces,
        // so their shades agree at the same height where they join.
        QLinearGradient g(0, y0, 0, y1);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        // The body is filled from y0, not from b.y, which takes in any strip above it between the
        // two corners.
        p.fillRect(QRect(b.x, y0, b.w, y1 - y0), g);
        p.fillRect(QRect(l.x, l.y, l.w, l.h), g);
        p.fillRect(QRect(r.x, r.y, r.w, r.h), g);
        // Outline: light left and top, dark right.
        p.fillRect(QRect(l.x, l.y, 1, l.h), QColor(0xff, 0xfd, 0xf6));
        p.fillRect(QRect(b.x, y0, b.w, 1), QColor(0xff, 0xfd, 0xf6));
        p.fillRect(QRect(r.x + r.w - 1, r.y, 1, r.h), kFrame);
        p.fillRect(QRect(r.x, r.y, 1, r.h), QColor(0xb9, 0xae, 0x98));
        // Rounded corners: the outer pixel stays transparent.
        p.fillRect(QRect(cornerL.x + 1, cornerL.y + 1, 1, 1), QColor(0xff, 0xfd, 0xf6));
        p.fillRect(QRect(cornerR.x, cornerR.y + 1, 1, 1), kFrame);
    };
    // The selected tab fades into kPaper, the colour given to the dialog background, while the
    // other tab ends darker.
    fillTab("sel_left", "sel_body", "sel_right", "sel_top_left", "sel_top_right", QColor(0xfb, 0xf8, 0xef),
            kPaper);
    fillTab("tab_left", "tab_body", "tab_right", "tab_top_left", "tab_top_right", QColor(0xdf, 0xd7, 0xc5),
            QColor(0xcc, 0xc2, 0xac));

    // The page frame: a light line outside a dark one at the top and left,
    // shadow lines at the right and bottom; its inside stays transparent.
    const Rect left = gfx::RegionOf(id, "frame_left");
    const Rect right = gfx::RegionOf(id, "frame_right");
    const Rect bottom = gfx::RegionOf(id, "frame_bottom");
    const Rect tl = gfx::RegionOf(id, "frame_top_left");
    const Rect tr = gfx::RegionOf(id, "frame_top_right");
    const Rect bl = gfx::RegionOf(id, "frame_bottom_left");
    const Rect br = gfx::RegionOf(id, "frame_bottom_right");
    const QColor light(0xff, 0xfd, 0xf6);
    const QColor mid(0xb9, 0xae, 0x98);
    const QColor dark(0x6a, 0x5e, 0x4c);
    // Each line is one rectangle running through corner, edge and corner, so the frame's pieces
    // must lie next to each other in the picture. The light lines come first; the dark ones, drawn
    // later, win the pixels where they cross at the top right and bottom left.
    p.fillRect(QRect(tl.x, tl.y, tr.Right() - tl.x, 1), light);
    p.fillRect(QRect(tl.x, tl.y + 1, tr.Right() - tl.x - 1, 1), QColor(0xf4, 0xef, 0xe2));
    p.fillRect(QRect(left.x, tl.y, 1, bl.Bottom() - tl.y), light);
    p.fillRect(QRect(left.x + 1, tl.y + 1, 1, bl.Bottom() - tl.y - 2), QColor(0xf4, 0xef, 0xe2));
    p.fillRect(QRect(right.x + 2, tr.y, 1, br.Bottom() - tr.y), dark);
    p.fillRect(QRect(right.x + 1, tr.y + 1, 1, br.Bottom() - tr.y - 1), mid);
    p.fillRect(QRect(bl.x, bottom.y + 2, br.Right() - bl.x, 1), dark);
    p.fillRect(QRect(bl.x + 1, bottom.y + 1, br.Right() - bl.x - 1, 1), mid);
    return image;
}
} // namespace

void RegisterDialogArt(std::map<unsigned, PaintFn>& painters)
{
    // Assignment replaces an entry already held under the same id, so a later registration wins.
    painters[gfx::id::kPalette] = PaintPalette;
    painters[gfx::id::kButtonGraphic] = PaintButtonGraphic;
    painters[gfx::id::kDigits1] = PaintDigits1;
    // Digit font 0 shares its picture with the button captions, so this id goes to the painter of
    // the faces, which draws both.
    painters[gfx::id::kDigits0] = PaintButtonFaces;
    painters[gfx::id::kDialogBackground] = PaintDialogBackground;
    painters[gfx::id::kTabSkin] = PaintTabSkin;
}
} // namespace gfxgen
