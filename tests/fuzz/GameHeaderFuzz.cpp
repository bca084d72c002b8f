#include "records/GameFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The header of a game file with its parlour record: a header that reads is
// written again from what was read and must read the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    gamefile::Header header;
    if (gamefile::ReadHeader(bytes, header) != gamefile::HeaderResult::Ok)
        return 0;
    if (header.bodyOffset > size)
        __builtin_trap(); // the body must begin inside the file
    const std::vector<uint8_t> again = gamefile::MakeHeader(header.kind, header.parlour);
    gamefile::Header reread;
    if (gamefile::ReadHeader(again, reread) != gamefile::HeaderResult::Ok || reread.kind != header.kind)
        __builtin_trap();
    return 0;
}
