// tvgfxdump [<folder>]: writes every picture of the graphics module (and,
// beside them, the program's cursors) as PNG files into the folder, by
// default gfxdump/ in the build folder, to look at them; also every frame of
// the module's archives (archive_<name>_<animation>_<frame>.png) and, per
// tile design and tile set, every tile as the table draws it, in the four
// orientations (tiles_<large|small>_<design>.png).

#include "shell/ProgramCursors.h"
#include "modules/graphics/GfxTable.h"
#include "modules/graphics/GraphicsModule.h"
#include "modules/graphics/TileLayout.h"
#include "picture/Baf.h"
#include "picture/BafAnimation.h"
#include "picture/DibTypes.h"
#include "picture/DibSurface.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
// A surface as an RGB image; 8-bit pictures through their colour table.
QImage ToImage(const CDibSurface& s)
{
    // Format_RGB32 keeps each pixel as one 32-bit QRgb, which is what lets the loop below fill a
    // row through a cast pointer.
    QImage image(s.GetWidth(), s.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < s.GetHeight(); ++y)
    {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < s.GetWidth(); ++x)
        {
            // What the value means depends on the bit depth: a colour table index at 8 bits, five
            // bits per channel at 16, eight bits per channel otherwise.
            const uint32_t p = static_cast<uint32_t>(s.GetPixel(x, y));
            switch (s.GetBitCount())
            {
            case 8:
            {
                const RgbQuad& q = s.GetColors()[p & 0xFF];
                row[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
                break;
            }
            case 16:
                // Red is in the top five bits, then green, then blue. Scaling by 255 / 31 spreads
                // 0-31 over the full range: 31 becomes 255 and 16 becomes 131, whereas a plain
                // shift by three would stop at 248.
                row[x] = qRgb(static_cast<int>((p >> 10) & 31) * 255 / 31, static_cast<int>((p >> 5) & 31) * 255 / 31,
                              static_cast<int>(p & 31) * 255 / 31);
                break;
            default:
                // Here red is in bits 16-23, the reverse of the 0x00BBGGRR order of the colour
                // constants below.
                row[x] = qRgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                              static_cast<int>(p & 0xFF));
                break;
            }
        }
    }
    return image;
}

constexpr uint32_t kBackdrop = 0x00406030; // a felt green, 0x00BBGGRR
// The key colour handed to BltKeyed for tile bodies and faces alike.
constexpr uint32_t kGreenKey = 0x0000FF00;

// Every frame of every animation of an archive, over the felt colour.
int DumpArchive(const CGraphicsModule& module, const gfx::Archive& archive, const QString& folder)
{
    // The result is a count of failures, 0 when every frame was written; an archive that cannot be
    // loaded counts as one.
    CBaf baf;
    const std::string name(archive.name);
    if (!baf.CreateSet(module, name, "BAF", true))
        return 1;
    // Loading goes in steps: Create is called until the flag clears, and only then are the
    // animations read. A step that fails gives up the archive.
    while (baf.m_bLoading)
        if (!baf.Create())
            return 1;
    int failures = 0;
    for (int a = 0; a < baf.GetAnimationCount(); ++a)
    {
        const CBafAnimation* animation = baf.GetAnimation(a);
        // The bounds belong to the animation, not the frame, so all its pictures have the same
        // size and can be compared one by one.
        const BafRect bounds = animation->GetBounds();
        // Empty bounds still give a surface of at least one pixel each way.
        const int w = std::max(1, bounds.right - bounds.left);
        const int h = std::max(1, bounds.bottom - bounds.top);
        for (int f = 0; f < animation->GetFrameCount(); ++f)
        {
            CDibSurface target;
            // Without a surface the rest of the archive is given up, and this failure is added to
            // those before it. A frame that fails to draw or save is only counted.
            if (!target.Create(w, h, 16))
                return failures + 1;
            target.FillRect(0, 0, w, h, kBackdrop, 10000);
            // Numbers are padded to two digits so that files sort in playing order: animation 3,
            // frame 7 ends in _03_07.png.
            const QString path = QStringLiteral("%1/archive_%2_%3_%4.png")
                                     .arg(folder, QString::fromStdString(name))
                                     .arg(a, 2, 10, QLatin1Char('0'))
                                     .arg(f, 2, 10, QLatin1Char('0'));
            if (!baf.DrawFrame(target, 0, 0, w, h, *animation, *animation->GetFrame(f), nullptr, 0) ||
                !ToImage(target).save(path))
                ++failures;
        }
    }
    return failures;
}

// One design of a tile set: for each orientation a block of the four suit
// rows of eleven columns, each tile lying face up (body, then face), then a
// row of the face-down, standing and edge views.
int DumpTileDesign(const CGraphicsModule& module, int set, int design, const QString& folder)
{
    // Pictures loaded for this sheet, by id, so that the many tiles sharing one load it once. Map
    // entries do not move, so a pointer handed out stays valid as others are added.
    std::map<unsigned, CDibSurface> pictures;
    const auto picture = [&](unsigned id) -> CDibSurface*
    {
        auto it = pictures.find(id);
        if (it == pictures.end())
        {
            // The entry stays even when the load fails, so the picture is not tried again; later
            // lookups rest on the width test below.
            it = pictures.try_emplace(id).first;
            if (!it->second.LoadBitmap16(id, module))
                return nullptr;
        }
        return it->second.GetWidth() > 0 ? &it->second : nullptr;
    };
    constexpr int kGap = 4;
    int cellW = 0;
    int cellH = 0;
    // The cell takes the largest width and height over all orientations and styles, so one grid
    // fits every view.
    for (int o = 0; o < 4; ++o)
        for (int style : {gfx::kTileFaceDown, gfx::kTileStanding, gfx::kTileLying})
        {
            const gfx::TileBody body = gfx::TileBodyOf(set, o, style);
            cellW = std::max(cellW, body.rect.w);
            cellH = std::max(cellH, body.rect.h);
        }
    // Five rows: four suits and one for the other views. With cells 40 high, a block is 5 * 44 =
    // 220 and the sheet 4 * 224 + 4 = 900.
    const int blockH = 5 * (cellH + kGap);
    const int width = gfx::kFaceColumns * (cellW + kGap) + kGap;
    const int height = 4 * (blockH + kGap) + kGap;
    CDibSurface sheet;
    if (!sheet.Create(width, height, 16))
        return 1;
    sheet.FillRect(0, 0, width, height, kBackdrop, 10000);
    const auto draw = [&](int orientation, int style, int suit, int column, int x, int y)
    {
        const gfx::TileBody body = gfx::TileBodyOf(set, orientation, style);
        CDibSurface* bodies = picture(body.picture);
        if (!bodies)
            return false;
        bodies->BltKeyed(sheet, x, y, body.rect.x, body.rect.y, body.rect.w, body.rect.h, kGreenKey);
        // A view without a face is complete with its body alone.
        if (body.face.w == 0)
            return true;
        CDibSurface* faces = picture(gfx::TileFacePicture(set));
        if (!faces)
            return false;
        const gfx::Rect face = gfx::TileFaceOf(set, design, orientation, suit, column);
        faces->BltKeyed(sheet, x + body.face.x, y + body.face.y, face.x, face.y, face.w, face.h, kGreenKey);
        return true;
    };
    // Below, draw stands left of && so that it still runs after an earlier failure.
    bool ok = true;
    for (int o = 0; o < 4; ++o)
    {
        const int top = kGap + o * (blockH + kGap);
        // The last suit has fewer faces: its row ends with column kFaceRedWhite.
        for (int suit = 0; suit < 4; ++suit)
            for (int column = 0; column < (suit == 3 ? gfx::kFaceRedWhite + 1 : gfx::kFaceColumns); ++column)
                ok = draw(o, gfx::kTileLying, suit, column, kGap + column * (cellW + kGap),
                          top + suit * (cellH + kGap)) && ok;
        int x = kGap;
        for (int style : {gfx::kTileFaceDown, gfx::kTileStanding})
        {
            ok = draw(o, style, 0, 4, x, top + 4 * (cellH + kGap)) && ok;
            x += cellW + kGap;
        }
    }
    const QString path = QStringLiteral("%1/tiles_%2_%3.png")
                             .arg(folder, set == gfx::kTileSetLarge ? QStringLiteral("large") : QStringLiteral("small"))
                             .arg(design);
    // A sheet with a failed tile is not saved, and counts as one failure however many tiles
    // failed.
    return ok && ToImage(sheet).save(path) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before any pixmap is used, as the cursors do below.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromUtf8(TV_GFXDUMP_DIR);
    QDir().mkpath(folder);
    std::unique_ptr<CGraphicsModule> module;
    if (CGraphicsModule::Open(TV_GRAPHICS_MODULE, module) != CGraphicsModule::OpenResult::Ok)
    {
        std::fprintf(stderr, "tvgfxdump: cannot open %s\n", TV_GRAPHICS_MODULE);
        return 1;
    }
    // From here on a failure is counted and the run goes on, so one bad picture does not hide the
    // rest.
    int failures = 0;
    for (const gfx::Picture& picture : gfx::Pictures())
    {
        CDibSurface surface;
        const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(picture.id);
        if (!surface.LoadResource(picture.id, *module) || !ToImage(surface).save(path))
        {
            std::fprintf(stderr, "tvgfxdump: picture %u failed\n", picture.id);
            ++failures;
        }
    }
    for (int id = 904; id <= 912; ++id)
    {
        // The empty case is tested first, since the cursor may only be dereferenced when there is
        // one.
        const std::optional<QCursor> cursor = MakeProgramCursor(id);
        if (!cursor || !cursor->pixmap().save(QStringLiteral("%1/cursor_%2.png").arg(folder).arg(id)))
            ++failures;
    }
    for (const gfx::Archive& archive : gfx::Archives())
        if (const int failed = DumpArchive(*module, archive, folder))
        {
            std::fprintf(stderr, "tvgfxdump: archive %s: %d failures\n", std::string(archive.name).c_str(), failed);
            failures += failed;
        }
    for (int set : {gfx::kTileSetLarge, gfx::kTileSetSmall})
        for (int design = 0; design < gfx::TileDesignCount(); ++design)
            failures += DumpTileDesign(*module, set, design, folder);
    std::printf("tvgfxdump: wrote %s\n", qPrintable(folder));
    // Any single failure makes the exit status 1, even though the other files were written.
    return failures == 0 ? 0 : 1;
}
