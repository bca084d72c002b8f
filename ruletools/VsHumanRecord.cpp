#include "ruletools/VsHumanRecord.h"

#include "platform/ByteIO.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

namespace
{
constexpr char kHeader[CVsHumanRecord::kHeaderSize] = "TV5LRECVER000";
// Entries take 8 bytes at least; a file beyond this size (half a million
// entries) is no record file of ours.
constexpr std::size_t kMaxFileSize = 4u << 20;

bool IsDigits(const std::string& text)
{
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int32_t Number(const std::string& text, std::size_t from, std::size_t n)
{
    int32_t value = 0;
    for (std::size_t i = from; i < from + n; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

std::string DateText(const RecordTime& t)
{
    // The year has room for four digits.
    const int32_t year = t.year < 0 ? 0 : (t.year > 9999 ? 9999 : t.year);
    char text[64];
    std::snprintf(text, sizeof text, "%d年%02d月%02d日", year, t.month, t.day);
    return text;
}
// A stored name as text. A name with bytes that are no CP932 is read as it
// will be written back, '?' in place of what cannot be decoded, so that a
// save and a load never turn one name into another.
std::string ReadStoredName(const std::string& stored)
{
    if (std::optional<std::string> text = platform::Utf8FromCp932(stored))
        return *text;
    return platform::ToUtf8(platform::ToCp932(platform::ToUtf8(stored)));
}
} // namespace

CVsHumanRecord::CVsHumanRecord(std::filesystem::path recordPath) : m_Path(std::move(recordPath)) { Reset(); }

void CVsHumanRecord::Reset()
{
    m_Entries.clear();
    m_Index.clear();
    m_Start = RecordTimeNow();
}

VsHumanEntry CVsHumanRecord::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_Entries[static_cast<std::size_t>(index)];
}

int CVsHumanRecord::AddEntry(const VsHumanEntry& entry)
{
    const auto found = m_Index.find(entry.name);
    if (found != m_Index.end())
    {
        // Sums wrap like the 32-bit value of the file.
        VsHumanEntry& e = m_Entries[found->second];
        e.value = static_cast<int32_t>(static_cast<uint32_t>(e.value) + static_cast<uint32_t>(entry.value));
        return kOk;
    }
    try
    {
        m_Entries.push_back(entry);
        try
        {
            m_Index.emplace(entry.name, m_Entries.size() - 1);
        }
        catch (const std::bad_alloc&)
        {
            m_Entries.pop_back();
            throw;
        }
    }
    catch (const std::bad_alloc&)
    {
        return kNoMemory;
    }
    return kOk;
}

int CVsHumanRecord::Load() { return Load(m_Path); }

int CVsHumanRecord::Load(const std::filesystem::path& path)
{
    Reset();
    // Only a path where nothing stands is missing: a link that leads nowhere
    // (to a drive not mounted, say) cannot be read, and is never replaced by
    // a new record.
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return kMissing;
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileContents(path, kMaxFileSize, bytes))
        return kDamaged;
    return LoadImage(bytes);
}

int CVsHumanRecord::LoadImage(const std::vector<uint8_t>& bytes)
{
    platform::CByteReader in(bytes);
    const auto header = in.Take(kHeaderSize);
    if (!in.Ok() || !std::equal(header.begin(), header.end(), kHeader))
        return kDamaged;
    RecordTime start;
    start.year = in.I32();
    start.month = in.I32();
    start.day = in.I32();
    start.hour = in.I32();
    start.minute = in.I32();
    start.second = in.I32();
    if (!in.Ok())
        return kDamaged;
    m_Start = start;
    const int32_t count = in.I32();
    if (!in.Ok())
        return kDamaged;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t length = in.I32();
        if (!in.Ok() || length < 0 || length > kMaxNameLength)
            return kDamaged;
        const auto name = in.Take(static_cast<std::size_t>(length));
        const int32_t value = in.I32();
        if (!in.Ok())
            return kDamaged;
        if (AddEntry({ReadStoredName(std::string(name.begin(), name.end())), value}) != kOk)
            return kNoMemory;
    }
    return kOk;
}

std::vector<uint8_t> CVsHumanRecord::StoreImage() const
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    out.Bytes(kHeader, kHeaderSize);
    out.I32(m_Start.year);
    out.I32(m_Start.month);
    out.I32(m_Start.day);
    out.I32(m_Start.hour);
    out.I32(m_Start.minute);
    out.I32(m_Start.second);
    out.I32(static_cast<int32_t>(m_Entries.size()));
    for (const VsHumanEntry& e : m_Entries)
    {
        // A name longer than a stored name may be is cut at a character
        // boundary, so that the file always reads back.
        const std::string name = platform::ToCp932(platform::Cp932Truncate(e.name, kMaxNameLength));
        out.I32(static_cast<int32_t>(name.size()));
        out.Bytes(name.data(), name.size());
        out.I32(e.value);
    }
    return bytes;
}

int CVsHumanRecord::Save() const
{
    const std::vector<uint8_t> bytes = StoreImage();
    return platform::ReplaceFileContents(m_Path, bytes) ? kOk : kWriteFailed;
}

int CVsHumanRecord::Settle()
{
    Reset();
    std::error_code ec;
    if (!std::filesystem::exists(m_Path, ec))
        return kOk;
    // The new empty file replaces the old one in one step, so a failed write
    // loses nothing.
    return Save();
}

std::filesystem::path GetVsHumanRecordPath(const std::string& userDataDir)
{
    return std::filesystem::path(userDataDir) / CVsHumanRecord::kFileName;
}

bool ParseInstallDate(const std::string& text, RecordTime& time)
{
    if (text.size() != 14 || !IsDigits(text))
        return false;
    time = {Number(text, 0, 4), Number(text, 4, 2),  Number(text, 6, 2),
            Number(text, 8, 2), Number(text, 10, 2), Number(text, 12, 2)};
    return true;
}

std::string VsHumanPeriodText(const CVsHumanRecord& own, bool ownLoaded, const std::string& installDate,
                              const RecordTime& today)
{
    RecordTime from = today;
    if (ownLoaded)
        from = own.GetStart();
    else
        ParseInstallDate(installDate, from);
    return DateText(from) + "～" + DateText(today);
}

VsHumanMergeCheck CheckVsHumanMergeSource(const CVsHumanRecord& own, const std::filesystem::path& chosen,
                                          CVsHumanRecord& source)
{
    std::error_code ec;
    if (chosen == own.GetPath() || std::filesystem::equivalent(chosen, own.GetPath(), ec))
        return VsHumanMergeCheck::SameFile;
    if (source.Load(chosen) != CVsHumanRecord::kOk)
        return VsHumanMergeCheck::NotRecord;
    return VsHumanMergeCheck::Ready;
}

int MergeVsHumanRecords(CVsHumanRecord& own, bool ownLoaded, const std::string& installDate,
                        const CVsHumanRecord& source, const std::filesystem::path& chosen)
{
    RecordTime a = RecordTimeNow();
    if (ownLoaded)
        a = own.GetStart();
    else
        ParseInstallDate(installDate, a);
    const RecordTime b = source.GetStart();
    own.SetStart(a < b ? a : b);
    for (const VsHumanEntry& e : source.GetEntries())
        own.AddEntry(e);
    if (own.Save() != CVsHumanRecord::kOk)
        return CVsHumanRecord::kWriteFailed;
    std::error_code ec;
    std::filesystem::permissions(chosen,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove(chosen, ec);
    return CVsHumanRecord::kOk;
}
