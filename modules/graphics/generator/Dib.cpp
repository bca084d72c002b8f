/*
 * Turns a QImage into the bytes of a bitmap resource. DibBytes writes the header, then the colour
 * table of an indexed image, then the rows; an image that is not Indexed8 first goes through
 * KeyedOpaque, which trades alpha for a key colour. All parts are appended to one vector in that
 * order, and the sizes in the header must match what follows.
 */
#include "modules/graphics/generator/Dib.h"
#include "modules/graphics/GfxTable.h"
#include "platform/ByteIO.h"

#include <algorithm>
#include <stdexcept>

namespace gfxgen
{
namespace
{
bool ReadsAsKey(int r, int g, int b)
{
    // Dropping the three low bits leaves the five that RGB555 keeps. Against a key of (0, 255, 0),
    // the colour (3, 250, 5) compares equal.
    return (r >> 3) == (gfx::kKeyRed >> 3) && (g >> 3) == (gfx::kKeyGreen >> 3) && (b >> 3) == (gfx::kKeyBlue >> 3);
}
} // namespace

QImage KeyedOpaque(const QImage& image)
{
    // ARGB32 holds colour not multiplied by alpha, so a half-covered pixel that is kept has its
    // full colour, not a darkened one.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y)
    {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
        {
            const QRgb p = in[x];
            if (qAlpha(p) < 128)
            {
                row[x] = qRgb(gfx::kKeyRed, gfx::kKeyGreen, gfx::kKeyBlue);
                continue;
            }
            int r = qRed(p);
            int g = qGreen(p);
            const int b = qBlue(p);
            if (ReadsAsKey(r, g, b))
            {
                // 240 >> 3 is 30 and 8 >> 3 is 1, so with a pure green key (3, 250, 5) becomes (8,
                // 240, 5) and no longer matches.
                g = 240;
                r = std::max(r, 8);
            }
            row[x] = qRgb(r, g, b);
        }
    }
    return out;
}

std::vector<uint8_t> DibBytes(const QImage& image)
{
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const int bits = indexed ? 8 : 24;
    const int w = image.width();
    const int h = image.height();
    // Rows are rounded up to a multiple of four bytes: 10 pixels at 24 bits need 30 bytes and take
    // 32.
    const int rowBytes = ((w * bits + 31) / 32) * 4;
    const int colours = indexed ? 256 : 0;
    if (indexed && image.colorCount() > 256)
        throw std::invalid_argument("an 8-bit picture has at most 256 colours");

    std::vector<uint8_t> out;
    out.reserve(40 + 4 * static_cast<std::size_t>(colours) + static_cast<std::size_t>(rowBytes) * h);
    platform::CByteWriter header(out);
    header.U32(40);
    header.I32(w);
    // A positive height declares the rows bottom-up, which the loop from h - 1 down to 0 must
    // match.
    header.I32(h);
    header.U16(1);
    header.U16(static_cast<uint16_t>(bits));
    header.U32(0);
    header.U32(static_cast<uint32_t>(rowBytes * h));
    header.I32(2835);
    header.I32(2835);
    header.U32(static_cast<uint32_t>(colours));
    header.U32(0);
    if (indexed)
    {
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < colours; ++i)
        {
            // Missing entries become black, so the table fills the 256 places the header
            // announces.
            const QRgb c = i < table.size() ? table[i] : 0;
            out.push_back(static_cast<uint8_t>(qBlue(c)));
            out.push_back(static_cast<uint8_t>(qGreen(c)));
            out.push_back(static_cast<uint8_t>(qRed(c)));
            out.push_back(0);
        }
    }
    const QImage rgb = indexed ? image : KeyedOpaque(image);
    for (int y = h - 1; y >= 0; --y)
    {
        const std::size_t start = out.size();
        if (indexed)
        {
            const uchar* line = rgb.constScanLine(y);
            out.insert(out.end(), line, line + w);
        }
        else
        {
            const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < w; ++x)
            {
                out.push_back(static_cast<uint8_t>(qBlue(line[x])));
                out.push_back(static_cast<uint8_t>(qGreen(line[x])));
                out.push_back(static_cast<uint8_t>(qRed(line[x])));
            }
        }
        out.resize(start + static_cast<std::size_t>(rowBytes), 0);
    }
    return out;
}
} // namespace gfxgen
