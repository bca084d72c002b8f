#pragma once

#include <cstdint>

// Options of one blit. The blit settles them in the caller's record, and a
// caller that reuses the record sees that: DBF_SCALE is cleared when the
// destination size equals the source rectangle, DBF_OPACITY when the opacity is
// 10000, and an opacity outside 0-10000 is stored back clamped.
inline constexpr uint32_t DBF_KEY = 0x1;     // source pixels equal to crKey are not drawn
inline constexpr uint32_t DBF_SCALE = 0x2;   // scale the source rectangle to nWidth × nHeight
inline constexpr uint32_t DBF_OPACITY = 0x4; // blend the source over the destination with nOpacity

struct CDibBltParam
{
    uint32_t dwSize = 24;
    uint32_t dwFlags = 0;
    uint32_t crKey = 0; // colour reference, or a palette index on an 8-bit source
    int nOpacity = 0;   // 0 to 10000, 10000 opaque
    int nWidth = 0;     // destination size with DBF_SCALE
    int nHeight = 0;
};
