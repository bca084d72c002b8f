#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform
{
// An exclusive lock on a file, held as long as the object lives (flock on
// the open file). The kernel releases it when the process ends however it
// ends, so a lock is never left behind by a killed program. The file itself
// stays; while held it carries a short note from its holder (how to reach
// it), which a program that finds the lock taken can read.
class CFileLock
{
public:
    enum class Result
    {
        Held,   // this object holds the lock now
        Busy,   // another open file, of this or another process, holds it
        Failed, // the file cannot be made or opened (ErrorNumber says why)
    };

    CFileLock() = default;
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Never waits. A symbolic link in the file's place is not followed.
    Result TryLock(const std::filesystem::path& file);
    void Unlock();
    bool IsHeld() const { return m_fd >= 0; }
    int ErrorNumber() const { return m_errno; }
    const std::filesystem::path& File() const { return m_file; }

    // Replaces the note of a held lock.
    bool WriteNote(const std::string& note);
    // The note of a lock file, whoever holds it (nothing for a file that is
    // not a regular one or cannot be read; at most kMaxNote bytes).
    static std::optional<std::string> ReadNote(const std::filesystem::path& file);
    static constexpr std::size_t kMaxNote = 4096;

private:
    int m_fd = -1;
    int m_errno = 0;
    std::filesystem::path m_file;
};
} // namespace platform
