// Calls on another seat's discard (chi, pon, open kan) and the concealed or added kan of the own
// turn. Every call is judged the same way: gates that refuse at once, a trial hand with the
// meld, a score from how the yaku likelihoods change and how far the hand advances, and
// acceptance at 21 or more; the reasons go to the own situation flags for the assistant.

#include "characters/Think.h"
#include "characters/ThinkContext.h"
#include "characters/ThinkPlay.h"
#include "characters/ThinkYaku.h"
#include "game/Kawa.h"
#include "rules/Mentsu.h"
#include "rules/SeatCtrl.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/Yaku.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <memory>

namespace
{
// Larger than the flag numbers in use, so the first call of Lower replaces it, and a value still
// at 1000 means that no reason was found.
constexpr int kNoReason = 1000;

// Keeps seat loops inside 0 to kSeats even if the table reports another count.
int SeatLimit(const IThinkTable& table) { return std::clamp(table.GetSeatCount(), 0, CThink::kSeats); }

// The reason numbers of one kind of call: the fixed acceptance and refusal flags, and those of
// the yaku-change score.
struct CallFlags
{
    int defend;
    int never;
    int sevenPairs;
    // Used twice: by the gate for a hand form the call does not serve, and by ScoreYakuChange when
    // the call costs a yaku.
    int badForm;
    int accept;        // fixed flag of an acceptance
    int refuse;        // fixed flag of a refusal
    int yakuGained;    // a yaku the call establishes
    int yakumanGained; // a yakuman the call establishes
};
// The values follow the field order of CallFlags. Refusals must stay within 84 to 93 and
// acceptances within 94 to 100, the ranges the advice getters scan. The fixed flags 93 and 100 end
// their ranges, so they are reported only when no more specific reason is set.
constexpr CallFlags kPonFlags{84, 85, 88, 89, 100, 93, 98, 94};
constexpr CallFlags kKanFlags{69, 70, 71, 72, 83, 75, 78, 76};
constexpr CallFlags kChiFlags{101, 102, 104, 105, 113, 109, 112, 110};

// The checks every call decision makes first: a seat in full defence, a character that never
// calls while its hand is closed, a seven-pairs tenpai, and a hand form the call does not serve
// (for a chi also a triplets hand). False, with the refusal's flag set, when the call is refused
// here; otherwise score starts at -10000 for a reluctant caller whose hand is already open.
template <typename SetFlag>
bool PassesCallGate(const CSeatCtrl& waiting, const IThinkPlay& play, const CallFlags& f, int handForm,
                    int valueMode, bool refuseTriplets, int& score, const SetFlag& flag)
{
    // The order of the checks decides which single reason a refused call gets, because each
    // failing check returns at once.
    if (play.GetDefenceMode() == 2)
    {
        flag(f.defend);
        return false;
    }
    if (play.GetNakiTendency() <= -10)
    {
        if (!waiting.IsOpen())
        {
            flag(f.never);
            return false;
        }
        // The penalty puts an ordinary score out of reach. The tenpai at the end of the hand in
        // DecidePon and DecideChi still goes through, since it is accepted before the score is
        // used.
        score = -10000;
    }
    // This has to precede the general form test, which would refuse the same hand with the less
    // specific badForm flag.
    if (handForm == kHandFormSevenPairs && waiting.m_nChiitoiShanten == 0)
    {
        flag(f.sevenPairs);
        return false;
    }
    if (handForm != kHandFormStandard || valueMode == kValueModeKokushi ||
        (refuseTriplets && valueMode == kValueModeTriplets))
    {
        flag(f.badForm);
        return false;
    }
    return true;
}

// The outcome of the yaku-change score of a trial hand.
struct YakuScore
{
    int score = 0;
    int yes = kNoReason;
    int no = kNoReason;
    // The most valuable yaku that the call lifts to 100 percent, or kNoYaku when it lifts none
    // there.
    int yaku = kNoYaku;
    // Set when a yakuman stood at 100 percent before the call and still does after it.
    bool yakumanKept = false;
};

// Flags a call's verdict: the yaku change's reason for it or against it,
// then the fixed flag of the acceptance or the refusal.
template <typename SetFlag>
void FlagCallVerdict(bool accepted, const YakuScore& ys, const CallFlags& f, const SetFlag& flag)
{
    const int reason = accepted ? ys.yes : ys.no;
    if (reason != kNoReason)
        flag(reason);
    flag(accepted ? f.accept : f.refuse);
}

// Keeps the smallest flag number, in line with the advice getters, which report the lowest flag
// set.
void Lower(int& reason, int flag) { reason = std::min(reason, flag); }

// Compares each yaku's percentage before the call (p) with that after it (q) and weights the
// change by the yaku's value e. Both hands must have been analysed already, since only their
// stored levels are read.
YakuScore ScoreYakuChange(const CSeatCtrl& before, const CSeatCtrl& after, const CYakuTable& table,
                          const CallFlags& f)
{
    YakuScore r;
    const CYakuHand hand{after.m_Tehai, after.m_Naki};
    int bestValue = -1;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const int p = before.GetLevels()[static_cast<std::size_t>(id)].GetPercent();
        // A yaku that stood at 0 before the call is skipped, so one that the call first makes
        // possible adds nothing to the score.
        if (p <= 0)
            continue;
        const int q = after.GetLevels()[static_cast<std::size_t>(id)].GetPercent();
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        const int e = table.GetYakuValue(static_cast<uint8_t>(id), &hand, false);
        const bool yakuman = yaku != nullptr && yaku->m_bMangan >= 4;
        if (q <= 99)
        {
            // Losing a certain yaku costs five times its value, so one worth 2 takes off 10,
            // however likely it still is afterwards.
            if (p == 100)
            {
                r.score -= 5 * e;
                Lower(r.no, f.badForm);
            }
            else if (p < q && q >= 75)
            {
                // The gain grows by one value for every five points from 75 up. With e = 3 and a
                // rise from 40 to 85 the factor is 10 / 5 + 1 = 3, which adds 9. A rise that stops
                // below 75 adds nothing.
                r.score += e * ((q - 75) / 5 + 1);
                Lower(r.yes, f.accept);
            }
            else if (q <= 0 && p >= 75)
            {
                // Only a likely yaku that drops to nothing is charged here. A fall from 80 to 50,
                // or from 60 to 0, leaves the score as it is.
                r.score -= 3 * e;
                Lower(r.no, f.badForm);
            }
        }
        else if (p < 100)
        {
            if (yakuman)
            {
                r.score += 100;
                Lower(r.yes, f.yakumanGained);
            }
            else
            {
                // A yaku that becomes certain counts by its han in the open trial hand, five
                // points each, since the call has opened the hand.
                r.score += 5 * (yaku != nullptr ? yaku->GetOpenHan(&hand) : 0);
                Lower(r.yes, f.yakuGained);
            }
            // Starting from -1 lets even a yaku of value 0 be recorded, and the strict comparison
            // keeps the lower id on a tie.
            if (e > bestValue)
            {
                bestValue = e;
                r.yaku = id;
            }
        }
        else if (yakuman)
            r.yakumanKept = true;
    }
    return r;
}

// The trial hand after calling the meld, analysed for the seat.
std::unique_ptr<CSeatCtrlTurn> TrialHand(const CSeatCtrl& waiting, const CPai& tile, int kind, int position,
                                         const IThinkTable& table)
{
    const int own = table.GetOwnSeat();
    const int seats = std::max(1, table.GetSeatCount());
    // Counts how many seats after the own one the discarder sits. The inner remainder can be
    // negative, as with own seat 3 and turn seat 0 of four: -3 + 4 gives 1.
    const int relation = ((table.GetTurnSeat() - own) % seats + seats) % seats;
    CMentsu meld;
    // For a sequence the meld is set from its lowest tile, which lies `position` kinds below the
    // called one.
    if (kind == kFormShuntsu)
        meld.Set(CPai::FromKind(tile.GetKind() - position), kFormShuntsu, relation, 1, position);
    else
        meld.Set(CPai::FromKind(tile.GetKind()), kind, relation, 1,
                 kind == kFormKantsu ? 3 : (relation >= 1 && relation <= 3 ? 3 - relation : 1));
    auto trial = std::make_unique<CSeatCtrlTurn>(waiting, meld);
    // The shanten, levels and waits that the decisions read from the trial come from this
    // analysis, so it has to run before the trial is returned.
    trial->Analyze(table.GetCtrlSeat(own), table.GetCtrlTable(), CSeatCtrl::kAllSuits, true, false);
    return trial;
}

// The start of a pon or an open kan decision: the call gate, then the hand as
// it would stand after the call; null (the refusal flagged) when the gate
// refuses the call.
template <typename SetFlag>
std::unique_ptr<CSeatCtrlTurn> GatedTripletTrial(const CSeatCtrl& waiting, const IThinkPlay& play,
                                                 const CPai& tile, const CallFlags& f, int kind, int handForm,
                                                 int valueMode, int& score, const SetFlag& flag)
{
    // The false lets a triplets hand through the gate; only a chi is refused for it.
    if (!PassesCallGate(waiting, play, f, handForm, valueMode, false, score, flag))
        return nullptr;
    return TrialHand(waiting, tile, kind, 0, play.GetView());
}

// The hand holds the two other tiles of the sequence in which the tile sits at `position`.
bool HoldsChiShape(const CSeatCtrl& waiting, const CPai& tile, int position)
{
    if (!tile.IsNumberTile())
        return false;
    const int number = tile.GetNumber();
    const int start = number - position;
    // Numbers count from 0, so a sequence can start at 0 to 6. Without this bound the kind
    // arithmetic below would run into a neighbouring suit: number 8 at position 0 would ask for
    // two tiles beyond the suit's end.
    if (start < 0 || start > 6)
        return false;
    for (int i = 0; i < 3; ++i)
        if (i != position && waiting.m_Tally.GetKindCount(tile.GetKind() - position + i) == 0)
            return false;
    return true;
}

int LikelyValue(const CSeatCtrl& trial, const IThinkTable& table)
{
    int limit = 0;
    const int own = table.GetOwnSeat();
    const int han = trial.SumLikelyHan(table.GetCtrlSeat(own), table.GetCtrlTable(), &limit, false);
    // Each limit counts as 4 han, so a trial with 2 han and one limit is worth 4.
    return std::max(han, 4 * limit);
}

bool FormalTenpaiAtEnd(const CSeatCtrl& waiting, const IThinkPlay& play)
{
    const int seats = std::max(1, play.GetView().GetSeatCount());
    // The division is below 1 when fewer live tiles are left than seats, such as 3 tiles for four
    // seats. This only says that tenpai would pay; the callers still check that the trial reaches
    // shanten 0.
    return waiting.m_nShanten == 1 && play.GetLiveTilesLeft() / seats < 1 && play.IsNotenBappu();
}
} // namespace

void CThink::DecideClaim(const CSeatCtrl& waiting, IThinkPlay& play, const CPai& tile, bool laterStep)
{
    const IThinkTable& table = play.GetView();
    const int own = table.GetOwnSeat();
    // The results are cleared before any return, so an answer to an earlier discard cannot be
    // taken for one to this tile.
    m_bChiChosen = 0;
    m_bPonChosen = 0;
    m_bMinkanChosen = 0;
    m_bChiYaku = m_bPonYaku = m_bKanYaku = kNoYaku;
    m_ChiPai = CPai();
    m_nChosenAction = kThinkNone;
    m_nDiscardRemark = kNoAdvice;
    m_nRiichiAdvice = kNoAdvice;
    m_nActionAdvice = kNoAdvice;
    if (laterStep)
        ClearAllSituations();
    else
        ClearSituations(own, kSitNoKanFirst, kSitUnused, false);

    if (table.GetRiichiState(own) != 0)
    {
        // Nothing is called in riichi; a winning tile prepares the ron decision's target yaku.
        if (waiting.GetWaits().Find(tile) >= 0 && !play.IsRonBarred())
        {
            CSeatCtrlTurn trial(waiting, tile, true, false);
            trial.Analyze(table.GetCtrlSeat(own), table.GetCtrlTable(), CSeatCtrl::kAllSuits, true, true);
            // The levels are rewritten on a copy, so the trial that is passed along keeps its own.
            CYakuLevels levels = trial.GetLevels();
            for (CProbLevel& l : levels)
                l.SetLevel(l.GetLevel());
            SelectTargetYaku(levels, trial, table);
        }
        return;
    }

    SelectTargetYaku(waiting.GetLevels(), waiting, table);
    const int held = waiting.m_Tally.GetCount(tile);
    // Three held tiles plus the discard make the quad. The count is tested first because the
    // decision writes reason flags, which should appear only when the call is possible at all.
    if (held >= 3 && DecideOpenKan(waiting, play, tile))
    {
        m_bMinkanChosen = 1;
        m_nChosenAction = kThinkMinkan;
    }
    const int seats = std::max(1, table.GetSeatCount());
    // Only the seat right after the discarder may call chi; the remainder wraps the last seat
    // round to seat 0.
    if (own == (table.GetTurnSeat() + 1) % seats)
    {
        CPai chiTile;
        if (DecideChi(waiting, play, tile, &chiTile))
        {
            // A later decision overrides an earlier one: pon over chi over open kan.
            m_bMinkanChosen = 0;
            m_bChiChosen = 1;
            m_ChiPai = chiTile;
            m_nChosenAction = kThinkChi;
        }
    }
    // A triplet that the hand's form already holds is not broken up for a pon, and then no pon
    // reasons are flagged either.
    if (held >= 2 && waiting.m_Form.Find(tile, kFormKoutsu) < 0 && DecidePon(waiting, play, tile))
    {
        m_bMinkanChosen = 0;
        m_bChiChosen = 0;
        m_bPonChosen = 1;
        m_nChosenAction = kThinkPon;
    }
}

// Scores the trial hand in one of two ways. A yakuhai tile earns bonuses by copies left, value and
// distance to tenpai; any other tile must bring a valued hand that gets close to tenpai. The
// outcome is written to the own situation flags, and m_nExpectedShanten changes only on
// acceptance.
bool CThink::DecidePon(const CSeatCtrl& waiting, const IThinkPlay& play, const CPai& tile)
{
    const IThinkTable& table = play.GetView();
    const int own = table.GetOwnSeat();
    const auto flag = [&](int f, bool on = true) { SetSituation(own, f, on); };
    const int a = play.GetNakiTendency();
    const bool open = waiting.IsOpen();
    int score = 0;
    const auto trial = GatedTripletTrial(waiting, play, tile, kPonFlags, kFormKoutsu, m_nHandForm,
                                         m_nValueMode, score, flag);
    if (trial == nullptr)
        return false;
    const int s0 = waiting.m_nShanten;
    const int s1 = trial->m_nShanten;
    // Near the end, tenpai is worth calling for by itself, so yaku and score are not consulted.
    if (FormalTenpaiAtEnd(waiting, play) && s1 == 0)
    {
        flag(95);
        m_nExpectedShanten = 0;
        return true;
    }
    const YakuScore ys = ScoreYakuChange(waiting, *trial, table.GetYakuTable(), kPonFlags);
    score += ys.score;
    const int e = LikelyValue(*trial, table);
    // The number of own discards serves as the clock: the bonuses below ask for a lower shanten as
    // it grows.
    const int d = table.GetKawa(own).GetCount();

    int u = 0;
    const CYakuTable& yaku = table.GetYakuTable();
    if (yaku.IsEnabled(kYakuIdDora))
    {
        u = trial->GetDoraHan(yaku);
        if (yaku.IsDoraPai(tile))
        {
            flag(97);
            score += play.GetDoraCallBonus();
        }
    }
    if (tile.IsYakuhai(table.GetSeatWind(own), table.GetRoundWind()))
    {
        if (waiting.CountUnseenPai(tile, table.GetCtrlTable()) > 1)
        {
            score += play.GetYakuhaiFirstCopyBonus(a);
            flag(98);
            flag(87);
        }
        else
        {
            score += play.GetYakuhaiLastCopyBonus(a);
            flag(96);
        }
        if (u > 0)
            flag(99);
        // The factors built from the call tendency a are cut off at 0, so a reluctant caller gets
        // no bonus rather than a negative one.
        const int m = std::max(0, a + 5);
        switch (m_nValueMode)
        {
        case kValueModeOneSuit:
            // Integer division drops the odd half. With e = 3, u = 2 and a = 1 this is 5 / 2 * 6 =
            // 12; at up to five discards and shanten 2 the next step adds 2 * 5 = 10.
            score += (e + u) / 2 * m;
            if (d <= 5 && s0 < 4)
                score += (4 - s0) * std::max(0, a / 2 + 5);
            else if (d >= 6 && d <= 8 && s0 < 3)
                score += (3 - s0) * m;
            else if (d >= 9 && ((d < 12 && s0 < 2) || s0 < 1))
                score += m;
            break;
        case kValueModeChanta:
            score += (e + u - 1) / 2 * std::max(0, a + 2);
            if (d <= 8 && s0 < 3)
                score += (3 - s0) * m;
            else if (d >= 9 && ((d < 12 && s0 <= 1) || s0 <= 0))
                score += m;
            break;
        default:
            // With e = 2, u = 1 and a = 3 this adds 2 * 5 = 10. At four discards and shanten 2 the
            // next step adds 2 * (3 / 2 + 3) = 8.
            score += (e + u - 1) * std::max(0, a + 2);
            if (d <= 5 && s0 < 4)
                score += (4 - s0) * std::max(0, a / 2 + 3);
            else if (d >= 6 && d <= 8 && s0 < 3)
                score += (3 - s0) * std::max(0, a + 3);
            else if (d >= 9 && ((d < 12 && s0 <= 1) || s0 <= 0))
                score += m;
            break;
        }
    }
    else
    {
        // Without a yakuhai triplet the trial hand must bring some value of its own, otherwise the
        // pon is refused whatever the score.
        if (e < 1)
        {
            flag(89);
            return false;
        }
        // Values up to 2 earn nothing in the first two stages. With e = 4, a = 2, three discards
        // and shanten 1 after the call, 2 * 3 * 2 adds 12.
        const int m = std::max(0, e - 2);
        if (d <= 5 && s1 < 3)
            score += m * std::max(0, a + 1) * (s1 < 2 ? 3 - s1 : 2);
        else if (d >= 6 && d <= 11 && s1 <= 1)
            score += 2 * m * std::max(0, a + 1);
        else if (d >= 12 && s1 == 0 && s0 > 0)
        {
            flag(95);
            score += (a + 10) * std::max(0, e - 1);
        }
    }

    if (score >= 21)
    {
        FlagCallVerdict(true, ys, kPonFlags, flag);
        m_nExpectedShanten = static_cast<int8_t>(s1);
        m_bPonYaku = static_cast<uint8_t>(ys.yaku);
        // The hand held its yakuman before the call, so the dora and yakuhai reasons 97 and 98
        // give way to 99 and 100.
        if (ys.yakumanKept)
        {
            flag(97, false);
            flag(98, false);
            flag(99);
            flag(100);
        }
        return true;
    }
    FlagCallVerdict(false, ys, kPonFlags, flag);
    // Flag 86 is lower than the yaku reasons 88 and 89, so breaking a tenpai hand is reported
    // ahead of them.
    if (s0 == 0)
        flag(86);
    if (open)
    {
        if (s1 > 0 && s1 == s0)
            flag(91);
        else if (waiting.m_Naki.GetCount() >= 2)
            flag(92);
    }
    else
        flag(90);
    if (ys.yakumanKept)
    {
        flag(88, false);
        flag(89, false);
        flag(90, false);
        flag(93);
    }
    return false;
}

// Judges the open kan by yaku change, call tendency and the kind of tile. Unlike the pon it does
// not look at the shanten, and it leaves m_nExpectedShanten alone.
bool CThink::DecideOpenKan(const CSeatCtrl& waiting, const IThinkPlay& play, const CPai& tile)
{
    const IThinkTable& table = play.GetView();
    const int own = table.GetOwnSeat();
    const auto flag = [&](int f, bool on = true) { SetSituation(own, f, on); };
    const int a = play.GetNakiTendency();
    const bool open = waiting.IsOpen();
    int score = 0;
    const auto trial = GatedTripletTrial(waiting, play, tile, kKanFlags, kFormKantsu, m_nHandForm,
                                         m_nValueMode, score, flag);
    if (trial == nullptr)
        return false;
    const YakuScore ys = ScoreYakuChange(waiting, *trial, table.GetYakuTable(), kKanFlags);
    const int e = LikelyValue(*trial, table);
    if (e <= 0)
    {
        flag(72);
        return false;
    }
    int g = score + ys.score + 2 * a;
    // A dora that is also yakuhai costs nothing and any other dora 10; of the rest, a yaochu tile
    // costs 5 and a middle tile 15. For a middle tile with a = 3 and a yaku change of 5, g is 5 +
    // 6 - 15 = -4, a refusal.
    if (table.GetYakuTable().IsDoraPai(tile))
    {
        flag(81);
        if (!tile.IsYakuhai(table.GetSeatWind(own), table.GetRoundWind()))
            g -= 10;
    }
    else
        g -= tile.IsYaochu() ? 5 : 15;

    if (g >= 21)
    {
        FlagCallVerdict(true, ys, kKanFlags, flag);
        m_bKanYaku = static_cast<uint8_t>(ys.yaku);
        if (ys.yakumanKept)
        {
            flag(81, false);
            flag(78, false);
            flag(80, false);
            flag(83);
        }
        return true;
    }
    FlagCallVerdict(false, ys, kKanFlags, flag);
    if (!open)
        flag(73);
    else if (waiting.m_Naki.GetCount() > 1)
        flag(74);
    if (ys.yakumanKept)
    {
        flag(71, false);
        flag(72, false);
        flag(73, false);
        flag(75);
    }
    return false;
}

bool CThink::DecideChi(const CSeatCtrl& waiting, const IThinkPlay& play, const CPai& tile, CPai* chiTile)
{
    const IThinkTable& table = play.GetView();
    const int own = table.GetOwnSeat();
    const auto flag = [&](int f, bool on = true) { SetSituation(own, f, on); };
    const int a = play.GetNakiTendency();
    const bool open = waiting.IsOpen();
    int base = 0;
    if (!PassesCallGate(waiting, play, kChiFlags, m_nHandForm, m_nValueMode, true, base, flag))
        return false;

    const int s0 = waiting.m_nShanten;
    // A slot stays null when the hand lacks the two other tiles for that position, so every later
    // loop has to test it.
    std::unique_ptr<CSeatCtrlTurn> trials[3];
    for (int position = 0; position < 3; ++position)
        if (HoldsChiShape(waiting, tile, position))
            trials[position] = TrialHand(waiting, tile, kFormShuntsu, position, table);

    if (FormalTenpaiAtEnd(waiting, play))
        for (int position = 0; position < 3; ++position)
            if (trials[position] && trials[position]->m_nShanten == 0)
            {
                flag(111);
                if (chiTile != nullptr)
                    *chiTile = CPai::FromKind(tile.GetKind() - position);
                // The lowest fitting position wins here without comparing waits, since only being
                // tenpai counts.
                m_nExpectedShanten = 0;
                return true;
            }

    const int d = table.GetKawa(own).GetCount();
    // Only totals above 0 are remembered. If none gets there, bestPosition stays -1 and the
    // refusal carries no yaku reason.
    int best = 0;
    int bestPosition = -1;
    int bestS1 = 0;
    YakuScore bestScore;
    bool yakumanKept = false;
    for (int position = 0; position < 3; ++position)
    {
        if (!trials[position])
            continue;
        const CSeatCtrlTurn& trial = *trials[position];
        YakuScore ys = ScoreYakuChange(waiting, trial, table.GetYakuTable(), kChiFlags);
        // Collected over all the trials, because a refusal concerns the chi as a whole; an
        // acceptance looks only at the chosen trial.
        yakumanKept = yakumanKept || ys.yakumanKept;
        int t = base + ys.score;
        const int s1 = trial.m_nShanten;
        const int e = LikelyValue(trial, table);
        if (e <= 0)
        {
            // A worthless trial is marked down rather than refused outright, so the other
            // positions can still be compared with it.
            ys.no = kChiFlags.badForm;
            t -= 10;
        }
        else if (s1 < s0)
        {
            // Only a chi that lowers the shanten earns this. With e = 3, a = 1, four discards and
            // shanten going from 2 to 1, it adds 4 and then 1 * 2 * 2 = 4.
            t += e + 1;
            const int m = std::max(0, e - 2);
            if (d <= 5 && s1 < 3)
                t += m * std::max(0, a + 1) * (s1 < 2 ? 3 - s1 : 2);
            else if (d >= 6 && d <= 11 && s1 <= 1)
                t += 2 * m * std::max(0, a + 1);
            else if (d >= 16 && s1 == 0)
                t += (a + 10) * std::max(0, e - 1);
        }
        if (s1 == 0 && s0 > 0)
        {
            // Each live tile of the best wait counts double, so six of them add 12. Flag 111 then
            // goes ahead of 112 and 113 but not of a gained yakuman's 110.
            t += 2 * trial.GetBestLiveWaitCount(table.GetCtrlSeat(own), table.GetCtrlTable());
            Lower(ys.yes, 111);
        }
        // The strict comparison keeps the lower position when two trials score the same.
        if (t > best)
        {
            best = t;
            bestPosition = position;
            bestS1 = s1;
            bestScore = ys;
        }
    }

    if (bestPosition >= 0 && best >= 21)
    {
        FlagCallVerdict(true, bestScore, kChiFlags, flag);
        // The caller receives the first tile of the sequence, not the called one.
        if (chiTile != nullptr)
            *chiTile = CPai::FromKind(tile.GetKind() - bestPosition);
        m_nExpectedShanten = static_cast<int8_t>(bestS1);
        m_bChiYaku = static_cast<uint8_t>(bestScore.yaku);
        if (bestScore.yakumanKept)
        {
            flag(112, false);
            flag(113);
        }
        return true;
    }
    FlagCallVerdict(false, bestScore, kChiFlags, flag);
    if (s0 == 0)
        flag(103);
    if (open)
    {
        if (bestPosition >= 0 && bestS1 > 0 && bestS1 == s0)
            flag(107);
        else if (waiting.m_Naki.GetCount() >= 2)
            flag(108);
    }
    else
        flag(106);
    if (yakumanKept)
    {
        // A refused chi keeps its refusal: the for-chi reason would contradict it.
        flag(104, false);
        flag(105, false);
        flag(106, false);
        flag(kChiFlags.refuse);
    }
    return false;
}

// Weighs a kan on the own turn: the call tendency is adjusted for the hand's state, riichi seats
// and yaku that need quads, and the kan is taken above 7. It judges the hand as a whole, not a
// particular tile.
bool CThink::KanCheck(const CSeatCtrl& ctrl, const IThinkPlay& play)
{
    const IThinkTable& table = play.GetView();
    const CYakuTable& yaku = table.GetYakuTable();
    const int own = table.GetOwnSeat();
    const auto flag = [&](int f) { SetSituation(own, f, true); };
    ClearSituations(own, kSitNoKanFirst, kSitNoPonFirst, false);
    // Both closing flags are set in advance, so the kan getter and the no-kan getter each find a
    // reason whatever the result. More specific flags have lower numbers and are reported first.
    flag(83);
    flag(75);
    int n = play.GetNakiTendency();
    if (table.GetRiichiState(own) != 0)
    {
        n += play.GetKanPreference();
        flag(80);
    }
    else if (ctrl.m_nShanten <= 0)
    {
        n += 3;
        flag(82);
    }
    else if (ctrl.m_nShanten >= 2)
    {
        n -= 2;
        if (yaku.HasKanDora())
            flag(68);
    }
    for (int s = 0; s < SeatLimit(table); ++s)
        if (s != own && table.GetRiichiState(s) == 2)
        {
            // Every other seat in riichi state 2 costs 3. A tendency of 5 with a tenpai hand gives
            // 8 and passes, but one such seat brings it to 5 and the kan is refused.
            n -= 3;
            flag(67);
        }

    int calledQuads = 0;
    int possible = 0;
    for (int i = 0; i < ctrl.m_Naki.GetCount(); ++i)
    {
        const CMentsu& m = ctrl.m_Naki.GetAt(i);
        if (m.GetKind() == kFormKantsu)
            ++calledQuads;
        else if (m.GetKind() == kFormKoutsu && ctrl.m_Tally.GetKindCount(m.GetTileKind()) > 0)
            ++possible;
    }
    for (int kind = 0; kind < kPaiKinds; ++kind)
        possible += ctrl.m_Tally.GetKindCount(kind) >= 4 ? 1 : 0;
    const int k = possible + calledQuads;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* y = yaku.GetYaku(static_cast<uint8_t>(id));
        if (y == nullptr || !yaku.IsEnabled(static_cast<uint8_t>(id)) || y->GetKind() != kYakuKindPattern)
            continue;
        if (ctrl.GetLevels()[static_cast<std::size_t>(id)].GetLevel() != 8)
            continue;
        // The cast is valid only because the kind was checked to be kYakuKindPattern above.
        const auto* pattern = static_cast<const CYakuN*>(y);
        // The quads the yaku needs.
        const int q = pattern->m_Koutsu.m_bKantsu;
        // Skips yaku that need no quad, and those that need more than the hand could have with the
        // called and the possible ones together.
        if (q < 1 || q > k)
            continue;
        // Later matches overwrite earlier ones until a yakuman ends the loop, and the id is stored
        // even if the kan is then refused.
        m_bKanYaku = static_cast<uint8_t>(id);
        if (y->m_bMangan >= 4)
        {
            // Tells whether one more quad completes the yaku. With one quad called and three
            // needed, 1 + 1 < 3 gives 77; with two called it gives 76. Flags 79 and 78 below split
            // the same way.
            flag(calledQuads + 1 < q ? 77 : 76);
            n += 100;
            break;
        }
        flag(calledQuads + 1 < q ? 79 : 78);
        n += 10;
    }
    return n > 7;
}
