#pragma once

#include "picture/DibBltParam.h"
#include "picture/DibPalette.h"
#include "picture/DibSection.h"
#include "picture/DibTypes.h"
#include "platform/ResourceModule.h"

#include <cstdint>
#include <memory>
#include <span>

class CDibDevice;

// The 32-entry most-recently-used cache in front of the nearest-colour search.
// It is valid for one colour table only; whoever may have changed the table
// empties it.
struct DibColorCache
{
    struct Entry
    {
        int index = 0;
        uint32_t colour = 0; // B | G << 8 | R << 16
    };

    int capacity = 32;
    int count = 0;
    Entry entries[32];

    void Clear()
    {
        count = 0;
        capacity = 32;
    }
};

// A drawing surface: a bitmap of 8 bits per pixel (indices into its colour
// table), 16 bits (RGB555, bit 15 always 0) or 32 bits (0x00RRGGBB, top byte
// always 0), rows stored bottom-up and padded to 4 bytes. Every screen is
// composed in surfaces and every picture is loaded into one.
//
// Colours handed to the drawing operations are colour references 0x00BBGGRR
// or, on 8-bit surfaces, PaletteIndex values; opacities run from 0 to 10000
// (opaque). Failing operations answer false (or -1, or null) and leave one of
// the kDibError codes in GetError().
class CDibSurface
{
public:
    CDibSurface();
    virtual ~CDibSurface();
    CDibSurface(const CDibSurface&) = delete;
    CDibSurface& operator=(const CDibSurface&) = delete;

    // --- Creation and pixel access -------------------------------------------------

    // A new zero-filled surface. For 8 bits the colour table is the palette's
    // first 256 entries (without a palette: one black entry).
    bool Create(int width, int height, int bitCount, const CDibPalette* palette = nullptr);
    // The worker of Create, also used by the loaders: colorCount colours for 8
    // bits (0: a single black entry), ignored for 16 and 32 bits. Bad
    // arguments leave the previous picture in place.
    bool CreateSection(int width, int height, int bitCount, int colorCount = 0,
                       const RgbQuad* colors = nullptr);
    // Takes over a section (the previous one is deleted) with colorCount
    // colours for 8 bits; clears bit 15 of 16-bit pixels and the top byte of
    // 32-bit ones.
    bool Attach(std::unique_ptr<DibSection> section, int colorCount, const RgbQuad* colors);
    void Destroy();
    // Clears every field and hands the section back to the caller instead of
    // deleting it.
    std::unique_ptr<DibSection> ResetFields();

    // The first byte of the pixel memory, which is the bottom row; null when empty.
    uint8_t* GetBits() const;
    // The address of pixel (x, y), row 0 at the top. No bounds check: x and y
    // must lie inside the surface.
    uint8_t* GetPixelAddress(int x, int y) const;
    // The raw pixel (index, RGB555 word or 0x00RRGGBB); -1 when the surface is
    // empty or (x, y) lies outside it.
    int GetPixel(int x, int y) const;

    bool IsValid() const { return m_bValid; }
    const DibSection* GetBitmap() const { return m_hBitmap.get(); }
    int GetBitCount() const { return m_nBitCount; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetPitch() const { return m_nPitch; }
    int GetColorCount() const { return m_nColors; }
    const RgbQuad* GetColors() const { return m_pColors.get(); }
    int GetError() const { return m_nError; }

    // --- Colour matching, colour tables and palettes ------------------------------

    // The nearest colour-table index of a colour reference; -1 without a table.
    int NearestColor(uint32_t colour) const;
    // Exact 32-bit match first, else the smallest squared RGB distance, the
    // lower index winning ties; -1 for an empty table. colour is B | G << 8 | R << 16.
    static int FindNearest(int count, const RgbQuad* table, uint32_t colour);
    // FindNearest through a most-recently-used cache.
    static int CachedNearest(DibColorCache& cache, int count, const RgbQuad* table, uint32_t colour);

    int GetColorTable(int start, int count, RgbQuad* out) const;
    int SetColorTable(int start, int count, const RgbQuad* colours);
    // A logical palette of the colour table. Flag 1 puts the 20 static system
    // colours at 0-9 and 246-255; flag 2 marks the table's colours
    // no-collapse instead of reserved. Null above 8 bits or without a table.
    std::unique_ptr<CDibPalette> CreatePalette(uint32_t flags) const;
    bool RemapPalette(const CDibPalette& palette, bool keepPixels);
    bool RemapPaletteBits(int count, const RgbQuad* newTable, bool keepPixels);
    // A desktop element colour in this surface's colour form.
    uint32_t SysColor(int index) const;

    // --- Blits (called on the source) ---------------------------------------------

    // Copies the w × h rectangle at (sx, sy) of this surface to (dx, dy) of dst,
    // clipped to both surfaces, with the colour key, opacity and scaling of param.
    bool Blt(CDibSurface& dst, int dx, int dy, int sx, int sy, int w, int h,
             CDibBltParam* param = nullptr) const;
    bool BltKeyed(CDibSurface& dst, int dx, int dy, int sx, int sy, int w, int h, uint32_t key,
                  uint32_t extraFlags = 0) const;
    // The nearest-pixel scaler Blt hands DBF_SCALE calls to: the source
    // rectangle must lie inside the source; it is drawn at param's nWidth × nHeight.
    bool StretchBlt(CDibSurface& dst, int dx, int dy, int sx, int sy, int sw, int sh,
                    CDibBltParam* param) const;

    // --- Fills, colour replacement, scrolling and screen output -------------------

    bool FillRect(int x, int y, int w, int h, uint32_t colour, uint32_t opacity);
    // Every pixel equal to oldColour becomes newColour.
    void ReplaceColor(uint32_t oldColour, uint32_t newColour);
    // Moves the picture dx columns right and dy rows down; the strip left behind
    // keeps its old pixels.
    bool Scroll(int dx, int dy);
    // Shows the cx × cy rectangle at (sx, sy) at (x, y) of a device.
    bool Draw(CDibDevice& dc, int x, int y, int cx, int cy, int sx, int sy, uint32_t rop = kSrcCopy) const;

    // --- BMP pictures ---------------------------------------------------------------

    // A bitmap resource of the module, or without a module a BMP file.
    bool Load(const char* name, const platform::CResourceModule* module = nullptr);
    // A BMP file; an 8-bit picture is finally remapped onto the palette when given.
    bool LoadFile(const char* path, const CDibPalette* palette = nullptr);
    // The same for a BMP file image already in memory.
    bool LoadFileData(std::span<const uint8_t> file, const CDibPalette* palette = nullptr);
    bool LoadResource(const char* name, const platform::CResourceModule& module,
                      const CDibPalette* palette = nullptr);
    bool LoadResource(unsigned id, const platform::CResourceModule& module,
                      const CDibPalette* palette = nullptr);
    // Loads like Load and makes this surface a 16-bit copy of the picture.
    bool LoadConvert16(const char* nameOrPath, const platform::CResourceModule* module = nullptr);
    bool LoadBitmap16(unsigned id, const platform::CResourceModule& module);
    // Writes the surface as a BMP file (32 bits as 24). Bit 0 of flags allows
    // replacing an existing file. 0 saved, -1 write failed, -2 out of memory,
    // -3 the file exists, -4 the surface is empty.
    int SaveFile(const char* path, uint32_t flags) const;

protected:
    bool m_bValid = false;
    std::unique_ptr<DibSection> m_hBitmap;
    int m_nBitCount = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPitch = 0;
    int m_nColors = 0;
    std::unique_ptr<RgbQuad[]> m_pColors;
    int m_nError = 0;
    DibColorCache m_Cache;

public:
    // Where a BMP file is read from (a file or a block in memory).
    class CBmpSource;

private:
    bool LoadFromSource(CBmpSource& source, const CDibPalette* palette);
    bool LoadResourceData(std::span<const uint8_t> data, const CDibPalette* palette);
    bool FinishLoad(std::unique_ptr<DibSection> section, int colorCount, const RgbQuad* colors,
                    const CDibPalette* palette);
    bool CopyFrom16(CDibSurface& picture);
    // A colour reference as a pixel value of this surface: a palette index
    // (the marked one, else the nearest), an RGB555 word or 0x00RRGGBB.
    uint32_t ConvertColor(uint32_t colour) const;
};
