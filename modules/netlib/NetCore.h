#pragma once

#include "modules/netlib/CvNet.h"
#include "modules/netlib/HostIdentity.h"
#include "modules/netlib/HostPolicy.h"
#include "modules/netlib/NetWire.h"
#include "modules/netlib/SealedChannel.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace netlib
{
// One open of the network library: a host that listens on TCP and keeps the
// session's players, groups and character records, or a client connected to
// such a host. Every call of the seven exports lands here; a thread of its own
// reads and writes the sockets and keeps the connections alive, so peers stay
// connected while the program sits in a modal dialog. Notifications wait in
// order until Progress takes them one at a time.
class CNetCore
{
public:
    CNetCore();
    ~CNetCore();
    CNetCore(const CNetCore&) = delete;
    CNetCore& operator=(const CNetCore&) = delete;

    uint32_t Open(CVNETMSG* msg);
    void Close();
    uint32_t Send(CVNETMSG* msg);
    uint32_t Recv(CVNETMSG* msg);
    uint32_t Request(uint32_t code, CVNETMSG* msg);
    uint32_t Progress(CVNETMSG* msg);
    uint32_t Attribute(uint32_t code, CVNETMSG* msg);

    // The TCP port a host listens on (0 when not hosting).
    uint16_t Port() const { return m_port; }
    // The last text posted for the status line or as a message box.
    std::string LastStatusText() const;
    // Test hooks: drop every connection at once, as a crash would; stop
    // answering (pings included), as a hung peer would.
    void KillConnections();
    void SetSilent(bool silent) { m_silent = silent; }
    // Raw frame injection for tests of the frame checks: the next bytes the
    // host reads from its first client.
    void InjectRawToFirstClient(const std::vector<uint8_t>& bytes);
    // Test hook: shorter deadlines for the hello and join, and for the whole
    // entry, than the ones a host runs with.
    void SetEntryDeadlines(uint32_t handshakeMs, uint32_t entryMs);
    // Test hook: how long a real proof may take before its entry gives way
    // in a full pool, how long an entry may stay silent before it does, and
    // the first and longest waits of an address whose entries ended
    // unproven, shorter than a host runs with.
    // Test hook: how long an address that stopped trying keeps its turn in
    // the line for a free waiting place, and how soon after its last try an
    // address that tries again goes to the back of the line.
    void SetEntryLineRetry(uint32_t ms, uint32_t soonestMs);
    void SetEntryPoolTimes(uint32_t proofMs, uint32_t silentMs, uint32_t firstPenaltyMs,
                           uint32_t longestPenaltyMs);
    // Test hook: how long a player must stay in the session, or sit at a
    // match that started, before its address counts as a returning
    // player's, and how many such addresses the host remembers.
    void SetReturningRules(uint32_t stayMs, uint32_t playMs, std::size_t remembered);
    // Test hook: a smaller connection table than the one a host runs with.
    void SetConnectionLimits(std::size_t total, std::size_t perAddress);
    // Test hook: a shorter time for a master to confirm its choice.
    void SetMasterConfirmTime(uint32_t ms);
    // Test hook: a shorter time for a master to start the match of the group
    // it confirmed.
    void SetMasterStartTime(uint32_t ms);
    // Test hook: a client connects from this IPv4 address (host order; a
    // loopback address other than 127.0.0.1), as another machine would.
    void SetClientAddress(uint32_t address) { m_clientAddress = address; }
    // Test hook: how many bytes wait in the output of the connections (of
    // the player's only), and how many record requests wait for an answer.
    std::size_t QueuedOutput() const;
    std::size_t QueuedOutputTo(uint32_t player) const;
    // Test hook: of what waits for the player, what was sealed ahead of its
    // socket and what others sent it that may be dropped or folded (its own
    // messages still to be sealed left out).
    std::size_t QueuedOthersTo(uint32_t player) const;
    // Test hook: the rest, the player's own messages still to be sealed, read
    // at one moment.
    std::size_t QueuedOwnTo(uint32_t player) const;
    // Test hook: how often an address went over a budget so far.
    uint32_t TimesOverBudget() const;
    // Test hook: a shorter time than a host runs with for a peer that takes
    // none of its output before it is cut.
    void SetOutputStallTime(uint32_t ms);
    // Test hook: a longer time than a host runs with for the budget of what
    // it sends for an address's players (not its matches) to drain.
    void SetPlayersBudgetRefillTime(uint32_t ms);
    // Test hook: the same for the budgets of an address's matches and of its
    // tables' spectators.
    void SetMatchBudgetRefillTime(uint32_t ms);
    // Test hook: the host ends the player's watching as that of a spectator
    // behind its match; false when it watches nothing.
    bool EndWatchBehind(uint32_t player);
    std::size_t PendingRecordRequests() const;
    // Test hook: the host's clock stands still from the first call on and
    // moves only by the times given here, so that a test, not the machine's
    // speed, decides how old entries, tries and choices are.
    void AdvanceClock(uint32_t ms);
    // Test hook: the same, only at a moment when the spectator holds its
    // table (its master's command waits for it); false when it does not.
    bool AdvanceClockWhileHeldBy(uint32_t spectator, uint32_t ms);

private:
    using Clock = std::chrono::steady_clock;

    struct CPlayer
    {
        uint32_t id = 0;
        std::string name;
        std::string comment;
        std::array<uint8_t, kWirePlayerData> data{};
        int conn = -1; // host: the connection of a remote player
        bool local = false;
        bool welcomed = false;
        // A remote player's entry was proven by the host's session; before
        // that only its answer to the entry is passed on.
        bool admitted = false;
        // host: lines logged about its refused commands since refusalsAt,
        // and those left out of the log.
        Clock::time_point refusalsAt{};
        uint32_t refusalsLogged = 0;
        uint32_t refusalsUnlogged = 0;
        // host: how many groups this player chose and held without a match
        // (never confirmed, cancelled late, never started), and when the last
        // of them lapsed.
        uint32_t lapsedChoices = 0;
        Clock::time_point lastLapse{};
        // host: the masters refused this player while a choice that had not
        // started held it (itself too when it asked to choose); once such a
        // choice let it go, the masters it goes to first, and until when.
        // Each with when it was first refused (the line's order: later when it
        // asks again sooner than a person does), when it asked last,
        // whether it last asked sooner than a person does, and whether the
        // player went past it to one behind it.
        struct CAsker
        {
            Clock::time_point since{};
            Clock::time_point last{};
            bool hasty = false;
            bool passedOver = false;
        };
        std::map<uint32_t, CAsker> askedWhileHeld;
        std::map<uint32_t, CAsker> firstFor;
        Clock::time_point firstUntil{};
        // host: when it asked to choose lately, as a master.
        std::deque<Clock::time_point> choiceAsks;
        // host: how long choices that ended without a match held it since
        // heldSince.
        Clock::time_point heldSince{};
        Clock::duration heldWithoutMatch{};
        // host: the addresses whose choices lately let this player go, and
        // when: their entries are not among those it goes to first meanwhile.
        std::map<uint32_t, Clock::time_point> letGoBy;
        // host: the players of the last choice it ended without a match, not
        // yet given its verdict (its group failed).
        std::set<uint32_t> endedChoice;
        // host: the master whose table ended its watching as one fallen
        // behind, and when.
        uint32_t leftBehindBy = 0;
        Clock::time_point leftBehindAt{};
        // host: the packets of the master it watches it may still answer.
        uint32_t answersDue = 0;
        // host: when its entry was proven, when it was first seen at a match
        // that had started, and what its address has earned by it so far.
        Clock::time_point admittedAt{};
        Clock::time_point playingSince{};
        uint8_t returning = 0; // kReturningNone, kReturningStayed or kReturningPlayed
    };
    struct CGroup
    {
        uint32_t id = 0;
        std::string name;
        std::string comment;
        std::array<uint8_t, kWireGroupData> data{};
        std::vector<uint32_t> members;
        std::set<uint32_t> spectators;
        uint32_t master = 0;
        std::set<uint32_t> pendingAcks; // chosen players that have not yet confirmed
        Clock::time_point ackSince{};
        Clock::time_point chosenAt{}; // the master's choice, before its confirmation
        bool masterSet = false;       // the master confirmed its choice
        bool confirmAtOnce = false;   // it holds a player held long without a match
        Clock::time_point setAt{};    // when it confirmed its choice to its chosen
        bool matchOver = false;       // the master's match is over (its last game message went to the group)
        bool confirmed = false;
        // Its master's start once its chosen answered: the step of the start
        // its program took last (0 none, 1 records asked for, 2 its own sent),
        // its time between the host's answers and its next steps so far, since
        // when it owes the next one (none while the host owes the answer), and
        // what it may take for the answers to reach it.
        int startStep = 0;
        Clock::duration masterOwed{};
        Clock::time_point owesSince{};
        Clock::duration answersArriving{};
        bool started = false;                 // the master started a game
        Clock::time_point startedAt{};        // when it started
        std::set<uint32_t> seated;            // the people the group was formed with
        std::map<uint32_t, uint32_t> proxies; // a seat's person who left, and its proxy
        std::set<uint32_t> continuing;        // members that asked for the next game with this group
        // The group went on, and since then no match started or ended, nor did
        // its master send its record for the next one.
        bool continued = false;
        // Its master sent it a game message since it last went on: only then
        // does the master's record mark a next match.
        bool playedSinceOn = false;
        std::set<uint32_t> endingWatch; // spectators whose end of watching waits for the master's answer
        // Spectators whose watching the host ended: the master's answer is
        // for the host, the spectator was told.
        std::set<uint32_t> leftBehind;
        // How long spectators held the table in its match (in all, and each
        // one's), and when the count last looked at a hold still under way
        // and who held it then.
        Clock::duration spectatorsHeld{};
        std::map<uint32_t, Clock::duration> heldBy;
        Clock::time_point spectatorHoldAt{};
        std::vector<uint32_t> holding;
    };
    struct CNote
    {
        uint32_t code = 0;
        uint32_t from = 0;
        uint32_t to = 0;
        uint32_t result = 0;
        uint32_t phase = 0;
        std::vector<uint8_t> block;
    };
    struct CConn
    {
        int fd = -1;
        bool live = false; // keys agreed
        bool closing = false;
        std::unique_ptr<CKeyPair> key;
        CSealer sealer;
        std::unique_ptr<CFrameReader> reader;
        std::vector<uint8_t> helloIn;
        // Bytes sealed and waiting to be written: out[outAt..] (written bytes
        // are dropped in one go once they are half the buffer). Messages are
        // sealed from the queue only while little waits here, so that the
        // rest may still be dropped or folded.
        std::vector<uint8_t> out;
        std::size_t outAt = 0;
        COutQueue queue;
        // host: a command of the peer that waits while a receiver holds the
        // fair share of its own messages from the peer's address; the
        // connection is not read until it went.
        std::optional<CWireMsg> held;
        // When the peer last took bytes, or when output began to wait for it.
        Clock::time_point lastTaken{};
        uint32_t player = 0;
        uint32_t address = 0; // host: the peer's IPv4 address
        // host: the host ended this entry through no fault of its peer (its
        // verdict, or a person at the password prompt giving way).
        bool excused = false;
        bool overdue = false; // host: ran out its deadline or gave way to another
        // host: the host's session asked this entry for its password; another
        // join came from its address while it waited.
        bool asked = false;
        bool crowded = false;
        // The hash of this connection's handshake, which the entry's
        // password proof includes.
        std::array<uint8_t, kBindingSize> binding{};
        Clock::time_point opened{};
        Clock::time_point lastHeard{};
        Clock::time_point lastSent{};
        // host: what others sent the peer that may be dropped goes out at a
        // pace of its own: the bytes of it sealed ahead of that pace, as of
        // when.
        std::size_t othersAhead = 0;
        Clock::time_point othersAt{};
        // host: what the peer had not taken at the last look (Unread).
        std::size_t unreadSeen = 0;

        // Sealed bytes not yet written, and everything waiting for the peer.
        std::size_t Pending() const { return out.size() - outAt; }
        std::size_t Waiting() const { return Pending() + queue.Bytes(); }
    };

    enum class Role
    {
        None,
        Host,
        Client,
    };

    // Everything below runs with m_mutex held.
    // The host's time: the steady clock's, or the one a test holds.
    Clock::time_point Now() const { return m_heldClock ? *m_heldClock : Clock::now(); }
    void DropSession();
    void Log(int level, const std::string& line);
    void LogRefusal(uint32_t player, const char* line);
    void LogConnLine(const char* line);
    void PushNote(CNote note);
    void PushCommandNote(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase = 0,
                         uint32_t result = 0);
    uint32_t LocalSender(uint32_t from) const;
    bool IsLocalPlayer(uint32_t id) const;
    CGroup* GameGroupOf(uint32_t player);
    CGroup* FindGroup(uint32_t id);
    CPlayer* FindPlayer(uint32_t id);
    void WriteSetting(const char* section, const char* name, const std::string& value);

    // Session changes: applied here, reported as notifications, and on a
    // host sent to every client.
    void ApplyEvent(const CWireMsg& ev, bool notify);
    void HostEvent(CWireMsg ev);
    // Whether others see the player: on a host, one of its own or one whose
    // entry is proven.
    bool Listed(const CPlayer& p) const;
    // Tells the others (and the player itself when asked) of a player whose
    // entry was just proven: the player and its groups.
    void HostAnnounce(uint32_t player, bool toItself);
    uint32_t HostAddPlayer(const std::string& name, const std::string& comment, const uint8_t* data, int conn,
                           bool local, uint32_t group);
    uint32_t HostAddGroup(const std::string& name, const std::string& comment, const uint8_t* data);
    void HostAddMember(uint32_t group, uint32_t player);
    void HostDelMember(uint32_t group, uint32_t player, uint32_t reason);
    void HostDelGroup(uint32_t group);
    void HostContinue(uint32_t from);
    void HostCheckContinue(CGroup& g);
    // Ends the group for its members and spectators; by: the member whose
    // request ended it, 0 for the host's own doing.
    void HostBreakUp(uint32_t group, uint32_t by = 0);
    void HostDropPlayer(uint32_t player);
    void HostSetPlayerData(uint32_t player, const uint8_t* data);
    // A player's own change of its data, within what it may change.
    void HostTakePlayerData(uint32_t player, const uint8_t* wanted);

    // Routing of command blocks on the host; from is the stamped sender.
    void HostRoute(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase);
    // What the send policy needs to know of a command's sender and target.
    CCommandFacts HostFacts(uint32_t from, uint32_t to, const std::vector<uint8_t>& block) const;
    // Whether the host refuses a remote player's command because its
    // address is over its budget (CostOf says which commands may go).
    bool HostOverBudget(const CCommandFacts& f, const std::vector<uint8_t>& block);
    // Whether the address's budget for its tables' spectators has room for
    // one more copy for a spectator; charges it if so.
    bool HostSpectatorCopyFits(uint32_t address, std::size_t bytes);
    // Whether the player watches the group without being one of its members.
    static bool WatchesOnly(const CGroup& g, uint32_t player);
    // The address whose budget pays for the player's commands: its
    // connection's; 0 for the host's own players, which pay nothing.
    uint32_t HostAddressOf(uint32_t player) const;
    // Charges the address (nothing for 0), to its budget for matches when
    // asked, and logs once when that takes it over its budget (so many
    // such lines a while, see kBudgetLines).
    void HostChargeAddress(uint32_t address, std::size_t bytes, bool match = false);
    // While one lives, everything the host sends is charged to the address
    // (nothing for address 0) once the scope ends, to its budget for
    // matches when asked; scopes nest, each charging its own.
    class CChargeScope
    {
    public:
        CChargeScope(CNetCore& core, uint32_t address, bool match = false);
        ~CChargeScope();
        CChargeScope(const CChargeScope&) = delete;
        CChargeScope& operator=(const CChargeScope&) = delete;

    private:
        CNetCore& m_core;
        bool m_match;
        uint32_t m_savedAddress;
        std::size_t m_savedBytes;
    };
    // The players a session event is about: its subject, and the members
    // and spectators of the match groups it is about or its subject is in.
    // To them it is their own; to the others it may be folded.
    std::set<uint32_t> HostConcerned(const CWireMsg& ev) const;
    // Whether the player is a member or a spectator of the group.
    static bool Belongs(const CGroup& g, uint32_t player);
    // A command to the player, as what kind of message to it when another's.
    void HostDeliverTo(uint32_t player, uint32_t from, uint32_t to, const std::vector<uint8_t>& block,
                       uint32_t phase, OutKind kind = OutKind::Own);
    // The players other than the sender that a player's command reaches as
    // a message of its own (not the host's answers to it), as the policy
    // says: the host delivers it to these.
    std::set<uint32_t> HostReceivers(uint32_t code, const CCommandFacts& f) const;
    // Whether a command the connection's player sent waits: a receiver holds
    // its fair share of own messages from the sender's address. A spectator
    // of the sender's table that holds it past its allowance is ended.
    bool HostMustHold(const CConn& conn, const CWireMsg& msg);
    // Counts the time the table stands for the spectators that hold it (held:
    // a player holds it too) and ends the watching of those past the
    // allowance; whether the table's sender still waits.
    bool HostHeldBySpectators(CGroup& table, uint32_t address, const std::vector<uint32_t>& behind,
                              bool held);
    // The host ends the watching of a spectator that fell behind its table:
    // the master hears it as the spectator's end of watching, the spectator
    // that its watching is over, and what the address sent it waiting
    // unsealed goes.
    void HostEndWatchBehind(CGroup& table, uint32_t spectator, uint32_t address);
    // The spectator hears its watching of the table is over, in the master's words.
    void HostTellWatchEnded(const CGroup& table, uint32_t spectator);
    // What the host keeps of a command without passing it on may still be
    // answered: a late game packet of a spectator left behind as not
    // delivered, its late end of watching as the master would.
    void HostAnswerKept(uint32_t from, uint32_t code, const std::vector<uint8_t>& block, bool leftBehind);
    void HostLibraryCommand(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase);
    void HostMaster(uint32_t from, const std::vector<uint32_t>& chosen);
    void HostMasterSet(uint32_t from, std::vector<uint8_t> block);
    void HostRememberEndedChoice(const CGroup& g);
    // A master breaks up or deletes its group before its match: its choice
    // ended as a cancel does (the players held go first to those refused
    // them meanwhile).
    void HostChoiceEndedByMaster(const CGroup& g);
    // Whether the group's match started a moment ago and is not over.
    bool HostShortMatch(const CGroup& g, Clock::time_point now) const;
    void HostMasterAck(uint32_t from);
    // The time the group's master has to confirm its choice.
    uint32_t HostConfirmMs(const CGroup& g) const;
    // Whether a master must still wait after its own lapses or its address's.
    bool HostWaitsAfterLapses(uint32_t master, Clock::time_point now);
    // A choice held its chosen without a match (never confirmed, cancelled
    // late, or never started): it counts against its master and the master's
    // address, and the chosen go first to those who asked for them meanwhile.
    // Called before the group goes.
    void HostChoiceLapsed(const CGroup& g, Clock::time_point now, bool lapse);
    // The asker is remembered in the line of the masters refused the player
    // (while held, or let go meanwhile), each address within its share of
    // them; one already there is seen to ask again.
    void HostRememberAsker(const CPlayer& held, std::map<uint32_t, CPlayer::CAsker>& line, uint32_t asker,
                           Clock::time_point now);
    // Whether a player let go goes to the asker now: none refused before it
    // still asks; the player held long, only those passed over before keep
    // their claim past a moment, and then the asker need only have been in
    // the line and not ask over and over.
    bool HostFirstInLine(CPlayer& freed, uint32_t asker, Clock::time_point now);
    // Whether choices that ended without a match held the player long lately.
    static bool HostHeldLong(const CPlayer& p, Clock::time_point now);
    // Whether the player asked to choose more often lately than a person does.
    bool HostAsksOverAndOver(uint32_t player, Clock::time_point now) const;
    // The master of the group took the next step of its start (1 records
    // asked for, 2 its own sent), or the host answered the one it took: the
    // master owes the next.
    void HostStartStepTaken(uint32_t master, uint32_t group, int step);
    void HostStartStepAnswered(CGroup& g);
    // Whether the master of a confirmed choice took more of its own time to
    // start than it has.
    bool HostStartOverdue(const CGroup& g, Clock::time_point now) const;
    // Whether the masters of the address cancelled as many choices as they
    // may lately; with cancel, counts one more first.
    bool HostCancelsSpent(uint32_t address, Clock::time_point now, bool cancel);
    void HostAnswerStartForComputers(const CGroup& g);
    void HostRecvUserData(uint32_t from, const std::vector<uint8_t>& block);
    bool HostAnswerRecvUserData(uint32_t from, const std::vector<uint8_t>& block, bool final);
    void HostServePendingRecv(Clock::time_point now);
    void HostSendUserData(uint32_t from, uint32_t to, std::vector<uint8_t> block);
    void HostAgent(uint32_t from, const std::vector<uint8_t>& block);
    // The player leaves its match group; a group without people goes away.
    void HostLeaveGroup(uint32_t player);
    // Whether a player may ask to watch a group now.
    bool MayAskToWatch(uint32_t player);
    // A watch request that no master can answer is refused at once.
    void HostRefuseWatch(uint32_t from, const std::vector<uint8_t>& block);
    void HostCheckTimeouts(Clock::time_point now);
    // False once a connection has taken too long over its join or its entry.
    bool HostEntryInTime(const CConn& c, Clock::time_point now) const;
    // Players whose entry is proven (local players are, from the start).
    std::size_t AdmittedPlayers() const;
    bool HostEntryProven(const CConn& c) const;
    // Why a join from the address is refused (CVERR_HOSTFULL or
    // CVERR_HOSTBUSY), or 0 when it is taken; in a full pool of waiting
    // entries, one that has waited too long may give its place to it.
    uint32_t HostJoinRefusal(uint32_t address);
    // The waiting entry that gives its place to a new join; -1 when none may.
    // A join from a returning player's address may also take the place of
    // any entry from an address never seen.
    // mayGoCount, when given, counts the entries that may go.
    int HostEntryToEvict(Clock::time_point now, bool provenJoin, std::size_t* mayGoCount = nullptr) const;
    // What a waiting entry has shown, least first: silence, a client that
    // talks, a person at the password prompt (asked for its password by the
    // host's session, its client still talking, and no other join from its
    // address since, as a flood's addresses keep sending).
    enum class EntryStanding
    {
        Silent,
        Talking,
        AtPrompt,
    };
    EntryStanding HostEntryStanding(const CConn& c, Clock::time_point now) const;
    // When the address last ended an entry unproven (run out, given way,
    // dropped in a full pool, a wrong password) within the longest wait, or
    // within the time given; nullopt when it has not.
    std::optional<Clock::time_point> HostLastEntryFailure(uint32_t address, Clock::time_point now,
                                                          std::optional<Clock::duration> within = {}) const;
    // Joins from the address wait longer than after its last failure.
    void HostPenalise(uint32_t address, Clock::time_point now);
    // Whether a join from an address with no entry waiting must leave the
    // free places (or the places that may give way) to addresses refused
    // before it that still try again; a refused address keeps its spot in
    // the line while it does.
    bool HostBehindInLine(uint32_t address, std::size_t freePlaces, Clock::time_point now);
    void HostKeepInLine(uint32_t address, Clock::time_point now);
    // Addresses of returning players, remembered for a while: an address
    // from which a player played a match or stayed in the session for some
    // minutes goes ahead of addresses never seen. Entering alone earns
    // nothing, so that addresses bought with throwaway characters do not
    // count, and a flood of entries cannot push the players out of the
    // memory. HostNoteReturning looks at the players now in the session
    // (every remote player, or the one given, as it leaves).
    void HostNoteReturning(Clock::time_point now, uint32_t leaving = 0);
    void HostRememberReturning(uint32_t address, uint8_t earned, Clock::time_point now);
    bool HostAddressReturning(uint32_t address, Clock::time_point now) const;
    // The connection that gives way to a new one from the address (one of
    // the address's own only, when ownOnly); -1 when every one has a proven
    // entry.
    int HostConnToEvict(uint32_t address, bool ownOnly) const;

    // The requests and attributes of the exports, one step each.
    bool OpenListeners();
    uint32_t CreateHost(std::unique_lock<std::mutex>& lock, CVNETMSG* msg);
    uint32_t AddLocalPlayer(uint32_t code, CVNETMSG* msg);
    uint32_t LeaveSession(std::unique_lock<std::mutex>& lock);
    uint32_t LeaveGroup(CVNETMSG* msg);
    // A client's command to the host's library; false without a connection.
    bool SendLibraryCommand(const std::vector<uint8_t>& block);
    uint32_t ReadName(uint32_t code, CVNETMSG* msg, uint8_t* out);
    uint32_t SetPlayerData(CVNETMSG* msg, const uint8_t* data);
    uint32_t ReadUserData(CVNETMSG* msg, uint8_t* out);
    uint32_t WriteUserData(CVNETMSG* msg, const uint8_t* data);
    uint32_t SendGroupCommand(uint32_t code, CVNETMSG* msg);

    // Host keys: the host's own, the pins of the hosts a client has met.
    bool LoadIdentity();
    uint32_t ReadHostKey(CVNETMSG* msg) const;
    uint32_t PinLastHost();
    uint32_t ReadChannelBinding(CVNETMSG* msg, uint8_t* out) const;

    // Client side.
    uint32_t Join(CVNETMSG* msg);
    uint32_t ClientSend(CVNETMSG* msg);
    void ClientReceive(const CWireMsg& msg);
    void ClientLostHost();

    // Connections. A message joins the receiver's queue as its own or as
    // what others sent (kind), charged to the address being charged; sender
    // is the address whose chat lines go first when the queue is full.
    void SendWire(CConn& conn, const CWireMsg& msg, OutKind kind = OutKind::Own, uint32_t sender = 0);
    void SendWireTo(uint32_t player, const CWireMsg& msg, OutKind kind = OutKind::Own, uint32_t sender = 0);
    // An event to every welcomed player, as their own to those concerned.
    void Broadcast(const CWireMsg& msg, const std::set<uint32_t>& concerned);
    // Seals queued messages while little sealed output waits (all of them
    // when asked).
    void SealOut(CConn& conn, bool all = false);
    // host: the bytes sent to the peer that it has not taken yet, as the
    // system tells them.
    static std::size_t Unread(CConn& conn);
    // host: whether the player plays or watches a match that started and
    // is not over.
    bool HostAtMatch(uint32_t player) const;
    void CloseConn(int index, bool lost);
    void OnFrame(int index, const CWireMsg& msg);
    void ThreadMain();
    void Wake();
    void StartThread();
    void StopThread();
    void AcceptClients();
    void AnswerProbes();
    void ReadConn(int index);
    // Handles the whole frames that wait in the connection's reader; false
    // once the connection is closed.
    bool TakeFrames(int index);
    void WriteConn(CConn& conn);

    mutable std::mutex m_mutex;
    Role m_role = Role::None;
    bool m_open = false;
    uint32_t m_nextId = 0x10000001;
    uint32_t m_ownId = 0;
    uint32_t m_hostId = 0;
    uint32_t m_hostGroup = 0;
    uint32_t m_compGroup = 0;
    uint32_t m_maxPlayers = 64;
    uint32_t m_noComMs = 180000;
    uint32_t m_searchMs = 3000;
    uint32_t m_requestedPort = CVNET_DEFAULT_PORT;
    uint32_t m_handshakeMs;
    uint32_t m_entryMs;
    uint32_t m_proofMs;
    uint32_t m_silentMs;
    uint32_t m_firstPenaltyMs;
    uint32_t m_longestPenaltyMs;
    uint32_t m_lineRetryMs;
    uint32_t m_lineSoonestRetryMs;
    std::size_t m_maxConnections;
    std::size_t m_maxConnectionsPerAddress;
    uint32_t m_masterConfirmMs;
    // How long a master may take from its confirmed choice to its match's
    // start: its records exchange, and a person's message box on its screen.
    static constexpr uint32_t kMasterStartMs = 60000;
    uint32_t m_masterStartMs = kMasterStartMs;
    // Lapsed choices of the masters of each address, as a player's own.
    struct CLapses
    {
        uint32_t count = 0;
        Clock::time_point last{};
    };
    std::map<uint32_t, CLapses> m_lapsesByAddress;
    // When the masters of each address lately cancelled a choice.
    std::map<uint32_t, std::deque<Clock::time_point>> m_cancelsByAddress;
    // When the players of each address lately put a watch request to a master.
    std::map<uint32_t, std::deque<Clock::time_point>> m_watchAsksByAddress;
    uint32_t m_clientAddress = 0; // client: the address it connects from (0: the system's choice)
    bool m_loopbackOnly = false;
    std::string m_keyFolder;
    std::unique_ptr<CHostIdentity> m_identity; // host
    // The host key that the last join met, and what was pinned for its name.
    struct CLastHostKey
    {
        std::string name;
        std::string fingerprint;
        std::string pinned;
        bool unknown = false;
        FileProblem pinProblem = FileProblem::None;
    };
    CLastHostKey m_lastHostKey;
    std::atomic<uint16_t> m_port{0};
    std::map<uint32_t, CPlayer> m_players;
    std::map<uint32_t, CGroup> m_groups;
    std::vector<uint32_t> m_playerOrder;
    std::vector<uint32_t> m_groupOrder;
    std::map<uint32_t, std::vector<uint8_t>> m_userData;
    // Record requests waiting for a player that is still entering: its
    // record comes with the end of its entry.
    struct CPendingRecv
    {
        uint32_t from = 0;
        std::vector<uint8_t> block;
        Clock::time_point since{};
    };
    std::vector<CPendingRecv> m_pendingRecv;
    // Spectators waiting for the master's answer to their watch request;
    // past the no-communication time they are told the request timed out.
    struct CWatchAsk
    {
        Clock::time_point since{};
        uint32_t group = 0;
    };
    std::map<uint32_t, CWatchAsk> m_watchAsks;
    // Addresses whose players gave wrong passwords or left their entries
    // unfinished: how often, and until when a join from there is refused.
    struct CEntryFailures
    {
        uint32_t count = 0;
        Clock::time_point until{};
        Clock::time_point last{};
    };
    std::map<uint32_t, CEntryFailures> m_entryFailures;
    // Returning players' addresses: when a player last was there, and
    // whether one played (kReturningPlayed) or only stayed.
    struct CReturningAddress
    {
        Clock::time_point last{};
        uint8_t earned = 0;
    };
    std::map<uint32_t, CReturningAddress> m_returningAddresses;
    uint32_t m_returningStayMs;
    uint32_t m_returningPlayMs;
    std::size_t m_maxReturningAddresses;
    Clock::time_point m_returningNoted{}; // the last look at the players in the session
    // Addresses refused for want of a place: since when, and their last try.
    struct CLineSpot
    {
        Clock::time_point since{};
        Clock::time_point lastTry{};
    };
    std::map<uint32_t, CLineSpot> m_entryLine;
    // host: the lines logged about connections it refused or closed before
    // their entry since connLinesAt, and those left out of the log.
    CLogLines m_connLines;
    std::deque<CNote> m_notes;
    std::deque<CNote> m_packets;
    std::vector<CConn> m_conns;
    // host: what each address's players made the host send lately, and the
    // address the host charges right now with what it charged so far.
    CSendBudgets m_budgets;
    CSendBudgets m_matchBudgets;
    // What each address's tables' spectators are sent, apart (HostSpectatorCopyFits).
    CSendBudgets m_spectatorCopies;
    // host: the lines logged about addresses going over their budget since
    // budgetLinesAt, and those left out of the log.
    CLogLines m_budgetLines;
    uint32_t m_timesOverBudget = 0;
    uint32_t m_chargeAddress = 0;
    std::size_t m_chargeBytes = 0;
    // host: a peer with output waiting that takes none of it for so long is cut.
    uint32_t m_outputStallMs;
    std::vector<uint32_t> m_choosing; // masters between their request and their confirmation
    bool m_noNewGames = false;        // the host lets running matches end and starts none
    std::string m_statusText;
    std::string m_logFile;
    std::string m_hostFile;
    int m_logLevel = 0;
    CVNET_CHOOSER m_chooser = nullptr;
    void* m_chooserContext = nullptr;
    CVNET_SETTINGWRITER m_settingWriter = nullptr;
    void* m_settingContext = nullptr;
    CVNET_WAKER m_waker = nullptr;
    void* m_wakerContext = nullptr;

    int m_listenFd = -1;
    int m_udpFd = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::optional<Clock::time_point> m_heldClock; // AdvanceClock
};
} // namespace netlib
