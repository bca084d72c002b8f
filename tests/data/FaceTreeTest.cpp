// The faces the build draws, read back through the program's picture readers.

#include "picture/AppPalette.h"
#include "picture/Baf.h"
#include "picture/DibSurface.h"
#include "picture/FacePack.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Every animation the face player asks for: rows 0-11 in three variants, rows 12-15 in one.
std::vector<std::string> RequiredAnimations()
{
    // The list comes to 40 names: 3 starts, 8 rows by 3 moods, 3 rows by 3 sizes and 4 endings.
    std::vector<std::string> names = {"半荘スタート０", "半荘スタート１", "半荘スタート２"};
    for (const char* row : {"目パチ", "チー", "ポン", "カン", "口パク", "リーチ", "オープン", "被リーチ"})
        for (const char* mood : {"（普通）", "（浮き）", "（沈み）"})
            names.push_back(std::string(row) + mood);
    for (const char* row : {"ツモアガリ", "ロンアガリ", "フリコミ"})
        for (const char* size : {"（通常）", "（満貫）", "（倍満）"})
            names.push_back(std::string(row) + size);
    for (const char* end : {"半荘トップ", "半荘浮き", "半荘沈み小", "半荘沈み大"})
        names.emplace_back(end);
    return names;
}

// The face header: lowest age, highest age, sex, each a decimal number on its own line.
bool ReadHeader(const fs::path& path, int& low, int& high, int& sex)
{
    std::ifstream in(path);
    // A missing file or a line that is not a number fails the chained read, and the range tests
    // are then skipped. Equal ages pass, as in 20 and 20.
    return static_cast<bool>(in >> low >> high >> sex) && low <= high && sex >= 0 && sex <= 2;
}

// Returns an empty string for a good face, otherwise the reason for the first check that failed.
// The checks build on each other, so their order matters.
std::string CheckFace(const fs::path& bmp)
{
    CDibSurface face;
    if (!face.LoadFile(bmp.string().c_str()))
        return "the picture does not load";
    // This has to come before any pixel is read: the copy below takes 120 bytes from each of 128
    // rows, which is right only at one byte a pixel.
    if (face.GetBitCount() != 8 || face.GetWidth() != 120 || face.GetHeight() != 128)
        return "not 8 bits, 120 x 128";
    std::vector<RgbQuad> table(256);
    face.GetColorTable(0, 256, table.data());
    const auto& app = CAppPalette::Colors();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].rgbRed != app[i].rgbRed || table[i].rgbGreen != app[i].rgbGreen ||
            table[i].rgbBlue != app[i].rgbBlue)
            return "not over the application palette";
    // The rows are gathered through GetPixelAddress, from y = 0 down, into one block of 120 * 128
    // = 15360 bytes, whatever their order in memory.
    std::vector<uint8_t> bits;
    for (int y = 0; y < 128; ++y)
        bits.insert(bits.end(), face.GetPixelAddress(0, y), face.GetPixelAddress(0, y) + 120);
    if (std::count(bits.begin(), bits.end(), static_cast<uint8_t>(CAppPalette::GreenKeyIndex())) == 0)
        return "no colour key round the face";
    // The face travels packed to the other players and must come back the same.
    const unsigned packed = PackFaceBits(nullptr, bits.data(), kFaceBytes);
    // A size of 0 counts as failure. The upper limit means that packing must save at least 3 of
    // the 15360 bytes.
    if (packed == 0 || packed > 15357)
        return std::string("packs to ") + std::to_string(packed) + " bytes";
    // The call with a null target only gave the size; this second one fills a buffer of just that
    // size. The comparison with bits also needs kFaceBytes to be 15360, since vectors of different
    // lengths are unequal.
    std::vector<uint8_t> buffer(packed), back(kFaceBytes);
    PackFaceBits(buffer.data(), bits.data(), kFaceBytes);
    if (UnpackFaceBits(back.data(), kFaceBytes, buffer.data(), static_cast<int>(packed)) != kFaceBytes ||
        back != bits)
        return "does not unpack to the same bytes";

    int low = 0, high = 0, sex = 0;
    fs::path fgf = bmp;
    // replace_extension changes the path it is called on, so the header and the archive each start
    // from their own copy of bmp.
    if (!ReadHeader(fgf.replace_extension(".FGF"), low, high, sex))
        return "the header does not parse";

    CBaf archive;
    fs::path baf = bmp;
    if (!archive.CreateSet(baf.replace_extension(".BAF").string(), true))
        return "the archive does not open";
    // Loading goes in steps: Create is called again until m_bLoading drops, and only then are the
    // animations looked up.
    while (archive.m_bLoading)
        if (!archive.Create())
            return "the archive does not load";
    for (const std::string& name : RequiredAnimations())
        if (!archive.FindAnimation(name))
            return std::string("the archive lacks ") + name;
    return {};
}

std::vector<fs::path> Faces(const char* folder)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(TV_CONTENT_DIR) / "UserData" / folder))
        if (e.path().extension() == ".BMP")
            out.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps failures in the same order from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(FaceTree, EveryFaceIsAPaletteFaceWithItsHeaderAndArchive)
{
    const auto computer = Faces("CFACE");
    const auto user = Faces("UFACE");
    // The fifteen built-in characters and the default character's face; the user faces from U01.
    EXPECT_EQ(computer.size(), 16u);
    EXPECT_TRUE(std::find(computer.begin(), computer.end(),
                          fs::path(TV_CONTENT_DIR) / "UserData" / "CFACE" / "TEST0.BMP") != computer.end());
    EXPECT_GE(user.size(), 2u);
    for (const auto* list : {&computer, &user})
        for (const fs::path& face : *list)
            EXPECT_EQ(CheckFace(face), "") << face;
}
