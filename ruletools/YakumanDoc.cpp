/*
 * Keeps the history of yakuman wins: decodes and encodes its file, appends new wins and orders the
 * records for a list. AppendYakumanRecords runs the whole path of load, convert, add and save, and
 * stops before writing if an existing file cannot be read. Loading builds the records aside and
 * takes them over only when complete. Sorting and comparing share CompareFields, which works on
 * CP932 copies of the texts, not on the UTF-8 records.
 */
#include "ruletools/YakumanDoc.h"

#include "characters/ArchiveString.h"
#include "engine/EngineHost.h"
#include "platform/ByteIO.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <system_error>

namespace
{
// The shortest record: three empty strings, the flag, an empty date and two
// flags. A count above what the bytes can hold is refused before anything is
// allocated.
constexpr std::size_t kMinRecordBytes = 1 + 1 + 1 + 4 + 1 + 4 + 4;

// The fields come in the order WriteRecord puts them, so change both together. The reads are not
// checked one by one: the final Ok answers for the whole record, and on false r may be partly
// filled.
bool ReadRecord(platform::CByteReader& in, CYakumanRecord& r)
{
    ReadArchiveText(in, r.yakuName);
    ReadArchiveText(in, r.winnerName);
    ReadArchiveText(in, r.loserName);
    r.computer = in.I32();
    ReadArchiveText(in, r.date);
    r.notDealer = in.I32();
    r.ron = in.I32();
    return in.Ok();
}

void WriteRecord(platform::CByteWriter& out, const CYakumanRecord& r)
{
    WriteArchiveString(out, platform::ToCp932(r.yakuName));
    WriteArchiveString(out, platform::ToCp932(r.winnerName));
    WriteArchiveString(out, platform::ToCp932(r.loserName));
    out.I32(r.computer);
    WriteArchiveString(out, platform::ToCp932(r.date));
    out.I32(r.notDealer);
    out.I32(r.ron);
}

// The fields a comparison reads, the texts in the CP932 form whose byte order
// the list sorts by.
struct SortFields
{
    std::string yaku;
    std::string winner;
    std::string loser;
    std::string date;
    int32_t computer = 0;
    int32_t notDealer = 0;
    int32_t ron = 0;
};

// The sort calls this once per record, so that it does not encode the same texts again for each
// pair it compares.
SortFields FieldsOf(const CYakumanRecord& r)
{
    return {platform::ToCp932(r.yakuName),
            platform::ToCp932(r.winnerName),
            platform::ToCp932(r.loserName),
            platform::ToCp932(r.date),
            r.computer,
            r.notDealer,
            r.ron};
}

// Bytes compare as unsigned, so a double-byte character sorts after ASCII.
int Order(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int Order(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The first key that differs decides.
template <typename... Keys> int FirstOf(Keys... orders)
{
    // Orders of 0, -1 and 1 give -1: the first that is not 0 stays and the later ones are ignored.
    int result = 0;
    ((result = result != 0 ? result : orders), ...);
    return result;
}

int CompareFields(const SortFields& a, const SortFields& b, int column)
{
    const int yaku = Order(a.yaku, b.yaku);
    const int winner = Order(a.winner, b.winner);
    const int date = Order(a.date, b.date);
    switch (column)
    {
    case kYakumanColumnYaku:
        return FirstOf(yaku, date, winner);
    case kYakumanColumnWinner:
        return FirstOf(winner, date, yaku);
    case kYakumanColumnComputer:
        return FirstOf(Order(a.computer, b.computer), date, yaku, winner);
    case kYakumanColumnDate:
        return FirstOf(date, yaku, winner);
    case kYakumanColumnNotDealer:
        return FirstOf(Order(a.notDealer, b.notDealer), date, yaku, winner);
    case kYakumanColumnRon:
        return FirstOf(Order(a.ron, b.ron), date, yaku, winner);
    case kYakumanColumnDiscarder:
        // A record with a discarder comes before one without.
        if (a.loser.empty() != b.loser.empty())
            return a.loser.empty() ? 1 : -1;
        if (!a.loser.empty())
            return FirstOf(Order(a.loser, b.loser), yaku, winner);
        // Neither record has a discarder here. Unlike the other columns, this one does not use the
        // date as a key.
        return FirstOf(yaku, winner);
    default:
        // An unknown column makes all records equal, so a sort leaves them as they stand.
        return 0;
    }
}
} // namespace

bool CYakumanDoc::LoadImage(std::span<const uint8_t> bytes)
{
    platform::CByteReader in(bytes);
    const uint32_t count = in.U32();
    // With 40 bytes left after the count, at most 2 records of 16 bytes fit, so a count of 3 is
    // refused.
    if (!in.Ok() || count > in.Remaining() / kMinRecordBytes)
    {
        m_strError = "The yakuman record file is damaged: its record count does not fit the file.";
        return false;
    }
    std::vector<CYakumanRecord> records(count);
    for (CYakumanRecord& r : records)
    {
        if (!ReadRecord(in, r))
        {
            m_strError = "The yakuman record file is damaged: a record runs past the end of the file.";
            return false;
        }
    }
    // Reached only after every record was read, so a failure above leaves m_Records alone. Bytes
    // after the last record are ignored.
    m_Records = std::move(records);
    m_strError.clear();
    return true;
}

bool CYakumanDoc::Load(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!platform::ReadFileContents(path, kMaxFileSize, bytes, &error))
    {
        m_strError = "The yakuman record file cannot be read: " + error;
        return false;
    }
    return LoadImage(bytes);
}

std::vector<uint8_t> CYakumanDoc::StoreImage() const
{
    const std::size_t n = m_Records.size();
    const std::size_t kept = std::min<std::size_t>(n, kKeptRecords);
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    out.U32(static_cast<uint32_t>(kept));
    // With 53 records kept is 50 and i starts at 3, so the three oldest are not written; m_Records
    // still holds all 53.
    for (std::size_t i = n - kept; i < n; ++i)
        WriteRecord(out, m_Records[i]);
    return bytes;
}

bool CYakumanDoc::Save(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = StoreImage();
    std::string error;
    if (!platform::ReplaceFileContents(path, bytes, &error))
    {
        m_strError = "The yakuman record file cannot be written: " + error;
        return false;
    }
    m_strError.clear();
    return true;
}

std::filesystem::path GetYakumanDocPath(const std::string& userDataDir)
{
    return std::filesystem::path(userDataDir) / CYakumanDoc::kFileName;
}

CYakumanRecord MakeYakumanRecord(const YakumanRecordEntry& entry)
{
    CYakumanRecord r;
    r.yakuName = entry.yakuName;
    r.winnerName = entry.winnerName;
    r.loserName = entry.loserName;
    r.date = entry.date;
    r.computer = entry.winnerComputer != 0 ? 1 : 0;
    // The sense is turned round: a dealer's win is stored as 0, another player's as 1.
    r.notDealer = entry.winnerDealer != 0 ? 0 : 1;
    r.ron = entry.byDiscard != 0 ? 1 : 0;
    return r;
}

bool AppendYakumanRecords(const std::filesystem::path& path, const std::vector<YakumanRecordEntry>& entries,
                          std::string* error)
{
    CYakumanDoc doc;
    // Only a path where nothing stands starts a new history: a link that
    // leads nowhere cannot be read, and is never replaced.
    std::error_code ec;
    // A status that cannot be determined does not count as not_found, so Load is tried and its
    // failure stops the append.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found &&
        !doc.Load(path))
    {
        if (error)
            *error = doc.GetError();
        return false;
    }
    for (const YakumanRecordEntry& entry : entries)
        doc.Add(MakeYakumanRecord(entry));
    if (!doc.Save(path))
    {
        if (error)
            *error = doc.GetError();
        return false;
    }
    return true;
}

int CompareYakumanRecords(const CYakumanRecord& a, const CYakumanRecord& b, int column, int direction)
{
    const int order = CompareFields(FieldsOf(a), FieldsOf(b), column);
    return direction == 0 ? order : -order;
}

void SortYakumanRecords(std::vector<CYakumanRecord>& records, int column, int direction)
{
    std::vector<SortFields> fields;
    fields.reserve(records.size());
    for (const CYakumanRecord& r : records)
        fields.push_back(FieldsOf(r));
    const int sign = direction == 0 ? 1 : -1;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        for (std::size_t j = i + 1; j < records.size(); ++j)
        {
            // A swap can carry a record past its equals: keys 2a, 2b, 1 end as 1, 2b, 2a, so a
            // stable sort would give another order. The fields are swapped along with the records,
            // since both are read by the same index.
            if (sign * CompareFields(fields[j], fields[i], column) < 0)
            {
                std::swap(records[i], records[j]);
                std::swap(fields[i], fields[j]);
            }
        }
    }
}
