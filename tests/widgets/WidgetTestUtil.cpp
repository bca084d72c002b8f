/*
 * Helpers with which the widget tests compare pixels and send input. Surfaces of each depth are
 * turned into QColor first, and colours are then compared by their upper five bits, so that a shot
 * and a 16-bit surface can match.
 */
#include "tests/widgets/WidgetTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

QColor SurfaceColor(const CDibSurface& surface, int x, int y)
{
    const int p = surface.GetPixel(x, y);
    switch (surface.GetBitCount())
    {
    case 8:
    {
        // At 8 bits the pixel is an index into the surface's colour table.
        const RgbQuad& q = surface.GetColors()[p];
        return QColor(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    case 16:
        // Five bits per channel, red uppermost: 0x7C00 gives red 31 << 3 = 248.
        return QColor(((p >> 10) & 31) << 3, ((p >> 5) & 31) << 3, (p & 31) << 3);
    default:
        return QColor((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
}

bool SameColor(const QColor& a, const QColor& b)
{
    // The mask drops the lower three bits: 255 and 248 count as equal, 247 does not.
    return (a.red() & 0xF8) == (b.red() & 0xF8) && (a.green() & 0xF8) == (b.green() & 0xF8) &&
           (a.blue() & 0xF8) == (b.blue() & 0xF8);
}

bool GlyphShown(const QImage& shot, const QPoint& at, const CDibSurface& picture, const QPoint& cell,
                const QSize& size)
{
    int compared = 0;
    for (int y = 0; y < size.height(); ++y)
    {
        for (int x = 0; x < size.width(); ++x)
        {
            const QColor want = SurfaceColor(picture, cell.x() + x, cell.y() + y);
            // Pixels in the key colour are transparent, so anything may show there.
            if (SameColor(want, QColor(0, 255, 0)))
                continue;
            ++compared;
            if (!SameColor(want, shot.pixelColor(at.x() + x, at.y() + y)))
                return false;
        }
    }
    // A cell of nothing but key colour proves nothing and counts as not shown.
    return compared > 0;
}

int CountColor(const QImage& shot, const QRect& area, const QColor& colour)
{
    int n = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
    {
        for (int x = r.left(); x <= r.right(); ++x)
        {
            if (SameColor(shot.pixelColor(x, y), colour))
                ++n;
        }
    }
    return n;
}

QString GalleryPath(const QString& name)
{
    // The directory is made here because QImage::save does not create one.
    QDir().mkpath(QStringLiteral(TV_GALLERY_DIR));
    return QStringLiteral(TV_GALLERY_DIR) + QLatin1Char('/') + name;
}

void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
    {
        // The key code is 0 and the character travels in the event's text, so no keyboard layout
        // is involved.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
