#include "records/RecordFile.h"

#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recordfile
{
void SetError(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
}

bool ReadHead(const std::filesystem::path& path, std::size_t maxBytes, std::vector<uint8_t>& bytes,
              std::string* error)
{
    // Without blocking: a FIFO in the file's place would hold the open until
    // another process writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        SetError(error, "cannot open " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        SetError(error, path.string() + " is not a file");
        return false;
    }
    std::vector<uint8_t> head(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes)
    {
        const ssize_t n = ::read(fd, head.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int readErrno = errno;
            ::close(fd);
            SetError(error, "cannot read " + path.string() + ": " + std::strerror(readErrno));
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    bytes = std::move(head);
    return true;
}

bool Replace(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error)
{
    // A file without any write permission counts as read-only even for a
    // user (such as root) whom the system would let write it.
    struct stat st = {};
    if (::stat(path.c_str(), &st) == 0 &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0))
    {
        SetError(error, path.string() + " is read-only");
        return false;
    }
    return platform::ReplaceFileContents(path, bytes, error);
}

bool MagicIs(std::span<const uint8_t> field, const char* magic)
{
    const std::size_t length = std::strlen(magic);
    if (field.size() <= length)
        return false;
    return std::memcmp(field.data(), magic, length) == 0 && field[length] == 0;
}
} // namespace recordfile
