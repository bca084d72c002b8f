#include "picture/Baf.h"
#include "picture/DibSurface.h"
#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <span>

// An archive of the current form (or any bytes): loaded step by step, then
// every animation played and every frame drawn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    platform::CManualClock clock(1000);
    CBaf baf;
    if (!baf.CreateSet(std::span<const uint8_t>(data, size), true))
        return 0;
    while (baf.m_bLoading)
        if (!baf.Create())
            return 0;

    CDibSurface target;
    target.CreateSection(64, 48, 32, 0, nullptr);
    for (int i = 0; i < baf.GetAnimationCount(); ++i)
    {
        const CBafAnimation& animation = *baf.GetAnimation(i);
        for (int f = 0; f < animation.GetFrameCount(); ++f)
        {
            BafRect out;
            baf.DrawFrame(target, 0, 0, 64, 48, animation, *animation.GetFrame(f), &out, f & 0x70);
        }
        if (baf.StartAnimation(animation.GetName(), (i & 1) != 0))
            for (int poll = 0; poll < 20 && baf.GetCurrentFrame(); ++poll)
                clock.Advance(97);
    }
    baf.GetAnimationBounds();
    return 0;
}
