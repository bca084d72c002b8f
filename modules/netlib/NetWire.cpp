/*
 * Turns a CWireMsg into bytes and back, with one switch per direction keyed on the leading type
 * byte. EncodeWire and DecodeWire must list the same fields in the same order for a type, because
 * nothing in the bytes names a field. The Put and Get helpers handle the parts of variable or
 * padded size. A decode succeeds only if the message is used up exactly, so a field added on one
 * side alone makes the other side's messages fail.
 */
#include "modules/netlib/NetWire.h"

#include "platform/ByteIO.h"

namespace netlib
{
namespace
{
// One length byte, then the text with no terminator. Longer text is cut without an error: an
// 80-byte string is sent as 71 bytes. The limit must stay at or below 255 to fit the length byte.
void PutText(platform::CByteWriter& w, const std::string& s)
{
    const std::size_t n = s.size() < kMaxWireName ? s.size() : kMaxWireName;
    w.U8(static_cast<uint8_t>(n));
    w.Bytes(s.data(), n);
}

bool GetText(platform::CByteReader& r, std::string& s)
{
    const uint8_t n = r.U8();
    if (!r.Ok() || n > kMaxWireName || r.Remaining() < n)
        return false;
    const std::span<const uint8_t> bytes = r.Take(n);
    s.assign(bytes.begin(), bytes.end());
    return r.Ok();
}

// Applies no limit of its own, so callers must keep the block within the limit that DecodeWire
// passes to GetBlock for the same type.
void PutBlock(platform::CByteWriter& w, const std::vector<uint8_t>& data)
{
    w.U32(static_cast<uint32_t>(data.size()));
    w.Bytes(data.data(), data.size());
}

bool GetBlock(platform::CByteReader& r, std::vector<uint8_t>& data, std::size_t limit)
{
    const uint32_t n = r.U32();
    // The claimed length is compared with the limit and with the bytes really present before
    // anything is copied, so a huge value cannot cause a huge allocation.
    if (!r.Ok() || n > limit || r.Remaining() < n)
        return false;
    const std::span<const uint8_t> bytes = r.Take(n);
    data.assign(bytes.begin(), bytes.end());
    return r.Ok();
}

// For fields sent without a length: both ends must agree on the size beforehand.
bool GetFixed(platform::CByteReader& r, std::vector<uint8_t>& data, std::size_t size)
{
    if (r.Remaining() < size)
        return false;
    const std::span<const uint8_t> bytes = r.Take(size);
    data.assign(bytes.begin(), bytes.end());
    return r.Ok();
}
} // namespace

std::vector<uint8_t> EncodeWire(const CWireMsg& msg)
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    w.U8(static_cast<uint8_t>(msg.type));
    switch (msg.type)
    {
    case WireType::Join:
        PutText(w, msg.name);
        PutText(w, msg.comment);
        w.Bytes(msg.data.data(), msg.data.size() < kWirePlayerData ? msg.data.size() : kWirePlayerData);
        // Fills the field up to its fixed size: 100 bytes of player data are followed by 20 zeros,
        // and 130 bytes are cut to 120. The receiver gets 120 bytes either way and cannot tell the
        // original length.
        w.Zeros(msg.data.size() < kWirePlayerData ? kWirePlayerData - msg.data.size() : 0);
        break;
    case WireType::Welcome:
        w.U32(msg.a);
        w.U32(msg.b);
        w.U32(msg.c);
        break;
    case WireType::Refuse:
    case WireType::Bye:
        w.U32(msg.a);
        break;
    case WireType::Event:
        w.U8(static_cast<uint8_t>(msg.event));
        w.U32(msg.a);
        w.U32(msg.b);
        w.U32(msg.c);
        PutText(w, msg.name);
        PutText(w, msg.comment);
        PutBlock(w, msg.data);
        break;
    case WireType::Command:
        w.U32(msg.a);
        w.U32(msg.b);
        w.U32(msg.c);
        w.U32(msg.d);
        PutBlock(w, msg.data);
        break;
    case WireType::Delivered:
        w.U32(msg.a);
        w.U32(msg.b);
        w.U32(msg.c);
        break;
    case WireType::Ping:
        break;
    case WireType::UserData:
        w.U32(msg.a);
        PutBlock(w, msg.data);
        break;
    case WireType::HostProof:
        w.Bytes(msg.data.data(), msg.data.size() < kWireHostProof ? msg.data.size() : kWireHostProof);
        w.Zeros(msg.data.size() < kWireHostProof ? kWireHostProof - msg.data.size() : 0);
        break;
    }
    return out;
}

std::optional<CWireMsg> DecodeWire(std::span<const uint8_t> bytes)
{
    platform::CByteReader r(bytes);
    CWireMsg msg;
    const uint8_t type = r.U8();
    if (!r.Ok())
        return std::nullopt;
    msg.type = static_cast<WireType>(type);
    bool ok = true;
    switch (msg.type)
    {
    case WireType::Join:
        ok = GetText(r, msg.name) && GetText(r, msg.comment) && GetFixed(r, msg.data, kWirePlayerData);
        break;
    case WireType::Welcome:
        msg.a = r.U32();
        msg.b = r.U32();
        msg.c = r.U32();
        break;
    case WireType::Refuse:
    case WireType::Bye:
        msg.a = r.U32();
        break;
    case WireType::Event:
    {
        const uint8_t kind = r.U8();
        // Checked before the cast, so msg.event holds only listed kinds; 0 and 8 are both refused.
        if (kind < static_cast<uint8_t>(EventKind::AddPlayer) ||
            kind > static_cast<uint8_t>(EventKind::SetPlayerData))
            return std::nullopt;
        msg.event = static_cast<EventKind>(kind);
        msg.a = r.U32();
        msg.b = r.U32();
        msg.c = r.U32();
        // One limit serves all event kinds; group data, at 28 bytes, fits within the 120 allowed
        // for player data.
        ok = GetText(r, msg.name) && GetText(r, msg.comment) && GetBlock(r, msg.data, kWirePlayerData);
        break;
    }
    case WireType::Command:
        msg.a = r.U32();
        msg.b = r.U32();
        msg.c = r.U32();
        msg.d = r.U32();
        ok = GetBlock(r, msg.data, kMaxWireBlock);
        break;
    case WireType::Delivered:
        msg.a = r.U32();
        msg.b = r.U32();
        msg.c = r.U32();
        break;
    case WireType::Ping:
        break;
    case WireType::UserData:
        msg.a = r.U32();
        ok = GetBlock(r, msg.data, kMaxWireRecord);
        break;
    case WireType::HostProof:
        ok = GetFixed(r, msg.data, kWireHostProof);
        break;
    default:
        return std::nullopt;
    }
    // The integer reads above are not tested one by one; this check of the reader's state covers
    // them.
    if (!ok || !r.Ok() || r.Remaining() != 0)
        return std::nullopt;
    return msg;
}
} // namespace netlib
