/*
 * Paints a hand from left to right with tiles copied out of one picture sheet. DrawHand and
 * DrawHandFu keep a running x position, which DrawTile and DrawMeld advance by the width they
 * return, and the answered rectangle is taken from it. Load has to succeed first: without a sheet
 * DrawTile still returns widths but draws nothing, so the layout and the fu texts come out without
 * tiles. The sheet is one static surface shared by the painters, while the design belongs to each
 * painter.
 */
#include "ruletools/QuizHandPainter.h"

#include "widgets/WidgetHost.h"
#include "modules/graphics/TileLayout.h"
#include "picture/DibSurface.h"
#include "rules/Pai.h"
#include "screen/SurfacePainter.h"

#include <QFont>
#include <QPainter>

#include <memory>

namespace
{
constexpr int kGap = 6; // between groups
constexpr uint32_t kKey = 0x0000FF00;

// Face row and column of a tile code in the face sheet.
void FaceOf(uint8_t code, int& suit, int& column)
{
    const CPai tile = CPai::FromCode(code);
    suit = tile.GetSuit();
    // Numbers count from 0, so number 4 is a five. Honours begin at kind 27, so kind 31 gives
    // column 4. A flagged tile that matches none of the cases below keeps this plain column.
    column = suit < 3 ? tile.GetNumber() : tile.GetKind() - 27;
    if (tile.IsFlagged())
    {
        if (suit < 3 && tile.GetNumber() == 4)
            column = gfx::kFaceRed5;
        else if (suit < 3 && tile.GetNumber() == 2)
            column = gfx::kFaceRed3;
        else if (suit == 3 && column == 4)
            column = gfx::kFaceRedWhite;
    }
}

CDibSurface& Sheet()
{
    static CDibSurface s_sheet;
    return s_sheet;
}

// The step is taken on the kind, not on the code: from kind 3, steps 0, 1 and 2 give kinds 3, 4
// and 5. The caller has to start a run low enough to stay within its suit.
uint8_t Next(uint8_t code, int step) { return CPai::FromKind(CPai::FromCode(code).GetKind() + step).GetCode(); }
} // namespace

QFont QuizFont()
{
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

bool CQuizHandPainter::Load(int design)
{
    m_nDesign = design < 0 || design >= gfx::TileDesignCount() ? 0 : design;
    CDibSurface& sheet = Sheet();
    // A width of 0 means that the shared sheet is not loaded yet; once it is, later calls reuse it
    // and only set their design.
    if (sheet.GetWidth() == 0 && !LoadModuleBitmap16(gfx::TileFacePicture(gfx::kTileSetSmall), sheet))
    {
        m_pSheet = nullptr;
        return false;
    }
    m_pSheet = &sheet;
    return true;
}

int CQuizHandPainter::DrawTile(CDibSurface& dst, uint8_t code, int x, int y, int orientation, int style) const
{
    const gfx::TileBody body = gfx::TileBodyOf(gfx::kTileSetSmall, orientation, style);
    if (!m_pSheet)
        return body.rect.w;
    // Every part of the small set lies in one picture.
    m_pSheet->BltKeyed(dst, x, y, body.rect.x, body.rect.y, body.rect.w, body.rect.h, kKey);
    // A body with an empty face area gets no face, and the tile code is then not looked at.
    if (body.face.w > 0)
    {
        int suit = 0;
        int column = 0;
        FaceOf(code, suit, column);
        const gfx::Rect face = gfx::TileFaceOf(gfx::kTileSetSmall, m_nDesign, orientation, suit, column);
        m_pSheet->BltKeyed(dst, x + body.face.x, y + body.face.y, face.x, face.y, face.w, face.h, kKey);
    }
    return body.rect.w;
}

namespace
{
// The tiles of a meld in the order shown; the called tile's place by the
// seat it came from (the previous seat left, opposite middle, next right).
struct MeldTiles
{
    uint8_t tiles[4] = {};
    int count = 3;
    int sideways = -1;
    bool concealedQuad = false;
};

MeldTiles TilesOf(const QuizMeld& m)
{
    MeldTiles t;
    t.count = m.kind == QuizMeld::kQuad ? 4 : 3;
    for (int i = 0; i < t.count; ++i)
        t.tiles[i] = m.kind == QuizMeld::kChi ? Next(m.tile, i) : m.tile;
    t.concealedQuad = m.kind == QuizMeld::kQuad && m.from == 0;
    // Seat 3 turns the first tile, seat 2 the second and seat 1 the last, which is index 2 in a
    // set of three and 3 in a quad. For seat 0 the value stays -1, so no tile is turned.
    if (m.from == 3)
        t.sideways = 0;
    else if (m.from == 2)
        t.sideways = 1;
    else if (m.from == 1)
        t.sideways = t.count - 1;
    return t;
}

int DrawMeld(const CQuizHandPainter& p, CDibSurface& dst, const QuizMeld& m, int x, int y)
{
    const MeldTiles t = TilesOf(m);
    const gfx::TileBody upright = gfx::TileBodyOf(gfx::kTileSetSmall, 0, gfx::kTileLying);
    const gfx::TileBody turned = gfx::TileBodyOf(gfx::kTileSetSmall, 1, gfx::kTileLying);
    int at = x;
    for (int i = 0; i < t.count; ++i)
    {
        // The turned tile has another height than the upright ones, so y is shifted by the
        // difference to line up their lower edges.
        if (i == t.sideways)
            at += p.DrawTile(dst, t.tiles[i], at, y + upright.rect.h - turned.rect.h, 1, gfx::kTileLying);
        else if (t.concealedQuad && (i == 0 || i == 3))
            at += p.DrawTile(dst, t.tiles[i], at, y, 0, gfx::kTileFaceDown);
        else
            at += p.DrawTile(dst, t.tiles[i], at, y, 0, gfx::kTileLying);
    }
    return at - x;
}

void WriteFu(CDibSurface& dst, const QRect& below, int fu, bool winning)
{
    // The painter ends with this call, so the tiles of the next set are copied with no painter
    // left open on the surface.
    CSurfacePainter surface(dst);
    QPainter& painter = surface.Painter();
    painter.setFont(QuizFont());
    painter.setPen(winning ? QColor(176, 32, 32) : QColor(0, 33, 57));
    // QRect::bottom() is the last row inside the rectangle, so adding 2 leaves one row free: under
    // tiles 30 high at y = 80 the text starts at 111.
    painter.drawText(QRect(below.x(), below.bottom() + 2, below.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("%1符").arg(fu));
}
} // namespace

QRect CQuizHandPainter::DrawHand(CDibSurface& dst, const QuizHand& hand, int x, int y) const
{
    const gfx::TileBody standing = gfx::TileBodyOf(gfx::kTileSetSmall, 0, gfx::kTileStanding);
    int at = x;
    const std::size_t n = hand.concealed.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        // The winning tile has to be the last entry of the concealed tiles, as only its position
        // tells it apart.
        if (i + 1 == n)
            at += kGap; // the winning tile apart
        at += DrawTile(dst, hand.concealed[i], at, y, 0, gfx::kTileStanding);
    }
    const gfx::TileBody lying = gfx::TileBodyOf(gfx::kTileSetSmall, 0, gfx::kTileLying);
    const int meldY = y + standing.rect.h - lying.rect.h;
    for (const QuizMeld& m : hand.melds)
    {
        at += kGap;
        at += DrawMeld(*this, dst, m, at, meldY);
    }
    return QRect(x, y, at - x, standing.rect.h);
}

QRect CQuizHandPainter::DrawHandFu(CDibSurface& dst, const QuizHand& hand, int x, int y) const
{
    const gfx::TileBody lying = gfx::TileBodyOf(gfx::kTileSetSmall, 0, gfx::kTileLying);
    int at = x;
    const auto drawRun = [&](const uint8_t* tiles, int count, int fu, bool winning)
    {
        const int start = at;
        for (int i = 0; i < count; ++i)
            at += DrawTile(dst, tiles[i], at, y, 0, gfx::kTileLying);
        WriteFu(dst, QRect(start, y, at - start, lying.rect.h), fu, winning);
        at += kGap;
    };
    if (hand.pairTile != kNoPaiKind)
    {
        const uint8_t pair[2] = {hand.pairTile, hand.pairTile};
        // In a single wait the winning tile completes the pair, so the wait kind decides the
        // marking here, while closed sets carry a flag of their own.
        drawRun(pair, 2, hand.pairFu, hand.waitKind == kWaitTanki);
    }
    for (const QuizBlock& b : hand.blocks)
    {
        uint8_t tiles[3];
        for (int i = 0; i < 3; ++i)
            tiles[i] = b.kind == kFormShuntsu ? Next(b.tile, i) : b.tile;
        drawRun(tiles, 3, b.fu, b.winning);
    }
    for (const QuizMeld& m : hand.melds)
    {
        const int start = at;
        at += DrawMeld(*this, dst, m, at, y);
        WriteFu(dst, QRect(start, y, at - start, lying.rect.h), m.fu, false);
        at += kGap;
    }
    // The 18 extra rows hold the free row, the 16 rows of text and one more. The width includes
    // the gap after the last set.
    return QRect(x, y, at - x, lying.rect.h + 18);
}
