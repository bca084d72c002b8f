#include "platform/IniSettingsStore.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform
{
namespace
{
// The registry's default value (the empty name) cannot be an INI key name.
const char kDefaultValueKey[] = "@";

std::optional<QString> GroupPath(const std::string& key)
{
    const auto levels = SplitKeyPath(key);
    if (!levels)
        return std::nullopt;
    QStringList parts;
    for (const std::string& level : *levels)
        parts << QString::fromStdString(level);
    return parts.join(QLatin1Char('/'));
}

std::optional<QString> ValuePath(const std::string& key, const std::string& name)
{
    const auto group = GroupPath(key);
    if (!group || !IsValidValueName(name))
        return std::nullopt;
    const QString valueName = QString::fromStdString(name.empty() ? std::string(kDefaultValueKey) : name);
    return group->isEmpty() ? valueName : *group + QLatin1Char('/') + valueName;
}
} // namespace

CIniSettingsStore::CIniSettingsStore(const std::filesystem::path& file, bool userOnly)
    : m_file(file), m_userOnly(userOnly)
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (userOnly)
    {
        // Create the file before Qt does, so that it never exists with wider
        // permissions; later saves keep the mode of the file they replace.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        m_ok = fd >= 0 && Restrict();
    }
    m_settings = std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat);
    if (m_settings->status() != QSettings::NoError)
        m_ok = false;
}

CIniSettingsStore::~CIniSettingsStore()
{
    Flush();
}

bool CIniSettingsStore::Restrict() const
{
    return !m_userOnly || ::chmod(m_file.c_str(), 0600) == 0;
}

bool CIniSettingsStore::KeyExists(const std::string& key) const
{
    const auto levels = SplitKeyPath(key);
    if (!levels)
        return false;
    const std::string path = JoinKeyPath(*levels);
    if (path.empty() || path == "Software")
        return true;
    for (const std::string& created : m_emptyKeys)
        if (created == path || created.starts_with(path + '\\'))
            return true;
    m_settings->beginGroup(*GroupPath(path));
    const bool found = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return found;
}

bool CIniSettingsStore::CreateKey(const std::string& key)
{
    const auto levels = SplitKeyPath(key);
    if (!levels)
        return false;
    if (!KeyExists(key))
        m_emptyKeys.insert(JoinKeyPath(*levels));
    return true;
}

std::optional<std::string> CIniSettingsStore::ReadString(const std::string& key,
                                                         const std::string& name) const
{
    const auto path = ValuePath(key, name);
    if (!path)
        return std::nullopt;
    const QVariant value = m_settings->value(*path);
    if (!value.isValid())
        return std::nullopt;
    // A hand-edited value with unquoted commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

bool CIniSettingsStore::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    const auto path = ValuePath(key, name);
    if (!path)
        return false;
    m_settings->setValue(*path, QString::fromStdString(value));
    return true;
}

bool CIniSettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    const auto path = ValuePath(key, name);
    if (!path)
        return false;
    // QSettings would also drop a subkey of the same name; the program never
    // gives a value and a subkey of one key the same name.
    m_settings->remove(*path);
    return true;
}

bool CIniSettingsStore::Flush()
{
    m_settings->sync();
    const bool synced = m_settings->status() == QSettings::NoError;
    return Restrict() && synced;
}
} // namespace platform
