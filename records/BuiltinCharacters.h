#pragma once

#include <array>

// The characters that ship with the program, by display name (UTF-8): the
// three of the beginner parlour, then the twelve of the expert parlour. The
// parlours find them by these names in the character catalogue; an expert's
// index (0-11) is its place in the second part of the table.
inline constexpr int kBuiltinBeginnerCount = 3;
inline constexpr int kBuiltinExpertCount = 12;
inline constexpr int kBuiltinCharaCount = kBuiltinBeginnerCount + kBuiltinExpertCount;

extern const std::array<const char*, kBuiltinCharaCount> kBuiltinCharaNames;

// The name of beginner i (0-2) or expert i (0-11); nullptr outside.
const char* GetBuiltinBeginnerName(int i);
const char* GetBuiltinExpertName(int i);
