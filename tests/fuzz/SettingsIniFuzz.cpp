#include "platform/IniSettingsStore.h"
#include "platform/SafeFile.h"
#include "records/AppSettings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

// The settings file itself, as the program opens it at start: read into the
// settings, which are then written back through the store.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tv_settings_ini_fuzz_" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / "tilvar.ini";
    if (!platform::ReplaceFileContents(file, std::span<const uint8_t>(data, size)))
        return 0;
    platform::CIniSettingsStore store(file, true);
    CAppSettings settings;
    const SettingsEnvironment env;
    settings.Load(store, env);
    settings.Save(store);
    store.Flush();
    return 0;
}
