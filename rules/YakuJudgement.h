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

// The largest fixed fu among the established yaku; 0 when none has one.
int GetEstablishedFixedFu(const CYakuLevels& levels, const CYakuTable& table);
// False when an established pattern yaku denies the fu of a self-drawn win.
bool IsTsumoFuAllowed(const CYakuLevels& levels, const CYakuTable& table);

// The number suit with the fewest tiles; a tie keeps the lower suit.
int ChooseFewestSuit(const CPaiTally& tally);

// The established yaku of a hand with their han and mangan count.
struct EstablishedHan
{
    int han = 0;
    int mangan = 0;
    CYakuSet yaku;
    // An established yaku allows robbing a concealed kan.
    bool ankanChankan = false;
};

// Sums the han of the established yaku: dora-type yaku count the hand's dora (left out with
// skipDora), an open hand takes the open han of the yaku valid open, a ron from a player not in
// riichi the ron han. The largest mangan count is kept; several yakuman add up when the table
// allows double yakuman.
EstablishedHan SumEstablishedHan(const CYakuLevels& levels, const IYakuHandAnalysis& hand,
                                 const CYakuTable& table, bool skipDora, bool ronFromNonRiichi);
