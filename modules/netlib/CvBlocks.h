#pragma once

// Where the fields of the command blocks lie, one table per message. A block
// starts with its code and the library's header (CVNET_HEADER_SIZE bytes);
// numbers are 32-bit little-endian. The side that packs a block and the side
// that reads it both take their offsets from here, so the two cannot drift
// apart.

#include <cstddef>
#include <cstdint>

namespace cvblock
{
// A 32-bit number.
struct Word
{
    std::size_t at;
};

// One byte.
struct Octet
{
    std::size_t at;
};

// A run of bytes of a fixed length.
struct Bytes
{
    std::size_t at;
    std::size_t size;
};

// Consecutive numbers, one per seat or player.
struct WordList
{
    std::size_t at;
    std::size_t count;
    constexpr Word operator[](std::size_t i) const { return {at + 4 * i}; }
};

// What a time-out (CVCMD_TIMEOUT, its phase in the record) waited for. The
// phases of a silent player in a running game are passed on as they come.
enum TimeoutPhase : uint32_t
{
    kTimeoutEntry = 0,
    kTimeoutEntryWait = 2,
    kTimeoutMasterRequest = 3,
    kTimeoutChosenPlayers = 4,
    kTimeoutSubPlayer = 13,
    kTimeoutWatch = 14,
    kTimeoutWatchEnd = 15,
    // The host waited for a spectator behind its match no longer: the
    // spectator's watching is over.
    kTimeoutWatchBehind = 20,
};

// The library's waits during a running game, each for a seat player's part
// of it. The session treats them alike: a time-out in any of them means that
// player (or, with no sender, the network itself) went silent, and the game
// ends.
inline constexpr uint32_t kTimeoutGameWaits[] = {7, 8, 9, 10, 11, 12, 16, 17};
// Waits whose time-out the session lets pass without a word.
inline constexpr uint32_t kTimeoutSilentWaits[] = {18, 19};

// Whether a time-out phase is one of a table's.
template <std::size_t N> constexpr bool IsTimeoutIn(const uint32_t (&waits)[N], uint32_t phase)
{
    for (const uint32_t w : waits)
        if (w == phase)
            return true;
    return false;
}

// What a join came to, in the result of the session's entry notification
// (besides the library's own CVERR_ codes).
enum EntryResult : uint32_t
{
    kEntryNoAnswer = 2,
    kEntryCancelled = 3,
    kEntryHostTooOld = 4,
    kEntryOwnTooOld = 5,
};

// A notification the library makes about a player, a group or a member
// (added, gone, its data changed): in the header's own words.
struct Note
{
    // The player or group the notification is about.
    static constexpr Word kSubject{8};
    // Member notifications: the group.
    static constexpr Word kGroup{12};
    // A member gone: why (the library's removal kind).
    static constexpr Word kReason{16};
    static constexpr std::size_t kSize = 28;
};

// A group broken up (CVCMD_BROKENUP): the group is the note's subject; the
// member whose request ended it, 0 when the host ended it itself.
struct BrokenUp
{
    static constexpr Word kGroup{8};
    static constexpr Word kBy{24};
    static constexpr std::size_t kSize = 28;
};

// The 120-byte player data block, in the fields the library keeps or lets
// change. Texts are CP932 bytes of at most their width.
struct PlayerData
{
    static constexpr Octet kType{1};
    static constexpr Word kId{28};
    static constexpr Octet kNoSort{32};
    static constexpr Bytes kName{36, 20};
    static constexpr Bytes kComment{56, 52};
    // The face and voice names, six bytes each, to the block's end.
    static constexpr Bytes kFaceAndVoice{108, 12};
    static constexpr std::size_t kSize = 120;
};

// A chat line to the group: the text, cut at 128 bytes, then its terminator.
struct Chat
{
    static constexpr Bytes kText{24, 128};
};

// The host's notice that it stops (host to every player).
struct HostStop
{
    static constexpr Word kKind{24};
    static constexpr std::size_t kSize = 28;
};

// A refusal (host or master to a player): why.
struct Reject
{
    static constexpr Word kVerdict{24};
    static constexpr std::size_t kSize = 28;
};

// Why a player is refused (Reject::kVerdict).
enum Verdict : uint32_t
{
    kVerdictRefused = 1,
    kVerdictNameInUse = 2,
    kVerdictTooManyCopies = 3,
    kVerdictPassword = 4,
    kVerdictHostFull = 5,
    kVerdictSaveFailed = 6,
    kVerdictHostFailure = 7,
    kVerdictMasterFailure = 8,
    kVerdictNotRegistered = 9,
    kVerdictPauseNear = 10,
    // The joiner's address began as many new characters as the host allows
    // within an hour.
    kVerdictNewCharacterLimit = 11,
    // The name is longer than a character's name can be.
    kVerdictNameTooLong = 12,
    // The host has no password for the character, whose file holds none.
    kVerdictPasswordMissing = 13,
    // The host cannot read the character's password.
    kVerdictPasswordUnreadable = 14,
    // A new character's name begins or ends with a space (half- or
    // full-width), which would look the same as the name without it.
    kVerdictNameSpace = 15,
};

// The entry (host to joiner): the host's session flags and the challenge,
// then the salt and iteration count of the password's verifier and, with the
// acceptance, the host's signature over the proof it took.
struct Entry
{
    // 2 when the host runs a lobby, else 1.
    static constexpr Word kLobbyKind{24};
    static constexpr Octet kRegistered{28};
    static constexpr Bytes kChallenge{29, 16};
    // Which try this is; kAccepted when the host took the proof.
    static constexpr Octet kAttempt{45};
    static constexpr Octet kHouseRules{50};
    static constexpr Octet kNoNewCharacters{51};
    static constexpr Octet kNoCharacterInfo{52};
    static constexpr Octet kLobby{53};
    // The host's protocol version, low byte first.
    static constexpr Octet kVersionLow{54};
    static constexpr Octet kVersionHigh{55};
    static constexpr Bytes kSalt{56, 16};
    static constexpr Word kIterations{72};
    static constexpr Bytes kHostSignature{76, 32};
    static constexpr std::size_t kSize = 108;
    static constexpr uint8_t kAccepted = 0xFF;
};

// The answer to the entry (joiner to host): the status, the proof of the
// password with the joiner's nonce, and the verifier of a new or changed
// password. The password itself never travels.
struct EntryRes
{
    static constexpr Word kStatus{24};
    static constexpr Octet kProofFlag{46};
    static constexpr Octet kVerifierFlag{47};
    static constexpr Bytes kProof{48, 32};
    static constexpr Bytes kClientNonce{80, 16};
    // The packed verifier runs from here to the end of the block.
    static constexpr std::size_t kVerifierAt = 96;
};

// The library's own request for a master (the program's session to the
// host's library): the players chosen.
struct LibMaster
{
    static constexpr Word kCount{24};
    static constexpr WordList kChosen{28, 3};
};

// The library's own group commands (remove a member, delete a group): whom
// they are about (the member or the group), the member's group and why.
struct LibGroupCommand
{
    static constexpr Word kSubject{24};
    static constexpr Word kGroup{28};
    static constexpr Word kReason{32};
    static constexpr std::size_t kSize = 36;
};

// The library's answer to a master request, and the master's confirmation
// of it (the same block with its code and answer changed).
struct MasterRes
{
    static constexpr Word kCount{40};
    static constexpr Word kAnswer{44};
    static constexpr Word kGroup{52};
    static constexpr Word kMaster{56};
    static constexpr WordList kPlayers{60, 4};
    static constexpr std::size_t kSize = 76;
};

// What a master request came to (MasterRes::kAnswer; the master's
// confirmation, MasterAns and AssistRes use the same numbers).
enum MasterAnswer : uint32_t
{
    kMasterGranted = 0,
    kMasterBusy = 1,
    kMasterInGame = 2,
    kMasterChosen = 3,
    kMasterCancelled = 4,
    kMasterTimedOut = 5,
    kMasterNotConnected = 6,
    kMasterAlreadyChosen = 7,
    kMasterPlayerGone = 8,
    kMasterFailed = 9,
    kMasterRefused = 10,
    kMasterNoAnswer = 11,
    // The master's last choice, or another's of its address, lapsed: it
    // waits before choosing again.
    kMasterLapsed = 12,
};

// The library's word to the master that every chosen player confirmed.
struct MasterAns
{
    static constexpr Word kAnswer{24};
    static constexpr std::size_t kSize = 28;
};

// An assistant request (a player to the host's library).
struct Assist
{
    static constexpr Word kFlag{24};
    static constexpr Word kPlayer{32};
    static constexpr std::size_t kSize = 36;
};

// The answer to an assistant request, in MasterAnswer's numbers: the
// library's kMasterGranted when the player sits in a group (it may choose its
// assistant), kMasterBusy otherwise.
struct AssistRes
{
    static constexpr Octet kAnswer{24};
    static constexpr std::size_t kSize = 28;
};

// A seat's new assistant, to its group.
struct AssistSet
{
    static constexpr Word kFlag{24};
    // kAssistChosen when the assistant is set.
    static constexpr Word kValue{28};
    static constexpr Word kPlayer{32};
    static constexpr Word kAssistant{36};
    static constexpr std::size_t kSize = 40;
    static constexpr uint32_t kAssistChosen = 3;
};

// A watch request (spectator to the group) and its end. The library writes
// its verdict on sending into kStatus (kWatchNotAllowed: the sender is a
// chosen player).
struct Watch
{
    static constexpr Word kStatus{24};
    static constexpr Word kGroup{28};
    static constexpr Word kPlayer{32};
    static constexpr std::size_t kSize = 36;
    static constexpr uint8_t kWatchNotAllowed = 3;
};

// The master's answer to a watch request and to its end: the group's seats
// and, for a watch, the seats' records.
struct WatchRes
{
    static constexpr Word kStatus{24};
    static constexpr Word kGroup{28};
    static constexpr Word kPlayer{32};
    static constexpr Word kGamePlayers{36};
    static constexpr Word kComputerPlayers{40};
    static constexpr Word kSpectator{44};
    static constexpr Word kMaster{48};
    static constexpr WordList kSeats{52, 4};
    static constexpr std::size_t kSeatRecordsAt = 68;
    static constexpr std::size_t kSize = 120;
    // The answer to a watch's end stops before the seats.
    static constexpr std::size_t kEndSize = 56;
};

// What a watch request came to (WatchRes::kStatus).
enum WatchAnswer : uint32_t
{
    kWatchAccepted = 0,
    kWatchFailed = 1,
    kWatchRefused = 2,
    kWatchUnavailable = 4,
    kWatchNoGroup = 6,
};

// A proxy for a seat's player (the seat's player and the one who plays for
// it), and its answer.
struct Agent
{
    static constexpr Word kReason{24};
    static constexpr Word kPlayer{28};
    static constexpr Word kAgent{32};
    static constexpr std::size_t kSize = 36;
};

// The master's start of a game: the seats' ids and records.
struct GameStart
{
    static constexpr Word kGamePlayers{28};
    static constexpr Word kComputerPlayers{32};
    static constexpr Word kGroup{36};
    static constexpr Word kMaster{40};
    static constexpr WordList kSeats{44, 4};
    static constexpr std::size_t kSeatRecordsAt = 60;
    static constexpr std::size_t kSize = 112;
};

// A player's answer to the start of a game.
struct GameStartRes
{
    static constexpr Word kAnswer{24};
    static constexpr std::size_t kSize = 28;
};

// What a start of a game came to (GameStartRes::kAnswer).
enum GameStartAnswer : uint32_t
{
    kStartReady = 0,
    kStartNoRecords = 1,
    kStartFailed = 2,
};

// A request to receive or send character records (RECVUD, SENDUD): whose
// (a player or a group), the record size, low byte first, and the caller's
// flag.
struct UserData
{
    static constexpr Word kId{24};
    static constexpr Octet kSizeLow{28};
    static constexpr Octet kSizeHigh{29};
    static constexpr Word kFlag{40};
    // Sending: the record itself runs from here to the end of the block.
    static constexpr std::size_t kRecordAt = 44;
};

// The answer to a record request.
struct UserDataRes
{
    static constexpr Word kId{24};
    // Two bytes of the request, handed back as they came.
    static constexpr Bytes kEcho{32, 2};
    // kUserDataDone, or why not.
    static constexpr Word kResult{36};
    static constexpr Word kFlag{40};
    static constexpr std::size_t kSize = 44;
    static constexpr uint32_t kUserDataDone = 1;
    // A person whose record was asked for did not send it in time.
    static constexpr uint32_t kUserDataNoAnswer = 6;
    static constexpr uint32_t kUserDataFailed = 7;
};
} // namespace cvblock
