/*
 * Builds the frames and loops of an animation, by single calls or from an archive record, and
 * measures the box around them. Loops come after frames, because AddLoop marks frames that must
 * already be in the list. Frames and loops are allocated one by one, so the loop pointer a frame
 * holds stays valid while the lists grow.
 */
#include "picture/BafAnimation.h"

#include "picture/BafReader.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

CBafFrame* CBafAnimation::GetFrame(int index) const
{
    // The mask turns -1 into 255, which has no frame because 254 is the highest index, while 256
    // wraps round to frame 0.
    const std::size_t i = static_cast<std::size_t>(index & 0xFF);
    return i < m_Frames.size() ? m_Frames[i].get() : nullptr;
}

BafLoop* CBafAnimation::GetLoop(int index) const
{
    const std::size_t i = static_cast<std::size_t>(index & 0xFF);
    return i < m_Loops.size() ? m_Loops[i].get() : nullptr;
}

bool CBafAnimation::AddAnimation(std::unique_ptr<CBafFrame> frame)
{
    if (!frame || m_Frames.size() >= kBafMaxFrames)
        return false;
    m_Frames.push_back(std::move(frame));
    return true;
}

bool CBafAnimation::AddLoop(int first, int last, int count, bool endless)
{
    std::unique_ptr<BafLoop> loop(new (std::nothrow) BafLoop);
    if (!loop)
        return false;
    // A loop from 5 to 3 becomes 3 to 3.
    if (last < first)
        first = last;
    loop->bFirst = static_cast<uint8_t>(first);
    loop->bLast = static_cast<uint8_t>(last);
    loop->bCount = static_cast<uint8_t>(count);
    loop->bEndless = endless ? 1 : 0;
    BafLoop* record = loop.get();
    m_Loops.push_back(std::move(loop));

    // The sign is tested first because GetFrame masks its index: -256 would name frame 0. A frame
    // holds one loop pointer, so a later loop replaces an earlier one on a shared frame.
    if (CBafFrame* start = first >= 0 ? GetFrame(first) : nullptr)
    {
        start->m_pLoop = record;
        start->m_dwFlags = (start->m_dwFlags & ~kBafFrameLoopEnd) | kBafFrameLoopStart;
    }
    if (CBafFrame* end = last >= 0 ? GetFrame(last) : nullptr)
    {
        end->m_pLoop = record;
        // Runs after the start mark is set, so on a one-frame loop it removes that mark and leaves
        // the end mark.
        end->m_dwFlags = (end->m_dwFlags & ~kBafFrameLoopStart) | kBafFrameLoopEnd;
    }
    return true;
}

void CBafAnimation::Clear()
{
    m_Frames.clear();
    m_Loops.clear();
    m_strName.clear();
}

BafRect CBafAnimation::GetBounds() const
{
    if (m_Frames.empty())
        return {};
    // One frame at (-10, 5) of size 20 x 30 gives left -10, top 5, right 10 and bottom 35.
    BafRect r{INT_MAX, INT_MAX, 0, 0};
    for (const auto& f : m_Frames)
    {
        r.left = std::min<int>(r.left, f->m_nX);
        r.top = std::min<int>(r.top, f->m_nY);
        r.right = std::max(r.right, f->m_nX + static_cast<int>(f->m_nWidth));
        r.bottom = std::max(r.bottom, f->m_nY + static_cast<int>(f->m_nHeight));
    }
    return r;
}

void CBafAnimation::LoadAnimation(CBafReader& in, int version)
{
    CBafReader::Scope scope(in, "CBafAnimation::ReadData");
    const int frameCount = in.U8();
    const int loopCount = in.U8();
    // Version 101 records have no flags field; reading one would take the first four bytes of the
    // name.
    if (version > 101)
        m_dwFlags |= in.U32();
    // One zero byte more than the field, so a name that fills it still ends in a NUL.
    char name[kBafNameBytes + 1] = {};
    in.Bytes(name, kBafNameBytes);
    SetName(platform::ToUtf8(std::string(name)));

    for (int i = 0; i < frameCount; ++i)
    {
        std::unique_ptr<CBafFrame> frame(new (std::nothrow) CBafFrame());
        if (!frame)
            throw CBafError("CBafAnimation::LoadAnimation", kBafErrorMemory, "lpbai",
                            static_cast<long long>(sizeof(CBafFrame)));
        CBafFrame& f = *frame;
        if (!AddAnimation(std::move(frame)))
            throw CBafError("CBafAnimation::LoadAnimation", kBafErrorMemory, "AddAnimation", 0LL);
        f.m_nGraphic = in.U8();
        f.m_nDuration = in.U16();
        f.m_dwFlags = in.U32();
        if (version < 103)
            f.m_dwFlags |= kBafBackdropFull;
        // Loop marks are set again from the loop records below; stale ones
        // on frames no loop names would start loops that do not exist.
        f.m_dwFlags &= ~(kBafFrameLoopStart | kBafFrameLoopEnd);
        if (f.m_dwFlags & kBafFrameTransparency)
            f.m_nTransparency = in.U8();
        // Without a stored size both stay 0, which CBaf::FinishGraphics takes as a request for the
        // graphic's own size.
        if (f.m_dwFlags & kBafFrameSize)
        {
            f.m_nWidth = in.U16();
            f.m_nHeight = in.U16();
        }
        f.m_nX = in.I16();
        f.m_nY = in.I16();
    }

    for (int i = 0; i < loopCount; ++i)
    {
        // Separate statements fix the reading order, which C++ leaves open for function arguments.
        const int first = in.U8();
        const int last = in.U8();
        const int count = in.U8();
        const bool endless = in.U8() != 0;
        // A loop must lie inside the animation, or playback would jump to
        // frames that do not exist (a last frame below the first becomes the
        // first too, so the last frame decides).
        if (last >= frameCount)
            throw CBafError("CBafAnimation::LoadAnimation", kBafErrorDecode, "AddLoop", GetName());
        // With four frames, a loop from 2 to 3 gets here and one from 2 to 4 does not, so only a
        // failed allocation is left to refuse it.
        if (!AddLoop(first, last, count, endless))
            throw CBafError("CBafAnimation::LoadAnimation", kBafErrorMemory, "AddLoop", 0LL);
    }
}
