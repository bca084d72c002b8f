#include "platform/IniSettingsStore.h"

#include "platform/SafeFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
// Whether a key read from a damaged file is one this store writes: a value
// of a key below Software, whose levels hold no control characters and were
// decoded whole. Garbage that happened to parse as "name=value" is not.
bool IsStoreKey(const QString& key)
{
    const QStringList levels = key.split(QLatin1Char('/'));
    if (levels.size() < 3 || levels.front() != QLatin1String("Software"))
        return false;
    for (const QString& level : levels)
    {
        if (level.isEmpty())
            return false;
        for (const QChar c : level)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
                return false;
    }
    return true;
}

// Why a file of about this size cannot be written in the folder: QSettings
// says only that it failed. 0 when a trial file can be written after all.
int WriteErrorIn(const std::filesystem::path& folder, std::size_t size)
{
    std::string pattern = (folder / "tilvar-probe.tmpXXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return errno;
    const std::vector<char> zeros(std::max<std::size_t>(size, 4096), 0);
    int number = 0;
    std::size_t done = 0;
    while (number == 0 && done < zeros.size())
    {
        const ssize_t n = ::write(fd, zeros.data() + done, zeros.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            number = n < 0 ? errno : ENOSPC;
        else
            done += static_cast<std::size_t>(n);
    }
    if (number == 0 && ::fsync(fd) != 0)
        number = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    return number;
}
} // namespace

CIniSettingsStore::CIniSettingsStore(const std::filesystem::path& file, bool userOnly)
    : m_file(file), m_userOnly(userOnly)
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::vector<uint8_t> bytes;
    if (!ReadFile(bytes))
    {
        // What stands in the file's place cannot be read: it is moved out
        // of the way so that the settings can be saved again.
        m_ok = false;
        if (!MoveAside(m_file, &m_aside))
            m_aside.clear();
        m_fileExists = false;
    }
    // An existing file made readable by others is taken back at once.
    Restrict();
    if (!OpenWorkingCopy(bytes))
    {
        m_ok = false;
        return;
    }
    // QSettings parses a file's groups only when they are first used: every
    // key is read now, so that damage shows at the start and not as a failed
    // save at the end.
    m_settings->allKeys();
    if (m_settings->status() != QSettings::NoError)
    {
        m_ok = false;
        m_openFault = OpenFault::Damaged;
        // The damaged file goes aside, and what could be read of it moves
        // to a clean working copy, which the next save puts in its place.
        if (MoveAside(m_file, &m_aside))
            m_fileExists = false;
        else
            m_aside.clear();
        if (!RebuildWorkingCopy())
            return;
    }
}

bool CIniSettingsStore::RebuildWorkingCopy()
{
    std::vector<std::pair<QString, QVariant>> values;
    const QStringList keys = m_settings->allKeys();
    values.reserve(static_cast<std::size_t>(keys.size()));
    for (const QString& key : keys)
        if (IsStoreKey(key))
            values.emplace_back(key, m_settings->value(key));
    CloseWorkingCopy();
    if (!OpenWorkingCopy({}))
        return false;
    for (const auto& [key, value] : values)
        m_settings->setValue(key, value);
    // What was read goes to the file at the next save, even where the
    // damaged file could not be moved aside.
    m_pending = true;
    return true;
}

CIniSettingsStore::~CIniSettingsStore()
{
    Flush();
    CloseWorkingCopy();
}

bool CIniSettingsStore::ReadFile(std::vector<uint8_t>& bytes)
{
    struct stat st
    {
    };
    if (::lstat(m_file.c_str(), &st) != 0)
    {
        if (errno == ENOENT)
            return true;
        m_openFault = OpenFault::Unreadable;
        m_openErrno = errno;
        return false;
    }
    m_fileExists = true;
    // A link is read through when it leads to a regular file (it is
    // replaced, not written through, at the next save).
    if (S_ISLNK(st.st_mode) && ::stat(m_file.c_str(), &st) != 0)
    {
        m_openFault = OpenFault::NotRegular;
        return false;
    }
    if (S_ISDIR(st.st_mode))
    {
        m_openFault = OpenFault::Folder;
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        m_openFault = OpenFault::NotRegular;
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxFileSize)
    {
        m_openFault = OpenFault::TooLarge;
        return false;
    }
    // Opened without blocking, so that a FIFO slipped in after the check
    // cannot hang the start; the size is bounded again while reading.
    const int fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        m_openFault = OpenFault::Unreadable;
        m_openErrno = errno;
        return false;
    }
    struct stat opened
    {
    };
    bool ok = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (!ok)
        m_openFault = OpenFault::NotRegular;
    uint8_t chunk[65536];
    while (ok)
    {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            m_openFault = OpenFault::Unreadable;
            m_openErrno = errno;
            ok = false;
        }
        else if (n == 0)
        {
            break;
        }
        else if (bytes.size() + static_cast<std::size_t>(n) > kMaxFileSize)
        {
            m_openFault = OpenFault::TooLarge;
            ok = false;
        }
        else
        {
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    else
        m_written = bytes;
    return ok;
}

bool CIniSettingsStore::OpenWorkingCopy(const std::vector<uint8_t>& bytes)
{
    // The working copy is named like the temporary files of a save, so one
    // left by a killed program is swept away at the next start.
    const std::filesystem::path folder = m_file.has_parent_path() ? m_file.parent_path() : ".";
    std::string pattern = (folder / (m_file.filename().string() + ".tmpXXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
    {
        m_flushErrno = errno;
        m_flushError = "cannot create a working copy in " + folder.string() + ": " + std::strerror(errno);
        // Without a working copy the settings live in memory only.
        m_settings = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    m_work = pattern;
    m_settings = std::make_unique<QSettings>(QString::fromStdString(m_work.string()), QSettings::IniFormat);
    return done == bytes.size();
}

void CIniSettingsStore::CloseWorkingCopy()
{
    m_settings.reset();
    if (!m_work.empty())
        ::unlink(m_work.c_str());
    m_work.clear();
}

bool CIniSettingsStore::Restrict() const
{
    if (!m_userOnly)
        return true;
    // Only the file itself, never what a link in its place points to.
    const int fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP;
    struct stat st
    {
    };
    const bool ok = ::fstat(fd, &st) == 0 && (!S_ISREG(st.st_mode) || ::fchmod(fd, 0600) == 0);
    ::close(fd);
    return ok;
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
    // A value written again as it stands changes nothing: the whole record of
    // settings is written back at every save, and only what changed should
    // make the file be written.
    const QString text = QString::fromStdString(value);
    const QVariant held = m_settings->value(*path);
    if (held.isValid() && held.typeId() == QMetaType::QString && held.toString() == text)
        return true;
    m_settings->setValue(*path, text);
    m_pending = true;
    NotifyChanged();
    return true;
}

bool CIniSettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    const auto path = ValuePath(key, name);
    if (!path)
        return false;
    if (!m_settings->contains(*path))
        return true;
    // QSettings would also drop a subkey of the same name; the program never
    // gives a value and a subkey of one key the same name.
    m_settings->remove(*path);
    m_pending = true;
    NotifyChanged();
    return true;
}

bool CIniSettingsStore::Flush()
{
    if (m_work.empty())
        return false;
    // Nothing changed since the file was last written as the store holds it.
    if (!m_pending && m_fileExists && m_flushErrno == 0 && m_flushError.empty())
        return true;
    m_settings->sync();
    std::vector<uint8_t> bytes;
    std::string error;
    if (m_settings->status() != QSettings::NoError || !ReadFileContents(m_work, kMaxFileSize, bytes, &error))
    {
        m_flushError = "cannot write the working copy " + m_work.string();
        // A full disk is named as such, as the other saves name it.
        const int cause = WriteErrorIn(m_work.parent_path(), std::max(bytes.size(), m_written.size()));
        m_flushErrno = cause != 0 ? cause : EIO;
        m_flushError += std::string(": ") + std::strerror(m_flushErrno);
        return false;
    }
    if (!(m_fileExists && bytes == m_written))
    {
        int number = 0;
        if (!ReplaceFileContents(m_file, bytes, &error, &number, m_userOnly ? 0600 : 0644))
        {
            m_flushError = error;
            m_flushErrno = number;
            return false;
        }
        m_written = std::move(bytes);
        m_fileExists = true;
    }
    m_pending = false;
    m_flushError.clear();
    m_flushErrno = 0;
    return Restrict();
}

} // namespace platform
