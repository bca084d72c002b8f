/*
 * Reads and writes single fields of a yaku slot record, a plain byte array addressed by the
 * offsets in the header. Names are stored as CP932 in a zero-filled field and converted to and
 * from UTF-8 at this boundary. The exclusive yaku are a bit set of 256 ids with a separately
 * stored count; neither setter updates the other, so a caller changing the set must also write the
 * count.
 */
#include "editors/rules/YakuRecordFields.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace yakurec
{
namespace
{
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
} // namespace

std::string GetRawName(const YakuSlotRecord& record)
{
    const auto begin = record.bytes.begin() + kName;
    // The search covers 17 bytes at most, so a field without a zero still ends inside its bounds.
    return std::string(begin, std::find(begin, begin + kNameField - 1, uint8_t{0}));
}

std::string GetName(const YakuSlotRecord& record) { return platform::ToUtf8(GetRawName(record)); }

void SetName(YakuSlotRecord& record, const std::string& utf8)
{
    const std::string cp932 = platform::ToCp932(platform::Cp932Truncate(utf8, kMaxNameBytes));
    // Clearing the whole field first keeps the tail of a longer old name from surviving behind a
    // shorter one.
    std::fill(record.bytes.begin() + kName, record.bytes.begin() + kName + kNameField, 0);
    std::memcpy(&record.bytes[kName], cp932.data(), std::min(cp932.size(), kMaxNameBytes));
}

bool IsExcluded(const YakuSlotRecord& record, int id)
{
    if (id < 0 || id >= 256)
        return false;
    // Id 55 is bit 7 of set byte 6, which is record byte 42.
    return (record.bytes[kExclSet + static_cast<std::size_t>(id / 8)] >> (id % 8) & 1) != 0;
}

void SetExcluded(YakuSlotRecord& record, int id, bool on)
{
    if (id < 0 || id >= 256)
        return;
    uint8_t& byte = record.bytes[kExclSet + static_cast<std::size_t>(id / 8)];
    const auto bit = static_cast<uint8_t>(1u << (id % 8));
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

int CountExcluded(const YakuSlotRecord& record)
{
    int n = 0;
    for (std::size_t i = 0; i < kExclSetSize; ++i)
        n += std::popcount(record.bytes[kExclSet + i]);
    return n;
}

uint32_t GetExclCount(const YakuSlotRecord& record)
{
    uint32_t v = 0;
    // The count is stored low byte first, whatever the byte order of the machine.
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(record.bytes[kExclCount + i]) << (8 * i);
    return v;
}

void SetExclCount(YakuSlotRecord& record, uint32_t count)
{
    for (std::size_t i = 0; i < 4; ++i)
        record.bytes[kExclCount + i] = static_cast<uint8_t>(count >> (8 * i));
}

YakuSlotRecord NewPatternRecord(int slot)
{
    YakuSlotRecord record;
    record.bytes[kType] = kYakuSlotPattern;
    record.bytes[kId] = static_cast<uint8_t>(slot);
    record.bytes[kHan] = 1;
    record.bytes[kBaseId] = kNoYaku;
    return record;
}

std::string ShortenYakuName(const std::string& utf8)
{
    const std::string cp932 = platform::ToCp932(utf8);
    if (cp932.size() < 12)
        return utf8;
    // Walk the characters so that the cut never splits one.
    std::size_t cut = 0;
    while (cut < cp932.size())
    {
        // With one single-byte character followed by double-byte ones, the cut goes 1, 3, 5, 7 and
        // stops, since 9 would pass the limit of 8.
        const std::size_t step = IsLeadByte(static_cast<uint8_t>(cp932[cut])) ? 2 : 1;
        if (cut + step > 8)
            break;
        cut += step;
    }
    return platform::ToUtf8(cp932.substr(0, cut)) + "...";
}
} // namespace yakurec
