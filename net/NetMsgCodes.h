#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The message codes of a network game: what each game packet (command 41) or
// host-service packet (command 43) says, who sends it where, how large its
// payload is and what a guest does with it.

enum NetMsgCode : int
{
    NMSG_HOST_REQ = 0,
    NMSG_HOST_DATA_END = 1,
    NMSG_HOST_TIME_OUT = 2,
    NMSG_RULE = 3,
    NMSG_YAKU = 4,
    NMSG_FACEDATA = 5,
    NMSG_DICEPOSITION = 6,
    NMSG_SHOPAI = 7,
    NMSG_KAWA = 8,
    NMSG_REACH = 9,
    NMSG_TENBOU = 10,
    NMSG_YAMA = 11,
    NMSG_KYOKU = 12,
    NMSG_REACH_KYO = 13,
    NMSG_SHOPAI_YAMA = 14,
    NMSG_SHOPAI_KAWA = 15,
    NMSG_SHOPAI_FINISH = 16,
    NMSG_KAWA_FINISH = 17,
    NMSG_REACH_FINISH = 18,
    NMSG_TENBOU_FINISH = 19,
    NMSG_YAMA_FINISH = 20,
    NMSG_KYOKU_FINISH = 21,
    NMSG_REACH_KYO_FINISH = 22,
    NMSG_SHOPAI_YAMA_FINISH = 23,
    NMSG_SHOPAI_KAWA_FINISH = 24,
    NMSG_MJDATAFINISH = 25,
    NMSG_INIT = 26,
    NMSG_FACEREQ = 27,
    NMSG_HANCHANSTART = 28,
    NMSG_SEKIGIME = 29,
    NMSG_SEKIGIME_SELECT = 30,
    NMSG_SEKIGIME_MEKURU1 = 31,
    NMSG_SEKIGIME_MEKURU2 = 32,
    NMSG_SEKIGIME_MEKURETA = 33,
    NMSG_SEKIGIME_FINISH = 34,
    NMSG_SEKIGIME_FINISH2 = 35,
    NMSG_CHICHAGIME = 36,
    NMSG_CHICHAGIME2 = 37,
    NMSG_CHICHAGIME_FINISH = 38,
    NMSG_KYOKUSTART = 39,
    NMSG_HAIPAIKIME = 40,
    NMSG_HAIPAIKIME2 = 41,
    NMSG_HAIPAIKIME_FINISH = 42,
    NMSG_PREVHAIPAI = 43,
    NMSG_AFTERHAIPAI = 44,
    NMSG_OPENDORA = 45,
    NMSG_UPDATEADVICE = 46,
    NMSG_SELCURACT = 47,
    NMSG_SELNAKIACT = 48,
    NMSG_SELNAKICANCEL = 49,
    NMSG_CUR_ACT_DECIDED = 50,
    NMSG_NAKI_ACT_DECIDED = 51,
    NMSG_CALLACTION = 52,
    NMSG_OPENKANDORA = 53,
    NMSG_HAIPAIPROC = 54,
    NMSG_AFTERSORTPAI = 55,
    NMSG_AFTERTSUMO = 56,
    NMSG_AFTERSUTE = 57,
    NMSG_AFTERSUTE2 = 58,
    NMSG_AFTERSUTESORT_UDASSIST = 59,
    NMSG_AFTERREACHCALL = 60,
    NMSG_AFTERMENKAN = 61,
    NMSG_AFTERMENKANRINSHAN = 62,
    NMSG_AFTERNAKI = 63,
    NMSG_AFTERNAKIKANRINSHAN = 64,
    NMSG_AGARI = 65,
    NMSG_HOANPAI = 66,
    NMSG_PINCHUI = 67,
    NMSG_RESULTYAKUINIT = 68,
    NMSG_RESULTYAKU = 69,
    NMSG_KYOKUEND = 70,
    NMSG_KYOKUEND_FIN = 71,
    NMSG_KYOKUEND2 = 72,
    NMSG_HANCHANRESULT = 73,
    NMSG_HANCHANEND = 74,
    NMSG_CHANGEASSISTANT = 75,
    NMSG_ADVICE_DIRECTION = 76,
    NMSG_ADVICE_DIRECTION_1ST = 77,
    NMSG_TENBOUBEGIN = 78,
    NMSG_TENBOUEND = 79,
    NMSG_PERSONAL_RESULT = 80,
    NMSG_REPLY = 81,
    NMSG_SYNC = 82,
    NMSG_CHECK_SAVE_PERSONALRESULT = 83,
    NMSG_WATCHERSTART = 84,
    NMSG_ADDWATCHERSTART = 85,
    NMSG_ADDWATCHEREND = 86,
    NMSG_WATCHERSTARTFINISH = 87,
    NMSG_SCOREHISTORY = 88,
};

inline constexpr int kNetMsgCount = 89;

// Packet command codes.
inline constexpr uint32_t kNetCmdGame = 41;
inline constexpr uint32_t kNetCmdHost = 43;

// Every packet is built in a buffer of 512 bytes: a 28-byte head and at most
// 484 bytes of payload. Packets are read into a buffer of 16,984 bytes.
inline constexpr std::size_t kNetHeaderSize = 28;
inline constexpr std::size_t kNetPacketBufferSize = 512;
inline constexpr std::size_t kNetMaxPayload = kNetPacketBufferSize - kNetHeaderSize;
inline constexpr std::size_t kNetRecvBufferSize = 16984;

// Where a code goes.
enum class NetRoute : uint8_t
{
    None,  // never sent
    Group, // every member and every connected spectator
    Slot,  // the member of one player slot
    Id,    // one id, or the group for id 0
    Host,  // host-service packet
    Reply, // to the master
};

// What a guest or spectator does with a code it receives.
enum class NetReceipt : uint8_t
{
    Count, // raises the code's counter only
    Store, // applies the payload and raises the counter
    Apply, // applies the payload, no counter
    Other, // handled on its own (host service, master, spectator steps)
};

struct NetMsgInfo
{
    const char* name; // without the "NMSG_" prefix
    NetRoute route;
    // The payload size; kNetSizeRule for the rule's variable size, 0 for a
    // code never sent.
    int bytes;
    NetReceipt receipt;
};

// NMSG_RULE carries 165 bytes plus the length of the rule-set name.
inline constexpr int kNetSizeRule = -1;

bool IsNetMsgCode(int code);
// The code's row; a code outside 0-88 has none.
const NetMsgInfo* GetNetMsgInfo(int code);
// The name for the log: "NMSG_" and the code's name, or "????? invalid NMSG"
// with the code for a code outside 0-88.
std::string NET_GetMsgName(int code);
// Whether a payload of that size can be the code's: the fixed size of the
// code, or for NMSG_RULE 165 plus a name of 0-319 bytes. Codes never sent
// accept nothing.
bool IsNetPayloadSize(int code, std::size_t size);
// The finishing code of a table-synchronisation code 7-15 (16-24), or the
// code itself.
int NetFinishingCode(int code);
