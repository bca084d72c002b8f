#include "editors/rules/YakuWizard.h"

bool RunYakuWizard(YakuSlotRecord&, int, std::span<const YakuSlotRecord>, CYakuData&, QWidget*) { return false; }
