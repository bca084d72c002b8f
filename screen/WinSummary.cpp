/*
 * Decodes two fixed-size binary blocks into structs the win dialogs can use: a 380-byte win
 * summary and a 1024-byte yaku list. Both readers first reset the object, so a failed read leaves
 * no rows or entries counted from an earlier one. The summary is a header followed by up to three
 * winner rows, each checked separately, and rows that pass are packed to the front. Fields are
 * taken in stream order, so adding, removing or moving a single read shifts all the values after
 * it.
 */
#include "screen/WinSummary.h"

#include "platform/ByteIO.h"

namespace
{
// Five 32-bit values come before the rows: 20 + 3 * 120 = 380, which is kSize.
constexpr std::size_t kHeader = 20;
constexpr int kNoTile = 34;

bool IsSeat(int v) { return v >= 0 && v < 4; }

// Lets a byte carry a negative number: 255 becomes -1, 127 stays 127.
int SignedByte(uint8_t b) { return static_cast<int8_t>(b); }
} // namespace

bool WinSummary::Read(std::span<const uint8_t, kSize> bytes)
{
    *this = WinSummary();
    platform::CByteReader in(bytes.data(), bytes.size());
    byDiscard = in.I32() != 0;
    const int count = in.I32();
    discarder = in.I32();
    // Read and dropped to keep the stream in step; the next value would otherwise be taken from
    // the wrong place.
    in.I32();
    wareme = in.I32();
    if (!in.Ok() || count < 1 || count > kRows)
        return false;
    // The discarder matters only for a win by discard, so a bad seat is tolerated otherwise. A bad
    // wareme seat merely becomes kNoSeat.
    if (byDiscard && !IsSeat(discarder))
        return false;
    if (!IsSeat(wareme))
        wareme = kNoSeat;
    for (int r = 0; r < count; ++r)
    {
        // Each row gets its own reader at a computed offset, so row 2 starts at 20 + 2 * 120 = 260
        // whatever happened while row 1 was read.
        platform::CByteReader rec(bytes.data() + kHeader + static_cast<std::size_t>(r) * kRowSize, kRowSize);
        Row w;
        w.winner = rec.U8();
        w.payer = rec.U8();
        rec.Skip(2);
        w.details = rec.I32() != 0;
        w.baseFu = rec.U8();
        w.waitFu = rec.U8();
        w.closedRonFu = rec.U8();
        w.selfDrawFu = rec.U8();
        w.blockFu = rec.I32();
        w.waitKind = rec.U8();
        const int winBlock = SignedByte(rec.U8());
        w.blocks.winBlock = winBlock >= 0 && winBlock < 4 ? winBlock : -1;
        w.blocks.pairKind = rec.U8();
        w.blocks.pairFu = rec.U8();
        const int blocks = rec.I32();
        // A count outside 0 to 4 becomes 0, as there are four block places. All four are still
        // read below, because the row has a fixed layout.
        w.blocks.count = blocks >= 0 && blocks <= 4 ? blocks : 0;
        for (int b = 0; b < 4; ++b)
        {
            const int kind = rec.U8();
            w.blocks.kind[static_cast<std::size_t>(b)] = kind < kNoTile ? kind : kNoTile;
            w.blocks.form[static_cast<std::size_t>(b)] = rec.U8();
            w.blocks.fu[static_cast<std::size_t>(b)] = rec.U8();
        }
        for (int m = 0; m < 4; ++m)
            w.blocks.meldFu[static_cast<std::size_t>(m)] = rec.U8();
        w.limitClass = rec.U8();
        rec.Skip(3);
        w.han = rec.I32();
        w.fu = rec.I32();
        rec.I32();
        for (SeatPay& pay : w.pay)
        {
            pay.points = rec.I32();
            pay.honba = rec.I32();
            pay.sticks = rec.I32();
            pay.gift = rec.I32();
        }
        // A winner outside the table, or paid by a seat that cannot pay, is
        // not shown.
        if (!rec.Ok() || !IsSeat(w.winner) || w.payer < 0 || w.payer > kNoSeat)
            continue;
        // A pair kind of 34 or more costs the row its details but not its place in the list.
        if (w.blocks.pairKind >= kNoTile)
            w.details = false;
        // The winners count doubles as the write index: if row 0 is dropped, row 1 lands in place
        // 0.
        row[static_cast<std::size_t>(winners++)] = w;
    }
    return winners > 0;
}

void WinYakuList::Read(std::span<const uint8_t, kSize> bytes)
{
    *this = WinYakuList();
    platform::CByteReader in(bytes.data(), bytes.size());
    const int n = in.I32();
    if (!in.Ok() || n < 0 || n > kMaxEntries)
        return;
    for (int i = 0; i < n; ++i)
    {
        // The largest list fits exactly: 4 + 255 * 4 = 1024 bytes.
        Entry& e = entry[static_cast<std::size_t>(i)];
        e.slot = in.U8();
        e.limit = in.U8() != 0;
        // Keeps the low byte of the 16-bit value, so 0x0105 gives 5.
        e.value = static_cast<uint16_t>(in.I16()) & 0xFF;
    }
    // The count is set last, so entries filled before a failed read stay uncounted.
    count = in.Ok() ? n : 0;
}
