#pragma once

#include "rules/Pai.h"
#include "rules/Tehai.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The compact hand notation: digits followed by a suit letter, m characters,
// p circles, s bamboos, z honours (1-7 east, south, west, north, white,
// green, red); 0 is the red five of a suit. "123m406p789s1122z" is a hand.
// Spaces may separate groups.

constexpr std::size_t kNotationMaxTiles = 18;

struct PaiNotationResult
{
    bool ok = false;
    std::vector<CPai> tiles;
    // On failure: the offending token and a one-line message naming it.
    std::string token;
    std::string error;
};

// Parses up to maxTiles tiles; refuses an unknown letter, digits with no
// suit, a number that is no tile (8z, 0z), more than maxTiles tiles and a
// fifth copy of a kind.
PaiNotationResult ParsePaiNotation(std::string_view text, std::size_t maxTiles = kNotationMaxTiles);

// A hand of at most 14 tiles; nullopt (and the message in *error) otherwise.
std::optional<CTehai> ParseTehai(std::string_view text, std::string* error = nullptr);

// Writes the tiles back, one group per run of tiles of the same suit, red
// fives as 0. A code that is no tile is written as "?".
std::string FormatPaiNotation(std::span<const CPai> tiles);
std::string FormatPai(const CPai& tile);
