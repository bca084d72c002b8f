/*
 * Takes a snapshot of who is in the lobby and turns it into display text. ReadLobbyBoard queries
 * the CTvCom session for game groups first, then walks the player list and sorts each readable
 * entry into named people or a computer count. On the host it also adds the key fingerprint and
 * the refused connections. LobbyBoardText works from that snapshot alone, so it needs no session.
 */
#include "net/LobbyBoard.h"

#include "modules/netlib/CvBlocks.h"
#include "net/NetDocCore.h"
#include "net/NetPlayerInfo.h"
#include "net/NetTexts.h"
#include "net/TvCom.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <array>
#include <set>

namespace
{
constexpr uint32_t kGameGroups = 4;
// Lists come from the library; a count beyond these is not walked.
constexpr uint32_t kMaxGroups = 4096;
constexpr uint32_t kMaxPlayers = 65535;
// People listed by name; the rest are counted.
constexpr std::size_t kPeopleShown = 10;

// Collects the ids of the groups listed under kGameGroups. If the count query fails the set is
// empty, and then nobody on the board is marked as playing.
std::set<uint32_t> GameGroups(CTvCom& com)
{
    std::set<uint32_t> groups;
    CVNETMSG count;
    CCom::InitMsg(count);
    count.phase = kGameGroups;
    if (!com.GetGroupCount(count))
        return groups;
    for (uint32_t i = 0; i < count.size && i < kMaxGroups; ++i)
    {
        CVNETMSG at;
        CCom::InitMsg(at);
        at.phase = kGameGroups;
        at.size = i;
        if (com.GetGroupIdAt(at) && at.from != 0)
            groups.insert(at.from);
    }
    return groups;
}
} // namespace

CLobbyBoard ReadLobbyBoard(CTvCom& com)
{
    CLobbyBoard board;
    const std::set<uint32_t> games = GameGroups(com);
    CVNETMSG count;
    CCom::InitMsg(count);
    if (com.GetPlayerCount(count))
    {
        // The count is clamped, not rejected: a reported 70000 still reads indexes 0 to 65534.
        const uint32_t players = std::min(count.size, kMaxPlayers);
        for (uint32_t i = 0; i < players; ++i)
        {
            CVNETMSG at;
            CCom::InitMsg(at);
            at.size = i;
            if (!com.GetPlayerIdAt(at) || at.from == 0)
                continue;
            // Read without a box: a player may leave between the count and
            // the read.
            std::array<uint8_t, CNetPlayerInfo::kBlockSize> data{};
            CVNETMSG read;
            CCom::InitMsg(read);
            read.from = at.from;
            read.data = data.data();
            read.size = static_cast<uint32_t>(data.size());
            if (!com.GetPlayerData(read))
                continue;
            CNetPlayerInfo info;
            info.Unpack(data);
            // Computers are tallied before the name check, so one without a name still counts. A
            // human without a name is left out entirely.
            if (info.m_bPlayerType == CNetPlayerInfo::kTypeComputer)
            {
                ++board.computers;
                continue;
            }
            if (info.m_bPlayerType != CNetPlayerInfo::kTypeHuman || info.m_Name.empty())
                continue;
            CLobbyBoard::Person person;
            person.name = platform::ToUtf8(info.m_Name);
            person.self = at.from == com.GetOwnId();
            person.watching = info.m_bPlayerTypeSub == CNetPlayerInfo::kSubWatcher;
            CVNETMSG group;
            CCom::InitMsg(group);
            group.from = at.from;
            // Watching rules out playing, and the group query is then skipped. Otherwise the query
            // must succeed and the group it returns in "to" must be one of those collected above.
            person.playing = !person.watching && com.GetPlayerGroup(group) && games.count(group.to) != 0;
            board.people.push_back(person);
        }
    }
    // Off the host, hostKey and refusals keep their defaults; the text leaves out each of these
    // sections when its field is empty.
    if (com.GetSessionKind() == CTvCom::kHost)
    {
        board.hostKey = nettext::ReadableFingerprint(com.OwnHostKey());
        for (const CTvCom::CRefusedEntry& refused : com.RefusedEntries())
            board.refusals.push_back({refused.name, refused.verdict, refused.when});
    }
    return board;
}

std::string LobbyBoardText(const CLobbyBoard& board)
{
    constexpr const char* kIndent = "　";
    std::string text = "ロビーのメンバー " + std::to_string(board.people.size()) + "人\n";
    // The heading counts everyone, but only ten get a line: with 13 people, ten names are followed
    // by a line for the other 3.
    for (std::size_t i = 0; i < board.people.size() && i < kPeopleShown; ++i)
    {
        const CLobbyBoard::Person& person = board.people[i];
        text += kIndent + person.name;
        if (person.self)
            text += "（自分）";
        if (person.playing)
            text += "　対局中";
        else if (person.watching)
            text += "　観戦中";
        text += "\n";
    }
    if (board.people.size() > kPeopleShown)
        text += std::string(kIndent) + "ほか " + std::to_string(board.people.size() - kPeopleShown) + "人\n";
    if (board.computers > 0)
        text += "コンピュータ " + std::to_string(board.computers) + "人\n";
    if (!board.hostKey.empty())
        text += "このホストの鍵の指紋\n" + std::string(kIndent) + board.hostKey + "\n";
    if (!board.refusals.empty())
    {
        text += "接続を断ったプレイヤー\n";
        bool notRegistered = false;
        for (const CLobbyBoard::Refusal& refused : board.refusals)
        {
            // The placeholder stays if the time cannot be converted. HH:MM needs 6 bytes with its
            // terminator, so 16 is enough.
            char clock[16] = "--:--";
            std::tm local{};
            if (localtime_r(&refused.when, &local))
                std::strftime(clock, sizeof clock, "%H:%M", &local);
            text += kIndent + std::string(clock) + " [" + refused.name + "] " +
                    CNetDocCore::HostRefusalReason(refused.verdict) + "\n";
            // Only remembered here, so that the advice appears once below the list, however many
            // entries have this verdict.
            notRegistered |= refused.verdict == cvblock::kVerdictNotRegistered;
        }
        if (notRegistered)
            text += CNetDocCore::kFirstJoinAdvice + std::string("\n");
    }
    // Every section ends its lines with a newline, so the last one is dropped whichever section
    // came last.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}
