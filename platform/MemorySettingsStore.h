#pragma once

#include "platform/SettingsStore.h"

#include <map>
#include <set>
#include <string>

namespace platform
{
// A settings store that lives in memory only: the store of the tests, and of
// any run that must leave no trace.
class CMemorySettingsStore : public CSettingsStore
{
public:
    CMemorySettingsStore();

    bool KeyExists(const std::string& key) const override;
    bool CreateKey(const std::string& key) override;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const override;
    bool WriteString(const std::string& key, const std::string& name, const std::string& value) override;
    bool DeleteValue(const std::string& key, const std::string& name) override;
    bool Flush() override { return true; }

    // Every value of every key, "key\name" -> text, for tests to inspect.
    std::map<std::string, std::string> Snapshot() const;

private:
    std::set<std::string> m_keys;
    std::map<std::string, std::map<std::string, std::string>> m_values;
};
} // namespace platform
