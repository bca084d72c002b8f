#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace platform
{
// A settings store kept in an INI file. Key levels become the file's groups,
// so "Software\Corvandel\TILVAR\6.0\System" with the value FreeMenu is written
// under [Software] as "Corvandel\TILVAR\6.0\System\FreeMenu=...". Texts are
// UTF-8. The file is rewritten through a temporary file and a rename.
//
// A user-only store keeps its file readable by its owner alone (mode 0600),
// since it may hold protected secrets.
class CIniSettingsStore : public CSettingsStore
{
public:
    CIniSettingsStore(const std::filesystem::path& file, bool userOnly);
    ~CIniSettingsStore() override;
    CIniSettingsStore(const CIniSettingsStore&) = delete;
    CIniSettingsStore& operator=(const CIniSettingsStore&) = delete;

    bool KeyExists(const std::string& key) const override;
    bool CreateKey(const std::string& key) override;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const override;
    bool WriteString(const std::string& key, const std::string& name, const std::string& value) override;
    bool DeleteValue(const std::string& key, const std::string& name) override;
    bool Flush() override;

    // false when the file could not be prepared or was not a readable INI file
    // (the store then starts empty or with what could be read).
    bool Ok() const { return m_ok; }

private:
    bool Restrict() const;

    std::filesystem::path m_file;
    bool m_userOnly;
    bool m_ok = true;
    std::unique_ptr<QSettings> m_settings;
    // Keys created without values: INI files cannot hold empty groups, so
    // these live for the life of the store only.
    std::set<std::string> m_emptyKeys;
};
} // namespace platform
