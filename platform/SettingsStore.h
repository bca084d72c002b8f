#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
// One hive of persistent settings, laid out like the registry: keys named by
// paths whose levels are separated by a backslash (as in
// "Software\Corvandel\TILVAR\6.0\System"), each holding named values. Every value is kept as text; an integer
// value is its decimal text, so a store file can be read and edited by hand.
// The empty value name is the key's default value.
//
// Like a registry hive, every store holds the top-level key "Software" from
// the start. Reading never creates a key; writing a value creates its key and
// every missing level above it.
class CSettingsStore
{
public:
    virtual ~CSettingsStore() = default;

    virtual bool KeyExists(const std::string& key) const = 0;
    // Creates the key and every missing level above it; true when it exists
    // afterwards.
    virtual bool CreateKey(const std::string& key) = 0;

    // nullopt when the key or the value is missing.
    virtual std::optional<std::string> ReadString(const std::string& key, const std::string& name) const = 0;
    virtual bool WriteString(const std::string& key, const std::string& name, const std::string& value) = 0;
    // true when the value is gone afterwards (also when it never existed).
    virtual bool DeleteValue(const std::string& key, const std::string& name) = 0;
    // Writes what is pending to permanent storage; false when that failed.
    virtual bool Flush() = 0;

    // An integer value: its text must be a decimal 32-bit integer (blanks
    // around it are allowed); anything else reads as missing.
    std::optional<int32_t> ReadInt(const std::string& key, const std::string& name) const;
    bool WriteInt(const std::string& key, const std::string& name, int32_t value);

    // Called after a write or a deletion that changed what the store holds
    // (writing a value it already holds changes nothing), so that the owner
    // can have the change written soon; an empty handler stops the calls.
    void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

protected:
    void NotifyChanged()
    {
        if (m_onChange)
            m_onChange();
    }

private:
    std::function<void()> m_onChange;
};

// Parses the stored text of an integer value (see CSettingsStore::ReadInt).
std::optional<int32_t> ParseStoredInt(const std::string& text);

// The levels of a key path; empty levels (a doubled or trailing "\") are
// dropped, so the empty path names the hive itself. nullopt when a level holds
// a "/", which no store can keep apart from its own level separator.
std::optional<std::vector<std::string>> SplitKeyPath(const std::string& key);
// A key path rebuilt from its levels.
std::string JoinKeyPath(const std::vector<std::string>& levels);
// Value names hold neither "\" nor "/".
bool IsValidValueName(const std::string& name);

// The per-user configuration folder of the program: $XDG_CONFIG_HOME/tilvar,
// or ~/.config/tilvar when that variable is unset or not absolute.
std::filesystem::path SettingsFolder();
// The files in that folder: the user's settings (the registry's current-user
// hive), the machine-wide settings beside it (the local-machine hive), and the
// key that protects stored secrets.
std::filesystem::path UserSettingsFile();
std::filesystem::path MachineSettingsFile();
std::filesystem::path UserKeyFile();
} // namespace platform
