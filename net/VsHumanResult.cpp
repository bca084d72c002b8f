/*
 * Adds a match's names and values to a loaded record and saves it once after the last, so an entry
 * refused midway returns before Save is called.
 */
#include "net/VsHumanResult.h"

#include "ruletools/VsHumanRecord.h"

bool AddVsHumanRecord(const NetPersonalResult& result, const std::filesystem::path& recordPath)
{
    CVsHumanRecord record(recordPath);
    const int loaded = record.Load();
    if (loaded == CVsHumanRecord::kMissing)
        record.Reset();
    else if (loaded != CVsHumanRecord::kOk)
        return false;
    for (std::size_t i = 0; i < result.name.size(); ++i)
        if (record.AddEntry({result.name[i], result.value[i]}) != CVsHumanRecord::kOk)
            return false;
    return record.Save() == CVsHumanRecord::kOk;
}
