#pragma once

#include "picture/DibPicture.h"

#include <array>
#include <memory>

namespace platform
{
class CResourceModule;
}

// The table picture sheets of the graphics module and the drawing of one
// tile from them. Sheets are 16-bit copies of the module's pictures, keyed
// on pure green.
class CTableGraphics
{
public:
    static constexpr int kSheets = 14;
    // Sheet numbers by use.
    static constexpr int kSheetParts = 0;       // sticks, markers, dice, dice box
    static constexpr int kSheetLargeFaces = 1;  // the large set's faces
    static constexpr int kSheetPicker = 2;      // the tile picker's faces
    static constexpr int kSheetLargeBodies = 3; // the large set's bodies and marks
    static constexpr int kSheetSmall = 4;       // the small set: faces, bodies, marks, masks
    static constexpr int kSheetDanger = 5;      // danger dots
    static constexpr int kSheetKeys = 13;       // key-guide labels
    // The module's picture of each sheet, in loading order.
    static constexpr std::array<unsigned, kSheets> kSheetIds = {164, 163, 166, 242, 243, 168,  171,
                                                                170, 138, 139, 148, 187, 1000, 1001};
    static constexpr uint32_t kKey = 0x00FF00;

    CTableGraphics() = default;
    CTableGraphics(const CTableGraphics&) = delete;
    CTableGraphics& operator=(const CTableGraphics&) = delete;

    // Loads the fourteen sheets; false at the first picture that does not
    // load (what was loaded stays until Free).
    bool Load(const platform::CResourceModule& module);
    void Free();
    bool IsLoaded() const { return m_fLoaded; }

    // Sheet i, 0-13; null when it is not loaded.
    CDibPicture* Sheet(int i) const;
    // The sheet that holds a module picture; null when none does.
    CDibPicture* SheetOfPicture(unsigned id) const;

    // Draws one tile of the large (set 0) or small (set 1) set with its
    // top-left corner at (x, y): kind 0-33 (anything else draws nothing),
    // red 1 for the red copy, orientation 0-3 (the display position whose
    // view the tile takes), style 0 face down, 1 standing, 2 lying face up,
    // highlight 0-3 (black laid over at 1250, 2500, 5000 of 10000), mark 0 or
    // gfx::kTileMarkGloss (the one mark drawn)
    // and the tile design.
    void DrawPai(int set, CDibSurface& dst, int x, int y, int kind, int red, int orientation, int style,
                 int highlight, int mark, int design) const;

    // The face column of a kind in its suit row: the number, or the red
    // copy's own column.
    static int FaceColumn(int kind, int red);

private:
    std::array<std::unique_ptr<CDibPicture>, kSheets> m_sheets{};
    bool m_fLoaded = false;
};
