#include "platform/SafeFile.h"
#include "ruletools/VsHumanRecord.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

// The record of matches against people, TVLREC.DAT: a record that loads is
// written again and must load to the same entries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tv_vs_human_fuzz_" + std::to_string(::getpid()));
    if (!platform::ReplaceFileContents(file, std::span<const uint8_t>(data, size)))
        return 0;
    CVsHumanRecord record(file);
    if (record.Load() != CVsHumanRecord::kOk)
        return 0;
    if (!platform::ReplaceFileContents(file, record.StoreImage()))
        return 0;
    CVsHumanRecord again(file);
    if (again.Load() != CVsHumanRecord::kOk || again.GetEntries() != record.GetEntries())
        __builtin_trap();
    return 0;
}
