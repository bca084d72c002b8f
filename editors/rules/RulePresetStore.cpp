/*
 * Manages rule presets as single files in a folder named by the caller. LoadRulePresets lists the
 * readable ones with the default first, and writes a default file when the folder has none, so
 * listing can change the disk. The other functions work on one file and refuse names that
 * IsPlainFileName rejects before they read, write or delete.
 */
#include "editors/rules/RulePresetStore.h"

#include "records/DataFolders.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace ruleedit
{
namespace
{
namespace fs = std::filesystem;

// toupper needs an unsigned value; a negative char would be undefined behaviour.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool HasRuleExt(const std::string& fileName)
{
    const std::size_t n = std::char_traits<char>::length(kRuleFileExt);
    // Compares in upper case, so any spelling of the extension matches. A name made of the
    // extension alone does not count.
    return fileName.size() > n && Upper(fileName.substr(fileName.size() - n)) == kRuleFileExt;
}

// A file the user may not write: the program treats it as a fixed preset.
bool IsReadOnly(const fs::path& path)
{
    std::error_code ec;
    const fs::perms p = fs::status(path, ec).permissions();
    // A file whose status can't be read does not count as read-only.
    return !ec && (p & fs::perms::owner_write) == fs::perms::none;
}
} // namespace

std::string PresetNameOf(const std::string& fileName)
{
    if (!HasRuleExt(fileName))
        return fileName;
    return fileName.substr(0, fileName.size() - std::char_traits<char>::length(kRuleFileExt));
}

std::string PresetFileOf(const std::string& name) { return name + kRuleFileExt; }

std::vector<RulePreset> LoadRulePresets(const fs::path& systemDir)
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (fs::directory_iterator it(systemDir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (HasRuleExt(name) && it->is_regular_file(typeEc))
            files.push_back(name);
    }
    // Directory order is unspecified; sorting makes the choice of the default below repeatable.
    std::sort(files.begin(), files.end());

    // There is one default set: "DEFAULT.KRF" itself, or when only other
    // spellings of that name exist, the first of them. Further spellings are
    // ordinary presets, which the user can delete.
    auto defaultFile = std::find(files.begin(), files.end(), std::string(kDefaultPresetFile));
    if (defaultFile == files.end())
        defaultFile = std::find_if(files.begin(), files.end(),
                                   [](const std::string& file) { return Upper(file) == kDefaultPresetFile; });
    std::vector<RulePreset> presets;
    bool defaultFound = false;
    for (const std::string& file : files)
    {
        RulePreset preset;
        preset.m_strFileName = file;
        preset.m_strName = PresetNameOf(file);
        if (defaultFile != files.end() && file == *defaultFile)
        {
            preset.m_nFlags |= RulePreset::kDefault;
            // Set before the file is read: a default file that fails to read is left out of the
            // list but not overwritten.
            defaultFound = true;
        }
        if (IsReadOnly(systemDir / file))
            preset.m_nFlags |= RulePreset::kReadOnly;
        RuleRecord rule;
        if (ReadRuleFileAt(rule, systemDir / file))
            presets.push_back(preset);
    }
    if (!defaultFound)
    {
        RuleRecord rule;
        InitRuleDefaults(rule);
        if (WriteRuleFileAt(systemDir / kDefaultPresetFile, rule))
            presets.push_back({PresetNameOf(kDefaultPresetFile), kDefaultPresetFile, RulePreset::kDefault});
    }
    // Moves the default to the front and keeps the others sorted.
    std::stable_partition(presets.begin(), presets.end(),
                          [](const RulePreset& p) { return (p.m_nFlags & RulePreset::kDefault) != 0; });
    return presets;
}

bool ReadPreset(const fs::path& systemDir, const RulePreset& preset, RuleRecord& rule)
{
    return IsPlainFileName(preset.m_strFileName) && ReadRuleFileAt(rule, systemDir / preset.m_strFileName);
}

bool WritePreset(const fs::path& systemDir, const std::string& fileName, const RuleRecord& rule)
{
    return IsPlainFileName(fileName) && WriteRuleFileAt(systemDir / fileName, rule);
}

bool DeletePresetFile(const fs::path& systemDir, const std::string& fileName)
{
    const fs::path path = systemDir / fileName;
    if (!IsPlainFileName(fileName) || IsReadOnly(path))
        return false;
    std::error_code ec;
    // remove returns false for a file that does not exist, so that counts as a failure too.
    return fs::remove(path, ec) && !ec;
}
} // namespace ruleedit
