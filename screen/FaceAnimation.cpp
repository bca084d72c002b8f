/*
 * Plays one face expression at a time from a face archive into a surface supplied by the caller.
 * Open loads the whole archive and notes which named animations exist; Start then picks one by
 * expression and variant and draws its first frame. The owner calls Step repeatedly, which moves
 * the player's state, asks the base class for the frame due now and draws it when it changed. Two
 * states work side by side: m_nAnimState says what the player is doing, m_nState whether the base
 * playback is playing, paused or ended. A blink waits paused for a pause taken from the clock,
 * plays and then starts over with a new pause.
 */
#include "screen/FaceAnimation.h"

#include "picture/DibSurface.h"
#include "platform/Clock.h"

namespace
{
// A frame that the archive draws over the previous picture keeps it.
constexpr uint32_t kFrameKeepsPicture = 0x2000;

// Rows 1-8 by the player's standing, rows 9-11 by the size of the hand;
// the match-end moods have one variant.
const char* const kNames[faceexpr::kCount][faceexpr::kVariants] = {
    {"半荘スタート０", "半荘スタート１", "半荘スタート２"},
    {"目パチ（普通）", "目パチ（浮き）", "目パチ（沈み）"},
    {"チー（普通）", "チー（浮き）", "チー（沈み）"},
    {"ポン（普通）", "ポン（浮き）", "ポン（沈み）"},
    {"カン（普通）", "カン（浮き）", "カン（沈み）"},
    {"口パク（普通）", "口パク（浮き）", "口パク（沈み）"},
    {"リーチ（普通）", "リーチ（浮き）", "リーチ（沈み）"},
    {"オープン（普通）", "オープン（浮き）", "オープン（沈み）"},
    {"被リーチ（普通）", "被リーチ（浮き）", "被リーチ（沈み）"},
    {"ツモアガリ（通常）", "ツモアガリ（満貫）", "ツモアガリ（倍満）"},
    {"ロンアガリ（通常）", "ロンアガリ（満貫）", "ロンアガリ（倍満）"},
    {"フリコミ（通常）", "フリコミ（満貫）", "フリコミ（倍満）"},
    {"半荘トップ", "", ""},
    {"半荘浮き", "", ""},
    {"半荘沈み小", "", ""},
    {"半荘沈み大", "", ""},
};
// Expression 0 names seven more variants that the player never plays.
const char* const kStartVariants[] = {"半荘スタート３", "半荘スタート４", "半荘スタート５", "半荘スタート６",
                                      "半荘スタート７", "半荘スタート８", "半荘スタート９"};

bool IsExpression(int expression) { return expression >= 0 && expression < faceexpr::kCount; }
bool IsVariant(int variant) { return variant >= 0 && variant < faceexpr::kVariants; }

// Turns a transparency in percent into an opacity out of 10000: 25 gives 7500.
int OpacityOf(const CBafFrame& frame) { return 10000 - 100 * frame.m_nTransparency; }
} // namespace

// Variants 0-2 come from the main table, and 3-9 exist for expression 0 alone: variant 5 reads
// entry 5 - 3 = 2 of the extra names. Out-of-range arguments leave the string as it was.
void GetFaceExpressionName(std::string& out, int expression, int variant)
{
    if (!IsExpression(expression) || variant < 0 || variant >= faceexpr::kNameVariants)
        return;
    if (IsVariant(variant))
        out += kNames[expression][variant];
    else if (expression == faceexpr::kStart)
        out += kStartVariants[variant - faceexpr::kVariants];
}

CFaceAnimation::CFaceAnimation() = default;

CFaceAnimation::~CFaceAnimation() = default;

// The repeat and blink-hold switches are cleared too. Since Open begins with Close, an owner must
// set them after Open; Stop and Start leave them alone.
void CFaceAnimation::ResetState()
{
    m_bPresent = {};
    m_pTarget = nullptr;
    m_nExpression = faceexpr::kNone;
    m_nVariant = 0;
    m_pFrame = nullptr;
    m_nAnimState = kIdle;
    m_bRepeat = false;
    m_bBlinkHold = false;
    m_dwBlinkStart = 0;
    m_dwBlinkPause = 0;
    m_FrameRect = {};
    m_nOpacity = 10000;
}

bool CFaceAnimation::Open(const std::string& path)
{
    Close();
    if (!CreateSet(path, true))
        return false;
    // Create is called until the base class has finished loading. If it fails midway, the presence
    // table is still all false from Close, so Start refuses every expression.
    while (m_bLoading)
        if (!Create())
            return false;
    for (int e = 0; e < faceexpr::kCount; ++e)
        for (int v = 0; v < faceexpr::kVariants; ++v)
        {
            const std::string name = kNames[e][v];
            // Empty names mark variants that do not exist and are not looked up.
            m_bPresent[static_cast<std::size_t>(e)][static_cast<std::size_t>(v)] =
                !name.empty() && FindAnimation(name) != nullptr;
        }
    m_ArchiveBounds = GetAnimationBounds();
    return true;
}

void CFaceAnimation::Close()
{
    Clear();
    ResetState();
}

int CFaceAnimation::CountVariants(int expression) const
{
    if (!IsExpression(expression))
        return 0;
    int count = 0;
    for (bool present : m_bPresent[static_cast<std::size_t>(expression)])
        count += present ? 1 : 0;
    return count;
}

bool CFaceAnimation::HasExpression(int expression, int variant) const
{
    if (!IsExpression(expression))
        return false;
    if (variant == -1)
        return CountVariants(expression) > 0;
    return IsVariant(variant) &&
           m_bPresent[static_cast<std::size_t>(expression)][static_cast<std::size_t>(variant)];
}

bool CFaceAnimation::Start(CDibSurface* target, int expression, int variant, bool hold, BafRect* out)
{
    // This comes before the checks, so a refused Start still ends the expression that was playing.
    if (m_nExpression != faceexpr::kNone)
        Stop();
    if (!IsVariant(variant) || !HasExpression(expression, variant))
        return false;
    // The expression and target are set only after this succeeds, so a failure leaves the player
    // without an expression and Step answers kNone.
    m_pFrame = StartAnimation(kNames[expression][variant], false);
    if (m_pFrame == nullptr || m_pAnimation == nullptr)
        return false;
    // The animation's bounds, not the frame's: they stay fixed while it plays, so DrawFrame places
    // all its frames against the same corner.
    m_FrameRect = m_pAnimation->GetBounds();
    m_nOpacity = OpacityOf(*m_pFrame);
    m_nVariant = variant;
    m_nExpression = expression;
    m_pTarget = target;
    if (expression != faceexpr::kBlink && !hold)
    {
        m_nAnimState = kPlaying;
        DrawFrame(out);
        return true;
    }
    // Drawn while still idle would draw nothing: the state comes first.
    m_nAnimState = hold ? kHoldStarted : kBlinkStarted;
    DrawFrame(out);
    // Freezes the playback on the first frame until Step resumes it. A playback that is not
    // playing, such as one already ended, keeps its state.
    if (m_nState == kBafStatePlaying)
        m_nState = kBafStatePaused;
    // A held expression gets no pause: Step moves it to kHolding, where it stays until Stop or
    // another Start.
    if (!hold)
        ScheduleBlink();
    return true;
}

void CFaceAnimation::Restart(BafRect* out)
{
    // Copied first because Stop clears all three.
    CDibSurface* target = m_pTarget;
    const int expression = m_nExpression;
    const int variant = m_nVariant;
    Stop();
    Start(target, expression, variant, false, out);
}

int CFaceAnimation::Step(bool& redraw, BafRect* out)
{
    redraw = false;
    if (m_nExpression == faceexpr::kNone)
        return faceexpr::kNone;
    if (m_nAnimState == kIdle || m_nAnimState == kHolding)
        return m_nAnimState;
    if (m_nAnimState == kBlinkWaiting)
    {
        // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to
        // 0x00000100 it is 0x200, or 512 ms.
        if (platform::TimeGetTime() - m_dwBlinkStart < m_dwBlinkPause)
            return m_nAnimState;
        // The due blink is put off, not dropped: the state stays kBlinkWaiting and a new pause
        // starts now.
        if (m_bBlinkHold)
            return ScheduleBlink();
    }
    // An animation that has ended again right after its restart would
    // restart for ever inside one step: it restarts at most once a step.
    bool restarted = false;
    // Goes round a second time only after a restart, so that the new start is handled in the same
    // step.
    for (;;)
    {
        switch (m_nAnimState)
        {
        // The first step after a blink's Start reports the frame that Start drew. The playback is
        // still paused, so the pause goes on.
        case kBlinkStarted:
            m_nAnimState = kBlinkWaiting;
            redraw = true;
            break;
        // Reached only when the pause has run out, because the check above the loop returns before
        // that.
        case kBlinkWaiting:
            m_nAnimState = kPlaying;
            if (m_nState == kBafStatePaused)
            {
                // The pause does not count: a poll while paused restarts the frame's time.
                GetCurrentFrame();
                m_nState = kBafStatePlaying;
            }
            break;
        case kHoldStarted:
            m_nAnimState = kHolding;
            break;
        default:
            break;
        }
        // Kept to tell by its pointer whether the clock moved on to another frame; when the base
        // class gives none, the old frame stays.
        const CBafFrame* before = m_pFrame;
        if (CBafFrame* frame = GetCurrentFrame())
            m_pFrame = frame;
        if (m_nState == kBafStatePlaying)
        {
            // Only a frame that moved is drawn and composed again.
            if (m_pFrame != before)
            {
                DrawFrame(out);
                redraw = true;
            }
            return 0;
        }
        DrawFrame(out);
        if (m_nState != kBafStateEnded)
            return m_nState - kBafStateEnded;
        // A blink starts over even without the repeat switch, which is what keeps the eyes
        // blinking. Another expression without it goes idle, but GetExpression still names it.
        if (!(m_bRepeat || m_nExpression == faceexpr::kBlink))
        {
            m_nAnimState = kIdle;
            return 0;
        }
        if (restarted)
            return 0;
        Restart(out);
        restarted = true;
        redraw = true;
    }
}

// Draws nothing while idle or without a target bitmap, and then leaves out untouched.
void CFaceAnimation::DrawFrame(BafRect* out)
{
    if (m_nAnimState == kIdle || m_pTarget == nullptr || m_pTarget->GetBitmap() == nullptr ||
        m_pAnimation == nullptr)
        return;
    CBafFrame* frame = m_pFrame;
    // An ended playback shows the animation's last frame, whichever frame was current before.
    if (m_nState == kBafStateEnded && m_pAnimation->GetFrameCount() > 0)
        frame = m_pAnimation->GetFrame(m_pAnimation->GetFrameCount() - 1);
    if (frame == nullptr)
        return;
    // The level is the third byte of the flags: 0x00400000 gives 0x40, or 64.
    m_nOverlayLevel = static_cast<int>((frame->m_dwFlags >> 16) & 0xFF);
    // An overlay frame (eyes over the face) keeps the picture under it;
    // any other starts from the archive's transparent colour.
    if (!(m_bTransparent && !(frame->m_dwFlags & kFrameKeepsPicture) && m_nOverlayLevel != 0))
        m_pTarget->FillRect(0, 0, m_pTarget->GetWidth(), m_pTarget->GetHeight(), m_crTransparent, 10000);
    // The frame goes in fully opaque; its levels are the panel's to apply.
    const uint8_t transparency = frame->m_nTransparency;
    const uint32_t flags = frame->m_dwFlags;
    frame->m_nTransparency = 0;
    frame->m_dwFlags &= ~kBafBackdropMask;
    BafRect drawn;
    // The negative offset moves the bounds' corner to (0, 0) of the surface: bounds from (40, 20)
    // to (140, 120) are drawn at (-40, -20) with a size of 100 x 100.
    CBaf::DrawFrame(*m_pTarget, -m_FrameRect.left, -m_FrameRect.top, m_FrameRect.right - m_FrameRect.left,
                    m_FrameRect.bottom - m_FrameRect.top, *m_pAnimation, *frame, &drawn, 0);
    frame->m_nTransparency = transparency;
    frame->m_dwFlags = flags;
    if (out != nullptr)
        *out = drawn;
    m_nOpacity = OpacityOf(*frame);
}

// The surface keeps its last picture, and the opacity and overlay level keep their values for the
// panel.
void CFaceAnimation::Stop()
{
    StopAnimation();
    m_nExpression = faceexpr::kNone;
    m_pTarget = nullptr;
    m_nVariant = 0;
    m_nAnimState = kIdle;
    m_pFrame = nullptr;
    m_dwBlinkStart = 0;
    m_dwBlinkPause = 0;
}

// The clock's hundreds digit picks the pause: at 123456 ms, 456 / 100 is 4, plus 3 gives 7
// seconds, so the pause is 7000 ms and the answer 7 x 25 = 175. The digit runs from 0 to 9, hence
// 3 to 12 seconds.
int CFaceAnimation::ScheduleBlink()
{
    m_dwBlinkStart = platform::TimeGetTime();
    m_dwBlinkPause = ((platform::TimeGetTime() % 1000) / 100 + 3) * 1000;
    return static_cast<int>(m_dwBlinkPause / 1000 * 25);
}

// Looks the name up without touching the playback, so it can be asked about an expression that is
// not playing. A 0 can also come from an animation that has no flags set.
uint32_t CFaceAnimation::GetAnimationFlags(int expression, int variant) const
{
    if (!IsExpression(expression) || !IsVariant(variant))
        return 0;
    const std::string name = kNames[expression][variant];
    const CBafAnimation* animation = name.empty() ? nullptr : FindAnimation(name);
    return animation != nullptr ? animation->GetFlags() : 0;
}
