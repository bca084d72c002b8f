#include "rules/SuitTable.h"

// The generator reads every suit with the direct analysis: it has no table yet.
const SuitTableData kSuitTableData = {nullptr, 0, nullptr, nullptr};
