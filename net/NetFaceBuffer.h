#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A face picture on its way to the other machines (NMSG_FACEDATA): packed
// when that saves room, else raw, and sent in chunks of at most 478 bytes;
// an empty chunk ends it.
struct NetFaceChunk
{
    int slot = 0;
    int offset = 0;
    std::vector<uint8_t> bytes; // empty: the face is complete
    bool operator==(const NetFaceChunk&) const = default;
};

inline constexpr std::size_t kNetFaceChunkMax = 478;

std::vector<uint8_t> PackFaceChunk(const NetFaceChunk& chunk);
// Refused when the slot is not 0-3, the count passes 478 or the bytes pass
// the end of the 15,361-byte face buffer.
std::optional<NetFaceChunk> UnpackFaceChunk(std::span<const uint8_t> payload);

class CNetFaceBuffer
{
public:
    // Byte 0 says packed (1, then the packed size and the packed bytes) or
    // raw (0, then the picture's 15,360 bytes).
    static constexpr std::size_t kSize = 15361;

    CNetFaceBuffer();

    // Makes the buffer from a face picture (15,360 palette indices) and starts
    // sending from its beginning.
    void Prepare(std::span<const uint8_t> picture);
    // The next chunk to send for the slot; complete is set with the empty
    // chunk that ends the face (the buffer is then reset).
    NetFaceChunk NextChunk(int slot, bool& complete);

    // Takes a chunk back that could not be sent: NextChunk gives it again.
    void Rewind(const NetFaceChunk& chunk);

    // A received chunk with bytes is copied in at its offset.
    void Receive(const NetFaceChunk& chunk);
    // The picture the buffer holds: refused when it is neither a packed form
    // that unpacks to exactly 15,360 bytes nor a raw form.
    std::optional<std::vector<uint8_t>> Decode() const;

    std::size_t GetTotal() const { return m_nTotal; }
    std::size_t GetSent() const { return m_nSent; }

private:
    std::vector<uint8_t> m_data;
    std::size_t m_nTotal = 0;
    std::size_t m_nSent = 0;
};
