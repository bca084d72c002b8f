/*
 * Gathers one finished hand into a self-contained RecordHand. Seats, winds and names come from the
 * shown table copy, the starting position and the actions from the replay log, and the outcome
 * from the win, draw or abort data that the result kind selects. It reads the engine's present
 * state, so it has to run before the next hand replaces these copies.
 */
#include "engine/RecordHand.h"

#include "engine/GameEngine.h"
#include "platform/ByteIO.h"
#include "rules/Yaku.h"

#include <algorithm>

namespace
{
constexpr const char* kUndefinedYaku = "(未定義)";

std::string YakuName(const CYakuData& data, int id)
{
    // An id without an entry still yields a readable name, so the list keeps its length.
    const CYaku* yaku = data.GetYaku(id);
    return yaku ? yaku->m_strName : kUndefinedYaku;
}

// A yaku list of the result copies: a count, then entries of id, flag and a
// 16-bit value. The count is bounded by the entries the block can hold.
std::vector<std::string> YakuNames(const CYakuData& data, const resultcopy::YakuListBytes& bytes)
{
    platform::CByteReader in(bytes.data(), bytes.size());
    const int32_t count = in.I32();
    // The count takes 4 bytes and each entry 4 more: a block of 68 bytes holds at most 16. A
    // negative count is clamped to 0 and gives an empty list.
    const int kMax = static_cast<int>((bytes.size() - 4) / 4);
    std::vector<std::string> names;
    for (int i = 0; i < std::clamp(count, 0, kMax); ++i)
    {
        const uint8_t id = in.U8();
        // Passes over the flag and the 16-bit value, so the reader stands at the next id.
        in.Skip(3);
        names.push_back(YakuName(data, id));
    }
    return names;
}
} // namespace

RecordHand MakeRecordHand(const CGameEngine& engine)
{
    RecordHand hand;
    const CTableCopy& shown = engine.View().GetShownCopy();
    // A negative round index is treated as the first hand, which keeps the division and remainder
    // below in range.
    const int round = std::max(shown.round.roundIndex, 0);
    hand.roundWind = engine.View().AdjustByRule(round / 4);
    // Counted from 0: round 6 gives hand 2 of the wind with index 1.
    hand.handNumber = round % 4;
    for (int s = 0; s < RecordHand::kSeats; ++s)
    {
        if (shown.round.wind[static_cast<std::size_t>(s)] == 0)
            hand.dealer = s;
        hand.names[static_cast<std::size_t>(s)] = engine.View().GetCharaName(engine.Seats().GetSeatPlayer(s));
    }

    const CReplayLog& log = engine.View().GetReplayLog();
    const CReplayLog::RecordedHand& start = log.GetRecordedHand();
    hand.honba = start.honba;
    hand.reachSticks = start.reachSticks;
    hand.points = start.points;
    hand.tiles = start.tiles;
    // The logged count is held to the log's capacity before it is used as an index limit.
    const int actions = std::clamp(log.GetCount(), 0, CReplayLog::kMaxEntries);
    for (int i = 0; i < actions; ++i)
    {
        const CReplayLog::Entry& e = log.GetAt(i);
        hand.actions.push_back({e.seat, e.kind, e.value, e.tile1, e.tile2});
    }

    const CYakuData& yakuData = engine.View().GetYakuData();
    hand.result = engine.GetSequence().GetResultKind();
    if (hand.result == RecordHand::kWin)
    {
        const CTakuEventWin& win = engine.View().GetWinEvent();
        hand.winType = win.IsByDiscard() ? 1 : 0;
        hand.discarder = win.GetPayer() & 3;
        const int winners = std::clamp(win.GetWinnerCount(), 0, CTakuEventWin::kRows);
        for (int row = 0; row < winners; ++row)
        {
            RecordHand::Winner w;
            w.seat = win.GetWinnerSeat(row) & 3;
            w.limitClass = win.GetLimitClass(row);
            w.han = win.GetHan(row);
            w.fu = win.GetFu(row);
            // The sum is taken for the winner's own seat within this row.
            w.points = win.GetPaymentSum(row, w.seat);
            const int yakuCount = std::clamp(win.GetYakuCount(row), 0, CTakuEventYakuList::kMaxYaku);
            for (int y = 0; y < yakuCount; ++y)
                w.yaku.push_back(YakuName(yakuData, win.GetYaku(row, y).m_nId));
            hand.winners.push_back(std::move(w));
        }
    }
    else if (hand.result == RecordHand::kExhaustiveDraw)
    {
        // The draw copy: the dealer, then per seat the tenpai flag and three
        // payments.
        const auto& draw = engine.View().GetDrawResult();
        platform::CByteReader in(draw.data(), draw.size());
        // Read only to step over the dealer.
        in.I32();
        for (int s = 0; s < RecordHand::kSeats; ++s)
        {
            hand.tenpai[static_cast<std::size_t>(s)] = in.I32() != 0;
            // Three payments of 4 bytes each; without this the next seat's flag would be read from
            // a payment.
            in.Skip(12);
            hand.drawYaku[static_cast<std::size_t>(s)] =
                YakuNames(yakuData, engine.View().GetDrawYakuList(s));
        }
    }
    else if (hand.result == RecordHand::kAbortiveDraw)
    {
        const auto& abort = engine.View().GetAbortResult();
        platform::CByteReader in(abort.data(), abort.size());
        hand.abortReason = in.I32();
    }
    return hand;
}
