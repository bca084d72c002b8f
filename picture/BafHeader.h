#pragma once

#include "picture/DibTypes.h"

#include <array>
#include <cstdint>

// Archive flags.
inline constexpr uint32_t kBafFlagPalette = 0x80000000;     // the archive palette follows the header
inline constexpr uint32_t kBafFlagTransparent = 0x40000000; // bits 0-23 hold the transparent colour
inline constexpr uint32_t kBafColorMask = 0x00FFFFFF;

// The info byte of a graphic record.
inline constexpr uint8_t kBafInfoDepthMask = 0x1F; // bits per pixel - 1
inline constexpr uint8_t kBafInfoJpeg = 0x20;
inline constexpr uint8_t kBafInfoLzw = 0x40;
inline constexpr uint8_t kBafInfoPalette = 0x80;

// A record size counts the payload, a local palette and these 10 bytes.
inline constexpr std::size_t kBafRecordHeadSize = 10;
inline constexpr uint32_t kBafNoKey = 0xFFFFFFFF;

// The archive header as held in memory.
struct BafHeader
{
    char szMagic[4] = {0, 0, 0, 0};   // "BAF" and the kind, or "A001" / "G001"
    char szVersion[4] = {0, 0, 0, 0}; // "1.01", "1.02" or "1.03"
    uint32_t dwFlags = 0;
    uint8_t bGraphics = 0;
    uint8_t bAnimations = 0;
    std::array<RgbQuad, 256> palette{}; // the archive palette; black when the archive has none
    uint8_t bHasAnimations = 0;         // kind 'A' or "A001"
    int nVersion = 0;                   // 101, 102 or 103; 0 for the old form
};
