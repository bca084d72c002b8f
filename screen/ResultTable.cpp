/*
 * Answers questions about the players and paints finished hands with their melds. The public
 * fields are filled beforehand and nothing here changes them. Players are numbered by slot and
 * hands by table seat, with seatPlayer leading from seat to slot; a number outside 0 to 3 gets an
 * empty answer instead of an array access. DrawHandRow lays out the concealed tiles and passes the
 * melds to DrawMelds, which DrawResultBlocks also uses to put each meld under its own fu box.
 */
#include "screen/ResultTable.h"

#include "engine/GameEngine.h"
#include "modules/graphics/TileLayout.h"
#include "picture/DibPicture.h"
#include "screen/ScreenFonts.h"
#include "screen/TableGraphics.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int kNoTile = 34;
// Meld codes hold the kind in the low six bits and the red flag in bit 6: 0x44 is kind 4, red.
constexpr int kKindMask = 0x3F;
constexpr int kRedBit = 0x40;
constexpr int kSmall = gfx::kTileSetSmall;
constexpr int kQuad = 3;
constexpr int kFaceDown = gfx::kTileFaceDown;
constexpr int kLying = gfx::kTileLying;
constexpr int kStanding = gfx::kTileStanding;
// The gap between two melds of the hand row.
constexpr int kMeldGap = 6;
// The melds' fu boxes of the breakdown.
constexpr int kFirstMeldBox = 316;
constexpr int kMeldBoxStep = 84;
constexpr int kMeldBoxWidth = 80;

bool IsSlot(int v) { return v >= 0 && v < CResultTable::kSlots; }

gfx::Rect TileSize(int orientation) { return gfx::TileBodyOf(kSmall, orientation, kLying).rect; }
} // namespace

QFont CResultTable::DefaultFont()
{
    QFont f(CScreenFonts::GothicFamily(true));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(13);
    return f;
}

std::string CResultTable::GetCharaName(int slot) const
{
    return IsSlot(slot) ? player[static_cast<std::size_t>(slot)].name : std::string();
}

int CResultTable::GetSeatPlayer(int seat) const
{
    return IsSlot(seat) ? seatPlayer[static_cast<std::size_t>(seat)] : -1;
}

// The reverse of GetSeatPlayer; a slot entered twice gives the lower seat.
int CResultTable::PlayerToSeat(int slot) const
{
    for (int seat = 0; seat < kSlots; ++seat)
        if (seatPlayer[static_cast<std::size_t>(seat)] == slot)
            return seat;
    return -1;
}

// An invalid face counts as none, so callers need just a null test. The pointer is borrowed from
// the player's shared face.
const CDibSurface* CResultTable::GetFacePicture(int slot) const
{
    if (!IsSlot(slot))
        return nullptr;
    const auto& face = player[static_cast<std::size_t>(slot)].face;
    return face && face->IsValid() ? face.get() : nullptr;
}

CFaceAnimation* CResultTable::GetFaceAnimation(int slot) const
{
    return IsSlot(slot) && !IsNetworkGame() ? player[static_cast<std::size_t>(slot)].animation : nullptr;
}

std::string CResultTable::GetCharaFacePath(int slot) const
{
    return IsSlot(slot) ? player[static_cast<std::size_t>(slot)].facePath : std::string();
}

bool CResultTable::IsUserPlayer(int slot) const
{
    return IsSlot(slot) && player[static_cast<std::size_t>(slot)].user;
}

bool CResultTable::IsNetworkGame() const { return gameType == kGameNetHost || gameType == kGameNetGuest; }

void CResultTable::DrawResultHand(CDibSurface& dst, int seat) const { DrawHandRow(dst, seat, true); }

// A winning hand is recognised by its count: 14 tiles, or 11 beside one meld, leave 2 when divided
// by 3, while waiting hands of 13 or 10 leave 1. The melds are drawn even when the result is false
// for a hand without tiles.
bool CResultTable::DrawHandRow(CDibSurface& dst, int seat, bool sorted) const
{
    if (tiles == nullptr || !IsSlot(seat))
        return false;
    const HandCopy& h = hand[static_cast<std::size_t>(seat)];
    const int count = std::clamp(h.count, 0, HandCopy::kTiles);
    // The tiles in the hand's shown order, or by code: kind first, the red
    // copy after the plain ones.
    // A winning hand (a tile more than a waiting one) shows its winning
    // tile, the entry that came last, set apart at the right end.
    const int winEntry = sorted && count % 3 == 2 && h.drawn >= 0 && h.drawn < count ? h.drawn : -1;
    std::array<std::pair<int, int>, HandCopy::kTiles> row{};
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const int order = h.order[static_cast<std::size_t>(i)];
        // An order value outside the array falls back to the position itself.
        const int entry = sorted || order < 0 || order >= HandCopy::kTiles ? i : order;
        if (entry == winEntry)
            continue;
        row[static_cast<std::size_t>(n++)] = {std::clamp(h.kind[static_cast<std::size_t>(entry)], 0, kNoTile),
                                              h.red[static_cast<std::size_t>(entry)] != 0 ? 1 : 0};
    }
    // The sort covers just the n filled entries; the zero pairs behind them would otherwise come
    // to the front. The winning tile is appended afterwards so that it stays last.
    if (sorted)
        std::sort(row.begin(), row.begin() + n);
    if (winEntry >= 0)
        row[static_cast<std::size_t>(n++)] = {
            std::clamp(h.kind[static_cast<std::size_t>(winEntry)], 0, kNoTile),
            h.red[static_cast<std::size_t>(winEntry)] != 0 ? 1 : 0};
    const gfx::Rect size = TileSize(0);
    int x = kHandX;
    for (int i = 0; i < n; ++i)
    {
        if (winEntry >= 0 && i == n - 1)
            x += kWinTileGap;
        const auto& [kind, red] = row[static_cast<std::size_t>(i)];
        tiles->DrawPai(kSmall, dst, x, kHandY, kind, red, 0, sorted ? kLying : kStanding, 0, 1, tileDesign);
        x += size.w;
    }
    // The melds get the lower edge of the hand tiles, so both stand on one line.
    DrawMelds(dst, melds[static_cast<std::size_t>(seat)], seat, kHandRight, kHandY + size.h);
    return count > 0;
}

void CResultTable::DrawMelds(CDibSurface& dst, const MeldsCopy& m, int seat, int right, int bottom) const
{
    const gfx::Rect upright = TileSize(0);
    const gfx::Rect sideways = TileSize(1);
    int x = right;
    // The first meld stands rightmost, as on the table.
    for (int k = 0; k < std::clamp(m.count, 0, 4); ++k)
    {
        const MeldCopy& meld = m.meld[static_cast<std::size_t>(k)];
        // A meld without a valid key tile takes up no room.
        if ((meld.keyKind & kKindMask) >= kNoTile)
            continue;
        const int tileCount = meld.kind == kQuad ? 4 : 3;
        const bool concealed = meld.kind == kQuad && meld.open == 0;
        // The claimed tile lies sideways towards the seat it came from:
        // first from the left seat, in the middle from the opposite one,
        // last from the right one.
        int claimed = -1;
        if (!concealed && IsSlot(meld.from) && meld.from != seat)
        {
            // Adding 4 keeps the remainder from going negative: seat 3 claiming from seat 2 gives
            // (2 - 3 + 4) % 4 = 3, the left neighbour. In a kan the opposite seat's tile is the
            // second of four, the right one's the fourth.
            const int direction = (meld.from - seat + 4) % 4;
            claimed = direction == 3 ? 0 : direction == 2 ? 1 : tileCount - 1;
        }
        // The width is summed first because melds grow leftwards from x while their tiles are
        // drawn left to right.
        int width = 0;
        for (int t = 0; t < tileCount; ++t)
            width += t == claimed ? sideways.w : upright.w;
        x -= width;
        int pen = x;
        for (int t = 0; t < tileCount; ++t)
        {
            const int code = meld.tiles[static_cast<std::size_t>(t)];
            // A tile code without a valid kind borrows the meld's key tile.
            const int kind = (code & kKindMask) < kNoTile ? code & kKindMask : meld.keyKind & kKindMask;
            const int red = (code & kRedBit) ? 1 : 0;
            if (t == claimed)
            {
                tiles->DrawPai(kSmall, dst, pen, bottom - sideways.h, kind, red, 1, kLying, 0, 1, tileDesign);
                pen += sideways.w;
                continue;
            }
            // A concealed kan shows its two middle tiles and turns the outer two down.
            const bool down = concealed && (t == 0 || t == tileCount - 1);
            tiles->DrawPai(kSmall, dst, pen, bottom - upright.h, kind, red, 0, down ? kFaceDown : kLying, 0,
                           1, tileDesign);
            pen += upright.w;
        }
        x -= kMeldGap;
    }
}

bool CResultTable::DrawResultBlocks(CDibSurface& dst, int winner, bool win, bool colour) const
{
    if (tiles == nullptr || winner < 0 || winner >= kWinners)
        return false;
    // A row that was not filled keeps its initial seat 4, which IsSlot rejects.
    const int seat = breakdownSeat[static_cast<std::size_t>(winner)];
    if (!IsSlot(seat))
        return false;
    const HandBreakdown& blocks = breakdown[static_cast<std::size_t>(winner)];
    const MeldsCopy& m = melds[static_cast<std::size_t>(seat)];
    if (!DrawBreakdownTiles(*tiles, tileDesign, font, dst, kBlocksX, kBlocksY, blocks,
                            hand[static_cast<std::size_t>(seat)], m, win, colour))
        return false;
    // Each meld stands under its fu box, the first one rightmost.
    const gfx::Rect upright = TileSize(0);
    for (int k = 0; k < std::clamp(m.count, 0, 4); ++k)
    {
        // Passing one meld at a time lets DrawMelds align it to its box's right edge: 20 + 316 +
        // 80 = 416 for the first, 416 - 84 = 332 for the second.
        MeldsCopy one;
        one.count = 1;
        one.meld[0] = m.meld[static_cast<std::size_t>(k)];
        DrawMelds(dst, one, seat, kBlocksX + kFirstMeldBox - k * kMeldBoxStep + kMeldBoxWidth,
                  kBlocksY + upright.h);
    }
    return true;
}
