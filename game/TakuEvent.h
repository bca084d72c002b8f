#pragma once

#include "rules/MentsuForm.h"
#include "rules/MentsuFormList.h"
#include "rules/Pai.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The seat value that names no seat (no dealer yet, no liable seat, a
// self-drawn win's missing discarder).
constexpr int kNoSeat = 4;

// Kinds of hand result.
constexpr int kTakuEventWin = 0;
constexpr int kTakuEventPlayers = 1; // exhaustive draw
constexpr int kTakuEventPair = 2;    // abortive draw

// Abortive draws.
constexpr int kAbortNineTerminals = 0;
constexpr int kAbortFourWinds = 1;
constexpr int kAbortFourRiichi = 2;
constexpr int kAbortFourKans = 3;
constexpr int kAbortTripleRon = 4;

// One yaku of a result: id 0-254 (-1 unused), its flag and its value (han or
// count; -1 unused).
struct CTakuEventYaku
{
    int32_t m_nId = -1;
    uint8_t m_byFlag = 0;
    int32_t m_nValue = -1;

    bool operator==(const CTakuEventYaku& other) const = default;
};

// A count and room for 255 yaku entries; the entries past the count are
// unused.
class CTakuEventYakuList
{
public:
    static constexpr int kMaxYaku = 255;
    static constexpr std::size_t kEntryFlatSize = 12;
    static constexpr std::size_t kFlatSize = 4 + kMaxYaku * kEntryFlatSize; // 3064

    void Clear();
    int GetCount() const { return m_nCount; }
    // Entry i; an unused entry outside the count.
    CTakuEventYaku GetAt(int i) const;
    // False when the list is full.
    bool Add(int id, uint8_t flag, int value);

    // The count, then the used entries (id, flag and three unused bytes,
    // value); the room of the unused ones is left as it is.
    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses a count above 255 or a used entry whose id is not 0-254.
    bool LoadFlat(platform::CByteReader& in);

    bool operator==(const CTakuEventYakuList& other) const = default;

private:
    int32_t m_nCount = 0;
    std::array<CTakuEventYaku, kMaxYaku> m_Yaku{};
};

// One seat's share of a result: payers negative, the winner positive.
struct CTakuEventPayment
{
    int32_t m_nPoints = 0;
    int32_t m_nHonba = 0;
    int32_t m_nSticks = 0;
    int32_t m_nBonus = 0;

    int Sum() const { return m_nPoints + m_nHonba + m_nSticks + m_nBonus; }
    bool operator==(const CTakuEventPayment& other) const = default;
};

// The result of the current hand: the table keeps one and hands copies to the
// game sequence; its flat form travels in the game file and over the network.
class CTakuEvent
{
public:
    virtual ~CTakuEvent() = default;
    virtual int GetKind() const = 0;

protected:
    CTakuEvent() = default;
    CTakuEvent(const CTakuEvent&) = default;
    CTakuEvent& operator=(const CTakuEvent&) = default;
};

// A win: up to three winners of one discard, or one self-draw.
class CTakuEventWin : public CTakuEvent
{
public:
    static constexpr int kRows = 3;
    static constexpr int kSeats = 4;
    static constexpr std::size_t kRowFlatSize = 3292;
    static constexpr std::size_t kFlatSize = 20 + kRows * kRowFlatSize; // 9896

    CTakuEventWin() = default;
    CTakuEventWin(const CTakuEventWin&) = default;
    CTakuEventWin& operator=(const CTakuEventWin&) = default;

    int GetKind() const override { return kTakuEventWin; }

    // A self-draw on an open kan's replacement tile is paid like a ron by the
    // kan's giver, so it counts as by discard with one winner.
    void Init(bool ron, int winnerCount, bool openKan);

    bool IsByDiscard() const { return m_bByDiscard != 0; }
    int GetWinnerCount() const { return m_nWinnerCount; }
    int GetPayer() const { return m_nPayer; }
    void SetPayer(int seat) { m_nPayer = seat; }
    int GetWareme() const { return m_nWareme; }
    void SetWareme(int seat) { m_nWareme = seat; }
    bool WasPayerReady() const { return m_bPayerReady != 0; }
    void SetPayerReady(bool ready) { m_bPayerReady = ready ? 1 : 0; }

    // Row setters; an index outside rows 0-2 or seats 0-3 changes nothing.
    void SetWinnerSeat(int row, int seat);
    void SetDealer(int row, bool dealer);
    void SetLiableSeat(int row, int seat);
    void SetDetailValid(int row, bool valid);
    void SetBaseFu(int row, int fu);
    void SetWaitFu(int row, int fu);
    void SetClosedRonFu(int row, int fu);
    void SetTsumoFu(int row, int fu);
    void SetWaitKind(int row, int kind);
    void SetBestForm(int row, int value);
    void SetPair(int row, const CPai& tile, int fu);
    void SetBlocks(int row, const CMentsuFormList& blocks);
    bool AddYaku(int row, int id, uint8_t flag, int value);
    void SetLimitClass(int row, int limitClass);
    void SetHan(int row, int han);
    void SetFu(int row, int fu);
    void SetPayment(int row, int seat, const CTakuEventPayment& payment);

    // Row getters; an index outside the rows or seats answers a cleared value.
    int GetWinnerSeat(int row) const;
    bool IsDealer(int row) const;
    int GetLiableSeat(int row) const;
    bool IsDetailValid(int row) const;
    int GetBaseFu(int row) const;
    int GetWaitFu(int row) const;
    int GetClosedRonFu(int row) const;
    int GetTsumoFu(int row) const;
    int GetWaitKind(int row) const;
    int GetBestForm(int row) const;
    CPai GetPairPai(int row) const;
    int GetPairFu(int row) const;
    int GetBlockCount(int row) const;
    CMentsuForm GetBlock(int row, int i) const;
    const CMentsuFormList& GetBlocks(int row) const;
    int GetYakuCount(int row) const;
    CTakuEventYaku GetYaku(int row, int i) const;
    int GetLimitClass(int row) const;
    int GetHan(int row) const;
    int GetFu(int row) const;
    CTakuEventPayment GetPayment(int row, int seat) const;
    int GetPaymentSum(int row, int seat) const { return GetPayment(row, seat).Sum(); }

    // The 9,896-byte record; the three unused bytes after each flag byte and
    // the room of unused yaku entries are left as they are.
    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses a record whose flags, seats, counts, tile codes or kinds lie
    // outside their ranges; the event is unchanged then.
    bool LoadFlat(platform::CByteReader& in);

private:
    struct Row
    {
        int32_t m_nWinner = 0;
        uint8_t m_bDealer = 0;
        int32_t m_nLiable = 4;
        uint8_t m_bDetailValid = 0;
        int32_t m_nBaseFu = 0;
        int32_t m_nWaitFu = 0;
        int32_t m_nClosedRonFu = 0;
        int32_t m_nTsumoFu = 0;
        int32_t m_nWaitKind = 0;
        int32_t m_nBestForm = 0;
        CPai m_PairPai;
        int32_t m_nPairFu = 0;
        CMentsuFormList m_Blocks{CMentsuFormList::kLoadCapacity};
        CTakuEventYakuList m_Yaku;
        int32_t m_nLimitClass = 0;
        int32_t m_nHan = 0;
        int32_t m_nFu = 0;
        std::array<CTakuEventPayment, kSeats> m_Payment{};
    };

    static bool IsRow(int row) { return row >= 0 && row < kRows; }
    static void SaveRow(platform::CByteWriter& out, const Row& row);
    static bool LoadRow(platform::CByteReader& in, Row& row);

    int32_t m_bByDiscard = 0;
    int32_t m_nWinnerCount = 0;
    int32_t m_nPayer = 4;
    int32_t m_nWareme = 4;
    uint8_t m_bPayerReady = 0;
    std::array<Row, kRows> m_Row;
};

// An exhaustive draw: one row per seat.
class CTakuEventPlayers : public CTakuEvent
{
public:
    static constexpr int kSeats = 4;
    static constexpr std::size_t kRowFlatSize = 3080;
    static constexpr std::size_t kFlatSize = kSeats * kRowFlatSize; // 12320

    CTakuEventPlayers() = default;
    CTakuEventPlayers(const CTakuEventPlayers&) = default;
    CTakuEventPlayers& operator=(const CTakuEventPlayers&) = default;

    int GetKind() const override { return kTakuEventPlayers; }

    // Zeroes the ready flags and the payments; the yaku lists stay.
    void Clear();

    void SetReady(int seat, bool ready);
    // Adds to the noten payment and to the total.
    void AddNotenPayment(int seat, int points);
    // Adds to the nagashi payment and to the total.
    void AddNagashiPayment(int seat, int points);
    bool AddYaku(int seat, int id, uint8_t flag, int value);

    bool IsReady(int seat) const;
    int GetNotenPayment(int seat) const;
    int GetNagashiPayment(int seat) const;
    int GetTotalPayment(int seat) const;
    int GetYakuCount(int seat) const;
    CTakuEventYaku GetYaku(int seat, int i) const;

    void SaveFlat(platform::CByteWriter& out) const;
    bool LoadFlat(platform::CByteReader& in);

private:
    struct Row
    {
        uint8_t m_bReady = 0;
        int32_t m_nNoten = 0;
        CTakuEventYakuList m_Yaku;
        int32_t m_nNagashi = 0;
        int32_t m_nTotal = 0;
    };

    static bool IsSeat(int seat) { return seat >= 0 && seat < kSeats; }

    std::array<Row, kSeats> m_Row;
};

// An abortive draw: its kind and a value (the declaring seat for nine
// terminals; discarder x 65536 + the winners' seat bits for a triple ron).
class CTakuEventPair : public CTakuEvent
{
public:
    static constexpr std::size_t kFlatSize = 8;

    CTakuEventPair() = default;
    CTakuEventPair(int kind, int value) : m_nKind(kind), m_nValue(value) {}
    CTakuEventPair(const CTakuEventPair&) = default;
    CTakuEventPair& operator=(const CTakuEventPair&) = default;

    int GetKind() const override { return kTakuEventPair; }

    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses a kind outside 0-4, a seat outside 0-3 for nine terminals, and a
    // triple ron whose discarder or winner bits are out of range.
    bool LoadFlat(platform::CByteReader& in);

    int32_t m_nKind = 0;
    int32_t m_nValue = 0;
};
