#include "picture/DibPixel.h"
#include "picture/DibSurface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

using namespace dibpixel;

namespace
{
// Everything a pixel loop needs besides the pixels, settled once per blit.
struct BltContext
{
    uint32_t key = 0;                   // colour key in the source's pixel form
    Blend mix;                          // opacity blend
    uint32_t k = 256;                   // the opacity in 256 steps (32 -> 32 blends)
    std::array<uint32_t, 256> srcLut{}; // source colour table as 0x00RRGGBB, black past its end
    std::array<uint32_t, 256> dstLut{}; // destination colour table, the same way
    DibColorCache* cache = nullptr;     // nearest-colour cache for an 8-bit destination
    int dstCount = 0;
    const RgbQuad* dstTable = nullptr;
};

// A colour table as 256 pixels 0x00RRGGBB. Indices past the table read black,
// so a picture whose pixels point past its table can never read outside it.
std::array<uint32_t, 256> TableToPixels(int count, const RgbQuad* table)
{
    std::array<uint32_t, 256> lut{};
    const int n = table ? std::min(count, 256) : 0;
    for (int i = 0; i < n; ++i)
        lut[static_cast<std::size_t>(i)] = Pack888(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    return lut;
}

template <typename S> inline uint32_t ToRgb(const BltContext& c, S s)
{
    if constexpr (sizeof(S) == 1)
        return c.srcLut[s];
    else if constexpr (sizeof(S) == 2)
        return Widen555(s);
    else
        return s;
}

inline uint8_t Nearest(const BltContext& c, uint32_t rgb)
{
    return static_cast<uint8_t>(CDibSurface::CachedNearest(*c.cache, c.dstCount, c.dstTable, rgb));
}

// The unscaled walk: rows from the rectangle's bottom row upward (the lowest
// address first), pixels left to right.
struct RectWalk
{
    const uint8_t* src;
    int srcPitch;
    uint8_t* dst;
    int dstPitch;
    int w;
    int h;

    template <typename S, typename D, typename Op> void Run(Op op) const
    {
        const uint8_t* s = src;
        uint8_t* d = dst;
        for (int j = 0; j < h; ++j, s += srcPitch, d += dstPitch)
        {
            const S* sp = reinterpret_cast<const S*>(s);
            D* dp = reinterpret_cast<D*>(d);
            for (int i = 0; i < w; ++i)
                op(sp[i], dp[i]);
        }
    }
};

// The nearest-pixel walk of a scaled blit. Destination row i (counted up from
// the clipped rectangle's bottom row) takes the source row floor(i × sh / dh)
// above the clipped source's bottom row; destination column j takes source
// column floor(j × sw / dw) right of the clipped source's left column. The
// ratios are those of the unclipped rectangles; the steps use additions only.
struct ScaleWalk
{
    const uint8_t* srcBottom; // the clipped source's bottom row at its left column
    int srcPitch;
    uint8_t* dstBottom; // the clipped destination's bottom row at its left column
    int dstPitch;
    int w; // clipped destination size
    int h;
    int sw; // unclipped source and destination sizes
    int sh;
    int dw;
    int dh;

    template <typename S, typename D, typename Op> void Run(Op op) const
    {
        const int rowWhole = sh / dh;
        const int rowPart = sh % dh;
        const int colWhole = sw / dw;
        const int colPart = sw % dw;
        long long rowStep = 0;
        int rowRest = 0;
        for (int i = 0; i < h; ++i)
        {
            const S* sp = reinterpret_cast<const S*>(srcBottom + rowStep * srcPitch);
            D* dp = reinterpret_cast<D*>(dstBottom + static_cast<long long>(i) * dstPitch);
            if (sw == dw)
            {
                for (int j = 0; j < w; ++j)
                    op(sp[j], dp[j]);
            }
            else
            {
                int col = 0;
                int colRest = 0;
                for (int j = 0; j < w; ++j)
                {
                    op(sp[col], dp[j]);
                    col += colWhole;
                    colRest += colPart;
                    if (colRest >= dw)
                    {
                        colRest -= dw;
                        ++col;
                    }
                }
            }
            rowStep += rowWhole;
            rowRest += rowPart;
            if (rowRest >= dh)
            {
                rowRest -= dh;
                ++rowStep;
            }
        }
    }
};

// Runs a pixel operation over the walk; a keyed blit leaves the destination
// under key pixels as it was.
template <typename S, typename D, typename Walk, typename Op>
void RunOp(const Walk& walk, bool keyed, uint32_t key, Op op)
{
    if (!keyed)
    {
        walk.template Run<S, D>(op);
    }
    else if constexpr (std::is_same_v<D, uint8_t>)
    {
        // Matching into 8 bits goes through a cache, so key pixels must
        // not be converted at all.
        walk.template Run<S, D>(
            [op, key](S s, D& d)
            {
                if (s != key)
                    op(s, d);
            });
    }
    else
    {
        walk.template Run<S, D>(
            [op, key](S s, D& d)
            {
                D n = d;
                op(s, n);
                d = (s != key) ? n : d;
            });
    }
}

// The pixel loops into an 8-bit destination: copies without matching between
// two 8-bit tables, else the nearest colour of the destination's table.
template <typename S, typename Walk>
void RunTo8(const BltContext& c, bool keyed, bool blend, const Walk& walk)
{
    using D = uint8_t;
    const uint32_t key = c.key;
    const auto go = [&](auto op) { RunOp<S, D>(walk, keyed, key, op); };
    if (!blend)
    {
        if constexpr (std::is_same_v<S, uint8_t>)
        {
            // Indices are not remapped between tables; no matching, so the
            // keyed form may select instead of branching.
            if (keyed)
                walk.template Run<S, D>([key](S s, D& d) { d = (s != key) ? s : d; });
            else
                go([](S s, D& d) { d = s; });
        }
        else
            go([&c](S s, D& d) { d = Nearest(c, ToRgb(c, s)); });
    }
    else
    {
        go([&c](S s, D& d) { d = Nearest(c, c.mix.MixRgb(ToRgb(c, s), c.dstLut[d])); });
    }
}

// The pixel loops into a 32-bit destination.
template <typename S, typename Walk>
void RunTo32(const BltContext& c, bool keyed, bool blend, bool scaled, const Walk& walk)
{
    using D = uint32_t;
    const auto go = [&](auto op) { RunOp<S, D>(walk, keyed, c.key, op); };
    if (!blend)
    {
        go([&c](S s, D& d) { d = ToRgb(c, s); });
    }
    else if constexpr (std::is_same_v<S, uint32_t>)
    {
        const uint32_t k = c.k;
        const uint32_t ik = 256 - k;
        if (scaled)
        {
            go([&c](S s, D& d) { d = c.mix.MixRgb(s, d); });
        }
        else if (!keyed)
        {
            // Red and blue blend together in one multiplication: each
            // product stays below 65536, so the fields never carry.
            go(
                [k, ik](S s, D& d)
                {
                    const uint32_t rb = (((s & 0xFF00FF) * k + (d & 0xFF00FF) * ik) >> 8) & 0xFF00FF;
                    const uint32_t g = (((s & 0xFF00) * k + (d & 0xFF00) * ik) >> 8) & 0xFF00;
                    d = rb | g;
                });
        }
        else
        {
            // The keyed blend weighs source and destination apart, and its
            // green sum takes in the blue byte below it.
            go(
                [k, ik](S s, D& d)
                {
                    const uint32_t rb =
                        (((s & 0xFF00FF) * k >> 8) & 0xFF00FF) + (((d & 0xFF00FF) * ik >> 8) & 0xFF00FF);
                    const uint32_t g = ((((s & 0xFFFF) * k) >> 16) + (((d & 0xFFFF) * ik) >> 16)) << 8;
                    d = rb | g;
                });
        }
    }
    else
    {
        go([&c](S s, D& d) { d = c.mix.MixRgb(ToRgb(c, s), d); });
    }
}

// The pixel loops into a 16-bit (5-5-5) destination.
template <typename S, typename Walk>
void RunTo16(const BltContext& c, bool keyed, bool blend, bool scaled, const Walk& walk)
{
    using D = uint16_t;
    const auto go = [&](auto op) { RunOp<S, D>(walk, keyed, c.key, op); };
    const Blend m = c.mix;
    if constexpr (std::is_same_v<S, uint16_t>)
    {
        if (!blend)
        {
            go([](S s, D& d) { d = s; });
        }
        else if (scaled || !keyed)
        {
            go([m](S s, D& d)
               { d = Pack555(m.Mix(R5(s), R5(d)), m.Mix(G5(s), G5(d)), m.Mix(B5(s), B5(d))); });
        }
        else
        {
            go(
                [m](S s, D& d)
                {
                    d = Pack555(Cut5(m.Mix(Widen5(R5(s)), Widen5(R5(d)))),
                                Cut5(m.Mix(Widen5(G5(s)), Widen5(G5(d)))),
                                Cut5(m.Mix(Widen5(B5(s)), Widen5(B5(d)))));
                });
        }
    }
    else if (!blend)
    {
        if (!scaled && !keyed)
            go(
                [&c](S s, D& d)
                {
                    const uint32_t p = ToRgb(c, s);
                    d = Pack555(Fit5(R8(p)), Fit5(G8(p)), Fit5(B8(p)));
                });
        else
            go(
                [&c](S s, D& d)
                {
                    const uint32_t p = ToRgb(c, s);
                    d = Pack555(Cut5(R8(p)), Cut5(G8(p)), Cut5(B8(p)));
                });
    }
    else if (!scaled)
    {
        go(
            [&c, m](S s, D& d)
            {
                const uint32_t p = ToRgb(c, s);
                d = Pack555(Cut5(m.Mix(R8(p), Widen5(R5(d)))), Cut5(m.Mix(G8(p), Widen5(G5(d)))),
                            Cut5(m.Mix(B8(p), Widen5(B5(d)))));
            });
    }
    else if (keyed || sizeof(S) == 4)
    {
        go(
            [&c, m](S s, D& d)
            {
                const uint32_t p = ToRgb(c, s);
                d = Pack555(m.Mix(Cut5(R8(p)), R5(d)), m.Mix(Cut5(G8(p)), G5(d)), m.Mix(Cut5(B8(p)), B5(d)));
            });
    }
    else
    {
        // The scaled 8 -> 16 blend widens the destination by a plain shift.
        go(
            [&c, m](S s, D& d)
            {
                const uint32_t p = ToRgb(c, s);
                d = Pack555(Cut5(m.Mix(R8(p), R5(d) << 3)), Cut5(m.Mix(G8(p), G5(d) << 3)),
                            Cut5(m.Mix(B8(p), B5(d) << 3)));
            });
    }
}

// Runs the pixel loop of one depth pair and mode. Every mode is a loop of its
// own, chosen here once per blit. The conversions follow the blit and the
// scaler exactly, including where the two differ (the scaler always cuts to
// 5 bits and blends 32-bit pixels per channel on the 10000 scale).
template <typename S, typename Walk>
void RunForSource(int dstBits, const BltContext& c, bool keyed, bool blend, bool scaled, const Walk& walk)
{
    switch (dstBits)
    {
    case 8:
        RunTo8<S>(c, keyed, blend, walk);
        break;
    case 16:
        RunTo16<S>(c, keyed, blend, scaled, walk);
        break;
    case 32:
        RunTo32<S>(c, keyed, blend, scaled, walk);
        break;
    default:
        break;
    }
}

template <typename Walk>
void RunBlit(int srcBits, int dstBits, const BltContext& c, bool keyed, bool blend, bool scaled,
             const Walk& walk)
{
    switch (srcBits)
    {
    case 8:
        RunForSource<uint8_t>(dstBits, c, keyed, blend, scaled, walk);
        break;
    case 16:
        RunForSource<uint16_t>(dstBits, c, keyed, blend, scaled, walk);
        break;
    case 32:
        RunForSource<uint32_t>(dstBits, c, keyed, blend, scaled, walk);
        break;
    default:
        break;
    }
}

// Fills the parts of the context that the depth pair and mode use.
void PrepareContext(BltContext& c, const CDibSurface& src, CDibSurface& dst, DibColorCache& ownCache,
                    DibColorCache& dstCache, bool keyed, bool blend, int opacity, bool scaled, uint32_t key)
{
    if (keyed)
    {
        switch (src.GetBitCount())
        {
        case 8:
            c.key =
                IsPaletteIndex(key) ? (key & 0xFF) : (static_cast<uint32_t>(src.NearestColor(key)) & 0xFF);
            break;
        case 16:
            c.key = ColorTo555(key);
            break;
        default:
            c.key = ColorTo32(key);
            break;
        }
    }
    c.mix = Blend(blend ? opacity : 10000);
    c.k = c.mix.op * 256 / 10000;
    if (src.GetBitCount() == 8)
        c.srcLut = TableToPixels(src.GetColorCount(), src.GetColors());
    if (dst.GetBitCount() == 8)
    {
        c.dstLut = TableToPixels(dst.GetColorCount(), dst.GetColors());
        c.dstCount = dst.GetColorCount();
        c.dstTable = dst.GetColors();
        // Blends and every scaled blit match through the destination's own
        // cache, emptied first; plain copies use a fresh cache of their own.
        if (blend || scaled)
        {
            dstCache.Clear();
            c.cache = &dstCache;
        }
        else
        {
            ownCache.Clear();
            c.cache = &ownCache;
        }
    }
}
} // namespace

bool CDibSurface::Blt(CDibSurface& dst, int dx, int dy, int sx, int sy, int w, int h,
                      CDibBltParam* param) const
{
    if (w == 0 || h == 0)
        return true;
    if (w < 0 || h < 0)
        return false;
    uint32_t flags = param ? param->dwFlags : 0;
    if (flags & DBF_SCALE)
    {
        if (param->nWidth <= 0 || param->nHeight <= 0)
            return true;
        if (param->nWidth == w && param->nHeight == h)
        {
            param->dwFlags &= ~DBF_SCALE;
            flags &= ~DBF_SCALE;
        }
    }
    if (flags & DBF_OPACITY)
    {
        if (param->nOpacity == 0)
            return true;
        if (param->nOpacity == 10000)
        {
            param->dwFlags &= ~DBF_OPACITY;
            flags &= ~DBF_OPACITY;
        }
        else if (param->nOpacity < 0)
        {
            param->nOpacity = 0;
        }
        else if (param->nOpacity > 10000)
        {
            param->nOpacity = 10000;
        }
    }
    if (flags & DBF_SCALE)
        return StretchBlt(dst, dx, dy, sx, sy, w, h, param);

    // Clipping removes exactly the pixel pairs whose source or destination
    // lies outside its surface; 64-bit sums keep extreme arguments exact.
    long long x0 = dx, y0 = dy, s0 = sx, t0 = sy, cw = w, ch = h;
    if (x0 + cw <= 0 || x0 >= dst.m_nWidth || y0 + ch <= 0 || y0 >= dst.m_nHeight)
        return true;
    if (s0 < 0)
    {
        x0 -= s0;
        cw += s0;
        s0 = 0;
    }
    cw = std::min(cw, m_nWidth - s0);
    if (x0 < 0)
    {
        s0 -= x0;
        cw += x0;
        x0 = 0;
    }
    cw = std::min(cw, dst.m_nWidth - x0);
    if (t0 < 0)
    {
        y0 -= t0;
        ch += t0;
        t0 = 0;
    }
    ch = std::min(ch, m_nHeight - t0);
    if (y0 < 0)
    {
        t0 -= y0;
        ch += y0;
        y0 = 0;
    }
    ch = std::min(ch, dst.m_nHeight - y0);
    if (cw <= 0 || ch <= 0)
        return true;

    const int cx = static_cast<int>(x0), cy = static_cast<int>(y0), csx = static_cast<int>(s0),
              csy = static_cast<int>(t0), wide = static_cast<int>(cw), high = static_cast<int>(ch);

    // A blit onto an overlapping part of its own surface draws from a copy of
    // the source rectangle, so no pixel is read after it was overwritten.
    if (&dst == this && cx < csx + wide && csx < cx + wide && cy < csy + high && csy < cy + high)
    {
        CDibSurface copy;
        if (copy.CreateSection(wide, high, m_nBitCount, m_nColors, m_pColors.get()) &&
            Blt(copy, 0, 0, csx, csy, wide, high, nullptr))
            return copy.Blt(dst, cx, cy, 0, 0, wide, high, param);
    }
    const uint8_t* srcRow = GetPixelAddress(csx, csy + high - 1);
    uint8_t* dstRow = dst.GetPixelAddress(cx, cy + high - 1);
    if (!srcRow || !dstRow)
        return false;

    const bool keyed = (flags & DBF_KEY) != 0;
    const bool blend = (flags & DBF_OPACITY) != 0;
    const RectWalk walk{srcRow, m_nPitch, dstRow, dst.m_nPitch, wide, high};

    if (!keyed && !blend && m_nBitCount == dst.m_nBitCount)
    {
        // Same depth, plain copy: whole rows move (memmove, as a blit within
        // one surface may overlap itself).
        const std::size_t bytes = static_cast<std::size_t>(wide) * static_cast<std::size_t>(m_nBitCount / 8);
        for (int j = 0; j < high; ++j)
            std::memmove(dstRow + static_cast<std::ptrdiff_t>(j) * dst.m_nPitch,
                         srcRow + static_cast<std::ptrdiff_t>(j) * m_nPitch, bytes);
        return true;
    }

    BltContext c;
    DibColorCache ownCache;
    PrepareContext(c, *this, dst, ownCache, dst.m_Cache, keyed, blend, param ? param->nOpacity : 10000, false,
                   param ? param->crKey : 0);
    RunBlit(m_nBitCount, dst.m_nBitCount, c, keyed, blend, false, walk);
    return true;
}

bool CDibSurface::BltKeyed(CDibSurface& dst, int dx, int dy, int sx, int sy, int w, int h, uint32_t key,
                           uint32_t extraFlags) const
{
    CDibBltParam param;
    param.dwSize = 24;
    param.dwFlags = extraFlags | DBF_KEY;
    param.crKey = key;
    return Blt(dst, dx, dy, sx, sy, w, h, &param);
}

bool CDibSurface::StretchBlt(CDibSurface& dst, int dx, int dy, int sx, int sy, int sw, int sh,
                             CDibBltParam* param) const
{
    if (!param)
        return true;
    // The source rectangle is never clipped: one reaching outside the source draws nothing.
    if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || static_cast<long long>(sx) + sw > m_nWidth ||
        static_cast<long long>(sy) + sh > m_nHeight)
        return true;
    const long long dw = param->nWidth, dh = param->nHeight;
    if (dw <= 0 || dh <= 0)
        return true;
    if (dx + dw <= 0 || dx >= dst.m_nWidth || dy + dh <= 0 || dy >= dst.m_nHeight)
        return true;

    // Clipping against the destination shortens the source in proportion
    // (integer division truncating toward zero).
    long long srcX = sx, srcW = sw, dstX = dx, dstW = dw;
    if (dstX < 0)
    {
        const long long cut = (-dstX) * sw / dw;
        srcX += cut;
        srcW -= cut;
        dstW = dw + dstX;
        dstX = 0;
    }
    if (dstX + dstW > dst.m_nWidth)
    {
        const long long e = dstX + dstW - dst.m_nWidth;
        srcW -= sw * e / dw;
        dstW -= e;
    }
    long long srcY = sy, srcH = sh, dstY = dy, dstH = dh;
    if (dstY < 0)
    {
        const long long cut = (-dstY) * sh / dh;
        srcY += cut;
        srcH -= cut;
        dstH = dh + dstY;
        dstY = 0;
    }
    if (dstY + dstH > dst.m_nHeight)
    {
        const long long e = dstY + dstH - dst.m_nHeight;
        srcH -= sh * e / dh;
        dstH -= e;
    }
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0)
        return true;

    if (&dst == this)
    {
        // Scaling onto its own surface draws from a copy of the source rectangle.
        CDibSurface copy;
        if (copy.CreateSection(sw, sh, m_nBitCount, m_nColors, m_pColors.get()) &&
            Blt(copy, 0, 0, sx, sy, sw, sh, nullptr))
            return copy.StretchBlt(dst, dx, dy, 0, 0, sw, sh, param);
    }

    const uint8_t* srcBottom = GetPixelAddress(static_cast<int>(srcX), static_cast<int>(srcY + srcH - 1));
    uint8_t* dstBottom = dst.GetPixelAddress(static_cast<int>(dstX), static_cast<int>(dstY + dstH - 1));
    if (!srcBottom || !dstBottom)
        return true;

    const uint32_t flags = param->dwFlags;
    const bool keyed = (flags & DBF_KEY) != 0;
    const bool blend = (flags & DBF_OPACITY) != 0;
    const ScaleWalk walk{srcBottom,
                         m_nPitch,
                         dstBottom,
                         dst.m_nPitch,
                         static_cast<int>(dstW),
                         static_cast<int>(dstH),
                         sw,
                         sh,
                         static_cast<int>(dw),
                         static_cast<int>(dh)};
    BltContext c;
    DibColorCache ownCache;
    PrepareContext(c, *this, dst, ownCache, dst.m_Cache, keyed, blend, param->nOpacity, true, param->crKey);
    RunBlit(m_nBitCount, dst.m_nBitCount, c, keyed, blend, true, walk);
    return true;
}
