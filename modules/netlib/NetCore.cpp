// The library's object: opening and closing, the session's state as every
// client and the host keep it, the exports, and the test hooks.

#include "modules/netlib/NetCore.h"

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/NetCoreShared.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace netlib
{
using namespace core;

namespace
{
// Answers a count of ids, or the id at the index the caller put in size.
uint32_t CountOrPick(bool count, const std::vector<uint32_t>& ids, CVNETMSG* msg)
{
    // The size field works both ways: a count writes it, a pick reads it as the index. With ids
    // {5, 9}, a count gives 2, index 1 puts 9 in from, and index 2 returns 0, which ends a
    // caller's loop.
    if (count)
    {
        msg->size = static_cast<uint32_t>(ids.size());
        return 1;
    }
    if (msg->size >= ids.size())
        return 0;
    msg->from = ids[msg->size];
    return 1;
}
} // namespace

// The limits and times begin at the built-in constants but are kept as members, so the setters at
// the end of the file can replace them on a running object.
CNetCore::CNetCore()
    : m_handshakeMs(kHandshakeMs), m_entryMs(kEntryMs), m_proofMs(kEntryProofMs), m_silentMs(kEntrySilentMs),
      m_firstPenaltyMs(kFirstEntryPenaltyMs), m_longestPenaltyMs(kLongestEntryPenaltyMs),
      m_lineRetryMs(kLineRetryMs), m_lineSoonestRetryMs(kLineSoonestRetryMs),
      m_maxConnections(kMaxConnections), m_maxConnectionsPerAddress(kMaxConnectionsPerAddress),
      m_masterConfirmMs(kMasterConfirmMs), m_returningStayMs(kReturningStayMs),
      m_returningPlayMs(kReturningPlayMs), m_maxReturningAddresses(kMaxReturningAddresses),
      m_budgets(kRelayBudgetBytes, kRelayRefillMs), m_matchBudgets(kMatchBudgetBytes, kMatchRefillMs),
      m_spectatorCopies(kSpectatorCopiesBytes, kMatchRefillMs), m_outputStallMs(kOutputStallMs)
{
}

CNetCore::~CNetCore() { Close(); }

void CNetCore::Log(int level, const std::string& line)
{
    // A higher level is more detail: with m_logLevel at 1, a level 2 line is dropped. An empty
    // file name turns the log off.
    if (m_logFile.empty() || level > m_logLevel)
        return;
    // Opened and closed for each line, so nothing is held between calls; when the open fails, the
    // writes do nothing and the caller is not told.
    std::ofstream out(m_logFile, std::ios::app | std::ios::binary);
    out << line;
    if (line.empty() || line.back() != '\n')
        out << '\n';
}

// Limits the log lines one player can cause: kRefusalLines within kRefusalLinesMs, counted in the
// player's own record. The window starts with a refusal, not at a fixed tick, so the summary of
// those left out appears only when a refusal arrives after the window has run out.
void CNetCore::LogRefusal(uint32_t player, const char* line)
{
    CPlayer* p = FindPlayer(player);
    // Without a player record there is nowhere to count, so the line is written without a limit.
    if (!p)
    {
        Log(1, line);
        return;
    }
    const Clock::time_point now = Clock::now();
    // A default time point means no refusal so far, and opens the first window whatever the clock
    // reads.
    if (p->refusalsAt == Clock::time_point{} ||
        now - p->refusalsAt >= std::chrono::milliseconds(kRefusalLinesMs))
    {
        // Reported before the counters below are cleared; otherwise the number left out would be
        // lost.
        if (p->refusalsUnlogged)
        {
            char summary[128];
            std::snprintf(summary, sizeof summary, "player %08x: %u more refused commands not logged\n",
                          player, p->refusalsUnlogged);
            Log(1, summary);
        }
        p->refusalsAt = now;
        p->refusalsLogged = 0;
        p->refusalsUnlogged = 0;
    }
    if (p->refusalsLogged < kRefusalLines)
    {
        ++p->refusalsLogged;
        Log(1, line);
    }
    else
        ++p->refusalsUnlogged;
}

// The host shares one budget of lines among all its connections, since a connection that was
// refused has no player record to count in. Any other role writes each line.
void CNetCore::LogConnLine(const char* line)
{
    if (m_role != Role::Host)
    {
        Log(1, line);
        return;
    }
    // A stranger opens connections as fast as it likes: a few lines a while
    // about those refused or closed, the rest counted.
    uint32_t leftOut = 0;
    const bool write = m_connLines.Take(Now(), kRefusalLines, kRefusalLinesMs, leftOut);
    // The lines left out are reported even when this line itself is not written, and come before
    // it so that the log reads in order.
    if (leftOut)
    {
        char summary[96];
        std::snprintf(summary, sizeof summary, "%u more refused or closed connections not logged\n", leftOut);
        Log(1, summary);
    }
    if (write)
        Log(1, line);
}

void CNetCore::WriteSetting(const char* section, const char* name, const std::string& value)
{
    // Open, CreateHost and Join call this with m_mutex held, so the writer must not call back into
    // a method that locks it. Some values are temporaries: a writer that wants to keep the text
    // has to copy it.
    if (m_settingWriter)
        m_settingWriter(m_settingContext, section, name, value.c_str());
}

uint32_t CNetCore::Open(CVNETMSG* msg)
{
    // A second Open is refused until Close, so the callbacks cannot change under a session. The
    // texts are copied, but the callbacks' contexts are kept as plain pointers and must outlive
    // their use.
    std::lock_guard lock(m_mutex);
    if (m_open || !msg || !msg->data)
        return 0;
    const auto* block = static_cast<const CVNET_OPEN*>(msg->data);
    m_logFile = Text(block->logFile, 4096);
    m_hostFile = Text(block->hostFile, 4096);
    m_logLevel = static_cast<int>(block->logLevel);
    m_chooser = block->chooser;
    m_chooserContext = block->chooserContext;
    m_settingWriter = block->settingWriter;
    m_settingContext = block->settingContext;
    m_waker = block->waker;
    m_wakerContext = block->wakerContext;
    // Port 0 in the block stands for the default port.
    m_requestedPort = block->port ? block->port : CVNET_DEFAULT_PORT;
    const char* env = std::getenv("TVNET_LOOPBACK_ONLY");
    // The environment can only narrow the choice: "1" forces loopback, while another value leaves
    // the block's own setting as it is.
    m_loopbackOnly = block->loopbackOnly != 0 || (env && std::strcmp(env, "1") == 0);
    m_keyFolder = Text(block->keyFolder, 4096);
    // Forgets the host met before this opening, so that PinLastHost cannot pin it now.
    m_lastHostKey = CLastHostKey();
    // The transports this library offers, listed from the first start so
    // that the connect and host dialogs can choose one before any session.
    WriteSetting("CvNet", "SPNum", "1");
    WriteSetting("CvNet", "SP1", "TCP/IP");
    // Open and in a session are separate states: m_open allows requests, while Send also needs a
    // role other than None, which CreateHost or Join sets.
    m_open = true;
    m_role = Role::None;
    return 1;
}

void CNetCore::Close()
{
    // Stopped before the lock is taken, as LeaveSession does too: waiting with the mutex held
    // would hang if the thread needed it to finish.
    StopThread();
    std::lock_guard lock(m_mutex);
    DropSession();
    // DropSession leaves the notes alone, because LeaveSession has a last one to deliver; here
    // nobody will read them any more.
    m_notes.clear();
    // Cleared under the lock, so that a later PushNote cannot call into an owner that may be gone.
    m_waker = nullptr;
    m_wakerContext = nullptr;
    m_open = false;
}

// Returns the object to the state of no session but keeps what Open set. The callers hold the
// mutex and have stopped the thread, so nothing else is using the sockets closed here. m_nextId is
// not reset here.
void CNetCore::DropSession()
{
    for (CConn& c : m_conns)
        if (c.fd >= 0)
            close(c.fd);
    m_conns.clear();
    if (m_listenFd >= 0)
        close(m_listenFd);
    if (m_udpFd >= 0)
        close(m_udpFd);
    // Marks both as closed. Close may run after LeaveSession has already been here, and closing
    // the same number twice could hit a descriptor opened since.
    m_listenFd = m_udpFd = -1;
    m_port = 0;
    m_identity.reset();
    m_players.clear();
    m_groups.clear();
    m_playerOrder.clear();
    m_groupOrder.clear();
    m_userData.clear();
    m_pendingRecv.clear();
    m_watchAsks.clear();
    m_watchAsksByAddress.clear();
    m_lapsesByAddress.clear();
    m_cancelsByAddress.clear();
    m_packets.clear();
    m_choosing.clear();
    m_noNewGames = false;
    m_role = Role::None;
    // Zero means none for these ids: AddLocalPlayer makes the computer players' group when
    // m_compGroup is 0, and SendGroupCommand falls back to m_hostId when m_ownId is 0.
    m_ownId = m_hostId = m_hostGroup = m_compGroup = 0;
}

std::string CNetCore::LastStatusText() const
{
    std::lock_guard lock(m_mutex);
    return m_statusText;
}

// Send and LeaveSession reach this with m_mutex held, so the waker may only signal: calling
// Progress or Recv from inside it would lock the same mutex again and hang.
void CNetCore::PushNote(CNote note)
{
    m_notes.push_back(std::move(note));
    // Every packet comes with a notification: one signal covers both.
    if (m_waker)
        m_waker(m_wakerContext);
}

void CNetCore::PushCommandNote(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase,
                               uint32_t result)
{
    // What a remote player's command hands the host's own session costs it
    // as a message to one more receiver.
    m_chargeBytes += m_chargeAddress ? block.size() : 0;
    CNote note;
    // The code is read from the block's first four bytes rather than passed beside it, so the note
    // and its block cannot disagree.
    note.code = Get32(block, 0);
    note.from = from;
    note.to = to;
    note.phase = phase;
    note.result = result;
    if (note.code == CVCMD_GAMEPACKET || note.code == CVCMD_HOSTPACKET)
    {
        // The packet waits for Recv; the notification only says it is there.
        CNote packet = note;
        // The copy has to come before the move below empties the block. A 300-byte packet gives a
        // 28-byte note for Progress and the full 300 bytes for Recv; one shorter than 28 is copied
        // whole.
        note.block.assign(block.begin(), block.begin() + std::min<std::size_t>(block.size(), 28));
        packet.block = std::move(block);
        // Queued before PushNote signals, so a caller woken by the note finds the packet waiting.
        m_packets.push_back(std::move(packet));
    }
    else
    {
        note.block = std::move(block);
    }
    PushNote(std::move(note));
}

// The host's own id is tested first because CreateHost takes it from the counter without making a
// player record for it.
bool CNetCore::IsLocalPlayer(uint32_t id) const
{
    if (m_role == Role::Host && id == m_hostId)
        return true;
    auto it = m_players.find(id);
    return it != m_players.end() && it->second.local;
}

// The host speaks for several ids, its own player and the computer players, so a local sender is
// kept and any other id becomes the host's. A client has one identity, and what its caller put in
// from is ignored.
uint32_t CNetCore::LocalSender(uint32_t from) const
{
    if (m_role == Role::Host)
        return IsLocalPlayer(from) ? from : m_hostId;
    return m_ownId;
}

// Unlike m_players[id], this creates no record for an unknown id. The pointer is good only until
// the player is erased, as a DelPlayer event does.
CNetCore::CPlayer* CNetCore::FindPlayer(uint32_t id)
{
    auto it = m_players.find(id);
    return it == m_players.end() ? nullptr : &it->second;
}

CNetCore::CGroup* CNetCore::FindGroup(uint32_t id)
{
    auto it = m_groups.find(id);
    return it == m_groups.end() ? nullptr : &it->second;
}

// Looks among the members only, so a spectator is not in the group by this test.
CNetCore::CGroup* CNetCore::GameGroupOf(uint32_t player)
{
    for (auto& [id, g] : m_groups)
        if (g.data[1] == kGroupKindGame &&
            std::find(g.members.begin(), g.members.end(), player) != g.members.end())
        {
            // For a computer player the search goes on and ends in null even while it sits in a
            // game; null therefore does not prove that it is free. An id without a record is
            // treated like a human.
            CPlayer* p = FindPlayer(player);
            // Computer players may sit in several groups; a human in one.
            if (!p || p->data[1] == kTypeHuman)
                return &g;
        }
    return nullptr;
}

// ---- session state ---------------------------------------------------------

void CNetCore::ApplyEvent(const CWireMsg& ev, bool notify)
{
    // The switch first changes the state, then fills this note. Join replays the state it was sent
    // with notify false, so the game is not told of each step; ClientReceive passes true.
    CNote note;
    note.to = m_ownId;
    switch (ev.event)
    {
    case EventKind::AddPlayer:
    case EventKind::SetPlayerData:
    {
        CPlayer& p = m_players[ev.a];
        // The lookup above creates a missing record, whose id is still 0. This must be read before
        // the id is set, or the player would never enter m_playerOrder. A repeated add overwrites
        // the record without listing it twice.
        const bool added = p.id == 0;
        p.id = ev.a;
        // A change of data carries no new name here: the name and comment of the first add stay.
        if (ev.event == EventKind::AddPlayer)
        {
            p.name = ev.name;
            p.comment = ev.comment;
        }
        // Cleared first, so that a shorter block leaves no tail of the old data behind; a longer
        // one is cut to the record's size.
        std::fill(p.data.begin(), p.data.end(), 0);
        std::copy_n(ev.data.begin(), std::min(ev.data.size(), p.data.size()), p.data.begin());
        if (added)
            m_playerOrder.push_back(ev.a);
        note.code = ev.event == EventKind::AddPlayer ? CVCMD_ADDPLAYER : CVCMD_SETPLAYERDATA;
        // On the host an add goes to the host's id, since m_ownId is still 0 while AddLocalPlayer
        // is making the own player.
        note.to = ev.event == EventKind::AddPlayer && m_role == Role::Host ? m_hostId : m_ownId;
        // The block takes the exact size of CVNET_PLAYERNOTE, by which Progress recognises it. Its
        // pointer stays null here, because the bytes are still to be copied to the caller's
        // buffer.
        note.block.assign(sizeof(CVNET_PLAYERNOTE), 0);
        Put32(note.block, 0, note.code);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        std::memcpy(note.block.data() + offsetof(CVNET_PLAYERNOTE, data), p.data.data(), p.data.size());
        break;
    }
    case EventKind::DelPlayer:
        // The id is taken out of each group's members and spectators along with the record, so
        // that neither list names a player who is gone. For an unknown id nothing changes, yet the
        // note is still made.
        for (auto& [gid, g] : m_groups)
        {
            g.members.erase(std::remove(g.members.begin(), g.members.end(), ev.a), g.members.end());
            g.spectators.erase(ev.a);
        }
        m_players.erase(ev.a);
        m_userData.erase(ev.a);
        m_playerOrder.erase(std::remove(m_playerOrder.begin(), m_playerOrder.end(), ev.a),
                            m_playerOrder.end());
        note.code = CVCMD_DELPLAYER;
        note.block = Block(CVCMD_DELPLAYER, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        break;
    case EventKind::AddGroup:
    {
        CGroup& g = m_groups[ev.a];
        // Id 0 marks a group just created by the lookup; a repeated add updates the group but does
        // not list it a second time.
        if (g.id == 0)
            m_groupOrder.push_back(ev.a);
        g.id = ev.a;
        g.name = ev.name;
        g.comment = ev.comment;
        std::copy_n(ev.data.begin(), std::min(ev.data.size(), g.data.size()), g.data.begin());
        g.master = ev.b;
        note.code = CVCMD_ADDGROUP;
        note.block = Block(CVCMD_ADDGROUP, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        break;
    }
    case EventKind::DelGroup:
        // Only the group goes: its members keep their player records, and GameGroupOf no longer
        // finds them in it.
        m_groups.erase(ev.a);
        m_groupOrder.erase(std::remove(m_groupOrder.begin(), m_groupOrder.end(), ev.a), m_groupOrder.end());
        note.code = CVCMD_DELGROUP;
        note.block = Block(CVCMD_DELGROUP, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        break;
    case EventKind::AddMember:
        // A member already there is not added again, which keeps the member count and the index
        // lookups right. An unknown group is left uncreated, though the note still goes out.
        if (CGroup* g = FindGroup(ev.b))
            if (std::find(g->members.begin(), g->members.end(), ev.a) == g->members.end())
                g->members.push_back(ev.a);
        note.code = CVCMD_ADDMEMBER;
        note.block = Block(CVCMD_ADDMEMBER, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        Put32(note.block, cvblock::Note::kGroup, ev.b);
        break;
    case EventKind::DelMember:
        if (CGroup* g = FindGroup(ev.b))
            g->members.erase(std::remove(g->members.begin(), g->members.end(), ev.a), g->members.end());
        note.code = CVCMD_DELMEMBER;
        // The reason travels twice, as the note's phase and inside the block, so it can be read
        // from either.
        note.phase = ev.c;
        note.block = Block(CVCMD_DELMEMBER, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        Put32(note.block, cvblock::Note::kGroup, ev.b);
        Put32(note.block, cvblock::Note::kReason, ev.c);
        break;
    }
    if (notify)
        PushNote(std::move(note));
}

// On the host a remote player stays out of the lists and the opponent choice until CVATTR_ADMIT
// sets admitted. A client lists whoever it was told of, since ApplyEvent does not set that flag.
bool CNetCore::Listed(const CPlayer& p) const { return m_role != Role::Host || p.local || p.admitted; }

// ---- the exports -------------------------------------------------------------

uint32_t CNetCore::Send(CVNETMSG* msg)
{
    // The first four bytes of the block are the command's code, so anything shorter cannot be a
    // command.
    if (!msg || !msg->data || msg->size < 4)
        return 0;
    std::unique_lock lock(m_mutex);
    if (!m_open || m_role == Role::None)
    {
        msg->result = CVERR_NOTINIT;
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(msg->data);
    uint32_t code = 0;
    std::memcpy(&code, bytes, 4);
    if (code == CVCMD_MASTER)
    {
        // The opponent choice runs here, on the caller's thread, like a
        // modal dialog of the library.
        auto* req = static_cast<CVNET_MASTER*>(msg->data);
        const uint32_t self = m_role == Role::Host ? LocalSender(msg->from) : m_ownId;
        // A player already in a game group gets answer 7 at once, and the chooser is not opened.
        if (GameGroupOf(self))
        {
            req->answer = 7;
            return 1;
        }
        // The host takes one choice at a time: while an earlier one is still in m_choosing, the
        // caller gets answer 1. A client does not make this test here.
        if (!m_choosing.empty() && m_role == Role::Host)
        {
            req->answer = 1;
            return 1;
        }
        std::vector<CVNET_CANDIDATE> candidates;
        for (uint32_t id : m_playerOrder)
        {
            const CPlayer& p = m_players[id];
            // Left out are the asker, players not yet admitted on the host, and kinds other than
            // human and computer.
            if (id == self || !Listed(p) || (p.data[1] != kTypeHuman && p.data[1] != kTypeComputer))
                continue;
            // A human in a game cannot be asked again; a computer player can, as it may sit in
            // several groups.
            if (p.data[1] == kTypeHuman && GameGroupOf(id))
                continue;
            CVNET_CANDIDATE c{};
            c.id = id;
            c.type = p.data[1];
            std::snprintf(c.name, sizeof c.name, "%s", p.name.c_str());
            candidates.push_back(c);
        }
        // Answer 0 says that the request was taken. How the choice ends is reported later, by a
        // note or by the host.
        req->answer = 0;
        uint32_t chosen[kSeats] = {};
        uint32_t chosenCount = 0;
        // Stays in force when no chooser was given: being other than 3, it ends in the cancelled
        // or timed-out answer below instead of a game.
        uint32_t verdict = 4;
        if (m_chooser)
        {
            // The choice may take long, so the lock is released for the network thread and other
            // calls. Players and groups can change meanwhile: no reference taken before may be
            // used after. The candidates are copies, and the asker is kept as an id.
            lock.unlock();
            verdict = m_chooser(m_chooserContext, candidates.data(), static_cast<uint32_t>(candidates.size()),
                                chosen, &chosenCount);
            lock.lock();
        }
        // The chooser's count is not taken as it stands: the array has kSeats slots, and one fewer
        // than that may be used.
        chosenCount = std::min<uint32_t>(chosenCount, kSeats - 1);
        // Only verdict 3 goes on to a game; the rest end here with a note to the asker.
        if (verdict != 3)
        {
            // The block stops where the list of players would begin, since nobody was chosen.
            std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kPlayers.at);
            Put32(res, cvblock::MasterRes::kAnswer,
                  verdict == cvblock::kMasterTimedOut ? cvblock::kMasterTimedOut : cvblock::kMasterCancelled);
            // The library's answer, as every answer to a master request.
            PushCommandNote(m_hostId, self, res);
            return 1;
        }
        using cvblock::LibMaster;
        // The index one past the last slot gives the end of the list, so the block has the same
        // full size however many were chosen; kCount tells how many slots hold an id.
        std::vector<uint8_t> flat = Block(kLibMaster, LibMaster::kChosen[LibMaster::kChosen.count].at);
        Put32(flat, LibMaster::kCount, chosenCount);
        for (uint32_t i = 0; i < chosenCount; ++i)
            Put32(flat, LibMaster::kChosen[i], chosen[i]);
        // The host handles its own request directly, with exactly the ids chosen. A client sends
        // the fixed-size block for the host to handle.
        if (m_role == Role::Host)
            HostMaster(self, std::vector<uint32_t>(chosen, chosen + chosenCount));
        else
        {
            CWireMsg w;
            w.type = WireType::Command;
            w.b = 0;
            w.data = flat;
            SendWireTo(m_hostId, w);
        }
        Wake();
        return 1;
    }
    // Tested after the opponent choice, whose block is answered here and not sent on, and before
    // the copy, so an oversized block costs no memory.
    if (msg->size > kMaxWireBlock)
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    std::vector<uint8_t> block(bytes, bytes + msg->size);
    // The answer to a continue request is 37 (counted; the group goes on
    // when every human member has asked), to a break-up 39.
    if (code == CVCMD_CONTINUE || code == CVCMD_BREAKUP)
    {
        Put32(block, 0, code);
        std::memcpy(msg->data, block.data(), 4);
    }
    if (code == CVCMD_WATCH)
    {
        const uint32_t self = m_role == Role::Host ? LocalSender(msg->from) : m_ownId;
        // Refused on the spot, without asking the host, but only for the master of a game group;
        // another member's request goes on like any command.
        if (CGroup* g = GameGroupOf(self); g && g->master == self)
        {
            constexpr std::size_t kStatusAt = cvblock::Watch::kStatus.at;
            Put32(block, kStatusAt, cvblock::Watch::kWatchNotAllowed);
            std::memcpy(static_cast<uint8_t*>(msg->data) + kStatusAt, block.data() + kStatusAt, 4);
            return 1;
        }
    }
    uint32_t ok = 1;
    // On the host ok stays 1, so only a client without a live connection makes Send fail from here
    // on.
    if (m_role == Role::Host)
        HostRoute(LocalSender(msg->from), msg->to, std::move(block), msg->phase);
    else
        ok = ClientSend(msg);
    Wake();
    msg->result = ok ? 0 : CVERR_NOCONNECTION;
    return ok;
}

// Runs under the lock taken by Send, which has also checked the block's size. The sender is
// written as the own id, whatever the caller put in from.
uint32_t CNetCore::ClientSend(CVNETMSG* msg)
{
    const auto* bytes = static_cast<const uint8_t*>(msg->data);
    CWireMsg w;
    w.type = WireType::Command;
    w.a = m_ownId;
    w.b = msg->to;
    w.c = msg->phase;
    w.data.assign(bytes, bytes + msg->size);
    const uint32_t code = Get32(w.data, 0);
    if (code == CVCMD_SENDUD)
    {
        // The record that travels is the one written for the own id.
        w.data.resize(44);
        // The caller's block has just been cut or zero-filled to a 44-byte head, and the stored
        // record follows it: 300 bytes kept by WriteUserData make a block of 344. With nothing
        // stored, the head goes alone.
        auto it = m_userData.find(m_ownId);
        if (it != m_userData.end())
            w.data.insert(w.data.end(), it->second.begin(), it->second.end());
    }
    if (m_conns.empty() || !m_conns[0].live)
        return 0;
    SendWire(m_conns[0], w);
    return 1;
}

// Takes the oldest packet that PushCommandNote set aside. The packet leaves the queue even when
// the buffer was too small: with room for 100 bytes, a 300-byte packet gives its first 100 and the
// rest is gone.
uint32_t CNetCore::Recv(CVNETMSG* msg)
{
    if (!msg || !msg->data)
        return 0;
    std::lock_guard lock(m_mutex);
    if (m_packets.empty())
    {
        msg->result = CVERR_NOMESSAGE;
        return 0;
    }
    CNote& p = m_packets.front();
    const std::size_t n = std::min<std::size_t>(p.block.size(), msg->size);
    std::memcpy(msg->data, p.block.data(), n);
    msg->size = static_cast<uint32_t>(n);
    msg->from = p.from;
    msg->to = p.to;
    // Reported as 1 for each packet; the phase it was queued with is passed on only by its note in
    // Progress.
    msg->phase = 1;
    m_packets.pop_front();
    return 1;
}

// Hands out one note a call, oldest first, and returns its code; 0 means that none is waiting. The
// size field is the room on entry and the bytes written on return, and a longer note is cut to
// that room.
uint32_t CNetCore::Progress(CVNETMSG* msg)
{
    if (!msg || !msg->data)
        return 0;
    std::lock_guard lock(m_mutex);
    if (m_notes.empty())
        return 0;
    CNote note = std::move(m_notes.front());
    m_notes.pop_front();
    if (note.block.size() > msg->size)
        note.block.resize(msg->size);
    if (!note.block.empty())
        std::memcpy(msg->data, note.block.data(), note.block.size());
    // Only now is the final address of the data known: the pointer is set to the copy inside the
    // caller's own buffer, and is good as long as that buffer is left alone. A note that was cut
    // gets no pointer.
    if ((note.code == CVCMD_ADDPLAYER || note.code == CVCMD_SETPLAYERDATA) &&
        note.block.size() == sizeof(CVNET_PLAYERNOTE))
    {
        auto* pn = static_cast<CVNET_PLAYERNOTE*>(msg->data);
        pn->playerData = pn->data;
    }
    msg->size = static_cast<uint32_t>(note.block.size());
    msg->from = note.from;
    msg->to = note.to;
    msg->result = note.result;
    msg->phase = note.phase;
    return note.code;
}

uint32_t CNetCore::Request(uint32_t code, CVNETMSG* msg)
{
    if (!msg)
        return 0;
    // Must come before the lock: Join takes the mutex itself and releases it while it searches and
    // connects, so locking here first would hang.
    if (code == CVREQ_JOIN)
        return Join(msg);
    std::unique_lock lock(m_mutex);
    if (!m_open)
    {
        msg->result = CVERR_NOTINIT;
        return 0;
    }
    // The handlers below run under this lock. CreateHost and LeaveSession are given the lock
    // itself because they must release it around starting or stopping the thread.
    switch (code)
    {
    case CVREQ_CREATE:
        return CreateHost(lock, msg);
    case CVREQ_OWNPLAYER:
    case CVREQ_COMPPLAYER:
        return AddLocalPlayer(code, msg);
    case CVREQ_LEAVE:
        return LeaveSession(lock);
    case CVREQ_LEAVEGROUP:
        return LeaveGroup(msg);
    default:
        msg->result = CVERR_FATAL;
        return 0;
    }
}

bool CNetCore::OpenListeners()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Lets a new session bind the port while closed connections of the last one still linger in
    // the system.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_requestedPort));
    addr.sin_addr.s_addr = htonl(m_loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    // Both sockets are checked here in one place; the option set above on a failed one has no
    // effect.
    if (fd < 0 || udp < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, kListenBacklog) != 0)
    {
        if (fd >= 0)
            close(fd);
        if (udp >= 0)
            close(udp);
        return false;
    }
    socklen_t len = sizeof addr;
    // Reads back the address really bound. It fills addr as well, which the UDP socket is bound to
    // next, so both use the same number.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // The probe answer shares the TCP port's number; no answers when it is taken.
    if (bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        // Not a failure of the session: the host just does not answer searches, and clients can
        // still join by name.
        close(udp);
        m_udpFd = -1;
    }
    else
    {
        m_udpFd = udp;
        SetNonBlocking(udp);
    }
    SetNonBlocking(fd);
    m_listenFd = fd;
    return true;
}

uint32_t CNetCore::CreateHost(std::unique_lock<std::mutex>& lock, CVNETMSG* msg)
{
    if (m_role != Role::None)
    {
        msg->result = CVERR_INITTWICE;
        return 0;
    }
    auto* host = static_cast<CVNET_HOST*>(msg->data);
    if (!host || msg->size < sizeof(CVNET_HOST))
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    // The identity comes before the sockets, so the port is not opened by a host that has no key
    // to prove itself with.
    if (!LoadIdentity())
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    if (!OpenListeners())
    {
        // Undoes the step before, leaving the object as it was, so that the request can be made
        // again.
        m_identity.reset();
        msg->result = CVERR_NOCONNECTION;
        return 0;
    }
    m_role = Role::Host;
    m_noComMs = std::max<uint32_t>(host->noComTime, 200);
    m_searchMs = host->searchTime;
    // Kept between 1 and 65535: a request for 0 gives 1, and one for 100000 gives 65535.
    m_maxPlayers = std::min<uint32_t>(std::max<uint32_t>(host->maxPlayers, 1), 65535);
    m_hostId = m_nextId++;
    m_hostGroup =
        HostAddGroup(Text(host->groupName), Text(host->groupComment),
                     host->groupInfo && host->groupInfoSize >= kWireGroupData ? host->groupInfo : nullptr);
    // The caller's block gets the new group's id in bytes 4 to 7, lowest byte first: 0x01020304 is
    // stored as 04 03 02 01. Eight bytes of room are enough, even when the block was too short to
    // be used as group data above.
    if (host->groupInfo && host->groupInfoSize >= 8)
        for (int i = 0; i < 4; ++i)
            host->groupInfo[4 + i] = static_cast<uint8_t>(m_hostGroup >> (8 * i));
    msg->from = m_hostId;
    if (!m_hostFile.empty())
    {
        // Replaced whole, never written through a link: the session and the
        // peers on this machine read the port from it.
        const std::string line = "port=" + std::to_string(m_port.load()) + "\n";
        // A port file that cannot be written is only logged; the session starts all the same.
        std::string error;
        if (!platform::ReplaceFileContents(
                m_hostFile, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()), &error))
            Log(1, error);
    }
    WriteSetting("CvNet", "SPNum", "1");
    WriteSetting("CvNet", "SP1", "TCP/IP");
    // The state is complete before the lock is released, and the thread starts only then, in the
    // same order as at the end of Join.
    lock.unlock();
    StartThread();
    return 1;
}

uint32_t CNetCore::AddLocalPlayer(uint32_t code, CVNETMSG* msg)
{
    if (m_role != Role::Host || !msg->data)
    {
        msg->result = CVERR_NOTINIT;
        return 0;
    }
    // Remote players still proving their entry are not counted, so they do not keep a local player
    // out.
    if (AdmittedPlayers() >= m_maxPlayers)
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    if (code == CVREQ_OWNPLAYER)
    {
        auto* own = static_cast<CVNET_JOIN*>(msg->data);
        if (!own->playerData || own->playerDataSize < kWirePlayerData)
            return 0;
        // Connection -1 marks a player without a socket, which CVATTR_PLAYERADDRESS and
        // ReadChannelBinding test for.
        m_ownId = HostAddPlayer(Text(own->name, 20), Text(own->comment, 52), own->playerData, -1, true,
                                m_hostGroup);
        msg->from = m_ownId;
        return 1;
    }
    auto* comp = static_cast<CVNET_COMPPLAYER*>(msg->data);
    if (!comp->playerData || comp->playerDataSize < kWirePlayerData)
        return 0;
    // The first computer player brings the group into being; later ones join it, and the group
    // name and data in their requests are not used.
    if (!m_compGroup)
        m_compGroup = HostAddGroup(Text(comp->groupName), Text(comp->groupComment),
                                   comp->groupInfo && comp->groupInfoSize >= kWireGroupData ? comp->groupInfo
                                                                                            : nullptr);
    msg->from =
        HostAddPlayer(Text(comp->name, 20), Text(comp->comment, 52), comp->playerData, -1, true, m_compGroup);
    Wake();
    return 1;
}

uint32_t CNetCore::LeaveSession(std::unique_lock<std::mutex>& lock)
{
    CWireMsg bye;
    bye.type = WireType::Bye;
    // The code tells the receiver that the whole session ends; a client leaving sends 0.
    bye.a = m_role == Role::Host ? CVCMD_HOSTENDED : 0;
    for (CConn& c : m_conns)
        if (c.live)
            SendWire(c, bye);
    // Each connection gets its own limit of 200 ms under the lock, so five peers that take nothing
    // can hold this call for a second.
    for (CConn& c : m_conns)
        if (c.fd >= 0)
        {
            // Written here once; the thread must not write the same bytes again.
            SealOut(c, true);
            // Starts at outAt, because the bytes before it have already gone out and sending them
            // again would spoil the stream.
            WriteAll(c.fd, c.out.data() + c.outAt, c.Pending(),
                     Clock::now() + std::chrono::milliseconds(200));
            c.out.clear();
            c.outAt = 0;
        }
    // Released while the thread stops and taken again before the sockets are closed.
    lock.unlock();
    StopThread();
    lock.lock();
    DropSession();
    CNote note;
    note.code = CVCMD_DISCONNECTED;
    note.block = Block(CVCMD_DISCONNECTED, 24);
    // Notes of the ended session are thrown away, so the next one the caller reads is the
    // disconnect. m_open stays set, and a new session can be made or joined.
    m_notes.clear();
    PushNote(std::move(note));
    return 1;
}

// The host acts on the command at once; a client only asks. The return value is 1 in either case
// and does not say that the group was left.
uint32_t CNetCore::LeaveGroup(CVNETMSG* msg)
{
    std::vector<uint8_t> block = Block(kLibLeaveGroup, 24);
    if (m_role == Role::Host)
        HostLibraryCommand(LocalSender(msg->from), 0, block, 0);
    else if (SendLibraryCommand(block))
        Wake();
    return 1;
}

// False only when there is no connection entry. True says that the message was given to SendWire,
// not that the host carried it out.
bool CNetCore::SendLibraryCommand(const std::vector<uint8_t>& block)
{
    if (m_conns.empty())
        return false;
    CWireMsg w;
    w.type = WireType::Command;
    w.data = block;
    SendWire(m_conns[0], w);
    return true;
}

uint32_t CNetCore::Attribute(uint32_t code, CVNETMSG* msg)
{
    if (!msg)
        return 0;
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return 0;
    auto* out = static_cast<uint8_t*>(msg->data);
    switch (code)
    {
    case CVATTR_PLAYERNAME:
    case CVATTR_GROUPNAME:
        return ReadName(code, msg, out);
    case CVATTR_PLAYERDATA:
    {
        const CPlayer* p = FindPlayer(msg->from);
        if (!p || !out || msg->size < kWirePlayerData)
        {
            msg->result = CVERR_FATAL;
            return 0;
        }
        std::memcpy(out, p->data.data(), kWirePlayerData);
        return 1;
    }
    case CVATTR_SETPLAYERDATA:
        return SetPlayerData(msg, out);
    case CVATTR_GROUPDATA:
    {
        const CGroup* g = FindGroup(msg->from);
        if (!g || !out || msg->size < kWireGroupData)
            return 0;
        std::memcpy(out, g->data.data(), kWireGroupData);
        return 1;
    }
    // The lists name only the players whose entry is proven.
    case CVATTR_PLAYERCOUNT:
    case CVATTR_PLAYERAT:
    {
        // Built anew on each call, in the order the players came. An index stays good only while
        // nobody joins, leaves or is admitted, so a caller should be ready for a pick to return 0
        // after a count.
        std::vector<uint32_t> listed;
        for (uint32_t id : m_playerOrder)
            if (Listed(m_players[id]))
                listed.push_back(id);
        return CountOrPick(code == CVATTR_PLAYERCOUNT, listed, msg);
    }
    case CVATTR_KINDPLAYERCOUNT:
        msg->size = static_cast<uint32_t>(std::count_if(
            m_playerOrder.begin(), m_playerOrder.end(),
            [&](uint32_t id) { return Listed(m_players[id]) && m_players[id].data[1] == msg->phase; }));
        return 1;
    case CVATTR_GROUPCOUNT:
    case CVATTR_GROUPAT:
    {
        std::vector<uint32_t> kind;
        for (uint32_t id : m_groupOrder)
            if (m_groups[id].data[1] == msg->phase)
                kind.push_back(id);
        return CountOrPick(code == CVATTR_GROUPCOUNT, kind, msg);
    }
    case CVATTR_MEMBERCOUNT:
    case CVATTR_MEMBERAT:
    {
        const CGroup* g = FindGroup(msg->to);
        if (!g)
            return 0;
        // Here the group is named in to and the wanted kind in phase, with 0 for all kinds.
        // Members without a player record are passed over, so the count can be lower than the
        // group's own list.
        std::vector<uint32_t> members;
        for (uint32_t m : g->members)
            if (const CPlayer* p = FindPlayer(m);
                p && Listed(*p) && (msg->phase == 0 || p->data[1] == msg->phase))
                members.push_back(m);
        return CountOrPick(code == CVATTR_MEMBERCOUNT, members, msg);
    }
    case CVATTR_READUSERDATA:
        return ReadUserData(msg, out);
    case CVATTR_WRITEUSERDATA:
        return WriteUserData(msg, out);
    case CVATTR_PLAYERGROUP:
    {
        // Without a game group the answer is a waiting place: the computer players' group for a
        // computer player, the host's group for the rest, unknown ids included. A computer player
        // in a game still gets the first, as GameGroupOf does not report it.
        if (const CGroup* g = GameGroupOf(msg->from))
            msg->to = g->id;
        else
        {
            const CPlayer* p = FindPlayer(msg->from);
            msg->to = p && p->data[1] == kTypeComputer ? m_compGroup : m_hostGroup;
        }
        return 1;
    }
    case CVATTR_SESSIONFLAG:
        return 1;
    case CVATTR_STATUSTEXT:
    case CVATTR_MESSAGEBOX:
    case CVATTR_LOGLINE:
    {
        const std::string text = out ? Text(reinterpret_cast<const char*>(out), 4096) : std::string();
        if (code == CVATTR_LOGLINE)
            Log(static_cast<int>(msg->phase), text);
        else
        {
            // Kept for LastStatusText; a message without data sets it to empty text.
            m_statusText = text;
            Log(1, text);
        }
        return 1;
    }
    case CVATTR_REMOVEMEMBER:
    case CVATTR_DELETEGROUP:
        return SendGroupCommand(code, msg);
    case CVATTR_HOSTKEY:
        return ReadHostKey(msg);
    case CVATTR_PINHOST:
        return PinLastHost();
    case CVATTR_CHANNELBINDING:
        return ReadChannelBinding(msg, out);
    case CVATTR_ADMIT:
    {
        CPlayer* p = m_role == Role::Host ? FindPlayer(msg->from) : nullptr;
        if (!p)
            return 0;
        // Admitting twice counts as success but is not announced again.
        if (p->admitted)
            return 1;
        // The limit is applied here again, because several players can be proving their entry for
        // the last place. With room for 4 and 4 admitted, the next is told that the host is full.
        if (AdmittedPlayers() >= m_maxPlayers)
        {
            msg->result = CVERR_HOSTFULL;
            return 0;
        }
        // The session may give the data block of the entry it proved: the
        // player goes by the name proven, to the letter.
        bool renamed = false;
        if (out && msg->size >= kWirePlayerData && !p->local)
        {
            // Works on a copy, and only the name field is taken from the caller's block; the other
            // fields stay as the player sent them. Comparing the copy with the old data after
            // cleaning shows whether the name really changed.
            std::array<uint8_t, kWirePlayerData> data = p->data;
            std::copy_n(out + PlayerField::kName.at, PlayerField::kName.size,
                        data.begin() + static_cast<std::ptrdiff_t>(PlayerField::kName.at));
            KeepPrintable(data.data(), PlayerField::kName);
            renamed = data != p->data;
            p->data = data;
            p->name = FieldText(data.data(), PlayerField::kName);
        }
        // Set before the announcement, so the player already counts as listed when the others hear
        // of it.
        p->admitted = true;
        p->admittedAt = Now();
        // Now the others hear of it (the player itself, too, when its name
        // changed), at its address's cost.
        const CChargeScope charge(*this, HostAddressOf(msg->from));
        HostAnnounce(msg->from, renamed);
        Wake();
        return 1;
    }
    case CVATTR_OWNHOSTKEY:
    {
        if (!out || msg->size < CVNET_FINGERPRINT_SIZE || m_role != Role::Host || !m_identity)
            return 0;
        const std::string fingerprint = Fingerprint(m_identity->PublicKey());
        // Equal length is refused too, since the closing zero needs a byte of its own.
        if (fingerprint.size() >= CVNET_FINGERPRINT_SIZE)
            return 0;
        std::memcpy(out, fingerprint.c_str(), fingerprint.size() + 1);
        return 1;
    }
    case CVATTR_PLAYERADDRESS:
    {
        const CPlayer* p = m_role == Role::Host ? FindPlayer(msg->from) : nullptr;
        // Local players have connection -1 and so no address. The index is also checked against
        // m_conns before it is used.
        if (!out || msg->size < 4 || !p || p->conn < 0 || static_cast<std::size_t>(p->conn) >= m_conns.size())
            return 0;
        std::memcpy(out, &m_conns[p->conn].address, 4);
        return 1;
    }
    case CVATTR_NONEWGAMES:
    {
        if (m_role != Role::Host)
            return 0;
        m_noNewGames = true;
        // Matches under way play on; a group that has not started one is
        // broken up, so that the host ends once the matches have.
        std::vector<uint32_t> idle;
        // The ids are gathered first and the groups broken up afterwards, because removing a group
        // inside this loop would invalidate the iteration.
        for (const auto& [gid, g] : m_groups)
            if (g.data[1] == kGroupKindGame && !g.started)
                idle.push_back(gid);
        for (uint32_t gid : idle)
            HostBreakUp(gid);
        return 1;
    }
    case CVATTR_ENTRYFAILED:
    {
        const CPlayer* p = m_role == Role::Host ? FindPlayer(msg->from) : nullptr;
        if (!p || p->conn < 0 || static_cast<std::size_t>(p->conn) >= m_conns.size())
            return 0;
        // The penalty falls on the connection's address rather than the player's id, so it can
        // outlast this player.
        HostPenalise(m_conns[p->conn].address, Now());
        return 1;
    }
    default:
        return 0;
    }
}

// Without a key folder the key is made for this session only, so clients that pinned it will find
// a different one next time. With a folder the same key is loaded again, and a failure is logged
// and stops CreateHost.
bool CNetCore::LoadIdentity()
{
    if (m_keyFolder.empty())
        m_identity = CHostIdentity::Generate();
    else
    {
        std::string error;
        m_identity = CHostIdentity::LoadOrCreate(HostKeyFile(m_keyFolder), error);
        if (!m_identity)
            Log(1, error + "; no session\n");
    }
    return m_identity != nullptr;
}

// ReadHostKey passes a FileProblem to the caller as a bare number. If the enum is reordered, the
// build stops here instead of reporting the wrong problem.
static_assert(static_cast<uint32_t>(FileProblem::Link) == CVNET_PINFILE_LINK &&
              static_cast<uint32_t>(FileProblem::NotAFile) == CVNET_PINFILE_NOTAFILE &&
              static_cast<uint32_t>(FileProblem::TooLarge) == CVNET_PINFILE_TOOLARGE &&
              static_cast<uint32_t>(FileProblem::Refused) == CVNET_PINFILE_REFUSED);

uint32_t CNetCore::ReadHostKey(CVNETMSG* msg) const
{
    // The name is empty until a Join since the last Open has got as far as checking a host's key.
    if (!msg->data || msg->size < sizeof(CVNET_HOSTKEY) || m_lastHostKey.name.empty())
        return 0;
    auto* out = static_cast<CVNET_HOSTKEY*>(msg->data);
    *out = CVNET_HOSTKEY{};
    // Copies at most one byte less than the field holds; the struct was zeroed just before, so the
    // text stays terminated even when cut.
    auto put = [](char* field, std::size_t size, const std::string& text)
    { std::memcpy(field, text.data(), std::min(text.size(), size - 1)); };
    put(out->host, sizeof out->host, m_lastHostKey.name);
    put(out->fingerprint, sizeof out->fingerprint, m_lastHostKey.fingerprint);
    put(out->pinned, sizeof out->pinned, m_lastHostKey.pinned);
    if (!m_keyFolder.empty())
        put(out->pinFile, sizeof out->pinFile, PinFile(m_keyFolder).string());
    out->pinProblem = static_cast<uint32_t>(m_lastHostKey.pinProblem);
    return 1;
}

uint32_t CNetCore::PinLastHost()
{
    // Only a host met for the first time is pinned this way: a changed key
    // is taken only when the person removes the old pin from the file.
    if (m_keyFolder.empty() || !m_lastHostKey.unknown)
        return 0;
    // The reason for a failure is stored with the last host, where the next ReadHostKey shows it.
    if (!CHostPins(PinFile(m_keyFolder))
             .Pin(m_lastHostKey.name, m_lastHostKey.fingerprint, &m_lastHostKey.pinProblem))
        return 0;
    // A second call now returns 0. Pinning does not join by itself: the attempt that met the
    // unknown key has closed its connection, and the caller must ask to join again.
    m_lastHostKey.unknown = false;
    return 1;
}

// Gives the value tied to one connection's key agreement. A client has a single connection and
// ignores from; the host looks up the player named there, and a local player has none.
uint32_t CNetCore::ReadChannelBinding(CVNETMSG* msg, uint8_t* out) const
{
    if (!out || msg->size < kBindingSize)
        return 0;
    const CConn* conn = nullptr;
    if (m_role == Role::Client && !m_conns.empty() && m_conns[0].fd >= 0)
        conn = &m_conns[0];
    else if (m_role == Role::Host)
    {
        const auto p = m_players.find(msg->from);
        if (p != m_players.end() && p->second.conn >= 0 &&
            static_cast<std::size_t>(p->second.conn) < m_conns.size() && m_conns[p->second.conn].fd >= 0)
            conn = &m_conns[p->second.conn];
    }
    if (!conn)
        return 0;
    std::memcpy(out, conn->binding.data(), kBindingSize);
    return 1;
}

uint32_t CNetCore::ReadName(uint32_t code, CVNETMSG* msg, uint8_t* out)
{
    std::string name;
    if (code == CVATTR_PLAYERNAME)
    {
        const CPlayer* p = FindPlayer(msg->from);
        if (!p)
        {
            msg->result = CVERR_FATAL;
            return 0;
        }
        name = p->name;
    }
    else
    {
        const CGroup* g = FindGroup(msg->from);
        if (!g)
        {
            msg->result = CVERR_FATAL;
            return 0;
        }
        name = g->name;
    }
    if (!out || msg->size == 0)
        return 0;
    // One byte is kept for the closing zero: "Johnny" read into 5 bytes gives "John".
    const std::size_t n = std::min<std::size_t>(name.size(), msg->size - 1);
    std::memcpy(out, name.data(), n);
    out[n] = 0;
    return 1;
}

uint32_t CNetCore::SetPlayerData(CVNETMSG* msg, const uint8_t* data)
{
    if (!data || msg->size < kWirePlayerData || !m_players.count(msg->from))
        return 0;
    if (m_role == Role::Host)
    {
        // The host may change only players on this machine; the data of a remote player is not its
        // caller's to set.
        if (!IsLocalPlayer(msg->from) && msg->from != m_ownId)
            return 0;
        HostSetPlayerData(msg->from, data);
    }
    else
    {
        if (msg->from != m_ownId || m_conns.empty())
            return 0;
        CWireMsg w;
        w.type = WireType::Command;
        // The wire block is a 24-byte head followed by the player data, which is why the password
        // is cleared at offset 24. The client's own record is not changed here.
        w.data = Block(kLibSetPlayerData, 24);
        w.data.insert(w.data.end(), data, data + kWirePlayerData);
        // Clears only the copy about to be sent; the caller's block keeps its password.
        ClearPassword(w.data.data() + 24);
        SendWire(m_conns[0], w);
    }
    Wake();
    return 1;
}

uint32_t CNetCore::ReadUserData(CVNETMSG* msg, uint8_t* out)
{
    // A record is given whole or not at all: a buffer that is too small gets the same error as a
    // missing record, and size is left as it was.
    auto it = m_userData.find(msg->from);
    if (it == m_userData.end() || !out || msg->size < it->second.size())
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    std::memcpy(out, it->second.data(), it->second.size());
    msg->size = static_cast<uint32_t>(it->second.size());
    return 1;
}

uint32_t CNetCore::WriteUserData(CVNETMSG* msg, const uint8_t* data)
{
    if (!data || msg->size == 0 || msg->size > kMaxWireRecord)
        return 0;
    // A client keeps only its own record; the host those of its own players
    // and of the clients whose entry its session accepted.
    if (m_role == Role::Client && msg->from != m_ownId)
        return 0;
    if (m_role == Role::Host && !m_players.count(msg->from))
        return 0;
    m_userData[msg->from].assign(data, data + msg->size);
    // A request for this record may have been waiting for it to arrive, so the waiting ones are
    // looked at again now.
    if (m_role == Role::Host)
        HostServePendingRecv(Now());
    return 1;
}

uint32_t CNetCore::SendGroupCommand(uint32_t code, CVNETMSG* msg)
{
    using cvblock::LibGroupCommand;
    // Removing a member and deleting a group share one layout; only the code at the front differs.
    std::vector<uint8_t> block =
        Block(code == CVATTR_REMOVEMEMBER ? kLibRemoveMember : kLibDeleteGroup, LibGroupCommand::kSize);
    Put32(block, LibGroupCommand::kSubject, msg->from);
    Put32(block, LibGroupCommand::kGroup, msg->to);
    Put32(block, LibGroupCommand::kReason, msg->phase);
    // A host that has no player of its own acts under the host's id.
    if (m_role == Role::Host)
        HostLibraryCommand(m_ownId ? m_ownId : m_hostId, 0, block, 0);
    else
        SendLibraryCommand(block);
    Wake();
    return 1;
}

void CNetCore::SetEntryDeadlines(uint32_t handshakeMs, uint32_t entryMs)
{
    std::lock_guard lock(m_mutex);
    m_handshakeMs = handshakeMs;
    m_entryMs = entryMs;
}

void CNetCore::SetEntryPoolTimes(uint32_t proofMs, uint32_t silentMs, uint32_t firstPenaltyMs,
                                 uint32_t longestPenaltyMs)
{
    std::lock_guard lock(m_mutex);
    m_proofMs = proofMs;
    m_silentMs = silentMs;
    m_firstPenaltyMs = firstPenaltyMs;
    m_longestPenaltyMs = longestPenaltyMs;
}

void CNetCore::SetEntryLineRetry(uint32_t ms, uint32_t soonestMs)
{
    std::lock_guard lock(m_mutex);
    m_lineRetryMs = ms;
    m_lineSoonestRetryMs = soonestMs;
}

void CNetCore::SetReturningRules(uint32_t stayMs, uint32_t playMs, std::size_t remembered)
{
    std::lock_guard lock(m_mutex);
    m_returningStayMs = stayMs;
    m_returningPlayMs = playMs;
    // At least one address is remembered, even when 0 is asked for.
    m_maxReturningAddresses = std::max<std::size_t>(remembered, 1);
}

void CNetCore::SetConnectionLimits(std::size_t total, std::size_t perAddress)
{
    std::lock_guard lock(m_mutex);
    m_maxConnections = total;
    m_maxConnectionsPerAddress = perAddress;
}

void CNetCore::SetMasterConfirmTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_masterConfirmMs = ms;
}

void CNetCore::SetMasterStartTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_masterStartMs = ms;
}

std::size_t CNetCore::QueuedOutput() const
{
    std::lock_guard lock(m_mutex);
    std::size_t total = 0;
    for (const CConn& c : m_conns)
        total += c.Waiting();
    return total;
}

std::size_t CNetCore::QueuedOutputTo(uint32_t player) const
{
    std::lock_guard lock(m_mutex);
    for (const CConn& c : m_conns)
        if (c.fd >= 0 && c.player == player)
            return c.Waiting();
    return 0;
}

// Counts the bytes already set for the socket plus the part of the queue that may be dropped. With
// 100 pending and 500 queued, of which 300 are droppable, this gives 400 and QueuedOwnTo the other
// 200.
std::size_t CNetCore::QueuedOthersTo(uint32_t player) const
{
    std::lock_guard lock(m_mutex);
    for (const CConn& c : m_conns)
        if (c.fd >= 0 && c.player == player)
            return c.Pending() + c.queue.Droppable();
    return 0;
}

std::size_t CNetCore::QueuedOwnTo(uint32_t player) const
{
    std::lock_guard lock(m_mutex);
    for (const CConn& c : m_conns)
        if (c.fd >= 0 && c.player == player)
            return c.queue.Bytes() - c.queue.Droppable();
    return 0;
}

uint32_t CNetCore::TimesOverBudget() const
{
    std::lock_guard lock(m_mutex);
    return m_timesOverBudget;
}

// Stops at the first group the player watches. Returning right after the call also matters because
// it may change the spectators this loop is reading.
bool CNetCore::EndWatchBehind(uint32_t player)
{
    std::lock_guard lock(m_mutex);
    for (auto& [gid, g] : m_groups)
        if (g.spectators.count(player))
        {
            HostEndWatchBehind(g, player, HostAddressOf(g.master));
            return true;
        }
    return false;
}

void CNetCore::SetOutputStallTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_outputStallMs = ms;
}

void CNetCore::SetPlayersBudgetRefillTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_budgets.SetRefillTime(ms);
}

void CNetCore::SetMatchBudgetRefillTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    // Both budgets start with the same refill time, so the hook keeps them equal.
    m_matchBudgets.SetRefillTime(ms);
    m_spectatorCopies.SetRefillTime(ms);
}

// The first call stops the clock at the present time plus ms, and later calls add to that: 5000
// and then 1000 leave it 6 seconds past the first call. Code that reads Clock::now() directly, as
// LogRefusal does, is not moved.
void CNetCore::AdvanceClock(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_heldClock = m_heldClock.value_or(Clock::now()) + std::chrono::milliseconds(ms);
}

// The test and the step happen under one lock, so the spectator cannot let go in between; false
// means that the clock was not moved.
bool CNetCore::AdvanceClockWhileHeldBy(uint32_t spectator, uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    const bool held = std::any_of(m_groups.begin(), m_groups.end(),
                                  [&](const auto& g) {
                                      return std::find(g.second.holding.begin(), g.second.holding.end(),
                                                       spectator) != g.second.holding.end();
                                  });
    if (held)
        m_heldClock = m_heldClock.value_or(Clock::now()) + std::chrono::milliseconds(ms);
    return held;
}

std::size_t CNetCore::PendingRecordRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_pendingRecv.size();
}

// Takes no lock, unlike the counters above: AddLocalPlayer and CVATTR_ADMIT call it with the mutex
// already held, and locking again would hang.
std::size_t CNetCore::AdmittedPlayers() const
{
    return static_cast<std::size_t>(
        std::count_if(m_players.begin(), m_players.end(), [](const auto& p) { return p.second.admitted; }));
}

} // namespace netlib
