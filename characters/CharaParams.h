#pragma once

#include "characters/CharaRecords.h"
#include "game/SeatParams.h"

class CPdatDoc;

// A seat's parameter record from a character's parameter set and reading
// values: the values as they are, except the favourite-yaku class (kept only
// within 0-10), the aim (mapped 0, 2, 1, 3 to the goal kinds) and the
// wariness order, which the record holds inverted (the criterion consulted
// i-th is stored at the index the set gives it).
CSeatParams MakeSeatParams(const PolicyRecord& policy, const ReadingRecord& reading);

// The parameters a seat plays by under a character's parameter set (the
// first set when the character has no such set) and its reading values.
CSeatParams MakeSeatParams(const CPdatDoc& chara, int set);
