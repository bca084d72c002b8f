/*
 * Runs the fuzz input through a network session as a stream of made-up notifications. The entry
 * point opens a session twice, first as a client and then as a host, over an exports table whose
 * functions are local fakes. FakeProgress takes its records from the shared feed g_feed, which is
 * rewound after the session is set up, so both passes start polling at byte zero. The answers
 * depend only on the input and fixed rules, so a failing input can be replayed.
 */
#include "characters/CharCatalog.h"
#include "net/ScriptedNetUi.h"
#include "net/TvCom.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Every command block the session's poll reads, as a peer (through the
// library) could make it: each record of the input is one notification of a
// stand-in library (code, from, to, phase, result, then the block), polled by
// a host session and by a client session in turn.
namespace
{
struct CFeed
{
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;

    // Near the end of the input the missing bytes stay zero, and at the end it gives 0 without
    // moving. pos never passes size, so the subtraction cannot wrap.
    uint32_t U32()
    {
        uint32_t v = 0;
        const std::size_t n = size - pos < 4 ? size - pos : 4;
        std::memcpy(&v, data + pos, n);
        pos += n;
        return v;
    }
};

CFeed g_feed;

const uint32_t kCodes[] = {16, 17, 18, 19, 20, 22, 23, 24, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 39, 40,
                           41, 42, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 59, 63, 64, 65};

uint32_t FakeProgress(void*, CVNETMSG* msg)
{
    if (g_feed.pos >= g_feed.size)
        return 0;
    // The remainder keeps the index in the table of 36 codes: a value of 36 picks entry 0, code
    // 16, again.
    const uint32_t code = kCodes[g_feed.U32() % (sizeof kCodes / sizeof kCodes[0])];
    msg->from = g_feed.U32() % 8;
    msg->to = g_feed.U32() % 8;
    msg->phase = g_feed.U32() % 24;
    msg->result = g_feed.U32() % 4;
    // Six header words make 24 bytes, then up to 399 block bytes follow, cut to what the input
    // still holds.
    const std::size_t want = g_feed.U32() % 400;
    const std::size_t n = want < g_feed.size - g_feed.pos ? want : g_feed.size - g_feed.pos;
    std::vector<uint8_t> block(n + 4, 0);
    std::memcpy(block.data(), &code, 4);
    std::memcpy(block.data() + 4, g_feed.data + g_feed.pos, n);
    g_feed.pos += n;
    // Blocks that carry a pointer get one into themselves, as the library's do.
    if ((code == CVCMD_ADDPLAYER || code == CVCMD_SETPLAYERDATA) && block.size() >= sizeof(CVNET_PLAYERNOTE))
    {
        auto* note = reinterpret_cast<CVNET_PLAYERNOTE*>(block.data());
        // Input bytes must not pass for a pointer, even when the copy below is cut short.
        note->playerData = nullptr;
    }
    // On entry msg->size is the room in the caller's buffer; on return it is the length written.
    const std::size_t copy = block.size() < msg->size ? block.size() : msg->size;
    std::memcpy(msg->data, block.data(), copy);
    if ((code == CVCMD_ADDPLAYER || code == CVCMD_SETPLAYERDATA) && copy >= sizeof(CVNET_PLAYERNOTE))
    {
        auto* note = static_cast<CVNET_PLAYERNOTE*>(msg->data);
        // Set after the copy, because it must point into the caller's buffer: the local block is
        // gone on return.
        note->playerData = note->data;
    }
    msg->size = static_cast<uint32_t>(copy);
    return code;
}

uint32_t FakeAttribute(void*, uint32_t code, CVNETMSG* msg)
{
    if (code == CVATTR_PLAYERDATA && msg->data && msg->size >= 120)
    {
        std::memset(msg->data, 0, 120);
        static_cast<uint8_t*>(msg->data)[1] = static_cast<uint8_t>(2 + msg->from % 2);
        // Peers 0, 3 and 6 are answered with failure, so both outcomes occur.
        return msg->from % 3 != 0;
    }
    if (code == CVATTR_PLAYERNAME && msg->data && msg->size > 0)
    {
        static_cast<char*>(msg->data)[0] = 0;
        return 1;
    }
    return code == CVATTR_WRITEUSERDATA || code == CVATTR_STATUSTEXT || code == CVATTR_LOGLINE;
}

CNetExports Fake()
{
    CNetExports e;
    e.Open = [](void*, CVNETMSG*) -> uint32_t { return 1; };
    e.Close = [](void*) {};
    e.Send = [](void*, CVNETMSG*) -> uint32_t { return 1; };
    e.Recv = [](void*, CVNETMSG*) -> uint32_t { return 0; };
    e.Request = [](void*, uint32_t, CVNETMSG* msg) -> uint32_t {
        msg->from = 1;
        return 1;
    };
    e.Progress = FakeProgress;
    e.Attribute = FakeAttribute;
    e.String = [](uint32_t) -> const char* { return CVNET_IDENTITY_PREFIX " (2004)"; };
    return e;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const CNetExports exports = Fake();
    for (int host = 0; host < 2; ++host)
    {
        CScriptedNetUi ui;
        ui.newPasswords = {"pw"};
        CCharCatalog catalog;
        CNetEnv env;
        env.ui = &ui;
        env.catalog = &catalog;
        env.exports = &exports;
        CTvCom com(env);
        if (!com.Open(64, 1000, 1000))
            return 0;
        if (host)
            com.SessCreate("host", "", nullptr, nullptr);
        else
            com.SessJoin("guest", "", "pw", "pw", "127.0.0.1", nullptr, nullptr);
        g_feed = CFeed{data, size, 0};
        std::vector<uint8_t> buffer(CVNET_RECV_BUFFER_SIZE);
        for (int i = 0; i < 64 && g_feed.pos < g_feed.size; ++i)
        {
            // Rebuilt on each turn because FakeProgress lowers msg.size to the length it copied.
            CVNETMSG msg{};
            msg.data = buffer.data();
            msg.size = static_cast<uint32_t>(buffer.size());
            msg.phase = 8;
            com.Poll(msg);
        }
    }
    return 0;
}
