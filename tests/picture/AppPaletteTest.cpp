#include "picture/AppPalette.h"
#include "picture/DibSurface.h"

#include <gtest/gtest.h>

#include <set>

TEST(AppPalette, HoldsPureGreenAndTheStaticColoursInPlace)
{
    const auto& colours = CAppPalette::Colors();
    const int key = CAppPalette::GreenKeyIndex();
    EXPECT_EQ(colours[static_cast<std::size_t>(key)], (RgbQuad{0, 255, 0, 0}));

    // A palette built with the static colours in place changes no entry.
    CDibSurface surface;
    const CDibPalette palette = CAppPalette::MakePalette();
    ASSERT_TRUE(surface.Create(4, 4, 8, &palette));
    const std::unique_ptr<CDibPalette> withStatics = surface.CreatePalette(1);
    ASSERT_TRUE(withStatics);
    EXPECT_EQ(withStatics->ToColorTable(), std::vector<RgbQuad>(colours.begin(), colours.end()));
}

TEST(AppPalette, NearestFindsExactColoursAndTheClosestOtherwise)
{
    struct Case
    {
        uint8_t r, g, b;
        RgbQuad expected;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0, 0}},
        {255, 255, 255, {255, 255, 255, 0}},
        {204, 102, 51, {51, 102, 204, 0}},  // a cube colour
        {50, 100, 205, {204, 102, 51, 0}},  // near the same cube colour (blue first in RgbQuad)
        {16, 16, 16, {17, 17, 17, 0}},      // a grey between the cube's steps
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        EXPECT_EQ(CAppPalette::Colors()[static_cast<std::size_t>(CAppPalette::Nearest(c.r, c.g, c.b))], c.expected);
    }
}
