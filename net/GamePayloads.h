#pragma once

#include "engine/TableCopy.h"
#include "net/PackedForms.h"
#include "records/RuleRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The payloads of the network game's messages: one record per form, a packer
// that writes exactly the code's size, and an unpacker that is a pure
// function from the payload to the record or a refusal. Every seat, slot,
// count and list length is checked; bytes no field covers travel as 0.

inline constexpr int kNetNoStep = 56; // the table view's step value "none"

// Host request (code 0): the group and its master.
struct NetHostRequest
{
    uint32_t group = 0;
    uint32_t master = 0;
    bool operator==(const NetHostRequest&) const = default;
};
std::vector<uint8_t> PackHostRequest(const NetHostRequest& request);
std::optional<NetHostRequest> UnpackHostRequest(std::span<const uint8_t> payload);

// Rule (code 3): the rule record and the rule-set name (CP932 bytes).
struct NetRulePayload
{
    RuleRecord rule;
    std::string name;
    bool operator==(const NetRulePayload&) const = default;
};
// The name must be plain (no control byte, no path separator) and leave room
// in the packet: at most 319 bytes. Empty when it does not.
std::vector<uint8_t> PackRule(const NetRulePayload& rule);
std::optional<NetRulePayload> UnpackRule(std::span<const uint8_t> payload);
bool IsPlainNetName(const std::string& name);

// A part of the table view (codes 7-25) or a snapshot of one seat (54, 56,
// 57). Which fields the code carries is its layout; mask is the change mask
// bits the message sets on the receiver.
struct NetTableMessage
{
    int code = 0;
    int seat = 0; // 0-3; 0-4 for the point records (4 the table deposit)
    HandCopy hand;
    MeldsCopy melds;
    int riverSeat = 0;
    RiverCopy river;
    RiichiCopy riichi;
    SticksCopy sticks;
    WallCopy wall;
    RoundCopy round;
    int32_t reachSticks = 0;
    int32_t step = kNetNoStep;
    bool operator==(const NetTableMessage&) const = default;
};
// Codes 7-25, 54, 56, 57 only; empty for any other code.
std::vector<uint8_t> PackTableMessage(const NetTableMessage& message);
std::optional<NetTableMessage> UnpackTableMessage(int code, std::span<const uint8_t> payload);
// The change mask bits that a table message of that code and content sets.
uint32_t NetTableMessageMask(const NetTableMessage& message);
bool IsNetTableCode(int code);

// The riichi record (64 bytes) and the point record (36 bytes).
void PackRiichi(const RiichiCopy& riichi, std::span<uint8_t, 64> out);
std::optional<RiichiCopy> UnpackRiichi(std::span<const uint8_t, 64> in);

// Two values for a player slot (38) or two slots with values (42).
struct NetSlotValue
{
    int slot = 0;
    int32_t value = 0;
    bool operator==(const NetSlotValue&) const = default;
};
std::vector<uint8_t> PackSlotValues(std::span<const NetSlotValue> values);
std::optional<std::vector<NetSlotValue>> UnpackSlotValues(std::span<const uint8_t> payload,
                                                          std::size_t count);

// A seat's decided action (50, 51): the acting value, whose low 16 bits are
// the seat, and the action's three values.
struct NetDecidedAction
{
    int32_t acting = 0;
    std::array<int32_t, 3> action{};
    int Seat() const { return acting & 0xFFFF; }
    bool operator==(const NetDecidedAction&) const = default;
};
std::vector<uint8_t> PackDecidedAction(const NetDecidedAction& decided);
std::optional<NetDecidedAction> UnpackDecidedAction(std::span<const uint8_t> payload);

// Any payload made of 32-bit values only (39, 52, 53, 61-64, 78).
std::vector<uint8_t> PackValues(std::span<const int32_t> values);
std::optional<std::vector<int32_t>> UnpackValues(std::span<const uint8_t> payload, std::size_t count);

// The own turn's choices (47): the selectable-action form and the 224-byte
// advice block.
inline constexpr std::size_t kNetAdviceBlockSize = 224;
struct NetTurnChoices
{
    SelectableActions actions;
    std::array<uint8_t, kNetAdviceBlockSize> advice{};
    bool operator==(const NetTurnChoices&) const = default;
};
std::vector<uint8_t> PackTurnChoices(const NetTurnChoices& choices);
std::optional<NetTurnChoices> UnpackTurnChoices(std::span<const uint8_t> payload);

// The other seats' discard-reaction records after seat s discarded (58):
// records[k] belongs to the k-th other seat in increasing order.
inline constexpr std::size_t kNetReactionSize = 156;
struct NetReactions
{
    int seat = 0;
    std::array<std::array<uint8_t, kNetReactionSize>, 3> records{};
    // The seat whose record is records[k].
    int OtherSeat(int k) const { return k < seat ? k : k + 1; }
    bool operator==(const NetReactions&) const = default;
};
std::vector<uint8_t> PackReactions(const NetReactions& reactions);
std::optional<NetReactions> UnpackReactions(std::span<const uint8_t> payload);

// The riichi stick placed (60).
struct NetReachCall
{
    int32_t acting = 0;
    int seat = 0;
    RiichiCopy riichi;
    SticksCopy sticks;
    int32_t reachSticks = 0;
    bool operator==(const NetReachCall&) const = default;
};
std::vector<uint8_t> PackReachCall(const NetReachCall& call);
std::optional<NetReachCall> UnpackReachCall(std::span<const uint8_t> payload);

// One chunk of a winner's yaku list (69): list w, entries first..first+n-1.
inline constexpr int kNetResultYakuPerChunk = 118;
inline constexpr int kNetResultYakuListSize = 255;
struct NetResultYaku
{
    int list = 0;
    int first = 0;
    std::vector<int32_t> entries;
    bool operator==(const NetResultYaku&) const = default;
};
std::vector<uint8_t> PackResultYaku(const NetResultYaku& chunk);
std::optional<NetResultYaku> UnpackResultYaku(std::span<const uint8_t> payload);

// A seat's advice direction (76, 77): two values and a list of byte values.
inline constexpr std::size_t kNetAdviceDirectionMax = 256;
struct NetAdviceDirection
{
    int seat = 0;
    int32_t a = 0;
    int32_t b = 0;
    std::vector<uint8_t> list;
    bool operator==(const NetAdviceDirection&) const = default;
};
std::vector<uint8_t> PackAdviceDirection(const NetAdviceDirection& direction);
std::optional<NetAdviceDirection> UnpackAdviceDirection(std::span<const uint8_t> payload);

// The personal results of a match (80): per player slot the character name
// (at most 19 bytes) and the result value.
struct NetPersonalResult
{
    std::array<std::string, 4> name;
    std::array<int32_t, 4> value{};
    bool operator==(const NetPersonalResult&) const = default;
};
inline constexpr std::size_t kNetPersonalNameField = 20;
std::vector<uint8_t> PackPersonalResult(const NetPersonalResult& result);
std::optional<NetPersonalResult> UnpackPersonalResult(std::span<const uint8_t> payload);

// A guest's answer to codes 30, 47, 48 or 83 (81), always 76 bytes.
inline constexpr std::size_t kNetReplySize = 76;
inline constexpr std::size_t kNetReplyListMax = 14;
struct NetReply
{
    int slot = 0;
    int code = 0;
    int32_t first = 0;
    int32_t second = 0;
    std::vector<int32_t> tiles;
    bool operator==(const NetReply&) const = default;
};
bool IsNetAnsweredCode(int code);
std::vector<uint8_t> PackReply(const NetReply& reply);
std::optional<NetReply> UnpackReply(std::span<const uint8_t> payload);

// A piece of the match's score history (88), for a spectator who comes in
// after its first hand: entries first..first+n-1, each the hand counter (-1
// for the starting points) and the points of seats 0-3.
inline constexpr int kNetScoreEntriesPerChunk = 23;
inline constexpr int kNetScoreHistoryMax = 256;
struct NetScoreEntry
{
    int32_t handCounter = 0;
    std::array<int32_t, 4> points{};
    bool operator==(const NetScoreEntry&) const = default;
};
struct NetScoreChunk
{
    int first = 0;
    std::vector<NetScoreEntry> entries;
    bool operator==(const NetScoreChunk&) const = default;
};
std::vector<uint8_t> PackScoreChunk(const NetScoreChunk& chunk);
std::optional<NetScoreChunk> UnpackScoreChunk(std::span<const uint8_t> payload);

// A fixed-size record copied whole (dice 128, seat decision 60, claim choice
// 204, win 380, exhaustive draw 68, abortive draw 24, match result 132,
// advice block 224): only its size is checked here; the engine checks its
// fields when it takes it.
std::optional<std::vector<uint8_t>> UnpackWholeRecord(int code, std::span<const uint8_t> payload);
