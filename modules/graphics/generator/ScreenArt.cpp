// The menu and parlour screens (640 x 480) and their sprite sheets: a night
// parlour look, deep green lacquer with gold lines and a seigaiha wave
// pattern, buttons of red lacquer with gold edges.

#include "modules/graphics/generator/ArtContext.h"
#include "modules/graphics/generator/TileArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace gfxgen
{
namespace
{
using gfx::Rect;

// The paler gold marks emphasis: title letters, the edge of bright buttons and the dot of the
// current choice. Plain edges and frames take kGold instead.
const QColor kGoldLight(0xf6, 0xe2, 0xa4);
const QColor kLacquer(0x8e, 0x1c, 0x1c);
const QColor kNight(0x0c, 0x1c, 0x18);

// Seigaiha: rows of overlapping half circles, drawn faintly.
void PaintWaves(QPainter& p, const QRectF& area, QColor colour, double radius)
{
    // The circles spill over the edges of the area on purpose, so the clip has to be set before
    // drawing; restore() then takes clip, pen and brush away again for the caller.
    p.save();
    p.setClipRect(area);
    // With no fill, whole circles are drawn as bare outlines, and the overlapping rows show
    // through one another.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.0));
    const double step = radius;
    int row = 0;
    // Rows lie half a radius apart. With radius 22 the centres stand at 0, 11, 22 and so on below
    // the top, and the loop runs one radius past the bottom because circles centred there still
    // reach up into the area.
    for (double y = area.top(); y < area.bottom() + radius; y += step / 2, ++row)
    {
        // Odd rows shift by one radius, which is half the spacing of 2 * radius between circles,
        // so their centres fall midway between those of the even rows.
        const double offset = (row % 2) ? radius : 0;
        for (double x = area.left() - 2 * radius + offset; x < area.right() + 2 * radius; x += 2 * radius)
        {
            // Three rings share each centre, at a third, two thirds and the whole of the radius:
            // about 7.3, 14.7 and 22 for a radius of 22.
            for (int ring = 3; ring >= 1; --ring)
            {
                const double r = radius * ring / 3.0;
                p.drawEllipse(QPointF(x, y), r, r);
            }
        }
    }
    p.restore();
}

// The ground of every screen: a dark green vignette with the wave pattern.
void PaintGround(QPainter& p, const QRectF& area, QColor base, uint32_t seed)
{
    // The gradient radius is three quarters of the width. On a 640 x 480 area that is 480, while a
    // corner is 400 from the centre, so corners reach about 0.83 of the way and stop short of the
    // darkest colour.
    QRadialGradient g(area.center(), area.width() * 0.75);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(0.6, base);
    g.setColorAt(1, base.darker(170));
    p.fillRect(area, g);
    PaintWaves(p, area, QColor(kGold.red(), kGold.green(), kGold.blue(), 18), 22);
    // A little grain so that large areas do not band in 16 bits.
    CNoise noise(seed);
    // One dot for every 40 pixels: 640 x 480 gives 7680. Each dot takes three numbers from the
    // noise in the order x, y, alpha, so reordering these draws changes the grain for a given
    // seed.
    for (int i = 0; i < static_cast<int>(area.width() * area.height() / 40); ++i)
    {
        // The truncated width and height serve as divisors here, so the area must measure at least
        // one whole pixel both ways.
        const int x = static_cast<int>(area.left()) + noise.Next() % static_cast<int>(area.width());
        const int y = static_cast<int>(area.top()) + noise.Next() % static_cast<int>(area.height());
        p.fillRect(QRect(x, y, 1, 1), QColor(255, 255, 255, 6 + noise.Next() % 6));
    }
}

// A gold double line around a rectangle.
void PaintGoldFrame(QPainter& p, const QRectF& r)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 1.5));
    // Pulling the rectangle in by half the pen width keeps the 1.5 wide stroke inside r. The
    // fainter second line covers 4 to 5 pixels from the edge, which leaves a gap of 2.5 between
    // the two. The pen and brush stay changed afterwards.
    p.drawRect(r.adjusted(0.75, 0.75, -0.75, -0.75));
    p.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 120), 1.0));
    p.drawRect(r.adjusted(4.5, 4.5, -4.5, -4.5));
}

// The title of a screen: large Mincho letters with a gold rule below.
void PaintTitle(QPainter& p, const QRectF& r, const QString& title, const QString& subtitle)
{
    QFont big = CArtContext::Mincho(30, true);
    // The letters are centred in the box less its lowest 14 pixels, also when there is no
    // subtitle. A subtitle takes the lowest 16, so the two boxes share 2 pixels.
    DrawCentred(p, r.adjusted(0, 0, 0, -14), title, big, kGoldLight, QColor(0, 0, 0, 200));
    if (!subtitle.isEmpty())
        DrawCentred(p, QRectF(r.left(), r.bottom() - 16, r.width(), 16), subtitle, CArtContext::Gothic(12),
                    QColor(0xe8, 0xdc, 0xbc), QColor(0, 0, 0, 200));
}

// Button looks of the menus.
enum class Look
{
    Normal,
    Highlight,
    Pressed,
    Disabled,
    // Current looks like Normal and HighlightCurrent like Highlight, except for the gold dot that
    // marks the choice in force.
    Current,
    HighlightCurrent,
};

// Draws one button filling r, in the order body, top line, dot, caption. The painter is saved and
// restored, so callers can draw buttons in a row, on a screen or on a sprite sheet, without
// resetting anything.
void PaintMenuButton(QPainter& p, const QRectF& r, const QString& caption, Look look, int fontSize = 15)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 wide edge reaches 0.75 beyond the body, so an inset of 1 keeps the whole button
    // within r and out of neighbouring sprites on a sheet.
    const QRectF body = r.adjusted(1, 1, -1, -1);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    switch (look)
    {
    case Look::Highlight:
    case Look::HighlightCurrent:
        g.setColorAt(0, QColor(0xe0, 0x4a, 0x30));
        g.setColorAt(0.5, QColor(0xc0, 0x2a, 0x1e));
        g.setColorAt(1, QColor(0x86, 0x16, 0x12));
        break;
    // Pressed runs from dark at the top to lighter at the bottom, the reverse of the other looks,
    // so that the button seems pushed in. The caption shift further down adds to this.
    case Look::Pressed:
        g.setColorAt(0, QColor(0x6a, 0x10, 0x10));
        g.setColorAt(1, QColor(0xa2, 0x24, 0x1a));
        break;
    case Look::Disabled:
        g.setColorAt(0, QColor(0x4a, 0x44, 0x40));
        g.setColorAt(1, QColor(0x30, 0x2c, 0x2a));
        break;
    // Normal and Current both land here; a new Look without a case of its own would get this dark
    // ground too.
    default:
        g.setColorAt(0, QColor(0x3a, 0x2a, 0x22));
        g.setColorAt(0.5, QColor(0x24, 0x18, 0x14));
        g.setColorAt(1, QColor(0x16, 0x0e, 0x0c));
        break;
    }
    // Bright looks get the paler edge, a stronger top line and lighter letters. Current is left
    // out, so a chosen item without highlight stays subdued apart from its dot.
    const bool bright = look == Look::Highlight || look == Look::HighlightCurrent || look == Look::Pressed;
    p.setPen(QPen(look == Look::Disabled ? QColor(0x70, 0x68, 0x60) : (bright ? kGoldLight : kGold), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(body, 5, 5);
    // A thin inner highlight line along the top.
    p.setPen(QPen(QColor(255, 255, 255, bright ? 90 : 40), 1.0));
    p.drawLine(QPointF(body.left() + 6, body.top() + 2.5), QPointF(body.right() - 6, body.top() + 2.5));
    if (look == Look::Current || look == Look::HighlightCurrent)
    {
        // The current choice carries a gold dot at its left.
        p.setPen(Qt::NoPen);
        p.setBrush(kGoldLight);
        p.drawEllipse(QPointF(body.left() + 10, body.center().y()), 3.5, 3.5);
    }
    const QColor ink = look == Look::Disabled ? QColor(0x8c, 0x84, 0x7a)
                       : bright               ? QColor(0xff, 0xf8, 0xe4)
                                              : QColor(0xf0, 0xdc, 0xa8);
    // A pressed caption moves one pixel right and down along with the push.
    const QRectF text = look == Look::Pressed ? body.translated(1, 1) : body;
    DrawCentred(p, text, caption, CArtContext::Gothic(fontSize, true), ink, QColor(0, 0, 0, 220));
    p.restore();
}

// A dark translucent-looking text panel for the screens' description lines
// and the parlour hosts' speech.
void PaintTextPanel(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // An alpha of 235 out of 255 lets about 8 percent of the ground show through.
    g.setColorAt(0, QColor(0x10, 0x0c, 0x0a, 235));
    g.setColorAt(1, QColor(0x22, 0x18, 0x12, 235));
    p.setBrush(g);
    p.setPen(QPen(kGold, 1.2));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.restore();
}

// A small table with tiles seen from above, as the centre piece of screens.
void PaintTableScene(QPainter& p, const CArtContext& art, const QRectF& r, bool hand = true)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The wooden frame and the felt.
    QLinearGradient wood(r.topLeft(), r.bottomRight());
    wood.setColorAt(0, QColor(0x6a, 0x3a, 0x1a));
    wood.setColorAt(1, QColor(0x3a, 0x1c, 0x0c));
    p.setPen(QPen(QColor(0x20, 0x10, 0x06), 1.5));
    p.setBrush(wood);
    p.drawRoundedRect(r, 14, 14);
    const QRectF felt = r.adjusted(14, 14, -14, -14);
    QRadialGradient g(felt.center(), felt.width() * 0.7);
    g.setColorAt(0, QColor(0x2a, 0x8a, 0x4a));
    g.setColorAt(1, QColor(0x0e, 0x4a, 0x26));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(felt, 8, 8);
    // The painter state goes back to the caller's here, so the tiles below are drawn without the
    // felt's brush and pen.
    p.restore();
    if (!hand)
        return;
    // A winning hand laid out in the middle.
    static const int kHand[] = {0, 1, 2, 13, 13, 13, 22, 23, 24, 27, 27, 27, 33, 33};
    const int w = 24;
    // The row is 14 * 24 = 336 wide, and each tile is 28 of face plus 10 of edge, 38 high, hence
    // the 19. On the main menu the felt's centre is (406, 245), so the tiles start at (238, 226)
    // and end at (574, 264).
    const double x0 = felt.center().x() - 14 * w / 2.0;
    const double y0 = felt.center().y() - 19;
    for (int i = 0; i < 14; ++i)
    {
        const QImage face = TileFace(art.Design(0), kHand[i], i == 4, QSize(w, 28));
        p.drawImage(QPointF(x0 + i * w, y0), face);
        PaintTileEdge(p, QRect(static_cast<int>(x0 + i * w), static_cast<int>(y0 + 28), w, 10));
    }
}

// Main menu captions in item order.
const char* const kMainItems[10] = {"研究モード", "キャラクター", "オプション", "ヘルプ",   "終了",
                                    "上級者雀荘", "初心者雀荘",   "フリー対局", "地方ルール", "ネット対戦"};

// Item i takes its place from the region "item" + i and its words from kMainItems[i], so the order
// of the captions has to match the numbering of the regions.
QImage PaintMainMenu(const CArtContext& art, const gfx::Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A new QImage has undefined pixels. The ground covers all of them with opaque colour, so it
    // must come first; the table, title and buttons then go over it.
    PaintGround(p, image.rect(), QColor(0x12, 0x3a, 0x2c), 151);
    PaintTableScene(p, art, QRectF(196, 150, 420, 190));
    PaintTitle(p, QRectF(170, 6, 460, 62), QStringLiteral("ティルヴァル麻雀"), QStringLiteral("メインメニュー"));
    for (int i = 0; i < 10; ++i)
        PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, "item" + std::to_string(i))),
                        QString::fromUtf8(kMainItems[i]), Look::Normal);
    PaintTextPanel(p, ToQ(gfx::RegionOf(picture.id, "text")));
    PaintGoldFrame(p, QRectF(image.rect()));
    return image;
}

QImage PaintMainMenuButtons(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    for (int i = 0; i < 10; ++i)
    {
        PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, "highlight" + std::to_string(i))),
                        QString::fromUtf8(kMainItems[i]), Look::Highlight);
        // Pressed sprites are drawn for items 0 to 4 only, while all ten items get a highlighted
        // one.
        if (i < 5)
            PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, "pressed" + std::to_string(i))),
                            QString::fromUtf8(kMainItems[i]), Look::Pressed);
    }
    return image;
}

// Sub-menu captions by sprite code.
const char* const kCodeCaptions[18] = {
    "キャラクター管理", "ユーザー選択",   "キャラクター作成", "ランキング", "役満記録",     "対人戦成績",
    "役の設定",         "システム設定",   "サウンド設定",     "ゲーム速度", "ルール設定",   "BGM",
    "ネットワーク設定", "戻る",           "ホストになる",     "ゲストで参加", "サウンド設定", "BGM",
};

struct SubMenu
{
    unsigned id;
    const char* title;
    const char* subtitle;
    // Indexes into kCodeCaptions, so each must lie in 0 to 17. The position in this list picks the
    // region: in the options menu codes[1] is 10, so "item1" reads ルール設定.
    std::vector<int> codes;
    QColor ground;
};

// Shared by the three sub-menus, which differ in title, ground colour and codes. The picture's id
// selects the regions and also seeds the grain. The back button is drawn apart from the codes,
// from its own "back" region.
QImage PaintSubMenu(const CArtContext& art, const gfx::Picture& picture, const SubMenu& menu)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintGround(p, image.rect(), menu.ground, picture.id);
    PaintTitle(p, QRectF(230, 20, 390, 62), QString::fromUtf8(menu.title), QString::fromUtf8(menu.subtitle));
    PaintTableScene(p, art, QRectF(250, 140, 360, 180));
    for (std::size_t i = 0; i < menu.codes.size(); ++i)
        PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, "item" + std::to_string(i))),
                        QString::fromUtf8(kCodeCaptions[menu.codes[i]]), Look::Normal, 14);
    PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, "back")), QStringLiteral("戻る"), Look::Normal, 14);
    PaintGoldFrame(p, QRectF(image.rect()));
    return image;
}

QImage PaintCharacterMenu(const CArtContext& art, const gfx::Picture& picture)
{
    return PaintSubMenu(art, picture, {343, "キャラクター", "作成・編集・成績", {0, 1, 2, 3, 4, 5}, QColor(0x2a, 0x22, 0x3c)});
}

QImage PaintOptionsMenu(const CArtContext& art, const gfx::Picture& picture)
{
    // The codes are in display order, not rising order; sorting them would move captions to other
    // buttons.
    return PaintSubMenu(art, picture,
                        {342, "オプション", "役・ルール・システム・サウンド", {6, 10, 7, 8, 11, 9, 12}, QColor(0x1c, 0x30, 0x44)});
}

QImage PaintNetworkMenu(const CArtContext& art, const gfx::Picture& picture)
{
    return PaintSubMenu(art, picture, {345, "ネット対戦", "インターネット・LAN", {14, 15}, QColor(0x3a, 0x24, 0x18)});
}

QImage PaintSubMenuItems(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    for (int c = 0; c < 18; ++c)
    {
        // Code 13 is the caption of the back button, which is drawn below into its own regions
        // "back0" to "back2".
        if (c == 13)
            continue;
        // Codes 16 and 17 repeat the captions of 8 and 11 and are drawn greyed, as the disabled
        // forms of those two items.
        const bool disabled = c == 16 || c == 17;
        PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, "code" + std::to_string(c))),
                        QString::fromUtf8(kCodeCaptions[c]), disabled ? Look::Disabled : Look::Highlight, 14);
    }
    for (int v = 0; v < 3; ++v)
        PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, "back" + std::to_string(v))), QStringLiteral("戻る"),
                        Look::Highlight, 14);
    return image;
}

void PaintPanelColumns(QPainter& p, const std::vector<QString>& captions)
{
    // The order of the looks is the layout of the sheet: column v holds look v. Whatever cuts
    // sprites from it depends on this order.
    const Look looks[4] = {Look::Highlight, Look::HighlightCurrent, Look::Normal, Look::Current};
    for (int v = 0; v < 4; ++v)
        for (std::size_t c = 0; c < captions.size(); ++c)
        {
            // Cells are 120 x 28, one row per caption, so row 3 in the normal column starts at
            // (240, 84). Eight captions need a sheet of 480 x 224, five need 480 x 140.
            const QRectF cell(v * 120, static_cast<double>(c) * 28, 120, 28);
            // The panel's own ground behind each item, so that the normal
            // column doubles as the whole panel's background.
            p.fillRect(cell, QColor(0x14, 0x10, 0x0e));
            PaintMenuButton(p, cell.adjusted(2, 1, -2, -1), captions[c], looks[v], 13);
        }
}

QImage PaintMusicPanel(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    PaintPanelColumns(p,
                      {QStringLiteral("BGM オン"), QStringLiteral("BGM オフ"), QStringLiteral("ランダム"),
                       QStringLiteral("BGM 1"), QStringLiteral("BGM 2"), QStringLiteral("BGM 3"),
                       QStringLiteral("BGM 4"), QStringLiteral("BGM 5")});
    return image;
}

QImage PaintSpeedPanel(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    PaintPanelColumns(p,
                      {QStringLiteral("速度 1"), QStringLiteral("速度 2"), QStringLiteral("速度 3"),
                       QStringLiteral("速度 4"), QStringLiteral("速度 5")});
    return image;
}

QImage PaintPageButtons(const CArtContext&, const gfx::Picture& picture)
{
    QImage image = NewPicture(picture);
    QPainter p(&image);
    // Region names and captions pair up by index, so both lists must be changed together.
    const char* names[4] = {"previous", "join", "next", "exit"};
    const char* captions[4] = {"◀ 前へ", "参加する", "次へ ▶", "退出"};
    for (int i = 0; i < 4; ++i)
        PaintMenuButton(p, ToQ(gfx::RegionOf(picture.id, names[i])), QString::fromUtf8(captions[i]), Look::Normal,
                        12);
    return image;
}

// A screen of its own: ground, title, a centre piece and the text panel of
// the parlours' hosts where the screen has one.
struct Scene
{
    const char* title;
    const char* subtitle;
    QColor ground;
    bool table;
    // Besides adding the panel, this moves the rest up: the title box starts at 24 instead of 60
    // and the table at 110 instead of 170, so the table ends at 310, above the panel's top at 332.
    bool textPanel;
    // The expert parlour's table pages write the middle opponent's profile
    // across the felt, so their table stays bare.
    bool hand = true;
    // They show that opponent's face at the top centre: their title stands
    // in the free corner left of it.
    bool titleAside = false;
};

QImage PaintScene(const CArtContext& art, const gfx::Picture& picture, const Scene& scene)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintGround(p, image.rect(), scene.ground, picture.id);
    if (scene.table)
        PaintTableScene(p, art, scene.textPanel ? QRectF(120, 110, 400, 200) : QRectF(110, 170, 420, 210),
                        scene.hand);
    const QRectF titleBox =
        scene.titleAside ? QRectF(8, 4, 248, 58) : QRectF(60, scene.textPanel ? 24 : 60, 520, 70);
    PaintTitle(p, titleBox, QString::fromUtf8(scene.title), QString::fromUtf8(scene.subtitle));
    if (scene.textPanel)
        PaintTextPanel(p, QRectF(6, 332, 628, 142));
    PaintGoldFrame(p, QRectF(image.rect()));
    return image;
}

struct SceneEntry
{
    unsigned id;
    Scene scene;
};

// The closing flags are table, textPanel, hand and titleAside, in that order. Entry 162, for
// example, has a table and a panel, no hand, and its title aside. An id must appear once only,
// since the lookup stops at the first match.
const SceneEntry kScenes[] = {
    {140, {"ティルヴァル麻雀", "四人打ち本格リーチ麻雀", QColor(0x10, 0x30, 0x26), true, false}},
    {348, {"Tilvar", "presents", QColor(0x08, 0x10, 0x0e), false, false}},
    {349, {"地方ルール", "各地の役で対局", QColor(0x2c, 0x24, 0x12), true, false}},
    {350, {"ティルヴァル麻雀", "メニューから選んでください", QColor(0x12, 0x2a, 0x30), true, false}},
    {353, {"研究モード", "配牌と手順を調べる", QColor(0x0c, 0x18, 0x22), true, false}},
    {154, {"初心者雀荘 はじめの一歩", "麻雀を覚えよう", QColor(0x3a, 0x2a, 0x14), true, true}},
    {161, {"上級者雀荘 トップ", "腕に覚えのある方へ", QColor(0x2a, 0x0c, 0x10), false, true}},
    {162, {"第１卓", "参加料 1000G", QColor(0x10, 0x3a, 0x24), true, true, false, true}},
    {165, {"第２卓", "参加料 3000G", QColor(0x10, 0x2c, 0x3a), true, true, false, true}},
    {167, {"第３卓", "参加料 5000G", QColor(0x30, 0x18, 0x3a), true, true, false, true}},
    {339, {"第４卓", "参加料 10000G", QColor(0x3a, 0x10, 0x10), true, true, false, true}},
};

// A painter receives only the context and the picture, so the scene is looked up again by the
// picture's id. An id that is not in kScenes gives the plain result of NewPicture.
QImage PaintSceneById(const CArtContext& art, const gfx::Picture& picture)
{
    for (const SceneEntry& e : kScenes)
    {
        if (e.id == picture.id)
            return PaintScene(art, picture, e.scene);
    }
    return NewPicture(picture);
}
} // namespace

void RegisterScreenArt(std::map<unsigned, PaintFn>& painters)
{
    // Registering from the table means a new row in kScenes needs no further line here. Assigning
    // through [] replaces an entry already held under the same id, so the fixed ids below would
    // win over a scene that shared one.
    for (const SceneEntry& e : kScenes)
        painters[e.id] = PaintSceneById;
    painters[151] = PaintMainMenu;
    painters[342] = PaintOptionsMenu;
    painters[343] = PaintCharacterMenu;
    painters[345] = PaintNetworkMenu;
    painters[245] = PaintMainMenuButtons;
    painters[344] = PaintSubMenuItems;
    painters[346] = PaintSpeedPanel;
    painters[347] = PaintMusicPanel;
    painters[174] = PaintPageButtons;
}
} // namespace gfxgen
