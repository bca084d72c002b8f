/*
 * Turns a message code and its raw payload into one typed record by handing the bytes to the
 * unpacker for that code. A payload whose size the code does not allow is refused before an
 * unpacker runs, and a record refused by its unpacker is refused here too. Table codes are tried
 * first, then records kept as plain bytes, then the codes of the switch.
 */
#include "net/GameMsgDecode.h"

#include "net/NetMsgCodes.h"

namespace
{
// The record's type selects the alternative of the variant, so each payload form needs a distinct
// type in NetPayload.
template <typename T> std::optional<NetGameMsg> Wrap(int code, std::optional<T> record)
{
    if (!record)
        return std::nullopt;
    return NetGameMsg{code, NetPayload(std::move(*record))};
}
} // namespace

std::optional<NetGameMsg> DecodeGameMsg(int code, std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(code, payload.size()))
        return std::nullopt;
    if (IsNetTableCode(code))
        return Wrap(code, UnpackTableMessage(code, payload));
    // The size has passed above, so an empty answer means that the code is no whole record, and
    // the switch goes on.
    if (auto whole = UnpackWholeRecord(code, payload))
        return NetGameMsg{code, NetPayload(std::move(*whole))};
    switch (code)
    {
    case NMSG_HOST_REQ:
        return Wrap(code, UnpackHostRequest(payload));
    case NMSG_RULE:
        return Wrap(code, UnpackRule(payload));
    case NMSG_YAKU:
        return Wrap(code, UnpackYakuChunk(payload));
    case NMSG_FACEDATA:
        return Wrap(code, UnpackFaceChunk(payload));
    case NMSG_CHICHAGIME_FINISH:
        return Wrap(code, UnpackSlotValues(payload, 1));
    case NMSG_HAIPAIKIME_FINISH:
        return Wrap(code, UnpackSlotValues(payload, 2));
    case NMSG_KYOKUSTART:
    case NMSG_CALLACTION:
    case NMSG_OPENKANDORA:
    case NMSG_AFTERMENKAN:
    case NMSG_AFTERMENKANRINSHAN:
    case NMSG_AFTERNAKI:
    case NMSG_AFTERNAKIKANRINSHAN:
    case NMSG_TENBOUBEGIN:
        // The division rounds down and UnpackValues() refuses a remainder: 14 bytes give a count
        // of 3, and 12 is not 14.
        return Wrap(code, UnpackValues(payload, payload.size() / 4));
    case NMSG_SELCURACT:
        return Wrap(code, UnpackTurnChoices(payload));
    case NMSG_CUR_ACT_DECIDED:
    case NMSG_NAKI_ACT_DECIDED:
        return Wrap(code, UnpackDecidedAction(payload));
    case NMSG_AFTERSUTE2:
        return Wrap(code, UnpackReactions(payload));
    case NMSG_AFTERREACHCALL:
        return Wrap(code, UnpackReachCall(payload));
    case NMSG_RESULTYAKU:
        return Wrap(code, UnpackResultYaku(payload));
    case NMSG_ADVICE_DIRECTION:
    case NMSG_ADVICE_DIRECTION_1ST:
        return Wrap(code, UnpackAdviceDirection(payload));
    case NMSG_PERSONAL_RESULT:
        return Wrap(code, UnpackPersonalResult(payload));
    case NMSG_REPLY:
        return Wrap(code, UnpackReply(payload));
    case NMSG_SCOREHISTORY:
        return Wrap(code, UnpackScoreChunk(payload));
    default:
        // The size check above leaves only codes without payload.
        return NetGameMsg{code, NetNoPayload{}};
    }
}
