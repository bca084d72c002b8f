#pragma once

#include <cctype>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Stand-in for a module handle whose resources the program reads: the graphics
// module beside the program holds bitmaps, palettes and archives by type and
// name. Loaders only ever ask for the bytes of one resource; how the module
// got them (a loaded library, a file, a block in memory) stays behind this
// interface.

namespace platform
{
// A resource type or name: either a text (compared without regard to ASCII
// case, as resource directories are) or a 16-bit number.
class ResourceName
{
public:
    ResourceName(const char* text) : m_text(text ? text : "") {}
    ResourceName(std::string text) : m_text(std::move(text)) {}
    ResourceName(unsigned id) : m_id(id & 0xFFFFu), m_isId(true) {}

    bool IsId() const { return m_isId; }
    unsigned Id() const { return m_id; }
    const std::string& Text() const { return m_text; }

    // Ordering for maps: ids before texts, texts by their upper-case form.
    bool operator<(const ResourceName& other) const
    {
        if (m_isId != other.m_isId)
            return m_isId;
        if (m_isId)
            return m_id < other.m_id;
        return Upper(m_text) < Upper(other.m_text);
    }

private:
    static std::string Upper(const std::string& s)
    {
        std::string out = s;
        for (char& c : out)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }

    std::string m_text;
    unsigned m_id = 0;
    bool m_isId = false;
};

// Resource type of device-independent bitmaps: the info header, the colour
// table or bit masks, then the pixel rows.
inline constexpr unsigned kResourceTypeBitmap = 2;

class CResourceModule
{
public:
    virtual ~CResourceModule() = default;

    // The bytes of the resource, or an empty span when the module holds none
    // of that type and name. The bytes stay valid while the module lives.
    virtual std::span<const uint8_t> FindResource(const ResourceName& type,
                                                  const ResourceName& name) const = 0;
};

// A module whose resources are blocks in memory: used by tests and by any
// loader that has already read a module's resources into memory.
class CMemoryResourceModule : public CResourceModule
{
public:
    void Add(const ResourceName& type, const ResourceName& name, std::vector<uint8_t> bytes)
    {
        m_resources[{type, name}] = std::move(bytes);
    }

    std::span<const uint8_t> FindResource(const ResourceName& type, const ResourceName& name) const override
    {
        auto it = m_resources.find({type, name});
        if (it == m_resources.end())
            return {};
        return it->second;
    }

private:
    std::map<std::pair<ResourceName, ResourceName>, std::vector<uint8_t>> m_resources;
};
} // namespace platform
