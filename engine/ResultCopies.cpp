/*
 * Flattens the win, exhaustive draw and abortive draw events of the table into fixed byte arrays.
 * PackWin writes a 20-byte head and then a 120-byte row for each winner through PackRow, which
 * takes the fu details from the event, and the winds and meld fu from the caller's context. The
 * arrays start zeroed, so rows and list entries that are not written read as zero. The order and
 * width of the writes are the format, so a changed field moves whatever follows it.
 */
#include "engine/ResultCopies.h"

#include "platform/ByteIO.h"
#include "rules/MentsuForm.h"

#include <algorithm>

namespace resultcopy
{
namespace
{
// Keeps the low eight bits, so a value of -1 is stored as 255.
uint8_t Byte(int v) { return static_cast<uint8_t>(v); }

// The fu of a block of the winning hand: a triplet that the discarded
// winning tile completes (a dual-pair wait) counts as an open one.
int BlockFu(const CMentsuForm& block, const WinRowContext& context, int waitKind)
{
    const bool completedByDiscard = context.byDiscard && block.GetKind() == kFormKoutsu &&
                                    waitKind == kWaitShanpon && !context.winningTile.IsNone() &&
                                    block.IsWaitOf(context.winningTile, waitKind);
    return block.GetFu(context.roundWind, context.seatWind, completedByDiscard);
}

void PackRow(platform::CByteWriter& out, const CTakuEventWin& event, int row, const WinRowContext& context)
{
    // The Seek at the end counts from here, so the next position is exactly one row further on.
    const std::size_t start = out.Position();
    const int winner = event.GetWinnerSeat(row);
    out.U8(Byte(winner));
    out.U8(Byte(event.GetLiableSeat(row)));
    out.Zeros(2);
    const bool detail = event.IsDetailValid(row);
    out.I32(detail ? 1 : 0);
    if (detail)
    {
        const int waitKind = event.GetWaitKind(row);
        const int blocks = std::min(event.GetBlockCount(row), 4);
        // Adds up the pair, the blocks and the called melds. The base, wait, closed ron and
        // self-draw fu are not part of it; they go out as bytes of their own.
        int total = event.GetPairFu(row);
        // Starts zeroed and is written whole: a hand with two blocks still fills 12 bytes, the
        // last six of them zero.
        std::array<std::array<uint8_t, 3>, 4> blockBytes{};
        for (int b = 0; b < blocks; ++b)
        {
            const CMentsuForm block = event.GetBlock(row, b);
            const int fu = BlockFu(block, context, waitKind);
            total += fu;
            blockBytes[static_cast<std::size_t>(b)] = {Byte(block.GetTileKind()), Byte(block.GetKind()),
                                                       Byte(fu)};
        }
        const int melds = std::min(static_cast<int>(context.meldFu.size()), kMaxMelds);
        for (int m = 0; m < melds; ++m)
            total += context.meldFu[static_cast<std::size_t>(m)];

        out.U8(Byte(event.GetBaseFu(row)));
        out.U8(Byte(event.GetWaitFu(row)));
        out.U8(Byte(event.GetClosedRonFu(row)));
        out.U8(Byte(event.GetTsumoFu(row)));
        out.I32(total);
        out.U8(Byte(waitKind));
        // The block the winning tile completed (-1 the pair): the result
        // screens lay it face up, after a ron and a self-draw alike.
        out.U8(Byte(event.GetBlocks(row).GetWinningIndex()));
        out.U8(Byte(event.GetPairPai(row).GetKind()));
        out.U8(Byte(event.GetPairFu(row)));
        out.I32(blocks);
        for (const auto& b : blockBytes)
            out.Bytes(b.data(), b.size());
        for (int m = 0; m < kMaxMelds; ++m)
            out.U8(m < melds ? Byte(context.meldFu[static_cast<std::size_t>(m)]) : 0);
    }
    else
    {
        // As long as the detail branch: 4 fu bytes, the 4-byte total, 4 bytes for wait and pair,
        // the 4-byte block count, 12 block bytes and 4 meld bytes are 32. The fields below thus
        // keep their offsets.
        out.Zeros(32);
    }
    out.U8(Byte(event.GetLimitClass(row)));
    out.Zeros(3);
    out.I32(event.GetHan(row));
    out.I32(event.GetFu(row));
    // The seat is checked before it is used as an index; a row without a seat from 0 to 3 shows 0
    // points.
    out.I32(winner >= 0 && winner < 4 ? event.GetPaymentSum(row, winner) : 0);
    for (int s = 0; s < 4; ++s)
    {
        const CTakuEventPayment pay = event.GetPayment(row, s);
        out.I32(pay.m_nPoints);
        out.I32(pay.m_nHonba);
        out.I32(pay.m_nSticks);
        out.I32(pay.m_nBonus);
    }
    // 8 bytes of head, 32 of detail, 16 of score and 4 x 16 of payments make the 120 of a row.
    out.Seek(start + kWinRowSize);
}

// Serves both event types, as each has GetYakuCount and GetYaku: the index is a row for a win and
// a seat for a draw.
template <typename Event> YakuListBytes PackList(const Event& event, int index)
{
    YakuListBytes bytes{};
    platform::CByteWriter out(bytes.data(), bytes.size());
    // An entry takes 1 + 1 + 2 bytes, so 255 of them behind the 4-byte count fill 4 + 1020 = 1024
    // bytes, the whole array.
    const int count = std::min(event.GetYakuCount(index), CTakuEventYakuList::kMaxYaku);
    out.I32(count);
    for (int i = 0; i < count; ++i)
    {
        const CTakuEventYaku yaku = event.GetYaku(index, i);
        out.U8(Byte(yaku.m_nId));
        out.U8(yaku.m_byFlag);
        out.I16(static_cast<int16_t>(yaku.m_nValue));
    }
    return bytes;
}
} // namespace

WinBytes PackWin(const CTakuEventWin& event, const std::array<WinRowContext, 3>& rows)
{
    WinBytes bytes{};
    platform::CByteWriter out(bytes.data(), bytes.size());
    out.I32(event.IsByDiscard() ? 1 : 0);
    // A self-draw is written as one winner, whatever count the event holds.
    out.I32(event.IsByDiscard() ? event.GetWinnerCount() : 1);
    out.I32(event.GetPayer());
    out.I32(event.WasPayerReady() ? 1 : 0);
    out.I32(event.GetWareme());
    const int winners = std::clamp(event.GetWinnerCount(), 0, CTakuEventWin::kRows);
    for (int row = 0; row < winners; ++row)
    {
        // Row 2 starts at 20 + 2 * 120 = 260 and ends at 380, the end of the array.
        out.Seek(20 + static_cast<std::size_t>(row) * kWinRowSize);
        PackRow(out, event, row, rows[static_cast<std::size_t>(row)]);
    }
    return bytes;
}

YakuListBytes PackYakuList(const CTakuEventWin& event, int row) { return PackList(event, row); }

YakuListBytes PackDrawYakuList(const CTakuEventPlayers& event, int seat) { return PackList(event, seat); }

std::array<uint8_t, kDrawSize> PackDraw(const CTakuEventPlayers& event, int dealer)
{
    std::array<uint8_t, kDrawSize> bytes{};
    platform::CByteWriter out(bytes.data(), bytes.size());
    out.I32(dealer);
    for (int s = 0; s < 4; ++s)
    {
        out.I32(event.IsReady(s) ? 1 : 0);
        out.I32(event.GetTotalPayment(s));
        out.I32(event.GetNotenPayment(s));
        out.I32(event.GetNagashiPayment(s));
    }
    return bytes;
}

std::array<uint8_t, kAbortSize> PackAbort(const CTakuEventPair& event)
{
    std::array<uint8_t, kAbortSize> bytes{};
    platform::CByteWriter out(bytes.data(), bytes.size());
    out.I32(event.m_nKind);
    out.I32(event.m_nValue);
    if (event.m_nKind == kAbortTripleRon)
    {
        // The low four bits mark the winning seats and bits 16 and 17 hold the discarder. For
        // 0x2000B the discarder is 2 and the bits of seats 0, 1 and 3 are set, so the loop writes
        // 3, 0, 1.
        const int discarder = (event.m_nValue >> 16) & 3;
        out.I32(discarder);
        int written = 0;
        for (int k = 1; k <= 3; ++k)
        {
            const int seat = (discarder + k) % 4;
            if ((event.m_nValue >> seat) & 1)
            {
                out.I32(seat);
                ++written;
            }
        }
        // Fills up to three seats, so that 8 + 4 + 12 bytes give the full 24. For the other kinds
        // the last 16 bytes stay zero, which there does not mean seat 0.
        for (; written < 3; ++written)
            out.I32(4);
    }
    return bytes;
}
} // namespace resultcopy
