/*
 * Times the loading and decoding of synthetic pictures that are built in memory from fixed random
 * seeds, so each run measures the same input. The drawing helpers fill surfaces, the three fixture
 * functions turn them into archive or JPEG bytes once and keep those in function statics, and the
 * benchmarks then decode the kept bytes over and over. Fixtures are fetched before a timed loop
 * starts, so building them never counts. The face packing pair makes its own small input in the
 * same way.
 */
#include "picture/Baf.h"
#include "picture/DibSurface.h"
#include "picture/FacePack.h"
#include "picture/Jpeg.h"
#include "platform/SafeFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <jpeglib.h>
#include <random>
#include <unistd.h>
#include <vector>

#include "tests/picture/BafTestUtil.h"

// Archive loading (a character's face archive and a large colour picture),
// the archive's JPEG decoder against the IJG library on the same stream, and
// the face packer. One item is one pixel (or one face byte).

namespace
{
// A drawn face: bands of a few colours with noisy edges.
void DrawFace(CDibSurface& s, std::mt19937& rng, int variant)
{
    // Writes one palette index per pixel, so the surface has to be 8-bit. At x=24, y=16, variant 0
    // the band is (2+1)%7=3 and the index 10+3*3=19; about one pixel in thirty gets up to 4 more.
    // Indices therefore stay within 10 to 32.
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            s.GetPixelAddress(x, y)[0] = static_cast<uint8_t>(10 + ((x / 12 + y / 16 + variant) % 7) * 3 +
                                                              (rng() % 30 == 0 ? rng() % 5 : 0));
}

// A smooth colour picture with some texture, like a photograph.
uint32_t PhotoPixel(int x, int y, std::mt19937& rng)
{
    // The mask makes a sum past 255 wrap inside its own channel instead of spilling into the next
    // one: at x=639 the ramp gives 254, and noise of 7 makes 261, stored as 5.
    const uint32_t r = static_cast<uint32_t>((x * 255 / 640 + (rng() & 7)) & 255);
    // Adds 40 in every other cell of a 40 by 30 checkerboard, which gives the smooth ramp some
    // hard edges.
    const uint32_t g = static_cast<uint32_t>((y * 255 / 480 + ((x / 40 + y / 30) % 2) * 40) & 255);
    const uint32_t b = static_cast<uint32_t>((128 + (x - y) / 8 + (rng() & 3)) & 255);
    // Packed as 0x00RRGGBB with the top byte zero; the JPEG fixture and the library benchmark take
    // apart and rebuild this same layout.
    return r << 16 | g << 8 | b;
}

std::vector<uint8_t> SavedBytes(CBaf& baf)
{
    // The process id keeps two benchmark processes running at once from writing the same file.
    // Within one process the path is reused, so the file is removed before returning.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("baf_bench_" + std::to_string(::getpid()) + ".baf");
    baf.SaveFile(path.string());
    std::vector<uint8_t> bytes;
    platform::ReadFileContents(path, 1 << 28, bytes);
    std::filesystem::remove(path);
    return bytes;
}

const std::vector<uint8_t>& FaceArchive()
{
    static const std::vector<uint8_t> bytes = []
    {
        std::mt19937 rng(1);
        baftest::CTestBaf baf;
        std::vector<RgbQuad> table(256);
        // The second component wraps from entry 86 on (258 becomes 2), but DrawFace goes no higher
        // than index 32, so the drawn pixels use only the unwrapped part.
        for (int i = 0; i < 256; ++i)
            table[static_cast<std::size_t>(i)] =
                RgbQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 90, 0};
        // The bands repeat modulo 7, so graphics 7 to 11 have the bands of 0 to 4 and differ from
        // them only in noise, as the generator runs on from one face to the next.
        for (int i = 0; i < 12; ++i)
            DrawFace(baf.AddGraphic(120, 128, 8, table), rng, i);
        for (const char* name : {"目パチ（普通）", "口パク（普通）", "ツモアガリ（通常）"})
        {
            CBafAnimation& a = baf.AddAnimationSet(name);
            for (int f = 0; f < 6; ++f)
                baftest::CTestBaf::AddFrame(
                    a, {static_cast<uint8_t>(f * 2), 120, kBafBackdropFull, 0, 120, 128, 0, 0});
            a.AddLoop(1, 4, 2, false);
        }
        return SavedBytes(baf);
    }();
    return bytes;
}

const std::vector<uint8_t>& PhotoArchive()
{
    static const std::vector<uint8_t> bytes = []
    {
        std::mt19937 rng(2);
        baftest::CTestBaf baf;
        CDibSurface& g = baf.AddGraphic(640, 480, 32);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                *reinterpret_cast<uint32_t*>(g.GetPixelAddress(x, y)) = PhotoPixel(x, y, rng);
        return SavedBytes(baf);
    }();
    return bytes;
}

const std::vector<uint8_t>& PhotoJpeg()
{
    static const std::vector<uint8_t> bytes = []
    {
        // Same formula as the archive's picture but another seed, so the two fixtures differ in
        // their noise.
        std::mt19937 rng(3);
        jpeg_compress_struct cinfo{};
        jpeg_error_mgr jerr{};
        // The error handler must be in place before jpeg_create_compress, which may already report
        // through it. The standard handler ends the process on a fatal error.
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        // A null buffer and size 0 make the library allocate and grow the output itself. Both
        // variables hold the final result only after jpeg_finish_compress, and the caller has to
        // free the buffer.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = 640;
        cinfo.image_height = 480;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; the quality comes after,
        // since the defaults would overwrite it.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 85, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPLE> row(640 * 3);
        while (cinfo.next_scanline < cinfo.image_height)
        {
            for (int x = 0; x < 640; ++x)
            {
                const uint32_t p = PhotoPixel(x, static_cast<int>(cinfo.next_scanline), rng);
                row[static_cast<std::size_t>(x * 3)] = static_cast<JSAMPLE>(p >> 16);
                row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<JSAMPLE>(p >> 8);
                row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<JSAMPLE>(p);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        // jpeg_destroy_compress leaves the output buffer alone, so it is still valid here and is
        // freed once copied.
        std::vector<uint8_t> out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }();
    return bytes;
}

void LoadArchive(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    long long pixels = 0;
    for (auto _ : state)
    {
        // A new object each round keeps anything loaded earlier from helping; its construction and
        // destruction are part of the measured time.
        CBaf baf;
        if (!baftest::LoadAll(baf, bytes))
        {
            state.SkipWithError("archive did not load");
            return;
        }
        // Reset each round so that the sum covers one archive, 12*120*128 = 184320 pixels for the
        // faces; it is multiplied by the iteration count after the loop.
        pixels = 0;
        for (int i = 0; i < baf.GetGraphicCount(); ++i)
            pixels += static_cast<long long>(baf.GetGraphic(i)->GetWidth()) * baf.GetGraphic(i)->GetHeight();
        benchmark::DoNotOptimize(baf.GetGraphic(0)->GetBits());
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}

void BM_BafLoadFaceArchive(benchmark::State& state) { LoadArchive(state, FaceArchive()); }
BENCHMARK(BM_BafLoadFaceArchive)->Unit(benchmark::kMillisecond);

void BM_BafLoadColourPicture(benchmark::State& state) { LoadArchive(state, PhotoArchive()); }
BENCHMARK(BM_BafLoadColourPicture)->Unit(benchmark::kMillisecond);

void BM_JpegOwnDecoder(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PhotoJpeg();
    // Kept across rounds, as in the library benchmark, while the decoder itself is made anew each
    // time.
    CDibSurface surface;
    for (auto _ : state)
    {
        CJpeg jpeg;
        if (!jpeg.Load(bytes.data(), static_cast<int>(bytes.size()), &surface))
        {
            state.SkipWithError("stream did not decode");
            return;
        }
        benchmark::DoNotOptimize(surface.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_JpegOwnDecoder)->Unit(benchmark::kMillisecond);

// The library as the file loader uses it (default settings), writing the
// same 32-bit surface.
void BM_JpegLibrary(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PhotoJpeg();
    CDibSurface surface;
    std::vector<JSAMPLE> row(640 * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr jerr{};
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        // Has to stand between jpeg_read_header, which picks a default output format, and
        // jpeg_start_decompress, which fixes it.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        // The output size is known only once decompression has started.
        surface.CreateSection(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 32,
                              0, nullptr);
        while (cinfo.output_scanline < cinfo.output_height)
        {
            // Taken before the read, because jpeg_read_scanlines advances output_scanline.
            const int y = static_cast<int>(cinfo.output_scanline);
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&cinfo, rows, 1);
            auto* out = reinterpret_cast<uint32_t*>(surface.GetPixelAddress(0, y));
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
                out[x] = static_cast<uint32_t>(row[x * 3]) << 16 |
                         static_cast<uint32_t>(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(surface.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_JpegLibrary)->Unit(benchmark::kMillisecond);

void BM_PackFace(benchmark::State& state)
{
    std::mt19937 rng(4);
    CDibSurface face;
    face.CreateSection(120, 128, 8, 0, nullptr);
    DrawFace(face, rng, 0);
    std::vector<uint8_t> bytes(kFaceBytes);
    // Gathers the rows through GetPixelAddress into one block without gaps, so the surface's own
    // row layout does not matter. This fills 120*128 = 15360 bytes, which kFaceBytes must cover.
    for (int y = 0; y < 128; ++y)
        std::memcpy(bytes.data() + y * 120, face.GetPixelAddress(0, y), 120);
    // The call with a null destination serves to learn the packed size, which becomes the length
    // of the buffer the timed calls write to.
    std::vector<uint8_t> packed(PackFaceBits(nullptr, bytes.data(), kFaceBytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(PackFaceBits(packed.data(), bytes.data(), kFaceBytes));
    state.SetItemsProcessed(state.iterations() * kFaceBytes);
    state.counters["packed"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_PackFace)->Unit(benchmark::kMicrosecond);

void BM_UnpackFace(benchmark::State& state)
{
    // Same seed and variant as in BM_PackFace, so this unpacks the very face that the other
    // benchmark packs.
    std::mt19937 rng(4);
    CDibSurface face;
    face.CreateSection(120, 128, 8, 0, nullptr);
    DrawFace(face, rng, 0);
    std::vector<uint8_t> bytes(kFaceBytes);
    for (int y = 0; y < 128; ++y)
        std::memcpy(bytes.data() + y * 120, face.GetPixelAddress(0, y), 120);
    std::vector<uint8_t> packed(PackFaceBits(nullptr, bytes.data(), kFaceBytes));
    // Must run before the loop, which writes its output over the source bytes.
    PackFaceBits(packed.data(), bytes.data(), kFaceBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            UnpackFaceBits(bytes.data(), kFaceBytes, packed.data(), static_cast<int>(packed.size())));
    // Counts unpacked bytes, so the rate compares directly with the packing figure.
    state.SetItemsProcessed(state.iterations() * kFaceBytes);
}
BENCHMARK(BM_UnpackFace)->Unit(benchmark::kMicrosecond);
} // namespace
