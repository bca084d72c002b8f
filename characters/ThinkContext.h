#pragma once

#include "rules/Pai.h"

#include <cstdint>
#include <span>

class CKawa;
class CSeatCtrl;
class CTehai;
class CYaku;
class CYakuTable;
class ISeatCtrlSeat;
class ISeatCtrlTable;
struct ThinkSettings;

// What the thinking of one seat reads of the table, of every seat at it and of the character
// that thinks. The game's table answers it (CThinkTakuView); the thinking never changes the
// table through it. Seat arguments are seat indices below the seat count.
class IThinkTable
{
public:
    virtual ~IThinkTable() = default;

    // ---- the table
    virtual int GetSeatCount() const = 0;
    // The seat index the thinking works for.
    virtual int GetOwnSeat() const = 0;
    virtual int GetDealer() const = 0;
    // The seat on turn (the discarder while the others may claim its tile).
    virtual int GetTurnSeat() const = 0;
    // 0 east to 3 north.
    virtual int GetRoundWind() const = 0;
    // 0 early (13 or more live-wall tiles per seat), 1 middle (7-12), 2 late.
    virtual int GetStage() const = 0;
    virtual const CYakuTable& GetYakuTable() const = 0;
    // The yaku ids in evaluation order, every base yaku before the yaku built on it.
    virtual std::span<const uint8_t> GetYakuOrder() const = 0;
    // Copies of the kind not yet visible at the table.
    virtual int GetUnseenCount(int kind) const = 0;
    // The table's latest discard; no tile before the first.
    virtual CPai GetLatestDiscard() const = 0;
    // Whether anyone discarded a tile of the kind after the seat's last discard (every
    // discard so far counts while the seat has not discarded).
    virtual bool IsDiscardedSinceLastOf(int seat, int kind) const = 0;
    virtual int GetHonba() const = 0;
    // Points of one honba counter (300 by default).
    virtual int GetHonbaUnit() const = 0;
    // Riichi sticks on the table.
    virtual int GetReachStickCount() const = 0;
    // Hands played in the match before this one (0 in the first hand).
    virtual int GetHandCount() const = 0;
    virtual bool IsManganKiriage() const = 0;
    // 1 + the seats with more points; the seat of a rank 1-4, ties in seat order.
    virtual int GetRankOfSeat(int seat) const = 0;
    virtual int GetSeatOfRank(int rank) const = 0;
    // The points a win of han, fu and mangan count is worth to the winner, before honba,
    // sticks and bonus: paid by `payer` on a ron, by every other seat on a self-draw.
    virtual int CalcWinPoints(int han, int fu, int mangan, int winner, int payer, bool tsumo) const = 0;

    // ---- every seat
    // 0 none, 1 declared, 2 in force.
    virtual int GetRiichiState(int seat) const = 0;
    virtual bool IsOpenRiichi(int seat) const = 0;
    virtual bool IsIppatsuChance(int seat) const = 0;
    virtual int GetSeatWind(int seat) const = 0;
    virtual int GetPoints(int seat) const = 0;
    // The seat's hand model; null while the seat has none.
    virtual const CSeatCtrl* GetController(int seat) const = 0;
    virtual const CKawa& GetKawa(int seat) const = 0;
    // The kind is among the seat's own discards or the tiles it passed while furiten.
    virtual bool IsFuritenPai(int seat, const CPai& tile) const = 0;
    // The number suit the seat seems to collect; 4 none.
    virtual int GetFlushSuitGuess(int seat) const = 0;
    // The seat is a waiting hand in tenpai and no wait record of it holds the yaku.
    virtual bool IsYakuOutOfReach(int seat, int yakuId) const = 0;
    // The likelihood (percentage) of the yaku for the seat as the others can judge it, with
    // the tiles the judging seat holds.
    virtual int JudgeYakuPercent(const CYaku& yaku, int seat, const CTehai& tiles) const = 0;
    // The views of a seat and of the table that its controller reads.
    virtual const ISeatCtrlSeat& GetCtrlSeat(int seat) const = 0;
    virtual const ISeatCtrlTable& GetCtrlTable() const = 0;

    // ---- the character of the thinking seat
    virtual const ThinkSettings& GetSettings() const = 0;
    // Reading strengths for a likelihood level (from the character's settings or statistics).
    virtual int GetFlushReading(int level) const = 0;
    virtual int GetTanyaoReading(int level) const = 0;
    virtual int GetChantaReading(int level) const = 0;
    virtual int GetYakumanReading(int level) const = 0;
    virtual int GetStrongYakumanReading(int level) const = 0;
    virtual int GetGuessReading(int level) const = 0;
    virtual int GetDoraReading() const = 0;
    virtual int GetWallReading() const = 0;
    // The riichi judgement of the thinking seat for a tenpai waiting hand.
    virtual bool CheckRiichi(const CSeatCtrl& waiting) const = 0;
};
