#include "widgets/RescaleToFont.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLayout>
#include <QVariant>
#include <QWidget>

namespace
{
struct Scale
{
    int oldWidth = 1;
    int newWidth = 1;
    int oldHeight = 1;
    int newHeight = 1;

    int X(int v) const { return v * newWidth / oldWidth; }
    int Y(int v) const { return v * newHeight / oldHeight; }
};

Scale ScaleBetween(const QFont& from, const QFont& to)
{
    const QFontMetrics a(from);
    const QFontMetrics b(to);
    Scale s;
    s.oldHeight = a.height() + a.leading();
    s.newHeight = b.height() + b.leading();
    s.oldWidth = a.averageCharWidth();
    s.newWidth = b.averageCharWidth();
    if (s.oldWidth == s.newWidth && a.maxWidth() != b.maxWidth())
    {
        s.oldWidth = a.maxWidth();
        s.newWidth = b.maxWidth();
    }
    // A font without metrics leaves the sizes alone.
    if (s.oldWidth <= 0 || s.newWidth <= 0)
        s.oldWidth = s.newWidth = 1;
    if (s.oldHeight <= 0 || s.newHeight <= 0)
        s.oldHeight = s.newHeight = 1;
    return s;
}
} // namespace

void RescaleToFont(QWidget* window, const QFont& font)
{
    const Scale s = ScaleBetween(window->font(), font);

    // The window keeps its centre; the divisions truncate toward zero. A
    // window that was never placed only takes its new size: placing it would
    // stop Qt from centring the dialog over its parent when it shows.
    const QRect g = window->geometry();
    const int newW = s.X(g.width());
    const int newH = s.Y(g.height());
    if (window->isWindow() && !window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        window->resize(newW, newH);
    else
        window->setGeometry(g.x() - (newW - g.width()) / 2, g.y() - (newH - g.height()) / 2, newW, newH);
    window->setFont(font);

    const bool laidOut = window->layout() != nullptr;
    for (QObject* object : window->children())
    {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        child->setFont(font);
        if (laidOut)
            continue;
        const QRect r = child->geometry();
        int bottom = r.y() + r.height();
        auto* combo = qobject_cast<QComboBox*>(child);
        const QVariant dropped = child->property("droppedHeight");
        if (combo && dropped.isValid())
            bottom = r.y() + dropped.toInt();
        const int left = s.X(r.x());
        const int right = s.X(r.x() + r.width());
        const int top = s.Y(r.y());
        const int scaledBottom = s.Y(bottom);
        if (combo && dropped.isValid())
        {
            // The dropped-down rectangle scales; the closed box takes the
            // height the new font needs.
            combo->setProperty("droppedHeight", scaledBottom - top);
            combo->setGeometry(left, top, right - left, combo->sizeHint().height());
        }
        else
            child->setGeometry(left, top, right - left, scaledBottom - top);
    }
}
