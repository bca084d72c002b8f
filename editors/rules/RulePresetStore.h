#pragma once

#include "records/RuleRecord.h"

#include <filesystem>
#include <string>
#include <vector>

// The named rule sets of the rule editor: one rule file (*.KRF) per preset in
// the System folder. The default set "DEFAULT.KRF" always exists (it is
// written with the built-in rules when it is missing) and is listed first.
namespace ruleedit
{
struct RulePreset
{
    static constexpr int kDefault = 0x1;
    static constexpr int kReadOnly = 0x2;

    std::string m_strName;     // UTF-8, the file name without its extension
    std::string m_strFileName; // the file's own name in the folder
    int m_nFlags = 0;
};

constexpr const char* kDefaultPresetFile = "DEFAULT.KRF";
constexpr const char* kRuleFileExt = ".KRF";

// A preset's name: its file name without ".KRF" in any letter case, so that a
// name with dots in it lists as it was registered.
std::string PresetNameOf(const std::string& fileName);
// The file a preset of that name is registered in.
std::string PresetFileOf(const std::string& name);

// The readable rule files of the folder, the default one first, the others in
// file-name order. Files that do not read as rule files are left out; a
// missing default file is written with the built-in rules (and listed when
// that succeeds). An unreadable default file is neither listed nor rewritten.
std::vector<RulePreset> LoadRulePresets(const std::filesystem::path& systemDir);

// Reads a preset's file; false (and the record untouched) when it cannot.
bool ReadPreset(const std::filesystem::path& systemDir, const RulePreset& preset, RuleRecord& rule);
// Writes a rule file of the folder through a temporary file; false when it
// cannot be written (a read-only file stays as it was).
bool WritePreset(const std::filesystem::path& systemDir, const std::string& fileName, const RuleRecord& rule);
// Deletes a preset's file; false when it cannot be deleted (a read-only file
// is not deleted).
bool DeletePresetFile(const std::filesystem::path& systemDir, const std::string& fileName);
} // namespace ruleedit
