#pragma once

#include "modules/graphics/GfxTable.h"

// Where the tile pictures lie in the table sheets. Two tile sets: large
// (faces in 163, bodies, edges and marks in 242) and small (everything in
// 243; 166 keeps the tile picker's own layout).
//
// A tile is drawn as its body (by orientation and style) and, unless it lies
// face down or stands edge-on, the face of its design and kind over the
// body's face rectangle. Orientation 0 is upright (the bottom seat's view),
// 1 turned a quarter to the left (the right seat's tiles), 2 upside down, 3
// turned a quarter to the right. Every picture is keyed on pure green.
namespace gfx
{
inline constexpr int kTileSetLarge = 0;
inline constexpr int kTileSetSmall = 1;

// Orientations (see above).
inline constexpr int kTileUpright = 0;
inline constexpr int kTileTurnedLeft = 1;
inline constexpr int kTileUpsideDown = 2;
inline constexpr int kTileTurnedRight = 3;

inline constexpr int kTileFaceDown = 0;
inline constexpr int kTileStanding = 1;
inline constexpr int kTileLying = 2;

// Marks laid over a tile: a gloss along the face's upper edge (the single
// tile's shine), a red dot, a gold pointer in the corner and a gold frame.
inline constexpr int kTileMarkGloss = 1;
inline constexpr int kTileMarkRedDot = 2;
inline constexpr int kTileMarkPointer = 3;
inline constexpr int kTileMarkFrame = 4;

// Face columns in a suit row: numbers 0-8, then the red 3 (9) and red 5 (10);
// in the honour row east, south, west, north, white, green, red dragon (0-6)
// and the red white dragon (7).
inline constexpr int kFaceColumns = 11;
inline constexpr int kFaceRed3 = 9;
inline constexpr int kFaceRed5 = 10;
inline constexpr int kFaceRedWhite = 7;
// Each design's faces are a band of this height in the face picture.
inline constexpr int kFaceBand = 58;

struct TileBody
{
    unsigned picture = 0;
    // The body in its picture.
    Rect rect;
    // Where the face goes, relative to the body's top-left corner; empty
    // (w == 0) for a face-down or edge-on body.
    Rect face;
};

// The body of a tile; style kTileStanding at orientation 1 or 3 is the
// edge-on view of a standing tile.
TileBody TileBodyOf(int set, int orientation, int style);
// The thickness seen below a tile lying in that orientation (the lower tile
// of a stack shows it under the upper one).
Rect TileEdgeOf(int set, int orientation);
// The picture holding a set's faces.
unsigned TileFacePicture(int set);
// A face of a design in an orientation; suit 0-3 (characters, circles,
// bamboos, honours), column by the constants above.
Rect TileFaceOf(int set, int design, int orientation, int suit, int column);
// A mark (kTileMarkGloss to kTileMarkFrame) over a tile of that orientation and style, the size of its body.
unsigned TileMarkPicture(int set);
Rect TileMarkOf(int set, int mark, int orientation, int style);
// The small set's darkening masks for 8-bit targets, levels 1-3.
Rect TileMaskOf(int level, int orientation, int style);
} // namespace gfx
