#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace netlib
{
// The messages that libraries exchange inside their sealed frames. Each is a
// type byte and its fields, little-endian; every length is checked against
// its limit when a message is read.
enum class WireType : uint8_t
{
    Join = 1,       // client -> host: name, comment, player data
    Welcome = 2,    // host -> client: the new player id, the host id and host group
    Refuse = 3,     // host -> client: the join was refused (code)
    Event = 4,      // host -> clients: a change of the session's players and groups
    Command = 5,    // either way: a command block from a player to a player, group or the library
    Delivered = 6,  // host -> client: a packet that the client sent was delivered (or failed)
    Ping = 7,       // either way: keeps the connection alive
    Bye = 8,        // either way: the sender leaves or ends the session
    UserData = 9,   // either way: a character record for a player
    HostProof = 10, // host -> client, first: the host's identity key and its signature over the handshake
};

enum class EventKind : uint8_t
{
    AddPlayer = 1,
    DelPlayer = 2,
    AddGroup = 3,
    DelGroup = 4,
    AddMember = 5,
    DelMember = 6,
    SetPlayerData = 7,
};

constexpr std::size_t kMaxWireName = 71;
constexpr std::size_t kMaxWireBlock = 16984;
constexpr std::size_t kMaxWireRecord = 16792;
constexpr std::size_t kWirePlayerData = 120;
constexpr std::size_t kWireGroupData = 28;
constexpr std::size_t kWireHostProof = 96;

struct CWireMsg
{
    WireType type = WireType::Ping;
    EventKind event = EventKind::AddPlayer;
    uint32_t a =
        0; // Welcome: new id; Event: player or group id; Command: from; Delivered: code; Refuse, Bye: code
    uint32_t b = 0; // Welcome: host id; Event: group of a member change; Command: to; Delivered: to
    uint32_t c = 0; // Welcome: host group; Event: reason; Command: phase; Delivered: result
    uint32_t d = 0; // Command: result
    std::string name;
    std::string comment;
    std::vector<uint8_t> data; // player data (120), group data (28), command block, or a record
};

std::vector<uint8_t> EncodeWire(const CWireMsg& msg);
// nullopt for anything malformed: unknown type, a length over its limit, a
// short message or bytes left over.
std::optional<CWireMsg> DecodeWire(std::span<const uint8_t> bytes);
} // namespace netlib
