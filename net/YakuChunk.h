#pragma once

#include "rules/YakuData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A chunk of yaku definitions (NMSG_YAKU, 484 bytes): the number of records,
// the first yaku id, for a chunk from id 0 the yaku table's two switches, and
// the slots' export records back to back, each as long as its type needs.
struct NetYakuChunk
{
    int first = 0;
    // Set only in a chunk from id 0.
    bool hasSwitches = false;
    uint8_t doubleYakuman = 0;
    uint8_t kazoeYakuman = 0;
    std::vector<YAKUSLOTREC> records;
};

inline constexpr int kNetYakuIds = 255;

// Fills the chunk from id first on while records fit (474 bytes of room in
// the chunk from id 0, 476 otherwise) and answers the number of records.
int BuildYakuChunk(const CYakuData& data, int first, std::vector<uint8_t>& out);

// Refused when the first id lies outside 0-254, the records would pass id 254
// or the end of the chunk. A record whose type is not 0-4 ends the chunk
// there, with the records before it.
std::optional<NetYakuChunk> UnpackYakuChunk(std::span<const uint8_t> payload);

// Imports each record at its id through the yaku data's checked import (a
// record it refuses leaves its slot as it was); answers the number taken.
int ApplyYakuChunk(const NetYakuChunk& chunk, CYakuData& data);
