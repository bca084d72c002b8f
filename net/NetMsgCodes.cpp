/*
 * Answers what a message code is called and which payload sizes it allows, from one constant table
 * indexed by the code itself. GetNetMsgInfo does the range check and the lookup, and the name and
 * size functions both go through it, so an out-of-range code never reaches the index. The rows
 * must stay in the order of NetMsgCode: with two rows swapped, names, routes and sizes would come
 * out for the wrong message. NetFinishingCode does not read the table but shifts the code by a
 * fixed distance within the enum.
 */
#include "net/NetMsgCodes.h"

#include <array>
#include <cstdio>

namespace
{
// One row per code, in code order.
constexpr std::array<NetMsgInfo, kNetMsgCount> kInfo = {{
    {"HOST_REQ", NetRoute::Host, 8, NetReceipt::Other},
    {"HOST_DATA_END", NetRoute::Host, 0, NetReceipt::Count},
    {"HOST_TIME_OUT", NetRoute::Host, 0, NetReceipt::Other},
    {"RULE", NetRoute::Id, kNetSizeRule, NetReceipt::Apply},
    {"YAKU", NetRoute::Id, 484, NetReceipt::Apply},
    {"FACEDATA", NetRoute::Id, 484, NetReceipt::Apply},
    {"DICEPOSITION", NetRoute::Id, 128, NetReceipt::Apply},
    {"SHOPAI", NetRoute::Id, 52, NetReceipt::Apply},
    {"KAWA", NetRoute::Id, 84, NetReceipt::Apply},
    {"REACH", NetRoute::Id, 72, NetReceipt::Apply},
    {"TENBOU", NetRoute::Id, 44, NetReceipt::Apply},
    {"YAMA", NetRoute::Id, 148, NetReceipt::Apply},
    {"KYOKU", NetRoute::Id, 44, NetReceipt::Apply},
    {"REACH_KYO", NetRoute::Id, 8, NetReceipt::Apply},
    {"SHOPAI_YAMA", NetRoute::Id, 204, NetReceipt::Apply},
    {"SHOPAI_KAWA", NetRoute::Id, 136, NetReceipt::Apply},
    {"SHOPAI_FINISH", NetRoute::Id, 52, NetReceipt::Apply},
    {"KAWA_FINISH", NetRoute::Id, 84, NetReceipt::Apply},
    {"REACH_FINISH", NetRoute::Id, 72, NetReceipt::Apply},
    {"TENBOU_FINISH", NetRoute::Id, 44, NetReceipt::Apply},
    {"YAMA_FINISH", NetRoute::Id, 148, NetReceipt::Apply},
    {"KYOKU_FINISH", NetRoute::Id, 44, NetReceipt::Apply},
    {"REACH_KYO_FINISH", NetRoute::Id, 8, NetReceipt::Apply},
    {"SHOPAI_YAMA_FINISH", NetRoute::Id, 204, NetReceipt::Apply},
    {"SHOPAI_KAWA_FINISH", NetRoute::Id, 136, NetReceipt::Apply},
    {"MJDATAFINISH", NetRoute::Id, 4, NetReceipt::Store},
    {"INIT", NetRoute::Id, 0, NetReceipt::Count},
    {"FACEREQ", NetRoute::None, 0, NetReceipt::Count},
    {"HANCHANSTART", NetRoute::Id, 0, NetReceipt::Count},
    {"SEKIGIME", NetRoute::Id, 60, NetReceipt::Store},
    {"SEKIGIME_SELECT", NetRoute::Slot, 0, NetReceipt::Count},
    {"SEKIGIME_MEKURU1", NetRoute::Group, 60, NetReceipt::Store},
    {"SEKIGIME_MEKURU2", NetRoute::Group, 60, NetReceipt::Store},
    {"SEKIGIME_MEKURETA", NetRoute::Group, 60, NetReceipt::Store},
    {"SEKIGIME_FINISH", NetRoute::Id, 60, NetReceipt::Store},
    {"SEKIGIME_FINISH2", NetRoute::Id, 0, NetReceipt::Count},
    {"CHICHAGIME", NetRoute::Group, 128, NetReceipt::Store},
    {"CHICHAGIME2", NetRoute::Group, 128, NetReceipt::Store},
    {"CHICHAGIME_FINISH", NetRoute::Id, 8, NetReceipt::Store},
    {"KYOKUSTART", NetRoute::Id, 16, NetReceipt::Store},
    {"HAIPAIKIME", NetRoute::Group, 128, NetReceipt::Store},
    {"HAIPAIKIME2", NetRoute::Group, 128, NetReceipt::Store},
    {"HAIPAIKIME_FINISH", NetRoute::Id, 16, NetReceipt::Store},
    {"PREVHAIPAI", NetRoute::Id, 0, NetReceipt::Count},
    {"AFTERHAIPAI", NetRoute::Id, 0, NetReceipt::Count},
    {"OPENDORA", NetRoute::Group, 0, NetReceipt::Count},
    {"UPDATEADVICE", NetRoute::Slot, 224, NetReceipt::Apply},
    {"SELCURACT", NetRoute::Slot, 460, NetReceipt::Store},
    {"SELNAKIACT", NetRoute::Slot, 204, NetReceipt::Store},
    {"SELNAKICANCEL", NetRoute::Group, 0, NetReceipt::Count},
    {"CUR_ACT_DECIDED", NetRoute::Group, 16, NetReceipt::Store},
    {"NAKI_ACT_DECIDED", NetRoute::Group, 16, NetReceipt::Store},
    {"CALLACTION", NetRoute::Group, 8, NetReceipt::Store},
    {"OPENKANDORA", NetRoute::Group, 4, NetReceipt::Store},
    {"HAIPAIPROC", NetRoute::Group, 204, NetReceipt::Store},
    {"AFTERSORTPAI", NetRoute::Group, 0, NetReceipt::Count},
    {"AFTERTSUMO", NetRoute::Group, 204, NetReceipt::Store},
    {"AFTERSUTE", NetRoute::Group, 136, NetReceipt::Store},
    {"AFTERSUTE2", NetRoute::Group, 472, NetReceipt::Store},
    {"AFTERSUTESORT_UDASSIST", NetRoute::Slot, 224, NetReceipt::Store},
    {"AFTERREACHCALL", NetRoute::Group, 112, NetReceipt::Store},
    {"AFTERMENKAN", NetRoute::Group, 4, NetReceipt::Store},
    {"AFTERMENKANRINSHAN", NetRoute::Group, 4, NetReceipt::Store},
    {"AFTERNAKI", NetRoute::Group, 4, NetReceipt::Store},
    {"AFTERNAKIKANRINSHAN", NetRoute::Group, 4, NetReceipt::Store},
    {"AGARI", NetRoute::Group, 380, NetReceipt::Store},
    {"HOANPAI", NetRoute::Group, 68, NetReceipt::Store},
    {"PINCHUI", NetRoute::Group, 24, NetReceipt::Store},
    {"RESULTYAKUINIT", NetRoute::Group, 0, NetReceipt::Apply},
    {"RESULTYAKU", NetRoute::Group, 484, NetReceipt::Apply},
    {"KYOKUEND", NetRoute::Group, 0, NetReceipt::Count},
    {"KYOKUEND_FIN", NetRoute::None, 0, NetReceipt::Count},
    {"KYOKUEND2", NetRoute::Group, 0, NetReceipt::Count},
    {"HANCHANRESULT", NetRoute::Group, 132, NetReceipt::Store},
    {"HANCHANEND", NetRoute::Group, 0, NetReceipt::Count},
    {"CHANGEASSISTANT", NetRoute::Slot, 224, NetReceipt::Apply},
    {"ADVICE_DIRECTION", NetRoute::Group, 272, NetReceipt::Apply},
    {"ADVICE_DIRECTION_1ST", NetRoute::Group, 272, NetReceipt::Store},
    {"TENBOUBEGIN", NetRoute::Group, 4, NetReceipt::Store},
    {"TENBOUEND", NetRoute::Group, 0, NetReceipt::Count},
    {"PERSONAL_RESULT", NetRoute::Host, 96, NetReceipt::Other},
    {"REPLY", NetRoute::Reply, 76, NetReceipt::Other},
    {"SYNC", NetRoute::Reply, 0, NetReceipt::Other},
    {"CHECK_SAVE_PERSONALRESULT", NetRoute::Slot, 0, NetReceipt::Count},
    {"WATCHERSTART", NetRoute::Id, 0, NetReceipt::Other},
    {"ADDWATCHERSTART", NetRoute::Group, 0, NetReceipt::Other},
    {"ADDWATCHEREND", NetRoute::Group, 0, NetReceipt::Other},
    {"WATCHERSTARTFINISH", NetRoute::Id, 0, NetReceipt::Other},
    {"SCOREHISTORY", NetRoute::Id, 468, NetReceipt::Apply},
}};

// The rule record (156), the name's length field (4), the name and its zero,
// and 4 bytes of zero.
constexpr std::size_t kRuleFixedBytes = 165;
} // namespace

// The upper bound is exclusive: 88 passes, while 89 and -1 do not. It agrees with the table
// because kNetMsgCount also sets the length of kInfo.
bool IsNetMsgCode(int code) { return code >= 0 && code < kNetMsgCount; }

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// does not own it. Null is the answer for an out-of-range code and has to be tested for before
// use.
const NetMsgInfo* GetNetMsgInfo(int code)
{
    // The range test has to come before the cast, since -1 as a size_t would be a huge index.
    return IsNetMsgCode(code) ? &kInfo[static_cast<std::size_t>(code)] : nullptr;
}

std::string NET_GetMsgName(int code)
{
    // A null row falls through to the fallback text, so a bad code still gives a printable name.
    if (const NetMsgInfo* info = GetNetMsgInfo(code))
        return std::string("NMSG_") + info->name;
    // 48 bytes are enough: 20 characters stand before the number, a 32-bit int takes at most 11,
    // and the bracket and the zero make 33.
    char text[48];
    // The cast gives %ld the long it expects. The width pads short numbers to 8 places, so 89
    // appears after six spaces.
    std::snprintf(text, sizeof text, "????? invalid NMSG (%8ld)", static_cast<long>(code));
    return text;
}

// Checks the size alone, not the content, and refuses an out-of-range code whatever the size.
bool IsNetPayloadSize(int code, std::size_t size)
{
    const NetMsgInfo* info = GetNetMsgInfo(code);
    if (!info)
        return false;
    // This case must precede the general comparison: kNetSizeRule is -1, which as a size_t is the
    // largest value and would match no real payload. The limits are 165 for an empty name and 484
    // for one of 319 bytes.
    if (info->bytes == kNetSizeRule)
        return size >= kRuleFixedBytes && size <= kNetMaxPayload;
    // The match is exact: SHOPAI takes 52 bytes, not 51 or 53. A row with 0 bytes, such as INIT,
    // takes just an empty payload.
    return size == static_cast<std::size_t>(info->bytes);
}

// Relies on the enum listing the plain and the finishing codes in the same order, so a code added
// to one run needs its partner at the same place in the other. Partners also have equal payload
// sizes (7 and 16 both 52), so a message stays valid when its code is exchanged.
int NetFinishingCode(int code)
{
    // The distance is 16 - 7 = 9, so 7 becomes 16 and 15 becomes 24. A finishing code or 25 lies
    // outside the range and comes back unchanged.
    return code >= NMSG_SHOPAI && code <= NMSG_SHOPAI_KAWA ? code + (NMSG_SHOPAI_FINISH - NMSG_SHOPAI) : code;
}
