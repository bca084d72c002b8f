/*
 * Loads the picture sheets of the graphics module and composes single tiles from them. DrawPai
 * asks the gfx layout functions for source rectangles, finds the sheet by picture id and lays
 * body, face, gloss and highlight over each other in that order. The sheets are owned here, so a
 * pointer from Sheet or SheetOfPicture ends with Free or the next Load.
 */
#include "screen/TableGraphics.h"

#include "modules/graphics/TileLayout.h"
#include "platform/ResourceModule.h"

namespace
{
constexpr int kKinds = 34;
constexpr int kWhiteDragon = 31;
constexpr int kHonourSuit = 3;
constexpr std::array<uint32_t, 4> kHighlightOpacity = {0, 1250, 2500, 5000};
} // namespace

bool CTableGraphics::Load(const platform::CResourceModule& module)
{
    // Free also clears m_fLoaded, so after a load that stops halfway DrawPai draws nothing.
    Free();
    for (int i = 0; i < kSheets; ++i)
    {
        auto sheet = std::make_unique<CDibPicture>();
        if (!sheet->LoadBitmap16(kSheetIds[static_cast<std::size_t>(i)], module))
            return false;
        m_sheets[static_cast<std::size_t>(i)] = std::move(sheet);
    }
    m_fLoaded = true;
    return true;
}

void CTableGraphics::Free()
{
    for (auto& sheet : m_sheets)
        sheet.reset();
    m_fLoaded = false;
}

CDibPicture* CTableGraphics::Sheet(int i) const
{
    return i >= 0 && i < kSheets ? m_sheets[static_cast<std::size_t>(i)].get() : nullptr;
}

CDibPicture* CTableGraphics::SheetOfPicture(unsigned id) const
{
    for (int i = 0; i < kSheets; ++i)
        if (kSheetIds[static_cast<std::size_t>(i)] == id)
            return Sheet(i);
    return nullptr;
}

int CTableGraphics::FaceColumn(int kind, int red)
{
    // Kinds 0 to 26 are three suits of nine, 27 to 33 the honours. Kind 13 is number 4 of suit 1,
    // so its red copy takes kFaceRed5. On a kind without a red column the flag changes nothing.
    if (kind >= 27)
        return red && kind == kWhiteDragon ? gfx::kFaceRedWhite : kind - 27;
    const int number = kind % 9;
    if (red && number == 2)
        return gfx::kFaceRed3;
    if (red && number == 4)
        return gfx::kFaceRed5;
    return number;
}

void CTableGraphics::DrawPai(int set, CDibSurface& dst, int x, int y, int kind, int red, int orientation,
                             int style, int highlight, int mark, int design) const
{
    if (kind < 0 || kind >= kKinds || !m_fLoaded)
        return;
    // Unlike a bad kind, the other arguments are brought into range: orientation 5 becomes 1, an
    // unknown design becomes 0.
    set = set == gfx::kTileSetSmall ? gfx::kTileSetSmall : gfx::kTileSetLarge;
    orientation &= 3;
    style = style < 0 || style > 2 ? gfx::kTileStanding : style;
    if (design < 0 || design >= gfx::TileDesignCount())
        design = 0;

    const gfx::TileBody body = gfx::TileBodyOf(set, orientation, style);
    const CDibPicture* bodies = SheetOfPicture(body.picture);
    if (bodies == nullptr)
        return;
    bodies->BltKeyed(dst, x, y, body.rect.x, body.rect.y, body.rect.w, body.rect.h, kKey);
    // A layout without face width leaves the body bare.
    if (body.face.w > 0)
    {
        const int suit = kind >= 27 ? kHonourSuit : kind / 9;
        const gfx::Rect face = gfx::TileFaceOf(set, design, orientation, suit, FaceColumn(kind, red));
        if (const CDibPicture* faces = SheetOfPicture(gfx::TileFacePicture(set)))
            faces->BltKeyed(dst, x + body.face.x, y + body.face.y, face.x, face.y, face.w, face.h, kKey);
    }
    // The thickness is part of every body; only the single tile's gloss is
    // drawn as a mark of its own.
    if (mark == gfx::kTileMarkGloss)
    {
        const gfx::Rect gloss = gfx::TileMarkOf(set, mark, orientation, style);
        if (const CDibPicture* marks = SheetOfPicture(gfx::TileMarkPicture(set)))
            marks->BltKeyed(dst, x, y, gloss.x, gloss.y, gloss.w, gloss.h, kKey);
    }
    if (highlight >= 1 && highlight <= 3)
    {
        // On an 8-bit surface the small set is darkened with a mask picture. In the other cases
        // black is laid over the whole body rectangle, at 2500 for highlight 2.
        if (dst.GetBitCount() == 8 && set == gfx::kTileSetSmall)
        {
            const gfx::Rect mask = gfx::TileMaskOf(highlight, orientation, style);
            if (const CDibPicture* small = Sheet(kSheetSmall))
                small->BltKeyed(dst, x, y, mask.x, mask.y, mask.w, mask.h, kKey);
        }
        else
            dst.FillRect(x, y, body.rect.w, body.rect.h, 0,
                         kHighlightOpacity[static_cast<std::size_t>(highlight)]);
    }
}
