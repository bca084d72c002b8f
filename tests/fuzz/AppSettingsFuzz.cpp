#include "platform/MemorySettingsStore.h"
#include "records/AppSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The values of the settings file, one "key\name=value" a line (the key may
// hold backslashes itself), read into the settings, which are then written
// back; every value is tried as the older form of the stored password too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    platform::CMemorySettingsStore store;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::size_t slash = line.substr(0, equals).rfind('\\');
        if (slash == std::string_view::npos)
            continue;
        const std::string key(line.substr(0, slash));
        const std::string value(line.substr(equals + 1));
        store.CreateKey(key);
        store.WriteString(key, std::string(line.substr(slash + 1, equals - slash - 1)), value);
        CAppSettings::DecodeDecimalPass(value);
    }
    CAppSettings settings;
    const SettingsEnvironment env;
    settings.Load(store, env);
    settings.Save(store);
    for (int size = -1; size <= CAppSettings::kSizeCount; ++size)
        for (int slot = -1; slot <= CAppSettings::kLayoutSlots; ++slot)
        {
            PanelPositions positions;
            settings.GetPanelLayout(size, slot, positions);
            settings.IsPanelLayoutValid(size, slot);
        }
    std::string priority;
    settings.GetLayoutPriority(priority);
    return 0;
}
