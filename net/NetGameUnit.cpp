/*
 * Keeps the packet bookkeeping of one machine in a network game: what was sent and not yet
 * delivered, which answers are still awaited, and what has arrived. Received packets enter through
 * OnGamePacket, which passes them by role either to the master's matching of replies and
 * synchronisations or to the guest's decoding into the table copy. The game flow then polls the
 * results through counters, a change mask and the last message of a code. The master's waits all
 * live in one map by id, and each change to them is followed by NoteWaits, which meters the time
 * spent on spectators alone. Init comes first, then SetMember.
 */
#include "net/NetGameUnit.h"

#include "net/GamePacket.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>

namespace
{
// A seat value one past the four seats 0-3: a stick message carrying it is about the pot and not
// about a player.
constexpr int kDepositIndex = 4;

// The size is cast to long to match %ld, and the buffer holds even a 20-digit number: 28
// characters and the terminator. A size of 28 gives "(  28 bytes)".
std::string SendLine(int code, std::size_t size)
{
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "(%4ld bytes)", static_cast<long>(size));
    return "NET_SendDataSub:sending " + NET_GetMsgName(code) + bytes + "\n";
}
} // namespace

// Wipes the members too, so SetMember has to follow it. The spectators' allowance in
// m_nSpectatorWaitMs is left as it was; only the amount spent starts again at 0.
void CNetGameUnit::Init(Role role, uint32_t group, uint32_t master, uint32_t own)
{
    m_Member = {};
    m_Control = {};
    m_SlotPending = {};
    m_bGroupPending = false;
    m_nJoiningPendingTo = 0;
    m_nJoining = 0;
    m_Spectators.clear();
    m_Replies.clear();
    m_nSpectatorWaitSpent = 0;
    m_nWaitsNoted = platform::TimeGetTime();
    m_bSpectatorsAlone = false;
    m_bSpectatorWaitSpent = false;
    m_Count = {};
    m_View = CTableCopy{};
    m_nReceivedMask = 0;
    m_bSyncFinished = false;
    m_nStep = m_nActing = m_nSpectatorPhase = 0;
    m_Last.clear();
    m_Role = role;
    m_nGroup = group;
    m_nMaster = master;
    m_nOwn = own;
    m_View.ResetSeats();
}

// Replaces only the id and the control kind; the slot's pending flag and any reply entry stay.
// ForgetSlotWaits finds the entry by the id the slot holds, so it reaches a departing player's
// entry only before the new id is set here.
void CNetGameUnit::SetMember(int slot, uint32_t id, int control)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_Member[static_cast<std::size_t>(slot)] = id;
    m_Control[static_cast<std::size_t>(slot)] = control;
}

uint32_t CNetGameUnit::GetMember(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_Member[static_cast<std::size_t>(slot)] : 0;
}

// Id 0 marks an empty slot and matches none, so a lookup of 0 gives 4 even while slots are free.
// Callers use "below kSlots" as the test for a player.
int CNetGameUnit::SlotOf(uint32_t id) const
{
    for (int s = 0; s < kSlots; ++s)
        if (id != 0 && m_Member[static_cast<std::size_t>(s)] == id)
            return s;
    return kSlots;
}

// ---- sending ------------------------------------------------------------------------

bool CNetGameUnit::SendDataSub(uint32_t to, int code, std::span<const uint8_t> payload)
{
    m_link.Log(2, SendLine(code, payload.size()));
    const std::vector<uint8_t> packet = BuildNetPacket(kNetCmdGame, code, payload);
    // A pending flag is set only once the link has taken the packet; a refused one would have no
    // delivery to report, and AllSent would wait for it without end.
    if (packet.empty() || !m_link.SendPacket(to, packet))
        return false;
    // The order decides which flag stands for the send: the group, then the joining spectator,
    // then a player's slot. A send to a spectator that is no longer joining matches none of them
    // and is not waited for.
    if (to == m_nGroup)
        m_bGroupPending = true;
    else if (to != 0 && to == m_nJoining)
        m_nJoiningPendingTo = to;
    else if (const int slot = SlotOf(to); slot < kSlots)
        m_SlotPending[static_cast<std::size_t>(slot)] = true;
    return true;
}

bool CNetGameUnit::SendToAll(int code, std::span<const uint8_t> payload)
{
    return SendDataSub(m_nGroup, code, payload);
}

bool CNetGameUnit::SendToSeat(int slot, int code, std::span<const uint8_t> payload)
{
    const uint32_t to = GetMember(slot);
    return to != 0 && SendDataSub(to, code, payload);
}

// The tile list goes along only for the two selection codes and is cut to kNetReplyListMax; for
// other codes the argument is ignored. Nothing is marked pending, so AllSent does not wait for a
// reply's delivery.
bool CNetGameUnit::SendReplyToServer(int code, int32_t first, int32_t second, std::span<const int32_t> tiles)
{
    NetReply reply;
    reply.slot = GetOwnSlot();
    reply.code = code;
    reply.first = first;
    reply.second = second;
    if (code == NMSG_SELCURACT || code == NMSG_SELNAKIACT)
        reply.tiles.assign(tiles.begin(), tiles.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(tiles.size(), kNetReplyListMax)));
    m_link.Log(2, "NET_SendReplyToServer:sending " + NET_GetMsgName(code) + "\n");
    const std::vector<uint8_t> packet = BuildNetPacket(kNetCmdGame, NMSG_REPLY, PackReply(reply));
    return m_link.SendPacket(m_nMaster, packet);
}

// The payload stays empty on purpose: OnMasterPacket takes a synchronisation only without one.
bool CNetGameUnit::SendSyncToServer()
{
    m_link.Log(2, "NET_SendSyncToServer:sending NMSG_SYNC\n");
    return m_link.SendPacket(m_nMaster, BuildNetPacket(kNetCmdGame, NMSG_SYNC, {}));
}

void CNetGameUnit::OnDelivered(uint32_t to)
{
    // AllSent also clears the flags of slots that are not remote, so this call tidies those before
    // the report is matched, and ends early when nothing is outstanding.
    if (AllSent())
        return;
    if (to == m_nGroup)
        m_bGroupPending = false;
    else if (to != 0 && to == m_nJoiningPendingTo)
        m_nJoiningPendingTo = 0;
    else if (const int slot = SlotOf(to); slot < kSlots)
        m_SlotPending[static_cast<std::size_t>(slot)] = false;
}

// Not a pure query: pending flags of slots that are not remote are dropped on the way, because no
// report will come to clear them. A pending group send ends it before the slots are looked at.
bool CNetGameUnit::AllSent()
{
    if (m_bGroupPending)
        return false;
    for (int s = 0; s < kSlots; ++s)
    {
        auto& pending = m_SlotPending[static_cast<std::size_t>(s)];
        if (!pending)
            continue;
        // Only a remote player's library reports the delivery.
        if (m_Control[static_cast<std::size_t>(s)] == kRemote)
            return false;
        pending = false;
    }
    return m_nJoiningPendingTo == 0;
}

void CNetGameUnit::ForgetJoiningSend(uint32_t id)
{
    if (id != 0 && id == m_nJoiningPendingTo)
        m_nJoiningPendingTo = 0;
}

// ---- spectators ---------------------------------------------------------------------

void CNetGameUnit::AddSpectator(uint32_t id)
{
    // Id 0 and an id already listed are ignored, which keeps one entry for each spectator.
    if (id != 0 && std::find(m_Spectators.begin(), m_Spectators.end(), id) == m_Spectators.end())
        m_Spectators.push_back(id);
}

void CNetGameUnit::RemoveSpectator(uint32_t id)
{
    std::erase(m_Spectators, id);
    // The reply entry outlives the removal when the id now holds a player slot or is still
    // joining, since its waits, lateness and misses are then still in use.
    if (SlotOf(id) == kSlots && id != m_nJoining)
        m_Replies.erase(id);
    NoteWaits();
}

void CNetGameUnit::ForgetSpectator(uint32_t id)
{
    // An id that holds a player slot is left alone, so the player's waits survive. For a spectator
    // the misses go with the entry, but the time already spent in the match stays counted.
    if (!IsWatcherId(id))
        return;
    std::erase(m_Spectators, id);
    m_Replies.erase(id);
    ForgetJoiningSend(id);
    NoteWaits();
}

// One awaited reply or synchronisation of a player settles it as false, whatever the spectators
// owe. Of a spectator only the synchronisation counts, not a reply. With the player's sync at 2
// and a spectator's at 1 the answer is true; with both at 1 it is false.
bool CNetGameUnit::WaitsForSpectatorsAlone() const
{
    bool spectator = false;
    for (const auto& [who, slot] : m_Replies)
    {
        if (!IsWatcherId(who))
        {
            if (slot.sync == 1 || slot.state == 1)
                return false;
        }
        else if (slot.sync == 1)
            spectator = true;
    }
    return spectator;
}

// Charges the time since the last call by the state noted then, and only afterwards works out the
// new state. So it must run after each change: if the table began to wait for spectators alone at
// 1000 and the next change comes at 1800, 800 ms are added. The unsigned difference stays right
// when the clock wraps.
void CNetGameUnit::NoteWaits()
{
    const uint32_t now = platform::TimeGetTime();
    if (m_bSpectatorsAlone)
        m_nSpectatorWaitSpent += now - m_nWaitsNoted;
    m_nWaitsNoted = now;
    m_bSpectatorsAlone = WaitsForSpectatorsAlone();
}

void CNetGameUnit::GiveUpOnLateSpectators()
{
    // Brings the spent time up to now before it is compared, and leaves that moment in
    // m_nWaitsNoted for the checks below.
    NoteWaits();
    const uint32_t now = m_nWaitsNoted;
    if (!m_bSpectatorWaitSpent && m_nSpectatorWaitSpent >= m_nSpectatorWaitMs)
    {
        // Spectators that each answer late, one after another, or come and
        // go, hold the table no longer in the match than this.
        m_bSpectatorWaitSpent = true;
        m_link.Log(1, "NET_IsBusy_master:the match waited long enough for its spectators; they are waited "
                      "for no more in it\n");
    }
    for (auto& [who, slot] : m_Replies)
    {
        if (slot.sync != 1 || !IsWatcherId(who))
            continue;
        // The answer time runs from the first call that finds the spectator awaited, not from
        // ExpectSync. Held since 10000, it is still waited for at 12999 and given up at 13000,
        // unless the match's share ran out before.
        if (!slot.held)
        {
            slot.held = true;
            slot.heldSince = now;
        }
        if (!m_bSpectatorWaitSpent && now - slot.heldSince < kSpectatorAnswerMs)
            continue;
        // Back to "none" rather than "arrived". The late flag keeps ExpectSync from waiting for it
        // again, and the miss counts towards kSpectatorMisses.
        slot.sync = 0;
        slot.late = true;
        ++slot.misses;
        char line[96];
        std::snprintf(line, sizeof line, "NET_IsBusy_master:spectator %08x is late; not waited for\n", who);
        m_link.Log(2, line);
    }
    // The loop may have ended the last wait, so the state is noted again and the clock stops
    // charging.
    NoteWaits();
}

// ---- replies and synchronisation ----------------------------------------------------

std::vector<uint32_t> CNetGameUnit::Everyone() const
{
    // Only slots of kind kRemote are asked; local, computer and remote-master slots give no id. An
    // id that is both joining and listed appears twice, which is harmless as the callers just set
    // the same fields again.
    std::vector<uint32_t> ids;
    for (int s = 0; s < kSlots; ++s)
        if (m_Control[static_cast<std::size_t>(s)] == kRemote && m_Member[static_cast<std::size_t>(s)] != 0)
            ids.push_back(m_Member[static_cast<std::size_t>(s)]);
    if (m_nJoining)
        ids.push_back(m_nJoining);
    ids.insert(ids.end(), m_Spectators.begin(), m_Spectators.end());
    return ids;
}

CNetGameUnit::ReplySlot* CNetGameUnit::FindReplySlot(uint32_t id)
{
    auto it = m_Replies.find(id);
    return it == m_Replies.end() ? nullptr : &it->second;
}

const CNetGameUnit::ReplySlot* CNetGameUnit::FindReplySlot(uint32_t id) const
{
    auto it = m_Replies.find(id);
    return it == m_Replies.end() ? nullptr : &it->second;
}

// Creates the entry when the id has none, which is what lets OnMasterPacket accept its answer. An
// earlier reply not yet taken is no longer available, as the state goes back to awaited.
void CNetGameUnit::ExpectReply(uint32_t id, int code)
{
    for (uint32_t who : id ? std::vector<uint32_t>{id} : Everyone())
    {
        ReplySlot& slot = m_Replies[who];
        slot.state = 1;
        slot.askedCode = code;
    }
    NoteWaits();
}

void CNetGameUnit::ExpectSync(uint32_t id)
{
    for (uint32_t who : id ? std::vector<uint32_t>{id} : Everyone())
    {
        ReplySlot& slot = m_Replies[who];
        // A late spectator can come back by answering, but its misses are not reset by that: after
        // the third it is passed over here even when no longer late.
        if (IsWatcherId(who) && (slot.late || slot.misses >= kSpectatorMisses || m_bSpectatorWaitSpent))
            continue;
        slot.sync = 1;
        // Each new request gets its full answer time, counted afresh by GiveUpOnLateSpectators.
        slot.held = false;
    }
    NoteWaits();
}

// Id 0 asks about anybody at all. An id without an entry is not awaited.
bool CNetGameUnit::IsReplyAwaited(uint32_t id) const
{
    for (const auto& [who, slot] : m_Replies)
        if ((id == 0 || who == id) && slot.state == 1)
            return true;
    return false;
}

bool CNetGameUnit::IsSyncAwaited(uint32_t id) const
{
    for (const auto& [who, slot] : m_Replies)
        if ((id == 0 || who == id) && slot.sync == 1)
            return true;
    return false;
}

// Arrived synchronisations keep their 2; only open ones fall back to 0, and an answer that still
// comes in is then refused.
void CNetGameUnit::ClearSyncWaits()
{
    for (auto& [who, slot] : m_Replies)
        if (slot.sync == 1)
            slot.sync = 0;
    NoteWaits();
}

std::optional<NetReply> CNetGameUnit::TakeReply(int slot, int code)
{
    ReplySlot* reply = FindReplySlot(GetMember(slot));
    // A reply to another code stays stored until it is asked for by its own. An empty slot has id
    // 0, for which no entry exists.
    if (!reply || reply->state != 2 || reply->askedCode != code)
        return std::nullopt;
    reply->state = 0;
    return reply->reply;
}

void CNetGameUnit::ForgetSlotWaits(int slot)
{
    if (slot >= 0 && slot < kSlots)
        m_SlotPending[static_cast<std::size_t>(slot)] = false;
    if (ReplySlot* reply = FindReplySlot(GetMember(slot)))
    {
        // This also throws away a reply that has arrived but was not taken, so the slot's next
        // holder is not credited with it.
        reply->state = 0;
        if (reply->sync == 1)
            reply->sync = 2;
    }
    NoteWaits();
}

// ---- receiving ------------------------------------------------------------------------

bool CNetGameUnit::CheckReceived(int code)
{
    // The range check comes first because the code indexes the counter array. Two messages of one
    // code need two calls to use them up.
    if (!IsNetMsgCode(code) || m_Count[static_cast<std::size_t>(code)] <= 0)
        return false;
    --m_Count[static_cast<std::size_t>(code)];
    return true;
}

int CNetGameUnit::GetCount(int code) const
{
    return IsNetMsgCode(code) ? m_Count[static_cast<std::size_t>(code)] : 0;
}

bool CNetGameUnit::OnGamePacket(uint32_t from, std::span<const uint8_t> packet)
{
    auto view = ParseNetPacket(packet);
    if (!view || view->command != kNetCmdGame)
    {
        m_link.Log(2, "NET_IsBusy:a packet that is no game packet was dropped\n");
        return false;
    }
    const bool master = m_Role == Role::Master;
    m_link.Log(2, std::string(master ? "NET_IsBusy_master" : "NET_IsBusy") + ":recieved " +
                      NET_GetMsgName(view->code) + "\n");
    // From here on the code is used as an index into counters and message tables, so an unknown
    // one stops here, after it was logged.
    if (!IsNetMsgCode(view->code))
        return false;
    if (master)
        return OnMasterPacket(from, view->code, view->payload);
    // Each player sends its own face to the whole group; everything else
    // comes from the master.
    const bool ownFace = view->code == NMSG_FACEDATA && from != m_nOwn && SlotOf(from) < kSlots;
    if (from != m_nMaster && !ownFace)
    {
        m_link.Log(2, "NET_IsBusy:a game packet not from the master was dropped\n");
        return false;
    }
    return OnGuestPacket(view->code, view->payload);
}

bool CNetGameUnit::OnMasterPacket(uint32_t from, int code, std::span<const uint8_t> payload)
{
    // Null for a sender that was never asked for anything; both the reply and the synchronisation
    // case refuse it.
    ReplySlot* slot = FindReplySlot(from);
    switch (code)
    {
    case NMSG_REPLY:
    {
        auto reply = UnpackReply(payload);
        // Only an answer that was asked for, to the code asked, from the
        // player of the slot it names.
        const int senderSlot = SlotOf(from);
        // The slot number is compared only for players: a reply from slot 2 that names slot 1 is
        // dropped, while a spectator has no slot to compare.
        if (!reply || !slot || slot->state != 1 || slot->askedCode != reply->code ||
            (senderSlot < kSlots && reply->slot != senderSlot))
        {
            m_link.Log(2, "NET_IsBusy_master:a reply nobody asked for was dropped\n");
            return false;
        }
        slot->reply = *reply;
        // State 2 makes a repeated copy of the same reply fail the check above. The counter raised
        // is that of the answered code, not NMSG_REPLY, so the flow polls for what it asked.
        slot->state = 2;
        ++m_Count[static_cast<std::size_t>(reply->code)];
        NoteWaits();
        return true;
    }
    case NMSG_SYNC:
        // Tested before the ordinary case, because a late spectator's sync is 0 and would be
        // refused there.
        if (slot && slot->late && payload.empty())
        {
            // A late spectator answers again: it is waited for from now on,
            // once its catch-up is over.
            slot->late = from == m_nJoining;
            return true;
        }
        if (!slot || slot->sync != 1 || !payload.empty())
            return false;
        slot->sync = 2;
        NoteWaits();
        return true;
    case NMSG_FACEDATA:
    case NMSG_ADDWATCHERSTART:
    case NMSG_ADDWATCHEREND:
    {
        // Taken only from another player in a slot. These messages are stored for GetLast without
        // raising a counter.
        if (from == m_nOwn || SlotOf(from) == kSlots)
            return false;
        auto msg = DecodeGameMsg(code, payload);
        if (!msg)
            return false;
        m_Last[code] = std::move(*msg);
        return true;
    }
    default:
        return false;
    }
}

// Copies into the table only the layers the message's mask names; the rest of the seat keeps its
// earlier contents.
void CNetGameUnit::ApplyTable(const NetTableMessage& m)
{
    if (m.code == NMSG_TENBOU || m.code == NMSG_TENBOU_FINISH)
    {
        if (m.seat == kDepositIndex)
            m_View.pot = m.sticks.value;
        else
            m_View.seat[static_cast<std::size_t>(m.seat)].sticks = m.sticks;
    }
    else if (m.code != NMSG_MJDATAFINISH)
    {
        const uint32_t mask = NetTableMessageMask(m);
        SeatCopy& seat = m_View.seat[static_cast<std::size_t>(m.seat)];
        if (mask & (kLayerHand << m.seat))
        {
            seat.hand = m.hand;
            seat.melds = m.melds;
        }
        // The river can belong to another seat than the hand in the same message, so it has its
        // own seat number for both the bit and the target.
        if (mask & (kLayerRiver << m.riverSeat))
            m_View.seat[static_cast<std::size_t>(m.riverSeat)].river = m.river;
        if (mask & (kLayerRiichi << m.seat))
            seat.riichi = m.riichi;
        if (mask & kLayerWall)
            m_View.wall = m.wall;
        if (mask & kLayerRoundRefresh)
            m_View.round = m.round;
        if (mask & kLayerDeposit)
            m_View.reachSticks = m.reachSticks;
    }
    m_nReceivedMask |= NetTableMessageMask(m);
    // Relies on the finishing codes being numbered without a gap between these two.
    // NMSG_MJDATAFINISH changes no layer above but still brings the step and ends the
    // synchronisation.
    const bool finishing = m.code >= NMSG_SHOPAI_FINISH && m.code <= NMSG_MJDATAFINISH;
    if (finishing)
        m_nStep = m.step;
    if (finishing || m.code == NMSG_HAIPAIPROC || m.code == NMSG_AFTERTSUMO || m.code == NMSG_AFTERSUTE)
        m_bSyncFinished = true;
    if (m.code == NMSG_HAIPAIPROC || m.code == NMSG_AFTERTSUMO || m.code == NMSG_AFTERSUTE)
        m_nActing = m.seat;
}

bool CNetGameUnit::OnGuestPacket(int code, std::span<const uint8_t> payload)
{
    if (m_Role == Role::Spectator && m_nSpectatorPhase == 0 && code != NMSG_FACEDATA)
    {
        // A spectator takes nothing of the game before the master starts
        // bringing it up to date; the players' faces it takes from its grant
        // on.
        if (code == NMSG_WATCHERSTART && payload.empty())
            m_nSpectatorPhase = 1;
        return code == NMSG_WATCHERSTART;
    }
    // Decoding comes before any change, so a refused payload leaves the table, the counters and
    // the last message untouched.
    auto msg = DecodeGameMsg(code, payload);
    if (!msg)
    {
        m_link.Log(2, "NET_IsBusy:" + NET_GetMsgName(code) + " refused: its payload does not hold\n");
        return false;
    }
    if (const auto* table = std::get_if<NetTableMessage>(&msg->payload))
        ApplyTable(*table);
    else if (const auto* decided = std::get_if<NetDecidedAction>(&msg->payload))
        m_nActing = decided->acting;
    else if (const auto* call = std::get_if<NetReachCall>(&msg->payload))
    {
        m_nActing = call->acting;
        SeatCopy& seat = m_View.seat[static_cast<std::size_t>(call->seat)];
        seat.riichi = call->riichi;
        seat.sticks = call->sticks;
        m_View.reachSticks = call->reachSticks;
        m_nReceivedMask |= (kLayerRiichi << call->seat) | (kLayerSticks << call->seat) | kLayerDeposit;
        // The master holds its table data while a riichi is paid: this
        // message alone carries the stick, the points and the deposit, as a
        // discard's carries its hand and river, so the table shows them now
        // rather than at the next draw.
        m_bSyncFinished = true;
    }
    else if (const auto* values = std::get_if<std::vector<int32_t>>(&msg->payload);
             values && code != NMSG_KYOKUSTART && code != NMSG_CALLACTION && !values->empty())
        m_nActing = values->front();
    else if (const auto* reactions = std::get_if<NetReactions>(&msg->payload))
        m_nActing = reactions->seat;
    if (code == NMSG_WATCHERSTARTFINISH)
        m_nSpectatorPhase = 2;
    const NetReceipt receipt = GetNetMsgInfo(code)->receipt;
    // Only these two receipt kinds can be polled with CheckReceived; a message of another kind
    // still updates the view and GetLast.
    if (receipt == NetReceipt::Count || receipt == NetReceipt::Store)
        ++m_Count[static_cast<std::size_t>(code)];
    // Must stay last: the pointers taken from the payload above refer into msg, which is moved
    // from here.
    m_Last[code] = std::move(*msg);
    return true;
}

// Taking clears the mask, so each change is handed out once.
uint32_t CNetGameUnit::TakeReceivedMask()
{
    const uint32_t mask = m_nReceivedMask;
    m_nReceivedMask = 0;
    return mask;
}

// Points into the stored map: the next message of the same code overwrites what it shows, and Init
// removes it.
const NetGameMsg* CNetGameUnit::GetLast(int code) const
{
    auto it = m_Last.find(code);
    return it == m_Last.end() ? nullptr : &it->second;
}
