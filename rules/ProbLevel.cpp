/*
 * Gives a hand's yaku their starting likelihoods from the rule table and converts such byte arrays
 * to and from a flat form of one int per entry.
 */
#include "rules/ProbLevel.h"

#include "rules/YakuTable.h"

void InitYakuLevels(CYakuLevels& levels, const CYakuTable& table)
{
    // Level 0 is stored as 10 percent and -1 as 0 percent.
    for (int id = 0; id < kYakuLevelCount; ++id)
        levels[static_cast<std::size_t>(id)].SetLevel(table.IsEnabled(static_cast<uint8_t>(id)) ? 0 : -1);
}

void ExpandYakuBytes(std::span<const uint8_t, 255> bytes, std::span<int32_t, 255> ints)
{
    for (std::size_t i = 0; i < 255; ++i)
        ints[i] = static_cast<int8_t>(bytes[i]);
}

void PackYakuBytes(std::span<const int32_t, 255> ints, std::span<uint8_t, 255> bytes)
{
    for (std::size_t i = 0; i < 255; ++i)
        bytes[i] = static_cast<uint8_t>(ints[i] & 0xff);
}

void ExpandYakuLevels(const CYakuLevels& levels, std::span<int32_t, 255> ints)
{
    for (std::size_t i = 0; i < 255; ++i)
        ints[i] = levels[i].GetPercent();
}

void PackYakuLevels(std::span<const int32_t, 255> ints, CYakuLevels& levels)
{
    // The percentage comes back exactly, not rounded to its level: 95 stays 95, and a low byte of
    // 0xff becomes -1, which reads as impossible.
    for (std::size_t i = 0; i < 255; ++i)
        levels[i].SetPercent(static_cast<int8_t>(ints[i] & 0xff));
}
