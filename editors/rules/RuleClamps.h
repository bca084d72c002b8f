#pragma once

// What the number boxes of the rule pages accept. A box that leaves the
// allowed values is put back without a message, when it loses the focus and
// again when its page applies: an empty box counts as 0 before the rule.
namespace ruleedit
{
// Whole thousands up to 50000.
int ClampYakitoriTen(int points);
// 1 to 99.
int ClampYakibutaTen(int points);
// Whole hundreds from 30000 to 40000.
int ClampTopTen(int points);
// Whole hundreds up to 9900.
int ClampTsumiTen(int points);
// Whole thousands up to 300000.
int ClampYakumanShugiTen(int points);
} // namespace ruleedit
