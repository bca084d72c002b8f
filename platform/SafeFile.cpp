#include "platform/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void SetError(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

namespace platform
{
bool ReplaceFileContents(const std::filesystem::path& target, std::span<const uint8_t> data, std::string* error)
{
    namespace fs = std::filesystem;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / (target.filename().string() + ".tmpXXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
    {
        SetError(error, "cannot create a temporary file in " + folder.string() + ": " + std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
    {
        ::unlink(pattern.c_str());
        SetError(error, "cannot write " + target.string() + ": " + std::strerror(written ? errno : savedErrno));
        return false;
    }
    // mkstemp creates the file readable by the owner only; the new file keeps
    // the permissions of the one it replaces, or those of a plain data file.
    struct stat old{};
    ::chmod(pattern.c_str(), ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    if (::rename(pattern.c_str(), target.c_str()) != 0)
    {
        const int renameErrno = errno;
        ::unlink(pattern.c_str());
        SetError(error, "cannot replace " + target.string() + ": " + std::strerror(renameErrno));
        return false;
    }
    return true;
}

bool ReadFileContents(const std::filesystem::path& source, std::size_t maxBytes, std::vector<uint8_t>& data,
                      std::string* error)
{
    std::FILE* f = std::fopen(source.c_str(), "rb");
    if (!f)
    {
        SetError(error, "cannot open " + source.string() + ": " + std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;)
    {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n > 0)
        {
            if (bytes.size() + n > maxBytes)
            {
                SetError(error, source.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
                ok = false;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        if (n < sizeof chunk)
        {
            if (std::ferror(f))
            {
                SetError(error, "cannot read " + source.string());
                ok = false;
            }
            break;
        }
    }
    std::fclose(f);
    if (ok)
        data = std::move(bytes);
    return ok;
}
} // namespace platform
