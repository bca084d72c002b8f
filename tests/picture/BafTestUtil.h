/*
 * Gives archive tests two sources of content: archive bytes composed in memory, and a CBaf
 * subclass filled without any bytes. CArchiveBuilder gathers graphic and animation records in
 * separate buffers with running counts, and Build puts the header, the optional palette, the
 * graphics and then the animations together, so the two kinds of record may be added in any
 * relative order. Those bytes go to LoadAll, which steps the loader until m_bLoading drops.
 * FrameSpec describes a frame for both routes.
 */
#pragma once

#include "picture/Baf.h"
#include "picture/BafLzwEncoder.h"
#include "platform/ByteIO.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Builders of archive bytes written field by field, independent of the
// archive writer, and an archive whose graphics and animations tests set up
// directly.
namespace baftest
{
// Loads a whole archive the way callers do: CreateSet, then Create while loading.
inline bool LoadAll(CBaf& baf, std::span<const uint8_t> data, bool animations = true)
{
    if (!baf.CreateSet(data, animations))
        return false;
    // The loop ends when Create clears m_bLoading or fails. If CreateSet leaves m_bLoading false,
    // the load counts as complete without a single Create call.
    while (baf.m_bLoading)
        if (!baf.Create())
            return false;
    return true;
}

inline bool LoadAllFile(CBaf& baf, const std::string& path, bool animations = true)
{
    if (!baf.CreateSet(path, animations))
        return false;
    while (baf.m_bLoading)
        if (!baf.Create())
            return false;
    return true;
}

struct Rgb
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// One LZW-coded stream of values of valueSize bits.
inline std::vector<uint8_t> LzwStream(const std::vector<uint32_t>& values, int valueSize)
{
    auto encoder = std::make_unique<CBafLzwEncoder>();
    // Start fixes the value width before the first Put, and Finish has to come before Output is
    // read. Each call uses a new encoder, so consecutive streams share no coding state.
    encoder->Start(valueSize);
    for (uint32_t v : values)
        encoder->Put(v);
    encoder->Finish();
    return encoder->Output();
}

struct FrameSpec
{
    uint8_t graphic = 0;
    uint16_t duration = 100;
    uint32_t flags = 0;
    // Transparency, width and height reach the archive bytes only when flags has
    // kBafFrameTransparency or kBafFrameSize. CTestBaf::AddFrame copies them whatever the flags
    // say.
    uint8_t transparency = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t x = 0;
    int16_t y = 0;
};

struct LoopSpec
{
    uint8_t first = 0;
    uint8_t last = 0;
    uint8_t count = 0;
    uint8_t endless = 0;
};

struct AnimationSpec
{
    std::string name; // CP932 bytes as stored
    uint32_t flags = 0;
    std::vector<FrameSpec> frames;
    std::vector<LoopSpec> loops;
};

// An archive of the current form, built byte by byte.
class CArchiveBuilder
{
public:
    explicit CArchiveBuilder(char kind = 'A', const char* version = "1.03") : m_kind(kind), m_version(version)
    {
    }

    CArchiveBuilder& Flags(uint32_t flags)
    {
        // This replaces the whole flag word, including the bit that Palette sets. Call Flags
        // before Palette, or Build leaves the palette out.
        m_flags = flags;
        return *this;
    }
    CArchiveBuilder& Palette(std::vector<Rgb> palette)
    {
        m_palette = std::move(palette);
        // A shorter palette is filled up with black and a longer one is cut, so Build writes
        // exactly 256 * 3 = 768 bytes for it.
        m_palette.resize(256);
        m_flags |= kBafFlagPalette;
        return *this;
    }
    // A graphic record with the given payload; recordSize 0 computes it.
    CArchiveBuilder& RawGraphic(int width, int height, uint8_t info, const std::vector<Rgb>& localPalette,
                                const std::vector<uint8_t>& payload, uint32_t recordSize = 0)
    {
        platform::CByteWriter w(m_graphics);
        // A nonzero recordSize is written as given, whatever the payload length, so a record can
        // state a size that disagrees with its bytes.
        const uint32_t size =
            recordSize ? recordSize : static_cast<uint32_t>(payload.size() + 10 + 3 * localPalette.size());
        w.U32(size);
        w.U16(static_cast<uint16_t>(width));
        w.U16(static_cast<uint16_t>(height));
        w.U8(info);
        // The entries are written whether or not info has kBafInfoPalette. The caller keeps the
        // two in agreement, as LzwGraphic does.
        for (const Rgb& c : localPalette)
        {
            w.U8(c.r);
            w.U8(c.g);
            w.U8(c.b);
        }
        w.Bytes(payload.data(), payload.size());
        ++m_graphicCount;
        return *this;
    }
    // An LZW graphic of the given depth: values are palette indices (depth up
    // to 8) or pixels 0xRRGGBB (24, 32) or RGB555 words (16), top row first.
    CArchiveBuilder& LzwGraphic(int width, int height, int depth, const std::vector<uint32_t>& pixels,
                                const std::vector<Rgb>& localPalette = {})
    {
        std::vector<uint8_t> payload;
        if (depth <= 8)
        {
            payload = LzwStream(pixels, depth);
        }
        else
        {
            // Depth 32 is coded like 24, as three 8-bit channels, and its top byte gets no stream
            // of its own.
            const int size = depth == 16 ? 5 : 8;
            for (int pass = 0; pass < 3; ++pass)
            {
                std::vector<uint32_t> channel;
                // The passes give red, green and blue in turn, with shifts 16, 8, 0 for 8-bit
                // channels and 10, 5, 0 for 5-bit ones. For 0x123456 the second pass yields
                // 0x1234, whose low 8 bits are the green 0x34.
                for (uint32_t p : pixels)
                    channel.push_back(p >> (size * (2 - pass)));
                const std::vector<uint8_t> stream = LzwStream(channel, size);
                payload.insert(payload.end(), stream.begin(), stream.end());
            }
        }
        // The depth is stored less one beside the flag bits: 8 becomes 7 and 24 becomes 23, the
        // same 23 that JpegGraphic writes.
        uint8_t info = static_cast<uint8_t>((depth - 1) | kBafInfoLzw);
        if (!localPalette.empty())
            info |= kBafInfoPalette;
        return RawGraphic(width, height, info, localPalette, payload);
    }
    CArchiveBuilder& JpegGraphic(int width, int height, const std::vector<uint8_t>& jpeg)
    {
        return RawGraphic(width, height, static_cast<uint8_t>(23 | kBafInfoJpeg), {}, jpeg);
    }
    CArchiveBuilder& Animation(const AnimationSpec& a)
    {
        platform::CByteWriter w(m_animations);
        // Both counts take one byte, so 256 frames would be counted as 0 while all their records
        // still follow.
        w.U8(static_cast<uint8_t>(a.frames.size()));
        w.U8(static_cast<uint8_t>(a.loops.size()));
        // Version 1.01 records have no flags word and are four bytes shorter. The std::string
        // makes this a comparison of text, not of pointers.
        if (std::string(m_version) != "1.01")
            w.U32(a.flags);
        w.FixedString(a.name, 21);
        for (const FrameSpec& f : a.frames)
        {
            w.U8(f.graphic);
            w.U16(f.duration);
            w.U32(f.flags);
            // The optional fields sit between the flags and the position. A frame takes 11 bytes
            // without them, 12 with transparency and 16 with both.
            if (f.flags & kBafFrameTransparency)
                w.U8(f.transparency);
            if (f.flags & kBafFrameSize)
            {
                w.U16(f.width);
                w.U16(f.height);
            }
            w.I16(f.x);
            w.I16(f.y);
        }
        for (const LoopSpec& l : a.loops)
        {
            w.U8(l.first);
            w.U8(l.last);
            w.U8(l.count);
            w.U8(l.endless);
        }
        ++m_animationCount;
        return *this;
    }
    // Counts written in the header; by default those of the records added.
    CArchiveBuilder& Counts(int graphics, int animations)
    {
        m_graphicOverride = graphics;
        m_animationOverride = animations;
        return *this;
    }

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out;
        platform::CByteWriter w(out);
        w.Bytes("BAF", 3);
        w.U8(static_cast<uint8_t>(m_kind));
        w.Bytes(m_version, 4);
        w.U32(m_flags);
        w.U8(static_cast<uint8_t>(m_graphicOverride >= 0 ? m_graphicOverride : m_graphicCount));
        // Any kind other than 'A' has no animation count byte, and an animation override then has
        // no effect.
        if (m_kind == 'A')
            w.U8(static_cast<uint8_t>(m_animationOverride >= 0 ? m_animationOverride : m_animationCount));
        if (m_flags & kBafFlagPalette)
            for (const Rgb& c : m_palette)
            {
                w.U8(c.r);
                w.U8(c.g);
                w.U8(c.b);
            }
        out.insert(out.end(), m_graphics.begin(), m_graphics.end());
        out.insert(out.end(), m_animations.begin(), m_animations.end());
        return out;
    }

private:
    char m_kind;
    // The pointer is kept, not the text, so the string must outlive the builder. Build reads four
    // bytes from it.
    const char* m_version;
    uint32_t m_flags = 0;
    std::vector<Rgb> m_palette;
    std::vector<uint8_t> m_graphics;
    std::vector<uint8_t> m_animations;
    int m_graphicCount = 0;
    int m_animationCount = 0;
    // A negative value means no override, which leaves 0 free as a count a test can force.
    int m_graphicOverride = -1;
    int m_animationOverride = -1;
};

// An archive whose content a test puts together directly, as a derived
// class of the program would.
class CTestBaf : public CBaf
{
public:
    CBafGraphic& AddGraphic(int width, int height, int bits, const std::vector<RgbQuad>& table = {})
    {
        auto g = std::make_unique<CBafGraphic>();
        g->CreateSection(width, height, bits, static_cast<int>(table.size()),
                         table.empty() ? nullptr : table.data());
        // The list owns the graphic through a pointer, so the returned reference stays good when
        // later additions make the list grow.
        m_Graphics.push_back(std::move(g));
        return *m_Graphics.back();
    }
    // Takes up a graphic number without creating a section, so graphics added later are numbered
    // after it.
    void AddEmptyGraphic() { m_Graphics.push_back(std::make_unique<CBafGraphic>()); }
    CBafAnimation& AddAnimationSet(const std::string& name, uint32_t flags = 0)
    {
        auto a = std::make_unique<CBafAnimation>();
        a->SetName(name);
        a->SetFlags(flags);
        m_Animations.push_back(std::move(a));
        return *m_Animations.back();
    }
    static CBafFrame& AddFrame(CBafAnimation& a, const FrameSpec& spec)
    {
        auto f = std::make_unique<CBafFrame>();
        f->m_nGraphic = spec.graphic;
        f->m_nDuration = spec.duration;
        f->m_dwFlags = spec.flags;
        f->m_nTransparency = spec.transparency;
        f->m_nWidth = spec.width;
        f->m_nHeight = spec.height;
        f->m_nX = spec.x;
        f->m_nY = spec.y;
        // The reference is taken before the move, because f no longer holds the frame afterwards.
        CBafFrame& ref = *f;
        a.AddAnimation(std::move(f));
        return ref;
    }
    void SetTransparent(uint32_t colour)
    {
        m_bTransparent = 1;
        m_crTransparent = colour;
    }
};

// Random raw pixels for a surface of the given depth: indices below 2^depth,
// RGB555 words or 0x00RRGGBB.
inline std::vector<uint32_t> RandomPixels(std::mt19937& rng, int count, int depth, int distinct = 0)
{
    std::vector<uint32_t> out(static_cast<std::size_t>(count));
    const uint32_t mask = depth <= 8 ? (1u << depth) - 1 : (depth == 16 ? 0x7FFFu : 0xFFFFFFu);
    for (uint32_t& v : out)
    {
        v = rng() & mask;
        // Limits the result to at most distinct values by repeating one small number in each byte.
        // With distinct 20, a remainder of 5 becomes 0x050505 at depth 32, 0x0505 at 16 and 5 at
        // 8.
        if (distinct > 0)
            v = (v % static_cast<uint32_t>(distinct)) * 0x010101u & mask;
    }
    return out;
}

// The raw pixel at (x, y) of a surface.
inline uint32_t Pixel(const CDibSurface& s, int x, int y) { return static_cast<uint32_t>(s.GetPixel(x, y)); }
} // namespace baftest
