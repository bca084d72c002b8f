/*
 * Checks the conversions between the stored CDisplaySettings and the values shown on a settings
 * page. ReadValues turns settings into PageValues, the page's actions change those, and
 * WriteValues gives back new settings, using the colours seen at opening to tell which sliders
 * moved. The other tests cover the title bar box, whose forced state puts the user's choice aside,
 * and the naming of background pictures.
 */
#include "records/DisplayPageValues.h"

#include <gtest/gtest.h>

TEST(DisplayPageValues, SlidersHoldFiveBitsOfEachComponent)
{
    struct Case
    {
        int slider, component;
    };
    // The component is eight times the slider plus a quarter of it, rounded down: 16 gives 128 + 4
    // = 132 and 31 gives 248 + 7 = 255, so the ends of both scales meet.
    const Case cases[] = {{0, 0}, {1, 8}, {16, 132}, {31, 255}, {10, 82}};
    for (const Case& c : cases)
        EXPECT_EQ(displaypage::ComponentFromSlider(c.slider), c.component) << c.slider;
    // Going back drops the low three bits: 83 becomes 10, and 10 would come back as 82. Writing
    // every slider would therefore shift colours nobody touched.
    EXPECT_EQ(displaypage::SliderFromComponent(83), 10);
    EXPECT_EQ(displaypage::SliderFromComponent(255), 31);

    // Opening and closing the page keeps 83, 65, 58; a moved slider is written.
    CDisplaySettings stored;
    displaypage::PageValues v = displaypage::ReadValues(stored, 3);
    // Must be copied before a slider moves, since WriteValues compares against it.
    const std::array<int, 3> opened = v.colour;
    CDisplaySettings written = displaypage::WriteValues(stored, v, opened);
    EXPECT_EQ(written.WCR, 83);
    EXPECT_EQ(written.WCG, 65);
    EXPECT_EQ(written.WCB, 58);
    // The third slider stays where it was opened. Recomputed from its slider, 58 would turn into
    // 57, so the expected 58 shows that the stored value is kept.
    v.colour = {31, 16, opened[2]};
    written = displaypage::WriteValues(stored, v, opened);
    EXPECT_EQ(written.WCR, 255);
    EXPECT_EQ(written.WCG, 132);
    EXPECT_EQ(written.WCB, 58);
}

TEST(DisplayPageValues, FaceSizeFollowsTheTableSize)
{
    CDisplaySettings stored;
    displaypage::PageValues v = displaypage::ReadValues(stored, 3);
    EXPECT_EQ(v.shownFaceSize, 100);
    v.shownFaceSize = 90;
    // Switching puts the shown 90 aside for the table size being left and shows the one held for
    // the new size, so going back to 0 brings 90 again.
    displaypage::SwitchTableSize(v, 2);
    EXPECT_EQ(v.shownFaceSize, 60);
    displaypage::SwitchTableSize(v, 0);
    EXPECT_EQ(v.shownFaceSize, 90);
    // This 110 was never put aside by a switch. WriteValues has to take the size in view for the
    // current table as well as the one held for the other.
    v.shownFaceSize = 110;
    const CDisplaySettings written = displaypage::WriteValues(stored, v, v.colour);
    EXPECT_EQ(written.StretchL, 110);
    EXPECT_EQ(written.StretchS, 60);
}

TEST(DisplayPageValues, DesignsInUse)
{
    struct Case
    {
        int32_t multiple;
        std::vector<int32_t> stored;
        int designCount;
        std::vector<int32_t> shown;
        const char* why;
    };
    // An unusable list is replaced as a whole by design 0; it is not trimmed to its valid part.
    // With three designs the valid numbers are 0 to 2.
    const Case cases[] = {
        {1, {0, 2}, 3, {0, 2}, "several designs kept"},
        {0, {2, 1}, 3, {2}, "a single design keeps the first"},
        {1, {0, 1, 2, 3}, 3, {0}, "more than the picture offers"},
        {1, {}, 3, {0}, "nothing stored"},
        {1, {7}, 3, {0}, "a design the picture does not offer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CDisplaySettings stored;
        stored.PBMul = c.multiple;
        stored.PBList = c.stored;
        EXPECT_EQ(displaypage::ReadValues(stored, c.designCount).designs, c.shown);
    }
    // Here the input is one mark per design and the result the marked positions. With no mark set,
    // design 0 is used, so the list is never empty.
    EXPECT_EQ(displaypage::DesignsInUse({0, 0, 0}), (std::vector<int32_t>{0}));
    EXPECT_EQ(displaypage::DesignsInUse({0, 1, 1}), (std::vector<int32_t>{1, 2}));
}

TEST(DisplayPageValues, TitleBarIsForcedOnTheSmallestScreenWithTheSmallTable)
{
    displaypage::TitleBarState s;
    s.checked = false;
    s.saved = false;
    displaypage::UpdateTitleBar(s, 640, 480, 2);
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(s.checked);
    // Still forced: the user's choice stays aside.
    displaypage::UpdateTitleBar(s, 640, 480, 2);
    // Saving again while forced would store the forced tick as the user's choice, and the box
    // would stay ticked once released.
    EXPECT_FALSE(s.saved);
    displaypage::UpdateTitleBar(s, 640, 480, 1);
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(s.checked);
    // Elsewhere the box keeps what the user set.
    s.checked = true;
    // The box was already free, so nothing may be restored: the old saved value is still false and
    // would wipe out the new tick.
    displaypage::UpdateTitleBar(s, 800, 600, 2);
    EXPECT_TRUE(s.enabled);
    EXPECT_TRUE(s.checked);
}

TEST(DisplayPageValues, BackgroundNames)
{
    struct Case
    {
        const char* name;
        bool listed, jpeg;
    };
    // The two answers are independent: whatever does not end in ".bmp" counts as JPEG, even
    // "notes.txt". In "dir.bmp/x" the ending belongs to the folder, not to the file.
    const Case cases[] = {
        {"Wall.JPG", true, true},   {"wall.bmp", true, false},  {"Wall.Jpe", true, true},
        {"Wall.jpeg", false, true}, {"notes.txt", false, true}, {"dir.bmp/x", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displaypage::IsBackgroundFile(c.name), c.listed);
        EXPECT_EQ(displaypage::IsJpegName(c.name), c.jpeg);
    }
    // A picture lying directly in one of these folders is stored by its bare name. One in a
    // subfolder keeps its full path, since the bare name would not find it again.
    const std::vector<std::string> folders = {"/home/u/BG/", "/usr/share/tilvar/BG/"};
    EXPECT_EQ(displaypage::StoredPictureName("/home/u/BG/a.jpg", folders), "a.jpg");
    EXPECT_EQ(displaypage::StoredPictureName("/usr/share/tilvar/BG/b.bmp", folders), "b.bmp");
    EXPECT_EQ(displaypage::StoredPictureName("/home/u/Pictures/c.jpg", folders), "/home/u/Pictures/c.jpg");
    EXPECT_EQ(displaypage::StoredPictureName("/home/u/BG/sub/d.jpg", folders), "/home/u/BG/sub/d.jpg");
    EXPECT_EQ(displaypage::NormalisedPath("C:\\pics\\e.jpg"), "C:/pics/e.jpg");
    EXPECT_TRUE(displaypage::HasFolder("C:\\pics\\e.jpg"));
    EXPECT_FALSE(displaypage::HasFolder("e.jpg"));
}
