#pragma once

#include "rules/Pai.h"

#include <cstdint>
#include <span>

class CPaiMask;
class CPaiScoreList;
class CPaiTally;
class CTehai;

// Small operations on per-kind value tables (keep values, dangers) used by
// the computer players' choices.

using PaiValues = std::span<int16_t, kPaiKinds>;
using ConstPaiValues = std::span<const int16_t, kPaiKinds>;

// Among the list's entries whose value lies in lo..hi and whose kind the hand
// does not hold, the tile with the highest per-kind value (the first on a
// tie) goes to `out`; answers that value, or -1000 with no tile when none
// qualifies.
int FindBestScoredPai(ConstPaiValues values, const CPaiScoreList& list, CPai& out, const CTehai& hand, int hi,
                      int lo);
// Adds v to the value of every kind the mask holds, clamped to -1000..1000.
void AddPaiValueClamped(PaiValues values, const CPaiMask& mask, int v);
// Adds v to entry `kind` of four consecutive rows of per-kind values.
void AddPaiValueRows(std::span<int16_t, 4 * kPaiKinds> rows, int kind, int v);
void PaiValuesToInts(ConstPaiValues values, std::span<int32_t, kPaiKinds> out);
// Each value cut to 16 bits.
void IntsToPaiValues(std::span<const int32_t, kPaiKinds> ints, PaiValues out);
// The number suit with the fewest tiles among the two other than the suit
// with the fewest (ties to the earlier suit each time).
int ChooseSecondFewestSuit(const CPaiTally& tally);
// Zero a block of 17 or 68 counters.
void ClearInts17(std::span<int32_t, 17> ints);
void ClearInts68(std::span<int32_t, 68> ints);
