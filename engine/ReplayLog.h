#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The decided actions of one hand, recorded so that the hand can be played
// again the same way, with the hand they belong to. The whole log is one
// fixed block of 1,664 bytes, stored as it is in the game file:
//
//   0   int   replaying flag
//   4   int   recorded actions still valid
//   8   int   the user asked for the next step
//   12  int   a hand is recorded
//   16  int   write count
//   20  int   read index
//   24  int   length of the log being replayed
//   28  int   riichi sticks on the table at the hand's start
//   32  int   honba counter
//   36  int   the table's hand identifier
//   40  4 int each seat's points
//   56  4x14  each seat's starting hand as tile codes
//   112 310 entries of 5 bytes: seat, kind, value, first tile, second tile
//   1662 2 zero bytes
//
// Tile codes are the kind 0-33 with 0x80 for a red copy; 34 is no tile. A
// hand with more than 310 decisions keeps its first 310: a replay of it runs
// out of recorded actions at that point and the seats decide the rest of the
// hand themselves.
class CReplayLog
{
public:
    static constexpr std::size_t kSize = 1664;
    static constexpr int kMaxEntries = 310;
    static constexpr int kHandTiles = 14;
    static constexpr uint8_t kDrawKind = 255;
    static constexpr uint8_t kRedBit = 0x80;
    static constexpr uint8_t kNoTile = 34;

    struct Entry
    {
        uint8_t seat = 0;
        uint8_t kind = 0;
        uint8_t value = 0;
        uint8_t tile1 = 0;
        uint8_t tile2 = 0;
        bool operator==(const Entry&) const = default;
    };

    struct RecordedHand
    {
        int32_t reachSticks = 0;
        int32_t honba = 0;
        int32_t handId = 0;
        std::array<int32_t, 4> points{};
        std::array<std::array<uint8_t, kHandTiles>, 4> tiles{};
        bool operator==(const RecordedHand&) const = default;
    };

    // No replay, no recorded hand, no actions.
    void Clear() { *this = CReplayLog(); }

    // Replaying starts at the first recorded action with the recorded actions
    // valid; leaving it starts a new recording.
    void SetReplay(bool on);
    bool IsReplaying() const { return m_nReplaying != 0; }
    bool AreActionsValid() const { return m_nValid != 0; }
    void InvalidateActions() { m_nValid = 0; }
    bool IsStepAsked() const { return m_nStepAsked != 0; }
    void SetStepAsked(bool on) { m_nStepAsked = on ? 1 : 0; }

    // Records the hand about to be played and empties the actions.
    void RecordHand(const RecordedHand& hand);
    bool HasRecordedHand() const { return m_nHasHand != 0; }
    const RecordedHand& GetRecordedHand() const { return m_Hand; }

    // Appends an action; false (nothing recorded) once the block is full, or
    // for an entry the log cannot replay (an unknown kind, or a discard, draw,
    // kan or call without its tile), so that a saved log always reads back.
    bool Append(const Entry& entry);
    static bool IsValidEntry(const Entry& entry);
    int GetCount() const { return m_nWriteCount; }
    const Entry& GetAt(int i) const;
    int GetReadIndex() const { return m_nReadIndex; }
    int GetLength() const { return m_nLength; }
    // The action to be replayed next, or nullptr past the log's length.
    const Entry* GetNext() const;
    // Moves to the next recorded action; past the end the actions are no
    // longer valid.
    void Advance();

    void Write(platform::CByteWriter& out) const;
    // Reads and checks the block; a block that fails leaves the log as it was.
    bool Read(platform::CByteReader& in);

    bool operator==(const CReplayLog&) const = default;

    // The log's tile code of a tile code of the tile model (0x40 red).
    static uint8_t LogCode(uint8_t paiCode);
    static bool IsValidLogCode(uint8_t code, bool allowNone);

private:
    bool IsValid() const;

    int32_t m_nReplaying = 0;
    int32_t m_nValid = 0;
    int32_t m_nStepAsked = 0;
    int32_t m_nHasHand = 0;
    int32_t m_nWriteCount = 0;
    int32_t m_nReadIndex = 0;
    int32_t m_nLength = 0;
    RecordedHand m_Hand;
    std::array<Entry, kMaxEntries> m_Entries{};
};
