#include "net/GameMsgDecode.h"
#include "net/GamePacket.h"
#include "net/NetEngineRecords.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace
{
// An engine record that unpacked must pack to bytes that unpack again and
// pack to the same bytes.
template <typename Unpack, typename Pack>
void RoundTrip(std::span<const uint8_t> bytes, Unpack unpack, Pack pack)
{
    const auto record = unpack(bytes);
    if (!record)
        return;
    const auto packed = pack(*record);
    const auto again = unpack(std::span<const uint8_t>(packed.data(), packed.size()));
    if (!again || pack(*again) != packed)
        __builtin_trap();
}

// The engine records a guest takes out of a message's payload: the claim
// view and the advice block (whole payloads), the turn view and advice block
// of a turn's choices, the reaction records after a discard.
void UnpackEngineRecords(const NetPayload& payload)
{
    const auto claim = [](std::span<const uint8_t> b) { return UnpackClaimView(b); };
    const auto advice = [](std::span<const uint8_t> b) { return UnpackAdviceBlock(b); };
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&payload))
    {
        RoundTrip(*bytes, claim, [](const ClaimView& v) { return PackClaimView(v); });
        RoundTrip(*bytes, advice, [](const NetAdviceBlock& b) { return PackAdviceBlock(b); });
    }
    else if (const auto* choices = std::get_if<NetTurnChoices>(&payload))
    {
        if (auto view = ActionsToTurnView(choices->actions))
        {
            SelectableActions actions;
            if (!TurnViewToActions(*view, actions) || !ActionsToTurnView(actions))
                __builtin_trap();
        }
        RoundTrip(choices->advice, advice, [](const NetAdviceBlock& b) { return PackAdviceBlock(b); });
    }
    else if (const auto* reactions = std::get_if<NetReactions>(&payload))
    {
        for (const auto& record : reactions->records)
            RoundTrip(
                record, [](std::span<const uint8_t> b) { return UnpackPairAdvice(b); },
                [](const PairAdvice& a) { return PackPairAdvice(a); });
    }
}
} // namespace

// A whole packet as a guest reads it from its receive buffer: the head, then
// the payload decoded by its code. A yaku chunk goes through the yaku data's
// import and a face chunk into a face buffer that is then decoded; a table
// message packed again must decode to the same record; the engine records
// inside a payload are unpacked as the guest does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    auto packet = ParseNetPacket(std::span<const uint8_t>(data, size));
    if (!packet)
        return 0;
    auto msg = DecodeGameMsg(packet->code, packet->payload);
    if (!msg)
        return 0;
    std::visit(
        [](const auto& record)
        {
            using T = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<T, NetYakuChunk>)
            {
                static CYakuData yaku;
                ApplyYakuChunk(record, yaku);
            }
            else if constexpr (std::is_same_v<T, NetFaceChunk>)
            {
                static CNetFaceBuffer face;
                face.Receive(record);
                if (record.bytes.empty())
                    (void)face.Decode();
            }
            else if constexpr (std::is_same_v<T, NetTableMessage>)
            {
                auto again = UnpackTableMessage(record.code, PackTableMessage(record));
                if (!again || !(*again == record))
                    __builtin_trap();
            }
        },
        msg->payload);
    UnpackEngineRecords(msg->payload);
    return 0;
}
