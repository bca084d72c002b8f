#include "picture/Baf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// An archive of the old form: the first input byte chooses "A001" or "G001",
// the rest follows the magic.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(4 + size - 1);
    std::memcpy(bytes.data(), (data[0] & 1) ? "A001" : "G001", 4);
    if (size > 1)
        std::memcpy(bytes.data() + 4, data + 1, size - 1);
    CBaf baf;
    baf.CreateSet(bytes, true);
    return 0;
}
