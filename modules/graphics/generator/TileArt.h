#pragma once

#include "modules/graphics/generator/TileSet.h"

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

// Tile pictures made of a set's faces and our own bodies: faces with rounded
// corners, the edge seen below a standing tile, backs, sideways faces.
namespace gfxgen
{
// The lacquer colour of tile backs.
inline const QColor kTileBack(0x1f, 0x5a, 0x8c);

// A face with rounded corners and a thin outline at size.
QImage TileFace(const CTileSet& set, int kind, bool red, QSize size);
// The same turned a quarter to the left (size is the turned size).
QImage TileFaceSideways(const CTileSet& set, int kind, bool red, QSize size);
// A face-down tile (its back) of size.
QImage TileBack(QSize size);
// The edge seen below a standing tile: ivory over the back colour.
void PaintTileEdge(QPainter& p, const QRect& r, QColor top = QColor(0xf3, 0xec, 0xda), QColor base = kTileBack);
// A hatched overlay: every other pixel on diagonals darkened, the rest transparent.
void PaintHatch(QPainter& p, const QRect& r, QColor colour);
} // namespace gfxgen
