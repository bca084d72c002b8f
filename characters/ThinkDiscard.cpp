// The discard choice of the own turn. Every tile first gets a value from the hand's shape and
// from the yaku the seat aims at (lower = better to let go); the values are then filtered by a
// danger tolerance and the acceptable tile safest against the watched seats is taken. The same
// pass decides riichi, a concealed or added kan and the nine-terminals draw, and leaves the
// remark that explains the discard.

#include "characters/Think.h"
#include "characters/ThinkContext.h"
#include "characters/ThinkPlay.h"
#include "characters/ThinkYaku.h"
#include "game/Kawa.h"
#include "game/SeatParams.h"
#include "rules/MentsuFormList.h"
#include "rules/PaiCount.h"
#include "rules/PaiMask.h"
#include "rules/RankMask.h"
#include "rules/SeatCtrl.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"
#include "rules/Tehai18.h"
#include "rules/Yaku.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{
using KindFlags = std::array<bool, kPaiKinds>;

// Keeps seat loops between zero and CThink::kSeats whatever count the view reports. A negative
// count gives zero, so such loops simply do not run.
int SeatLimit(const IThinkTable& table) { return std::clamp(table.GetSeatCount(), 0, CThink::kSeats); }

// Values are 16-bit, and every change is made on that width.
int16_t Wrap16(int v) { return static_cast<int16_t>(v); }

// The sum is taken as int and then cut to 16 bits, so a result past the range wraps instead of
// stopping at the limit: 32767 plus 1 becomes -32768. Large bonuses have to leave room for this.
void AddValue(CPaiScoreList& list, int i, int delta)
{
    list.SetValueAt(i, Wrap16(list.GetAt(i).GetValue() + delta));
}

// Changes just the one entry that Find answers. A tile missing from the list is ignored, so
// callers may pass a tile the shape list has left out.
void AddValueOfKind(CPaiScoreList& list, const CPai& tile, int delta)
{
    const int i = list.Find(tile);
    if (i >= 0)
        AddValue(list, i, delta);
}

// The static_cast in AddedPai rests on this test: a controller that is not waiting is taken to be
// a CSeatCtrlTurn.
bool IsTurnController(const CSeatCtrl& ctrl) { return !ctrl.IsWaiting(); }

// A turn controller knows its added tile; for a waiting one the last tile of the hand stands in.
// That fallback needs at least one tile, which ChooseDiscard ensures by returning on an empty hand
// before it calls here.
CPai AddedPai(const CSeatCtrl& ctrl)
{
    if (IsTurnController(ctrl))
        return static_cast<const CSeatCtrlTurn&>(ctrl).GetAddedPai();
    return ctrl.GetPaiAt(ctrl.GetPaiCount() - 1);
}

// The pair to keep as the head: every pair of the parts' rests, rated, then weighed by the dora
// and by the likelihoods of tanyao, pinfu, chanta and junchan; no tile without a pair.
CPai ChooseHeadByLevels(const CSeatCtrl& ctrl, const CYakuTable& yaku, int roundWind, int seatWind)
{
    CPaiScoreList pairs;
    for (int suit = 0; suit < 3; ++suit)
    {
        const CShupaiPart& part = ctrl.m_Shupai[suit];
        for (int i = 0; i < part.m_lstToitsu.GetCount(); ++i)
        {
            // The rank counts from 0 within its suit. RatePair writes the starting score through
            // the pointer, and the score stays 0 if nothing is written.
            const int rank = part.m_lstToitsu.GetAt(i);
            int score = 0;
            part.RatePair(rank, &score);
            pairs.Append(CPai(suit, rank, false), score);
        }
    }
    // Honour kinds start at 27, after three suits of nine. Their pairs have no shape to rate and
    // start at a flat 10.
    for (int i = 0; i < ctrl.m_Jihai.m_lstToitsu.GetCount(); ++i)
        pairs.Append(CPai::FromKind(27 + ctrl.m_Jihai.m_lstToitsu.GetAt(i)), 10);
    if (pairs.GetCount() == 0)
        return CPai();
    // A single pair is the head whatever its score, so weighing is done only when there is a
    // choice.
    if (pairs.GetCount() > 1)
    {
        for (int i = 0; i < pairs.GetCount(); ++i)
        {
            const CPai tile = pairs.GetAt(i);
            int score = pairs.GetAt(i).GetValue();
            if (yaku.IsEnabled(kYakuIdDora) && yaku.IsDoraPai(tile))
                score += 20;
            // Each level serves both as a gate and as the size of the change: 3 or less has no
            // effect, a higher one is added or subtracted whole. With tanyao at 5 and no other
            // level above 3, an honour pair that starts at 10 drops to 5, or ends at 25 if it is
            // dora.
            const auto level = [&](int id)
            { return ctrl.GetLevels()[static_cast<std::size_t>(id)].GetLevel(); };
            if (const int l = level(kYakuIdTanyao); l > 3)
                score += tile.IsYaochu() ? -l : l;
            // A pair of yakuhai tiles rules pinfu out, so such a pair loses what other pairs gain.
            if (const int l = level(kYakuIdPinfu); l > 3)
                score += tile.IsYakuhai(roundWind, seatWind) ? -l : l;
            if (const int l = level(kYakuIdChanta); l > 3)
                score += tile.IsYaochu() ? l : -l;
            // Unlike chanta, junchan admits no honours, so an honour pair counts here as a misfit
            // even though it is yaochu.
            if (const int l = level(kYakuIdJunchan); l > 3)
                score += tile.IsYaochu() && !tile.IsHonour() ? l : -l;
            pairs.SetValueAt(i, score);
        }
        // Here the highest score comes first, because the head is the pair to keep. The discard
        // values further down are sorted the other way, lowest first.
        pairs.SortByScore(false);
    }
    return pairs.GetAt(0).GetPai();
}

// Among the entries with a value in lo..hi that may be discarded, the one safest against a
// seat (the first on a tie); -1000 and no tile when none.
int PickSafestForSeat(const CThinkSeat& seat, const CPaiScoreList& list, CPai& out, const CTehai& forbidden,
                      int hi, int lo)
{
    int best = -1000;
    bool found = false;
    out = CPai();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CPaiScore& e = list.GetAt(i);
        // The value bounds are inclusive. Callers use them to leave out entries pushed to extremes
        // by earlier adjustments.
        if (e.GetValue() < lo || e.GetValue() > hi || forbidden.Find(e) >= 0)
            continue;
        const int s = seat.GetSafety(e.GetKind());
        // The first acceptable entry is taken whatever its safety, even below -1000, which is why
        // `found` is tracked apart from `best`. The strict comparison keeps the earlier entry on a
        // tie, and in an ascending list that is the one with the lower value.
        if (!found || s > best)
        {
            best = s;
            out = e.GetPai();
            found = true;
        }
    }
    return found ? best : -1000;
}

// How many copies of each kind the blocks hold.
void AddBlockTiles(std::array<int, kPaiKinds>& counts, const CMentsuForm& block)
{
    // The block's tile kind is the lowest tile of its shape, and the others follow by fixed steps.
    // A kanchan on kind 3 therefore counts kinds 3 and 5.
    const int t = block.GetTileKind();
    const auto add = [&](int kind, int n)
    {
        // Kinds outside the table are dropped, so a block without a proper tile cannot write past
        // the array.
        if (kind >= 0 && kind < kPaiKinds)
            counts[static_cast<std::size_t>(kind)] += n;
    };
    switch (block.GetKind())
    {
    case kFormShuntsu:
        add(t, 1);
        add(t + 1, 1);
        add(t + 2, 1);
        break;
    case kFormKoutsu:
        add(t, 3);
        break;
    case kFormKantsu:
        add(t, 4);
        break;
    case kFormToitsu:
    case kFormAtama:
        add(t, 2);
        break;
    case kFormRyanmen:
    case kFormPenchan:
        add(t, 1);
        add(t + 1, 1);
        break;
    case kFormKanchan:
        add(t, 1);
        add(t + 2, 1);
        break;
    default:
        // The double gap x, x+2, x+4.
        add(t, 1);
        add(t + 2, 1);
        add(t + 4, 1);
        break;
    }
}

// A false answer means a partial run, the sort of block BuildShapeList gives up first when it must
// release one.
bool IsSetOrPair(int kind)
{
    return kind == kFormShuntsu || kind == kFormKoutsu || kind == kFormKantsu || kind == kFormToitsu ||
           kind == kFormAtama;
}

// The favourite yaku of the character covers the yaku.
bool MatchesFavourite(int favourite, int id, const CYaku& yaku)
{
    // Zero or less means the character has no favourite. Favourite 1 matches by style and also
    // covers each yaku whose m_bMangan is 4 or more.
    if (favourite <= 0)
        return false;
    return StyleOfYaku(id) == favourite || (favourite == 1 && yaku.m_bMangan >= 4);
}
} // namespace

// What the steps of one discard decision share: the seat's controller, the views, and the lists
// the steps build one after another.
struct CThink::DiscardTurn
{
    DiscardTurn(CSeatCtrl& c, IThinkPlay& p)
        : ctrl(c), play(p), table(p.GetView()), yaku(table.GetYakuTable()), settings(table.GetSettings()),
          own(table.GetOwnSeat()), seats(SeatLimit(table)), riichiState(table.GetRiichiState(own)),
          seatWind(table.GetSeatWind(own)), roundWind(table.GetRoundWind()), ctrlSeat(table.GetCtrlSeat(own)),
          ctrlTable(table.GetCtrlTable())
    {
    }

    // The range test comes before the lookup, so a kind outside the table answers false and does
    // not index the flags.
    bool IsOpenRiichiWait(const CPai& t) const
    {
        return t.GetKind() < kPaiKinds && openRiichiWait[static_cast<std::size_t>(t.GetKind())];
    }
    // A tenpai candidate's value; a wait the own river already holds costs 30.
    int CandidateValue(const CSeatCtrlWait& cand) const
    {
        // An estimate of 50 becomes 20 when the river holds a wait. The result can be negative, so
        // callers clamp at zero after taking it into their sum.
        return cand.m_nValueEstimate - (cand.IsRiverFuriten(ctrlSeat) ? 30 : 0);
    }

    // Members are initialised in the order they are declared, and the constructor reads `table`
    // and `own` to fill later ones. Keep `play` before `table`, and both `table` and `own` before
    // the fields taken from them. The object holds references and must not outlive the decision.
    CSeatCtrl& ctrl;
    IThinkPlay& play;
    const IThinkTable& table;
    const CYakuTable& yaku;
    const ThinkSettings& settings;
    const int own;
    const int seats;
    const int riichiState;
    const int seatWind;
    const int roundWind;
    const ISeatCtrlSeat& ctrlSeat;
    const ISeatCtrlTable& ctrlTable;
    // The tile values by shape (steps 8-11) and the blocks of the hand model.
    CPaiScoreList shape;
    // Sorted by BuildShapeList, which sets blocks aside by their position here. ChooseDiscard
    // later uses their number to tell whether the hand still has loose tiles, and
    // ValueTilesForYaku passes them to the yaku patterns.
    CMentsuFormList blocks;
    // The kinds other seats' open riichi waits on.
    KindFlags openRiichiWait{};
};

// Nothing is returned: the outcome is left in m_nChosenAction, m_ResultPai, m_KanPai and the
// riichi and remark members. `clearAll` wipes the situation records of all seats first.
// `reanalyse` makes the closing step analyse the remaining hand afresh even when a prepared
// candidate exists.
void CThink::ChooseDiscard(CSeatCtrl& ctrl, IThinkPlay& play, bool clearAll, bool reanalyse)
{
    DiscardTurn turn(ctrl, play);
    const IThinkTable& table = turn.table;
    const int own = turn.own;
    const int seats = turn.seats;
    const int riichiState = turn.riichiState;
    const ISeatCtrlSeat& ctrlSeat = turn.ctrlSeat;
    const ISeatCtrlTable& ctrlTable = turn.ctrlTable;

    // 1-2: outputs and flags.
    m_KanPai.Clear();
    // These resets come before the early returns, so an empty hand ends with kThinkNone and no kan
    // tile. m_ResultPai is not reset, so a reader has to look at the chosen action first.
    m_nRiichiAdvice = kNoAdvice;
    m_nDiscardRemark = kNoAdvice;
    m_nSpareAdvice = kNoAdvice;
    m_nChosenAction = kThinkNone;
    if (clearAll)
        ClearAllSituations();
    else
        for (int s = 0; s < seats; ++s)
        {
            // Other seats lose all their records because they are judged anew for this discard.
            // The own seat is cleared in parts, as some of its records must outlast the turn.
            if (s != own)
                ClearSituations(s, 0, kSituationFlags, false);
            else
            {
                ClearSituations(s, 0, 14, false);
                // The reasons for or against riichi are dropped only while no riichi has been
                // declared. After a declaration they stay, so the reason noted for it is not lost
                // on later turns.
                if (riichiState == 0)
                    ClearSituations(s, kSitNoRiichiFirst, kSitWinFirst, false);
            }
        }
    if (ctrl.GetPaiCount() == 0)
        return;

    // 3: riichi in force discards the drawn tile, or makes a kan of it.
    if (riichiState == 2)
    {
        // With riichi in force the hand is locked, so none of the valuing steps run and the added
        // tile is the result.
        m_ResultPai = AddedPai(ctrl);
        m_bRiichiChosen = 0;
        m_bOpenRiichiChosen = 0;
        m_nDiscardRemark = kNoAdvice;
        m_nChosenAction = kThinkDiscard;
        if (ctrl.m_Tally.GetCount(m_ResultPai) >= 4)
        {
            // Under riichi a kan may not alter the hand. If it would, the method ends here with
            // the plain discard already set and the target yaku left as they were.
            if (ctrl.KanChangesShape(m_ResultPai))
                return;
            if (KanCheck(ctrl, play))
            {
                m_KanPai.Append(m_ResultPai);
                m_nChosenAction = kThinkKan;
            }
        }
        // The tiles kept do not change from here on, so the target yaku can be taken from the
        // present hand without working out the hand after the discard.
        SelectTargetYaku(ctrl.GetLevels(), ctrl, table);
        return;
    }

    // 4-7
    ctrl.Analyze(ctrlSeat, ctrlTable, CSeatCtrl::kAllSuits, true, false);
    const CKawa& ownKawa = table.GetKawa(own);
    // The nine-terminals draw is open only before the seat's first discard. The decision itself
    // was made with the plan, so a plan has to be chosen before this method is called.
    if (ownKawa.GetCount() == 0 && m_nPlan == kPlanNineKindsAbort)
    {
        m_nChosenAction = kThinkAbort;
        return;
    }
    // The seats are read before the defence mode is updated, and both come before the seat fixes
    // its target yaku and hand form.
    ReadAll(table);
    play.UpdateDefenceMode();
    SelectTargetYaku(ctrl.GetLevels(), ctrl, table);
    // The hand form steers the steps that follow: BuildShapeList, WeighLooseTiles and
    // WeighOwnRiver all branch on m_nHandForm, so it must be settled before the first of them.
    SelectHandForm(ctrl, table);

    // 8-9: the shape list.
    BuildShapeList(turn);

    // 10: tenpai.
    for (int s = 0; s < seats; ++s)
    {
        // Both conditions are needed: the open flag alone does not count while the seat's riichi
        // state is 0.
        if (s == own || !table.IsOpenRiichi(s) || table.GetRiichiState(s) == 0)
            continue;
        // A seat without a controller adds no waits. Kinds marked here are skipped as riichi
        // discards and kept out of the final candidates unless nothing else may be discarded.
        if (const CSeatCtrl* c = table.GetController(s))
            for (int i = 0; i < c->GetWaits().GetCount(); ++i)
                turn.openRiichiWait[static_cast<std::size_t>(c->GetWaits().GetAt(i).GetKind())] = true;
    }
    int riichiScore = 0;
    CPai riichiTile;
    // A shanten of 0 or less covers tenpai and a complete hand. Only one of the two branches runs,
    // so the loose-tile penalty never mixes with the tenpai values.
    if (ctrl.m_nShanten <= 0)
        riichiScore = WeighTenpaiDiscards(turn, riichiTile);
    // 11: loose tiles of a hand far from tenpai.
    else if (m_nHandForm == kHandFormStandard && turn.shape.GetCount() > 1 && turn.blocks.GetCount() < 5)
        WeighLooseTiles(turn);

    // Both parts are tested because riichiTile may hold a tile from a candidate that was later
    // beaten. A score of 0 says that no riichi was chosen, whatever the tile is.
    const bool riichiNow = riichiScore > 0 && !riichiTile.IsNone();
    if (riichiNow)
    {
        // 12
        m_bRiichiChosen = 1;
        m_nDiscardRemark = 6;
        m_nChosenAction = kThinkRiichi;
        m_ResultPai = riichiTile;
    }
    else
    {
        // 13-16: the own river, the yaku, the balance of the two and the pick.
        WeighOwnRiver(turn);
        // The yaku values start from the whole hand, not from the shape list, so tiles that the
        // shape step set aside come back into the choice here.
        CPaiScoreList yakuList = ValueTilesForYaku(turn);
        const CPaiScoreList combined = CombineShapeAndYaku(turn, yakuList);
        int mode = 0;
        const CPai chosen = PickDiscard(turn, combined, mode);
        // The result has to be stored before DiscardRemark runs, because that method reads
        // m_ResultPai and the m_nRemarkSeat left by PickDiscard, and takes neither as an argument.
        m_ResultPai = chosen;

        // 17: the remark.
        m_nDiscardRemark = DiscardRemark(play, mode);
        m_bRiichiChosen = 0;
        m_nChosenAction = kThinkDiscard;
    }

    // A result tile that is not in the hand ends the decision here, so no kan is considered for
    // it.
    if (!SetTargetAfterDiscard(turn, reanalyse))
        return;
    // This runs last because it may replace either outcome above, the plain discard or the riichi,
    // with a kan.
    ConsiderKanInstead(turn);
}

// 8-9: the tile values of the hand model's shape, with the blocks a standard hand sets aside.
void CThink::BuildShapeList(DiscardTurn& turn)
{
    // A kokushi hand lists all its tiles at 0. Any other hand is split into blocks; a standard
    // hand sets the best ones aside, and what is left over is offered one entry per kind with its
    // shape value.
    CSeatCtrl& ctrl = turn.ctrl;
    const ISeatCtrlTable& ctrlTable = turn.ctrlTable;
    const IThinkTable& table = turn.table;
    const int roundWind = turn.roundWind;
    const int seatWind = turn.seatWind;
    CPaiScoreList& shape = turn.shape;
    CMentsuFormList& blocks = turn.blocks;
    std::array<int, kPaiKinds> unseen{};
    for (int k = 0; k < kPaiKinds; ++k)
        unseen[static_cast<std::size_t>(k)] = table.GetUnseenCount(k);
    CPaiScoreList values;
    CPai head;
    if (m_nHandForm != kHandFormKokushi)
    {
        // The weights depend on the unseen tiles, the winds and the modes, so they are rebuilt
        // before the list takes its values from the hand model.
        ctrl.RebuildAllWeights(roundWind, seatWind, unseen, m_nHandForm, m_nValueMode);
        values.SetFromRest(ctrl);
        // Ascending order matters twice below: the first entry met for a kind carries its lowest
        // value, and the last entry of the list carries the highest.
        values.SortByScore(true);
        ctrl.ListBlocks(blocks, m_nHandForm, 0);
        head = ChooseHeadByLevels(ctrl, turn.yaku, roundWind, seatWind);
        // The chosen pair is re-marked as the head before the sort, so that SortShapes can tell it
        // from ordinary pairs. If the blocks do not hold it as a pair they stay as they are.
        if (!head.IsNone())
        {
            const int i = blocks.Find(head, kFormToitsu);
            if (i >= 0)
                blocks.SetAt(i, CMentsuForm(head, kFormAtama));
        }
        blocks.SortShapes(ctrl.m_Tally, ctrlTable.GetUnseenPool(), false,
                          m_nValueMode == kValueModeChanta ? 2 : 0);
    }

    // 9: the shape list.
    if (m_nHandForm == kHandFormKokushi)
    {
        for (int i = 0; i < ctrl.GetPaiCount(); ++i)
            shape.Append(ctrl.GetPaiAt(i), 0);
    }
    else
    {
        std::array<int, kPaiKinds> aside{};
        if (m_nHandForm == kHandFormStandard)
        {
            // A hand needs four sets less the called ones, plus a head if there is a pair. A
            // concealed hand with a head gives 5, and one with two calls and no pair gives 2.
            int n = 4 - ctrl.m_Naki.GetCount() + (head.IsNone() ? 0 : 1);
            n = std::min(n, blocks.GetCount());
            // A count of 5 drops to 4 and 4 drops to 3, so a nearly full hand leaves its
            // last-ranked block open to the discard. Counts up to 3 stay.
            if (n > 3)
                --n;
            // Flags go by position in the sorted block list. Only the first 16 positions are
            // tracked, and blocks past them are never set aside.
            std::array<bool, 16> setAside{};
            for (int i = 0; i < n && i < 16; ++i)
                setAside[static_cast<std::size_t>(i)] = true;
            const auto countAside = [&]()
            {
                aside.fill(0);
                for (int i = 0; i < blocks.GetCount() && i < 16; ++i)
                    if (setAside[static_cast<std::size_t>(i)])
                        AddBlockTiles(aside, blocks.GetAt(i));
            };
            const auto outside = [&]()
            {
                // Counts the tiles held beyond those the set-aside blocks use: three held and two
                // used leaves one. Blocks may use more copies of a kind than are held, so each
                // difference stops at zero and cannot hide a loose tile elsewhere.
                int total = 0;
                for (int k = 0; k < kPaiKinds; ++k)
                    total += std::max(0, ctrl.m_Tally.GetKindCount(k) - aside[static_cast<std::size_t>(k)]);
                return total;
            };
            countAside();
            if (n > 0 && outside() == 0)
            {
                // Every tile is set aside: release one block again, a partial shape first.
                int release = -1;
                int earliestPair = -1;
                // The walk goes from the last-ranked block to the first. The first partial run met
                // is released at once. With none, earliestPair ends at the lowest index holding a
                // pair: with sets at 0 and 2 and pairs at 1 and 3, block 1 goes. With sets alone,
                // the last one does.
                for (int i = n - 1; i >= 0; --i)
                {
                    const int kind = blocks.GetAt(i).GetKind();
                    if (!IsSetOrPair(kind))
                    {
                        release = i;
                        break;
                    }
                    if (kind == kFormToitsu || kind == kFormAtama)
                        earliestPair = i;
                }
                if (release < 0)
                    release = earliestPair >= 0 ? earliestPair : n - 1;
                setAside[static_cast<std::size_t>(release)] = false;
                // The counts must be rebuilt after the release, since the loop below decides from
                // `aside` which kinds are loose.
                countAside();
            }
        }
        // One entry per kind is enough, as CombineShapeAndYaku looks a tile up and applies the
        // value found to each copy.
        KindFlags taken{};
        for (int i = 0; i < values.GetCount(); ++i)
        {
            const CPaiScore& e = values.GetAt(i);
            const int k = e.GetKind();
            if (k >= kPaiKinds || taken[static_cast<std::size_t>(k)])
                continue;
            // A kind whose copies are all in set-aside blocks is not offered. It then counts as
            // 200 in CombineShapeAndYaku, which makes it hard to discard.
            if (ctrl.m_Tally.GetKindCount(k) - aside[static_cast<std::size_t>(k)] <= 0)
                continue;
            taken[static_cast<std::size_t>(k)] = true;
            shape.Append(e.GetPai(), e.GetValue());
        }
        // With nothing loose, the tiles are all offered at the highest shape value. They tie on
        // shape, and the yaku values decide between them.
        if (shape.GetCount() == 0 && values.GetCount() > 0)
        {
            const int last = values.GetAt(values.GetCount() - 1).GetValue();
            for (int i = 0; i < values.GetCount(); ++i)
                if (shape.Find(values.GetAt(i)) < 0)
                    shape.Append(values.GetAt(i).GetPai(), last);
        }
    }
}

// 10: a waiting hand values each tenpai discard by its riichi (a concealed hand) or by the tenpai
// it keeps (an open hand). Answers the best riichi score (0: no riichi) and its tile.
int CThink::WeighTenpaiDiscards(DiscardTurn& turn, CPai& riichiTile)
{
    // Works through the discards that keep tenpai, each with a prepared waiting hand. The tile
    // values in the shape list change even when no riichi comes of it, so the ordinary choice
    // afterwards still leans towards good tenpai discards.
    const CSeatCtrl& ctrl = turn.ctrl;
    const IThinkPlay& play = turn.play;
    CPaiScoreList& shape = turn.shape;
    const CTehai& prepared = play.GetTenpaiDiscards();
    int riichiScore = 0;
    if (!ctrl.IsOpen() && turn.riichiState != 2)
    {
        int best = -10000;
        bool bestOk = false;
        bool bestOpen = false;
        int bestRemarkSeat = m_nRemarkSeat;
        CBitSet bestFlags;
        bestFlags.SetSize(kSituationFlags);
        const CPai opener = play.GetFirstDiscard();
        for (int i = 0; i < prepared.GetCount(); ++i)
        {
            const CPai tile = prepared.GetAt(i);
            CSeatCtrlWait* cand = play.GetPreparedCandidate(tile);
            if (cand == nullptr)
                continue;
            // Two kinds of tile are passed over: the wind that would carry on a four-winds draw,
            // and a tile an open riichi waits on. They get no bonus and cannot become the riichi
            // tile.
            if ((play.IsFourWindsPossible() && !opener.IsNone() && opener.IsAnyWind() &&
                 opener.IsSame(tile)) ||
                turn.IsOpenRiichiWait(tile))
                continue;
            // Each candidate collects its reasons in flags of its own, so the reasons of beaten
            // candidates never reach the seat's records.
            CBitSet flags;
            flags.SetSize(kSituationFlags);
            int score = 0;
            bool open = false;
            // RiichiCheck may change m_nRemarkSeat. The value is saved so that a candidate that
            // does not win leaves no trace there.
            const int remarkBefore = m_nRemarkSeat;
            const bool ok = RiichiCheck(&score, *cand, play, &open, flags);
            const int m = MinWatchedSafety(tile);
            // Only a very unsafe tile is marked down, by half its safety: a minimum of -120 takes
            // 60 off the score.
            if (m < -99)
                score += m / 2;
            // Lower values are discarded first, so a good score is subtracted. A score of 40 with
            // a candidate value of 120 lowers the tile by 52. A negative score can raise it
            // instead.
            AddValueOfKind(shape, tile, -(score + std::max(0, turn.CandidateValue(*cand)) / 10));
            // The best score wins even if its check refused riichi. If one tile passes with 30 and
            // another is refused with 50, bestOk ends false and the method answers 0, although
            // riichiTile still holds the first tile.
            if (score > best)
            {
                best = score;
                bestFlags = flags;
                bestOk = ok;
                bestRemarkSeat = m_nRemarkSeat;
                if (ok)
                {
                    riichiTile = tile;
                    bestOpen = open;
                }
            }
            else
                m_nRemarkSeat = remarkBefore;
        }
        m_nRemarkSeat = bestRemarkSeat;
        // Searches from `first` up to but not including `last` and answers the lowest flag set, so
        // just one reason is recorded for the seat, however many the check found.
        const auto firstOf = [&](int first, int last)
        {
            for (int f = first; f < last; ++f)
                if (bestFlags.TestBit(f))
                    return f;
            return -1;
        };
        if (bestOk)
        {
            if (const int f = firstOf(kSitRiichiFirst, kSitWinFirst); f >= 0)
                SetSituation(turn.own, f, true);
            m_bOpenRiichiChosen = bestOpen ? 1 : 0;
            m_nRiichiAdvice = GetRiichiAdvice();
            riichiScore = best;
        }
        else
        {
            // The refused case is recorded too, with the first reason against riichi, so that the
            // advice can explain why the hand stays silent.
            if (const int f = firstOf(kSitNoRiichiFirst, kSitRiichiFirst); f >= 0)
                SetSituation(turn.own, f, true);
            m_nRiichiAdvice = GetDamaAdvice();
            riichiScore = 0;
        }
    }
    else if (ctrl.IsOpen())
    {
        for (int i = 0; i < prepared.GetCount(); ++i)
        {
            const CPai tile = prepared.GetAt(i);
            const CSeatCtrlWait* cand = play.GetPreparedCandidate(tile);
            // A discard the shape list does not offer is left alone, since there is no entry to
            // lower.
            if (cand == nullptr || shape.Find(tile) < 0)
                continue;
            // The clamp means this can only make a tile easier to discard. An open-hand value of
            // 20 and a candidate value of 35 lower it by 55, while a negative sum changes nothing.
            AddValueOfKind(shape, tile,
                           -std::max(0, OpenTenpaiValue(*cand, play) + turn.CandidateValue(*cand)));
        }
    }
    return riichiScore;
}

// 11: loose tiles of a hand far from tenpai that fit neither its runs nor its value mode go first.
void CThink::WeighLooseTiles(DiscardTurn& turn)
{
    const CSeatCtrl& ctrl = turn.ctrl;
    CPaiScoreList& shape = turn.shape;
    for (int i = 0; i < shape.GetCount(); ++i)
    {
        const CPai t = shape.GetAt(i);
        if (t.IsNumberTile())
        {
            const CShupaiPart& part = ctrl.m_Shupai[t.GetSuit()];
            const int rank = t.GetNumber();
            // The class describes how the rank stands among the leftover tiles and possible runs
            // of its suit. Classes 10 and 11 are marked down outright; class 0 only if the value
            // mode has no use for the rank.
            const int cls =
                ClassifyRankShape(part.m_Rest.GetRankCount().GetLayer(0), rank, part.GetRunStarts());
            bool fits = false;
            // Ranks count from 0. For chanta, ranks 3 to 5 are the 4, 5 and 6, which belong to no
            // run with a terminal. The default gives up the outer ranks 0, 1, 7 and 8 instead, and
            // the triplet and kokushi modes accept any rank.
            switch (m_nValueMode)
            {
            case kValueModeChanta:
                fits = rank >= 3 && rank <= 5;
                break;
            case kValueModeTriplets:
            case kValueModeKokushi:
                fits = true;
                break;
            default:
                fits = rank <= 1 || rank >= 7;
                break;
            }
            if ((cls == 0 && fits) || cls == 10 || cls == 11)
                AddValue(shape, i, -10);
        }
        else if ((ctrl.m_SuitCount[kSuitJihai].GetLayer(0) >> t.GetNumber() & 1u) != 0)
            AddValue(shape, i, -10);
    }
}

// 13: tiles of kinds the own river holds (and, in a standard hand, their neighbours at two) go
// first.
void CThink::WeighOwnRiver(DiscardTurn& turn)
{
    CPaiScoreList& shape = turn.shape;
    // A kokushi hand is skipped, because there the river says nothing about runs and its tiles
    // keep their equal shape values.
    if (m_nHandForm != kHandFormKokushi)
    {
        const CPaiTally& river = turn.table.GetKawa(turn.own).GetTally();
        for (int i = 0; i < shape.GetCount(); ++i)
        {
            const CPai t = shape.GetAt(i);
            // The two reductions do not add up: a kind found in the river takes 10, and only
            // otherwise is the distance of two looked at.
            if (river.GetCount(t) > 0)
                AddValue(shape, i, -10);
            else if (m_nHandForm == kHandFormStandard && t.IsNumberTile())
            {
                const int r = t.GetNumber();
                const int base = t.GetSuit() * 9;
                // A tile and its neighbour wait on the kind two steps away. With a 7 in the river,
                // a 5 (rank 4) joined by a 6 would wait on 4 and 7 and be furiten, so the 5 loses
                // 5. The rank limits keep the lookup inside the suit.
                if ((r >= 2 && river.GetKindCount(base + r - 2) > 0) ||
                    (r <= 6 && river.GetKindCount(base + r + 2) > 0))
                    AddValue(shape, i, -5);
            }
        }
    }
}

// 14: every tile valued by the yaku the seat estimates it can reach.
CPaiScoreList CThink::ValueTilesForYaku(DiscardTurn& turn)
{
    // Builds a second value per tile, where higher means more worth keeping for the yaku within
    // reach. Pattern yaku work through a table of value per copy; dora and nagashi change the
    // entries directly, and other yaku add nothing.
    const CSeatCtrl& ctrl = turn.ctrl;
    const CYakuTable& yaku = turn.yaku;
    const int roundWind = turn.roundWind;
    const int seatWind = turn.seatWind;
    const CMentsuFormList& blocks = turn.blocks;
    CPaiScoreList yakuList;
    yakuList.SetFromTehai(ctrl.m_Tehai);
    // These are the seat's own estimates, in list order. The percentages come from the controller
    // instead, so both have to describe the same hand.
    const CYakuLevelList& estimates = m_Seat[static_cast<std::size_t>(turn.own & 3)].m_Estimates;
    const int favourite = turn.settings.FavouriteYaku;
    const int discards = turn.table.GetKawa(turn.own).GetCount();
    const bool open = ctrl.IsOpen();
    for (int n = 0; n < estimates.GetCount(); ++n)
    {
        const int id = estimates.GetAt(n).m_bID;
        const CYaku* y = yaku.GetYaku(static_cast<uint8_t>(id));
        if (y == nullptr)
            continue;
        int p = ctrl.GetLevels()[static_cast<std::size_t>(id)].GetPercent();
        const bool favoured = MatchesFavourite(favourite, id, *y);
        // The first four estimates count whatever their chance. Later ones need 50 percent or the
        // character's favour. Without a favourite the walk stops at the first that fails; with one
        // it goes on, since the favourite may stand further down.
        if (n >= 4 && p < 50 && !favoured)
        {
            if (favourite <= 0)
                break;
            continue;
        }
        // A likely yaku is made to outweigh the others: 74 stays 74, while 75 becomes 175.
        if (p > 74)
            p += 100;
        if (y->GetKind() == kYakuKindPattern)
        {
            const int han = std::min(y->GetValue(open), 4);
            // Pinfu and tanyao use a smaller divisor to make up for their low han. Tanyao at 1 han
            // and 60 percent gives 2 * 60 / 20 = 6, as much as another yaku of 2 han at the same
            // chance, 3 * 60 / 30.
            int w = (han + 1) * p / (id == kYakuIdPinfu || id == kYakuIdTanyao ? 20 : 30);
            if (favoured)
                w *= 2;
            const int planFlag = PlanFlagOfYaku(id);
            // A yaku the plan names is doubled, but gains at most 10: 6 becomes 12 and 18 becomes
            // 28.
            if (m_dwPlanFlags != 0 && planFlag >= 0 && (m_dwPlanFlags >> planFlag & 1u) != 0 && p > 20)
                w = std::min(2 * w, w + 10);
            // Indexed by copy and then kind, so the first copy of a tile can be worth keeping
            // while a further one is not.
            std::array<std::array<int, kPaiKinds>, 4> layer{};
            CPaiCounts need{};
            CPaiMask ruled;
            ruled.Clear();
            y->MergeMasks(need, ruled, ctrl, roundWind, seatWind);
            CTehai18 keep;
            CTehai18 giveUp;
            // The cast holds only because the yaku's kind was tested as a pattern above.
            const auto& pattern = static_cast<const CYakuN&>(*y);
            pattern.CollectTargetPai(keep, giveUp, ctrl, need, ruled, roundWind, seatWind);
            bool empty = true;
            for (const CPaiCount& c : need)
                empty = empty && c.GetLayer(0) == 0;
            // If the masks name no tile as needed, these four yaku take their needs from the
            // blocks of the hand, so they still favour the tiles that already work together.
            if (empty &&
                (id == kYakuIdPinfu || id == kYakuIdTanyao || id == kYakuIdIttsu || id == kYakuIdToitoi))
                pattern.CollectMeldPai(need, blocks);
            for (int k = 0; k < kPaiKinds; ++k)
            {
                const CPai t = CPai::FromKind(k);
                // A ruled-out kind loses the weight on all four copies, while a need raises only
                // as many copies as it asks for. With two needed and three held, the third copy
                // gains nothing.
                if (ruled.HasPai(t))
                    for (auto& row : layer)
                        row[static_cast<std::size_t>(k)] -= w;
                const int c = need[static_cast<std::size_t>(t.GetSuit())].GetCopies(t.GetNumber());
                for (int l = 0; l < c && l < 4; ++l)
                    layer[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)] += w;
            }
            // Each time a kind appears in the list it applies to the next copy, so a kind listed
            // twice changes the first and second copies once each. Appearances past the fourth are
            // ignored.
            const auto applyList = [&](const CTehai18& list, int delta)
            {
                std::array<int, kPaiKinds> seen{};
                for (const CPai& t : list.Tiles())
                {
                    const int k = t.GetKind();
                    if (k >= kPaiKinds)
                        continue;
                    const int copy = seen[static_cast<std::size_t>(k)]++;
                    if (copy < 4)
                        layer[static_cast<std::size_t>(copy)][static_cast<std::size_t>(k)] += delta;
                }
            };
            applyList(giveUp, -w);
            // Tiles to keep weigh more early in the hand: four times the weight before the first
            // discard, three times after one, and the plain weight from the third discard on.
            applyList(keep, w * std::max(1, 4 - discards));
            std::array<int, kPaiKinds> seen{};
            for (int i = 0; i < yakuList.GetCount(); ++i)
            {
                const int k = yakuList.GetAt(i).GetKind();
                if (k >= kPaiKinds)
                    continue;
                // Copies are numbered in the order they stand in the list, matching the rows of
                // `layer`. The cap at 3 keeps the row index inside the table.
                const int copy = std::min(seen[static_cast<std::size_t>(k)]++, 3);
                AddValue(yakuList, i, layer[static_cast<std::size_t>(copy)][static_cast<std::size_t>(k)]);
            }
        }
        else if (id == kYakuIdDora)
        {
            for (int i = 0; i < yakuList.GetCount(); ++i)
            {
                const CPai t = yakuList.GetAt(i);
                // The bonus for a flagged tile comes on top of the dora bonus, so a flagged tile
                // that is also dora gets both.
                if (t.IsFlagged())
                    AddValue(yakuList, i, 50);
                if (yaku.IsDoraPai(t))
                {
                    const int held = ctrl.m_Tally.GetCount(t);
                    // Pairs and triplets of dora are held more firmly: each copy gains 50 when
                    // alone, 100 in a pair and 150 from three on.
                    AddValue(yakuList, i, held >= 3 ? 150 : 50 * held);
                }
                else if (t.IsNumberTile())
                {
                    // The start value 9 is larger than any distance within a suit, so it stands
                    // for no dora in this suit. Only distances 1 and 2 earn a bonus, as only those
                    // tiles can share a run with the dora.
                    int nearest = 9;
                    for (int d = 0; d < yaku.GetDoraCount(); ++d)
                    {
                        const CPai dora = yaku.GetDoraPai(d);
                        if (dora.IsNumberTile() && dora.GetSuit() == t.GetSuit())
                            nearest = std::min(nearest, std::abs(dora.GetNumber() - t.GetNumber()));
                    }
                    if (nearest == 1)
                        AddValue(yakuList, i, 25);
                    else if (nearest == 2)
                        AddValue(yakuList, i, 15);
                }
            }
        }
        else if (id == kYakuIdNagashi)
        {
            // Nagashi is built from terminal and honour discards, so these tiles lose value and go
            // first. At 5 han and 20 percent each drops by 100.
            for (int i = 0; i < yakuList.GetCount(); ++i)
                if (yakuList.GetAt(i).IsYaochu())
                    AddValue(yakuList, i, -y->GetHan() * p);
        }
    }
    return yakuList;
}

// 15: the shape and yaku values weighed against each other by the character's balance.
CPaiScoreList CThink::CombineShapeAndYaku(DiscardTurn& turn, CPaiScoreList& yakuList)
{
    // Shape values are low for tiles to let go and yaku values high for tiles to keep, so both can
    // be blended on one scale where the lowest goes first.
    CPaiScoreList& shape = turn.shape;
    shape.SortByScore(true);
    yakuList.SortByScore(true);
    const int e = turn.ctrlSeat.GetYakuVsTenpai();
    CPaiScoreList combined;
    for (int i = 0; i < yakuList.GetCount(); ++i)
    {
        const CPaiScore& entry = yakuList.GetAt(i);
        const int j = shape.Find(entry);
        // A tile the shape list left out belongs to a block set aside. It gets 200, well above
        // ordinary shape values, and so needs a strong reason to be discarded.
        const int a = j >= 0 ? shape.GetAt(j).GetValue() : 200;
        // The second factor is negative while the balance is below 10, so the yaku value is then
        // really added. At balance 0 both count alike, at 10 only shape does. A shape of 40, a
        // yaku value of 20 and a balance of 5 give 600 + 100 = 700, which becomes 35 below.
        combined.Append(entry.GetPai(), Wrap16(a * (e + 10) - entry.GetValue() * (e - 10)));
    }
    // Sorting comes before the division by 20, so values that become equal by rounding keep their
    // finer order in this list.
    combined.SortByScore(true);
    for (int i = 0; i < combined.GetCount(); ++i)
        combined.SetValueAt(i, combined.GetAt(i).GetValue() / 20);
    return combined;
}

// 16: the discard among the combined values: the tiles within the tolerance the defence mode
// sets, then, unless the seat pushes, the one safest against the watched seats. `mode` receives
// the defence mode.
CPai CThink::PickDiscard(DiscardTurn& turn, const CPaiScoreList& combined, int& mode)
{
    const IThinkTable& table = turn.table;
    const IThinkPlay& play = turn.play;
    const CSeatCtrl& ctrl = turn.ctrl;
    const ThinkSettings& settings = turn.settings;
    const int own = turn.own;
    // The masks and the watch list are refreshed here, before the safety sums in
    // SafestFinalCandidate and the remark that both depend on them.
    BuildSeatMasks(table);
    BuildWatchList(table);
    mode = play.GetDefenceMode();
    // This member holds a seat wind, not a seat index. The own wind means that no single opponent
    // explains the discard, which is how DiscardRemark reads it.
    m_nRemarkSeat = turn.seatWind;
    int tolerance = 0;
    // Mode 2 lets nearly every value through, so that safety decides. Mode 1 keeps the tolerance
    // at 0 and later skips the safety search. Mode 0 follows the threat: a threat of 60 with a
    // caution of 5 gives 30 + 10 = 40.
    if (mode == 2)
        tolerance = 10000;
    else if (mode == 0)
    {
        tolerance = std::max(0, GetMaxOpponentThreat() / 2 + 2 * settings.CautionLevel);
        bool ippatsu = false;
        for (int s = 0; s < turn.seats; ++s)
            ippatsu =
                ippatsu || (s != own && table.IsIppatsuChance(s) && turn.yaku.IsEnabled(kYakuIdIppatsu));
        // Added once however many seats have an ippatsu chance. At defence level 2 the tolerance
        // of 40 becomes 50.
        if (ippatsu)
            tolerance += 5 * play.GetDefenceLevel();
    }
    // A seat that has declared riichi discards only a tile that keeps the hand tenpai.
    CTehai forbidden = play.GetForbiddenDiscards();
    const CTehai& prepared = play.GetTenpaiDiscards();
    // The list is a copy, so the tiles added here bind this decision alone and leave the play's
    // own list untouched.
    if (turn.riichiState == 1)
        for (int i = 0; i < ctrl.GetPaiCount(); ++i)
        {
            const CPai t = ctrl.GetPaiAt(i);
            if (prepared.Find(t) < 0 && forbidden.Find(t) < 0)
                forbidden.Append(t);
        }
    FillFinalCandidates(turn, combined, forbidden, mode, tolerance);
    // The candidate list is empty only if there were no combined values; the first tile of the
    // hand then stands in.
    const CPai chosen = m_FinalCand.GetCount() > 0 ? m_FinalCand.GetAt(0).GetPai() : ctrl.GetPaiAt(0);
    if (mode != 1 && m_FinalCand.GetCount() > 0)
        return SafestFinalCandidate(turn, forbidden, mode, chosen);
    return chosen;
}

// The final candidates: the combined values within the tolerance (widened to the lowest value up
// to twice), each adjusted for the dealer's river, four winds, the character's records, a
// just-discarded honour and the next seat's flush.
void CThink::FillFinalCandidates(DiscardTurn& turn, const CPaiScoreList& combined, const CTehai& forbidden,
                                 int mode, int tolerance)
{
    const IThinkTable& table = turn.table;
    const IThinkPlay& play = turn.play;
    const CSeatCtrl& ctrl = turn.ctrl;
    const CYakuTable& yaku = turn.yaku;
    const ThinkSettings& settings = turn.settings;
    const int own = turn.own;
    const int seats = turn.seats;
    const int seatWind = turn.seatWind;
    const int roundWind = turn.roundWind;
    const int discards = table.GetKawa(own).GetCount();
    const CPai opener = play.GetFirstDiscard();
    const int dealer = table.GetDealer();
    // The zero test protects the remainder operation when the table reports no seats.
    const int nextSeat = seats > 0 ? (table.GetTurnSeat() + 1) % seats : 0;
    for (int pass = 0; pass < 3; ++pass)
    {
        // The list is rebuilt from the combined values in each pass, so the adjustments below are
        // applied once and do not pile up as the tolerance widens.
        m_FinalCand.Clear();
        KindFlags taken{};
        for (int i = 0; i < combined.GetCount(); ++i)
        {
            const CPaiScore& c = combined.GetAt(i);
            const int k = c.GetKind();
            // The list is ascending, so the first copy of a kind carries its lowest value and the
            // others are dropped. The tolerance is compared with the value before any adjustment.
            if (k >= kPaiKinds || taken[static_cast<std::size_t>(k)] || forbidden.Find(c) >= 0 ||
                turn.IsOpenRiichiWait(c) || c.GetValue() > tolerance)
                continue;
            taken[static_cast<std::size_t>(k)] = true;
            m_FinalCand.Append(c.GetPai(), c.GetValue());
        }
        if (m_FinalCand.GetCount() == 0 && combined.GetCount() > 0)
        {
            // Nothing within the tolerance: the lowest tile the seat may discard, one that is
            // no open-riichi wait when there is such.
            int pick = -1;
            for (int i = 0; i < combined.GetCount() && pick < 0; ++i)
                if (forbidden.Find(combined.GetAt(i)) < 0 && !turn.IsOpenRiichiWait(combined.GetAt(i)))
                    pick = i;
            for (int i = 0; i < combined.GetCount() && pick < 0; ++i)
                if (forbidden.Find(combined.GetAt(i)) < 0)
                    pick = i;
            // With every tile forbidden the lowest one is used all the same, so the candidates are
            // never empty while there are combined values.
            if (pick < 0)
                pick = 0;
            m_FinalCand.Append(combined.GetAt(pick).GetPai(), combined.GetAt(pick).GetValue());
        }

        for (int i = 0; i < m_FinalCand.GetCount(); ++i)
        {
            const CPai t = m_FinalCand.GetAt(i);
            // Adding to a value holds a tile back. While the seat pushes, a tile already in the
            // dealer's river is saved for later: at caution 5 it rises by 10. The two fast plans
            // skip this.
            if (mode == 1 && m_nPlan != kPlanFastNear && m_nPlan != kPlanFastTenpai)
            {
                if (dealer != own && dealer >= 0 && dealer < seats &&
                    table.GetKawa(dealer).GetTally().GetCount(t) > 0)
                    AddValue(m_FinalCand, i, 2 * settings.CautionLevel);
                else if (t.IsAnyWind() && !t.IsWind(roundWind) &&
                         m_Seat[static_cast<std::size_t>(own & 3)].m_nThreat / 10 < settings.CautionLevel)
                    AddValue(m_FinalCand, i, 2 * settings.CautionLevel);
            }
            if (play.IsFourWindsPossible() && t.IsAnyWind())
            {
                // A poor hand, more than four from tenpai or valued under 40, welcomes the
                // four-winds draw and gets a negative sign, which speeds the discard. A better
                // hand gets the opposite.
                const int g = ctrl.m_nShanten > 4 || ctrl.m_nValueEstimate < 40 ? -100 : 100;
                // North acts last in the first round and its tile completes the draw, so its
                // change is a hundred times larger, 10000 either way, and outweighs ordinary
                // values.
                const int l = seatWind == 3 ? 100 * g : g;
                const int held = ctrl.m_Tally.GetCount(t);
                // East opens and has no tile to match, so any wind it holds at most once will do.
                // The others must match the opening wind, and only with a single copy, so that no
                // pair is broken.
                if (seatWind != 0)
                {
                    if (!opener.IsNone() && opener.IsSame(t) && held == 1)
                        AddValue(m_FinalCand, i, l);
                }
                else if (held <= 1)
                    AddValue(m_FinalCand, i, l);
            }
            if (!play.UsesOwnSettings())
            {
                const int cls = t.GetCenterWeight(roundWind, seatWind);
                // This applies to the opening discard only: the rate recorded for the tile's class
                // is subtracted, so classes the character often opens with go earlier.
                if (discards == 0)
                    AddValue(m_FinalCand, i, -play.GetFirstDiscardRate(cls));
                if (yaku.IsDoraPai(t))
                {
                    // The record is in hundredths of a discard. After 6 discards, a record of 650
                    // is 50 away and gives -10, one of 750 gives -5, and one of 800 gives nothing.
                    const int gap = std::abs(discards * 100 - play.GetDoraDiscardStat(cls));
                    if (gap < 100)
                        AddValue(m_FinalCand, i, -10);
                    else if (gap < 200)
                        AddValue(m_FinalCand, i, -5);
                }
            }
            // On the own turn the table's latest discard is always another seat's.
            const CPai latest = table.GetLatestDiscard();
            // Follows an honour that has just been discarded, while it is still the only copy in
            // view. Pairs are left alone by the limit of one copy held, and so is the seat's own
            // wind.
            if (t.IsHonour() && !latest.IsNone() && latest.IsSame(t) && !t.IsWind(seatWind) &&
                table.GetUnseenCount(t.GetKind()) == 3 && ctrl.m_Tally.GetCount(t) <= 1)
                AddValue(m_FinalCand, i, -10);
            if (nextSeat != own && yaku.IsEnabled(kYakuIdHonitsu))
            {
                const CThinkSeat& next = m_Seat[static_cast<std::size_t>(nextSeat & 3)];
                const int g = next.m_Levels[kYakuIdHonitsu].GetLevel();
                const int safety = next.GetSafety(t.GetKind());
                // The next seat's flush level holds back tiles it could use, but only those not
                // already safe against it. Level 4 with a safety of -20 raises the tile by 60.
                if (g >= 3 && (t.IsHonour() || t.GetSuit() == next.m_nSuspectedSuit) && safety < 1)
                    AddValue(m_FinalCand, i, 10 * g - safety);
            }
        }
        m_FinalCand.SortByScore(true);
        const int lowest = m_FinalCand.GetCount() > 0 ? m_FinalCand.GetAt(0).GetValue() : 0;
        // The pass stands if the lowest value is within twice the tolerance. With 20, a lowest of
        // 35 is accepted, while 50 becomes the new tolerance and lets more tiles in. The third
        // pass is final, which bounds the loop.
        if (std::max(0, 2 * tolerance) >= lowest || pass == 2)
            break;
        tolerance = lowest;
    }
}

// The final candidate safest against the watched seats together, else the safest for one watched
// seat after another; `chosen` (the lowest value) when none is safe enough.
CPai CThink::SafestFinalCandidate(DiscardTurn& turn, const CTehai& forbidden, int mode, CPai chosen)
{
    // Expects m_FinalCand sorted by ascending value and not empty, as PickDiscard ensures. The
    // common safety of all watched seats is tried first, then single seats, then the best
    // compromise found on the way.
    const IThinkTable& table = turn.table;
    const int seatWind = turn.seatWind;
    // The safest entry against all watched seats together.
    int bestSum = -100000;
    CPai best;
    for (int i = 0; i < m_FinalCand.GetCount(); ++i)
    {
        const CPaiScore& c = m_FinalCand.GetAt(i);
        // Entries pushed beyond 10000 either way, as the four-winds rule can do, are left out of
        // the safety comparison.
        if (c.GetValue() < -10000 || c.GetValue() > 10000 || forbidden.Find(c) >= 0)
            continue;
        const int sum = SumWatchedSafety(c);
        const int bestValue = best.IsNone() ? 0 : m_FinalCand.GetAt(m_FinalCand.Find(best)).GetValue();
        bool replace = false;
        if (best.IsNone())
            replace = true;
        else if (bestSum > 99)
            replace = sum > 99 && c.GetValue() <= bestValue;
        else
            replace = sum > bestSum || (sum == bestSum && c.GetValue() <= bestValue);
        if (replace)
        {
            bestSum = sum;
            best = c.GetPai();
        }
    }
    const int enough = mode == 2 ? 100 : 10;
    // Accepting the common choice leaves m_nRemarkSeat at the own wind, so the remark looks for
    // reasons that hold against the table as a whole.
    if (!best.IsNone() && bestSum > enough)
        chosen = best;
    else
    {
        // The common best is carried on as the tile to beat, unless its sum is under -9999. The
        // value -100000 marks that there is none.
        int keptSafety = best.IsNone() || bestSum < -9999 ? -100000 : bestSum;
        CPai kept = keptSafety > -100000 ? best : CPai();
        int keptWind = seatWind;
        bool done = false;
        // Seats are tried in watch-list order and the first with a safe enough tile ends the
        // search, so that order is a ranking of whom to defend against.
        for (int w = 0; w < m_nWatchCount && !done; ++w)
        {
            const int s = m_nWatch[static_cast<std::size_t>(w)];
            CPai tile;
            const int safety = PickSafestForSeat(m_Seat[static_cast<std::size_t>(s & 3)], m_FinalCand, tile,
                                                 forbidden, 10000, -10000);
            if (!tile.IsNone() && safety > enough)
            {
                chosen = tile;
                // Records the seat the choice was made against, so that DiscardRemark explains the
                // tile by that opponent.
                m_nRemarkSeat = table.GetSeatWind(s);
                done = true;
            }
            else if (!tile.IsNone() && safety > keptSafety)
            {
                keptSafety = safety;
                kept = tile;
                keptWind = table.GetSeatWind(s);
            }
        }
        if (!done)
        {
            // No tile passed the limit: the safest found so far is taken, or the lowest value if
            // none was kept.
            chosen = kept.IsNone() ? m_FinalCand.GetAt(0).GetPai() : kept;
            m_nRemarkSeat = keptWind;
        }
    }
    return chosen;
}

// 18: the hand left after the discard sets the target yaku and the expected shanten; false when
// the chosen tile is not in the hand.
bool CThink::SetTargetAfterDiscard(DiscardTurn& turn, bool reanalyse)
{
    const CSeatCtrl& ctrl = turn.ctrl;
    const IThinkTable& table = turn.table;
    // A prepared candidate already models the hand without this tile and saves a second analysis.
    // A missing candidate, or a request to reanalyse, leads to a new one.
    CSeatCtrlWait* cand = turn.play.GetPreparedCandidate(m_ResultPai);
    if (cand == nullptr || reanalyse)
    {
        const int index = ctrl.m_Tehai.Find(m_ResultPai);
        // Returning here leaves the target yaku and the expected shanten as they were.
        if (index < 0)
            return false;
        // The new waiting hand leaves out the tile at `index`. It must be analysed before its
        // levels and shanten are read.
        CSeatCtrlWait after(ctrl, index);
        after.Analyze(turn.ctrlSeat, turn.ctrlTable, CSeatCtrl::kAllSuits, true, false);
        SelectTargetYaku(after.GetLevels(), after, table);
        m_nExpectedShanten = after.m_nShanten;
    }
    else
    {
        SelectTargetYaku(cand->GetLevels(), *cand, table);
        m_nExpectedShanten = cand->m_nShanten;
    }
    return true;
}

// 19: a concealed or added kan of the chosen tile instead of the discard.
void CThink::ConsiderKanInstead(DiscardTurn& turn)
{
    // The tile stays in m_ResultPai and is also put in m_KanPai. Choosing a kan cancels a riichi
    // settled earlier in the same decision.
    const CSeatCtrl& ctrl = turn.ctrl;
    const IThinkPlay& play = turn.play;
    // Four copies in the tally allow a concealed kan. The count is tested first, so KanCheck runs
    // only for a kan that can be made.
    if (ctrl.m_Tally.GetCount(m_ResultPai) >= 4 && KanCheck(ctrl, play))
    {
        m_KanPai.Append(m_ResultPai);
        m_bRiichiChosen = 0;
        m_nChosenAction = kThinkKan;
    }
    else if (ctrl.m_Naki.GetCount() > 0)
    {
        for (int i = 0; i < ctrl.m_Naki.GetCount(); ++i)
        {
            const CMentsu& m = ctrl.m_Naki.GetAt(i);
            // A called triplet of the same kind allows an added kan. The loop ends at the match,
            // so the tile is appended once.
            if (m.GetKind() == kFormKoutsu && m.GetTileKind() == m_ResultPai.GetKind() &&
                KanCheck(ctrl, play))
            {
                m_KanPai.Append(m_ResultPai);
                m_bRiichiChosen = 0;
                m_nChosenAction = kThinkKan;
                break;
            }
        }
    }
}

// Marks reasons that do not depend on one opponent, so they go to all seats and RemarkOf can find
// them under the own seat. The early returns keep weaker reasons from being added to a stronger
// one.
void CThink::MarkRemarkReasonsForAll(const IThinkTable& table, const CPai& tile)
{
    const ThinkSettings& settings = table.GetSettings();
    const int own = table.GetOwnSeat();
    const int kind = tile.GetKind();
    const CPai latest = table.GetLatestDiscard();
    if (settings.HasSwitch(0) && !latest.IsNone() && latest.IsSame(tile))
    {
        MarkAllSeats(0, true);
        return;
    }
    const int unseen = table.GetUnseenCount(kind);
    // Tiles in the own hand still count as unseen, so 1 means the tile being discarded is the last
    // copy. For an honour that settles the matter, while a number tile goes on to the wall test.
    if (unseen == 1)
    {
        MarkAllSeats(tile.IsHonour() ? 2 : 4, true);
        if (tile.IsHonour())
            return;
    }
    else if (unseen == 2 && tile.IsHonour())
        MarkAllSeats(3, true);
    if (tile.IsNumberTile() && settings.ReadKabe > 0)
    {
        const CSeatCtrl* ctrl = table.GetController(own);
        // Copies of a rank that are neither visible nor in the own hand, and so may be with the
        // others. Ranks outside the suit answer 0, which makes the edge of a suit act like a
        // used-up rank.
        const auto n = [&](int r)
        {
            if (r < 0 || r > 8)
                return 0;
            const int k = tile.GetSuit() * 9 + r;
            const int held = ctrl != nullptr ? ctrl->m_Tally.GetKindCount(k) : 0;
            return table.GetUnseenCount(k) - held;
        };
        const int r = tile.GetNumber();
        const int a = n(r - 2), b = n(r - 1), c = n(r + 1), d = n(r + 2);
        // A run wait on the tile needs both tiles of one of the pairs a-b, b-c or c-d. The test is
        // true just when each pair lacks a tile. For a 1, a and b are 0 from the start, so using
        // up either the 2 or the 3 is enough.
        if ((a < 1 && c < 1) || (b < 1 && (c < 1 || d < 1)))
        {
            // With run waits excluded, only a pair or single wait is left, and that needs further
            // copies of the tile. None elsewhere is the stronger reason, one elsewhere the weaker;
            // two or more give no mark.
            const int elsewhere = n(r);
            if (elsewhere < 1)
                MarkAllSeats(1, true);
            else if (elsewhere == 1)
                MarkAllSeats(3, true);
        }
    }
}

// Marks the reasons that hold against seat `s` alone. Most readings need the matching character
// setting above 0, and yaku readings also need the yaku enabled. The first two reasons end the
// search, as a ron on the tile is then not expected.
void CThink::MarkRemarkReasonsAgainst(int s, const IThinkTable& table, const CPai& tile)
{
    const ThinkSettings& settings = table.GetSettings();
    const CYakuTable& yaku = table.GetYakuTable();
    const int kind = tile.GetKind();
    const auto mark = [&](int flag) { SetSituation(s, flag, true); };
    if (settings.HasSwitch(1) && table.IsFuritenPai(s, tile))
    {
        mark(5);
        return;
    }
    if (settings.HasSwitch(2) && table.IsDiscardedSinceLastOf(s, kind))
    {
        mark(6);
        return;
    }
    const CThinkSeat& r = m_Seat[static_cast<std::size_t>(s & 3)];
    const auto estimated = [&](int id)
    {
        for (int i = 0; i < r.m_Estimates.GetCount(); ++i)
            if (r.m_Estimates.GetAt(i).m_bID == id)
                return true;
        return false;
    };
    if (settings.ReadFlush > 0 && yaku.IsEnabled(kYakuIdHonitsu) && estimated(kYakuIdHonitsu))
    {
        // The suspected suit is refreshed in the seat's record even when the tile gets no mark, so
        // this method changes more than the flags.
        m_Seat[static_cast<std::size_t>(s & 3)].m_nSuspectedSuit = table.GetFlushSuitGuess(s);
        if (tile.IsNumberTile() && tile.GetSuit() != m_Seat[static_cast<std::size_t>(s & 3)].m_nSuspectedSuit)
            mark(9);
    }
    if (settings.ReadTanyao > 0 && yaku.IsEnabled(kYakuIdTanyao) && estimated(kYakuIdTanyao) &&
        tile.IsYaochu())
        mark(8);
    // Ranks 3 to 5 are the 4, 5 and 6, which fit no block of a chanta hand.
    if (settings.ReadChanta > 0 && yaku.IsEnabled(kYakuIdChanta) && estimated(kYakuIdChanta) &&
        tile.IsNumberTile() && tile.GetNumber() >= 3 && tile.GetNumber() <= 5)
        mark(10);
    if (settings.ReadYakuman > 0 && yaku.IsEnabled(kYakuIdKokushi))
    {
        // When kokushi is not expected of the seat, a scarce tile is a reason in itself: only a
        // kokushi could still win on the last copy of an honour.
        if (!estimated(kYakuIdKokushi))
        {
            const int unseen = table.GetUnseenCount(kind);
            if (unseen == 1)
                mark(tile.IsHonour() ? 2 : 4);
            else if (unseen == 2 && tile.IsHonour())
                mark(3);
        }
        else if (tile.IsYaochu())
            mark(11);
    }
    const bool inRiichi = table.GetRiichiState(s) == 2;
    // A run wait reasons by suji only, so the test is dropped for a seat expected to hold seven
    // pairs, whose wait is a single tile.
    if (inRiichi && tile.IsNumberTile() && settings.ReadSuji > 0 && !estimated(kYakuIdChiitoitsu))
    {
        const int rank = tile.GetNumber();
        const int suit = tile.GetSuit();
        const auto furitenRank = [&](int k) { return table.IsFuritenPai(s, CPai(suit, k, false)); };
        // Outer ranks have one two-sided partner, three steps inward. The middle ranks 3 to 5 have
        // two and need both: a 5 (rank 4) needs the 2 and the 8, while a 2 (rank 1) needs just the
        // 5.
        const bool suji = rank <= 2   ? furitenRank(rank + 3)
                          : rank >= 6 ? furitenRank(rank - 3)
                                      : furitenRank(rank - 3) && furitenRank(rank + 3);
        if (suji)
            mark(7);
    }
    if (inRiichi && settings.ReadSpecial > 0)
    {
        const CKawa& kawa = table.GetKawa(s);
        if (kawa.EarlyInnerCovers(tile))
            mark(12);
        // RemarkOf reads flags 0 to 13, so this mark and the next stay as records and choose no
        // remark.
        if (kawa.IsTrapTile(tile))
            mark(14);
        if (kawa.IsSujiPairTile(tile))
            mark(15);
    }
}

// Flags 0-11 of a record give the remarks 7-18, 12 and 13 give 20; none gives 19.
int CThink::RemarkOf(int seat) const
{
    // The lowest flag set wins, so the numbering of the flags is also their priority. With 5 and 9
    // both set the answer is 12.
    for (int f = 0; f <= 13; ++f)
        if (TestSituation(seat, f))
            return f <= 11 ? 7 + f : 20;
    return 19;
}

// Uses the state left by PickDiscard: m_nRemarkSeat says whether the tile was chosen against the
// table or against one seat. It also writes situation flags, and may move m_nRemarkSeat to the
// seat that gave the reason.
int CThink::DiscardRemark(const IThinkPlay& play, int mode)
{
    const IThinkTable& table = play.GetView();
    const int own = table.GetOwnSeat();
    const int seats = SeatLimit(table);
    const int ownWind = table.GetSeatWind(own);
    const CPai tile = m_ResultPai;
    const int kind = tile.GetKind();
    if (kind >= kPaiKinds)
        return kNoAdvice;

    if (m_nRemarkSeat == ownWind)
    {
        // A pushing seat, or a tile that is not safe against some watched seat, has no safety to
        // explain. The four-winds case is looked at first, then the remark falls back to 6 or 19.
        if (mode == 1 || MinWatchedSafety(tile) < 10)
        {
            const CPai opener = play.GetFirstDiscard();
            if (play.IsFourWindsPossible() && !opener.IsNone() && opener.IsAnyWind() && opener.IsSame(tile))
            {
                SetSituation(own, 13, true);
                return ownWind == 0 ? 6 : ownWind == 3 ? 21 : 22;
            }
            return mode == 1 ? 6 : 19;
        }
        MarkRemarkReasonsForAll(table, tile);
        int remark = RemarkOf(own);
        // 19 means that no general reason was found. The watched seats are then tried in order,
        // and the first with a reason of its own becomes the seat the remark speaks of.
        if (remark == 19)
            for (int w = 0; w < m_nWatchCount; ++w)
            {
                const int s = m_nWatch[static_cast<std::size_t>(w)];
                MarkRemarkReasonsAgainst(s, table, tile);
                const int r = RemarkOf(s);
                if (r != 19)
                {
                    m_nRemarkSeat = table.GetSeatWind(s);
                    return r;
                }
            }
        return remark;
    }
    // Turns the stored wind back into a seat index. The own seat remains if no seat has that wind.
    int seat = own;
    for (int s = 0; s < seats; ++s)
        if (table.GetSeatWind(s) == m_nRemarkSeat)
            seat = s;
    MarkRemarkReasonsAgainst(seat, table, tile);
    return RemarkOf(seat);
}

// Needs no tile values, only the safety numbers: the sum over the watched seats first, then the
// weighted safety, then the drawn tile. Answers an index into the hand, or -1 if each tile is
// empty or forbidden.
int CThink::PickFallbackDiscard(const CSeatCtrl& ctrl, const CTehai& forbidden) const
{
    int best = -1;
    int bestSum = 0;
    int bestWeighted = 0;
    // An added index beyond the hand falls back to the last tile, so the tie rule below still has
    // a tile to prefer.
    const int drawn = ctrl.m_bAddedIndex < ctrl.GetPaiCount() ? ctrl.m_bAddedIndex : ctrl.GetPaiCount() - 1;
    for (int i = 0; i < ctrl.GetPaiCount(); ++i)
    {
        const CPai t = ctrl.GetPaiAt(i);
        if (t.IsNone() || forbidden.Find(t) >= 0)
            continue;
        // With nobody watched all sums are 0, and the weighted safety alone decides.
        const int sum = m_nWatchCount > 0 ? SumWatchedSafety(t) : 0;
        const int weighted = GetWeightedSafety(t);
        // On a full tie the earlier tile stays, except that the drawn tile replaces it.
        const bool better = best < 0 || sum > bestSum || (sum == bestSum && weighted > bestWeighted) ||
                            (sum == bestSum && weighted == bestWeighted && i == drawn);
        if (better)
        {
            best = i;
            bestSum = sum;
            bestWeighted = weighted;
        }
    }
    return best;
}
