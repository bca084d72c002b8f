#pragma once

#include "modules/netlib/CvNet.h"
#include "modules/netlib/HostIdentity.h"
#include "modules/netlib/NetCore.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nettest
{
// A TCP port on 127.0.0.1 that nobody listens on right now. It is taken
// below the range the system hands out to outgoing connections: a port from
// that range can become another test's connection between this choice and
// the host's bind, and the host then cannot listen. Tests running at once
// start from different ports (the process id) and try each port once.
inline uint32_t FreePort()
{
    uint32_t low = 32768;
    if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r"))
    {
        unsigned first = 0;
        unsigned last = 0;
        if (std::fscanf(f, "%u %u", &first, &last) == 2 && first > 12000)
            low = first;
        std::fclose(f);
    }
    const uint32_t base = low - 10000;
    static std::atomic<uint32_t> next{static_cast<uint32_t>(getpid()) * 7919u};
    auto bindable = [](int type, uint32_t port)
    {
        const int fd = socket(AF_INET, type, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (fd >= 0)
            close(fd);
        return ok;
    };
    for (int tries = 0; tries < 10000; ++tries)
    {
        const uint32_t port = base + next.fetch_add(1) % 10000u;
        if (bindable(SOCK_STREAM, port) && bindable(SOCK_DGRAM, port))
            return port;
    }
    return 0;
}

// A socket listening on 127.0.0.1 at a free port (written to port).
inline int ListenOnLoopback(uint32_t& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 1);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// A socket connected to 127.0.0.1 at the port; -1 when nobody answers.
inline int ConnectToLoopback(uint32_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads exactly n bytes; false when the peer ends or stays silent for 3 s.
inline bool ReadExactly(int fd, uint8_t* out, std::size_t n)
{
    std::size_t got = 0;
    while (got < n)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 3000) != 1)
            return false;
        const ssize_t r = read(fd, out + got, n - got);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// The key folder the cores of a test process share unless a test gives one
// of its own: every host proves the one key kept there, and a join pins it
// under the host's name first, so that a test meets no trust question.
inline const std::string& SharedKeyFolder()
{
    static const std::string folder = []
    {
        const std::filesystem::path f =
            std::filesystem::temp_directory_path() / ("tv-core-keys-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f.string();
    }();
    // Registered once the folder's name is made, so that it runs before the name goes.
    static const bool removedAtExit = std::atexit(
                                          []
                                          {
                                              std::error_code ec;
                                              std::filesystem::remove_all(SharedKeyFolder(), ec);
                                          }) == 0;
    (void)removedAtExit;
    return folder;
}

inline void PinSharedKey(const std::string& pinName)
{
    static const std::string fingerprint = []
    {
        std::string error;
        const auto key = netlib::CHostIdentity::LoadOrCreate(
            std::filesystem::path(SharedKeyFolder()) / "host-identity", error);
        return key ? netlib::Fingerprint(key->PublicKey()) : std::string();
    }();
    netlib::CHostPins pins(std::filesystem::path(SharedKeyFolder()) / "known-hosts");
    if (pins.Find(pinName).fingerprint != fingerprint)
        pins.Pin(pinName, fingerprint);
}

struct CNote
{
    uint32_t code = 0;
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t result = 0;
    uint32_t phase = 0;
    std::vector<uint8_t> block;

    uint32_t At(std::size_t off) const
    {
        if (off + 4 > block.size())
            return 0;
        uint32_t v = 0;
        std::memcpy(&v, block.data() + off, 4);
        return v;
    }
};

inline std::vector<uint8_t> PlayerData(uint8_t type)
{
    std::vector<uint8_t> d(CVNET_PLAYER_DATA_SIZE, 0);
    d[0] = 1;
    d[1] = type;
    d[2] = 9;
    return d;
}

// One core with the calls the tests make of it.
class CCoreHarness
{
public:
    explicit CCoreHarness(uint32_t port) : m_port(port) {}

    netlib::CNetCore core;

    bool Open(CVNET_CHOOSER chooser = nullptr, void* context = nullptr, CVNET_WAKER waker = nullptr,
              void* wakerContext = nullptr)
    {
        CVNET_OPEN block{};
        block.receiveSize = CVNET_RECV_BUFFER_SIZE;
        block.one = 1;
        block.chooser = chooser;
        block.chooserContext = context;
        block.waker = waker;
        block.wakerContext = wakerContext;
        block.port = m_port;
        block.loopbackOnly = 1;
        block.keyFolder = keyFolder.empty() ? nullptr : keyFolder.c_str();
        block.logFile = logFile.empty() ? nullptr : logFile.c_str();
        block.logLevel = 1;
        CVNETMSG msg{};
        msg.data = &block;
        msg.size = sizeof block;
        return core.Open(&msg) == 1;
    }

    uint32_t Host(uint32_t noComMs = 5000, uint32_t maxPlayers = 16)
    {
        uint8_t info[28] = {1, 5};
        CVNET_HOST host{};
        host.sessionName = "host";
        host.maxPlayers = maxPlayers;
        host.noComTime = noComMs;
        host.searchTime = 2000;
        host.groupName = "free";
        host.groupComment = "free";
        host.groupInfo = info;
        host.groupInfoSize = 28;
        CVNETMSG msg{};
        msg.data = &host;
        msg.size = sizeof host;
        if (!core.Request(CVREQ_CREATE, &msg))
            return 0;
        hostGroup = info[4] | info[5] << 8 | info[6] << 16 | static_cast<uint32_t>(info[7]) << 24;
        return msg.from;
    }

    uint32_t AddComputer(const char* name)
    {
        uint8_t info[28] = {1, 6, 9};
        const std::vector<uint8_t> data = PlayerData(3);
        CVNET_COMPPLAYER comp{};
        comp.groupName = "comp";
        comp.groupComment = "comp";
        comp.groupInfo = info;
        comp.groupInfoSize = 28;
        comp.name = name;
        comp.comment = "computer";
        comp.playerData = data.data();
        comp.playerDataSize = 120;
        CVNETMSG msg{};
        msg.data = &comp;
        msg.size = sizeof comp;
        return core.Request(CVREQ_COMPPLAYER, &msg) ? msg.from : 0;
    }

    // Joins the host by name ("127.0.0.1:port") or, with an empty name, by search.
    uint32_t Join(const char* name, const std::string& hostName, uint32_t noComMs = 5000,
                  uint32_t* result = nullptr)
    {
        // The data block carries the name too, as a session's join does.
        std::vector<uint8_t> data = PlayerData(2);
        data[0] = 2;
        std::strncpy(reinterpret_cast<char*>(data.data() + 36), name, 20);
        if (!joinData.empty())
            data = joinData;
        CVNET_JOIN join{};
        join.name = name;
        join.comment = "client";
        join.noComTime = noComMs;
        join.searchTime = 2000;
        join.password = "";
        join.newPassword = "";
        join.hostName = hostName.c_str();
        join.playerData = data.data();
        join.playerDataSize = 120;
        if (keyFolder == SharedKeyFolder())
        {
            std::string pinName = hostName.empty() ? "127.0.0.1:" + std::to_string(m_port) : hostName;
            std::transform(pinName.begin(), pinName.end(), pinName.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            PinSharedKey(pinName);
        }
        core.SetClientAddress(sourceAddress);
        CVNETMSG msg{};
        msg.data = &join;
        msg.size = sizeof join;
        const uint32_t ok = core.Request(CVREQ_JOIN, &msg);
        if (result)
            *result = msg.result;
        return ok ? msg.from : 0;
    }

    bool Send(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase = 0)
    {
        CVNETMSG msg{};
        msg.from = from;
        msg.to = to;
        msg.data = block.data();
        msg.size = static_cast<uint32_t>(block.size());
        msg.phase = phase;
        return core.Send(&msg) != 0;
    }

    // Takes notifications until one with the code arrives (the others are
    // kept in seen), or nullopt after the time limit.
    std::optional<CNote> WaitFor(uint32_t code, int ms = 5000,
                                 const std::function<bool(const CNote&)>& match = nullptr)
    {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->code == code && (!match || match(*it)))
            {
                CNote n = *it;
                pending.erase(it);
                return n;
            }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline)
        {
            std::optional<CNote> n = Next();
            if (!n)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (n->code == code && (!match || match(*n)))
                return n;
            pending.push_back(*n);
        }
        return std::nullopt;
    }

    std::optional<CNote> Next()
    {
        std::vector<uint8_t> buffer(CVNET_RECV_BUFFER_SIZE);
        CVNETMSG msg{};
        msg.data = buffer.data();
        msg.size = static_cast<uint32_t>(buffer.size());
        msg.phase = 8;
        const uint32_t code = core.Progress(&msg);
        if (code == 0)
            return std::nullopt;
        CNote n;
        n.code = code;
        n.from = msg.from;
        n.to = msg.to;
        n.result = msg.result;
        n.phase = msg.phase;
        n.block.assign(buffer.begin(), buffer.begin() + msg.size);
        return n;
    }

    std::optional<CNote> RecvPacket()
    {
        std::vector<uint8_t> buffer(CVNET_RECV_BUFFER_SIZE);
        CVNETMSG msg{};
        msg.data = buffer.data();
        msg.size = static_cast<uint32_t>(buffer.size());
        msg.phase = 1;
        if (!core.Recv(&msg))
            return std::nullopt;
        CNote n;
        n.code = 41;
        n.from = msg.from;
        n.to = msg.to;
        n.block.assign(buffer.begin(), buffer.begin() + msg.size);
        return n;
    }

    uint32_t Attr(uint32_t code, CVNETMSG& msg) { return core.Attribute(code, &msg); }

    // Host: the player's entry counts as proven.
    bool Admit(uint32_t id)
    {
        CVNETMSG msg{};
        msg.from = id;
        return core.Attribute(CVATTR_ADMIT, &msg) != 0;
    }

    uint32_t hostGroup = 0;
    std::vector<CNote> pending;
    // The folder of the host key and the pinned host keys (none: a key for
    // this open only, and no join).
    std::string keyFolder = SharedKeyFolder();
    // Where the library writes its log; empty for none.
    std::string logFile;
    // The player data a join sends (empty: a plain human player's).
    std::vector<uint8_t> joinData;
    // The loopback address a join comes from (0: 127.0.0.1), as another
    // machine's would.
    uint32_t sourceAddress = 0;

private:
    uint32_t m_port;
};

// A relay on 127.0.0.1 between one client and the host that records every
// byte passing in either direction.
class CRelay
{
public:
    explicit CRelay(uint32_t target) : m_target(target)
    {
        m_listen = ListenOnLoopback(m_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~CRelay()
    {
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }

    uint32_t Port() const { return m_port; }
    std::vector<uint8_t> Captured()
    {
        std::lock_guard lock(m_mutex);
        return m_captured;
    }

private:
    void Run()
    {
        pollfd p{m_listen, POLLIN, 0};
        while (!m_stop && poll(&p, 1, 50) == 0)
        {
        }
        if (m_stop)
            return;
        const int client = accept(m_listen, nullptr, nullptr);
        const int host = ConnectToLoopback(m_target);
        if (host < 0)
        {
            close(client);
            return;
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {host, POLLIN, 0}};
        uint8_t buf[65536];
        while (!m_stop)
        {
            if (poll(fds, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i)
            {
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n <= 0)
                {
                    m_stop = true;
                    break;
                }
                {
                    std::lock_guard lock(m_mutex);
                    m_captured.insert(m_captured.end(), buf, buf + n);
                }
                ssize_t done = 0;
                while (done < n)
                {
                    const ssize_t w = write(fds[1 - i].fd, buf + done, static_cast<std::size_t>(n - done));
                    if (w <= 0)
                        break;
                    done += w;
                }
            }
        }
        close(client);
        close(host);
    }

    uint32_t m_target;
    uint32_t m_port = 0;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<uint8_t> m_captured;
};

inline std::vector<uint8_t> Command(uint32_t code, std::size_t size)
{
    std::vector<uint8_t> b(size, 0);
    std::memcpy(b.data(), &code, 4);
    return b;
}
} // namespace nettest
