// The host's entry pool: the places of entries still proving their
// password, who gives way in a full pool, the line of refused addresses,
// penalties, and the memory of returning players' addresses.

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/NetCore.h"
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

bool CNetCore::HostEntryProven(const CConn& c) const
{
    const auto p = m_players.find(c.player);
    return p != m_players.end() && p->second.admitted;
}

uint32_t CNetCore::HostJoinRefusal(uint32_t address)
{
    if (AdmittedPlayers() >= m_maxPlayers)
        return CVERR_HOSTFULL;
    // A person at the password prompt sends no other join meanwhile.
    for (CConn& x : m_conns)
        if (x.fd >= 0 && x.player && x.address == address)
            x.crowded = true;
    // An address that must wait is refused before it can take any place.
    const Clock::time_point now = Now();
    const auto penalty = m_entryFailures.find(address);
    if (penalty != m_entryFailures.end() && now < penalty->second.until)
        return CVERR_HOSTBUSY;
    std::size_t pending = 0;
    std::size_t fromAddress = 0;
    for (const CConn& x : m_conns)
        if (x.fd >= 0 && x.player && !HostEntryProven(x))
        {
            ++pending;
            fromAddress += x.address == address ? 1 : 0;
        }
    if (pending >= kMaxPendingEntries || fromAddress >= kMaxPendingEntriesPerAddress)
    {
        // A full pool gives way as the connection table does, so that
        // entries that never prove keep no one out for long; but only to a
        // join from an address with no entry waiting (an address that holds
        // some would keep its own entries young by taking the place of each
        // as it grows old) and no entry failed for as long as failures are
        // remembered (a flood's addresses, which fail over and over, take
        // free places only and leave the ones that give way to newcomers).
        // A returning player's address (one played or stayed there) goes
        // ahead of addresses never seen. The places that give way go as free
        // ones do, to those who waited in line longest (a flood that tries
        // again at once would otherwise take each as it comes).
        const bool returning = HostAddressReturning(address, now);
        std::size_t mayGo = 0;
        const int evict = fromAddress == 0 && !HostLastEntryFailure(address, now, kNoOnesPlaceAfterFailure)
                              ? HostEntryToEvict(now, returning, &mayGo)
                              : -1;
        if (evict >= 0 && !returning && HostBehindInLine(address, mayGo, now))
            return CVERR_HOSTBUSY;
        if (evict < 0)
        {
            if (fromAddress == 0)
                HostKeepInLine(address, now);
            return CVERR_HOSTBUSY;
        }
        CConn& gone = m_conns[static_cast<std::size_t>(evict)];
        // A person at the password prompt who loses the place did nothing
        // wrong: its address does not wait for it.
        const bool person = HostEntryStanding(gone, now) == EntryStanding::AtPrompt;
        LogConnLine(person ? "too many entries waiting; one at its password prompt gave way"
                           : "too many entries waiting; one that waited too long gave way");
        gone.overdue = !person;
        gone.excused = person;
        CloseConn(evict, true);
    }
    else if (fromAddress == 0 && !HostAddressReturning(address, now) &&
             HostBehindInLine(address, kMaxPendingEntries - pending, now))
        return CVERR_HOSTBUSY; // a returning player goes ahead of the line too
    m_entryLine.erase(address);
    return 0;
}

bool CNetCore::HostBehindInLine(uint32_t address, std::size_t freePlaces, Clock::time_point now)
{
    HostKeepInLine(address, now);
    const auto own = m_entryLine.find(address);
    const Clock::time_point since = own == m_entryLine.end() ? now : own->second.since;
    // Only an address that tried again is waited for: one join from each
    // of many addresses, as a spray sends them, keeps no place free.
    const auto ahead = std::count_if(m_entryLine.begin(), m_entryLine.end(),
                                     [&](const auto& s) {
                                         return s.first != address && s.second.since < since &&
                                                s.second.lastTry > s.second.since;
                                     });
    return static_cast<std::size_t>(ahead) >= freePlaces;
}

void CNetCore::HostKeepInLine(uint32_t address, Clock::time_point now)
{
    // An address that no longer tries again leaves the line.
    const auto retry = std::chrono::milliseconds(m_lineRetryMs);
    std::erase_if(m_entryLine, [now, retry](const auto& s) { return now - s.second.lastTry > retry; });
    const auto own = m_entryLine.find(address);
    if (own != m_entryLine.end())
    {
        if (now - own->second.lastTry < std::chrono::milliseconds(m_lineSoonestRetryMs))
            own->second.since = now;
        own->second.lastTry = now;
    }
    // An address whose entry failed takes a free place only after all who
    // wait in line, as it takes no one else's.
    else if (m_entryLine.size() < kMaxLine && !HostLastEntryFailure(address, now, kNoOnesPlaceAfterFailure))
        m_entryLine[address] = {now, now};
}

CNetCore::EntryStanding CNetCore::HostEntryStanding(const CConn& c, Clock::time_point now) const
{
    if (now - c.lastHeard > std::chrono::milliseconds(m_silentMs))
        return EntryStanding::Silent;
    return c.asked && !c.crowded ? EntryStanding::AtPrompt : EntryStanding::Talking;
}

std::optional<std::chrono::steady_clock::time_point>
CNetCore::HostLastEntryFailure(uint32_t address, Clock::time_point now,
                               std::optional<Clock::duration> within) const
{
    const auto f = m_entryFailures.find(address);
    if (f == m_entryFailures.end() || f->second.count == 0 ||
        now - f->second.last > within.value_or(std::chrono::milliseconds(m_longestPenaltyMs)))
        return std::nullopt;
    return f->second.last;
}

int CNetCore::HostEntryToEvict(Clock::time_point now, bool provenJoin, std::size_t* mayGoCount) const
{
    // What an entry has shown decides, not its age alone. A silent entry
    // goes at once; one that talks, once it has had a proof's time. A person
    // at the password prompt keeps the place to its deadline, unless its
    // address holds other waiting entries too or had failed before this one
    // began. For a join from a returning player's address, any entry from
    // an address never seen may go too. Among those that may go,
    // the one that showed least goes first, then one from an address never
    // seen, then one of the address that holds most entries (a flood from a
    // few addresses pays before a person waiting alone), then one of an
    // address that failed, then the one waiting longest.
    std::map<uint32_t, std::size_t> held;
    for (const CConn& x : m_conns)
        if (x.fd >= 0 && x.player && !HostEntryProven(x))
            ++held[x.address];
    auto failedBefore = [&](const CConn& x)
    {
        const auto last = HostLastEntryFailure(x.address, now);
        return last && *last <= x.opened;
    };
    int best = -1;
    auto rank = [&](const CConn& x)
    {
        return std::make_tuple(-static_cast<int>(HostEntryStanding(x, now)),
                               !HostAddressReturning(x.address, now), held[x.address], failedBefore(x),
                               now - x.opened);
    };
    for (std::size_t i = 0; i < m_conns.size(); ++i)
    {
        const CConn& x = m_conns[i];
        if (x.fd < 0 || !x.player || HostEntryProven(x))
            continue;
        const EntryStanding standing = HostEntryStanding(x, now);
        const bool proofTimeOver = now - x.opened > std::chrono::milliseconds(m_proofMs);
        const bool mayGo = standing == EntryStanding::Silent ||
                           (proofTimeOver &&
                            (standing == EntryStanding::Talking || held[x.address] > 1 || failedBefore(x))) ||
                           (provenJoin && !HostAddressReturning(x.address, now));
        if (!mayGo)
            continue;
        if (mayGoCount)
            ++*mayGoCount;
        if (best < 0 || rank(x) > rank(m_conns[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    }
    return best;
}

void CNetCore::HostPenalise(uint32_t address, Clock::time_point now)
{
    if (m_entryFailures.size() >= kMaxPenalisedAddresses)
        std::erase_if(m_entryFailures, [now](const auto& f) { return f.second.until <= now; });
    if (m_entryFailures.size() >= kMaxPenalisedAddresses)
        m_entryFailures.erase(m_entryFailures.begin());
    // A place among the waiting entries is not kept for an address that waits.
    m_entryLine.erase(address);
    CEntryFailures& f = m_entryFailures[address];
    // Failures long ago are forgotten.
    if (f.count > 0 && now - f.until > std::chrono::milliseconds(kForgetEntryFailuresMs))
        f.count = 0;
    f.count = std::min<uint32_t>(f.count + 1, 16);
    const uint64_t wait = std::min<uint64_t>(uint64_t{m_firstPenaltyMs} << (f.count - 1), m_longestPenaltyMs);
    // A later failure never shortens a wait already set.
    f.until = std::max(f.until, now + std::chrono::milliseconds(wait));
    f.last = now;
}

void CNetCore::HostNoteReturning(Clock::time_point now, uint32_t leaving)
{
    if (!leaving)
    {
        if (now - m_returningNoted < kNoteReturningEvery)
            return;
        m_returningNoted = now;
        // Players at a match that started: since when.
        for (const auto& [gid, g] : m_groups)
            if (g.started && g.data[1] == kGroupKindGame)
                for (uint32_t m : g.members)
                    if (CPlayer* p = FindPlayer(m); p && p->playingSince == Clock::time_point{})
                        p->playingSince = now;
    }
    auto note = [&](CPlayer& p)
    {
        if (p.local || !p.admitted || p.conn < 0 || static_cast<std::size_t>(p.conn) >= m_conns.size())
            return;
        uint8_t earned = kReturningNone;
        if (p.playingSince != Clock::time_point{} &&
            now - p.playingSince >= std::chrono::milliseconds(m_returningPlayMs))
            earned = kReturningPlayed;
        else if (now - p.admittedAt >= std::chrono::milliseconds(m_returningStayMs))
            earned = kReturningStayed;
        // An address remembered already is kept fresh by every player who
        // enters from there; one that earns nothing new is not looked up again.
        const uint32_t address = m_conns[static_cast<std::size_t>(p.conn)].address;
        if (earned > p.returning || (leaving && HostAddressReturning(address, now)))
        {
            p.returning = std::max(p.returning, earned);
            HostRememberReturning(address, p.returning, now);
        }
    };
    if (leaving)
    {
        if (CPlayer* p = FindPlayer(leaving))
            note(*p);
        return;
    }
    for (auto& [id, p] : m_players)
        note(p);
}

void CNetCore::HostRememberReturning(uint32_t address, uint8_t earned, Clock::time_point now)
{
    auto known = m_returningAddresses.find(address);
    if (known == m_returningAddresses.end())
    {
        if (m_returningAddresses.size() >= m_maxReturningAddresses)
        {
            // Those a week unused go first, then one that only stayed before
            // one that played, then the one unused longest.
            std::erase_if(m_returningAddresses,
                          [now](const auto& a) { return now - a.second.last > kForgetReturningAddress; });
            if (m_returningAddresses.size() >= m_maxReturningAddresses)
                m_returningAddresses.erase(
                    std::min_element(m_returningAddresses.begin(), m_returningAddresses.end(),
                                     [](const auto& a, const auto& b) {
                                         return std::tie(a.second.earned, a.second.last) <
                                                std::tie(b.second.earned, b.second.last);
                                     }));
        }
        known = m_returningAddresses.emplace(address, CReturningAddress{}).first;
    }
    known->second.last = now;
    known->second.earned = std::max(known->second.earned, earned);
}

bool CNetCore::HostAddressReturning(uint32_t address, Clock::time_point now) const
{
    const auto a = m_returningAddresses.find(address);
    return a != m_returningAddresses.end() && now - a->second.last <= kForgetReturningAddress;
}

int CNetCore::HostConnToEvict(uint32_t address, bool ownOnly) const
{
    // Each address has its share of the connections without a proven entry:
    // the address that holds most of them (the new one counted) gives way,
    // so that one address's connections never push out another's, however
    // fast they come. Among its own, a connection still in its handshake
    // goes before one whose player waits for its entry; then the oldest.
    std::map<uint32_t, std::size_t> held;
    for (const CConn& x : m_conns)
        if (x.fd >= 0 && !HostEntryProven(x))
            ++held[x.address];
    ++held[address];
    int best = -1;
    auto rank = [&](const CConn& x)
    { return std::make_tuple(held[x.address], x.player == 0, Clock::time_point::max() - x.opened); };
    for (std::size_t i = 0; i < m_conns.size(); ++i)
    {
        const CConn& x = m_conns[i];
        if (x.fd < 0 || HostEntryProven(x) || (ownOnly && x.address != address))
            continue;
        if (best < 0 || rank(x) > rank(m_conns[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    }
    return best;
}

bool CNetCore::HostEntryInTime(const CConn& c, Clock::time_point now) const
{
    const auto since = now - c.opened;
    if (c.player == 0)
        return since <= std::chrono::milliseconds(m_handshakeMs);
    const auto p = m_players.find(c.player);
    if (p == m_players.end() || p->second.admitted)
        return true;
    return since <= std::chrono::milliseconds(m_entryMs);
}

} // namespace netlib
