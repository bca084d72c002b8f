#pragma once

#include <cstdint>

class CDibSurface;

// Where a surface is shown: the view implements this over its window. The
// surface hands over itself (its pixels, depth, pitch and colour table) and the
// rectangle to copy; the device converts the pixels for the screen.
class CDibDevice
{
public:
    virtual ~CDibDevice() = default;

    // Copies the cx × cy rectangle at (sx, sy) of the surface to (x, y) of the
    // device with the raster operation rop (kSrcCopy for a plain copy).
    virtual bool BitBlt(int x, int y, int cx, int cy, const CDibSurface& surface, int sx, int sy,
                        uint32_t rop) = 0;
};
