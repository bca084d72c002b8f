#pragma once

#include "picture/Baf.h"

#include <array>
#include <cstdint>
#include <string>

class CDibSurface;

// The face expressions of a face archive: 0-15, and 16 for none.
namespace faceexpr
{
constexpr int kCount = 16;
constexpr int kNone = 16;
constexpr int kStart = 0;
constexpr int kBlink = 1;
constexpr int kChi = 2;
constexpr int kPon = 3;
constexpr int kKan = 4;
constexpr int kTalk = 5;
constexpr int kRiichi = 6;
constexpr int kOpen = 7;
constexpr int kRiichiAgainst = 8;
constexpr int kTsumo = 9;
constexpr int kRon = 10;
constexpr int kDealIn = 11;
constexpr int kMatchTop = 12;
constexpr int kMatchAbove = 13;
constexpr int kMatchBelow = 14;
constexpr int kMatchFarBelow = 15;
// The names hold ten variants a row; the player uses the first three.
constexpr int kNameVariants = 10;
constexpr int kVariants = 3;
} // namespace faceexpr

// Appends the animation name of an expression and variant to out (nothing
// for an empty slot of the name table).
void GetFaceExpressionName(std::string& out, int expression, int variant);

// One seat's face player: it opens a face archive, notes which expressions
// it holds, plays one expression at a time into the seat's face surface and
// schedules the blinks with a pause of 3 to 12 seconds taken from the clock.
// Step tells the owner when the surface changed, so the face panel is
// composed again only then.
class CFaceAnimation : public CBaf
{
public:
    // Playing states.
    static constexpr int kIdle = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kBlinkStarted = 2;
    static constexpr int kBlinkWaiting = 3;
    static constexpr int kHoldStarted = 4;
    static constexpr int kHolding = 5;

    CFaceAnimation();
    ~CFaceAnimation() override;

    // Opens and fully loads an archive; false when it cannot be read.
    bool Open(const std::string& path);
    void Close();

    // How many of the variants 0-2 of an expression the archive holds.
    int CountVariants(int expression) const;
    // With variant -1: whether any variant is there.
    bool HasExpression(int expression, int variant) const;

    // Starts an expression on the surface: a blink (expression 1) or a held
    // one shows its first frame and waits, any other plays through. False
    // when the archive lacks it.
    bool Start(CDibSurface* target, int expression, int variant, bool hold, BafRect* out);
    // The current expression and variant from the start, without hold.
    void Restart(BafRect* out);
    // Advances by the clock; redraw says the surface changed. Answers 16
    // without an expression, the state while idle or holding, 0 while
    // playing, a negative value while the playback is paused or stopped,
    // and a new blink pause (seconds x 25) when a due blink was postponed.
    int Step(bool& redraw, BafRect* out);
    void DrawFrame(BafRect* out);
    void Stop();

    void SetRepeat(bool on) { m_bRepeat = on; }
    void SetBlinkHold(bool on) { m_bBlinkHold = on; }
    bool IsIdle() const { return m_nAnimState == kIdle; }
    bool IsPlaying() const { return m_nAnimState == kPlaying; }
    int GetState() const { return m_nAnimState; }
    // A new blink pause from now; the pause in seconds x 25.
    int ScheduleBlink();
    uint32_t GetBlinkPause() const { return m_dwBlinkPause; }

    BafRect GetArchiveBounds() const { return m_ArchiveBounds; }
    BafRect GetFrameRect() const { return m_FrameRect; }
    // The flags of the named animation (its alignment bits); 0 when absent.
    uint32_t GetAnimationFlags(int expression, int variant) const;
    int GetExpression() const { return m_nExpression; }
    int GetVariant() const { return m_nVariant; }
    int GetOpacity() const { return m_nOpacity; }
    int GetOverlayLevel() const { return m_nOverlayLevel; }

private:
    void ResetState();

    std::array<std::array<bool, faceexpr::kVariants>, faceexpr::kCount> m_bPresent{};
    CDibSurface* m_pTarget = nullptr;
    int m_nExpression = faceexpr::kNone;
    int m_nVariant = 0;
    CBafFrame* m_pFrame = nullptr;
    BafRect m_ArchiveBounds;
    BafRect m_FrameRect;
    int m_nOpacity = 10000;
    int m_nOverlayLevel = 0;
    // The player's state; CBaf::m_nState is the playback's.
    int m_nAnimState = kIdle;
    bool m_bRepeat = false;
    bool m_bBlinkHold = false;
    uint32_t m_dwBlinkStart = 0;
    uint32_t m_dwBlinkPause = 0;
};
