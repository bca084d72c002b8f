#pragma once

#include "net/GamePayloads.h"
#include "net/NetFaceBuffer.h"
#include "net/YakuChunk.h"

#include <optional>
#include <span>
#include <variant>
#include <vector>

// A received game or host-service message, decoded by its code: the record of
// its payload form, or nothing for a code without payload. A message whose
// payload its code does not allow is refused, to be logged and dropped.
struct NetNoPayload
{
};

using NetPayload =
    std::variant<NetNoPayload, NetHostRequest, NetRulePayload, NetYakuChunk, NetFaceChunk, NetTableMessage,
                 std::vector<NetSlotValue>, NetDecidedAction, std::vector<int32_t>, NetTurnChoices,
                 NetReactions, NetReachCall, NetResultYaku, NetAdviceDirection, NetPersonalResult, NetReply,
                 NetScoreChunk, std::vector<uint8_t>>;

struct NetGameMsg
{
    int code = 0;
    NetPayload payload;
};

std::optional<NetGameMsg> DecodeGameMsg(int code, std::span<const uint8_t> payload);
