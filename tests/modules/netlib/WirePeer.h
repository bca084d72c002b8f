#pragma once

// A player of the sealed protocol from a chosen loopback address: it sends
// commands as a program of bytes would, and reads what the host sends at a set
// rate (a slow link) or as fast as it comes, keeping what it read.

#include "modules/netlib/CvNet.h"
#include "modules/netlib/NetWire.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/modules/netlib/CoreHarness.h"
#include "tests/modules/netlib/FloodHarness.h"

namespace nettest
{
class CWirePeer
{
public:
    // A command as read: its code, sender, receiver, phase and first bytes.
    struct CRead
    {
        uint32_t code = 0;
        uint32_t from = 0;
        uint32_t to = 0;
        std::vector<uint8_t> head;
        // The bytes the peer had read from its connection when it read this.
        std::size_t readAt = 0;

        uint32_t At(std::size_t off) const
        {
            uint32_t v = 0;
            if (off + 4 <= head.size())
                std::memcpy(&v, head.data() + off, 4);
            return v;
        }
    };

    CWirePeer() = default;
    CWirePeer(const CWirePeer&) = delete;
    CWirePeer& operator=(const CWirePeer&) = delete;
    ~CWirePeer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Joins from the loopback address, has the host prove the entry, and
    // reads bytesPerSecond (0: all that comes) through a receive buffer of
    // the size given (0: the system's).
    bool Enter(CCoreHarness& host, uint32_t port, uint32_t address, const std::string& name,
               std::size_t bytesPerSecond = 0, int receiveBuffer = 0)
    {
        m_joiner.receiveBuffer = receiveBuffer;
        uint32_t refusal = 0;
        id = m_joiner.Join(port, address, name, refusal);
        if (id == 0 || !host.Admit(id))
            return false;
        m_rate = bytesPerSecond;
        m_thread = std::thread([this] { Read(); });
        return true;
    }

    bool Send(uint32_t to, const std::vector<uint8_t>& block, uint32_t phase = 0)
    {
        netlib::CWireMsg m;
        m.type = netlib::WireType::Command;
        m.a = id;
        m.b = to;
        m.c = phase;
        m.data = block;
        return m_joiner.Send(m);
    }

    // From now on it reads nothing at all (a peer that stopped taking).
    void StopReading() { m_reading = false; }
    // Whether the host closed the connection.
    bool Closed() const { return m_closed; }
    std::size_t BytesRead() const { return m_bytes; }

    // The commands read with the code so far.
    std::vector<CRead> Commands(uint32_t code)
    {
        std::lock_guard lock(m_mutex);
        std::vector<CRead> out;
        for (const CRead& r : m_commands)
            if (r.code == code)
                out.push_back(r);
        return out;
    }
    std::size_t Events(netlib::EventKind kind)
    {
        std::lock_guard lock(m_mutex);
        return m_events[static_cast<std::size_t>(kind)];
    }
    // Answers to packets sent: delivered (the code + 1) or not (CVCMD_SENDFAILED).
    std::size_t Delivered(uint32_t code)
    {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        for (uint32_t c : m_delivered)
            n += c == code;
        return n;
    }

    // Waits until a command with the code (and matching when given) was read.
    std::optional<CRead> WaitFor(uint32_t code, int ms = 5000,
                                 const std::function<bool(const CRead&)>& match = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do
        {
            for (const CRead& r : Commands(code))
                if (!match || match(r))
                    return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    uint32_t id = 0;

private:
    void Take(const netlib::CWireMsg& m)
    {
        std::lock_guard lock(m_mutex);
        if (m.type == netlib::WireType::Event)
            ++m_events[static_cast<std::size_t>(m.event)];
        else if (m.type == netlib::WireType::Delivered)
            m_delivered.push_back(m.a);
        else if (m.type == netlib::WireType::Command)
        {
            CRead r;
            std::memcpy(&r.code, m.data.data(), std::min<std::size_t>(4, m.data.size()));
            r.from = m.a;
            r.to = m.b;
            r.head.assign(m.data.begin(), m.data.begin() + std::min<std::size_t>(m.data.size(), 128));
            r.readAt = m_bytes;
            m_commands.push_back(std::move(r));
        }
    }

    void Read()
    {
        netlib::CFrameReader& reader = *m_joiner.Reader();
        const auto start = std::chrono::steady_clock::now();
        std::vector<uint8_t> plain;
        uint8_t buf[16384];
        while (!m_stop)
        {
            while (reader.Next(plain) == netlib::CFrameReader::Result::Frame)
                if (auto m = netlib::DecodeWire(plain))
                    Take(*m);
            std::size_t want = sizeof buf;
            if (!m_reading)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (m_rate > 0)
            {
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
                const std::size_t allowed = static_cast<std::size_t>(us) * m_rate / 1000000;
                want = std::min(want, allowed > m_bytes ? allowed - m_bytes : 0);
                if (want == 0)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    continue;
                }
            }
            pollfd p{m_joiner.fd, POLLIN, 0};
            if (poll(&p, 1, 10) != 1)
                continue;
            const ssize_t n = read(m_joiner.fd, buf, want);
            if (n <= 0)
            {
                m_closed = true;
                return;
            }
            m_bytes += static_cast<std::size_t>(n);
            reader.Append(std::span<const uint8_t>(buf, static_cast<std::size_t>(n)));
        }
    }

    CByteJoiner m_joiner;
    std::size_t m_rate = 0;
    std::atomic<std::size_t> m_bytes{0};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_reading{true};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<CRead> m_commands;
    std::size_t m_events[8] = {};
    std::vector<uint32_t> m_delivered;
    std::thread m_thread;
};
} // namespace nettest
