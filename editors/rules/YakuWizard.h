#pragma once

#include "rules/YakuData.h"

#include <span>

class QWidget;

// Runs the yaku creation wizard for an empty slot; on Finish the record
// holds the new pattern yaku and the answer is true. The test data holds the
// working records' yaku; the wizard checks its yaku there before it ends.
bool RunYakuWizard(YakuSlotRecord& record, int slot, std::span<const YakuSlotRecord> rows, CYakuData& test,
                   QWidget* parent = nullptr);
