/*
 * Works out what a mahjong player may do at each moment, and what the computer does with that
 * choice. GetTurnOptions returns a bit mask of legal actions and, on the way, fills the kan, pon
 * and chi candidates that later steps read. The thinking entry points have m_pThink weigh the
 * position and keep its choice; DecideTurnAction and DecideCall then match that stored choice
 * against the mask and write an action, a tile and advice codes. So the options and the thinking
 * must both belong to the current tile before a decision is asked for. m_bRonBarred is shared by
 * the option and thinking paths: once either sets it, both skip the ron check.
 */
#include "game/CandWait.h"
#include "game/Player.h"
#include "game/Taku.h"
#include "rules/Mentsu.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"
#include "rules/YakuTable.h"

#include <algorithm>

namespace
{
constexpr int kSuitAll = CSeatCtrl::kAllSuits;

// Fallback advice codes when the thinking leaves none.
constexpr int kAdviceKan = 39;
constexpr int kAdviceNoKan = 48;
constexpr int kAdvicePon = 55;
constexpr int kAdviceNoPon = 65;
constexpr int kAdviceChi = 69;
constexpr int kAdviceNoChi = 78;
constexpr int kAdviceDama = 96;
constexpr int kAdviceRiichi = 114;
// Unlike the codes above, this is no fallback: DecideCall reports it directly when the discard is
// one of the hand's waits but ron is barred.
constexpr int kAdviceBarred = 125;

// Works on a copy, so the controller's own levels stay as they are while each entry is written
// back through its setter.
CYakuLevels NormalizedLevels(const CYakuLevels& levels)
{
    CYakuLevels out = levels;
    for (CProbLevel& l : out)
        l.SetLevel(l.GetLevel());
    return out;
}

// Lets callers pass null for results they don't want.
void Set(int* out, int value)
{
    if (out != nullptr)
        *out = value;
}
} // namespace

// ---- turn and claim options

int CPlayer::GetTurnOptions(int type, int seats, int wallLeft, CTaku* taku, int winRule, bool kanAfterCall,
                            int /*reserved*/, const CPai* tile, int callKind)
{
    // Two bits have a double meaning that depends on type: kOptionPonOrRiichi is riichi on the own
    // turn and pon on a discard, and kOptionChiOrAbort is the nine-terminals abort or chi in the
    // same way. Asking is not free of side effects, since the candidate counts and m_bRonBarred
    // may change.
    if (!m_pCtrl || taku == nullptr)
        return 0;
    const bool wallEmpty = wallLeft <= 0;
    int options = 0;
    int whyNot = 0;
    switch (type)
    {
    case kAskOwnTurn:
    {
        // The candidates are recomputed even when the wall is empty; only the option bit is held
        // back then.
        ComputeKanCandidates(kNoPaiKind);
        if (!wallEmpty && m_nKanCount > 0)
            options |= kOptionKan;
        const int points = m_Wallet.GetTotal();
        // Riichi needs at least one wall tile per seat. The two point tests work together: 1100
        // points pass both, exactly 1000 needs the at-1000 rule, and 900 needs both table rules.
        const bool riichiPossible = wallLeft >= seats && (points > 1000 || taku->IsRiichiAt1000Allowed()) &&
                                    (points >= 1000 || taku->IsRiichiBelow1000Allowed()) &&
                                    taku->GetYakuTable().IsRiichiEnabled();
        if (riichiPossible)
        {
            // A riichi already declared is not offered again. This branch prepares the waits for
            // the discard that goes with it.
            if (m_nReach == kReachDeclared)
            {
                if (m_bCandReady == 0)
                {
                    // The order matters: the hand is evaluated before its discard candidates are
                    // worked out, and the thinking comes last. Passing true for decided makes
                    // RunTurnThinking skip its win check.
                    Evaluate(taku);
                    ComputeDiscardCandidates(taku->IsKaraten() ? 1 : 0, taku);
                    RunTurnThinking(taku, true, 0);
                }
                BuildWaitLists(taku);
            }
            else if (m_nReach == kReachNone && m_pCtrl->CanRiichi(m_CtrlView) &&
                     (taku->IsFreeRiichiDiscard() || m_pCtrl->m_nShanten != 0 || !m_TenpaiDiscards.IsEmpty()))
                options |= kOptionPonOrRiichi;
        }
        if (!taku->IsCallMade() && CanNineTerminalsAbort())
            options |= kOptionChiOrAbort;
        // With riichi just declared the tsumo test is skipped, so no win is offered between the
        // declaration and its discard.
        if (m_nReach == kReachDeclared)
            return options;
        if (m_pCtrl->CanTsumo(winRule, taku->CtrlView(), &whyNot))
            options |= kOptionWin;
        return options;
    }
    case kAskAfterCall:
        // Cleared first, so that candidates from an earlier query don't survive when no kan is
        // allowed here. No win is tested in this case, as a call draws no tile.
        m_nKanCount = 0;
        if (kanAfterCall && !wallEmpty)
        {
            ComputeKanCandidates(callKind == kActionPon && tile != nullptr ? tile->GetKind() : kNoPaiKind);
            if (m_nKanCount > 0)
                options |= kOptionKan;
        }
        return options;
    case kAskAfterOpenKan:
        ComputeKanCandidates(kNoPaiKind);
        if (!wallEmpty && m_nKanCount > 0)
            options |= kOptionKan;
        if (m_pCtrl->CanTsumo(winRule, taku->CtrlView(), &whyNot))
            options |= kOptionWin;
        return options;
    case kAskRobAnkan:
    case kAskRobKakan:
    case kAskRobMinkan:
    {
        // Robbing a kan: 5 a concealed kan, 6 an added kan, 7 an open kan,
        // in the order of the table's turn contexts.
        if (m_bRonBarred != 0 || tile == nullptr)
            return 0;
        // The offset maps the question onto the turn context, so the three kAskRob codes must stay
        // consecutive and in the same order as the contexts starting at kTurnAfterAnkan.
        const int robbed = kTurnAfterAnkan + (type - kAskRobAnkan);
        const int result = m_pCtrl->CheckRon(robbed, *tile, winRule, m_CtrlView, taku->CtrlView(), &whyNot);
        if (result == 0)
            return kOptionWin;
        // Result 0 is a legal ron and 2 bars the player from further ron checks. Any other result
        // only denies this tile.
        if (result == 2)
            m_bRonBarred = 1;
        return 0;
    }
    case kAskDiscard:
    case kAskDiscardFromLeft:
    {
        // Reset before the null check, so a query without a tile can't leave the pon and chi
        // offers of an earlier discard standing.
        m_nPonOption = 0;
        m_nChiCount = 0;
        if (tile == nullptr)
            return 0;
        // The bar affects ron alone; kan, pon and chi are still examined below.
        if (m_bRonBarred == 0)
        {
            const int result = m_pCtrl->CheckRon(0, *tile, winRule, m_CtrlView, taku->CtrlView(), &whyNot);
            if (result == 0)
                options |= kOptionWin;
            else if (result == 2)
                m_bRonBarred = 1;
        }
        // A hand in riichi is locked and an empty wall permits no more calls, so ron is the only
        // option that can remain.
        if (m_nReach == kReachInForce || wallEmpty)
            return options;
        if (m_pCtrl->CanMinkan(*tile))
            options |= kOptionKan;
        ComputePonOptions(*tile);
        if (m_nPonOption > 0)
        {
            // Each query that finds a pon reports the chance to the statistics, so asking twice
            // for one discard reports it twice.
            m_HandStats.OnPonChance(*this, *tile);
            options |= kOptionPonOrRiichi;
        }
        // Chi may be claimed only from the player on the left, which the caller signals through
        // type.
        if (type == kAskDiscardFromLeft)
        {
            ComputeChiOptions(*tile);
            if (m_nChiCount > 0)
                options |= kOptionChiOrAbort;
        }
        return options;
    }
    default:
        return 0;
    }
}

// Holds only on the player's first draw, and only while the hand has a turn controller; otherwise
// the pointer is null and the answer is false.
bool CPlayer::CanNineTerminalsAbort() const
{
    const CSeatCtrlTurn* turn = GetTurnCtrl();
    return m_nDrawCount == 1 && turn != nullptr && turn->CanAbortNineTerminals();
}

// ---- computer decisions

void CPlayer::DecideTurnAction(int* kind, int* open, CPai* tile, int* advice, int* noAdvice, int* target,
                               int* targetState, int* voice, int options, CTaku* taku)
{
    // Does not weigh the turn itself but reads the choice m_pThink already holds. Outputs get
    // defaults first, except advice and target, which keep the caller's values if there is no
    // controller.
    Set(noAdvice, kNoAdvice);
    Set(voice, kNoVoice);
    int state = 4;
    // On entry target names a seat by its wind, and it is read here before later branches
    // overwrite it with the seat a remark is about. State stays 4 when no seat is found.
    if (target != nullptr && *target < kNoRemarkSeat)
    {
        const int seat = taku->GetSeatOfWind(*target);
        if (seat >= 0)
            state = m_pThink->GetSuspectedSuit(seat);
    }
    Set(targetState, state);
    Set(kind, kActionDiscard);
    Set(open, 0);
    if (!m_pCtrl)
        return;

    // Holds the advice for the first option that was let go, in the order win, kan, riichi, and is
    // spoken with the discard if nothing else is chosen.
    int pending = kNoAdvice;
    if ((options & kOptionWin) != 0)
    {
        // With riichi in force the target yaku is selected afresh before the win choice and its
        // advice are read.
        if (m_nReach == kReachInForce)
            m_pThink->SelectTargetYaku(NormalizedLevels(m_pCtrl->m_Levels), m_pCtrl.get(), this, taku);
        if (m_pThink->IsWinChosen())
        {
            Set(kind, kActionTsumo);
            if (tile != nullptr)
                *tile = m_pThink->GetResultPai();
            Set(advice, m_pThink->GetWinAdvice());
            return;
        }
        pending = m_pThink->GetNoWinAdvice();
    }
    else if (m_pCtrl->m_nShanten == -1)
        Set(noAdvice, m_pThink->GetNoWinAdvice());

    int c = kNoAdvice;
    const int chosen = m_pThink->GetChosenAction();
    if ((options & kOptionKan) != 0)
    {
        c = chosen == kThinkKan ? AdviceOr(m_pThink->GetKanAdvice(), kAdviceKan)
                                : AdviceOr(m_pThink->GetNoKanAdvice(), kAdviceNoKan);
        // A chosen kan with no tile listed is not carried out; control goes on to the later
        // options and ends in a discard if none of them is taken.
        if (chosen == kThinkKan && !m_pThink->GetKanTiles().IsEmpty())
        {
            Set(kind, kActionKan);
            if (tile != nullptr)
                *tile = m_pThink->GetKanTiles().GetAt(0);
            Set(advice, c);
            Set(voice, m_pThink->GetVoice(kThinkKan));
            return;
        }
        if (pending == kNoAdvice)
            pending = c;
    }
    if ((options & kOptionPonOrRiichi) != 0)
    {
        // When riichi is not chosen, advice left in c by the kan step is kept, and the dama advice
        // is fetched only if there is none.
        if (chosen == kThinkRiichi)
            c = AdviceOr(m_pThink->GetRiichiAdvice(), kAdviceRiichi);
        else if (c == kNoAdvice)
            c = AdviceOr(m_pThink->GetDamaAdvice(), kAdviceDama);
        if (chosen == kThinkRiichi)
        {
            Set(kind, kActionRiichi);
            if (tile != nullptr)
                *tile = m_pThink->GetResultPai();
            Set(advice, c);
            Set(open, m_pThink->IsOpenRiichiChosen() ? 1 : 0);
            // Remembered so that later discards under riichi keep naming the same seat.
            m_nKeptTarget = m_pThink->GetRemarkSeat();
            Set(target, m_nKeptTarget);
            return;
        }
        if (pending == kNoAdvice)
            pending = c;
    }
    // The abort is taken only when chosen, and declining it leaves no advice behind.
    if ((options & kOptionChiOrAbort) != 0 && chosen == kThinkAbort)
    {
        Set(kind, kActionAbort);
        Set(advice, m_pThink->GetEmptyAdvice());
        return;
    }
    Set(kind, kActionDiscard);
    if (tile != nullptr)
        *tile = m_pThink->GetResultPai();
    // Advice on a declined option comes first. Without it, a player in riichi falls back from
    // riichi advice to riichi remark to kAdviceRiichi, and others get the ordinary discard remark.
    if (pending != kNoAdvice)
        Set(advice, pending);
    else if (m_nReach != kReachNone)
    {
        Set(advice,
            AdviceOr(AdviceOr(m_pThink->GetRiichiAdvice(), m_pThink->GetRiichiRemark()), kAdviceRiichi));
        Set(target, m_nKeptTarget);
    }
    else
    {
        Set(advice, m_pThink->GetDiscardRemark());
        Set(target, m_pThink->GetRemarkSeat());
    }
}

void CPlayer::DecideCall(int* kind, int* option, int* advice, int* barredAdvice, int* /*reserved*/, int* four,
                         int* voice, int options, const CPai* tile, int discarder, int /*turnSeat*/,
                         int /*seats*/, CTaku* taku)
{
    // Options are tried in the order win, kan, pon, chi, and the first one both offered and chosen
    // returns at once. The defaults set here describe a pass.
    Set(four, 4);
    Set(voice, kNoVoice);
    Set(kind, kActionNone);
    Set(option, 0);
    Set(advice, kNoAdvice);
    Set(barredAdvice, kNoAdvice);
    if (!m_pCtrl || tile == nullptr)
        return;
    const bool isWait = m_pCtrl->IsWaiting() && m_pCtrl->GetWaits().Find(*tile) >= 0;
    // The caller learns why a waiting hand stays silent on its own winning tile.
    if (isWait && m_bRonBarred != 0)
        Set(barredAdvice, kAdviceBarred);
    // Gives the discarder's distance in turn order; adding 4 keeps it from going negative. For
    // seat 3 and discarder 0 it is (0 - 3 + 4) % 4 = 1.
    const int relation = (discarder - m_nSeatIndex + 4) % 4;
    int a = kNoAdvice;

    // The hand after a call, evaluated, chooses the target yaku the advice
    // speaks of.
    const auto evaluateAfter = [&](std::unique_ptr<CSeatCtrl> after)
    {
        // Analysis has to come first, because the levels passed on in the next step are read from
        // the analysed hand. The trial hand is owned by this call and destroyed when it ends.
        after->Analyze(m_CtrlView, taku->CtrlView(), kSuitAll, true, false);
        m_pThink->SelectTargetYaku(NormalizedLevels(after->m_Levels), after.get(), this, taku);
    };

    if ((options & kOptionWin) != 0)
    {
        if (m_pThink->IsWinChosen())
        {
            // Runs before the advice is fetched, so the advice reflects the completed hand rather
            // than the waiting one.
            evaluateAfter(std::make_unique<CSeatCtrlTurn>(*m_pCtrl, *tile, true, false));
            Set(advice, m_pThink->GetWinAdvice());
            Set(kind, kActionRon);
            return;
        }
        // From here on a keeps the first refusal, so a declined win outranks a declined kan, pon
        // or chi in what is said.
        a = m_pThink->GetNoWinAdvice();
    }
    else if (isWait && m_bRonBarred == 0)
        Set(barredAdvice, m_pThink->GetNoWinAdvice());

    if ((options & kOptionKan) != 0)
    {
        if (m_pThink->IsMinkanChosen())
        {
            evaluateAfter(std::make_unique<CSeatCtrlTurn>(*m_pCtrl, MakeMinkanMeld(*tile, relation)));
            Set(advice, AdviceOr(m_pThink->GetKanAdvice(), kAdviceKan));
            Set(kind, kActionMinkan);
            Set(voice, m_pThink->GetVoice(kThinkKan));
            return;
        }
        if (a == kNoAdvice)
            a = AdviceOr(m_pThink->GetNoKanAdvice(), kAdviceNoKan);
    }
    if ((options & kOptionPonOrRiichi) != 0)
    {
        // m_nPonOption, like m_nChiCount below, comes from the GetTurnOptions query for this same
        // discard.
        if (m_pThink->IsPonChosen() && m_nPonOption > 0)
        {
            // With two ways the last one is taken.
            const int way = m_nPonOption == 1 ? 0 : m_nPonOption - 1;
            evaluateAfter(std::make_unique<CSeatCtrlTurn>(*m_pCtrl, MakePonMeld(way, *tile, relation)));
            Set(advice, AdviceOr(m_pThink->GetPonAdvice(), kAdvicePon));
            Set(kind, kActionPon);
            Set(option, way);
            Set(voice, m_pThink->GetVoice(kThinkPon));
            return;
        }
        if (a == kNoAdvice)
            a = AdviceOr(m_pThink->GetNoPonAdvice(), kAdviceNoPon);
    }
    if ((options & kOptionChiOrAbort) != 0)
    {
        if (m_pThink->IsChiChosen())
        {
            // The shape is the called tile's offset from the chi tile the thinking picked: kind 5
            // against kind 3 gives 2. It is matched with the stored shapes to find the option
            // index, the last match winning.
            const int shape = tile->GetKind() - m_pThink->GetChiPai().GetKind();
            int chosen = -1;
            for (int i = 0; i < m_nChiCount; ++i)
                if (GetChiShape(i) == shape)
                    chosen = i;
            // If no stored shape fits, the chi is dropped and treated as declined.
            if (chosen >= 0)
            {
                evaluateAfter(
                    std::make_unique<CSeatCtrlTurn>(*m_pCtrl, MakeChiMeld(chosen, *tile, relation)));
                Set(advice, AdviceOr(m_pThink->GetChiAdvice(), kAdviceChi));
                Set(kind, kActionChi);
                Set(option, chosen);
                Set(voice, m_pThink->GetVoice(kThinkChi));
                return;
            }
        }
        if (a == kNoAdvice)
            a = AdviceOr(m_pThink->GetNoChiAdvice(), kAdviceNoChi);
    }
    // Reached when nothing was called. The advice stays kNoAdvice if no option was offered.
    Set(advice, a);
    Set(kind, kActionNone);
}

// ---- thinking entry points

void CPlayer::RunTurnThinking(CTaku* taku, bool decided, int arg)
{
    // With decided true only the plan, the turn action and the discard are worked out; otherwise a
    // complete hand is first checked for a win. The last argument goes unchanged to ChooseDiscard.
    if (!m_pCtrl)
        return;
    // The plan of the hand in hand steers the turn routine.
    m_pThink->SelectTargetYaku(m_pCtrl->m_Levels, m_pCtrl.get(), this, taku);
    m_pThink->DecideTurnAction(m_pCtrl.get(), this, taku);
    // A hand is complete at shanten -1 in the regular form, or below 0 in a special form. The
    // out-of-reach marker is ruled out before the sign test so it can't count as complete.
    const bool complete =
        m_pCtrl->m_nShanten == -1 ||
        (m_pCtrl->m_nSpecialShanten != CSeatCtrl::kShantenOutOfReach && m_pCtrl->m_nSpecialShanten < 0);
    bool declined = false;
    if (!decided && complete)
    {
        int whyNot = 0;
        // A complete hand that may not win is played on with an ordinary discard, and the reason
        // code is recorded afterwards for this seat.
        if (!m_pCtrl->CanTsumo(taku->GetMinHan(), taku->CtrlView(), &whyNot))
        {
            m_pThink->ChooseDiscard(m_pCtrl.get(), this, taku, false, arg);
            if (whyNot > 0)
                m_pThink->SetSituation(m_nSeatIndex, whyNot, true);
            return;
        }
        m_pThink->SelectTargetYaku(m_pCtrl->m_Levels, m_pCtrl.get(), this, taku);
        m_pThink->DecideWin(m_pCtrl.get(), this, taku, true);
        // A win taken ends the turn's thinking; a win let go still needs the
        // discard that replaces it.
        if (m_pThink->IsWinChosen() && m_nReach != kReachDeclared)
            return;
        // Tells ChooseDiscard that the hand was complete and the win was refused. It stays false
        // for incomplete hands.
        declined = !m_pThink->IsWinChosen();
    }
    m_pThink->ChooseDiscard(m_pCtrl.get(), this, taku, declined, arg);
}

bool CPlayer::ThinkAboutDiscard(CTaku* taku, const CPai* tile)
{
    if (!m_pCtrl || tile == nullptr)
        return false;
    int whyNot = 0;
    bool found = false;
    // Ron is checked only for a tile among the waits. When barred, found stays false and the tile
    // is judged purely as a call.
    if (m_bRonBarred == 0)
    {
        found = m_pCtrl->GetWaits().Find(*tile) >= 0;
        if (found)
        {
            const int result =
                m_pCtrl->CheckRon(0, *tile, taku->GetMinHan(), m_CtrlView, taku->CtrlView(), &whyNot);
            if (result == 0)
            {
                // The win is judged on a trial hand that includes the tile, leaving the real one
                // unchanged. If the win is refused, the claim below is weighed on the real hand.
                CSeatCtrlTurn trial(*m_pCtrl, *tile, true, false);
                trial.Analyze(m_CtrlView, taku->CtrlView(), kSuitAll, true, false);
                m_pThink->SelectTargetYaku(trial.m_Levels, &trial, this, taku);
                m_pThink->DecideWin(&trial, this, taku, false);
                if (!m_pThink->IsWinChosen())
                    m_pThink->DecideClaim(m_pCtrl.get(), this, taku, tile, false);
                return true;
            }
            if (result == 2)
                m_bRonBarred = 1;
        }
    }
    // The call mode and yaku states are refreshed before the claim is decided, so that it rests on
    // the present table.
    UpdateCallMode(taku);
    m_pCtrl->EvaluateYakuStates(m_CtrlView, taku->CtrlView(), false);
    m_pThink->DecideClaim(m_pCtrl.get(), this, taku, tile, false);
    // Only a tile that fits the waits but failed the ron check leaves a reason to record.
    if (found && whyNot > 0)
        m_pThink->SetSituation(m_nSeatIndex, whyNot, true);
    return true;
}

bool CPlayer::ThinkAfterTurn(CTaku* taku)
{
    RunTurnThinking(taku, false, 1);
    return true;
}

bool CPlayer::ThinkAboutKanTile(CTaku* taku)
{
    if (!m_pCtrl || taku->GetKanTile().IsNone())
        return false;
    const CPai tile = taku->GetKanTile();
    m_pThink->DecideClaim(m_pCtrl.get(), this, taku, &tile, true);
    return true;
}

bool CPlayer::ThinkAboutLastDiscard(CTaku* taku)
{
    if (!m_pCtrl)
        return false;
    // A waiting hand weighs the last discard as a claim; any other hand goes through the turn
    // thinking instead.
    if (m_pCtrl->IsWaiting())
    {
        const CPai tile = taku->GetLastDiscard();
        if (tile.IsNone())
            return false;
        m_pThink->DecideClaim(m_pCtrl.get(), this, taku, &tile, true);
        return true;
    }
    RunTurnThinking(taku, false, 0);
    return true;
}

void CPlayer::ReselectTargetYaku(CTaku* taku)
{
    if (!m_pCtrl)
        return;
    // A copy, so the riichi adjustment affects only this selection and not the levels stored in
    // the controller.
    CYakuLevels levels = m_pCtrl->m_Levels;
    if (m_nReach == kReachInForce)
        ApplyRiichiLevels(levels, taku->GetYakuTable(), false);
    m_pThink->SelectTargetYaku(levels, m_pCtrl.get(), this, taku);
}

void CPlayer::ReadDiscard(int seat, const CPai& tile, CTaku* taku)
{
    m_pThink->ReadDiscard(seat, tile, this, taku);
}

int CPlayer::GetSeatDanger(int kind, int seat) const
{
    // Seats outside the table count as no danger.
    return seat >= 0 && seat < CTaku::kMaxSeats ? m_pThink->GetSeatDanger(seat, kind) : 0;
}

int CPlayer::GetPlanAdvice(int* standing, int* plan, std::vector<int>* details, int* list)
{
    Set(standing, m_pThink->GetStandingAdvice());
    std::vector<int> scratch;
    // The callee needs a real vector, so a local one takes the details when the caller passes
    // null.
    const int a = m_pThink->GetPlanAdvice(details != nullptr ? *details : scratch, list);
    Set(plan, a);
    return a;
}

void CPlayer::GetSeatReading(int* attitude, int* tenpai, std::vector<int>* likely,
                             std::vector<int>* suspected, int* value, int* discards, int* state, int seat,
                             CTaku* taku)
{
    m_pThink->GetSeatReading(attitude, tenpai, likely, suspected, value, discards, state, seat, taku);
}

int CPlayer::GetActionAdvice(int kind, const CPai* tile) { return m_pThink->GetActionAdvice(kind, tile); }

int CPlayer::GetCallAdvice(int kind, const CPai* tile, const CPai* second)
{
    return m_pThink->GetCallAdvice(kind, tile, second);
}

int CPlayer::GetAdvice(int* out, bool* aboutReading, CTaku* taku)
{
    return m_pThink->GetAdvice(out, aboutReading, taku);
}

int CPlayer::GetOwnEstimateCount() const { return m_pThink->GetEstimateCount(m_nSeatIndex); }

bool CPlayer::GetOwnEstimate(int* id, int* level, int i) const
{
    return m_pThink->GetEstimate(m_nSeatIndex, i, id, level);
}

// ---- call mode

void CPlayer::UpdateCallMode(CTaku* taku)
{
    // Settles m_nCallMode in three stages. A calm table, with no riichi, every threat below 20 and
    // a stage of at most 1, gives 1 at once; a reason to fold gives 2; otherwise the weighted
    // threat decides between 0 and 1.
    m_nCallMode = 0;
    if (!taku->IsAnyReach() && m_pThink->GetMaxOpponentThreat() < 20 && taku->GetStage() <= 1)
    {
        m_nCallMode = 1;
        return;
    }
    const int seats = taku->GetSeatCount();
    // Roughly the draws left for each seat, rounded down: 10 live tiles among 4 seats give 2. It
    // is compared with the shanten count to see whether the hand can still get there.
    const int x = taku->GetLiveTilesLeft() / seats;
    const int y = m_pCtrl ? m_pCtrl->m_nShanten : kUnknownShanten;
    if (!GetSwitch3())
    {
        const int dealer = taku->GetDealer();
        const bool dealerRiichi = taku->IsSeat(dealer) && dealer != m_nSeatIndex &&
                                  taku->GetPlayer(dealer).GetReachState() == kReachInForce;
        if (ShouldFoldForDraws(x, y) || (dealerRiichi && GetFoldSwitch8()) ||
            (m_pThink->IsTableTense(taku) && GetFoldSwitch7()) || IsFarBehindGoal(taku))
        {
            m_nCallMode = 2;
            return;
        }
    }
    // The weighted threat: each criterion in the character's order weighs
    // less than the one before.
    const int aggression = m_Settings.CautionLevel;
    // The weight falls by a fifth of its starting value after each criterion. At level 0 it runs
    // 200, 160, 120, 80, 40, so threats are multiplied by 10, 8, 6, 4 and 2.
    int w = 20 * aggression + 200;
    int score = 0;
    for (int k = 0; k < 5; ++k)
    {
        const int criterion = m_Settings.WaryOrder[static_cast<std::size_t>(k)];
        for (int s = 0; s < seats; ++s)
        {
            if (s == m_nSeatIndex)
                continue;
            const CPlayer& other = taku->GetPlayer(s);
            const int threat = m_pThink->GetSeatThreat(s);
            bool counts = false;
            switch (criterion)
            {
            case ThinkSettings::kWaryDealer:
                counts = s == taku->GetDealer();
                break;
            case ThinkSettings::kWaryRiichi:
                counts = other.GetReachState() == kReachInForce;
                break;
            case ThinkSettings::kWaryIppatsu:
                counts = other.IsIppatsu();
                break;
            case ThinkSettings::kWaryYakuman:
                counts = threat >= 1001;
                break;
            case ThinkSettings::kWaryMangan:
                counts = threat >= 41;
                break;
            default:
                break;
            }
            // A seat is counted under each criterion it meets, so a dealer in riichi can add its
            // threat more than once.
            if (counts)
                score += (w / 20) * threat;
        }
        w -= 4 * aggression + 40;
    }
    // At level 0 a threat of 10 under the first criterion already scores 100 and gives mode 0; a
    // threat of 9 alone scores 90 and gives 1.
    m_nCallMode = score >= 100 ? 0 : 1;
}

// Here x is the draws left and y the shanten count. With 2 draws left at shanten 2, switch 4 folds
// but switch 5 and the default rule do not; at shanten 3 all three do. Switches 9 to 11 fold at
// shanten 1, 2 or 3 and above once the draws fall to their own limit.
bool CPlayer::ShouldFoldForDraws(int x, int y) const
{
    if (!UseOwnSettings())
        return x < y;
    const ThinkSettings& t = m_Settings;
    return (t.HasSwitch(4) && y >= x) || (t.HasSwitch(5) && y > x) ||
           (t.HasSwitch(9) && y >= 1 && t.FoldDraws[0] >= x) ||
           (t.HasSwitch(10) && y >= 2 && t.FoldDraws[1] >= x) ||
           (t.HasSwitch(11) && y >= 3 && t.FoldDraws[2] >= x);
}

// With own settings, a cheaper hand folds at a smaller gap to the goal. A gap of 6000 folds a
// value of 20, since it exceeds 5000, but not 30, which needs more than 8000. Values above 30, or
// a goal already reached, do not fold here.
bool CPlayer::IsFarBehindGoal(const CTaku* taku) const
{
    if (!UseOwnSettings())
        return CurrentStats().GetFoldPercent(0) > 9;
    const int gap = m_Params.GetGoalPoints(*taku) - m_Wallet.GetTotal();
    const int value = m_pCtrl ? m_pCtrl->m_nYakuValue : 0;
    return gap > 0 &&
           ((value <= 10 && gap > 3000) || (value <= 20 && gap > 5000) || (value <= 30 && gap > 8000));
}

// Like the next method, reads the switch only when the player uses own settings; otherwise a fold
// percentage from the current statistics stands in for it, each with its own threshold.
bool CPlayer::GetFoldSwitch7() const
{
    return UseOwnSettings() ? m_Settings.HasSwitch(7) : CurrentStats().GetFoldPercent(2) > 4;
}

bool CPlayer::GetFoldSwitch8() const
{
    return UseOwnSettings() ? m_Settings.HasSwitch(8) : CurrentStats().GetFoldPercent(3) > 9;
}
