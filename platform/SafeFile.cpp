#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    std::string identity;
    if (m_whose && !m_whose(data, &identity))
        identity.clear();
    m_staged.push_back({target, pattern, {}, identity});
    return true;
}

namespace
{
CFileSetReplacement::RenameFunction g_rename = nullptr;
CFileSetReplacement::FolderSyncFunction g_syncFolder = nullptr;

int RenameFile(const char* from, const char* to)
{
    return g_rename ? g_rename(from, to) : ::rename(from, to);
}

// A rename is on disk only once its folder is: flushing the file before it
// keeps its bytes, this keeps the name. Done once the file is in place, so a
// folder that cannot be flushed (a file system that does not flush folders)
// fails nothing.
void SyncFolder(const std::filesystem::path& folder)
{
    if (g_syncFolder)
    {
        g_syncFolder(folder);
        return;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A free name beside the target for a link to the file it replaces; named
// like a temporary file so that a start sweeps it if all else fails.
std::string FreeBesideName(const std::filesystem::path& target)
{
    std::string pattern = target.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    ::unlink(pattern.c_str());
    return pattern;
}

// The journal: a mode line ("forward" or "undo") and one line per file,
// "temporary<TAB>target<TAB>backup", all names in the journal's folder, and
// "<TAB>identity" when the set knows what the file is of (the identity's
// bytes in hexadecimal, so that no name can break a line).
constexpr std::size_t kMaxJournal = 64 * 1024;

std::string ToHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
    {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// The bytes of a hexadecimal text; false when it is empty or not one.
bool FromHex(const std::string& hex, std::string& bytes)
{
    const auto digit = [](char c)
    {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    bytes.clear();
    if (hex.empty() || hex.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}
// The largest file of a set that a start reads to check it.
constexpr std::size_t kMaxSetFile = 16 * 1024 * 1024;

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// What stands at a name of the folder: 0 nothing, else its st_mode; -1 when
// it cannot be told.
int KindAt(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) == 0)
        return static_cast<int>(st.st_mode & S_IFMT);
    return errno == ENOENT ? 0 : -1;
}
} // namespace

void CFileSetReplacement::SetRenameForTests(RenameFunction rename) { g_rename = rename; }

void CFileSetReplacement::SetFolderSyncForTests(FolderSyncFunction sync) { g_syncFolder = sync; }

void CFileSetReplacement::SyncFolders() const
{
    std::vector<std::filesystem::path> folders;
    for (const Staged& staged : m_staged)
        if (std::find(folders.begin(), folders.end(), FolderOf(staged.target)) == folders.end())
            folders.push_back(FolderOf(staged.target));
    for (const std::filesystem::path& folder : folders)
        SyncFolder(folder);
}

bool CFileSetReplacement::KeepBackups(int& errorNumber)
{
    for (Staged& staged : m_staged)
    {
        struct stat st
        {
        };
        if (::lstat(staged.target.c_str(), &st) != 0)
            continue;
        staged.backup = FreeBesideName(staged.target);
        if (staged.backup.empty() || ::link(staged.target.c_str(), staged.backup.c_str()) != 0)
        {
            // A file system without hard links: a copy serves as well.
            std::error_code ec;
            if (staged.backup.empty() || !S_ISREG(st.st_mode) ||
                !std::filesystem::copy_file(staged.target, staged.backup, ec))
            {
                errorNumber = ec ? ec.value() : (errno != 0 ? errno : EIO);
                m_failed = staged.target;
                staged.backup.clear();
                return false;
            }
        }
    }
    return true;
}

void CFileSetReplacement::DropBackups()
{
    for (Staged& staged : m_staged)
        if (!staged.backup.empty())
            ::unlink(staged.backup.c_str());
}

bool CFileSetReplacement::WriteJournal(char mode, int* errorNumber)
{
    std::string text = mode == 'u' ? "undo\n" : "forward\n";
    for (const Staged& staged : m_staged)
        text += std::filesystem::path(staged.temporary).filename().string() + '\t' +
                staged.target.filename().string() + '\t' +
                std::filesystem::path(staged.backup).filename().string() +
                (staged.identity.empty() ? std::string() : '\t' + ToHex(staged.identity)) + '\n';
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return ReplaceFileContents(m_journal, bytes, nullptr, errorNumber, 0600);
}

void CFileSetReplacement::RemoveJournal()
{
    if (!m_journal.empty())
        ::unlink(m_journal.c_str());
    m_journal.clear();
}

bool CFileSetReplacement::Commit(std::string* error, int* errorNumber)
{
    m_failed.clear();
    m_note.clear();
    auto fail = [&](int number, const std::filesystem::path& target)
    {
        m_failed = target;
        SetError(error, "cannot replace " + target.string() + ": " + std::strerror(number));
        if (errorNumber)
            *errorNumber = number;
        return false;
    };
    // One file is replaced by one rename, whole or not at all. A set keeps
    // the files it replaces until every rename went through, and a journal
    // for the next start in case the program is killed in between (only
    // where all its files share a folder, as they do in this program).
    const bool set = m_staged.size() > 1;
    if (set)
    {
        int number = 0;
        if (!KeepBackups(number))
        {
            const std::filesystem::path target = m_failed;
            DropBackups();
            Discard();
            return fail(number, target);
        }
        const std::filesystem::path folder = m_staged.front().target.parent_path();
        bool oneFolder = true;
        for (const Staged& staged : m_staged)
            oneFolder = oneFolder && staged.target.parent_path() == folder;
        if (oneFolder)
        {
            m_journal = folder / kFileSetJournalName;
            // Whatever stands at the journal's name now is not this set's
            // (a start finished or set aside any journal it found): it is
            // set aside as a start sets it aside, instead of failing every
            // set until the next start.
            if (KindAt(m_journal) != 0)
            {
                std::filesystem::path aside;
                std::string moveError;
                m_note =
                    MoveAside(m_journal, &aside, &moveError, BadCopies::KeepAll)
                        ? m_journal.string() + " was in the way of a save; it was moved to " + aside.string()
                        : moveError;
            }
            int journalErrno = EIO;
            if (!WriteJournal('f', &journalErrno))
            {
                // No file has changed; the message names what is in the
                // way, the journal, not a file of the set.
                const std::filesystem::path journal = m_journal;
                m_journal.clear();
                DropBackups();
                Discard();
                return fail(journalErrno, journal);
            }
        }
    }
    for (std::size_t i = 0; i < m_staged.size(); ++i)
    {
        const char* from = m_staged[i].temporary.c_str();
        const char* to = m_staged[i].target.c_str();
        if ((set ? RenameFile(from, to) : ::rename(from, to)) == 0)
            continue;
        const int renameErrno = errno;
        const std::filesystem::path target = m_staged[i].target;
        // What was renamed goes back: the journal first says so, for a kill
        // in the middle of it.
        if (!m_journal.empty())
            WriteJournal('u');
        for (std::size_t j = i; j < m_staged.size(); ++j)
            ::unlink(m_staged[j].temporary.c_str());
        for (std::size_t j = 0; j < i; ++j)
        {
            const Staged& staged = m_staged[j];
            if (!staged.backup.empty())
                ::rename(staged.backup.c_str(), staged.target.c_str());
            else
                ::unlink(staged.target.c_str());
        }
        // The files put back are on disk before the journal that would
        // put them back goes.
        SyncFolders();
        DropBackups();
        RemoveJournal();
        m_staged.clear();
        return fail(renameErrno, target);
    }
    // Every rename is on disk before the journal and the kept copies go: a
    // power cut in between finds the set done or the journal to finish it.
    SyncFolders();
    RemoveJournal();
    DropBackups();
    m_staged.clear();
    return true;
}

namespace
{
struct JournalEntry
{
    std::string temporary;
    std::string target;
    std::string backup;
    bool putBack = false; // the kept copy was checked to go in the target's place
    bool places = false;  // a file of the set goes in the target's place
    std::string identity; // what the target is of, where anything shows it
    std::size_t line = 0;
};

// A name that a set makes beside its target: "<target>.tmpXXXXXX".
bool IsBesideNameOf(const std::string& name, const std::string& target)
{
    return name.size() == target.size() + 10 && name.starts_with(target) && IsReplaceTemporaryName(name);
}

bool HasNoControlCharacter(const std::string& name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Reads a file of the folder without following a link and without waiting
// on a FIFO; false with the reason when it is anything but a regular file of
// at most limit bytes, or (with oneName) a file that has another name too.
bool ReadOwnFile(const std::filesystem::path& file, std::size_t limit, bool oneName, std::string& text,
                 std::string& why)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
    {
        why = errno == ELOOP ? "it is a symbolic link"
                             : std::string("it cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    if (oneName && st.st_nlink != 1)
    {
        ::close(fd);
        why = "it has another name, which may be a file outside the folder";
        return false;
    }
    // Read from what was opened: the name could be given to a link since.
    text.clear();
    char chunk[4096];
    for (;;)
    {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            why = std::string("it cannot be read: ") + std::strerror(errno);
        else if (text.size() + static_cast<std::size_t>(n) > limit)
            why = "it is larger than " + std::to_string(limit) + " bytes";
        if (n <= 0 || !why.empty())
            break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return why.empty();
}

// A kept copy has one name, or is a second name of the target itself.
bool IsKeptCopyOf(const std::filesystem::path& backup, const std::filesystem::path& target)
{
    struct stat copy
    {
    };
    struct stat own
    {
    };
    if (::lstat(backup.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode))
        return false;
    if (copy.st_nlink == 1)
        return true;
    return ::lstat(target.c_str(), &own) == 0 && own.st_dev == copy.st_dev && own.st_ino == copy.st_ino;
}

// A file of a set goes in a target's place only where the target's name and
// what the file is of can both be right: a set saves each thing to one file,
// so no other line of the journal is of the same thing, and no other file of
// the folder that a save writes holds it (a whole copy of one character put
// under another's missing name would make two files of one character, and
// lose the other). Empty when none would.
std::string CheckOneFilePerIdentity(const std::filesystem::path& folder, FileSetTargetFilter isTarget,
                                    FileSetContentCheck isWhole, const std::vector<JournalEntry>& entries)
{
    std::vector<std::pair<std::string, std::string>> held; // file name, what it holds
    bool listed = false;
    for (const JournalEntry& entry : entries)
    {
        if (!entry.places || entry.identity.empty())
            continue;
        const std::string where = "line " + std::to_string(entry.line) + ": ";
        for (const JournalEntry& other : entries)
            if (&other != &entry && other.identity == entry.identity)
                return where + "line " + std::to_string(other.line) +
                       " is of the same as this one, so no file may take " + entry.target + "'s place";
        if (!listed)
        {
            listed = true;
            std::error_code ec;
            for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            {
                const std::string name = it->path().filename().string();
                std::vector<uint8_t> bytes;
                std::string what;
                // Read as the program reads its files, through a link too;
                // what cannot be read holds nothing that counts.
                if (isTarget(name) && ReadFileContents(it->path(), kMaxSetFile, bytes) &&
                    isWhole(bytes, &what))
                    held.emplace_back(name, what);
            }
        }
        for (const auto& [name, what] : held)
            if (name != entry.target && what == entry.identity)
                return where + name + " is already of what would take " + entry.target +
                       "'s place, so nothing does";
    }
    return {};
}

// Parses and checks a journal against the folder; an empty result means the
// set can be finished or undone as it says.
std::string CheckJournal(const std::filesystem::path& folder, const std::string& text,
                         FileSetTargetFilter isTarget, FileSetContentCheck isWhole, std::string& mode,
                         std::vector<JournalEntry>& entries)
{
    if (text.empty() || text.back() != '\n')
        return "it is empty or cut short";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    mode = lines.front();
    if (mode != "forward" && mode != "undo")
        return "its first line is neither \"forward\" nor \"undo\"";
    if (lines.size() < 2)
        return "it names no file";
    std::vector<std::string> used;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        const std::size_t tab3 = tab2 == std::string::npos ? tab2 : line.find('\t', tab2 + 1);
        if (tab2 == std::string::npos ||
            (tab3 != std::string::npos && line.find('\t', tab3 + 1) != std::string::npos))
            return "line " + std::to_string(i + 1) + " is not three names and what the file is of";
        JournalEntry entry;
        entry.temporary = line.substr(0, tab1);
        entry.target = line.substr(tab1 + 1, tab2 - tab1 - 1);
        entry.backup = line.substr(tab2 + 1, tab3 == std::string::npos ? tab3 : tab3 - tab2 - 1);
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        // What the set recorded the file to be of.
        std::string recorded;
        if (tab3 != std::string::npos && !FromHex(line.substr(tab3 + 1), recorded))
            return where + "what the file is of is not written as a set writes it";
        if (!IsPlainName(entry.target) || !HasNoControlCharacter(entry.target) || !isTarget ||
            !isTarget(entry.target))
            return where + "the target is not a file that a save writes";
        if (!IsBesideNameOf(entry.temporary, entry.target))
            return where + "the temporary file is not one made for its target";
        if (!entry.backup.empty() &&
            (!IsBesideNameOf(entry.backup, entry.target) || entry.backup == entry.temporary))
            return where + "the kept copy is not one made for its target";
        for (const std::string* name : {&entry.target, &entry.temporary, &entry.backup})
        {
            if (name->empty())
                continue;
            if (std::find(used.begin(), used.end(), *name) != used.end())
                return where + "a name stands twice";
            used.push_back(*name);
        }
        // A save leaves regular files only; a link there could lead out of
        // the folder.
        const int temporary = KindAt(folder / entry.temporary);
        const int target = KindAt(folder / entry.target);
        const int backup = entry.backup.empty() ? 0 : KindAt(folder / entry.backup);
        if ((temporary != 0 && temporary != S_IFREG) || (target != 0 && target != S_IFREG) ||
            (backup != 0 && backup != S_IFREG))
            return where + "a file it names is not a regular file";
        // Until the journal is gone, a set keeps a copy of every file it
        // replaces: a temporary file that is still to replace an existing
        // target has its copy beside it.
        if (mode == "forward" && temporary != 0 && target != 0 && backup == 0)
            return where + "it would replace a file of which no copy was kept";
        // A set's temporary file has no other name and holds a whole file of
        // its kind. Its kept copy is a second name of the target or, once
        // the target is replaced, the old file's only name. A file that
        // shares its name with any other (one outside the folder among
        // them) never takes a target's place.
        std::string why;
        std::string bytes;
        if (temporary != 0 && !ReadOwnFile(folder / entry.temporary, kMaxSetFile, true, bytes, why))
            return where + "the temporary file " + entry.temporary + " is refused: " + why;
        // What the target, the temporary file and the kept copy are of,
        // where each holds a whole file: one thing, or the line is not a
        // set's. A file that is to take the target's place must be whole.
        std::string identity;
        std::string identityOf;
        if (!recorded.empty())
        {
            identity = recorded;
            identityOf = "the one the journal names";
        }
        const auto ofTheTarget = [&](const std::string& name, const std::string& held, bool mustBeWhole)
        {
            std::string what;
            if (!isWhole(std::span(reinterpret_cast<const uint8_t*>(held.data()), held.size()), &what))
                return mustBeWhole ? where + name + " does not hold a whole file" : std::string();
            if (!identityOf.empty() && what != identity)
                return where + name + " holds another file than " + identityOf;
            identity = what;
            identityOf = name;
            return std::string();
        };
        if (isWhole && target != 0)
        {
            std::string own;
            std::string unread;
            if (ReadOwnFile(folder / entry.target, kMaxSetFile, false, own, unread))
                if (std::string fault = ofTheTarget(entry.target, own, false); !fault.empty())
                    return fault;
        }
        // What the target is of, shown by the target itself (whole) or by
        // the line: only then may a file take its place.
        const bool targetShown = !identityOf.empty();
        if (isWhole && temporary != 0)
            if (std::string fault = ofTheTarget("the temporary file " + entry.temporary, bytes, true);
                !fault.empty())
                return fault;
        if (backup != 0 && !IsKeptCopyOf(folder / entry.backup, folder / entry.target))
            return where + "the kept copy " + entry.backup + " has a name besides its target's";
        // The kept copy goes back in the target's place when the set is
        // undone, and when a finished set left the target missing (its only
        // copy then): it must be a whole file of the target's. Any other
        // kept copy is the old file of the same target, where it is whole.
        entry.putBack = backup != 0 && (mode == "undo" || (target == 0 && temporary == 0));
        // Where the target is gone or damaged and the line does not say what
        // it is of, a whole file of another (a copy of another character
        // under this one's name) could take its place: nothing does.
        if (isWhole && !targetShown && ((mode == "forward" && temporary != 0) || entry.putBack))
            return where + "nothing shows what " + entry.target +
                   " is of (it is gone or not whole, and the line does not say), so no file may take its "
                   "place";
        if (isWhole && backup != 0)
        {
            if (!ReadOwnFile(folder / entry.backup, kMaxSetFile, false, bytes, why))
            {
                if (entry.putBack)
                    return where + "the kept copy " + entry.backup + " is refused: " + why;
            }
            else if (std::string fault = ofTheTarget("the kept copy " + entry.backup, bytes, entry.putBack);
                     !fault.empty())
                return fault;
        }
        entry.places = (mode == "forward" && temporary != 0) || entry.putBack;
        entry.identity = identity;
        entry.line = i + 1;
        entries.push_back(std::move(entry));
    }
    return isWhole ? CheckOneFilePerIdentity(folder, isTarget, isWhole, entries) : std::string();
}
} // namespace

int CompleteFileSets(const std::filesystem::path& folder, FileSetTargetFilter isTarget, std::string* note,
                     FileSetContentCheck isWhole)
{
    if (note)
        note->clear();
    const std::filesystem::path journal = folder / kFileSetJournalName;
    if (KindAt(journal) == 0)
        return 0;
    std::string text;
    std::string why;
    std::string mode;
    std::vector<JournalEntry> entries;
    if (!ReadOwnFile(journal, kMaxJournal, false, text, why) ||
        !(why = CheckJournal(folder, text, isTarget, isWhole, mode, entries)).empty())
    {
        // Not a journal a set left: it changes nothing and goes aside, so
        // that it neither stands in the way of the next save nor is lost.
        std::filesystem::path aside;
        std::string moveError;
        const bool moved = MoveAside(journal, &aside, &moveError, BadCopies::KeepAll);
        if (note)
            *note = journal.string() + " was not used (" + why + "); " +
                    (moved ? "it was moved to " + aside.string() : moveError);
        return 0;
    }
    int done = 0;
    for (const JournalEntry& entry : entries)
    {
        const std::string& temporary = entry.temporary;
        const std::string& target = entry.target;
        const std::string& backup = entry.backup;
        const bool putBack = entry.putBack;
        const std::filesystem::path temporaryPath = folder / temporary;
        const std::filesystem::path targetPath = folder / target;
        const std::filesystem::path backupPath = folder / backup;
        if (mode == "forward")
        {
            // Every temporary file was whole on disk before the journal was
            // written: the renames that had not happened happen now.
            if (KindAt(temporaryPath) == S_IFREG && ::rename(temporaryPath.c_str(), targetPath.c_str()) == 0)
                ++done;
        }
        else
            ::unlink(temporaryPath.c_str());
        // An undo puts the kept copy back; so does a finish whose target is
        // gone, the kept copy being the file's last one. A file the set made
        // new is left in place by an undo: nothing in the journal can show
        // that a file without a kept copy is new, and a complete file is
        // better kept than a player's file lost.
        if (putBack && KindAt(backupPath) == S_IFREG && ::rename(backupPath.c_str(), targetPath.c_str()) == 0)
            ++done;
        // A copy that is the target itself stays after the rename; a copy
        // is removed only while the target stands.
        if (!backup.empty() && KindAt(targetPath) == S_IFREG)
            ::unlink(backupPath.c_str());
    }
    // What was put in place is on disk before the journal goes.
    SyncFolder(folder);
    ::unlink(journal.c_str());
    return done;
}

void CFileSetReplacement::Discard()
{
    for (const Staged& staged : m_staged)
        ::unlink(staged.temporary.c_str());
    m_staged.clear();
}

namespace
{
// Whether a name ends in the six random letters or digits that mkstemp and
// Qt's temporary files put after the marker before them.
bool EndsInRandomTail(const std::string& fileName, std::string_view marker)
{
    const std::size_t tail = marker.size() + 6;
    if (fileName.size() <= tail || fileName.compare(fileName.size() - tail, marker.size(), marker) != 0)
        return false;
    for (std::size_t i = fileName.size() - 6; i < fileName.size(); ++i)
    {
        const char c = fileName[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}
} // namespace

bool IsReplaceTemporaryName(const std::string& fileName) { return EndsInRandomTail(fileName, ".tmp"); }

namespace
{
// What the journals of a folder name (the one a set writes there and every
// one set aside, of whatever generation), each with the journal that names
// it: whatever a line of one holds, read as plainly as it stands.
std::vector<std::pair<std::string, std::filesystem::path>>
NamedByJournals(const std::filesystem::path& folder)
{
    std::vector<std::pair<std::string, std::filesystem::path>> named;
    const std::filesystem::path live = folder / kFileSetJournalName;
    std::vector<std::filesystem::path> journals = {live};
    for (const auto& [generation, journal] : BadCopiesOf(live))
        journals.push_back(journal);
    for (const std::filesystem::path& journal : journals)
    {
        std::string text;
        std::string why;
        if (KindAt(journal) != S_IFREG || !ReadOwnFile(journal, kMaxSetFile, false, text, why))
            continue;
        std::size_t at = 0;
        while (at < text.size())
        {
            const std::size_t end = std::min(text.find_first_of("\t\n", at), text.size());
            const std::string name = text.substr(at, end - at);
            if (IsPlainName(name))
                named.emplace_back(name, journal);
            at = end + 1;
        }
    }
    return named;
}
} // namespace

int RemoveStaleTemporaries(const std::filesystem::path& folder, OwnFileFilter isOwn,
                           FileSetContentCheck lastCopy, std::vector<std::string>* kept, LeftoverForms forms)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    const auto named = NamedByJournals(folder);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code typeError;
        if (it->is_symlink(typeError) || !it->is_regular_file(typeError))
            continue;
        // QSettings locks the settings' working copy with "<copy>.lock", and
        // writes it through a file of its own, "<copy>.XXXXXX", that it then
        // renames over the copy. Nothing else makes these forms: elsewhere a
        // file named so is the user's.
        std::string name = it->path().filename().string();
        if (forms == LeftoverForms::SavesAndSettingsCopies)
        {
            if (name.ends_with(".lock"))
                name.resize(name.size() - 5);
            else if (EndsInRandomTail(name, "."))
                name.resize(name.size() - 7);
        }
        if (!IsReplaceTemporaryName(name) || !isOwn)
            continue;
        const std::string target = name.substr(0, name.size() - 10);
        if (!isOwn(target))
            continue;
        // A journal's files stay until it is finished or a person decides
        // what becomes of them: a set-aside journal's kept copy may be a
        // file's only copy, in whatever form.
        const auto journal =
            std::find_if(named.begin(), named.end(), [&](const auto& entry) { return entry.first == name; });
        if (journal != named.end())
        {
            if (kept)
                kept->push_back(it->path().string() + " stays: " + journal->second.string() + " names it");
            continue;
        }
        if (lastCopy && KindAt(folder / target) == 0)
        {
            std::string bytes;
            std::string why;
            if (ReadOwnFile(it->path(), kMaxSetFile, false, bytes, why) &&
                lastCopy(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), nullptr))
                continue;
        }
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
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
// Renames without replacing what stands at the new name; false with EEXIST
// when something does. Where the file system cannot refuse a replacing
// rename itself, the name is looked at first.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (KindAt(to) != 0)
    {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The oldest copy makes room, each other copy moves one generation on.
void ShiftBadCopies(const std::filesystem::path& file)
{
    ::unlink(BadCopyPath(file, kKeptBadCopies - 1).c_str());
    for (int generation = kKeptBadCopies - 2; generation >= 0; --generation)
        ::rename(BadCopyPath(file, generation).c_str(), BadCopyPath(file, generation + 1).c_str());
}

// Every copy that stands moves one generation on and none is dropped: the
// oldest first, so that no copy is renamed over another. Only the copies
// that stand are renamed, however large their numbers.
void ShiftAllBadCopies(const std::filesystem::path& file)
{
    const auto copies = BadCopiesOf(file);
    for (auto it = copies.rbegin(); it != copies.rend(); ++it)
        if (it->first < std::numeric_limits<int>::max())
            RenameNoReplace(it->second, BadCopyPath(file, it->first + 1));
}
} // namespace

std::vector<std::pair<int, std::filesystem::path>> BadCopiesOf(const std::filesystem::path& file)
{
    // "<name>.bad" is generation 0, "<name>.<n>.bad" generation n; a number
    // too large for an int still names a copy, counted as the largest.
    std::vector<std::pair<int, std::filesystem::path>> copies;
    const std::string name = file.filename().string();
    std::error_code ec;
    const std::filesystem::path folder = FolderOf(file);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string entry = it->path().filename().string();
        if (!entry.starts_with(name + '.') || !entry.ends_with(".bad"))
            continue;
        if (entry.size() == name.size() + 4)
        {
            copies.emplace_back(0, folder / entry);
            continue;
        }
        if (entry.size() < name.size() + 6)
            continue;
        const std::string middle = entry.substr(name.size() + 1, entry.size() - name.size() - 5);
        if (middle.find_first_not_of("0123456789") != std::string::npos)
            continue;
        int generation = 0;
        const auto [end_, fault] = std::from_chars(middle.data(), middle.data() + middle.size(), generation);
        copies.emplace_back(fault == std::errc() ? generation : std::numeric_limits<int>::max(),
                            folder / entry);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

bool MoveAside(const std::filesystem::path& file, std::filesystem::path* aside, std::string* error,
               BadCopies keep)
{
    const std::filesystem::path target = BadCopyPath(file, 0);
    bool moved = false;
    if (keep == BadCopies::KeepAll)
    {
        ShiftAllBadCopies(file);
        moved = RenameNoReplace(file, target);
    }
    else
    {
        ShiftBadCopies(file);
        moved = ::rename(file.c_str(), target.c_str()) == 0;
    }
    if (!moved)
    {
        const int number = errno;
        SetError(error, "cannot move " + file.string() + " aside: " + std::strerror(number));
        errno = number;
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
