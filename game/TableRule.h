#pragma once

#include "game/Taku.h"

struct RuleRecord;
class CTakuGame;

// The per-hand rule values of a rule record (kiriage, noten payments, honba, atozuke, kuikae,
// liability, ron, deposit and yakuman bonus) over `base`, which keeps the values the record
// does not set.
CTaku::RuleValues RuleValuesOf(const RuleRecord& rule, CTaku::RuleValues base);

// Sets a table's match and scoring rules from a rule record, the way the game
// set-up does: seats and starting points, renchan, uma, bust, match length,
// two-han rule, ending and extension, yakitori and yakibuta, rounding, and the
// per-hand values (kiriage, noten payments, honba, atozuke, kuikae, liability,
// ron, deposit and yakuman bonus). The yaku table and first dealer are left to
// the caller.
void ApplyRuleRecord(CTakuGame& table, const RuleRecord& rule);
