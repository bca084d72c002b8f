#pragma once

#include "ruletools/RecordTime.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

// One name of the tally and the sum of its results.
struct VsHumanEntry
{
    std::string name;
    int32_t value = 0;
    bool operator==(const VsHumanEntry&) const = default;
};

// The running tally of network matches against people: for each character
// name that took part, the sum of its results since the period started.
// The record file "TVLREC.DAT" of the UserData folder (little-endian):
//
//   0   14 bytes  "TV5LRECVER000" and a zero byte
//   14  6 x 32    period start: year, month, day, hour, minute, second
//   38  32        count
//   42  ...       per entry: name length L (32 bits, 0-259), L bytes of the
//                 name (CP932), value (32 bits)
//
// Bytes after the last entry are not read.
class CVsHumanRecord
{
public:
    // Results of the operations.
    static constexpr int kOk = 0;
    static constexpr int kNoMemory = 1;
    static constexpr int kMissing = 2;
    static constexpr int kDamaged = 4;
    static constexpr int kWriteFailed = 5;

    static constexpr const char* kFileName = "TVLREC.DAT";
    static constexpr std::size_t kHeaderSize = 14;
    static constexpr int32_t kMaxNameLength = 259;

    // The set works on the record file at recordPath.
    explicit CVsHumanRecord(std::filesystem::path recordPath);

    // No entries, period start now.
    void Reset();
    // Reads the record file, or another file of the same form. 0 read
    // completely; 2 the file does not exist; 4 any other failure (it cannot be
    // read, a wrong header, a short read, a name length outside 0-259). A
    // count of 0 or less is an empty set. What was read before a failure
    // stays, so does the period start; a name listed twice is summed.
    int Load();
    int Load(const std::filesystem::path& path);
    // Writes the record file through a temporary file renamed over it; a
    // failure (5) leaves the old file as it was.
    int Save() const;
    // A new period: the set is emptied and, when the record file exists, it
    // is written again with no entries and the period starting now. 5 when
    // that write fails (the old file then stays as it was).
    int Settle();
    // Adds the value to the entry of exactly that name (case-sensitive), or
    // appends a new entry. 1 when memory runs out, the set unchanged.
    int AddEntry(const VsHumanEntry& entry);

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    VsHumanEntry GetEntry(int index) const;
    const std::vector<VsHumanEntry>& GetEntries() const { return m_Entries; }
    RecordTime GetStart() const { return m_Start; }
    void SetStart(const RecordTime& start) { m_Start = start; }
    const std::filesystem::path& GetPath() const { return m_Path; }

    std::vector<uint8_t> StoreImage() const;

private:
    int LoadImage(const std::vector<uint8_t>& bytes);

    std::filesystem::path m_Path;
    RecordTime m_Start;
    std::vector<VsHumanEntry> m_Entries;
    // Where each name's entry is: a file can list many names.
    std::unordered_map<std::string, std::size_t> m_Index;
};

// UserData folder + "TVLREC.DAT".
std::filesystem::path GetVsHumanRecordPath(const std::string& userDataDir);

// The installation time of the setting Settings/installdate, 14 digits
// YYYYMMDDhhmmss; false for any other text.
bool ParseInstallDate(const std::string& text, RecordTime& time);

// "2002年01月01日～2002年03月05日": from the period start when the set's last
// load read the file (ownLoaded), else from the installation date, else from
// today.
std::string VsHumanPeriodText(const CVsHumanRecord& own, bool ownLoaded, const std::string& installDate,
                              const RecordTime& today);

// Merging a record file brought from another installation into the own set.
// Check first: the chosen file must not be the own record file (by file
// identity, whatever the spelling or link that names it) and must read as a
// record file into source.
enum class VsHumanMergeCheck
{
    Ready,
    SameFile,  // "結合元と結合先のファイルが同じです。結合は出来ません。"
    NotRecord, // "対人対戦記録データではありません。"
};
VsHumanMergeCheck CheckVsHumanMergeSource(const CVsHumanRecord& own, const std::filesystem::path& chosen,
                                          CVsHumanRecord& source);
// Then merge: the period start becomes the earlier of the own one (or the
// installation time when the own set did not load, or now) and the source's;
// the source's entries are added in order; the own set is saved. Only once
// it is saved is the source file deleted; a failed save (5) keeps it.
int MergeVsHumanRecords(CVsHumanRecord& own, bool ownLoaded, const std::string& installDate,
                        const CVsHumanRecord& source, const std::filesystem::path& chosen);
