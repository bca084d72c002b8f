// tvnet: one headless instance of network play. It hosts a lobby (with
// computer players) or joins one as a player, answers the session's
// questions from its command line, and runs a small script: a master forms a
// group with the players it names, waits for the game start, then either
// breaks the group up or (with --play) plays the match; the other players
// wait for their group and do the same. The host serves (and records the
// results masters send) until it is stopped (SIGTERM or SIGINT), until the
// --players it waits for came and left, or, past its --time-limit, once the
// matches still running have ended; it prints who entered, left or was
// refused, and why.
//
// A match is played with the user in the engine's automatic play; the
// record question is answered by --save and a player who drops out leaves
// its seat to the computer when --proxy is yes. Each player prints the final
// standings as "final: NAME=POINTS/RANK ..." in player-slot order.
//
// usage:
//   tvnet host --folder DIR [--port N] [--computers N] [--players N] [--time-limit S]
//              [--new-per-hour N] [--new-characters yes|no] [--host-rules yes|no]
//   tvnet join --folder DIR --name NAME --password PW [--port N] [--host NAME[:PORT]]
//              [--choose NAME,NAME] [--play yes] [--save yes|no|pass] [--proxy yes|no]
//              [--hands N] [--watch NAME] [--time-limit S] [--choose-wait S]
//
// With --watch the instance asks to watch the named player's group and
// follows its match as a spectator to the end.
//
// A stop signal is only noted when it comes: the instance ends at its next
// turn of the loop, so a file it writes is whole, and leaves the session as
// a leaving player or a closing host does. At its start it finishes or
// removes what a killed instance left half written in its folder.

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "game/TakuGame.h"
#include "modules/netlib/CvBlocks.h"
#include "net/CommandBlock.h"
#include "net/NetDocCore.h"
#include "net/NetEngineRole.h"
#include "net/NetHostService.h"
#include "net/NetTexts.h"
#include "net/PasswordVerifier.h"
#include "net/ScriptedNetUi.h"
#include "net/TvCom.h"
#include "net/TvComLinks.h"
#include "platform/Cp932.h"
#include "platform/DataProtector.h"
#include "platform/FileLock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SafeFile.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "records/Profile.h"
#include "ruletools/VsHumanResult.h"
#include "tools/ConsoleText.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The stop signal that came (0: none). The handler only notes it; the loops
// look at it between their steps, so nothing is cut off in the middle.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void NoteStopSignal(int signal) { g_stopSignal = signal; }

void CatchStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // A file being written goes on being written.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT})
    {
        // A signal ignored at the start stays ignored: a script's
        // background job is not meant to end on the terminal's Ctrl+C.
        struct sigaction old
        {
        };
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

bool StopRequested() { return g_stopSignal != 0; }

std::string StopSignalName() { return g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM"; }

// The data folders of this instance's matches (the seats' files, the
// game's own files), inside its folder.
std::filesystem::path MatchHome(const std::string& folder) { return std::filesystem::path(folder) / "home"; }

// The files an instance writes in its folder itself: the characters of the
// players who sign up, its own computers' (made by MakeComputers), the
// records, the host's and the pinned keys, the host files and the logs. A
// computer character of another name is the user's: a host never writes one.
bool IsOwnFolderFileName(const std::string& name)
{
    static const char* const kNames[] = {"TVLREC.DAT",    "HostInfo.hif", "T6Host.paf",
                                         "host-identity", "known-hosts",  "key"};
    for (const char* own : kNames)
        if (name == own)
            return true;
    const std::string upper = [&]
    {
        std::string text = name;
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    }();
    if (upper.ends_with(".LOG") || (upper.ends_with(".KUC") && IsCharaFileName(name)))
        return true;
    // "Comp" and a number, as MakeFileName titles it: "COMP" and four
    // letters or digits.
    const std::string title = upper.substr(0, upper.size() < 4 ? 0 : upper.size() - 4);
    return upper.ends_with(".KCC") && title.size() == 8 && title.starts_with("COMP") &&
           title.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 4) == std::string::npos;
}

// What a killed instance left half written, in the places it writes and
// nowhere else in its folder: the set of seat files a match saves is
// finished (or undone) by its journal, then the temporary files of
// unfinished saves of its own files are removed from the folder itself
// (characters, records, keys), its password store and its matches' data
// folder. A file that a save journal there names stays, with a line. The
// number of files removed.
int SweepLeftovers(const std::string& folder)
{
    const std::filesystem::path home = MatchHome(folder);
    std::string note;
    platform::CompleteFileSets(home / CDataFolders::kUserData, IsCharaFileName, &note,
                               CPdatDoc::IsWholeImageOf);
    if (!note.empty())
        std::fprintf(stderr, "tvnet: %s\n", note.c_str());
    // The store's folder, as the store names its files.
    const std::filesystem::path passwords = entryproof::CVerifierStore(folder).FileOf("-").parent_path();
    std::vector<std::string> kept;
    const int removed =
        platform::RemoveStaleTemporaries(folder, IsOwnFolderFileName, CPdatDoc::IsWholeImageOf, &kept) +
        platform::RemoveStaleTemporaries(passwords, IsPasswordStoreFileName, nullptr, &kept) +
        RemoveOwnTemporaries(home, CPdatDoc::IsWholeImageOf, &kept);
    for (const std::string& line : kept)
        std::fprintf(stderr, "tvnet: %s\n", line.c_str());
    return removed;
}
// The kind byte of a group in which a match is played.
constexpr uint8_t kGameGroupKind = 4;

struct COptions
{
    std::string mode;
    std::string folder;
    std::string name;
    std::string password;
    std::string host = "127.0.0.1";
    std::vector<std::string> choose;
    // Seconds a master waits in the lobby for its chosen opponents to be
    // there; then it says who is missing and ends.
    int chooseWait = 60;
    uint32_t port = CVNET_DEFAULT_PORT;
    bool portGiven = false;
    int computers = 3;
    // Host: it ends once this many players came and every one left (0:
    // it does not count them).
    int players = 0;
    // Seconds; 0 for none. A host then starts nothing new and ends once its
    // running matches end; a player gives up where it is.
    int timeLimit = 0;
    bool play = false;
    // The record question's answer: 1 save, 2 do not save, 3 pass it on.
    int save = 3;
    bool proxy = true;
    // Hands per wind of a short match (0: the rule's own match).
    int hands = 0;
    // The player whose group this instance watches.
    std::string watch;
    // Host: new characters one address may begin within an hour (0: no
    // limit; negative: the program's default).
    int newPerHour = -1;
    // Host: whether a name it does not know may enter as a new character.
    bool newCharacters = true;
    // Host: whether the matches in its lobby play its rule and yaku (the
    // program's defaults) rather than each master's own.
    bool hostRules = true;
};

bool ParseOptions(int argc, char** argv, COptions& o)
{
    if (argc < 2)
        return false;
    o.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--folder")
            o.folder = value;
        else if (key == "--name")
            o.name = value;
        else if (key == "--password")
            o.password = value;
        else if (key == "--host")
            o.host = value;
        else if (key == "--port")
        {
            o.port = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
            o.portGiven = true;
        }
        else if (key == "--computers")
            o.computers = std::atoi(value.c_str());
        else if (key == "--players")
            o.players = std::atoi(value.c_str());
        else if (key == "--time-limit")
            o.timeLimit = std::atoi(value.c_str());
        else if (key == "--play")
            o.play = value == "yes";
        else if (key == "--save")
            o.save = value == "yes" ? 1 : value == "no" ? 2 : 3;
        else if (key == "--proxy")
            o.proxy = value == "yes";
        else if (key == "--hands")
            o.hands = std::atoi(value.c_str());
        else if (key == "--watch")
            o.watch = value;
        else if (key == "--choose-wait")
            o.chooseWait = std::atoi(value.c_str());
        else if (key == "--new-per-hour")
            o.newPerHour = std::atoi(value.c_str());
        else if (key == "--new-characters")
            o.newCharacters = value != "no";
        else if (key == "--host-rules")
            o.hostRules = value != "no";
        else if (key == "--choose")
        {
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ','))
                if (!item.empty())
                    o.choose.push_back(item);
        }
        else
            return false;
    }
    return (o.mode == "host" || o.mode == "join") && !o.folder.empty() && o.port > 0 && o.port < 65536 &&
           (o.mode == "host" || !o.name.empty());
}

// "--host NAME:PORT" gives the port with the name; --port may say it again
// but not name another. The port is then kept apart from the name. A name
// with more than one colon is an IPv6 address without a port.
bool SettleHostPort(COptions& o, std::string& error)
{
    const std::size_t colon = o.host.rfind(':');
    if (o.mode != "join" || colon == std::string::npos || o.host.find(':') != colon)
        return true;
    const std::string digits = o.host.substr(colon + 1);
    const bool number =
        !digits.empty() && digits.size() <= 5 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    const unsigned long port = number ? std::stoul(digits) : 0;
    if (colon == 0 || port == 0 || port > 65535)
    {
        error = "--host " + o.host + " is not a host name with a port (NAME or NAME:PORT)";
        return false;
    }
    if (o.portGiven && port != o.port)
    {
        error = "--host " + o.host + " names port " + digits + " but --port says " + std::to_string(o.port) +
                "; give the port once, or the same in both";
        return false;
    }
    o.host.resize(colon);
    o.port = static_cast<uint32_t>(port);
    return true;
}

// One line on the terminal, printable text only: it quotes names and boxes
// (a box's own line breaks become blanks).
void Say(const COptions& o, const std::string& text)
{
    std::string line = "[" + (o.mode == "host" ? std::string("host") : o.name) + "] " + text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::printf("%s\n", console::Printable(line).c_str());
    std::fflush(stdout);
}

// The computer characters a host offers, made once in its folder.
bool MakeComputers(const std::string& folder, int count)
{
    CCharCatalog catalog;
    catalog.LoadFolder(folder, 0, 0, -1);
    for (int i = 1; i <= count; ++i)
    {
        const std::string name = "Comp" + std::to_string(i);
        if (catalog.Contains(name))
            continue;
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(0);
        std::string path;
        if (!CPdatDoc::MakeFileName(path, 0, name, folder + "/") || !doc.SaveAs(path))
            return false;
    }
    return true;
}

// Whether a host started with --computers count offers the computer
// character of this name: Comp1 to Comp<count>, and the computer characters
// of other names that the user put in its folder. A Comp of a higher number
// that a run with more computers made stays in the folder, unoffered.
bool OffersComputer(const std::string& name, int count)
{
    const std::string digits = name.starts_with("Comp") ? name.substr(4) : std::string();
    if (digits.empty() || digits.size() > 6 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return true;
    return std::stoi(digits) <= count;
}

// The engine's roles for a match without a window: the user in automatic
// play, the record question answered from the command line, and for a short
// match one round of East of the given number of hands.
class CMatchHost : public CHeadlessHost
{
public:
    explicit CMatchHost(const COptions& o) : m_o(o) {}

    EngineDebugState GetDebugState() override
    {
        EngineDebugState state;
        state.loaded = m_o.hands > 0;
        state.dealerEdit = m_o.hands > 0 ? 1 : 0;
        return state;
    }
    void DebugOyaEdit(CTaku& table, int&) override
    {
        // The engine's table is the match's.
        auto& match = static_cast<CTakuGame&>(table);
        match.SetMatchType(2);
        match.SetHandsPerWind(m_o.hands);
    }
    bool AskSaveVsRecord() override { return m_o.save == 1; }
    bool IsMainWindowMinimised() override { return false; }

private:
    const COptions& m_o;
};

class CInstance
{
public:
    explicit CInstance(const COptions& o) : m_o(o), m_protector(std::filesystem::path(o.folder) / "key")
    {
        m_env.ui = &m_ui;
        m_env.settings = &m_settings;
        m_env.protector = &m_protector;
        m_env.catalog = &m_catalog;
        m_env.userDataDir = o.folder;
        m_env.port = o.port;
        m_env.loopbackOnly = true;
        // The host's key and the host keys this player pinned live in its folder.
        m_env.keyFolder = o.folder;
        const std::string net = regkey::SectionKey("Net");
        m_settings.WriteInt(net, "HRUse", 0);
        m_settings.WriteInt(net, "NoNewCharCreate", o.newCharacters ? 0 : 1);
        m_settings.WriteInt(net, "HRuleUse", o.hostRules ? 1 : 0);
        if (o.newPerHour >= 0)
            m_settings.WriteInt(net, "NewCharPerHour", o.newPerHour);
        m_ui.newPasswords = {o.password};
        m_ui.registeredPasswords = {o.password};
        m_ui.opponents = o.choose;
    }

    int Run()
    {
        m_catalog.LoadFolder(m_o.folder, 0, 0, -1);
        m_com = std::make_unique<CTvCom>(m_env);
        if (!m_com->Open(64, 20000, 3000))
        {
            Say(m_o, "the network library did not open, status " + std::to_string(m_com->GetStatus()));
            return 2;
        }
        const auto deadline =
            m_o.timeLimit > 0 ? Clock::now() + std::chrono::seconds(m_o.timeLimit) : Clock::time_point::max();
        const int result = m_o.mode == "host" ? Host(deadline) : Join(deadline);
        m_com->CloseSession();
        return result;
    }

private:
    uint32_t Poll()
    {
        m_msg = CVNETMSG{};
        m_msg.data = m_buffer.data();
        m_msg.size = static_cast<uint32_t>(m_buffer.size());
        m_msg.phase = 8;
        return m_com->Poll(m_msg);
    }

    int Host(Clock::time_point deadline)
    {
        if (!m_com->SessCreate("tvnet", "", nullptr, nullptr) ||
            !m_com->CreateAllCompPlayer([this](const std::string& name)
                                        { return OffersComputer(name, m_o.computers); }))
        {
            // What a person would have been shown (a port another program
            // holds: no connection to the network).
            for (const std::string& box : m_ui.boxes)
                Say(m_o, box);
            Say(m_o, "hosting on port " + std::to_string(m_o.port) + " failed");
            return 3;
        }
        m_com->CreateHostInfo();
        // What players compare when they are asked whether to trust this host.
        Say(m_o, "host key " + nettext::ReadableFingerprint(m_com->OwnHostKey()));
        CTvComHostServiceLink link(*m_com, Recorder());
        m_hostYaku.SetDefaults();
        CNetHostService service(link, m_hostYaku);
        CAppSettings appSettings;
        service.SetUp(appSettings.GetRule(), {});
        Say(m_o, "listening");
        std::set<uint32_t> came;
        // The players in the session now, with the names they entered under.
        std::map<uint32_t, std::string> here;
        bool windingDown = false;
        for (;;)
        {
            if (StopRequested())
            {
                // Players are told the host ended; the session closes after.
                Say(m_o, "stopped by " + StopSignalName());
                m_com->Disconnect();
                return 0;
            }
            const uint32_t code = Poll();
            if (code == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            service.OnNetEvent(code, m_msg.to, std::span<const uint8_t>(m_buffer.data(), DataSize()));
            if (code == CVCMD_ENTRY_RES)
            {
                for (const CNetPlayerInfo& m : m_com->Members())
                    if (m.m_bPlayerType == CNetPlayerInfo::kTypeHuman && !here.count(m.m_PID))
                    {
                        came.insert(m.m_PID);
                        here[m.m_PID] = platform::ToUtf8(m.m_Name);
                        Say(m_o, "entered: " + here[m.m_PID]);
                    }
            }
            // What was said is let go: a host runs for days.
            for (const CScriptedNetUi::Refusal& refusal : m_ui.refusals)
                SayRefusal(refusal);
            for (const std::string& line : m_ui.refusalCounts)
                Say(m_o, line);
            m_ui.refusals.clear();
            m_ui.refusalCounts.clear();
            m_ui.statusTexts.clear();
            // Players that left are gone from the member list.
            for (auto it = here.begin(); it != here.end();)
            {
                if (m_com->FindMember(it->first) < 0)
                {
                    Say(m_o, "left: " + it->second);
                    it = here.erase(it);
                }
                else
                    ++it;
            }
            if (m_o.players > 0 && static_cast<int>(came.size()) >= m_o.players && here.empty())
            {
                Say(m_o, "every player came and left");
                return 0;
            }
            if (!windingDown && Clock::now() >= deadline)
            {
                windingDown = true;
                m_com->WindDown();
                Say(m_o, "time limit reached: no new player or match; running matches play on");
            }
            if (windingDown && CountRunningGroups() == 0)
            {
                Say(m_o, "time limit reached; every match has ended");
                m_com->Disconnect();
                return 4;
            }
        }
    }

    // "refused NAME, verdict N: what the player is shown; cause: what the
    // network log says of it".
    void SayRefusal(const CScriptedNetUi::Refusal& refusal)
    {
        const std::string shown = CNetDocCore::JoinRefusalText(refusal.verdict);
        Say(m_o, "refused " + refusal.name + ", verdict " + std::to_string(refusal.verdict) +
                     (shown.empty() ? "" : ": " + shown) +
                     (refusal.cause.empty() ? "" : "; cause: " + refusal.cause));
    }

    // The game groups with a person in them: a match is played or being set
    // up there. (A group whose people all left keeps its computer players.)
    uint32_t CountRunningGroups()
    {
        CVNETMSG count{};
        count.phase = kGameGroupKind;
        if (!m_com->GetGroupCount(count))
            return 0;
        uint32_t running = 0;
        for (uint32_t i = 0; i < count.size; ++i)
        {
            CVNETMSG at{};
            at.phase = kGameGroupKind;
            at.size = i;
            CVNETMSG people{};
            people.phase = CNetPlayerInfo::kTypeHuman;
            if (!m_com->GetGroupIdAt(at))
                continue;
            people.to = at.from;
            if (m_com->GetMemberCount(people) && people.size > 0)
                ++running;
        }
        return running;
    }

    // What a joined player is doing.
    enum class Step
    {
        Entering,
        Lobby,
        Mastering,
        InGroup,
        BreakingUp,
        Watching,
        Done,
    };
    // What the player does after a notification: go on, play the match (as
    // master or guest, or watching), or stop with an exit code.
    enum class Next
    {
        GoOn,
        PlayAsMaster,
        PlayAsGuest,
        Stop,
    };

    int Join(Clock::time_point deadline)
    {
        // An IPv6 address goes alone: the library adds the port.
        const std::string host =
            m_o.host.find(':') == std::string::npos ? m_o.host + ":" + std::to_string(m_o.port) : m_o.host;
        if (!m_com->SessJoin(m_o.name, "", m_o.password, m_o.password, host, nullptr, nullptr))
        {
            for (const std::string& box : m_ui.boxes)
                Say(m_o, box);
            Say(m_o, "joining failed");
            return 3;
        }
        // A host met for the first time is trusted and pinned; say which key.
        for (const std::string& key : m_ui.hostKeys)
            Say(m_o, "pinned the host key " + key);
        m_step = Step::Entering;
        m_answers = 0;
        while (Clock::now() < deadline && m_step != Step::Done)
        {
            if (StopRequested())
                return Stopped();
            const uint32_t code = Poll();
            RetryFailedMasterRequest();
            Next next = Next::GoOn;
            if (code == 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                next = ActInLobby();
            }
            else
                next = OnLobbyCommand(code);
            switch (next)
            {
            case Next::GoOn:
                break;
            case Next::PlayAsMaster:
                return PlayMatch(true, deadline);
            case Next::PlayAsGuest:
                return PlayMatch(false, deadline);
            case Next::Stop:
                return m_exitCode;
            }
        }
        if (m_step != Step::Done)
        {
            Say(m_o, "time limit reached");
            return 4;
        }
        m_com->Disconnect();
        return 0;
    }

    // A stop signal came: the player leaves the session as one that quits.
    int Stopped()
    {
        Say(m_o, "stopped by " + StopSignalName());
        m_com->Disconnect();
        return 0;
    }

    Next StopWith(int code)
    {
        m_exitCode = code;
        return Next::Stop;
    }

    // A request that came to nothing (a message box says why: an opponent
    // still entering, say) is tried again a little later.
    void RetryFailedMasterRequest()
    {
        if (m_step == Step::Watching && m_ui.boxes.size() > m_boxesSeen)
        {
            // The watch was refused or not answered in time: said, and asked again.
            m_boxesSeen = m_ui.boxes.size();
            Say(m_o, "watch request failed: " + m_ui.boxes.back());
            m_step = Step::Lobby;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return;
        }
        if (m_step != Step::Mastering || m_ui.boxes.size() <= m_boxesSeen)
            return;
        m_boxesSeen = m_ui.boxes.size();
        Say(m_o, "master request failed: " + m_ui.boxes.back());
        m_answers = 0;
        m_step = Step::Lobby;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // In the lobby with nothing to handle: ask to watch, or to be master
    // once the opponents are there.
    Next ActInLobby()
    {
        if (m_step != Step::Lobby)
            return Next::GoOn;
        if (!m_o.watch.empty())
        {
            uint32_t player = 0;
            const uint32_t group = GroupOf(m_o.watch, player);
            m_boxesSeen = m_ui.boxes.size();
            if (group != 0 && m_com->RequestWatch(group, player))
            {
                Say(m_o, "asking to watch");
                m_step = Step::Watching;
            }
            return Next::GoOn;
        }
        if (m_o.choose.empty())
            return Next::GoOn;
        const std::vector<std::string> missing = MissingOpponents();
        if (!missing.empty())
            return WaitForOpponents(missing);
        m_missingSaid.clear();
        Say(m_o, "asking to be master");
        if (!m_com->RequestMaster())
            return StopWith(5);
        m_step = Step::Mastering;
        return Next::GoOn;
    }

    // Chosen opponents not in the lobby: said once each time the missing
    // ones change, waited for a while (they may be entering still), then
    // the player ends.
    Next WaitForOpponents(const std::vector<std::string>& missing)
    {
        if (missing != m_missingSaid)
        {
            m_missingSaid = missing;
            m_missingSince = Clock::now();
            Say(m_o, "waiting for " + JoinNames(missing) + " to be in the lobby");
        }
        if (Clock::now() - m_missingSince < std::chrono::seconds(m_o.chooseWait))
            return Next::GoOn;
        Say(m_o, "no player named " + JoinNames(missing) + " in the lobby after " +
                     std::to_string(m_o.chooseWait) + " s; the players there: " + JoinNames(LobbyNames()));
        return StopWith(10);
    }

    static std::string JoinNames(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text.empty() ? "none" : text;
    }

    Next OnLobbyCommand(uint32_t code)
    {
        switch (code)
        {
        case CVCMD_REJECT:
        {
            // With the reason a person would be shown.
            const std::string why = CNetDocCore::JoinRefusalText(At(24));
            Say(m_o, "refused, verdict " + std::to_string(At(24)) + (why.empty() ? "" : ": " + why));
            return StopWith(6);
        }
        case CVCMD_ENTRY:
            if (m_msg.result != 0 || m_msg.phase == 1)
            {
                // What a person would have been shown, then why it ended.
                for (std::size_t i = m_boxesSeen; i < m_ui.boxes.size(); ++i)
                    Say(m_o, m_ui.boxes[i]);
                const bool wrongPassword =
                    std::find(m_ui.dialogs.begin(), m_ui.dialogs.end(), "259") != m_ui.dialogs.end();
                Say(m_o, wrongPassword ? "entry failed: the host did not take the password" : "entry failed");
                return StopWith(6);
            }
            return Next::GoOn;
        case CVCMD_RECVUD_RES:
        case CVCMD_SENDUD_RES:
            if (m_step != Step::Entering)
                return Next::GoOn;
            if (At(36) != 1)
                return StopWith(6);
            Say(m_o, "in the lobby");
            m_step = Step::Lobby;
            return Next::GoOn;
        case CVCMD_GAMESTART:
            if (m_step == Step::Mastering)
                return Next::GoOn;
            Say(m_o, "in a group of " + std::to_string(m_com->GetGamePlayers()));
            m_step = Step::InGroup;
            return m_o.play ? Next::PlayAsGuest : Next::GoOn;
        case CVCMD_GAMESTART_RES:
            return OnMemberReady();
        case CVCMD_WATCH_RES:
            if (m_step == Step::Watching && m_com->IsWatcher() && m_com->GetCurrentGroup() != 0)
            {
                Say(m_o, "watching");
                return Next::PlayAsGuest;
            }
            return Next::GoOn;
        case CVCMD_BREAKUP:
        case CVCMD_BROKENUP:
        case CVCMD_DELGROUP:
            if (m_step == Step::InGroup || m_step == Step::BreakingUp)
            {
                Say(m_o, "group ended; leaving");
                m_step = Step::Done;
            }
            return Next::GoOn;
        case CVCMD_DELPLAYER:
            if (m_msg.from == m_com->GetHostId())
            {
                Say(m_o, "lost the host");
                return StopWith(7);
            }
            return Next::GoOn;
        case CVCMD_GAMEPACKET:
        case CVCMD_HOSTPACKET:
            DropPacket();
            return Next::GoOn;
        default:
            return Next::GoOn;
        }
    }

    // A packet in the lobby belongs to no match of this player's (a guest
    // plays from the start notice on, a spectator from its grant): it is
    // read and dropped. The match's role reads packets by their notices, and
    // one left waiting would keep each of its reads a packet behind.
    void DropPacket()
    {
        std::vector<uint8_t> packet(CVNET_RECV_BUFFER_SIZE);
        CVNETMSG msg{};
        msg.data = packet.data();
        msg.size = static_cast<uint32_t>(packet.size());
        if (m_com->Recv(msg))
            m_com->DebugLog("tvnet: a packet of " + std::to_string(msg.from) + " in the lobby was dropped\n",
                            2);
    }

    // A member the master chose is ready: when all are, the master plays
    // the match or breaks the group up again.
    Next OnMemberReady()
    {
        if (m_step != Step::Mastering || ++m_answers != static_cast<int>(m_o.choose.size()))
            return Next::GoOn;
        if (m_o.play)
        {
            Say(m_o, "every member is ready; playing");
            return Next::PlayAsMaster;
        }
        Say(m_o, "every member is ready; back to the lobby");
        uint32_t answer = 0;
        m_com->RequestBreakup(answer);
        m_step = Step::BreakingUp;
        return Next::GoOn;
    }

    std::string RecordPath() const { return (std::filesystem::path(m_o.folder) / "TVLREC.DAT").string(); }

    NetResultRecorder Recorder() const
    {
        const std::string path = RecordPath();
        return [path](const NetPersonalResult& result)
        { return AddVsHumanResults(result.name, result.value, path); };
    }

    std::size_t DataSize() const { return std::min<std::size_t>(m_msg.size, m_buffer.size()); }

    // Plays the group's match: the master runs the table, a guest follows
    // it. Every notification of the session goes to the engine's network
    // role; a seated player who drops out leaves its seat to the computer.
    int PlayMatch(bool master, Clock::time_point deadline)
    {
        ::setenv("TILVAR_HOME", MatchHome(m_o.folder).c_str(), 1);
        ::setenv("TILVAR_DATA", (std::filesystem::path(m_o.folder) / "nodisc").c_str(), 1);
        if (!GetDataFolders().CheckFolders())
        {
            Say(m_o, "the data folders cannot be made");
            return 8;
        }
        CTvComRoleSession session(*m_com, Recorder());
        CGameEngine* engine = nullptr;
        CNetEngineRole role(session, engine);
        CMatchHost host(m_o);
        host.SetCharCatalog(&m_catalog);
        auto owned = std::make_unique<CGameEngine>(CEngineHost(host, host, host, host, host, host, role));
        engine = owned.get();
        if (!StartMatch(*engine, master))
        {
            Say(m_o, "the match did not start");
            return 8;
        }
        Say(m_o, master ? "playing as master" : "playing");
        if (const int failed = RunMatch(*engine, role, master, deadline))
            return failed;
        if (StopRequested())
            return Stopped();
        PrintStandings(*engine);
        // The group's record sending and the last packets go out before
        // the session closes.
        const auto linger = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < linger)
        {
            if (Poll() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_com->Disconnect();
        return 0;
    }

    bool StartMatch(CGameEngine& engine, bool master)
    {
        engine.CreateRandom();
        engine.SeedRandom(static_cast<int>(m_com->GetOwnId()));
        engine.SetGameType(master ? kGameNetHost : kGameNetGuest, {}, {}, {});
        if (!engine.StartNewGame(1))
            return false;
        // Each match starts with its player at the table: the computer plays
        // from its start on.
        engine.NetSeats().SetProxyPlay(1);
        return true;
    }

    // Runs the engine to the match's end; 0, or the exit code of a match
    // that could not end.
    int RunMatch(CGameEngine& engine, CNetEngineRole& role, bool master, Clock::time_point deadline)
    {
        int ended = 0;
        bool firstHand = false;
        const char* holdFile = MatchHoldFile();
        bool held = holdFile != nullptr;
        while (!ended && engine.IsRunning() && !StopRequested())
        {
            if (held && std::filesystem::exists(holdFile))
                held = false;
            if (Clock::now() >= deadline)
            {
                Say(m_o, "time limit reached in the match");
                return 4;
            }
            const uint32_t code = Poll();
            if (code != 0 && !OnMatchCommand(code, role, master))
                return 7;
            int redrawn = 0;
            if (!held)
                engine.RunFrame(redrawn, ended);
            if (master && !firstHand && engine.GetTable()->GetHandsPlayed() >= 1)
            {
                firstHand = true;
                Say(m_o, "first hand played");
            }
            if (role.IsAborted())
            {
                Say(m_o, "the lobby host's data did not come");
                return 9;
            }
            if (code == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return 0;
    }

    // The test build of tvnet (tvnet_held) holds a match at its start for a
    // script that needs it held (a test of the host's time limit): the file
    // that TVNET_HOLD_UNTIL names, until which the player keeps its session
    // alive and its game still. The shipped tvnet holds no match.
    static const char* MatchHoldFile()
    {
#ifdef TVNET_MATCH_HOLD
        const char* file = std::getenv("TVNET_HOLD_UNTIL");
        return file != nullptr && *file != 0 ? file : nullptr;
#else
        return nullptr;
#endif
    }

    // A notification during the match; false when the master or the host
    // is lost.
    bool OnMatchCommand(uint32_t code, CNetEngineRole& role, bool master)
    {
        role.OnSessionEvent(code, m_msg.from, std::span<const uint8_t>(m_buffer.data(), DataSize()));
        if (code == CVCMD_TIMEOUT && m_msg.phase == cvblock::kTimeoutWatchBehind)
        {
            // The host ended this spectator's watching: what a person is told.
            Say(m_o,
                "watching ended by the host: " + (m_ui.boxes.empty() ? std::string() : m_ui.boxes.back()));
            return false;
        }
        if (code == CVCMD_AGENT || code == CVCMD_AGENT_RES)
        {
            TakeSubstitute(role);
            return true;
        }
        if ((code != CVCMD_DELPLAYER && code != CVCMD_DELMEMBER) || m_msg.from == m_com->GetOwnId())
            return true;
        if (m_msg.from == m_com->GetHostId() || (!master && m_msg.from == m_com->GetMasterId()))
        {
            Say(m_o, "lost the master or the host");
            return false;
        }
        // The computer plays on for the seat at once; the library seats a
        // proxy player there and tells every member.
        if (master && m_o.proxy && role.HandSeatToComputer(m_msg.from))
        {
            Say(m_o, "a player left; the computer plays on for its seat");
            m_com->RequestAgent(m_msg.from, 0);
        }
        return true;
    }

    // The library seated a substitute (status 0 or 3; the poll has put it
    // into the session's seat): the engine takes it too.
    void TakeSubstitute(CNetEngineRole& role)
    {
        const uint32_t status = At(24);
        if (status != 0 && status != 3)
            return;
        const uint32_t departed = At(28);
        const uint32_t substitute = At(32);
        CNetPlayerInfo info;
        const bool human =
            m_com->GetPlayerInfo(substitute, info) && info.m_bPlayerType == CNetPlayerInfo::kTypeHuman;
        role.TakeSubstitute(departed, substitute, human);
        Say(m_o, "seat of " + std::to_string(departed) + " taken by " + std::to_string(substitute));
    }

    // "final: NAME=POINTS/RANK ..." in player-slot order.
    void PrintStandings(CGameEngine& engine)
    {
        const MatchResultCopy& result = engine.View().GetMatchResult();
        std::string line = "final:";
        for (int slot = 0; slot < CGameEngine::kSlots; ++slot)
        {
            const int seat = engine.Seats().PlayerToSeat(slot) & 3;
            line += " " + engine.View().GetCharaName(slot) + "=" +
                    std::to_string(result.GetFinalResult(seat)) + "/" +
                    std::to_string(result.GetRank(seat) + 1);
        }
        Say(m_o, line);
    }

    // The game group of the named player (0 when it is in none) and its id.
    uint32_t GroupOf(const std::string& name, uint32_t& player)
    {
        for (const auto& [id, found] : m_com->ListPlayers())
        {
            if (platform::ToUtf8(found) != name)
                continue;
            player = id;
            CVNETMSG group{};
            group.from = player;
            CVNETMSG members{};
            if (!m_com->GetPlayerGroup(group) || group.to == 0)
                return 0;
            // The lobby's own groups are no game, however many are in them.
            uint8_t info[CVNET_GROUP_DATA_SIZE] = {};
            CVNETMSG data{};
            data.from = group.to;
            data.data = info;
            data.size = sizeof info;
            if (!m_com->GetGroupData(data) || info[1] != kGameGroupKind)
                return 0;
            members.to = group.to;
            // A game group seats four.
            return m_com->GetMemberCount(members) && members.size >= 4 ? group.to : 0;
        }
        return 0;
    }

    // The names of the players in the session, as the command line gives
    // names (the library keeps them in CP932).
    std::vector<std::string> LobbyNames()
    {
        std::vector<std::string> names;
        for (const auto& player : m_com->ListPlayers())
            if (player.first != m_com->GetOwnId())
                names.push_back(platform::ToUtf8(player.second));
        return names;
    }

    std::vector<std::string> MissingOpponents()
    {
        const std::vector<std::string> names = LobbyNames();
        std::vector<std::string> missing;
        for (const std::string& want : m_o.choose)
            if (std::find(names.begin(), names.end(), want) == names.end())
                missing.push_back(want);
        return missing;
    }

    uint32_t At(std::size_t off) const { return cmdblock::At(m_msg, off); }

    COptions m_o;
    CScriptedNetUi m_ui;
    platform::CMemorySettingsStore m_settings;
    platform::CDataProtector m_protector;
    CCharCatalog m_catalog;
    CNetEnv m_env;
    std::unique_ptr<CTvCom> m_com;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(CVNET_RECV_BUFFER_SIZE);
    CVNETMSG m_msg{};
    std::size_t m_boxesSeen = 0;
    // The chosen opponents last said to be missing, and since when.
    std::vector<std::string> m_missingSaid;
    Clock::time_point m_missingSince{};
    Step m_step = Step::Entering;
    int m_answers = 0;
    int m_exitCode = 0;
    CYakuData m_hostYaku;
};
} // namespace

int main(int argc, char** argv)
{
    CatchStopSignals();
    COptions o;
    if (!ParseOptions(argc, argv, o))
    {
        std::fprintf(
            stderr,
            "usage: tvnet host --folder DIR [--port N] [--computers N] [--players N] [--time-limit S]\n"
            "                  [--new-per-hour N] [--new-characters yes|no] [--host-rules yes|no]\n"
            "       tvnet join --folder DIR --name NAME --password PW [--port N] [--host NAME[:PORT]]\n"
            "                  [--choose NAME,NAME] [--play yes] [--save yes|no|pass]\n"
            "                  [--proxy yes|no] [--hands N] [--watch NAME] [--time-limit S]\n"
            "                  [--choose-wait S]\n"
            "host:\n"
            "  --folder DIR        its characters, password files, host key and records\n"
            "  --port N            the TCP port it listens on (default 47815)\n"
            "  --computers N       computer players Comp1 to CompN in its lobby (default 3)\n"
            "  --players N         end once N players came and every one left (default 0: never)\n"
            "  --time-limit S      after S seconds take no new player or match and end once the\n"
            "                      running matches end (default 0: run until stopped)\n"
            "  --new-per-hour N    new characters one IPv4 address may make in an hour\n"
            "                      (default 10, 0 for no limit)\n"
            "  --new-characters no names the host does not know are refused as not registered\n"
            "  --host-rules no     each master plays its own rule and yaku (default yes: every\n"
            "                      match plays the host's, the program's defaults)\n"
            "join:\n"
            "  --folder DIR        the player's own character and the host keys it pinned\n"
            "  --name, --password  the character and its password (at most 16 characters)\n"
            "  --host NAME[:PORT]  the host (default 127.0.0.1); --port N its port (default 47815)\n"
            "  --choose A,B,C      ask to be master with these opponents (computers fill the rest)\n"
            "  --choose-wait S     end with status 10 when they are not all in the lobby within S\n"
            "                      seconds (default 60)\n"
            "  --play yes          play the group's match (without it the group breaks up again)\n"
            "  --save yes|no|pass  the answer to the record question (default pass)\n"
            "  --proxy yes|no      as master, the computer plays on for a player who drops out\n"
            "                      (default yes)\n"
            "  --hands N           a short match of N hands of East (default: the rule's match)\n"
            "  --watch NAME        watch the match of NAME's group\n"
            "  --time-limit S      give up after S seconds (default 0: none)\n"
            "SIGTERM or SIGINT ends either cleanly: a host tells its players it ended.\n");
        return 2;
    }
    std::string error;
    if (!SettleHostPort(o, error))
    {
        std::fprintf(stderr, "tvnet: %s\n", error.c_str());
        return 2;
    }
    if (o.password.size() > nettext::kPasswordMax)
    {
        // The program takes no longer password, so such a one could never enter.
        std::fprintf(stderr, "tvnet: a password has at most %zu characters\n", nettext::kPasswordMax);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.folder, ec);
    // One instance to a folder: the sweep below would take another's
    // temporary files from under it.
    platform::CFileLock lock;
    const auto locked = lock.TryLock(std::filesystem::path(o.folder) / "tvnet.lock");
    if (locked != platform::CFileLock::Result::Held)
    {
        std::fprintf(
            stderr, "tvnet: %s\n",
            locked == platform::CFileLock::Result::Busy
                ? ("another tvnet uses the folder " + o.folder).c_str()
                : ("cannot lock the folder " + o.folder + ": " + std::strerror(lock.ErrorNumber())).c_str());
        return 2;
    }
    if (const int removed = SweepLeftovers(o.folder))
        Say(o, "removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                   " that a stopped instance left");
    if (o.mode == "host" && !MakeComputers(o.folder, o.computers))
        return 2;
    CInstance instance(o);
    return instance.Run();
}
