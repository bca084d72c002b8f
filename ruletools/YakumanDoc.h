#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct YakumanRecordEntry;

// One yakuman win of the history. Texts are UTF-8.
struct CYakumanRecord
{
    // The yakuman's name, or "数え役満" for a counted yakuman.
    std::string yakuName;
    std::string winnerName;
    // Empty for a self-drawn win.
    std::string loserName;
    // "YYYY/MM/DD".
    std::string date;
    int32_t computer = 0;
    int32_t notDealer = 0;
    int32_t ron = 0;

    bool operator==(const CYakumanRecord&) const = default;
};

// The history of yakuman wins, file "TVYMDAT.YMD" of the UserData folder:
//
//   count (32 bits), then per record: yaku name, winner, discarder (archive
//   strings), computer flag (32 bits), date (string), non-dealer flag,
//   ron flag (32 bits each)
//
// Strings are written in the one-byte-per-character form (CP932) and read in
// that form or in the UTF-16 form. The file keeps the last 50 records.
class CYakumanDoc
{
public:
    static constexpr const char* kFileName = "TVYMDAT.YMD";
    static constexpr int kKeptRecords = 50;
    // A file longer than this is refused before it is read.
    static constexpr std::size_t kMaxFileSize = 16u << 20;

    const std::vector<CYakumanRecord>& GetRecords() const { return m_Records; }
    std::vector<CYakumanRecord>& GetRecords() { return m_Records; }
    int GetCount() const { return static_cast<int>(m_Records.size()); }
    void Add(const CYakumanRecord& record) { m_Records.push_back(record); }
    void Clear() { m_Records.clear(); }

    // Reads the file or its bytes; a file that fails leaves the records as
    // they were and GetError says why.
    bool Load(const std::filesystem::path& path);
    bool LoadImage(std::span<const uint8_t> bytes);
    // Writes the last 50 records through a temporary file renamed over the
    // old one; a failure leaves the old file as it was.
    bool Save(const std::filesystem::path& path);
    std::vector<uint8_t> StoreImage() const;
    const std::string& GetError() const { return m_strError; }

private:
    std::vector<CYakumanRecord> m_Records;
    std::string m_strError;
};

// UserData folder + "TVYMDAT.YMD".
std::filesystem::path GetYakumanDocPath(const std::string& userDataDir);

// The record the engine's yakuman line becomes: the engine says whether the
// winner was the dealer, the file keeps whether it was not.
CYakumanRecord MakeYakumanRecord(const YakumanRecordEntry& entry);

// What the window's engine host does with the engine's yakuman lines: the
// file is read when it exists, the lines appended and the file written with
// the last 50. A file that exists but cannot be read is left as it is and
// nothing is written (the lines are lost, the history is not): false, with
// the reason in *error.
bool AppendYakumanRecords(const std::filesystem::path& path, const std::vector<YakumanRecordEntry>& entries,
                          std::string* error = nullptr);

// The list's columns, each an order of the records.
enum YakumanColumn : int
{
    kYakumanColumnYaku,
    kYakumanColumnWinner,
    kYakumanColumnComputer,
    kYakumanColumnDate,
    kYakumanColumnNotDealer,
    kYakumanColumnRon,
    kYakumanColumnDiscarder,
};

// The list's orders by column; later keys break ties (see the table in the
// .cpp). Direction 1 reverses the whole comparison. Negative when a comes
// first.
int CompareYakumanRecords(const CYakumanRecord& a, const CYakumanRecord& b, int column, int direction);
// The exchange sort of the list: for each position in turn, every later
// record that comes before the one in that position is swapped into it;
// equal records are never swapped.
void SortYakumanRecords(std::vector<CYakumanRecord>& records, int column, int direction);
