#include "platform/IniSettingsStore.h"

#include "platform/SafeFile.h"

#include <QSettings>
#include <QStringList>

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

// Writes all the bytes; 0, or the errno of the write that failed.
int WriteBytes(int fd, const uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Why a file of about this size cannot be written in the folder: QSettings
// says only that it failed. 0 when a trial file can be written after all.
int WriteErrorIn(const std::filesystem::path& folder, std::size_t size)
{
    std::string pattern = (folder / "tilvar-probe.tmpXXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return errno;
    const std::vector<uint8_t> zeros(std::max<std::size_t>(size, 4096), 0);
    int number = WriteBytes(fd, zeros.data(), zeros.size());
    if (number == 0 && ::fsync(fd) != 0)
        number = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    return number;
}

// The short-lived copy QSettings reads and writes, named like the temporary
// file of a save ("<file>.tmpXXXXXX"), so that one a killed program left is
// swept at the next start. It goes, with the lock QSettings keeps beside it,
// as soon as its text is read.
class CIniCopy
{
public:
    CIniCopy() = default;
    ~CIniCopy() { Remove(); }
    CIniCopy(const CIniCopy&) = delete;
    CIniCopy& operator=(const CIniCopy&) = delete;

    // Makes the copy in the folder, holding the bytes; errno when it cannot.
    int Make(const std::filesystem::path& folder, const std::string& fileName,
             const std::vector<uint8_t>& bytes)
    {
        Remove();
        std::string pattern = (folder / (fileName + ".tmpXXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return errno;
        m_path = pattern;
        int number = WriteBytes(fd, bytes.data(), bytes.size());
        if (::close(fd) != 0 && number == 0)
            number = errno;
        if (number != 0)
            Remove();
        return number;
    }
    QString Name() const { return QString::fromStdString(m_path); }
    const std::string& Path() const { return m_path; }
    void Remove()
    {
        if (m_path.empty())
            return;
        ::unlink(m_path.c_str());
        ::unlink((m_path + ".lock").c_str());
        m_path.clear();
    }

private:
    std::string m_path;
};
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
        // of the way so that the settings can be saved again. Where it
        // cannot be moved (a read-only folder), it stays as it is and no
        // save writes over it: a Flush moves it aside first, once the
        // folder lets it.
        m_ok = false;
        if (!MoveAside(m_file, &m_aside))
        {
            m_aside.clear();
            m_unreadInPlace = true;
        }
        m_fileExists = false;
    }
    // An existing file made readable by others is taken back at once.
    Restrict();
    bool damaged = false;
    int number = 0;
    if (!ParseText(bytes, m_values, damaged, number))
    {
        // A file that cannot be read now is kept, not overwritten with
        // the defaults at the next save.
        m_ok = false;
        m_openFault = OpenFault::Unreadable;
        m_openErrno = number;
        if (MoveAside(m_file, &m_aside))
            m_fileExists = false;
        else
            m_unreadInPlace = true;
        return;
    }
    if (damaged)
    {
        m_ok = false;
        m_openFault = OpenFault::Damaged;
        // The damaged file goes aside, and what could be read of it goes
        // to the file at the next save; where the damaged file cannot be
        // moved aside now, that save moves it first.
        if (MoveAside(m_file, &m_aside))
            m_fileExists = false;
        else
        {
            m_aside.clear();
            m_unreadInPlace = true;
        }
        m_pending = true;
    }
}

CIniSettingsStore::~CIniSettingsStore() { Flush(); }

bool CIniSettingsStore::ParseText(const std::vector<uint8_t>& bytes, Values& values, bool& damaged,
                                  int& errorNumber) const
{
    values.clear();
    damaged = false;
    if (bytes.empty())
        return true;
    // The copy goes beside the file; where that folder takes nothing (full,
    // read-only), to the system's temporary folder, so that the settings are
    // still read. mkstemp makes it readable by its owner alone.
    CIniCopy copy;
    const std::filesystem::path folder = m_file.has_parent_path() ? m_file.parent_path() : ".";
    std::error_code ec;
    errorNumber = copy.Make(folder, m_file.filename().string(), bytes);
    if (errorNumber != 0)
    {
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
        if (ec || copy.Make(temporary, "tilvar-settings", bytes) != 0)
            return false;
        errorNumber = 0;
    }
    QSettings ini(copy.Name(), QSettings::IniFormat);
    // QSettings parses a file's groups only when they are first used: every
    // key is read now, so that damage shows at the start and not as a failed
    // save at the end.
    const QStringList keys = ini.allKeys();
    damaged = ini.status() != QSettings::NoError;
    for (const QString& key : keys)
        if (!damaged || IsStoreKey(key))
            values.emplace(key, ini.value(key));
    return true;
}

bool CIniSettingsStore::MakeText(std::vector<uint8_t>& bytes)
{
    const std::filesystem::path folder = m_file.has_parent_path() ? m_file.parent_path() : ".";
    CIniCopy copy;
    if (const int number = copy.Make(folder, m_file.filename().string(), {}); number != 0)
    {
        m_flushErrno = number;
        m_flushError = "cannot create a temporary file in " + folder.string() + ": " + std::strerror(number);
        return false;
    }
    bool written = false;
    {
        QSettings ini(copy.Name(), QSettings::IniFormat);
        for (const auto& [key, value] : m_values)
            ini.setValue(key, value);
        ini.sync();
        written = ini.status() == QSettings::NoError;
    }
    std::string error;
    if (written && ReadFileContents(copy.Path(), kMaxFileSize, bytes, &error))
        return true;
    m_flushError = "cannot write the settings' text beside " + m_file.string();
    // QSettings says only that it failed: a trial file of the same size
    // names the cause, a full disk as such, as the other saves name it.
    const int cause = WriteErrorIn(folder, std::max(bytes.size(), m_written.size()));
    m_flushErrno = cause != 0 ? cause : EIO;
    m_flushError += std::string(": ") + std::strerror(m_flushErrno);
    return false;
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
    const QString prefix = *GroupPath(path) + QLatin1Char('/');
    const auto it = m_values.lower_bound(prefix);
    return it != m_values.end() && it->first.startsWith(prefix);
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
    const auto it = m_values.find(*path);
    if (it == m_values.end() || !it->second.isValid())
        return std::nullopt;
    const QVariant& value = it->second;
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
    QVariant& held = m_values[*path];
    if (held.isValid() && held.typeId() == QMetaType::QString && held.toString() == text)
        return true;
    held = text;
    m_pending = true;
    NotifyChanged();
    return true;
}

bool CIniSettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    const auto path = ValuePath(key, name);
    if (!path)
        return false;
    if (m_values.erase(*path) == 0)
        return true;
    m_pending = true;
    NotifyChanged();
    return true;
}

bool CIniSettingsStore::Flush()
{
    // Nothing changed since the file was last written as the store holds it.
    if (!m_pending && m_fileExists && m_flushErrno == 0 && m_flushError.empty())
        return true;
    // A file that could not be read is never written over: it goes aside
    // first, once it can.
    if (m_unreadInPlace)
    {
        std::string error;
        if (!MoveAside(m_file, &m_aside, &error) && errno != ENOENT)
        {
            m_flushErrno = errno != 0 ? errno : EIO;
            m_flushError = error;
            return false;
        }
        m_unreadInPlace = false;
        m_fileExists = false;
    }
    // What failed before is tried afresh: nothing of a failed write stays
    // in the way of the next one.
    std::vector<uint8_t> bytes;
    if (!MakeText(bytes))
        return false;
    if (!(m_fileExists && bytes == m_written))
    {
        std::string error;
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
