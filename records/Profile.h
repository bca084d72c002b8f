#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class CSettingsStore;
}

// Where the program keeps its settings, below the user's settings hive.
namespace regkey
{
// HKCU\Software\Corvandel\TILVAR\6.0
extern const char kAppKey[];
// Sections below it.
extern const char kSystem[];
extern const char kRule[];
extern const char kLayout[];
extern const char kSelmen[];
extern const char kNet[];
extern const char kSettings[];

// The full key path of a section.
std::string SectionKey(const std::string& section);
} // namespace regkey

// Readers and writers of the values of one section. Readers never create a
// key; a missing value, or one that does not parse, yields the default.
int32_t GetProfileInt(const platform::CSettingsStore& store, const std::string& section,
                      const std::string& name, int32_t defaultValue);
std::string GetProfileString(const platform::CSettingsStore& store, const std::string& section,
                             const std::string& name, const std::string& defaultValue);
bool WriteProfileInt(platform::CSettingsStore& store, const std::string& section, const std::string& name,
                     int32_t value);
bool WriteProfileString(platform::CSettingsStore& store, const std::string& section, const std::string& name,
                        const std::string& value);
bool DeleteProfileValue(platform::CSettingsStore& store, const std::string& section, const std::string& name);

// Integer lists are texts in which every value is one blank followed by its
// decimal digits: 10 and 20 become " 10 20".
void AppendIntText(std::string& text, int32_t value);
std::string FormatIntList(const int32_t* values, int n);
std::string FormatIntList(const std::vector<int32_t>& values);
// Reads n values: for each, the next blank is found and the number after it
// (blanks skipped) is read. false, leaving values alone, when the text is
// empty or holds fewer than n blanks.
bool ParseIntList(const std::string& text, int32_t* values, int n);

// A list value of a section; false, leaving values alone, when it is missing
// or short.
bool GetProfileIntList(const platform::CSettingsStore& store, const std::string& section,
                       const std::string& name, int32_t* values, int n);
bool WriteProfileIntList(platform::CSettingsStore& store, const std::string& section, const std::string& name,
                         const int32_t* values, int n);
