// The riichi judgement of a candidate discard that leaves a closed tenpai hand, and the value of
// the tenpai an open hand keeps.

#include "characters/Think.h"
#include "characters/ThinkContext.h"
#include "characters/ThinkPlay.h"
#include "characters/ThinkYaku.h"
#include "game/Kawa.h"
#include "game/SeatParams.h"
#include "rules/SeatCtrl.h"
#include "rules/Yaku.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <climits>

// The winning tiles with copies still to come, each valued as a ron (j) and a self-draw (k) with
// riichi, as a self-draw with open riichi (q), and as their blend (v) with riichi and without.
struct RiichiWaitValues
{
    // Copies summed over the winning tiles. While this is 0 the minima and maxima below still hold
    // their starting extremes, so RiichiCheck tests it before it uses them.
    int live = 0;
    long long riichiSum = 0; // the blends with riichi, by live copies
    long long damaSum = 0;   // the same without riichi
    int jMin = INT_MAX, jMax = INT_MIN, kMin = INT_MAX, kMax = INT_MIN, qMin = INT_MAX, qMax = INT_MIN;
    int vMin = INT_MAX, vMax = INT_MIN;
};

namespace
{
// The clamp keeps seat loops within 0 to kSeats - 1 whatever count the table reports.
int SeatLimit(const IThinkTable& table) { return std::clamp(table.GetSeatCount(), 0, CThink::kSeats); }

// The seat a ron is reckoned from: the lowest seat that is neither the own seat nor the seat at
// the split of the wall.
int ReferenceSeat(const IThinkTable& table, const IThinkPlay& play)
{
    const int own = table.GetOwnSeat();
    // With two seats, own seat 0 and the split at seat 1, the loop finds nobody and the fallback
    // below answers 1, so the seat returned still differs from the own one.
    for (int s = 0; s < SeatLimit(table); ++s)
        if (s != own && s != play.GetWaremeSeat())
            return s;
    return own == 0 ? 1 : 0;
}

// Copies of the tile still to come for the waiting hand.
int LiveCopies(const CSeatCtrl& waiting, const CPai& tile, const IThinkTable& table)
{
    // A negative count becomes 0, so callers can multiply by the result without turning a bonus
    // into a penalty.
    return std::max(0, waiting.CountUnseenPai(tile, table.GetCtrlTable()));
}

// How many dora indicators make the tile a dora.
int DoraCount(const CYakuTable& yaku, const CPai& tile)
{
    if (!yaku.IsEnabled(kYakuIdDora))
        return 0;
    int n = 0;
    for (int i = 0; i < yaku.GetDoraCount(); ++i)
        if (yaku.GetDoraPai(i).IsSame(tile))
            ++n;
    return n;
}

// A missing or disabled yaku is worth 0 han, so callers can add the result without testing the
// rule first.
int YakuHan(const CYakuTable& yaku, int id)
{
    const CYaku* y = yaku.GetYaku(static_cast<uint8_t>(id));
    return y != nullptr && yaku.IsEnabled(static_cast<uint8_t>(id)) ? y->GetHan() : 0;
}

// The own seat is counted too. WeighRiichiRiver uses the number only to decide whether to look
// further, and leaves the own seat out there.
int RiichiInForce(const IThinkTable& table)
{
    int n = 0;
    for (int s = 0; s < SeatLimit(table); ++s)
        n += table.GetRiichiState(s) == 2 ? 1 : 0;
    return n;
}

// An established yaku of the hand is a yakuman.
bool HasEstablishedYakuman(const CYakuLevels& levels, const CYakuTable& table)
{
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        if (y != nullptr && y->m_bMangan >= 4 &&
            levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
            return true;
    }
    return false;
}

bool AnyFlag(const CBitSet& flags, std::initializer_list<int> list)
{
    for (const int f : list)
        if (flags.TestBit(f))
            return true;
    return false;
}

// In each wait, bytes 1 to 3 hold han, fu and limit for a self-draw and bytes 4 to 6 the same for
// a ron. Riichi is valued by raising the han alone; fu and limit are passed on unchanged.
RiichiWaitValues ValueRiichiWaits(const CSeatCtrl& waiting, const IThinkTable& table, int own, int ref,
                                  int riichiHan, int openHan)
{
    const CTehaiInfoArray& waits = waiting.GetWaits();
    const auto pts = [&](int han, int fu, int limit, bool tsumo)
    { return table.CalcWinPoints(han, fu, limit, own, ref, tsumo); };
    RiichiWaitValues out;
    for (int i = 0; i < waits.GetCount(); ++i)
    {
        const CTehaiInfo& w = waits.GetAt(i);
        const int l = LiveCopies(waiting, w, table);
        // A wait with no copies left must not reach the minima and maxima, or a tile that cannot
        // come would decide the points floor and the goal tests.
        if (l < 1)
            continue;
        out.live += l;
        const int th = w.GetByte(1), tf = w.GetByte(2), tl = w.GetByte(3);
        const int rh = w.GetByte(4), rf = w.GetByte(5), rl = w.GetByte(6);
        const int tp = pts(th, tf, tl, true);
        const int rp = pts(rh, rf, rl, false);
        // A ron weighs three quarters and a self-draw one quarter. A ron of 3900 and a self-draw
        // of 4000 give 1000 + 2925 = 3925.
        const int dama = tp / 4 + 3 * rp / 4;
        const int j = pts(rh + riichiHan, rf, rl, false);
        const int k = pts(th + riichiHan, tf, tl, true);
        // The open riichi han comes on top of the riichi han. When open riichi is off, openHan is
        // 0 and q equals k.
        const int q = pts(th + riichiHan + openHan, tf, tl, true);
        out.jMin = std::min(out.jMin, j);
        out.jMax = std::max(out.jMax, j);
        out.kMin = std::min(out.kMin, k);
        out.kMax = std::max(out.kMax, k);
        out.qMin = std::min(out.qMin, q);
        out.qMax = std::max(out.qMax, q);
        const int v = 3 * j / 4 + k / 4;
        // These are weighted sums, not averages: two copies at 5200 and one at 8000 give 18400.
        // Both sums use the same copies, so RiichiCheck can compare them directly.
        out.riichiSum += static_cast<long long>(l) * v;
        out.damaSum += static_cast<long long>(l) * dama;
        out.vMin = std::min(out.vMin, v);
        out.vMax = std::max(out.vMax, v);
    }
    return out;
}

// The yaku the hand is still growing into (likely, their base yaku established) that no winning
// tile gives yet.
int CountYakuStillGrowing(const CSeatCtrl& waiting, const CYakuTable& yaku)
{
    const CTehaiInfoArray& waits = waiting.GetWaits();
    int growing = 0;
    for (int id = 8; id < kYakuSlots; ++id)
    {
        const int level = waiting.GetLevels()[static_cast<std::size_t>(id)].GetLevel();
        // Only levels 5 and 8 count as still growing; other levels, including an established yaku,
        // are passed over.
        if (level != 5 && level != 8)
            continue;
        const CYaku* y = yaku.GetYaku(static_cast<uint8_t>(id));
        if (y == nullptr)
            continue;
        const int parent = y->m_bKihonYaku;
        // A yaku built on another counts only once that base is established; one marked kNoYaku
        // has no base to wait for.
        if (parent != kNoYaku &&
            waiting.GetLevels()[static_cast<std::size_t>(parent)].GetLevel() != kLevelEstablished)
            continue;
        bool given = false;
        // Waits without live copies are searched too, so a yaku carried only by an exhausted wait
        // still counts as given.
        for (int i = 0; i < waits.GetCount() && !given; ++i)
            given = waits.GetAt(i).GetYaku1().Has(static_cast<uint8_t>(id)) ||
                    waits.GetAt(i).GetYaku2().Has(static_cast<uint8_t>(id));
        if (!given)
            ++growing;
    }
    return growing;
}
} // namespace

// Decides whether to declare riichi. Hard refusals come first, then a base score from value and
// live copies, then further refusals mixed with adjustments; a final score of 21 or more declares,
// except when three riichi are already counted. Each exit goes through answer or decline, so
// *score is written on each path, and a refusal also leaves its reason as a bit in flags.
// *openRiichi can become true only together with a declaration.
bool CThink::RiichiCheck(int* score, const CSeatCtrl& waiting, const IThinkPlay& play, bool* openRiichi,
                         CBitSet& flags)
{
    const IThinkTable& table = play.GetView();
    const CYakuTable& yaku = table.GetYakuTable();
    const ThinkSettings& settings = table.GetSettings();
    const int own = table.GetOwnSeat();
    const int seats = std::max(1, table.GetSeatCount());
    ClearSituations(own, kSitNoRiichiFirst, kSitWinFirst, false);
    // The code below sets bits as high as 51, so the set must have its full length before the
    // first SetBit.
    if (flags.GetLength() != kSituationFlags)
        flags.SetSize(kSituationFlags);
    int s = 0;
    int openScore = 0;
    *openRiichi = false;
    // Captures s by reference, so the score reported is the one reached at the moment of the call;
    // refusals before the base score report 0.
    const auto answer = [&](bool declare)
    {
        *score = s;
        return declare;
    };
    const auto decline = [&](int flag)
    {
        flags.SetBit(flag, true);
        return answer(false);
    };

    // An empty own river means this would be the first discard. The double riichi han then
    // replaces the plain riichi han rather than adding to it.
    const bool firstDiscard = table.GetKawa(own).GetCount() == 0;
    const int riichiHan = firstDiscard && yaku.IsEnabled(kYakuIdDoubleRiichi)
                              ? YakuHan(yaku, kYakuIdDoubleRiichi)
                              : YakuHan(yaku, kYakuIdRiichi);
    const int openHan = yaku.IsOpenRiichiEnabled() ? YakuHan(yaku, kYakuIdOpenRiichi) : 0;

    const int preference = play.GetRiichiPreference();
    // A preference of -10 or lower is an outright refusal; milder values only shift the score
    // further down.
    if (preference <= -10)
        return decline(16);

    const int points = table.GetPoints(own);
    // At exactly 1000 points only the first permission is needed; at 900 both conditions apply, so
    // both permissions are.
    if ((points < 1001 && !play.IsRiichiAt1000Allowed()) ||
        (points < 1000 && !play.IsRiichiBelow1000Allowed()))
        return decline(18);

    const CTehaiInfoArray& waits = waiting.GetWaits();
    if (waiting.m_nWaitCount <= 0 || waits.GetCount() == 0)
        return decline(19);
    // The clamp keeps the index inside the list whatever GetBest returns; the list is known to be
    // non-empty here.
    const int lowest = std::clamp(waits.GetBest(), 0, waits.GetCount() - 1);
    const int ronHanLowest = waits.GetAt(lowest).GetByte(4);

    // Every winning tile with copies still to come, valued with and without riichi.
    const int ref = ReferenceSeat(table, play);
    const RiichiWaitValues values = ValueRiichiWaits(waiting, table, own, ref, riichiHan, openHan);
    const int live = values.live;
    const int vMin = values.vMin;
    const int vMax = values.vMax;
    // Every copy of every wait is already visible: nothing to wait for.
    if (live == 0)
        return decline(19);

    // Blends from 2000 to 5200 with six live copies give 7200 / 800 + 12 = 21, just enough to
    // declare if nothing else changes the score.
    s = (vMax + vMin) / 800 + 2 * live;
    // Without atozuke, the wait picked above is checked for a ron yaku of its own. With none, a
    // minimum of two han or more refuses the riichi, while a lower minimum earns 10 because riichi
    // can supply the yaku. With one ron han and a higher minimum, the extra han earns the same 10.
    if (!table.GetCtrlTable().IsAtozukeAllowed())
    {
        const int minHan = play.GetMinHan();
        if (ronHanLowest == 0)
        {
            if (minHan >= 2)
                return decline(20);
            s += 10;
            flags.SetBit(34, true);
        }
        else if (ronHanLowest == 1 && minHan >= 2)
        {
            s += 10;
            flags.SetBit(36, true);
        }
    }

    // A strong preference nearly settles the score, but the refusals below can still overrule it.
    // Otherwise the shift runs from -18 to 18, and flags 51 and 33 are set, which decide the case
    // of three riichi at the end.
    if (preference >= 10)
    {
        s += 100;
        flags.SetBit(37, true);
    }
    else
    {
        s += 2 * preference;
        flags.SetBit(51, true);
        flags.SetBit(33, true);
    }

    // These refusals run in order and the first that applies sets the only reason flag, so moving
    // one changes the reason recorded for the same hand.
    if (settings.HasSwitch(12) && play.GetDefenceMode() == 2)
        return decline(21);
    // Equality refuses too: when a limit already caps the points, riichi can add nothing to the
    // sum.
    if (settings.HasSwitch(14) && values.damaSum >= values.riichiSum)
        return decline(23);
    if (settings.HasSwitch(18) && IsTableTense(table))
        return decline(24);
    // Compares draws per seat, rounded down: 17 tiles among four seats leave 4, so a setting of 4
    // refuses.
    if (settings.NoRiichiDrawsLeft >= play.GetLiveTilesLeft() / seats)
        return decline(25);
    // The cheapest live wait is tested, so one cheap winning tile is enough to refuse a hand whose
    // other waits are dear.
    if (vMin < settings.NoRiichiMinPoints)
        return decline(26);

    // A yaku the hand is still growing into that no winning tile gives yet.
    if (settings.HasSwitch(13) && !HasEstablishedYakuman(waiting.GetLevels(), yaku))
    {
        const int growing = CountYakuStillGrowing(waiting, yaku);
        s -= 4 * growing;
        if (growing > 0)
            flags.SetBit(22, true);
    }

    // Has to run before the other weighings, because it assigns openScore outright in two of its
    // cases and would wipe out anything added earlier.
    if (settings.HasSwitch(15) && !WeighRiichiGoal(table, values, ref, s, openScore, flags))
        return decline(27);

    if (settings.HasSwitch(16))
        for (int other = 0; other < SeatLimit(table); ++other)
            if (other != own && table.GetRiichiState(other) == 2)
                return decline(28);

    if (settings.HasSwitch(17))
        WeighRiichiWaitShape(waiting, yaku, live, s, openScore, flags);
    WeighRiichiRiver(waiting, table, s, openScore, flags);
    WeighRiichiChances(waiting, play, s, openScore, flags);

    // A fourth riichi ends the hand: a weak hand is glad to, a strong one goes on.
    const bool threeRiichi = play.CountReach() == 3;
    // With three riichi counted, the usual answer can turn round. A score under 21 declares if a
    // listed flag is set, and reports 1000 in place of the low score. A preference below 10 has
    // already set flag 33, so it is enough on its own.
    if (s < 21)
    {
        if (threeRiichi && AnyFlag(flags, {19, 20, 21, 24, 26, 27, 28, 29, 33}))
        {
            flags.SetBit(35, true);
            s = 1000;
            return answer(true);
        }
        return answer(false);
    }
    // The strong hand refuses here if a listed flag is set. Flag 51 comes with a preference below
    // 10, so only a strong preference leaves the choice to flags 38 and 48.
    if (threeRiichi)
    {
        if (AnyFlag(flags, {38, 48, 51}))
            return decline(17);
        flags.SetBit(35, true);
    }

    if (yaku.IsOpenRiichiEnabled())
        *openRiichi = ChooseOpenRiichi(table, openScore, flags);
    return answer(true);
}

// Few live winning tiles, dora among the waits and waits in the middle of a suit weigh against
// the riichi.
void CThink::WeighRiichiWaitShape(const CSeatCtrl& waiting, const CYakuTable& yaku, int live, int& s,
                                  int& openScore, CBitSet& flags)
{
    const CTehaiInfoArray& waits = waiting.GetWaits();
    // The caller has already refused 0 live copies, so only 1 and 2 arrive here: one copy costs 16
    // and lowers the open score by 6, two cost 8 and 3.
    if (live < 3)
    {
        flags.SetBit(29, true);
        s += 8 * live - 24;
        openScore += 3 * live - 9;
    }
    for (int i = 0; i < waits.GetCount(); ++i)
    {
        const CTehaiInfo& w = waits.GetAt(i);
        const int dora = DoraCount(yaku, w);
        if (dora > 0)
        {
            flags.SetBit(30, true);
            // The cost is per indicator, so a wait named by two of them loses 6.
            s -= 3 * dora;
        }
        // Numbers start at 0, so 2 to 6 are the ranks three to seven. The cost is per wait:
        // waiting on ranks four and seven loses 10.
        if (w.IsNumberTile() && w.GetNumber() >= 2 && w.GetNumber() <= 6)
        {
            flags.SetBit(31, true);
            s -= 5;
        }
    }
}

// A double riichi, more than two waits and draws enough left weigh for the riichi.
void CThink::WeighRiichiChances(const CSeatCtrl& waiting, const IThinkPlay& play, int& s, int& openScore,
                                CBitSet& flags)
{
    const IThinkTable& table = play.GetView();
    const ThinkSettings& settings = table.GetSettings();
    const int seats = std::max(1, table.GetSeatCount());
    if (settings.HasSwitch(23) && waiting.GetLevels()[kYakuIdDoubleRiichi].GetLevel() >= 0)
    {
        s += 10;
        flags.SetBit(49, true);
    }
    // Flag 48 also matters later: with three riichi counted, it makes a strong hand refuse.
    if (settings.HasSwitch(22) && waiting.GetWaits().GetCount() > 2)
    {
        s += 10;
        openScore += 3;
        flags.SetBit(48, true);
    }
    const int perSeat = play.GetLiveTilesLeft() / seats;
    if (perSeat >= settings.RiichiDrawsLeft)
    {
        // The bonus starts at 10 on reaching the setting and grows by one per further draw. With
        // 40 tiles, four seats and a setting of 6, u is 14 and the open score gains 2.
        const int u = perSeat - settings.RiichiDrawsLeft + 10;
        s += u;
        openScore += u / 5;
        flags.SetBit(50, true);
    }
}

// How far the riichi takes the seat towards its goal against the lowest payer and its rival:
// adds to the score and the open-riichi score; false when no win with riichi reaches the goal
// and the rival's cannot be kept down either.
bool CThink::WeighRiichiGoal(const IThinkTable& table, const RiichiWaitValues& values, int ref, int& s,
                             int& openScore, CBitSet& flags)
{
    const ThinkSettings& settings = table.GetSettings();
    const int own = table.GetOwnSeat();
    const int goal = settings.goalKind;
    // The payer is the seat ranked fourth, or third when the own seat is fourth. If the table has
    // no such seat and answers with a negative number, the reference seat stands in.
    int payer = table.GetSeatOfRank(4);
    if (payer == own)
        payer = table.GetSeatOfRank(3);
    if (payer < 0)
        payer = ref;
    const int rival = GetGoalRival(goal, table);
    const auto reaches = [&](int p, int from, bool tsumo)
    { return CheckWinGoal(p, own, from, goal, tsumo, table); };
    // The first case that holds decides, so their order is the ranking: the cheapest live win
    // before the dearest, and wins from the payer before a ron from the rival. A later case is
    // reached only when the earlier ones fail, and its points are not added to theirs.
    if (reaches(values.jMin, payer, false))
    {
        flags.SetBit(38, true);
        s += 10;
    }
    else if (reaches(values.kMin, payer, true))
    {
        flags.SetBit(39, true);
        s += 7;
    }
    else if (reaches(values.jMax, payer, false))
    {
        flags.SetBit(40, true);
        s += 5;
    }
    else if (reaches(values.kMax, payer, true))
    {
        flags.SetBit(41, true);
        s += 3;
    }
    else if (reaches(values.jMin, rival, false))
    {
        flags.SetBit(42, true);
        s += 2;
    }
    else if (reaches(values.qMin, payer, true))
    {
        flags.SetBit(39, true);
        s += 5;
        openScore = 10;
    }
    else if (reaches(values.qMax, payer, true))
    {
        flags.SetBit(41, true);
        s += 3;
        openScore = 5;
    }
    else if (!reaches(values.jMax, rival, false))
        return false;
    // Also reached when only the dearest ron from the rival meets the goal; that case prevents the
    // refusal but adds no points and sets no flag.
    return true;
}

// The own river: a furiten wait costs 10; otherwise waits safe against a riichi in force, a lone
// guest-wind wait and suji waits add by their live copies.
void CThink::WeighRiichiRiver(const CSeatCtrl& waiting, const IThinkTable& table, int& s, int& openScore,
                              CBitSet& flags)
{
    const ThinkSettings& settings = table.GetSettings();
    const int own = table.GetOwnSeat();
    const CTehaiInfoArray& waits = waiting.GetWaits();
    const bool furiten = waiting.IsRiverFuriten(table.GetCtrlSeat(own));
    // A furiten hand cannot win by ron, so the bonuses in the other branch, which rest on others
    // discarding the wait, are left out altogether.
    if (furiten)
    {
        flags.SetBit(32, true);
        s -= 10;
    }
    else
    {
        const CKawa& kawa = table.GetKawa(own);
        if (settings.HasSwitch(19) && RiichiInForce(table) > 0)
            for (int i = 0; i < waits.GetCount(); ++i)
            {
                const CTehaiInfo& w = waits.GetAt(i);
                const int m = LiveCopies(waiting, w, table);
                if (m <= 0)
                    continue;
                // Each riichi seat counts separately: a wait with two live copies and a safety
                // above 100 against two such seats adds 20 to the score and 4 to the open score.
                // The remark seat keeps the last match.
                for (int other = 0; other < SeatLimit(table); ++other)
                    if (other != own && table.GetRiichiState(other) == 2 &&
                        GetSeat(other).GetSafety(w.GetKind()) > 100)
                    {
                        s += 5 * m;
                        openScore += 2;
                        flags.SetBit(43, true);
                        m_nRemarkSeat = table.GetSeatWind(other);
                    }
            }
        if (settings.HasSwitch(20) && waits.GetCount() == 1)
        {
            const CTehaiInfo& w = waits.GetAt(0);
            const int m = LiveCopies(waiting, w, table);
            // Only a wind that is neither the round wind nor the own seat wind qualifies.
            if (w.IsAnyWind() && !w.IsWind(table.GetRoundWind()) && !w.IsWind(table.GetSeatWind(own)) &&
                m > 0)
            {
                s += 5 * m;
                flags.SetBit(46, true);
            }
        }
        if (settings.HasSwitch(21))
            for (int i = 0; i < waits.GetCount(); ++i)
            {
                const CTehaiInfo& w = waits.GetAt(i);
                const int m = LiveCopies(waiting, w, table);
                if (m > 0 && kawa.IsSuji(w))
                {
                    s += 5 * m;
                    flags.SetBit(47, true);
                }
            }
    }
}

// Open riichi when another seat has called four melds, or when the open-riichi score (three
// points per seat with three melds) passes 9.
bool CThink::ChooseOpenRiichi(const IThinkTable& table, int openScore, CBitSet& flags)
{
    // openScore is a copy, so the points added here stay local. A later matching seat overwrites
    // the remark seat, including one left by WeighRiichiRiver.
    const int own = table.GetOwnSeat();
    for (int other = 0; other < SeatLimit(table); ++other)
    {
        if (other == own)
            continue;
        const CSeatCtrl* c = table.GetController(other);
        // A seat without a controller counts as having no melds.
        const int melds = c != nullptr ? c->m_Naki.GetCount() : 0;
        if (melds >= 4)
        {
            flags.SetBit(44, true);
            m_nRemarkSeat = table.GetSeatWind(other);
            return true;
        }
        if (melds == 3)
        {
            flags.SetBit(45, true);
            m_nRemarkSeat = table.GetSeatWind(other);
            openScore += 3;
        }
    }
    // Ten is the smallest score that opens: 4 from the weighings and two seats with three melds
    // each reach it.
    return openScore > 9;
}

// Uses the same three-to-one blend as ValueRiichiWaits but without riichi han, and keeps the
// dearest live wait rather than a sum. A best blend of 3925 gives 39, and a suji wait with three
// live copies raises that to 54. Unlike WeighRiichiRiver, it applies the river bonuses without
// asking the settings.
int CThink::OpenTenpaiValue(const CSeatCtrl& waiting, const IThinkPlay& play) const
{
    const IThinkTable& table = play.GetView();
    const int own = table.GetOwnSeat();
    const int ref = ReferenceSeat(table, play);
    const CTehaiInfoArray& waits = waiting.GetWaits();
    // The value -1 marks that no live wait was found, which keeps that case apart from a wait
    // worth 0 points.
    int vMax = -1;
    for (int i = 0; i < waits.GetCount(); ++i)
    {
        const CTehaiInfo& w = waits.GetAt(i);
        if (LiveCopies(waiting, w, table) < 1)
            continue;
        const int rp = table.CalcWinPoints(w.GetByte(4), w.GetByte(5), w.GetByte(6), own, ref, false);
        const int tp = table.CalcWinPoints(w.GetByte(1), w.GetByte(2), w.GetByte(3), own, ref, true);
        vMax = std::max(vMax, 3 * rp / 4 + tp / 4);
    }
    if (vMax < 0)
        return 0;
    int value = vMax / 100;
    if (!waiting.IsRiverFuriten(table.GetCtrlSeat(own)))
    {
        const CKawa& kawa = table.GetKawa(own);
        for (int i = 0; i < waits.GetCount(); ++i)
        {
            const CTehaiInfo& w = waits.GetAt(i);
            // Exhausted waits are not skipped here; their m is 0, so the bonuses below add
            // nothing.
            const int m = LiveCopies(waiting, w, table);
            for (int other = 0; other < SeatLimit(table); ++other)
                if (other != own && table.GetRiichiState(other) == 2 &&
                    GetSeat(other).GetSafety(w.GetKind()) > 100)
                    value += 5 * m;
            if (waits.GetCount() == 1 && w.IsAnyWind() && !w.IsWind(table.GetRoundWind()) &&
                !w.IsWind(table.GetSeatWind(own)))
                value += 5 * m;
            if (kawa.IsSuji(w))
                value += 5 * m;
        }
    }
    if (waits.GetCount() > 2)
        value += 10;
    return std::max(value, 0);
}
