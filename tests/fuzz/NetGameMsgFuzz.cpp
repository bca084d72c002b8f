#include "net/GameMsgDecode.h"
#include "net/GamePacket.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A whole packet as a guest reads it from its receive buffer: the head, then
// the payload decoded by its code. A yaku chunk goes through the yaku data's
// import and a face chunk into a face buffer that is then decoded; a table
// message packed again must decode to the same record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    auto packet = ParseNetPacket(std::span<const uint8_t>(data, size));
    if (!packet)
        return 0;
    auto msg = DecodeGameMsg(packet->code, packet->payload);
    if (!msg)
        return 0;
    std::visit(
        [](const auto& record) {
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
    return 0;
}
