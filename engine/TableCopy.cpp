/*
 * Builds a flat copy of the table's visible state and merges such copies part by part. Fill reads
 * the live table through one helper per larger part, and CopyParts moves the same parts between
 * two copies; both obey one flag word, in which seat layers are shifted left by the seat number,
 * so a new part needs a line in both. A part whose flag is clear keeps its earlier contents.
 * SortHandOrder works on a hand already filled and changes only its order array, so entry indexes
 * such as the drawn tile's stay valid.
 */
#include "engine/TableCopy.h"

#include "game/Player.h"
#include "game/Taku.h"
#include "rules/SeatCtrl.h"
#include "rules/Tenbou.h"
#include "rules/Yama.h"

namespace
{
constexpr int kCopySeats = 4;

// True when any bit of the mask is set. One of the three bits of kLayerWall is therefore enough to
// copy the whole wall.
bool Has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

// Hand and melds are cleared first, so a player without a controller shows as empty instead of
// keeping the tiles of an earlier copy.
void FillHand(SeatCopy& out, const CPlayer& player)
{
    out.hand.Reset();
    out.melds = MeldsCopy{};
    const CSeatCtrl* ctrl = player.GetController();
    if (!ctrl)
        return;
    // The cap keeps the loop inside the 14-entry arrays; entries past the count stay empty from
    // Reset.
    const int count = std::min(ctrl->GetPaiCount(), HandCopy::kTiles);
    out.hand.count = count;
    for (int i = 0; i < count; ++i)
    {
        const CPai tile = ctrl->GetPaiAt(i);
        out.hand.kind[static_cast<std::size_t>(i)] = tile.GetKind();
        out.hand.red[static_cast<std::size_t>(i)] = tile.IsFlagged() ? 1 : 0;
    }
    // An index at or past the count would name an empty entry, so in that case, and for a waiting
    // hand, drawn stays -1.
    if (!ctrl->IsWaiting() && ctrl->m_bAddedIndex < count)
        out.hand.drawn = ctrl->m_bAddedIndex;

    const CMentsuList& melds = ctrl->m_Naki;
    out.melds.count = std::min(melds.GetCount(), 4);
    for (int m = 0; m < out.melds.count; ++m)
    {
        const CMentsu& meld = melds.GetAt(m);
        MeldCopy& copy = out.melds.meld[static_cast<std::size_t>(m)];
        copy.keyKind = meld.GetTileKind();
        const int kind = meld.GetKind();
        const int tiles = kind == kFormKantsu ? 4 : 3;
        for (int t = 0; t < 4; ++t)
        {
            if (t >= tiles)
            {
                copy.tiles[static_cast<std::size_t>(t)] = kNoPaiKind;
                continue;
            }
            // Only a run counts upwards from its key tile: key 4 gives 4, 5, 6 for a run and 4, 4,
            // 4 for a triplet. The red flag is then added to each tile on its own.
            const int tileKind = copy.keyKind + (kind == kFormShuntsu ? t : 0);
            copy.tiles[static_cast<std::size_t>(t)] = tileKind | (meld.GetFlag(t) ? kPaiRedFlag : 0);
        }
        copy.kind = kind;
        copy.open = meld.IsOpen() ? 1 : 0;
        // The source is an offset from the player's own seat, with 0 for none. Seat 3 with source
        // 2 gives (3 + 2) % 4 = 1; the value 4 cannot clash with a real seat.
        copy.from = meld.GetSource() != 0 ? (player.GetSeatIndex() + meld.GetSource()) % kCopySeats : 4;
        copy.calledPlace = meld.GetPosition();
    }
}

void FillRiver(RiverCopy& out, const CPlayer& player)
{
    out = RiverCopy{};
    const CKawa& river = player.GetKawa();
    out.count = std::min(river.GetCount(), RiverCopy::kEntries);
    for (int i = 0; i < out.count; ++i)
    {
        const CKawaHai entry = river.GetAt(i);
        RiverEntryCopy& copy = out.entry[static_cast<std::size_t>(i)];
        copy.kind = entry.GetKind();
        copy.red = entry.IsFlagged() ? 1 : 0;
        copy.called = entry.IsCalled() ? 1 : 0;
    }
    out.riichiIndex = river.GetReachIndex();
}

void FillRiichi(RiichiCopy& out, const CPlayer& player)
{
    // Clearing before the early return removes the open tiles of a former riichi.
    out = RiichiCopy{};
    const int state = player.GetReachState();
    if (state == kReachNone)
        return;
    const bool open = player.IsOpenReach();
    // The open flag adds one to either base: declared gives 1 or 2, in force gives 3 or 4.
    out.state = (state == kReachInForce ? 3 : 1) + (open ? 1 : 0);
    if (open)
    {
        const CTehai& tiles = player.GetOpenRiichiTiles();
        out.count = std::min(tiles.GetCount(), 14);
        for (int i = 0; i < out.count; ++i)
            out.tiles[static_cast<std::size_t>(i)] = tiles.GetAt(i).GetKind();
    }
}

void FillWall(WallCopy& out, const CYama& yama)
{
    // The remaining fields are copied even when the wall is not built, so present is what tells a
    // reader whether they mean anything.
    out.present = yama.IsBuilt() ? 1 : 0;
    out.remaining = yama.GetRemaining();
    out.tail = yama.GetTailIndex();
    out.rinshanDrawn = yama.GetRinshanCount();
    out.live = yama.GetLiveIndex();
    out.doraOpen[0] = yama.IsFirstDoraOpen() ? 1 : 0;
    // Slot 0 belongs to the first indicator, so kan indicator k goes to slot k + 1. Only state 1
    // counts as open.
    for (int k = 0; k < CYama::kMaxKanDora; ++k)
        out.doraOpen[static_cast<std::size_t>(k + 1)] = yama.GetKanDoraState(k) == 1 ? 1 : 0;
    for (int i = 0; i < CYama::kSize; ++i)
    {
        const CYamaPai tile = yama.GetAt(i);
        auto& place = out.place[static_cast<std::size_t>(i)];
        place[0] = static_cast<uint8_t>(tile.GetKind());
        place[1] = tile.IsFlagged() ? 1 : 0;
        place[2] = tile.GetState() == CYamaPai::kTaken ? 1 : 0;
    }
}

// Whether the entry at place a belongs before the entry at place b.
bool Before(const HandCopy& hand, int a, int b, bool sorting, bool keepDrawn)
{
    // An entry outside the hand, such as -1, counts as an empty place and cannot index the array.
    const auto kindOf = [&](int entry) {
        return entry >= 0 && entry < HandCopy::kTiles ? hand.kind[static_cast<std::size_t>(entry)]
                                                      : kNoPaiKind;
    };
    const int ka = kindOf(a);
    const int kb = kindOf(b);
    // Empty places are settled before the drawn tile is looked at, so a drawn tile kept last still
    // stands ahead of them. Two empty places never change places.
    if (ka == kNoPaiKind)
        return false;
    if (kb == kNoPaiKind)
        return true;
    if (keepDrawn && hand.drawn >= 0)
    {
        if (a == hand.drawn)
            return false;
        if (b == hand.drawn)
            return true;
    }
    // The strict comparison leaves equal kinds alone, and without sorting no two real tiles are
    // exchanged here.
    return sorting && ka < kb;
}
} // namespace

void HandCopy::Reset()
{
    count = 0;
    drawn = -1;
    kind.fill(kNoPaiKind);
    red.fill(0);
    for (int i = 0; i < kTiles; ++i)
        order[static_cast<std::size_t>(i)] = i;
}

// Order values can be passed in unchecked: -1 or 14 answers the empty kind.
int HandCopy::CodeAt(int entry) const
{
    if (entry < 0 || entry >= kTiles)
        return kNoPaiKind;
    const auto e = static_cast<std::size_t>(entry);
    return kind[e] | (red[e] ? kPaiRedFlag : 0);
}

void CTableCopy::ResetSeats()
{
    for (SeatCopy& s : seat)
    {
        s.hand.Reset();
        s.melds = MeldsCopy{};
        s.river = RiverCopy{};
        s.riichi = RiichiCopy{};
    }
    // Only the mark is cleared; the other wall fields keep old values until the next wall fill.
    // Sticks and seat marks are not reset either.
    wall.present = 0;
}

void CTableCopy::Fill(const CTaku& table, const MatchDisplayParts& match, uint32_t flags)
{
    for (int s = 0; s < kCopySeats; ++s)
    {
        SeatCopy& copy = seat[static_cast<std::size_t>(s)];
        const CPlayer& player = table.GetPlayer(s);
        if (Has(flags, kLayerHand << s))
            FillHand(copy, player);
        if (Has(flags, kLayerRiver << s))
            FillRiver(copy.river, player);
        if (Has(flags, kLayerRiichi << s))
            FillRiichi(copy.riichi, player);
        if (Has(flags, kLayerSticks << s))
            copy.sticks.value = CopyStickRecord(table.GetSeatWalletConst(s));
        if (Has(flags, kLayerSeatByte << s))
            copy.seatByte = match.yakitori[static_cast<std::size_t>(s)];
    }
    if (Has(flags, kLayerPot))
        pot = match.pot;
    if (Has(flags, kLayerWall))
        FillWall(wall, table.GetYama());
    // This mask contains the four seat-mark bits, so a changed mark also renews the copy of it in
    // the round block. The deposit bit is not part of it.
    if (Has(flags, kLayerRoundRefresh))
    {
        round.roundIndex = table.GetHandCount();
        round.honba = table.GetHonba();
        for (int s = 0; s < kCopySeats; ++s)
        {
            round.wind[static_cast<std::size_t>(s)] = table.GetSeatWind(s);
            round.seatByte[static_cast<std::size_t>(s)] = match.yakitori[static_cast<std::size_t>(s)];
        }
    }
    if (Has(flags, kLayerDeposit))
        reachSticks = table.GetReachStickCount();
}

void CTableCopy::CopyParts(const CTableCopy& from, uint32_t flags)
{
    for (int s = 0; s < kCopySeats; ++s)
    {
        SeatCopy& to = seat[static_cast<std::size_t>(s)];
        const SeatCopy& src = from.seat[static_cast<std::size_t>(s)];
        // One flag covers both, because a call moves tiles from the hand into a meld and the two
        // must change together.
        if (Has(flags, kLayerHand << s))
        {
            to.hand = src.hand;
            to.melds = src.melds;
        }
        if (Has(flags, kLayerRiver << s))
            to.river = src.river;
        if (Has(flags, kLayerRiichi << s))
            to.riichi = src.riichi;
        if (Has(flags, kLayerSticks << s))
            to.sticks = src.sticks;
        if (Has(flags, kLayerSeatByte << s))
            to.seatByte = src.seatByte;
    }
    if (Has(flags, kLayerPot))
        pot = from.pot;
    if (Has(flags, kLayerWall))
        wall = from.wall;
    if (Has(flags, kLayerRoundRefresh))
        round = from.round;
    if (Has(flags, kLayerDeposit))
        reachSticks = from.reachSticks;
}

std::array<int32_t, 9> CopyStickRecord(const CTenbou& wallet)
{
    std::array<int32_t, 9> out{};
    out[0] = wallet.GetTotal();
    for (int k = 0; k < kTenbouUnits; ++k)
    {
        // Units are read from the highest index down. With four units, k = 0 puts unit 3 into
        // places 1 and 2, and k = 3 puts unit 0 into places 7 and 8.
        const int unit = kTenbouUnits - 1 - k;
        out[static_cast<std::size_t>(1 + 2 * k)] = wallet.GetCount(unit);
        out[static_cast<std::size_t>(2 + 2 * k)] = wallet.GetChangeCount(unit);
    }
    return out;
}

void SortHandOrder(HandCopy& hand, int mode, bool noSort, const RiichiCopy& riichi)
{
    // The force bit wins over noSort: with noSort set, mode 1 leaves the hand unsorted and mode 3
    // sorts it.
    const bool sorting = ((mode & kSortOn) != 0 && !noSort) || (mode & kSortForce) != 0;
    const bool keepDrawn = (mode & kSortKeepDrawn) != 0;
    auto& order = hand.order;
    // An exchange sort over all 14 places. It is not stable: for kinds 5, 5, 3 the 3 swaps with
    // the first 5, which then stands behind the second, so equal tiles may trade places.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (Before(hand, order[j], order[i], sorting, keepDrawn))
                std::swap(order[i], order[j]);

    if ((mode & kSortOpenRiichi) == 0 || riichi.count <= 0)
        return;
    // The open tiles go to the end of the hand, before the drawn tile when
    // it is kept last.
    int limit = std::min(hand.count, HandCopy::kTiles) - 1;
    // When the drawn tile holds the last place, gathering stops one place before it.
    if (limit >= 0 && hand.drawn >= 0 && order[static_cast<std::size_t>(limit)] == hand.drawn)
        --limit;
    // Going from the last open tile to the first keeps their order at the end. With open tiles 2,
    // 3, the hand 1 2 3 9 becomes 1 2 9 3 and then 1 9 2 3.
    for (int k = std::min(riichi.count, 14) - 1; k >= 0 && limit >= 0; --k)
    {
        const int kind = riichi.tiles[static_cast<std::size_t>(k)];
        for (int p = limit; p >= 0; --p)
        {
            const int entry = order[static_cast<std::size_t>(p)];
            // The drawn tile is never picked, even if its kind matches. An open tile that is not
            // found moves nothing, and the limit stays.
            if (entry == hand.drawn || entry < 0 || entry >= HandCopy::kTiles ||
                hand.kind[static_cast<std::size_t>(entry)] != kind)
                continue;
            // The entries behind the found one close the gap, and it takes the place at the limit.
            // The limit then drops, so a second tile of the same kind cannot pick this entry
            // again.
            for (int q = p; q < limit; ++q)
                order[static_cast<std::size_t>(q)] = order[static_cast<std::size_t>(q + 1)];
            order[static_cast<std::size_t>(limit)] = entry;
            --limit;
            break;
        }
    }
}
