/*
 * Keeps settings in two maps of state: the set of key paths that exist, and the named texts under
 * each path. Paths pass through SplitKeyPath and JoinKeyPath before either is touched, so lookups
 * and writes agree on one form. Writing creates the key first; reading and deleting never create
 * one.
 */
#include "platform/MemorySettingsStore.h"

namespace platform
{
namespace
{
// The normalised form of a key path, or nullopt for an invalid one.
std::optional<std::string> Normalise(const std::string& key)
{
    const auto levels = SplitKeyPath(key);
    if (!levels)
        return std::nullopt;
    return JoinKeyPath(*levels);
}
} // namespace

CMemorySettingsStore::CMemorySettingsStore()
{
    m_keys.insert("");
    // Present from the start so that CRegKeyPath::Create, which demands an existing first level,
    // can open it in a fresh store.
    m_keys.insert("Software");
}

bool CMemorySettingsStore::KeyExists(const std::string& key) const
{
    const auto path = Normalise(key);
    return path && m_keys.count(*path) != 0;
}

bool CMemorySettingsStore::CreateKey(const std::string& key)
{
    const auto levels = SplitKeyPath(key);
    if (!levels)
        return false;
    std::vector<std::string> prefix;
    // Each prefix becomes a key: "Software\A\B" adds "Software", "Software\A" and "Software\A\B";
    // the set ignores those already there.
    for (const std::string& level : *levels)
    {
        prefix.push_back(level);
        m_keys.insert(JoinKeyPath(prefix));
    }
    return true;
}

std::optional<std::string> CMemorySettingsStore::ReadString(const std::string& key,
                                                            const std::string& name) const
{
    const auto path = Normalise(key);
    if (!path || !IsValidValueName(name))
        return std::nullopt;
    const auto values = m_values.find(*path);
    if (values == m_values.end())
        return std::nullopt;
    const auto value = values->second.find(name);
    if (value == values->second.end())
        return std::nullopt;
    return value->second;
}

bool CMemorySettingsStore::WriteString(const std::string& key, const std::string& name,
                                       const std::string& value)
{
    const auto path = Normalise(key);
    // CreateKey comes last, so a refused name leaves no new key behind.
    if (!path || !IsValidValueName(name) || !CreateKey(*path))
        return false;
    // try_emplace keeps an existing text, so the old one can still be compared: writing "5" over
    // "5" succeeds without a notification.
    auto [entry, added] = m_values[*path].try_emplace(name, value);
    if (added || entry->second != value)
    {
        entry->second = value;
        NotifyChanged();
    }
    return true;
}

bool CMemorySettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    const auto path = Normalise(key);
    if (!path || !IsValidValueName(name))
        return false;
    const auto values = m_values.find(*path);
    // Deleting a missing value succeeds silently; the key itself stays in m_keys.
    if (values != m_values.end() && values->second.erase(name) != 0)
        NotifyChanged();
    return true;
}

std::map<std::string, std::string> CMemorySettingsStore::Snapshot() const
{
    std::map<std::string, std::string> all;
    // Keys without values leave no entry here.
    for (const auto& [key, values] : m_values)
        for (const auto& [name, value] : values)
            all[key + '\\' + name] = value;
    return all;
}
} // namespace platform
