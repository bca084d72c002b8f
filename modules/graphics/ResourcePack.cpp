/*
 * Builds and searches a resource pack: a header, an index of type and name keys with offsets and
 * lengths, then the data. CPackWriter gathers entries in Add and lays them out in Build;
 * FindInPack walks that index and returns a pointer into the given pack. Both sides must keep the
 * same field order and widths.
 */
#include "modules/graphics/ResourcePack.h"
#include "platform/ByteIO.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gfx
{
namespace
{
// Folds only ASCII a-z, independent of the locale; other bytes must match exactly.
bool SameKey(std::string_view a, const uint8_t* b, std::size_t length)
{
    if (a.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        if (upper(static_cast<unsigned char>(a[i])) != upper(b[i]))
            return false;
    }
    return true;
}
} // namespace

std::string NumberKey(unsigned number)
{
    std::string key(1, '#');
    key += std::to_string(number);
    return key;
}

// Scans the index in order, so the first of two entries with equal keys wins.
const uint8_t* FindInPack(const uint8_t* pack, std::size_t packSize, std::string_view type, std::string_view name,
                          std::size_t* size)
{
    // Twelve bytes are the magic, the version and the entry count, four each.
    if (!pack || packSize < 12 || std::memcmp(pack, kPackMagic, 4) != 0)
        return nullptr;
    platform::CByteReader r(pack, packSize);
    r.Skip(4);
    if (r.U32() != kPackVersion)
        return nullptr;
    const uint32_t count = r.U32();
    for (uint32_t i = 0; i < count && r.Ok(); ++i)
    {
        const std::size_t typeLength = r.U16();
        const std::size_t typePos = r.Position();
        r.Skip(typeLength);
        const std::size_t nameLength = r.U16();
        const std::size_t namePos = r.Position();
        r.Skip(nameLength);
        const uint32_t offset = r.U32();
        const uint32_t length = r.U32();
        // A failed read leaves the reader failed: nothing is compared then.
        if (!r.Ok())
            return nullptr;
        if (SameKey(type, pack + typePos, typeLength) && SameKey(name, pack + namePos, nameLength))
        {
            // Subtracting avoids a 32-bit sum that could wrap. In a pack of 100 bytes, offset 90
            // with length 20 fails because 20 exceeds the 10 bytes left.
            if (offset > packSize || length > packSize - offset)
                return nullptr;
            if (size)
                *size = length;
            return pack + offset;
        }
    }
    return nullptr;
}

void CPackWriter::Add(std::string type, std::string name, std::vector<uint8_t> bytes)
{
    // Build stores key lengths in 16 bits; a length of 65536 would be written as 0 and misalign
    // the rest of the index.
    if (type.size() > 0xFFFF || name.size() > 0xFFFF)
        throw std::invalid_argument("resource key too long");
    m_entries.push_back({std::move(type), std::move(name), std::move(bytes)});
}

std::vector<uint8_t> CPackWriter::Build() const
{
    std::size_t indexSize = 12;
    for (const Entry& e : m_entries)
        indexSize += 2 + e.type.size() + 2 + e.name.size() + 8;
    std::vector<uint32_t> offsets;
    // Data starts on a multiple of four. One entry "#2", "#142" takes 2 + 2 + 2 + 4 + 8 = 18
    // bytes, so the index ends at 30 and the data begins at 32.
    std::size_t at = (indexSize + 3) & ~std::size_t{3};
    for (const Entry& e : m_entries)
    {
        offsets.push_back(static_cast<uint32_t>(at));
        at = (at + e.bytes.size() + 3) & ~std::size_t{3};
    }
    // Offsets only grow, so checking the end covers the narrowed values above before they are
    // written.
    if (at > 0xFFFFFFFFu)
        throw std::length_error("resource pack over 4 GB");

    std::vector<uint8_t> out;
    out.reserve(at);
    platform::CByteWriter w(out);
    w.Bytes(kPackMagic, 4);
    w.U32(kPackVersion);
    w.U32(static_cast<uint32_t>(m_entries.size()));
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const Entry& e = m_entries[i];
        w.U16(static_cast<uint16_t>(e.type.size()));
        w.Bytes(e.type.data(), e.type.size());
        w.U16(static_cast<uint16_t>(e.name.size()));
        w.Bytes(e.name.data(), e.name.size());
        w.U32(offsets[i]);
        w.U32(static_cast<uint32_t>(e.bytes.size()));
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        // Zero-fills the gap up to the planned offset. This relies on the index having exactly the
        // size computed above; a longer one would be cut off here.
        out.resize(offsets[i], 0);
        out.insert(out.end(), m_entries[i].bytes.begin(), m_entries[i].bytes.end());
    }
    out.resize(at, 0);
    return out;
}
} // namespace gfx
