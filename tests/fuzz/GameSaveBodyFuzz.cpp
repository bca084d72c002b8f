#include "engine/GameSaveBody.h"
#include "platform/ByteIO.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The engine's body of a game or resume file, read on its own and, when it
// is accepted, written again and read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CGameSaveBody body;
    std::string error;
    platform::CByteReader in(std::span<const uint8_t>(data, size));
    CGameSaveBody::HasMagic(in);
    if (!body.Read(in, error))
        return 0;
    std::vector<uint8_t> again;
    platform::CByteWriter out(again);
    body.Write(out);
    CGameSaveBody copy;
    platform::CByteReader back(again);
    if (!copy.Read(back, error))
        __builtin_trap(); // what the body wrote it must read again
    return 0;
}
