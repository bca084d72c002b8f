// Pictures of the game screen's sheets and of the result, quiz and tool
// dialogs: paper pages with titles, the table parts, the bar, the sticks,
// danger dots and key labels.

#include "modules/graphics/generator/ArtContext.h"
#include "modules/graphics/generator/TileArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace gfxgen
{
namespace
{
using gfx::Rect;

// A paper page with a framed border and an indigo title band.
void PaintPage(QImage& image, const QRect& area, const QString& title, int bandTop, int bandHeight,
               uint32_t seed)
{
    PaintPaper(image, area, kPaper, seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kFrame, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(0xb9, 0xae, 0x98), 1.0));
    p.drawRect(QRectF(area).adjusted(3.5, 3.5, -3.5, -3.5));
    if (title.isEmpty())
        return;
    const QRectF band(area.left() + 8, area.top() + bandTop, area.width() - 16, bandHeight);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, kIndigo.lighter(125));
    g.setColorAt(1, kIndigo.darker(120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(band, 3, 3);
    DrawCentred(p, band, title, CArtContext::Mincho(std::min(20, bandHeight - 8), true),
                QColor(0xfa, 0xf4, 0xe4), QColor(0, 0, 0, 160));
}

QImage PaperPage(const gfx::Picture& picture, const QString& title, int bandTop = 8, int bandHeight = 30)
{
    QImage image = NewPicture(picture);
    PaintPage(image, image.rect(), title, bandTop, bandHeight, picture.id);
    return image;
}

void PaintSmallButton(QPainter& p, const QRectF& r, const QString& caption, int state, int fontSize = 11)
{
    PaintPaperButton(p, r, caption, state, fontSize);
}

QImage PaintHeaders(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    struct Header
    {
        const char* name;
        const char* caption;
    };
    const Header headers[] = {{"rating", "評価"}, {"results", "成績"}, {"games", "参加"}, {"sex", "性別"},
                              {"age", "年齢"},    {"name", "名前"},    {"filler", ""}};
    for (const Header& h : headers)
    {
        PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, h.name)), QString::fromUtf8(h.caption), 0, 11);
        if (std::string_view(h.name) != "filler")
            PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, std::string(h.name) + "_pressed")),
                             QString::fromUtf8(h.caption), 1, 11);
    }
    return image;
}

QImage PaintChartPage(const CArtContext&, const gfx::Picture& picture)
{
    const Rect title = gfx::RegionOf(picture.id, "title");
    QImage image = PaperPage(picture, QStringLiteral("成績グラフ"), title.y, title.h);
    // The plot area (61, 75), 414 x 305, with its grid.
    QPainter p(&image);
    p.fillRect(QRect(61, 75, 414, 305), QColor(0xfb, 0xf8, 0xee));
    p.setPen(QPen(QColor(0xd6, 0xcc, 0xb6), 1.0));
    for (int i = 0; i <= 10; ++i)
        p.drawLine(61, 75 + i * 305 / 10, 475, 75 + i * 305 / 10);
    p.setPen(QPen(kFrame, 1.0));
    p.drawRect(60, 74, 415, 306);
    return image;
}

QImage PaintResultPage(const CArtContext&, const gfx::Picture& picture)
{
    return PaperPage(picture, QStringLiteral("対局結果"));
}

// An arrow that fills a box, its head at the left or the right, with a
// caption on its body. Hard edges: the key colour round it stays clean.
void PaintWinArrow(QPainter& p, const QRect& box, bool right, const QString& caption)
{
    const int head = 14, bodyInset = 7;
    const int l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    QPolygon arrow;
    if (right)
        arrow << QPoint(l, t + bodyInset) << QPoint(r - head, t + bodyInset) << QPoint(r - head, t)
              << QPoint(r, (t + b) / 2) << QPoint(r - head, b) << QPoint(r - head, b - bodyInset)
              << QPoint(l, b - bodyInset);
    else
        arrow << QPoint(r, t + bodyInset) << QPoint(l + head, t + bodyInset) << QPoint(l + head, t)
              << QPoint(l, (t + b) / 2) << QPoint(l + head, b) << QPoint(l + head, b - bodyInset)
              << QPoint(r, b - bodyInset);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kInk, 1));
    p.setBrush(right ? kVermilion : kIndigo);
    p.drawPolygon(arrow);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(
        QRect(l + (right ? 0 : head - 4), t + bodyInset, box.width() - head + 4, b - t - 2 * bodyInset + 1),
        Qt::AlignCenter, caption);
    p.restore();
}

QImage PaintWinPage(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    PaintPage(image, QRect(0, 0, 455, 400), QStringLiteral("和了"), 8, 30, picture.id);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The winner selector's frames: a thin one and a bright one with focus.
    for (const char* name : {"frame", "frame_focus"})
    {
        const bool focus = std::string_view(name) == "frame_focus";
        const QRectF r = ToQ(gfx::RegionOf(picture.id, name)).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(focus ? kVermilion : kFrame, focus ? 3.0 : 2.0));
        p.drawRoundedRect(r, 4, 4);
    }
    // The markers point from the paying side to the winner: left at a
    // self-draw (the winner's cell stands on the left), right at a discard
    // win. Each keeps off the columns the other piece shares.
    // On the page the payer's cell ends two columns into a marker and the
    // first winner's cell starts seven columns before its end.
    const Rect selfDraw = gfx::RegionOf(picture.id, "marker_self_draw");
    const Rect discard = gfx::RegionOf(picture.id, "marker_discard");
    PaintWinArrow(p, QRect(selfDraw.x + 2, selfDraw.y + 4, discard.x - selfDraw.x - 2, 34), false,
                  QStringLiteral("ツモ"));
    const int shared = selfDraw.x + selfDraw.w;
    PaintWinArrow(p, QRect(shared, discard.y + 4, discard.x + discard.w - 7 - shared, 34), true,
                  QStringLiteral("ロン"));
    return image;
}

QImage PaintQuizPage(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    PaintPage(image, QRect(0, 0, 455, 320), QStringLiteral("点数計算クイズ"), 4, 20, picture.id);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The round, seat and win captions stand on a dark strip (white text).
    p.fillRect(QRect(16, 122, 154, 24), QColor(0x2c, 0x3a, 0x5a));
    // The correct marks: a vermilion frame round the yaku list, which it
    // encloses without crossing a name, and a small circle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kVermilion, 3.0));
    p.drawRoundedRect(ToQ(gfx::RegionOf(picture.id, "mark_yaku")).adjusted(2.5, 2.5, -2.5, -2.5), 12, 12);
    p.setPen(QPen(kVermilion, 3.0));
    p.drawEllipse(ToQ(gfx::RegionOf(picture.id, "mark_round")).adjusted(3, 3, -3, -3));
    // Cover patches: plain paper over an answered field.
    for (const char* name : {"cover_han", "cover_fu", "cover_limit", "cover_points2"})
        p.fillRect(ToQ(gfx::RegionOf(picture.id, name)), QColor(0xf6, 0xf1, 0xe4));
    return image;
}

// The fu breakdown pages of the quiz (351) and of the win dialog (228): the
// wait is written at (59, 38), the sets' fu sum at (441, 161) and the row
// of numbers at y 201; the captions over them are here.
QImage PaintFuPage(const gfx::Picture& picture, const QString& title)
{
    QImage image = PaperPage(picture, title);
    QPainter p(&image);
    const QFont font = CArtContext::Gothic(11, true);
    DrawCentred(p, QRectF(14, 38, 44, 16), QStringLiteral("待ち"), font, kInk);
    DrawCentred(p, QRectF(412, 161, 28, 16), QStringLiteral("計"), font, kInk);
    struct Caption
    {
        const char* text;
        int left;
        int right;
    };
    const Caption captions[] = {{"副底", 93, 116},      {"面子", 140, 163}, {"待ち", 192, 215},
                                {"門前加符", 245, 288}, {"自摸", 300, 323}, {"合計", 339, 362},
                                {"切上げ", 395, 430}};
    for (const Caption& c : captions)
        DrawCentred(p, QRectF(c.left - 8, 182, c.right - c.left + 16, 16), QString::fromUtf8(c.text), font,
                    kInk);
    p.setPen(QPen(kInk, 1.0));
    p.drawLine(QPointF(80, 198.5), QPointF(470, 198.5));
    return image;
}

QImage PaintFuBreakdown(const CArtContext&, const gfx::Picture& picture)
{
    return PaintFuPage(picture, QStringLiteral("符の内訳"));
}

QImage PaintFuTable(const CArtContext&, const gfx::Picture& picture)
{
    return PaintFuPage(picture, QStringLiteral("符計算"));
}

QImage PaintAssistant(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF panel = ToQ(gfx::RegionOf(picture.id, "panel"));
        QLinearGradient g(panel.topLeft(), panel.bottomLeft());
        g.setColorAt(0, QColor(0xfa, 0xf6, 0xea));
        g.setColorAt(1, QColor(0xe6, 0xdc, 0xc4));
        p.setPen(QPen(kFrame, 1.0));
        p.setBrush(g);
        p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // Section rules: face (0-140), advice (140-297), aim (297-432).
        p.setPen(QPen(QColor(0xc4, 0xb8, 0x9e), 1.0));
        p.drawLine(QPointF(140.5, 6), QPointF(140.5, 154));
        p.drawLine(QPointF(296.5, 6), QPointF(296.5, 154));
        // The panel writes "ねらい" and every other text itself.
        // The button faces: wide buttons (46 x 22) at x 0, 46, 92 and small
        // ones (26 x 20) at x 138, 164, 190, 216, 242, in normal, pressed and
        // disabled rows. The arrows at 138 and 242 fold and unfold the side
        // sections: each points the way its section goes.
        const char* wide[] = {"手牌", "状況", "候補"};
        for (int i = 0; i < 3; ++i)
            for (int state = 0; state < 3; ++state)
                PaintSmallButton(p, QRectF(46 * i, 160 + 22 * state, 46, 22), QString::fromUtf8(wide[i]),
                                 state);
        const char* small[] = {"▶", "3", "2", "1", "◀"};
        for (int i = 0; i < 5; ++i)
            for (int state = 0; state < 3; ++state)
                PaintSmallButton(p, QRectF(138 + 26 * i, 160 + 20 * state, 26, 20),
                                 QString::fromUtf8(small[i]), state, 10);
    }
    return image;
}

QImage PaintTileName(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    // The window's shape is cut where the key colour is: its outline is drawn
    // without smoothing, so that no pixel mixes the key into the panel's
    // colours and shows as a green fringe at the corners.
    // Dark: the tile's name is written in white over a black shadow.
    p.setPen(QPen(kGold, 1.0));
    p.setBrush(QColor(0x2a, 0x32, 0x3a));
    p.drawRoundedRect(QRectF(0.5, 0.5, picture.width - 1, picture.height - 1), 5, 5);
    return image;
}

QImage PaintRepeat(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    const QRectF panel = ToQ(gfx::RegionOf(picture.id, "panel"));
    // Its outline unsmoothed, as the tile-name window's: the key colour cuts the window's shape.
    p.setPen(QPen(kFrame, 1.0));
    p.setBrush(QColor(0xfa, 0xf6, 0xea));
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The end of the replay: only the question and its two choices.
    const QRectF end = ToQ(gfx::RegionOf(picture.id, "panel_end"));
    p.drawRoundedRect(end.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setRenderHint(QPainter::Antialiasing);
    DrawCentred(p, QRectF(0, 8, 131, 20), QStringLiteral("繰り返し"), CArtContext::Gothic(13, true), kIndigo);
    DrawCentred(p, QRectF(end.left(), end.top() + 8, 131, 20), QStringLiteral("繰り返し"),
                CArtContext::Gothic(13, true), kIndigo);
    DrawCentred(p, QRectF(end.left(), end.top() + 50, 131, 40), QStringLiteral("もう一度見ますか？"),
                CArtContext::Gothic(12), kInk);
    PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, "again")), QStringLiteral("もう一度"), 0, 10);
    PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, "again_pressed")), QStringLiteral("もう一度"), 1, 10);
    PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, "end")), QStringLiteral("終了"), 0);
    PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, "end_pressed")), QStringLiteral("終了"), 1);
    PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, "step")), QStringLiteral("▶"), 0);
    PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, "step_pressed")), QStringLiteral("▶"), 1);
    PaintSmallButton(p, ToQ(gfx::RegionOf(picture.id, "step_idle")), QStringLiteral("▶"), 2);
    return image;
}

// --- Table sheets ---------------------------------------------------------------

void PaintDie(QPainter& p, const QRectF& r, int value)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x70, 0x68, 0x5c), 1.0));
    p.setBrush(QColor(0xfd, 0xfb, 0xf6));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // Pip places on a 3 x 3 grid by face value 1-6.
    static const int kPips[6][9] = {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 1},
                                    {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1, 0, 1},
                                    {1, 0, 1, 0, 1, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 1, 1, 0, 1}};
    const double cw = (r.width() - 4) / 3.0;
    const double ch = (r.height() - 4) / 3.0;
    const double radius = std::min(cw, ch) * (value == 1 ? 0.48 : 0.34);
    p.setPen(Qt::NoPen);
    p.setBrush(value == 1 ? kVermilion : QColor(0x20, 0x20, 0x28));
    for (int i = 0; i < 9; ++i)
        if (kPips[value - 1][i])
            p.drawEllipse(QPointF(r.left() + 2 + cw * (i % 3 + 0.5), r.top() + 2 + ch * (i / 3 + 0.5)),
                          radius, radius);
    p.restore();
}

void PaintStick(QPainter& p, const QRectF& r, int dots, QColor dot)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x78, 0x6a), 1.0));
    p.setBrush(QColor(0xfc, 0xfa, 0xf2));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    const bool vertical = r.height() > r.width();
    const QPointF c = r.center();
    for (int i = 0; i < dots; ++i)
    {
        const double off = (i - (dots - 1) / 2.0) * 7;
        p.drawEllipse(vertical ? QPointF(c.x(), c.y() + off) : QPointF(c.x() + off, c.y()), 2.0, 2.0);
    }
    p.restore();
}

const char* const kWinds[4] = {"東", "南", "西", "北"};

void PaintMarker(QPainter& p, const QRectF& r, int wind, bool sideways)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0xf0, 0xc0, 0x50));
    g.setColorAt(1, QColor(0xb8, 0x80, 0x20));
    p.setPen(QPen(QColor(0x60, 0x40, 0x10), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    p.translate(r.center());
    if (sideways)
        p.rotate(-90);
    const double w = sideways ? r.height() : r.width();
    const double h = sideways ? r.width() : r.height();
    DrawCentred(p, QRectF(-w / 2, -h / 2, w, h), QString::fromUtf8(kWinds[wind]),
                CArtContext::Mincho(static_cast<int>(h * 0.7), true), QColor(0x40, 0x10, 0x08));
    p.restore();
}

QImage PaintParts(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const unsigned id = picture.id;
    // The dice box: a lacquered frame open in the middle, and its felt.
    const QRectF frame = ToQ(gfx::RegionOf(id, "box_frame"));
    QPainterPath ring;
    ring.addRoundedRect(frame.adjusted(1, 1, -1, -1), 12, 12);
    QPainterPath hole;
    hole.addRoundedRect(frame.adjusted(12, 12, -12, -12), 8, 8);
    QLinearGradient wood(frame.topLeft(), frame.bottomRight());
    wood.setColorAt(0, QColor(0x7a, 0x40, 0x1c));
    wood.setColorAt(1, QColor(0x3a, 0x1a, 0x08));
    p.setPen(QPen(QColor(0x20, 0x0c, 0x04), 1.0));
    p.setBrush(wood);
    p.drawPath(ring.subtracted(hole));
    const QRectF felt = ToQ(gfx::RegionOf(id, "box_background"));
    QRadialGradient fg(felt.center(), 90);
    fg.setColorAt(0, QColor(0x2a, 0x8a, 0x4a));
    fg.setColorAt(1, QColor(0x10, 0x50, 0x2a));
    p.fillRect(felt, fg);
    for (int v = 0; v < 6; ++v)
    {
        PaintDie(p, QRectF(144 + 16 * v, 0, 14, 18), v + 1);
        PaintDie(p, QRectF(144 + 20 * v, 20, 17, 21), v + 1);
        PaintDie(p, QRectF(144 + 16 * v, 42, 14, 18), v + 1);
        PaintDie(p, QRectF(144 + 20 * v, 62, 17, 21), v + 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x08, 0x20, 0x10));
    p.drawEllipse(ToQ(gfx::RegionOf(id, "dice_shadow")).adjusted(1, 2, -1, 0));
    p.drawEllipse(ToQ(gfx::RegionOf(id, "dice_shadow_sideways")).adjusted(1, 2, -1, 0));
    for (const char* name : {"lamp", "lamp_dealer"})
    {
        const bool dealer = std::string_view(name) == "lamp_dealer";
        const QRectF r = ToQ(gfx::RegionOf(id, name));
        p.setPen(QPen(QColor(0x20, 0x10, 0x08), 1.0));
        p.setBrush(dealer ? QColor(0xf0, 0x40, 0x28) : QColor(0x50, 0x40, 0x38));
        p.drawEllipse(r.adjusted(1.5, 1, -1.5, -1));
    }
    PaintStick(p, ToQ(gfx::RegionOf(id, "riichi_stick")), 1, kVermilion);
    PaintStick(p, ToQ(gfx::RegionOf(id, "riichi_stick_sideways")), 1, kVermilion);
    // Yakitori mark and the four wind marks (16 x 16).
    PaintSmallButton(p, ToQ(gfx::RegionOf(id, "yakitori")), QStringLiteral("焼"), 0, 10);
    const Rect winds = gfx::RegionOf(id, "winds");
    for (int w = 0; w < 4; ++w)
    {
        const QRectF r(winds.x + 16 * w, winds.y, 16, 16);
        p.setPen(QPen(QColor(0x30, 0x20, 0x10), 1.0));
        p.setBrush(w == 0 ? kVermilion : QColor(0x2a, 0x2a, 0x34));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        DrawCentred(p, r, QString::fromUtf8(kWinds[w]), CArtContext::Gothic(11, true),
                    QColor(0xff, 0xf8, 0xe8));
    }
    // First-dealer markers, large and small, per round wind and orientation.
    for (int m = 0; m < 4; ++m)
    {
        PaintMarker(p, QRectF(40 * m, 256, 40, 32), m, false);
        PaintMarker(p, QRectF(40 * m, 288, 40, 32), m, false);
        PaintMarker(p, QRectF(32 * m, 320, 32, 40), m, true);
        PaintMarker(p, QRectF(32 * m, 360, 32, 40), m, true);
        PaintMarker(p, QRectF(32 * m, 560, 32, 24), m, false);
        PaintMarker(p, QRectF(32 * m, 584, 32, 24), m, false);
        PaintMarker(p, QRectF(24 * m, 608, 24, 32), m, true);
        PaintMarker(p, QRectF(24 * m, 640, 24, 32), m, true);
    }
    // The seat map: a small table with the four seat places.
    const QRectF map = ToQ(gfx::RegionOf(id, "map"));
    p.setPen(QPen(QColor(0x20, 0x10, 0x06), 1.0));
    p.setBrush(QColor(0x5a, 0x30, 0x14));
    p.drawRoundedRect(map.adjusted(1, 1, -1, -1), 10, 10);
    p.setBrush(QColor(0x1c, 0x6a, 0x3a));
    p.drawRoundedRect(map.adjusted(10, 10, -10, -10), 6, 6);
    // Pause and blink pictures.
    const QRectF pause = ToQ(gfx::RegionOf(id, "pause"));
    p.setBrush(QColor(0x20, 0x24, 0x30));
    p.setPen(QPen(kGold, 1.5));
    p.drawRoundedRect(pause.adjusted(1, 1, -1, -1), 8, 8);
    DrawCentred(p, pause, QStringLiteral("一時停止"), CArtContext::Gothic(16, true),
                QColor(0xff, 0xf0, 0xc8));
    const QRectF blink = ToQ(gfx::RegionOf(id, "blink"));
    p.setBrush(kVermilion);
    p.drawRoundedRect(blink.adjusted(1, 1, -1, -1), 8, 8);
    DrawCentred(p, blink, QStringLiteral("あなたの番"), CArtContext::Gothic(15, true),
                QColor(0xff, 0xfa, 0xe8));
    return image;
}

QImage PaintDangerDots(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    const Rect frame = gfx::RegionOf(picture.id, "frame");
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.0));
    p.setBrush(QColor(0xf8, 0xf4, 0xe8));
    p.drawRect(QRectF(frame.x + 0.5, frame.y + 0.5, frame.w - 1, frame.h - 1));
    // The table reads its danger in classes 0 (safe) to 4 (dangerous):
    // blue, teal, yellow, orange and red; every higher value is red too.
    static const QColor kClass[] = {QColor(50, 110, 235), QColor(40, 185, 195), QColor(240, 215, 50),
                                    QColor(245, 140, 30), QColor(225, 35, 35)};
    const Rect dots = gfx::RegionOf(picture.id, "dots");
    for (int v = 0; v < 256; ++v)
        p.fillRect(QRect(dots.x + 4 * v, dots.y, 4, 4), kClass[std::min(v, 4)]);
    return image;
}

QImage PaintBar(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The menu button: released and pressed, without and with the key hint.
    PaintSmallButton(p, QRectF(0, 16, 64, 24), QStringLiteral("メニュー"), 0);
    PaintSmallButton(p, QRectF(64, 16, 64, 24), QStringLiteral("メニュー"), 1);
    PaintSmallButton(p, QRectF(180, 16, 64, 24), QStringLiteral("メニュー Esc"), 0, 9);
    PaintSmallButton(p, QRectF(244, 16, 64, 24), QStringLiteral("メニュー Esc"), 1, 9);
    // Menu pieces: separator, check marks, arrows. The menu is dark with
    // light captions; the selected row is light with dark ones.
    p.fillRect(QRect(4, 75, 102, 1), QColor(0x9a, 0x90, 0x80));
    p.fillRect(QRect(4, 76, 102, 1), QColor(0xff, 0xff, 0xff));
    for (int sel = 0; sel < 2; ++sel)
    {
        QPainterPath tick;
        tick.moveTo(16 * sel + 3, 91);
        tick.lineTo(16 * sel + 7, 95);
        tick.lineTo(16 * sel + 13, 86);
        p.setPen(QPen(sel ? kInk : QColor(0xff, 0xff, 0xff), 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        QPainterPath arrow;
        arrow.moveTo(32 + 8 * sel + 2, 86);
        arrow.lineTo(32 + 8 * sel + 6, 91);
        arrow.lineTo(32 + 8 * sel + 2, 96);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(sel ? kInk : QColor(0xff, 0xff, 0xff));
        p.drawPath(arrow);
    }
    // The round strip: winds, round numbers, icons and digits (24 high).
    const QFont strip = CArtContext::Gothic(13, true);
    const QColor light(0xff, 0xf4, 0xd8);
    const QColor shadow(0, 0, 0, 220);
    for (int w = 0; w < 4; ++w)
        DrawCentred(p, QRectF(16 * w, 102, 16, 24), QString::fromUtf8(kWinds[w]), strip, light, shadow);
    const char* numbers[] = {"一", "二", "三", "四"};
    for (int n = 0; n < 4; ++n)
        DrawCentred(p, QRectF(16 * (n + 7), 102, 16, 24), QString::fromUtf8(numbers[n]), strip, light,
                    shadow);
    DrawCentred(p, QRectF(0, 126, 16, 24), QStringLiteral("局"), strip, light, shadow);
    PaintStick(p, QRectF(17, 134, 14, 8), 1, kVermilion);
    DrawCentred(p, QRectF(32, 126, 8, 24), QStringLiteral("本"), CArtContext::Gothic(9, true), light, shadow);
    DrawCentred(p, QRectF(40, 126, 8, 24), QStringLiteral("×"), CArtContext::Gothic(9, true), light, shadow);
    DrawCentred(p, QRectF(48, 126, 8, 24), QStringLiteral(":"), CArtContext::Gothic(11, true), light, shadow);
    for (int d = 0; d < 10; ++d)
        DrawCentred(p, QRectF(56 + 8 * d, 126, 8, 24), QString::number(d), CArtContext::Gothic(12, true),
                    light, shadow);
    // Action buttons: ids 0-9, rows disabled, enabled, pressed; the right
    // half carries the key hint.
    const char* captions[10] = {"チー", "ポン", "カン", "リーチ", "和了",
                                "九種", "理牌", "助言", "代打",   "中断"};
    const char* keys[10] = {"Q", "W", "E", "R", "T", "Y", "S", "A", "D", "P"};
    for (int id = 0; id < 10; ++id)
        for (int keyed = 0; keyed < 2; ++keyed)
            for (int row = 0; row < 3; ++row)
            {
                const QRectF r((id % 5) * 36 + 180 * keyed, (id / 5) * 72 + 150 + 24 * row, 36, 24);
                const int state = row == 0 ? 2 : row == 2 ? 1 : 0;
                QString caption = QString::fromUtf8(captions[id]);
                if (keyed)
                    caption += QLatin1Char('\n') + QString::fromUtf8(keys[id]);
                PaintSmallButton(p, r, caption, state, keyed ? 8 : 10);
            }
    return image;
}

QImage PaintSticks(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    struct Stick
    {
        const char* held;
        const char* arriving;
        int dots;
        QColor colour;
    };
    const Stick sticks[] = {{"stick_10000", "arriving_10000", 3, QColor(0x20, 0x20, 0x28)},
                            {"stick_5000", "arriving_5000", 2, QColor(0x20, 0x60, 0xb0)},
                            {"stick_1000", "arriving_1000", 1, kVermilion},
                            {"stick_100", "arriving_100", 8, QColor(0x20, 0x20, 0x28)}};
    for (const Stick& stick : sticks)
    {
        PaintStick(p, ToQ(gfx::RegionOf(picture.id, stick.held)), stick.dots, stick.colour);
        // A stick on its way glows golden.
        const QRectF arriving = ToQ(gfx::RegionOf(picture.id, stick.arriving));
        PaintStick(p, arriving, stick.dots, stick.colour);
        QPainterPath body;
        body.addRoundedRect(arriving.adjusted(1, 1, -1, -1), 2, 2);
        p.fillPath(body, QColor(0xff, 0xd0, 0x40, 0x70));
    }
    const QRectF info = ToQ(gfx::RegionOf(picture.id, "seat_info"));
    QLinearGradient g(info.topLeft(), info.bottomLeft());
    g.setColorAt(0, QColor(0x22, 0x1a, 0x14));
    g.setColorAt(1, QColor(0x0e, 0x0a, 0x08));
    p.setPen(QPen(kGold, 1.2));
    p.setBrush(g);
    p.drawRoundedRect(info.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    return image;
}

QImage PaintPopup(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Dark under the white, black-shadowed words and figures written on it.
    QLinearGradient g(0, 0, 0, picture.height);
    g.setColorAt(0, QColor(0x2a, 0x22, 0x1a));
    g.setColorAt(1, QColor(0x12, 0x0e, 0x0a));
    p.setPen(QPen(kGold, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, picture.width - 2, picture.height - 2), 10, 10);
    return image;
}

QImage PaintBanner(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Square to its edges: the panel's frame fill shows through wherever
    // the picture leaves the key colour.
    const QRectF r(1, 1, picture.width - 2, picture.height - 2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xa8, 0x22, 0x1a));
    g.setColorAt(0.5, QColor(0x86, 0x16, 0x12));
    g.setColorAt(1, QColor(0x5a, 0x0c, 0x0a));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(kGold, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 140), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(5, 5, -5, -5), 5, 5);
    // The banner stands over the table while the seats are drawn.
    const QColor shadow(0, 0, 0, 170);
    DrawCentred(p, QRectF(8, 10, picture.width - 16, 34), QStringLiteral("席決め"),
                CArtContext::Mincho(26, true), QColor(0xfa, 0xec, 0xc0), shadow);
    DrawCentred(p, QRectF(8, 46, picture.width - 16, 22), QStringLiteral("伏せた風牌を一枚選んでください"),
                CArtContext::Gothic(14, true), QColor(0xf4, 0xe8, 0xd0), shadow);
    return image;
}

QImage PaintAdvicePage(const CArtContext&, const gfx::Picture& picture)
{
    // A dark slate page: the pages write white text over a black shadow and
    // their links in bright green.
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, picture.height);
    g.setColorAt(0, QColor(0x2c, 0x3a, 0x48));
    g.setColorAt(1, QColor(0x1a, 0x24, 0x30));
    p.setPen(QPen(kGold, 2.0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, picture.width - 2, picture.height - 2), 8, 8);
    p.setPen(QPen(QColor(0x4a, 0x5a, 0x6a), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6.5, 6.5, picture.width - 13, picture.height - 13), 5, 5);
    return image;
}

QImage PaintPlaceholder(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.fillRect(QRect(4, 4, picture.width - 8, picture.height - 8), kGold);
    return image;
}

QImage PaintKeyLabels(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The keys that choose the hand's places 0-13.
    const char* keys[14] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "^", "¥", "BS"};
    for (int place = 0; place < 14; ++place)
        for (int greyed = 0; greyed < 2; ++greyed)
        {
            const QRectF r(16 * greyed + 0.5, 16 * place + 0.5, 15, 15);
            p.setPen(QPen(greyed ? QColor(0x90, 0x8a, 0x80) : QColor(0x30, 0x28, 0x20), 1.0));
            p.setBrush(greyed ? QColor(0xc8, 0xc4, 0xbc) : QColor(0xfc, 0xf8, 0xe8));
            p.drawRoundedRect(r, 3, 3);
            DrawCentred(p, r, QString::fromUtf8(keys[place]), CArtContext::Gothic(place == 13 ? 8 : 10, true),
                        greyed ? QColor(0x88, 0x82, 0x78) : kInk);
        }
    return image;
}
} // namespace

void RegisterGameArt(std::map<unsigned, PaintFn>& painters)
{
    painters[192] = PaintHeaders;
    painters[137] = PaintChartPage;
    painters[220] = PaintResultPage;
    painters[221] = PaintWinPage;
    painters[228] = PaintFuTable;
    painters[178] = PaintQuizPage;
    painters[351] = PaintFuBreakdown;
    painters[171] = PaintAssistant;
    painters[188] = PaintTileName;
    painters[336] = PaintRepeat;
    painters[164] = PaintParts;
    painters[168] = PaintDangerDots;
    painters[170] = PaintBar;
    painters[138] = PaintSticks;
    painters[139] = PaintPopup;
    painters[148] = PaintBanner;
    painters[187] = PaintAdvicePage;
    painters[1000] = PaintPlaceholder;
    painters[1001] = PaintKeyLabels;
}
} // namespace gfxgen
