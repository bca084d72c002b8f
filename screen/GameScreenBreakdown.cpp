// The hand breakdown of the result pictures: a winner's blocks with their fu.

#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "screen/GameScreen.h"
#include "screen/ResultTable.h"
#include "screen/SurfacePainter.h"
#include "screen/WinSummary.h"

#include <algorithm>

namespace
{
// Playable kinds run from 0 to 33, so 34 is one past the end. It fills the pair's unused third
// slot and stands in for the winning kind when no drawn tile is known.
constexpr int kNoTile = 34;
constexpr int kStep = 24;
constexpr int kSequence = 1;
constexpr int kQuad = 3;
constexpr int kMeldBoxWidth = 80;
// Offset of meld 0's fu box from x. Later melds go left by 84 each: 316, 232, 148, 64.
constexpr int kFirstMeldBox = 316;
constexpr int kMeldBoxStep = 84;

// Draws the number twice, first the shadow at the offset and then the text over it; swapped, the
// shadow would cover the figure. The field width of 2 pads a single digit, so 8 becomes " 8".
void DrawFu(QPainter& p, const QRect& box, int fu, Qt::Alignment align, bool colour, QPoint shadowOffset)
{
    const QString text = QStringLiteral("%1").arg(fu, 2);
    p.setPen(colour ? QColor(206, 206, 206) : QColor(0, 0, 0));
    p.drawText(box.translated(shadowOffset), static_cast<int>(align | Qt::AlignVCenter), text);
    p.setPen(colour ? QColor(0, 37, 57) : QColor(94, 73, 65));
    p.drawText(box, static_cast<int>(align | Qt::AlignVCenter), text);
}
} // namespace

bool CGameScreen::DrawHandBreakdown(CDibSurface& dst, int x, int y, const HandBreakdown& blocks,
                                    const HandCopy& hand, const MeldsCopy& melds, bool win, bool colour,
                                    int font)
{
    return DrawBreakdownTiles(m_Graphics, m_Disp.tileDesign,
                              m_Fonts.Font(font > 0 ? font : CScreenFonts::kTextFont), dst, x, y, blocks,
                              hand, melds, win, colour);
}

namespace
{
// A result table on the screen's tiles and fonts holding one seat (seat 0
// for a hand that belongs to no seat).
CResultTable ResultTableOf(const CTableGraphics& tiles, int design, const QFont& font, int seat,
                           const HandCopy& hand, const MeldsCopy& melds)
{
    // The table holds a pointer to the tiles, so the graphics must outlive it. The seat is used as
    // an index unchecked; callers settle it by an early return, by masking with 3 or by passing 0.
    CResultTable table;
    table.tiles = &tiles;
    table.tileDesign = design;
    table.font = font;
    table.hand[static_cast<std::size_t>(seat)] = hand;
    table.melds[static_cast<std::size_t>(seat)] = melds;
    return table;
}
} // namespace

void CGameScreen::DrawSortedHand(CDibSurface& dst, int seat)
{
    if (seat < 0 || seat >= 4)
        return;
    const SeatCopy& copy = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)];
    ResultTableOf(m_Graphics, m_Disp.tileDesign, m_Fonts.Font(CScreenFonts::kTextFont), seat, copy.hand,
                  copy.melds)
        .DrawHandRow(dst, seat, true);
}

// Uses tile design 0 instead of the screen's setting, and seat 0 merely as a slot to hold the
// hand.
bool CGameScreen::DrawTileRowPlain(CDibSurface& dst, const HandCopy& hand, const MeldsCopy& melds)
{
    return ResultTableOf(m_Graphics, 0, m_Fonts.Font(CScreenFonts::kTextFont), 0, hand, melds)
        .DrawHandRow(dst, 0, false);
}

// Here winner counts the rows of the summary and row.winner names the seat. With winner 1 and
// row.winner 2, the hand and melds go to index 2, but the blocks go to index 1 with breakdownSeat
// 2.
bool CGameScreen::DrawWinHand(CDibSurface& dst, int winner)
{
    WinSummary summary;
    // The order matters: Read has to fill the summary before its winner count is compared.
    if (winner < 0 || !summary.Read(m_Engine.View().GetWinResult()) || winner >= summary.winners)
        return false;
    const WinSummary::Row& row = summary.row[static_cast<std::size_t>(winner)];
    const SeatCopy& copy = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(row.winner & 3)];
    CResultTable table = ResultTableOf(m_Graphics, m_Disp.tileDesign, m_Fonts.Font(CScreenFonts::kTextFont),
                                       row.winner & 3, copy.hand, copy.melds);
    table.breakdown[static_cast<std::size_t>(winner)] = row.blocks;
    table.breakdownSeat[static_cast<std::size_t>(winner)] = row.winner & 3;
    return table.DrawResultBlocks(dst, winner);
}

bool CGameScreen::DrawBreakdownPlain(CDibSurface& dst, const HandCopy& hand, const MeldsCopy& melds,
                                     const HandBreakdown& blocks, bool win, int font)
{
    CResultTable table =
        ResultTableOf(m_Graphics, 0, m_Fonts.Font(font > 0 ? font : CScreenFonts::kTextFont), 0, hand, melds);
    table.breakdown[0] = blocks;
    table.breakdownSeat[0] = 0;
    return table.DrawResultBlocks(dst, 0, win, true);
}

bool DrawBreakdownTiles(const CTableGraphics& tiles, int design, const QFont& font, CDibSurface& dst, int x,
                        int y, const HandBreakdown& blocks, const HandCopy& hand, const MeldsCopy& melds,
                        bool win, bool colour)
{
    // Checked before anything is drawn, so a false result leaves the surface untouched.
    if (blocks.pairKind < 0 || blocks.pairKind >= kNoTile)
        return false;
    const int count = std::clamp(hand.count, 0, HandCopy::kTiles);
    // A drawn index outside the hand counts as no drawn tile: with 14 tiles, 13 is kept and 14
    // becomes -1.
    const int drawn = hand.drawn >= 0 && hand.drawn < count ? hand.drawn : -1;
    // Each hand tile lends its red flag once; with a win the winning tile
    // is kept for the winning block.
    std::array<bool, HandCopy::kTiles> used{};
    // On a win only the tiles before the drawn one lend. With the drawn tile at 13, the search
    // covers 0 to 12, and the drawn tile's flag is read directly in the winning group.
    const int lendable = win && drawn >= 0 ? drawn : count;
    // Takes the first unused tile of the kind and marks it, so two tiles of one kind give their
    // two flags in turn. When none is left the answer is 0, not red.
    const auto redOf = [&](int kind)
    {
        for (int i = 0; i < lendable; ++i)
            if (!used[static_cast<std::size_t>(i)] && hand.kind[static_cast<std::size_t>(i)] == kind)
            {
                used[static_cast<std::size_t>(i)] = true;
                return hand.red[static_cast<std::size_t>(i)];
            }
        return 0;
    };
    const int winKind = drawn >= 0 ? hand.kind[static_cast<std::size_t>(drawn)] : kNoTile;

    struct Group
    {
        std::array<int, 3> kinds;
        int tiles;
        int fu;
        bool winning;
    };
    std::array<Group, 5> groups{};
    // The pair is group 0 and block b is group b + 1. A winBlock of -1 therefore means that the
    // win completed the pair.
    groups[0] = {{blocks.pairKind, blocks.pairKind, kNoTile}, 2, blocks.pairFu, win && blocks.winBlock == -1};
    const int blockCount = std::clamp(blocks.count, 0, 4);
    for (int b = 0; b < blockCount; ++b)
    {
        const int kind = std::clamp(blocks.kind[static_cast<std::size_t>(b)], 0, kNoTile);
        // Kinds below 27 lie in three suits of nine. A run starting at 15 (15 % 9 = 6) ends at 17,
        // the suit's last; one from 16 would spill into the next suit, so it is shown as three
        // equal tiles.
        const bool run = blocks.form[static_cast<std::size_t>(b)] == kSequence && kind < 27 && kind % 9 <= 6;
        groups[static_cast<std::size_t>(b + 1)] = {{kind, run ? kind + 1 : kind, run ? kind + 2 : kind},
                                                   3,
                                                   blocks.fu[static_cast<std::size_t>(b)],
                                                   win && blocks.winBlock == b};
    }

    CSurfacePainter painter(dst);
    int pen = x;
    for (int g = 0; g <= blockCount; ++g)
    {
        const Group& group = groups[static_cast<std::size_t>(g)];
        bool winTaken = false;
        for (int t = 0; t < group.tiles; ++t)
        {
            const int kind = group.kinds[static_cast<std::size_t>(t)];
            int red = 0;
            // Just one tile of the winning group takes the drawn tile's flag. In a triplet of that
            // kind, the other two go through redOf.
            if (group.winning && !winTaken && kind == winKind)
            {
                red = hand.red[static_cast<std::size_t>(drawn)];
                winTaken = true;
            }
            else
                red = redOf(kind);
            tiles.DrawPai(1, dst, pen, y, kind, red, 0, group.winning ? 2 : 1, 0, 1, design);
            pen += kStep;
        }
        if (painter.IsActive())
        {
            painter.Painter().setFont(font);
            // The pen has already passed the last tile, so pen - kStep is that tile's left edge.
            // For the pair it is x + 24.
            DrawFu(painter.Painter(), QRect(pen - kStep, y - 20, kStep, 16), group.fu, Qt::AlignRight, colour,
                   colour ? QPoint(1, 1) : QPoint(1, 0));
        }
        // Groups stand 8 pixels apart: the pair fills 48, so the first block starts at x + 56 and
        // the second at x + 136.
        pen += 8;
    }
    // Called melds get their fu figures here but no tiles; drawing those is left to the caller.
    if (painter.IsActive())
        for (int m = 0; m < std::clamp(melds.count, 0, 4); ++m)
        {
            const MeldCopy& meld = melds.meld[static_cast<std::size_t>(m)];
            // An added quad's fu stands at the left of its box.
            const bool left = meld.kind == kQuad && meld.open != 0 && meld.from == 1;
            const QRect box(x + kFirstMeldBox - m * kMeldBoxStep, y - 20, kMeldBoxWidth, 16);
            DrawFu(painter.Painter(), box, blocks.meldFu[static_cast<std::size_t>(m)],
                   left ? Qt::AlignLeft : Qt::AlignRight, colour, QPoint(1, 0));
        }
    return true;
}
