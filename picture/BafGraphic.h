#pragma once

#include "picture/BafHeader.h"
#include "picture/DibSurface.h"

#include <cstddef>
#include <cstdint>

class CBafReader;
struct BafDecodeData;

// One picture of an archive: a surface of 8 bits (palette pictures of 1 to 8
// bits), 16 bits (RGB555) or 32 bits (24- and 32-bit pictures and JPEG
// payloads), with the colour key it is drawn with.
class CBafGraphic : public CDibSurface
{
public:
    CBafGraphic() = default;
    ~CBafGraphic() override = default;

    // Reads one graphic record and decodes it into this surface. pixelBytes
    // counts the pixel memory of the archive's graphics so far; a record that
    // would take it beyond kBafMaxPixelBytes is refused. Throws CBafError.
    void LoadGraphic(CBafReader& in, const BafHeader& header, std::size_t& pixelBytes);

    // PaletteIndex(i) for 8-bit graphics, a colour reference for deeper ones,
    // kBafNoKey for none.
    uint32_t m_crKey = kBafNoKey;

private:
    void DeComp(CBafReader& in, int width, int height, uint8_t info, const RgbQuad* palette,
                std::size_t& pixelBytes);
    void DecodeStream(CBafReader& in, BafDecodeData& d);
    void CreateChecked(int width, int height, int bitCount, const RgbQuad* palette, std::size_t& pixelBytes);
};

// The most pixel memory the graphics of one archive may take together. A face
// archive takes well under a megabyte; archives come from users and peers, and
// a few bytes of header must not cost gigabytes of memory or seconds of work.
inline constexpr std::size_t kBafMaxPixelBytes = std::size_t{64} << 20;
