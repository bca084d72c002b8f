#include "picture/DibSurface.h"
#include "picture/Jpeg.h"

#include <climits>
#include <cstddef>
#include <cstdint>

// A stream for the archive's own JPEG decoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > INT_MAX)
        return 0;
    CJpeg jpeg;
    CDibSurface target;
    jpeg.Load(data, static_cast<int>(size), &target);
    return 0;
}
