/*
 * Converts stored texts to 32-bit integers and back, splits and joins key paths, and works out
 * where the settings files lie. ReadInt and WriteInt are built on the virtual ReadString and
 * WriteString, so a store that supplies those two gets integers as well. The paths are worked out
 * from the environment on each call; nothing here keeps state or creates a folder.
 */
#include "platform/SettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace platform
{
std::optional<int32_t> CSettingsStore::ReadInt(const std::string& key, const std::string& name) const
{
    const std::optional<std::string> text = ReadString(key, name);
    if (!text)
        return std::nullopt;
    return ParseStoredInt(*text);
}

bool CSettingsStore::WriteInt(const std::string& key, const std::string& name, int32_t value)
{
    return WriteString(key, name, std::to_string(value));
}

std::optional<int32_t> ParseStoredInt(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // pos moves on to the first digit while begin stays on the sign, which is looked at again once
    // the value is built.
    std::size_t pos = begin;
    if (pos < end && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    if (pos == end)
        return std::nullopt;
    for (std::size_t i = pos; i < end; ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    // At most 10 digits after leading zeros fit; longer texts are out of range
    // before any arithmetic is done.
    while (pos + 1 < end && text[pos] == '0')
        ++pos;
    if (end - pos > 10)
        return std::nullopt;
    // Ten digits at most reach this loop, so the value is no more than 9999999999 and int64_t
    // cannot overflow. The sign goes on before the range test: "-2147483648" passes, "2147483648"
    // does not.
    int64_t value = 0;
    for (std::size_t i = pos; i < end; ++i)
        value = value * 10 + (text[i] - '0');
    if (text[begin] == '-')
        value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<std::vector<std::string>> SplitKeyPath(const std::string& key)
{
    std::vector<std::string> levels;
    std::size_t start = 0;
    // start may equal key.size(), for an empty path or after a trailing backslash; that last level
    // is empty and gets dropped. Past the last level start is key.size() + 1, which ends the loop.
    while (start <= key.size())
    {
        std::size_t stop = key.find('\\', start);
        if (stop == std::string::npos)
            stop = key.size();
        std::string level = key.substr(start, stop - start);
        if (level.find('/') != std::string::npos)
            return std::nullopt;
        if (!level.empty())
            levels.push_back(std::move(level));
        start = stop + 1;
    }
    return levels;
}

std::string JoinKeyPath(const std::vector<std::string>& levels)
{
    std::string path;
    for (const std::string& level : levels)
    {
        if (!path.empty())
            path += '\\';
        path += level;
    }
    return path;
}

bool IsValidValueName(const std::string& name)
{
    return name.find('\\') == std::string::npos && name.find('/') == std::string::npos;
}

std::filesystem::path SettingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::filesystem::path(config) / "tilvar";
    // An empty HOME counts as unset; the path is then relative and follows the working directory.
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : ".") / ".config" / "tilvar";
}

std::filesystem::path UserSettingsFile()
{
    return SettingsFolder() / "tilvar.ini";
}

std::filesystem::path MachineSettingsFile()
{
    return SettingsFolder() / "tilvar-machine.ini";
}

std::filesystem::path UserKeyFile()
{
    return SettingsFolder() / "userkey";
}
} // namespace platform
