#pragma once

#include <cstdint>

// Tile kinds: 0-8 characters 1-9, 9-17 circles 1-9, 18-26 bamboos 1-9,
// 27-30 the winds east, south, west, north, 31-33 the dragons white, green,
// red. Kind 34 is the no-tile code: the value of every empty slot.
constexpr int kPaiKinds = 34;
constexpr int kNoPaiKind = 34;
constexpr uint8_t kPaiKindMask = 0x3f;
constexpr uint8_t kPaiRedFlag = 0x40;

// Suits: kind / 9.
constexpr int kSuitManzu = 0;
constexpr int kSuitPinzu = 1;
constexpr int kSuitSouzu = 2;
constexpr int kSuitJihai = 3;
constexpr int kSuitCount = 4;

// Honour indices (kind % 9 within suit 3).
constexpr int kHonourEast = 0;
constexpr int kHonourSouth = 1;
constexpr int kHonourWest = 2;
constexpr int kHonourNorth = 3;
constexpr int kHonourWhite = 4;
constexpr int kHonourGreen = 5;
constexpr int kHonourRed = 6;

// Tile conditions of the yaku definitions.
constexpr int kTileCondAny = 0;
constexpr int kTileCondNumber = 1;
constexpr int kTileCondHonour = 2;
constexpr int kTileCondSimple = 3;
constexpr int kTileCondTerminal = 4;
constexpr int kTileCondYaochu = 5;

// Run conditions, on the first tile of a sequence.
constexpr int kRunCondAny = 0;
constexpr int kRunCondTerminal = 1; // starts at 1 or 7
constexpr int kRunCondSimple = 2;   // starts at 2-6

// True for a code a record may hold: a kind 0-34, optionally red, bit 7 clear.
constexpr bool IsValidPaiCode(uint8_t code)
{
    return (code & 0x80) == 0 && (code & kPaiKindMask) <= kNoPaiKind;
}

// One tile: a code byte whose bits 0-5 are the kind and bit 6 marks the red
// copy. Every derived value is taken from the kind, so the red copy counts as
// an ordinary tile of its kind everywhere except where an operation says
// "exact".
class CPai
{
public:
    CPai() = default;
    CPai(int kind, bool flagged) { SetCode(kind, flagged); }
    CPai(int suit, int number, bool flagged) { Set(suit, number, flagged); }
    // Guards against CPai(suit, number) silently becoming CPai(kind, flagged).
    CPai(int, int) = delete;

    static CPai FromCode(uint8_t code)
    {
        CPai p;
        p.m_code = code;
        return p;
    }
    static CPai FromKind(int kind, bool flagged = false) { return CPai(kind, flagged); }

    // code = suit * 9 + number (number index 0-8, not validated); suit 4 gives
    // the no-tile code whatever the number.
    void Set(int suit, int number, bool flagged)
    {
        m_code = suit == 4 ? static_cast<uint8_t>(kNoPaiKind) : static_cast<uint8_t>(suit * 9 + number);
        if (flagged)
            m_code |= kPaiRedFlag;
    }
    // Stores the code and adds the red flag when asked; answers the stored code.
    int SetCode(int code, bool flagged)
    {
        m_code = static_cast<uint8_t>(code);
        if (flagged)
            m_code |= kPaiRedFlag;
        return m_code;
    }

    uint8_t GetCode() const { return m_code; }
    int GetKind() const { return m_code & kPaiKindMask; }
    int GetSuit() const { return GetKind() / 9; }
    // Number index 0-8 (tile numbers 1-9); for honours 0-3 winds, 4-6 dragons.
    int GetNumber() const { return GetKind() % 9; }
    bool IsFlagged() const { return (m_code & kPaiRedFlag) != 0; }
    bool IsNone() const { return GetKind() == kNoPaiKind; }
    bool IsHonour() const { return GetSuit() == kSuitJihai; }
    bool IsNumberTile() const { return GetSuit() < kSuitJihai; }
    CPai GetPai() const { return FromCode(m_code); }

    // Same kind; the red flag is ignored.
    bool IsSame(const CPai& other) const { return GetKind() == other.GetKind(); }
    // Same code, red flag included.
    bool IsExact(const CPai& other) const { return m_code == other.m_code; }
    // Equality is exact (red flag included) and looks at the tile only, also
    // for the records derived from a tile.
    bool operator==(const CPai& other) const { return m_code == other.m_code; }

    bool IsYaochu() const;
    bool IsChantaPai() const;
    bool IsWind(int wind) const;
    bool IsAnyWind() const;
    bool IsDragon() const;
    bool IsYakuhai(int windA, int windB) const;

    // How central a tile is: 1/9 -> 2, 2/8 -> 3, 3/7 -> 4, 4/6 -> 5, 5 -> 6;
    // an honour 0 when it is a value tile for the two winds, else 1.
    uint8_t GetCenterWeight(int windA, int windB) const;

    // Turns a dora indicator into the dora it indicates (9 -> 1, north -> east,
    // red -> white); the result is never red.
    void SetNextDora();

    bool MatchTileCond(int condition) const;
    bool MatchRunCond(int condition) const;
    // The tile condition for triplets, quads and pairs, the run condition for
    // every other block kind.
    bool MatchMeldCond(int blockKind, int condition) const;

private:
    uint8_t m_code = kNoPaiKind;
};
