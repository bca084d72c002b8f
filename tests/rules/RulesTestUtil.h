#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"
#include "rules/PaiList.h"
#include "rules/PaiNotation.h"
#include "rules/Tehai.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Fixtures written in the compact notation ("123m406p789s1122z").
namespace testutil
{
inline CTehai Hand(std::string_view text)
{
    std::string error;
    auto hand = ParseTehai(text, &error);
    if (!hand)
        throw std::invalid_argument("bad test hand '" + std::string(text) + "': " + error);
    return *hand;
}

inline std::vector<CPai> Tiles(std::string_view text)
{
    PaiNotationResult parsed = ParsePaiNotation(text);
    if (!parsed.ok)
        throw std::invalid_argument("bad test tiles '" + std::string(text) + "': " + parsed.error);
    return parsed.tiles;
}

// One tile: "5m", "0p" (the red five), "7z" (red dragon).
inline CPai Tile(std::string_view text)
{
    auto tiles = Tiles(text);
    if (tiles.size() != 1)
        throw std::invalid_argument("not one tile: " + std::string(text));
    return tiles[0];
}

inline std::string Notation(const CTehai& hand) { return FormatPaiNotation(hand.Tiles()); }

// A list of ranks within one suit written as tile numbers from 1: "1123" is
// ranks 0 0 1 2 (for the honours 1-7 are east ... red).
inline CPaiList Ranks(std::string_view numbers)
{
    CPaiList list;
    for (const char c : numbers)
        list.Append(c - '1');
    return list;
}

// The entries of a list, to compare with EXPECT_EQ.
inline std::vector<int> Values(const CPaiList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

using Bytes = std::vector<uint8_t>;

// The flat record of an object written into a growing buffer.
template <typename T> Bytes SaveBytes(const T& object)
{
    Bytes out;
    platform::CByteWriter w(out);
    object.SaveFlat(w);
    EXPECT_TRUE(w.Ok());
    return out;
}

// Loads an object from exactly these bytes; false when the loader refuses or
// does not consume the whole record.
template <typename T> bool LoadBytes(T& object, const Bytes& bytes)
{
    platform::CByteReader r(bytes);
    const bool ok = object.LoadFlat(r);
    EXPECT_EQ(ok, r.Ok()) << "a refusal must also mark the reader failed";
    return ok && r.Remaining() == 0;
}

inline void PutU32(Bytes& b, std::size_t at, uint32_t v)
{
    if (b.size() < 4 || at > b.size() - 4)
    {
        ADD_FAILURE() << "a patch at " << at << " lies outside the record";
        return;
    }
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace testutil
