#include "characters/FaceHeader.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The header file of a face (.FGF) as the face list reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FaceHeader header;
    ParseFaceHeader(std::span<const uint8_t>(data, size), header);
    return 0;
}
