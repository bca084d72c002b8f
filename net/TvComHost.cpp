// The host files beside the network log: "T6Host.paf" for the library and
// "HostInfo.hif" with the host's state, and the host's address.

#include "net/TvCom.h"
#include "platform/ByteIO.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"

#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netdb.h>
#include <unistd.h>

namespace
{
// The fields written by UpdateHostInfo must add up to this: name 20, four counts 16, two flag
// bytes and two zero bytes 4, three pause values 12, address 16, which makes 68. Changing a
// field's width means changing this too.
constexpr std::size_t kHostInfoSize = 68;
constexpr std::size_t kHostNameWidth = 20;
constexpr std::size_t kAddressWidth = 16;
} // namespace

// Succeeds only when the file is already there; it is never created here. The path is cleared
// first, so after any failure the caller holds an empty string. A missing directory or file fails
// silently, and only a failed replacement shows a notice.
bool CTvCom::PrepareHostFile(std::string& path)
{
    path.clear();
    if (m_env.userDataDir.empty())
        return false;
    const std::string file = m_env.userDataDir + "/T6Host.paf";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return false;
    // Emptied by replacing it with an empty file: a link in its place is
    // replaced, never followed, and a crash leaves the old file or the new.
    std::string error;
    if (!platform::ReplaceFileContents(file, {}, &error))
    {
        ShowNotice(error);
        return false;
    }
    path = file;
    return true;
}

std::string CTvCom::HostInfoPath() const
{
    return m_env.userDataDir.empty() ? std::string() : m_env.userDataDir + "/HostInfo.hif";
}

// Writes an all-zero record of full size. UpdateHostInfo fills the file only if it exists, so this
// has to run first.
bool CTvCom::CreateHostInfo()
{
    const std::string path = HostInfoPath();
    if (path.empty())
        return false;
    const std::vector<uint8_t> zeros(kHostInfoSize, 0);
    std::string error;
    if (!platform::ReplaceFileContents(path, zeros, &error))
    {
        ShowNotice(error);
        return false;
    }
    return true;
}

// Having nothing to update, because the session is not the host's or the file is absent, counts as
// success; false means the write failed.
bool CTvCom::UpdateHostInfo()
{
    if (m_bSessionKind != kHost)
        return true;
    const std::string path = HostInfoPath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
        return true;
    const std::string hostName = ReadSettingText("Net", "HostName", std::string());
    CVNETMSG msg;
    InitMsg(msg);
    msg.phase = 4;
    GetGroupCount(msg);
    const uint32_t groups = msg.size;
    // Each query returns its count in msg.size, so the value is copied out before the message is
    // reset for the next one.
    InitMsg(msg);
    GetPlayerCount(msg);
    const uint32_t players = msg.size;
    InitMsg(msg);
    msg.phase = 2;
    GetKindPlayerCount(msg);
    const uint32_t humans = msg.size;
    InitMsg(msg);
    msg.to = m_HostGroupID;
    msg.phase = 2;
    GetMemberCount(msg);
    const uint32_t freeHumans = msg.size;
    std::string address;
    // The result is ignored on purpose of the record: without an address the field is written from
    // an empty string and the rest is still saved.
    GetHostAddress(address);

    std::vector<uint8_t> record(kHostInfoSize, 0);
    platform::CByteWriter w(record);
    w.Seek(0);
    w.FixedString(hostName, kHostNameWidth);
    w.U32(humans);
    w.U32(freeHumans);
    w.U32(players);
    w.U32(groups);
    w.U8(1);
    w.U8(m_fHostPause);
    // Fills offsets 38 and 39, so the pause values start at offset 40, a multiple of four.
    w.Zeros(2);
    w.U32(static_cast<uint32_t>(m_PauseHour));
    w.U32(static_cast<uint32_t>(m_PauseMin));
    w.U32(static_cast<uint32_t>(m_PauseLength));
    w.FixedString(address, kAddressWidth);
    record.resize(kHostInfoSize);
    std::string error;
    if (!platform::ReplaceFileContents(path, record, &error))
    {
        ShowNotice(error);
        return false;
    }
    return true;
}

bool CTvCom::GetHostAddress(std::string& out)
{
    out.clear();
    char name[256] = {};
    // One byte is held back so that a truncated name stays terminated.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    const int rc = getaddrinfo(name, nullptr, &hints, &res);
    if (rc == EAI_NODATA || rc == EAI_NONAME)
        out = "0.0.0.0";
    else if (rc == 0 && res)
    {
        char text[INET_ADDRSTRLEN] = {};
        // The AF_INET hint makes this cast valid; only the first result is used.
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, text, sizeof text);
        out = text;
    }
    if (res)
        freeaddrinfo(res);
    return !out.empty();
}

bool CTvCom::RegisterLobbyApp(platform::CSettingsStore& machine, const std::string& programDir,
                              const std::string& workDir)
{
    // The lobby's registry of applications, kept in the machine-wide
    // settings; a key level cannot hold "/", so the product key uses "-".
    const std::string key = "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Zivove2001-2002";
    if (!machine.CreateKey(key))
        return false;
    // "/opt/game" becomes "/opt/game/", while an empty path stays empty rather than turning into
    // the root.
    auto slash = [](const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; };
    // The chain stops at the first failed write, so Flush runs only once every value is set.
    return machine.WriteString(key, "Guid", "{6B1E520C-937A-4D41-A815-2F60D49C37E2}") &&
           machine.WriteString(key, "File", "tilvar") && machine.WriteString(key, "CommandLine", "") &&
           machine.WriteString(key, "Path", slash(programDir)) &&
           machine.WriteString(key, "CurrentDirectory", slash(workDir)) && machine.Flush();
}
