#pragma once

#include "rules/Pai.h"
#include "rules/ProbLevel.h"

class CTehaiEval;
class CPaiPool;
class CYakuTable;

// What the yaku estimators read of a hand, its seat and the table. The game flow implements
// these (the seat controller, the seat and the table object); the rules core only asks.

// A seat's hand under analysis: the hand model with the controller's answers about it.
class IYakuHandAnalysis
{
public:
    virtual ~IYakuHandAnalysis() = default;

    virtual const CTehaiEval& GetEval() const = 0;
    // The least of the four-meld, seven-pairs and thirteen-orphans shanten; -1 finished.
    virtual int GetShanten() const = 0;
    virtual int GetFormShanten() const = 0;
    virtual int GetChiitoiShanten() const = 0;
    virtual int GetKokushiShanten() const = 0;
    // The special form (thirteen unconnected tiles): 13 out of reach, 0 tenpai, -1 finished.
    virtual int GetSpecialShanten() const = 0;
    // Distinct winning tiles.
    virtual int GetWaitCount() const = 0;
    // The hand has called melds.
    virtual bool IsOpen() const = 0;
    // For a finished hand the wait its win was read with: 0 single, 1 two-sided, 2 closed,
    // 3 edge, 4 dual pair, 5 none.
    virtual int GetWaitKind() const = 0;
    // True while the seat waits on the others' discards, false on its own turn (the hand then
    // holds the added tile).
    virtual bool IsWaiting() const = 0;
    // On the own turn: where the added tile came from, 1 self-drawn, 2 another seat's discard
    // (0 none); whether it was a replacement tile from the dead wall.
    virtual int GetTileSource() const = 0;
    virtual bool IsRinshan() const = 0;
    // The levels the controller holds for the hand, one per yaku id.
    virtual const CYakuLevels& GetYakuLevels() const = 0;
};

// The classes of a character's favourite yaku, as its parameter set stores
// them.
enum FavouriteYaku : int
{
    kFavouriteNone = 0,
    kFavouriteYakuman = 1,
    kFavouriteOutsideHand = 2,
    kFavouriteFlush = 3,
    kFavouriteTanyao = 4,
    kFavouritePinfu = 5,
    kFavouriteAllTriplets = 6,
    kFavouriteSevenPairs = 7,
    kFavouritePureDoubleSequence = 8,
    kFavouritePureStraight = 9,
    // Both three-colour yaku: the sequences and the triplets.
    kFavouriteThreeColour = 10,
};

// Riichi states of a seat.
constexpr int kReachNone = 0;
constexpr int kReachDeclared = 1;
constexpr int kReachInForce = 2;

// A seat at the table.
class IYakuSeat
{
public:
    virtual ~IYakuSeat() = default;

    // 0 east (the dealer) to 3 north.
    virtual int GetSeatWind() const = 0;
    // kReachNone, kReachDeclared or kReachInForce.
    virtual int GetRiichiState() const = 0;
    virtual bool IsIppatsuChance() const = 0;
    virtual bool IsOpenRiichi() const = 0;
    // The character's favoured yaku (0 none, 1-10, see the pattern estimator).
    virtual int GetStyle() const = 0;
    // The table's turn is this seat's.
    virtual bool IsOwnTurn() const = 0;
    // The river: its discards in order, whether each was called away, and the index of the
    // riichi discard (-1 none).
    virtual int GetKawaCount() const = 0;
    virtual CPai GetKawaPai(int i) const = 0;
    virtual bool IsKawaCalled(int i) const = 0;
    virtual int GetRiichiPosition() const = 0;
    // The seat's own hand analysis; null when it has none.
    virtual const IYakuHandAnalysis* GetController() const = 0;
};

// The table.
class IYakuTableState
{
public:
    virtual ~IYakuTableState() = default;

    virtual int GetRoundWind() const = 0;
    virtual const CYakuTable& GetYakuTable() const = 0;
    // The copies of each kind not yet seen.
    virtual const CPaiPool& GetUnseenPool() const = 0;
    // Kans declared at the table in this hand.
    virtual int CountKan() const = 0;
    // Tiles left in the live wall.
    virtual int GetWallRemaining() const = 0;
    virtual int GetSeatCount() const = 0;
    // The dealer's consecutive wins.
    virtual int GetRenchanCount() const = 0;
    // Somebody made a call in this hand.
    virtual bool HasCallInHand() const = 0;
    // 2 right after an added kan (a win now robs it).
    virtual int GetTurnContext() const = 0;
};
