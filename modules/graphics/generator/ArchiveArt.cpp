/*
 * Builds the module's BAF archives in memory and hands back their bytes. MakeArchive picks a
 * recipe by name. Each recipe paints its pictures with QPainter, stores them as graphics in a
 * CArchiveBuilder, then adds animations whose frames refer to those graphics by index, so a
 * graphic has to be added before a frame can name it. Bytes() comes last: it runs the archive
 * through the BAF writer into a temporary file and reads that back. Failures on the way are thrown
 * as exceptions.
 */
#include "modules/graphics/generator/ArchiveArt.h"
#include "modules/graphics/generator/Dib.h"
#include "picture/AppPalette.h"
#include "picture/Baf.h"
#include "platform/SafeFile.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace gfxgen
{
namespace
{
constexpr uint32_t kGreenRef = 0x0000FF00; // 0x00BBGGRR

// An archive put together in memory and written with the archive writer.
class CArchiveBuilder : public CBaf
{
public:
    // Deriving from CBaf lets the builder fill the archive's graphic and animation lists directly.
    // The archive-wide key set here is the same green that each 16-bit graphic names as its own.
    CArchiveBuilder()
    {
        m_bTransparent = 1;
        m_crTransparent = kGreenRef;
    }

    // A 16-bit graphic from a keyed picture.
    int AddGraphic16(const QImage& image)
    {
        // The pixels are read as plain RGB from here on, so transparency has to have become the
        // key colour by this point.
        const QImage rgb = KeyedOpaque(image);
        auto g = std::make_unique<CBafGraphic>();
        if (!g->CreateSection(rgb.width(), rgb.height(), 16, 0, nullptr))
            throw std::runtime_error("archive graphic");
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
            {
                // Packs five bits per channel as 0RRRRRGGGGGBBBBB by dropping the low three bits.
                // The band's red e8 3c 24 gives 29, 7 and 4, stored as 0x74E4; the key green
                // becomes 0x03E0.
                const QRgb c = rgb.pixel(x, y);
                *reinterpret_cast<uint16_t*>(g->GetPixelAddress(x, y)) =
                    static_cast<uint16_t>(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
            }
        g->m_crKey = kGreenRef;
        m_Graphics.push_back(std::move(g));
        // The index is what AddFrame takes. It stays right because graphics are only ever appended
        // here.
        return static_cast<int>(m_Graphics.size() - 1);
    }

    // An 8-bit graphic over the application palette.
    int AddGraphic8(const QImage& image)
    {
        const QImage rgb = KeyedOpaque(image);
        const auto& colours = CAppPalette::Colors();
        auto g = std::make_unique<CBafGraphic>();
        if (!g->CreateSection(rgb.width(), rgb.height(), 8, CAppPalette::kColorCount, colours.data()))
            throw std::runtime_error("archive graphic");
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
            {
                const QRgb c = rgb.pixel(x, y);
                // Only exact green counts as key. It gets the reserved index directly instead of
                // going through the nearest-colour search, while a merely greenish pixel is
                // matched like any other colour.
                const bool key = qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 0;
                *g->GetPixelAddress(x, y) = static_cast<uint8_t>(
                    key ? CAppPalette::GreenKeyIndex()
                        : CAppPalette::Nearest(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                               static_cast<uint8_t>(qBlue(c))));
            }
        // Here the key is named by its palette index, unlike the RGB value used for 16-bit
        // graphics, and it must be the same index the loop above wrote.
        g->m_crKey = PaletteIndex(static_cast<uint32_t>(CAppPalette::GreenKeyIndex()));
        m_Graphics.push_back(std::move(g));
        return static_cast<int>(m_Graphics.size() - 1);
    }

    // The animation lives on the heap, so the returned reference stays good while further
    // animations are added.
    CBafAnimation& AddAnimation(const std::string& name, uint32_t flags)
    {
        auto a = std::make_unique<CBafAnimation>();
        a->SetName(name);
        a->SetFlags(flags);
        m_Animations.push_back(std::move(a));
        return *m_Animations.back();
    }

    // Appends one frame showing the given graphic at an offset. The values are narrowed without a
    // check: the graphic index must fit 8 bits, the duration and size 16 bits unsigned, and the
    // offsets 16 bits signed.
    static void AddFrame(CBafAnimation& a, int graphic, int duration, int x, int y, int transparency,
                         const QSize& size)
    {
        auto f = std::make_unique<CBafFrame>();
        f->m_nGraphic = static_cast<uint8_t>(graphic);
        f->m_nDuration = static_cast<uint16_t>(duration);
        f->m_nX = static_cast<int16_t>(x);
        f->m_nY = static_cast<int16_t>(y);
        f->m_nWidth = static_cast<uint16_t>(size.width());
        f->m_nHeight = static_cast<uint16_t>(size.height());
        // The key colour stays transparent (backdrop level 100); at level 0
        // the green around the band and the host would be drawn.
        f->m_dwFlags = kBafFrameSize | kBafBackdropFull;
        // At 0 the flag stays off and the frame carries no transparency of its own.
        if (transparency > 0)
        {
            f->m_dwFlags |= kBafFrameTransparency;
            f->m_nTransparency = static_cast<uint8_t>(transparency);
        }
        // Despite its name, this call appends a frame to the animation; a refusal ends the build.
        if (!a.AddAnimation(std::move(f)))
            throw std::runtime_error("too many frames");
    }

    // The archive's bytes, through the writer and a temporary file.
    std::vector<uint8_t> Bytes()
    {
        // The process id in the name keeps two generators running at once from overwriting each
        // other's file.
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("tvgfxgen_" + std::to_string(::getpid()) + ".baf");
        if (!Save(path.string()))
            throw std::runtime_error("cannot write archive");
        std::vector<uint8_t> bytes;
        // The result is kept and tested only after the removal, so a failed read does not leave
        // the file behind. The error_code overload keeps a failed removal from throwing.
        const bool read = platform::ReadFileContents(path, kBafMaxFileBytes, bytes);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (!read)
            throw std::runtime_error("cannot read archive back");
        return bytes;
    }
};

// The cut-in: "リーチ" in white Mincho with a dark outline on a vermilion
// brush band with gold edges.
QImage CutInPicture(int width, int height)
{
    QImage image = NewImage(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is given in fractions of the picture, so all three sizes get the same shape.
    QPainterPath band;
    const double h = height;
    band.moveTo(width * 0.04, h * 0.22);
    band.cubicTo(width * 0.3, h * 0.12, width * 0.7, h * 0.18, width * 0.97, h * 0.14);
    band.lineTo(width * 0.94, h * 0.84);
    band.cubicTo(width * 0.7, h * 0.9, width * 0.3, h * 0.82, width * 0.02, h * 0.88);
    band.closeSubpath();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xe8, 0x3c, 0x24));
    g.setColorAt(1, QColor(0x9a, 0x10, 0x10));
    // The gold edge grows with the height but never drops below 2: a height of 120 gives 3, while
    // 78 would give 1.95 and is raised to 2.
    p.setPen(QPen(QColor(0xf0, 0xc8, 0x60), std::max(2.0, h / 40)));
    p.setBrush(g);
    p.drawPath(band);
    QPainterPath text;
    QFont font = CArtContext::Mincho(static_cast<int>(h * 0.58), true);
    text.addText(0, 0, font, QStringLiteral("リーチ"));
    const QRectF b = text.boundingRect();
    // Shrinks the text to at most 80% of the width and never enlarges it. In a picture 400 wide
    // the limit is 320, so text 400 wide would be scaled by 0.8.
    const double scale = std::min(1.0, width * 0.8 / b.width());
    // Qt applies the last call first: the text's centre moves to the origin, is scaled there, and
    // then goes to the middle of the picture.
    QTransform t;
    t.translate(width / 2.0, h / 2.0);
    t.scale(scale, scale);
    t.translate(-b.center().x(), -b.center().y());
    const QPainterPath placed = t.map(text);
    // The stroke is centred on the glyph outline, so the fill has to come second; it covers the
    // inner half and leaves only the outer half as a border.
    p.strokePath(placed, QPen(QColor(0x20, 0x04, 0x04), std::max(3.0, h / 18), Qt::SolidLine, Qt::RoundCap,
                              Qt::RoundJoin));
    p.fillPath(placed, QColor(0xff, 0xfa, 0xec));
    return image;
}

// Makes twelve animations, one for each size and position. The four positions of a size share one
// graphic and differ only in the offsets of their slide.
std::vector<uint8_t> MakeReach()
{
    CArchiveBuilder baf;
    struct Size
    {
        const char* name;
        int width;
        int height;
    };
    const Size sizes[3] = {{"大", 400, 120}, {"中", 320, 96}, {"小", 256, 78}};
    // The order must match dx and dy below: 北 starts at positive y, 東 at positive x, 南 at negative
    // y and 西 at negative x.
    const char* positions[4] = {"北", "東", "南", "西"};
    // Each position's cut-in slides in from its side of the table.
    const int dx[4] = {0, 1, 0, -1};
    const int dy[4] = {1, 0, -1, 0};
    for (const Size& size : sizes)
    {
        const int graphic = baf.AddGraphic16(CutInPicture(size.width, size.height));
        const QSize shown(size.width, size.height);
        const int travel = size.height / 2;
        for (int pos = 0; pos < 4; ++pos)
        {
            CBafAnimation& a = baf.AddAnimation(std::string("リーチ・") + size.name + "・" + positions[pos],
                                                kBafAlignCenterX | kBafAlignCenterY);
            for (int k = 0; k <= 5; ++k)
            {
                // Six steps run from the full distance down to 0 while the transparency falls from
                // 75 to 0. For a height of 120 the offsets are 60, 48, 36, 24, 12 and 0. Ending at
                // 0 means the long hold that follows starts without a jump.
                const int left = travel * (5 - k) / 5;
                CArchiveBuilder::AddFrame(a, graphic, 40, dx[pos] * left, dy[pos] * left, (5 - k) * 15, shown);
            }
            CArchiveBuilder::AddFrame(a, graphic, 900, 0, 0, 0, shown);
            for (int fade : {30, 60, 85})
                CArchiveBuilder::AddFrame(a, graphic, 70, 0, 0, fade, shown);
        }
    }
    return baf.Bytes();
}

// A parlour host, 120 x 128, with the mouth closed (0), half open (1) or open (2).
QImage HostPicture(bool expert, int mouth)
{
    // Painted from back to front, so the order of the steps matters. Nothing but the mouth depends
    // on the mouth argument, which keeps the rest of the face still when the frames change.
    QImage image = NewImage(120, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skin(0xf8, 0xd8, 0xbc);
    const QColor hair = expert ? QColor(0x1a, 0x12, 0x10) : QColor(0x6a, 0x3c, 0x1c);
    // Shoulders and clothes.
    QPainterPath body;
    body.moveTo(14, 128);
    body.cubicTo(18, 100, 40, 94, 60, 94);
    body.cubicTo(80, 94, 102, 100, 106, 128);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x20, 0x14, 0x10), 1.2));
    p.setBrush(expert ? QColor(0x4a, 0x1c, 0x4e) : QColor(0x2a, 0x6a, 0x48));
    p.drawPath(body);
    if (expert)
    {
        // A kimono collar.
        QPainterPath collar;
        collar.moveTo(46, 95);
        collar.lineTo(60, 122);
        collar.lineTo(74, 95);
        p.setPen(QPen(QColor(0xf4, 0xea, 0xd8), 5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(collar);
    }
    else
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xfa, 0xf6, 0xee));
        p.drawRect(QRectF(52, 96, 16, 32));
    }
    // Neck, hair behind, face.
    p.setPen(Qt::NoPen);
    p.setBrush(skin.darker(106));
    p.drawRect(QRectF(52, 78, 16, 20));
    p.setBrush(hair);
    if (expert)
        p.drawEllipse(QPointF(60, 16), 16, 12); // the bun
    // The hair is a larger ellipse under the face; only its rim stays visible once the face is
    // painted over it.
    p.drawEllipse(QRectF(26, 14, 68, 76));
    p.setPen(QPen(QColor(0x50, 0x30, 0x20), 1.0));
    p.setBrush(skin);
    p.drawEllipse(QRectF(33, 26, 54, 62));
    // Fringe.
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    QPainterPath fringe;
    fringe.moveTo(30, 50);
    fringe.cubicTo(34, 22, 86, 18, 90, 50);
    fringe.cubicTo(78, 36, 56, 34, 44, 44);
    fringe.cubicTo(40, 40, 36, 44, 30, 50);
    p.drawPath(fringe);
    // Eyes and brows.
    p.setBrush(QColor(0x26, 0x18, 0x14));
    p.drawEllipse(QPointF(49, 58), 3.6, 4.4);
    p.drawEllipse(QPointF(71, 58), 3.6, 4.4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 57), 1.2, 1.2);
    p.drawEllipse(QPointF(72, 57), 1.2, 1.2);
    p.setPen(QPen(hair, 1.6));
    p.drawLine(QPointF(43, 50), QPointF(54, 49));
    p.drawLine(QPointF(66, 49), QPointF(77, 50));
    // Cheeks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xa0, 0x90, 140));
    p.drawEllipse(QPointF(44, 68), 5, 3);
    p.drawEllipse(QPointF(76, 68), 5, 3);
    // The mouth.
    p.setPen(QPen(QColor(0x80, 0x30, 0x28), 1.4));
    if (mouth == 0)
    {
        p.setBrush(Qt::NoBrush);
        QPainterPath smile;
        smile.moveTo(54, 74);
        smile.quadTo(60, 78, 66, 74);
        p.drawPath(smile);
    }
    else
    {
        p.setBrush(QColor(0xa0, 0x30, 0x30));
        p.drawEllipse(QPointF(60, 75.5), 5, mouth == 1 ? 2.2 : 4.2);
    }
    return image;
}

// Three graphics serve all ten frames of the single animation. The half-open mouth comes between
// every closed and open one, also when the last frame is followed by the first again.
std::vector<uint8_t> MakeHost(bool expert)
{
    CArchiveBuilder baf;
    const int closed = baf.AddGraphic8(HostPicture(expert, 0));
    const int half = baf.AddGraphic8(HostPicture(expert, 1));
    const int open = baf.AddGraphic8(HostPicture(expert, 2));
    CBafAnimation& a = baf.AddAnimation("SELIF", 0);
    // Must equal the size HostPicture paints, since it is written into each frame.
    const QSize size(120, 128);
    const int frames[][2] = {{half, 90}, {open, 130}, {half, 90}, {closed, 80}, {half, 90}, {open, 150},
                             {half, 90}, {open, 120}, {half, 80}, {closed, 160}};
    for (const auto& f : frames)
        CArchiveBuilder::AddFrame(a, f[0], f[1], 0, 0, 0, size);
    return baf.Bytes();
}
} // namespace

// The names are matched exactly, including case, and an unknown one throws. The context goes
// unused because the fonts come from static functions.
std::vector<uint8_t> MakeArchive(const CArtContext&, const std::string& name)
{
    if (name == "REACH")
        return MakeReach();
    if (name == "EXPERT_MASTER")
        return MakeHost(true);
    if (name == "TUTORIAL_MASTER")
        return MakeHost(false);
    throw std::invalid_argument("no archive " + name);
}
} // namespace gfxgen
