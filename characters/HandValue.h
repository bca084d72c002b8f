#pragma once

#include "rules/Pai.h"

#include <cstdint>
#include <span>

class CTehaiEval;
class CYaku;
class CYakuSet;
class CYakuTable;

// The han, limit and fu of a finished hand from the yaku it holds (for a seat controller, the
// yaku at level 10).

// The yaku id of pinfu, whose two-sided wait earns no wait fu, of the dora yaku and of
// thirteen orphans.
constexpr uint8_t kYakuPinfu = 8;
constexpr uint8_t kYakuDora = 53;

// Adds one yaku's limit value (its mangan count) to the running limit of a hand: a yakuman
// (4 and above) replaces any smaller limit and, once the hand holds one, is added to it only
// with the double-yakuman switch; a smaller value only raises the limit.
int AccumulateLimit(int current, int value, bool doubleYakuman);

// Sums the han and limit of a set of yaku. `ids` are the established yaku ids (255 entries
// skipped); each is marked in *yakuSet when given (the others cleared), dora-type yaku unless
// skipped. Dora-type yaku add their count in the hand and no limit. The others add their open
// han when `open` (nothing when they are not allowed open), their ron han with `alternative`,
// else their han, with their mangan count as limit value. A yaku that may rob a concealed kan
// (the thirteen-orphans mark) sets *thirteenOrphans.
int SumYakuHanOf(const CTehaiEval& model, std::span<const uint8_t> ids, const CYakuTable& table, bool open,
                 int* limit, CYakuSet* yakuSet, bool skipDoraKind, bool* thirteenOrphans, bool alternative);
// The largest fixed fu among the yaku; 0 when none has one.
int GetFixedFuOf(std::span<const uint8_t> ids, const CYakuTable& table);

// The fu of a finished hand: a fixed fu of its yaku when there is one; else 20, the called
// melds' and the blocks' fu (the block a discard completed counted open), the head's fu (2 for
// each of the two winds it is, 2 for a dragon), 10 for a concealed ron, 2 for a single, edge or
// closed wait unless pinfu is among the yaku, 2 for a self-draw unless a pattern yaku of the
// hand forbids it, rounded up to ten. An open hand won on a discard is never paid below 30 fu.
// `shapeFlags` are the winning tile's shape flags (kShapeFlag*).
int CalcFuOf(const CTehaiEval& model, std::span<const uint8_t> ids, const CYakuTable& table,
             int prevailingWind, int seatWind, bool selfDrawn, int shapeFlags);
