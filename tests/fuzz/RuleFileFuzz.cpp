#include "records/RuleRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A rule file of either version; a record that decodes is encoded and
// decoded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RuleRecord rule;
    if (!rulefile::Decode(std::span<const uint8_t>(data, size), rule))
        return 0;
    const std::vector<uint8_t> bytes = rulefile::Encode(rule);
    RuleRecord again;
    if (!rulefile::Decode(bytes, again) || !(again == rule))
        __builtin_trap(); // what was encoded must decode to the same record
    return 0;
}
