/*
 * Runs several complete network sessions inside one test program, each with its own core,
 * settings, catalogue and folder. A machine lends its parts to a session through env, and Host or
 * Join opens that session on the machine's port. After that a session is driven by polling:
 * PumpUntil polls the listed machines in turn, and each notification lands in seen, where a test
 * looks it up by code. Characters must be saved before Host or Join, because opening is what loads
 * them into the catalogue.
 */
#pragma once

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "modules/netlib/NetCore.h"
#include "net/ScriptedNetUi.h"
#include "net/TvCom.h"
#include "platform/DataProtector.h"
#include "platform/MemorySettingsStore.h"
#include "tests/modules/netlib/CoreHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nettest
{
// The entry points of an in-process core, so that several sessions run in
// one test program.
inline const CNetExports& CoreExports()
{
    // Built once, on first use. Each lambda casts the opaque pointer back to a core, so env.module
    // must hold the address of a CNetCore.
    static const CNetExports exports = [] {
        CNetExports e;
        e.Open = [](void* m, CVNETMSG* msg) { return static_cast<netlib::CNetCore*>(m)->Open(msg); };
        e.Close = [](void* m) { static_cast<netlib::CNetCore*>(m)->Close(); };
        e.Send = [](void* m, CVNETMSG* msg) { return static_cast<netlib::CNetCore*>(m)->Send(msg); };
        e.Recv = [](void* m, CVNETMSG* msg) { return static_cast<netlib::CNetCore*>(m)->Recv(msg); };
        e.Request = [](void* m, uint32_t code, CVNETMSG* msg) {
            return static_cast<netlib::CNetCore*>(m)->Request(code, msg);
        };
        e.Progress = [](void* m, CVNETMSG* msg) { return static_cast<netlib::CNetCore*>(m)->Progress(msg); };
        e.Attribute = [](void* m, uint32_t code, CVNETMSG* msg) {
            return static_cast<netlib::CNetCore*>(m)->Attribute(code, msg);
        };
        e.String = [](uint32_t id) -> const char* { return id == 1 ? CVNET_IDENTITY_PREFIX " (2004)" : nullptr; };
        return e;
    }();
    return exports;
}

// One machine: its folder, settings, catalogue, person and session.
class CMachine
{
public:
    CMachine(const std::string& name, uint32_t port)
    {
        // For example tvnet-host-4242-5000 for name "host", process 4242 and port 5000. Two live
        // machines with the same name and port would share a folder, and the second would empty
        // it.
        folder = std::filesystem::temp_directory_path() /
                 ("tvnet-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(port));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        protector = std::make_unique<platform::CDataProtector>(folder / "key");
        env.ui = &ui;
        env.settings = &settings;
        env.protector = protector.get();
        env.catalog = &catalog;
        env.userDataDir = folder.string();
        env.exports = &CoreExports();
        env.module = &core;
        env.port = port;
        env.loopbackOnly = true;
        env.keyFolder = SharedKeyFolder();
        // Reads the member at each call, so a test moves the session's time by assigning now.
        env.now = [this] { return now; };
        now = std::time(nullptr);
    }
    ~CMachine()
    {
        // The session must end before its folder is deleted; left to member destruction, it would
        // end only afterwards.
        com.reset();
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the test program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void SaveChara(const std::string& name, bool computer, const std::string& password = {})
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(computer ? 0 : 1);
        doc.SetRemote(computer ? 0 : 1);
        doc.SetPassword(password);
        std::string path;
        ASSERT_TRUE(CPdatDoc::MakeFileName(path, computer ? 0 : 1, name, folder.string() + "/"));
        ASSERT_TRUE(doc.SaveAs(path));
    }

    void LoadCatalog() { catalog.LoadFolder(folder.string(), 0, 0, -1); }

    CTvCom& Open(uint32_t noComMs = 5000)
    {
        LoadCatalog();
        // The new session is built before the assignment destroys an old one on the same core, so
        // reset com before opening again.
        com = std::make_unique<CTvCom>(env);
        EXPECT_TRUE(com->Open(maxPlayers, noComMs, 2000));
        return *com;
    }

    bool Host()
    {
        Open();
        return com->SessCreate("host", "", nullptr, nullptr) && com->CreateAllCompPlayer();
    }

    bool Join(const std::string& name, const std::string& password, const std::string& newPassword = {})
    {
        Open();
        // Pinning beforehand spares ordinary tests the trust question. A test with its own key
        // folder gets no pin here and meets that question.
        if (env.keyFolder == SharedKeyFolder())
            PinSharedKey("127.0.0.1:" + std::to_string(env.port));
        // An empty newPassword means no change: "abc123" alone is passed twice, while "abc123"
        // with "xyz789" asks for a replacement. True means only that the join was made; the entry
        // itself finishes during later polls.
        return com->SessJoin(name, "", password, newPassword.empty() ? password : newPassword,
                             "127.0.0.1:" + std::to_string(env.port), nullptr, nullptr);
    }

    // One poll; the command code is kept.
    uint32_t PollOnce()
    {
        std::vector<uint8_t> buffer(CVNET_RECV_BUFFER_SIZE);
        CVNETMSG msg{};
        msg.data = buffer.data();
        msg.size = static_cast<uint32_t>(buffer.size());
        msg.phase = 8;
        // A machine whose session is closed counts as idle, so it may stay in a pump list.
        const uint32_t code = com ? com->Poll(msg) : 0;
        if (code)
        {
            CNote n;
            n.code = code;
            n.from = msg.from;
            n.to = msg.to;
            n.result = msg.result;
            n.phase = msg.phase;
            // The buffer dies with this call, so the bytes are copied, clipped to the buffer
            // should the reported size exceed it.
            n.block.assign(buffer.begin(), buffer.begin() + std::min<std::size_t>(msg.size, buffer.size()));
            seen.push_back(n);
        }
        return code;
    }

    const CNote* Seen(uint32_t code) const
    {
        // Finds the oldest match. The pointer goes stale once seen grows or is cleared, so don't
        // keep it across polls.
        for (const CNote& n : seen)
            if (n.code == code)
                return &n;
        return nullptr;
    }

    std::filesystem::path folder;
    netlib::CNetCore core;
    CScriptedNetUi ui;
    platform::CMemorySettingsStore settings;
    std::unique_ptr<platform::CDataProtector> protector;
    CCharCatalog catalog;
    CNetEnv env;
    std::unique_ptr<CTvCom> com;
    std::time_t now = 0;
    std::vector<CNote> seen;
    // The players a host takes besides its computers and its own.
    uint32_t maxPlayers = 64;
};

// Polls every machine until done() holds or the time is up. The default wait
// is generous: a password proof under the sanitizers on a loaded machine takes
// seconds, and a wait that holds returns as soon as it does.
inline bool PumpUntil(const std::vector<CMachine*>& machines, const std::function<bool()>& done, int ms = 30000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (done())
            return true;
        bool any = false;
        // The call stands on the right of |=, so every machine is polled even after one had
        // something.
        for (CMachine* m : machines)
            any |= m->PollOnce() != 0;
        if (!any)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last look, for a condition met by the final round of polls.
    return done();
}
} // namespace nettest
