#pragma once

#include "tools/SimMatch.h"

#include <array>
#include <cstdint>
#include <string>

// Gives the game engine a working folder of its own for a run of matches (the
// characters and records it writes), removed when the program ends. Must come
// before the first engine match; false with the reason when the folder cannot
// be made.
bool PrepareEngineFolders(std::string* error);

// Plays match `index` of a run as PlaySimMatch does, but through the game
// engine in silent mode: the engine's game sequence drives the table frame by
// frame and the computer players decide through it. The seats of the players,
// the first dealer and every wall come from (seed, index) exactly as in
// PlaySimMatch (the engine's debug-module hooks put them in place), so both
// give the same results.
bool PlayEngineMatch(long index, uint32_t seed, const RuleRecord& rule,
                     const std::array<const CPdatDoc*, kSimPlayers>& chara, SimTotals& totals,
                     SimMatchResult& result, std::string* error, bool eastOnly = false);
