// tvlogovideo: makes the logo video that plays between the logo picture and
// the opening.
//
//   tvlogovideo OUT_FILE
//
// writes OUT_FILE as an AVI of 6 seconds, 640 x 480 at 15 frames a second in
// Motion-JPEG, with a mono 16-bit PCM sound track at 44.1 kHz: on a dark
// green ground the fourteen tiles of the opening picture's hand fall into a
// row one after another, each landing with a clack; then the title rises in
// with a bell arpeggio, a glint runs along the tiles and the picture fades to
// black, so that the opening fades in from where the video ends. Everything
// is drawn from fixed numbers: the same build gives the same file.

#include "modules/graphics/GfxTable.h"
#include "modules/graphics/generator/ArtContext.h"
#include "modules/graphics/generator/TileArt.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "data/generators/AviWriter.h"
#include "data/generators/WavWriter.h"

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 15;
constexpr double kSeconds = 6.0;
constexpr int kJpegQuality = 82;

// The opening picture's hand, the fifth tile a red five.
constexpr int kHand[] = {0, 1, 2, 13, 13, 13, 22, 23, 24, 27, 27, 27, 33, 33};
constexpr int kTiles = 14;
constexpr int kRedTile = 4;
const QSize kFaceSize(34, 46);
constexpr int kEdgeHeight = 12;
constexpr int kRowX = (kWidth - kTiles * 34) / 2;
constexpr int kRowY = 236;

// The timeline, in seconds.
constexpr double kGroundIn = 0.5;
constexpr double kFirstDrop = 0.5;
constexpr double kDropGap = 0.12;
constexpr double kFallTime = 0.35;
constexpr double kBounceTime = 0.12;
constexpr double kTitleIn = 2.6;
constexpr double kTitleTime = 0.8;
constexpr double kSubtitleIn = 3.3;
constexpr double kGlintStart = 3.7;
constexpr double kGlintTime = 0.7;
constexpr double kFadeOut = 5.4;

const QColor kGold(0xd8, 0xb0, 0x5a);
const QColor kGoldLight(0xf6, 0xe2, 0xa4);

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Ramp(double t, double start, double length) { return Clamp01((t - start) / length); }
double LandTime(int tile) { return kFirstDrop + kDropGap * tile + kFallTime; }

// How far above its place a tile is at time t: it falls under gravity, then
// hops once, a few pixels, as it settles.
double TileLift(int tile, double t)
{
    const double drop = kFirstDrop + kDropGap * tile;
    if (t < drop)
        return -1.0; // not yet in the picture
    const double land = drop + kFallTime;
    if (t < land)
    {
        const double u = (t - drop) / kFallTime;
        return (1.0 - u * u) * (kRowY + kFaceSize.height() + kEdgeHeight);
    }
    if (t < land + kBounceTime)
    {
        const double u = (t - land) / kBounceTime;
        return 5.0 * 4.0 * u * (1.0 - u);
    }
    return 0.0;
}

QImage MakeGround()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(kWidth / 2.0, kHeight * 0.48), kWidth * 0.72);
    g.setColorAt(0, QColor(0x1c, 0x4c, 0x3c));
    g.setColorAt(0.55, QColor(0x10, 0x30, 0x26));
    g.setColorAt(1, QColor(0x04, 0x0c, 0x0a));
    p.fillRect(image.rect(), g);
    return image;
}

// A standing tile: its face with the ivory and blue edge below.
QImage MakeTile(const gfxgen::CTileSet& set, int kind, bool red)
{
    QImage tile(kFaceSize.width(), kFaceSize.height() + kEdgeHeight, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    gfxgen::PaintTileEdge(p, QRect(0, kFaceSize.height(), kFaceSize.width(), kEdgeHeight));
    p.drawImage(0, 0, gfxgen::TileFace(set, kind, red, kFaceSize));
    return tile;
}

// Text drawn once onto a transparent layer, faded in frame by frame.
QImage MakeTextLayer(const QRectF& rect, const QString& text, const QFont& font, QColor colour)
{
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    gfxgen::DrawCentred(p, rect, text, font, colour, QColor(0, 0, 0, 220));
    return layer;
}

struct Art
{
    QImage ground;
    std::vector<QImage> tiles;
    QImage title;
    QImage subtitle;
};

void PaintFrame(QPainter& p, const Art& art, double t)
{
    p.drawImage(0, 0, art.ground);
    // The tiles, and the glint that runs along them once they lie still.
    QPainterPath row;
    for (int i = 0; i < kTiles; ++i)
    {
        const double lift = TileLift(i, t);
        if (lift < 0)
            continue;
        const QPointF at(kRowX + i * kFaceSize.width(), kRowY - lift);
        // The shadow on the felt grows sharper as the tile comes down.
        const double near = 1.0 - Clamp01(lift / 120.0);
        p.fillRect(QRectF(kRowX + i * kFaceSize.width() + 3, kRowY + kFaceSize.height() + kEdgeHeight - 2,
                          kFaceSize.width() - 2, 6),
                   QColor(0, 0, 0, static_cast<int>(110 * near)));
        p.drawImage(at, art.tiles[static_cast<std::size_t>(i)]);
        row.addRect(QRectF(at, QSizeF(kFaceSize)));
    }
    const double glint = Ramp(t, kGlintStart, kGlintTime);
    if (glint > 0 && glint < 1)
    {
        const double x = kRowX - 60 + glint * (kTiles * kFaceSize.width() + 120);
        QLinearGradient band(QPointF(x - 40, kRowY), QPointF(x + 40, kRowY + kFaceSize.height()));
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, QColor(255, 255, 255, 150));
        band.setColorAt(1, QColor(255, 255, 255, 0));
        p.save();
        p.setClipPath(row);
        p.fillRect(QRectF(x - 40, kRowY, 80, kFaceSize.height()), band);
        p.restore();
    }
    // The title rises a little as it fades in; the gold rule grows from the middle.
    const double title = Ramp(t, kTitleIn, kTitleTime);
    if (title > 0)
    {
        p.setOpacity(title);
        p.drawImage(QPointF(0, 12.0 * (1.0 - title)), art.title);
        p.setOpacity(1.0);
        const double half = 230.0 * (1.0 - std::pow(1.0 - title, 3.0));
        p.setPen(QPen(kGold, 1.5));
        p.drawLine(QPointF(kWidth / 2.0 - half, 200.5), QPointF(kWidth / 2.0 + half, 200.5));
        p.drawLine(QPointF(kWidth / 2.0 - half * 0.8, 204.5), QPointF(kWidth / 2.0 + half * 0.8, 204.5));
    }
    const double subtitle = Ramp(t, kSubtitleIn, 0.6);
    if (subtitle > 0)
    {
        p.setOpacity(subtitle);
        p.drawImage(0, 0, art.subtitle);
        p.setOpacity(1.0);
    }
    // Up from black at the start, down to black at the end.
    const double light = std::min(Ramp(t, 0.0, kGroundIn), 1.0 - Ramp(t, kFadeOut, kSeconds - kFadeOut));
    if (light < 1.0)
        p.fillRect(QRect(0, 0, kWidth, kHeight),
                   QColor(0, 0, 0, static_cast<int>(std::lround(255 * (1.0 - light)))));
}

std::vector<uint8_t> EncodeJpeg(const QImage& frame)
{
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW line = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// The jingle: a clack for each tile as it lands, then a rising arpeggio in a
// bright pentatonic scale as the title comes, and a chord that rings out
// under the fade.
std::vector<int16_t> MakeJingle()
{
    CSoundCanvas c(kSeconds);
    uint32_t seed = 53;
    for (int i = 0; i < kTiles; ++i)
        c.AddClack(LandTime(i), 0.55 + 0.1 * NextUnit(seed), 1.0 + 0.05 * (i % 3), seed);
    const double arpeggio[] = {587.33, 659.26, 783.99, 880.0, 987.77, 1174.66};
    for (int k = 0; k < 6; ++k)
        c.AddBell(kTitleIn + 0.09 * k, arpeggio[k], 0.3, 1.6);
    for (const double f : {293.66, 587.33, 880.0, 1174.66})
        c.AddBell(kSubtitleIn, f, f < 400 ? 0.35 : 0.22, 2.6);
    c.AddBell(kGlintStart + 0.3, 2349.32, 0.12, 0.9);
    c.Normalize(0.7);
    // The sound fades with the picture.
    for (std::size_t i = 0; i < c.Size(); ++i)
    {
        const double t = static_cast<double>(i) / CSoundCanvas::kRate;
        c.At(i) *= 1.0 - Ramp(t, kFadeOut, kSeconds - kFadeOut);
    }
    return c.Pcm16();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tvlogovideo OUT_FILE\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::string_view design = gfx::TileDesigns().front();
    const gfxgen::CTileSet set(QString::fromUtf8(design.data(), static_cast<qsizetype>(design.size())));
    if (!set.IsValid())
    {
        std::fprintf(stderr, "tvlogovideo: the tile set %.*s cannot be read\n",
                     static_cast<int>(design.size()), design.data());
        return 1;
    }
    Art art;
    art.ground = MakeGround();
    for (int i = 0; i < kTiles; ++i)
        art.tiles.push_back(MakeTile(set, kHand[i], i == kRedTile));
    art.title = MakeTextLayer(QRectF(0, 118, kWidth, 80), QStringLiteral("ティルヴァル麻雀"),
                              gfxgen::CArtContext::Mincho(52, true), kGoldLight);
    art.subtitle = MakeTextLayer(QRectF(0, 318, kWidth, 30), QStringLiteral("四人打ち本格リーチ麻雀"),
                                 gfxgen::CArtContext::Gothic(20), QColor(0xe8, 0xdc, 0xbc));

    AviFilm film;
    film.width = kWidth;
    film.height = kHeight;
    film.framesPerSecond = kFps;
    film.sampleRate = CSoundCanvas::kRate;
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    const int frames = static_cast<int>(kSeconds * kFps);
    for (int f = 0; f < frames; ++f)
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        PaintFrame(p, art, static_cast<double>(f) / kFps);
        p.end();
        film.frames.push_back(EncodeJpeg(frame));
    }
    film.samples = MakeJingle();
    if (!WriteAvi(argv[1], film))
    {
        std::fprintf(stderr, "tvlogovideo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
