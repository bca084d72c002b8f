// The graphics module itself: the resource pack embedded by the generated
// ModulePack.cpp.in and the C interface the program calls (see GraphicsModule.h).

#include "modules/graphics/ResourcePack.h"

#include <algorithm>
#include <cstring>

// Answers the C interface from data linked into the library: string 1 is the identity text, and
// resources are looked up with FindInPack between the two pack symbols. Resource pointers refer
// straight to the embedded bytes, while strings are copied to the caller's buffer.
extern "C" const unsigned char tvgfx_pack_start[];
extern "C" const unsigned char tvgfx_pack_end[];
extern "C" const char tvgfx_identity[];

#define TVGFX_EXPORT extern "C" __attribute__((visibility("default")))

TVGFX_EXPORT int tvgfx_load_string(unsigned id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Emptied before the id is checked, so an unknown id still leaves a terminated string.
    buffer[0] = '\0';
    if (id != 1)
        return 0;
    const int n = std::min(static_cast<int>(std::strlen(tvgfx_identity)), size - 1);
    std::memcpy(buffer, tvgfx_identity, static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

TVGFX_EXPORT const unsigned char* tvgfx_find_resource(const char* type, const char* name, unsigned long* size)
{
    if (!type || !name)
        return nullptr;
    std::size_t length = 0;
    const unsigned char* bytes =
        gfx::FindInPack(tvgfx_pack_start, static_cast<std::size_t>(tvgfx_pack_end - tvgfx_pack_start), type,
                        name, &length);
    // Written only on a hit; after a miss the caller's size keeps its old value.
    if (bytes && size)
        *size = static_cast<unsigned long>(length);
    return bytes;
}
