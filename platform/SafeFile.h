#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
// Replaces a file without ever leaving it half-written: the bytes go to a
// temporary file in the same folder, are flushed to disk, and the temporary
// file is renamed over the target; the folder is flushed after the rename,
// so that a power cut keeps the new file. On any failure the old file stays
// as it was, the temporary file is removed and the reason is stored in *error.
// *errorNumber receives the errno of the step that failed (ENOSPC for a full
// disk, EACCES for a folder the user may not write), for messages by cause.
// A new file gets newFileMode; a replaced one keeps its mode.
bool ReplaceFileContents(const std::filesystem::path& target, std::span<const uint8_t> data,
                         std::string* error = nullptr, int* errorNumber = nullptr,
                         unsigned newFileMode = 0644);

// Whether bytes are a whole file of the kind that the program's sets write;
// with identity, also what the file is of (a character's name), so that a
// file of one thing never takes the place of another's.
using FileSetContentCheck = bool (*)(std::span<const uint8_t> bytes, std::string* identity);

// Replaces several files as one: Stage writes each one's bytes to a temporary
// file beside its target and flushes it to disk, and Commit then renames them
// all over their targets one right after another and flushes their folders.
// A failed Stage, or a kill before Commit, leaves every target as it was;
// what is not committed is removed (a killed program's temporary files are
// swept at the next start). A rename that fails puts back every file the set
// had replaced (Commit keeps a hard link to each until the set is through);
// a kill (or a power cut) between two renames leaves a journal beside the
// files (on disk before the first rename, and until the renames are), by
// which CompleteFileSets finishes the set at the next start, or undoes it
// when it was being undone. With whose, the journal also says what each file
// is of (whose's identity of the staged bytes), so that a start puts in a
// file's place only a file of the same thing, also where the file itself is
// gone.
class CFileSetReplacement
{
public:
    CFileSetReplacement() = default;
    explicit CFileSetReplacement(FileSetContentCheck whose) : m_whose(whose) {}
    ~CFileSetReplacement();
    CFileSetReplacement(const CFileSetReplacement&) = delete;
    CFileSetReplacement& operator=(const CFileSetReplacement&) = delete;

    // As ReplaceFileContents, up to the rename.
    bool Stage(const std::filesystem::path& target, std::span<const uint8_t> data,
               std::string* error = nullptr, int* errorNumber = nullptr, unsigned newFileMode = 0644);
    bool Commit(std::string* error = nullptr, int* errorNumber = nullptr);
    void Discard();
    std::size_t StagedCount() const { return m_staged.size(); }
    // After a failed Commit: the file that could not be replaced, or the
    // set's journal when that could not be written (then no file changed).
    const std::filesystem::path& FailedTarget() const { return m_failed; }
    // After Commit: what stood at the journal's name and where it was moved
    // aside (or why it could not be); empty when nothing was in the way.
    const std::string& GetNote() const { return m_note; }

    // Tests fail or interrupt a chosen rename through this (nullptr: the
    // system's rename).
    using RenameFunction = int (*)(const char* from, const char* to);
    static void SetRenameForTests(RenameFunction rename);
    // Tests see when a folder is flushed through this (nullptr: fsync on
    // the folder).
    using FolderSyncFunction = void (*)(const std::filesystem::path& folder);
    static void SetFolderSyncForTests(FolderSyncFunction sync);

private:
    struct Staged
    {
        std::filesystem::path target;
        std::string temporary;
        std::string backup;   // a link to the replaced file; empty for a new one
        std::string identity; // what the file is of; empty when not known
    };
    bool KeepBackups(int& errorNumber);
    void DropBackups();
    // Flushes the folders of the staged files' targets.
    void SyncFolders() const;
    bool WriteJournal(char mode, int* errorNumber = nullptr);
    void RemoveJournal();

    FileSetContentCheck m_whose = nullptr;
    std::vector<Staged> m_staged;
    std::filesystem::path m_failed;
    std::filesystem::path m_journal;
    std::string m_note;
};

// The journal a set of replacements keeps in its folder while it renames.
constexpr const char* kFileSetJournalName = "tilvar-save.journal";
// Whether a plain file name is one that the program's sets write.
using FileSetTargetFilter = bool (*)(const std::string& name);
// Finishes (or undoes) a set that a killed program left half renamed in the
// folder; the number of files it put in place. Call it at start-up, before
// temporary files are swept. The journal is read back from disk, so it is
// acted on only when it is a regular file (never through a link) in which
// every line names a target that isTarget accepts, with the temporary file
// and the kept copy that a set makes for that target (regular files named
// "<target>.tmpXXXXXX"), in a state the set can leave: each temporary file
// has no other name and holds what isWhole accepts, each kept copy has no
// name but its own and the target's, and a kept copy that is to be put back
// holds what isWhole accepts too; a file that goes in a target's place is of
// the same thing (isWhole's identity) as the target and the line's other
// copy, where they hold one, and as the line says the target is of (its
// fourth field, when the set recorded it); where neither the target, whole,
// nor the line shows what the target is of, nothing goes in its place; nor
// where another line, or another file of the folder that isTarget accepts,
// is of the same thing (one thing, one file). Any other journal changes
// nothing: it is moved aside ("<journal>.bad", no earlier one dropped) and
// *note says why and where it went; *note stays empty when nothing was wrong.
// A target that is missing once the set is finished gets its kept copy back:
// no file's last copy is deleted.
int CompleteFileSets(const std::filesystem::path& folder, FileSetTargetFilter isTarget,
                     std::string* note = nullptr, FileSetContentCheck isWhole = nullptr);

// Reads a whole file; one larger than maxBytes is refused (reading stops as
// soon as it passes the limit) and data is left as it was. Only a regular
// file is read (a link is followed to one): a folder, a FIFO or a device
// in its place is refused at once, never waited on.
bool ReadFileContents(const std::filesystem::path& source, std::size_t maxBytes, std::vector<uint8_t>& data,
                      std::string* error = nullptr);

// The temporary files ReplaceFileContents writes are named after their target
// with ".tmp" and six letters or digits; a program killed during a save leaves
// one behind.
bool IsReplaceTemporaryName(const std::string& fileName);
// Whether the program writes a file of this name (a leftover temporary
// file's target) in the folder being swept.
using OwnFileFilter = bool (*)(const std::string& targetName);
// Which leftovers a sweep takes. Saves leave "<file>.tmpXXXXXX" wherever
// they write; the settings store's working copy, of that form too, also
// leaves the ".lock" file QSettings keeps beside it and the file QSettings
// writes it through ("<copy>.XXXXXX"), and only in the settings folder.
enum class LeftoverForms
{
    Saves,
    SavesAndSettingsCopies,
};
// Removes such leftovers among a folder's files (not its subfolders'), where
// isOwn accepts the name they were made for: a file of the user's that only
// looks like one stays. One whose target is missing and that holds what
// lastCopy accepts (a whole file of its kind) stays too: it is that file's
// last copy. So does every file that a journal of the folder names, the
// set's own or any one set aside, until it is finished or a person decides:
// *kept gets a line for each. The number removed. Only call it while no save
// of ours can be running.
int RemoveStaleTemporaries(const std::filesystem::path& folder, OwnFileFilter isOwn,
                           FileSetContentCheck lastCopy = nullptr, std::vector<std::string>* kept = nullptr,
                           LeftoverForms forms = LeftoverForms::Saves);

// A file that cannot be read is moved out of the way instead of deleted, so
// the user keeps what was in it: "<name>.bad", the earlier ones shifting to
// "<name>.1.bad" and "<name>.2.bad" (older ones are dropped). A symbolic link
// is moved itself, never what it points to. false with the reason (and
// errno) when the file could not be moved; *aside is the new path.
//
// KeepAll drops no earlier copy: every one shifts a generation on, and no
// rename replaces what stands at its new name. A set-aside save journal is
// kept so, since the files it names stay until a person decides and only the
// journal tells which they are.
constexpr int kKeptBadCopies = 3;
enum class BadCopies
{
    KeepLastThree,
    KeepAll,
};
bool MoveAside(const std::filesystem::path& file, std::filesystem::path* aside = nullptr,
               std::string* error = nullptr, BadCopies keep = BadCopies::KeepLastThree);
std::filesystem::path BadCopyPath(const std::filesystem::path& file, int generation);
// The copies of a file that stand beside it, "<name>.bad" and
// "<name>.<n>.bad", by generation, the newest first.
std::vector<std::pair<int, std::filesystem::path>> BadCopiesOf(const std::filesystem::path& file);
} // namespace platform
