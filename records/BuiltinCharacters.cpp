/*
 * Holds the display names in one ordered table and looks them up by parlour and index; position is
 * identity, so reordering entries changes whom an index means.
 */
#include "records/BuiltinCharacters.h"

const std::array<const char*, kBuiltinCharaCount> kBuiltinCharaNames = {
    // The beginner parlour.
    "春野こはる",
    "大森たけし",
    "花村ふみえ",
    // The expert parlour, weakest first.
    "鬼瓦源三",
    "風間リョウ",
    "理崎数馬",
    "白鳥麗華",
    "火野あかね",
    "平誠一",
    "青井蒼太",
    "月島しずか",
    "海原鉄五郎",
    "黒崎竜二",
    "霧島ねむ",
    "大門雷蔵",
};

const char* GetBuiltinBeginnerName(int i)
{
    if (i < 0 || i >= kBuiltinBeginnerCount)
        return nullptr;
    return kBuiltinCharaNames[static_cast<std::size_t>(i)];
}

const char* GetBuiltinExpertName(int i)
{
    if (i < 0 || i >= kBuiltinExpertCount)
        return nullptr;
    // Experts follow the beginners: expert 0 is entry 3, expert 11 entry 14.
    return kBuiltinCharaNames[static_cast<std::size_t>(kBuiltinBeginnerCount + i)];
}
