/*
 * Packs yaku slots into fixed-size network chunks and takes them apart again. Building writes
 * records from a given id until the next would not fit; unpacking checks the head and each
 * record's bounds without touching any yaku data; applying then imports the unpacked records. Both
 * directions must agree on the layout: head, two switch bytes in the chunk from id 0 only, then
 * records without gaps.
 */
#include "net/YakuChunk.h"

#include "net/NetMsgCodes.h"
#include "platform/ByteIO.h"
#include "rules/YakuTable.h"

namespace
{
constexpr std::size_t kChunkSize = 484;
constexpr std::size_t kHeadSize = 8;
constexpr std::size_t kSwitchBytes = 2;
} // namespace

int BuildYakuChunk(const CYakuData& data, int first, std::vector<uint8_t>& out)
{
    out.assign(kChunkSize, 0);
    // A refused id still leaves a full-size chunk of zeros in out.
    if (first < 0 || first >= kNetYakuIds)
        return 0;
    std::size_t at = kHeadSize;
    if (first == 0)
    {
        out[8] = data.GetTable().GetDoubleYakuman() ? 1 : 0;
        out[9] = data.GetTable().GetKazoeYakuman() ? 1 : 0;
        // Records start at byte 10 in this chunk and at byte 8 in others.
        at += kSwitchBytes;
    }
    int count = 0;
    for (int id = first; id < kNetYakuIds; ++id)
    {
        const std::size_t size = YAKUSLOTREC::GetWireSize(data.GetSlotType(id));
        if (at + size > kChunkSize)
            break;
        YAKUSLOTREC record;
        data.ExportSlot(record, id);
        std::copy_n(record.bytes.begin(), size, out.begin() + static_cast<std::ptrdiff_t>(at));
        at += size;
        ++count;
    }
    // The head is written last because the count is known only after the loop.
    platform::CByteWriter head(std::span<uint8_t>(out).first(kHeadSize));
    head.I32(count);
    head.I32(first);
    return count;
}

std::optional<NetYakuChunk> UnpackYakuChunk(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_YAKU, payload.size()))
        return std::nullopt;
    platform::CByteReader head(payload.first(kHeadSize));
    const int32_t count = head.I32();
    NetYakuChunk chunk;
    chunk.first = head.I32();
    // Subtracting avoids an overflow on a huge count. From first id 250 at most 255 - 250 = 5
    // records are accepted.
    if (chunk.first < 0 || chunk.first >= kNetYakuIds || count < 0 || count > kNetYakuIds - chunk.first)
        return std::nullopt;
    std::size_t at = kHeadSize;
    if (chunk.first == 0)
    {
        chunk.hasSwitches = true;
        chunk.doubleYakuman = payload[8] ? 1 : 0;
        chunk.kazoeYakuman = payload[9] ? 1 : 0;
        at += kSwitchBytes;
    }
    for (int i = 0; i < count; ++i)
    {
        if (at >= payload.size())
            return std::nullopt;
        // A record's first byte is its type, which decides its length, so it has to be checked
        // before the size is looked up.
        const int type = payload[at];
        if (type < kYakuSlotEmpty || type > kYakuSlotSituation)
            break;
        const std::size_t size = YAKUSLOTREC::GetWireSize(type);
        if (at + size > payload.size())
            return std::nullopt;
        YAKUSLOTREC record;
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(at), size, record.bytes.begin());
        chunk.records.push_back(record);
        at += size;
    }
    return chunk;
}

int ApplyYakuChunk(const NetYakuChunk& chunk, CYakuData& data)
{
    if (chunk.hasSwitches)
    {
        data.GetTable().SetDoubleYakuman(chunk.doubleYakuman);
        data.GetTable().SetKazoeYakuman(chunk.kazoeYakuman);
    }
    int taken = 0;
    for (std::size_t i = 0; i < chunk.records.size(); ++i)
        if (data.ImportSlot(chunk.first + static_cast<int>(i), chunk.records[i]))
            ++taken;
    return taken;
}
