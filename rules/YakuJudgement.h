#pragma once

#include "rules/ProbLevel.h"
#include "rules/YakuSet.h"

#include <array>
#include <cstdint>

class CPaiTally;
class CYakuTable;
class IYakuHandAnalysis;
class IYakuSeat;
class IYakuTableState;

// The order in which a hand's yaku are estimated: bytes 0-254 the ids, every base yaku before
// the yaku that name it; bytes 255-509 each entry's base yaku (255 none or an empty slot).
using YakuParentOrder = std::array<uint8_t, 510>;

void BuildParentOrder(YakuParentOrder& order, const CYakuTable& table);

// Stores the yaku's estimate (a percentage, unconverted) as the id's level.
void EvaluateYakuLevel(CYakuLevels& levels, const IYakuHandAnalysis& hand, uint8_t id, const IYakuSeat& seat,
                       const IYakuTableState& table);

// Refreshes a hand's levels in the parent-first order: disabled yaku are impossible, an
// impossible yaku stays so, a yaku whose base yaku is impossible becomes impossible, every
// other is estimated again (incrementally: the pattern yaku below level 5 keep their level). A
// yaku that is established lowers its base yaku to level 5; afterwards every established yaku
// lowers each established yaku of its exclusive list to level 5.
void EvaluateYakuStates(CYakuLevels& levels, const IYakuHandAnalysis& hand, const IYakuSeat& seat,
                        const IYakuTableState& table, const YakuParentOrder& order, bool incremental);

// The number suit with the fewest tiles; a tie keeps the lower suit.
int ChooseFewestSuit(const CPaiTally& tally);
