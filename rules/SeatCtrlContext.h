#pragma once

#include "rules/YakuContext.h"
#include "rules/YakuJudgement.h"

// What a seat controller reads of the seat that owns it, besides what the yaku estimators read.
// The seat implements it; the controllers never change the seat.
class ISeatCtrlSeat : public IYakuSeat
{
public:
    // Value (-10) against speed (10) of the character's play.
    virtual int GetYakuVsTenpai() const = 0;
    // How many discards of the current 14-tile hand keep it tenpai.
    virtual int GetTenpaiDiscardCount() const = 0;
};

// What a seat controller reads of the table, besides what the yaku estimators read.
class ISeatCtrlTable : public IYakuTableState
{
public:
    // The evaluation order of the yaku: every base yaku before the yaku built on it.
    virtual const YakuParentOrder& GetYakuOrder() const = 0;
    // The seat whose turn it is; null when none.
    virtual const ISeatCtrlSeat* GetTurnSeat() const = 0;
    // Rule switches: a yaku may be completed by only some of the waits (atozuke); a wait whose
    // every copy is visible still counts as tenpai (karaten); 7,700 and 11,600 round up to a
    // mangan (kiriage).
    virtual bool IsAtozukeAllowed() const = 0;
    virtual bool IsKaratenAllowed() const = 0;
    virtual bool IsManganKiriage() const = 0;
};
