/*
 * Writes an archive to disk by building its whole image in one byte vector and then replacing the
 * target file in a single step. Save fills the header from the graphics and animations held in
 * memory, and WriteGraphic and WriteAnimation append their records to the same vector in that
 * order. The header must be settled first, because each 8-bit graphic is compared with the
 * header's palette to decide whether it carries its own. Failures below Save travel as exceptions,
 * which it turns into m_Error and a false result.
 */
#include "picture/Baf.h"
#include "picture/BafLzwEncoder.h"
#include "platform/ByteIO.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"

#include <cstring>
#include <new>

bool CBaf::SaveFile(const std::string& path) { return Save(path); }

bool CBaf::Save(const std::string& path)
{
    // Loading cannot go on once the archive has been written.
    CloseFile();
    m_bLoading = 0;
    try
    {
        // Starting from a fresh header keeps flags of an earlier load or save out of this one,
        // since the code below only adds bits to dwFlags.
        m_Header = BafHeader();
        m_Header.bGraphics = static_cast<uint8_t>(m_Graphics.size());
        m_Header.bAnimations = static_cast<uint8_t>(m_Animations.size());
        std::memcpy(m_Header.szMagic, m_Header.bAnimations != 0 ? "BAFA" : "BAFG", 4);
        std::memcpy(m_Header.szVersion, "1.03", 4);
        // The colour shares the flags word with the flag bits, so it is masked before being merged
        // in.
        if (m_bTransparent)
            m_Header.dwFlags |= (m_crTransparent & kBafColorMask) | kBafFlagTransparent;
        // The first 8-bit graphic supplies the palette for the whole archive; without one, no
        // palette is stored.
        for (const auto& g : m_Graphics)
        {
            if (g->GetBitCount() == 8)
            {
                m_Header.dwFlags |= kBafFlagPalette;
                g->GetColorTable(0, 256, m_Header.palette.data());
                break;
            }
        }

        std::vector<uint8_t> out;
        platform::CByteWriter w(out);
        w.Bytes(m_Header.szMagic, 4);
        w.Bytes(m_Header.szVersion, 4);
        w.U32(m_Header.dwFlags);
        w.U8(m_Header.bGraphics);
        // A BAFG archive has no animation count byte at all, so the bytes after the graphic count
        // shift by one between the two kinds.
        if (m_Header.bAnimations != 0)
            w.U8(m_Header.bAnimations);
        if (m_Header.dwFlags & kBafFlagPalette)
        {
            for (const RgbQuad& q : m_Header.palette)
            {
                w.U8(q.rgbRed);
                w.U8(q.rgbGreen);
                w.U8(q.rgbBlue);
            }
        }

        // A failed allocation gives null here, so the error can name the size asked for; bad_alloc
        // from the growing vectors ends in the handler below.
        std::unique_ptr<CBafLzwEncoder> encoder(new (std::nothrow) CBafLzwEncoder());
        if (!encoder)
            throw CBafError("CBaf::Save", kBafErrorMemory, "m_lpBafCodeData",
                            static_cast<long long>(sizeof(CBafLzwEncoder)));
        for (int i = 0; i < m_Header.bGraphics; ++i)
            WriteGraphic(out, *m_Graphics[static_cast<std::size_t>(i)], *encoder);
        for (int i = 0; i < m_Header.bAnimations; ++i)
            WriteAnimation(out, *m_Animations[static_cast<std::size_t>(i)]);

        // The old file stays as it was unless the new one is complete.
        std::string reason;
        if (!platform::ReplaceFileContents(path, out, &reason))
            throw CBafError("CBaf::Save", kBafErrorOpen, "CreateFile", path);
        return true;
    }
    catch (const CBafError& e)
    {
        m_Error = e;
    }
    catch (const std::bad_alloc&)
    {
        m_Error = CBafError("CBaf::Save", kBafErrorMemory, "m_lpBafCodeData->lpData", 0LL);
    }
    return false;
}

// Appends one graphic record. The pixels are encoded before anything is written, because the
// record begins with its total size.
void CBaf::WriteGraphic(std::vector<uint8_t>& out, const CBafGraphic& graphic, CBafLzwEncoder& encoder) const
{
    const int bits = graphic.GetBitCount();
    const int width = graphic.GetWidth();
    const int height = graphic.GetHeight();
    // Both dimensions are stored in 16-bit fields, so 65535 is the largest that fits.
    if (!graphic.IsValid() || width > 0xFFFF || height > 0xFFFF)
        throw CBafError("CBaf::WriteData", kBafErrorWrite, "lpbg", static_cast<long long>(width) * height);
    // The depth is stored less one: 8, 16 and 32 become 7, 15 and 31, which fit in five bits. The
    // flags are merged in afterwards.
    uint8_t info = static_cast<uint8_t>(bits - 1);

    std::array<RgbQuad, 256> table{};
    if (bits == 8)
    {
        graphic.GetColorTable(0, 256, table.data());
        // One differing entry is enough to store the graphic's full table of 256 colours; a
        // graphic that matches the header palette relies on that instead.
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            const RgbQuad& a = table[i];
            const RgbQuad& b = m_Header.palette[i];
            if (a.rgbBlue != b.rgbBlue || a.rgbGreen != b.rgbGreen || a.rgbRed != b.rgbRed ||
                a.rgbReserved != b.rgbReserved)
            {
                info |= kBafInfoPalette;
                break;
            }
        }
    }
    info |= kBafInfoLzw;

    // One stream of palette indices, or the red, green and blue streams, each
    // visiting the pixels row by row from the top.
    encoder.ClearOutput();
    const int passes = bits == 8 ? 1 : 3;
    for (int pass = 0; pass < passes; ++pass)
    {
        // Each pass is a stream with its own Start and Finish, but the output was cleared only
        // once before the loop, so the record takes the streams of all passes together.
        encoder.Start(bits == 16 ? 5 : 8);
        for (int y = 0; y < height; ++y)
        {
            // Surfaces keep the bottom row first in memory, so the address is asked for each row
            // instead of stepping forward by the pitch.
            const uint8_t* row = graphic.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x)
            {
                uint32_t v = 0;
                if (bits == 8)
                {
                    v = row[x];
                }
                else if (bits == 16)
                {
                    uint16_t p;
                    std::memcpy(&p, row + 2 * x, 2);
                    // The shifts are 10, 5 and 0, bringing red, green and blue down in turn.
                    // Higher channels stay in v: red 3, green 7, blue 1 is 3297, and pass 1 gives
                    // 103, whose low five bits are 7.
                    v = p >> (10 - 5 * pass);
                }
                else
                {
                    uint32_t p;
                    std::memcpy(&p, row + 4 * x, 4);
                    // The shifts are 16, 8 and 0; as above, only the low bits, here eight, belong
                    // to the channel of this pass.
                    v = p >> (16 - 8 * pass);
                }
                encoder.Put(v);
            }
        }
        encoder.Finish();
    }

    const std::vector<uint8_t>& code = encoder.Output();
    // An own palette adds 256 entries of 3 bytes, 768 in all; the reserved bytes are not stored.
    const std::size_t recordSize = code.size() + kBafRecordHeadSize + ((info & kBafInfoPalette) ? 768 : 0);
    if (recordSize > 0xFFFFFFFFu)
        throw CBafError("CBaf::WriteData", kBafErrorWrite, "dwSize", static_cast<long long>(recordSize));
    platform::CByteWriter w(out);
    w.U32(static_cast<uint32_t>(recordSize));
    w.U16(static_cast<uint16_t>(width));
    w.U16(static_cast<uint16_t>(height));
    w.U8(info);
    if (info & kBafInfoPalette)
    {
        for (const RgbQuad& q : table)
        {
            w.U8(q.rgbRed);
            w.U8(q.rgbGreen);
            w.U8(q.rgbBlue);
        }
    }
    w.Bytes(code.data(), code.size());
}

void CBaf::WriteAnimation(std::vector<uint8_t>& out, const CBafAnimation& animation) const
{
    platform::CByteWriter w(out);
    w.U8(static_cast<uint8_t>(animation.GetFrameCount()));
    w.U8(static_cast<uint8_t>(animation.GetLoopCount()));
    w.U32(animation.GetFlags());
    // The name field holds 20 bytes of CP932 text; a longer name is cut
    // between characters.
    const std::string name =
        platform::ToCp932(platform::Cp932Truncate(animation.GetName(), kBafNameBytes - 1));
    w.FixedString(name, kBafNameBytes);
    // The count went out as one byte, so the loop runs to that same low byte and the records agree
    // with it.
    for (int i = 0; i < (animation.GetFrameCount() & 0xFF); ++i)
    {
        const CBafFrame& f = *animation.GetFrame(i);
        w.U8(f.m_nGraphic);
        w.U16(f.m_nDuration);
        w.U32(f.m_dwFlags);
        // The flags precede the optional fields, so a reader knows which ones follow. A frame
        // takes 11 bytes, one more with a transparency and four more with a size, 16 at most.
        if (f.m_dwFlags & kBafFrameTransparency)
            w.U8(f.m_nTransparency);
        if (f.m_dwFlags & kBafFrameSize)
        {
            w.U16(f.m_nWidth);
            w.U16(f.m_nHeight);
        }
        w.I16(f.m_nX);
        w.I16(f.m_nY);
    }
    for (int i = 0; i < (animation.GetLoopCount() & 0xFF); ++i)
    {
        const BafLoop& loop = *animation.GetLoop(i);
        w.U8(loop.bFirst);
        w.U8(loop.bLast);
        w.U8(loop.bCount);
        w.U8(loop.bEndless);
    }
}
