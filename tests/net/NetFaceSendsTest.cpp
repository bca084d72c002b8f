#include "net/NetFaceSends.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
// A machine that shows a face for every slot but slot 1, whose person's face
// has not come (unsettled) and for which it shows none; sends to a refused id
// never go.
class CFaceHost : public INetFaceSendsHost
{
public:
    bool IsFaceSettled(int slot) override { return slot != 1 || settled; }
    bool GetFace(int slot, std::vector<uint8_t>& picture) override
    {
        if (slot == 1)
            return false;
        picture.assign(15360, static_cast<uint8_t>(slot + 1));
        return true;
    }
    bool SendFaceData(uint32_t to, std::span<const uint8_t> payload) override
    {
        if (refused.count(to))
            return false;
        if (auto chunk = UnpackFaceChunk(payload))
            sent.push_back({to, *chunk});
        return true;
    }

    bool settled = false;
    std::set<uint32_t> refused;
    struct CSent
    {
        uint32_t to;
        NetFaceChunk chunk;
    };
    std::vector<CSent> sent;
};

void StepUntilIdle(CNetFaceSends& sends, int most = 1000)
{
    for (int i = 0; i < most && sends.Step(); ++i)
    {
    }
}
} // namespace

// A person's face that has not come yet is waited for a few seconds; then the
// machine's word that it shows none goes, so that nobody waits for it. A face
// that went whole counts as delivered until it changes.
TEST(NetFaceSends, APersonsFaceIsWaitedForAFewSecondsThenNoneIsSaid)
{
    platform::CManualClock clock(1000);
    CFaceHost host;
    CNetFaceSends sends(host);
    ASSERT_TRUE(sends.Add(7, CNetFaceSends::kAllSlots));
    EXPECT_FALSE(sends.Add(7, 1)) << "each face goes to an id once";
    StepUntilIdle(sends);
    EXPECT_TRUE(sends.IsPending(7, 1));
    EXPECT_FALSE(sends.IsPending(7, 3)) << "the settled faces went meanwhile";
    EXPECT_EQ(sends.Delivered(7), 0xDu);
    clock.Advance(CNetFaceSends::kWaitMs);
    StepUntilIdle(sends);
    EXPECT_FALSE(sends.IsPending(7));
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent.back().chunk, (NetFaceChunk{1, 0, {}})) << "a lone completing chunk";
    EXPECT_EQ(sends.Delivered(7), 0xDu) << "no face is none delivered";
    sends.FaceChanged(2);
    EXPECT_EQ(sends.Delivered(7), 0x9u);
    // Gone and back: it is sent every face again.
    sends.Drop(7);
    EXPECT_TRUE(sends.Add(7, CNetFaceSends::kAllSlots));
}

// A receiver whose sends the library keeps refusing holds the faces of the
// others up for ten seconds at most.
TEST(NetFaceSends, AReceiverThatTakesNothingHoldsTheOthersUpForTenSecondsAtMost)
{
    platform::CManualClock clock(1000);
    CFaceHost host;
    host.settled = true;
    host.refused = {7};
    CNetFaceSends sends(host);
    sends.Add(7, CNetFaceSends::kAllSlots);
    sends.Add(8, 1u << 0);
    StepUntilIdle(sends);
    EXPECT_TRUE(sends.IsPending(8));
    clock.Advance(CNetFaceSends::kGiveUpMs);
    sends.Step();
    StepUntilIdle(sends);
    EXPECT_FALSE(sends.IsPending(7));
    EXPECT_FALSE(sends.IsPending(8));
    EXPECT_EQ(sends.Delivered(8), 1u);
}
