// The likelihood estimates of the base definition and of the nagashi-type, situational and
// dora-type yaku. The pattern yaku's estimator lives in YakuNEstimate.cpp.

#include "rules/ProbLevel.h"
#include "rules/TehaiEval.h"
#include "rules/Yaku.h"
#include "rules/YakuContext.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"

// ---------------------------------------------------------------------------------------------
// Base answers. The calls between them are direct, so every kind's own estimate starts from the
// dealer gate whatever it overrides.

int CYaku::EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                         int) const
{
    // Passes only the concealed tiles on; the shape of the hand and arg have no part in the base
    // answer.
    return CYaku::EstimateLevelBySeat(hand.GetEval().m_Tehai, seat, table);
}

int CYaku::EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table) const
{
    return PercentToLevel(CYaku::JudgePercent(tiles, seat, table, nullptr));
}

// The dealer gate itself: a seat whose wind is allowed gets 10 percent, any other 0. The suit
// pointer is never written, so a caller must not expect a result there.
int CYaku::JudgePercent(const CTehai&, const IYakuSeat& seat, const IYakuTableState&, int*) const
{
    return IsSeatAllowed(seat.GetSeatWind()) ? 10 : 0;
}

int CYaku::EstimatePercent(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                           int arg) const
{
    // This call is virtual, unlike the qualified ones above, so each kind's percentage follows
    // from its own EstimateLevel.
    return LevelToPercent(EstimateLevel(hand, seat, table, arg));
}

// ---------------------------------------------------------------------------------------------
// Nagashi-type: the seat's river.

int CYakuK::EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                          int arg) const
{
    const int b = CYaku::EstimateLevel(hand, seat, table, arg);
    // With the discard check switched off the dealer gate is the whole estimate, and the river is
    // never read.
    if (b == -1 || m_bNoDiscardCheck)
        return b;
    int m = 0;
    for (int i = 0; i < seat.GetKawaCount(); ++i)
    {
        const CPai tile = seat.GetKawaPai(i);
        if (m_PaiCond.IsUsable(tile.GetKind()))
        {
            // A called match rules the yaku out only while the count is still open; once it is
            // reached the loop has already returned.
            if (m_bNoCalled && seat.IsKawaCalled(i))
                return -1;
            ++m;
        }
        else if (m < m_bDiscardCount && m_bNoBreak)
        {
            return -1;
        }
        // Tested after every discard, so a yaku needing 3 matches is settled at the third, and a
        // later break or call cannot undo it.
        if (m >= m_bDiscardCount)
            return 10;
    }
    int c = 0;
    if (m_bDiscardCount == kNagashiEveryDiscard)
    {
        // Every discard to the end of the wall: the discards still to come, less the terminals
        // and honours the hand would rather keep.
        const int seats = table.GetSeatCount() > 0 ? table.GetSeatCount() : 4;
        int yaochu = 0;
        for (const CPai& tile : hand.GetEval().m_Tehai.Tiles())
            yaochu += tile.IsYaochu() ? 1 : 0;
        // With 20 tiles in the wall, 4 seats and 3 terminals or honours in hand this gives 20 / 4
        // - 3 = 2, hence level 8 below. The division drops any remainder, and a hand holding more
        // such tiles than it has draws left is clamped to 0.
        c = table.GetWallRemaining() / seats - yaochu;
        if (c < 0)
            c = 0;
    }
    else
    {
        // Matches still missing: 5 wanted and 3 made leaves 2. It cannot be negative, because the
        // loop returns as soon as m reaches the count.
        c = m_bDiscardCount - m;
    }
    if (c == 0)
        return 10;
    if (c <= 2)
        return 8;
    if (c == 3)
        return 5;
    if (c <= 5)
        return 3;
    // Six or more still to go: too far off to rate, so the dealer gate's answer stands.
    return b;
}

int CYakuK::EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                                const IYakuTableState& table) const
{
    // A seat with a controller is judged on that controller's own hand and river, and the tiles
    // argument is ignored. Without one only the dealer gate can answer.
    if (const IYakuHandAnalysis* own = seat.GetController())
        return EstimateLevel(*own, seat, table, 0);
    return CYaku::EstimateLevelBySeat(tiles, seat, table);
}

int CYakuK::JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table,
                         int* suit) const
{
    if (const IYakuHandAnalysis* own = seat.GetController())
        return EstimatePercent(*own, seat, table, 0);
    return CYaku::JudgePercent(tiles, seat, table, suit);
}

// ---------------------------------------------------------------------------------------------
// Situational: how and when the hand is won.

int CYakuL::EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                                const IYakuTableState& table) const
{
    int b = CYaku::EstimateLevelBySeat(tiles, seat, table);
    if (b == -1)
        return -1;
    const IYakuHandAnalysis* own = seat.GetController();
    // Without a controller the melds cannot be consulted, so this exclusion is skipped.
    if (!m_bNakiOK && own && own->IsOpen())
        return -1;
    // Only a provisional value: the riichi cases below can still raise it to 10.
    if (m_bTsumoOnly || (m_bLastPai && table.GetWallRemaining() > 1))
        b = 0;
    const bool riichi = seat.GetRiichiState() != 0;
    switch (m_bSituation)
    {
    case kSituationFirstDraw:
        // Never better than 0 from this view, and impossible once the seat has discarded.
        return seat.GetKawaCount() == 0 ? 0 : -1;
    case kSituationIppatsu:
        // In riichi the answer is certain either way; a seat not in riichi keeps b.
        if (riichi)
            return seat.IsIppatsuChance() ? 10 : -1;
        break;
    case kSituationRenchan:
        if (table.GetRenchanCount() < m_bSituationParam || seat.GetSeatWind() != 0)
            return -1;
        return 10;
    case kSituationRiichi:
        if (riichi)
            b = 10;
        else if (m_bDouble && seat.GetKawaCount() > 0)
            return -1;
        break;
    case kSituationOpenRiichi:
        if (riichi && seat.IsOpenRiichi())
            b = 10;
        break;
    default:
        break;
    }
    // Comes after the switch so that a call overrides even a 10 set there. The cases that return
    // directly are not subject to it.
    if (m_bFirstRound && table.HasCallInHand())
        return -1;
    return b;
}

int CYakuL::EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                          int arg) const
{
    int b = CYaku::EstimateLevel(hand, seat, table, arg);
    if (b == -1)
        return -1;
    if (!m_bNakiOK && hand.IsOpen())
        return -1;
    // x: the way this hand is being won rules the yaku out.
    bool x = false;
    // While the hand is waiting no winning tile exists yet, so x stays false and neither
    // restriction is applied.
    if (!hand.IsWaiting())
        x = hand.GetTileSource() == 1 ? m_bRonOnly : m_bTsumoOnly;
    const int shanten = hand.GetShanten();
    const bool finished = shanten == -1;
    // The switch below runs afterwards and may replace this 10, as the renchan and riichi cases
    // do.
    if (m_bLastPai && table.GetWallRemaining() == 0 && !x && finished)
        b = 10;
    switch (m_bSituation)
    {
    case kSituationFirstDraw:
        if (shanten > 0)
            return -1;
        if (hand.IsWaiting())
        {
            // A ready hand that has not yet discarded keeps the dealer gate's answer, since the
            // win is still open.
            if (seat.GetKawaCount() > 0)
                return -1;
        }
        else if (!x)
        {
            // The drawn tile is in hand but did not complete it, so the first draw has been
            // missed.
            if (!finished)
                return -1;
            b = 10;
        }
        break;
    case kSituationRenchan:
        if (table.GetRenchanCount() < m_bSituationParam)
            return -1;
        b = finished && !x ? 10 : 3;
        break;
    case kSituationRiichi:
        // The stored level matters only when it is 10, which is kept as it is; every branch below
        // overwrites any other value or returns. An id beyond the level table reads entry 0
        // instead of running past the end.
        b = hand.GetYakuLevels()[m_bID < kYakuLevelCount ? m_bID : 0].GetLevel();
        if (b == 10)
            return 10;
        if (seat.GetRiichiState() != 0)
        {
            // Riichi is already declared, so only a win by the wrong route holds the level at 8.
            b = x ? 8 : 10;
        }
        else if (m_bDouble)
        {
            if (seat.GetKawaCount() > 0)
                return -1;
            // One step from ready, the double form has a chance only before the seat's own first
            // turn; on that turn the hand must already be ready.
            if (shanten == 1)
                b = hand.IsWaiting() && !seat.IsOwnTurn() ? 5 : 0;
            else if (shanten == 0 || shanten == -1)
                b = hand.IsOpen() ? -1 : 8;
            else
                b = 0;
        }
        else
        {
            // Closeness to a ready hand sets the level: 2 steps away gives 3, 1 step gives 5,
            // ready or complete gives 8, and anything further 0.
            if (shanten == 1)
                b = 5;
            else if (shanten == 2)
                b = 3;
            else if (shanten == 0 || shanten == -1)
                b = 8;
            else
                b = 0;
        }
        break;
    case kSituationIppatsu:
        if (seat.IsIppatsuChance())
        {
            switch (seat.GetRiichiState())
            {
            case kReachNone:
                break;
            case kReachInForce:
                // A hand that is neither waiting nor finished has drawn a tile that did not win,
                // which uses up the chance.
                b = hand.IsWaiting() || finished ? 10 : -1;
                break;
            default:
                b = 10;
                break;
            }
        }
        break;
    case kSituationChankan:
        if (finished && table.GetTurnContext() == 2)
            b = 10;
        break;
    case kSituationRinshan:
        if (!hand.IsWaiting() && finished && hand.IsRinshan())
            b = 10;
        break;
    case kSituationShiisan:
    {
        // This case reads the special shanten, not the ordinary one: -1 is complete, and 0 is
        // worth 8 only while the hand is still waiting for its tile.
        const int s = hand.GetSpecialShanten();
        if (s == -1)
        {
            if (!x)
                b = 10;
        }
        else if (s == 0)
        {
            b = hand.IsWaiting() ? 8 : -1;
        }
        else
        {
            b = -1;
        }
        // Placed last because a discard rules the yaku out even when the shape above gave 10.
        if (seat.GetKawaCount() > 0)
            b = -1;
        break;
    }
    case kSituationOpenRiichi:
        if (seat.IsOpenRiichi())
            b = 10;
        break;
    default:
        break;
    }
    if (m_bFirstRound && table.HasCallInHand())
        return -1;
    return b;
}

int CYakuL::JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table, int*) const
{
    return LevelToPercent(EstimateLevelBySeat(tiles, seat, table));
}

// ---------------------------------------------------------------------------------------------
// Dora-type: counted tiles.

int CYakuD::EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                                const IYakuTableState& table) const
{
    const int b = CYaku::EstimateLevelBySeat(tiles, seat, table);
    if (b == -1)
        return -1;
    const IYakuHandAnalysis* own = seat.GetController();
    // Only the called melds are counted here; dora among the concealed tiles do not raise the
    // seat's level.
    if (own && CountMentsuListDora(own->GetEval().m_Naki) > 0)
        return 10;
    return b;
}

int CYakuD::EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat&, const IYakuTableState&, int) const
{
    // Counted straight from the hand: the dealer condition does not apply.
    const CYakuHand counted{hand.GetEval().m_Tehai, hand.GetEval().m_Naki};
    // Only the low byte of the han value is tested, so the answer is all or nothing: one counted
    // tile already gives 10.
    return (GetHanFor(&counted) & 0xff) != 0 ? 10 : 0;
}

int CYakuD::JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table, int*) const
{
    return LevelToPercent(EstimateLevelBySeat(tiles, seat, table));
}
