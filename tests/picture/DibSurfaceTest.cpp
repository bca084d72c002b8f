/*
 * Checks how a CDibSurface comes to own a picture, how it lays out its pixels and how it gives the
 * picture up. A picture arrives through Create, CreateSection or Attach and leaves through Destroy
 * or ResetFields. Several tests plant a known pixel first and read it back after a failed or
 * ownership-moving call, which shows whether the old picture survived. GetError tells the kinds of
 * failure apart.
 */
#include "picture/DibSurface.h"

#include "picture/DibPicture.h"

#include <gtest/gtest.h>

#include "tests/picture/PictureTestUtil.h"

using namespace pictest;

TEST(DibSurface, PitchPadsRowsToFourBytes)
{
    struct Case
    {
        int width, bits, pitch;
    };
    // The pitch is the row's bytes rounded up to a multiple of 4: 3 pixels of 16 bits take 6 bytes
    // and get 8, while 7 of 32 bits take 28 and need no padding.
    const Case cases[] = {{1, 8, 4}, {5, 8, 8}, {3, 16, 8}, {2, 16, 4}, {1, 32, 4}, {7, 32, 28}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.bits));
        CDibSurface s;
        ASSERT_TRUE(s.CreateSection(c.width, 2, c.bits));
        EXPECT_EQ(s.GetPitch(), c.pitch);
        EXPECT_EQ(s.GetBitCount(), c.bits);
        EXPECT_TRUE(s.IsValid());
    }
}

TEST(DibSurface, BadSizeOrDepthFailsWithErrorSevenAndKeepsThePicture)
{
    CDibSurface s;
    ASSERT_TRUE(s.Create(4, 3, 16));
    // This pixel marks the original picture; reading it back after each refused call proves that
    // the bitmap was not replaced.
    SetPixel(s, 1, 1, 0x1234);
    struct Case
    {
        int width, height, bits;
    };
    for (const Case& c : {Case{0, 3, 16}, Case{4, -1, 16}, Case{4, 3, 24}, Case{4, 3, 4}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.height) + " " + std::to_string(c.bits));
        EXPECT_FALSE(s.Create(c.width, c.height, c.bits));
        EXPECT_EQ(s.GetError(), kDibErrorSize);
        EXPECT_TRUE(s.IsValid());
        EXPECT_EQ(s.GetWidth(), 4);
        EXPECT_EQ(s.GetPixel(1, 1), 0x1234);
    }
    // A picture larger than any section may be is refused as out of memory.
    EXPECT_FALSE(s.Create(60000, 60000, 32));
    // Size and depth are valid here taken one by one, so the error differs from that of the
    // malformed requests above.
    EXPECT_EQ(s.GetError(), kDibErrorMemory);
    EXPECT_EQ(s.GetPixel(1, 1), 0x1234);
}

TEST(DibSurface, EightBitSurfaceWithoutPaletteHasOneBlackEntry)
{
    CDibSurface s;
    ASSERT_TRUE(s.Create(2, 2, 8));
    ASSERT_EQ(s.GetColorCount(), 1);
    EXPECT_EQ(s.GetColors()[0], (RgbQuad{0, 0, 0, 0}));
    // The two tables differ in length: the surface counts one colour while the section's own table
    // has 256 entries.
    EXPECT_EQ(s.GetBitmap()->colors.size(), 256u);
    EXPECT_EQ(s.NearestColor(DibRgb(255, 255, 255)), 0);
    EXPECT_EQ(s.NearestColor(DibRgb(10, 200, 30)), 0);

    CDibPalette palette({{255, 0, 0, 0}, {0, 255, 0, 0}});
    ASSERT_TRUE(s.Create(2, 2, 8, &palette));
    ASSERT_EQ(s.GetColorCount(), 2);
    EXPECT_EQ(s.GetColors()[1], (RgbQuad{0, 255, 0, 0}));
    EXPECT_EQ(s.NearestColor(DibRgb(0, 200, 0)), 1);

    // 16- and 32-bit surfaces have no colour table.
    ASSERT_TRUE(s.Create(2, 2, 32, &palette));
    // The palette passed in is ignored at this depth, and with no table to search the result is -1
    // rather than an index.
    EXPECT_EQ(s.GetColorCount(), 0);
    EXPECT_EQ(s.NearestColor(DibRgb(0, 200, 0)), -1);
}

TEST(DibSurface, RowZeroIsTheTopRowStoredLastInMemory)
{
    CDibSurface s;
    ASSERT_TRUE(s.Create(3, 4, 32));
    SetPixel(s, 0, 0, 0xABCDEF);
    // Rows are stored bottom-up, so row 0 of 4 starts three pitches into the memory, and the last
    // pixel of row 3 lies at 2 * 4 = 8 bytes. Blue is the first byte of a pixel.
    const uint8_t* last = s.GetBits() + 3 * s.GetPitch();
    EXPECT_EQ(s.GetPixelAddress(0, 0), last);
    EXPECT_EQ(last[0], 0xEF);
    EXPECT_EQ(s.GetPixel(0, 0), 0xABCDEF);
    EXPECT_EQ(s.GetPixelAddress(2, 3), s.GetBits() + 8);
}

TEST(DibSurface, GetPixelOfAnEmptySurfaceOrOutsideIsMinusOne)
{
    CDibSurface s;
    // Pixel values are at most 24 bits wide, so -1 cannot be mistaken for one.
    EXPECT_EQ(s.GetPixel(0, 0), -1);
    EXPECT_EQ(s.GetBits(), nullptr);
    ASSERT_TRUE(s.Create(2, 2, 8));
    EXPECT_EQ(s.GetPixel(0, 0), 0);
    EXPECT_EQ(s.GetPixel(2, 0), -1);
    EXPECT_EQ(s.GetPixel(0, -1), -1);
}

TEST(DibSurface, AttachClearsTheUnusedPixelBits)
{
    struct Case
    {
        int bits;
        uint32_t stored, expected;
    };
    // A 555 pixel leaves bit 15 unused and a 32-bit pixel its top byte. Attach zeroes them, so
    // 0x8001 reads back as 0x0001 and stored pixels can be compared directly.
    for (const Case& c : {Case{16, 0xFFFF, 0x7FFF}, Case{16, 0x8001, 0x0001}, Case{32, 0xFF123456, 0x123456}})
    {
        SCOPED_TRACE(c.bits);
        BitmapInfoHeader h;
        h.biWidth = 3;
        h.biHeight = 2;
        h.biBitCount = static_cast<uint16_t>(c.bits);
        h.biCompression = kBiBitfields;
        DibSectionFailure failure;
        auto section = CreateDibSection(h, nullptr, 0, nullptr, failure);
        ASSERT_TRUE(section);
        // The whole pixel memory is filled, row padding included; the bound stops before a partial
        // pixel at the end. The copy takes the low bytes of the value, which relies on
        // little-endian order.
        for (std::size_t i = 0; i + c.bits / 8 <= section->bitsSize; i += c.bits / 8)
            std::memcpy(section->bits.get() + i, &c.stored, static_cast<std::size_t>(c.bits / 8));
        CDibSurface s;
        ASSERT_TRUE(s.Attach(std::move(section), 0, nullptr));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(static_cast<uint32_t>(s.GetPixel(x, y)), c.expected);
    }
}

TEST(DibSurface, AttachRefusesMissingOrUnusableSections)
{
    CDibSurface s;
    ASSERT_TRUE(s.Create(2, 2, 16));
    // A null section is refused before the current picture is touched.
    EXPECT_FALSE(s.Attach(nullptr, 0, nullptr));
    EXPECT_EQ(s.GetError(), kDibErrorSize);
    EXPECT_TRUE(s.IsValid()); // nothing else changes

    BitmapInfoHeader h;
    h.biWidth = 4;
    h.biHeight = 4;
    h.biBitCount = 4;
    DibSectionFailure failure;
    auto fourBit = CreateDibSection(h, nullptr, 16, nullptr, failure);
    ASSERT_TRUE(fourBit);
    // Unlike the null case, a section of an unsupported depth costs the surface its old picture as
    // well.
    EXPECT_FALSE(s.Attach(std::move(fourBit), 16, nullptr));
    EXPECT_EQ(s.GetError(), kDibErrorSize);
    EXPECT_FALSE(s.IsValid());

    h.biBitCount = 8;
    auto cut = CreateDibSection(h, nullptr, 0, nullptr, failure);
    ASSERT_TRUE(cut);
    // Four rows of 4 bytes need 16, so half the memory is missing. That gives a different error
    // from a bad depth.
    cut->bitsSize = 8; // pixel memory shorter than its rows
    EXPECT_FALSE(s.Attach(std::move(cut), 0, nullptr));
    EXPECT_EQ(s.GetError(), kDibErrorGdi);
}

TEST(DibSurface, DestroyTwiceAndResetFieldsHandOver)
{
    auto picture = std::make_unique<CDibPicture>();
    ASSERT_TRUE(picture->Create(5, 5, 32));
    picture->Destroy();
    EXPECT_FALSE(picture->IsValid());
    // A second Destroy must do no harm, and neither must the destructor that runs afterwards on
    // the emptied object.
    picture->Destroy();
    picture.reset();

    CDibSurface a, b;
    ASSERT_TRUE(a.Create(3, 2, 16));
    SetPixel(a, 2, 1, 0x0ABC);
    // Ownership of the section passes to the caller and the surface is left empty, so the picture
    // has one owner at a time. The pixel value has bit 15 clear, so attaching it to another
    // surface does not alter it.
    auto section = a.ResetFields();
    ASSERT_TRUE(section);
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(a.GetBitmap(), nullptr);
    ASSERT_TRUE(b.Attach(std::move(section), 0, nullptr));
    EXPECT_EQ(b.GetPixel(2, 1), 0x0ABC);
}
