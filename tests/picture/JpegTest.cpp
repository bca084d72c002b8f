/*
 * Tests CJpeg, which decodes a JPEG in memory into a CDibSurface, against libjpeg and against
 * streams assembled byte by byte. LibEncode and LibDecode supply ordinary pictures and their
 * reference pixels, which are compared within a tolerance. For exact values and for errors,
 * CBitWriter and PutBlock produce entropy-coded data, and HandJpeg::Build wraps it in headers
 * whose Huffman tables match the codes PutBlock writes. Malformed streams change one of these
 * parts and expect a particular error code.
 */
#include "picture/Jpeg.h"

#include "picture/DibSurface.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

namespace
{
// --- Streams made by the IJG library -------------------------------------------------

struct LibSpec
{
    int width = 16;
    int height = 16;
    bool grey = false;
    int hLuma = 1; // luma sampling factors; chroma is 1 × 1
    int vLuma = 1;
    int quality = 90;
    int restartMcus = 0;
    bool optimize = false;
};

// The red and green ramps pass 255 in larger pictures, so they are clamped: x = 70 gives 278 and
// becomes 255. Blue stays within 0 to 255 and jumps back up where its ramp wraps. At (9, 0) the
// pixel is (65, 0, 228), with 30 of the red coming from the checker term.
uint32_t TestPixel(int x, int y)
{
    // Smooth gradients with a few edges, as pictures have.
    const int r = (x * 255) / 64 + ((x / 9 + y / 7) % 2) * 30;
    const int g = (y * 255) / 48;
    const int b = 255 - ((x + y) * 3) % 256;
    auto c = [](int v) { return static_cast<uint32_t>(std::min(255, std::max(0, v))); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Expects sampling factors, quality and size the library accepts, since the standard error handler
// ends the process on a fatal error.
std::vector<uint8_t> LibEncode(const LibSpec& spec)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(spec.width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.height);
    cinfo.input_components = spec.grey ? 1 : 3;
    cinfo.in_color_space = spec.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    // With optimisation the library computes Huffman tables for this picture instead of writing
    // the standard ones, so the decoder has to use those in the stream.
    cinfo.optimize_coding = spec.optimize ? TRUE : FALSE;
    cinfo.restart_interval = static_cast<unsigned>(spec.restartMcus);
    if (!spec.grey)
    {
        // jpeg_set_defaults has already chosen 2 x 2 luma for colour, so the factors are replaced
        // after it and before compression starts.
        cinfo.comp_info[0].h_samp_factor = spec.hLuma;
        cinfo.comp_info[0].v_samp_factor = spec.vLuma;
        for (int c = 1; c < 3; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(spec.width * cinfo.input_components));
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < spec.width; ++x)
        {
            const uint32_t p = TestPixel(x, y);
            // Grey takes the green byte, which depends on y alone.
            if (spec.grey)
                row[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(p >> 8);
            else
                for (int c = 0; c < 3; ++c)
                    row[static_cast<std::size_t>(x * 3 + c)] = static_cast<JSAMPLE>(p >> (8 * (2 - c)));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The library's decoding with plain (replicating) upsampling, as 0x00RRGGBB, top row first.
std::vector<uint32_t> LibDecode(const std::vector<uint8_t>& bytes)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header fills in the decoding defaults and jpeg_start_decompress acts on them, so
    // changes belong between the two. Asking for RGB makes the library expand grey as well, so
    // each pixel below has three samples.
    cinfo.out_color_space = JCS_RGB;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&cinfo);
    std::vector<uint32_t> out;
    std::vector<JSAMPLE> row(cinfo.output_width * 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
            out.push_back(static_cast<uint32_t>(row[x * 3]) << 16 |
                          static_cast<uint32_t>(row[x * 3 + 1]) << 8 | row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// --- Streams written by hand -----------------------------------------------------------

// Entropy-coded data: bits from the most significant down, 0xFF stuffed with 0x00.
class CBitWriter
{
public:
    // Writes the low count bits of value, highest first: Put(5, 4) writes 0101. A count of 0
    // writes nothing. Bits gather in m_byte until eight are there, so the last ones reach m_out
    // only after Flush or Marker.
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
        {
            m_byte = static_cast<uint8_t>(m_byte << 1 | ((value >> i) & 1));
            if (++m_bits == 8)
                Emit();
        }
    }
    // Pads the last byte with 1 bits, as encoders do before a marker.
    void Flush()
    {
        // Emit sets m_bits back to 0 when the byte is full, which ends the loop; on a byte border
        // nothing is added. Pending bits 101 become 10111111.
        while (m_bits != 0)
            Put(1, 1);
    }
    void Marker(uint8_t code)
    {
        // A marker has to start on a byte border. Its bytes go straight to m_out, because Emit
        // would put a 0x00 after the 0xFF and turn it into data.
        Flush();
        m_out.push_back(0xFF);
        m_out.push_back(code);
    }
    const std::vector<uint8_t>& Bytes() const { return m_out; }

private:
    void Emit()
    {
        m_out.push_back(m_byte);
        if (m_byte == 0xFF)
            m_out.push_back(0x00);
        m_byte = 0;
        m_bits = 0;
    }
    std::vector<uint8_t> m_out;
    uint8_t m_byte = 0;
    int m_bits = 0;
};

// The hand-made tables: DC categories 0-11 have the 4-bit codes 0-11; AC
// symbols have 8-bit codes, their index in kAcSymbols.
std::vector<uint8_t> AcSymbols()
{
    // End of block comes first and the run of 16 zeros second. Run r with size s then sits at
    // index 2 + 10 * r + s - 1, so run 15 with size 1 is 152. There are 162 symbols in all.
    std::vector<uint8_t> s = {0x00, 0xF0};
    for (int r = 0; r < 16; ++r)
        for (int size = 1; size <= 10; ++size)
            s.push_back(static_cast<uint8_t>(r << 4 | size));
    return s;
}

// The number of bits in the magnitude, which is the JPEG size category: 0 gives 0, 80 gives 7 and
// -160 gives 8.
int Category(int v)
{
    int c = 0;
    for (int a = std::abs(v); a > 0; a >>= 1)
        ++c;
    return c;
}

// Writes the value bits that follow a category. Negative values are stored with 2^category - 1
// added, so their first bit is 0: -160 in category 8 becomes 95, or 01011111, while 80 in category
// 7 is 1010000.
void PutValue(CBitWriter& w, int v, int category)
{
    if (category > 0)
        w.Put(static_cast<uint32_t>(v < 0 ? v + (1 << category) - 1 : v), category);
}

// One block: a DC difference and (run, value) pairs, then end of block.
void PutBlock(CBitWriter& w, int dcDiff, const std::vector<std::pair<int, int>>& acs = {})
{
    // The DC code equals the category, and the table ends at 11, so a difference has to lie within
    // -2047 to 2047.
    const int c = Category(dcDiff);
    w.Put(static_cast<uint32_t>(c), 4);
    PutValue(w, dcDiff, c);
    const std::vector<uint8_t> symbols = AcSymbols();
    for (const auto& [run, value] : acs)
    {
        const int size = Category(value);
        const uint8_t symbol = static_cast<uint8_t>(run << 4 | size);
        // The index is the code itself. The search relies on finding its symbol, so runs go from 0
        // to 15 and values are non-zero with a magnitude of at most 1023, the largest that fits
        // size 10.
        int index = 0;
        while (symbols[static_cast<std::size_t>(index)] != symbol)
            ++index;
        w.Put(static_cast<uint32_t>(index), 8);
        PutValue(w, value, size);
    }
    w.Put(0, 8); // end of block
}

// Describes a baseline stream part by part so that a test can spoil one part and leave the others
// consistent. The defaults give a grey 8 x 8 picture without entropy data, which the caller
// supplies already padded and stuffed.
struct HandJpeg
{
    struct Comp
    {
        uint8_t id;
        // Horizontal sampling factor in the high four bits, vertical in the low four: 0x22 is 2 x
        // 2.
        uint8_t hv;
        uint8_t tq;
    };
    int width = 8;
    int height = 8;
    uint8_t precision = 8;
    std::vector<Comp> comps = {{1, 0x11, 0}};
    std::vector<std::pair<uint8_t, uint8_t>> scan; // selector and Td/Ta; default: every component, tables 0
    int restart = 0;
    bool dht = true;
    bool dqt = true;
    std::vector<uint8_t> entropy;
    std::vector<uint8_t> prefix; // bytes before SOI

    static void Segment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& body)
    {
        out.push_back(0xFF);
        out.push_back(marker);
        // The length field counts its own two bytes but not the marker. Both quantisation tables
        // make a body of 130 bytes, so 132 is written as 0x00 0x84.
        const std::size_t length = body.size() + 2;
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), body.begin(), body.end());
    }
    static std::vector<uint8_t> DhtBody(uint8_t classId, bool ac)
    {
        std::vector<uint8_t> body = {classId};
        std::vector<uint8_t> counts(16, 0);
        std::vector<uint8_t> values;
        if (ac)
        {
            values = AcSymbols();
            // Entry k counts the codes of k + 1 bits. All AC codes have one length, so canonical
            // numbering gives the first symbol code 0, the next 1 and so on, which is why PutBlock
            // can write an index as a code. The twelve 4-bit DC codes work the same way.
            counts[7] = static_cast<uint8_t>(values.size());
        }
        else
        {
            counts[3] = 12;
            for (uint8_t v = 0; v < 12; ++v)
                values.push_back(v);
        }
        body.insert(body.end(), counts.begin(), counts.end());
        body.insert(body.end(), values.begin(), values.end());
        return body;
    }

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out = prefix;
        out.push_back(0xFF);
        out.push_back(0xD8);
        if (dqt)
        {
            // Two 8-bit tables, ids 0 and 1, filled with ones, so coefficients come out of
            // dequantisation unchanged and the expected pixels can be worked out by hand.
            std::vector<uint8_t> q = {0x00};
            q.insert(q.end(), 64, 1);
            q.push_back(0x01);
            q.insert(q.end(), 64, 1);
            Segment(out, 0xDB, q);
        }
        // The frame header holds height before width, each high byte first.
        std::vector<uint8_t> frame = {precision,
                                      static_cast<uint8_t>(height >> 8),
                                      static_cast<uint8_t>(height),
                                      static_cast<uint8_t>(width >> 8),
                                      static_cast<uint8_t>(width),
                                      static_cast<uint8_t>(comps.size())};
        for (const Comp& c : comps)
        {
            frame.push_back(c.id);
            frame.push_back(c.hv);
            frame.push_back(c.tq);
        }
        Segment(out, 0xC0, frame);
        if (dht)
            for (uint8_t id = 0; id < 4; ++id)
            {
                // All four ids get a DC and an AC table with the same codes, so PutBlock's output
                // is valid whichever table a scan selects. The class sits in the high four bits:
                // 0x10 | id marks AC.
                Segment(out, 0xC4, DhtBody(id, false));
                Segment(out, 0xC4, DhtBody(static_cast<uint8_t>(0x10 | id), true));
            }
        if (restart)
            Segment(out, 0xDD, {static_cast<uint8_t>(restart >> 8), static_cast<uint8_t>(restart)});
        std::vector<uint8_t> sos;
        if (scan.empty())
        {
            // Without an explicit scan the components appear in frame order. An empty scan
            // therefore cannot mean a scan of no component; that case has to patch the finished
            // bytes.
            sos.push_back(static_cast<uint8_t>(comps.size()));
            for (const Comp& c : comps)
            {
                sos.push_back(c.id);
                sos.push_back(0x00);
            }
        }
        else
        {
            sos.push_back(static_cast<uint8_t>(scan.size()));
            for (const auto& [selector, tables] : scan)
            {
                sos.push_back(selector);
                sos.push_back(tables);
            }
        }
        // Coefficients 0 to 63 with no successive approximation, the values of a baseline scan.
        sos.insert(sos.end(), {0x00, 0x3F, 0x00});
        Segment(out, 0xDA, sos);
        out.insert(out.end(), entropy.begin(), entropy.end());
        // EOI is added whatever the entropy data ends with. Tests of a cut stream have to erase
        // these two bytes too.
        out.push_back(0xFF);
        out.push_back(0xD9);
        return out;
    }
};

// A greyscale stream of one block per 8 × 8 with the given DC differences.
std::vector<uint8_t> GreyBlocks(const std::vector<int>& diffs)
{
    // The differences add up from block to block: {80, 0} gives two blocks with a DC of 80. In a
    // colour stream each component keeps its own predictor, so {8, 0, 0} gives Y 8 and both chroma
    // components 0.
    CBitWriter w;
    for (int d : diffs)
        PutBlock(w, d);
    w.Flush();
    return w.Bytes();
}

uint32_t Pixel(const CDibSurface& s, int x, int y) { return static_cast<uint32_t>(s.GetPixel(x, y)); }
} // namespace

TEST(Jpeg, MatchesTheLibraryOnItsOwnStreams)
{
    // The sizes leave partly used blocks at the right and bottom edges, down to 1 x 1. The 70 x 70
    // picture has 81 MCUs and restarts every 5, which makes 16 restart markers, so their numbering
    // passes RST7 and begins again at RST0.
    const LibSpec specs[] = {
        {16, 16, false, 1, 1, 90, 0, false}, {37, 23, false, 2, 2, 85, 0, false},
        {50, 31, false, 2, 1, 75, 0, true},  {9, 40, false, 1, 2, 95, 0, false},
        {64, 48, true, 1, 1, 80, 0, false},  {1, 1, false, 2, 2, 90, 0, false},
        {33, 17, false, 2, 2, 90, 1, false}, {70, 70, false, 1, 1, 60, 5, true},
        {23, 19, true, 1, 1, 90, 2, false},  {120, 128, false, 2, 2, 92, 0, false},
    };
    for (const LibSpec& s : specs)
    {
        SCOPED_TRACE(testing::Message()
                     << s.width << "x" << s.height << (s.grey ? " grey" : "") << " sampling " << s.hLuma
                     << "x" << s.vLuma << " restart " << s.restartMcus);
        const std::vector<uint8_t> bytes = LibEncode(s);
        const std::vector<uint32_t> reference = LibDecode(bytes);
        CJpeg jpeg;
        CDibSurface surface;
        ASSERT_TRUE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &surface))
            << jpeg.GetError().m_strFunction << " " << jpeg.GetError().m_strExpression;
        ASSERT_EQ(surface.GetBitCount(), 32);
        ASSERT_EQ(surface.GetWidth(), s.width);
        ASSERT_EQ(surface.GetHeight(), s.height);
        // The library writes version 1.01 into its JFIF segment, high byte first.
        EXPECT_EQ(jpeg.GetParam().wJfifVersion, 0x0101);
        // The decoder truncates where the library rounds (the inverse DCT's
        // division and the colour conversion), so it runs about one level
        // darker; chroma errors grow with the conversion factors.
        int worst = 0;
        // Counts single channel samples, not pixels. The limit below allows one sample in a
        // thousand: 46 of the 46080 in the 120 x 128 picture, and none in the 1 x 1 picture.
        int beyond4 = 0;
        double total = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
            {
                const uint32_t a = Pixel(surface, x, y);
                const uint32_t b = reference[static_cast<std::size_t>(y * s.width + x)];
                for (int shift = 0; shift < 24; shift += 8)
                {
                    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                           static_cast<int>((b >> shift) & 0xFF));
                    worst = std::max(worst, d);
                    beyond4 += d > 4;
                    total += d;
                }
            }
        EXPECT_LE(worst, 8);
        EXPECT_LE(beyond4 * 1000, 3 * s.width * s.height);
        EXPECT_LT(total / (3.0 * s.width * s.height), 1.5);
    }
}

TEST(Jpeg, HandMadeStreams)
{
    // One decoder and one surface serve all the streams, so a load must not depend on tables,
    // predictors or a restart interval left by an earlier one.
    CJpeg jpeg;
    CDibSurface s;

    // Only a DC coefficient of 8 with quantisation 1: 4 >> 2 + 128 everywhere;
    // bytes before SOI are skipped.
    HandJpeg dc;
    dc.entropy = GreyBlocks({8});
    // The prefix contains 0xFF followed by something other than 0xD8, so the search for SOI cannot
    // stop at the first 0xFF.
    dc.prefix = {0x12, 0xFF, 0x00, 0x34};
    std::vector<uint8_t> bytes = dc.Build();
    ASSERT_TRUE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s));
    EXPECT_EQ(Pixel(s, 0, 0), 0x818181u);
    EXPECT_EQ(Pixel(s, 7, 7), 0x818181u);

    // Luma far out of range with neutral chroma: white and black.
    for (const auto& [diff, expected] : {std::pair{1376, 0xFFFFFFu}, std::pair{-1064, 0u}})
    {
        HandJpeg colour;
        colour.comps = {{1, 0x11, 0}, {2, 0x11, 1}, {3, 0x11, 1}};
        CBitWriter w;
        // A DC of 1376 adds 172 to 128 and makes 300, clamped to 255; -1064 subtracts 133 and
        // makes -5, clamped to 0.
        PutBlock(w, diff);
        PutBlock(w, 0);
        PutBlock(w, 0);
        w.Flush();
        colour.entropy = w.Bytes();
        bytes = colour.Build();
        ASSERT_TRUE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s));
        EXPECT_EQ(Pixel(s, 3, 3), expected);
    }

    // 10 × 10 with 2 × 2 luma: one MCU of 16 × 16, of which 10 × 10 is written.
    HandJpeg sub;
    sub.width = sub.height = 10;
    // Each MCU holds four luma blocks, left to right and then top to bottom, followed by one block
    // for each chroma component. The running luma DC is 80, 80, -80, -80, which gives 138 (0x8A)
    // above and 118 (0x76) below.
    sub.comps = {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}};
    CBitWriter w;
    for (int d : {80, 0, -160, 0}) // luma blocks: +10 at the top, -10 at the bottom
        PutBlock(w, d);
    PutBlock(w, 0);
    PutBlock(w, 0);
    w.Flush();
    sub.entropy = w.Bytes();
    bytes = sub.Build();
    ASSERT_TRUE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s));
    EXPECT_EQ(s.GetWidth(), 10);
    EXPECT_EQ(Pixel(s, 0, 0), 0x8A8A8Au);
    EXPECT_EQ(Pixel(s, 9, 0), 0x8A8A8Au);
    EXPECT_EQ(Pixel(s, 9, 9), 0x767676u);

    // Restart interval 1: every RSTn returns the predictors to 0, so two equal
    // differences give two equal blocks.
    HandJpeg rst;
    rst.width = 16;
    rst.restart = 1;
    CBitWriter r;
    // Both blocks code a difference of 80. If the predictor survived the marker, the second block
    // would reach 160 and show 148 (0x94) instead of 138.
    PutBlock(r, 80);
    r.Marker(0xD0);
    PutBlock(r, 80);
    r.Flush();
    rst.entropy = r.Bytes();
    bytes = rst.Build();
    ASSERT_TRUE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s));
    EXPECT_EQ(Pixel(s, 0, 0), 0x8A8A8Au);
    EXPECT_EQ(Pixel(s, 15, 0), 0x8A8A8Au);

    // EOI inside the data ends decoding; the stream still loads.
    HandJpeg early;
    // Three blocks wide, but only the first is coded. Its pixels are the ones checked, as the
    // others have no data.
    early.width = 24;
    CBitWriter e;
    PutBlock(e, 80);
    e.Marker(0xD9);
    early.entropy = e.Bytes();
    bytes = early.Build();
    ASSERT_TRUE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s));
    EXPECT_EQ(Pixel(s, 0, 0), 0x8A8A8Au);

    // A stream cut inside the data fails with error 7; the surface exists and
    // keeps the blocks already written.
    HandJpeg cut;
    cut.width = 64;
    // The first block takes 4 + 7 + 8 bits and the others 12 each, 103 bits or 13 bytes together.
    // Erasing four bytes removes EOI and two data bytes, and the remaining 88 bits end inside the
    // seventh block.
    cut.entropy = GreyBlocks({80, 0, 0, 0, 0, 0, 0, 0});
    bytes = cut.Build();
    bytes.erase(bytes.end() - 4, bytes.end());
    EXPECT_FALSE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s));
    EXPECT_EQ(jpeg.GetError().m_nCode, kJpegErrorBufferOver);
    EXPECT_EQ(jpeg.GetError().m_strMessage, "バッファがオーバーしました。");
    // The surface of the previous stream was 24 wide, so a width of 64 shows that the failed load
    // created a new one. CJpegLoader, by contrast, is expected to leave the caller's surface alone
    // when it fails.
    EXPECT_EQ(s.GetWidth(), 64);
    EXPECT_EQ(Pixel(s, 0, 0), 0x8A8A8Au);

    // A scan may use table id 3, and list its components in another order
    // than the frame: they are matched by their selectors.
    HandJpeg order;
    order.comps = {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}};
    // Each pair is a component selector and its tables, DC id in the high four bits and AC id in
    // the low four. The entropy data follows scan order, so the first block belongs to component
    // 3.
    order.scan = {{3, 0x33}, {1, 0x00}, {2, 0x11}};
    CBitWriter o;
    PutBlock(o, 80); // Cr +10
    PutBlock(o, 0);  // Y 128
    PutBlock(o, 0);  // Cb 128
    o.Flush();
    order.entropy = o.Bytes();
    bytes = order.Build();
    // With Cr at +10 green works out to 120.86 and red to 142.02; the expected values are these
    // cut to whole numbers.
    ASSERT_TRUE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s))
        << jpeg.GetError().m_strExpression;
    // R = 128 + 1.402 × 10, G = 128 − 0.7139 × 10, B = 128.
    EXPECT_EQ(Pixel(s, 0, 0), (142u << 16) | (120u << 8) | 128u);
}

TEST(Jpeg, MalformedStreamsAreRefused)
{
    // Two valid starting points, one grey block and one colour MCU. Each case that uses them
    // changes what it is about and keeps the rest decodable up to that point.
    auto grey = []
    {
        HandJpeg j;
        j.entropy = GreyBlocks({8});
        return j;
    };
    auto colour = []
    {
        HandJpeg j;
        j.comps = {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}};
        j.entropy = GreyBlocks({8, 0, 0});
        return j;
    };
    // Replaces the bytes at the first occurrence of a marker's segment start, offset by at.
    auto patch = [](std::vector<uint8_t> b, uint8_t marker, std::size_t at, std::vector<uint8_t> with)
    {
        for (std::size_t i = 0; i + 1 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == marker)
            {
                for (std::size_t k = 0; k < with.size(); ++k)
                    b[i + at + k] = with[k];
                return b;
            }
        return b;
    };
    struct Case
    {
        const char* why;
        // A function rather than finished bytes, so each stream is built inside the loop. The
        // lambdas refer to grey, colour and patch, which have to outlive the table.
        std::function<std::vector<uint8_t>()> make;
        int code;
    };
    const Case cases[] = {
        {"two components",
         [&]
         {
             auto j = colour();
             j.comps.pop_back();
             // The scan names both remaining components, so it agrees with the frame and only
             // their number is at issue.
             j.scan = {{1, 0}, {2, 0}};
             return j.Build();
         },
         kJpegErrorUnsupported},
        {"four components",
         [&]
         {
             auto j = colour();
             j.comps.push_back({4, 0x11, 0});
             return j.Build();
         },
         kJpegErrorUnsupported},
        {"sampling factor 0",
         [&]
         {
             auto j = colour();
             // The low four bits are the vertical factor, so 0x10 is 1 horizontally and 0
             // vertically.
             j.comps[1].hv = 0x10;
             return j.Build();
         },
         kJpegErrorUnsupported},
        {"sampling factor 5",
         [&]
         {
             auto j = colour();
             j.comps[0].hv = 0x51;
             return j.Build();
         },
         kJpegErrorUnsupported},
        {"quantisation table 4",
         [&]
         {
             auto j = grey();
             j.comps[0].tq = 4;
             return j.Build();
         },
         kJpegErrorTableOverflow},
        {"DC table 4",
         [&]
         {
             auto j = grey();
             // Td is in the high four bits and Ta in the low four, so 0x40 asks for DC table 4 and
             // 0x04 in the next case for AC table 4.
             j.scan = {{1, 0x40}};
             return j.Build();
         },
         kJpegErrorTableOverflow},
        {"AC table 4",
         [&]
         {
             auto j = grey();
             j.scan = {{1, 0x04}};
             return j.Build();
         },
         kJpegErrorTableOverflow},
        {"scan selector naming no component",
         [&]
         {
             auto j = grey();
             j.scan = {{9, 0}};
             return j.Build();
         },
         kJpegErrorBadData},
        {"one component twice in the scan",
         [&]
         {
             auto j = colour();
             j.scan = {{1, 0}, {1, 0}, {2, 0}};
             return j.Build();
         },
         kJpegErrorBadData},
        {"two frame components with one id",
         [&]
         {
             auto j = colour();
             j.comps[2].id = 2;
             // The scan repeats the frame's ids, so a selector of 2 matches two components and the
             // pairing is ambiguous.
             j.scan = {{1, 0}, {2, 0}, {2, 0}};
             return j.Build();
         },
         kJpegErrorBadData},
        {"scan of fewer components than the frame",
         [&]
         {
             auto j = colour();
             // JPEG allows a scan of some of the components, so this decoder is expected to answer
             // unsupported rather than bad data.
             j.scan = {{1, 0}};
             return j.Build();
         },
         kJpegErrorUnsupported},
        {"scan of four components",
         [&]
         {
             auto j = colour();
             j.scan = {{1, 0}, {2, 0}, {3, 0}, {1, 0}};
             return j.Build();
         },
         kJpegErrorUnsupported},
        {"scan of no component",
         [&]
         {
             auto j = grey();
             // Byte 4 of the segment is the component count. It is patched because Build treats an
             // empty scan as all components.
             return patch(j.Build(), 0xDA, 4, {0});
         },
         kJpegErrorUnsupported},
        {"Huffman class 2", [&] { return patch(grey().Build(), 0xC4, 4, {0x20}); }, kJpegErrorBadData},
        {"Huffman id 4", [&] { return patch(grey().Build(), 0xC4, 4, {0x04}); }, kJpegErrorBadData},
        {"more than 256 Huffman values",
         [&] {
             // Offset 5 is the first length count. Two counts of 255 and the 12 that remain make
             // 522 values, more than the 256 a table can have.
             return patch(grey().Build(), 0xC4, 5, {255, 255});
         },
         kJpegErrorTableOverflow},
        {"codes that do not fit their length",
         [&] {
             // Three codes of one bit cannot exist, as one bit gives two. The counts 3 and 9 still
             // add up to the 12 values present, so the segment length stays correct and only the
             // code assignment is wrong.
             return patch(grey().Build(), 0xC4, 5, {3, 0, 0, 9});
         },
         kJpegErrorBadData},
        {"empty Huffman segment",
         [&]
         {
             auto b = grey().Build();
             const std::vector<uint8_t> empty = {0xFF, 0xC4, 0x00, 0x02};
             // Inserted right after SOI. A length of 2 covers only the length field, so the
             // segment has no table at all.
             b.insert(b.begin() + 2, empty.begin(), empty.end());
             return b;
         },
         kJpegErrorBadData},
        {"DC category 12",
         [&]
         {
             auto j = grey();
             CBitWriter w;
             w.Put(12, 4);
             w.Put(0, 12);
             w.Flush();
             j.entropy = w.Bytes();
             return j.Build();
         },
         kJpegErrorBadData},
        {"AC size 0 with a run below 15",
         [&]
         {
             auto j = grey();
             // The offset passes the first DC segment, 4 header bytes, 17 for class and counts and
             // 12 values, then the next segment's header and counts. The code for end of block now
             // stands for run 1 with size 0.
             auto b = j.Build();
             // Symbol index 0 is end of block; make the AC table's first symbol 0x10.
             return patch(b, 0xC4, 4 + 17 + 12 + 4 + 17, {0x10});
         },
         kJpegErrorBadData},
        {"run beyond the block",
         [&]
         {
             auto j = grey();
             CBitWriter w;
             // Each pair skips 15 coefficients and fills the next, so they land on 16, 32, 48 and
             // then 64, while the last one in a block is 63.
             PutBlock(w, 0, {{15, 1}, {15, 1}, {15, 1}, {15, 1}, {15, 1}});
             w.Flush();
             j.entropy = w.Bytes();
             return j.Build();
         },
         kJpegErrorBadData},
        {"code in no table",
         [&]
         {
             auto j = grey();
             CBitWriter w;
             // Sixteen 1 bits match no entry, since neither table assigns a code made only of
             // ones. The writer stuffs them as 0xFF 0x00 0xFF 0x00, so they are not taken for a
             // marker.
             w.Put(0xFFFF, 16);
             w.Flush();
             j.entropy = w.Bytes();
             return j.Build();
         },
         kJpegErrorBadData},
        {"restart marker where data is expected",
         [&]
         {
             auto j = grey();
             // Two blocks are needed so that the marker stands where the second should begin. No
             // restart interval is set, so the decoder has no reason to expect RST0 there.
             j.width = 16;
             CBitWriter w;
             PutBlock(w, 0);
             w.Marker(0xD0);
             PutBlock(w, 0);
             w.Flush();
             j.entropy = w.Bytes();
             return j.Build();
         },
         kJpegErrorBadData},
        {"no Huffman tables",
         [&]
         {
             auto j = grey();
             j.dht = false;
             return j.Build();
         },
         kJpegErrorBadValue},
        {"no quantisation tables",
         [&]
         {
             auto j = grey();
             j.dqt = false;
             return j.Build();
         },
         kJpegErrorBadValue},
        {"no scan",
         [] {
             return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9};
         },
         kJpegErrorBadValue},
        {"zero width",
         [&]
         {
             auto j = grey();
             j.width = 0;
             return j.Build();
         },
         kJpegErrorBadValue},
        {"progressive frame", [&] { return patch(grey().Build(), 0xC0, 1, {0xC2}); }, kJpegErrorUnsupported},
        {"arithmetic-coding conditioning", [&] { return patch(grey().Build(), 0xC0, 1, {0xCC}); },
         kJpegErrorUnsupported},
        {"reserved JPG marker", [&] { return patch(grey().Build(), 0xC0, 1, {0xC8}); }, kJpegErrorBadData},
        {"TEM marker", [&] { return patch(grey().Build(), 0xC0, 1, {0x01}); }, kJpegErrorBadData},
        {"segment length 1",
         [&] {
             // A length includes its own two bytes, so 1 is impossible. The next case claims 32767
             // bytes, far beyond the end, and is expected to report running out of data instead.
             return patch(grey().Build(), 0xDB, 2, {0x00, 0x01});
         },
         kJpegErrorBadData},
        {"segment past the end",
         [&] {
             return patch(grey().Build(), 0xDB, 2, {0x7F, 0xFF});
         },
         kJpegErrorBufferOver},
        {"frame segment too short for its components",
         [&] {
             // A grey frame segment has length 11: two length bytes, six fixed ones and three for
             // the component. With 9 the component entry is cut after its first byte.
             return patch(grey().Build(), 0xC0, 2, {0x00, 0x09});
         },
         kJpegErrorBadData},
        {"no SOI",
         [] {
             return std::vector<uint8_t>{0x00, 0x01, 0xFF, 0xD9};
         },
         kJpegErrorBufferOver},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::vector<uint8_t> bytes = c.make();
        CJpeg jpeg;
        CDibSurface s;
        EXPECT_FALSE(jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &s));
        EXPECT_EQ(jpeg.GetError().m_nCode, c.code)
            << jpeg.GetError().m_strFunction << ": " << jpeg.GetError().m_strExpression;
        // Code and message must belong together, whichever check refused the stream.
        EXPECT_EQ(jpeg.GetError().m_strMessage, CJpegError::MessageOf(c.code));
    }
}

TEST(Jpeg, EveryTruncationFailsCleanly)
{
    LibSpec spec;
    spec.width = 21;
    spec.height = 13;
    spec.hLuma = spec.vLuma = 2;
    const std::vector<uint8_t> bytes = LibEncode(spec);
    // The longest prefix stops three bytes before the end, so it lacks EOI and the last byte of
    // entropy data. At n = 0 the pointer is valid but the size is zero. Any other code would mean
    // that a cut had been mistaken for a different problem.
    for (std::size_t n = 0; n + 2 < bytes.size(); ++n)
    {
        // A new decoder for each length, so tables read from a longer or shorter prefix cannot
        // hide what this one lacks.
        CJpeg jpeg;
        CDibSurface s;
        EXPECT_FALSE(jpeg.Load(bytes.data(), static_cast<int>(n), &s)) << n;
        const int code = jpeg.GetError().m_nCode;
        EXPECT_TRUE(code == kJpegErrorBufferOver || code == kJpegErrorBadData) << n << " " << code;
    }
    CJpeg jpeg;
    // Null data with a positive size and a null surface must be refused by the return value,
    // without a crash.
    EXPECT_FALSE(jpeg.Load(nullptr, 10, nullptr));
}
