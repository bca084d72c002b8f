#pragma once

#include "picture/BafAnimation.h"
#include "picture/BafError.h"
#include "picture/BafGraphic.h"
#include "picture/BafHeader.h"
#include "picture/BafReader.h"
#include "platform/ResourceModule.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBafLzwEncoder;
class CDibSurface;

// One graphic head of an old-form archive.
struct BafOldHead
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t type = 0; // 0 raw rows, else run-length code and the filter of that type
    uint32_t dataSize = 0;
};

// Playback states.
inline constexpr int kBafStateNone = 0;
inline constexpr int kBafStatePlaying = 1;
inline constexpr int kBafStatePaused = 2;
inline constexpr int kBafStateEnded = 3;

// Options of CBaf::DrawFrame.
inline constexpr int kBafDrawNoTransparent = 0x10; // no colour key and no backdrop fill
inline constexpr int kBafDrawNoLevels = 0x20;      // neither transparency nor backdrop level
inline constexpr int kBafDrawOwnSize = 0x40;       // the graphic's own size, not the frame's

// The largest archive file read.
inline constexpr std::size_t kBafMaxFileBytes = std::size_t{256} << 20;

// A picture and animation archive: its graphics, its named animations, the
// transparent colour, the one animation it plays at a time and the last error.
//
// Loading runs in steps so that a caller can show progress: CreateSet opens
// the archive and reads its header, then Create is called while m_bLoading is
// set; each call decodes one graphic and the last one also reads the
// animations. Archives of the old form load completely inside CreateSet. A
// failed step empties the archive, keeps the error in m_Error and answers
// false.
class CBaf
{
public:
    CBaf();
    virtual ~CBaf();
    CBaf(const CBaf&) = delete;
    CBaf& operator=(const CBaf&) = delete;

    // --- Loading --------------------------------------------------------------------

    // Empties the archive and stops playback.
    void Clear();
    // An archive file (read in at once; files above kBafMaxFileBytes are refused).
    bool CreateSet(const std::string& path, bool loadAnimations);
    // An archive in memory, such as a resource of the graphics module. The
    // bytes must stay valid until loading has finished.
    bool CreateSet(std::span<const uint8_t> data, bool loadAnimations);
    // A resource of a module: found by type and name, then loaded from its bytes.
    bool CreateSet(const platform::CResourceModule& module, const platform::ResourceName& name,
                   const platform::ResourceName& type, bool loadAnimations);
    // One loading step; true when it succeeded or nothing was left to do.
    bool Create();

    int GetGraphicCount() const { return static_cast<int>(m_Graphics.size()); }
    int GetAnimationCount() const { return static_cast<int>(m_Animations.size()); }
    // Null for an index outside the archive.
    CBafGraphic* GetGraphic(int index) const;
    CBafAnimation* GetAnimation(int index) const;
    // The first animation of that name, letters compared without regard to case.
    CBafAnimation* FindAnimation(const std::string& name) const;

    int GetLoadedGraphics() const { return m_nLoadedGraphics; }
    const BafHeader& GetHeader() const { return m_Header; }
    const std::string& GetPath() const { return m_strPath; }
    bool IsOldForm() const { return m_bOldForm != 0; }

    // The display name of an old-form animation key, or the key itself.
    static std::string MapOldAnimationName(const std::string& key);

    // --- Playback and drawing -------------------------------------------------------

    // Starts the named animation and answers its first frame (null for an
    // unknown name or an animation without frames); a paused animation is
    // resumed instead, whatever the name.
    CBafFrame* StartAnimation(const std::string& name, bool catchUp);
    // Advances by the time elapsed on the millisecond clock and answers the
    // frame due now; null when nothing plays or the animation has ended.
    CBafFrame* GetCurrentFrame();
    void StopAnimation();
    // Draws one frame into dst, aligned in the box (x, y, w, h) by the
    // animation's flags, with its offset, size, opacity and backdrop level;
    // out receives the rectangle drawn. False when the frame's graphic does not exist.
    bool DrawFrame(CDibSurface& dst, int x, int y, int w, int h, const CBafAnimation& animation,
                   const CBafFrame& frame, BafRect* out, int options) const;
    // The union of the bounding boxes of all animations.
    BafRect GetAnimationBounds() const;

    // --- Saving ---------------------------------------------------------------------

    // Writes the archive in the current form, every graphic LZW-coded. The
    // file is replaced only once it is complete.
    bool SaveFile(const std::string& path);
    bool Save(const std::string& path);

    // Read by callers: the loading loop, the transparent colour their own
    // surfaces are cleared to, the playback state (a caller pauses by setting
    // kBafStatePaused and resumes by setting kBafStatePlaying) and the last error.
    uint8_t m_bLoading = 0;
    uint8_t m_bTransparent = 0;
    uint32_t m_crTransparent = 0; // 0x00BBGGRR, 0 when none
    int m_nState = kBafStateNone;
    CBafAnimation* m_pAnimation = nullptr;
    CBafError m_Error;

protected:
    void ReadHeader();
    bool Begin();
    bool Fail(const CBafError& error);
    void CloseFile();
    void FinishGraphics();
    void Advance(uint32_t elapsed, uint32_t now);

    // The old form.
    void ReadOldHeader(const char* magic);
    void LoadOldBaf();
    void ReadOldAnimation(const std::vector<BafOldHead>& heads);
    void ReadOldGraphic(const std::vector<BafOldHead>& heads);

    // The writer.
    void WriteGraphic(std::vector<uint8_t>& out, const CBafGraphic& graphic, CBafLzwEncoder& encoder) const;
    void WriteAnimation(std::vector<uint8_t>& out, const CBafAnimation& animation) const;

    std::string m_strPath;
    int m_nLoadedGraphics = 0;
    uint8_t m_bOldForm = 0;
    uint8_t m_bLoadAnimations = 0;
    BafHeader m_Header;
    std::vector<uint8_t> m_FileData; // the archive file while it loads
    CBafReader m_Reader;             // the read cursor while the archive loads
    std::size_t m_nPixelBytes = 0;   // pixel memory of the graphics loaded

    std::string m_strAnimation;
    uint8_t m_bCatchUp = 0;
    uint32_t m_dwBaseTime = 0;
    uint8_t m_nFrame = 0;

    std::vector<std::unique_ptr<CBafGraphic>> m_Graphics;
    std::vector<std::unique_ptr<CBafAnimation>> m_Animations;
};
