/*
 * Carries pixel surfaces to the screen and works out the backgrounds behind painted controls.
 * SurfaceToImage makes a separate QImage copy of the whole surface, which DrawSurface paints from
 * and then drops. ComposeUnderlay asks the nearest ancestor that is a CBackgroundSource to paint
 * into the given surface, and falls back to the flat button face.
 */
#include "widgets/SurfaceImage.h"

#include "picture/DibSurface.h"
#include "picture/SysColor.h"

#include <QPainter>
#include <QWidget>

#include <cstring>

QImage SurfaceToImage(const CDibSurface& surface)
{
    const int w = surface.GetWidth();
    const int h = surface.GetHeight();
    if (!surface.IsValid() || w <= 0 || h <= 0)
        return QImage();
    QImage::Format format = QImage::Format_RGB32;
    int bytes = 4;
    switch (surface.GetBitCount())
    {
    case 8:
        format = QImage::Format_Indexed8;
        bytes = 1;
        break;
    case 16:
        format = QImage::Format_RGB555;
        bytes = 2;
        break;
    case 32:
        break;
    default:
        return QImage();
    }
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
    {
        // Rows are copied one by one because the two pixel stores run in opposite vertical order;
        // w * bytes covers the pixels without any row padding.
        std::memcpy(image.scanLine(y), surface.GetPixelAddress(0, y), static_cast<std::size_t>(w * bytes));
        // A 32-bit surface leaves its fourth byte zero, where QImage's RGB32
        // wants 0xff: drawn into a picture with an alpha channel (a grab, a
        // screenshot), the pixels would come out transparent.
        if (bytes == 4)
        {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] |= 0xff000000u;
        }
    }
    if (format == QImage::Format_Indexed8)
    {
        // The table starts with 256 black entries, so a pixel index beyond the surface's own
        // colours still finds one.
        QList<QRgb> table(256, qRgb(0, 0, 0));
        const RgbQuad* colours = surface.GetColors();
        for (int i = 0; colours && i < surface.GetColorCount() && i < 256; ++i)
            table[i] = qRgb(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue);
        image.setColorTable(table);
    }
    return image;
}

void DrawSurface(QPainter& painter, const QPoint& at, const CDibSurface& surface, const QRect& src)
{
    const QImage image = SurfaceToImage(surface);
    if (image.isNull())
        return;
    painter.drawImage(at, image, src.isEmpty() ? image.rect() : src);
}

void TileInto(const CDibSurface& picture, CDibSurface& dst, int ox, int oy)
{
    const int pw = picture.GetWidth();
    const int ph = picture.GetHeight();
    if (!picture.IsValid() || pw <= 0 || ph <= 0)
        return;
    // The second modulo brings negative origins into range: with pw = 10, ox = -3 gives -3, then
    // 7, then 7.
    const int startX = ((ox % pw) + pw) % pw;
    const int startY = ((oy % ph) + ph) % ph;
    for (int y = 0, sy = startY; y < dst.GetHeight(); y += ph - sy, sy = 0)
    {
        // Only the first tile of a row can start part-way in: with pw = 10 and sx = 7, three
        // columns land at x = 0, then tiles start at 3, 13 and so on. The step must use sx before
        // it is reset.
        for (int x = 0, sx = startX; x < dst.GetWidth(); x += pw - sx, sx = 0)
            picture.Blt(dst, x, y, sx, sy, pw - sx, ph - sy);
    }
}

QColor ColorRefToQColor(uint32_t colour) { return QColor(RgbRed(colour), RgbGreen(colour), RgbBlue(colour)); }

QColor SysQColor(int index) { return ColorRefToQColor(GetSysColor(index)); }

void DrawCaption(QPainter& painter, const QRect& rect, int flags, const QString& text, bool enabled,
                 const QColor& colour)
{
    if (enabled)
    {
        painter.setPen(colour);
        painter.drawText(rect, flags, text);
        return;
    }
    // The highlight goes first so that the shadow text covers it where the two overlap.
    painter.setPen(SysQColor(kColorBtnHighlight));
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(SysQColor(kColorBtnShadow));
    painter.drawText(rect, flags, text);
}

void FillButtonFace(CDibSurface& dst)
{
    dst.FillRect(0, 0, dst.GetWidth(), dst.GetHeight(), dst.SysColor(kColorBtnFace), 10000);
}

void ComposeUnderlay(const QWidget* control, CDibSurface& dst) { ComposeUnderlay(control, dst, control->pos()); }

void ComposeUnderlay(const QWidget* control, CDibSurface& dst, const QPoint& at)
{
    // mapTo works from the control's real position, so the shift to the assumed one is added: a
    // control at (10, 10) taken to stand at (10, 14) gives (0, 4).
    const QPoint offset = at - control->pos();
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget())
    {
        if (const auto* source = dynamic_cast<const CBackgroundSource*>(w))
        {
            const QPoint where = control->mapTo(w, QPoint(0, 0)) + offset;
            source->PaintUnderlay(dst, QRect(where, QSize(dst.GetWidth(), dst.GetHeight())));
            return;
        }
        // The search ends at the control's own window, as a parent beyond it is a separate window.
        if (w->isWindow())
            break;
    }
    FillButtonFace(dst);
}
