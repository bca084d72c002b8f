/*
 * Turns a set of match rules into the bytes of a small file and back. One table of member pointers
 * fixes the field order, and Write, Read and Field all go through it. Writing by name resolves the
 * path in the System folder, encodes the record and hands the bytes to recordfile::Replace.
 * Reading takes the head of the file and lets Decode choose the layout by the magic, filling a
 * copy that reaches the caller's record only once everything was there.
 */
#include "records/RuleRecord.h"

#include "records/DataFolders.h"
#include "records/RecordFile.h"
#include "platform/ByteIO.h"

namespace
{
using Member = int32_t RuleRecord::*;

// Record order; the settings keep each field under its name below.
constexpr std::array<Member, RuleRecord::kFieldCount> kMembers = {
    &RuleRecord::HanchanType,
    &RuleRecord::Haikyu,
    &RuleRecord::Dobon,
    &RuleRecord::RoundOff,
    &RuleRecord::Dice1,
    &RuleRecord::EndDrawn,
    &RuleRecord::TopTen,
    &RuleRecord::ShanyuNoTop,
    &RuleRecord::ShanyuMulTop,
    &RuleRecord::Less30000,
    &RuleRecord::AgariYame,
    &RuleRecord::ManganKiriage,
    &RuleRecord::Yakitori,
    &RuleRecord::YakitoriTen,
    &RuleRecord::Yakibuta,
    &RuleRecord::YakibutaTen,
    &RuleRecord::TwoHanShibari,
    &RuleRecord::Atozuke,
    &RuleRecord::Karaten,
    &RuleRecord::Kuikae,
    &RuleRecord::NotenBappu,
    &RuleRecord::Wareme,
    &RuleRecord::TsumiTen,
    &RuleRecord::YakumanShugi,
    &RuleRecord::YakumanShugiTen,
    &RuleRecord::PaoYaku,
    &RuleRecord::renchan,
    &RuleRecord::Ron,
    &RuleRecord::TsumiAtamaHane,
    &RuleRecord::ReachAtamaHane,
    &RuleRecord::Uma,
    &RuleRecord::Uma11,
    &RuleRecord::Uma12,
    &RuleRecord::Uma211,
    &RuleRecord::Uma221,
    &RuleRecord::Uma222,
    &RuleRecord::Uma231,
    &RuleRecord::Uma232,
    &RuleRecord::Uma233,
};
} // namespace

// Runs parallel to kMembers: name i belongs to Field(i), so index 16 is "2HanShibari" here and
// TwoHanShibari there. Adding, moving or dropping a field has to change both lists at the same
// place; a list that is too short still compiles and ends in null entries.
const std::array<const char*, RuleRecord::kFieldCount> RuleRecord::kFieldNames = {
    "HanchanType", "Haikyu",        "Dobon",       "RoundOff",       "Dice1",
    "EndDrawn",    "TopTen",        "ShanyuNoTop", "ShanyuMulTop",   "Less30000",
    "AgariYame",   "ManganKiriage", "Yakitori",    "YakitoriTen",    "Yakibuta",
    "YakibutaTen", "2HanShibari",   "Atozuke",     "Karaten",        "Kuikae",
    "NotenBappu",  "Wareme",        "TsumiTen",    "YakumanShugi",   "YakumanShugiTen",
    "PaoYaku",     "renchan",       "Ron",         "TsumiAtamaHane", "ReachAtamaHane",
    "Uma",         "Uma11",         "Uma12",       "Uma211",         "Uma221",
    "Uma222",      "Uma231",        "Uma232",      "Uma233",
};

int32_t& RuleRecord::Field(int i)
{
    // at() checks the index: 39 throws std::out_of_range, and so does -1, which the cast turns
    // into a huge unsigned value.
    return this->*kMembers.at(static_cast<std::size_t>(i));
}

int32_t RuleRecord::Field(int i) const
{
    return this->*kMembers.at(static_cast<std::size_t>(i));
}

void RuleRecord::Write(platform::CByteWriter& out) const
{
    for (const Member member : kMembers)
        out.I32(this->*member);
}

bool RuleRecord::Read(platform::CByteReader& in)
{
    // The size is checked before the first assignment, so a short input cannot leave the record
    // half old and half new.
    if (in.Remaining() < kSize)
    {
        in.Fail();
        return false;
    }
    for (const Member member : kMembers)
        this->*member = in.I32();
    return true;
}

RuleRecord& InitRuleDefaults(RuleRecord& rule)
{
    rule = RuleRecord{};
    return rule;
}

namespace rulefile
{
const char kMagicV2[] = "TvRuleDataV2.00";
const char kMagicV1[] = "TvRuleDataV1.00";

std::vector<uint8_t> Encode(const RuleRecord& rule)
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    out.FixedString(kMagicV2, kMagicSize);
    rule.Write(out);
    return bytes;
}

bool Decode(std::span<const uint8_t> bytes, RuleRecord& rule, std::string* error)
{
    platform::CByteReader in(bytes);
    const std::span<const uint8_t> magic = in.Take(kMagicSize);
    if (!in.Ok())
    {
        recordfile::SetError(error, "the rule file is shorter than its header");
        return false;
    }
    // Works on a copy, so the failure returns below leave the caller's record alone. Both known
    // layouts set all 39 fields, so no old value survives a success.
    RuleRecord read = rule;
    if (recordfile::MagicIs(magic, kMagicV2))
    {
        if (!read.Read(in))
        {
            recordfile::SetError(error, "the rule file ends inside its record");
            return false;
        }
    }
    else if (recordfile::MagicIs(magic, kMagicV1))
    {
        // 34 fields take 136 bytes, which makes an older file 152 bytes long with its magic. This
        // one check covers all the reads below.
        if (in.Remaining() < kV1FieldCount * 4)
        {
            recordfile::SetError(error, "the rule file ends inside its record");
            return false;
        }
        // The older form lacks the dice, top-right and west-entry switches
        // and mangan rounding: those take fixed values, and the rest follow in
        // record order.
        read.HanchanType = in.I32();
        read.Haikyu = in.I32();
        read.Dobon = in.I32();
        read.RoundOff = in.I32();
        read.Dice1 = 1;
        read.EndDrawn = 1;
        read.TopTen = in.I32();
        read.ShanyuNoTop = in.I32();
        read.ShanyuMulTop = in.I32();
        read.Less30000 = 1;
        // Not the default: a fresh record has 0 here.
        read.AgariYame = 1;
        read.ManganKiriage = 0;
        // Indices 0 to 11 are set above, seven from the file and five fixed. Index 12 is Yakitori,
        // and 12 to 38 are the other 27 stored fields (7 + 27 = 34). A field inserted earlier in
        // the record order would shift this start.
        for (int i = 12; i < RuleRecord::kFieldCount; ++i)
            read.Field(i) = in.I32();
    }
    else
    {
        recordfile::SetError(error, "not a rule file of a known version");
        return false;
    }
    rule = read;
    return true;
}
} // namespace rulefile

bool WriteRuleFileAt(const std::filesystem::path& path, const RuleRecord& rule, std::string* error)
{
    const std::vector<uint8_t> bytes = rulefile::Encode(rule);
    return recordfile::Replace(path, bytes, error);
}

bool ReadRuleFileAt(RuleRecord& rule, const std::filesystem::path& path, std::string* error)
{
    std::vector<uint8_t> bytes;
    // The limit of 172 bytes is the size of the newer form; the shorter older form fits within it.
    // Decode runs only after a successful read.
    return recordfile::ReadHead(path, rulefile::kFileSize, bytes, error) &&
           rulefile::Decode(bytes, rule, error);
}

namespace
{
// The path of a rule file in the System folder, or empty (with the reason)
// when the name or the folder cannot be used.
std::string SystemFilePath(const std::string& fileName, std::string* error)
{
    if (!IsPlainFileName(fileName))
    {
        recordfile::SetError(error, "not a plain file name: " + fileName);
        return {};
    }
    const std::string folder = GetDataFolders().GetSystemDir();
    if (folder.empty())
    {
        recordfile::SetError(error, "the data folders are not set up");
        return {};
    }
    // Joined without a separator, so the folder text must already end in one.
    return folder + fileName;
}
} // namespace

bool WriteRuleFile(const std::string& fileName, const RuleRecord& rule, std::string* error)
{
    const std::string path = SystemFilePath(fileName, error);
    // An empty path means SystemFilePath has already stored the reason, so && stops before any
    // file is touched.
    return !path.empty() && WriteRuleFileAt(path, rule, error);
}

bool ReadRuleFile(RuleRecord& rule, const std::string& fileName, std::string* error)
{
    const std::string path = SystemFilePath(fileName, error);
    return !path.empty() && ReadRuleFileAt(rule, path, error);
}
