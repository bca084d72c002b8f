#include "rules/SuitTable.h"

// The generator reads every suit with the direct analysis: it has no table yet.
std::span<const SuitReading> LookUpSuitReadings(int) { return {}; }
