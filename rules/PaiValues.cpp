/*
 * Searches, adjusts and converts tables that hold one number per tile kind. The functions keep no
 * state: the spans refer to the caller's arrays, so changes land there directly. Two kinds of
 * value meet in FindBestScoredPai, where the list's own scores decide which tiles qualify and the
 * table decides which of them wins.
 */
#include "rules/PaiValues.h"

#include "rules/PaiMask.h"
#include "rules/PaiScoreList.h"
#include "rules/PaiTally.h"
#include "rules/Tehai.h"

#include <algorithm>

int FindBestScoredPai(ConstPaiValues values, const CPaiScoreList& list, CPai& out, const CTehai& hand, int hi,
                      int lo)
{
    // The comparison below is strict, so a tile whose table value is -1000 or less is not chosen
    // even if it qualifies.
    int best = -1000;
    out = CPai();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CPaiScore& entry = list.GetAt(i);
        const int kind = entry.GetKind();
        // The kind is tested first because it indexes the table below.
        if (kind >= kPaiKinds || entry.GetValue() < lo || entry.GetValue() > hi || hand.Find(entry) >= 0)
            continue;
        if (values[static_cast<std::size_t>(kind)] > best)
        {
            best = values[static_cast<std::size_t>(kind)];
            out = entry.GetPai();
        }
    }
    return best;
}

void AddPaiValueClamped(PaiValues values, const CPaiMask& mask, int v)
{
    for (int kind = 0; kind < kPaiKinds; ++kind)
    {
        if (!mask.HasPai(CPai(kind, false)))
            continue;
        int16_t& value = values[static_cast<std::size_t>(kind)];
        // The sum is formed as an int and clamped before narrowing: 900 + 200 gives 1000.
        value = static_cast<int16_t>(std::clamp(value + v, -1000, 1000));
    }
}

void AddPaiValueRows(std::span<int16_t, 4 * kPaiKinds> rows, int kind, int v)
{
    if (kind < 0 || kind >= kPaiKinds)
        return;
    for (int row = 0; row < 4; ++row)
    {
        // Rows lie end to end, so row 2, kind 5 is element 73. Unlike the masked version, this sum
        // is not clamped.
        int16_t& value = rows[static_cast<std::size_t>(row * kPaiKinds + kind)];
        value = static_cast<int16_t>(value + v);
    }
}

void PaiValuesToInts(ConstPaiValues values, std::span<int32_t, kPaiKinds> out)
{
    std::copy(values.begin(), values.end(), out.begin());
}

void IntsToPaiValues(std::span<const int32_t, kPaiKinds> ints, PaiValues out)
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(ints[i]);
}

int ChooseSecondFewestSuit(const CPaiTally& tally)
{
    int fewest = 0;
    for (int s = 1; s < 3; ++s)
        if (tally.GetSuitTotal(s) < tally.GetSuitTotal(fewest))
            fewest = s;
    int second = -1;
    // The first suit other than the fewest always fills second, so -1 is not returned. Totals 5,
    // 2, 5 give fewest 1 and answer 0.
    for (int s = 0; s < 3; ++s)
        if (s != fewest && (second < 0 || tally.GetSuitTotal(s) < tally.GetSuitTotal(second)))
            second = s;
    return second;
}

void ClearInts17(std::span<int32_t, 17> ints) { std::fill(ints.begin(), ints.end(), 0); }

void ClearInts68(std::span<int32_t, 68> ints) { std::fill(ints.begin(), ints.end(), 0); }
