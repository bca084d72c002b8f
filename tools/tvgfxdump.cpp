// tvgfxdump [<folder>]: writes every picture of the graphics module (and,
// beside them, the program's cursors) as PNG files into the folder, by
// default gfxdump/ in the build folder, to look at them.

#include "app/shell/ProgramCursors.h"
#include "modules/graphics/GfxTable.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibSurface.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

namespace
{
// A surface as an RGB image; 8-bit pictures through their colour table.
QImage ToImage(const CDibSurface& s)
{
    QImage image(s.GetWidth(), s.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < s.GetHeight(); ++y)
    {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < s.GetWidth(); ++x)
        {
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
                row[x] = qRgb(static_cast<int>((p >> 10) & 31) * 255 / 31, static_cast<int>((p >> 5) & 31) * 255 / 31,
                              static_cast<int>(p & 31) * 255 / 31);
                break;
            default:
                row[x] = qRgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                              static_cast<int>(p & 0xFF));
                break;
            }
        }
    }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromUtf8(TV_GFXDUMP_DIR);
    QDir().mkpath(folder);
    std::unique_ptr<CGraphicsModule> module;
    if (CGraphicsModule::Open(TV_GRAPHICS_MODULE, module) != CGraphicsModule::OpenResult::Ok)
    {
        std::fprintf(stderr, "tvgfxdump: cannot open %s\n", TV_GRAPHICS_MODULE);
        return 1;
    }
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
        const std::optional<QCursor> cursor = MakeProgramCursor(id);
        if (!cursor || !cursor->pixmap().save(QStringLiteral("%1/cursor_%2.png").arg(folder).arg(id)))
            ++failures;
    }
    std::printf("tvgfxdump: wrote %s\n", qPrintable(folder));
    return failures == 0 ? 0 : 1;
}
