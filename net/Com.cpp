/*
 * Loads the network library at run time, opens it with the caller's parameter block and forwards
 * requests to it. Both ways in, by file or with entry points bound already, pass the identity
 * check and then a common last step that sets the open status. That status gates the forwarding
 * calls, so before opening and after closing they answer 0. A failed opening leaves no library
 * bound and keeps the reason in the status.
 */
#include "net/Com.h"

#include <dlfcn.h>

#include <cstring>

#include <filesystem>
#include <fstream>

namespace
{
// The link /proc/self/exe names the running program, so the answer does not depend on the working
// directory. A failed read gives an empty string, which Open() reports as kMissing.
std::string ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty())
        return {};
    return self.parent_path().string();
}
} // namespace

CCom::CCom() = default;

CCom::~CCom()
{
    Close();
}

std::string CCom::ExpectedIdentity()
{
    return std::string(CVNET_IDENTITY_PREFIX) + " (" + std::to_string(kVersion) + ")";
}

bool CCom::Open(CVNET_OPEN& block, const std::string& folder)
{
    // A second open succeeds without touching the block or the running library.
    if (m_status == kOpen)
        return true;
    const std::string dir = folder.empty() ? ProgramFolder() : folder;
    if (dir.empty())
    {
        m_status = kMissing;
        return false;
    }
    // The library is loaded by its absolute path beside the program, never
    // through the loader's search path.
    const std::filesystem::path path = std::filesystem::path(dir) / kLibraryName;
    if (!std::ifstream(path, std::ios::binary))
    {
        m_status = kMissing;
        return false;
    }
    // RTLD_NOW resolves the library's undefined functions here, so an unresolved one fails the
    // open and not a later call; RTLD_LOCAL keeps its symbols out of the lookup of libraries
    // loaded later.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
    {
        m_status = kMissing;
        return false;
    }
    m_loaded = true;
    m_fn.String = reinterpret_cast<CVNET_StringFn>(dlsym(m_library, "CVNET_String"));
    if (!CheckIdentity())
        return false;
    m_fn.Open = reinterpret_cast<CVNET_OpenFn>(dlsym(m_library, "CVNET_Open"));
    m_fn.Close = reinterpret_cast<CVNET_CloseFn>(dlsym(m_library, "CVNET_Close"));
    m_fn.Send = reinterpret_cast<CVNET_SendFn>(dlsym(m_library, "CVNET_Send"));
    m_fn.Recv = reinterpret_cast<CVNET_RecvFn>(dlsym(m_library, "CVNET_Recv"));
    m_fn.Request = reinterpret_cast<CVNET_RequestFn>(dlsym(m_library, "CVNET_Request"));
    m_fn.Progress = reinterpret_cast<CVNET_ProgressFn>(dlsym(m_library, "CVNET_Progress"));
    m_fn.Attribute = reinterpret_cast<CVNET_AttributeFn>(dlsym(m_library, "CVNET_Attribute"));
    return Finish(block);
}

bool CCom::OpenWith(const CNetExports& exports, void* module, CVNET_OPEN& block)
{
    if (m_status == kOpen)
        return true;
    m_fn = exports;
    m_library = module;
    // The module stays the caller's: with m_loaded false, Unload() forgets it without dlclose().
    m_loaded = false;
    if (!CheckIdentity())
        return false;
    return Finish(block);
}

bool CCom::CheckIdentity()
{
    // The library's string 1, at most 127 characters, must be this
    // program's identity text; a library that fails is never called.
    const char* identity = m_fn.String ? m_fn.String(1) : nullptr;
    if (!identity || std::string(identity, strnlen(identity, 127)) != ExpectedIdentity())
    {
        // No text at all, from a missing export or a null answer, counts as kMissing, a differing
        // text as kForeign. The text may lie in the library, so identity must not be read after
        // Unload().
        m_status = identity ? kForeign : kMissing;
        Unload();
        return false;
    }
    return true;
}

bool CCom::Finish(CVNET_OPEN& block)
{
    if (!m_fn.Open || !m_fn.Close || !m_fn.Send || !m_fn.Recv || !m_fn.Request || !m_fn.Progress ||
        !m_fn.Attribute)
    {
        m_status = kMissing;
        Unload();
        return false;
    }
    CVNETMSG msg;
    InitMsg(msg);
    msg.data = &block;
    msg.size = sizeof block;
    // Only an answer of 1 counts as opened; any other drops the library again.
    if (m_fn.Open(m_library, &msg) != 1)
    {
        m_status = kRefused;
        Unload();
        return false;
    }
    m_status = kOpen;
    return true;
}

void CCom::Unload()
{
    if (m_loaded && m_library)
        dlclose(m_library);
    m_library = nullptr;
    m_loaded = false;
    // The pointers lead into the library just released, so they go with it.
    m_fn = CNetExports{};
}

void CCom::Close()
{
    // A failed open keeps its reason, as this return comes before the status could become kClosed.
    if (m_status != kOpen)
        return;
    // The order matters: LeaveSession() goes through Request(), which needs the status kOpen and a
    // bound m_fn, and the library must close before Unload() drops its code.
    LeaveSession();
    m_fn.Close(m_library);
    Unload();
    m_status = kClosed;
}

uint32_t CCom::SendRaw(CVNETMSG& msg)
{
    return m_status == kOpen ? m_fn.Send(m_library, &msg) : 0;
}

uint32_t CCom::Recv(CVNETMSG& msg)
{
    return m_status == kOpen ? m_fn.Recv(m_library, &msg) : 0;
}

uint32_t CCom::Progress(CVNETMSG& msg)
{
    return m_status == kOpen ? m_fn.Progress(m_library, &msg) : 0;
}

uint32_t CCom::Request(uint32_t code, CVNETMSG& msg)
{
    return m_status == kOpen ? m_fn.Request(m_library, code, &msg) : 0;
}

uint32_t CCom::Attribute(uint32_t code, CVNETMSG& msg)
{
    return m_status == kOpen ? m_fn.Attribute(m_library, code, &msg) : 0;
}

uint32_t CCom::JoinSession(CVNETMSG& msg, CVNET_JOIN& block)
{
    msg.data = &block;
    msg.size = sizeof block;
    return Request(CVREQ_JOIN, msg);
}

uint32_t CCom::LeaveSession()
{
    CVNETMSG msg;
    InitMsg(msg);
    return Request(CVREQ_LEAVE, msg);
}

uint32_t CCom::CreateSession(CVNETMSG& msg, CVNET_HOST& block)
{
    msg.data = &block;
    msg.size = sizeof block;
    return Request(CVREQ_CREATE, msg);
}

uint32_t CCom::CreateOwnPlayer(CVNETMSG& msg, CVNET_JOIN& block)
{
    msg.data = &block;
    msg.size = sizeof block;
    return Request(CVREQ_OWNPLAYER, msg);
}

uint32_t CCom::CreateCompPlayer(CVNETMSG& msg, CVNET_COMPPLAYER& block)
{
    msg.data = &block;
    msg.size = sizeof block;
    return Request(CVREQ_COMPPLAYER, msg);
}

uint32_t CCom::LeaveGroup(CVNETMSG& msg)
{
    // This request carries no block, so what the caller's message still pointed at is cleared.
    msg.data = nullptr;
    msg.size = 0;
    return Request(CVREQ_LEAVEGROUP, msg);
}
