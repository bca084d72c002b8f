#include <cstddef>
#include <cstdint>
#include <span>

#include "editors/rules/LocalRuleInfo.h"

// The descriptor of a local rule (.LRF): its four texts, and whether its
// rule and yaku names may become file names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CLocalRuleInfo info;
    info.ParseHeader(std::span<const uint8_t>(data, size));
    info.HasPlainNames();
    return 0;
}
