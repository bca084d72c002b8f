#pragma once

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/CvNet.h"
#include "net/NetPlayerInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

// Reading and writing the fields of command blocks. A received block comes
// from a peer: a field past its end reads as zero or empty.
namespace cmdblock
{
inline uint32_t At(const CVNETMSG& msg, std::size_t off)
{
    if (!msg.data || off + 4 > msg.size)
        return 0;
    uint32_t v = 0;
    std::memcpy(&v, static_cast<const uint8_t*>(msg.data) + off, 4);
    return v;
}

inline uint8_t Byte(const CVNETMSG& msg, std::size_t off)
{
    return msg.data && off < msg.size ? static_cast<const uint8_t*>(msg.data)[off] : 0;
}

inline std::string Text(const CVNETMSG& msg, std::size_t off, std::size_t width)
{
    if (!msg.data || off >= msg.size)
        return {};
    const char* p = static_cast<const char*>(msg.data) + off;
    return std::string(p, strnlen(p, std::min(width, msg.size - off)));
}

inline void Put32(std::vector<uint8_t>& b, std::size_t off, uint32_t v)
{
    if (b.size() < off + 4)
        b.resize(off + 4, 0);
    std::memcpy(b.data() + off, &v, 4);
}

// The named fields of cvblock's tables.
inline uint32_t Get(const CVNETMSG& msg, cvblock::Word field) { return At(msg, field.at); }
inline uint8_t Get(const CVNETMSG& msg, cvblock::Octet field) { return Byte(msg, field.at); }
// The bytes of the field; empty when the block ends before the field does.
inline std::span<const uint8_t> Get(const CVNETMSG& msg, cvblock::Bytes field)
{
    if (!msg.data || field.at + field.size > msg.size)
        return {};
    return {static_cast<const uint8_t*>(msg.data) + field.at, field.size};
}
inline void Put(std::vector<uint8_t>& b, cvblock::Word field, uint32_t v) { Put32(b, field.at, v); }
inline void Put(std::vector<uint8_t>& b, cvblock::Octet field, uint8_t v)
{
    if (b.size() <= field.at)
        b.resize(field.at + 1, 0);
    b[field.at] = v;
}
// Copies up to the field's length of bytes into it.
inline void Put(std::vector<uint8_t>& b, cvblock::Bytes field, std::span<const uint8_t> bytes)
{
    if (b.size() < field.at + field.size)
        b.resize(field.at + field.size, 0);
    std::memcpy(b.data() + field.at, bytes.data(), std::min(bytes.size(), field.size));
}

inline std::vector<uint8_t> Block(uint32_t code, std::size_t size)
{
    std::vector<uint8_t> b(size, 0);
    Put32(b, 0, code);
    return b;
}

// The four seats' ids at idsAt and their 13-byte records (no-sort flag,
// face name 6, voice name 6) at recordsAt.
inline void PutSeats(std::vector<uint8_t>& b, std::size_t idsAt, std::size_t recordsAt,
                     const std::array<CNetPlayerInfo, 4>& seats)
{
    b.resize(std::max(b.size(), recordsAt + 13 * seats.size()), 0);
    for (std::size_t i = 0; i < seats.size(); ++i)
    {
        const CNetPlayerInfo& seat = seats[i];
        Put32(b, idsAt + 4 * i, seat.m_PID);
        uint8_t* rec = b.data() + recordsAt + 13 * i;
        rec[0] = seat.m_bNoSort;
        std::memcpy(rec + 1, seat.m_FaceName.data(), std::min<std::size_t>(seat.m_FaceName.size(), 6));
        std::memcpy(rec + 7, seat.m_VoiceName.data(), std::min<std::size_t>(seat.m_VoiceName.size(), 6));
    }
}
} // namespace cmdblock
