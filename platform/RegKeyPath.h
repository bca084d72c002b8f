#pragma once

#include "platform/SettingsStore.h"

#include <string>

namespace platform
{
// Opens a key given as a path of several levels below the root of a settings
// store, creating the missing levels below the first, and writes text values
// into the key reached. The first level must already exist: it is opened,
// never created. The store must outlive the object.
class CRegKeyPath
{
public:
    CRegKeyPath() = default;
    virtual ~CRegKeyPath();
    CRegKeyPath(const CRegKeyPath&) = delete;
    CRegKeyPath& operator=(const CRegKeyPath&) = delete;

    // Opens root\path; on failure no key is open.
    bool Create(CSettingsStore& root, const std::string& path);
    // false when no key is open or the store refuses the value.
    bool WriteString(const std::string& name, const std::string& text);
    void Close();

    bool IsOpen() const { return m_store != nullptr; }
    // The path of the open key (levels joined by "\"), empty when none is open.
    const std::string& GetPath() const { return m_path; }

private:
    CSettingsStore* m_store = nullptr;
    std::string m_path;
};
} // namespace platform
