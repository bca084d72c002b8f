/*
 * Loads a shared library as a graphics module and forwards string and resource lookups to two
 * functions resolved from it by name. Open hands the object out only after both functions are
 * found and string 1 matches, so a caller's module has both pointers set. The object owns the
 * library handle, and the bytes FindResource returns must not be used after it is destroyed.
 */
#include "modules/graphics/GraphicsModule.h"
#include "modules/graphics/GfxTable.h"
#include "modules/graphics/ResourcePack.h"

#include <dlfcn.h>

#include <algorithm>

#include <vector>

namespace
{
// Id 142 becomes "#142"; a textual name passes through as it is.
std::string Key(const platform::ResourceName& name)
{
    return name.IsId() ? gfx::NumberKey(name.Id()) : name.Text();
}
} // namespace

CGraphicsModule::~CGraphicsModule()
{
    if (m_handle)
        dlclose(m_handle);
}

CGraphicsModule::OpenResult CGraphicsModule::Open(const std::string& path, std::unique_ptr<CGraphicsModule>& out)
{
    return Open(path, std::string(gfx::kIdentity), out);
}

CGraphicsModule::OpenResult CGraphicsModule::Open(const std::string& path, const std::string& identity,
                                                  std::unique_ptr<CGraphicsModule>& out)
{
    // A relative name would make the loader search its paths; only the file
    // beside the program may be taken.
    if (path.empty() || path.front() != '/')
        return OpenResult::Missing;
    // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call;
    // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return OpenResult::Missing;

    // The object takes over the handle before the checks, so either Foreign return below unloads
    // the library through the destructor.
    std::unique_ptr<CGraphicsModule> module(new CGraphicsModule);
    module->m_handle = handle;
    module->m_path = path;
    module->m_loadString = reinterpret_cast<LoadStringFn>(dlsym(handle, "tvgfx_load_string"));
    module->m_findResource = reinterpret_cast<FindResourceFn>(dlsym(handle, "tvgfx_find_resource"));
    // A library without the interface is some other file under our name.
    if (!module->m_loadString || !module->m_findResource)
        return OpenResult::Foreign;
    if (module->LoadString(1) != identity)
        return OpenResult::Foreign;
    out = std::move(module);
    return OpenResult::Ok;
}

std::string CGraphicsModule::LoadString(unsigned id, int maxBytes) const
{
    if (!m_loadString || maxBytes <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(maxBytes) + 1, '\0');
    const int n = m_loadString(id, buffer.data(), maxBytes + 1);
    if (n <= 0)
        return {};
    // The module promises at most size - 1 bytes; never trust more than that.
    return std::string(buffer.data(), static_cast<std::size_t>(std::min(n, maxBytes)));
}

std::span<const uint8_t> CGraphicsModule::FindResource(const platform::ResourceName& type,
                                                       const platform::ResourceName& name) const
{
    if (!m_findResource)
        return {};
    unsigned long size = 0;
    const unsigned char* bytes = m_findResource(Key(type).c_str(), Key(name).c_str(), &size);
    // A resource of zero length therefore looks the same to the caller as a missing one.
    if (!bytes || size == 0)
        return {};
    return {bytes, static_cast<std::size_t>(size)};
}
