/*
 * Keeps the screen panels as records with a current state, which is what the screen shows, and a
 * target state, which is what the next composition will show. Requests edit the target and mark
 * the panel dirty, and the mark spreads to overlapping panels in front. Composition takes the old
 * pixels back from the save-unders front to back, then saves and draws back to front, then commits
 * target to current. Redraws of the table under the panels and hit tests work on the current
 * state, because that is what is visible. Both z-orders are permutations of the panel indices with
 * place 0 in front, and the code changes them by rotation so that no index is lost or doubled.
 */
#include "screen/ScreenPanels.h"

#include "screen/ScreenLayout.h"

#include <algorithm>
#include <charconv>
#include <numeric>

using namespace screenpanel;

namespace
{
// Panels 0 to 13 are the ones whose order is written to and read from the order text.
constexpr int kOrderTextPanels = 14;
// The shadow is half black over what lies under it.
constexpr int kShadowOpacity = 5000;
// A dropped panel keeps this much of itself inside the client area.
constexpr int kDropMargin = 8;
// Counted from each edge of the table area; see the magnet in SnapToScreen for the exact limits.
constexpr int kSnapDistance = 16;
constexpr int kSnapGrid = 8;

// Rectangles that do not meet give a right edge left of the left edge, or a bottom above the top,
// so callers test IsEmpty before using the result.
EngineRect Intersect(const EngineRect& a, const EngineRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The right and bottom edges are outside, so an all-zero rectangle, such as the frame of a panel
// without one, contains no point.
bool Contains(const EngineRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A colour reference as a pixel of a 16-bit surface: RGB555, red high.
uint32_t To555(uint32_t colour)
{
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // Each channel keeps its upper five bits: pure green 0x0000FF00 gives 31 << 5, which is
    // 0x03E0.
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

uint32_t ToPixel(const CDibSurface& surface, uint32_t colour)
{
    if (surface.GetBitCount() == 16)
        return To555(colour);
    // A 32-bit pixel has red in the high byte of its three, a colour reference has it in the low
    // byte, so red and blue change places.
    if (surface.GetBitCount() == 32)
        return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    // At the remaining depths the pixel value is whatever the surface names as its nearest colour.
    return static_cast<uint32_t>(surface.NearestColor(colour));
}

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst, only
// where the destination lies inside clip.
void BltClipped(const CDibSurface& src, CDibSurface& dst, int dx, int dy, int sx, int sy, int w, int h,
                const EngineRect& clip, uint32_t flags, uint32_t key, int opacity)
{
    const EngineRect r = Intersect({dx, dy, dx + w, dy + h}, clip);
    if (r.IsEmpty())
        return;
    CDibBltParam param;
    param.dwFlags = flags;
    param.crKey = key;
    param.nOpacity = opacity;
    // The source start moves by as much as the clip cut off at the left and top. With dx 100, a
    // clip starting at 120 and sx 0, copying starts at source column 20.
    src.Blt(dst, r.left, r.top, sx + r.left - dx, sy + r.top - dy, r.right - r.left, r.bottom - r.top,
            &param);
}

void FillClipped(CDibSurface& dst, const EngineRect& rect, const EngineRect& clip, uint32_t colour,
                 int opacity)
{
    const EngineRect r = Intersect(rect, clip);
    if (!r.IsEmpty())
        dst.FillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, colour,
                     static_cast<uint32_t>(opacity));
}

// Covers a picture that was never made, one whose creation failed and one without width, so
// drawing can skip a panel that has no surface.
bool HasPixels(const CDibPicture* surface)
{
    return surface != nullptr && surface->IsValid() && surface->GetWidth() > 0;
}
} // namespace

CScreenPanels::CScreenPanels() { InitPanels(); }

void CScreenPanels::InitPanels()
{
    // Assigning a fresh record also frees the pictures the old one owned. Frame colour, table size
    // and plate places are not part of the records and stay as they are.
    for (CScreenPanel& panel : m_Panels)
        panel = CScreenPanel{};
    // The identity puts panel 0 in front and panel 37 at the back in both orders.
    for (auto& order : m_nOrder)
        std::iota(order.begin(), order.end(), 0);
}

void CScreenPanels::SetFrameColour(uint32_t colour, int opacity)
{
    m_nFrameColour = colour;
    m_nFrameOpacity = opacity;
}

void CScreenPanels::SetPanelColours(uint32_t colour, int opacity)
{
    // Stored as well, so that panels created later take the same colour as those changed here.
    SetFrameColour(colour, opacity);
    for (int p = 0; p < kPanelCount; ++p)
    {
        // The four face panels keep the frame colour they have.
        if (p >= kPanelFace && p < kPanelFace + 4)
            continue;
        m_Panels[Index(p)].frameColour = colour;
        m_Panels[Index(p)].frameOpacity = opacity;
        MarkPanelDirty(p);
    }
}

void CScreenPanels::SetTableSize(int width, int height)
{
    m_nTableWidth = width;
    m_nTableHeight = height;
}

bool CScreenPanels::CreatePanel(int p, int width, int height, int shownWidth, int shownHeight)
{
    if (!IsPanel(p))
        return false;
    // A shown size of 0 or less falls back to the picture size, separately for width and height.
    return CreateOne(p, width, height, shownWidth > 0 ? shownWidth : width,
                     shownHeight > 0 ? shownHeight : height);
}

// Gives the panel its frame, size and surfaces. The shadow flag must be set beforehand, because it
// decides whether a shadow picture is made and how wide the save-under is. Position, visibility
// and flags are left alone.
bool CScreenPanels::CreateOne(int p, int width, int height, int shownWidth, int shownHeight)
{
    CScreenPanel& panel = m_Panels[Index(p)];
    panel.frame = {};
    panel.frameColour = m_nFrameColour;
    panel.frameOpacity = m_nFrameOpacity;
    // The menu indices run downwards, so the range from kPanelMenu2 to kPanelMenu0 is 31 to 33.
    const bool fullFrame = (p >= kPanelNamePlate && p < kPanelNamePlate + 4) || p == kPanelBanner ||
                           (p >= kPanelMenu2 && p <= kPanelMenu0) || p == kPanelBottomStrip;
    const bool insetFrame =
        (p >= kPanelBalloon && p < kPanelBalloon + 4) || p == kPanelTutorial || p == kPanelAdvice;
    if (fullFrame)
        panel.frame = {0, 0, width, height};
    else if (insetFrame)
        panel.frame = {4, 4, width - 4, height - 4};

    // Runs before the current size is overwritten, so that when the size changes, the marking
    // still sees the old current rectangle and reaches the panels over it.
    SetPanelSize(p, shownWidth, shownHeight);
    panel.current.width = shownWidth;
    panel.current.height = shownHeight;
    panel.content = panel.visiblePart = {0, 0, shownWidth, shownHeight};
    panel.offsetX = panel.offsetY = 0;

    bool ok = true;
    panel.main.reset();
    panel.shadow.reset();
    panel.saveUnder.reset();
    panel.main = std::make_unique<CDibPicture>();
    // Create stands before ok in the expression, so the remaining surfaces are still attempted
    // after one has failed, and the result is true when all succeeded.
    ok = panel.main->Create(width, height, 16) && ok;
    if (panel.HasShadow())
    {
        panel.shadow = std::make_unique<CDibPicture>();
        ok = panel.shadow->Create(width, height, 16) && ok;
    }
    panel.saveUnder = std::make_unique<CDibPicture>();
    // Must hold the larger of picture and shown size plus the shadow: a picture 100 wide shown at
    // 120 with a shadow needs 136 columns.
    ok = panel.saveUnder->Create(std::max(width, shownWidth) + (panel.HasShadow() ? kPanelShadowWidth : 0),
                                 std::max(height, shownHeight), 16) &&
         ok;
    panel.keyEnabled = true;
    panel.keyColour = kPanelKeyColour;
    panel.opacity = 10000;
    return ok;
}

// With kPanelAll every panel loses its surfaces; another index outside 0 to 37 matches none. State
// and z-order stay, and the drawing code passes over the pictures that are gone.
void CScreenPanels::FreePanel(int p)
{
    for (int q = 0; q < kPanelCount; ++q)
    {
        if (p != kPanelAll && p != q)
            continue;
        CScreenPanel& panel = m_Panels[Index(q)];
        panel.main.reset();
        panel.shadow.reset();
        panel.saveUnder.reset();
    }
}

void CScreenPanels::ResetPanelLayout(bool hide, bool reorder)
{
    for (int p = 0; p < kPanelCount; ++p)
    {
        if (hide)
            m_Panels[Index(p)].target.visible = false;
        // Resets the target order here; the current order is copied from it further down.
        if (hide || reorder)
            m_nOrder[kTarget][Index(p)] = p;
    }
    for (int p = 0; p < kPanelCount; ++p)
    {
        CScreenPanel& panel = m_Panels[Index(p)];
        panel.current.visible = panel.target.visible;
        panel.current.x = panel.target.x;
        panel.current.y = panel.target.y;
        panel.dirty = false;
        uint32_t& f = panel.flags;
        // Panels that match no branch keep their flags, so a shadow flag set on a face survives.
        // In the branches the flags are replaced as a whole, not added to.
        if ((p >= kPanelNamePlate && p < kPanelNamePlate + 4) || p == kPanelBanner || p == kPanelTutorial)
            f = kPanelMovable | kPanelRectHit;
        else if (p == kPanelPause)
            f = kPanelNeverHit;
        else if (p == kPanelReachCutIn || p == kPanelAdvice || p == kPanelBlink)
            f = 0;
        else if (p >= kPanelMenu2 && p <= kPanelActionBar)
            f = kPanelPinned;
        else if (p == kPanelRoundStrip || p == kPanelBottomStrip)
            f = kPanelPinned | kPanelNeverHit;
    }
    // The copy comes before the sort, which works on the target order and needs the flags set
    // above. Pinned panels that the sort moves are marked dirty and come forward at the next
    // composition. From the identity, with no others pinned, the target becomes 31 to 37 followed
    // by 0 to 30.
    m_nOrder[kCurrent] = m_nOrder[kTarget];
    SortPinnedPanels();
}

void CScreenPanels::ShowPanel(int p)
{
    if (!IsPanel(p))
        return;
    // Nothing appears yet; ComposePanels draws the panel and makes this state current.
    m_Panels[Index(p)].target.visible = true;
    MarkPanelDirty(p);
}

void CScreenPanels::HidePanel(int p)
{
    if (!IsPanel(p))
        return;
    m_Panels[Index(p)].target.visible = false;
    MarkPanelDirty(p);
}

void CScreenPanels::MovePanel(int p, int x, int y)
{
    if (!IsPanel(p))
        return;
    CScreenPanel& panel = m_Panels[Index(p)];
    panel.target.x = x;
    panel.target.y = y;
    // Compared with the current place, not the previous target. Moving away and back before a
    // composition adds no new mark, but the mark of the first move stays until the commit.
    if (x != panel.current.x || y != panel.current.y)
        MarkPanelDirty(p);
}

void CScreenPanels::SetPanelSize(int p, int width, int height)
{
    if (!IsPanel(p))
        return;
    CScreenPanel& panel = m_Panels[Index(p)];
    // Compared with the previous target, unlike MovePanel, so repeating the same request marks
    // nothing.
    const bool changed = width != panel.target.width || height != panel.target.height;
    panel.target.width = width;
    panel.target.height = height;
    if (changed)
        MarkPanelDirty(p);
}

// An index outside 0 to 37 reads panel 0 here, whereas showing, hiding, moving and resizing ignore
// such an index.
void CScreenPanels::GetPanelSize(int p, int& width, int& height, int state) const
{
    const PanelState& s = state == kCurrent ? m_Panels[Index(p)].current : m_Panels[Index(p)].target;
    width = s.width;
    height = s.height;
}

EngineRect CScreenPanels::GetPanelRect(int p, int state) const
{
    const PanelState& s = state == kCurrent ? m_Panels[Index(p)].current : m_Panels[Index(p)].target;
    return {s.x, s.y, s.x + s.width, s.y + s.height};
}

bool CScreenPanels::IsPanelVisible(int p, int state) const
{
    return state == kCurrent ? m_Panels[Index(p)].current.visible : m_Panels[Index(p)].target.visible;
}

int CScreenPanels::FindPanelOrder(int p, int list) const
{
    const auto& order = m_nOrder[list == kCurrent ? 0 : 1];
    const auto it = std::find(order.begin(), order.end(), p);
    return it == order.end() ? kPanelNone : static_cast<int>(it - order.begin());
}

int CScreenPanels::GetPanelAt(int place, int list) const
{
    if (place < 0 || place >= kPanelCount)
        return kPanelNone;
    return m_nOrder[list == kCurrent ? 0 : 1][static_cast<std::size_t>(place)];
}

// Places 0 to c - 1 hold the pinned panels found so far, in their old relative order. It changes
// the target order and may mark panels dirty, so it is more than a query.
int CScreenPanels::SortPinnedPanels()
{
    auto& order = m_nOrder[kTarget];
    int c = 0;
    for (int j = 0; j < kPanelCount; ++j)
    {
        const int q = order[static_cast<std::size_t>(j)];
        if ((m_Panels[Index(q)].flags & kPanelPinned) == 0)
            continue;
        if (j > c)
        {
            // Takes q from place j to place c and shifts the panels between them one place back,
            // which keeps their order.
            std::rotate(order.begin() + c, order.begin() + j, order.begin() + j + 1);
            MarkPanelDirty(q);
        }
        ++c;
    }
    return c;
}

// The target order is sorted and the pinned panels counted even when the current order is read, so
// this call too can mark panels dirty.
int CScreenPanels::GetTopPanel(int list)
{
    const int c = SortPinnedPanels();
    return c < kPanelCount ? GetPanelAt(c, list) : kPanelNone;
}

void CScreenPanels::BringPanelToTop(int p)
{
    if (!IsPanel(p))
        return;
    const int c = SortPinnedPanels();
    const int n = FindPanelOrder(p, kTarget);
    auto& order = m_nOrder[kTarget];
    // Place c is the first behind the pinned panels. With c = 7, a panel at place 12 goes to 7 and
    // those at 7 to 11 move to 8 to 12. A pinned panel already stands before c and is not moved.
    if (n != kPanelNone && n > c)
        std::rotate(order.begin() + c, order.begin() + n, order.begin() + n + 1);
    MarkPanelDirty(p);
}

void CScreenPanels::SendPanelToBack(int p)
{
    if (!IsPanel(p))
        return;
    const int n = FindPanelOrder(p, kTarget);
    auto& order = m_nOrder[kTarget];
    // The panel goes to the last place and those behind it move up by one. A pinned panel sent
    // back returns to the front group at the next SortPinnedPanels.
    if (n != kPanelNone)
        std::rotate(order.begin() + n, order.begin() + n + 1, order.end());
    MarkPanelDirty(p);
}

// Includes the shadow strip, unlike GetPanelRect, since the shadow also changes pixels that must
// be saved and restored.
EngineRect CScreenPanels::CoverRect(int p, int state) const
{
    const CScreenPanel& panel = m_Panels[Index(p)];
    const PanelState& s = state == kCurrent ? panel.current : panel.target;
    return {s.x, s.y, s.x + panel.CoverWidth(s), s.y + s.height};
}

// A panel in front holds this panel's pixels in its save-under, so it must be redrawn too, or it
// would later restore an outdated image. Both states are walked: the place being left and the
// place being taken.
void CScreenPanels::MarkPanelDirty(int p)
{
    if (!IsPanel(p))
        return;
    // Set before the walk, because MarkInOrder skips dirty panels and the recursion ends through
    // that. A panel that was already dirty is walked again, as its target may have changed since.
    m_Panels[Index(p)].dirty = true;
    MarkInOrder(p, kCurrent, CoverRect(p, kCurrent));
    MarkInOrder(p, kTarget, CoverRect(p, kTarget));
}

void CScreenPanels::MarkInOrder(int p, int list, const EngineRect& r)
{
    const int n = FindPanelOrder(p, list);
    if (n == kPanelNone)
        return;
    // Lower places are nearer the front; panels behind p need no redraw on its account.
    for (int j = n - 1; j >= 0; --j)
    {
        const int q = GetPanelAt(j, list);
        if (!m_Panels[Index(q)].dirty && !Intersect(CoverRect(q, list), r).IsEmpty())
            MarkPanelDirty(q);
    }
}

bool CScreenPanels::HasDirtyPanels() const
{
    return std::any_of(m_Panels.begin(), m_Panels.end(),
                       [](const CScreenPanel& panel) { return panel.dirty; });
}

void CScreenPanels::CommitPanelState()
{
    for (CScreenPanel& panel : m_Panels)
    {
        // Copies the size along with place and visibility, which ResetPanelLayout does not do.
        panel.current = panel.target;
        panel.dirty = false;
    }
    m_nOrder[kCurrent] = m_nOrder[kTarget];
}

// The surface must still show the current state when this is called, since the save-unders are put
// back at the current places. The rectangles restored and those drawn are both added to out, so a
// moved panel reports its old and its new place.
void CScreenPanels::ComposePanels(CDibPicture& surface, EngineRect& out, bool all)
{
    // Restore front to back: each save-under holds what lay under the panel
    // when it was drawn, the panels behind it included, so going from the
    // front undoes the drawing in the reverse order.
    for (int j = 0; j < kPanelCount; ++j)
    {
        const int p = GetPanelAt(j, kCurrent);
        CScreenPanel& panel = m_Panels[Index(p)];
        if (!panel.current.visible || !(panel.dirty || all))
            continue;
        const int w = panel.CoverWidth(panel.current);
        const int h = panel.current.height;
        if (HasPixels(panel.saveUnder.get()))
            panel.saveUnder->Blt(surface, panel.current.x, panel.current.y, 0, 0, w, h);
        out.Unite({panel.current.x, panel.current.y, panel.current.x + w, panel.current.y + h});
    }

    const EngineRect whole{0, 0, surface.GetWidth(), surface.GetHeight()};
    // Back to front, so that each panel saves and covers the finished image of the panels behind
    // it.
    for (int j = kPanelCount - 1; j >= 0; --j)
    {
        const int p = GetPanelAt(j, kTarget);
        CScreenPanel& panel = m_Panels[Index(p)];
        if (!panel.target.visible || !(panel.dirty || all))
            continue;
        const int x = panel.target.x, y = panel.target.y;
        const int w = panel.CoverWidth(panel.target);
        const int h = panel.target.height;
        // Replacing the save-under here loses nothing, because its old pixels were put back in the
        // first pass.
        if (panel.saveUnder == nullptr || panel.saveUnder->GetWidth() < w || panel.saveUnder->GetHeight() < h)
        {
            // The panel grew beyond the picture it was created with.
            panel.saveUnder = std::make_unique<CDibPicture>();
            // At least one pixel each way, so a panel of zero size still gets a picture.
            panel.saveUnder->Create(std::max(w, 1), std::max(h, 1), 16);
        }
        // Saving must come before DrawPanel, otherwise the save-under would hold the panel's own
        // image and hiding it would leave it on the screen.
        if (HasPixels(panel.saveUnder.get()))
            surface.Blt(*panel.saveUnder, 0, 0, x, y, w, h);
        DrawPanel(panel, panel.target, surface, whole);
        out.Unite({x, y, x + w, y + h});
    }
    // Comes last, since the first pass reads the current state and the second the dirty marks, and
    // this replaces both.
    CommitPanelState();
}

// Paints in the order frame, shadow, picture, so the frame shows through key-coloured pixels and
// the picture lies over its shadow. It saves nothing; callers have to fill the save-under first.
void CScreenPanels::DrawPanel(const CScreenPanel& panel, const PanelState& s, CDibPicture& surface,
                              const EngineRect& clip) const
{
    const int x = s.x, y = s.y;
    const int w = panel.CoverWidth(s);
    const int h = s.height;
    const EngineRect& v = panel.visiblePart;
    // An empty visible part suppresses the frame and the shadow as well.
    if (v.IsEmpty())
        return;
    const EngineRect d{x + v.left, y + v.top, std::min(x + w, x + v.right), std::min(y + h, y + v.bottom)};

    const EngineRect& f = panel.frame;
    // The frame is cut to the size of the visible part: a frame of 100 x 60 at (0, 0) with a
    // visible part of 56 x 24 fills 56 x 24.
    const EngineRect frame{x + f.left + v.left, y + f.top + v.top,
                           std::min(x + f.right, x + f.left + v.right),
                           std::min(y + f.bottom, y + f.top + v.bottom)};
    if (!frame.IsEmpty())
        FillClipped(surface, frame, clip, panel.frameColour, panel.frameOpacity);

    const int dw = d.right - d.left, dh = d.bottom - d.top;
    if (dw <= 0 || dh <= 0)
        return;
    // A panel without a colour key is a full rectangle, so its shadow is a plain black fill. A
    // keyed one uses the shadow picture, which is read at the same offset as the main picture so
    // that both shapes match.
    if (panel.HasShadow() && HasPixels(panel.main.get()))
    {
        if (!panel.keyEnabled)
            FillClipped(surface, {d.left + kPanelShadowWidth, d.top, d.right + kPanelShadowWidth, d.bottom},
                        clip, 0, kShadowOpacity);
        else if (HasPixels(panel.shadow.get()))
            BltClipped(*panel.shadow, surface, d.left + kPanelShadowWidth, d.top, panel.offsetX,
                       panel.offsetY, dw, dh, clip, DBF_KEY | DBF_OPACITY, panel.keyColour, kShadowOpacity);
    }
    // The offset selects which part of the picture appears at the visible part's corner. Without
    // the key the picture is still blended with the panel's opacity.
    if (HasPixels(panel.main.get()))
        BltClipped(*panel.main, surface, d.left, d.top, panel.offsetX, panel.offsetY, dw, dh, clip,
                   (panel.keyEnabled ? DBF_KEY : 0) | DBF_OPACITY, panel.keyColour, panel.opacity);
}

// Expects the area to hold new table pixels without panels on them. It uses the current state,
// since pending changes are not on the screen yet, and leaves the dirty marks alone.
void CScreenPanels::DrawPanelsOver(const EngineRect& area, CDibPicture& surface)
{
    // Back to front, so each save-under again includes the panels behind it.
    for (int j = kPanelCount - 1; j >= 0; --j)
    {
        const int p = GetPanelAt(j, kCurrent);
        CScreenPanel& panel = m_Panels[Index(p)];
        if (!panel.current.visible)
            continue;
        const EngineRect meet = Intersect(CoverRect(p, kCurrent), area);
        if (meet.IsEmpty())
            continue;
        const int x = panel.current.x, y = panel.current.y;
        // Just the common part is renewed and the rest of the save-under stays valid. For a panel
        // at x 200 and an area starting at 230, saving starts at its column 30.
        if (HasPixels(panel.saveUnder.get()))
            surface.Blt(*panel.saveUnder, meet.left - x, meet.top - y, meet.left, meet.top,
                        meet.right - meet.left, meet.bottom - meet.top);
        DrawPanel(panel, panel.current, surface, meet);
    }
}

int CScreenPanels::HitTestPanels(int x, int y)
{
    for (int j = 0; j < kPanelCount; ++j)
    {
        const int p = GetPanelAt(j, kCurrent);
        const CScreenPanel& panel = m_Panels[Index(p)];
        if (!panel.current.visible || (panel.flags & kPanelNeverHit) != 0)
            continue;
        // Tests the rectangle without the shadow, so a click on the shadow goes through to what
        // lies behind.
        if (!Contains(GetPanelRect(p, kCurrent), x, y))
            continue;
        // Both flags are needed for a hit on the whole rectangle; kPanelRectHit alone has no
        // effect here.
        if ((panel.flags & (kPanelMovable | kPanelRectHit)) == (kPanelMovable | kPanelRectHit) ||
            !panel.keyEnabled)
            return p;
        const int px = x - panel.current.x, py = y - panel.current.y;
        if (HasPixels(panel.main.get()))
        {
            // A point outside the picture (a panel larger than its picture)
            // counts as transparent.
            const int pixel = panel.main->GetPixel(px, py);
            // The key is a colour reference while GetPixel gives a value in the picture's own
            // format, so the key is converted before comparing.
            if (pixel >= 0 && static_cast<uint32_t>(pixel) != ToPixel(*panel.main, panel.keyColour))
                return p;
        }
        // Where the picture is transparent, the frame fill still counts as part of the panel.
        if (Contains(panel.frame, px, py))
            return p;
    }
    return kPanelNone;
}

bool CScreenPanels::SnapToScreen(int& x, int& y, int width, int height, bool edges, bool grid) const
{
    const int oldX = x, oldY = y;
    if (edges)
    {
        auto magnet = [](int& v, int size, int limit)
        {
            // Positions 0 to 15 and all negative ones go to 0. With a table 944 wide and a width
            // of 200, x from 728 on becomes 744, flush with the right edge.
            if (v <= kSnapDistance - 1)
                v = 0;
            else if (v + size >= limit - kSnapDistance)
                v = limit - size;
        };
        magnet(x, width, m_nTableWidth);
        magnet(y, height, m_nTableHeight);
    }
    // Runs after the edges and works on their result.
    if (grid)
    {
        auto round = [](int& v)
        {
            // Rounds to the nearest multiple of 8, a half going up: 19 becomes 16 and 20 becomes
            // 24.
            if (v % kSnapGrid != 0)
                v = (v + kSnapGrid / 2) / kSnapGrid * kSnapGrid;
        };
        round(x);
        round(y);
    }
    return x != oldX || y != oldY;
}

bool CScreenPanels::SnapPanelPosition(int& x, int& y, int p, bool edges, bool grid) const
{
    const EngineRect& c = m_Panels[Index(p)].content;
    // Snapping applies to the content's corner, so an empty margin may hang over the edge. With
    // content.left 10, x 3 gives 13, which snaps to 0, and the panel goes to -10.
    int cx = x + c.left, cy = y + c.top;
    const bool changed = SnapToScreen(cx, cy, c.right - c.left, c.bottom - c.top, edges, grid);
    x = cx - c.left;
    y = cy - c.top;
    return changed;
}

// For a client width of 944 and a panel 200 wide, x is kept between -192 and 935. The upper limit
// is applied last and wins if the client area is too small for both.
void CScreenPanels::ClampDropPosition(int& x, int& y, int width, int height, int clientWidth,
                                      int clientHeight)
{
    if (x + width < kDropMargin)
        x = kDropMargin - width;
    if (x > clientWidth - kDropMargin - 1)
        x = clientWidth - kDropMargin - 1;
    if (y + height < kDropMargin)
        y = kDropMargin - height;
    if (y > clientHeight - kDropMargin - 1)
        y = clientHeight - kDropMargin - 1;
}

// Lists the indices front to back as they stand in the target order. The places of panels 14 and
// up among them are not recorded.
std::string CScreenPanels::PanelOrderText() const
{
    std::string text;
    for (int j = 0; j < kPanelCount; ++j)
    {
        const int p = GetPanelAt(j, kTarget);
        if (p >= kOrderTextPanels)
            continue;
        if (!text.empty())
            text += ',';
        text += std::to_string(p);
    }
    return text;
}

bool CScreenPanels::ApplyPanelOrderText(const std::string& text)
{
    // Done before parsing, so a rejected text leaves the identity order rather than the previous
    // one.
    std::iota(m_nOrder[kTarget].begin(), m_nOrder[kTarget].end(), 0);
    std::array<int, kOrderTextPanels> order{};
    std::array<bool, kOrderTextPanels> seen{};
    std::size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end)
    {
        int value = -1;
        const auto [next, ec] = std::from_chars(p, end, value);
        // The range is checked before value indexes seen. Since from_chars skips no blanks, a
        // space before a number is rejected, as are a repeated index and a fifteenth number.
        if (ec != std::errc{} || value < 0 || value >= kOrderTextPanels ||
            seen[static_cast<std::size_t>(value)] || count == order.size())
            return false;
        seen[static_cast<std::size_t>(value)] = true;
        order[count++] = value;
        p = next;
        // Steps over the separator; a single comma after the last number is accepted.
        if (p < end && *p++ != ',')
            return false;
    }
    // Catches an empty or short text.
    if (count != order.size())
        return false;
    // The text holds 0 to 13 once each and the identity has the same indices in these places, so
    // the order stays a permutation. No panel is marked dirty, and pinned panels come forward at
    // the next SortPinnedPanels.
    std::copy(order.begin(), order.end(), m_nOrder[kTarget].begin());
    return true;
}

void CScreenPanels::SetPlatePlace(int pos, int place)
{
    // The position wraps modulo 4. Valid places are side + 4 x alignment, so right side with end
    // alignment is 2 + 4 x 2 = 10.
    m_nPlatePlace[static_cast<std::size_t>(pos & 3)] =
        place >= 0 && place < screenlayout::kPlatePlaceCount ? place : 0;
}
