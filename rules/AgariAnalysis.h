#pragma once

#include <cstdint>
#include <vector>

class CPai;
class CTehaiEval;
class CYakuTable;

// Operations on a hand model that the yaku judgement, the sample hands and the yaku tools need
// of a finished or waiting hand. The hand model's winning tile is its last concealed tile.

// The ways the tile completes the hand's best form: bit 0 single (the pair of its part), bit 1
// two-sided, bit 2 closed, bit 3 edge (3 of 1-2-3, 7 of 7-8-9), bit 4 dual pair (one of the
// part's triplets). 1 for a hand finished only in another form; 0 for an unfinished hand.
int GetAgariWaitKinds(const CTehaiEval& eval, const CPai& winning);
// Marks in the best form the block the winning tile completed when read with that wait: 0 the
// head (index -1), 1 a sequence the tile ends, 2 the sequence it sits in the middle of, 3 the
// edge sequence, 4 its triplet; 5 changes nothing.
void SetAgariWaitKind(CTehaiEval& eval, const CPai& winning, int kind);
// The kinds that complete a four-meld tenpai hand in the four-meld form; 0 when the hand is
// not four-meld tenpai.
int CountWinningKinds(const CTehaiEval& eval);
// The winning kinds of a tenpai hand in any form; 0 when it is farther than tenpai.
int CountAgariPai(const CTehaiEval& eval);

// The yaku of a finished hand by the exact tests: every enabled yaku's test, then the best
// combination; unless keepAll, yaku of a lower limit class than the best are left out. The
// flag says whether the win was self-drawn (a ron counts the ron mangan counts).
std::vector<uint8_t> EvaluateYaku(const CTehaiEval& eval, const CYakuTable& table, bool selfDrawn,
                                  int roundWind, int seatWind, bool keepAll);
