/*
 * Checks how CDibSurface loads, converts and saves BMP pictures, with the input bytes built in
 * memory so that each header field can be set or damaged on its own. BuildInfo turns a BmpSpec
 * into header, masks and colour table; BuildBmp and BuildResource both append the pixel data to
 * it, and BuildBmp also puts a file header in front. PackRows produces the stored rows from a
 * function of x and y, while Grid lists such a function top row first, the order in which the
 * tests expect Pixels to return a surface. Many tests walk a table of cases, and the fixture gives
 * those that need the disk a directory of their own.
 */
#include "picture/DibSurface.h"
#include "platform/SafeFile.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/picture/PictureTestUtil.h"

using namespace pictest;
namespace fs = std::filesystem;

namespace
{
// Writes the low 16 bits with the low byte first and drops the rest. Put32 relies on this when it
// passes its whole value for the lower half.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v);
    Put16(out, v >> 16);
}

// What a test BMP holds; BuildBmp lays it out as a file.
struct BmpSpec
{
    int width = 4;
    int height = 3;
    int bits = 8;
    uint32_t compression = kBiRgb;
    std::vector<RgbQuad> colors;
    // Kept apart from colors.size() so that the header can disagree with the table, as in the case
    // of 256 colours declared as 0.
    uint32_t clrUsed = 0;
    // Written in the order given, with no check against bits or compression.
    std::vector<uint32_t> masks;
    std::vector<uint8_t> data;
    uint32_t headerSize = 40;
    uint16_t planes = 1;
};

// The info header, masks (inside a larger header or after a 40-byte one) and
// colour table, without a file header: the layout of a bitmap resource.
std::vector<uint8_t> BuildInfo(const BmpSpec& b)
{
    // Sizes are not checked here, so a spec may describe a header that contradicts its own data.
    std::vector<uint8_t> out;
    Put32(out, b.headerSize);
    Put32(out, static_cast<uint32_t>(b.width));
    Put32(out, static_cast<uint32_t>(b.height));
    Put16(out, b.planes);
    Put16(out, static_cast<uint32_t>(b.bits));
    Put32(out, b.compression);
    // Only run-length data states its size here. For other formats the field is 0, so a loader has
    // to work the size out from width, height and depth.
    Put32(out,
          (b.compression == kBiRle4 || b.compression == kBiRle8) ? static_cast<uint32_t>(b.data.size()) : 0);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, b.clrUsed);
    Put32(out, 0);
    for (uint32_t m : b.masks)
        Put32(out, m);
    // With a 40-byte header this adds nothing, as 40 bytes or more are already written. With 124,
    // four masks take offsets 40 to 55 and zeros fill up to 124, so that the colour table starts
    // where the header size says.
    while (out.size() < b.headerSize)
        out.push_back(0);
    for (const RgbQuad& q : b.colors)
    {
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(0x5A); // loaders must zero the reserved byte
    }
    return out;
}

std::vector<uint8_t> BuildBmp(const BmpSpec& b)
{
    // For GoodEightBit the info part is 40 + 16 * 4 = 104 bytes, so the pixels start at 14 + 104 =
    // 118 and the file is 118 + 12 = 130 bytes long. The offsets in the corrupt file test depend
    // on these numbers.
    const std::vector<uint8_t> info = BuildInfo(b);
    std::vector<uint8_t> out;
    Put16(out, 0x4D42);
    Put32(out, static_cast<uint32_t>(14 + info.size() + b.data.size()));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(14 + info.size()));
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), b.data.begin(), b.data.end());
    return out;
}

std::vector<uint8_t> BuildResource(const BmpSpec& b)
{
    std::vector<uint8_t> out = BuildInfo(b);
    out.insert(out.end(), b.data.begin(), b.data.end());
    return out;
}

using PixelFn = std::function<uint32_t(int x, int y)>;

// Rows bottom-up, padded to 4 bytes, pixels packed with the leftmost in the
// highest bits of a byte.
std::vector<uint8_t> PackRows(int bits, int width, int height, const PixelFn& pixel)
{
    // The division must come before the multiplication by 4, as it rounds up to whole 32-bit
    // units. Three pixels of 24 bits give (72 + 31) / 32 * 4 = 12 bytes, 9 used and 3 padding.
    const std::size_t rowBytes = static_cast<std::size_t>((bits * width + 31) / 32 * 4);
    std::vector<uint8_t> out;
    for (int y = height - 1; y >= 0; --y)
    {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t v = pixel(x, y);
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
            // Below 8 bits the value must fit its depth, or it would spill into the pixel to its
            // left. At 2 bits, x = 1 starts at bit 2 and shifts by 8 - 2 - 2 = 4, into bits 4 and
            // 5. From 8 bits up the value is stored low byte first, and bytes above the depth are
            // dropped.
            if (bits < 8)
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (v << (8 - bits - bit % 8)));
            else
                for (int i = 0; i < bits / 8; ++i)
                    row[bit / 8 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Green differs for each index up to 255, so no two entries of a table are alike and a shifted or
// swapped entry shows up. The reserved byte is 0 here although BuildInfo writes 0x5A, since this
// table is also what the loaded colours are compared with.
std::vector<RgbQuad> Colours(int n)
{
    std::vector<RgbQuad> t;
    for (int i = 0; i < n; ++i)
        t.push_back(RgbQuad{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                            static_cast<uint8_t>(i * 3), 0});
    return t;
}

// Row order is the reverse of PackRows: y = 0 comes first and there is no padding.
std::vector<uint32_t> Grid(int width, int height, const PixelFn& pixel)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(pixel(x, y));
    return out;
}

// A good 8-bit file: 4 x 3 pixels, 16 colours.
BmpSpec GoodEightBit()
{
    // Pixel values run from 0 to 11, all within the 16 colours, and a row of 4 bytes needs no
    // padding.
    BmpSpec b;
    b.colors = Colours(16);
    b.clrUsed = 16;
    b.data = PackRows(8, 4, 3, [](int x, int y) { return static_cast<uint32_t>(x + 4 * y); });
    return b;
}

class DibSurfaceBmp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's files.
        // Within one process the tests run in turn, and each removes the directory when it ends.
        m_dir = fs::temp_directory_path() / ("tv_picture_bmp_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string PathOf(const char* name) const { return (m_dir / name).string(); }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes) const
    {
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a string. After a failed write the path is still returned, and the test goes on.
        EXPECT_TRUE(platform::ReplaceFileContents(m_dir / name, bytes));
        return PathOf(name);
    }
    fs::path m_dir;
};
} // namespace

// Each case packs its stored values into a file, loads it and compares the surface with the
// expected values. Depths of 1, 2 and 4 bits come out as 8, and 24 bits as 32.
TEST_F(DibSurfaceBmp, EveryAcceptedDepthAndCompressionLoads)
{
    struct Case
    {
        const char* why;
        BmpSpec spec;
        int surfaceBits;
        PixelFn stored;   // the pixel as the file holds it
        PixelFn expected; // the pixel the surface holds
    };
    // The modulo keeps an index inside the depth or colour table. With 16, the pixel at (6, 4) is
    // (18 + 20) % 16 = 6.
    auto pattern = [](uint32_t modulo)
    { return [modulo](int x, int y) { return static_cast<uint32_t>(x * 3 + y * 5) % modulo; }; };
    // A width of 7 makes rows need padding at every depth used here except 32 bits, so a wrong row
    // length shifts the later rows. The pixel data is left empty and filled in by the loop below.
    auto spec = [](int bits, uint32_t compression, int colours, std::vector<uint32_t> masks = {},
                   uint32_t headerSize = 40)
    {
        BmpSpec b;
        b.width = 7;
        b.height = 5;
        b.bits = bits;
        b.compression = compression;
        b.colors = Colours(colours);
        b.clrUsed = static_cast<uint32_t>(colours);
        b.masks = std::move(masks);
        b.headerSize = headerSize;
        return b;
    };
    // Bit 15 is set for some pixels, which the cases that clear it need: (6, 1) gives 0x7F6C +
    // 0x0F0F = 0x8E7B.
    const PixelFn wide16 = [](int x, int y)
    { return static_cast<uint32_t>(0x1234 * (x + 1) + 0x0F0F * y) & 0xFFFF; };
    // The unsigned product wraps and fills the top byte too. The first pixel is 0x9E3779B9, which
    // must load as 0x3779B9.
    const PixelFn wide32 = [](int x, int y) { return 0x9E3779B9u * static_cast<uint32_t>(x + 8 * y + 1); };
    const PixelFn wide24 = [=](int x, int y) { return wide32(x, y) & 0xFFFFFF; };
    const PixelFn from565 = [=](int x, int y)
    {
        // Red and green move down one bit, which loses the lowest of the six green bits, and blue
        // stays in place. 0x1234 becomes 0x0900 | 0x14 = 0x0914.
        const uint32_t p = wide16(x, y);
        return ((p >> 1) & 0x7FE0) | (p & 0x1F);
    };

    // Two cases are easy to misread. With 5 colours and indices up to 15, the load succeeds and
    // the indices stay as stored. With a colour table in a 24-bit file, the 12 table bytes must be
    // skipped and not taken for pixels.
    std::vector<Case> cases = {
        {"1 bit", spec(1, kBiRgb, 2), 8, pattern(2), pattern(2)},
        {"2 bits", spec(2, kBiRgb, 4), 8, pattern(4), pattern(4)},
        {"4 bits, 16 colours", spec(4, kBiRgb, 16), 8, pattern(16), pattern(16)},
        {"4 bits, fewer colours than indices", spec(4, kBiRgb, 5), 8, pattern(16), pattern(16)},
        {"8 bits", spec(8, kBiRgb, 200), 8, pattern(200), pattern(200)},
        {"16 bits RGB555, bit 15 cleared", spec(16, kBiRgb, 0), 16, wide16,
         [=](int x, int y) { return wide16(x, y) & 0x7FFF; }},
        {"16 bits with RGB555 masks", spec(16, kBiBitfields, 0, {0x7C00, 0x03E0, 0x001F}), 16, wide16,
         [=](int x, int y) { return wide16(x, y) & 0x7FFF; }},
        {"16 bits RGB565 converted", spec(16, kBiBitfields, 0, {0xF800, 0x07E0, 0x001F}), 16, wide16,
         from565},
        {"24 bits", spec(24, kBiRgb, 0), 32, wide24, wide24},
        {"24 bits with masks", spec(24, kBiBitfields, 0, {0xFF0000, 0xFF00, 0xFF}), 32, wide24, wide24},
        {"32 bits, top bytes cleared", spec(32, kBiRgb, 0), 32, wide32, wide24},
        {"32 bits with masks", spec(32, kBiBitfields, 0, {0xFF0000, 0xFF00, 0xFF}), 32, wide32, wide24},
        {"32 bits, version 5 header", spec(32, kBiBitfields, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 124),
         32, wide32, wide24},
        {"8 bits, version 4 header", spec(8, kBiRgb, 40, {}, 108), 8, pattern(40), pattern(40)},
        {"24 bits with an optional colour table", spec(24, kBiRgb, 3), 32, wide24, wide24},
    };
    BmpSpec full = spec(8, kBiRgb, 256);
    // All 256 entries are still written; only the count in the header is 0.
    full.clrUsed = 0;
    cases.push_back({"8 bits, colours used 0 means 256", full, 8, pattern(256), pattern(256)});

    for (Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        c.spec.data = PackRows(c.spec.bits, c.spec.width, c.spec.height, c.stored);
        CDibSurface s;
        ASSERT_TRUE(s.LoadFileData(BuildBmp(c.spec))) << s.GetError();
        EXPECT_EQ(s.GetBitCount(), c.surfaceBits);
        EXPECT_EQ(s.GetWidth(), c.spec.width);
        EXPECT_EQ(s.GetHeight(), c.spec.height);
        EXPECT_EQ(Pixels(s), Grid(c.spec.width, c.spec.height, c.expected));
        if (c.surfaceBits == 8)
        {
            const int n = c.spec.clrUsed ? static_cast<int>(c.spec.clrUsed) : 256;
            // This must stop the test on a mismatch, as the loop below would otherwise index past
            // the shorter table.
            ASSERT_EQ(s.GetColorCount(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(s.GetColors()[i], c.spec.colors[static_cast<std::size_t>(i)]) << i;
        }
    }
}

TEST_F(DibSurfaceBmp, Rgb565Vectors)
{
    BmpSpec b;
    b.width = 3;
    b.height = 1;
    b.bits = 16;
    b.compression = kBiBitfields;
    b.masks = {0xF800, 0x07E0, 0x001F};
    // White, pure red and pure green in 5-6-5 form. The expected values are written out by hand,
    // so this test does not share a mistake with the from565 formula above.
    const uint32_t stored[] = {0xFFFF, 0xF800, 0x07E0};
    b.data = PackRows(16, 3, 1, [&](int x, int) { return stored[x]; });
    CDibSurface s;
    ASSERT_TRUE(s.LoadFileData(BuildBmp(b)));
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{0x7FFF, 0x7C00, 0x03E0}));
}

// The data is a list of byte pairs: a count and a value make a run; 0 0 ends the row; 0 1 ends the
// picture; 0 2 is followed by a move right and up; 0 and a count of 3 or more start literal
// pixels, padded to an even number of bytes. Decoding starts at the bottom row.
TEST_F(DibSurfaceBmp, RunLengthDecoding)
{
    struct Case
    {
        const char* why;
        int bits, width, height;
        std::vector<uint8_t> data;
        std::vector<uint32_t> expected; // top row first
    };
    // In the first case 2 5 2 6 fills the bottom row with 5 5 6 6 and 4 7 the row above, which is
    // listed first. The move case goes from the bottom left to x = 1 one row up, so its 8 lands at
    // index 5 of the grid. Pixels that no code reaches are 0. In the 4-bit literal, three pixels
    // take two bytes, 0x12 0x30, whose last nibble is unused; two bytes are already even, so no
    // padding byte follows.
    const Case cases[] = {
        {"runs and end of row", 8, 4, 2, {2, 5, 2, 6, 0, 0, 4, 7, 0, 1}, {7, 7, 7, 7, 5, 5, 6, 6}},
        {"odd literal run is padded", 8, 4, 2, {0, 3, 1, 2, 3, 0, 1, 9, 0, 1}, {0, 0, 0, 0, 1, 2, 3, 9}},
        {"move right and up", 8, 4, 3, {0, 2, 1, 1, 1, 8, 0, 1}, {0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0}},
        {"early end of picture leaves rows zero", 8, 3, 3, {3, 4, 0, 1, 3, 9}, {0, 0, 0, 0, 0, 0, 4, 4, 4}},
        {"a run past the row end is dropped", 8, 3, 2, {5, 1, 0, 0, 1, 2, 0, 1}, {2, 0, 0, 1, 1, 1}},
        {"a move out of the picture drops what follows", 8, 2, 2, {0, 2, 0, 9, 3, 3, 0, 1}, {0, 0, 0, 0}},
        {"data ending without end of picture", 8, 3, 1, {2, 6}, {6, 6, 0}},
        {"literal cut off by the end of the data", 8, 4, 1, {0, 4, 1, 2}, {1, 2, 0, 0}},
        {"4-bit run alternates nibbles", 4, 5, 1, {5, 0x3C, 0, 1}, {3, 12, 3, 12, 3}},
        {"4-bit literal with padding",
         4,
         5,
         2,
         {0, 3, 0x12, 0x30, 0, 0, 2, 0xEE, 0, 1},
         {14, 14, 0, 0, 0, 1, 2, 3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        BmpSpec b;
        b.width = c.width;
        b.height = c.height;
        b.bits = c.bits;
        b.compression = c.bits == 8 ? kBiRle8 : kBiRle4;
        b.colors = Colours(16);
        b.clrUsed = 16;
        b.data = c.data;
        CDibSurface s;
        // Data that stops early or runs outside the picture still has to load; only the pixels
        // outside are lost.
        ASSERT_TRUE(s.LoadFileData(BuildBmp(b))) << s.GetError();
        EXPECT_EQ(s.GetBitCount(), 8);
        EXPECT_EQ(Pixels(s), c.expected);
    }
}

// Each case damages the 130-byte file of GoodEightBit in one way and names the error that must
// result. Data that is missing gives a read error, a header that is not supported a format error,
// and a zero width or height the memory error.
TEST_F(DibSurfaceBmp, CorruptFilesFailCleanlyWithTheirError)
{
    using Mutate = std::function<void(std::vector<uint8_t>&)>;
    // Overwrites four bytes in place, low byte first. The file must still reach past them, so a
    // cut has to come after such a change and not before it.
    auto set32 = [](std::size_t at, uint32_t v)
    {
        return [=](std::vector<uint8_t>& f)
        {
            for (int i = 0; i < 4; ++i)
                f[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        };
    };
    auto set16 = [](std::size_t at, uint32_t v)
    {
        return [=](std::vector<uint8_t>& f)
        {
            f[at] = static_cast<uint8_t>(v);
            f[at + 1] = static_cast<uint8_t>(v >> 8);
        };
    };
    auto cut = [](std::size_t size) { return [=](std::vector<uint8_t>& f) { f.resize(size); }; };
    // Applies a first, then b. Both are copied into the result, so nested calls stay valid after
    // their temporary arguments are gone.
    auto both = [](Mutate a, Mutate b)
    {
        return [=](std::vector<uint8_t>& f)
        {
            a(f);
            b(f);
        };
    };
    // The sizes follow from the 130 bytes. A cut at 80 leaves 26 of the 64 colour table bytes, and
    // one at 125 leaves 7 of the 12 pixel bytes. A table of 256 colours would end at 54 + 1024 =
    // 1078. In the two cases that are too short to reach, 4 bytes hold at most two runs of 255
    // pixels, or one move of 255 rows, against a width or height of 40000.
    struct Case
    {
        const char* why;
        Mutate mutate;
        int error;
    };
    // Offsets: file header 0-13 (data offset at 10), info header 14-53 (size 14,
    // width 18, height 22, planes 26, bits 28, compression 30, image size 34,
    // colours used 46), colour table from 54, pixels from 118.
    const Case cases[] = {
        {"empty file", cut(0), kDibErrorRead},
        {"10 bytes", cut(10), kDibErrorRead},
        {"magic BA", set16(0, 0x4142), kDibErrorFormat},
        {"info header cut off", cut(30), kDibErrorRead},
        {"OS/2 header size", set32(14, 12), kDibErrorFormat},
        {"unknown header size", set32(14, 64), kDibErrorFormat},
        {"3 bits per pixel", set16(28, 3), kDibErrorFormat},
        {"two layers", set16(26, 2), kDibErrorFormat},
        {"JPEG compression", set32(30, 4), kDibErrorFormat},
        {"run-length 4 on 8 bits", set32(30, kBiRle4), kDibErrorFormat},
        {"bit masks on 8 bits", set32(30, kBiBitfields), kDibErrorFormat},
        {"257 colours", set32(46, 257), kDibErrorFormat},
        {"negative height", set32(22, static_cast<uint32_t>(-3)), kDibErrorFormat},
        {"zero width", set32(18, 0), kDibErrorMemory},
        {"zero height", set32(22, 0), kDibErrorMemory},
        {"colour table cut off", cut(80), kDibErrorRead},
        {"pixel data cut off", cut(125), kDibErrorRead},
        {"data offset past the end", set32(10, 100000), kDibErrorRead},
        {"huge picture without the data", set32(18, 50000), kDibErrorRead},
        {"more colours than the file holds", set32(46, 256), kDibErrorRead},
        {"run-length size past the end", both(set32(30, kBiRle8), set32(34, 5000)), kDibErrorRead},
        {"run-length data too short to reach across the picture",
         both(both(set32(30, kBiRle8), set32(34, 4)), both(set32(18, 40000), set32(22, 1))), kDibErrorRead},
        {"run-length data too short to reach up the picture",
         both(both(set32(30, kBiRle8), set32(34, 4)), both(set32(18, 2), set32(22, 40000))), kDibErrorRead},
        // 120 bytes declaring 16,777,223 x 3 pixels: refused before a 90 MB surface is made for it.
        {"small 4-bit run-length file with a huge size",
         [](std::vector<uint8_t>& f)
         {
             // Replaces the good file completely: 54 bytes of headers, 64 of colour table and 2 of
             // data make the 120.
             BmpSpec b;
             b.width = 16777223;
             b.height = 3;
             b.bits = 4;
             b.compression = kBiRle4;
             b.colors = Colours(16);
             b.clrUsed = 16;
             b.data = {0, 1};
             f = BuildBmp(b);
             // A failure here leaves only this lambda; the loop below still loads the file.
             ASSERT_EQ(f.size(), 120u);
         },
         kDibErrorRead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> file = BuildBmp(GoodEightBit());
        c.mutate(file);
        CDibSurface s;
        // Size and depth differ from those in the file, 4 x 3 at 8 bits, and the marked pixel
        // shows whether the old picture is still there after the failure.
        ASSERT_TRUE(s.Create(2, 2, 16));
        SetPixel(s, 1, 1, 0x1357);
        EXPECT_FALSE(s.LoadFileData(file));
        EXPECT_EQ(s.GetError(), c.error);
        // A load that fails before the picture is complete keeps the old one.
        EXPECT_EQ(s.GetPixel(1, 1), 0x1357);
    }
}

TEST_F(DibSurfaceBmp, BitMaskFaults)
{
    struct Case
    {
        const char* why;
        int bits;
        std::vector<uint32_t> masks;
        bool cutMasks;
        int error;
    };
    const Case cases[] = {
        {"16 bits with RGB444 masks", 16, {0x0F00, 0x00F0, 0x000F}, false, kDibErrorFormat},
        {"32 bits with swapped masks", 32, {0x0000FF, 0x00FF00, 0xFF0000}, false, kDibErrorFormat},
        {"masks cut off", 16, {0x7C00, 0x03E0, 0x001F}, true, kDibErrorRead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // No pixel data is given. The first two cases still expect the format error, so the masks
        // have to be judged before the missing pixels are noticed.
        BmpSpec b;
        b.bits = c.bits;
        b.compression = kBiBitfields;
        b.masks = c.masks;
        std::vector<uint8_t> file = BuildBmp(b);
        // Leaves 4 bytes after the 54 bytes of headers, which is one mask of three.
        if (c.cutMasks)
            file.resize(58);
        CDibSurface s;
        EXPECT_FALSE(s.LoadFileData(file));
        EXPECT_EQ(s.GetError(), c.error);
    }
}

TEST_F(DibSurfaceBmp, FilesOnDisk)
{
    CDibSurface s;
    // Load without a module treats the name as a path as well, so both calls report the same open
    // error.
    EXPECT_FALSE(s.LoadFile(PathOf("missing.bmp").c_str()));
    EXPECT_EQ(s.GetError(), kDibErrorOpen);
    EXPECT_FALSE(s.Load(PathOf("missing.bmp").c_str()));
    EXPECT_EQ(s.GetError(), kDibErrorOpen);

    // A file that exists but is too short must give the read error and not the open error.
    std::vector<uint8_t> ten = BuildBmp(GoodEightBit());
    ten.resize(10);
    EXPECT_FALSE(s.LoadFile(Write("ten.bmp", ten).c_str()));
    EXPECT_EQ(s.GetError(), kDibErrorRead);

    // The same surface is used after three kinds of failed load, so an earlier error must not
    // block a later success.
    ASSERT_TRUE(s.LoadFile(Write("good.bmp", BuildBmp(GoodEightBit())).c_str()));
    EXPECT_EQ(Pixels(s), Grid(4, 3, [](int x, int y) { return static_cast<uint32_t>(x + 4 * y); }));
}

TEST_F(DibSurfaceBmp, PaletteGivenAtLoadRemapsThePixels)
{
    BmpSpec b;
    b.width = 2;
    b.height = 1;
    b.colors = {RgbQuad{0, 0, 250, 0}, RgbQuad{250, 0, 0, 0}}; // red, blue
    b.clrUsed = 2;
    b.data = PackRows(8, 2, 1, [](int x, int) { return static_cast<uint32_t>(x); });
    // Neither file colour is in this palette exactly, as 250 stands against 255, so the nearest
    // entry has to be taken. Red moves from index 0 to 2 and blue stays at 1.
    const CDibPalette palette({{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}}); // black, blue, red
    CDibSurface s;
    ASSERT_TRUE(s.LoadFile(Write("remap.bmp", BuildBmp(b)).c_str(), &palette));
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{2, 1}));
    // The surface takes over the three colours of the palette in place of the two in the file.
    EXPECT_EQ(s.GetColorCount(), 3);
}

TEST_F(DibSurfaceBmp, SavedFilesLoadBackTheSamePicture)
{
    for (int bits : {8, 16, 32})
    {
        SCOPED_TRACE(bits);
        // A fixed seed for each depth makes a failure repeatable.
        std::mt19937 rng(static_cast<unsigned>(bits));
        CDibSurface s, back;
        MakeRandom(s, bits, 5, 3, rng, 20);
        const std::string path = PathOf("saved.bmp");
        // The path is the same in each round, so from the second one on the file exists and the
        // argument 1 is needed to replace it.
        ASSERT_EQ(s.SaveFile(path.c_str(), 1), 0);
        ASSERT_TRUE(back.LoadFile(path.c_str()));
        // This holds for 32 bits as well, although the file then stores 24, because 24-bit files
        // load as 32-bit surfaces.
        EXPECT_EQ(back.GetBitCount(), bits);
        EXPECT_EQ(Pixels(back), Pixels(s));
        EXPECT_EQ(back.GetColorCount(), s.GetColorCount());
    }
}

TEST_F(DibSurfaceBmp, ThirtyTwoBitsAreSavedAsTwentyFour)
{
    CDibSurface s;
    ASSERT_TRUE(s.Create(3, 2, 32));
    // y = 1 is the bottom row of two, so this pixel is the first one in the file.
    SetPixel(s, 0, 1, 0x112233);
    const std::string path = PathOf("rgb.bmp");
    ASSERT_EQ(s.SaveFile(path.c_str(), 0), 0);
    std::vector<uint8_t> file;
    ASSERT_TRUE(platform::ReadFileContents(path, 1000, file));
    // Two rows of 12 bytes follow the 54 bytes of headers, with no colour table. The total of 78
    // fits in one byte, so checking the low byte at offset 2 is enough.
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(file[2], 54 + 24);
    EXPECT_EQ(file[10], 54);
    // The bottom row comes first: blue, green, red, then 3 zero bytes after 3 pixels.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 66),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Pins the return codes: 0 for success, -1 when the target folder does not exist, -3 when the file
// exists and may not be replaced, and -4 for a surface without a picture.
TEST_F(DibSurfaceBmp, SaveResults)
{
    CDibSurface empty, s;
    EXPECT_EQ(empty.SaveFile(PathOf("none.bmp").c_str(), 1), -4);
    ASSERT_TRUE(s.Create(2, 2, 16));
    const std::string path = Write("exists.bmp", {1, 2, 3});
    EXPECT_EQ(s.SaveFile(path.c_str(), 0), -3);
    // A refused save must leave the old bytes as they were.
    std::vector<uint8_t> kept;
    ASSERT_TRUE(platform::ReadFileContents(path, 100, kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(s.SaveFile(path.c_str(), 1), 0);
    EXPECT_EQ(s.SaveFile(PathOf("no/such/folder.bmp").c_str(), 1), -1);
    // A failed save must not create the missing folder either.
    EXPECT_FALSE(fs::exists(PathOf("no")));
}

TEST_F(DibSurfaceBmp, BitmapResourcesOfAModule)
{
    BmpSpec four;
    four.width = 5;
    four.height = 2;
    four.bits = 4;
    // clrUsed stays 0, which for 4 bits means all 16 colours; the colour count is checked further
    // down.
    four.colors = Colours(16);
    four.data = PackRows(4, 5, 2, [](int x, int y) { return static_cast<uint32_t>(x + 5 * y); });
    BmpSpec rle = GoodEightBit();
    rle.compression = kBiRle8;
    // The data is a valid end of picture, so it is the compression that makes this resource fail.
    rle.data = {0, 1};
    BmpSpec cut = GoodEightBit();
    // Leaves 5 of the 12 pixel bytes.
    cut.data.resize(5);

    platform::CMemoryResourceModule module;
    module.Add(platform::kResourceTypeBitmap, "FOUR", BuildResource(four));
    module.Add(platform::kResourceTypeBitmap, 301u, BuildResource(four));
    module.Add(platform::kResourceTypeBitmap, "RLE", BuildResource(rle));
    module.Add(platform::kResourceTypeBitmap, "CUT", BuildResource(cut));

    const auto expected = Grid(5, 2, [](int x, int y) { return static_cast<uint32_t>(x + 5 * y); });
    CDibSurface s;
    // The resource was added as FOUR, so names are matched without regard to case.
    ASSERT_TRUE(s.LoadResource("four", module));
    EXPECT_EQ(Pixels(s), expected);
    ASSERT_TRUE(s.LoadResource(301u, module));
    EXPECT_EQ(Pixels(s), expected);
    // With a module given, the name is looked up there and not opened as a file.
    ASSERT_TRUE(s.Load("FOUR", &module));
    EXPECT_EQ(s.GetColorCount(), 16);

    // All three causes give the one resource error, unlike file loading, which tells open, read
    // and format errors apart.
    for (const char* name : {"MISSING", "RLE", "CUT"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(s.LoadResource(name, module));
        EXPECT_EQ(s.GetError(), kDibErrorResource);
    }

    // Sixteen-bit copies convert the colours with rounding to 5 bits.
    CDibSurface s16;
    ASSERT_TRUE(s16.LoadBitmap16(301u, module));
    EXPECT_EQ(s16.GetBitCount(), 16);
    // The pixel at (2, 1) holds 2 + 5 * 1 = 7, so colour 7 is the one to convert: blue 49, green
    // 248, red 21.
    const RgbQuad c = four.colors[7];
    EXPECT_EQ(static_cast<uint32_t>(s16.GetPixel(2, 1)),
              To555({Fit5(c.rgbRed), Fit5(c.rgbGreen), Fit5(c.rgbBlue)}));
    EXPECT_FALSE(s16.LoadBitmap16(999u, module));
    EXPECT_EQ(s16.GetError(), kDibErrorResource);
}

TEST_F(DibSurfaceBmp, LoadConvert16FromAFile)
{
    const std::string path = Write("c16.bmp", BuildBmp(GoodEightBit()));
    CDibSurface s;
    ASSERT_TRUE(s.LoadConvert16(path.c_str()));
    EXPECT_EQ(s.GetBitCount(), 16);
    // Here a row has 4 pixels, so (2, 1) holds 2 + 4 * 1 = 6.
    const RgbQuad c = GoodEightBit().colors[6];
    EXPECT_EQ(static_cast<uint32_t>(s.GetPixel(2, 1)),
              To555({Fit5(c.rgbRed), Fit5(c.rgbGreen), Fit5(c.rgbBlue)}));
    // The open error must come through the conversion call unchanged.
    EXPECT_FALSE(s.LoadConvert16(PathOf("missing.bmp").c_str()));
    EXPECT_EQ(s.GetError(), kDibErrorOpen);
}
