/*
 * Drives playback, bounds and drawing of archives put together in memory. In the playback tests a
 * manual clock is moved by hand, StartAnimation picks the first frame, and polling GetCurrentFrame
 * is what carries playback on, so passing time alone changes no state. The drawing tests hand a
 * frame straight to DrawFrame and need no clock; they compare the returned rectangle or single
 * pixels with values worked out beforehand.
 */
#include "picture/Baf.h"
#include "picture/DibSurface.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <vector>

#include "tests/picture/BafTestUtil.h"

using namespace baftest;

namespace
{
// An archive with one small graphic and animations put together by each test.
class BafPlay : public testing::Test
{
protected:
    BafPlay() { baf.AddGraphic(4, 4, 32); }

    // Each frame shows graphic 0 at 4 × 4 and stores its index i as x, which is how Poll tells
    // frames apart. With frames = 0 the animation exists by name but has nothing to show.
    CBafAnimation& Animation(const char* name, int frames, uint16_t duration = 100)
    {
        CBafAnimation& a = baf.AddAnimationSet(name);
        for (int i = 0; i < frames; ++i)
            CTestBaf::AddFrame(a, {0, duration, 0, 0, 4, 4, static_cast<int16_t>(i), 0});
        return a;
    }
    // Polling has side effects: it can move to another frame or end the animation, so two calls at
    // the same instant may differ. -1 cannot be taken for a frame, as the indices start at 0.
    int Poll()
    {
        const CBafFrame* f = baf.GetCurrentFrame();
        return f ? f->m_nX : -1; // frames carry their index in x
    }

    // No test hands this clock to baf, yet playback follows it. Declared before baf, it is
    // constructed first and destroyed last.
    platform::CManualClock clock{1000};
    CTestBaf baf;
};
} // namespace

TEST_F(BafPlay, UnknownOrEmptyAnimationDoesNotStart)
{
    Animation("empty", 0);
    EXPECT_EQ(baf.StartAnimation("missing", false), nullptr);
    EXPECT_EQ(baf.m_nState, kBafStateNone);
    EXPECT_EQ(baf.StartAnimation("empty", false), nullptr);
    EXPECT_EQ(baf.m_nState, kBafStateNone);
    EXPECT_EQ(baf.GetCurrentFrame(), nullptr);
}

TEST_F(BafPlay, SingleFrameEndsAfterItsDuration)
{
    CBafAnimation& a = Animation("one", 1, 100);
    EXPECT_EQ(baf.StartAnimation("ONE", false), a.GetFrame(0));
    EXPECT_EQ(baf.m_pAnimation, &a);
    clock.Advance(99);
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(baf.m_nState, kBafStatePlaying);
    clock.Advance(1);
    EXPECT_EQ(Poll(), 0); // the ending poll still shows the last frame
    EXPECT_EQ(baf.m_nState, kBafStateEnded);
    EXPECT_EQ(Poll(), -1);
}

TEST_F(BafPlay, LoopPlaysItsFramesRepeatPlusOneTimesWithCatchUp)
{
    // Frames 1 and 2 play once and then repeat twice, so 0, 1, 2, 1, 2, 1, 2, 3 makes eight frames
    // of 100 ms. The whole run takes 800 ms, and a poll after 1000 ms lies past its end.
    CBafAnimation& a = Animation("loop", 4, 100);
    a.AddLoop(1, 2, 2, false);

    // One poll long after the start skips every frame whose time has passed.
    baf.StartAnimation("loop", true);
    clock.Advance(1000);
    EXPECT_EQ(Poll(), 3);
    EXPECT_EQ(baf.m_nState, kBafStateEnded);

    // Polled every millisecond: the order of the frames and the end at 800 ms.
    clock.Set(5000);
    baf.StartAnimation("loop", true);
    std::vector<int> order;
    int endedAt = -1;
    // Stops at the poll that ends playback, because one more would return -1 and spoil the order.
    // The ending poll still shows frame 3 and so adds no entry.
    for (int t = 0; t <= 1000 && endedAt < 0; ++t)
    {
        clock.Set(5000 + static_cast<uint32_t>(t));
        const int frame = Poll();
        if (baf.m_nState == kBafStateEnded)
            endedAt = t;
        if (order.empty() || order.back() != frame)
            order.push_back(frame);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 3}));
    EXPECT_EQ(endedAt, 800);
}

TEST_F(BafPlay, WithoutCatchUpEachPollMovesAtMostOneFrame)
{
    CBafAnimation& a = Animation("loop", 4, 100);
    a.AddLoop(1, 2, 2, false);
    baf.StartAnimation("loop", false);
    clock.Advance(1000);
    // Frame 0 was due after 100 ms; the other 900 ms are dropped, not spent on later frames.
    EXPECT_EQ(Poll(), 1);
    // The new frame's time runs from that poll.
    clock.Advance(99);
    EXPECT_EQ(Poll(), 1);
    clock.Advance(1);
    EXPECT_EQ(Poll(), 2);

    // Polled every 30 ms each frame stays until the first poll 100 ms after the one that showed it.
    baf.StartAnimation("loop", false);
    const uint32_t start = clock.Now();
    std::vector<std::pair<int, uint32_t>> changes;
    int last = 0;
    // With steps of 30 ms, the first poll at or after 100 ms comes at 120, and the next wait
    // starts from there. Eight frames therefore take 8 × 120 = 960 ms instead of 800.
    for (uint32_t t = 30; t <= 1200 && baf.m_nState == kBafStatePlaying; t += 30)
    {
        clock.Set(start + t);
        const int frame = Poll();
        if (frame != last || baf.m_nState == kBafStateEnded)
            changes.push_back({frame, t});
        last = frame;
    }
    const std::vector<std::pair<int, uint32_t>> expected = {{1, 120}, {2, 240}, {1, 360}, {2, 480},
                                                            {1, 600}, {2, 720}, {3, 840}, {3, 960}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(baf.m_nState, kBafStateEnded);
}

TEST_F(BafPlay, EndlessLoopNeverEnds)
{
    CBafAnimation& a = Animation("idle", 3, 50);
    a.AddLoop(0, 1, 0, true);
    baf.StartAnimation("idle", true);
    for (int i = 0; i < 1000; ++i)
    {
        // 37 does not divide 50, so the polls fall at shifting points within the frames. Frame 2
        // lies behind the endless loop and must not appear.
        clock.Advance(37);
        const int frame = Poll();
        ASSERT_TRUE(frame == 0 || frame == 1);
    }
    EXPECT_EQ(baf.m_nState, kBafStatePlaying);

    // Frames of no duration in an endless loop cannot keep a catching-up poll busy.
    CBafAnimation& zero = Animation("zero", 2, 0);
    zero.AddLoop(0, 1, 0, true);
    baf.StartAnimation("zero", true);
    clock.Advance(10);
    // Using up 10 ms by steps of 0 ms would go on forever, so the main check is that this call
    // returns. Which of the two frames it shows is left open.
    EXPECT_GE(Poll(), 0);
    EXPECT_EQ(baf.m_nState, kBafStatePlaying);
}

TEST_F(BafPlay, LoopStartingAtTheFirstFrameIsArmedOnStart)
{
    CBafAnimation& a = Animation("start", 3, 100);
    a.AddLoop(0, 1, 1, false);
    // The repeats still to come are counted on the loop's last frame. Clearing the count by hand
    // makes sure that the 1 seen after the start was set by StartAnimation.
    a.GetFrame(1)->m_nRemain = 0;
    baf.StartAnimation("start", true);
    EXPECT_EQ(a.GetFrame(1)->m_nRemain, 1);
    // The run is five frames of 100 ms, and 450 falls in the fifth, from 400 to 500. At 500 the
    // time is up, but the state stays at playing until a poll notices.
    clock.Advance(450);
    EXPECT_EQ(Poll(), 2); // 0, 1, 0, 1, 2
    clock.Advance(50);
    EXPECT_EQ(baf.m_nState, kBafStatePlaying);
    Poll();
    EXPECT_EQ(baf.m_nState, kBafStateEnded);
}

TEST_F(BafPlay, PauseAndResume)
{
    Animation("talk", 3, 100);

    // Polled while paused: the frame's time restarts from the last paused poll.
    baf.StartAnimation("talk", false);
    clock.Advance(50);
    EXPECT_EQ(Poll(), 0);
    baf.m_nState = kBafStatePaused;
    clock.Advance(70);
    // This poll sets the start of the frame's time to now. The 50 ms played before the pause are
    // lost too, so a full 100 ms must follow the resume.
    EXPECT_EQ(Poll(), 0);
    baf.m_nState = kBafStatePlaying;
    clock.Advance(99);
    EXPECT_EQ(Poll(), 0);
    clock.Advance(1);
    EXPECT_EQ(Poll(), 1);

    // Not polled while paused: the paused time counts. Starting a paused
    // animation resumes it, whatever the name.
    baf.StartAnimation("talk", false);
    clock.Advance(50);
    baf.m_nState = kBafStatePaused;
    clock.Advance(70);
    // No animation is called "other", yet the current frame comes back instead of null. Since no
    // poll moved the start time, 50 + 70 = 120 ms count and the next poll shows frame 1.
    EXPECT_EQ(baf.StartAnimation("other", false), baf.m_pAnimation->GetFrame(0));
    EXPECT_EQ(baf.m_nState, kBafStatePlaying);
    EXPECT_EQ(Poll(), 1);

    baf.StopAnimation();
    EXPECT_EQ(baf.m_pAnimation, nullptr);
    EXPECT_EQ(baf.m_nState, kBafStateNone);
    EXPECT_EQ(Poll(), -1);
}

TEST_F(BafPlay, ClockWrapCountsOneMillisecondLess)
{
    Animation("wrap", 2, 15);
    clock.Set(0xFFFFFFF6u); // 10 ms before the wrap
    baf.StartAnimation("wrap", false);
    // 15 ms have really passed, enough for the frame, but the count is 9 up to 0xFFFFFFFF plus 5,
    // which makes 14. A plain unsigned subtraction would give 15 and show frame 1 here.
    clock.Set(5);
    EXPECT_EQ(Poll(), 0); // 14 ms counted
    clock.Set(6);
    EXPECT_EQ(Poll(), 1);
}

TEST(BafBounds, BoxesOfAnimationsAndArchive)
{
    CTestBaf baf;
    EXPECT_EQ(baf.GetAnimationBounds(), (BafRect{0, 0, 0, 0}));
    CBafAnimation& empty = baf.AddAnimationSet("empty");
    EXPECT_EQ(empty.GetBounds(), (BafRect{0, 0, 0, 0}));
    CBafAnimation& a = baf.AddAnimationSet("a");
    // The two frames span -10 to 20 by 5 to 25, and 40 to 50 by -3 to 7. The bounds take the
    // smallest left and top and the largest right and bottom.
    CTestBaf::AddFrame(a, {0, 10, 0, 0, 30, 20, -10, 5});
    CTestBaf::AddFrame(a, {0, 10, 0, 0, 10, 10, 40, -3});
    EXPECT_EQ(a.GetBounds(), (BafRect{-10, -3, 50, 25}));
    CBafAnimation& left = baf.AddAnimationSet("left");
    CTestBaf::AddFrame(left, {0, 10, 0, 0, 10, 10, -50, -50});
    EXPECT_EQ(left.GetBounds(), (BafRect{-50, -50, 0, 0})); // right and bottom never below 0
    EXPECT_EQ(baf.GetAnimationBounds(), (BafRect{-50, -50, 50, 25}));
}

namespace
{
// A colour reference has red in its low byte and a 32-bit pixel has blue there. Pure green sits in
// the middle byte, so both forms share one value.
constexpr uint32_t kKey = 0x00FF00;      // colour reference of pure green
constexpr uint32_t kKeyPixel = 0x00FF00; // the same as a 32-bit pixel
constexpr uint32_t kInk = 0x123456;      // a picture colour
constexpr uint32_t kPaper = 0x404040;    // the destination before drawing

// Blends each channel of s over d, with opacity in ten-thousandths from 0 to 10000, and cuts off
// fractions. Blue of kInk over kPaper at 7000: (7000 × 86 + 3000 × 64) / 10000 = 79.
uint32_t Mix(uint32_t s, uint32_t d, int opacity)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t c =
            (opacity * ((s >> shift) & 0xFF) + (10000 - opacity) * ((d >> shift) & 0xFF)) / 10000;
        out |= c << shift;
    }
    return out;
}

struct DrawFixture
{
    DrawFixture()
    {
        CBafGraphic& g = baf.AddGraphic(2, 1, 32);
        g.m_crKey = kKey;
        SetPixel32(g, 0, 0, kKeyPixel);
        SetPixel32(g, 1, 0, kInk);
        baf.SetTransparent(kKey);
        dst.CreateSection(8, 8, 32, 0, nullptr);
        dst.FillRect(0, 0, 8, 8, DibRgb(0x40, 0x40, 0x40), 10000);
    }
    static void SetPixel32(CDibSurface& s, int x, int y, uint32_t v)
    {
        *reinterpret_cast<uint32_t*>(s.GetPixelAddress(x, y)) = v;
    }
    uint32_t At(int x, int y) const { return static_cast<uint32_t>(dst.GetPixel(x, y)); }

    CTestBaf baf;
    CDibSurface dst;
};
} // namespace

TEST(BafDraw, BackdropLevelTransparencyAndOptions)
{
    struct Case
    {
        const char* why;
        uint32_t flags;
        uint8_t transparency;
        int options;
        uint32_t keyPixel; // what (0, 0) shows
        uint32_t inkPixel; // what (1, 0) shows
    };
    const uint32_t level100 = kBafBackdropFull;
    // The backdrop goes under the whole frame first, then the picture on top. Level 40 leaves 60 %
    // and transparency 50 leaves 50 %, so the tint has an opacity of 60 * 50 = 3000. The ink then
    // covers that tinted ground at 5000, hence the nested Mix.
    const Case cases[] = {
        {"level 100: key colour transparent", level100, 0, 0, kPaper, kInk},
        {"level 0: key colour drawn", 0, 0, 0, kKeyPixel, kInk},
        {"level 40: tinted backdrop", 40u << 16, 0, 0, Mix(kKeyPixel, kPaper, 6000), kInk},
        {"transparency 30", level100 | kBafFrameTransparency, 30, 0, kPaper, Mix(kInk, kPaper, 7000)},
        {"level 40 and transparency 50", (40u << 16) | kBafFrameTransparency, 50, 0,
         Mix(kKeyPixel, kPaper, 60 * 50), Mix(kInk, Mix(kKeyPixel, kPaper, 3000), 5000)},
        {"no transparent colour", 40u << 16, 0, kBafDrawNoTransparent, kKeyPixel, kInk},
        {"no levels", (40u << 16) | kBafFrameTransparency, 30, kBafDrawNoLevels, kPaper, kInk},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        DrawFixture f;
        CBafAnimation& a = f.baf.AddAnimationSet("a");
        CBafFrame& frame = CTestBaf::AddFrame(a, {0, 10, c.flags, c.transparency, 2, 1, 0, 0});
        BafRect out;
        ASSERT_TRUE(f.baf.DrawFrame(f.dst, 3, 2, 0, 0, a, frame, &out, c.options));
        EXPECT_EQ(out, (BafRect{3, 2, 5, 3}));
        // Red equals blue in both the key and the paper, so the blue and green bytes are enough
        // here. A difference of 1 is allowed for rounding, as Mix truncates.
        EXPECT_NEAR(static_cast<double>(f.At(3, 2) & 0xFF), static_cast<double>(c.keyPixel & 0xFF), 1);
        EXPECT_NEAR(static_cast<double>(f.At(3, 2) >> 8 & 0xFF), static_cast<double>(c.keyPixel >> 8 & 0xFF),
                    1);
        EXPECT_NEAR(static_cast<double>(f.At(4, 2) >> 16 & 0xFF),
                    static_cast<double>(c.inkPixel >> 16 & 0xFF), 1);
        EXPECT_NEAR(static_cast<double>(f.At(4, 2) & 0xFF), static_cast<double>(c.inkPixel & 0xFF), 1);
        EXPECT_EQ(f.At(5, 2), kPaper);
    }
}

TEST(BafDraw, AlignmentScalingAndOwnSize)
{
    struct Case
    {
        const char* why;
        uint32_t animFlags;
        int frameX;
        int frameW;
        int boxW;
        int boxH;
        BafRect expected;
    };
    // The only frame spans (frameX, 0) to (frameX + frameW, 80), its graphic scaled.
    const Case cases[] = {
        {"no alignment", 0, 0, 100, 120, 100, {0, 0, 100, 80}},
        {"centred across", kBafAlignCenterX, 0, 100, 120, 100, {10, 0, 110, 80}},
        {"centred across, bounds from -10 to 100", kBafAlignCenterX, -10, 110, 120, 100, {-5, 0, 105, 80}},
        {"right edge", kBafAlignRight, 0, 100, 120, 100, {20, 0, 120, 80}},
        {"centred wins over right", kBafAlignCenterX | kBafAlignRight, 0, 100, 120, 100, {10, 0, 110, 80}},
        {"centred down, rounding toward minus infinity", kBafAlignCenterY, 0, 100, 0, 79, {0, -1, 100, 79}},
        {"bottom edge", kBafAlignBottom, 0, 100, 0, 100, {0, 20, 100, 100}},
    };
    // The shift is the box size less the bounds size, halved for centring, and is added to the
    // frame's own position: (120 - 110) / 2 = 5 moves -10 to -5. A box of 79 with a height of 80
    // needs -1 / 2 to become -1, where C++ integer division would give 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTestBaf baf;
        baf.AddGraphic(10, 8, 32);
        CBafAnimation& a = baf.AddAnimationSet("a", c.animFlags);
        CBafFrame& frame = CTestBaf::AddFrame(a, {0, 10, kBafFrameSize, 0, static_cast<uint16_t>(c.frameW),
                                                  80, static_cast<int16_t>(c.frameX), 0});
        CDibSurface dst;
        dst.CreateSection(200, 200, 32, 0, nullptr);
        BafRect out;
        ASSERT_TRUE(baf.DrawFrame(dst, 0, 0, c.boxW, c.boxH, a, frame, &out, 0));
        EXPECT_EQ(out, c.expected);
    }

    // The graphic's own size, and a frame whose graphic does not exist.
    CTestBaf baf;
    baf.AddGraphic(10, 8, 32);
    CBafAnimation& a = baf.AddAnimationSet("a");
    CBafFrame& big = CTestBaf::AddFrame(a, {0, 10, kBafFrameSize, 0, 100, 80, 0, 0});
    // Names graphic 3 while only graphic 0 exists. The reference big is still used after this
    // call, so adding a frame must not move the earlier ones in memory.
    CBafFrame& missing = CTestBaf::AddFrame(a, {3, 10, 0, 0, 10, 8, 0, 0});
    CDibSurface dst;
    dst.CreateSection(200, 200, 32, 0, nullptr);
    BafRect out;
    ASSERT_TRUE(baf.DrawFrame(dst, 5, 5, 0, 0, a, big, &out, kBafDrawOwnSize));
    EXPECT_EQ(out, (BafRect{5, 5, 15, 13}));
    EXPECT_FALSE(baf.DrawFrame(dst, 5, 5, 0, 0, a, missing, &out, 0));
}
