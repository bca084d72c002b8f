/*
 * Saves archives built in memory and checks the result in two ways: loaded again and compared
 * field by field, or taken apart as raw bytes. A CTestBaf is filled with graphics and animations
 * and written by SaveFile; then LoadAllFile reads it into a second archive, or Read fetches the
 * bytes and Streams splits them. Failed saves must say where they failed and leave the file on
 * disk as it was. The random pictures come from fixed seeds, so a failure can be repeated.
 */
#include "picture/Baf.h"
#include "platform/SafeFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

#include "tests/picture/BafTestUtil.h"

using namespace baftest;
namespace fs = std::filesystem;

namespace
{
class BafSave : public testing::Test
{
protected:
    BafSave()
    {
        // The process id keeps test processes that run side by side apart. Within one process each
        // test starts with a new folder, since the destructor removes the last one.
        folder = fs::temp_directory_path() / ("baf_save_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    ~BafSave() override { fs::remove_all(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }
    std::vector<uint8_t> Read(const std::string& path) const
    {
        std::vector<uint8_t> data;
        platform::ReadFileContents(path, 1 << 26, data);
        return data;
    }

    fs::path folder;
};

// The fields run blue, green, red, reserved. Only blue depends on seed, and that is enough to make
// two tables differ, so that a graphic needs a palette of its own.
std::vector<RgbQuad> Table(int seed)
{
    std::vector<RgbQuad> t(256);
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] = RgbQuad{static_cast<uint8_t>(i + seed), static_cast<uint8_t>(i * 5),
                                                 static_cast<uint8_t>(255 - i), 0};
    return t;
}

void FillRandom(CDibSurface& s, std::mt19937& rng, int distinct = 0)
{
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
        {
            uint8_t* p = s.GetPixelAddress(x, y);
            uint32_t v = rng();
            // Copying one small value into all four bytes leaves few different pixels, so
            // sequences repeat and LZW builds long entries. With 0 the noise stays as it is.
            if (distinct)
                v = (v % static_cast<uint32_t>(distinct)) * 0x01010101u;
            // Bits that a loaded picture does not keep are masked off: the top bit of a 16-bit
            // pixel and the top byte of a 32-bit one.
            if (s.GetBitCount() == 8)
                *p = static_cast<uint8_t>(v);
            else if (s.GetBitCount() == 16)
                *reinterpret_cast<uint16_t*>(p) = static_cast<uint16_t>(v & 0x7FFF);
            else
                *reinterpret_cast<uint32_t*>(p) = v & 0xFFFFFF;
        }
}

// Mismatches are counted, so a wrong picture gives one failure and not one for each pixel. A
// failing ASSERT leaves only this helper, and the calling test goes on.
void ExpectSamePixels(const CDibSurface& a, const CDibSurface& b)
{
    ASSERT_EQ(a.GetBitCount(), b.GetBitCount());
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    int wrong = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            wrong += a.GetPixel(x, y) != b.GetPixel(x, y);
    EXPECT_EQ(wrong, 0);
}

// The code bytes of the LZW streams of a record's payload, one vector per stream.
std::vector<std::vector<uint8_t>> Streams(const std::vector<uint8_t>& payload, int count)
{
    std::vector<std::vector<uint8_t>> out;
    std::size_t pos = 0;
    for (int s = 0; s < count; ++s)
    {
        std::vector<uint8_t> data;
        for (;;)
        {
            // The length byte comes before its data; 255 means that another sub-block follows, and
            // a smaller number ends the stream. Leaving the length bytes out lets codes run on
            // across sub-blocks. at() throws if the payload ends before a length byte.
            const int n = payload.at(pos);
            data.insert(data.end(), payload.begin() + static_cast<long>(pos) + 1,
                        payload.begin() + static_cast<long>(pos) + 1 + n);
            pos += 1 + static_cast<std::size_t>(n);
            if (n < 255)
                break;
        }
        out.push_back(data);
    }
    return out;
}
} // namespace

TEST_F(BafSave, RoundTripOfEveryPixelFormAndTheAnimations)
{
    std::mt19937 rng(21);
    CTestBaf baf;
    FillRandom(baf.AddGraphic(37, 23, 8, Table(0)), rng);   // the archive palette
    FillRandom(baf.AddGraphic(16, 9, 8, Table(0)), rng, 3); // same palette, no local one
    FillRandom(baf.AddGraphic(12, 40, 8, Table(99)), rng);  // a local palette
    FillRandom(baf.AddGraphic(33, 17, 16), rng);
    FillRandom(baf.AddGraphic(29, 31, 32), rng);
    FillRandom(baf.AddGraphic(120, 128, 8, Table(0)), rng, 5); // a face-sized picture
    baf.SetTransparent(DibRgb(0, 5, 255));

    CBafAnimation& talk = baf.AddAnimationSet("口パク（普通）", kBafAlignCenterX | kBafAlignBottom);
    CTestBaf::AddFrame(talk,
                       {0, 120, kBafFrameTransparency | kBafFrameSize | (40u << 16), 25, 74, 46, -7, 3});
    CTestBaf::AddFrame(talk, {1, 80, kBafBackdropFull, 0, 16, 9, 5, -5});
    CTestBaf::AddFrame(talk, {2, 6000, 0, 0, 12, 40, 0, 0});
    // The position uses both ends of the signed 16-bit range, so a wrong sign or width in the
    // stored fields shows.
    CTestBaf::AddFrame(talk, {3, 1, kBafBackdropFull, 0, 33, 17, 32767, -32768});
    talk.AddLoop(1, 2, 3, false);
    talk.AddLoop(3, 3, 0, true);
    CBafAnimation& blink = baf.AddAnimationSet("blink");
    CTestBaf::AddFrame(blink, {4, 10, 0, 0, 29, 31, 0, 0});
    baf.AddAnimationSet("no frames");

    const std::string path = Path("round.baf");
    ASSERT_TRUE(baf.SaveFile(path)) << baf.m_Error.m_strFunction;
    EXPECT_EQ(std::string(baf.GetHeader().szVersion, 4), "1.03");
    EXPECT_EQ(baf.GetHeader().nVersion, 0);

    CBaf loaded;
    ASSERT_TRUE(LoadAllFile(loaded, path)) << loaded.m_Error.m_strFunction << " " << loaded.m_Error.m_nCode;
    ASSERT_EQ(loaded.GetGraphicCount(), baf.GetGraphicCount());
    for (int i = 0; i < baf.GetGraphicCount(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectSamePixels(*baf.GetGraphic(i), *loaded.GetGraphic(i));
        if (baf.GetGraphic(i)->GetBitCount() == 8)
        {
            for (int c = 0; c < 256; ++c)
                ASSERT_EQ(baf.GetGraphic(i)->GetColors()[c], loaded.GetGraphic(i)->GetColors()[c]);
        }
    }
    EXPECT_TRUE(loaded.m_bTransparent);
    EXPECT_EQ(loaded.m_crTransparent, DibRgb(0, 5, 255));

    ASSERT_EQ(loaded.GetAnimationCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const CBafAnimation& a = *baf.GetAnimation(i);
        const CBafAnimation& b = *loaded.GetAnimation(i);
        SCOPED_TRACE(a.GetName());
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetFlags(), b.GetFlags());
        ASSERT_EQ(a.GetFrameCount(), b.GetFrameCount());
        for (int f = 0; f < a.GetFrameCount(); ++f)
        {
            const CBafFrame& x = *a.GetFrame(f);
            const CBafFrame& y = *b.GetFrame(f);
            EXPECT_EQ(x.m_nGraphic, y.m_nGraphic);
            EXPECT_EQ(x.m_nDuration, y.m_nDuration);
            EXPECT_EQ(x.m_dwFlags, y.m_dwFlags); // loop marks and backdrop level included
            EXPECT_EQ(x.m_nTransparency, y.m_nTransparency);
            EXPECT_EQ(x.m_nWidth, y.m_nWidth);
            EXPECT_EQ(x.m_nHeight, y.m_nHeight);
            EXPECT_EQ(x.m_nX, y.m_nX);
            EXPECT_EQ(x.m_nY, y.m_nY);
            // The pointers lead into two different archives and cannot be equal, so only the
            // presence of a loop is compared.
            EXPECT_EQ(x.m_pLoop != nullptr, y.m_pLoop != nullptr);
        }
        ASSERT_EQ(a.GetLoopCount(), b.GetLoopCount());
        for (int l = 0; l < a.GetLoopCount(); ++l)
        {
            EXPECT_EQ(a.GetLoop(l)->bFirst, b.GetLoop(l)->bFirst);
            EXPECT_EQ(a.GetLoop(l)->bLast, b.GetLoop(l)->bLast);
            EXPECT_EQ(a.GetLoop(l)->bCount, b.GetLoop(l)->bCount);
            EXPECT_EQ(a.GetLoop(l)->bEndless, b.GetLoop(l)->bEndless);
        }
    }

    // Loaded and saved again, as when a character is copied: the same bytes.
    const std::string again = Path("again.baf");
    ASSERT_TRUE(loaded.SaveFile(again));
    // Equal bytes mean that the load kept everything the writer needs and that saving depends on
    // the content alone.
    EXPECT_EQ(Read(path), Read(again));
}

TEST_F(BafSave, RecordLayout)
{
    CTestBaf baf;
    // This reference is written through after three more graphics were added, so AddGraphic must
    // leave earlier graphics where they are.
    CDibSurface& first = baf.AddGraphic(2, 2, 8, Table(0));
    baf.AddGraphic(2, 2, 8, Table(0));
    baf.AddGraphic(2, 2, 8, Table(1));
    CDibSurface& deep = baf.AddGraphic(1, 1, 16);
    *reinterpret_cast<uint16_t*>(deep.GetPixelAddress(0, 0)) = static_cast<uint16_t>(1 << 10 | 2 << 5 | 3);
    first.GetPixelAddress(0, 0)[0] = 9;
    const std::string path = Path("layout.baf");
    ASSERT_TRUE(baf.SaveFile(path));
    const std::vector<uint8_t> bytes = Read(path);

    // No animations: kind 'G' and no animation count byte; the archive palette
    // is the first 8-bit graphic's table.
    ASSERT_GE(bytes.size(), 13u + 768u);
    // The head has 8 bytes of magic and version, 4 of flags and 1 for the graphic count, 13 in
    // all. The palette follows with 256 × 3 bytes, red first.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "BAFG1.03");
    EXPECT_EQ(bytes[11], 0x80);
    EXPECT_EQ(bytes[12], 4);
    EXPECT_EQ(bytes[13 + 3 * 7], 255 - 7); // red of entry 7

    platform::CByteReader r(bytes.data() + 13 + 768, bytes.size() - 13 - 768);
    uint32_t sizes[4];
    uint8_t infos[4];
    std::vector<uint8_t> payloads[4];
    for (int i = 0; i < 4; ++i)
    {
        // The stored size is one more than the record really takes: 9 bytes for size, width,
        // height and info, then palette and payload, plus 1. The payload is therefore size - 10 -
        // palette, and the check for 0 remaining bytes confirms it.
        sizes[i] = r.U32();
        r.U16();
        r.U16();
        infos[i] = r.U8();
        const std::size_t palette = (infos[i] & kBafInfoPalette) ? 768 : 0;
        r.Skip(palette);
        const std::span<const uint8_t> p = r.Take(sizes[i] - 10 - palette);
        payloads[i].assign(p.begin(), p.end());
    }
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
    // The low bits of the info byte hold the depth less one, so 7 stands for 8 bits and 15 for 16
    // bits.
    EXPECT_EQ(infos[0], 7 | kBafInfoLzw);
    EXPECT_EQ(infos[1], 7 | kBafInfoLzw);
    EXPECT_EQ(infos[2], 7 | kBafInfoLzw | kBafInfoPalette); // another palette travels with its graphic
    // Neither picture was drawn on after its creation, so their streams are equally long and the
    // 256 × 3 palette bytes are the whole difference.
    EXPECT_EQ(sizes[2], sizes[1] + 768);
    EXPECT_EQ(infos[3], 15 | kBafInfoLzw);

    // A 16-bit graphic: three streams of 6-bit codes, clear 32, the value, end 33.
    const std::vector<std::vector<uint8_t>> streams = Streams(payloads[3], 3);
    const uint32_t channel[3] = {1, 2, 3};
    for (int s = 0; s < 3; ++s)
    {
        // Codes are packed from the lowest bit up. For the value 1 that is 32 + (1 << 6) + (33 <<
        // 12) = 0x21060, stored as the bytes 60 10 02. Three codes of 6 bits need 18 bits and so
        // three bytes.
        const uint32_t bits = 32 | channel[s] << 6 | 33u << 12;
        EXPECT_EQ(streams[static_cast<std::size_t>(s)],
                  (std::vector<uint8_t>{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                        static_cast<uint8_t>(bits >> 16)}));
    }
}

TEST_F(BafSave, FullCodeTableStartsAgainWithAClearAtTwelveBits)
{
    std::mt19937 rng(4);
    CTestBaf baf;
    // 97 × 83 gives 8051 random values per channel, while 3838 new entries, 258 to 4095, fill the
    // code table.
    CDibSurface& g = baf.AddGraphic(97, 83, 32);
    FillRandom(g, rng);
    const std::string path = Path("big.baf");
    ASSERT_TRUE(baf.SaveFile(path));
    const std::vector<uint8_t> bytes = Read(path);
    // With one 32-bit graphic and no palette, the payload starts right after the 13-byte head and
    // the 9 bytes that open the record. Red is the first of its streams.
    const std::vector<uint8_t> payload(bytes.begin() + 13 + 9, bytes.end());
    const std::vector<uint8_t> red = Streams(payload, 1)[0];

    // Walk the codes of the red stream with the growing width, counting clears at 12 bits.
    int width = 9;
    int next = 258;
    bool first = true;
    int clearsAt12 = 0;
    std::size_t bit = 0;
    for (;;)
    {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            code |= ((red.at(bit / 8) >> (bit % 8)) & 1) << i;
        if (code == 256)
        {
            clearsAt12 += width == 12;
            width = 9;
            next = 258;
            first = true;
            continue;
        }
        if (code == 257)
            break;
        // The first code after a clear adds no entry, and each later one adds one until the table
        // is full. When the count reaches 1 << width the codes grow by a bit, so at 512 they go
        // from 9 to 10 bits. Growth stops at 12 bits and 4096 entries, and only a clear starts
        // over.
        if (!first && next < 4096 && ++next == (1 << width) && width < 12)
            ++width;
        first = false;
    }
    EXPECT_GE(clearsAt12, 1);

    CBaf loaded;
    ASSERT_TRUE(LoadAllFile(loaded, path));
    ExpectSamePixels(g, *loaded.GetGraphic(0));
}

TEST_F(BafSave, LongNamesAreCutBetweenCharacters)
{
    CTestBaf baf;
    // A stored name has room for 20 bytes of CP932, where a kana takes two. Eleven kana need 22
    // and lose the last one, and 26 letters lose six. 19 single bytes and a kana need 21, so the
    // kana goes as a whole and 19 bytes stay.
    baf.AddGraphic(1, 1, 32);
    CTestBaf::AddFrame(baf.AddAnimationSet("あいうえおかきくけこさ"), {0, 10, 0, 0, 1, 1, 0, 0});
    CTestBaf::AddFrame(baf.AddAnimationSet("abcdefghijklmnopqrstuvwxyz"), {0, 10, 0, 0, 1, 1, 0, 0});
    CTestBaf::AddFrame(baf.AddAnimationSet("a123456789012345678あ"), {0, 10, 0, 0, 1, 1, 0, 0});
    const std::string path = Path("names.baf");
    ASSERT_TRUE(baf.SaveFile(path));
    CBaf loaded;
    ASSERT_TRUE(LoadAllFile(loaded, path));
    EXPECT_EQ(loaded.GetAnimation(0)->GetName(), "あいうえおかきくけこ");
    EXPECT_EQ(loaded.GetAnimation(1)->GetName(), "abcdefghijklmnopqrst");
    EXPECT_EQ(loaded.GetAnimation(2)->GetName(), "a123456789012345678");
}

TEST_F(BafSave, FailedSaveLeavesTheOldFile)
{
    const std::string path = Path("keep.baf");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    ASSERT_TRUE(platform::ReplaceFileContents(path, old));

    CTestBaf baf;
    baf.AddGraphic(2, 2, 32);
    // An entry without a picture cannot be written, so the save fails although the graphic before
    // it is in order.
    baf.AddEmptyGraphic();
    EXPECT_FALSE(baf.SaveFile(path));
    EXPECT_EQ(baf.m_Error.m_nCode, kBafErrorWrite);
    EXPECT_EQ(baf.m_Error.m_strFunction, "CBaf::WriteData");
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(baf.GetGraphicCount(), 2); // the archive itself is untouched

    CTestBaf ok;
    ok.AddGraphic(2, 2, 32);
    // The folder "missing" is not created, so the save already fails at opening, with a different
    // code from the failed write above.
    const std::string nowhere = (folder / "missing" / "x.baf").string();
    EXPECT_FALSE(ok.SaveFile(nowhere));
    EXPECT_EQ(ok.m_Error.m_nCode, kBafErrorOpen);
    EXPECT_EQ(ok.m_Error.m_strItem, "CreateFile");
    EXPECT_EQ(ok.m_Error.m_strText, nowhere);

    // Nothing but the old file is left in the folder.
    int files = 0;
    // Both failed saves could have left a partly written file behind; the one file expected is
    // keep.baf.
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}
