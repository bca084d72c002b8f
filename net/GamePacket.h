#pragma once

#include "net/NetMsgCodes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The wire form of a game or host-service packet: the 28-byte head (command
// code, five reserved words of 0, message code) and the payload.
struct NETPACKETHEADER
{
    uint32_t command = kNetCmdGame;
    int32_t code = 0;
};

// A packet as read from the receive buffer. The payload views the buffer.
struct NetPacketView
{
    uint32_t command = 0;
    int32_t code = 0;
    std::span<const uint8_t> payload;
};

// The packet's bytes: empty when the payload is longer than 484 bytes.
std::vector<uint8_t> BuildNetPacket(uint32_t command, int code, std::span<const uint8_t> payload);

// Reads a packet: refused when it is shorter than its head, its command is not
// 41 or 43, or it is longer than a sender's 512-byte buffer. The code is not
// checked here: a code outside 0-88 is logged under its invalid name by the
// caller.
std::optional<NetPacketView> ParseNetPacket(std::span<const uint8_t> bytes);
