/*
 * Turns a face picture into a byte form that travels in small chunks and back into a picture. On
 * the sending side Prepare fills the buffer and NextChunk cuts it up from a running position,
 * which Rewind can set back; PackFaceChunk lays each chunk out as a payload. On the receiving side
 * UnpackFaceChunk checks a payload, Receive copies its bytes into place and Decode rebuilds the
 * picture once the chunks are in. Both directions use the same m_data, so preparing a face
 * overwrites one being received.
 */
#include "net/NetFaceBuffer.h"

#include "net/NetMsgCodes.h"
#include "picture/FacePack.h"
#include "platform/ByteIO.h"

#include <algorithm>

namespace
{
constexpr int kSlots = 4;
constexpr std::size_t kChunkHead = 6;
constexpr uint8_t kFormRaw = 0;
constexpr uint8_t kFormPacked = 1;
constexpr std::size_t kPackedHead = 3;
} // namespace

std::vector<uint8_t> PackFaceChunk(const NetFaceChunk& chunk)
{
    // The payload has its full size however few bytes the chunk carries: the rest stays zero, and
    // the count in the head tells the receiver where the bytes end.
    std::vector<uint8_t> bytes(kNetMaxPayload, 0);
    const std::size_t count = std::min(chunk.bytes.size(), kNetFaceChunkMax);
    platform::CByteWriter w(std::span<uint8_t>(bytes).first(kChunkHead));
    w.U16(static_cast<uint16_t>(chunk.slot));
    w.U16(static_cast<uint16_t>(chunk.offset));
    w.U16(static_cast<uint16_t>(count));
    std::copy_n(chunk.bytes.begin(), count, bytes.begin() + kChunkHead);
    return bytes;
}

std::optional<NetFaceChunk> UnpackFaceChunk(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_FACEDATA, payload.size()))
        return std::nullopt;
    platform::CByteReader r(payload.first(kChunkHead));
    NetFaceChunk chunk;
    chunk.slot = r.U16();
    chunk.offset = r.U16();
    const std::size_t count = r.U16();
    // Offset and count are checked together: offset 15296 with 65 bytes ends exactly at 15361 and
    // passes, one byte more is refused.
    if (chunk.slot >= kSlots || count > kNetFaceChunkMax ||
        static_cast<std::size_t>(chunk.offset) + count > CNetFaceBuffer::kSize)
        return std::nullopt;
    chunk.bytes.assign(payload.begin() + kChunkHead,
                       payload.begin() + static_cast<std::ptrdiff_t>(kChunkHead + count));
    return chunk;
}

CNetFaceBuffer::CNetFaceBuffer() : m_data(kSize, 0) {}

void CNetFaceBuffer::Prepare(std::span<const uint8_t> picture)
{
    // A short picture is filled up with zeros and a long one cut, so the packer gets exactly
    // kFaceBytes.
    std::vector<uint8_t> rows(kFaceBytes, 0);
    std::copy_n(picture.begin(), std::min<std::size_t>(picture.size(), rows.size()), rows.begin());
    // The first call has no destination and only yields the packed size, which decides the form
    // before m_data is touched.
    const unsigned packed = PackFaceBits(nullptr, rows.data(), kFaceBytes);
    if (packed > 0 && packed + kPackedHead <= static_cast<unsigned>(kFaceBytes))
    {
        m_data[0] = kFormPacked;
        // Low byte first, as Decode reads it: 1000 is stored as 0xE8, 0x03.
        m_data[1] = static_cast<uint8_t>(packed & 0xFF);
        m_data[2] = static_cast<uint8_t>(packed >> 8);
        PackFaceBits(m_data.data() + kPackedHead, rows.data(), kFaceBytes);
        m_nTotal = packed + kPackedHead;
    }
    else
    {
        m_data[0] = kFormRaw;
        std::copy(rows.begin(), rows.end(), m_data.begin() + 1);
        m_nTotal = kSize;
    }
    m_nSent = 0;
}

NetFaceChunk CNetFaceBuffer::NextChunk(int slot, bool& complete)
{
    NetFaceChunk chunk;
    chunk.slot = slot;
    chunk.offset = static_cast<int>(m_nSent);
    // A packed total of 1003 goes out as 478, 478 and 47 bytes; the fourth call finds nothing left
    // and gives the empty chunk.
    const std::size_t count = std::min(m_nTotal - std::min(m_nSent, m_nTotal), kNetFaceChunkMax);
    complete = count == 0;
    if (complete)
    {
        m_nTotal = m_nSent = 0;
        chunk.offset = 0;
        return chunk;
    }
    chunk.bytes.assign(m_data.begin() + static_cast<std::ptrdiff_t>(m_nSent),
                       m_data.begin() + static_cast<std::ptrdiff_t>(m_nSent + count));
    m_nSent += count;
    return chunk;
}

void CNetFaceBuffer::Rewind(const NetFaceChunk& chunk)
{
    // The empty chunk that ends a face comes again by itself: the buffer is
    // reset by then and has nothing left to send.
    if (!chunk.bytes.empty() && static_cast<std::size_t>(chunk.offset) <= m_nTotal)
        m_nSent = static_cast<std::size_t>(chunk.offset);
}

void CNetFaceBuffer::Receive(const NetFaceChunk& chunk)
{
    if (static_cast<std::size_t>(chunk.offset) + chunk.bytes.size() > kSize)
        return;
    std::copy(chunk.bytes.begin(), chunk.bytes.end(), m_data.begin() + chunk.offset);
}

std::optional<std::vector<uint8_t>> CNetFaceBuffer::Decode() const
{
    std::vector<uint8_t> picture(kFaceBytes, 0);
    if (m_data[0] == kFormRaw)
    {
        std::copy(m_data.begin() + 1, m_data.end(), picture.begin());
        return picture;
    }
    if (m_data[0] != kFormPacked)
        return std::nullopt;
    const std::size_t packed = m_data[1] | (static_cast<std::size_t>(m_data[2]) << 8);
    if (packed + kPackedHead > kSize)
        return std::nullopt;
    const int size =
        UnpackFaceBits(picture.data(), kFaceBytes, m_data.data() + kPackedHead, static_cast<int>(packed));
    // Any other size means the packed bytes are damaged or incomplete, so no partial picture is
    // returned.
    if (size != kFaceBytes)
        return std::nullopt;
    return picture;
}
