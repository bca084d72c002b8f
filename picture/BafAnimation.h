#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBafReader;

// Animation flags: where the animation's bounding box sits in the caller's box.
inline constexpr uint32_t kBafAlignCenterX = 0x01000000;
inline constexpr uint32_t kBafAlignRight = 0x04000000; // ignored with kBafAlignCenterX
inline constexpr uint32_t kBafAlignCenterY = 0x10000000;
inline constexpr uint32_t kBafAlignBottom = 0x40000000; // ignored with kBafAlignCenterY

// Frame flags.
inline constexpr uint32_t kBafFrameTransparency = 0x20;  // the transparency byte is stored
inline constexpr uint32_t kBafFrameSize = 0x40;          // the display size is stored
inline constexpr uint32_t kBafFrameLoopStart = 0x100;    // a loop starts here (kept in memory)
inline constexpr uint32_t kBafFrameLoopEnd = 0x200;      // a loop ends here (kept in memory)
inline constexpr uint32_t kBafBackdropMask = 0x00FF0000; // backdrop level 0-100 in bits 16-23
inline constexpr uint32_t kBafBackdropFull =
    0x00640000; // level 100: the transparent colour stays transparent

inline constexpr int kBafMaxFrames = 255;
inline constexpr std::size_t kBafNameBytes = 21; // the name field: up to 20 bytes of text and a NUL

struct BafRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const BafRect&, const BafRect&) = default;
};

// One loop of an animation: frames first to last are played repeat + 1
// times, or until the animation is stopped when endless.
struct BafLoop
{
    uint8_t bFirst = 0;
    uint8_t bLast = 0;
    uint8_t bCount = 0;
    uint8_t bEndless = 0;
};

// One frame of an animation. A new frame is all zeros.
struct CBafFrame
{
    uint8_t m_nGraphic = 0;      // index of the graphic shown
    uint16_t m_nDuration = 0;    // milliseconds the frame stays
    uint32_t m_dwFlags = 0;      // kBafFrame* and the backdrop level
    uint8_t m_nTransparency = 0; // percent 0-100, with kBafFrameTransparency
    uint16_t m_nWidth = 0;       // display size
    uint16_t m_nHeight = 0;
    int16_t m_nX = 0; // offset in the animation's coordinates
    int16_t m_nY = 0;
    BafLoop* m_pLoop = nullptr; // the loop that starts or ends here
    uint8_t m_nRemain = 0;      // repeats still to make (playback)

    int GetBackdropLevel() const { return static_cast<int>((m_dwFlags >> 16) & 0xFF); }
};

// A named sequence of frames with its loops.
class CBafAnimation
{
public:
    CBafAnimation() = default;
    virtual ~CBafAnimation() = default;
    CBafAnimation(const CBafAnimation&) = delete;
    CBafAnimation& operator=(const CBafAnimation&) = delete;

    int GetFrameCount() const { return static_cast<int>(m_Frames.size()); }
    int GetLoopCount() const { return static_cast<int>(m_Loops.size()); }
    // Null when the index (taken & 0xFF) has no frame or loop.
    CBafFrame* GetFrame(int index) const;
    BafLoop* GetLoop(int index) const;

    // Appends a frame; false when the animation already has 255 frames.
    bool AddAnimation(std::unique_ptr<CBafFrame> frame);
    // Makes a loop record and marks its frames: the first gets
    // kBafFrameLoopStart, the last kBafFrameLoopEnd (a one-frame loop carries
    // only the end mark). A last frame below the first becomes the first too.
    bool AddLoop(int first, int last, int count, bool endless);

    void SetName(std::string name) { m_strName = std::move(name); }
    const std::string& GetName() const { return m_strName; }
    uint32_t GetFlags() const { return m_dwFlags; }
    void SetFlags(uint32_t flags) { m_dwFlags = flags; }
    void Clear();

    // The box around all frames: least x and y; greatest x + width and
    // y + height, never below 0. (0, 0, 0, 0) without frames.
    BafRect GetBounds() const;

    // Reads one animation record of an archive of the given version number.
    void LoadAnimation(CBafReader& in, int version);

private:
    std::string m_strName; // UTF-8
    uint32_t m_dwFlags = 0;
    std::vector<std::unique_ptr<CBafFrame>> m_Frames;
    std::vector<std::unique_ptr<BafLoop>> m_Loops;
};
