/*
 * Guards a file with flock and keeps a short note in it. TryLock opens and locks the file and
 * stores the descriptor, WriteNote needs that descriptor, and Unlock or the destructor gives it
 * up. ReadNote stands apart: it opens the file itself and takes no lock, so it works while another
 * program holds one.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
CFileLock::~CFileLock() { Unlock(); }

CFileLock::Result CFileLock::TryLock(const std::filesystem::path& file)
{
    // An object holds at most one lock: the earlier one is given up even if the new attempt fails.
    Unlock();
    m_file = file;
    m_errno = 0;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
    {
        m_errno = errno;
        return Result::Failed;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        m_errno = errno != 0 ? errno : EINVAL;
        ::close(fd);
        return Result::Failed;
    }
    int rc = 0;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
    {
        // Saved before close, which may change errno.
        m_errno = errno;
        ::close(fd);
        return m_errno == EWOULDBLOCK ? Result::Busy : Result::Failed;
    }
    // Set only once the lock is taken, so a descriptor of 0 or more means held.
    m_fd = fd;
    return Result::Held;
}

void CFileLock::Unlock()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it would let a third program lock a new file
    // of the same name while a second one still waits on the old one.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool CFileLock::WriteNote(const std::string& note)
{
    // The length is tested before truncating, so a note that is too long leaves the old one in
    // place. Without truncating, "xy" over "abcdef" would read "xycdef".
    if (m_fd < 0 || note.size() > kMaxNote || ::ftruncate(m_fd, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < note.size())
    {
        // Writes at an explicit offset, so a partial write resumes where it stopped.
        const ssize_t n = ::pwrite(m_fd, note.data() + done, note.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> CFileLock::ReadNote(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    std::optional<std::string> note;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    {
        std::string text(kMaxNote, '\0');
        std::size_t done = 0;
        for (;;)
        {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            done += static_cast<std::size_t>(n);
            // Stops at the end of the file or at kMaxNote bytes. An empty file gives an empty
            // note, while a read error gives none.
            if (n == 0 || done == text.size())
            {
                text.resize(done);
                note = std::move(text);
                break;
            }
        }
    }
    ::close(fd);
    return note;
}
} // namespace platform
