#include "rules/YakuData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A yaku data file of any version; one that loads is saved and loaded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    CYakuData yaku;
    if (!yaku.LoadFromBytes(bytes))
        return 0;
    CYakuData again;
    if (!again.LoadFromBytes(yaku.SaveToBytes()))
        __builtin_trap(); // what the table saved it must load again
    return 0;
}
