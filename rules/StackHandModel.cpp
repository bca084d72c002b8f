/*
 * Takes a hand away from winning by swapping tiles inside the model. Analyse loads the hand first,
 * and the later steps work on the model's tiles, which are copied out only on success.
 */
#include "rules/StackHandModel.h"

#include "platform/Random.h"

namespace
{
constexpr int kMaxKindDraws = 999;
} // namespace

bool AdjustToShanten(const CTehai& hand, int target, CTehai& outHand, CTehai& removed, IStackHandModel& model)
{
    // Both outputs are emptied before the hand is read, so neither may be the same object as
    // `hand`.
    outHand.Clear();
    removed.Clear();
    const int shanten = model.Analyse(hand);
    if (target < shanten)
        return false;
    if (target == shanten)
    {
        outHand.Copy(hand);
        return true;
    }
    const int steps = target - shanten;
    // Shanten 0 and target 2 give two removals, then two additions, which keeps the tile count.
    for (int n = 0; n < steps; ++n)
    {
        const int count = model.GetPaiCount();
        if (count <= 0)
            return false;
        const CPai tile = model.GetPaiAt(RandomInt(count));
        model.RemovePai(tile);
        removed.Append(tile);
    }
    for (int n = 0; n < steps; ++n)
    {
        bool found = false;
        for (int draws = 0; draws < kMaxKindDraws && !found; ++draws)
        {
            const CPai kind(RandomInt(kPaiKinds), false);
            if (model.IsIsolatedPai(kind))
            {
                model.AddPai(kind);
                found = true;
            }
        }
        if (!found)
            return false;
    }
    for (int i = 0; i < model.GetPaiCount(); ++i)
        outHand.Append(model.GetPaiAt(i));
    return true;
}
