#include "picture/DibSurface.h"

#include <cstddef>
#include <cstdint>
#include <span>

// A BMP file image for the surface's BMP reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CDibSurface surface;
    surface.LoadFileData(std::span<const uint8_t>(data, size));
    return 0;
}
