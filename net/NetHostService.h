#pragma once

#include "net/GamePayloads.h"
#include "records/RuleRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CYakuData;

// What the lobby host's data service needs of its session.
class INetHostServiceLink
{
public:
    virtual ~INetHostServiceLink() = default;
    // Reads the pending host-service packet; its true sender is from.
    virtual bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) = 0;
    // Sends a host-service packet from the host; false when refused.
    virtual bool SendHostPacket(uint32_t to, int code, std::span<const uint8_t> payload) = 0;
    // The game group a player is in (0 none) and the master of a group (0 none).
    virtual uint32_t GroupOfPlayer(uint32_t player) = 0;
    virtual uint32_t MasterOfGroup(uint32_t group) = 0;
    // The character names of the group's four players.
    virtual std::vector<std::string> GroupNames(uint32_t group) = 0;
    // Adds the results to the vs-human records; false when not saved.
    virtual bool AddVsHumanRecord(const NetPersonalResult& result) = 0;
    virtual void Log(int level, const std::string& line) = 0;
};

// The lobby host's service to the groups that play with its rule and yaku
// set: for each request the rule and every yaku chunk to the group, each sent
// after the previous one was delivered, then the end marker (or, after a
// time-out, the time-out notice) to the master. It also records the results
// that masters send after their matches.
class CNetHostService
{
public:
    struct Request
    {
        uint32_t group = 0;
        uint32_t master = 0;
        uint32_t waiting = 0;
        uint32_t ruleSent = 0;
        uint32_t nextYaku = 0;
        uint32_t endDue = 0;
        uint32_t timedOut = 0;
        bool operator==(const Request&) const = default;
    };
    // Requests beyond this many are not taken.
    static constexpr std::size_t kMaxRequests = 64;

    CNetHostService(INetHostServiceLink& link, const CYakuData& yaku);

    // Copies the rule record and the rule-set name it serves.
    void SetUp(const RuleRecord& rule, const std::string& ruleName);
    // One step on the poll's event (0 for a pass without one); to is the
    // event record's to id, data its block (a delivery report or a failed
    // send names its destination at offset 8).
    int OnNetEvent(uint32_t event, uint32_t to, std::span<const uint8_t> data);
    // A host-service packet that another reader took from the session (a
    // lobby host's own game reads the packets in their order): its true
    // sender and the whole packet.
    void OnPacket(uint32_t from, std::span<const uint8_t> bytes);
    // Whether a request waits for the delivery of a packet to the id (a
    // group or a master): a failed send to it is this service's.
    bool Awaits(uint32_t id) const;

    const std::vector<Request>& GetRequests() const { return m_Requests; }
    // Whether a request has its next packet to send, which a step without
    // an event sends; otherwise every request waits for a delivery report.
    bool HasPacketDue() const;

    // The queue's stored form: the count (16-bit, or 0xFFFF and a 32-bit
    // count) and a 28-byte record per request.
    std::vector<uint8_t> Serialize() const;
    // False (and the queue as it was) when the bytes are not a whole queue.
    bool Deserialize(std::span<const uint8_t> bytes);

private:
    void OnPacket();
    void OnDelivered(uint32_t id);
    void OnFailed(uint32_t id);
    void RemoveGroup(uint32_t group);
    void SendNext();

    INetHostServiceLink& m_link;
    const CYakuData& m_yaku;
    RuleRecord m_rule;
    std::string m_ruleName;
    std::vector<Request> m_Requests;
};
