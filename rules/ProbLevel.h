#pragma once

#include <array>
#include <cstdint>
#include <span>

class CYakuTable;

// Likelihood levels of a yaku for a hand: -1 impossible, 0 remote, 1 slight, 3 possible, 5
// likely, 8 very likely, 10 established (the yaku counts in the win).
constexpr int kLevelImpossible = -1;
constexpr int kLevelRemote = 0;
constexpr int kLevelSlight = 1;
constexpr int kLevelPossible = 3;
constexpr int kLevelLikely = 5;
constexpr int kLevelVeryLikely = 8;
constexpr int kLevelEstablished = 10;

// The percentage a level is stored as: 0 -> 10, 1 -> 30, 3 -> 50, 5 -> 75, 8 -> 90,
// 10 -> 100; anything else (-1 included) -> 0.
constexpr int LevelToPercent(int level)
{
    switch (level)
    {
    case kLevelRemote:
        return 10;
    case kLevelSlight:
        return 30;
    case kLevelPossible:
        return 50;
    case kLevelLikely:
        return 75;
    case kLevelVeryLikely:
        return 90;
    case kLevelEstablished:
        return 100;
    default:
        return 0;
    }
}
// The level a percentage reads as: up to 0 -> -1, below 30 -> 0, below 50 -> 1, below 75 -> 3,
// below 90 -> 5, below 100 -> 8, else 10.
constexpr int PercentToLevel(int percent)
{
    if (percent <= 0)
        return -1;
    if (percent < 30)
        return 0;
    if (percent < 50)
        return 1;
    if (percent < 75)
        return 3;
    if (percent < 90)
        return 5;
    if (percent < 100)
        return 8;
    return 10;
}

// One likelihood as a percentage byte. It is always written as a percentage (a level through
// its percentage) and read back as the level of its band, so a raw estimate of 95 reads as 8.
class CProbLevel
{
public:
    // Stores the level's percentage and answers it.
    int SetLevel(int level)
    {
        m_bPercent = static_cast<int8_t>(LevelToPercent(level));
        return m_bPercent;
    }
    void SetPercent(int percent) { m_bPercent = static_cast<int8_t>(percent); }
    int GetLevel() const { return PercentToLevel(m_bPercent); }
    int GetPercent() const { return m_bPercent; }

private:
    int8_t m_bPercent = 0; // reads as impossible
};

constexpr int kYakuLevelCount = 255;
// One level per yaku id.
using CYakuLevels = std::array<CProbLevel, kYakuLevelCount>;

// Prepares the levels of a hand: remote for every yaku whose enable byte is 1, else impossible.
void InitYakuLevels(CYakuLevels& levels, const CYakuTable& table);

// The flat form of a 255-entry byte array (a level array among them): one 32-bit int per byte,
// sign-extended; packing keeps the low byte of each.
void ExpandYakuBytes(std::span<const uint8_t, 255> bytes, std::span<int32_t, 255> ints);
void PackYakuBytes(std::span<const int32_t, 255> ints, std::span<uint8_t, 255> bytes);
void ExpandYakuLevels(const CYakuLevels& levels, std::span<int32_t, 255> ints);
void PackYakuLevels(std::span<const int32_t, 255> ints, CYakuLevels& levels);
