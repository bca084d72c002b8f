#pragma once

#include <array>

// The fixed geometry of the game screen for its three table sizes: size 0
// is 944 x 704, size 1 760 x 540, size 2 640 x 480.
namespace screenlayout
{
inline constexpr int kSizes = 3;
inline constexpr int kLayoutFields = 281;

struct Pair
{
    int cx = 0;
    int cy = 0;
    bool operator==(const Pair&) const = default;
};

// The size of one tile by tile set (0 large, 1 small), display position 0-3
// and hand display mode (0 face down, 1 standing, 2 lying face up). The side
// positions show a standing hand edge-on.
Pair GetLayoutPair(int tileSet, int pos, int mode);

// The table layout record of a size (sizes outside 0-2 read as 0): the table
// size, the seat drawing, the walls, the four hands with their melds, the
// rivers, the riichi sticks, the centre picture and the first-dealer marks.
using TableLayout = std::array<int, kLayoutFields>;
const TableLayout& GetTableLayout(int size);

// Field numbers of the table layout record.
inline constexpr int kTableWidth = 0;
inline constexpr int kDrawTileSet = 2;
inline constexpr int kDrawBox = 3;    // x, y, width, height
inline constexpr int kDrawRow = 7;    // offset of the four wind tiles
inline constexpr int kDrawnWinds = 9; // per position an offset
inline constexpr int kWallAsStrip = 21;
inline constexpr int kWallRecords = 22; // four records of kWallFields
inline constexpr int kWallFields = 17;
inline constexpr int kHandRecords = 90; // four records of kHandFields
inline constexpr int kHandFields = 35;
inline constexpr int kRivers = 230; // four places of x, y, tiles per row
inline constexpr int kSticks = 242; // four places of x, y, w, h, orientation
inline constexpr int kCentre = 262;
inline constexpr int kDealerMarks = 264; // four places of x, y, kind, position

// Fields of a wall record.
inline constexpr int kWallX = 0;
inline constexpr int kWallSide = 4;
inline constexpr int kWallLower = 5;
inline constexpr int kWallStep = 7;
inline constexpr int kWallUpper = 9;
inline constexpr int kWallTurning = 11;
inline constexpr int kWallFirstOpen = 13;
inline constexpr int kWallSecondOpen = 15;

// Fields of a hand record.
inline constexpr int kHandSet = 0;
inline constexpr int kHandArea = 2; // x, y, width, height
inline constexpr int kHandRowOffset = 6;
inline constexpr int kHandModeOrigin = 8; // per mode 0-2 an x, y
inline constexpr int kHandStep = 14;
inline constexpr int kHandDrawnGap = 16;
inline constexpr int kHandRaise = 18;
inline constexpr int kMeldClaimedOrientation = 20;
inline constexpr int kMeldFirst = 21;
inline constexpr int kMeldStep = 23;
inline constexpr int kMeldUprightOffset = 25;
inline constexpr int kMeldUprightAdvance = 27;
inline constexpr int kMeldClaimedOffset = 29;
inline constexpr int kMeldClaimedAdvance = 31;
inline constexpr int kMeldQuadOffset = 33;

// A field of a record inside the table layout.
inline int WallField(const TableLayout& t, int record, int field)
{
    return t[static_cast<std::size_t>(kWallRecords + record * kWallFields + field)];
}
inline int HandField(const TableLayout& t, int pos, int field)
{
    return t[static_cast<std::size_t>(kHandRecords + pos * kHandFields + field)];
}

// The area of a position's river when full (all 24 discards): x, y, width
// and height.
std::array<int, 4> RiverArea(const TableLayout& t, int pos);

// The area of a position's hand: its tiles standing, raised or lying open,
// the drawn tile and the called melds beside them: x, y, width and height.
std::array<int, 4> HandArea(const TableLayout& t, int pos);

// The area of the first rows of a position's river, from where the river
// starts: the rows that hold that many discards and the place of the next.
std::array<int, 4> RiverRowsArea(const TableLayout& t, int pos, int discards);

// The areas of a position's tiles on the table (x, y, width, height): its
// hand with the drawn tile and the melds, its river with that many discards
// and the next one (all of it for a negative count) and its riichi stick.
std::array<std::array<int, 4>, 3> TileAreas(const TableLayout& t, int pos, int discards = -1);

// Where a name plate stands by its face panel: a side and, along that side,
// centred on the face or flush with its left or top edge (start) or its
// right or bottom edge (end). Under the face the plate lies over the face's
// lower 16 pixels, where its points stand; on the other sides it touches
// the face. A layout stores a plate place as side + 4 x alignment, so 0 is
// the plate centred under its face.
enum PlateSide
{
    kPlateUnder = 0,
    kPlateLeft = 1,
    kPlateRight = 2,
    kPlateAbove = 3,
};
enum PlateAlign
{
    kPlateCentred = 0,
    kPlateAtStart = 1,
    kPlateAtEnd = 2,
};
inline constexpr int kPlatePlaceCount = 12;
inline constexpr int PlatePlace(PlateSide side, PlateAlign align) { return side + 4 * align; }

// Where a name plate goes by its face panel, and the face panel by its
// plate: face at (x, y) of size faceSize, plate of size plateSize, the face
// offsets (dx, dy) kept for the player shown there, and the plate place (a
// place outside 0-11 reads as 0).
Pair PlateAtFace(Pair face, Pair faceSize, Pair plateSize, Pair offset, int place = 0);
Pair FaceAtPlate(Pair plate, Pair faceSize, Pair plateSize, Pair offset, int place = 0);
} // namespace screenlayout
