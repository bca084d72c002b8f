#include "net/NetEngineRole.h"

#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "game/TakuGame.h"
#include "modules/netlib/CvNet.h"
#include "net/GamePacket.h"
#include "net/GamePayloads.h"
#include "net/NetEngineRecords.h"
#include "net/YakuChunk.h"
#include "platform/ByteIO.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Call kinds of the declaration message.
constexpr int kCallKan = 2;
constexpr int kCallReach = 3;
constexpr int kCallChi = 6;
constexpr int kCallMinkan = 8;
// The sequence events a guest's messages carry (the game sequence's).
constexpr int kEvNothing = 55;
// An assistant notice's value when the player chose one (or none).
constexpr int kAssistChosen = 3;

int32_t Get32(std::span<const uint8_t> in, std::size_t off)
{
    if (off + 4 > in.size())
        return 0;
    uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(in[off + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

bool IsSeat(int v) { return v >= 0 && v < 4; }

void Put32(std::span<uint8_t> out, std::size_t off, int32_t v)
{
    if (off + 4 > out.size())
        return;
    for (std::size_t i = 0; i < 4; ++i)
        out[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Claim answers a remote player may give: pass, chi, pon, open kan, ron, or
// the computer deciding for its seat.
bool IsClaimKind(int kind)
{
    return kind == kDecidePass || (kind >= kDecideChi && kind <= kDecideRon) || kind == kDecideThinking;
}

MatchResultCopy UnpackMatchResult(std::span<const uint8_t> bytes)
{
    MatchResultCopy result;
    for (std::size_t i = 0; i < result.flags.size(); ++i)
        result.flags[i] = Get32(bytes, 4 * i);
    for (std::size_t s = 0; s < 4; ++s)
        for (std::size_t k = 0; k < 7; ++k)
            result.seat[s][k] = Get32(bytes, 20 + 28 * s + 4 * k);
    return result;
}

bool ValidMatchResult(const MatchResultCopy& result)
{
    for (std::size_t s = 0; s < 4; ++s)
        if (result.seat[s][0] < 0 || result.seat[s][0] > 3)
            return false;
    return true;
}

// A rule (the master's, or the lobby host's) becomes the engine's running
// rule; a yaku chunk replaces the yaku it covers.
void ApplyRuleOrYaku(CGameEngine& e, const NetGameMsg& msg)
{
    if (const auto* rule = std::get_if<NetRulePayload>(&msg.payload))
        e.SetRule(rule->rule);
    else if (const auto* chunk = std::get_if<NetYakuChunk>(&msg.payload))
        ApplyYakuChunk(*chunk, e.GetYakuData());
}

// The messages a guest's table presents, each as the event it carries.
struct GuestEntry
{
    int code;
    int event;
    bool acting;
};
// The game flow's order: set-up first, then the hand's messages.
constexpr GuestEntry kGuestOrder[] = {
    {NMSG_INIT, 0, false},
    {NMSG_FACEREQ, 1, false},
    {NMSG_SEKIGIME, 3, false},
    {NMSG_SEKIGIME_FINISH, 7, false},
    {NMSG_SEKIGIME_FINISH2, 8, false},
    {NMSG_HANCHANSTART, 2, false},
    {NMSG_SEKIGIME_SELECT, 4, false},
    {NMSG_SEKIGIME_MEKURU1, 5, false},
    {NMSG_SEKIGIME_MEKURU2, 5, false},
    {NMSG_SEKIGIME_MEKURETA, 6, false},
    {NMSG_CHICHAGIME, 9, false},
    {NMSG_CHICHAGIME2, 10, false},
    {NMSG_CHICHAGIME_FINISH, 11, false},
    {NMSG_KYOKUSTART, 12, false},
    {NMSG_HAIPAIKIME, 13, false},
    {NMSG_HAIPAIKIME2, 14, false},
    {NMSG_HAIPAIKIME_FINISH, 15, false},
    {NMSG_PREVHAIPAI, 16, false},
    {NMSG_AFTERHAIPAI, 18, false},
    {NMSG_OPENDORA, 20, false},
    {NMSG_ADVICE_DIRECTION_1ST, 21, false},
    {NMSG_SELCURACT, 24, false},
    {NMSG_CUR_ACT_DECIDED, 25, true},
    {NMSG_SELNAKIACT, 36, false},
    {NMSG_NAKI_ACT_DECIDED, 37, true},
    {NMSG_CALLACTION, -1, false},
    {NMSG_OPENKANDORA, 34, true},
    {NMSG_HAIPAIPROC, 17, true},
    {NMSG_AFTERSORTPAI, 19, false},
    {NMSG_AFTERTSUMO, 23, true},
    {NMSG_AFTERSUTE, 26, true},
    {NMSG_AFTERSUTE2, 27, true},
    {NMSG_AFTERSUTESORT_UDASSIST, 29, false},
    {NMSG_AFTERREACHCALL, 31, true},
    {NMSG_AFTERMENKAN, 33, true},
    {NMSG_AFTERMENKANRINSHAN, 35, true},
    {NMSG_AFTERNAKI, 40, true},
    {NMSG_AFTERNAKIKANRINSHAN, 41, true},
    {NMSG_TENBOUBEGIN, 46, true},
    {NMSG_TENBOUEND, 48, false},
    {NMSG_AGARI, 43, false},
    {NMSG_HOANPAI, 44, false},
    {NMSG_PINCHUI, 45, false},
    {NMSG_KYOKUEND, 49, false},
    {NMSG_KYOKUEND2, 51, false},
    {NMSG_HANCHANRESULT, 52, false},
    {NMSG_CHECK_SAVE_PERSONALRESULT, 53, false},
    {NMSG_HANCHANEND, 54, false},
};
} // namespace

CNetEngineRole::CNetEngineRole(INetRoleSession& session, CGameEngine*& engine)
    : m_Session(session), m_pEngine(engine), m_Unit(*this)
{
}

bool CNetEngineRole::SendPacket(uint32_t to, std::span<const uint8_t> packet)
{
    return m_Session.SendPacket(to, packet);
}

void CNetEngineRole::Log(int level, const std::string& line) { m_Session.Log(level, line); }

bool CNetEngineRole::IsMaster() const { return m_pEngine && m_pEngine->GetGameType() == kGameNetHost; }

void CNetEngineRole::OnSessionEvent(uint32_t code, uint32_t from, std::span<const uint8_t> data)
{
    if (code == CVCMD_GAMEPACKET || code == CVCMD_HOSTPACKET)
    {
        // Between matches too only the group's own packets wait for the
        // next: a stray kept there would be read as the next master's.
        if (InMatch())
            m_PacketsWaiting.emplace_back();
        else
            OnPacketOutsideGame(code, from);
        return;
    }
    if (code == CVCMD_WATCH_RES || code == CVCMD_WATCHEND)
    {
        // Only the master serves spectators; the session names the spectator.
        if (IsMaster() && from != 0 && m_Unit.SlotOf(from) == CNetGameUnit::kSlots)
        {
            const auto& watching = m_Unit.GetSpectators();
            if (code == CVCMD_WATCHEND)
            {
                // Nothing is waited for from a spectator that left, at once,
                // whatever the table or its catch-up is doing.
                m_Unit.ForgetSpectator(from);
                m_CatchUp.OnWatchEnded(from);
                m_FaceSends.Drop(from);
            }
            else if (std::find(watching.begin(), watching.end(), from) == watching.end())
            {
                // Its faces go out at once; the table's catch-up waits for
                // a pause in the game.
                m_CatchUp.OnWatchGranted(from);
                m_FaceSends.Add(from, CNetFaceSends::kAllSlots);
            }
        }
        return;
    }
    if (code == CVCMD_ASSIST_SET)
    {
        // A player chose an assistant (3); only for its own seat.
        const int slot = m_Unit.SlotOf(from);
        if (Get32(data, 28) == kAssistChosen && static_cast<uint32_t>(Get32(data, 32)) == from &&
            slot < CNetGameUnit::kSlots)
        {
            m_bAssistChanged[static_cast<std::size_t>(slot)] = true;
            m_nAssistNumber[static_cast<std::size_t>(slot)] = Get32(data, 36);
        }
        return;
    }
    // A packet the library could not deliver is done with as well: no other
    // report comes for it, and the document ends the game over the failure.
    if (code == CVCMD_SENDFAILED)
        code = CVCMD_GAMEPACKET_SENT;
    if (code != CVCMD_GAMEPACKET_SENT)
        return;
    CEvent event;
    event.code = code;
    event.from = from;
    event.data.assign(data.begin(), data.end());
    m_Events.push_back(std::move(event));
}

void CNetEngineRole::OnPacketOutsideGame(uint32_t code, uint32_t from)
{
    if (code != CVCMD_GAMEPACKET && code != CVCMD_HOSTPACKET)
        return;
    // The packets of the notices before it come first in the library.
    ReadAhead();
    CWaitingPacket packet;
    packet.read = true;
    if (!m_Session.ReceivePacket(packet.bytes, packet.from))
        return;
    if (IsHostRequest(packet.bytes))
    {
        OnHostPacket(packet.from, packet.bytes);
        return;
    }
    // The group's next game can begin on the other machines before it does
    // here: what its master and players send waits for it, and the lobby
    // host's data for the group too.
    const uint32_t group = m_Session.GetGroupId();
    const bool hostData = code == CVCMD_HOSTPACKET;
    bool ours = group != 0 &&
                (hostData ? from == m_Session.GetHostId() : from != 0 && from == m_Session.GetMasterId());
    for (int j = 0; j < CGameEngine::kSlots && group != 0 && !ours && !hostData; ++j)
    {
        uint32_t id = 0;
        bool human = false;
        ours = m_Session.GetSeat(j, id, human) && human && id == from;
    }
    if (!ours)
    {
        Log(2, "NET_IsBusy:a packet of " + std::to_string(packet.from) +
                   " that came outside a game was dropped\n");
        return;
    }
    const auto [count, bytes] = KeptForNextGame();
    if (count >= kMaxKeptPackets || bytes + packet.bytes.size() > kMaxKeptBytes)
    {
        Log(1, "NET_IsBusy:a packet of " + std::to_string(packet.from) +
                   " for the coming game was dropped: " + std::to_string(count) + " packets of " +
                   std::to_string(bytes) + " bytes wait already\n");
        return;
    }
    m_PacketsWaiting.push_back(std::move(packet));
}

std::pair<std::size_t, std::size_t> CNetEngineRole::KeptForNextGame() const
{
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (const CWaitingPacket& w : m_PacketsWaiting)
        if (w.read)
        {
            ++count;
            bytes += w.bytes.size();
        }
    return {count, bytes};
}

void CNetEngineRole::ReadWaitingPackets()
{
    if (!InMatch())
        ReadAhead();
}

void CNetEngineRole::DropGroupPackets()
{
    ReadAhead();
    if (!m_PacketsWaiting.empty())
        Log(2, "NET_IsBusy:" + std::to_string(m_PacketsWaiting.size()) +
                   " packets of the group that was left were dropped\n");
    m_PacketsWaiting.clear();
}

bool CNetEngineRole::InMatch() const { return m_pEngine && m_pEngine->IsRunning() && !m_bMatchOver; }

void CNetEngineRole::ReadAhead()
{
    for (auto it = m_PacketsWaiting.begin(); it != m_PacketsWaiting.end();)
    {
        if (!it->read)
        {
            it->read = true;
            if (!m_Session.ReceivePacket(it->bytes, it->from))
                it->bytes.clear();
            else if (IsHostRequest(it->bytes))
            {
                const CWaitingPacket request = std::move(*it);
                it = m_PacketsWaiting.erase(it);
                OnHostPacket(request.from, request.bytes);
                continue;
            }
        }
        ++it;
    }
}

bool CNetEngineRole::IsHostRequest(std::span<const uint8_t> packet)
{
    if (!m_Session.IsHostSession())
        return false;
    auto view = ParseNetPacket(packet);
    return view && view->command == kNetCmdHost &&
           (view->code == NMSG_HOST_REQ || view->code == NMSG_PERSONAL_RESULT);
}

// ---- lifecycle

void CNetEngineRole::NetInitUnit()
{
    m_Sync.Reset();
    m_CatchUpSync.Reset();
    m_CatchUp.Reset();
    m_nHostDataEnd = 0;
    m_bHostDataAwaited = false;
    m_RetryPacket.clear();
    m_bYakuResultSending = false;
    for (auto& list : m_ComingYaku)
        Put32(list, 0, 0);
    m_bFacePrepared.fill(false);
    m_bFaceArriving.fill(false);
    for (auto& face : m_ReceivedFace)
        face.clear();
    m_FaceSends.Clear();
    m_bFaceSettled.fill(false);
    m_dwFacesSince = platform::TimeGetTime();
    m_nFacePanelsSeen = -1;
    m_nHeldEvent = -1;
    m_bMatchOver = false;
    m_bAssistChanged.fill(false);
    m_nAssistNumber.fill(0);
    // The computer plays for the own player only in the game it was asked
    // to: each game starts with the player at the table.
    if (m_pEngine)
        m_pEngine->NetSeats().SetProxyPlay(0);
}

bool CNetEngineRole::NetCreateUnit()
{
    NetInitUnit();
    return true;
}

bool CNetEngineRole::NetStartUnit()
{
    NetInitUnit();
    m_bAborted = false;
    m_FollowingOn.clear();
    if (!IsMaster())
        return true;
    // A spectator of the group's last match follows the next from its
    // start, as a member does: told so before the match's first packet, it
    // takes every packet of the group from then on. A catch-up starts only
    // with the first hand, and its spectator would see a bare table while
    // the players draw their seats and the master deals. Spectators let in
    // before the match began, and those who watched another group's match,
    // are caught up: their grant passed by while no match was there to hear
    // it.
    const std::vector<uint32_t> watched =
        m_Unit.GetGroup() == m_Session.GetGroupId() ? m_Unit.GetSpectators() : std::vector<uint32_t>{};
    for (const uint32_t id : m_Session.GetWatchers())
    {
        if (m_Unit.SlotOf(id) != CNetGameUnit::kSlots)
            continue;
        if (std::find(watched.begin(), watched.end(), id) != watched.end() && SendTo(id, NMSG_WATCHERSTART) &&
            SendTo(id, NMSG_WATCHERSTARTFINISH))
            m_FollowingOn.push_back(id);
        else
            m_CatchUp.OnWatchGranted(id);
    }
    return true;
}

void CNetEngineRole::NetEndUnit() { m_Sync.Reset(); }

int CNetEngineRole::NetSetupPlayers(bool isMaster, std::array<CPdatDoc, 4>& charas, NetSeating& seating)
{
    const uint32_t own = m_Session.GetOwnId();
    const uint32_t master = m_Session.GetMasterId();
    // The group's last match: who sat where.
    std::array<uint32_t, CGameEngine::kSlots> before{};
    if (m_Unit.GetGroup() == m_Session.GetGroupId())
        for (int j = 0; j < CGameEngine::kSlots; ++j)
            before[static_cast<std::size_t>(j)] = m_Unit.GetMember(j);
    m_Unit.Init(isMaster ? CNetGameUnit::Role::Master : CNetGameUnit::Role::Guest, m_Session.GetGroupId(),
                master, own);
    int ownSlot = -1;
    for (int j = 0; j < CGameEngine::kSlots; ++j)
    {
        uint32_t id = 0;
        bool human = false;
        if (!m_Session.GetSeat(j, id, human) || id == 0)
            return -1;
        int control = kControlComputer;
        int unitControl = CNetGameUnit::kComputer;
        if (id == own)
        {
            control = kControlUser;
            unitControl = CNetGameUnit::kLocal;
            ownSlot = j;
        }
        else if (human)
        {
            control = kControlRemote;
            unitControl = !isMaster && id == master ? CNetGameUnit::kRemoteMaster : CNetGameUnit::kRemote;
        }
        CPdatDoc& chara = charas[static_cast<std::size_t>(j)];
        const bool proxy = !human && m_Session.IsProxyPlayer(id);
        // A proxy that played on for a departed player in the group's last
        // match keeps that player's character on the seat: its name and face
        // as every table showed them (the proxy has no record of its own).
        const bool kept = proxy && before[static_cast<std::size_t>(j)] == id && !chara.GetCharaName().empty();
        if (!kept && !m_Session.GetPlayerChara(id, chara))
        {
            chara.LoadDefaultChara();
            chara.SetCharaName("Player" + std::to_string(j + 1));
        }
        seating.control[static_cast<std::size_t>(j)] = control;
        seating.memberId[static_cast<std::size_t>(j)] = static_cast<int>(id);
        seating.defaultChara[static_cast<std::size_t>(j)] = proxy;
        m_Unit.SetMember(j, id, unitControl);
    }
    const bool spectator = ownSlot < 0;
    seating.spectator = spectator;
    if (spectator)
    {
        ownSlot = m_nViewSlot = ViewSlotOfSpectator();
        // The watched players show at once, their faces and their names on
        // their plates, from the session's records: the master brings a
        // spectator up to date only between its table's steps, and its own
        // start of the game shows them again under its rule.
        m_nHeldEvent = kSeqGameBegins;
        m_Unit.Init(CNetGameUnit::Role::Spectator, m_Session.GetGroupId(), master, own);
        for (int j = 0; j < CGameEngine::kSlots; ++j)
        {
            uint32_t id = 0;
            bool human = false;
            m_Session.GetSeat(j, id, human);
            m_Unit.SetMember(j, id, human ? CNetGameUnit::kRemote : CNetGameUnit::kComputer);
        }
    }
    for (const uint32_t id : m_FollowingOn)
        m_Unit.AddSpectator(id);
    StartFaceSends();
    return ownSlot;
}

void CNetEngineRole::StartFaceSends()
{
    m_dwFacesSince = platform::TimeGetTime();
    if (m_Unit.GetOwnSlot() >= CNetGameUnit::kSlots)
        return;
    // Each player's face goes out as its game starts, not when the match's
    // greeting comes: every table has it before it opens. The master sends
    // its computers' too.
    unsigned own = 0;
    for (int j = 0; j < CNetGameUnit::kSlots; ++j)
    {
        uint32_t id = 0;
        bool human = false;
        const bool local =
            m_Unit.GetOwnSlot() == j || (IsMaster() && m_Session.GetSeat(j, id, human) && !human);
        if (local)
            own |= 1u << j;
    }
    m_FaceSends.Add(m_Unit.GetGroup(), own);
    // The spectators let in before the match are sent every face before
    // they are brought up to date.
    for (const uint32_t id : m_CatchUp.GetJoinQueue())
        m_FaceSends.Add(id, CNetFaceSends::kAllSlots);
}

int CNetEngineRole::ViewSlotOfSpectator()
{
    // A spectator sees the table from the side of the player it chose to
    // watch; one that chose a player no longer seated, from the master's.
    const std::optional<uint32_t> watched = m_Session.GetWatchedPlayer();
    if (!watched)
        return m_nViewSlot;
    if (*watched == 0)
        return CGameEngine::kSlots - 1;
    for (const uint32_t id : {*watched, m_Session.GetMasterId()})
        if (const int slot = m_Unit.SlotOf(id); slot < CGameEngine::kSlots)
            return slot;
    return 0;
}

int CNetEngineRole::NetGetOwnSlot()
{
    const int slot = m_Unit.GetOwnSlot();
    if (slot < CGameEngine::kSlots)
        return slot;
    return m_pEngine && m_pEngine->NetSeats().IsSpectator() ? m_nViewSlot : 0;
}

bool CNetEngineRole::NetGetCharaOfMember(int memberId, CPdatDoc& chara, int& infoType)
{
    infoType = 0;
    return m_Session.GetPlayerChara(static_cast<uint32_t>(memberId), chara);
}

void CNetEngineRole::NetStoreSlotChara(int) {}

void CNetEngineRole::AskSlotAgain(int slot, bool human)
{
    CGameEngine& e = *m_pEngine;
    const int seat = e.Seats().PlayerToSeat(slot);
    const CTakuGame* table = e.GetTable();
    switch (e.GetSeqPhase())
    {
    case kPhaseClaimAdvice:
    case kPhaseClaimAsk:
    case kPhaseClaimReplies:
    {
        // A claim already put to the departed player: the claim round asks
        // a person again; a computer decides it in the round's wait.
        if (!human || !IsSeat(seat) || e.View().GetClaimView().option[static_cast<std::size_t>(seat)] == 0 ||
            e.GetCurActions().decided[static_cast<std::size_t>(seat)])
            break;
        const int index = e.GetSequence().GetClaimIndex();
        if (seat < index || (seat == index && e.GetSeqPhase() == kPhaseClaimAsk))
            e.GetSequence().AskClaimsAgain();
        break;
    }
    case kPhaseVsRecordReply:
        if (e.GetSequence().GetWaitSlot() != slot)
            break;
        if (human)
            // The record question goes to the new member.
            e.SetSeqPhase(kPhaseVsRecordAsk);
        else
        {
            // A computer does not answer it: the question passes on.
            e.ClearCurAction();
            e.SetSeqPhase(kPhaseVsRecordAnswer);
        }
        break;
    case kPhaseSekigimeRemotePick:
        if ((e.View().GetSekigime().nextPicker & 3) == slot)
            e.SetSeqPhase(kPhaseSekigimePicker);
        break;
    case kPhaseTurnAskRemote:
    case kPhaseTurnRemoteReply:
        if (table && table->GetTurnSeat() == seat)
            e.SetSeqPhase(kPhaseTurn);
        break;
    default:
        break;
    }
}

bool CNetEngineRole::HandSeatToComputer(uint32_t id)
{
    if (!m_pEngine || !IsMaster() || id == 0)
        return false;
    const int slot = m_Unit.SlotOf(id);
    if (slot >= CNetGameUnit::kSlots || m_pEngine->Seats().GetControl(slot) != kControlRemote)
        return false;
    CGameEngine& e = *m_pEngine;
    m_Unit.ForgetSlotWaits(slot);
    m_Unit.SetMember(slot, id, CNetGameUnit::kComputer);
    e.Seats().SetSeatComputer(slot, kControlComputer);
    // The seat-tile pick or the turn is asked again, of the computer now; a
    // claim still open is decided by the computer in the claim round.
    AskSlotAgain(slot, false);
    return true;
}

bool CNetEngineRole::SetSeatMember(uint32_t oldId, uint32_t newId, bool human)
{
    if (!m_pEngine || oldId == 0 || newId == 0)
        return false;
    const int slot = m_Unit.SlotOf(oldId);
    if (slot >= CNetGameUnit::kSlots)
        return false;
    CGameEngine& e = *m_pEngine;
    if (IsMaster())
    {
        // A question waited on from the slot is asked again, of the new
        // member. A person not yet caught up drops it; the catch-up asks it
        // again once more when the master still waits for it.
        m_Unit.ForgetSlotWaits(slot);
        AskSlotAgain(slot, human);
    }
    const bool own = newId == m_Session.GetOwnId();
    int control = CNetGameUnit::kComputer;
    if (own)
        control = CNetGameUnit::kLocal;
    else if (human)
        control = !IsMaster() && newId == m_Session.GetMasterId() ? CNetGameUnit::kRemoteMaster
                                                                  : CNetGameUnit::kRemote;
    m_Unit.SetMember(slot, newId, control);
    e.NetSeats().SetMemberId(slot, static_cast<int>(newId));
    e.Seats().SetSeatComputer(slot, own ? kControlUser : human ? kControlRemote : kControlComputer);
    // A proxy thinks by the default character from its first decision on.
    e.NetSeats().SetPlaysDefaultChara(slot, !own && !human && m_Session.IsProxyPlayer(newId));
    if (IsMaster() && e.GetTable() && IsSeat(e.Seats().PlayerToSeat(slot)))
        e.ApplyCharaParams(e.Seats().PlayerToSeat(slot));
    return true;
}

int CNetEngineRole::RefreshMembers()
{
    m_bSuspended = false;
    if (!m_pEngine)
        return 0;
    CGameEngine& e = *m_pEngine;
    struct CEntry
    {
        uint32_t id = 0;
        bool human = false;
        CPdatDoc chara;
    };
    // The session's seats are matched with the slots by member id: a slot
    // that still holds the entry's member and character is kept; every
    // other entry takes the lowest slot that matched none.
    std::array<std::string, CGameEngine::kSlots> faceNames;
    for (int j = 0; j < CGameEngine::kSlots; ++j)
        faceNames[static_cast<std::size_t>(j)] = e.GetSlotChara(j).GetFaceName();
    std::array<bool, CGameEngine::kSlots> filled{};
    std::vector<CEntry> kept;
    for (int j = 0; j < CGameEngine::kSlots; ++j)
    {
        CEntry entry;
        if (!m_Session.GetSeat(j, entry.id, entry.human) || entry.id == 0 ||
            !m_Session.GetPlayerChara(entry.id, entry.chara))
            continue;
        const int slot = m_Unit.SlotOf(entry.id);
        // A computer that plays on for a departed player keeps the seat's
        // character: the library's proxy has none of its own to show.
        if (slot < CGameEngine::kSlots && !filled[static_cast<std::size_t>(slot)] &&
            (!entry.human || entry.chara.GetCharaName() == e.GetSlotChara(slot).GetCharaName()))
        {
            filled[static_cast<std::size_t>(slot)] = true;
            continue;
        }
        kept.push_back(std::move(entry));
    }
    int taken = 0;
    for (CEntry& entry : kept)
    {
        int j = 0;
        while (j < CGameEngine::kSlots && filled[static_cast<std::size_t>(j)])
            ++j;
        if (j == CGameEngine::kSlots)
            break;
        filled[static_cast<std::size_t>(j)] = true;
        TakeSlot(j, entry.id, entry.human, entry.chara);
        taken |= 1 << j;
    }
    if (taken == 0)
        return 0;
    // A face received for a slot stays while the slot's character keeps its
    // face; a new face, or the own player's seat, shows the local one until
    // the player's own arrives.
    const int own = m_Unit.GetOwnSlot();
    for (int j = 0; j < CGameEngine::kSlots; ++j)
        if ((taken & (1 << j)) != 0 &&
            (j == own || e.GetSlotChara(j).GetFaceName() != faceNames[static_cast<std::size_t>(j)]))
            ForgetReceivedFace(j);
    e.GetHost().Faces().RebuildFacePanels();
    ShowReceivedFaces(false);
    return taken;
}

int CNetEngineRole::TakeSubstitute(uint32_t departed, uint32_t substitute, bool human)
{
    m_bSuspended = true;
    SetSeatMember(departed, substitute, human);
    return RefreshMembers();
}

void CNetEngineRole::TakeSlot(int j, uint32_t id, bool human, const CPdatDoc& chara)
{
    CGameEngine& e = *m_pEngine;
    const uint32_t own = m_Session.GetOwnId();
    const uint32_t old = m_Unit.GetMember(j);
    if (old != 0 && old != id)
        SetSeatMember(old, id, human);
    if (id == own && e.NetSeats().IsSpectator())
        TakeOwnSeat(j);
    e.GetSlotChara(j) = chara;
    e.SetNoAutoSort(j, chara.IsNoSort() ? 1 : 0);
    e.LoadSeatVoices(j);
    m_Unit.ForgetSlotWaits(j);
    // A person on a seat again is brought up to date once, and asked again
    // what the game waits for from it.
    if (IsMaster() && human && id != own)
    {
        // Whether the session granted its watch before or after the seat
        // change, it is caught up from the join queue.
        m_CatchUp.AddRejoin(id);
        m_CatchUp.OnWatchGranted(id);
    }
}

void CNetEngineRole::TakeOwnSeat(int slot)
{
    CGameEngine& e = *m_pEngine;
    std::array<int, CGameEngine::kSlots> seatOf{};
    for (int s = 0; s < CGameEngine::kSlots; ++s)
        seatOf[static_cast<std::size_t>(s)] = e.Seats().PlayerToSeat(s);
    // The unit keeps taking nothing before the master's catch-up starts.
    e.NetSeats().SetSpectator(0);
    m_Unit.SetMember(slot, m_Session.GetOwnId(), CNetGameUnit::kLocal);
    e.Seats().SetSeatComputer(slot, kControlUser);
    e.SetPlayerSlot(slot, e.GetSlotChara(slot).GetCharaName(), 1, {});
    // The own slot is shown at position 0 from now on.
    for (int pos = 0; pos < CGameEngine::kSlots; ++pos)
    {
        const int at = (slot + pos) % CGameEngine::kSlots;
        e.Seats().SetPlayerAtPos(pos, at);
        e.Seats().SetSeatAtPos(pos, seatOf[static_cast<std::size_t>(at)]);
    }
    // A player sees the others' hands and the wall face down.
    e.ShowHandsAndWallOpen(e.SeesEveryHand());
}

int CNetEngineRole::AskAgain(uint32_t id)
{
    const int slot = m_Unit.SlotOf(id);
    if (!m_pEngine || slot >= CNetGameUnit::kSlots)
        return 0;
    CGameEngine& e = *m_pEngine;
    const int seat = e.Seats().PlayerToSeat(slot);
    const CTakuGame* table = e.GetTable();
    switch (e.GetSeqPhase())
    {
    case kPhaseSekigimeRemotePick:
        if ((e.View().GetSekigime().nextPicker & 3) == slot && NetSend(NMSG_SEKIGIME_SELECT, slot, 0))
            return 1;
        break;
    case kPhaseTurnRemoteReply:
        if (table && table->GetTurnSeat() == seat && NetSend(NMSG_SELCURACT, slot, 0))
            return 1;
        break;
    case kPhaseClaimReplies:
        if (IsSeat(seat) && e.View().GetClaimView().option[static_cast<std::size_t>(seat)] != 0 &&
            NetSendAdvice(NMSG_UPDATEADVICE, seat))
            return 2;
        break;
    case kPhaseVsRecordReply:
        // The record question is put to the returning member again.
        if (e.GetSequence().GetWaitSlot() == slot)
            e.SetSeqPhase(kPhaseVsRecordAsk);
        break;
    default:
        break;
    }
    return 0;
}

bool CNetEngineRole::SendClaimChoice(uint32_t id)
{
    const int slot = m_Unit.SlotOf(id);
    if (slot >= CNetGameUnit::kSlots)
        return true;
    return NetSend(NMSG_SELNAKIACT, slot, 0);
}

// ---- table synchronisation (master)

void CNetEngineRole::NetHoldTableData(uint32_t layerFlags)
{
    if (!m_pEngine)
        return;
    m_Sync.SetHold(m_pEngine->GetSequence().IsTableDataHeld());
    m_Sync.Start(0, 0, layerFlags);
}

bool CNetEngineRole::NetSendTableData()
{
    if (!m_pEngine)
        return true;
    m_Sync.SetHold(m_pEngine->GetSequence().IsTableDataHeld());
    if (!m_Sync.IsRunning())
        return true;
    std::array<int, 4> seatAt{};
    for (int pos = 0; pos < 4; ++pos)
        seatAt[static_cast<std::size_t>(pos)] = m_pEngine->Seats().GetSeatAtPos(pos);
    const auto send = [this](uint32_t to, int code, std::span<const uint8_t> payload)
    { return to == 0 ? m_Unit.SendToAll(code, payload) : m_Unit.SendDataSub(to, code, payload); };
    return m_Sync.SendTableData(0, m_pEngine->View().GetIncomingCopy(), seatAt, kNetNoStep, send);
}

// ---- replies

void CNetEngineRole::NetTakeClaimReplies(NetClaimReplies& replies)
{
    for (std::size_t seat = 0; seat < 4; ++seat)
    {
        const int slot = replies.slot[seat];
        if (slot < 0)
            continue;
        auto reply = m_Unit.TakeReply(slot, NMSG_SELNAKIACT);
        if (!reply)
            continue;
        // An answer no claim can be counts as a pass; the table checks the rest.
        replies.answered[seat] = true;
        replies.kind[seat] = IsClaimKind(reply->first) ? reply->first : kDecidePass;
        replies.value[seat] = IsClaimKind(reply->first) ? reply->second : 0;
    }
}

void CNetEngineRole::NetSendClaimCancel() { m_Unit.SendToAll(NMSG_SELNAKICANCEL, {}); }

bool CNetEngineRole::NetCheckClaimCancel() { return m_Unit.CheckReceived(NMSG_SELNAKICANCEL); }

void CNetEngineRole::NetSendReplySekigime(int tile)
{
    m_Unit.SendReplyToServer(NMSG_SEKIGIME_SELECT, tile, 0);
}

void CNetEngineRole::NetSendReplyCurAct(int kind, int value)
{
    m_Unit.SendReplyToServer(NMSG_SELCURACT, kind, value);
}

void CNetEngineRole::NetSendReplyNakiAct(int kind, int value)
{
    m_Unit.SendReplyToServer(NMSG_SELNAKIACT, kind, value);
}

void CNetEngineRole::NetSendReplyCheckSave(int answer)
{
    m_Unit.SendReplyToServer(NMSG_CHECK_SAVE_PERSONALRESULT, answer, 0);
}

bool CNetEngineRole::IsSyncAwaited(uint32_t id)
{
    m_Unit.GiveUpOnLateSpectators();
    return m_Unit.IsSyncAwaited(id);
}

bool CNetEngineRole::SentToSpectator(uint32_t to)
{
    return IsMaster() && to != 0 && to != m_Session.GetGroupId() && to != m_Session.GetHostId() &&
           m_Unit.SlotOf(to) == CNetGameUnit::kSlots;
}

void CNetEngineRole::NetMarkRepliesPending(int slot)
{
    if (slot < 0)
        m_Unit.ExpectSync(0);
}

bool CNetEngineRole::NetIsReplyPending(int slot)
{
    if (slot < 0)
        return IsSyncAwaited(0);
    const uint32_t id = m_Unit.GetMember(slot);
    return id != 0 && (m_Unit.IsReplyAwaited(id) || m_Unit.IsSyncAwaited(id));
}

void CNetEngineRole::NetClearReplyMarks() { m_Unit.ClearSyncWaits(); }

bool CNetEngineRole::NetTakeReply(int slot, int code, int& kind, int& value)
{
    auto reply = m_Unit.TakeReply(slot, code);
    if (!reply)
        return false;
    kind = reply->first;
    value = reply->second;
    return true;
}

void CNetEngineRole::NetSendSync() { m_Unit.SendSyncToServer(); }

// ---- the per-frame receive

bool CNetEngineRole::ReadGamePacket()
{
    CWaitingPacket waiting = std::move(m_PacketsWaiting.front());
    m_PacketsWaiting.pop_front();
    if (!waiting.read && !m_Session.ReceivePacket(waiting.bytes, waiting.from))
        return false;
    const std::vector<uint8_t> packet = std::move(waiting.bytes);
    const uint32_t from = waiting.from;
    if (packet.empty())
        return false;
    auto view = ParseNetPacket(packet);
    if (view && view->command == kNetCmdHost)
    {
        OnHostPacket(from, packet);
        return true;
    }
    if (!m_Unit.OnGamePacket(from, packet) || !m_pEngine || !view)
        return true;
    if (view->code == NMSG_FACEDATA)
        TakeFaceChunk(from);
    else if (!IsMaster())
        ApplyStored(*m_pEngine, view->code);
    if (view->code == NMSG_HANCHANEND && !IsMaster())
        m_bMatchOver = true;
    return true;
}

bool CNetEngineRole::NetIsBusy()
{
    if (m_bSuspended)
        return true;
    // Faces go out beside the game, a chunk a frame, and show again on
    // panels made anew.
    m_FaceSends.Step();
    ShowReceivedFaces(true);
    if (!m_RetryPacket.empty())
    {
        if (m_Unit.SendToAll(NMSG_YAKU, m_RetryPacket))
            m_RetryPacket.clear();
        return true;
    }
    while (!m_Events.empty())
    {
        CEvent event = std::move(m_Events.front());
        m_Events.pop_front();
        // The report of a send nobody waits for (a face to a spectator)
        // takes no frame of the table's.
        if (event.code == CVCMD_GAMEPACKET_SENT && m_Unit.AllSent())
            continue;
        if (event.code == CVCMD_GAMEPACKET_SENT)
            m_Unit.OnDelivered(static_cast<uint32_t>(Get32(event.data, 8)));
        return true;
    }
    if (!m_PacketsWaiting.empty() && m_Unit.AllSent() && !m_bMatchOver && !SpectatorEventWaits())
    {
        ReadGamePacket();
        return IsMaster();
    }
    return m_Unit.AllSent() && ChangeNextAssistant();
}

bool CNetEngineRole::SpectatorEventWaits()
{
    // A spectator the match no longer waits for is sent the master's steps
    // faster than it may show them. Its table takes its events by their
    // kind, not as they came, and keeps each kind's last message only: a
    // step read before the one before it is shown would be shown out of
    // order, and the earlier step's messages lost. So it reads no further
    // than one step ahead of its table; the rest wait in the library. (The
    // players are waited for at every step and are never further ahead.)
    if (IsMaster() || !m_pEngine || !m_pEngine->NetSeats().IsSpectator())
        return false;
    for (const GuestEntry& entry : kGuestOrder)
        if (m_Unit.GetCount(entry.code) > 0)
            return true;
    return false;
}

bool CNetEngineRole::ChangeNextAssistant()
{
    if (!m_pEngine)
        return false;
    CGameEngine& e = *m_pEngine;
    const int own = m_Unit.GetOwnSlot();
    for (int slot = 0; slot < CNetGameUnit::kSlots; ++slot)
    {
        const std::size_t s = static_cast<std::size_t>(slot);
        if (!m_bAssistChanged[s])
            continue;
        // A guest keeps only its own player's assistant; the master the
        // assistants of all, whose advice it makes.
        if (!IsMaster() && slot != own)
        {
            m_bAssistChanged[s] = false;
            continue;
        }
        e.LoadSlotAssistant(slot, m_nAssistNumber[s]);
        if (IsMaster())
            e.RefreshSeat(slot);
        if (slot == own)
            e.ChangeAssistant(slot);
        else if (e.Seats().GetControl(slot) == kControlRemote &&
                 !NetSendAdvice(NMSG_CHANGEASSISTANT, e.Seats().PlayerToSeat(slot)))
            return true;
        m_bAssistChanged[s] = false;
        return true;
    }
    return false;
}

void CNetEngineRole::OnHostPacket(uint32_t from, std::span<const uint8_t> packet)
{
    auto view = ParseNetPacket(packet);
    if (!view)
        return;
    Log(2, "NET_IsBusy:recieved " + NET_GetMsgName(view->code) + "\n");
    const bool fromHost = from == m_Session.GetHostId();
    if (m_HostService && m_Session.IsHostSession() &&
        (view->code == NMSG_HOST_REQ || view->code == NMSG_PERSONAL_RESULT))
    {
        // Another master asks the lobby host while it plays: its service
        // answers as it does in the lobby.
        m_HostService(from, packet);
        return;
    }
    switch (view->code)
    {
    case NMSG_HOST_DATA_END:
        if (fromHost && view->payload.empty())
            ++m_nHostDataEnd;
        break;
    case NMSG_HOST_TIME_OUT:
        if (fromHost)
            m_bAborted = true;
        break;
    case NMSG_RULE:
    case NMSG_YAKU:
        if (fromHost && m_pEngine)
        {
            const auto msg = DecodeGameMsg(view->code, view->payload);
            if (!msg)
                break;
            if (IsMaster())
            {
                // The lobby host's rule and yaku are the match's, on the
                // master's table as on its guests': taken only while the
                // master waits for them, never into a match under way.
                if (m_bHostDataAwaited)
                    ApplyRuleOrYaku(*m_pEngine, *msg);
                break;
            }
            m_Unit.OnGamePacket(m_Session.GetMasterId(),
                                BuildNetPacket(kNetCmdGame, view->code, view->payload));
            ApplyStored(*m_pEngine, view->code);
        }
        break;
    case NMSG_PERSONAL_RESULT:
        // Recorded only by the lobby host and only from a group's master.
        if (m_Session.IsHostSession())
            if (auto result = UnpackPersonalResult(view->payload))
                m_Session.AddVsHumanRecord(*result);
        break;
    default:
        break;
    }
}

bool CNetEngineRole::NetRunWatcher()
{
    if (!m_pEngine || !IsMaster())
        return false;
    if (m_CatchUp.GetPhase() != 0)
    {
        m_CatchUp.Step();
        if (m_CatchUp.GetPhase() == 0)
            m_Unit.SetJoining(0);
        return true;
    }
    // Spectators come and go only between the table's steps.
    if (m_pEngine->GetPlaySteps().IsRunning() || m_Sync.IsRunning())
        return false;
    if (const uint32_t left = m_CatchUp.ServeQueues())
    {
        m_Unit.RemoveSpectator(left);
        return true;
    }
    if (m_CatchUp.GetPhase() == 0)
        return false;
    m_Unit.SetJoining(m_CatchUp.GetJoining());
    return true;
}

// ---- the catch-up of a joining spectator

bool CNetEngineRole::SendTo(uint32_t to, int code)
{
    const int param = code == NMSG_CHICHAGIME_FINISH ? m_nFirstDealer : 0;
    bool ok = true;
    const std::vector<uint8_t> payload = code == NMSG_DICEPOSITION ? BuildPayload(NMSG_HAIPAIKIME, -1, 0, ok)
                                                                   : BuildPayload(code, -1, param, ok);
    if (!ok)
        return false;
    return to == 0 ? m_Unit.SendToAll(code, payload) : m_Unit.SendDataSub(to, code, payload);
}

int CNetEngineRole::SendYakuChunk(int first, uint32_t to)
{
    std::vector<uint8_t> payload;
    const int n = BuildYakuChunk(m_pEngine->View().GetYakuData(), first, payload);
    if (n <= 0 || !m_Unit.SendDataSub(to, NMSG_YAKU, payload))
        return 0;
    return n;
}

bool CNetEngineRole::SendFaceChunk(int slot, bool restart, uint32_t to, bool& complete)
{
    // A face that went to the spectator when it was let in does not go again.
    if ((m_FaceSends.Delivered(to) & (1u << (slot & 3))) != 0)
    {
        complete = true;
        return true;
    }
    return SendFace(slot, restart, to, complete);
}

int CNetEngineRole::SendScoreChunk(int first, uint32_t to)
{
    const CScoreHistory& history = m_pEngine->View().GetScoreHistory();
    if (first < 0 || first >= history.GetCount())
        return 0;
    NetScoreChunk chunk;
    chunk.first = first;
    for (int i = first; i < history.GetCount() && i < first + kNetScoreEntriesPerChunk; ++i)
    {
        NetScoreEntry entry;
        entry.handCounter = history.GetHandCounter(i);
        for (int seat = 0; seat < 4; ++seat)
            entry.points[static_cast<std::size_t>(seat)] = history.GetPoints(seat, i);
        chunk.entries.push_back(entry);
    }
    // A chunk the library refuses is not sent again: the graph lacks it.
    m_Unit.SendDataSub(to, NMSG_SCOREHISTORY, PackScoreChunk(chunk));
    return static_cast<int>(chunk.entries.size());
}

int CNetEngineRole::GetProgress() { return m_pEngine->GetSequence().GetKeptNetCode(); }

bool CNetEngineRole::SendTableData(uint32_t to)
{
    std::array<int, 4> seatAt{};
    for (int pos = 0; pos < 4; ++pos)
        seatAt[static_cast<std::size_t>(pos)] = m_pEngine->Seats().GetSeatAtPos(pos);
    const auto send = [this](uint32_t id, int code, std::span<const uint8_t> payload)
    { return m_Unit.SendDataSub(id, code, payload); };
    return m_CatchUpSync.SendTableData(to, m_pEngine->View().GetIncomingCopy(), seatAt, kNetNoStep, send);
}

void CNetEngineRole::ShowJoinPopup(bool show)
{
    if (show)
        m_pEngine->GetHost().Faces().ShowSeatPopup(kNoPosition, kPopupWatcherJoining, 0);
    else
        m_pEngine->GetHost().Faces().HideSeatPopup(kNoPosition);
}

void CNetEngineRole::ForgetJoining(uint32_t id)
{
    m_Unit.ForgetJoiningSend(id);
    if (m_Unit.GetJoining() == id)
        m_Unit.SetJoining(0);
}

// ---- rule and yaku from the lobby host

bool CNetEngineRole::NetIsSetupByHost() { return !m_Session.IsHostSession() && m_Session.HostRuleUse(); }

void CNetEngineRole::NetSendHostStartRequest()
{
    Log(2, "NET_SendHostStartRequest:sending " + NET_GetMsgName(NMSG_HOST_REQ) + "\n");
    const std::vector<uint8_t> payload = PackHostRequest({m_Session.GetGroupId(), m_Session.GetOwnId()});
    const std::vector<uint8_t> packet = BuildNetPacket(kNetCmdHost, NMSG_HOST_REQ, payload);
    m_Session.SendPacket(m_Session.GetHostId(), packet);
    m_HostRequestSince = platform::TimeGetTime();
    m_bHostDataAwaited = true;
}

bool CNetEngineRole::NetCheckHostDataEnd()
{
    if (m_nHostDataEnd <= 0)
    {
        // A lobby host that never ends its data ends the master's wait as
        // its own time-out notice would.
        const uint32_t limit = m_Session.GetNoCommunicationMs();
        if (!m_bAborted && limit != 0 && platform::TimeGetTime() - m_HostRequestSince >= limit)
        {
            Log(1, "NET_CheckHostDataEnd: the lobby host's data did not come in time\n");
            m_bAborted = true;
        }
        return false;
    }
    --m_nHostDataEnd;
    m_bHostDataAwaited = false;
    return true;
}

int CNetEngineRole::NetSendYaku(int index)
{
    if (!m_pEngine)
        return 0;
    std::vector<uint8_t> payload;
    const int n = BuildYakuChunk(m_pEngine->View().GetYakuData(), index, payload);
    if (n <= 0)
        return 0;
    // A chunk the library refuses is sent again before anything else: a
    // guest without it would play by other yaku.
    if (!m_Unit.SendToAll(NMSG_YAKU, payload))
        m_RetryPacket = payload;
    return n;
}

// ---- the game sequence's messages (master)

std::array<int32_t, 4> CNetEngineRole::RoundHeader() const
{
    const CTableCopy& copy = m_pEngine->View().GetIncomingCopy();
    return {copy.round.roundIndex, copy.round.honba, copy.reachSticks, m_pEngine->Seats().GetSeatAtPos(0)};
}

std::vector<uint8_t> CNetEngineRole::SeatSnapshot(int code, int seat)
{
    NetTableMessage m;
    m.code = code;
    m.seat = seat & 3;
    const SeatCopy& s = m_pEngine->View().GetIncomingCopy().seat[static_cast<std::size_t>(m.seat)];
    m.hand = s.hand;
    m.melds = s.melds;
    m.riverSeat = m.seat;
    m.river = s.river;
    m.wall = m_pEngine->View().GetIncomingCopy().wall;
    return PackTableMessage(m);
}

std::vector<uint8_t> CNetEngineRole::BuildPayload(int code, int slot, int param, bool& ok)
{
    ok = true;
    std::optional<std::vector<uint8_t>> payload = BuildSetupPayload(code, param);
    if (!payload)
        payload = BuildTurnPayload(code, slot, param);
    if (!payload)
        payload = BuildResultPayload(code, param);
    if (payload)
        return std::move(*payload);
    if (GetNetMsgInfo(code) && GetNetMsgInfo(code)->bytes == 0)
        return {};
    ok = false;
    return {};
}

std::optional<std::vector<uint8_t>> CNetEngineRole::BuildSetupPayload(int code, int param)
{
    CGameEngine& e = *m_pEngine;
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    switch (code)
    {
    case NMSG_RULE:
    {
        NetRulePayload rule;
        rule.rule = e.View().GetRule();
        rule.name = IsPlainNetName(e.View().GetLocalRuleName()) ? e.View().GetLocalRuleName() : std::string();
        return PackRule(rule);
    }
    case NMSG_SEKIGIME:
    case NMSG_SEKIGIME_MEKURU1:
    case NMSG_SEKIGIME_MEKURU2:
    case NMSG_SEKIGIME_MEKURETA:
    case NMSG_SEKIGIME_FINISH:
        e.View().GetSekigime().Write(w);
        return out;
    case NMSG_CHICHAGIME:
    case NMSG_HAIPAIKIME:
        e.GetDice(0).Write(w);
        return out;
    case NMSG_CHICHAGIME2:
    case NMSG_HAIPAIKIME2:
        e.GetDice(1).Write(w);
        return out;
    case NMSG_CHICHAGIME_FINISH:
    {
        const NetSlotValue first{std::max(0, e.Seats().GetSeatPlayer(param & 3)), param & 3};
        return PackSlotValues(std::span<const NetSlotValue>(&first, 1));
    }
    case NMSG_KYOKUSTART:
    {
        const auto header = RoundHeader();
        return PackValues(header);
    }
    case NMSG_HAIPAIKIME_FINISH:
    {
        const CGameSequence& seq = e.GetSequence();
        const std::array<NetSlotValue, 2> values{
            NetSlotValue{std::max(0, std::min(3, e.Seats().GetPlayerAtPos(seq.GetWaremeSide() & 3))),
                         seq.GetWaremeCount()},
            NetSlotValue{std::max(0, std::min(3, e.Seats().GetPlayerAtPos(0))), seq.GetWaremeTotal()}};
        return PackSlotValues(values);
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> CNetEngineRole::BuildTurnPayload(int code, int slot, int param)
{
    CGameEngine& e = *m_pEngine;
    switch (code)
    {
    case NMSG_SELCURACT:
    {
        NetTurnChoices choices;
        if (!TurnViewToActions(e.View().GetTurnView(), choices.actions))
            choices.actions = SelectableActions{};
        NetAdviceBlock block;
        block.header = RoundHeader();
        const int seat = e.Seats().PlayerToSeat(slot);
        if (IsSeat(seat))
            block.advice = e.View().GetOwnAdvice(seat);
        choices.advice = PackAdviceBlock(block);
        return PackTurnChoices(choices);
    }
    case NMSG_SELNAKIACT:
    {
        const auto view = PackClaimView(e.View().GetClaimView());
        return std::vector<uint8_t>(view.begin(), view.end());
    }
    case NMSG_CUR_ACT_DECIDED:
    case NMSG_NAKI_ACT_DECIDED:
    {
        NetDecidedAction decided;
        decided.acting = param;
        const int seat = code == NMSG_CUR_ACT_DECIDED ? 0 : (param & 3);
        const CurActions& actions = e.GetCurActions();
        decided.action = {actions.kind[static_cast<std::size_t>(seat)],
                          actions.value[static_cast<std::size_t>(seat)],
                          actions.decided[static_cast<std::size_t>(seat)]};
        return PackDecidedAction(decided);
    }
    case NMSG_CALLACTION:
    {
        const std::array<int32_t, 2> values{param >> 16, param & 0xFFFF};
        return PackValues(values);
    }
    case NMSG_OPENKANDORA:
    case NMSG_AFTERMENKAN:
    case NMSG_AFTERMENKANRINSHAN:
    case NMSG_AFTERNAKI:
    case NMSG_AFTERNAKIKANRINSHAN:
    case NMSG_TENBOUBEGIN:
    {
        const std::array<int32_t, 1> values{param};
        return PackValues(values);
    }
    case NMSG_HAIPAIPROC:
    case NMSG_AFTERTSUMO:
    case NMSG_AFTERSUTE:
        return SeatSnapshot(code, param & 0xFFFF);
    case NMSG_AFTERSUTE2:
    {
        NetReactions reactions;
        reactions.seat = param & 3;
        for (int k = 0; k < 3; ++k)
        {
            const int other = reactions.OtherSeat(k);
            const int relative = CSeatMap::GetRelativeSeat(reactions.seat, other);
            reactions.records[static_cast<std::size_t>(k)] =
                PackPairAdvice(e.View().GetPairAdvice(other, relative < 0 ? 0 : relative));
        }
        return PackReactions(reactions);
    }
    case NMSG_AFTERREACHCALL:
    {
        NetReachCall call;
        call.acting = param;
        call.seat = param & 3;
        const SeatCopy& s = e.View().GetIncomingCopy().seat[static_cast<std::size_t>(call.seat)];
        call.riichi = s.riichi;
        call.sticks = s.sticks;
        call.reachSticks = e.View().GetIncomingCopy().reachSticks;
        return PackReachCall(call);
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> CNetEngineRole::BuildResultPayload(int code, int param)
{
    CGameEngine& e = *m_pEngine;
    switch (code)
    {
    case NMSG_AGARI:
        return std::vector<uint8_t>(e.View().GetWinResult().begin(), e.View().GetWinResult().end());
    case NMSG_HOANPAI:
        return std::vector<uint8_t>(e.View().GetDrawResult().begin(), e.View().GetDrawResult().end());
    case NMSG_PINCHUI:
        return std::vector<uint8_t>(e.View().GetAbortResult().begin(), e.View().GetAbortResult().end());
    case NMSG_HANCHANRESULT:
    {
        const auto bytes = e.View().GetMatchResult().Pack();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    case NMSG_ADVICE_DIRECTION:
    case NMSG_ADVICE_DIRECTION_1ST:
    {
        // The parameter is the display position whose seat's advice goes.
        NetAdviceDirection direction;
        const int seat = e.Seats().GetSeatAtPos(param & 3);
        direction.seat = IsSeat(seat) ? seat : 0;
        const OwnAdvice& advice = e.View().GetOwnAdvice(direction.seat);
        direction.a = advice.standing;
        direction.b = advice.plan;
        for (std::size_t i = 0; i < advice.details.size() && i < kNetAdviceDirectionMax; ++i)
            direction.list.push_back(static_cast<uint8_t>(advice.details[i]));
        return PackAdviceDirection(direction);
    }
    default:
        return std::nullopt;
    }
}

bool CNetEngineRole::NetSend(int code, int slot, int param)
{
    if (!m_pEngine || !IsNetMsgCode(code))
        return false;
    bool ok = true;
    const std::vector<uint8_t> payload = BuildPayload(code, slot, param, ok);
    if (!ok)
        return false;
    if (code == NMSG_CHICHAGIME_FINISH)
        m_nFirstDealer = param;
    const NetRoute route = GetNetMsgInfo(code)->route;
    bool sent = false;
    if (route == NetRoute::Slot)
    {
        sent = m_Unit.SendToSeat(slot, code, payload);
        if (sent && IsNetAnsweredCode(code))
            m_Unit.ExpectReply(m_Unit.GetMember(slot), code);
    }
    else
    {
        sent = m_Unit.SendToAll(code, payload);
    }
    if (sent && code == NMSG_RESULTYAKUINIT)
    {
        m_bYakuResultSending = true;
        m_nYakuList = 0;
        m_nYakuEntry = 0;
    }
    return sent;
}

bool CNetEngineRole::NetSendAdvice(int code, int seat)
{
    if (!m_pEngine || !IsSeat(seat))
        return false;
    NetAdviceBlock block;
    block.header = RoundHeader();
    block.advice = m_pEngine->View().GetOwnAdvice(seat);
    const auto bytes = PackAdviceBlock(block);
    return m_Unit.SendToSeat(m_pEngine->Seats().GetSeatPlayer(seat), code, bytes);
}

bool CNetEngineRole::NetSendFaceChunk(int pos)
{
    if (!m_pEngine)
        return true;
    // The faces went out when the game started (a guest its own player's,
    // the master its own and the computers'): the face step waits until
    // they are all sent. A player who took a seat since sends its own now.
    const int slot = m_pEngine->Seats().GetPlayerAtPos(pos);
    if (slot < 0 || slot >= CNetGameUnit::kSlots || (!IsMaster() && slot != m_Unit.GetOwnSlot()) ||
        m_pEngine->Seats().GetControl(slot) == kControlRemote)
        return true;
    m_FaceSends.Add(m_Unit.GetGroup(), 1u << slot);
    return !m_FaceSends.IsPending(m_Unit.GetGroup(), slot);
}

bool CNetEngineRole::NetFacesReady()
{
    if (!IsMaster() || platform::TimeGetTime() - m_dwFacesSince >= CNetFaceSends::kWaitMs)
        return true;
    if (m_FaceSends.IsPending(m_Unit.GetGroup()))
        return false;
    for (int slot = 0; slot < CNetGameUnit::kSlots; ++slot)
        if (!IsFaceSettled(slot))
            return false;
    return true;
}

bool CNetEngineRole::IsFaceSettled(int slot)
{
    const std::size_t s = static_cast<std::size_t>(slot & 3);
    return !m_pEngine || m_pEngine->Seats().GetControl(slot & 3) != kControlRemote || m_bFaceSettled[s] ||
           !m_ReceivedFace[s].empty();
}

bool CNetEngineRole::GetFace(int slot, std::vector<uint8_t>& picture)
{
    const std::size_t s = static_cast<std::size_t>(slot & 3);
    if (!m_ReceivedFace[s].empty())
    {
        picture = m_ReceivedFace[s];
        return true;
    }
    return m_Session.GetFacePicture(slot & 3, picture);
}

bool CNetEngineRole::SendFaceData(uint32_t to, std::span<const uint8_t> payload)
{
    return m_Unit.SendDataSub(to, NMSG_FACEDATA, payload);
}

bool CNetEngineRole::SendFace(int slot, bool restart, uint32_t to, bool& complete)
{
    complete = false;
    const std::size_t s = static_cast<std::size_t>(slot & 3);
    if (restart)
    {
        std::vector<uint8_t> picture;
        m_bFacePrepared[s] = GetFace(slot, picture);
        if (m_bFacePrepared[s])
            m_FaceOut[s].Prepare(picture);
    }
    if (!m_bFacePrepared[s])
    {
        complete = true;
        return true;
    }
    const NetFaceChunk chunk = m_FaceOut[s].NextChunk(slot & 3, complete);
    const std::vector<uint8_t> payload = PackFaceChunk(chunk);
    const bool sent =
        to == 0 ? m_Unit.SendToAll(NMSG_FACEDATA, payload) : m_Unit.SendDataSub(to, NMSG_FACEDATA, payload);
    if (!sent)
    {
        // A face with a hole would not decode: the chunk goes again.
        m_FaceOut[s].Rewind(chunk);
        complete = false;
        return false;
    }
    if (complete)
        m_bFacePrepared[s] = false;
    return true;
}

void CNetEngineRole::ForgetReceivedFace(int slot)
{
    const std::size_t s = static_cast<std::size_t>(slot);
    m_ReceivedFace[s].clear();
    m_bFaceArriving[s] = false;
}

void CNetEngineRole::ShowReceivedFaces(bool check)
{
    if (!m_pEngine)
        return;
    const int made = m_pEngine->GetHost().Faces().GetFacePanelRebuilds();
    if (check && made == m_nFacePanelsSeen)
        return;
    m_nFacePanelsSeen = made;
    for (int j = 0; j < CNetGameUnit::kSlots; ++j)
        if (!m_ReceivedFace[static_cast<std::size_t>(j)].empty())
            m_Session.ShowFacePicture(j, m_ReceivedFace[static_cast<std::size_t>(j)]);
}

void CNetEngineRole::TakeFaceChunk(uint32_t from)
{
    const NetGameMsg* msg = m_Unit.GetLast(NMSG_FACEDATA);
    const auto* chunk = msg ? std::get_if<NetFaceChunk>(&msg->payload) : nullptr;
    if (!chunk)
        return;
    const bool byMaster = from == m_Session.GetMasterId() && !IsMaster();
    if ((!byMaster && chunk->slot != m_Unit.SlotOf(from)) || chunk->slot == m_Unit.GetOwnSlot())
    {
        Log(2, "NET_IsBusy:a face chunk for another player's slot was dropped\n");
        return;
    }
    const std::size_t s = static_cast<std::size_t>(chunk->slot);
    if (!chunk->bytes.empty())
    {
        m_FaceIn[s].Receive(*chunk);
        m_bFaceArriving[s] = true;
        return;
    }
    // The end of a face, or alone the word that its machine shows none: the
    // table waits for it no more either way.
    m_bFaceSettled[s] = true;
    if (!m_bFaceArriving[s])
        return;
    m_bFaceArriving[s] = false;
    auto picture = m_FaceIn[s].Decode();
    if (!picture)
    {
        Log(2, "NET_IsBusy:a face that does not decode was dropped\n");
        return;
    }
    m_ReceivedFace[s] = *picture;
    m_FaceSends.FaceChanged(chunk->slot);
    m_Session.ShowFacePicture(chunk->slot, *picture);
}

bool CNetEngineRole::SendResultYakuChunk()
{
    const CGameEngine& e = *m_pEngine;
    const bool win = e.GetSequence().GetResultKind() == 0;
    while (m_nYakuList < 4)
    {
        const resultcopy::YakuListBytes& list =
            win ? e.View().GetWinYakuList(m_nYakuList) : e.View().GetDrawYakuList(m_nYakuList);
        const int count = std::clamp(Get32(list, 0), 0, kNetResultYakuListSize);
        if ((win && m_nYakuList > 2) || m_nYakuEntry >= count)
        {
            ++m_nYakuList;
            m_nYakuEntry = 0;
            continue;
        }
        NetResultYaku chunk;
        chunk.list = m_nYakuList;
        chunk.first = m_nYakuEntry;
        const int n = std::min(kNetResultYakuPerChunk, count - m_nYakuEntry);
        for (int i = 0; i < n; ++i)
            chunk.entries.push_back(Get32(list, 4 + 4 * static_cast<std::size_t>(m_nYakuEntry + i)));
        if (!m_Unit.SendToAll(NMSG_RESULTYAKU, PackResultYaku(chunk)))
            return false;
        m_nYakuEntry += n;
        return false;
    }
    return true;
}

bool CNetEngineRole::NetIsYakuResultDone()
{
    if (!m_pEngine || !m_bYakuResultSending)
        return true;
    if (!SendResultYakuChunk())
        return false;
    m_bYakuResultSending = false;
    return true;
}

bool CNetEngineRole::NetSaveVsHumanRecord(const VsHumanRecord& record)
{
    NetPersonalResult result;
    for (std::size_t i = 0; i < 4; ++i)
    {
        result.name[i] = record.name[i].substr(0, kNetPersonalNameField - 1);
        result.value[i] = record.result[i];
    }
    if (m_Session.IsHostSession())
        return m_Session.AddVsHumanRecord(result);
    Log(2, "NET_SendHostPersonalResult:sending " + NET_GetMsgName(NMSG_PERSONAL_RESULT) + "\n");
    const std::vector<uint8_t> payload = PackPersonalResult(result);
    if (payload.empty())
        return false;
    return m_Session.SendPacket(m_Session.GetHostId(),
                                BuildNetPacket(kNetCmdHost, NMSG_PERSONAL_RESULT, payload));
}

// ---- the guest

void CNetEngineRole::ApplyStored(CGameEngine& e, int code)
{
    const NetGameMsg* msg = m_Unit.GetLast(code);
    if (!msg)
        return;
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&msg->payload);
    const int ownSeat = e.Seats().PlayerToSeat(m_Unit.GetOwnSlot() < 4 ? m_Unit.GetOwnSlot() : 0);
    switch (code)
    {
    case NMSG_RULE:
    case NMSG_YAKU:
        ApplyRuleOrYaku(e, *msg);
        break;
    case NMSG_SCOREHISTORY:
        // The hands before a spectator came in: a history begins with the
        // first chunk, and takes the others in their order.
        if (const auto* chunk = std::get_if<NetScoreChunk>(&msg->payload))
        {
            CScoreHistory& history = e.GetScoreHistory();
            if (chunk->first == 0)
                history.Clear();
            if (chunk->first == history.GetCount())
                for (const NetScoreEntry& entry : chunk->entries)
                    history.Append(entry.handCounter, entry.points);
        }
        break;
    case NMSG_SEKIGIME:
    case NMSG_SEKIGIME_MEKURU1:
    case NMSG_SEKIGIME_MEKURU2:
    case NMSG_SEKIGIME_MEKURETA:
    case NMSG_SEKIGIME_FINISH:
        if (bytes)
        {
            platform::CByteReader in(*bytes);
            SekigimeRecord record;
            if (record.Read(in) && record.IsValid())
                e.GetSekigime() = record;
        }
        break;
    case NMSG_CHICHAGIME:
    case NMSG_CHICHAGIME2:
    case NMSG_HAIPAIKIME:
    case NMSG_HAIPAIKIME2:
        if (bytes)
        {
            platform::CByteReader in(*bytes);
            DiceRecord record;
            if (record.Read(in) && record.IsValid())
                e.GetDice(code == NMSG_CHICHAGIME || code == NMSG_HAIPAIKIME ? 0 : 1) = record;
        }
        break;
    case NMSG_CHICHAGIME_FINISH:
        if (const auto* values = std::get_if<std::vector<NetSlotValue>>(&msg->payload);
            values && !values->empty())
            e.SetFirstDealerCandidate(e.Seats().PlayerToPos(values->front().slot) & 3);
        break;
    case NMSG_HAIPAIKIME_FINISH:
        // The master names the player before whom the wall breaks: this
        // table turns that player's seat to its own position, so the dead
        // wall lies before the same seat on every table.
        if (const auto* values = std::get_if<std::vector<NetSlotValue>>(&msg->payload);
            values && values->size() == 2)
            e.GetSequence().SetWallBreakShown(e.Seats().PlayerToPos((*values)[0].slot), (*values)[0].value,
                                              (*values)[1].value);
        break;
    case NMSG_UPDATEADVICE:
    case NMSG_AFTERSUTESORT_UDASSIST:
    case NMSG_CHANGEASSISTANT:
        if (bytes && IsSeat(ownSeat))
            if (auto block = UnpackAdviceBlock(*bytes))
            {
                e.GetOwnAdviceRecord(ownSeat) = block->advice;
                // The master's advice with the new assistant: it shows now.
                if (code == NMSG_CHANGEASSISTANT && m_Unit.GetOwnSlot() < CNetGameUnit::kSlots)
                    e.ChangeAssistant(m_Unit.GetOwnSlot());
            }
        break;
    case NMSG_SELCURACT:
        if (const auto* choices = std::get_if<NetTurnChoices>(&msg->payload))
        {
            if (auto view = ActionsToTurnView(choices->actions); view && view->seat == ownSeat)
                e.SetTurnView(*view);
            if (auto block = UnpackAdviceBlock(choices->advice); block && IsSeat(ownSeat))
                e.GetOwnAdviceRecord(ownSeat) = block->advice;
        }
        break;
    case NMSG_SELNAKIACT:
        if (bytes)
            if (auto view = UnpackClaimView(*bytes))
                e.SetClaimView(*view);
        break;
    case NMSG_CUR_ACT_DECIDED:
    case NMSG_NAKI_ACT_DECIDED:
        if (const auto* decided = std::get_if<NetDecidedAction>(&msg->payload))
        {
            if (code == NMSG_CUR_ACT_DECIDED)
                e.TakeTurnDecision(Decision::FromCode(decided->action[0], decided->action[1]));
            else if (IsSeat(decided->Seat()))
                e.TakeClaimDecision(decided->Seat(),
                                    Decision::FromCode(decided->action[0], decided->action[1]));
        }
        break;
    case NMSG_AFTERSUTE2:
        if (const auto* reactions = std::get_if<NetReactions>(&msg->payload))
            for (int k = 0; k < 3; ++k)
            {
                const int other = reactions->OtherSeat(k);
                if (auto advice = UnpackPairAdvice(reactions->records[static_cast<std::size_t>(k)]))
                    e.GetPairAdviceRecord(other, (reactions->seat - other - 1 + 4) % 4) = *advice;
            }
        break;
    case NMSG_AGARI:
        if (bytes && bytes->size() == resultcopy::kWinSize)
        {
            resultcopy::WinBytes win{};
            std::copy(bytes->begin(), bytes->end(), win.begin());
            e.SetWinResult(win);
            for (int row = 0; row < 4; ++row)
                e.GetWinYakuListRecord(row) = m_ComingYaku[static_cast<std::size_t>(row)];
        }
        break;
    case NMSG_HOANPAI:
        if (bytes && bytes->size() == resultcopy::kDrawSize)
        {
            std::array<uint8_t, resultcopy::kDrawSize> draw{};
            std::copy(bytes->begin(), bytes->end(), draw.begin());
            e.SetDrawResult(draw);
            for (int seat = 0; seat < 4; ++seat)
                e.GetDrawYakuListRecord(seat) = m_ComingYaku[static_cast<std::size_t>(seat)];
        }
        break;
    case NMSG_RESULTYAKUINIT:
        for (auto& list : m_ComingYaku)
            Put32(list, 0, 0);
        break;
    case NMSG_RESULTYAKU:
        // The master's yaku lists of the result: without them the guest's
        // result dialog shows no yaku. They come before the result itself,
        // whose kind alone says whether they are a win's or a draw's. The
        // unpacker has kept the entries within the list's 255.
        if (const auto* chunk = std::get_if<NetResultYaku>(&msg->payload))
        {
            resultcopy::YakuListBytes& list = m_ComingYaku[static_cast<std::size_t>(chunk->list)];
            const int end = chunk->first + static_cast<int>(chunk->entries.size());
            for (std::size_t i = 0; i < chunk->entries.size(); ++i)
                Put32(list, 4 + 4 * (static_cast<std::size_t>(chunk->first) + i), chunk->entries[i]);
            // A chunk that came twice counts its entries once.
            Put32(list, 0, std::max(Get32(list, 0), end));
        }
        break;
    case NMSG_PINCHUI:
        if (bytes && bytes->size() == resultcopy::kAbortSize)
        {
            std::array<uint8_t, resultcopy::kAbortSize> abort{};
            std::copy(bytes->begin(), bytes->end(), abort.begin());
            e.SetAbortResult(abort);
        }
        break;
    case NMSG_HANCHANRESULT:
        if (bytes && bytes->size() == MatchResultCopy::kSize)
        {
            const MatchResultCopy result = UnpackMatchResult(*bytes);
            if (ValidMatchResult(result))
                e.SetMatchResult(result);
        }
        break;
    case NMSG_ADVICE_DIRECTION:
    case NMSG_ADVICE_DIRECTION_1ST:
        if (const auto* direction = std::get_if<NetAdviceDirection>(&msg->payload))
        {
            OwnAdvice& advice = e.GetOwnAdviceRecord(direction->seat);
            advice.standing = direction->a;
            advice.plan = direction->b;
            advice.details.assign(direction->list.begin(), direction->list.end());
        }
        break;
    default:
        break;
    }
}

int CNetEngineRole::TakeGuestEvent(const NetGuestView& view, int& param)
{
    const int ownSlot = m_Unit.GetOwnSlot() < 4 ? m_Unit.GetOwnSlot() : 0;
    const int ownSeat = view.seatOfSlot[static_cast<std::size_t>(ownSlot)];
    for (const GuestEntry& entry : kGuestOrder)
    {
        if (!m_Unit.CheckReceived(entry.code))
            continue;
        if (entry.acting)
            param = m_Unit.GetActingValue();
        switch (entry.code)
        {
        case NMSG_HANCHANSTART:
            // Every table has shown its players by now: this player's face
            // goes out before the greeting.
            m_nHeldEvent = entry.event;
            return kSeqFaceData;
        case NMSG_SELCURACT:
        case NMSG_SELNAKIACT:
            param = ownSeat;
            break;
        case NMSG_CALLACTION:
        {
            const NetGameMsg* msg = m_Unit.GetLast(NMSG_CALLACTION);
            const auto* values = msg ? std::get_if<std::vector<int32_t>>(&msg->payload) : nullptr;
            if (!values || values->size() != 2)
                return kEvNothing;
            const int kind = (*values)[0];
            param = (*values)[1];
            if (kind == kCallKan)
                return 32;
            if (kind == kCallReach)
                return 30;
            if (kind >= kCallChi && kind <= kCallMinkan)
            {
                param = (kind << 16) | (param & 0xFFFF);
                return 39;
            }
            return kEvNothing;
        }
        default:
            break;
        }
        return entry.event;
    }
    return kEvNothing;
}

int CNetEngineRole::NetPollGuest(const NetGuestView& view, CTableCopy& incoming, int& param,
                                 uint32_t& layerFlags)
{
    param = 0;
    const bool joining = view.spectator && m_Unit.GetSpectatorPhase() < 2;
    if (m_Unit.IsSyncFinished() && !joining)
    {
        const uint32_t mask = m_Unit.TakeReceivedMask();
        incoming.CopyParts(m_Unit.GetView(), mask);
        layerFlags |= mask;
        m_Unit.ClearSyncFinished();
    }
    if (m_nHeldEvent >= 0)
    {
        const int event = m_nHeldEvent;
        m_nHeldEvent = -1;
        return event;
    }
    if (m_Unit.CheckReceived(NMSG_SELNAKICANCEL))
        return kEvNothing;
    return TakeGuestEvent(view, param);
}
