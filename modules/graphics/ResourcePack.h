#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The resource pack the generator writes and the module embeds: a header,
// an index and the resources' bytes, all little-endian.
//
//   "TVRP" version(u32) count(u32)
//   count x { typeLength(u16) type nameLength(u16) name offset(u32) size(u32) }
//   resource bytes, each starting on a 4-byte boundary
//
// Types and names are keys: "#<decimal>" for a numbered one, else the text
// (compared without regard to ASCII case).
namespace gfx
{
inline constexpr char kPackMagic[4] = {'T', 'V', 'R', 'P'};
inline constexpr uint32_t kPackVersion = 1;

std::string NumberKey(unsigned number);

// Reads the pack's index; bytes and size come from the module's own data.
// Answers the resource's bytes, or null when the pack holds none of that type
// and name or the pack is malformed.
const uint8_t* FindInPack(const uint8_t* pack, std::size_t packSize, std::string_view type, std::string_view name,
                          std::size_t* size);

// Builds a pack (the generator's side).
class CPackWriter
{
public:
    void Add(std::string type, std::string name, std::vector<uint8_t> bytes);
    std::vector<uint8_t> Build() const;

private:
    struct Entry
    {
        std::string type;
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> m_entries;
};
} // namespace gfx
