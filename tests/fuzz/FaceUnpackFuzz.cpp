/*
 * Unpacks arbitrary bytes as a face and, if that yields data, checks that packing and unpacking
 * restore it exactly. Any disagreement aborts, which the fuzzer reports as a crash.
 */
#include "picture/FacePack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Packed face data as a peer sends it. Whatever unpacks must pack and unpack
// again to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // At most 1048576 bytes, so the casts to int below cannot overflow.
    if (size > 1 << 20)
        return 0;
    std::vector<uint8_t> face(kFaceBytes);
    const int n = UnpackFaceBits(face.data(), kFaceBytes, data, static_cast<int>(size));
    // A null target only measures; both calls must agree on the length.
    if (n != UnpackFaceBits(nullptr, kFaceBytes, data, static_cast<int>(size)))
        std::abort();
    if (n <= 0)
        return 0;
    std::vector<uint8_t> packed(PackFaceBits(nullptr, face.data(), n));
    if (PackFaceBits(packed.data(), face.data(), n) != packed.size())
        std::abort();
    std::vector<uint8_t> again(static_cast<std::size_t>(n));
    // The room given is exactly n bytes.
    if (UnpackFaceBits(again.data(), n, packed.data(), static_cast<int>(packed.size())) != n)
        std::abort();
    for (int i = 0; i < n; ++i)
        if (again[static_cast<std::size_t>(i)] != face[static_cast<std::size_t>(i)])
            std::abort();
    return 0;
}
