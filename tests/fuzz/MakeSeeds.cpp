// Writes a small seed corpus for the fuzz targets: valid archives of both
// forms and every depth, JPEG streams of the usual samplings, packed faces and
// BMP files of each depth.

#include "picture/Baf.h"
#include "picture/DibSurface.h"
#include "picture/FacePack.h"
#include "platform/ByteIO.h"
#include "platform/SafeFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>

#include "tests/picture/BafTestUtil.h"

namespace fs = std::filesystem;
using namespace baftest;

namespace
{
void Write(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    if (!platform::ReplaceFileContents(path, bytes))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::vector<uint8_t> Jpeg(int width, int height, int components, int h, int v, int restart)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    cinfo.restart_interval = static_cast<unsigned>(restart);
    if (components == 3)
    {
        cinfo.comp_info[0].h_samp_factor = h;
        cinfo.comp_info[0].v_samp_factor = v;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width * components));
    while (cinfo.next_scanline < cinfo.image_height)
    {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>(i * 7 + cinfo.next_scanline * 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> OldArchive(bool animations, uint8_t type)
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    w.Bytes(animations ? "A001" : "G001", 4);
    for (int i = 0; i < 236; ++i)
    {
        w.U8(static_cast<uint8_t>(i));
        w.U8(static_cast<uint8_t>(i == 5 ? 255 : 2 * i));
        w.U8(static_cast<uint8_t>(i == 5 ? 0 : 255 - i));
    }
    w.U8(2);
    if (animations)
        w.U8(1);
    const std::vector<uint8_t> raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> code = {0x00, 0x00, 9, 8, 7, 0x00, 0x00, 0x03, 4,
                                       0x00, 0x00, 5, 6, 7, 8,    9,    10};
    for (int g = 0; g < 2; ++g)
    {
        w.U32(4);
        w.U32(3);
        w.U8(g == 0 ? 0 : type);
        w.U32(static_cast<uint32_t>(g == 0 ? raw.size() : code.size()));
        w.U32(0);
    }
    if (animations)
    {
        w.U32(2);
        w.FixedString("tsumo_0", 8);
        w.U8(1);
        for (int f = 0; f < 2; ++f)
        {
            w.U8(static_cast<uint8_t>(f));
            w.U32(120);
            w.I32(-f);
            w.I32(f);
        }
    }
    w.Bytes(raw.data(), raw.size());
    w.Bytes(code.data(), code.size());
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* kind : {"baf", "old", "jpeg", "face", "bmp"})
        fs::create_directories(root / kind);
    std::mt19937 rng(1);

    // Archives written by the program itself, of every surface depth.
    CTestBaf saved;
    std::vector<RgbQuad> table(256);
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] =
            RgbQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
    for (int bits : {8, 16, 32})
    {
        CBafGraphic& g = saved.AddGraphic(9, 7, bits, table);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9 * bits / 8; ++x)
                g.GetPixelAddress(0, y)[x] = static_cast<uint8_t>(rng() % 5 * 40);
    }
    saved.SetTransparent(DibRgb(0, 255, 0));
    CBafAnimation& a = saved.AddAnimationSet("talk", kBafAlignCenterX);
    CTestBaf::AddFrame(a, {0, 100, kBafFrameSize | kBafBackdropFull, 0, 18, 14, -3, 2});
    CTestBaf::AddFrame(a, {1, 50, kBafFrameTransparency | (40u << 16), 30, 9, 7, 0, 0});
    CTestBaf::AddFrame(a, {2, 70, 0, 0, 9, 7, 4, 4});
    a.AddLoop(1, 2, 2, false);
    saved.SaveFile((root / "baf" / "saved.baf").string());

    // Archives of the older versions, low depths, local palettes and JPEG payloads.
    for (const char* version : {"1.01", "1.02"})
    {
        CArchiveBuilder b('A', version);
        b.Flags(kBafFlagTransparent | 0xFF00)
            .LzwGraphic(5, 3, 4, RandomPixels(rng, 15, 4), std::vector<Rgb>(16));
        b.LzwGraphic(6, 2, 1, RandomPixels(rng, 12, 1));
        b.LzwGraphic(3, 3, 24, RandomPixels(rng, 9, 24));
        b.Animation({"blink", 0, {{0, 40}, {1, 40, kBafFrameSize, 0, 12, 4}}, {{0, 1, 0, 1}}});
        Write(root / "baf" / (std::string("v") + version + ".baf"), b.Build());
    }
    CArchiveBuilder jpegArchive('G');
    jpegArchive.JpegGraphic(16, 16, Jpeg(16, 16, 3, 2, 2, 0));
    Write(root / "baf" / "jpeg.baf", jpegArchive.Build());

    Write(root / "old" / "anim.bin",
          []
          {
              std::vector<uint8_t> v = OldArchive(true, 5);
              v.erase(v.begin(), v.begin() + 3); // the fuzz target puts back the magic from the first byte
              v[0] = 1;
              return v;
          }());
    for (uint8_t type = 1; type <= 6; ++type)
    {
        std::vector<uint8_t> v = OldArchive(false, type);
        v.erase(v.begin(), v.begin() + 3);
        v[0] = 0;
        Write(root / "old" / ("type" + std::to_string(type) + ".bin"), v);
    }

    Write(root / "jpeg" / "grey.jpg", Jpeg(21, 13, 1, 1, 1, 0));
    Write(root / "jpeg" / "444.jpg", Jpeg(16, 8, 3, 1, 1, 0));
    Write(root / "jpeg" / "420.jpg", Jpeg(17, 9, 3, 2, 2, 0));
    Write(root / "jpeg" / "422-restart.jpg", Jpeg(33, 16, 3, 2, 1, 1));

    std::vector<uint8_t> face(kFaceBytes);
    for (int i = 0; i < kFaceBytes; ++i)
        face[static_cast<std::size_t>(i)] =
            static_cast<uint8_t>((i / 120) / 20 * 3 + (rng() % 40 == 0 ? rng() % 9 : 0));
    std::vector<uint8_t> packed(PackFaceBits(nullptr, face.data(), kFaceBytes));
    PackFaceBits(packed.data(), face.data(), kFaceBytes);
    Write(root / "face" / "face.bin", packed);
    const std::vector<uint8_t> small = {1, 2, 5, 5, 5, 7, 8, 9, 3, 4, 4, 4, 4, 4, 1, 2, 1, 2, 1, 2, 1, 2};
    packed.assign(PackFaceBits(nullptr, small.data(), static_cast<int>(small.size())), 0);
    PackFaceBits(packed.data(), small.data(), static_cast<int>(small.size()));
    Write(root / "face" / "small.bin", packed);

    for (int bits : {8, 16, 32})
    {
        CDibSurface s;
        s.CreateSection(7, 5, bits, 16, table.data());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7 * bits / 8; ++x)
                s.GetPixelAddress(0, y)[x] = static_cast<uint8_t>(x * 17 + y);
        const fs::path path = root / "bmp" / ("depth" + std::to_string(bits) + ".bmp");
        s.SaveFile(path.c_str(), 1);
    }
    return 0;
}
