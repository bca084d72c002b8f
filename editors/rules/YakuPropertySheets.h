#pragma once

#include "rules/YakuData.h"

#include <span>

class QWidget;

// The property sheet of one yaku slot record, by its kind: the three pages
// of a pattern yaku (an empty slot starts as a new pattern yaku), or the one
// page of a nagashi-type, dora-type or situational yaku. The sheet works on
// a copy and writes it back only when it ends with OK after a change; true
// then. The rows are the working records the name check and the base and
// exclusive yaku choices look at; with the test flag a pattern yaku's OK
// first checks that a sample hand can be made.
bool EditYakuRecord(YakuSlotRecord& record, int slot, bool editable, std::span<const YakuSlotRecord> rows,
                    bool test, QWidget* parent = nullptr);
