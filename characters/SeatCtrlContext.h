#pragma once

#include "rules/Pai.h"

#include <cstdint>
#include <span>

class CYakuTable;

// What a seat controller reads of the seat that owns it. The seat implements it; the
// controllers never change the seat.
class ISeatCtrlSeat
{
public:
    virtual ~ISeatCtrlSeat() = default;
    // 0 east (the dealer) to 3 north.
    virtual int GetSeatWind() const = 0;
    // 0 none, 1 declared, 2 in force.
    virtual int GetRiichiState() const = 0;
    // The seat's own discards so far.
    virtual int GetKawaCount() const = 0;
    // Whether a tile of this kind is among the seat's own discards.
    virtual bool HasDiscardedKind(const CPai& tile) const = 0;
    // Value (-10) against speed (10) of the character's play.
    virtual int GetYakuVsTenpai() const = 0;
    // The favoured yaku style: 0 none, 1 yakuman, 2 chanta, 3 flush, 4 tanyao, 5 pinfu,
    // 6 toitoi, 7 seven pairs, 8 iipeikou, 9 ittsu, 10 sanshoku.
    virtual int GetFavouriteYaku() const = 0;
    // How many discards of the current 14-tile hand keep it tenpai.
    virtual int GetTenpaiDiscardCount() const = 0;
};

// What a seat controller reads of the table.
class ISeatCtrlTable
{
public:
    virtual ~ISeatCtrlTable() = default;
    virtual const CYakuTable& GetYakuTable() const = 0;
    // The 255 yaku ids, every base yaku before the yaku built on it.
    virtual std::span<const uint8_t> GetYakuOrder() const = 0;
    // 0 east to 3 north.
    virtual int GetRoundWind() const = 0;
    // Copies of the kind not yet visible on the table.
    virtual int GetUnseenCount(int kind) const = 0;
    // The seat whose turn it is; null when none.
    virtual const ISeatCtrlSeat* GetTurnSeat() const = 0;
    // Rule switches: a yaku may be completed by only some of the waits (atozuke); a wait whose
    // every copy is visible still counts as tenpai (karaten); 7,700 and 11,600 round up to a
    // mangan (kiriage).
    virtual bool IsAtozukeAllowed() const = 0;
    virtual bool IsKaratenAllowed() const = 0;
    virtual bool IsManganKiriage() const = 0;
};
