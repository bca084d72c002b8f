// Taking or letting go a win, the character's goal for the match and its standing at the start
// of a hand.

#include "characters/Think.h"
#include "characters/ThinkContext.h"
#include "game/SeatParams.h"
#include "rules/HandPoints.h"
#include "rules/SeatCtrl.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
constexpr int kRiichiInForce = 2;
// Stands in the payer's place when a self-draw is valued.
constexpr int kAllPay = 4;
constexpr int kGoalPoints = 30000;

// Situation flags of the win decision.
enum : int
{
    // The range from here to kWinFlagsEnd is cleared when DecideWin starts, and a decision then
    // raises at most one flag of it as its reason.
    kWinAlways = 52,
    kWinGoalTop = 53,
    kWinGoal30000 = 54,
    kWinOwnRiichi = 55,
    kWinOtherRiichi = 56,
    kWinTense = 57,
    kWinMinPoints = 58,
    kPassGoalTop = 63,
    kPassGoal30000 = 64,
    kPassBelowPoints = 65,
    kPassHighGap = 66,
    kWinFlagsEnd = 67,
};

// Decision switches of the win decision.
enum : int
{
    kSwitchAlwaysWin = 24,
    kSwitchWinWhenRiichi = 25,
    kSwitchWinOtherRiichi = 26,
    kSwitchWinTense = 27,
    kSwitchPassBelowAim = 28,
};

// The clamp keeps loops over the seats inside arrays of kSeats elements, whatever count the table
// reports.
int SeatLimit(const IThinkTable& table) { return std::clamp(table.GetSeatCount(), 0, CThink::kSeats); }

int CountInRiichi(const IThinkTable& table)
{
    int n = 0;
    for (int s = 0; s < SeatLimit(table); ++s)
        if (table.GetRiichiState(s) == kRiichiInForce)
            ++n;
    return n;
}
} // namespace

// ---- goals

int CThink::GetGoalRival(int goalKind, const IThinkTable& table) const
{
    // Picks the rank that matters to the goal: first for the top goal, second for the second-place
    // goal, fourth for the others.
    const int rank = goalKind == kGoalTop ? 1 : (goalKind == kGoalSecond ? 2 : 4);
    const int seat = table.GetSeatOfRank(rank);
    if (seat != m_nOwnSeat)
        return seat;
    // The own seat holds the wanted rank, so a neighbour serves instead: a leader aiming for the
    // top gets the second seat, while the other goals give the third.
    return table.GetSeatOfRank(goalKind == kGoalTop ? 2 : 3);
}

bool CThink::CheckWinGoal(int points, int winner, int payer, int goalKind, bool tsumo,
                          const IThinkTable& table) const
{
    const int seats = SeatLimit(table);
    // A winner who is not at the table cannot be tested, so the goal counts as met.
    if (winner < 0 || winner >= seats)
        return true;
    // Totals are kept wide: a goal test must never wrap, whatever the wallets hold.
    std::array<int64_t, kSeats> total{};
    for (int s = 0; s < seats; ++s)
        total[static_cast<std::size_t>(s)] = table.GetPoints(s);

    const int64_t honba = static_cast<int64_t>(table.GetHonba()) * table.GetHonbaUnit();
    const int64_t sticks = static_cast<int64_t>(table.GetReachStickCount()) * 1000;
    // Each payer's part of the honba on a self-draw, rounded up to a full hundred. A bonus of 600
    // gives 200 each; 500 gives 166, which becomes 200.
    int64_t share = honba / 3;
    if (share % 100 != 0)
        share = (share / 100 + 1) * 100;

    total[static_cast<std::size_t>(winner)] += honba + sticks + points;
    if (tsumo)
    {
        const int dealer = table.GetDealer();
        // For a non-dealer's win of 8000 with 300 of honba, the dealer loses 4100 and the two
        // others 2100 each.
        for (int s = 0; s < seats; ++s)
            if (s != winner)
                total[static_cast<std::size_t>(s)] -= share + (s == dealer ? points / 2 : points / 4);
    }
    else if (payer >= 0 && payer < seats && payer != winner)
    {
        // The discarder bears the whole honba. The riichi sticks are not charged to anyone here,
        // since they already left their owners' points.
        total[static_cast<std::size_t>(payer)] -= points + honba;
    }

    const int64_t own = total[static_cast<std::size_t>(winner)];
    int above = 0;
    // Only strictly higher totals count, so a tie is resolved in the winner's favour.
    for (int s = 0; s < seats; ++s)
        if (s != winner && total[static_cast<std::size_t>(s)] > own)
            ++above;
    switch (goalKind)
    {
    case kGoalTop:
        return above == 0;
    case kGoal30000:
        return own >= kGoalPoints;
    case kGoalSecond:
        return above <= 1;
    default:
        return true;
    }
}

// ---- the win decision

void CThink::DecideWin(const CSeatCtrl& ctrl, const IThinkTable& table, bool tsumo)
{
    const int own = m_nOwnSeat;
    const ThinkSettings& settings = table.GetSettings();
    const CYakuTable& yakuTable = table.GetYakuTable();

    m_nExpectedShanten = -1;
    m_nWinPoints = 0;
    m_nHighSidePoints = 0;
    ClearSituations(own, kWinAlways, kWinFlagsEnd, false);
    // The win is taken unless decline changes this to kThinkNone, so a path that raises no flag
    // still wins.
    m_nChosenAction = tsumo ? kThinkTsumo : kThinkRon;
    if (ctrl.m_bAddedIndex < ctrl.m_Tehai.GetCount())
        m_ResultPai = ctrl.m_Tehai.GetAt(ctrl.m_bAddedIndex);

    // The points of this win, paid by the discarder or by everyone.
    const int turnSeat = table.GetTurnSeat();
    int limit = 0;
    CYakuSet yaku;
    const int han =
        ctrl.SumHan(table.GetCtrlSeat(own), table.GetCtrlTable(), &limit, &yaku, false, nullptr, false);
    const int fu = ctrl.CalcFu(yakuTable, table.GetRoundWind(), table.GetSeatWind(own));
    // On a ron the seat whose turn it is has made the discard and pays.
    const int win = table.CalcWinPoints(han, fu, limit, own, tsumo ? kAllPay : turnSeat, tsumo);

    // The best this winning chance could give: the highest-valued wait, won the same way.
    int high = 0;
    const CTehaiInfoArray& waits = ctrl.GetWaits();
    const int best = waits.GetSecond();
    // Without a usable best wait, high stays 0 and the gap test further down cannot decline the
    // win.
    if (best >= 0 && best < waits.GetCount())
    {
        const CTehaiInfo& info = waits.GetAt(best);
        // The wait's values lie in three consecutive bytes, from offset 1 for a self-draw and from
        // offset 4 for a ron.
        const int first = tsumo ? 1 : 4;
        high = CalcHandPoints(info.GetByte(first), info.GetByte(first + 1), info.GetByte(first + 2),
                              table.GetSeatWind(own) == 0, yakuTable.GetKazoeYakuman() != 0, true,
                              table.IsManganKiriage(), false, nullptr, nullptr, nullptr, false);
    }
    m_nWinPoints = win;
    m_nHighSidePoints = high;

    const auto take = [&](int flag) { SetSituation(own, flag, true); };
    const auto decline = [&](int flag)
    {
        // A negative flag declines without recording a reason.
        if (flag >= 0)
            SetSituation(own, flag, true);
        m_nChosenAction = kThinkNone;
    };

    // The first rule that applies ends the decision. The switches for taking and the minimum value
    // stand before the tests for passing, so a win they accept is never weighed against the goal.
    const int inRiichi = CountInRiichi(table);
    const bool ownRiichi = table.GetRiichiState(own) == kRiichiInForce;
    if (settings.HasSwitch(kSwitchAlwaysWin))
        return take(kWinAlways);
    if (settings.HasSwitch(kSwitchWinWhenRiichi) && ownRiichi)
        return take(kWinOwnRiichi);
    // The count includes the own seat: with the own riichi declared it takes two, otherwise one is
    // enough.
    if (settings.HasSwitch(kSwitchWinOtherRiichi) && (inRiichi >= 2 || (!ownRiichi && inRiichi == 1)))
        return take(kWinOtherRiichi);
    if (settings.HasSwitch(kSwitchWinTense) && IsTableTense(table))
        return take(kWinTense);
    if (win >= settings.WinMinPoints)
        return take(kWinMinPoints);

    const int goal = settings.goalKind;
    const bool goalTest = settings.HasSwitch(kSwitchPassBelowAim);
    if (goalTest)
    {
        // A ron is paid by its discarder; a self-draw is weighed against the last seat (the
        // third when the own seat is last).
        int payer = turnSeat;
        if (tsumo)
        {
            payer = table.GetSeatOfRank(4);
            if (payer == own)
                payer = table.GetSeatOfRank(3);
        }
        // Missing the second-place goal has no flag of its own, so that case passes -1.
        if (!CheckWinGoal(win, own, payer, goal, tsumo, table))
            return decline(goal == kGoalTop ? kPassGoalTop : (goal == kGoal30000 ? kPassGoal30000 : -1));
    }
    if (win < settings.PassBelowPoints)
        return decline(kPassBelowPoints);
    // A gap of 0 or less turns this rule off, and a single wait has nothing better to hope for.
    // With high 8000, win 2000 and a gap of 5000, the difference of 6000 declines the win.
    if (settings.PassHighGap > 0 && waits.GetCount() > 1 &&
        static_cast<int64_t>(high) - win >= settings.PassHighGap)
        return decline(kPassHighGap);

    // kWinTense doubles as the reason when no goal is tested, and below for the second-place goal,
    // so the flag alone does not prove that the table was tense.
    if (!goalTest)
        return take(kWinTense);
    if (goal == kGoalTop)
        take(kWinGoalTop);
    else if (goal == kGoal30000)
        take(kWinGoal30000);
    else if (goal == kGoalSecond)
        take(kWinTense);
}

// ---- standing

void CThink::EvaluateStanding(const IThinkTable& table)
{
    const ThinkSettings& settings = table.GetSettings();
    const int caution = settings.CautionLevel;
    const int goal = settings.goalKind;
    const int own = m_nOwnSeat;
    const bool dealer = table.GetDealer() == own;
    // Careful (above 4), moderate (1-4) or bold (0 and below).
    const auto pick = [caution](int careful, int moderate, int bold)
    { return caution > 4 ? careful : (caution >= 1 ? moderate : bold); };

    // Before any hand has been counted the ranks say nothing yet, so the standing depends on
    // caution alone, as it does for a goal outside the three.
    if (table.GetHandCount() == 0 || (goal != kGoalTop && goal != kGoal30000 && goal != kGoalSecond))
    {
        m_nStanding = pick(22, 24, 23);
        return;
    }
    const int rank = table.GetRankOfSeat(own);
    switch (goal)
    {
    case kGoalTop:
        // Being dealer matters only to a bold leader, who gets 3 as dealer and 4 otherwise; the
        // other columns ignore it.
        m_nStanding = rank == 1 ? pick(2, 5, dealer ? 3 : 4) : pick(6, 8, 7);
        break;
    case kGoal30000:
        // The added 1 marks a seat still at or below 30000. A careful seat gets 9 with 30100
        // points and 10 with exactly 30000.
        m_nStanding = pick(9, 13, 11) + (table.GetPoints(own) <= kGoalPoints ? 1 : 0);
        break;
    default:
        // First and second place both meet this goal and share one row; the dealer again changes
        // only the bold value.
        m_nStanding = rank <= 2 ? pick(15, 18, dealer ? 16 : 17) : pick(19, 21, 20);
        break;
    }
}
