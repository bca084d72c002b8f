/*
 * Declares the adapter that lets decision code written against IThinkPlay run on the real game. It
 * joins a table and one of its players with a reading view of the same pair, so a decision gets
 * what it needs through one object while the rules and tendencies stay with their owners.
 */
#pragma once

#include "characters/ThinkPlay.h"
#include "characters/ThinkTakuView.h"

class CPlayer;
class CTaku;

// The game's seat and table as the own-turn and claim decisions of that seat read them. Built on
// the stack for one decision; it keeps references only.
class CThinkPlayView final : public IThinkPlay
{
public:
    CThinkPlayView(CTaku& taku, CPlayer& own);

    // The view is a member, so the returned reference ends with this object.
    const IThinkTable& GetView() const override { return m_View; }

    int GetRiichiPreference() const override;
    int GetNakiTendency() const override;
    int GetKanPreference() const override;
    int GetDefenceLevel() const override;
    int GetDoraCallBonus() const override;
    int GetYakuhaiFirstCopyBonus(int tendency) const override;
    int GetYakuhaiLastCopyBonus(int tendency) const override;
    bool UsesOwnSettings() const override;
    int GetFirstDiscardRate(int tileClass) const override;
    int GetDoraDiscardStat(int tileClass) const override;

    int GetDefenceMode() const override;
    void UpdateDefenceMode() override;
    bool IsRonBarred() const override;
    const CTehai& GetForbiddenDiscards() const override;
    const CTehai& GetTenpaiDiscards() const override;
    CSeatCtrlWait* GetPreparedCandidate(const CPai& tile) const override;

    bool IsRiichiAt1000Allowed() const override;
    bool IsRiichiBelow1000Allowed() const override;
    int GetMinHan() const override;
    bool IsNotenBappu() const override;
    int GetLiveTilesLeft() const override;
    int GetWaremeSeat() const override;
    int CountReach() const override;
    bool IsFourWindsPossible() const override;
    CPai GetFirstDiscard() const override;

private:
    // The table and the player must outlive this object, which owns neither.
    CTaku& m_Taku;
    CPlayer& m_Own;
    CThinkTakuView m_View;
};
