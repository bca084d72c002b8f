#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Pictures as the module stores them.
namespace gfxgen
{
// An image drawn with transparency made opaque over the colour key: pixels
// less than half covered become pure green, the others keep their colour at
// full opacity, and a kept colour that would read as the key in RGB555 is
// moved one step off it.
QImage KeyedOpaque(const QImage& image);

// A device-independent bitmap resource (info header, colour table, rows
// bottom-up): 24 bits from an RGB image, 8 bits from an indexed one.
std::vector<uint8_t> DibBytes(const QImage& image);
} // namespace gfxgen
