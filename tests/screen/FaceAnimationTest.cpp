/*
 * Checks how a face picks, times and draws its expressions, using small archives written on the
 * spot. A test adds named animation sets, then Open saves them and lets the face read the file
 * back, so sets have to be added before Open. Start binds the face to the target picture, and Step
 * advances it by a manual clock, so no test waits in real time. Pixels of the target tell which
 * frame was drawn.
 */
#include "screen/FaceAnimation.h"

#include "picture/DibPicture.h"
#include "platform/Clock.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/picture/BafTestUtil.h"

using namespace baftest;
namespace fs = std::filesystem;

namespace
{
// The transparent colour. RgbOf leaves the green byte at 0, so no graphic can match it.
constexpr uint32_t kGreen = 0x0000FF00;

// An archive of 8 x 8 graphics, each one flat colour (RGB555 words 1, 2, 3...),
// written with the archive writer and opened as a face.
class FaceArchive : public testing::Test
{
protected:
    FaceArchive()
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("face_anim_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        archive.SetTransparent(kGreen);
        for (int i = 0; i < 4; ++i)
        {
            // Graphic i gets colour i + 1, so a frame that names graphic 1 is recognised by
            // Word(2).
            CBafGraphic& g = archive.AddGraphic(8, 8, 16);
            g.FillRect(0, 0, 8, 8, RgbOf(i + 1), 10000);
        }
        target.Create(8, 8, 16);
    }
    ~FaceArchive() override { fs::remove_all(folder); }

    // Colour references whose RGB555 words differ by graphic.
    static uint32_t RgbOf(int i) { return static_cast<uint32_t>(i * 40) << 16; }
    // Gets the expected pixel by filling a 16-bit picture with the same colour, so it goes through
    // the same conversion as the graphics and no RGB555 value is written out here.
    int Word(int i) const
    {
        CDibPicture one;
        one.Create(1, 1, 16);
        one.FillRect(0, 0, 1, 1, RgbOf(i), 10000);
        return one.GetPixel(0, 0);
    }
    void Add(const std::string& name, std::vector<FrameSpec> frames)
    {
        CBafAnimation& a = archive.AddAnimationSet(name);
        // Each frame is taken by copy, because its size and flags are completed here; the tests
        // give only the graphic and the duration in milliseconds.
        for (FrameSpec f : frames)
        {
            f.width = f.height = 8;
            f.flags |= kBafBackdropFull;
            CTestBaf::AddFrame(a, f);
        }
    }
    bool Open()
    {
        const std::string path = (folder / "face.baf").string();
        return archive.SaveFile(path) && face.Open(path);
    }

    fs::path folder;
    CTestBaf archive;
    CFaceAnimation face;
    CDibPicture target;
};

TEST(FaceExpressionName, NamesRowsVariantsAndTheUnplayedStartVariants)
{
    const struct
    {
        int expression;
        int variant;
        const char* name;
    } rows[] = {
        {0, 0, "半荘スタート０"},
        {0, 9, "半荘スタート９"},
        {1, 2, "目パチ（沈み）"},
        {9, 1, "ツモアガリ（満貫）"},
        {12, 0, "半荘トップ"},
        {12, 1, ""},
        {1, 3, ""},
        {16, 0, ""},
        {-1, 0, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.expression << "/" << row.variant);
        // The name is appended to what the string holds, so an unknown expression or variant must
        // leave just the "x".
        std::string name = "x";
        GetFaceExpressionName(name, row.expression, row.variant);
        EXPECT_EQ(name, std::string("x") + row.name);
    }
}

TEST_F(FaceArchive, AnArchiveWithOnlyTheSinkingBlinkCountsOneVariant)
{
    Add("目パチ（沈み）", {{0, 100}});
    ASSERT_TRUE(Open());
    // The sinking blink is variant 2, so the count of 1 says nothing about which index is present.
    // Variant -1 asks for any of them.
    EXPECT_EQ(face.CountVariants(1), 1);
    EXPECT_TRUE(face.HasExpression(1, -1));
    EXPECT_FALSE(face.HasExpression(1, 0));
    EXPECT_TRUE(face.HasExpression(1, 2));
    EXPECT_EQ(face.CountVariants(2), 0);
    EXPECT_FALSE(face.Start(&target, 1, 0, false, nullptr));
    EXPECT_FALSE(face.Open((folder / "missing.baf").string()));
}

TEST_F(FaceArchive, BlinkPausesRunFromThreeToTwelveSecondsByTheClock)
{
    platform::CManualClock clock;
    // The pause follows the hundreds digit of the time: 5450 has 4, and 4 + 3 gives 7000 ms, for
    // which ScheduleBlink returns 7 * 25 = 175.
    for (const auto& [now, pause] :
         {std::pair{1000u, 3000u}, {1099u, 3000u}, {5450u, 7000u}, {1900u, 12000u}, {2999u, 12000u}})
    {
        clock.Set(now);
        EXPECT_EQ(face.ScheduleBlink(), static_cast<int>(pause / 1000 * 25));
        EXPECT_EQ(face.GetBlinkPause(), pause) << now;
    }
}

TEST_F(FaceArchive, ABlinkWaitsPlaysOnceAndWaitsAgain)
{
    // At 10000 the hundreds digit is 0, which gives the shortest pause, 3000 ms; hence the steps
    // of 2999 and 1 below.
    platform::CManualClock clock(10000);
    Add("目パチ（普通）", {{1, 50}, {2, 50}});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(face.Start(&target, 1, 0, false, nullptr));
    EXPECT_EQ(face.GetState(), CFaceAnimation::kBlinkStarted);
    bool redraw = false;
    face.Step(redraw, nullptr);
    EXPECT_TRUE(redraw);
    EXPECT_EQ(target.GetPixel(3, 3), Word(2));
    // Not yet due: nothing moves.
    clock.Advance(2999);
    EXPECT_EQ(face.Step(redraw, nullptr), CFaceAnimation::kBlinkWaiting);
    EXPECT_FALSE(redraw);
    clock.Advance(1);
    // The due step only begins the blink: the first frame is still shown, and the second follows
    // 50 ms later.
    EXPECT_EQ(face.Step(redraw, nullptr), 0);
    EXPECT_TRUE(face.IsPlaying());
    EXPECT_EQ(target.GetPixel(3, 3), Word(2));
    clock.Advance(50);
    face.Step(redraw, nullptr);
    EXPECT_EQ(target.GetPixel(3, 3), Word(3));
    // The blink ends and starts over with a new pause.
    clock.Advance(50);
    face.Step(redraw, nullptr);
    EXPECT_TRUE(redraw);
    EXPECT_EQ(face.GetState(), CFaceAnimation::kBlinkWaiting);
}

TEST_F(FaceArchive, BlinkHoldPostponesADueBlinkUntilCleared)
{
    platform::CManualClock clock(20000);
    Add("目パチ（普通）", {{1, 50}, {2, 50}});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(face.Start(&target, 1, 0, false, nullptr));
    bool redraw = false;
    face.Step(redraw, nullptr);
    face.SetBlinkHold(true);
    for (int i = 0; i < 3; ++i)
    {
        // 12000 ms is the longest pause, so a blink is due on each round whatever pause was
        // chosen, and only the hold keeps it back.
        clock.Advance(12000);
        EXPECT_GT(face.Step(redraw, nullptr), 0);
        EXPECT_EQ(face.GetState(), CFaceAnimation::kBlinkWaiting);
    }
    face.SetBlinkHold(false);
    clock.Advance(12000);
    face.Step(redraw, nullptr);
    EXPECT_TRUE(face.IsPlaying());
}

TEST_F(FaceArchive, AHeldExpressionStaysOnItsFirstFrame)
{
    platform::CManualClock clock(0);
    Add("リーチ（普通）", {{1, 50}, {2, 50}});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(face.Start(&target, 6, 0, true, nullptr));
    bool redraw = false;
    face.Step(redraw, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        // Four steps of 400 ms go far beyond the 100 ms of the animation, yet the picture stays on
        // graphic 1.
        clock.Advance(400);
        EXPECT_EQ(face.Step(redraw, nullptr), CFaceAnimation::kHolding);
        EXPECT_FALSE(redraw);
    }
    EXPECT_EQ(target.GetPixel(3, 3), Word(2));
    face.Stop();
    EXPECT_EQ(face.Step(redraw, nullptr), faceexpr::kNone);
}

TEST_F(FaceArchive, AnExpressionPlaysThroughOnceAndKeepsItsLastFrame)
{
    platform::CManualClock clock(0);
    Add("ポン（普通）", {{1, 50}, {3, 50}});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(face.Start(&target, 3, 0, false, nullptr));
    EXPECT_TRUE(face.IsPlaying());
    // Starts as true so that Step has to clear it.
    bool redraw = true;
    EXPECT_EQ(face.Step(redraw, nullptr), 0);
    EXPECT_FALSE(redraw) << "the clock stood still: nothing to compose";
    // 200 ms pass for an animation of 100 ms, so the last steps run after its end and must leave
    // graphic 3 in place.
    for (int i = 0; i < 4; ++i)
    {
        clock.Advance(50);
        face.Step(redraw, nullptr);
    }
    EXPECT_TRUE(face.IsIdle());
    EXPECT_EQ(target.GetPixel(0, 0), Word(4));
}

TEST_F(FaceArchive, ARepeatingZeroLengthAnimationEndsTheStep)
{
    platform::CManualClock clock(0);
    // A repeating frame of 0 ms uses up no time, so a step that looped until the elapsed time was
    // spent would never return.
    Add("ポン（普通）", {{1, 0}});
    ASSERT_TRUE(Open());
    face.SetRepeat(true);
    ASSERT_TRUE(face.Start(&target, 3, 0, false, nullptr));
    bool redraw = false;
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(1);
        EXPECT_EQ(face.Step(redraw, nullptr), 0);
        EXPECT_TRUE(redraw);
    }
}
} // namespace
