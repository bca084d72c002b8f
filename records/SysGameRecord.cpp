/*
 * Stores the game options as a small settings file and loads them again. FieldOf maps an index to
 * a member, and Write and Read both walk the indices through Field, so its switch alone fixes the
 * file order. Encode and Decode add and check the magic, while recordfile does the disk steps. A
 * load reaches the caller's record only after magic and length have been accepted.
 */
#include "records/SysGameRecord.h"

#include "records/RecordFile.h"
#include "platform/ByteIO.h"

#include <stdexcept>

namespace
{
// Field i of a record, in record order.
template <typename Record> auto FieldOf(Record& r, int i) -> decltype(&r.SelMentsu)
{
    // One body serves both Field overloads: a const record yields a const pointer. The two arrays
    // lie inside the numbering, so 7 is EvtSetting[2] and 18 is ShowChar[2]; -1 or 20 throws.
    switch (i)
    {
    case 0:
        return &r.SelMentsu;
    case 1:
        return &r.ShowTenbou;
    case 2:
        return &r.Automatic;
    case 3:
        return &r.ShowGamePass;
    case 4:
        return &r.OpenRepeat;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return &r.EvtSetting[static_cast<std::size_t>(i - 5)];
    case 10:
        return &r.ScoreStatShow;
    case 11:
        return &r.Score;
    case 12:
        return &r.HideKawaNakare;
    case 13:
        return &r.ShowDiceGuide;
    case 14:
        return &r.ShowKeyGuide;
    case 15:
        return &r.OpenNotShowYama;
    case 16:
    case 17:
    case 18:
    case 19:
        return &r.ShowChar[static_cast<std::size_t>(i - 16)];
    default:
        throw std::out_of_range("SysGameRecord field index");
    }
}
} // namespace

int32_t& SysGameRecord::Field(int i)
{
    return *FieldOf(*this, i);
}

int32_t SysGameRecord::Field(int i) const
{
    return *FieldOf(*this, i);
}

void SysGameRecord::Write(platform::CByteWriter& out) const
{
    for (int i = 0; i < kFieldCount; ++i)
        out.I32(Field(i));
}

bool SysGameRecord::Read(platform::CByteReader& in)
{
    // Tested before the loop so that a short input changes no field.
    if (in.Remaining() < kSize)
    {
        in.Fail();
        return false;
    }
    for (int i = 0; i < kFieldCount; ++i)
        Field(i) = in.I32();
    return true;
}

namespace sysgamefile
{
const char kMagic[] = "TvSysGDataV5.00";

std::vector<uint8_t> Encode(const SysGameRecord& record)
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    out.FixedString(kMagic, kMagicSize);
    record.Write(out);
    return bytes;
}

bool Decode(std::span<const uint8_t> bytes, SysGameRecord& record, std::string* error)
{
    platform::CByteReader in(bytes);
    const std::span<const uint8_t> magic = in.Take(kMagicSize);
    if (!in.Ok())
    {
        recordfile::SetError(error, "the settings file is shorter than its header");
        return false;
    }
    // Only this one magic is accepted; unlike rule files, there is no older layout to convert.
    if (!recordfile::MagicIs(magic, kMagic))
    {
        recordfile::SetError(error, "not a settings file of this version");
        return false;
    }
    // A separate record takes the values. Read overwrites all 20 fields, so its defaults do not
    // show in the result.
    SysGameRecord read;
    if (!read.Read(in))
    {
        recordfile::SetError(error, "the settings file ends inside its record");
        return false;
    }
    record = read;
    return true;
}
} // namespace sysgamefile

bool WriteSysSettingsFile(const std::filesystem::path& path, const SysGameRecord& record, std::string* error)
{
    const std::vector<uint8_t> bytes = sysgamefile::Encode(record);
    return recordfile::Replace(path, bytes, error);
}

bool ReadSysSettingsFile(SysGameRecord& record, const std::filesystem::path& path, std::string* error)
{
    std::vector<uint8_t> bytes;
    // Reads no more than 96 bytes, so anything after the record is ignored.
    return recordfile::ReadHead(path, sysgamefile::kFileSize, bytes, error) &&
           sysgamefile::Decode(bytes, record, error);
}
