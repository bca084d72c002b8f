#include "records/SysGameRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A game settings file; a record that decodes is encoded and decoded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    SysGameRecord record;
    if (!sysgamefile::Decode(std::span<const uint8_t>(data, size), record))
        return 0;
    const std::vector<uint8_t> bytes = sysgamefile::Encode(record);
    SysGameRecord again;
    if (!sysgamefile::Decode(bytes, again) || !(again == record))
        __builtin_trap(); // what was encoded must decode to the same record
    return 0;
}
