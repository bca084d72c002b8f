/*
 * Builds and reads packets as a fixed head followed by the payload bytes, with an empty result for
 * a packet that breaks the limits.
 */
#include "net/GamePacket.h"

#include "platform/ByteIO.h"

std::vector<uint8_t> BuildNetPacket(uint32_t command, int code, std::span<const uint8_t> payload)
{
    std::vector<uint8_t> bytes;
    if (payload.size() > kNetMaxPayload)
        return bytes;
    bytes.reserve(kNetHeaderSize + payload.size());
    platform::CByteWriter out(bytes);
    out.U32(command);
    for (int i = 0; i < 5; ++i)
        out.U32(0);
    out.I32(code);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::optional<NetPacketView> ParseNetPacket(std::span<const uint8_t> bytes)
{
    if (bytes.size() < kNetHeaderSize || bytes.size() > kNetPacketBufferSize)
        return std::nullopt;
    platform::CByteReader in(bytes);
    NetPacketView view;
    view.command = in.U32();
    if (view.command != kNetCmdGame && view.command != kNetCmdHost)
        return std::nullopt;
    in.Skip(20);
    view.code = in.I32();
    // Nothing is copied, so the view holds only while the caller's buffer does; a packet of just
    // the head gives an empty payload.
    view.payload = bytes.subspan(kNetHeaderSize);
    return view;
}
