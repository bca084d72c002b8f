#include "platform/SafeFile.h"
#include "records/ContentInstaller.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

// The content marker CONTENT.VER of the user's data folder, read as the
// start-up install reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::filesystem::path marker =
        std::filesystem::temp_directory_path() / ("tv_content_marker_fuzz_" + std::to_string(::getpid()));
    if (!platform::ReplaceFileContents(marker, std::span<const uint8_t>(data, size)))
        return 0;
    const int version = CContentInstaller::ReadVersion(marker);
    if (version < -1)
        __builtin_trap(); // -1 or a version
    return 0;
}
