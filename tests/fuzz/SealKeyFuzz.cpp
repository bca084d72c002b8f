#include "platform/DataProtector.h"
#include "platform/SafeFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

// The sealing key file as the protector reads it: whatever it holds, a value
// is either sealed and unsealed again under it, or refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tv_seal_key_fuzz_" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path key = folder / "key";
    if (!platform::ReplaceFileContents(key, std::span<const uint8_t>(data, size), nullptr, nullptr, 0600))
        return 0;
    platform::CDataProtector protector(key);
    const std::vector<uint8_t> sealed(data, data + size);
    protector.Unprotect(sealed, "fuzz");
    const std::vector<uint8_t> secret = {'p', 'a', 's', 's'};
    if (const auto made = protector.Protect(secret, "fuzz"))
    {
        const auto opened = protector.Unprotect(*made, "fuzz");
        if (!opened || *opened != secret)
            __builtin_trap(); // what was sealed must unseal
    }
    return 0;
}
