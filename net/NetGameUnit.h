#pragma once

#include "engine/TableCopy.h"
#include "net/GameMsgDecode.h"
#include "net/NetMsgCodes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the game's network unit needs of the session.
class INetGameLink
{
public:
    virtual ~INetGameLink() = default;
    // Hands a packet to the library for the id (the group id for the group);
    // false when refused.
    virtual bool SendPacket(uint32_t to, std::span<const uint8_t> packet) = 0;
    virtual void Log(int level, const std::string& line) = 0;
};

// The packet side of a network game on one machine: sends with their
// pending-delivery flags, the received counters the game flow takes one at a
// time, the replies and synchronisations the master waits for, and on a guest
// or spectator the table copy it keeps from the master's messages. Packets
// come only from those the unit expects: a guest takes game packets from the
// master alone; the master takes a reply or a synchronisation only from a
// member or spectator it asked, for the code it asked.
class CNetGameUnit
{
public:
    static constexpr int kSlots = 4;
    // Control kinds of a player slot.
    static constexpr int kLocal = 0;
    static constexpr int kComputer = 1;
    static constexpr int kRemote = 2;
    static constexpr int kRemoteMaster = 3;
    // How long the master's table waits for a spectator's answer, from the
    // moment it waits for nothing else. A spectator that lets it pass is not
    // waited for again until an answer of its own comes (after its catch-up),
    // and after so many misses not again in the match: watching never holds
    // the players' table.
    static constexpr uint32_t kSpectatorAnswerMs = 3000;
    static constexpr int kSpectatorMisses = 3;
    // How long the table waits for spectators' answers alone in a whole
    // match, for all of them together (late joiners, and those that leave
    // and ask again, included): once spent, no spectator is waited for again
    // until the next match.
    static constexpr uint32_t kSpectatorWaitMs = 5000;

    enum class Role
    {
        Master,
        Guest,
        Spectator,
    };

    struct ReplySlot
    {
        int state = 0;     // 0 none, 1 awaited, 2 arrived
        int askedCode = 0; // the code the reply answers
        NetReply reply;
        int sync = 0; // 0 none, 1 awaited, 2 arrived
        // A spectator's: since when the master waits for its answer alone
        // (held), whether it missed the last (late) and how often it did.
        bool held = false;
        uint32_t heldSince = 0;
        bool late = false;
        int misses = 0;
    };

    explicit CNetGameUnit(INetGameLink& link) : m_link(link) {}

    // Clears every id, flag, counter, reply and the table copy.
    void Init(Role role, uint32_t group, uint32_t master, uint32_t own);
    void SetMember(int slot, uint32_t id, int control);
    uint32_t GetMember(int slot) const;
    // The slot of an id; 4 when none.
    int SlotOf(uint32_t id) const;
    int GetOwnSlot() const { return SlotOf(m_nOwn); }

    // ---- sending
    bool SendDataSub(uint32_t to, int code, std::span<const uint8_t> payload);
    bool SendToAll(int code, std::span<const uint8_t> payload);
    bool SendToSeat(int slot, int code, std::span<const uint8_t> payload);
    bool SendReplyToServer(int code, int32_t first, int32_t second, std::span<const int32_t> tiles = {});
    bool SendSyncToServer();
    // The library delivered a packet to the destination.
    void OnDelivered(uint32_t to);
    // Whether every send the unit waits for was delivered.
    bool AllSent();

    // ---- spectators (master)
    void SetJoining(uint32_t id) { m_nJoining = id; }
    // The join of the id was given up: nothing more is waited for from it.
    void ForgetJoiningSend(uint32_t id);
    uint32_t GetJoining() const { return m_nJoining; }
    void AddSpectator(uint32_t id);
    void RemoveSpectator(uint32_t id);
    // A spectator left: nothing is waited for from it any more, neither its
    // answers nor the deliveries of what was sent to it.
    void ForgetSpectator(uint32_t id);
    // The master waits: spectators whose answer is overdue are waited for
    // no more, and none at all once the match's share of waiting for them
    // is spent.
    void GiveUpOnLateSpectators();
    // How long the table has waited for spectators alone in this match.
    uint32_t GetSpectatorWaitSpent() const { return m_nSpectatorWaitSpent; }
    // Test hook: another share of the match for waiting for spectators.
    void SetSpectatorWaitMs(uint32_t ms) { m_nSpectatorWaitMs = ms; }
    const std::vector<uint32_t>& GetSpectators() const { return m_Spectators; }
    uint32_t GetGroup() const { return m_nGroup; }

    // ---- replies and synchronisation (master)
    // Expects the answer to code from the id (0: every remote slot, the
    // joining spectator and every spectator).
    void ExpectReply(uint32_t id, int code);
    void ExpectSync(uint32_t id);
    bool IsReplyAwaited(uint32_t id) const;
    bool IsSyncAwaited(uint32_t id) const;
    // Stops waiting for every synchronisation still awaited.
    void ClearSyncWaits();
    // The arrived reply of a slot to the code, taken once.
    std::optional<NetReply> TakeReply(int slot, int code);
    // Drops what the unit waits for from a slot's member (its seat changed
    // hands): no reply, the synchronisation counts as arrived, and a packet
    // sent to it counts as delivered (its report names the departed player,
    // who no longer holds the slot).
    void ForgetSlotWaits(int slot);

    // ---- receiving
    // One received game packet (command 41) from the stamped sender. True
    // when it was taken; a refused one is logged and dropped.
    bool OnGamePacket(uint32_t from, std::span<const uint8_t> packet);
    // When the code's counter is above 0: takes one and answers true.
    bool CheckReceived(int code);
    int GetCount(int code) const;

    // ---- the guest's copy of the table
    const CTableCopy& GetView() const { return m_View; }
    // The change mask the received messages set since the last take.
    uint32_t TakeReceivedMask();
    bool IsSyncFinished() const { return m_bSyncFinished; }
    void ClearSyncFinished() { m_bSyncFinished = false; }
    int GetStepValue() const { return m_nStep; }
    int32_t GetActingValue() const { return m_nActing; }
    // The last whole record or decoded payload received under a code.
    const NetGameMsg* GetLast(int code) const;
    int GetSpectatorPhase() const { return m_nSpectatorPhase; }

private:
    ReplySlot* FindReplySlot(uint32_t id);
    const ReplySlot* FindReplySlot(uint32_t id) const;
    std::vector<uint32_t> Everyone() const;
    bool IsWatcherId(uint32_t id) const { return id != 0 && SlotOf(id) == kSlots; }
    bool OnMasterPacket(uint32_t from, int code, std::span<const uint8_t> payload);
    // Whether the table waits for spectators' answers and nobody else's.
    bool WaitsForSpectatorsAlone() const;
    // Counts the time since the last change of what is awaited into the
    // spectators' share when the table waited for them alone; called after
    // every such change.
    void NoteWaits();
    bool OnGuestPacket(int code, std::span<const uint8_t> payload);
    void ApplyTable(const NetTableMessage& m);

    INetGameLink& m_link;
    Role m_Role = Role::Master;
    uint32_t m_nGroup = 0;
    uint32_t m_nMaster = 0;
    uint32_t m_nOwn = 0;
    std::array<uint32_t, kSlots> m_Member{};
    std::array<int, kSlots> m_Control{};
    std::array<bool, kSlots> m_SlotPending{};
    bool m_bGroupPending = false;
    // The spectator a send is pending for while it was being joined: the
    // library's report may come after its join ended, and still clears it.
    uint32_t m_nJoiningPendingTo = 0;
    uint32_t m_nJoining = 0;
    std::vector<uint32_t> m_Spectators;
    std::map<uint32_t, ReplySlot> m_Replies;
    // The match's waiting for spectators alone: spent so far, since when it
    // is counted and whether the table waits for them alone since then, and
    // whether the share is used up.
    uint32_t m_nSpectatorWaitMs = kSpectatorWaitMs;
    uint32_t m_nSpectatorWaitSpent = 0;
    uint32_t m_nWaitsNoted = 0;
    bool m_bSpectatorsAlone = false;
    bool m_bSpectatorWaitSpent = false;
    std::array<int, kNetMsgCount> m_Count{};

    CTableCopy m_View;
    uint32_t m_nReceivedMask = 0;
    bool m_bSyncFinished = false;
    int m_nStep = 0;
    int32_t m_nActing = 0;
    int m_nSpectatorPhase = 0;
    std::map<int, NetGameMsg> m_Last;
};
