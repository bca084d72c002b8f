// What the session says: boxes, notices, the texts of codes and failures,
// the network log and the chat log.
#include "net/NetTexts.h"
#include "net/TvCom.h"
#include "platform/Cp932.h"
#include "platform/SettingsStore.h"
#include "records/Profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// Existing logs are the only ones used: OpenLog never creates this file when there is none.
constexpr const char* kLogName = "T6qnet.log";
// WriteHead cuts the file to exactly this length, so the level must stay a single digit.
constexpr std::size_t kLogHead = 9; // "LEVEL=n" CR LF
// Compared with the size in bytes: a 4-byte file is reused in place, while one holding no more
// than the 9-byte head is already rotated.
constexpr std::size_t kRotateAt = 5;
constexpr int kLogNumbers = 100;

// The level of a log's first bytes: the number behind "LEVEL=", 1 when it
// is not 0 to 3; nullopt when the bytes do not start with "LEVEL=".
std::optional<int> LevelOf(const std::string& head)
{
    // An empty head, as ReadHead gives for a file it cannot open, also ends here.
    if (head.rfind("LEVEL=", 0) != 0)
        return std::nullopt;
    long value = 0;
    bool digits = false;
    // The bound on value stops the loop before a long row of digits could overflow: after 9, 99,
    // 999 and 9999 no further digit is read.
    for (std::size_t i = 6; i < head.size() && head[i] >= '0' && head[i] <= '9' && value < 1000; ++i)
    {
        value = value * 10 + (head[i] - '0');
        digits = true;
    }
    // "LEVEL=2" gives 2; "LEVEL=12" and a "LEVEL=" without digits both give 1.
    return digits && value >= 0 && value <= 3 ? static_cast<int>(value) : 1;
}

std::string ReadHead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(kLogHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the head yields just the bytes it has, so LevelOf never sees the padding
    // zeros.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

// Writes the first line at offset 0 and cuts the file behind it.
bool WriteHead(const std::string& path, int level, bool create)
{
    {
        // With create the file is made or emptied; without it the file must exist, and its bytes
        // stay until they are overwritten.
        std::fstream out(path, create ? std::ios::out | std::ios::binary | std::ios::trunc
                                      : std::ios::in | std::ios::out | std::ios::binary);
        if (!out)
            return false;
        const std::string line = "LEVEL=" + std::to_string(level) + "\r\n";
        out.seekp(0);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.flush();
        if (!out)
            return false;
    }
    // The inner block has closed the stream by now, so no buffered write can land after the file
    // is cut.
    std::error_code ec;
    std::filesystem::resize_file(path, kLogHead, ec);
    return !ec;
}
} // namespace

// Answers true for a confirmed box, which OpenChatLog takes as "retry", and false without a UI. On
// a host session whose own id is 0, a plain OK box becomes a posted message and the answer is true
// at once; a retry/cancel box still goes to the UI because its answer matters.
bool CTvCom::MessageBox(const std::string& text, INetUi::BoxKind kind)
{
    if (kind == INetUi::kBoxOk && m_bSessionKind == kHost && GetOwnId() == 0)
    {
        CVNETMSG msg;
        InitMsg(msg);
        std::string copy = text;
        msg.data = copy.data();
        // The size counts the terminating zero.
        msg.size = static_cast<uint32_t>(copy.size() + 1);
        PostMessageBox(msg);
        return true;
    }
    return m_env.ui && m_env.ui->MessageBox(text, kind);
}

bool CTvCom::ShowNotice(const std::string& text)
{
    // The same condition as in MessageBox, but here the text goes to the log at level 1, so it is
    // dropped when the log level is 0 or no log is kept.
    if (m_bSessionKind == kHost && GetOwnId() == 0)
    {
        Log(1, text);
        return true;
    }
    if (!m_env.ui)
        return false;
    if (!m_env.ui->Notice(text))
    {
        // A notice that could not be shown is replaced by a box about low memory; the notice's own
        // text is not shown, and the answer is false.
        m_env.ui->MessageBox("ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。",
                             INetUi::kBoxOk);
        return false;
    }
    return true;
}

void CTvCom::CloseNotice()
{
    if (m_env.ui)
        m_env.ui->CloseNotice();
}

bool CTvCom::IsNoticeActive() const { return m_env.ui && m_env.ui->IsNoticeActive(); }

void CTvCom::Log(int level, const std::string& line)
{
    // An empty path means that no log is kept. A level 1 line passes at log levels 1 to 3 and is
    // dropped at 0.
    if (m_LogPath.empty() || level > m_LogLevel)
        return;
    // The library keeps the log while it is open; before and after, the
    // session appends itself.
    if (GetStatus() == kOpen)
    {
        CVNETMSG msg;
        InitMsg(msg);
        std::string copy = line;
        msg.data = copy.data();
        msg.size = static_cast<uint32_t>(copy.size() + 1);
        // The level travels in the phase field.
        msg.phase = static_cast<uint32_t>(level);
        // If the post fails, the line is not lost: it falls through to the direct append below.
        if (PostLogLine(msg))
            return;
    }
    std::ofstream out(m_LogPath, std::ios::app | std::ios::binary);
    out << line;
    // Ends the line only if the caller has not, so texts from GetErrorText, which end in a
    // newline, get no blank line after them.
    if (line.empty() || line.back() != '\n')
        out << '\n';
}

// Answers whether the code may be passed over: true for 0 and CVERR_NOMESSAGE, which are only
// logged, false for all others. The text is handed out in either case, and a lost connection gets
// no box even when show is set.
bool CTvCom::GetErrorText(const std::string& context, uint32_t code, bool show, std::string* out)
{
    const std::string text = context + "\n" + nettext::StatusText(code) + "\n";
    if (out)
        *out = text;
    if (code == 0 || code == CVERR_NOMESSAGE)
    {
        Log(1, text);
        return true;
    }
    if (show && code != CVERR_NOCONNECTION)
        MessageBox(text, INetUi::kBoxOk);
    return false;
}

void CTvCom::ShowExchangeError(uint32_t code)
{
    // The text depends on the phase in which the exchange failed, so it is fetched before the
    // phase is cleared. Clearing comes before the actions, so whatever they call already finds no
    // exchange under way.
    const nettext::ExchangeError error = nettext::ExchangeErrorOf(code, m_ExchangePhase);
    m_ExchangePhase = kExNone;
    switch (error.action)
    {
    case nettext::ExchangeAction::kNone:
        break;
    case nettext::ExchangeAction::kNotice:
        ShowNotice(error.text);
        break;
    case nettext::ExchangeAction::kLobby:
        ReturnToLobby();
        ShowNotice(error.text);
        break;
    case nettext::ExchangeAction::kDisconnect:
        // The connection is ended before the box opens, so it does not stay up while the user
        // reads.
        Disconnect();
        MessageBox(error.text, INetUi::kBoxOk);
        break;
    }
}

void CTvCom::ShowFileError(int cause, bool box)
{
    const char* text = nettext::FileErrorText(cause);
    // A cause without a text is passed over in silence.
    if (!text)
        return;
    if (box)
        MessageBox(text, INetUi::kBoxOk);
    else
        ShowNotice(text);
}

// Prepares the log for a new session and answers its level. On failure the path comes back empty
// and the answer is 0; since 0 is also a valid level, only the path tells whether a log is kept.
int CTvCom::OpenLog(std::string& path)
{
    path = m_env.userDataDir.empty() ? std::string()
                                     : (std::filesystem::path(m_env.userDataDir) / kLogName).string();
    if (path.empty())
        return 0;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
    {
        // Without a log there is nothing to say; any other failure is said.
        ShowFileError(nettext::FileErrorCause(ec), false);
        path.clear();
        return 0;
    }
    {
        // Opening for reading and writing without truncation tests the access rights and leaves
        // the contents alone. The block closes the file again before it is renamed.
        std::fstream probe(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!probe)
        {
            ShowFileError(nettext::FileErrorCauseOfErrno(errno), false);
            path.clear();
            return 0;
        }
    }
    if (size >= kRotateAt)
    {
        // The level has to be read before the rotation moves the old file away; it is carried over
        // into the new one.
        const int level = LevelOf(ReadHead(path)).value_or(1);
        std::string rotated;
        if (RotateLog(path, rotated))
        {
            if (WriteHead(path, level, true))
                return level;
            // The new log could not be made: the old one goes back in its place.
            std::filesystem::rename(rotated, path, ec);
            if (ec)
            {
                ShowFileError(nettext::FileErrorCause(ec), false);
                path.clear();
                return 0;
            }
        }
    }
    // Reached with a file too short to rotate, after a failed rotation, or once the old log is
    // back in place. The file is then used where it is, cut down to its head; without a readable
    // level it gets 1.
    const std::optional<int> level = LevelOf(ReadHead(path));
    if (!WriteHead(path, level.value_or(1), false))
    {
        ShowFileError(nettext::FileErrorCauseOfErrno(errno), false);
        path.clear();
        return 0;
    }
    return level.value_or(1);
}

// Renames the log to the first free numbered name, "T6qnet.log" to "T6qnet00.log", then
// "T6qnet01.log" and so on up to 99. On failure newPath stays empty and a failed rename has
// already been reported.
bool CTvCom::RotateLog(const std::string& path, std::string& newPath)
{
    newPath.clear();
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string stem = path.substr(0, dot);
    const std::string ext = path.substr(dot);
    auto numbered = [&](int i)
    {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%02d", i);
        return stem + digits + ext;
    };
    std::string candidate;
    for (int i = 0; i < kLogNumbers && candidate.empty(); ++i)
    {
        std::error_code ec;
        const std::string name = numbered(i);
        // The link itself is looked at, not its target, so a dangling link counts as a taken name.
        // A name whose state cannot be found out is passed over as well.
        if (std::filesystem::symlink_status(name, ec).type() == std::filesystem::file_type::not_found)
            candidate = name;
    }
    std::error_code ec;
    if (candidate.empty())
    {
        // With all hundred names taken, number 99 is given up for the current log. An error of the
        // removal is not looked at, because the rename that follows sets ec anew.
        candidate = numbered(kLogNumbers - 1);
        std::filesystem::remove(candidate, ec);
    }
    std::filesystem::rename(path, candidate, ec);
    if (ec)
    {
        ShowFileError(nettext::FileErrorCause(ec), false);
        return false;
    }
    newPath = candidate;
    return true;
}

void CTvCom::OpenChatLog() { OpenChatLog(platform::ToUtf8(m_OwnPInfo.m_Name)); }

bool CTvCom::OpenChatLog(const std::string& name)
{
    // A log switched off in the settings counts as success: it is closed and the answer is true.
    if (ReadSettingInt("Net", "ChatLog", 0) == 0)
    {
        m_ChatLog.Close();
        return true;
    }
    // The log is named after the player; a name that is no plain file name
    // keeps no log.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == ".." ||
        m_env.userDataDir.empty())
    {
        m_ChatLog.Close();
        return false;
    }
    const std::string path = (std::filesystem::path(m_env.userDataDir) / (name + ".LOG")).string();
    // Runs until the file opens or the user gives up. Without a UI MessageBox answers false, so
    // the loop cannot spin.
    for (;;)
    {
        if (m_ChatLog.Open(path, true))
            return true;
        const int cause = m_ChatLog.LastCause();
        std::string text = "チャットログファイルのオープンに失敗しました。";
        // Just these two causes offer a retry, since they can pass once another program lets go of
        // the file.
        if (cause == nettext::kCauseAccessDenied || cause == nettext::kCauseSharingViolation)
        {
            text += "\n[再試行]を選択した場合、もう一度ファイルオープン処理を行います。\n"
                    "[キャンセル]を選択した場合、チャットログは保存されません。";
            if (MessageBox(text, INetUi::kBoxRetryCancel))
                continue;
        }
        else
        {
            // Other causes get two boxes: first the cause, if it has a text, then the general
            // failure.
            ShowFileError(cause, true);
            MessageBox(text, INetUi::kBoxOk);
        }
        m_ChatLog.Close();
        return false;
    }
}

bool CTvCom::AppendChat(uint32_t sender, const std::string& text)
{
    // With the log off there is nothing to do, and that is no failure.
    if (!m_ChatLog.IsOn())
        return true;
    std::string name;
    // The seat's name comes first; a sender without a seat is looked up by id.
    if (const CNetPlayerInfo* seat = FindSeat(sender))
        name = seat->m_Name;
    else
        GetPlayerName(sender, name);
    // Names and texts travel in CP932; the log is kept in UTF-8.
    return m_ChatLog.Append(platform::ToUtf8(name), platform::ToUtf8(text));
}

bool CTvCom::GetGroupName(uint32_t id, std::string& out)
{
    out.clear();
    char buffer[CVNET_NAME_BUFFER_SIZE] = {};
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = id;
    msg.data = buffer;
    msg.size = sizeof buffer;
    // The qualified call picks the base class's message version, which fills the buffer. Id 0 is
    // refused without asking.
    if (id == 0 || !CCom::GetGroupName(msg))
        return false;
    // The length is bounded by the buffer, so a name that fills it without a terminating zero is
    // still read correctly.
    out.assign(buffer, strnlen(buffer, sizeof buffer));
    return true;
}

// Asks for the number of groups, then turns each index into an id and fetches that group's data
// and name. A group that fails on the way is logged and skipped, so the others are still listed.
std::vector<INetWatchList::Entry> CTvCom::WatchableGroups()
{
    constexpr uint32_t kGameGroups = 4;
    constexpr std::size_t kGroupInfoSize = 28;
    constexpr std::size_t kWatchableAt = 3;
    std::vector<Entry> groups;
    CVNETMSG count;
    InitMsg(count);
    count.phase = kGameGroups;
    if (!GetGroupCount(count))
        return groups;
    // The cap keeps an absurd count from holding the loop.
    for (uint32_t i = 0; i < count.size && i < 4096; ++i)
    {
        CVNETMSG at;
        InitMsg(at);
        at.phase = kGameGroups;
        // The index goes in through size; the id comes back in from.
        at.size = i;
        uint8_t info[kGroupInfoSize] = {};
        CVNETMSG data;
        InitMsg(data);
        data.data = info;
        data.size = sizeof info;
        const bool found = GetGroupIdAt(at);
        data.from = at.from;
        if (!found || !GetGroupData(data))
        {
            Log(1, "ｸﾞﾙｰﾌﾟ情報の取得に失敗");
            continue;
        }
        Entry group;
        group.id = at.from;
        // A group is listed when its watchable byte is set and its name can be read.
        if (info[kWatchableAt] != 0 && GetGroupName(group.id, group.name))
            groups.push_back(group);
    }
    return groups;
}

// Works like WatchableGroups, with the group in the to field and the members taken by index. Group
// 0 or a failed count gives an empty list.
std::vector<INetWatchList::Entry> CTvCom::SeatedPlayers(uint32_t group)
{
    std::vector<Entry> players;
    CVNETMSG count;
    InitMsg(count);
    count.to = group;
    if (group == 0 || !GetMemberCount(count))
        return players;
    for (uint32_t i = 0; i < count.size && i < 64; ++i)
    {
        CVNETMSG at;
        InitMsg(at);
        at.to = group;
        at.size = i;
        CNetPlayerInfo info;
        if (!GetMemberIdAt(at) || !GetPlayerInfo(at.from, info))
        {
            Log(1, "ｸﾞﾙｰﾌﾟ情報の取得に失敗");
            continue;
        }
        Entry player;
        player.id = at.from;
        // A proxy goes by the name of the player it plays for.
        player.name = TableName(player.id, info);
        // Members of another subtype and those without a name are left out.
        if (info.m_bPlayerTypeSub == CNetPlayerInfo::kSubNormal && !player.name.empty())
            players.push_back(player);
    }
    return players;
}
