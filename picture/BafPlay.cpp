#include "picture/Baf.h"
#include "picture/DibSurface.h"
#include "platform/Clock.h"

#include <algorithm>
#include <climits>

namespace
{
// Frames one poll may advance. Zero-length frames in an endless loop, or a
// clock that jumped far ahead, would otherwise keep a catching-up poll busy
// for ever; the time beyond this many frames is dropped.
constexpr int kMaxStepsPerPoll = 1 << 20;

// Gives the last frame of the loop that starts at frame its repeat count.
void ArmLoop(const CBafAnimation& animation, const CBafFrame& start)
{
    if (!(start.m_dwFlags & kBafFrameLoopStart) || !start.m_pLoop)
        return;
    if (CBafFrame* last = animation.GetFrame(start.m_pLoop->bLast))
        last->m_nRemain = start.m_pLoop->bCount;
}
} // namespace

CBafFrame* CBaf::StartAnimation(const std::string& name, bool catchUp)
{
    if (m_nState == kBafStatePaused && m_pAnimation)
    {
        m_nState = kBafStatePlaying;
        return m_pAnimation->GetFrame(m_nFrame);
    }
    StopAnimation();
    CBafAnimation* animation = FindAnimation(name);
    if (!animation || animation->GetFrameCount() == 0)
        return nullptr;
    m_bCatchUp = catchUp ? 1 : 0;
    m_strAnimation = name;
    m_dwBaseTime = platform::TimeGetTime();
    m_nState = kBafStatePlaying;
    m_pAnimation = animation;
    m_nFrame = 0;
    CBafFrame* first = animation->GetFrame(0);
    ArmLoop(*animation, *first);
    return first;
}

void CBaf::StopAnimation()
{
    m_pAnimation = nullptr;
    m_strAnimation.clear();
    m_bCatchUp = 0;
    m_nState = kBafStateNone;
    m_dwBaseTime = 0;
    m_nFrame = 0;
}

CBafFrame* CBaf::GetCurrentFrame()
{
    if (!m_pAnimation)
        return nullptr;
    const uint32_t now = platform::TimeGetTime();
    switch (m_nState)
    {
    case kBafStatePlaying:
    {
        // The clock wraps at 32 bits; across the wrap one millisecond less is counted.
        const uint32_t elapsed = m_dwBaseTime > now ? now - m_dwBaseTime - 1 : now - m_dwBaseTime;
        Advance(elapsed, now);
        return m_pAnimation->GetFrame(m_nFrame);
    }
    case kBafStatePaused:
        // Time spent paused does not count.
        m_dwBaseTime = now;
        return m_pAnimation->GetFrame(m_nFrame);
    default:
        return nullptr;
    }
}

void CBaf::Advance(uint32_t elapsed, uint32_t now)
{
    const CBafAnimation& animation = *m_pAnimation;
    CBafFrame* cur = animation.GetFrame(m_nFrame);
    for (int steps = 0; cur && elapsed >= cur->m_nDuration; ++steps)
    {
        int next = m_nFrame + 1;
        bool jumpBack = false;
        if ((cur->m_dwFlags & kBafFrameLoopEnd) && cur->m_pLoop)
        {
            const BafLoop& loop = *cur->m_pLoop;
            if (loop.bEndless || cur->m_nRemain > 0)
            {
                next = loop.bFirst;
                jumpBack = true;
                if (!loop.bEndless)
                    --cur->m_nRemain;
            }
        }
        if (!jumpBack && next >= animation.GetFrameCount())
        {
            m_nState = kBafStateEnded;
            return;
        }
        CBafFrame* nextFrame = animation.GetFrame(next);
        if (!jumpBack)
            ArmLoop(animation, *nextFrame);
        m_nFrame = static_cast<uint8_t>(next);
        if (!m_bCatchUp || steps + 1 >= kMaxStepsPerPoll)
        {
            // One frame per poll: the new frame's time starts now.
            m_dwBaseTime = now;
            return;
        }
        // Catching up: frames whose time has already passed are skipped.
        elapsed -= cur->m_nDuration;
        m_dwBaseTime = now - elapsed;
        cur = nextFrame;
    }
}

BafRect CBaf::GetAnimationBounds() const
{
    if (m_Animations.empty())
        return {};
    BafRect r{INT_MAX, INT_MAX, 0, 0};
    for (const auto& a : m_Animations)
    {
        const BafRect b = a->GetBounds();
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

bool CBaf::DrawFrame(CDibSurface& dst, int x, int y, int w, int h, const CBafAnimation& animation,
                     const CBafFrame& frame, BafRect* out, int options) const
{
    const CBafGraphic* graphic = GetGraphic(frame.m_nGraphic);
    if (!graphic || !graphic->IsValid())
        return false;
    CDibBltParam param;
    param.dwSize = 24;
    const BafRect bounds = animation.GetBounds();

    int level = 100;
    if ((frame.m_dwFlags & kBafFrameTransparency) && !(options & kBafDrawNoLevels))
    {
        level = 100 - frame.m_nTransparency;
        param.dwFlags |= DBF_OPACITY;
        param.nOpacity = level * 100;
    }

    // Alignment of the animation's box in the caller's box (shifts round
    // toward minus infinity).
    const uint32_t flags = animation.GetFlags();
    if (flags & kBafAlignCenterX)
        x += (bounds.left - bounds.right + w) >> 1;
    else if (flags & kBafAlignRight)
        x += bounds.left - bounds.right + w;
    if (flags & kBafAlignCenterY)
        y += (bounds.top - bounds.bottom + h) >> 1;
    else if (flags & kBafAlignBottom)
        y += bounds.top - bounds.bottom + h;

    int dw = frame.m_nWidth;
    int dh = frame.m_nHeight;
    if (dw != graphic->GetWidth() || dh != graphic->GetHeight())
        param.dwFlags |= DBF_SCALE;
    if (options & kBafDrawOwnSize)
    {
        param.dwFlags &= ~DBF_SCALE;
        dw = graphic->GetWidth();
        dh = graphic->GetHeight();
    }
    param.nWidth = dw;
    param.nHeight = dh;
    x += frame.m_nX;
    y += frame.m_nY;

    if (m_bTransparent && !(options & kBafDrawNoTransparent))
    {
        if (graphic->m_crKey != kBafNoKey)
        {
            param.dwFlags |= DBF_KEY;
            param.crKey = graphic->m_crKey;
        }
        if (!(options & kBafDrawNoLevels))
        {
            const int backdrop = frame.GetBackdropLevel();
            if (backdrop == 0)
            {
                param.dwFlags &= ~DBF_KEY;
            }
            else if (backdrop != 100)
            {
                // The key-coloured parts of the graphic show a tint of the
                // transparent colour.
                const int opacity = std::max(100 - backdrop, 1) * std::max(level, 1);
                dst.FillRect(x, y, dw, dh, m_crTransparent, static_cast<uint32_t>(opacity));
            }
        }
    }
    graphic->Blt(dst, x, y, 0, 0, graphic->GetWidth(), graphic->GetHeight(), &param);
    if (out)
        *out = BafRect{x, y, x + dw, y + dh};
    return true;
}
