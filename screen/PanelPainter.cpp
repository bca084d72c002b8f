/*
 * Paints the panels of the table and decides where they stand and when they show. LoadSheets
 * brings in the pictures to copy from, CreatePanels makes the panels, and the drawing methods read
 * the game through m_Game, paint a panel's picture and mark it dirty, while m_Panels keeps place,
 * order and visibility. Faces, name plates and seat panels show by a display option or by a flag
 * that a direct call sets. Seat panels, the deposit and the balloons get their places from
 * searches over rectangles that must stay clear. Idle chatter joins a balloon to a talking face,
 * and UpdateBalloons starts and ends both.
 */
#include "screen/PanelPainter.h"

#include "engine/EngineHost.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/ResourceModule.h"
#include "screen/SurfacePainter.h"
#include "screen/WindowLayouts.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <tuple>

using namespace screenpanel;

namespace
{
// Sheets of the graphics module.
constexpr unsigned kSheetParts = 164;
constexpr unsigned kSheetBar = 170;
constexpr unsigned kSheetSticks = 138;
constexpr unsigned kSheetPopup = 139;
constexpr unsigned kSheetBanner = 148;

constexpr int kFaceWidth = 120;
constexpr int kFaceHeight = 128;
constexpr int kSeatInfoWidth = 188;
constexpr int kSeatInfoHeight = 144;
// Where the name line begins in the seat information's layout, under the
// sticks.
constexpr int kSeatInfoNameTop = 131;
constexpr int kStickWidth = 9;
constexpr int kStickHeight = 62;
constexpr int kPopupWidth = 124;
constexpr int kPopupHeight = 80;
constexpr int kBannerWidth = 297;
constexpr int kBannerHeight = 82;

constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kWhite = 0x00FFFFFF;
// The panels along the table's bottom edge.
constexpr int kMenuButtonWidth = 64;
constexpr int kRoundStripWidth = 184;
constexpr int kActionBarWidth = 288;
// The bars along the bottom (menu button, round strip, action bar) are this high.
constexpr int kBottomBarHeight = 24;
// Negative numbers of a pop-up.
constexpr uint32_t kNegative = 0x004D62F3; // RGB(243, 98, 77)
// Full green in a 5-5-5 pixel (bits 5 to 9). DrawFacePanel leaves shadow pixels of this value
// alone and blackens the others.
constexpr uint16_t kKey555 = 0x03E0;

// Speech events of the idle chatter.
constexpr int kEventChatter = 11;
constexpr int kEventChatterOwnRiichi = 12;

QFont Gothic(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont SmallFont() { return Gothic(12); }
QFont PlateFont() { return Gothic(12, true); }
QFont BalloonFont() { return Gothic(16); }
QFont BoldFont() { return Gothic(16, true); }
QFont LargeFont() { return Gothic(24); }
// The one word of the draw and tenpai pop-ups, large and bold so that it
// reads at a glance.
QFont HeadlineFont() { return Gothic(28, true); }

// The colours hold red in the low byte and blue in the third: 0x004D62F3 gives red 0xF3 = 243,
// green 0x62 = 98 and blue 0x4D = 77.
QColor ToColor(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

QString Text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Marks that close a phrase and small kana: a Japanese line does not start
// with one of them.
bool NeverStartsALine(const std::string& ch)
{
    // Each entry is one whole UTF-8 character, so ch has to be one as well, as Characters cuts
    // them; a longer string matches nothing.
    static const std::string kMarks[] = {
        "、", "。", "，", "．", "！", "？", "」", "』", "）", "ー", "…",  "・", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ",
        "っ", "ゃ", "ゅ", "ょ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "!",  "?",  ",",  "."};
    return std::find(std::begin(kMarks), std::end(kMarks), ch) != std::end(kMarks);
}

// The UTF-8 characters of a text, one string each.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The first byte tells the length: "一" begins with 0xE4, which lies between 0xE0 and 0xF0,
        // so it takes three bytes.
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text takes just the bytes that are left. Since n
        // stays at least 1, the loop moves on.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A missing sheet or target is no error for the drawing methods: they ignore the result, so a
// sheet that did not load leaves its part of the panel undrawn.
bool CopyRegion(const CDibPicture* sheet, CDibPicture* dst, int dx, int dy, int sx, int sy, int w, int h,
                bool keyed)
{
    if (sheet == nullptr || dst == nullptr)
        return false;
    if (keyed)
        return sheet->BltKeyed(*dst, dx, dy, sx, sy, w, h, kPanelKeyColour);
    return sheet->Blt(*dst, dx, dy, sx, sy, w, h);
}

void CopyScaled(const CDibSurface& src, CDibSurface& dst, int dx, int dy, int sx, int sy, int sw, int sh,
                int dw, int dh, bool keyed)
{
    // The source rectangle sw x sh is stretched to dw x dh. The key colour is filled in either way
    // but counts only with DBF_KEY among the flags.
    CDibBltParam param;
    param.dwFlags = DBF_SCALE | (keyed ? DBF_KEY : 0);
    param.crKey = kPanelKeyColour;
    param.nWidth = dw;
    param.nHeight = dh;
    src.Blt(dst, dx, dy, sx, sy, sw, sh, &param);
}

// The format must hold one conversion for a long, such as "%15ld". A result longer than 31
// characters is cut by snprintf.
std::string Format(const char* format, long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

CPanelPainter::CPanelPainter(CScreenPanels& panels, IPanelGame& game) : m_Panels(panels), m_Game(game) {}

CPanelPainter::~CPanelPainter() = default;

bool CPanelPainter::LoadSheets(const platform::CResourceModule& module)
{
    // A sheet that fails to load is reset to null, so a pointer that is set stands for a loaded
    // picture. The drawing methods test for null and not for the result of LoadSheets.
    auto load = [&module](std::unique_ptr<CDibPicture>& sheet, unsigned id)
    {
        sheet = std::make_unique<CDibPicture>();
        if (!sheet->LoadBitmap16(id, module))
        {
            sheet.reset();
            return false;
        }
        return true;
    };
    bool ok = load(m_Sheets.parts, kSheetParts);
    // The load stands before "&& ok" so that it runs even after an earlier sheet failed; the other
    // way round, one missing sheet would keep all later ones from loading.
    ok = load(m_Sheets.bar, kSheetBar) && ok;
    ok = load(m_Sheets.sticks, kSheetSticks) && ok;
    ok = load(m_Sheets.popup, kSheetPopup) && ok;
    ok = load(m_Sheets.banner, kSheetBanner) && ok;
    return ok;
}

void CPanelPainter::SetMenuSize(int level, int width, int height)
{
    // A level outside 0-2 is ignored, as it would index past the three sizes.
    if (level >= 0 && level < 3)
        m_MenuSize[static_cast<std::size_t>(level)] = {width, height};
}

void CPanelPainter::GetPanelDefaultSize(int p, int& width, int& height) const
{
    // A percentage: at 75 a face of 120 x 128 becomes 90 x 96.
    const int scale = m_Options.faceScale;
    const int tableW = m_Panels.GetTableWidth(), tableH = m_Panels.GetTableHeight();
    auto set = [&](int w, int h)
    {
        width = w;
        height = h;
    };
    if (p == kPanelSeatMap)
        set(160, 160);
    else if (p >= kPanelFace && p < kPanelFace + 4)
    {
        // The work picture of an animation goes first because LoadFaceAnimation makes it at least
        // as large as the still face. A face smaller than 120 x 128 is counted at that size, so a
        // tiny picture does not give a tiny panel.
        const CDibPicture* face = m_Work[Pos(p - kPanelFace)].get();
        if (face == nullptr)
            face = m_Face[Pos(p - kPanelFace)].get();
        const int w = face ? std::max(face->GetWidth(), kFaceWidth) : kFaceWidth;
        const int h = face ? std::max(face->GetHeight(), kFaceHeight) : kFaceHeight;
        set(w * scale / 100, h * scale / 100);
    }
    else if (p >= kPanelNamePlate && p < kPanelNamePlate + 4)
        set(tableW <= 640 ? kSmallPlateWidth : kPlateWidth, kPlateHeight);
    else if (p >= kPanelSeatInfo && p < kPanelSeatInfo + 4)
    {
        const auto [w, h] = SeatPanelSize(scale);
        set(w, h);
    }
    else if (p == kPanelDeposit)
    {
        set(std::max(kSeatInfoWidth * kRoomyPercent / 100, kSeatInfoWidth * scale / 100),
            std::max(kSeatInfoHeight * kRoomyPercent / 100, kSeatInfoHeight * scale / 100));
    }
    else if (p == kPanelWallTiles)
        set(200, 90);
    else if (p >= kPanelBalloon && p < kPanelBalloon + 4)
        set(kBalloonWidth, 88);
    else if (p >= kPanelPopup && p <= kPanelCentralPopup)
        set(kPopupWidth, kPopupHeight);
    else if (p == kPanelPause || p == kPanelBlink)
        set(100, 80);
    else if (p == kPanelBanner)
        set(kBannerWidth, kBannerHeight);
    else if (p == kPanelDraggedTile)
        set(tableW <= 640 ? 24 : 32, tableW <= 640 ? 38 : 50);
    else if (p == kPanelReachCutIn)
        set(tableW, tableH);
    else if (p == kPanelTutorial)
        set(m_Options.tutorialPage ? 560 : 16, m_Options.tutorialPage ? 320 : 16);
    else if (p == kPanelAdvice)
        set(560, 320);
    else if (p >= kPanelMenu2 && p <= kPanelMenu0)
    {
        // The menu panels are numbered backwards: kPanelMenu0 is the highest number and takes
        // entry 0, and the entries rise as p falls.
        const auto& size = m_MenuSize[static_cast<std::size_t>(kPanelMenu0 - p)];
        set(size.first, size.second);
    }
    else if (p == kPanelMenuButton)
        set(kMenuButtonWidth, 24);
    else if (p == kPanelActionBar)
        set(kActionBarWidth, 24);
    else if (p == kPanelRoundStrip)
        set(kRoundStripWidth, 24);
    else if (p == kPanelBottomStrip)
        set(tableW, 24);
    else
        set(p, p);
}

// Makes one panel, or every panel with kPanelAll, at its default size. A failure is remembered in
// the result but does not stop the loop, so the remaining panels are still made.
bool CPanelPainter::CreatePanels(int p)
{
    bool ok = true;
    for (int q = 0; q < kPanelCount; ++q)
    {
        if (p != kPanelAll && p != q)
            continue;
        if (q >= kPanelFace && q < kPanelFace + 4)
        {
            const int pos = q - kPanelFace;
            uint32_t& flags = m_Panels.Panel(q).flags;
            // An empty seat keeps the shadow flag it had; for a seated one the flag is set or
            // cleared before the panel is made below.
            if (m_Game.IsSeated(pos))
                flags = m_Game.FaceShadowAt(pos) ? (flags | kPanelShadow) : (flags & ~kPanelShadow);
        }
        int w = 0, h = 0;
        GetPanelDefaultSize(q, w, h);
        // A size of 0, which a menu passed to SetMenuSize may have, is raised to 1 so that no
        // empty picture is asked for.
        ok = m_Panels.CreatePanel(q, std::max(w, 1), std::max(h, 1)) && ok;
        // The bottom bar's picture only carries the prompt: transparent
        // elsewhere, so the bar shows its frame colour.
        if (q == kPanelBottomStrip)
            DrawBottomStrip(m_strBottomPrompt, m_strBottomShortPrompt);
    }
    return ok;
}

void CPanelPainter::FillKey(int p)
{
    if (CDibPicture* pic = m_Panels.Picture(p))
        pic->FillRect(0, 0, pic->GetWidth(), pic->GetHeight(), kPanelKeyColour, 10000);
}

// Draws the text twice: first in the shadow colour moved by dx and dy, then in the front colour at
// the place itself. The order matters, since the front copy has to cover the shadow where the two
// overlap.
void CPanelPainter::DrawOutlined(CDibPicture& surface, const QFont& font, int x, int y, int w, int h,
                                 int flags, const std::string& text, uint32_t front, uint32_t shadow, int dx,
                                 int dy)
{
    CSurfacePainter painter(surface);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    p.setFont(font);
    p.setPen(ToColor(shadow));
    p.drawText(QRect(x + dx, y + dy, w, h), flags, Text(text));
    p.setPen(ToColor(front));
    p.drawText(QRect(x, y, w, h), flags, Text(text));
}

// ---- seat map and faces

void CPanelPainter::DrawSeatMap()
{
    CDibPicture* pic = m_Panels.Picture(kPanelSeatMap);
    if (pic == nullptr)
        return;
    CopyRegion(m_Sheets.parts.get(), pic, 0, 0, 0, 400, 160, 160, false);
    // The top-left corners of the four faces by position: bottom, right, top and left of the 160 x
    // 160 map.
    static constexpr std::array<std::pair<int, int>, 4> kPlace = {{{56, 92}, {112, 45}, {56, 1}, {0, 45}}};
    static constexpr std::array<const char*, 4> kWindNames = {"東家", "南家", "西家", "北家"};
    for (int pos = 0; pos < 4; ++pos)
    {
        const auto [x, y] = kPlace[Pos(pos)];
        // At most the top-left 120 x 128 pixels of a face are used and brought to 60 x 64, so a
        // larger picture is cropped here, whereas DrawFacePanel scales it whole.
        if (const CDibPicture* face = m_Face[Pos(pos)].get())
            CopyScaled(*face, *pic, x, y, 0, 0, std::min(face->GetWidth(), kFaceWidth),
                       std::min(face->GetHeight(), kFaceHeight), 60, 64, true);
        const int wind = m_Game.WindAt(pos);
        if (m_bSeatsUnassigned || wind < 0 || wind > 3)
            continue;
        // Made inside the loop, so the painter is gone again before the next face is copied into
        // the same picture.
        CSurfacePainter painter(*pic);
        if (!painter.IsActive())
            continue;
        painter.Painter().setFont(SmallFont());
        painter.Painter().setPen(Qt::black);
        painter.Painter().drawText(QRect(x, y + 56, 48, 12), Qt::AlignCenter | Qt::TextSingleLine,
                                   QString::fromUtf8(kWindNames[static_cast<std::size_t>(wind)]));
    }
    m_Panels.MarkPanelDirty(kPanelSeatMap);
}

// Loads the still face, then the animation, and makes the panel anew, since its size depends on
// both. The result tells whether there is a picture and a panel: a face file that is missing or
// unreadable is covered by the black picture and is no failure.
bool CPanelPainter::LoadSeatFace(int pos)
{
    auto& face = m_Face[Pos(pos)];
    face = std::make_unique<CDibPicture>();
    const std::string path = m_Game.FacePathAt(pos);
    if (path.empty() || !face->LoadConvert16(path.c_str()))
    {
        // Without a face file the face is a blank picture of the usual size.
        if (!face->Create(kFaceWidth, kFaceHeight, 16))
            return false;
        face->FillRect(0, 0, kFaceWidth, kFaceHeight, kBlack, 10000);
    }
    // Has to stand between the still face and CreatePanels: it reads the still face's size, and
    // GetPanelDefaultSize reads the work picture it makes.
    LoadFaceAnimation(pos);
    const int p = kPanelFace + static_cast<int>(Pos(pos));
    m_Panels.FreePanel(p);
    const bool ok = CreatePanels(p);
    DrawFacePanel(pos);
    return ok;
}

// Takes a copy of the picture as the seat's still face. The copy is finished before the old face
// is replaced, so a failure leaves the seat as it was. The panel keeps its size, and DrawFacePanel
// scales the new face into it.
bool CPanelPainter::SetSeatFace(int pos, const CDibSurface& picture)
{
    auto face = std::make_unique<CDibPicture>();
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    if (!face->Create(w, h, 16) || !picture.Blt(*face, 0, 0, 0, 0, w, h))
        return false;
    m_Face[Pos(pos)] = std::move(face);
    DrawFacePanel(pos);
    return true;
}

void CPanelPainter::FreeSeatFaces()
{
    for (auto& face : m_Face)
        face.reset();
    // The animations go before the work pictures, because Start was given a pointer to the work
    // picture it draws into.
    for (auto& anim : m_Anim)
        anim.reset();
    for (auto& work : m_Work)
        work.reset();
}

// Opens the seat's face archive and makes the picture it plays in. Leaving early is normal: with
// animation switched off, without a path or after a failed load, both pointers stay null and the
// still face is used. They are set together at the end, so a seat does not have one without the
// other.
void CPanelPainter::LoadFaceAnimation(int pos)
{
    const std::size_t q = Pos(pos);
    m_Anim[q].reset();
    m_Work[q].reset();
    const CDibPicture* still = m_Face[q].get();
    // Starts as the size of the still face; StartFaceAnimation replaces it with the archive's
    // bounds.
    m_FaceRect[q] = {0, 0, still ? still->GetWidth() : kFaceWidth, still ? still->GetHeight() : kFaceHeight};
    const std::string path = m_Options.faceAnimation ? m_Game.FaceAnimationPathAt(pos) : std::string();
    if (path.empty())
        return;
    auto anim = std::make_unique<CFaceAnimation>();
    // A face archive that does not load leaves the still face.
    if (!anim->Open(path))
        return;
    const BafRect bounds = anim->GetArchiveBounds();
    // Large enough for the usual face, the archive and the still face, each axis on its own:
    // bounds of 160 x 100 with a still face of 120 x 128 give 160 x 128.
    const int w = std::max({kFaceWidth, bounds.right - bounds.left, still ? still->GetWidth() : 0});
    const int h = std::max({kFaceHeight, bounds.bottom - bounds.top, still ? still->GetHeight() : 0});
    auto work = std::make_unique<CDibPicture>();
    if (!work->Create(w, h, 16))
        return;
    work->FillRect(0, 0, w, h, anim->m_crTransparent, 10000);
    m_Anim[q] = std::move(anim);
    m_Work[q] = std::move(work);
}

// Picks the variant of an expression that the archive really has, or -1 when it has none. A
// negative variant asks for a choice: 0 for the win expressions, otherwise by points, where 40000
// or more gives 1, fewer than 10000 gives 2 and anything between gives 0.
int CPanelPainter::ChooseVariant(const CFaceAnimation& face, int expression, int variant, int points)
{
    const bool win = expression >= faceexpr::kTsumo && expression <= faceexpr::kDealIn;
    if (variant < 0)
        variant = win ? 0 : points >= 40000 ? 1 : points < 10000 ? 2 : 0;
    if (face.HasExpression(expression, variant))
        return variant;
    // The variants of a win are ranked by the size of the hand, so the nearest smaller one is
    // looked for first. With variants 0 and 4 present and 3 wanted, the search goes 2, 1, 0 and
    // takes 0.
    if (win)
    {
        // A smaller hand first, then a larger one.
        for (int v = variant - 1; v >= 0; --v)
            if (face.HasExpression(expression, v))
                return v;
        for (int v = variant + 1; v < faceexpr::kVariants; ++v)
            if (face.HasExpression(expression, v))
                return v;
        return -1;
    }
    // The two other variants in ascending order: when 2 is missing, 0 is tried and then 1. The
    // clamp keeps a variant above 2 from indexing past the table.
    static constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int v : kOthers[std::clamp(variant, 0, 2)])
        if (face.HasExpression(expression, v))
            return v;
    return -1;
}

// Plays an expression, or falls back to the still face when there is no archive, no fitting
// variant or the start fails. Either way the face is aligned and drawn anew, and the result is
// true. Alignment flags of 0 bring a face that stood elsewhere back to its home place.
bool CPanelPainter::StartFaceAnimation(int pos, int expression, int variant)
{
    const std::size_t q = Pos(pos);
    CFaceAnimation* anim = m_Anim[q].get();
    CDibPicture* work = m_Work[q].get();
    int chosen = -1;
    // Asks with -1 first, that is for the expression in any variant, before ChooseVariant looks
    // for the one to play.
    if (anim != nullptr && work != nullptr && expression != faceexpr::kNone &&
        anim->HasExpression(expression, -1))
        chosen = ChooseVariant(*anim, expression, variant, m_Game.PointsAt(pos));
    uint32_t align = 0;
    if (chosen >= 0 && anim->Start(work, expression, chosen, false, nullptr))
    {
        const BafRect bounds = anim->GetArchiveBounds();
        // The part of the work picture that DrawFacePanel stretches over the panel. It begins at
        // (0, 0) and has the size of the archive's bounds, which can be smaller than the work
        // picture.
        m_FaceRect[q] = {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
        const int p = kPanelFace + static_cast<int>(q);
        m_Panels.Panel(p).keyColour = anim->m_crTransparent;
        m_Panels.Panel(p).opacity = anim->GetOpacity();
        align = anim->GetAnimationFlags(expression, chosen);
    }
    else
    {
        if (anim != nullptr)
            anim->Stop();
        // The still face comes to the centre for a riichi, an open hand and a win.
        if (expression == faceexpr::kRiichi || expression == faceexpr::kOpen ||
            expression == faceexpr::kTsumo || expression == faceexpr::kRon)
            align = kBafAlignCenterX | kBafAlignCenterY;
    }
    AlignFacePanel(pos, align);
    DrawFacePanel(pos);
    return true;
}

void CPanelPainter::StopFaceAnimation(int pos)
{
    for (int q = 0; q < 4; ++q)
        if ((pos == q || pos == kAllPositions) && m_Anim[Pos(q)] && m_Anim[Pos(q)]->IsPlaying())
            m_Anim[Pos(q)]->Stop();
}

bool CPanelPainter::IsFaceAnimating(int pos) const
{
    for (int q = 0; q < 4; ++q)
        if ((pos == q || pos == kAllPositions) && m_Anim[Pos(q)] && m_Anim[Pos(q)]->IsPlaying())
            return true;
    return false;
}

// Moves the animations on and redraws just the faces whose step asked for it. Returns whether any
// panel changed.
bool CPanelPainter::StepFaceAnimations()
{
    bool changed = false;
    for (int q = 0; q < 4; ++q)
    {
        CFaceAnimation* anim = m_Anim[Pos(q)].get();
        if (anim == nullptr || anim->GetExpression() == faceexpr::kNone)
            continue;
        bool redraw = false;
        anim->Step(redraw, nullptr);
        if (!redraw)
            continue;
        // The opacity is fetched again with each redraw, as it may differ from one frame to the
        // next.
        m_Panels.Panel(kPanelFace + q).opacity = anim->GetOpacity();
        DrawFacePanel(q);
        changed = true;
    }
    return changed;
}

void CPanelPainter::SetFaceRepeat(bool on)
{
    for (auto& anim : m_Anim)
        if (anim)
            anim->SetRepeat(on);
}

// Moves a face to the place its alignment flags ask for, or home when they are 0, and takes the
// name plate along. The home place is the one the face had when it was last unaligned; GetFaceHome
// gives it while the face stands elsewhere.
void CPanelPainter::AlignFacePanel(int pos, uint32_t flags)
{
    const std::size_t q = Pos(pos);
    flags &= kFaceAlignMask;
    // The same alignment again moves nothing, so a face that was moved in the meantime is not
    // pulled back.
    if (flags == m_FaceAlign[q])
        return;
    const int p = kPanelFace + static_cast<int>(q);
    const PanelState& target = m_Panels.Panel(p).target;
    // Recorded only on leaving home. Done on a change from one alignment to another, it would take
    // the aligned place for the home and the face could not return.
    if (m_FaceAlign[q] == 0)
        m_FaceHome[q] = {target.x, target.y};
    int x = m_FaceHome[q].first;
    int y = m_FaceHome[q].second;
    if (flags != 0)
    {
        const int spareW = m_Panels.GetTableWidth() - target.width;
        const int spareH = m_Panels.GetTableHeight() - target.height;
        // Per axis: the centre, the near edge or the far edge; both edges together keep the place.
        const auto place = [](uint32_t bits, int current, int spare)
        {
            // Bit 1 means the centre and wins over the edges, bit 2 the near edge, bit 4 the far
            // edge.
            if ((bits & 1u) != 0)
                return spare / 2;
            if ((bits & 6u) == 2u)
                return 0;
            if ((bits & 6u) == 4u)
                return spare;
            return current;
        };
        // The shift binds tighter than the mask: three bits from bit 24 steer x, three from bit 28
        // steer y. On a table 944 wide a face 120 wide has 824 to spare, so centred it stands at
        // 412.
        x = place(flags >> 24 & 7u, target.x, spareW);
        y = place(flags >> 28 & 7u, target.y, spareH);
    }
    m_FaceAlign[q] = flags;
    m_Panels.MovePanel(p, x, y);
    windowlayout::AlignNamePlate(m_Panels, p);
}

std::pair<int, int> CPanelPainter::GetFaceHome(int pos) const
{
    const std::size_t q = Pos(pos);
    if (m_FaceAlign[q] != 0)
        return m_FaceHome[q];
    // An unaligned face is at home wherever its target stands, so dragging or laying it out anew
    // changes its home without further steps.
    const PanelState& target = m_Panels.Panel(kPanelFace + static_cast<int>(q)).target;
    return {target.x, target.y};
}

EngineRect CPanelPainter::GetFaceHomeRect(int pos) const
{
    const int p = kPanelFace + static_cast<int>(Pos(pos));
    const EngineRect now = m_Panels.GetPanelRect(p, CScreenPanels::kTarget);
    const auto [x, y] = GetFaceHome(pos);
    // The size is the one the face has now; just the corner is taken from the home place.
    return {x, y, x + now.right - now.left, y + now.bottom - now.top};
}

EngineRect CPanelPainter::GetPlateHomeRect(int pos) const
{
    const int q = static_cast<int>(Pos(pos));
    // A hidden plate gives an empty rectangle, which the place searches read as no plate.
    if (!m_Panels.IsPanelVisible(kPanelNamePlate + q))
        return {};
    const EngineRect plate = m_Panels.GetPanelRect(kPanelNamePlate + q, CScreenPanels::kTarget);
    const EngineRect face = m_Panels.GetPanelRect(kPanelFace + q, CScreenPanels::kTarget);
    const auto [x, y] = GetFaceHome(pos);
    // The plate moves with its face, so the way from the face back to its home is also the
    // plate's. With the face at 412 and its home at 100, dx is -312.
    const int dx = x - face.left, dy = y - face.top;
    return {plate.left + dx, plate.top + dy, plate.right + dx, plate.bottom + dy};
}

void CPanelPainter::SetFaceBlinkHold(bool on)
{
    for (auto& anim : m_Anim)
        if (anim)
            anim->SetBlinkHold(on);
}

const CDibPicture* CPanelPainter::GetFacePicture(int pos) const { return m_Face[Pos(pos)].get(); }

// Paints the face panel from the running animation's work picture or from the still face. Both
// branches set key, visible part, frame and offset in full, because the same panel changes between
// the two and would otherwise keep settings of the other.
void CPanelPainter::DrawFacePanel(int pos)
{
    const int p = kPanelFace + static_cast<int>(Pos(pos));
    CScreenPanel& panel = m_Panels.Panel(p);
    CDibPicture* pic = panel.main.get();
    if (pic == nullptr)
        return;
    const CDibPicture* face = m_Face[Pos(pos)].get();
    const CFaceAnimation* anim = m_Anim[Pos(pos)].get();
    if (anim != nullptr && anim->GetExpression() != faceexpr::kNone && m_Work[Pos(pos)])
    {
        // The archive's frame in the work surface, keyed on its transparent colour.
        const BafRect& r = m_FaceRect[Pos(pos)];
        // The work picture is copied without a key, so its transparent pixels arrive in the
        // transparent colour, and the panel's own key makes them vanish.
        pic->FillRect(0, 0, pic->GetWidth(), pic->GetHeight(), anim->m_crTransparent, 10000);
        CDibBltParam param;
        param.dwFlags = DBF_SCALE;
        param.nWidth = pic->GetWidth();
        param.nHeight = pic->GetHeight();
        m_Work[Pos(pos)]->Blt(*pic, 0, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, &param);
        panel.keyColour = anim->m_crTransparent;
        panel.keyEnabled = anim->m_bTransparent != 0;
        panel.visiblePart = {0, 0, pic->GetWidth(), pic->GetHeight()};
        panel.frame = {};
        // Raised to at least 1, as both are divisors below.
        const int faceW = std::max(1, r.right - r.left), faceH = std::max(1, r.bottom - r.top);
        // The current frame's rectangle in panel pixels, clipped to the panel.
        const BafRect f = anim->GetFrameRect();
        // With bounds 160 wide and a panel 80 wide, a frame from 40 to 120 covers the panel pixels
        // 20 to 60.
        const EngineRect frameInPanel{
            std::max(0, (std::max(f.left, r.left) - r.left) * pic->GetWidth() / faceW),
            std::max(0, (std::max(f.top, r.top) - r.top) * pic->GetHeight() / faceH),
            std::min(pic->GetWidth(), (std::min(f.right, r.right) - r.left) * pic->GetWidth() / faceW),
            std::min(pic->GetHeight(), (std::min(f.bottom, r.bottom) - r.top) * pic->GetHeight() / faceH)};
        if (!panel.keyEnabled)
        {
            // Without a colour key only the current frame's rectangle shows.
            panel.visiblePart = frameInPanel;
        }
        else if (anim->GetOverlayLevel() < 100)
        {
            // The frame's backdrop level tints its rectangle with the
            // archive's transparent colour behind the keyed picture: level 0
            // shows the colour solid, 100 leaves it fully transparent.
            panel.frame = frameInPanel;
            // A level of 30 gives an opacity of 10000 - 100 * 30 = 7000.
            panel.frameColour = anim->m_crTransparent;
            panel.frameOpacity = 10000 - 100 * anim->GetOverlayLevel();
        }
        // Zero unless the visible part was cut down to the frame above; then the offset follows
        // that part's corner.
        panel.offsetX = panel.visiblePart.left;
        panel.offsetY = panel.visiblePart.top;
    }
    else
    {
        panel.visiblePart = {0, 0, pic->GetWidth(), pic->GetHeight()};
        panel.frame = {};
        panel.offsetX = panel.offsetY = 0;
        panel.keyEnabled = true;
        panel.keyColour = kPanelKeyColour;
        if (face == nullptr || !face->IsValid())
            pic->FillRect(0, 0, pic->GetWidth(), pic->GetHeight(), kBlack, 10000);
        else
        {
            // An animation may have left the panel at a lower opacity.
            panel.opacity = 10000;
            FillKey(p);
            CopyScaled(*face, *pic, 0, 0, 0, 0, face->GetWidth(), face->GetHeight(), pic->GetWidth(),
                       pic->GetHeight(), false);
        }
    }
    if (panel.HasShadow() && panel.shadow != nullptr)
    {
        // The shadow's shape: every pixel of the face that is not the key
        // turns black.
        pic->Blt(*panel.shadow, 0, 0, 0, 0, pic->GetWidth(), pic->GetHeight());
        for (int y = 0; y < panel.shadow->GetHeight(); ++y)
            for (int x = 0; x < panel.shadow->GetWidth(); ++x)
            {
                // Read as 16 bits per pixel, so the shadow picture has to be in the 5-5-5 form of
                // kKey555 for the comparison to hold.
                auto* px = reinterpret_cast<uint16_t*>(panel.shadow->GetPixelAddress(x, y));
                if (*px != kKey555)
                    *px = 0;
            }
    }
    m_Panels.MarkPanelDirty(p);
}

// With faceDisplay 0 the faces show, with 1 only the forced ones, with 2 none. With bySetting the
// rule is applied afresh and the forced flags stay as they are; without it the face becomes
// forced.
void CPanelPainter::ShowFacePanel(int pos, bool bySetting)
{
    for (int q = 0; q < 4; ++q)
    {
        if (pos != q && pos != kAllPositions)
            continue;
        const int p = kPanelFace + q;
        if (bySetting)
        {
            const bool show =
                m_Options.faceDisplay == 0 || (m_Options.faceDisplay == 1 && m_bFaceForced[Pos(q)]);
            show ? m_Panels.ShowPanel(p) : m_Panels.HidePanel(p);
            continue;
        }
        // Set even when the option keeps the face hidden, so that a later call by setting, after
        // the option changed to 1, shows it.
        m_bFaceForced[Pos(q)] = true;
        if (m_Options.faceDisplay != 2)
            m_Panels.ShowPanel(p);
    }
}

void CPanelPainter::HideFacePanel(int pos)
{
    for (int q = 0; q < 4; ++q)
    {
        if (pos != q && pos != kAllPositions)
            continue;
        // The face is no longer forced; with faceDisplay 0 it stays on the screen regardless.
        m_bFaceForced[Pos(q)] = false;
        if (m_Options.faceDisplay != 0)
            m_Panels.HidePanel(kPanelFace + q);
    }
}

// Aligns the faces again after they were given new places. Each target has to hold the new home
// place by then, because that is what gets recorded as home.
void CPanelPainter::RehomeAlignedFaces()
{
    for (int q = 0; q < 4; ++q)
    {
        const uint32_t flags = m_FaceAlign[Pos(q)];
        // Cleared first: AlignFacePanel would otherwise see no change and return, and it records a
        // home only when coming from 0.
        m_FaceAlign[Pos(q)] = 0;
        if (flags != 0)
            AlignFacePanel(q, flags);
    }
}

void CPanelPainter::ResetFaceFlags()
{
    m_bFaceForced = {};
    // Forgets the alignments without moving a face, so the place a face has now counts as its home
    // from here on.
    m_FaceAlign = {};
}

// ---- name plates and seat information

void CPanelPainter::DrawNamePlate(int pos)
{
    const int p = kPanelNamePlate + static_cast<int>(Pos(pos));
    CDibPicture* pic = m_Panels.Picture(p);
    if (pic == nullptr)
        return;
    FillKey(p);
    const int h = pic->GetHeight();
    const int wind = m_Game.WindAt(pos);
    if (!m_bSeatsUnassigned)
    {
        // The four wind signs begin at column 9 of a row of 16 x 16 pieces: wind 2 is copied from
        // x = (2 + 9) * 16 = 176.
        if (wind >= 0 && wind < 4)
            CopyRegion(m_Sheets.parts.get(), pic, 0, 0, (wind + 9) * 16, 192, 16, 16, true);
        if (m_Game.YakitoriAt(pos))
            CopyRegion(m_Sheets.parts.get(), pic, 16, 0, 176, 160, 16, 16, true);
    }
    const QFont font = PlateFont();
    const int w = pic->GetWidth();
    // The name takes the lowest 16 rows and the points the 16 above it, counted from the bottom of
    // the picture. While the seats are unassigned just the name is drawn.
    DrawOutlined(*pic, font, 0, h - 16, w, 16, Qt::AlignCenter | Qt::TextSingleLine, m_Game.NameAt(pos),
                 kWhite, kBlack, 1, 1);
    if (!m_bSeatsUnassigned)
        DrawOutlined(*pic, font, 0, h - 32, w, 16, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     Format("%15ld", m_Game.PointsAt(pos)), kWhite, kBlack, 1, 1);
    m_Panels.MarkPanelDirty(p);
}

// Shows plates that are forced or that the score option asks for, and hides the others. Without
// bySetting the plate becomes forced and stays so until HideNamePlate or ClearNamePlateFlags.
void CPanelPainter::ShowNamePlate(int pos, bool bySetting)
{
    for (int q = 0; q < 4; ++q)
    {
        if (pos != q && pos != kAllPositions)
            continue;
        const int p = kPanelNamePlate + q;
        if (!bySetting)
            m_bPlateForced[Pos(q)] = true;
        if (m_bPlateForced[Pos(q)] || m_Options.score)
        {
            // Drawn before it is shown, so that it does not appear with an old name or old points.
            DrawNamePlate(q);
            m_Panels.ShowPanel(p);
        }
        else
            m_Panels.HidePanel(p);
    }
}

void CPanelPainter::HideNamePlate(int pos)
{
    for (int q = 0; q < 4; ++q)
    {
        if (pos != q && pos != kAllPositions)
            continue;
        m_bPlateForced[Pos(q)] = false;
        if (!m_Options.score)
            m_Panels.HidePanel(kPanelNamePlate + q);
    }
}

void CPanelPainter::ClearNamePlateFlags()
{
    m_bPlateForced = {};
    m_bSeatsUnassigned = false;
}

void CPanelPainter::StickPilePosition(int i, int base, int& x, int& y)
{
    // The pile fills layer by layer, layer g holding base - g sticks, each
    // layer shifted half a stick to the right of the one below.
    const int whole = base * (base + 1) / 2;
    // The stick's number within a full pile; a stick beyond it begins again at the first place.
    // With base 4 a pile holds 4 + 3 + 2 + 1 = 10, so stick 10 lies where stick 0 does.
    int rest = whole > 0 ? i % whole : 0;
    int g = 0;
    while (g < base && rest >= base - g)
    {
        rest -= base - g;
        ++g;
    }
    // Two layers shift by a whole stick of 9 pixels, an odd one by 4 more. With base 4, stick 5
    // passes the 4 of layer 0 and is number 1 of layer 1, so x = 9 * (1 + 0) + 4 = 13.
    x = 9 * (rest + g / 2) + (g % 2 != 0 ? 4 : 0);
    y = 0;
}

void CPanelPainter::DrawSeatPanel(int pos)
{
    // A position outside 0-3, such as kAllPositions, means the deposit on the table, which has no
    // name line.
    const int p = pos >= 0 && pos < 4 ? kPanelSeatInfo + pos : kPanelDeposit;
    CDibPicture* pic = m_Panels.Picture(p);
    if (pic == nullptr)
        return;
    // Drawn at the size the panel takes now, which a table without room
    // makes smaller than its picture: each stick scaled on its own keeps
    // the edge that tells it from the next, and the name is written at its
    // own size, whole, in a band under the sticks.
    int w = 0, h = 0;
    m_Panels.GetPanelSize(p, w, h);
    w = std::clamp(w, 1, pic->GetWidth());
    h = std::clamp(h, 1, pic->GetHeight());
    const bool named = pos >= 0 && pos < 4;
    const QFont nameFont = SmallFont();
    // At most a third of the height goes to the name, so that the sticks keep room on a small
    // panel.
    const int band = named ? std::min(QFontMetrics(nameFont).height(), h / 3) : 0;
    const int sticksHeight = h - band;
    const CDibPicture* sheet = m_Sheets.sticks.get();
    // The background lies in the sheet under the row of sticks, which is 62 high.
    if (sheet != nullptr)
        CopyScaled(*sheet, *pic, 0, 0, 0, 62, kSeatInfoWidth, kSeatInfoHeight, w, h, false);
    else
        pic->FillRect(0, 0, w, h, 0, 10000);
    // Places of the 188 x 144 layout, in panel pixels.
    const auto scaleX = [w](int x) { return x * w / kSeatInfoWidth; };
    // With a name, the 131 rows above the name line are spread over the height the band leaves;
    // the deposit uses all 144.
    const int sticksArea = named ? kSeatInfoNameTop : kSeatInfoHeight;
    const auto scaleY = [sticksHeight, sticksArea](int y) { return y * sticksHeight / sticksArea; };
    static constexpr std::array<int, 4> kBase = {4, 6, 10, 20};
    static constexpr std::array<std::pair<int, int>, 4> kOrigin = {{{4, 4}, {40, 4}, {94, 4}, {4, 67}}};
    const SticksCopy sticks = m_Game.SticksAt(named ? pos : kAllPositions);
    for (int k = 0; k < 4 && sheet != nullptr; ++k)
    {
        const std::size_t kk = static_cast<std::size_t>(k);
        // The counts lie in pairs from index 1 on: for kind k the sticks held at 1 + 2k and those
        // arriving at 2 + 2k. Negative counts are taken as 0.
        const int held = std::max(0, sticks.value[1 + 2 * kk]);
        const int arriving = std::max(0, sticks.value[2 + 2 * kk]);
        const int top = scaleY(kOrigin[kk].second);
        const int height = std::max(1, scaleY(kOrigin[kk].second + kStickHeight) - top);
        for (int i = 0; i < held + arriving; ++i)
        {
            int x = 0, y = 0;
            StickPilePosition(i, kBase[kk], x, y);
            const int left = scaleX(kOrigin[kk].first + x);
            // The width is the distance between two scaled edges, so neighbours meet without a gap
            // or overlap from rounding. At a panel width of 112, the edges 4 and 13 become 2 and
            // 7: the stick is 5 wide and the next one starts at 7.
            const int width = std::max(1, scaleX(kOrigin[kk].first + x + kStickWidth) - left);
            // The sheet holds the four kinds side by side, 9 pixels each, and the arriving forms
            // 36 pixels further on: kind 2 is at 18 when held and at 54 when arriving.
            const int sx = (i < held ? 0 : 36) + kStickWidth * k;
            CopyScaled(*sheet, *pic, left, top, sx, 0, kStickWidth, kStickHeight, width, height, true);
        }
    }
    if (named)
        DrawOutlined(*pic, nameFont, 0, h - band, w, band, Qt::AlignCenter | Qt::TextSingleLine,
                     m_Game.NameAt(pos), kWhite, kBlack, 1, 1);
    m_Panels.MarkPanelDirty(p);
}

std::pair<int, int> CPanelPainter::SeatPanelSize(int faceScale)
{
    constexpr int kSeatPanelPercent = 60;
    // The factor 60 makes the panel three fifths of the layout at the face scale. At scale 100
    // that is 188 * 100 * 60 / 10000 = 112 wide and 86 high, unless kRoomyPercent of the layout is
    // larger.
    return {std::max(kSeatInfoWidth * kRoomyPercent / 100,
                     kSeatInfoWidth * faceScale * kSeatPanelPercent / 10000),
            std::max(kSeatInfoHeight * kRoomyPercent / 100,
                     kSeatInfoHeight * faceScale * kSeatPanelPercent / 10000)};
}

std::pair<int, int> CPanelPainter::ReadableStickPanelSize()
{
    return {kSeatInfoWidth * kReadablePercent / 100, kSeatInfoHeight * kReadablePercent / 100};
}

// Lists the sizes to try, in the order of kShrinkPercent. Callers take the first that fits, so
// that order decides what is preferred. SeatPanelPlaces also reads the last entry, so the list
// must not be empty.
std::vector<std::pair<int, int>> CPanelPainter::ShrunkSizes(int w, int h)
{
    // None below the smallest that can be read: a table without room for
    // that shows no panel rather than one nobody can read.
    const auto [minW, minH] = ReadableStickPanelSize();
    std::vector<std::pair<int, int>> sizes;
    for (const int percent : kShrinkPercent)
    {
        const std::pair<int, int> size{std::max(minW, w * percent / 100), std::max(minH, h * percent / 100)};
        // Several percentages can end at the same smallest size; leaving out repeats saves running
        // a whole search twice.
        if (sizes.empty() || sizes.back() != size)
            sizes.push_back(size);
    }
    return sizes;
}

namespace
{
// Rectangles that just touch do not meet, so panels may stand edge to edge. One without width or
// height meets nothing, which lets SeatPanelPlaces blank an entry to take it out of the test.
bool Meets(const EngineRect& a, const EngineRect& b)
{
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

bool MeetsAny(const EngineRect& r, const std::vector<EngineRect>& areas)
{
    return std::any_of(areas.begin(), areas.end(), [&r](const EngineRect& o) { return Meets(r, o); });
}

// How far apart two rectangles stand: the gaps across and down, added.
int Gap(const EngineRect& a, const EngineRect& b)
{
    // With 15 pixels between them across and an overlap down, the gap is 15; standing apart both
    // ways, the two distances add up. Overlapping or touching rectangles give 0.
    return std::max({a.left - b.right, 0, b.left - a.right}) +
           std::max({a.top - b.bottom, 0, b.top - a.bottom});
}

// How near r stands to a seat: to its face, or to its name plate where
// that is shown (the plate carries the seat's name).
int SeatGap(const EngineRect& r, const EngineRect& face, const EngineRect& plate)
{
    return plate.IsEmpty() ? Gap(r, face) : std::min(Gap(r, face), Gap(r, plate));
}
} // namespace

// Tells whether a panel at r is taken for that of position pos: each other seat must be at least
// kSeatPanelReadsApart farther away than its own.
bool CPanelPainter::ReadsAsSeats(const EngineRect& r, const std::array<EngineRect, 4>& faces,
                                 const std::array<EngineRect, 4>& plates, int pos)
{
    const std::size_t own = Pos(pos);
    const int near = SeatGap(r, faces[own], plates[own]);
    for (std::size_t other = 0; other < faces.size(); ++other)
        if (other != own && SeatGap(r, faces[other], plates[other]) < near + kSeatPanelReadsApart)
            return false;
    return true;
}

namespace
{
// The places along one axis worth trying for a panel n long between lo and
// hi: flush against either edge of each area given (where the free room
// around an area begins) and with the ends of the range.
std::vector<int> FlushPlaces(const std::vector<std::pair<int, int>>& edges, int n, int lo, int hi)
{
    std::vector<int> out{lo, hi - n};
    // For an area from 100 to 150 and a panel 40 long this gives 150 and 60 outside it, 100 and
    // 110 flush within it, and the two outer places again, moved off by kSeatPanelReadsApart.
    for (const auto& [from, to] : edges)
        out.insert(out.end(), {to, from - n, from, to - n, to + CPanelPainter::kSeatPanelReadsApart,
                               from - n - CPanelPainter::kSeatPanelReadsApart});
    // Also empties the list when the range is shorter than the panel, as then no place satisfies
    // both ends.
    std::erase_if(out, [&](int v) { return v < lo || v + n > hi; });
    std::sort(out.begin(), out.end());
    // The caller tries each x with each y, so a repeated place would multiply the work.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
} // namespace

// Lists the places for a panel of w x h by the seat at pos, best first. It tries flush places
// around the nearby areas, drops those too far from the seat, too near another seat or on a
// kept-clear area, and sorts the rest by cost. An empty list means the seat has no room at this
// size. The caller leaves the seat's own plate or face out of keepClear when it may be covered.
std::vector<std::pair<int, int>> CPanelPainter::SeatPanelCandidates(
    const std::array<EngineRect, 4>& faces, const std::array<EngineRect, 4>& plates, int pos, int w, int h,
    int tableWidth, int tableHeight, const std::vector<EngineRect>& keepClear, bool overFace)
{
    const std::size_t own = Pos(pos);
    const EngineRect& face = faces[own];
    // The room a panel within reach of the seat can take.
    EngineRect seat = face;
    // Face and plate together make the seat; a hidden plate is empty and must not pull the
    // rectangle towards its zeros.
    if (!plates[own].IsEmpty())
        seat = {std::min(seat.left, plates[own].left), std::min(seat.top, plates[own].top),
                std::max(seat.right, plates[own].right), std::max(seat.bottom, plates[own].bottom)};
    // The seat widened by the reach and by the panel itself, cut off at the table's edges. A place
    // within reach cannot go beyond it.
    const EngineRect room{std::max(0, seat.left - kSeatPanelReach - w),
                          std::max(0, seat.top - kSeatPanelReach - h),
                          std::min(tableWidth, seat.right + kSeatPanelReach + w),
                          std::min(tableHeight, seat.bottom + kSeatPanelReach + h)};
    std::vector<const EngineRect*> near;
    std::vector<std::pair<int, int>> xs, ys;
    for (const EngineRect* r : {&face, &plates[own]})
        if (!r->IsEmpty())
        {
            xs.emplace_back(r->left, r->right);
            ys.emplace_back(r->top, r->bottom);
        }
    for (const EngineRect& r : keepClear)
        if (Meets(r, room))
        {
            // Areas outside the room cannot touch a candidate, so neither their edges nor they
            // themselves are looked at again. The pointers go into keepClear, which outlives this
            // call.
            near.push_back(&r);
            xs.emplace_back(r.left, r.right);
            ys.emplace_back(r.top, r.bottom);
        }
    // Covering the least of its own face and then of its own plate (where
    // it may), nearest its own seat, then farthest from the other seats,
    // then with its middle nearest the face's.
    using Cost = std::tuple<long, long, int, int, long>;
    std::vector<std::pair<Cost, std::pair<int, int>>> found;
    for (const int y : FlushPlaces(ys, h, room.top, room.bottom))
        for (const int x : FlushPlaces(xs, w, room.left, room.right))
        {
            const EngineRect r{x, y, x + w, y + h};
            const int gap = SeatGap(r, face, plates[own]);
            if (gap > kSeatPanelReach)
                continue;
            // Starts at the largest int so that the first other seat replaces it.
            int others = std::numeric_limits<int>::max();
            for (std::size_t q = 0; q < faces.size(); ++q)
                if (q != own)
                    others = std::min(others, SeatGap(r, faces[q], plates[q]));
            // Over its own face a panel reads as that seat's as long as it
            // stands off every other.
            if (others < gap + (overFace ? 1 : kSeatPanelReadsApart) ||
                std::any_of(near.begin(), near.end(), [&r](const EngineRect* o) { return Meets(r, *o); }))
                continue;
            // How much of its own face, then of its own plate (its points),
            // a panel giving way covers; a free place covers neither.
            const auto area = [&r](const EngineRect& o)
            {
                return static_cast<long>(std::max(0, std::min(r.right, o.right) - std::max(r.left, o.left))) *
                       std::max(0, std::min(r.bottom, o.bottom) - std::max(r.top, o.top));
            };
            // Both sums are twice a middle, which avoids halving; only the comparison between
            // places matters, not the scale.
            const long dx = (r.left + r.right) - (face.left + face.right);
            const long dy = (r.top + r.bottom) - (face.top + face.bottom);
            // Tuples compare from the left, so a later entry counts only when the earlier ones are
            // equal. The distance to the other seats is negated because more is better, and capped
            // because beyond four reaches it no longer matters.
            found.push_back({Cost{overFace ? area(face) : 0, area(plates[own]), gap,
                                  -std::min(others, 4 * kSeatPanelReach), dx * dx + dy * dy},
                             {x, y}});
        }
    // Places of equal cost are ordered by x and then y, so the same table gives the same result
    // each time.
    std::sort(found.begin(), found.end());
    std::vector<std::pair<int, int>> places;
    places.reserve(found.size());
    for (const auto& f : found)
        places.push_back(f.second);
    return places;
}

// Finds places for the four seat panels, all at one size. Each size is tried from the list, first
// off the soft areas and then over them, and the first that places all four without covering a
// face or plate wins. Failing that, the last size is used with giving way allowed, and a position
// may still end up without a place.
CPanelPainter::SeatPanelLayout CPanelPainter::SeatPanelPlaces(const std::array<EngineRect, 4>& faces,
                                                              const std::array<EngineRect, 4>& plates, int w,
                                                              int h, int tableWidth, int tableHeight,
                                                              int barHeight,
                                                              const std::vector<EngineRect>& tiles,
                                                              const std::vector<EngineRect>& soft)
{
    const EngineRect bars{0, tableHeight - barHeight, tableWidth, tableHeight};
    // Each position's places of sw x sh off the areas given, best first: free
    // of every face and plate, then (giving way) over its own plate, then
    // over its own face and plate.
    enum Stand
    {
        kFree,
        kOverPlate,
        kOverFace,
        kStands
    };
    using Places = std::array<std::array<std::vector<std::pair<int, int>>, kStands>, 4>;
    const auto candidates = [&](const std::vector<EngineRect>& areas, int sw, int sh, bool giveWay)
    {
        Places places;
        std::vector<EngineRect> keepClear = areas;
        keepClear.push_back(bars);
        // Remembers where the faces begin: four faces and then four plates follow, so the plate of
        // position 2 is at facesAt + 4 + 2.
        const std::size_t facesAt = keepClear.size();
        keepClear.insert(keepClear.end(), faces.begin(), faces.end());
        keepClear.insert(keepClear.end(), plates.begin(), plates.end());
        for (std::size_t pos = 0; pos < places.size(); ++pos)
        {
            const int p = static_cast<int>(pos);
            places[pos][kFree] =
                SeatPanelCandidates(faces, plates, p, sw, sh, tableWidth, tableHeight, keepClear);
            if (!giveWay)
                continue;
            std::vector<EngineRect> rest = keepClear;
            // Blanking the own plate allows the panel to cover it; below, the own face is blanked
            // as well. The other seats' entries stay, so a panel gives way over its own seat
            // alone.
            rest[facesAt + 4 + pos] = {};
            places[pos][kOverPlate] =
                SeatPanelCandidates(faces, plates, p, sw, sh, tableWidth, tableHeight, rest);
            rest[facesAt + pos] = {};
            places[pos][kOverFace] =
                SeatPanelCandidates(faces, plates, p, sw, sh, tableWidth, tableHeight, rest, true);
        }
        return places;
    };
    // The positions placed in the order given, each at its best place off
    // the panels placed before it.
    const auto placeAll = [&](const Places& places, int sw, int sh, const std::array<std::size_t, 4>& order)
    {
        SeatPanelLayout layout;
        layout.width = sw;
        layout.height = sh;
        std::vector<EngineRect> taken;
        // A position goes through its free places first, then those over its plate, then those
        // over its face, and takes the first that meets no panel already placed. Earlier positions
        // can thus use up room a later one needs, which is why placeAny tries other orders.
        for (const std::size_t pos : order)
            for (int stand = kFree; stand < kStands && !layout.placed[pos]; ++stand)
                for (const auto& [x, y] : places[pos][static_cast<std::size_t>(stand)])
                {
                    const EngineRect r{x, y, x + sw, y + sh};
                    if (MeetsAny(r, taken))
                        continue;
                    layout.placed[pos] = true;
                    layout.overPlate[pos] = stand == kOverPlate;
                    layout.overFace[pos] = stand == kOverFace;
                    layout.places[pos] = {x, y};
                    taken.push_back(r);
                    break;
                }
        return layout;
    };
    const auto count = [](const std::array<bool, 4>& flags)
    { return static_cast<int>(std::count(flags.begin(), flags.end(), true)); };
    // The best of the positions' orders: the most placed, then the fewest
    // over a face, then the fewest over a plate.
    const auto rank = [&](const SeatPanelLayout& l) {
        // The counts to be kept low are negated so that the larger tuple is the better layout:
        // four placed with one over a face, (4, -1, 0), beats three placed freely, (3, 0, 0).
        return std::tuple{count(l.placed), -count(l.overFace), -count(l.overPlate)};
    };
    const auto placeAny = [&](const std::vector<EngineRect>& areas, int sw, int sh, bool giveWay)
    {
        const Places places = candidates(areas, sw, sh, giveWay);
        // Starts sorted, so next_permutation can run through all 24 orders. The loop ends early
        // once all four stand free, and between equal ranks the earlier order is kept.
        std::array<std::size_t, 4> order = {0, 1, 2, 3};
        SeatPanelLayout best = placeAll(places, sw, sh, order);
        while (rank(best) != std::tuple{4, 0, 0} && std::next_permutation(order.begin(), order.end()))
            if (SeatPanelLayout l = placeAll(places, sw, sh, order); rank(l) > rank(best))
                best = l;
        return best;
    };
    std::vector<EngineRect> withSoft = tiles;
    withSoft.insert(withSoft.end(), soft.begin(), soft.end());
    // As large as the table has room for by the seats, off the soft areas
    // too where it can.
    const std::vector<std::pair<int, int>> sizes = ShrunkSizes(w, h);
    for (const auto& [sw, sh] : sizes)
    {
        if (SeatPanelLayout l = placeAny(withSoft, sw, sh, false); count(l.placed) == 4)
        {
            l.offSoft = true;
            return l;
        }
        if (soft.empty())
            continue;
        // The second try at the same size ignores the soft areas: a larger panel over a soft area
        // is preferred to a smaller one off it.
        if (SeatPanelLayout l = placeAny(tiles, sw, sh, false); count(l.placed) == 4)
            return l;
    }
    // At the smallest, a position without free room by its seat gives way,
    // off the soft areas too where that takes no more giving way.
    const auto [sw, sh] = sizes.back();
    SeatPanelLayout l = placeAny(withSoft, sw, sh, true);
    l.offSoft = true;
    if (soft.empty())
        return l;
    // The soft areas are given up only for a strictly better rank; on a tie the layout clear of
    // them stays.
    if (SeatPanelLayout rest = placeAny(tiles, sw, sh, true); rank(rest) > rank(l))
        return rest;
    return l;
}

// Finds the place for a w x h rectangle whose middle is nearest to (cx, cy) and that covers none
// of the kept-clear areas. Returns nothing when it is larger than the table or no tried place is
// free.
std::optional<std::pair<int, int>> CPanelPainter::FreePlaceNear(int cx, int cy, int w, int h, int tableWidth,
                                                                int tableHeight,
                                                                const std::vector<EngineRect>& keepClear)
{
    constexpr int kStep = 8;
    std::optional<std::pair<int, int>> best;
    long nearest = 0;
    const auto consider = [&](int x, int y)
    {
        const long dx = x + w / 2 - cx, dy = y + h / 2 - cy;
        const long d = dx * dx + dy * dy;
        // The distance is compared first because it is cheap; the areas are checked only for a
        // place that would be an improvement.
        if ((best && d >= nearest) || MeetsAny({x, y, x + w, y + h}, keepClear))
            return;
        best = std::pair{x, y};
        nearest = d;
    };
    if (w > tableWidth || h > tableHeight)
        return best;
    // The exact middle is tried by itself, as the grid of 8 can miss it: 188 x 144 on a table of
    // 944 x 704 belongs at (378, 280), and 378 is no multiple of 8.
    consider(std::clamp(cx - w / 2, 0, tableWidth - w), std::clamp(cy - h / 2, 0, tableHeight - h));
    for (int y = 0; y <= tableHeight - h; y += kStep)
        for (int x = 0; x <= tableWidth - w; x += kStep)
            consider(x, y);
    return best;
}

bool CPanelPainter::SeatPanelWanted(int pos) const
{
    return m_Options.seatPanelsEnabled && m_Options.pointSticks &&
           (m_bSeatForced[Pos(pos)] || m_Options.score);
}

// Gives a stick panel a new size within its picture and draws it again, since DrawSeatPanel lays
// out the sticks for the size the panel has. The same size returns early without drawing.
void CPanelPainter::ResizeStickPanel(int p, int width, int height)
{
    CScreenPanel& panel = m_Panels.Panel(p);
    const CDibPicture* pic = m_Panels.Picture(p);
    if (pic == nullptr)
        return;
    width = std::clamp(width, 1, pic->GetWidth());
    height = std::clamp(height, 1, pic->GetHeight());
    int w = 0, h = 0;
    m_Panels.GetPanelSize(p, w, h);
    if (w == width && h == height)
        return;
    m_Panels.SetPanelSize(p, width, height);
    // Content and visible part are cut to the new size together, because the picture itself keeps
    // its full size and still holds old pixels outside.
    panel.content = panel.visiblePart = {0, 0, width, height};
    DrawSeatPanel(p == kPanelDeposit ? kAllPositions : p - kPanelSeatInfo);
}

std::vector<EngineRect> CPanelPainter::TilesNow() const
{
    std::vector<EngineRect> tiles = BalloonKeepClearNow();
    if (m_WallTilesSource)
    {
        const std::vector<EngineRect> wall = m_WallTilesSource();
        tiles.insert(tiles.end(), wall.begin(), wall.end());
    }
    return tiles;
}

// Moves, shrinks, hides or brings back the seat panels as the table under them changes. It does as
// little as it can: panels that cover nothing stay, and a new layout is worked out only when one
// is covering something or when smaller or given-way panels might find more room.
void CPanelPainter::KeepSeatPanelsOffTiles(bool again)
{
    // Forgetting the last inputs makes the comparison below fail, so that panels not at their best
    // look for room again even on an unchanged table.
    if (again)
        m_SeatPanelInputs.clear();
    if (!m_Options.seatPanelsEnabled || !m_Options.pointSticks)
        return;
    std::vector<EngineRect> tiles = TilesNow();
    const std::vector<EngineRect> soft = m_SoftAreaSource ? m_SoftAreaSource() : std::vector<EngineRect>{};
    // Whose seat a panel stands by is judged by the faces' and plates' home
    // places: a face that stands in the middle for a win or a riichi comes
    // back, and its home stays clear for it. While it stands away, it and its
    // plate are kept clear like the tiles.
    std::array<EngineRect, 4> faces{}, plates{};
    for (int pos = 0; pos < 4; ++pos)
    {
        faces[Pos(pos)] = GetFaceHomeRect(pos);
        plates[Pos(pos)] = GetPlateHomeRect(pos);
        const EngineRect face = m_Panels.GetPanelRect(kPanelFace + pos, CScreenPanels::kTarget);
        if (face == faces[Pos(pos)])
            continue;
        // A face away from home counts as an obstacle where it stands now, in addition to its home
        // place among the faces; the same goes for its plate.
        tiles.push_back(face);
        if (!plates[Pos(pos)].IsEmpty())
            tiles.push_back(m_Panels.GetPanelRect(kPanelNamePlate + pos, CScreenPanels::kTarget));
    }
    // A panel shown that covers none of the tiles, faces, plates or the other
    // panels shown stays (where the user dragged it too); the others go where
    // the places of all four put them. One put in front of its own plate, or
    // of its own face, for want of room may cover that plate, or that face
    // and plate.
    const auto covers = [&](int p)
    {
        const std::size_t pos = Pos(p - kPanelSeatInfo);
        const EngineRect r = m_Panels.GetPanelRect(p, CScreenPanels::kTarget);
        // The soft areas count only when the last layout managed to avoid them; otherwise a panel
        // that had to stand on one would be moved again on each call.
        if (MeetsAny(r, tiles) || (m_bSeatPanelsOffSoft && MeetsAny(r, soft)))
            return true;
        const bool overFace = m_bSeatPanelOverFace[pos];
        const bool overPlate = overFace || m_bSeatPanelOverPlate[pos];
        for (std::size_t q = 0; q < 4; ++q)
            if (((q != pos || !overFace) && Meets(r, faces[q])) ||
                ((q != pos || !overPlate) && Meets(r, plates[q])))
                return true;
        // Two overlapping panels each report the other, so an overlap is noticed whichever is
        // looked at first.
        for (int q = kPanelSeatInfo; q < kPanelSeatInfo + 4; ++q)
            if (q != p && m_Panels.IsPanelVisible(q) &&
                Meets(r, m_Panels.GetPanelRect(q, CScreenPanels::kTarget)))
                return true;
        return false;
    };
    bool stays = true;
    for (int p = kPanelSeatInfo; p < kPanelSeatInfo + 4; ++p)
        if (m_Panels.IsPanelVisible(p) && covers(p))
            stays = false;
    // Done before the early returns, because a face or plate may have come to the front even when
    // no panel moves.
    RaiseGivenWayPanels();
    int fullW = 0, fullH = 0, w = 0, h = 0;
    GetPanelDefaultSize(kPanelSeatInfo, fullW, fullH);
    m_Panels.GetPanelSize(kPanelSeatInfo, w, h);
    const auto any = [](const std::array<bool, 4>& flags)
    { return std::any_of(flags.begin(), flags.end(), [](bool b) { return b; }); };
    // True when something could improve: the panels are below full size, one found no place, or
    // one had to cover its own plate or face.
    const bool smaller = w < fullW || h < fullH || any(m_bSeatPanelRoomless) || any(m_bSeatPanelOverPlate) ||
                         any(m_bSeatPanelOverFace);
    // Panels made smaller that cover nothing look for room to grow only
    // when the table under them changed; a panel that covers something
    // always moves (the places found never cover tiles, or the panel hides).
    std::vector<EngineRect> inputs = tiles;
    inputs.insert(inputs.end(), soft.begin(), soft.end());
    inputs.insert(inputs.end(), faces.begin(), faces.end());
    inputs.insert(inputs.end(), plates.begin(), plates.end());
    // Panels at full size that cover nothing are done. Smaller ones are done too while tiles, soft
    // areas, faces and plates are the same as at the last search, which spares repeating it in
    // vain.
    if (stays && (!smaller || inputs == m_SeatPanelInputs))
        return;
    m_SeatPanelInputs = std::move(inputs);
    const SeatPanelLayout layout = SeatPanelPlaces(faces, plates, fullW, fullH, m_Panels.GetTableWidth(),
                                                   m_Panels.GetTableHeight(), kBottomBarHeight, tiles, soft);
    // Compared with the state now: a wider layout, a hidden panel that may come back, or a change
    // in who covers a plate or face is worth the move.
    const bool grows = layout.width > w || any(m_bSeatPanelRoomless) ||
                       layout.overPlate != m_bSeatPanelOverPlate || layout.overFace != m_bSeatPanelOverFace;
    // Smaller panels that cover nothing move only to grow.
    if (stays && !grows)
        return;
    m_bSeatPanelsOffSoft = layout.offSoft || soft.empty();
    for (int pos = 0; pos < 4; ++pos)
    {
        const int p = kPanelSeatInfo + pos;
        // Resized before it is moved or shown, so that the panel does not appear at its new place
        // in the old size.
        ResizeStickPanel(p, layout.width, layout.height);
        m_bSeatPanelRoomless[Pos(pos)] = !layout.placed[Pos(pos)];
        m_bSeatPanelOverPlate[Pos(pos)] = layout.overPlate[Pos(pos)];
        m_bSeatPanelOverFace[Pos(pos)] = layout.overFace[Pos(pos)];
        if (!layout.placed[Pos(pos)])
        {
            m_Panels.HidePanel(p);
            continue;
        }
        m_Panels.MovePanel(p, layout.places[Pos(pos)].first, layout.places[Pos(pos)].second);
        // A panel that had no room may come back at the size it was drawn
        // at last, or never drawn at all: it is drawn as it shows.
        if (SeatPanelWanted(pos) && !m_Panels.IsPanelVisible(p))
        {
            DrawSeatPanel(pos);
            m_Panels.ShowPanel(p);
        }
    }
    // Once more, since the flags and the visible panels may have changed above.
    RaiseGivenWayPanels();
}

void CPanelPainter::RaiseGivenWayPanels()
{
    // A panel in front of its own plate or face stays in front of them (a
    // face comes forward with its plate when they are aligned).
    for (int pos = 0; pos < 4; ++pos)
    {
        const int p = kPanelSeatInfo + pos;
        if (!m_Panels.IsPanelVisible(p) ||
            (!m_bSeatPanelOverPlate[Pos(pos)] && !m_bSeatPanelOverFace[Pos(pos)]))
            continue;
        // A lower order number is nearer the front: the panel is raised when its number is larger
        // than that of its plate, or of a face it covers.
        const int order = m_Panels.FindPanelOrder(p, CScreenPanels::kTarget);
        if (order > m_Panels.FindPanelOrder(kPanelNamePlate + pos, CScreenPanels::kTarget) ||
            (m_bSeatPanelOverFace[Pos(pos)] &&
             order > m_Panels.FindPanelOrder(kPanelFace + pos, CScreenPanels::kTarget)))
            m_Panels.BringPanelToTop(p);
    }
}

void CPanelPainter::ShowDeposit(bool wanted)
{
    // Kept apart from visibility: while wanted, the panel may be hidden for lack of sticks or
    // room, and the next UpdateDeposit can bring it back.
    m_bDepositWanted = wanted;
    if (wanted)
        UpdateDeposit();
    else
        m_Panels.HidePanel(kPanelDeposit);
}

void CPanelPainter::UpdateDeposit()
{
    if (!m_bDepositWanted || m_Panels.Picture(kPanelDeposit) == nullptr)
        return;
    // The panel stands for the sticks lying on the table: without any it shows nothing.
    const SticksCopy sticks = m_Game.SticksAt(kAllPositions);
    bool any = false;
    for (std::size_t k = 0; k < 4; ++k)
        any = any || sticks.value[1 + 2 * k] > 0 || sticks.value[2 + 2 * k] > 0;
    if (!any)
    {
        m_Panels.HidePanel(kPanelDeposit);
        return;
    }
    // Off the tiles, the faces, the plates and the seat panels shown, at the
    // middle of the table where that is free, else as near to it as can be.
    std::vector<EngineRect> keepClear = TilesNow();
    // The seat panels shown are obstacles here, so they need their own places before the deposit
    // is placed.
    for (int p : {kPanelFace, kPanelNamePlate, kPanelSeatInfo})
        for (int pos = 0; pos < 4; ++pos)
            if (m_Panels.IsPanelVisible(p + pos))
                keepClear.push_back(m_Panels.GetPanelRect(p + pos, CScreenPanels::kTarget));
    const int tw = m_Panels.GetTableWidth(), th = m_Panels.GetTableHeight();
    keepClear.push_back({0, th - kBottomBarHeight, tw, th});
    int fullW = 0, fullH = 0;
    GetPanelDefaultSize(kPanelDeposit, fullW, fullH);
    const std::optional<EngineRect> place = DepositPlace(fullW, fullH, tw, th, keepClear);
    if (!place)
    {
        m_Panels.HidePanel(kPanelDeposit);
        return;
    }
    ResizeStickPanel(kPanelDeposit, place->right - place->left, place->bottom - place->top);
    // ResizeStickPanel draws only on a change of size, so a hidden panel is drawn here before it
    // appears, with the sticks as they are now.
    if (!m_Panels.IsPanelVisible(kPanelDeposit))
        DrawSeatPanel(kAllPositions);
    m_Panels.MovePanel(kPanelDeposit, place->left, place->top);
    m_Panels.ShowPanel(kPanelDeposit);
}

std::optional<EngineRect> CPanelPainter::DepositPlace(int w, int h, int tableWidth, int tableHeight,
                                                      const std::vector<EngineRect>& keepClear)
{
    // Size goes before nearness: a larger panel farther from the middle is taken before a smaller
    // one closer to it.
    for (const auto& [sw, sh] : ShrunkSizes(w, h))
        if (const auto place =
                FreePlaceNear(tableWidth / 2, tableHeight / 2, sw, sh, tableWidth, tableHeight, keepClear))
            return EngineRect{place->first, place->second, place->first + sw, place->second + sh};
    return std::nullopt;
}

// Shows or hides the seat panels of one or all positions by the forced flags and the options, then
// lets KeepSeatPanelsOffTiles settle their places. Without bySetting the position becomes forced,
// as with the name plates.
void CPanelPainter::UpdateSeatPanels(int pos, bool bySetting)
{
    if (!m_Options.seatPanelsEnabled)
        return;
    for (int q = 0; q < 4; ++q)
    {
        if (pos != q && pos != kAllPositions)
            continue;
        const int p = kPanelSeatInfo + q;
        if (!bySetting)
            m_bSeatForced[Pos(q)] = true;
        if (!m_bSeatForced[Pos(q)] && !m_Options.score)
        {
            m_Panels.HidePanel(p);
            continue;
        }
        if (m_Options.pointSticks)
        {
            DrawSeatPanel(q);
            // A panel the table has no free place for stays hidden until it has.
            if (m_bSeatPanelRoomless[Pos(q)])
                m_Panels.HidePanel(p);
            else
                m_Panels.ShowPanel(p);
        }
        else
            m_Panels.HidePanel(p);
    }
    // Runs after the loop, since the panels just shown count as obstacles to one another.
    KeepSeatPanelsOffTiles();
}

void CPanelPainter::HideSeatPanels(int pos)
{
    if (!m_Options.seatPanelsEnabled)
        return;
    for (int q = 0; q < 4; ++q)
    {
        if (pos != q && pos != kAllPositions)
            continue;
        m_bSeatForced[Pos(q)] = false;
        if (!m_Options.score)
            m_Panels.HidePanel(kPanelSeatInfo + q);
    }
}

void CPanelPainter::ClearSeatPanelFlags()
{
    // Switches the seat panels off altogether: UpdateSeatPanels, HideSeatPanels and
    // KeepSeatPanelsOffTiles do nothing until the option is set again.
    m_Options.seatPanelsEnabled = false;
    m_bSeatForced = {};
    m_bSeatPanelRoomless = {};
    m_bSeatPanelOverPlate = {};
    m_bSeatPanelOverFace = {};
    m_bDepositWanted = false;
}

// ---- balloons and chatter

uint32_t CPanelPainter::BalloonDuration(const std::string& text)
{
    // One second plus a tenth for each unit of CP932 length: a length of 6 stays up for 6 * 100 +
    // 1000 = 1600 ms.
    return static_cast<uint32_t>(platform::Cp932Length(text)) * 100 + 1000;
}

// Splits a text into lines narrower than maxWidth, at most kBalloonLines of them; what is left
// after the last line is dropped. The width comes from the measure function, so the breaking
// itself needs no font.
std::vector<std::string>
CPanelPainter::BreakBalloonText(const std::string& text,
                                const std::function<int(const std::string&)>& measure, int maxWidth)
{
    std::vector<std::string> lines;
    const std::vector<std::string> chars = Characters(text);
    std::size_t from = 0;
    while (from < chars.size() && lines.size() < static_cast<std::size_t>(kBalloonLines))
    {
        // Shorten the rest one character (one or two CP932 bytes) at a time
        // until it fits.
        std::size_t to = chars.size();
        std::string line;
        for (; to > from; --to)
        {
            line.clear();
            for (std::size_t i = from; i < to; ++i)
                line += chars[i];
            // Strictly less, so a line exactly as wide as maxWidth is shortened too.
            if (measure(line) < maxWidth)
                break;
        }
        if (to == from)
        {
            // A single character wider than the balloon still takes a line,
            // so the text always moves on.
            line = chars[from];
            to = from + 1;
        }
        else if (to < chars.size() && to - from >= 2 && NeverStartsALine(chars[to]))
        {
            // A closing mark goes down with the character before it.
            --to;
            // The line is held in bytes, so it loses as many as the moved character has. If "ABC。"
            // has room for three characters, the lines become "AB" and "C。". The test for two
            // characters keeps the line from becoming empty.
            line.resize(line.size() - chars[to].size());
        }
        lines.push_back(line);
        from = to;
    }
    return lines;
}

// Draws the broken text, fits the panel to it and sets the frame 4 pixels inside its edges.
// PlaceBalloon reads that size, so the drawing has to come first.
void CPanelPainter::DrawBalloon(int pos, const std::string& text)
{
    const int p = kPanelBalloon + static_cast<int>(Pos(pos));
    CDibPicture* pic = m_Panels.Picture(p);
    if (pic == nullptr)
        return;
    FillKey(p);
    const QFont font = BalloonFont();
    const QFontMetrics metrics(font);
    const auto lines = BreakBalloonText(text, [&metrics](const std::string& s)
                                        { return metrics.horizontalAdvance(Text(s)); });
    int widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        DrawOutlined(*pic, font, 8, 12 + 23 * static_cast<int>(i), kBalloonTextWidth, 23,
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines[i], kWhite, kBlack, 1, 1);
        widest = std::max(widest, metrics.horizontalAdvance(Text(lines[i])));
    }
    // The balloon is as large as its text, so that a short call takes
    // little of the table.
    const auto [w, h] = BalloonSize(widest, static_cast<int>(lines.size()));
    m_Panels.SetPanelSize(p, w, h);
    m_Panels.Panel(p).frame = {4, 4, w - 4, h - 4};
    m_Panels.MarkPanelDirty(p);
}

std::pair<int, int> CPanelPainter::BalloonSize(int textWidth, int lines)
{
    // Text 100 pixels wide on two lines gives 118 x 66. One line gives the least height of 43;
    // three would need 89 and are held to 88. The limits also hold for an empty text, which gives
    // 64 x 43.
    return {std::clamp(textWidth + 18, 64, kBalloonWidth), std::clamp(20 + 23 * lines, 43, 88)};
}

// Prepares a balloon but leaves it hidden: UpdateBalloons shows it and starts its time, so that
// the duration counts from when it appears. A stay balloon has no end by time. Nothing happens
// while balloons are suppressed or for a position outside 0-3.
void CPanelPainter::ShowBalloon(int pos, const std::string& text, bool stay)
{
    if (m_bSuppressed || pos < 0 || pos > 3)
        return;
    Balloon& b = m_Balloon[Pos(pos)];
    b.active = true;
    b.stay = stay;
    b.shown = false;
    b.duration = BalloonDuration(text);
    DrawBalloon(pos, text);
    PlaceBalloon(pos);
    m_Panels.HidePanel(kPanelBalloon + pos);
}

// Chooses where a balloon stands by its face: a fixed list of places in order of preference, then
// a search over a grid, and at last the listed place that covers the least. Places that the
// allowed function refuses are left out; without that function each place counts as allowed.
std::pair<int, int> CPanelPainter::BalloonPlace(const EngineRect& face, int w, int h, int tableWidth,
                                                int tableHeight, const std::vector<EngineRect>& keepClear,
                                                int reach,
                                                const std::function<bool(const EngineRect&)>& allowed)
{
    const auto ok = [&](int x, int y) { return !allowed || allowed({x, y, x + w, y + h}); };
    // Beside the face the balloon overlaps it by 48 pixels, which ties the two together. A face
    // from 100 to 220 and a balloon 150 wide give 172 on the right and -2 on the left.
    const int right = face.right - 48, left = face.left - w + 48;
    const bool roomRight = face.right + w <= tableWidth;
    const int near = roomRight ? right : left, far = roomRight ? left : right;
    const int centred = face.left + (face.right - face.left - w) / 2;
    const int above = face.top - h, below = face.bottom;
    // Beside the face on the side with room, then on the other side, level
    // with the face's top; above the face; the same sides level with its
    // bottom; below it; then above and below flush with either edge.
    const std::pair<int, int> places[] = {
        {near, face.top},
        {far, face.top},
        {centred, above},
        {near, face.bottom - h},
        {far, face.bottom - h},
        {centred, below},
        {face.left, above},
        {face.right - w, above},
        {face.left, below},
        {face.right - w, below},
        {near, (face.top + face.bottom - h) / 2},
        {far, (face.top + face.bottom - h) / 2},
    };
    // The area of the kept-clear places a balloon there would cover; the
    // first place that covers none is taken, else the one covering least.
    auto covered = [&](int x, int y)
    {
        long area = 0;
        for (const EngineRect& r : keepClear)
        {
            const int cx = std::min(x + w, r.right) - std::max(x, r.left);
            const int cy = std::min(y + h, r.bottom) - std::max(y, r.top);
            if (cx > 0 && cy > 0)
                area += static_cast<long>(cx) * cy;
        }
        return area;
    };
    // Stays at (0, 0) if the allowed function refuses every place.
    std::pair<int, int> best{};
    long least = -1;
    for (const auto& [px, py] : places)
    {
        // Clamped into the table before it is judged, so the cover is measured where the balloon
        // would really stand. The inner max keeps the range valid when the balloon is larger than
        // the table.
        const int x = std::clamp(px, 0, std::max(tableWidth - w, 0));
        const int y = std::clamp(py, 0, std::max(tableHeight - h, 0));
        if (!ok(x, y))
            continue;
        // Strictly less, so between places covering the same area the earlier in the list wins.
        if (const long c = covered(x, y); least < 0 || c < least)
        {
            best = {x, y};
            least = c;
            if (least == 0)
                return best;
        }
    }
    // None of those is free: the free place nearest to the face, in steps
    // of 8 pixels, as long as it stays near enough to read as the face's.
    constexpr int kStep = 8;
    // Starting one above the reach lets a gap equal to the reach still pass the strict comparison
    // below.
    int nearest = reach + 1;
    for (int y = 0; y <= tableHeight - h; y += kStep)
        for (int x = 0; x <= tableWidth - w; x += kStep)
        {
            const int gap = std::max({face.left - (x + w), 0, x - face.right}) +
                            std::max({face.top - (y + h), 0, y - face.bottom});
            if (gap < nearest && covered(x, y) == 0 && ok(x, y))
            {
                nearest = gap;
                best = {x, y};
            }
        }
    return best;
}

void CPanelPainter::PlaceBalloon(int pos)
{
    const int p = kPanelBalloon + static_cast<int>(Pos(pos));
    const EngineRect face =
        m_Panels.GetPanelRect(kPanelFace + static_cast<int>(Pos(pos)), CScreenPanels::kTarget);
    int w = 0, h = 0;
    m_Panels.GetPanelSize(p, w, h);
    // Fetched anew on each placing, because the tiles may have moved since; without a source the
    // list set before is used.
    if (m_BalloonKeepClearSource)
        m_BalloonKeepClear = m_BalloonKeepClearSource();
    const auto [x, y] =
        BalloonPlace(face, w, h, m_Panels.GetTableWidth(), m_Panels.GetTableHeight(), m_BalloonKeepClear);
    m_Panels.MovePanel(p, x, y);
    m_Panels.BringPanelToTop(p);
}

void CPanelPainter::PlaceActiveBalloons()
{
    for (int pos = 0; pos < 4; ++pos)
        if (m_Balloon[Pos(pos)].active)
            PlaceBalloon(pos);
}

// One step of the balloons: shows those waiting, ends those whose time is over and hides the
// panels of those no longer active. Returns whether anything on the screen changed.
bool CPanelPainter::UpdateBalloons()
{
    // The chatter goes first, so that a line it begins is shown in this same step.
    bool changed = ChatterStep();
    const uint32_t now = platform::TimeGetTime();
    for (int pos = 0; pos < 4; ++pos)
    {
        Balloon& b = m_Balloon[Pos(pos)];
        const int p = kPanelBalloon + pos;
        if (b.active && !b.shown)
        {
            b.start = now;
            b.shown = true;
            m_Panels.ShowPanel(p);
            m_Panels.BringPanelToTop(p);
            changed = true;
        }
        // The unsigned difference stays right when the clock wraps: started at 0xFFFFFF00 and read
        // at 0x00000100, 512 ms have passed.
        if (b.active && !b.stay && now - b.start >= b.duration)
        {
            b.active = false;
            if (m_bLinePending && m_nPendingPos == pos)
            {
                // The line is over: the face stops talking and every face
                // plays its animations once again. A face left repeating
                // never ends an expression, and the steps that wait for one
                // (a call, a riichi, a win) would wait for a click.
                HideFacePanel(pos);
                SetFaceRepeat(false);
                StartFaceAnimation(pos, m_nSavedExpression, m_nSavedVariant);
                // Ends the pending line and begins the countdown to the next one.
                SetChatterTimer(true);
            }
        }
        if (!b.active && m_Panels.IsPanelVisible(p))
        {
            b.shown = false;
            m_Panels.HidePanel(p);
            changed = true;
        }
    }
    return changed;
}

// Just marks the balloon as over; its panel goes with the next UpdateBalloons. HideAllBalloons, in
// contrast, hides the panels at once.
void CPanelPainter::ClearBalloon(int pos) { m_Balloon[Pos(pos)].active = false; }

void CPanelPainter::HideAllBalloons()
{
    for (int pos = 0; pos < 4; ++pos)
    {
        m_Balloon[Pos(pos)] = Balloon{};
        m_Panels.HidePanel(kPanelBalloon + pos);
    }
}

bool CPanelPainter::IsAnyBalloonActive() const
{
    return std::any_of(m_Balloon.begin(), m_Balloon.end(), [](const Balloon& b) { return b.active; });
}

void CPanelPainter::ExtendBalloons(uint32_t ms)
{
    for (Balloon& b : m_Balloon)
        if (b.active)
            b.duration += ms;
}

void CPanelPainter::ResetChatter()
{
    // Only a pending line keeps the faces repeating.
    if (m_bLinePending)
        SetFaceRepeat(false);
    m_bChatterOn = false;
    m_nChatterCount = 0;
    m_bLinePending = false;
    m_nPendingPos = 0;
}

// Switches the chatter on or off and sets a new countdown of kChatterTurns plus Random() % 4. A
// line still pending is given up, and its repeating faces are stopped before the flag that tells
// of them is cleared.
void CPanelPainter::SetChatterTimer(bool on)
{
    if (m_bLinePending)
        SetFaceRepeat(false);
    m_bChatterOn = on;
    m_nChatterCount = kChatterTurns + m_Game.Random() % 4;
    m_bLinePending = false;
}

void CPanelPainter::CountdownChatter()
{
    // Stops at 0, the value at which ChatterStep speaks; going below would silence the chatter.
    if (m_bChatterOn && m_nChatterCount > 0)
        --m_nChatterCount;
}

// Lets one computer player say a line when the countdown has run out and no balloon is up. Returns
// true when someone spoke; if nobody had a line, a new countdown begins.
bool CPanelPainter::ChatterStep()
{
    if (!m_bChatterOn || m_nChatterCount != 0 || m_bLinePending || IsAnyBalloonActive())
        return false;
    int riichi = 0;
    for (int pos = 0; pos < 4; ++pos)
        if (m_Game.IsSeated(pos) && m_Game.RiichiStateAt(pos) != 0)
            ++riichi;
    static constexpr std::array<int, 4> kByRiichiCount = {kEventChatter, 13, 14, 15};
    // A random first position, then round the table: from 3 the order is 3, 0, 1, 2, so the same
    // seat is not favoured each time.
    const int start = m_Game.Random() % 4;
    for (int k = 0; k < 4; ++k)
    {
        const int pos = (start + k) % 4;
        if (!m_Game.IsSeated(pos) || !m_Game.IsComputerAt(pos))
            continue;
        // A player in riichi uses event 12. The others go by how many are in riichi: none gives
        // 11, one 13, two 14, and three or more 15.
        const int event = m_Game.RiichiStateAt(pos) != 0
                              ? kEventChatterOwnRiichi
                              : kByRiichiCount[static_cast<std::size_t>(std::min(riichi, 3))];
        if (ChatterSpeak(pos, event))
            return true;
    }
    SetChatterTimer(true);
    return false;
}

bool CPanelPainter::ChatterSpeak(int pos, int event)
{
    // An empty line means the player has nothing for this event; it returns before any state is
    // touched, so the caller can try the next seat.
    const std::string line = m_Game.PickLine(pos, event);
    if (line.empty())
        return false;
    m_nPendingPos = pos;
    ShowBalloon(pos, line, false);
    m_bLinePending = true;
    const CFaceAnimation* anim = m_Anim[Pos(pos)].get();
    // Saved before the talking expression replaces them, for UpdateBalloons or EndSerifu to
    // restore. Without an animation the values stand for a blinking face.
    m_nSavedExpression = anim != nullptr ? anim->GetExpression() : faceexpr::kBlink;
    m_nSavedVariant = anim != nullptr ? anim->GetVariant() : 0;
    ShowFacePanel(pos, false);
    // The face talks for as long as the line is up.
    SetFaceRepeat(true);
    StartFaceAnimation(pos, kExpressionSpeak, -1);
    return true;
}

// Breaks off a pending line, puts the face back to its saved expression and leaves the chatter
// switched off, whereas a line that runs out in UpdateBalloons begins a new countdown.
void CPanelPainter::EndSerifu()
{
    if (!m_bLinePending)
        return;
    ClearBalloon(m_nPendingPos);
    HideFacePanel(m_nPendingPos);
    // Hiding took away the forced flag; now the display option alone decides whether the face
    // shows.
    ShowFacePanel(m_nPendingPos, true);
    SetFaceRepeat(false);
    StartFaceAnimation(m_nPendingPos, m_nSavedExpression, m_nSavedVariant);
    m_bLinePending = false;
    SetChatterTimer(false);
}

// ---- pop-ups, banner, pictures and the round strip

void CPanelPainter::ShowSeatPopup(int index, int kind, bool keepCentred)
{
    if (index < 0 || index > 4)
        return;
    // After a win only the seats that pay or receive something show their
    // payment: a seat outside it would show an empty box.
    if (kind == kPopupWinPayment && m_Game.PopupRows(index, kind) == std::array<int, 4>{})
    {
        HideSeatPopup(index);
        return;
    }
    DrawSeatPopup(index, kind);
    const int tw = m_Panels.GetTableWidth(), th = m_Panels.GetTableHeight();
    // On a table of 944 x 704 the middle place is (410, 312). The bottom seat moves it down by 88
    // + 40 to 440, the right seat moves it across by 118 + 62 to 590. Index 4 stays in the middle.
    int x = (tw - kPopupWidth) / 2, y = (th - kPopupHeight) / 2;
    if (!keepCentred)
    {
        switch (index)
        {
        case kPosBottom:
            y += th / 8 + 40;
            break;
        case kPosRight:
            x += tw / 8 + 62;
            break;
        case kPosTop:
            y -= th / 8 + 40;
            break;
        case kPosLeft:
            x -= tw / 8 + 62;
            break;
        default:
            break;
        }
    }
    const int p = kPanelPopup + index;
    // Placed, raised and only then shown, so that it does not flash up at its former place.
    m_Panels.MovePanel(p, x, y);
    m_Panels.BringPanelToTop(p);
    m_Panels.ShowPanel(p);
}

void CPanelPainter::HideSeatPopup(int index)
{
    if (index >= 0 && index <= 4)
        m_Panels.HidePanel(kPanelPopup + index);
}

void CPanelPainter::DrawSeatPopup(int index, int kind)
{
    const int p = kPanelPopup + std::clamp(index, 0, 4);
    CDibPicture* pic = m_Panels.Picture(p);
    if (pic == nullptr)
        return;
    CopyRegion(m_Sheets.popup.get(), pic, 0, 0, 0, 0, kPopupWidth, kPopupHeight, false);
    const QFont font = kind == kPopupDrawOpen || kind == kPopupTenpai ? HeadlineFont()
                       : kind == kPopupWatcherJoining                 ? LargeFont()
                                                                      : SmallFont();
    const int centred = Qt::AlignCenter | Qt::TextSingleLine;
    auto row = [&](int r, const char* label, int value)
    {
        // A row without an amount is left out, but the others keep their own lines: row 3 is at 11
        // + 15 * 3 = 56 whatever stands above it.
        if (value == 0)
            return;
        const int y = 11 + 15 * r;
        DrawOutlined(*pic, font, 19, y, 88, 15, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label,
                     kWhite, kBlack, 1, 1);
        DrawOutlined(*pic, font, 19, y, 88, 15, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     Format("%10ld", value), value < 0 ? kNegative : kWhite, kBlack, 1, 1);
    };
    const std::array<int, 4> rows = m_Game.PopupRows(index, kind);
    switch (kind)
    {
    case kPopupWinPayment:
        row(0, "得  点", rows[0]);
        row(1, "立直点", rows[1]);
        row(2, "積み点", rows[2]);
        row(3, "御祝儀", rows[3]);
        break;
    case kPopupDrawOpen:
        DrawOutlined(*pic, font, 0, 0, kPopupWidth, kPopupHeight, centred, "荒牌", kWhite, kBlack, 2, 2);
        break;
    case kPopupTenpai:
    {
        const char* text = rows[0] != 0 ? "聴牌" : "不聴";
        // A negative number means there is no hand to name, so the word fills the whole box;
        // otherwise it moves up and the name goes beneath it.
        if (rows[1] < 0)
        {
            DrawOutlined(*pic, font, 0, 0, kPopupWidth, kPopupHeight, centred, text, kWhite, kBlack, 2, 2);
            break;
        }
        DrawOutlined(*pic, font, 10, 10, 105, 40, centred, text, kWhite, kBlack, 2, 2);
        std::string name = m_Game.YakuName(rows[1]);
        if (name.empty())
            name = "(未定義)";
        DrawOutlined(*pic, SmallFont(), 10, 50, 105, 20, centred, name, kWhite, kBlack, 1, 1);
        break;
    }
    case kPopupDrawPayment:
        row(0, "聴牌料", rows[0]);
        row(1, "得  点", rows[1]);
        break;
    case kPopupWatcherJoining:
        DrawOutlined(*pic, font, 0, 0, kPopupWidth, kPopupHeight, centred, "観戦者接続中", kWhite, kBlack, 1,
                     1);
        break;
    default:
        break;
    }
    m_Panels.MarkPanelDirty(p);
}

void CPanelPainter::DrawBanner()
{
    CDibPicture* pic = m_Panels.Picture(kPanelBanner);
    if (pic == nullptr)
        return;
    CopyRegion(m_Sheets.banner.get(), pic, 0, 0, 0, 0, kBannerWidth, kBannerHeight, false);
    m_Panels.MarkPanelDirty(kPanelBanner);
}

void CPanelPainter::ShowBanner(bool keepHidden)
{
    const int tw = m_Panels.GetTableWidth(), th = m_Panels.GetTableHeight();
    // Centred across and in the upper half of the table: at a height of 704 the top is (352 - 82)
    // / 2 = 135.
    m_Panels.MovePanel(kPanelBanner, (tw - kBannerWidth) / 2, (th / 2 - kBannerHeight) / 2);
    m_Panels.BringPanelToTop(kPanelBanner);
    if (!keepHidden)
        m_Panels.ShowPanel(kPanelBanner);
}

void CPanelPainter::HideBanner() { m_Panels.HidePanel(kPanelBanner); }

void CPanelPainter::DrawPausePicture()
{
    CDibPicture* pic = m_Panels.Picture(kPanelPause);
    if (pic == nullptr)
        return;
    CopyRegion(m_Sheets.parts.get(), pic, 0, 0, 164, 400, 100, 80, false);
    m_Panels.MarkPanelDirty(kPanelPause);
}

void CPanelPainter::DrawBlinkPicture()
{
    CDibPicture* pic = m_Panels.Picture(kPanelBlink);
    if (pic == nullptr)
        return;
    CopyRegion(m_Sheets.parts.get(), pic, 0, 0, 164, 480, 100, 80, false);
    m_Panels.MarkPanelDirty(kPanelBlink);
}

// Writes the prompt into the bottom bar and keeps both forms. CreatePanels passes the kept strings
// back in to draw them on a new picture; assigning them to themselves changes nothing.
void CPanelPainter::DrawBottomStrip(const std::string& prompt, const std::string& shortPrompt)
{
    CDibPicture* pic = m_Panels.Picture(kPanelBottomStrip);
    if (pic == nullptr)
        return;
    m_strBottomPrompt = prompt;
    m_strBottomShortPrompt = shortPrompt;
    FillKey(kPanelBottomStrip);
    // The prompt stands between the round strip (after the menu button) and
    // the action bar, which lie over the bar's two ends: the first form and
    // font that fit the gap between them, else the shortest in small type.
    const int left = kMenuButtonWidth + kRoundStripWidth;
    // On a table 944 wide the gap begins at 64 + 184 = 248 and is 944 - 288 - 248 = 408 wide. On a
    // narrow table it is held at 0.
    const int width = std::max(pic->GetWidth() - kActionBarWidth - left, 0);
    if (!prompt.empty())
    {
        const std::string& shortest = shortPrompt.empty() ? prompt : shortPrompt;
        std::string text = shortest;
        QFont font = SmallFont();
        bool chosen = false;
        // The order of preference is the full prompt in bold, the full prompt in small type, the
        // short one in bold, the short one in small type. Since chosen ends the search, the first
        // that fits with 2 pixels to spare stays.
        for (const std::string* form : {&prompt, &shortest})
            for (const QFont& f : {BoldFont(), SmallFont()})
                if (!chosen && QFontMetrics(f).horizontalAdvance(Text(*form)) + 2 <= width)
                {
                    text = *form;
                    font = f;
                    chosen = true;
                }
        DrawOutlined(*pic, font, left, 0, width, pic->GetHeight(), Qt::AlignCenter | Qt::TextSingleLine, text,
                     kWhite, kBlack, 1, 1);
    }
    m_Panels.MarkPanelDirty(kPanelBottomStrip);
}

// Composes the strip from pieces of the bar sheet: wind and number of the round, the deposited
// sticks, the honba and, unless left is negative, the tiles left. Values are clamped to what the
// fixed places can hold.
void CPanelPainter::DrawRoundStrip(int wind, int number, int sticks, int honba, int left)
{
    CDibPicture* pic = m_Panels.Picture(kPanelRoundStrip);
    if (pic == nullptr)
        return;
    FillKey(kPanelRoundStrip);
    const CDibPicture* bar = m_Sheets.bar.get();
    auto piece = [&](int sx, int sy, int w, int x) { CopyRegion(bar, pic, x, 0, sx, sy, w, 24, true); };
    // The digits lie side by side from x = 56, 8 pixels each, so 7 is at 112. The remainder lets
    // callers pass a quotient: for 105 left, 105 / 10 = 10 gives the middle digit 0.
    auto digit = [&](int d, int x) { piece(56 + 8 * (d % 10), 126, 8, x); };
    piece(16 * std::clamp(wind, 0, 3), 102, 16, 4);
    // The numbers follow the winds in the same row, from column 7 on, and count from 0: number 2
    // is copied from x = (2 + 7) * 16 = 144.
    piece(16 * (std::clamp(number, 0, 3) + 7), 102, 16, 20);
    piece(0, 126, 16, 36);
    piece(40, 126, 8, 60);
    piece(48, 126, 8, 68);
    sticks = std::clamp(sticks, 0, 99);
    // A leading zero is not drawn, and the last digit keeps its place: 12 puts 1 at 76 and 2 at
    // 84, while 5 is drawn at 84 alone.
    if (sticks > 9)
        digit(sticks / 10, 76);
    digit(sticks, 84);
    piece(32, 126, 8, 100);
    piece(48, 126, 8, 108);
    honba = std::clamp(honba, 0, 99);
    if (honba > 9)
        digit(honba / 10, 116);
    digit(honba, 124);
    if (left >= 0)
    {
        left = std::min(left, 999);
        piece(16, 126, 16, 140);
        if (left >= 100)
            digit(left / 100, 156);
        if (left > 9)
            digit(left / 10, 164);
        digit(left, 172);
    }
    m_Panels.MarkPanelDirty(kPanelRoundStrip);
}
