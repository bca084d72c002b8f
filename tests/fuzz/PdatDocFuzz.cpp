#include "characters/PdatDoc.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A character file of either form; one that loads is stored and loaded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CPdatDoc doc;
    if (!doc.LoadImage(std::span<const uint8_t>(data, size), "FUZZ0001.KCC"))
        return 0;
    const std::vector<uint8_t> image = doc.StoreImage();
    CPdatDoc again;
    if (!again.LoadImage(image, "FUZZ0001.KCC"))
        __builtin_trap(); // what the record stored it must load again
    doc.PackNetRecordFull();
    return 0;
}
