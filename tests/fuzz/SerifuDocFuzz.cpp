#include "characters/SerifuDoc.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A speech-line file; one that loads is stored and loaded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CSerifuDoc doc;
    if (!doc.LoadImage(std::span<const uint8_t>(data, size), "FUZZ.sdf"))
        return 0;
    const std::vector<uint8_t> image = doc.StoreImage();
    CSerifuDoc again;
    if (!again.LoadImage(image, "FUZZ.sdf"))
        __builtin_trap(); // what the set stored it must load again
    return 0;
}
