#pragma once

#include <array>
#include <cstdint>

class CTaku;
class CTenbou;

// Layer flags of the display copy: the parts of the table that changed, and
// the screen's layers to redraw.
constexpr uint32_t kLayerHand = 0x1;           // << seat: hand and melds
constexpr uint32_t kLayerRiver = 0x10;         // << seat
constexpr uint32_t kLayerRiichi = 0x100;       // << seat: riichi state and open-riichi tiles
constexpr uint32_t kLayerSticks = 0x1000;      // << seat: point-stick record
constexpr uint32_t kLayerPot = 0x10000;        // the table's sticks during a settlement
constexpr uint32_t kLayerWall = 0xE0000;       // live wall, dora indicators, dead wall
constexpr uint32_t kLayerRound = 0x100000;     // round index, honba, seat winds
constexpr uint32_t kLayerDeposit = 0x200000;   // riichi sticks on the table
constexpr uint32_t kLayerSeatByte = 0x1000000; // << seat: the seat's table mark (yakitori)
// Any of these also refreshes the round block and the shown wind round.
constexpr uint32_t kLayerRoundRefresh = 0x0F500000;
constexpr uint32_t kLayerWholeTable = 0x0F7EFFFF;
constexpr uint32_t kLayerWindTiles = 0x20000000;
constexpr uint32_t kLayerCentre = 0x40000000;
constexpr uint32_t kLayerDice = 0x80000000;

// One seat's hand as the screen shows it: tile entries in the table's order,
// and the order in which the screen shows them.
struct HandCopy
{
    static constexpr int kTiles = 14;
    int32_t count = 0;
    // Entry index of the drawn tile; -1 none.
    int32_t drawn = -1;
    std::array<int32_t, kTiles> kind{};
    std::array<int32_t, kTiles> red{};
    // The entry shown at each place; -1 unused.
    std::array<int32_t, kTiles> order{};

    // No tiles, no drawn tile, order 0-13.
    void Reset();
    // The tile code (kind, 0x40 for the red copy) of an entry.
    int CodeAt(int entry) const;
    bool operator==(const HandCopy&) const = default;
};

struct MeldCopy
{
    int32_t keyKind = 34;
    // Tile codes (0x40 red); 34 where a meld has fewer tiles.
    std::array<int32_t, 4> tiles{34, 34, 34, 34};
    int32_t kind = 0;
    int32_t open = 0;
    // The seat the called tile came from; 4 for none.
    int32_t from = 4;
    int32_t calledPlace = 0;
    bool operator==(const MeldCopy&) const = default;
};

struct MeldsCopy
{
    int32_t count = 0;
    std::array<MeldCopy, 4> meld{};
    bool operator==(const MeldsCopy&) const = default;
};

struct RiverEntryCopy
{
    int32_t kind = 34;
    int32_t red = 0;
    int32_t called = 0;
    bool operator==(const RiverEntryCopy&) const = default;
};

struct RiverCopy
{
    static constexpr int kEntries = 36;
    int32_t count = 0;
    std::array<RiverEntryCopy, kEntries> entry{};
    int32_t riichiIndex = -1;
    bool operator==(const RiverCopy&) const = default;
};

// The riichi state as shown: 0 none, 1 declared, 2 open riichi declared,
// 3 in force, 4 open riichi in force; the open hand's tile kinds while the
// state is 2 or 4.
struct RiichiCopy
{
    int32_t state = 0;
    int32_t count = 0;
    std::array<int32_t, 14> tiles{};
    bool operator==(const RiichiCopy&) const = default;
};

// A point-stick record: the total, then for the four stick kinds from the
// largest the count and the change count.
struct SticksCopy
{
    std::array<int32_t, 9> value{};
    int GetTotal() const { return value[0]; }
    bool operator==(const SticksCopy&) const = default;
};

struct SeatCopy
{
    HandCopy hand;
    MeldsCopy melds;
    RiverCopy river;
    RiichiCopy riichi;
    SticksCopy sticks;
    int32_t seatByte = 1;
    bool operator==(const SeatCopy&) const = default;
};

struct WallCopy
{
    int32_t present = 0;
    int32_t remaining = 0;
    int32_t tail = 0;
    int32_t rinshanDrawn = 0;
    int32_t live = 0;
    // The first dora indicator and the four kan-dora indicators: 1 open.
    std::array<int32_t, 5> doraOpen{};
    // Per wall place: tile kind, red flag, taken flag.
    std::array<std::array<uint8_t, 3>, 136> place{};
    bool operator==(const WallCopy&) const = default;
};

struct RoundCopy
{
    int32_t roundIndex = 0;
    int32_t honba = 0;
    std::array<int32_t, 4> wind{-1, -1, -1, -1};
    std::array<int32_t, 4> seatByte{1, 1, 1, 1};
    bool operator==(const RoundCopy&) const = default;
};

// What the table's match layer adds to the display copy.
struct MatchDisplayParts
{
    std::array<int32_t, 9> pot{};
    std::array<int32_t, 4> yakitori{1, 1, 1, 1};
};

// A copy of the table's visible state, the form the screen draws from and a
// network guest receives instead of a table. The engine keeps two: the copy
// taken at each table step and the copy shown.
class CTableCopy
{
public:
    // Every seat: no tiles, no drawn tile, order 0-13, no melds, an empty
    // river, no riichi; no wall.
    void ResetSeats();
    // Fills each flagged part from the table.
    void Fill(const CTaku& table, const MatchDisplayParts& match, uint32_t flags);
    // Copies each flagged part from another copy.
    void CopyParts(const CTableCopy& from, uint32_t flags);

    std::array<SeatCopy, 4> seat{};
    std::array<int32_t, 9> pot{};
    WallCopy wall;
    RoundCopy round;
    int32_t reachSticks = 0;
    // The wind round as the game shows it.
    int32_t windRound = 0;

    bool operator==(const CTableCopy&) const = default;
};

// The point-stick record of a wallet.
std::array<int32_t, 9> CopyStickRecord(const CTenbou& wallet);

// Sorting a displayed hand. Mode bits: 1 sort, 2 sort even when the player's
// character keeps its hand unsorted, 4 keep the drawn tile last, 8 gather the
// open-riichi tiles at the end. Without sorting only the empty places move to
// the end.
constexpr int kSortOn = 1;
constexpr int kSortForce = 2;
constexpr int kSortKeepDrawn = 4;
constexpr int kSortOpenRiichi = 8;
constexpr int kSortShown = 16;
void SortHandOrder(HandCopy& hand, int mode, bool noSort, const RiichiCopy& riichi);
