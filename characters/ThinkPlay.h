#pragma once

#include "rules/Pai.h"

class CSeatCtrlWait;
class CTehai;
class IThinkTable;

// What the own-turn and claim decisions of the thinking read of the seat they decide for and of
// the table's rules, beyond the reading view of IThinkTable. The game's seat answers it
// (CThinkPlayView); tests answer it from fields. Seat arguments are seat indices.
class IThinkPlay
{
public:
    virtual ~IThinkPlay() = default;

    // The reading view of the same table and seat.
    virtual const IThinkTable& GetView() const = 0;

    // ---- the seat's character (tendencies -10..10 unless said otherwise)
    virtual int GetRiichiPreference() const = 0;
    virtual int GetNakiTendency() const = 0;
    virtual int GetKanPreference() const = 0;
    virtual int GetDefenceLevel() const = 0;
    virtual int GetDoraCallBonus() const = 0;
    virtual int GetYakuhaiFirstCopyBonus(int tendency) const = 0;
    virtual int GetYakuhaiLastCopyBonus(int tendency) const = 0;
    // A statistics-type character whose statistics decide (its own settings do not).
    virtual bool UsesOwnSettings() const = 0;
    // The character's rate of first discards of a tile class (the classes of the centre weight)
    // and its dora-discard statistic of that class.
    virtual int GetFirstDiscardRate(int tileClass) const = 0;
    virtual int GetDoraDiscardStat(int tileClass) const = 0;

    // ---- the seat
    // 0 none, 1 attack, 2 defend; UpdateDefenceMode sets it from the reading just made.
    virtual int GetDefenceMode() const = 0;
    virtual void UpdateDefenceMode() = 0;
    // The seat passed a winning tile and may not ron until its next draw.
    virtual bool IsRonBarred() const = 0;
    // Tiles the seat may not discard now (after a call).
    virtual const CTehai& GetForbiddenDiscards() const = 0;
    // The discards that keep the 14-tile hand tenpai, in the order prepared, and the waiting hand
    // each leaves (null when none was prepared for the tile).
    virtual const CTehai& GetTenpaiDiscards() const = 0;
    virtual CSeatCtrlWait* GetPreparedCandidate(const CPai& tile) const = 0;

    // ---- the table's rules and state
    virtual bool IsRiichiAt1000Allowed() const = 0;
    virtual bool IsRiichiBelow1000Allowed() const = 0;
    virtual int GetMinHan() const = 0;
    virtual bool IsNotenBappu() const = 0;
    virtual int GetLiveTilesLeft() const = 0;
    // The seat at the split of the wall; 4 when none.
    virtual int GetWaremeSeat() const = 0;
    // Seats whose riichi is in force.
    virtual int CountReach() const = 0;
    // No call yet and every discard so far the same wind: the four-winds draw may still come.
    virtual bool IsFourWindsPossible() const = 0;
    // The first discard of the hand; no tile before it.
    virtual CPai GetFirstDiscard() const = 0;
};
