#pragma once

#include "rules/Pai.h"
#include "rules/Tehai.h"

// The hand analysis that the stacked deal needs to bring a sample hand a given
// number of steps away from winning. The hand model implements it; the
// stacked-deal preparation below only draws the random choices.
class IStackHandModel
{
public:
    virtual ~IStackHandModel() = default;
    // Replaces the model's tiles with the hand's, finds the best form (four
    // blocks and four partial shapes at most) and answers the shanten.
    virtual int Analyse(const CTehai& hand) = 0;
    virtual int GetPaiCount() const = 0;
    virtual CPai GetPaiAt(int i) const = 0;
    virtual void RemovePai(const CPai& tile) = 0;
    virtual void AddPai(const CPai& tile) = 0;
    virtual bool IsIsolatedPai(const CPai& tile) const = 0;
};

// Brings a complete sample hand to the target shanten for a stacked deal: as
// many random tiles as the target lies beyond the hand's shanten are taken out
// (into `removed`, which become the seat's planned draws) and replaced by
// random kinds that the model finds isolated. False when the target lies
// below the hand's shanten or no isolated kind turns up.
bool AdjustToShanten(const CTehai& hand, int target, CTehai& outHand, CTehai& removed,
                     IStackHandModel& model);
