#pragma once

#include "engine/EngineHost.h"
#include "engine/ResultCopies.h"
#include "net/GamePayloads.h"
#include "net/NetCatchUp.h"
#include "net/NetFaceBuffer.h"
#include "net/NetFaceSends.h"
#include "net/NetGameUnit.h"
#include "net/NetTableSync.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CPdatDoc;

// What the engine's network role needs of the session: ids, the group's
// four seats and their characters, packets out and in, and the log.
class INetRoleSession
{
public:
    virtual ~INetRoleSession() = default;

    virtual uint32_t GetOwnId() = 0;
    virtual uint32_t GetMasterId() = 0;
    virtual uint32_t GetGroupId() = 0;
    // The lobby host's id (host-service packets go there).
    virtual uint32_t GetHostId() = 0;
    // Whether this machine's session is the lobby host.
    virtual bool IsHostSession() = 0;
    // Whether the lobby host serves the rule and yaku (its rule setting).
    virtual bool HostRuleUse() = 0;
    // Seat j (0-3) of the group: its player id and whether a person plays it.
    virtual bool GetSeat(int j, uint32_t& id, bool& human) = 0;
    // The character a player plays with; false when the session has none.
    virtual bool GetPlayerChara(uint32_t id, CPdatDoc& chara) = 0;
    // A player the session seated to play on for one who left: it thinks by
    // the default character.
    virtual bool IsProxyPlayer(uint32_t id)
    {
        (void)id;
        return false;
    }
    // The spectators the session let in to watch this group so far.
    virtual std::vector<uint32_t> GetWatchers() { return {}; }
    // The player the own spectator chose to watch (0: none chosen); none
    // when the own player's information cannot be read.
    virtual std::optional<uint32_t> GetWatchedPlayer() { return std::nullopt; }
    // How long an answer may keep the master waiting, in milliseconds (0: no
    // limit).
    virtual uint32_t GetNoCommunicationMs() { return 0; }
    // Hands a whole packet (game or host-service) to the library.
    virtual bool SendPacket(uint32_t to, std::span<const uint8_t> packet) = 0;
    // Reads the first waiting packet; false when none waits.
    virtual bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) = 0;
    // Adds a match's results to the vs-human records the lobby host keeps;
    // false when they could not be saved.
    virtual bool AddVsHumanRecord(const NetPersonalResult& result) = 0;
    virtual void Log(int level, const std::string& line) = 0;
    // The face this machine shows for a player slot: 120 x 128 palette
    // indices, top row first; false when it shows none (a machine without a
    // screen). Its own player's and its computers' faces go to the others.
    virtual bool GetFacePicture(int slot, std::vector<uint8_t>& picture)
    {
        (void)slot;
        (void)picture;
        return false;
    }
    // A player's face as its machine sent it, to be shown for the slot.
    virtual void ShowFacePicture(int slot, std::span<const uint8_t> picture)
    {
        (void)slot;
        (void)picture;
    }
};

// The engine's network role: IEngineNet over the Qt-free network unit. On
// the master it sends the game sequence's messages with their payloads
// built from the engine, keeps the guests' table copies up to date and takes
// their replies; on a guest it applies the master's messages to the engine
// and hands the game flow the event each one carries. Every packet is
// checked by the unit before anything of it is used.
class CNetEngineRole : public IEngineNet,
                       private INetGameLink,
                       private INetCatchUpHost,
                       private INetFaceSendsHost
{
public:
    CNetEngineRole(INetRoleSession& session, CGameEngine*& engine);

    // The session's notification of this idle pass (its code, the id it
    // names and its data); the next NetIsBusy handles it.
    void OnSessionEvent(uint32_t code, uint32_t from, std::span<const uint8_t> data);
    // A packet notice (game or host data) that came while this machine's
    // game does not run: its packet is read at once, with those of the
    // notices kept before it. A packet of its group's coming game waits,
    // read, for it (the master's and the players', or the lobby host's data
    // for the group); a request to the lobby host goes to its service; any
    // other is dropped. So the game reads the packets of its own notices,
    // and nobody else's.
    void OnPacketOutsideGame(uint32_t code, uint32_t from);
    // The packets read for the coming game wait so many, so many bytes, at
    // most: a master's start of a match sends a few hundred small ones. Past
    // either, what comes is dropped and logged.
    static constexpr std::size_t kMaxKeptPackets = 1024;
    static constexpr std::size_t kMaxKeptBytes = 512 * 1024;
    // The packets read and waiting for the coming game, and their bytes.
    std::pair<std::size_t, std::size_t> KeptForNextGame() const;
    // Outside a match, reads the packets of the notices kept so far: the
    // game's wait for it, read, and the requests to the lobby host among
    // them go to its service now rather than at the next match.
    void ReadWaitingPackets();
    // The own table left its group (the match was stopped, the group broke
    // up, the watching or the session ended): every packet of it still
    // waiting is read from the library, so that later reads stay in step,
    // and dropped. Kept, a spectator behind its match would show the rest of
    // the stopped match as the start of its next one.
    void DropGroupPackets();
    // While suspended (a dropped player's seat is being handed over) the
    // unit reports busy and touches nothing.
    void SetSuspended(bool on) { m_bSuspended = on; }
    // The lobby host's data service: a lobby host that plays itself reads
    // the other masters' host-service packets (their requests for its rule
    // and yaku, their results) in the order they come with its own game's,
    // and hands them on here (sender, whole packet).
    using HostServiceSink = std::function<void(uint32_t from, std::span<const uint8_t> packet)>;
    void SetHostService(HostServiceSink sink) { m_HostService = std::move(sink); }
    const CNetGameUnit& GetUnit() const { return m_Unit; }
    CNetGameUnit& GetUnit() { return m_Unit; }
    const CNetCatchUp& GetCatchUp() const { return m_CatchUp; }
    // Master: whether a packet to the id went to a spectator (not to the
    // group, a seat or the lobby host): its failure ends nothing but the
    // spectator's watching.
    bool SentToSpectator(uint32_t to);
    // The game could not go on (the lobby host's data did not come).
    bool IsAborted() const { return m_bAborted; }
    // Master: a player who left the game leaves its seat to the computer; a
    // question the game waits on from that seat goes to the computer. False
    // when the id holds no seat.
    bool HandSeatToComputer(uint32_t id);
    // A substitute takes over the seat of a player who dropped out: on the
    // master, what the game waits for from that slot is dropped and a
    // question it waited on is asked again; the slot's member becomes the
    // new id (a person's seat when human). False when the old id holds no
    // seat.
    bool SetSeatMember(uint32_t oldId, uint32_t newId, bool human);
    // After a seat changed hands: every slot whose member or character
    // differs from the session's seat is taken again from the session; a
    // person who took a seat is caught up once (the rejoin list) and gets
    // its questions again. Ends the suspension. The slots taken, as bits.
    int RefreshMembers();
    // A substitute took the seat of a departed player (the session's seat
    // already names it): the unit pauses, the seat changes hands and the
    // members are taken again. The slots taken, as bits.
    int TakeSubstitute(uint32_t departed, uint32_t substitute, bool human);

    // ---- IEngineNet
    bool NetSessionExists() override { return true; }
    bool NetSessionClosing() override { return false; }
    void NetInitUnit() override;
    bool NetCreateUnit() override;
    bool NetStartUnit() override;
    void NetEndUnit() override;
    int NetSetupPlayers(bool master, std::array<CPdatDoc, 4>& charas, NetSeating& seating) override;
    int NetGetOwnSlot() override;
    bool NetGetCharaOfMember(int memberId, CPdatDoc& chara, int& infoType) override;
    void NetStoreSlotChara(int slot) override;
    void NetHoldTableData(uint32_t layerFlags) override;
    bool NetSendTableData() override;
    void NetTakeClaimReplies(NetClaimReplies& replies) override;
    void NetSendClaimCancel() override;
    bool NetCheckClaimCancel() override;
    void NetSendReplySekigime(int tile) override;
    void NetSendReplyCurAct(int kind, int value) override;
    void NetSendReplyNakiAct(int kind, int value) override;
    void NetSendReplyCheckSave(int answer) override;
    bool NetIsBusy() override;
    bool NetRunWatcher() override;
    bool NetIsSetupByHost() override;
    void NetSendHostStartRequest() override;
    bool NetCheckHostDataEnd() override;
    int NetSendYaku(int index) override;
    bool NetSend(int code, int slot, int param) override;
    bool NetSendAdvice(int code, int seat) override;
    bool NetSendFaceChunk(int pos) override;
    bool NetFacesReady() override;
    void NetMarkRepliesPending(int slot) override;
    bool NetIsReplyPending(int slot) override;
    void NetClearReplyMarks() override;
    bool NetTakeReply(int slot, int code, int& kind, int& value) override;
    bool NetIsYakuResultDone() override;
    void NetSendSync() override;
    bool NetSaveVsHumanRecord(const VsHumanRecord& record) override;
    int NetPollGuest(const NetGuestView& view, CTableCopy& incoming, int& param,
                     uint32_t& layerFlags) override;

private:
    struct CEvent
    {
        uint32_t code = 0;
        uint32_t from = 0;
        std::vector<uint8_t> data;
    };

    // INetGameLink
    bool SendPacket(uint32_t to, std::span<const uint8_t> packet) override;
    void Log(int level, const std::string& line) override;

    // INetCatchUpHost: a joining spectator is sent the game so far.
    bool SendTo(uint32_t to, int code) override;
    int SendYakuChunk(int first, uint32_t to) override;
    bool SendFaceChunk(int slot, bool restart, uint32_t to, bool& complete) override;
    int SendScoreChunk(int first, uint32_t to) override;
    int GetProgress() override;
    void ExpectSync(uint32_t id) override { m_Unit.ExpectSync(id); }
    // Whether the master still waits for the id's answer; a spectator's
    // overdue one is given up first.
    bool IsSyncAwaited(uint32_t id) override;
    uint32_t GetSyncLimitMs() override { return m_Session.GetNoCommunicationMs(); }
    void StartTableSync(uint32_t mask) override { m_CatchUpSync.Start(0, 0, mask); }
    bool SendTableData(uint32_t to) override;
    void RestoreHeld() override {}
    int AskAgain(uint32_t id) override;
    bool SendClaimChoice(uint32_t id) override;
    bool IsMember(uint32_t id) override { return m_Unit.SlotOf(id) < CNetGameUnit::kSlots; }
    void ShowJoinPopup(bool show) override;
    void AddSpectator(uint32_t id) override { m_Unit.AddSpectator(id); }
    void ForgetJoining(uint32_t id) override;
    // A spectator's table is brought up to date once its faces went out.
    bool IsReadyToJoin(uint32_t id) override { return !m_FaceSends.IsPending(id); }

    // INetFaceSendsHost: the faces sent beside the game.
    bool IsFaceSettled(int slot) override;
    bool GetFace(int slot, std::vector<uint8_t>& picture) override;
    bool SendFaceData(uint32_t to, std::span<const uint8_t> payload) override;
    // At the start of a match: the faces this machine's players show go to
    // the group, and on the master every face to the spectators it is to
    // bring up to date.
    void StartFaceSends();

    bool IsMaster() const;
    // This machine's engine plays a match whose last message has not come.
    bool InMatch() const;
    // One chunk of a slot's face to an id (0 the group); restart begins the
    // face anew. False when the library refused the chunk, which then goes
    // again; complete once the face is done (at once when there is none).
    bool SendFace(int slot, bool restart, uint32_t to, bool& complete);
    // A slot's face as received is dropped (its player changed).
    void ForgetReceivedFace(int slot);
    // The screen makes its face panels again from the characters' own faces
    // when the players take their places or a seat changes hands: the faces
    // received are shown on them again. With check, only when the panels were
    // made again since the last call.
    void ShowReceivedFaces(bool check);
    // The first slot whose player chose another assistant takes it: the
    // master makes its advice with it and sends that to a remote player,
    // the own player's shows at once. False when no slot waits.
    bool ChangeNextAssistant();
    // A received face chunk: kept until its face is complete, then decoded
    // and shown. Each player sends its own face, the master any.
    void TakeFaceChunk(uint32_t from);
    // Master: sets the game sequence back to the question it waits on from
    // the slot (seat-tile pick, turn, claim, the record question), so that
    // it is asked again of the slot's new member; a record question a
    // computer would get passes on, a claim it decides in the claim round.
    void AskSlotAgain(int slot, bool human);
    // Slot j goes to the session's member id with its character.
    void TakeSlot(int j, uint32_t id, bool human, const CPdatDoc& chara);
    // A spectator's own player took the seat of a slot: it plays on there.
    void TakeOwnSeat(int slot);
    void OnHostPacket(uint32_t from, std::span<const uint8_t> packet);
    bool ReadGamePacket();
    // Whether a spectator's table has an event of the master's still to take.
    bool SpectatorEventWaits();
    // Reads from the library the packets of the notices kept so far, in its
    // order, so that its next packet is that of the next notice; requests to
    // the lobby host among them go to its service.
    void ReadAhead();
    // A packet that the lobby host serves itself (a master's request for
    // its data, a master's results), whatever its own game does.
    bool IsHostRequest(std::span<const uint8_t> packet);
    std::vector<uint8_t> BuildPayload(int code, int slot, int param, bool& ok);
    // The payloads by the stage of the game that sends them: seats, dice and
    // the round's start; turns, claims and their table snapshots; results and
    // advice. None when the code is not one of the stage's.
    std::optional<std::vector<uint8_t>> BuildSetupPayload(int code, int param);
    std::optional<std::vector<uint8_t>> BuildTurnPayload(int code, int slot, int param);
    std::optional<std::vector<uint8_t>> BuildResultPayload(int code, int param);
    std::vector<uint8_t> SeatSnapshot(int code, int seat);
    std::array<int32_t, 4> RoundHeader() const;
    bool SendResultYakuChunk();
    // Guest: takes the first received message of the game flow's order into
    // the engine; its event, 55 when none.
    int TakeGuestEvent(const NetGuestView& view, int& param);
    // The slot a spectator's table is seen from: its chosen player's.
    int ViewSlotOfSpectator();
    void ApplyStored(CGameEngine& engine, int code);

    INetRoleSession& m_Session;
    CGameEngine*& m_pEngine;
    CNetGameUnit m_Unit;
    CNetTableSync m_Sync;
    CNetTableSync m_CatchUpSync;
    CNetCatchUp m_CatchUp{*this};
    // Master: the spectators of the group's last match, who follow the next
    // from its first packet instead of being caught up at its first hand.
    std::vector<uint32_t> m_FollowingOn;
    std::deque<CEvent> m_Events;
    HostServiceSink m_HostService;
    // The packets kept for the game, in the library's order: those of a
    // match are read from the library in its turn, those that came outside
    // one at once.
    struct CWaitingPacket
    {
        bool read = false;
        uint32_t from = 0;
        std::vector<uint8_t> bytes;
    };
    std::deque<CWaitingPacket> m_PacketsWaiting;
    bool m_bSuspended = false;
    bool m_bAborted = false;
    int m_nHostDataEnd = 0;
    // When the master asked the lobby host for its rule and yaku, and
    // whether it still waits for them.
    uint32_t m_HostRequestSince = 0;
    bool m_bHostDataAwaited = false;
    // The first dealer's seat, for a spectator who joins later.
    int m_nFirstDealer = 0;
    // Spectator: the slot whose side of the table it is shown from.
    int m_nViewSlot = 0;
    // A yaku chunk the library refused, sent again before anything else.
    std::vector<uint8_t> m_RetryPacket;
    // Faces: the buffers they go out of (to a spectator being caught up) and
    // come into, per slot; whether an outgoing face is prepared and an
    // incoming one has bytes; the faces received (spectators are sent them
    // too).
    std::array<CNetFaceBuffer, CNetGameUnit::kSlots> m_FaceOut;
    std::array<CNetFaceBuffer, CNetGameUnit::kSlots> m_FaceIn;
    std::array<bool, CNetGameUnit::kSlots> m_bFacePrepared{};
    std::array<bool, CNetGameUnit::kSlots> m_bFaceArriving{};
    std::array<std::vector<uint8_t>, CNetGameUnit::kSlots> m_ReceivedFace;
    // The faces sent beside the game; per slot, whether the machine of a
    // person elsewhere said its face is whole or none; since when the match
    // waits for them.
    CNetFaceSends m_FaceSends{*this};
    std::array<bool, CNetGameUnit::kSlots> m_bFaceSettled{};
    uint32_t m_dwFacesSince = 0;
    // How often the face panels had been made when the received faces were
    // last shown.
    int m_nFacePanelsSeen = -1;
    // Assistant notices not yet taken, with the assistant's number, per slot.
    std::array<bool, CNetGameUnit::kSlots> m_bAssistChanged{};
    std::array<int, CNetGameUnit::kSlots> m_nAssistNumber{};
    // Guest: the match's last message came. What follows is the group's next
    // match, which the next game reads (a spectator's can come before this
    // game has ended).
    bool m_bMatchOver = false;
    // Guest: an event the game flow takes at its next poll (the greeting,
    // after the face step that comes first); -1 none.
    int m_nHeldEvent = -1;
    // The result-yaku exchange: list index, next entry, started.
    int m_nYakuList = 0;
    int m_nYakuEntry = 0;
    bool m_bYakuResultSending = false;
    // Guest: the yaku lists of the result that comes. The master sends them
    // ahead of its win or exhaustive draw, which takes them as its own.
    std::array<resultcopy::YakuListBytes, 4> m_ComingYaku{};
};
