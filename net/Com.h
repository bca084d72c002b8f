#pragma once

#include "modules/netlib/CvNet.h"

#include <cstdint>
#include <string>

// The entry points of a loaded network library.
struct CNetExports
{
    CVNET_OpenFn Open = nullptr;
    CVNET_CloseFn Close = nullptr;
    CVNET_SendFn Send = nullptr;
    CVNET_RecvFn Recv = nullptr;
    CVNET_RequestFn Request = nullptr;
    CVNET_ProgressFn Progress = nullptr;
    CVNET_AttributeFn Attribute = nullptr;
    CVNET_StringFn String = nullptr;
};

// The thin layer over the network library: finds libtvnet.so beside the
// program, checks its identity text, binds its entry points and wraps every
// call. Every wrapper answers 0 without calling the library unless the
// library is open.
class CCom
{
public:
    enum Status : int32_t
    {
        kClosed = 0,
        kOpen = 1,
        kMissing = 2, // the library file or an entry point is missing
        kForeign = 3, // the identity text does not match
        kRefused = 4, // the library refused to open
    };

    static constexpr uint16_t kVersion = 2004;
    static constexpr const char* kLibraryName = "libtvnet.so";

    CCom();
    virtual ~CCom();
    CCom(const CCom&) = delete;
    CCom& operator=(const CCom&) = delete;

    // Loads the library from folder (the program's own folder when empty)
    // and opens it with the parameter block.
    bool Open(CVNET_OPEN& block, const std::string& folder = {});
    // Opens through entry points bound already (tests bind cores of their
    // own); module is what every entry point gets as its first argument.
    bool OpenWith(const CNetExports& exports, void* module, CVNET_OPEN& block);
    void Close();

    int32_t GetStatus() const { return m_status; }
    uint16_t GetVersion() const { return m_version; }
    // The identity text this program accepts.
    static std::string ExpectedIdentity();

    static void InitMsg(CVNETMSG& msg) { msg = CVNETMSG{}; }

    uint32_t Send(CVNETMSG& msg) { return SendRaw(msg); }
    uint32_t SendRaw(CVNETMSG& msg);
    uint32_t Recv(CVNETMSG& msg);
    uint32_t Progress(CVNETMSG& msg);

    uint32_t JoinSession(CVNETMSG& msg, CVNET_JOIN& block);
    uint32_t LeaveSession();
    uint32_t CreateSession(CVNETMSG& msg, CVNET_HOST& block);
    uint32_t CreateOwnPlayer(CVNETMSG& msg, CVNET_JOIN& block);
    uint32_t CreateCompPlayer(CVNETMSG& msg, CVNET_COMPPLAYER& block);
    uint32_t LeaveGroup(CVNETMSG& msg);

    uint32_t GetPlayerName(CVNETMSG& msg) { return Attribute(CVATTR_PLAYERNAME, msg); }
    uint32_t GetPlayerData(CVNETMSG& msg) { return Attribute(CVATTR_PLAYERDATA, msg); }
    uint32_t SetPlayerData(CVNETMSG& msg) { return Attribute(CVATTR_SETPLAYERDATA, msg); }
    // Host: the player msg.from proved its entry and may act in the session.
    uint32_t AdmitPlayer(CVNETMSG& msg) { return Attribute(CVATTR_ADMIT, msg); }
    // Host: the player msg.from gave a wrong password.
    uint32_t ReportEntryFailure(CVNETMSG& msg) { return Attribute(CVATTR_ENTRYFAILED, msg); }
    // The host key of the last join (data: a CVNET_HOSTKEY), and its pinning.
    uint32_t GetHostKey(CVNETMSG& msg) { return Attribute(CVATTR_HOSTKEY, msg); }
    uint32_t PinHost(CVNETMSG& msg) { return Attribute(CVATTR_PINHOST, msg); }
    // The channel binding of the connection (host: of the player msg.from).
    uint32_t GetChannelBinding(CVNETMSG& msg) { return Attribute(CVATTR_CHANNELBINDING, msg); }
    // Host: the IPv4 address of the player msg.from (data: 4 bytes).
    uint32_t GetPlayerAddress(CVNETMSG& msg) { return Attribute(CVATTR_PLAYERADDRESS, msg); }
    // Host: the fingerprint of its own key (data: CVNET_FINGERPRINT_SIZE bytes).
    uint32_t GetOwnHostKey(CVNETMSG& msg) { return Attribute(CVATTR_OWNHOSTKEY, msg); }
    uint32_t GetGroupName(CVNETMSG& msg) { return Attribute(CVATTR_GROUPNAME, msg); }
    uint32_t GetGroupData(CVNETMSG& msg) { return Attribute(CVATTR_GROUPDATA, msg); }
    uint32_t GetPlayerCount(CVNETMSG& msg) { return Attribute(CVATTR_PLAYERCOUNT, msg); }
    uint32_t GetPlayerIdAt(CVNETMSG& msg) { return Attribute(CVATTR_PLAYERAT, msg); }
    uint32_t GetKindPlayerCount(CVNETMSG& msg) { return Attribute(CVATTR_KINDPLAYERCOUNT, msg); }
    uint32_t GetGroupCount(CVNETMSG& msg) { return Attribute(CVATTR_GROUPCOUNT, msg); }
    uint32_t GetGroupIdAt(CVNETMSG& msg) { return Attribute(CVATTR_GROUPAT, msg); }
    uint32_t GetMemberCount(CVNETMSG& msg) { return Attribute(CVATTR_MEMBERCOUNT, msg); }
    uint32_t GetMemberIdAt(CVNETMSG& msg) { return Attribute(CVATTR_MEMBERAT, msg); }
    uint32_t ReadUserData(CVNETMSG& msg) { return Attribute(CVATTR_READUSERDATA, msg); }
    uint32_t WriteUserData(CVNETMSG& msg) { return Attribute(CVATTR_WRITEUSERDATA, msg); }
    uint32_t GetPlayerGroup(CVNETMSG& msg) { return Attribute(CVATTR_PLAYERGROUP, msg); }
    uint32_t SetSessionFlag(CVNETMSG& msg) { return Attribute(CVATTR_SESSIONFLAG, msg); }
    uint32_t PostStatusText(CVNETMSG& msg) { return Attribute(CVATTR_STATUSTEXT, msg); }
    uint32_t RemoveMember(CVNETMSG& msg) { return Attribute(CVATTR_REMOVEMEMBER, msg); }
    uint32_t DeleteGroup(CVNETMSG& msg) { return Attribute(CVATTR_DELETEGROUP, msg); }
    uint32_t PostMessageBox(CVNETMSG& msg) { return Attribute(CVATTR_MESSAGEBOX, msg); }
    uint32_t PostLogLine(CVNETMSG& msg) { return Attribute(CVATTR_LOGLINE, msg); }
    uint32_t StopNewGames(CVNETMSG& msg) { return Attribute(CVATTR_NONEWGAMES, msg); }

private:
    uint32_t Request(uint32_t code, CVNETMSG& msg);
    uint32_t Attribute(uint32_t code, CVNETMSG& msg);
    bool CheckIdentity();
    bool Finish(CVNET_OPEN& block);
    void Unload();

    void* m_library = nullptr; // dlopen handle, or the module of bound entry points
    bool m_loaded = false;     // m_library came from dlopen
    int32_t m_status = kClosed;
    uint16_t m_version = kVersion;
    CNetExports m_fn;
};
