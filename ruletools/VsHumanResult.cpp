/*
 * Adds one match to the record file by reading it whole, adding in memory and writing it back once
 * at the end.
 */
#include "ruletools/VsHumanResult.h"

#include "ruletools/VsHumanRecord.h"

bool AddVsHumanResults(const std::array<std::string, 4>& names, const std::array<int32_t, 4>& values,
                       const std::filesystem::path& recordPath)
{
    CVsHumanRecord record(recordPath);
    const int loaded = record.Load();
    if (loaded == CVsHumanRecord::kMissing)
        record.Reset();
    else if (loaded != CVsHumanRecord::kOk)
        return false;
    // A name that occurs twice is summed: 10 and -4 leave 6.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (record.AddEntry({names[i], values[i]}) != CVsHumanRecord::kOk)
            return false;
    return record.Save() == CVsHumanRecord::kOk;
}
