#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <array>
#include <cstdint>

class CPaiTally;
class CPaiPool;

// Block kinds; x is the block's first (lowest) tile.
constexpr int kFormNone = 0;
constexpr int kFormShuntsu = 1;  // sequence x, x+1, x+2
constexpr int kFormKoutsu = 2;   // triplet
constexpr int kFormKantsu = 3;   // quad
constexpr int kFormToitsu = 4;   // pair, waiting for a third
constexpr int kFormRyanmen = 5;  // two-sided x, x+1 (x from 2 to 7)
constexpr int kFormKanchan3 = 6; // double gap x, x+2, x+4
constexpr int kFormKanchan = 7;  // gap x, x+2
constexpr int kFormPenchan = 8;  // edge 1-2 or 8-9
constexpr int kFormAtama = 9;    // the pair of a complete hand
constexpr int kFormKindSlots = 12;

// Wait types of the winning tile.
constexpr int kWaitTanki = 0;   // single (on a pair)
constexpr int kWaitRyanmen = 1; // two-sided
constexpr int kWaitKanchan = 2; // closed
constexpr int kWaitPenchan = 3; // edge
constexpr int kWaitShanpon = 4; // dual pair
constexpr int kWaitNone = 5;

using CFormFlags = std::array<uint8_t, 4>;

// A block of a hand: its first tile (red flag included), its kind, and the
// red flag (0 or 1) of each of its tiles in display order (the fourth only
// for quads).
class CMentsuForm : public CPai
{
public:
    static constexpr std::size_t kFlatSize = 12;

    CMentsuForm() = default;
    CMentsuForm(const CPai& tile, int kind, const CFormFlags& flags = {}) { Set(tile, kind, flags); }

    void Set(const CPai& tile, int kind, const CFormFlags& flags = {});
    void SetFromSuit(int suit, int number, int kind, const CFormFlags& flags = {});

    int GetKind() const { return m_nKind; }
    int GetTileKind() const { return CPai::GetKind(); }
    const CFormFlags& GetFlags() const { return m_Flag; }
    // Flag byte i (0-3).
    int GetFlag(int i) const { return i >= 0 && i < 4 ? m_Flag[static_cast<std::size_t>(i)] : 0; }
    // How many of the four flag bytes are set.
    int CountRed() const;

    // Sequences, triplets, quads and the pair of a complete hand.
    bool IsComplete() const;
    // A shape that holds or waits on a terminal or honour.
    bool IsTerminalShape() const;
    // The first tile, except the 7 for an edge 8-9.
    CPai GetRunHead() const;

    // The fu of the block as a concealed one: triplet 4 (8 terminal or
    // honour), quad 16 (32), a pair 2 for each of the two winds it is; halved
    // when asked (the open values).
    int GetFu(int windA, int windB, bool halve) const;
    // The worth of the block as something still to be built on: the copies
    // of its improving tiles left unseen, weighted towards the centre.
    int GetImproveValue(const CPaiTally& tally, const CPaiPool& pool, bool terminalMode) const;
    // Whether the winning tile completes this block in the given wait type.
    bool IsWaitOf(const CPai& winning, int waitType) const;

    // 12 bytes: tile code, 3 bytes untouched, kind (32-bit), four flag bytes.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses an invalid tile code or a kind outside 0-11.
    bool LoadFlat(platform::CByteReader& r);

protected:
    int32_t m_nKind = kFormNone;
    CFormFlags m_Flag = {};
};
