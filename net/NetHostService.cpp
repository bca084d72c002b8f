/*
 * Serves game data to the masters of groups that ask for it and takes their match results. Each
 * request moves through fixed steps: the rule, the yaku data in chunks, then an end notice, with
 * one packet outstanding at a time. SendNext sends the step that is due and sets waiting; the
 * delivery report reaches OnDelivered, which clears it and moves the request on. A failed delivery
 * turns the request into a time-out notice instead. The queue can be saved and restored, without
 * the rule.
 */
#include "net/NetHostService.h"

#include "modules/netlib/CvNet.h"
#include "net/GamePacket.h"
#include "net/NetMsgCodes.h"
#include "net/YakuChunk.h"
#include "platform/ByteIO.h"

#include <algorithm>

namespace
{
// Seven 32-bit fields of 4 bytes each, as Serialize writes them; a new field there must be counted
// here.
constexpr std::size_t kRequestBytes = 28;
// The highest start index from which a chunk is still sent: at 254 one more goes out, at 255 the
// data is complete.
constexpr uint32_t kAllYakuSent = 254;

uint32_t IdAt(std::span<const uint8_t> data, std::size_t offset)
{
    // A block too short gives 0 instead of a read past its end; for offset 8 it needs 12 bytes.
    if (data.size() < offset + 4)
        return 0;
    return platform::CByteReader(data.subspan(offset, 4)).U32();
}
} // namespace

CNetHostService::CNetHostService(INetHostServiceLink& link, const CYakuData& yaku)
    : m_link(link), m_yaku(yaku)
{
}

// SendNext reads the rule when it sends, so a request already queued whose rule has not gone out
// gets the new one.
void CNetHostService::SetUp(const RuleRecord& rule, const std::string& ruleName)
{
    m_rule = rule;
    m_ruleName = ruleName;
}

// Sending happens only in the default branch: the events named here just change the queue, and the
// next packet goes out with a later event of another kind.
int CNetHostService::OnNetEvent(uint32_t event, uint32_t to, std::span<const uint8_t> data)
{
    switch (event)
    {
    case CVCMD_HOSTPACKET:
        OnPacket();
        break;
    case CVCMD_HOSTPACKET_SENT:
        // The library names the destination in the report's block.
        OnDelivered(IdAt(data, 8));
        break;
    case CVCMD_SENDFAILED:
        OnFailed(IdAt(data, 8));
        break;
    case CVCMD_DELPLAYER:
        // One departing player is enough to end the request of its whole group; id 0 or a player
        // without a group changes nothing.
        if (const uint32_t player = IdAt(data, 8))
            if (const uint32_t group = m_link.GroupOfPlayer(player))
                RemoveGroup(group);
        break;
    case CVCMD_DELGROUP:
        RemoveGroup(IdAt(data, 8));
        break;
    case CVCMD_TIMEOUT3:
        for (Request& r : m_Requests)
            if (r.group == to)
            {
                r.timedOut = 1;
                break;
            }
        break;
    default:
        SendNext();
        break;
    }
    return 0;
}

void CNetHostService::OnPacket()
{
    std::vector<uint8_t> bytes;
    uint32_t from = 0;
    if (m_link.ReceivePacket(bytes, from))
        OnPacket(from, bytes);
}

// True while a packet to this group or master is outstanding; a request that is merely queued does
// not count.
bool CNetHostService::Awaits(uint32_t id) const
{
    return id != 0 &&
           std::any_of(m_Requests.begin(), m_Requests.end(),
                       [&](const Request& r) { return r.waiting && (r.group == id || r.master == id); });
}

void CNetHostService::OnPacket(uint32_t from, std::span<const uint8_t> bytes)
{
    auto packet = ParseNetPacket(bytes);
    if (!packet || packet->command != kNetCmdHost)
    {
        m_link.Log(2, "CNetHostService: a packet that is no host-service packet was dropped\n");
        return;
    }
    if (packet->code == NMSG_HOST_REQ)
    {
        auto request = UnpackHostRequest(packet->payload);
        // Only a master asks, for its own group, once.
        if (!request || request->master != from || m_link.MasterOfGroup(request->group) != from ||
            m_link.GroupOfPlayer(from) != request->group)
        {
            m_link.Log(2, "CNetHostService: a data request not from its group's master was dropped\n");
            return;
        }
        // A group has one request in the queue at most. A repeated one, or one beyond
        // kMaxRequests, is ignored without a log line.
        const bool queued = std::any_of(m_Requests.begin(), m_Requests.end(),
                                        [&](const Request& r) { return r.group == request->group; });
        if (queued || m_Requests.size() >= kMaxRequests)
            return;
        m_Requests.push_back({.group = request->group, .master = request->master});
    }
    else if (packet->code == NMSG_PERSONAL_RESULT)
    {
        auto result = UnpackPersonalResult(packet->payload);
        const uint32_t group = m_link.GroupOfPlayer(from);
        if (!result || !group || m_link.MasterOfGroup(group) != from)
        {
            m_link.Log(2, "CNetHostService: results not from a group's master were dropped\n");
            return;
        }
        // The names must be the group's own four.
        std::vector<std::string> names = m_link.GroupNames(group);
        std::vector<std::string> sent(result->name.begin(), result->name.end());
        // Both lists are sorted so that seat order does not matter: D, C, B, A matches A, B, C, D,
        // while a missing or doubled name does not.
        std::sort(names.begin(), names.end());
        std::sort(sent.begin(), sent.end());
        if (names != sent)
        {
            m_link.Log(2, "CNetHostService: results for other players than the group's were dropped\n");
            return;
        }
        m_link.AddVsHumanRecord(*result);
    }
}

void CNetHostService::OnDelivered(uint32_t id)
{
    // The group is tried first, as the rule and the yaku chunks go there; the notices go to the
    // master's id.
    auto it =
        std::find_if(m_Requests.begin(), m_Requests.end(), [&](const Request& r) { return r.group == id; });
    if (it == m_Requests.end())
        it = std::find_if(m_Requests.begin(), m_Requests.end(),
                          [&](const Request& r) { return r.master == id; });
    if (it == m_Requests.end())
        return;
    if (it->endDue || it->timedOut)
    {
        // The last packet of the request arrived.
        if (it->waiting)
            m_Requests.erase(it);
        return;
    }
    // Frees the request for its next step. nextYaku was already advanced on sending, so if a chunk
    // of 15 went out from 240 it now stands at 255, and this delivery makes the end notice due.
    it->waiting = 0;
    if (!it->ruleSent)
        it->ruleSent = 1;
    else if (it->nextYaku > kAllYakuSent)
        it->endDue = 1;
}

// A packet that could not be delivered ends its request as a time-out: the
// master hears of it, and a request whose notice cannot go out either is
// dropped.
void CNetHostService::OnFailed(uint32_t id)
{
    // Unlike OnDelivered, this looks only at requests with a packet outstanding, so a stray
    // failure report leaves the others alone.
    auto it = std::find_if(m_Requests.begin(), m_Requests.end(),
                           [&](const Request& r) { return r.waiting && (r.group == id || r.master == id); });
    if (it == m_Requests.end())
        return;
    if (it->timedOut)
    {
        m_Requests.erase(it);
        return;
    }
    it->timedOut = 1;
    it->waiting = 0;
}

void CNetHostService::RemoveGroup(uint32_t group)
{
    std::erase_if(m_Requests, [&](const Request& r) { return r.group == group; });
}

// Matches the test in SendNext: each request not waiting has a step to send.
bool CNetHostService::HasPacketDue() const
{
    return std::any_of(m_Requests.begin(), m_Requests.end(), [](const Request& r) { return r.waiting == 0; });
}

// Tries one packet for each request that is not waiting. The order of the tests is the priority: a
// time-out overrides everything, and the end notice comes before more data.
void CNetHostService::SendNext()
{
    for (Request& r : m_Requests)
    {
        if (r.waiting)
            continue;
        bool sent = false;
        if (r.timedOut)
            sent = m_link.SendHostPacket(r.master, NMSG_HOST_TIME_OUT, {});
        else if (r.endDue)
            sent = m_link.SendHostPacket(r.master, NMSG_HOST_DATA_END, {});
        else if (!r.ruleSent)
            sent = m_link.SendHostPacket(r.group, NMSG_RULE, PackRule({m_rule, m_ruleName}));
        else if (r.nextYaku <= kAllYakuSent)
        {
            std::vector<uint8_t> chunk;
            const int records = BuildYakuChunk(m_yaku, static_cast<int>(r.nextYaku), chunk);
            sent = records > 0 && m_link.SendHostPacket(r.group, NMSG_YAKU, chunk);
            // The index moves on only after the link took the chunk; otherwise the same chunk is
            // built again on the next call.
            if (sent)
                r.nextYaku += static_cast<uint32_t>(records);
        }
        // A refused send leaves waiting at 0, which is the whole retry mechanism.
        if (sent)
            r.waiting = 1;
    }
}

std::vector<uint8_t> CNetHostService::Serialize() const
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter w(bytes);
    // The count takes 16 bits, with 0xFFFF announcing a 32-bit count after it. Two requests make 2
    // + 56 = 58 bytes.
    if (m_Requests.size() < 0xFFFF)
        w.U16(static_cast<uint16_t>(m_Requests.size()));
    else
    {
        w.U16(0xFFFF);
        w.U32(static_cast<uint32_t>(m_Requests.size()));
    }
    // Deserialize reads the fields in this same order, so both must change together.
    for (const Request& r : m_Requests)
        for (uint32_t v : {r.group, r.master, r.waiting, r.ruleSent, r.nextYaku, r.endDue, r.timedOut})
            w.U32(v);
    return bytes;
}

bool CNetHostService::Deserialize(std::span<const uint8_t> bytes)
{
    platform::CByteReader r(bytes);
    std::size_t count = r.U16();
    if (count == 0xFFFF)
        count = r.U32();
    // The count is bounded before memory is reserved for it, and the remaining bytes must fit
    // exactly: 56 for two requests. On failure the present queue stays as it is.
    if (!r.Ok() || count > kMaxRequests || r.Remaining() != count * kRequestBytes)
        return false;
    std::vector<Request> requests(count);
    for (Request& q : requests)
    {
        q.group = r.U32();
        q.master = r.U32();
        q.waiting = r.U32();
        q.ruleSent = r.U32();
        // Clamped so that a stored index beyond the table cannot be used as a start.
        q.nextYaku = std::min<uint32_t>(r.U32(), kNetYakuIds);
        q.endDue = r.U32();
        q.timedOut = r.U32();
    }
    // Replaces the queue only once it is read in full.
    m_Requests = std::move(requests);
    return true;
}
