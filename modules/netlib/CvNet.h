#pragma once

/* The interface of the network library libtvnet.so, shared by the library and
 * the program that loads it. Records and blocks that hold pointers use
 * pointer-sized fields: they are passed between the program and the library
 * inside one process and never leave it. Blocks without pointers are moved
 * as bytes at the offsets given here, because they travel between machines. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* The record of every call. */
    typedef struct CVNETMSG
    {
        uint32_t from; /* sender, or the player or group a call is about */
        uint32_t to;   /* receiver: a player or group id, 0 for the library */
        void* data;    /* command block, parameter block or receive buffer */
        uint32_t size; /* byte length of data; an index or count for some attributes */
        uint32_t result;
        uint32_t phase;
    } CVNETMSG;

/* Every command block starts with its code; bytes 4 to 23 belong to the
 * library, parameters start at 24. */
#define CVNET_HEADER_SIZE 24u
#define CVNET_RECV_BUFFER_SIZE 16984u
#define CVNET_PLAYER_DATA_SIZE 120u
#define CVNET_NAME_BUFFER_SIZE 72u
#define CVNET_GROUP_DATA_SIZE 28u
#define CVNET_USER_DATA_SIZE 16792u
#define CVNET_USER_DATA_SHORT_SIZE 15972u
#define CVNET_USER_DATA_BLOCK_SIZE 16836u
#define CVNET_DEFAULT_PORT 47815u

/* The identity text of the library (its string 1); the number in parentheses
 * is the interface version that the program checks. */
#define CVNET_IDENTITY_PREFIX "Tilvar network library"

/* Status codes in the result field. */
#define CVERR_NOTREACHED 0x88770028u
#define CVERR_NOMESSAGE 0x887700BEu
#define CVERR_INITTWICE 0x887726ACu
#define CVERR_NOCONNECTION 0x887726B6u
#define CVERR_NOTINIT 0x887726C0u
#define CVERR_FATAL 0x887726D4u
#define CVERR_ONLYINGAME 0x887726DEu
#define CVERR_HOSTEXISTS 0x887726E8u
#define CVERR_SILENT 0x887726FCu
/* Join: the host proved a key that this machine has not pinned for its name
   and port (CVATTR_HOSTKEY tells which; CVATTR_PINHOST pins it). */
#define CVERR_HOSTUNKNOWN 0x88772710u
/* Join: the host's key is not the one pinned for its name and port. */
#define CVERR_HOSTKEYCHANGED 0x8877271Au
/* Join: the host did not prove its key (a signature that does not hold). */
#define CVERR_HOSTNOTPROVEN 0x88772724u
/* Join: the host has as many players as it takes. */
#define CVERR_HOSTFULL 0x8877272Eu
/* Join: the host takes no entry from here for now (too many entries waiting
   for their proof, or wrong passwords from this address just now). */
#define CVERR_HOSTBUSY 0x88772738u
/* Join: the library was opened without a key folder, so no host key could
   be checked against a pin; nothing was sent. */
#define CVERR_NOKEYFOLDER 0x88772742u
/* Join: the file of the pinned host keys is there but cannot be read
   (CVATTR_HOSTKEY tells the file and why, one of CVNET_PINFILE_*), so no host
   key could be checked against its pin; nothing was sent and the file is
   left as it is. */
#define CVERR_PINFILEUNREADABLE 0x887727A6u
#define CVNET_PINFILE_LINK 1u     /* a symbolic link, never followed */
#define CVNET_PINFILE_NOTAFILE 2u /* a folder, a FIFO, a device or a socket */
#define CVNET_PINFILE_TOOLARGE 3u /* larger than 1 MB */
#define CVNET_PINFILE_REFUSED 4u  /* the system refused to open or read it */

/* Requests. */
#define CVREQ_JOIN 7u
#define CVREQ_LEAVE 8u
#define CVREQ_CREATE 9u
#define CVREQ_OWNPLAYER 10u
#define CVREQ_COMPPLAYER 11u
#define CVREQ_LEAVEGROUP 12u

/* Attributes. */
#define CVATTR_PLAYERNAME 0u
#define CVATTR_PLAYERDATA 1u
/* A player sets its own data block. On a client the host takes only what a
   player may change of it (no-sort flag, comment, face and voice); a block
   that names another player or type is refused. */
#define CVATTR_SETPLAYERDATA 3u
#define CVATTR_GROUPNAME 4u
#define CVATTR_GROUPDATA 5u
#define CVATTR_PLAYERCOUNT 8u
#define CVATTR_PLAYERAT 9u
#define CVATTR_KINDPLAYERCOUNT 10u
#define CVATTR_GROUPCOUNT 12u
#define CVATTR_GROUPAT 13u
#define CVATTR_MEMBERCOUNT 14u
#define CVATTR_MEMBERAT 15u
#define CVATTR_READUSERDATA 16u
#define CVATTR_WRITEUSERDATA 17u
#define CVATTR_PLAYERGROUP 18u
#define CVATTR_SESSIONFLAG 19u
#define CVATTR_STATUSTEXT 20u
#define CVATTR_REMOVEMEMBER 21u
#define CVATTR_DELETEGROUP 22u
#define CVATTR_MESSAGEBOX 23u
#define CVATTR_LOGLINE 24u
/* Host: the entry of the remote player msg->from is proven; until then the
   library passes on nothing from it but its answer to the entry, the player
   holds no player slot, and no other player hears of it or finds it in a
   list. With data (a player data block of size bytes) the player goes by the
   name in it, the one the entry proved. Fails with CVERR_HOSTFULL in result
   when the host has as many players as it takes. */
#define CVATTR_ADMIT 25u
/* Host: the remote player msg->from failed to prove its password; joins from
   its address wait a little longer after each failure. */
#define CVATTR_ENTRYFAILED 26u
/* The host key of the last join (data: a CVNET_HOSTKEY). */
#define CVATTR_HOSTKEY 27u
/* Pins the key of the last join that ended in CVERR_HOSTUNKNOWN; fails,
   writing nothing, when the file of the pins cannot be read or written
   (CVATTR_HOSTKEY then tells why in pinProblem when it cannot be read). */
#define CVATTR_PINHOST 28u
/* The channel binding of a connection (data: 32 bytes): on a host the
   connection of the remote player msg->from, on a client its own. */
#define CVATTR_CHANNELBINDING 29u
#define CVNET_BINDING_SIZE 32u
/* Host: the IPv4 address of the remote player msg->from (data: 4 bytes,
   the address as a number in the machine's order). */
#define CVATTR_PLAYERADDRESS 30u
/* Host: the fingerprint of its own key, which its players are asked to
   compare on their first visit (data: CVNET_FINGERPRINT_SIZE bytes, a
   zero-ended text). */
#define CVATTR_OWNHOSTKEY 31u
#define CVNET_FINGERPRINT_SIZE 64u
/* Host: no new match starts from now on. A master request is answered
   refused (answer 10) and a group that asks to continue is broken up; the
   matches already running play on. */
#define CVATTR_NONEWGAMES 40u

/* Session commands and notifications. */
#define CVCMD_DISCONNECTED 8u
#define CVCMD_CHAT 16u
#define CVCMD_HOSTSTOP 17u
#define CVCMD_REJECT 18u
#define CVCMD_ENTRY 19u
#define CVCMD_ENTRY_RES 20u
#define CVCMD_MASTER 21u
#define CVCMD_MASTER_RES 22u
#define CVCMD_MASTER_SET 23u
#define CVCMD_MASTER_ANS 24u
#define CVCMD_ASSIST 25u
#define CVCMD_ASSIST_RES 26u
#define CVCMD_ASSIST_SET 27u
#define CVCMD_WATCH 29u
#define CVCMD_WATCH_RES 30u
#define CVCMD_WATCHEND 31u
#define CVCMD_WATCHEND_RES 32u
#define CVCMD_AGENT 33u
#define CVCMD_AGENT_RES 34u
#define CVCMD_GAMESTART 35u
#define CVCMD_GAMESTART_RES 36u
#define CVCMD_CONTINUE 37u
#define CVCMD_CONTINUED 38u
#define CVCMD_BREAKUP 39u
#define CVCMD_BROKENUP 40u
#define CVCMD_GAMEPACKET 41u
#define CVCMD_GAMEPACKET_SENT 42u
#define CVCMD_HOSTPACKET 43u
#define CVCMD_HOSTPACKET_SENT 44u
#define CVCMD_RECVUD 47u
#define CVCMD_RECVUD_RES 48u
#define CVCMD_SENDUD 49u
#define CVCMD_SENDUD_RES 50u
#define CVCMD_ADDPLAYER 51u
#define CVCMD_DELPLAYER 52u
#define CVCMD_ADDGROUP 53u
#define CVCMD_DELGROUP 54u
#define CVCMD_ADDMEMBER 55u
#define CVCMD_DELMEMBER 56u
#define CVCMD_CONNECTIONLOST 57u
#define CVCMD_HOSTENDED 58u
#define CVCMD_SETPLAYERDATA 59u
#define CVCMD_TIMEOUT 63u
#define CVCMD_TIMEOUT2 64u
#define CVCMD_TIMEOUT3 65u
#define CVCMD_SESSIONGONE 66u
#define CVCMD_RECVERROR 67u
#define CVCMD_SENDFAILED 68u

    /* Open parameter block. */
    typedef struct CVNET_CANDIDATE
    {
        uint32_t id;
        uint32_t type; /* player type: 2 human, 3 computer */
        char name[24]; /* NUL-terminated */
    } CVNET_CANDIDATE;

    /* The opponent chooser: given the free players, writes up to three chosen
     * ids and returns 3 (chosen) or 4 (cancelled). */
    typedef uint32_t (*CVNET_CHOOSER)(void* context, const CVNET_CANDIDATE* candidates, uint32_t count,
                                      uint32_t* chosen, uint32_t* chosenCount);
    /* Writes a text value into the program's settings ("CvNet" section). */
    typedef void (*CVNET_SETTINGWRITER)(void* context, const char* section, const char* name,
                                        const char* value);
    /* Tells the program that a notification or a game packet has come to
     * wait for Progress or Recv, so that a program that rests looks at once.
     * It is called on the library's own thread or inside a call of the
     * program, with the library's lock held: it only signals the program's
     * thread and calls nothing of the library. */
    typedef void (*CVNET_WAKER)(void* context);

    typedef struct CVNET_OPEN
    {
        void* window;
        uint32_t receiveSize;
        uint32_t one;
        const char* company;
        const char* product;
        const char* hostFile;
        const char* logFile;
        uint32_t logLevel;
        const char* helpFile;
        CVNET_CHOOSER chooser;
        void* chooserContext;
        CVNET_SETTINGWRITER settingWriter;
        void* settingContext;
        uint32_t port;         /* 0: the default port */
        uint32_t loopbackOnly; /* host search probes 127.0.0.1 only */
        /* The folder of the host's identity key and of the host keys that
           this machine has pinned; null: a host key for this open only, and
           no join (no host could be checked). */
        const char* keyFolder;
        /* Null: the program looks for notifications by itself. */
        CVNET_WAKER waker;
        void* wakerContext;
    } CVNET_OPEN;

    /* The host key of the last join (attribute 27). */
    typedef struct CVNET_HOSTKEY
    {
        char host[264];       /* the name and port it was pinned under */
        char fingerprint[64]; /* the key the host proved */
        char pinned[64];      /* the key pinned before; empty when none */
        char pinFile[1024];   /* the file of the pins */
        uint32_t pinProblem;  /* why it cannot be read (CVNET_PINFILE_*); 0 when it can */
    } CVNET_HOSTKEY;

    /* Join block (request 7) and own-player block (request 10). */
    typedef struct CVNET_JOIN
    {
        uint8_t guid[16];
        const char* name;
        const char* comment;
        uint32_t noComTime;
        uint32_t searchTime;
        uint32_t hasProvider;
        const char* provider;
        const char* password;    /* never sent */
        const char* newPassword; /* never sent */
        const char* hostName;    /* join: may end in ":port"; empty: search */
        const uint8_t* playerData;
        uint32_t playerDataSize;
        void* lobby;
        void* lobbySettings;
    } CVNET_JOIN;

    /* Host block (request 9). */
    typedef struct CVNET_HOST
    {
        uint8_t guid[16];
        const char* sessionName;
        uint32_t one;
        uint32_t maxPlayers;
        uint32_t four;
        uint32_t noComTime;
        uint32_t searchTime;
        uint32_t hasProvider;
        const char* provider;
        uint32_t zero;
        const char* groupName;
        const char* groupComment;
        uint8_t* groupInfo; /* 28 bytes; the library writes the host group id at 4 */
        uint32_t groupInfoSize;
        void* lobby;
        void* lobbySettings;
    } CVNET_HOST;

    /* Computer-player block (request 11). */
    typedef struct CVNET_COMPPLAYER
    {
        const char* groupName;
        const char* groupComment;
        uint8_t* groupInfo;
        uint32_t groupInfoSize;
        const char* name;
        const char* comment;
        const uint8_t* playerData;
        uint32_t playerDataSize;
    } CVNET_COMPPLAYER;

    /* Master request (command 21). */
    typedef struct CVNET_MASTER
    {
        uint32_t code;
        uint8_t header[20];
        const char* name;
        const char* comment;
        uint8_t* groupInfo;
        uint32_t groupInfoSize;
        uint32_t four;
        uint32_t answer; /* written by the library: 0 accepted, 1 another is choosing, 2 game running,
                            7 already chosen */
    } CVNET_MASTER;

    /* Notifications that point at player data (51 and 59). */
    typedef struct CVNET_PLAYERNOTE
    {
        uint32_t code;
        uint32_t header;
        uint32_t id;
        uint32_t reserved;
        const uint8_t* playerData; /* points into this block */
        uint8_t data[CVNET_PLAYER_DATA_SIZE];
    } CVNET_PLAYERNOTE;

    /* The seven exports and the identity text. */
    typedef uint32_t (*CVNET_OpenFn)(void* module, CVNETMSG* msg);
    typedef void (*CVNET_CloseFn)(void* module);
    typedef uint32_t (*CVNET_SendFn)(void* module, CVNETMSG* msg);
    typedef uint32_t (*CVNET_RecvFn)(void* module, CVNETMSG* msg);
    typedef uint32_t (*CVNET_RequestFn)(void* module, uint32_t code, CVNETMSG* msg);
    typedef uint32_t (*CVNET_ProgressFn)(void* module, CVNETMSG* msg);
    typedef uint32_t (*CVNET_AttributeFn)(void* module, uint32_t code, CVNETMSG* msg);
    typedef const char* (*CVNET_StringFn)(uint32_t id);

#ifdef __cplusplus
}
#endif
