#include "modules/graphics/TileLayout.h"

#include <stdexcept>

namespace gfx
{
namespace
{
struct SetGeometry
{
    unsigned facePicture;
    unsigned bodyPicture;
    int faceW, faceH; // face area of an upright tile
    int edge;         // thickness below it
    int sideW, sideH; // face area of a tile turned a quarter
    int edgeOn;       // a standing tile seen from the side
    int inset;        // the face picture lies this far inside the face area
    // Layout of the body picture.
    int bodyX, bodyY, cellW, cellH;
    int edgeX, markX;
};

// Large bodies lie right of the design list in 242; the small set's faces
// fill the top of 243 and its bodies follow below.
constexpr SetGeometry kSets[2] = {
    {163, 242, 32, 36, 14, 40, 28, 26, 2, 80, 0, 44, 56, 212, 264},
    {243, 243, 24, 28, 10, 32, 24, 18, 2, 0, 6 * kFaceBand, 36, 44, 108, 144},
};

const SetGeometry& Set(int set)
{
    if (set != kTileSetLarge && set != kTileSetSmall)
        throw std::out_of_range("tile set");
    return kSets[set];
}

bool Sideways(int orientation) { return orientation == 1 || orientation == 3; }

void CheckArgs(int orientation, int style)
{
    if (orientation < 0 || orientation > 3 || style < 0 || style > 2)
        throw std::out_of_range("tile orientation or style");
}
} // namespace

TileBody TileBodyOf(int set, int orientation, int style)
{
    CheckArgs(orientation, style);
    const SetGeometry& g = Set(set);
    TileBody body;
    body.picture = g.bodyPicture;
    const int x = g.bodyX + style * g.cellW;
    const int y = g.bodyY + orientation * g.cellH;
    if (Sideways(orientation) && style == kTileStanding)
    {
        body.rect = {x, y, g.edgeOn, g.edgeOn};
        return body;
    }
    const int w = Sideways(orientation) ? g.sideW : g.faceW;
    const int h = (Sideways(orientation) ? g.sideH : g.faceH) + g.edge;
    body.rect = {x, y, w, h};
    // A standing tile of the top seat shows its back.
    if (style == kTileLying || (style == kTileStanding && orientation == 0))
        body.face = {g.inset, g.inset, w - 2 * g.inset, h - g.edge - 2 * g.inset};
    return body;
}

Rect TileEdgeOf(int set, int orientation)
{
    CheckArgs(orientation, 0);
    const SetGeometry& g = Set(set);
    return {g.edgeX, g.bodyY + orientation * g.cellH, Sideways(orientation) ? g.sideW : g.faceW, g.edge};
}

unsigned TileFacePicture(int set) { return Set(set).facePicture; }

Rect TileFaceOf(int set, int design, int orientation, int suit, int column)
{
    CheckArgs(orientation, 0);
    if (design < 0 || design >= TileDesignCount() || suit < 0 || suit > 3 || column < 0 ||
        column >= kFaceColumns)
        throw std::out_of_range("tile face");
    const SetGeometry& g = Set(set);
    const int index = suit * kFaceColumns + column;
    const int half = 4 * kFaceColumns; // faces of one orientation in a row
    const int y = design * kFaceBand;
    const int uw = g.faceW - 2 * g.inset;
    const int uh = g.faceH - 2 * g.inset;
    const int sw = g.sideW - 2 * g.inset;
    const int sh = g.sideH - 2 * g.inset;
    switch (orientation)
    {
    case kTileUpright:
        return {index * uw, y, uw, uh};
    case kTileUpsideDown:
        return {(half + index) * uw, y, uw, uh};
    case kTileTurnedLeft:
        return {index * sw, y + uh + 1, sw, sh};
    default:
        return {(half + index) * sw, y + uh + 1, sw, sh};
    }
}

unsigned TileMarkPicture(int set) { return Set(set).bodyPicture; }

Rect TileMarkOf(int set, int mark, int orientation, int style)
{
    CheckArgs(orientation, style);
    if (mark < kTileMarkGloss || mark > kTileMarkFrame)
        throw std::out_of_range("tile mark");
    const SetGeometry& g = Set(set);
    const Rect body = TileBodyOf(set, orientation, style).rect;
    return {g.markX + ((mark - kTileMarkGloss) * 3 + style) * g.cellW, body.y, body.w, body.h};
}

Rect TileMaskOf(int level, int orientation, int style)
{
    CheckArgs(orientation, style);
    if (level < 1 || level > 3)
        throw std::out_of_range("tile mask level");
    const SetGeometry& g = Set(kTileSetSmall);
    const Rect body = TileBodyOf(kTileSetSmall, orientation, style).rect;
    return {g.markX + (12 + (level - 1) * 3 + style) * g.cellW, body.y, body.w, body.h};
}
} // namespace gfx
