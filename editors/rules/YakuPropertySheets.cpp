#include "editors/rules/YakuPropertySheets.h"

bool EditYakuRecord(YakuSlotRecord&, int, bool, std::span<const YakuSlotRecord>, bool, QWidget*) { return false; }
