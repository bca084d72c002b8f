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
bool ReplaceFileContents(const std::filesystem::path& target, std::span<const uint8_t> data,
                         std::string* error, int* errorNumber, unsigned newFileMode)
{
    CFileSetReplacement replacement;
    return replacement.Stage(target, data, error, errorNumber, newFileMode) &&
           replacement.Commit(error, errorNumber);
}

CFileSetReplacement::~CFileSetReplacement() { Discard(); }

bool CFileSetReplacement::Stage(const std::filesystem::path& target, std::span<const uint8_t> data,
                                std::string* error, int* errorNumber, unsigned newFileMode)
{
    namespace fs = std::filesystem;
    auto fail = [&](int number, const std::string& what)
    {
        SetError(error, what + ": " + std::strerror(number));
        if (errorNumber)
            *errorNumber = number;
        return false;
    };
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A folder in the target's place could not be renamed over: refused
    // before anything is written, so that a set fails as a whole.
    struct stat old
    {
    };
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(EISDIR, "cannot replace " + target.string());
    std::string pattern = (folder / (target.filename().string() + ".tmpXXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(errno, "cannot create a temporary file in " + folder.string());
    const bool written = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
    {
        const int number = written ? errno : savedErrno;
        ::unlink(pattern.c_str());
        return fail(number, "cannot write " + target.string());
    }
    // mkstemp creates the file readable by the owner only; the new file keeps
    // the permissions of the regular file it replaces, or takes those asked
    // for. A symbolic link is replaced, never followed.
    const bool replacesFile = exists && S_ISREG(old.st_mode);
    ::chmod(pattern.c_str(), replacesFile ? (old.st_mode & 07777) : (newFileMode & 07777));
    m_staged.push_back({target, pattern});
    return true;
}

bool CFileSetReplacement::Commit(std::string* error, int* errorNumber)
{
    // Everything is on disk already: the renames follow one another with
    // nothing in between.
    bool ok = true;
    for (const Staged& staged : m_staged)
    {
        if (!ok)
        {
            ::unlink(staged.temporary.c_str());
            continue;
        }
        if (::rename(staged.temporary.c_str(), staged.target.c_str()) != 0)
        {
            const int renameErrno = errno;
            ::unlink(staged.temporary.c_str());
            SetError(error, "cannot replace " + staged.target.string() + ": " + std::strerror(renameErrno));
            if (errorNumber)
                *errorNumber = renameErrno;
            ok = false;
        }
    }
    m_staged.clear();
    return ok;
}

void CFileSetReplacement::Discard()
{
    for (const Staged& staged : m_staged)
        ::unlink(staged.temporary.c_str());
    m_staged.clear();
}

bool IsReplaceTemporaryName(const std::string& fileName)
{
    constexpr std::size_t kTail = 4 + 6; // ".tmp" and mkstemp's six characters
    if (fileName.size() <= kTail || fileName.compare(fileName.size() - kTail, 4, ".tmp") != 0)
        return false;
    for (std::size_t i = fileName.size() - 6; i < fileName.size(); ++i)
    {
        const char c = fileName[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder, bool recursive)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    auto consider = [&removed](const fs::directory_entry& entry)
    {
        std::error_code typeError;
        if (entry.is_symlink(typeError) || !entry.is_regular_file(typeError))
            return;
        if (IsReplaceTemporaryName(entry.path().filename().string()) && ::unlink(entry.path().c_str()) == 0)
            ++removed;
    };
    // Symbolic links to folders are not followed: only our own tree is swept.
    if (recursive)
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    else
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    return removed;
}

std::filesystem::path BadCopyPath(const std::filesystem::path& file, int generation)
{
    // Appended piece by piece: GCC 12 warns falsely about '"." + to_string()'
    // in optimised builds.
    std::string name = file.filename().string();
    if (generation > 0)
    {
        name += '.';
        name += std::to_string(generation);
    }
    name += ".bad";
    return file.parent_path() / name;
}

namespace
{
// The oldest copy makes room, each other copy moves one generation on.
void ShiftBadCopies(const std::filesystem::path& file)
{
    ::unlink(platform::BadCopyPath(file, platform::kKeptBadCopies - 1).c_str());
    for (int generation = platform::kKeptBadCopies - 2; generation >= 0; --generation)
        ::rename(platform::BadCopyPath(file, generation).c_str(),
                 platform::BadCopyPath(file, generation + 1).c_str());
}
} // namespace

bool MoveAside(const std::filesystem::path& file, std::filesystem::path* aside, std::string* error)
{
    ShiftBadCopies(file);
    const std::filesystem::path target = BadCopyPath(file, 0);
    if (::rename(file.c_str(), target.c_str()) != 0)
    {
        SetError(error, "cannot move " + file.string() + " aside: " + std::strerror(errno));
        return false;
    }
    if (aside)
        *aside = target;
    return true;
}

bool ReadFileContents(const std::filesystem::path& source, std::size_t maxBytes, std::vector<uint8_t>& data,
                      std::string* error)
{
    // Without blocking: a FIFO in a file's place would hold the open until
    // another process writes to it. Only a regular file is read.
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        SetError(error, "cannot open " + source.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        SetError(error, source.string() + " is not a regular file");
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
    {
        const int number = errno;
        ::close(fd);
        SetError(error, "cannot open " + source.string() + ": " + std::strerror(number));
        errno = number;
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
