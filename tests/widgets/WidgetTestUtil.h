#pragma once

#include "picture/DibSurface.h"

#include <QColor>
#include <QImage>
#include <QRect>

// A pixel of a surface as a colour.
QColor SurfaceColor(const CDibSurface& surface, int x, int y);
// Whether two colours are the same after the 5 bits per channel of 16-bit surfaces.
bool SameColor(const QColor& a, const QColor& b);
// Whether every pixel of the 16 × 16 cell of the picture at `cell` that is
// not the colour key shows at `at` of the shot.
bool GlyphShown(const QImage& shot, const QPoint& at, const CDibSurface& picture, const QPoint& cell,
                const QSize& size = QSize(16, 16));
// How many pixels of the area have the colour (after the 16-bit cut).
int CountColor(const QImage& shot, const QRect& area, const QColor& colour);
class QWidget;
// Shows a window and waits until it is active (so that it takes the focus).
void ShowActive(QWidget* window);
// Types a text (any characters) into a widget, one key event per character.
void TypeText(QWidget* widget, const QString& text);
// Where the test writes pictures of what it shows.
QString GalleryPath(const QString& name);
