// The hands and their called melds: drawing and hit testing.

#include "engine/EngineViews.h"
#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "screen/GameScreen.h"
#include "screen/ScreenPanelLayer.h"

#include <algorithm>

using namespace screenlayout;

namespace
{
// A meld tile packs its kind into the low six bits and its red flag into bit 6: 0x44 is kind 4,
// red.
constexpr int kKindMask = 0x3F;
constexpr int kRedBit = 0x40;
constexpr int kSequence = 1;
constexpr int kQuad = 3;
constexpr int kDangerFrameW = 16;
constexpr int kDangerFrameH = 10;
constexpr int kDangerDot = 4;

// The right and bottom edges are outside, so a point on the border of two adjoining rectangles
// belongs to one of them.
bool Contains(const EngineRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The candidate index of a hand place in highlight masks, or -1; any of the
// three rows can mark it.
bool InCandidate(const CGameEngine::HighlightMasks& masks, int place, int candidate)
{
    // A negative shift is undefined in C++, so a cursor that names no candidate has to stop here.
    // It then matches no place.
    if (candidate < 0 || candidate >= 32)
        return false;
    for (const auto& row : masks)
        if ((row[static_cast<std::size_t>(place)] >> candidate) & 1)
            return true;
    return false;
}

// Separates places that some other candidate could use from places that none uses; DrawHandRow
// shades the two differently.
bool InAnyCandidate(const CGameEngine::HighlightMasks& masks, int place)
{
    for (const auto& row : masks)
        if (row[static_cast<std::size_t>(place)] != 0)
            return true;
    return false;
}
} // namespace

int CGameScreen::TileSetOfPos(int pos) const { return HandField(Layout(), pos & 3, kHandSet) == 1 ? 1 : 0; }

// Places count from 0: 14 tiles give 14 / 3 * 3 + 1 = 13. With 13 or 10 tiles the remainder is 1
// and there is no gap.
bool CGameScreen::DrawnTileGap(int count, int place) const
{
    // The tile after the last complete group of three: the 14th of 14, the
    // 11th of 11 and so on.
    return count % 3 == 2 && place == count / 3 * 3 + 1;
}

// The layout stores left, top, width and height; the result holds left, top, right and bottom.
EngineRect CGameScreen::GetHandArea(int pos) const
{
    const std::array<int, 4> a = HandArea(Layout(), pos);
    return {a[0], a[1], a[0] + a[2], a[1] + a[3]};
}

// Drawing and hit testing both take their rectangles from here, so a raised tile is hit where it
// is seen. The place is a position in the row as shown, not an index into the hand's entries.
// Without a seat or a tile at that place, the rectangle is empty.
EngineRect CGameScreen::GetHandTileRect(int pos, int i) const
{
    pos &= 3;
    const int seat = SeatAt(pos);
    if (seat < 0 || i < 0 || i >= HandCopy::kTiles)
        return {};
    const HandCopy& hand = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
    const int count = std::clamp(hand.count, 0, HandCopy::kTiles);
    if (i >= count)
        return {};
    const TableLayout& t = Layout();
    const int mode = std::clamp(m_Disp.handMode[static_cast<std::size_t>(pos)], 0, 2);
    const Pair size = GetLayoutPair(TileSetOfPos(pos), pos, mode);
    // Adds up the area's corner, the row offset, the origin for the display mode and i steps. Each
    // layout field is an x, y pair, hence mode * 2 for x and one more for y; stepping on both axes
    // lets a row run in either direction.
    int x = i * HandField(t, pos, kHandStep) + HandField(t, pos, kHandModeOrigin + mode * 2) +
            HandField(t, pos, kHandArea) + HandField(t, pos, kHandRowOffset);
    int y = i * HandField(t, pos, kHandStep + 1) + HandField(t, pos, kHandModeOrigin + mode * 2 + 1) +
            HandField(t, pos, kHandArea + 1) + HandField(t, pos, kHandRowOffset + 1);
    if (DrawnTileGap(count, i))
    {
        x += HandField(t, pos, kHandDrawnGap);
        y += HandField(t, pos, kHandDrawnGap + 1);
    }
    bool raised = false;
    if (m_Disp.inputPos == pos)
    {
        // The cursor changes meaning with the input kind: for a turn it is a place in the row, for
        // a call it is the number of a candidate.
        if (m_Disp.inputKind == kSelectTurn)
            raised = i == m_Disp.cursor;
        else if (m_Disp.inputKind == kSelectKan || m_Disp.inputKind == kSelectChi ||
                 m_Disp.inputKind == kSelectPon)
        {
            CGameEngine::HighlightMasks masks{};
            if (m_Disp.inputKind == kSelectKan)
                m_Engine.View().GetKanHighlight(seat, masks);
            else if (m_Disp.inputKind == kSelectChi)
                m_Engine.View().GetChiHighlight(seat, masks);
            else
                m_Engine.View().GetPonHighlight(seat, masks);
            // Every place belonging to the chosen candidate rises together.
            raised = InCandidate(masks, i, m_Disp.cursor);
        }
    }
    if (raised)
    {
        x += HandField(t, pos, kHandRaise);
        y += HandField(t, pos, kHandRaise + 1);
    }
    return {x, y, x + size.cx, y + size.cy};
}

// Walks the row against the order of DrawHandRow and returns the first place that contains the
// point, or -1. If one of the two orders changes, the other must follow, or clicks on an overlap
// would pick the covered tile.
int CGameScreen::HitTestHand(int pos, int x, int y) const
{
    const int seat = SeatAt(pos & 3);
    if (seat < 0 || !m_Disp.hands)
        return -1;
    const int count = std::clamp(
        m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand.count, 0, HandCopy::kTiles);
    // Tiles overlap at the sides: the one drawn last wins.
    const bool backwards = (pos & 3) == 1 || (pos & 3) == 2;
    for (int n = 0; n < count; ++n)
    {
        const int i = backwards ? n : count - 1 - n;
        if (Contains(GetHandTileRect(pos, i), x, y))
            return i;
    }
    return -1;
}

// Repaints one seat's area when its bit in flags is set: first the background, then hand and
// melds, and PanelsOver last, since it must come after everything drawn in the area.
void CGameScreen::DrawHandPanel(CDibSurface& surface, int seat, uint32_t flags, EngineRect& out)
{
    if (((flags >> seat) & 1) == 0)
        return;
    const int pos = PosOf(seat);
    if (pos < 0)
        return;
    const EngineRect area = GetHandArea(pos);
    Restore(surface, area, out);
    // At positions 1 and 2 the melds go down before the hand, at 0 and 3 after it; whichever comes
    // later covers the other where they meet.
    const bool meldsFirst = pos == 1 || pos == 2;
    if (meldsFirst)
        DrawSeatMelds(surface, pos, seat);
    DrawHandRow(surface, pos, seat, pos == 0 && m_Disp.ownHighlight);
    if (!meldsFirst)
        DrawSeatMelds(surface, pos, seat);
    PanelsOver(area, surface, flags);
}

void CGameScreen::DrawDangerDots(CDibSurface& surface, int set, int x, int y, int kind) const
{
    const CDibPicture* dots = m_Graphics.Sheet(CTableGraphics::kSheetDanger);
    if (dots == nullptr || kind < 0 || kind >= 34)
        return;
    // A frame of 16 x 10 on the tile's face, with one dot per other seat:
    // the previous seat's at the left, the opposite one's at the top, the
    // next seat's at the right. Each value has its own 4-pixel column.
    const int fx = x + (set == 0 ? 8 : 4);
    const int fy = y + (set == 0 ? 2 : 0);
    dots->BltKeyed(surface, fx, fy, 0, 0, kDangerFrameW, kDangerFrameH, CTableGraphics::kKey);
    static constexpr std::array<std::pair<int, int>, 3> kDot = {{{1, 5}, {6, 1}, {11, 5}}};
    const auto& values = m_Disp.danger[static_cast<std::size_t>(kind)];
    // The dots lie in the sheet below the frame, at y = 10. The value picks the column: 3 reads
    // from x = 12.
    for (std::size_t o = 0; o < kDot.size(); ++o)
        dots->BltKeyed(surface, fx + kDot[o].first, fy + kDot[o].second, kDangerDot * values[o],
                       kDangerFrameH, kDangerDot, kDangerDot, CTableGraphics::kKey);
}

// Maps a place in the shown row to a place in the hand's order while a tile is being moved. With
// place 3 lifted and the gap at 6, places 0 to 2 stay, 3 to 5 show 4 to 6, 6 is empty (-1), and
// from 7 on nothing shifts. Other positions are never rearranged.
int CGameScreen::ArrangedPlace(int pos, int count, int place) const
{
    const int lifted = m_Disp.liftedPlace;
    if (pos != 0 || lifted < 0 || lifted >= count)
        return place;
    // Without a valid gap the hole stays where the tile was lifted, and all other tiles keep their
    // places.
    const int gap = m_Disp.gapPlace >= 0 && m_Disp.gapPlace < count ? m_Disp.gapPlace : lifted;
    if (place == gap)
        return -1;
    // The row without the lifted tile, opened at the gap.
    const int k = place < gap ? place : place - 1;
    return k < lifted ? k : k + 1;
}

std::array<bool, HandCopy::kTiles> CGameScreen::OpenRiichiPlaces(int seat) const
{
    // An open riichi shows the tiles of its open record lying face up, each
    // matched from the end of the row (before the drawn tile).
    std::array<bool, HandCopy::kTiles> open{};
    const SeatCopy& copy = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat & 3)];
    const HandCopy& hand = copy.hand;
    const int count = std::clamp(hand.count, 0, HandCopy::kTiles);
    // In any other state nothing is opened, and the result is all false.
    if (copy.riichi.state != 2 && copy.riichi.state != 4)
        return open;
    // When there is a drawn tile the last place is left out, so a drawn tile of the same kind is
    // not turned up by mistake.
    const int last = hand.drawn >= 0 ? count - 1 : count;
    for (int r = 0; r < std::clamp(copy.riichi.count, 0, 14); ++r)
        for (int place = last - 1; place >= 0; --place)
        {
            const int entry = hand.order[static_cast<std::size_t>(place)];
            // A place already opened is passed over, so a kind recorded twice opens two tiles. The
            // result is indexed by place in the order, before any rearranging.
            if (!open[static_cast<std::size_t>(place)] && entry >= 0 && entry < HandCopy::kTiles &&
                hand.kind[static_cast<std::size_t>(entry)] == copy.riichi.tiles[static_cast<std::size_t>(r)])
            {
                open[static_cast<std::size_t>(place)] = true;
                break;
            }
        }
    return open;
}

// Resolves a place as DrawHandRow does: shown place, place in the order, then hand entry. It gives
// -1 for the gap, for an invalid entry and for a tile whose face is hidden, so a caller learns no
// more than the screen shows.
int CGameScreen::ShownHandTile(int pos, int place) const
{
    const int seat = SeatAt(pos & 3);
    if (seat < 0 || place < 0 || place >= HandCopy::kTiles)
        return -1;
    const HandCopy& hand = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
    const int count = std::clamp(hand.count, 0, HandCopy::kTiles);
    const int from = ArrangedPlace(pos & 3, count, place);
    if (from < 0 || from >= count)
        return -1;
    const int entry = hand.order[static_cast<std::size_t>(from)];
    if (entry < 0 || entry >= HandCopy::kTiles || hand.kind[static_cast<std::size_t>(entry)] >= 34 ||
        hand.kind[static_cast<std::size_t>(entry)] < 0)
        return -1;
    // The own hand shows its faces; another only when it lies open.
    const bool faceUp = (pos & 3) == 0 || m_Disp.handMode[static_cast<std::size_t>(pos & 3)] == 2 ||
                        OpenRiichiPlaces(seat)[static_cast<std::size_t>(from)];
    return faceUp ? hand.CodeAt(entry) : -1;
}

// Returns false only for an empty hand. Tiles with an invalid entry or kind are skipped and their
// places stay blank.
bool CGameScreen::DrawHandRow(CDibSurface& surface, int pos, int seat, bool showDanger)
{
    const SeatCopy& copy = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)];
    const HandCopy& hand = copy.hand;
    const int count = std::clamp(hand.count, 0, HandCopy::kTiles);
    if (count == 0)
        return false;
    const int mode = std::clamp(m_Disp.handMode[static_cast<std::size_t>(pos)], 0, 2);
    const int set = TileSetOfPos(pos);
    const int riichi = copy.riichi.state;
    const bool locked = riichi == 3 || riichi == 4;
    const bool active = m_Disp.inputPos == pos;
    const int kind = active ? m_Disp.inputKind : kSelectNone;
    const std::array<bool, HandCopy::kTiles> open = OpenRiichiPlaces(seat);
    CGameEngine::HighlightMasks masks{};
    if (kind == kSelectKan)
        m_Engine.View().GetKanHighlight(seat, masks);
    else if (kind == kSelectChi)
        m_Engine.View().GetChiHighlight(seat, masks);
    else if (kind == kSelectPon)
        m_Engine.View().GetPonHighlight(seat, masks);

    // The same formula as in DrawnTileGap. At -1 no place equals it, so a locked hand of 13 has
    // every place forbidden.
    const int drawnPlace = count % 3 == 2 ? count / 3 * 3 + 1 : -1;
    const bool backwards = pos == 1 || pos == 2;
    for (int n = 0; n < count; ++n)
    {
        // Positions 1 and 2 are drawn from the far end. HitTestHand depends on this order.
        const int place = backwards ? count - 1 - n : n;
        const int from = ArrangedPlace(pos, count, place);
        if (from < 0)
            continue;
        // The order array turns a place into an entry; kind and red flag are stored by entry.
        const int entry = hand.order[static_cast<std::size_t>(from)];
        if (entry < 0 || entry >= HandCopy::kTiles)
            continue;
        const int tile = hand.kind[static_cast<std::size_t>(entry)];
        if (tile < 0 || tile >= 34)
            continue;
        int highlight = 0;
        bool selectable = true;
        if (kind == kSelectTurn)
        {
            // A locked riichi hand leaves the drawn tile as its one possible discard, unless the
            // engine forbids that too.
            const bool forbidden =
                m_Engine.View().IsDiscardForbidden(seat, place) || (locked && place != drawnPlace);
            selectable = !forbidden;
            // The cursor is tested before the ban, so a forbidden tile under it gets 0 or 2 and
            // not the 3 of the other forbidden tiles.
            if (place == m_Disp.cursor)
                highlight = m_Disp.pressed ? 2 : 0;
            else if (forbidden)
                highlight = 3;
        }
        else if (kind == kSelectKan || kind == kSelectChi || kind == kSelectPon)
        {
            // During a call, tiles of the chosen candidate get 0, or 1 while pressed; tiles of
            // other candidates get 2 and the rest 3.
            if (InCandidate(masks, place, m_Disp.cursor))
                highlight = m_Disp.pressed ? 1 : 0;
            else
                highlight = InAnyCandidate(masks, place) ? 2 : 3;
            selectable = false;
        }
        else
            selectable = false;
        // The rectangle follows the shown place while the tile comes from the rearranged one. That
        // is how a lifted tile's neighbours move over without the row itself shifting.
        const EngineRect r = GetHandTileRect(pos, place);
        // An opened tile takes style 2 whatever the hand's mode. It is looked up by its place in
        // the order, which is how OpenRiichiPlaces indexes.
        const int style = open[static_cast<std::size_t>(from)] ? 2 : mode;
        DrawPai(set, surface, r.left, r.top, tile, hand.red[static_cast<std::size_t>(entry)], pos, style,
                highlight, 1);
        if (showDanger)
            DrawDangerDots(surface, set, r.left, r.top, tile);
        if (m_Disp.keyGuide && pos == 0)
            if (const CDibPicture* keys = m_Graphics.Sheet(CTableGraphics::kSheetKeys))
            {
                // The label goes under the tile's unraised place.
                const Pair size = GetLayoutPair(set, pos, 1);
                // What remains after taking off the area, row and mode offsets is the shift of
                // this tile, in a row with no vertical step. A tile raised by 10 gives -10, and
                // subtracting that below brings the label back down by 10, level with its
                // neighbours.
                const int raise = r.top - GetHandArea(pos).top -
                                  HandField(Layout(), pos, kHandRowOffset + 1) -
                                  HandField(Layout(), pos, kHandModeOrigin + mode * 2 + 1);
                const int y = r.top - std::min(0, raise) + size.cy + 2;
                // The label is bright only for a tile that can be discarded now. Its sheet has one
                // 16-pixel row per place, with the grey version 16 to the right.
                const bool greyed = !active || kind != kSelectTurn || !selectable;
                keys->BltKeyed(surface, r.left + (size.cx - 16) / 2, y, greyed ? 16 : 0, place * 16, 16, 16,
                               CTableGraphics::kKey);
            }
    }
    return true;
}

void CGameScreen::DrawSeatMelds(CDibSurface& surface, int pos, int seat)
{
    const MeldsCopy& melds = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].melds;
    // A meld being called at this position is left out by its index; -1 hides none.
    const int hidden = m_Disp.callPos == pos ? m_Disp.callMeld : -1;
    DrawMeldList(surface, pos, melds, hidden, m_Disp.inputKind == kSelectKan ? 3 : 0, m_Disp.inputPos,
                 m_Disp.cursor, m_Disp.pressed);
}

// Lists the meld tiles in drawing order and returns how many there are. DrawMeldList paints them
// forwards and HitTestMeld searches them backwards, so both agree on place and overlap. Four melds
// of at most four tiles need 16 of the 20 entries.
int CGameScreen::WalkMelds(int pos, const MeldsCopy& melds, int hiddenIndex,
                           std::array<MeldTile, 20>& out) const
{
    pos &= 3;
    const TableLayout& t = Layout();
    const int count = std::clamp(melds.count, 0, 4);
    const int set = TileSetOfPos(pos);
    const int seat = SeatAt(pos);
    const int claimedOrientation = HandField(t, pos, kMeldClaimedOrientation) & 3;
    const Pen start{HandField(t, pos, kHandArea) + HandField(t, pos, kMeldFirst),
                    HandField(t, pos, kHandArea + 1) + HandField(t, pos, kMeldFirst + 1)};
    const Pen step{HandField(t, pos, kMeldStep), HandField(t, pos, kMeldStep + 1)};
    // Positions 0 and 3 take the melds from last to first and the slots from 0 to 2. The others do
    // the opposite on both counts.
    const bool reversed = pos == 0 || pos == 3;
    int n = 0;
    for (int k = 0; k < count; ++k)
    {
        const int m = reversed ? count - 1 - k : k;
        if (m == hiddenIndex)
            continue;
        const MeldCopy& meld = melds.meld[static_cast<std::size_t>(m)];
        const int key = meld.keyKind & kKindMask;
        if (key >= 34)
            continue;
        // The claimed tile lies towards the seat it came from.
        const int direction = meld.from >= 0 && meld.from < 4 && seat >= 0 ? (meld.from - seat + 4) % 4 : 0;
        // Suppose this is seat 2. A tile from seat 1 gives (1 - 2 + 4) % 4 = 3 and lies in slot 0;
        // from seat 3 it gives 1 and slot 2; from seat 0 it gives 2 and slot 1. An unknown source
        // gives 0 and also takes the middle.
        const int claimedSlot = direction == 3 ? 0 : direction == 1 ? 2 : 1;
        const int calledTile = std::clamp(meld.calledPlace, 0, 2);
        // The meld tile each slot shows: the claimed one in its slot, the
        // others in order.
        std::array<int, 3> shows{};
        for (int slot = 0, next = 0; slot < 3; ++slot)
        {
            if (slot == claimedSlot)
                shows[static_cast<std::size_t>(slot)] = calledTile;
            else
            {
                // Steps over the claimed tile so that it is not shown twice. With calledTile 0 and
                // claimedSlot 2, the slots show tiles 1, 2, 0.
                if (next == calledTile)
                    ++next;
                shows[static_cast<std::size_t>(slot)] = next++;
            }
        }
        // The start depends on the meld's own index, not on how many were walked, so hiding one
        // meld does not move the others.
        Pen pen{start.x + m * step.x, start.y + m * step.y};
        for (int s = 0; s < 3; ++s)
        {
            const int slot = reversed ? s : 2 - s;
            const int tileIndex = shows[static_cast<std::size_t>(slot)];
            int kind = key;
            int red = 0;
            // The tiles of a sequence differ, so each brings its own kind; in other melds every
            // tile has the key kind.
            if (meld.kind == kSequence)
            {
                kind = meld.tiles[static_cast<std::size_t>(tileIndex)] & kKindMask;
                red = (meld.tiles[static_cast<std::size_t>(tileIndex)] & kRedBit) ? 1 : 0;
            }
            else
                red = (meld.tiles[static_cast<std::size_t>(slot)] & kRedBit) ? 1 : 0;
            // A tile at the pen plus the offset of a layout field.
            const auto add =
                [&](int tileSlot, int offsetField, int tileKind, int tileRed, int orientation, int style)
            {
                // The size follows the tile's orientation, since the claimed tile can lie
                // differently from the upright ones. The pen is captured by reference, so each
                // call uses where it stands at that moment.
                const Pair size = GetLayoutPair(set, orientation, 2);
                if (n < 20)
                    out[static_cast<std::size_t>(n++)] = {m,
                                                          tileSlot,
                                                          pen.x + HandField(t, pos, offsetField),
                                                          pen.y + HandField(t, pos, offsetField + 1),
                                                          size.cx,
                                                          size.cy,
                                                          tileKind,
                                                          tileRed,
                                                          orientation,
                                                          style};
            };
            if (slot == claimedSlot)
            {
                // A quad's fourth tile lies on its claimed tile: drawn before
                // it for the bottom and right seats, after it for the others.
                const bool quad = meld.kind == kQuad;
                const int fourthRed = (meld.tiles[3] & kRedBit) ? 1 : 0;
                // This order also decides hits: where the fourth tile and the claimed one overlap,
                // the later entry is found first.
                if (quad && (pos == 0 || pos == 1))
                    add(3, kMeldQuadOffset, key, fourthRed, claimedOrientation, 2);
                add(slot, kMeldClaimedOffset, kind, red, claimedOrientation, 2);
                if (quad && (pos == 2 || pos == 3))
                    add(3, kMeldQuadOffset, key, fourthRed, claimedOrientation, 2);
                // The claimed slot has an advance of its own. The fourth tile of a quad moves the
                // pen no further, as it shares that slot.
                pen.x += HandField(t, pos, kMeldClaimedAdvance);
                pen.y += HandField(t, pos, kMeldClaimedAdvance + 1);
            }
            else
            {
                // Style 0 is for the upright tiles of a closed meld; the claimed slot and the
                // fourth tile keep style 2 even then.
                add(slot, kMeldUprightOffset, kind, red, pos, meld.open ? 2 : 0);
                pen.x += HandField(t, pos, kMeldUprightAdvance);
                pen.y += HandField(t, pos, kMeldUprightAdvance + 1);
            }
        }
    }
    return n;
}

void CGameScreen::DrawMeldList(CDibSurface& surface, int pos, const MeldsCopy& melds, int hiddenIndex,
                               int highlightMode, int highlightPos, int candidate, bool pressed)
{
    std::array<MeldTile, 20> tiles{};
    const int n = WalkMelds(pos, melds, hiddenIndex, tiles);
    // Choosing a pon to extend: every meld is dimmed but the candidate's.
    int named = -1;
    const bool choosing = highlightMode == 3 && highlightPos == pos;
    if (choosing)
    {
        const TurnView& turn = m_Engine.View().GetTurnView();
        // A candidate outside the list leaves named at -1, and then all the melds are dimmed. The
        // same happens when the kan matches no called meld.
        if (candidate >= 0 && candidate < static_cast<int>(turn.kan.size()))
            for (int m = 0; m < std::clamp(melds.count, 0, 4); ++m)
                if ((melds.meld[static_cast<std::size_t>(m)].keyKind & kKindMask) ==
                        turn.kan[static_cast<std::size_t>(candidate)][1] &&
                    melds.meld[static_cast<std::size_t>(m)].kind != kQuad)
                    named = m;
    }
    const int set = TileSetOfPos(pos);
    for (int i = 0; i < n; ++i)
    {
        const MeldTile& tile = tiles[static_cast<std::size_t>(i)];
        // Outside a choice nothing is dimmed. During one, the named meld gets 0, or 2 while
        // pressed, and the others get 3.
        const int dim = !choosing ? 0 : tile.meld == named ? (pressed ? 2 : 0) : 3;
        DrawPai(set, surface, tile.x, tile.y, tile.kind, tile.red, tile.orientation, tile.style, dim, 1);
    }
}

// Packs slot and meld into one number, or returns -1. Slot 3 of meld 2 is 3 + 512 = 515; the
// remainder by 256 gives back the slot and the quotient the meld.
int CGameScreen::HitTestMeld(int x, int y, int pos) const
{
    const int seat = SeatAt(pos & 3);
    if (seat < 0)
        return -1;
    const MeldsCopy& melds = m_Engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].melds;
    std::array<MeldTile, 20> tiles{};
    // Passes -1, so a meld that DrawSeatMelds is currently hiding is still searched.
    const int n = WalkMelds(pos, melds, -1, tiles);
    // Where tiles overlap (a quad's fourth tile) the one drawn on top is hit.
    for (int i = n - 1; i >= 0; --i)
    {
        const MeldTile& tile = tiles[static_cast<std::size_t>(i)];
        if (Contains({tile.x, tile.y, tile.x + tile.w, tile.y + tile.h}, x, y))
            return tile.slot + 256 * tile.meld;
    }
    return -1;
}
