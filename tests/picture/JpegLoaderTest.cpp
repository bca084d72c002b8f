/*
 * Encodes small JPEGs with libjpeg, writes them to a temporary directory and loads them through
 * CJpegLoader into a CDibSurface. MakeJpeg turns a JpegSpec into bytes, the fixture's Write puts
 * them on disk, and good pictures are compared with LibraryDecode, with one another or with simple
 * properties of their pixels. Failing loads are checked for the error kind they report and for a
 * surface that keeps its old content. Several of the broken inputs come from cutting or patching a
 * valid stream.
 */
#include "picture/JpegLoader.h"

#include "picture/DibSurface.h"
#include "platform/SafeFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include "tests/picture/PictureTestUtil.h"

using namespace pictest;
namespace fs = std::filesystem;

namespace
{
struct JpegSpec
{
    int width = 8;
    int height = 8;
    J_COLOR_SPACE space = JCS_RGB;
    bool progressive = false;
    const char* comment = nullptr;
    int quality = 95;
    // Must be set, since MakeJpeg calls it for each pixel and an empty std::function throws. The
    // result holds one byte per component with the first component highest, so CMYK uses all 32
    // bits.
    std::function<uint32_t(int x, int y)> pixel; // 0xRRGGBB, or the grey value
};

// A JPEG made by the library itself.
std::vector<uint8_t> MakeJpeg(const JpegSpec& spec)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The standard handlers end the process on a fatal error, so a spec must be one the library
    // can encode. They are installed before jpeg_create_compress because that call may already
    // report through them.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    const int components = spec.space == JCS_GRAYSCALE ? 1 : (spec.space == JCS_CMYK ? 4 : 3);
    cinfo.image_width = static_cast<JDIMENSION>(spec.width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.height);
    cinfo.input_components = components;
    cinfo.in_color_space = spec.space;
    // The defaults depend on in_color_space and overwrite quality and scan script, so the input is
    // described before this call and quality and progression are set after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // The library accepts extra markers only between jpeg_start_compress and the first scanline.
    if (spec.comment)
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(spec.comment),
                          static_cast<unsigned>(std::strlen(spec.comment)));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(spec.width * components));
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < spec.width; ++x)
        {
            // For RGB the shifts are 16, 8 and 0, so 0x112233 is stored as 0x11, 0x22, 0x33; for
            // CMYK they start at 24. A grey value keeps its low byte.
            const uint32_t p = spec.pixel(x, y);
            for (int c = 0; c < components; ++c)
                row[static_cast<std::size_t>(x * components + c)] =
                    static_cast<JSAMPLE>(components == 1 ? p : p >> (8 * (components - 1 - c)));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress. The library allocates the memory
    // with malloc and jpeg_destroy_compress does not release it, so the bytes are copied out and
    // then freed here.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The library's own decoding of the same bytes, as 0x00RRGGBB pixels top row first.
std::vector<uint32_t> LibraryDecode(const std::vector<uint8_t>& bytes)
{
    // Keeps the library's default DCT and upsampling. Expects a valid stream with grey or RGB
    // output, as a fatal error would end the process.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    std::vector<JSAMPLE> row(static_cast<std::size_t>(cinfo.output_width) *
                             static_cast<std::size_t>(components));
    std::vector<uint32_t> out;
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
        {
            const JSAMPLE* p = row.data() + x * static_cast<JDIMENSION>(components);
            // A grey sample is spread over the three channels by multiplication: 0xFA * 0x010101 =
            // 0xFAFAFA.
            out.push_back(components == 1 ? p[0] * 0x010101u : (p[0] << 16) | (p[1] << 8) | p[2]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// Each channel follows its own slope and wraps at 256, so swapped channels, rows or columns show
// up. At x = 3, y = 2 the channels are 111, 46 and 30, which gives 0x6F2E1E.
uint32_t Smooth(int x, int y)
{
    return static_cast<uint32_t>(((x * 37) & 0xFF) << 16 | ((y * 23) & 0xFF) << 8 | ((x * y * 5) & 0xFF));
}

class JpegLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory, which TearDown deletes with all its content.
        m_dir = fs::temp_directory_path() / ("tv_picture_jpeg_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes) const
    {
        // The ASSERT macros need a function returning void, so a failed write is recorded here and
        // the test goes on.
        EXPECT_TRUE(platform::ReplaceFileContents(m_dir / name, bytes));
        return (m_dir / name).string();
    }
    fs::path m_dir;
};
} // namespace

TEST_F(JpegLoaderTest, PicturesMatchTheLibrarysOwnDecoding)
{
    struct Case
    {
        const char* why;
        JpegSpec spec;
    };
    auto spec = [](int w, int h, J_COLOR_SPACE space, bool progressive)
    {
        JpegSpec s;
        s.width = w;
        s.height = h;
        s.space = space;
        s.progressive = progressive;
        s.pixel = space == JCS_GRAYSCALE ? [](int x, int y)
        { return static_cast<uint32_t>((x * 9 + y * 4) & 0xFF); }
                                         : std::function<uint32_t(int, int)>(Smooth);
        return s;
    };
    const Case cases[] = {
        {"3 x 2 colour", spec(3, 2, JCS_RGB, false)},
        {"17 x 9 colour, not a multiple of the block size", spec(17, 9, JCS_RGB, false)},
        {"grey", spec(16, 11, JCS_GRAYSCALE, false)},
        {"progressive", spec(20, 12, JCS_RGB, true)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::vector<uint8_t> bytes = MakeJpeg(c.spec);
        CJpegLoader loader;
        CDibSurface s;
        ASSERT_TRUE(loader.Load(Write("p.jpg", bytes).c_str(), &s));
        EXPECT_EQ(loader.GetErrorKind(), CJpegLoader::kErrorNone);
        EXPECT_EQ(s.GetBitCount(), 32);
        EXPECT_EQ(s.GetWidth(), c.spec.width);
        EXPECT_EQ(s.GetHeight(), c.spec.height);
        // Exact equality, with no tolerance: the loader has to arrive at the same samples as the
        // library with its default settings.
        EXPECT_EQ(Pixels(s), LibraryDecode(bytes));
    }
}

TEST_F(JpegLoaderTest, GreyPicturesHaveEqualChannelsAndTheTopRowIsRowZero)
{
    JpegSpec spec;
    spec.width = 16;
    spec.height = 16;
    spec.space = JCS_GRAYSCALE;
    // The change falls on a block border, so each 8 x 8 block is flat and compression barely
    // alters it. The limits of 200 and 60 below leave room for that and still tell top from
    // bottom.
    spec.pixel = [](int, int y) { return y < 8 ? 250u : 10u; };
    CJpegLoader loader;
    CDibSurface s;
    ASSERT_TRUE(loader.Load(Write("grey.jpg", MakeJpeg(spec)).c_str(), &s));
    for (uint32_t p : Pixels(s))
        EXPECT_TRUE(((p >> 16) & 0xFF) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF)) << std::hex << p;
    EXPECT_GT(s.GetPixel(0, 0) & 0xFF, 200);
    EXPECT_LT(s.GetPixel(0, 15) & 0xFF, 60);
}

TEST_F(JpegLoaderTest, CommentMarkersChangeNothing)
{
    JpegSpec spec;
    spec.width = 12;
    spec.height = 10;
    spec.pixel = Smooth;
    CJpegLoader loader;
    CDibSurface plain, commented;
    ASSERT_TRUE(loader.Load(Write("plain.jpg", MakeJpeg(spec)).c_str(), &plain));
    // Nothing else in the spec changes, so both files carry the same picture data and the pixels
    // must agree exactly.
    spec.comment = "made by the picture tests, with a comment long enough to cross a few buffers";
    ASSERT_TRUE(loader.Load(Write("comment.jpg", MakeJpeg(spec)).c_str(), &commented));
    EXPECT_EQ(Pixels(commented), Pixels(plain));
}

TEST_F(JpegLoaderTest, BadFilesFailWithTheirKindAndLeaveTheSurface)
{
    JpegSpec noisy;
    noisy.width = 64;
    noisy.height = 64;
    noisy.quality = 90;
    // The unsigned product wraps and the shift leaves 24 bits of noise. Noise compresses badly, so
    // the entropy-coded data makes up most of the file and a cut at 7/10 lands inside it.
    noisy.pixel = [](int x, int y) { return 0x9E3779B9u * static_cast<uint32_t>(x * 64 + y + 1) >> 8; };
    const std::vector<uint8_t> good = MakeJpeg(noisy);

    std::vector<uint8_t> truncated(good.begin(),
                                   good.begin() + static_cast<std::ptrdiff_t>(good.size() * 7 / 10));
    // SOI takes 2 bytes and the library's JFIF segment 18, so the cut comes before any table or
    // frame header.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 20);

    JpegSpec cmyk;
    cmyk.space = JCS_CMYK;
    cmyk.pixel = [](int x, int y) { return static_cast<uint32_t>(x * 0x01020304 + y); };

    // A tiny file claiming a picture of 60000 x 60000 pixels.
    JpegSpec small;
    small.pixel = Smooth;
    std::vector<uint8_t> huge = MakeJpeg(small);
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0)
        {
            // After the marker come two length bytes and the precision, then height at offsets 5
            // and 6 and width at 7 and 8, high byte first. 0xEA60 is 60000.
            huge[i + 5] = huge[i + 7] = 0xEA;
            huge[i + 6] = huge[i + 8] = 0x60;
            break;
        }

    std::vector<uint8_t> garbage(200);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 31);

    struct Case
    {
        const char* why;
        std::vector<uint8_t> bytes;
        bool write;
        int kind;
    };
    const Case cases[] = {
        {"missing file", {}, false, CJpegLoader::kErrorOpen},
        {"empty file", {}, true, CJpegLoader::kErrorFailed},
        {"not a JPEG", garbage, true, CJpegLoader::kErrorFailed},
        {"cut off in the entropy-coded data", truncated, true, CJpegLoader::kErrorWarnings},
        {"cut off in the header", headerOnly, true, CJpegLoader::kErrorFailed},
        {"CMYK output", MakeJpeg(cmyk), true, CJpegLoader::kErrorFailed},
        {"larger than any surface", huge, true, CJpegLoader::kErrorFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::string path = c.write ? Write("bad.jpg", c.bytes) : (m_dir / "none.jpg").string();
        CDibSurface s;
        // A 16-bit surface with one known pixel shows any interference: a successful load would
        // leave 32 bits, as the first test checks.
        ASSERT_TRUE(s.Create(2, 2, 16));
        SetPixel(s, 1, 1, 0x2468);
        CJpegLoader loader;
        EXPECT_FALSE(loader.Load(path.c_str(), &s));
        EXPECT_EQ(loader.GetErrorKind(), c.kind);
        EXPECT_EQ(s.GetBitCount(), 16);
        EXPECT_EQ(s.GetPixel(1, 1), 0x2468);
    }
}
