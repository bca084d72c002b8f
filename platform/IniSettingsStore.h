#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <QVariant>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform
{
// A settings store kept in an INI file. Key levels become the file's groups,
// so "Software\Corvandel\TILVAR\6.0\System" with the value FreeMenu is written
// under [Software] as "Corvandel\TILVAR\6.0\System\FreeMenu=...". Texts are
// UTF-8.
//
// The file is outside input: only a regular file of at most kMaxFileSize
// bytes is read (a folder, a FIFO or a huge file in its place is moved aside
// and the store starts empty); a damaged file is read as far as it goes and
// moved aside, and the next save writes what was read in its place. What
// cannot be moved aside at the start (a read-only folder) is never written
// over: it goes aside at the first save that can move it.
//
// The values live in memory. QSettings reads and writes INI text only through
// a file of its own, so a short-lived copy beside the file serves it while the
// file is read and while a Flush writes it, and is removed at once. Flush
// replaces the file through a temporary file and a rename, so nothing is ever
// written through a symbolic link. A Flush with nothing changed since the last
// one costs nothing, so the owner may flush soon after every change instead of
// only at the end; a Flush that failed (a full or read-only folder) leaves
// what is pending for the next one, which writes it once it can.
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

    static constexpr std::size_t kMaxFileSize = 4u << 20;

    // false when the file could not be prepared or was not a readable INI file
    // (the store then starts empty or with what could be read).
    bool Ok() const { return m_ok; }
    // What was wrong with the file when it was opened, and where it was kept
    // aside. A file that could not be moved aside at the start (a read-only
    // folder) stays as it is, never written over: the first Flush that can
    // moves it aside before it writes, and sets GetAsidePath then.
    enum class OpenFault
    {
        None,
        Folder,     // a folder in the file's place
        NotRegular, // a FIFO, a device, a broken link
        TooLarge,
        Unreadable, // no permission and the like: GetOpenErrorNumber says which
        Damaged,    // read as far as it goes
    };
    OpenFault GetOpenFault() const { return m_openFault; }
    int GetOpenErrorNumber() const { return m_openErrno; }
    const std::filesystem::path& GetAsidePath() const { return m_aside; }
    // The file that was not read still stands in its place, to be moved
    // aside by a Flush.
    bool IsUnreadFileInPlace() const { return m_unreadInPlace; }
    // Why the last Flush failed, and its errno (0 when it did not fail).
    const std::string& GetFlushError() const { return m_flushError; }
    int GetFlushErrorNumber() const { return m_flushErrno; }
    const std::filesystem::path& GetFile() const { return m_file; }

private:
    using Values = std::map<QString, QVariant>;

    bool Restrict() const;
    // Reads the file when it may be read; false with m_openFault otherwise.
    bool ReadFile(std::vector<uint8_t>& bytes);
    // The values of INI text (only the store's own keys when the text is
    // damaged); false with errno when no copy for QSettings could be made.
    bool ParseText(const std::vector<uint8_t>& bytes, Values& values, bool& damaged, int& errorNumber) const;
    // The INI text of the values; false with m_flushError set.
    bool MakeText(std::vector<uint8_t>& bytes);

    std::filesystem::path m_file;
    bool m_userOnly;
    bool m_ok = true;
    OpenFault m_openFault = OpenFault::None;
    int m_openErrno = 0;
    std::filesystem::path m_aside;
    std::string m_flushError;
    int m_flushErrno = 0;
    // The bytes the file holds as far as the store knows: a Flush with
    // nothing changed writes nothing.
    std::vector<uint8_t> m_written;
    bool m_fileExists = false;
    // The file could be neither read nor moved aside at the start.
    bool m_unreadInPlace = false;
    // Values written or deleted since the last Flush that wrote the file.
    bool m_pending = false;
    // Keyed as QSettings keys them: "Software/Corvandel/.../System/Size".
    Values m_values;
    // Keys created without values: INI files cannot hold empty groups, so
    // these live for the life of the store only.
    std::set<std::string> m_emptyKeys;
};
} // namespace platform
