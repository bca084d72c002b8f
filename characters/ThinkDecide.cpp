// The thinking's own-turn and claim decisions as the seat and the table call them: each builds
// the seat's view of the table for the one decision and runs it.

#include "characters/Think.h"
#include "characters/ThinkPlayView.h"
#include "game/Player.h"
#include "game/Taku.h"
#include "rules/SeatCtrl.h"

void CThink::DecideTurnAction(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku)
{
    // The seat asks for the plan of the hand it holds: before its turn routine, and again for
    // the hand left after the chosen discard, so that the plan shown matches it.
    SelectPlan(ctrl, seat, taku);
}

void CThink::ChooseDiscard(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, bool declinedWin, int arg)
{
    if (ctrl == nullptr || seat == nullptr || taku == nullptr || ctrl->IsWaiting())
        return;
    CThinkPlayView play(*taku, *seat);
    ChooseDiscard(*ctrl, play, declinedWin, arg != 0);
}

void CThink::DecideClaim(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, const CPai* tile, bool laterStep)
{
    m_bChiChosen = 0;
    m_bPonChosen = 0;
    m_bMinkanChosen = 0;
    if (ctrl == nullptr || seat == nullptr || taku == nullptr || tile == nullptr || tile->IsNone() ||
        !ctrl->IsWaiting())
    {
        if (m_nChosenAction >= kThinkChi && m_nChosenAction <= kThinkMinkan)
            m_nChosenAction = kThinkNone;
        return;
    }
    CThinkPlayView play(*taku, *seat);
    DecideClaim(*ctrl, play, *tile, laterStep);
}
