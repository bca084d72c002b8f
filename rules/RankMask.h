#pragma once

#include <cstdint>

class CPaiList;

// Rank masks: one 32-bit word per suit whose bits 0-8 stand for the numbers
// 1-9 (bit r = number index r); for the honours bits 0-6 stand for east,
// south, west, north, white, green, red.

constexpr uint32_t kRankMaskNumbers = 511; // 1-9
constexpr uint32_t kRankMaskHonours = 127; // the seven honours
constexpr uint32_t kRankMaskTerminals = 257;
constexpr uint32_t kRankMaskSimples = 254;
constexpr uint32_t kRankMaskChanta = 455;
constexpr int kNoRank = 9;

// Bit r, or 0 for a rank that has no bit in a word.
constexpr uint32_t RankBit(int rank) { return rank >= 0 && rank < 32 ? 1u << rank : 0u; }

// Sets the word to a preset (0 1-3, 1 1 and 9, 2 1-3 and 7-9, 3 7-9, 4 1-7,
// 5 2-8, 6 all honours, 7 2-3, 8 1, 3, 5, 9 1 and 7, 10 2-6); any other value
// is stored as the mask itself.
void SetRankMaskPreset(uint32_t& word, int preset);
// Adds the bits from max(0, rank - distance) to min(8, rank + distance).
void SetRankMaskRange(uint32_t& word, int rank, int distance);
// Set bits among bits 0-8.
int CountRankBits(uint32_t word);
// The rank of the n-th set bit from rank 0 (n = 1 the lowest); 9 when fewer.
int FindNthRank(uint32_t word, int n);
// Bit r moves to bit 8 - r; bits above 8 are dropped.
uint32_t MirrorRankMask(uint32_t word);
// The union of every run of three consecutive set bits.
uint32_t GetRunCover(uint32_t word);
// The ranks not in the word that would complete a run of three with the
// ranks held within two of them.
uint32_t GetRunWaits(uint32_t word);
// Index 0-42 of the word's low 16 bits among the connected rank patterns
// (the key of the suit-split tables); -1 when absent.
int FindRunPattern(uint32_t word);
constexpr int kRunPatternCount = 43;
uint32_t GetRunPattern(int index);
// Sets the bit of every non-negative value of the list.
void AddListToRankMask(uint32_t& word, const CPaiList& list);
// True when rank - d (if not negative) or rank + d (if below 9) is set.
bool HasRankAtDistance(uint32_t word, int rank, int distance);
// True when no rank but `rank` within the distance (clamped to 0-8) is set.
bool IsRankIsolated(uint32_t word, int rank, int distance);
// Lowest i in 1..6 with bits i and i+1 set (a two-sided shape); else 9.
int FindRyanmenStart(uint32_t word);
// Lowest i in 0..6 with bits i and i+2 set; else 9.
int FindKanchanStart(uint32_t word);
// Lowest i in 0..4 with bits i, i+2 and i+4 set; else 9.
int FindKanchan3Start(uint32_t word);
// 0 for 1-2, else 7 for 8-9, else 9.
int FindPenchanStart(uint32_t word);
// Bit 0 plus bit 8.
int CountTerminalRanks(uint32_t word);
// The shape class (0, 5, 6, 7, 8, 10 or 11) of a rank among the held ranks
// `word`, given the starts of the runs already read (bit s = a run from s).
int ClassifyRankShape(uint32_t word, int rank, uint32_t runStarts);
