#include "modules/netlib/HostPolicy.h"

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/CvNet.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace netlib;

namespace
{
// Who sends, and the phase of the match group it sits in or watches: the
// columns of the table's verdicts, in this order.
struct CSituation
{
    const char* name;
    SenderRole role;
    GroupPhase phase;
};
constexpr std::array<CSituation, 9> kSituations = {{
    {"an entry", SenderRole::Entry, GroupPhase::Lobby},
    {"a lobby player", SenderRole::Lobby, GroupPhase::Lobby},
    {"a member, group forming", SenderRole::Member, GroupPhase::Forming},
    {"a member, match running", SenderRole::Member, GroupPhase::Running},
    {"a member, match over", SenderRole::Member, GroupPhase::Over},
    {"a master, group forming", SenderRole::Master, GroupPhase::Forming},
    {"a master, match running", SenderRole::Master, GroupPhase::Running},
    {"a master, match over", SenderRole::Master, GroupPhase::Over},
    {"a spectator, match running", SenderRole::Spectator, GroupPhase::Running},
}};

// What a command is sent to. "The group" is the match group the sender sits
// in, or watches; for a lobby player or an entry, one it has no part in.
enum class To
{
    Host,
    TheGroup,
    OtherGroup,   // a match group the sender has no part in
    FreeGroup,    // a group of another kind that the sender is in
    TheMaster,    // the group's master (the master itself, for a master)
    TableMate,    // another member of the group
    Watcher,      // a spectator of the group
    Asker,        // a player that asked to watch the group
    Ender,        // a spectator whose end of watching waits for the master
    Chosen,       // a player of the sender's choice: of its group still forming,
                  // for a master; of the choice it ended last, for one back in
                  // the lobby
    LeftBehindBy, // the master whose table lately ended the sender's watching
                  // as one fallen behind (for one back in the lobby)
    Stranger,     // a player elsewhere
    Entry,        // a player still proving itself
    Gone,         // nobody: a player or group no longer there
};

// What the block says beyond its code.
enum class Says
{
    Nothing,
    MasterFailure,   // a verdict: the chosen player's group failed
    OtherVerdict,    // a verdict: refused
    AcceptsAsker,    // a watch answer: the asker may watch
    RefusesAsker,    // a watch answer: the asker may not
    AcceptsStranger, // a watch answer naming one that never asked
    RefusesStranger, // the same, refusing
    ConfirmsChoice,  // a master's answer: it confirms its choice
    CancelsChoice,   // a master's answer: it cancels it
    Syncs,           // a game packet: the end of a step, as a watcher answers
    SyncsNoneDue,    // the same, from a spectator that has no packet to answer
    SyncsLarge,      // the same, 16 KB long
};

constexpr uint32_t kSender = 10;
constexpr uint32_t kMasterId = 20;
constexpr uint32_t kTableMate = 21;
constexpr uint32_t kWatcher = 22;
constexpr uint32_t kAsker = 23;
constexpr uint32_t kEnder = 24;
constexpr uint32_t kChosen = 25;
constexpr uint32_t kStranger = 30;
constexpr uint32_t kEntry = 31;
constexpr uint32_t kGroup = 100;
constexpr uint32_t kOtherGroup = 101;
constexpr uint32_t kFreeGroup = 102;
constexpr uint32_t kGone = 999;
// The people a send to a group reaches besides its sender.
constexpr std::size_t kGroupMembers = 3;
constexpr std::size_t kGroupSpectators = 2;
constexpr std::size_t kBlockBytes = 80;
// Where a game packet says its message.
constexpr std::size_t kMessageAt = 24;

void Put(std::vector<uint8_t>& b, cvblock::Word at, uint32_t v) { std::memcpy(b.data() + at.at, &v, 4); }

std::vector<uint8_t> BlockOf(uint32_t code, Says says)
{
    std::vector<uint8_t> b(says == Says::SyncsLarge ? 16 * 1024 : kBlockBytes, 0);
    std::memcpy(b.data(), &code, 4);
    switch (says)
    {
    case Says::Nothing:
        break;
    case Says::Syncs:
    case Says::SyncsNoneDue:
    case Says::SyncsLarge:
        std::memcpy(b.data() + kMessageAt, &core::kWatcherSync, 4);
        break;
    case Says::MasterFailure:
        Put(b, cvblock::Reject::kVerdict, cvblock::kVerdictMasterFailure);
        break;
    case Says::OtherVerdict:
        Put(b, cvblock::Reject::kVerdict, cvblock::kVerdictRefused);
        break;
    case Says::AcceptsAsker:
    case Says::AcceptsStranger:
    case Says::RefusesAsker:
    case Says::RefusesStranger:
    {
        const bool accepts = says == Says::AcceptsAsker || says == Says::AcceptsStranger;
        const bool asker = says == Says::AcceptsAsker || says == Says::RefusesAsker;
        Put(b, cvblock::WatchRes::kStatus, accepts ? cvblock::kWatchAccepted : cvblock::kWatchAccepted + 1);
        Put(b, cvblock::WatchRes::kSpectator, asker ? kAsker : kStranger);
        break;
    }
    case Says::ConfirmsChoice:
        Put(b, cvblock::MasterRes::kAnswer, cvblock::kMasterChosen);
        break;
    case Says::CancelsChoice:
        Put(b, cvblock::MasterRes::kAnswer, cvblock::kMasterCancelled);
        break;
    }
    return b;
}

// The facts the host's core reads from its players and groups for such a
// sender and target.
CCommandFacts FactsOf(const CSituation& s, To to, Says says)
{
    const bool inGroup = s.role == SenderRole::Member || s.role == SenderRole::Master;
    const bool watching = s.role == SenderRole::Spectator;
    CCommandFacts f;
    f.from = kSender;
    f.role = s.role;
    f.phase = s.phase;
    f.target = TargetKind::Player;
    const auto group = [&](uint32_t id, bool match, bool in)
    {
        f.to = id;
        f.target = TargetKind::Group;
        f.targetGroupIsMatch = match;
        f.senderInTargetGroup = in;
        f.groupMembers = kGroupMembers;
        f.groupSpectators = kGroupSpectators;
    };
    switch (to)
    {
    case To::Host:
        f.target = TargetKind::Host;
        break;
    case To::TheGroup:
        group(kGroup, true, inGroup || watching);
        f.targetIsOwnGroup = inGroup;
        f.senderWatchesTargetGroup = watching;
        f.askedToWatch = inGroup && (says == Says::AcceptsAsker || says == Says::RefusesAsker);
        break;
    case To::OtherGroup:
        group(kOtherGroup, true, false);
        break;
    case To::FreeGroup:
        group(kFreeGroup, false, true);
        break;
    case To::TheMaster:
        f.to = s.role == SenderRole::Master ? kSender : kMasterId;
        f.targetIsOwnMaster = f.targetAtOwnTable = inGroup;
        f.targetIsWatchedMaster = watching;
        f.answersDue = watching && says != Says::SyncsNoneDue;
        break;
    case To::TableMate:
        f.to = kTableMate;
        f.targetAtOwnTable = inGroup;
        break;
    case To::Watcher:
        f.to = kWatcher;
        f.targetAtOwnTable = inGroup;
        break;
    case To::Asker:
        f.to = kAsker;
        f.askedToWatch = inGroup;
        break;
    case To::Ender:
        f.to = kEnder;
        f.targetEndsWatching = inGroup;
        break;
    case To::Chosen:
        f.to = kChosen;
        f.targetAtOwnTable = inGroup;
        f.targetOfOwnChoice =
            s.role == SenderRole::Lobby || (s.role == SenderRole::Master && s.phase == GroupPhase::Forming);
        break;
    case To::LeftBehindBy:
        f.to = kMasterId;
        f.targetLeftSenderBehind = s.role == SenderRole::Lobby;
        break;
    case To::Stranger:
        f.to = kStranger;
        break;
    case To::Entry:
        f.to = kEntry;
        f.target = TargetKind::Entry;
        break;
    case To::Gone:
        f.to = kGone;
        f.target = TargetKind::None;
        break;
    }
    return f;
}

char VerdictChar(Verdict v) { return v == Verdict::Send ? 'S' : v == Verdict::Keep ? 'K' : '-'; }

std::string ReceiversText(const CReceivers& r)
{
    std::string text;
    const auto add = [&](bool on, const char* what)
    {
        if (on)
            text += (text.empty() ? "" : "+") + std::string(what);
    };
    add(r.host, "host");
    add(r.target, "target");
    add(r.master, "master");
    add(r.ownGroup, "own");
    add(r.members, "members");
    add(r.spectators, "spectators");
    return text.empty() ? "nobody" : text;
}

const char* CostText(CommandCost c)
{
    return c == CommandCost::Relay ? "relay" : c == CommandCost::Creates ? "creates" : "ends";
}

// One command to one target: the verdict for each situation in order
// (S: sent on, K: kept by the host quietly, -: refused), what it costs, the
// kind of message each receiver holds, whom it reaches, and how many copies
// a relay of it would be charged (only relays are: see CostOf).
struct CRow
{
    const char* name;
    uint32_t code;
    To to;
    Says says;
    const char* verdicts;
    const char* cost;
    OutKind kind;
    const char* receivers;
    std::size_t copies;
};

constexpr OutKind kOwn = OutKind::Own;
constexpr OutKind kChat = OutKind::Chat;
constexpr Says k0 = Says::Nothing;
constexpr uint32_t kUnknownLibrary = 0xF0000099u;
constexpr uint32_t kUnknown = 200;

// Columns: entry, lobby, member (forming, running, over), master (forming,
// running, over), spectator.
const CRow kRows[] = {
    // chat lines
    {"chat to the host", CVCMD_CHAT, To::Host, k0, "-SSSSSSSS", "creates", kChat, "host", 1},
    {"chat to a player", CVCMD_CHAT, To::Stranger, k0, "-SSSSSSSS", "creates", kChat, "target", 1},
    {"chat to the own table", CVCMD_CHAT, To::TheGroup, k0, "--SSSSSSS", "creates", kChat,
     "members+spectators", 5},
    {"chat to another table", CVCMD_CHAT, To::OtherGroup, k0, "---------", "creates", kChat,
     "members+spectators", 5},
    {"chat to the lobby's group", CVCMD_CHAT, To::FreeGroup, k0, "---------", "creates", kChat,
     "members+spectators", 5},
    {"chat to an entry", CVCMD_CHAT, To::Entry, k0, "---------", "creates", kChat, "target", 1},
    {"chat to nobody", CVCMD_CHAT, To::Gone, k0, "---------", "creates", kChat, "target", 1},
    // verdicts
    {"a master's failure verdict on its chosen", CVCMD_REJECT, To::Chosen, Says::MasterFailure, "-S---S---",
     "creates", kOwn, "target", 1},
    {"a failure verdict on a player nobody chose", CVCMD_REJECT, To::Stranger, Says::MasterFailure,
     "---------", "creates", kOwn, "target", 1},
    {"a failure verdict on a table mate", CVCMD_REJECT, To::TableMate, Says::MasterFailure, "---------",
     "creates", kOwn, "target", 1},
    {"another verdict on the chosen", CVCMD_REJECT, To::Chosen, Says::OtherVerdict, "---------", "creates",
     kOwn, "target", 1},
    {"a verdict to the host", CVCMD_REJECT, To::Host, Says::MasterFailure, "---------", "creates", kOwn,
     "host", 1},
    {"a verdict to an entry", CVCMD_REJECT, To::Entry, Says::MasterFailure, "---------", "creates", kOwn,
     "target", 1},
    // the entry
    {"the entry's answer", CVCMD_ENTRY_RES, To::Host, k0, "SSSSSSSSS", "creates", kOwn, "host", 1},
    {"an entry's answer to a player", CVCMD_ENTRY_RES, To::Stranger, k0, "---------", "creates", kOwn,
     "target", 1},
    // a master and its choice
    {"a master's confirmation", CVCMD_MASTER_SET, To::Host, Says::ConfirmsChoice, "-SSSSSSSS", "creates",
     kOwn, "host", 1},
    {"a master's cancel", CVCMD_MASTER_SET, To::Host, Says::CancelsChoice, "-SSSSSSSS", "ends", kOwn, "host",
     1},
    {"a master's answer to a player", CVCMD_MASTER_SET, To::Stranger, Says::ConfirmsChoice, "---------",
     "creates", kOwn, "target", 1},
    // assistants and agents
    {"an assistant request", CVCMD_ASSIST, To::Host, k0, "-SSSSSSSS", "creates", kOwn, "host", 1},
    {"an assistant request to a table", CVCMD_ASSIST, To::TheGroup, k0, "---------", "creates", kOwn,
     "members+spectators", 5},
    {"an assistant to the library", CVCMD_ASSIST_SET, To::Host, k0, "-SSSSSSSS", "relay", kOwn,
     "own+members+spectators", 0},
    {"an assistant to the own table", CVCMD_ASSIST_SET, To::TheGroup, k0, "--SSSSSS-", "relay", kOwn,
     "members+spectators", 5},
    {"an assistant to another table", CVCMD_ASSIST_SET, To::OtherGroup, k0, "---------", "relay", kOwn,
     "members+spectators", 5},
    {"an agent request", CVCMD_AGENT, To::Host, k0, "-SSSSSSSS", "creates", kOwn, "host", 1},
    // watching
    {"a watch request to a table", CVCMD_WATCH, To::TheGroup, k0, "-S-------", "creates", kOwn, "master", 5},
    {"a watch request to another table", CVCMD_WATCH, To::OtherGroup, k0, "-S-------", "creates", kOwn,
     "master", 5},
    {"a watch request to a group gone", CVCMD_WATCH, To::Gone, k0, "-S-------", "creates", kOwn, "target", 1},
    {"a watch request to a player", CVCMD_WATCH, To::Stranger, k0, "---------", "creates", kOwn, "target", 1},
    {"a watch request to the host", CVCMD_WATCH, To::Host, k0, "---------", "creates", kOwn, "host", 1},
    {"a master accepts an asker", CVCMD_WATCH_RES, To::TheGroup, Says::AcceptsAsker, "-----SSS-", "ends",
     kOwn, "members+spectators", 5},
    {"a master's refusal to the table", CVCMD_WATCH_RES, To::TheGroup, Says::RefusesAsker, "---------",
     "ends", kOwn, "members+spectators", 5},
    {"a master accepts one that never asked", CVCMD_WATCH_RES, To::TheGroup, Says::AcceptsStranger,
     "---------", "ends", kOwn, "members+spectators", 5},
    {"a master refuses an asker", CVCMD_WATCH_RES, To::Asker, Says::RefusesAsker, "-----SSS-", "ends", kOwn,
     "target", 1},
    {"a master refuses one that never asked", CVCMD_WATCH_RES, To::Stranger, Says::RefusesStranger,
     "---------", "ends", kOwn, "target", 1},
    {"an answer naming another", CVCMD_WATCH_RES, To::Asker, Says::RefusesStranger, "---------", "ends", kOwn,
     "target", 1},
    {"the end of watching", CVCMD_WATCHEND, To::TheGroup, k0, "--------S", "ends", kOwn, "master", 5},
    {"the end of watching another table", CVCMD_WATCHEND, To::OtherGroup, k0, "---------", "ends", kOwn,
     "master", 5},
    {"a master answers an ending", CVCMD_WATCHEND_RES, To::Ender, k0, "-----SSS-", "ends", kOwn, "target", 1},
    {"a master answers one not ending", CVCMD_WATCHEND_RES, To::Stranger, k0, "---------", "ends", kOwn,
     "target", 1},
    // the match
    {"a game start to the own table", CVCMD_GAMESTART, To::TheGroup, k0, "-----SSS-", "relay", kOwn,
     "members+spectators", 5},
    {"a game start to another table", CVCMD_GAMESTART, To::OtherGroup, k0, "---------", "relay", kOwn,
     "members+spectators", 5},
    {"an answer to the start", CVCMD_GAMESTART_RES, To::TheMaster, k0, "--SSS---K", "relay", kOwn, "target",
     1},
    {"an answer to the start to a player", CVCMD_GAMESTART_RES, To::Stranger, k0, "---------", "relay", kOwn,
     "target", 1},
    {"a late answer to the start of a table that left it behind", CVCMD_GAMESTART_RES, To::LeftBehindBy, k0,
     "-K-------", "relay", kOwn, "target", 1},
    {"game packet to the own table", CVCMD_GAMEPACKET, To::TheGroup, k0, "---SS-SS-", "relay", kOwn,
     "members+spectators", 5},
    {"game packet to another table", CVCMD_GAMEPACKET, To::OtherGroup, k0, "---------", "relay", kOwn,
     "members+spectators", 5},
    {"a watcher's answer to the master", CVCMD_GAMEPACKET, To::TheMaster, Says::Syncs, "---SS---S", "relay",
     kOwn, "target", 1},
    {"an answer to the master with none due", CVCMD_GAMEPACKET, To::TheMaster, Says::SyncsNoneDue,
     "---SS----", "relay", kOwn, "target", 1},
    {"a 16 KB answer to the master", CVCMD_GAMEPACKET, To::TheMaster, Says::SyncsLarge, "---SS----", "relay",
     kOwn, "target", 1},
    {"another game packet to the master", CVCMD_GAMEPACKET, To::TheMaster, k0, "---SS----", "relay", kOwn,
     "target", 1},
    {"game packet to a table mate", CVCMD_GAMEPACKET, To::TableMate, k0, "------SS-", "relay", kOwn, "target",
     1},
    {"game packet to a spectator", CVCMD_GAMEPACKET, To::Watcher, k0, "------SS-", "relay", kOwn, "target",
     1},
    {"a late game packet to a table that left it behind", CVCMD_GAMEPACKET, To::LeftBehindBy, k0, "-K-------",
     "relay", kOwn, "target", 1},
    {"game packet to a stranger", CVCMD_GAMEPACKET, To::Stranger, k0, "---------", "relay", kOwn, "target",
     1},
    {"a packet for the host's service", CVCMD_HOSTPACKET, To::Host, k0, "-SSSSSSSS", "relay", kOwn, "host",
     1},
    {"a host packet to a table", CVCMD_HOSTPACKET, To::TheGroup, k0, "---------", "relay", kOwn,
     "members+spectators", 5},
    {"going on", CVCMD_CONTINUE, To::Host, k0, "-SSSSSSSS", "ends", kOwn, "host", 1},
    {"going on, to a table", CVCMD_CONTINUE, To::TheGroup, k0, "---------", "ends", kOwn,
     "members+spectators", 5},
    {"a break-up", CVCMD_BREAKUP, To::Host, k0, "-SSSSSSSS", "ends", kOwn, "host", 1},
    // records
    {"a record request", CVCMD_RECVUD, To::Host, k0, "-SSSSSSSS", "creates", kOwn, "host", 1},
    {"a record request naming a player", CVCMD_RECVUD, To::Stranger, k0, "-SSSSSSSS", "creates", kOwn, "host",
     1},
    {"a record request naming a table", CVCMD_RECVUD, To::TheGroup, k0, "-SSSSSSSS", "creates", kOwn, "host",
     5},
    {"a record to the library", CVCMD_SENDUD, To::Host, k0, "-SSSSSSSS", "creates", kOwn, "own+members", 1},
    {"a record to the own table", CVCMD_SENDUD, To::TheGroup, k0, "--SSSSSS-", "creates", kOwn, "members", 3},
    {"a record to another table", CVCMD_SENDUD, To::OtherGroup, k0, "---------", "creates", kOwn, "members",
     3},
    // the library's own requests
    {"leaving a group", kLibLeaveGroup, To::Host, k0, "-SSSSSSSS", "ends", kOwn, "host", 1},
    {"leaving a group, to a table", kLibLeaveGroup, To::TheGroup, k0, "---------", "ends", kOwn, "host", 5},
    {"removing a member", kLibRemoveMember, To::Host, k0, "-SSSSSSSS", "ends", kOwn, "host", 1},
    {"deleting a group", kLibDeleteGroup, To::Host, k0, "-SSSSSSSS", "ends", kOwn, "host", 1},
    {"a chosen's confirmation", kLibMasterAck, To::Host, k0, "-SSSSSSSS", "ends", kOwn, "host", 1},
    {"a master request", kLibMaster, To::Host, k0, "-SSSSSSSS", "creates", kOwn, "host", 1},
    {"a master request to a player", kLibMaster, To::Stranger, k0, "---------", "creates", kOwn, "host", 1},
    {"player data", kLibSetPlayerData, To::Host, k0, "-SSSSSSSS", "creates", kOwn, "host", 1},
    {"player data to a table", kLibSetPlayerData, To::TheGroup, k0, "---------", "creates", kOwn, "host", 5},
    {"an unknown library request", kUnknownLibrary, To::Host, k0, "-SSSSSSSS", "creates", kOwn, "host", 1},
    // what only the library or the host sends, and codes nobody knows
    {"the host's stop", CVCMD_HOSTSTOP, To::Host, k0, "---------", "creates", kOwn, "host", 1},
    {"an entry to a player", CVCMD_ENTRY, To::Stranger, k0, "---------", "creates", kOwn, "target", 1},
    {"a master request by its code", CVCMD_MASTER, To::Host, k0, "---------", "creates", kOwn, "host", 1},
    {"an unknown code", kUnknown, To::Host, k0, "---------", "creates", kOwn, "host", 1},
    {"an unknown code to a player", kUnknown, To::Stranger, k0, "---------", "creates", kOwn, "target", 1},
    {"an unknown code to a table", kUnknown, To::TheGroup, k0, "---------", "creates", kOwn,
     "members+spectators", 5},
    {"code 0", 0, To::Host, k0, "---------", "creates", kOwn, "host", 1},
};

// The library's and the host's own messages: a player never sends them.
constexpr uint32_t kHostsOwn[] = {
    CVCMD_DISCONNECTED, CVCMD_MASTER_RES, CVCMD_MASTER_ANS,      CVCMD_ASSIST_RES,      CVCMD_AGENT_RES,
    CVCMD_CONTINUED,    CVCMD_BROKENUP,   CVCMD_GAMEPACKET_SENT, CVCMD_HOSTPACKET_SENT, CVCMD_RECVUD_RES,
    CVCMD_SENDUD_RES,   CVCMD_ADDPLAYER,  CVCMD_DELPLAYER,       CVCMD_ADDGROUP,        CVCMD_DELGROUP,
    CVCMD_ADDMEMBER,    CVCMD_DELMEMBER,  CVCMD_CONNECTIONLOST,  CVCMD_HOSTENDED,       CVCMD_SETPLAYERDATA,
    CVCMD_TIMEOUT,      CVCMD_TIMEOUT2,   CVCMD_TIMEOUT3,        CVCMD_SESSIONGONE,     CVCMD_RECVERROR,
    CVCMD_SENDFAILED,
};

void CheckRow(const CRow& row)
{
    const std::vector<uint8_t> block = BlockOf(row.code, row.says);
    EXPECT_STREQ(CostText(CostOf(row.code, block)), row.cost);
    EXPECT_EQ(KindOf(row.code, false), row.kind);
    // What a player sends itself is its own, a chat line too.
    EXPECT_EQ(KindOf(row.code, true), OutKind::Own);
    std::string verdicts;
    for (const CSituation& s : kSituations)
    {
        SCOPED_TRACE(s.name);
        const CCommandFacts f = FactsOf(s, row.to, row.says);
        verdicts += VerdictChar(VerdictOf(row.code, f, block));
        // Whom it reaches and what a relay of it costs depend on the target
        // alone, whoever sends it.
        EXPECT_EQ(ReceiversText(ReceiversOf(row.code, f)), row.receivers);
        EXPECT_EQ(RelayCost(row.code, f, block.size()), row.copies * block.size());
    }
    EXPECT_EQ(verdicts, row.verdicts) << "columns: entry, lobby, member (forming, running, over), master "
                                         "(forming, running, over), spectator";
}
} // namespace

TEST(HostPolicy, EveryCommandBySendersRoleAndPhaseHasItsVerdictCostKindAndReceivers)
{
    for (const CRow& row : kRows)
    {
        SCOPED_TRACE(row.name);
        CheckRow(row);
    }
}

TEST(HostPolicy, TheLibrarysAndTheHostsOwnMessagesAreRefusedFromEveryoneToEveryone)
{
    for (uint32_t code : kHostsOwn)
        for (To to : {To::Host, To::TheGroup, To::TheMaster, To::Stranger})
        {
            SCOPED_TRACE("code " + std::to_string(code) + " to target " +
                         std::to_string(static_cast<int>(to)));
            const std::vector<uint8_t> block = BlockOf(code, k0);
            EXPECT_EQ(CostOf(code, block), CommandCost::Creates);
            EXPECT_EQ(KindOf(code, false), OutKind::Own);
            for (const CSituation& s : kSituations)
            {
                SCOPED_TRACE(s.name);
                EXPECT_EQ(VerdictOf(code, FactsOf(s, to, k0), block), Verdict::Refuse);
            }
        }
}

TEST(HostPolicy, ASessionEventIsTheReceiversOwnWhenItConcernsItAndFoldableOtherwise)
{
    EXPECT_EQ(EventKindFor(true), OutKind::Own);
    EXPECT_EQ(EventKindFor(false), OutKind::Event);
}

// A spectator's packets and requests reach a master after its own match's
// messages; what the master's players send it, and the master's packets to
// its table, are the receivers' own.
TEST(HostPolicy, WhatAStrangerSendsAMasterGoesAsideFromItsMatch)
{
    struct CCase
    {
        const char* name;
        std::size_t situation;
        uint32_t code;
        To to;
        OutKind kind;
    };
    const CCase cases[] = {
        {"a spectator's answer", 8, CVCMD_GAMEPACKET, To::TheMaster, OutKind::Aside},
        {"a spectator's end of watching", 8, CVCMD_WATCHEND, To::TheGroup, OutKind::Aside},
        {"a lobby player's watch request", 1, CVCMD_WATCH, To::OtherGroup, OutKind::Aside},
        {"a spectator's chat line", 8, CVCMD_CHAT, To::TheMaster, OutKind::Chat},
        {"a member's packet to its master", 3, CVCMD_GAMEPACKET, To::TheMaster, OutKind::Own},
        {"a master's packet to its table", 6, CVCMD_GAMEPACKET, To::TheGroup, OutKind::Own},
        {"a master's packet to a spectator", 6, CVCMD_GAMEPACKET, To::Watcher, OutKind::Own},
        {"a master's answer to an asker", 6, CVCMD_WATCH_RES, To::Asker, OutKind::Own},
        {"a member's chat line to its table", 3, CVCMD_CHAT, To::TheGroup, OutKind::Chat},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KindOf(c.code, FactsOf(kSituations[c.situation], c.to, k0)), c.kind);
    }
}

TEST(HostPolicy, ARelayToAGroupWithNobodyElseInItCostsOneCopy)
{
    // A master alone at its table still pays for what the host does with it.
    CCommandFacts f = FactsOf(kSituations[6], To::TheGroup, k0);
    f.groupMembers = f.groupSpectators = 0;
    EXPECT_EQ(RelayCost(CVCMD_GAMEPACKET, f, 100), 100u);
    f.groupSpectators = 24;
    EXPECT_EQ(RelayCost(CVCMD_GAMEPACKET, f, 100), 2400u);
    // A record reaches the members alone, and is charged so.
    EXPECT_EQ(RelayCost(CVCMD_SENDUD, f, 100), 100u);
}
