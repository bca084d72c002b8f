/*
 * Fills, recolours, scrolls and shows a surface by working straight on its pixel memory. FillRect
 * and ReplaceColor turn the given colour into the surface's pixel format once, then run over rows
 * that lie m_nPitch bytes apart. Scroll moves existing rows within the same memory, and Draw hands
 * the surface to a device. The pixel loops handle 8, 16 and 32 bits; other depths leave the pixels
 * unchanged.
 */
#include "picture/DibDevice.h"
#include "picture/DibPixel.h"
#include "picture/DibSurface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace dibpixel;

// Clips the rectangle to the surface, then fills or blends it. Opacity runs from 0 to 10000, where
// 10000 is opaque. A rectangle that is empty or wholly outside counts as success.
bool CDibSurface::FillRect(int x, int y, int w, int h, uint32_t colour, uint32_t opacity)
{
    if (!m_bValid)
        return false;
    if (m_nBitCount != 8 && m_nBitCount != 16 && m_nBitCount != 32)
    {
        m_nError = kDibErrorGdi;
        return false;
    }
    // The sums are done in 64 bits because x + w can exceed the range of int.
    long long x0 = x, y0 = y, cw = w, ch = h;
    if (cw <= 0 || ch <= 0 || x0 + cw <= 0 || x0 >= m_nWidth || y0 + ch <= 0 || y0 >= m_nHeight)
        return true;
    if (x0 < 0)
    {
        // x0 is negative here, so adding it removes the part left of the surface: x = -5 with w =
        // 20 leaves a width of 15 starting at 0.
        cw += x0;
        x0 = 0;
    }
    cw = std::min(cw, m_nWidth - x0);
    if (y0 < 0)
    {
        ch += y0;
        y0 = 0;
    }
    ch = std::min(ch, m_nHeight - y0);

    // The opacity is unsigned: a negative value read as one above 10000 fills opaquely.
    const uint32_t op = std::min<uint32_t>(opacity, 10000);
    const int fx = static_cast<int>(x0), fy = static_cast<int>(y0), fw = static_cast<int>(cw),
              fh = static_cast<int>(ch);
    // Rows are stored bottom-up, so the rectangle's lowest row has the lowest address and adding
    // the pitch walks up the picture.
    uint8_t* row = GetPixelAddress(fx, fy + fh - 1);
    if (!row)
        return false;

    if (m_nBitCount == 8)
    {
        // Palette pictures cannot be blended: a translucent fill leaves them as they are.
        if (op < 10000)
            return true;
        const uint8_t index = static_cast<uint8_t>(ConvertColor(colour));
        for (int j = 0; j < fh; ++j, row += m_nPitch)
            std::memset(row, index, static_cast<std::size_t>(fw));
        return true;
    }

    if (m_nBitCount == 16)
    {
        const uint16_t c = ColorTo555(colour);
        if (op == 10000)
        {
            for (int j = 0; j < fh; ++j, row += m_nPitch)
                std::fill_n(reinterpret_cast<uint16_t*>(row), fw, c);
            return true;
        }
        // Scales the opacity to 32 steps so that the blend can divide by a shift of 5. 5000 gives
        // 16, an even mix; anything below 313 gives 0 and leaves the colours as they were.
        const uint32_t k = op * 32 / 10000;
        const uint32_t ik = 32 - k;
        const uint32_t cr = R5(c) * k, cg = G5(c) * k, cb = B5(c) * k;
        for (int j = 0; j < fh; ++j, row += m_nPitch)
        {
            auto* p = reinterpret_cast<uint16_t*>(row);
            for (int i = 0; i < fw; ++i)
            {
                const uint32_t d = p[i];
                p[i] = Pack555((R5(d) * ik + cr) >> 5, (G5(d) * ik + cg) >> 5, (B5(d) * ik + cb) >> 5);
            }
        }
        return true;
    }

    const uint32_t c = ColorTo32(colour);
    if (op == 10000)
    {
        for (int j = 0; j < fh; ++j, row += m_nPitch)
            std::fill_n(reinterpret_cast<uint32_t*>(row), fw, c);
        return true;
    }
    // Same idea with 256 steps: 5000 gives 128. The two weights always add up to 256, so a
    // weighted sum of two bytes is at most 255 * 256 and blue cannot carry into red when both
    // share one word.
    const uint32_t k = op * 256 / 10000;
    const uint32_t ik = 256 - k;
    const uint32_t crb = (c & 0xFF00FF) * k;
    const uint32_t cg = G8(c) * k;
    for (int j = 0; j < fh; ++j, row += m_nPitch)
    {
        auto* p = reinterpret_cast<uint32_t*>(row);
        for (int i = 0; i < fw; ++i)
        {
            const uint32_t d = p[i];
            // Red and blue in one multiplication; the pixel's blue byte takes
            // part in the green sum, so green can come out one higher than
            // the plain blend.
            const uint32_t rb = (((d & 0xFF00FF) * ik + crb) >> 8) & 0xFF00FF;
            const uint32_t g = (256 * (G8(d) * ik + cg) + B8(d) * ik) >> 16;
            // The top byte of a blended pixel is written as zero, whatever it held before.
            p[i] = rb | (g << 8);
        }
    }
    return true;
}

// Compares stored pixel values, not the colours passed in, so different colours that convert to
// the same pixel value are replaced together. At 32 bits the top byte takes part in the comparison
// too.
void CDibSurface::ReplaceColor(uint32_t oldColour, uint32_t newColour)
{
    if (!m_bValid)
        return;
    const uint32_t from = ConvertColor(oldColour);
    const uint32_t to = ConvertColor(newColour);
    uint8_t* bits = GetBits();
    for (int y = 0; y < m_nHeight; ++y)
    {
        uint8_t* row = bits + static_cast<std::size_t>(y) * m_nPitch;
        switch (m_nBitCount)
        {
        case 8:
            std::replace(row, row + m_nWidth, static_cast<uint8_t>(from), static_cast<uint8_t>(to));
            break;
        case 16:
        {
            auto* p = reinterpret_cast<uint16_t*>(row);
            std::replace(p, p + m_nWidth, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
            break;
        }
        case 32:
        {
            auto* p = reinterpret_cast<uint32_t*>(row);
            std::replace(p, p + m_nWidth, from, to);
            break;
        }
        default:
            return;
        }
    }
}

// Shifts the picture by dx and dy within its own memory. The strip uncovered by the move is not
// cleared and keeps its old pixels. False means there was no shift or nothing would remain in
// view; true is also returned when the depth is unsupported or there are no bits.
bool CDibSurface::Scroll(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return false;
    // Widened first because the smallest int has no positive counterpart. Once the size check has
    // passed, negating dx below cannot overflow.
    const long long adx = std::llabs(static_cast<long long>(dx));
    const long long ady = std::llabs(static_cast<long long>(dy));
    if (adx >= m_nWidth || ady >= m_nHeight)
        return false;
    if (m_nBitCount != 8 && m_nBitCount != 16 && m_nBitCount != 32)
        return true;
    uint8_t* bits = GetBits();
    if (!bits)
        return true;

    const int bytesPerPixel = m_nBitCount / 8;
    const int moveW = m_nWidth - static_cast<int>(adx);
    const int moveH = m_nHeight - static_cast<int>(ady);
    // For dx = 10 on a width of 100, 90 pixels go from column 0 to column 10; for dx = -10 they go
    // from column 10 to column 0.
    const int fromX = dx > 0 ? 0 : -dx;
    const int toX = dx > 0 ? dx : 0;
    const std::size_t bytes = static_cast<std::size_t>(moveW) * bytesPerPixel;
    // Rows are copied in an order that never reads a row already overwritten:
    // moving down starts with the lowest row, moving up with the highest.
    for (int n = 0; n < moveH; ++n)
    {
        // With height 10 and dy = 3, rows 6 down to 0 go to rows 9 down to 3. With dy = -3, rows 3
        // up to 9 go to rows 0 up to 6.
        const int fromY = dy > 0 ? moveH - 1 - n : n - dy;
        const int toY = fromY + dy;
        // A purely horizontal scroll has source and target in the same row, where they can
        // overlap, so memmove is required.
        std::memmove(GetPixelAddress(toX, toY), GetPixelAddress(fromX, fromY), bytes);
    }
    return true;
}

// Returns true in every case, including for an invalid surface, where nothing is drawn; the result
// says nothing about the copy itself.
bool CDibSurface::Draw(CDibDevice& dc, int x, int y, int cx, int cy, int sx, int sy, uint32_t rop) const
{
    // The display is a direct-colour device: palettes play no part in showing
    // a surface, its own colour table says what each index looks like.
    if (!m_bValid)
        return true;
    dc.BitBlt(x, y, cx, cy, *this, sx, sy, rop);
    return true;
}
