/*
 * Holds the parts of the game screen that the separate layers rest on: loading the graphics,
 * building the background, taking the display state from the engine, ordering the layers of a
 * redraw and running the riichi cut-in. The graphics have to be loaded by CreateFonts and the
 * background built by BuildTableDisplay before Redraw draws anything. A redraw first refreshes
 * m_Disp from the engine, then DrawTable puts the layers over the background and leaves the screen
 * panels for last. Input and presentation state lives in members of its own and is copied into
 * m_Disp at each refresh, so it survives the engine's values being taken again. The rectangle
 * passed along as out gathers the area touched.
 */
#include "screen/GameScreen.h"

#include "engine/GameEngine.h"
#include "engine/GameSequence.h"
#include "engine/PlayStepMachine.h"
#include "engine/TableCopy.h"
#include "game/TakuGame.h"
#include "modules/graphics/GfxTable.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/Baf.h"
#include "picture/BafAnimation.h"
#include "picture/DibPicture.h"
#include "picture/JpegLoader.h"
#include "records/DataFolders.h"
#include "records/SysGameRecord.h"
#include "rules/YakuData.h"
#include "screen/ScreenPanelLayer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <filesystem>

namespace
{
constexpr uint32_t kFelt = 0x000F6B0B; // RGB (11, 107, 15) as 0x00BBGGRR
constexpr int kDiceBoxW = 144;
constexpr int kDiceBoxH = 128;

// Both separators count, since a stored name may use backslashes; DrawTableBackground turns them
// into slashes before it opens the file.
bool IsPathName(const std::string& name)
{
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

// Changes A to Z only, so the bytes of non-ASCII characters pass through unaltered and no locale
// plays a part.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
} // namespace

CGameScreen::CGameScreen(CGameEngine& engine) : m_Engine(engine) {}

// Defined here because the header only forward-declares the types its unique_ptr members own;
// destroying them needs the complete types.
CGameScreen::~CGameScreen() { FreeTableGraphics(); }

// ---- resources

bool CGameScreen::CreateFonts(const platform::CResourceModule& module)
{
    // Drops the earlier set first, so a second call starts from nothing. A failure further down
    // returns at once and leaves what was loaded so far in place until the next call or
    // FreeTableGraphics.
    FreeTableGraphics();
    if (!m_Graphics.Load(module))
        return false;
    m_pDiceWork = std::make_unique<CDibPicture>();
    if (!m_pDiceWork->Create(kDiceBoxW, kDiceBoxH, 16))
        return false;
    // Without a primary screen the font set is created with 0 as its resolution.
    int dpi = 0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = static_cast<int>(screen->logicalDotsPerInchY());
    if (!m_Fonts.Create(dpi))
        return false;
    for (std::size_t i = 0; i < m_Digits.size(); ++i)
    {
        m_Digits[i] = std::make_unique<CDibPicture>();
        if (!m_Digits[i]->LoadBitmap16(gfx::DigitFonts()[i].picture, module))
            return false;
    }
    // The riichi cut-ins: loaded completely now, so a riichi never waits.
    m_pReach = std::make_unique<CBaf>();
    if (!m_pReach->CreateSet(module, "REACH", "BAF", true))
    {
        m_pReach.reset();
        return false;
    }
    // Each call to Create loads a further part until m_bLoading clears. If one fails, the whole
    // set is dropped, so m_pReach is either complete or null once CreateFonts has returned.
    while (m_pReach->m_bLoading)
        if (!m_pReach->Create())
        {
            m_pReach.reset();
            return false;
        }
    m_nCutInPos = 4;
    m_fCutInActive = false;
    return true;
}

bool CGameScreen::CreateFonts()
{
    if (!m_pModule)
    {
        const std::string path =
            (QCoreApplication::applicationDirPath() + QLatin1Char('/')).toStdString() + gfx::kModuleFileName;
        if (CGraphicsModule::Open(path, m_pModule) != CGraphicsModule::OpenResult::Ok)
            return false;
    }
    return CreateFonts(*m_pModule);
}

void CGameScreen::FreeTableGraphics()
{
    // The cut-in must stop while m_pReach still exists: stopping ends its animation and also
    // forgets the borrowed panel surface, which would otherwise stay behind as a stale pointer.
    // The fonts, the background and the opened module are not released here.
    if (m_fCutInActive)
        StopReachCutIn();
    m_Graphics.Free();
    m_pDiceWork.reset();
    for (auto& digits : m_Digits)
        digits.reset();
    m_pReach.reset();
    m_nCutInPos = 4;
    m_fCutInActive = false;
}

// ---- the table display of a game

const screenlayout::TableLayout& CGameScreen::Layout() const { return screenlayout::GetTableLayout(m_nSize); }

int CGameScreen::GetTableWidth() const { return Layout()[screenlayout::kTableWidth]; }

// The layout record keeps the height in the entry right after the width.
int CGameScreen::GetTableHeight() const { return Layout()[screenlayout::kTableWidth + 1]; }

bool CGameScreen::BuildTableDisplay()
{
    // The size has to be set before DrawTableBackground runs, because the surface takes its width
    // and height from the layout of m_nSize. The clamp keeps that layout index in range.
    m_nSize = std::clamp(m_Engine.GetOption(EngineOption::ScreenSize), 0, screenlayout::kSizes - 1);
    m_DiscardGap = {};
    m_DrawnRiver = {};
    m_Pressed = false;
    m_OwnHighlight = false;
    m_WaitsBox = false;
    m_fReady = DrawTableBackground();
    return m_fReady;
}

void CGameScreen::EndTableDisplay()
{
    if (m_fCutInActive)
        StopReachCutIn();
    m_fReady = false;
}

std::string CGameScreen::TakeMissingBackground()
{
    std::string taken;
    // The swap leaves the member empty, so a missing picture is reported once and not at each
    // later call.
    taken.swap(m_strMissingBg);
    return taken;
}

bool CGameScreen::IsDisplayCurrent() const
{
    // Compares against the key DrawTableBackground stores: the mode number directly followed by
    // the name, for example "1felt.bmp" for mode 1. Both places must build it the same way, or the
    // display would look outdated all the time.
    return m_fReady && m_nSize == m_Engine.GetOption(EngineOption::ScreenSize) &&
           m_strShownBg ==
               std::to_string(m_Engine.View().GetBackgroundMode()) + m_Engine.View().GetBackgroundName();
}

// Returns false only when the surface cannot be created. A picture that is missing or cannot be
// read leaves the plain felt and still counts as success, so a game can be shown without it.
bool CGameScreen::DrawTableBackground()
{
    const int w = GetTableWidth();
    const int h = GetTableHeight();
    if (!m_pBackground || m_pBackground->GetWidth() != w || m_pBackground->GetHeight() != h)
    {
        m_pBackground = std::make_unique<CDibPicture>();
        if (!m_pBackground->Create(w, h, 16))
        {
            m_pBackground.reset();
            return false;
        }
    }
    m_pBackground->FillRect(0, 0, w, h, kFelt, 10000);
    const std::string name = m_Engine.View().GetBackgroundName();
    // Stored before the file is looked for, so a background whose picture is missing also counts
    // as current and does not cause a rebuild over and over.
    m_strShownBg = std::to_string(m_Engine.View().GetBackgroundMode()) + name;
    if (name.empty())
        return true;
    // A plain name lies in the background folder, else in the installed
    // data's; a name with a path is the user's own file.
    std::string path;
    if (IsPathName(name))
    {
        std::string own = name;
        std::replace(own.begin(), own.end(), '\\', '/');
        if (std::filesystem::is_regular_file(own))
            path = own;
    }
    else
    {
        // The first folder that holds the file wins. Folder and name are joined as they are, so
        // the folder strings have to end in a separator.
        for (const std::string& folder : {GetDataFolders().GetBGDir(), GetDataFolders().GetDiscBGDir()})
            if (!folder.empty() && std::filesystem::is_regular_file(folder + name))
            {
                path = folder + name;
                break;
            }
    }
    if (path.empty())
    {
        // Set only when no file was found. A file that exists but fails to load gives the felt
        // without leaving a name for the caller.
        m_strMissingBg = name;
        return true;
    }
    CDibPicture picture;
    const std::string ext = Lower(std::filesystem::path(path).extension().string());
    bool loaded = false;
    // A name without an extension is taken for a bitmap; whatever is neither that nor .bmp goes to
    // the JPEG loader.
    if (ext == ".bmp" || ext.empty())
        loaded = picture.LoadConvert16(path.c_str());
    else
    {
        CJpegLoader jpeg;
        loaded = jpeg.Load(path.c_str(), &picture);
    }
    // The size check also protects the tiling loops below, which step by the picture's width and
    // height and would not end with a step of 0.
    if (!loaded || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return true;
    const int pw = picture.GetWidth();
    const int ph = picture.GetHeight();
    // Any mode but 0 centres one copy: on a table 800 wide, a picture 600 wide starts at x = 100
    // and one 1000 wide at x = -100, losing both edges equally. Mode 0 tiles from the top left
    // corner, so a picture 300 wide is placed at 0, 300 and 600.
    if (m_Engine.View().GetBackgroundMode() != 0)
        picture.Blt(*m_pBackground, (w - pw) / 2, (h - ph) / 2, 0, 0, pw, ph);
    else
        for (int y = 0; y < h; y += ph)
            for (int x = 0; x < w; x += pw)
                picture.Blt(*m_pBackground, x, y, 0, 0, pw, ph);
    return true;
}

// ---- the display state

void CGameScreen::SetDiscardGap(int pos, int gap)
{
    // A position outside 0-3 is ignored and a negative gap becomes 0.
    if (pos >= 0 && pos < 4)
        m_DiscardGap[static_cast<std::size_t>(pos)] = std::max(0, gap);
}

int CGameScreen::GetNewDiscardPlace(int pos) const
{
    const int seat = SeatAt(pos);
    if (seat < 0)
        return 0;
    std::array<KawaEntry, 36> list{};
    int riichi = -1;
    const int count = GetKawaDisplayList(list, seat, riichi);
    // The empty places after the newest discard in its row: it first shows
    // at the row's end and slides back to its place.
    const int perRow = Layout()[static_cast<std::size_t>(screenlayout::kRivers + pos * 3 + 2)];
    // With 6 tiles per row and 8 discards, the newest is at column 7 % 6 = 1, which leaves 6 - 1 -
    // 1 = 4 empty places. With 6 discards it fills the row's last column and the result is 0.
    return count <= 0 || perRow <= 0 ? 0 : perRow - 1 - (count - 1) % perRow;
}

// Rewrites the fields of m_Disp from the engine's shown copy, its display state, the step machine
// and the screen's own members. Values written through Display() are therefore lost at the next
// refresh unless SetDisplayFromEngine(false) is in force.
void CGameScreen::TakeDisplayFromEngine()
{
    const CTableCopy& shown = m_Engine.View().GetShownCopy();
    const TableDisplayState& state = m_Engine.View().GetTableDisplay();
    const CPlayStepMachine& steps = m_Engine.GetPlaySteps();
    const CGameSequence& seq = m_Engine.GetSequence();
    TableDisplay& d = m_Disp;

    bool anyHand = false;
    bool anyRiver = false;
    for (const SeatCopy& seat : shown.seat)
    {
        anyHand = anyHand || seat.hand.count > 0 || seat.melds.count > 0;
        anyRiver = anyRiver || seat.river.count > 0;
    }
    const int sekigime = state.field[TableDisplayState::kSekigime];
    d.suppressed = false;
    d.hands = anyHand;
    // Rivers are on as soon as any hand is, even while they hold no discards, and stay on when
    // only discards are left.
    d.rivers = anyHand || anyRiver;
    d.wall = shown.wall.present != 0;
    // After the first dealer's roll the dice box stays in the centre (the
    // strip form shows it only while no wall lies there); a hand in
    // progress keeps it, as the table's state is reset at each hand.
    const bool afterRoll = sekigime == 2 || d.wall;
    d.centreMode = sekigime == 1 ? 1 : afterRoll ? 2 : 0;
    d.dealerMark = m_DealerMark;
    for (int pos = 0; pos < 4; ++pos)
    {
        const int mode = state.field[static_cast<std::size_t>(TableDisplayState::kHandMode + pos)];
        // Every value but 2 becomes 1, so a refresh from the engine shows a hand standing or lying
        // face up and never face down.
        d.handMode[static_cast<std::size_t>(pos)] = mode == 2 ? 2 : 1;
    }
    // Two independent sources: the engine's own switch and the hold set by SetHandHighlight.
    // Either one is enough.
    d.ownHighlight = state.field[TableDisplayState::kHighlight] != 0 || m_OwnHighlight;
    const int ownSeat = SeatAt(0);
    // Without a seat at position 0 the table is filled with zeros, so no classes of an earlier
    // refresh remain.
    d.danger = ownSeat >= 0 ? m_Engine.View().GetReadingClasses(ownSeat) : decltype(d.danger){};
    d.wallPeek = state.field[TableDisplayState::kWallOpen] != 0;
    d.ura = state.field[TableDisplayState::kWallMark] != 0;
    for (int k = 0; k < 5; ++k)
    {
        const int marker = state.field[static_cast<std::size_t>(TableDisplayState::kMarker + k)];
        // An indicator the wall has open shows face up even before its
        // turning is presented.
        d.doraState[static_cast<std::size_t>(k)] =
            std::clamp(marker, 0, 2) == 0 && shown.wall.doraOpen[static_cast<std::size_t>(k)]
                ? 2
                : std::clamp(marker, 0, 2);
    }
    // Side 4 means no break, which keeps a break left over in the sequence from being shown while
    // there is no wall.
    d.breakSide = shown.wall.present ? (seq.GetWaremeSide() & 3) : 4;
    d.breakOffset = std::clamp(seq.GetWaremeCount(), 0, 16);
    d.guide = steps.IsGuideShown();
    d.guideCount = steps.GetGuideCount();
    d.guideTarget = seq.GetWaremeTotal();
    // The guide counts along the side it starts on and on round the corner.
    d.guideSide = seq.GetWaremeTotal() > 16 ? ((seq.GetWaremeSide() + 1) & 3) : (seq.GetWaremeSide() & 3);
    d.firstDealerPos = std::clamp(m_Engine.GetFirstDealerCandidate(), 0, 3);
    // The round wind of the hand shown; the copy's own wind field keeps the
    // last game's until the first hand is published.
    d.roundWind = m_Engine.View().AdjustByRule(std::max(shown.round.roundIndex, 0) / 4) & 3;
    // Cleared at each refresh. A caller that hides a meld in flight has to set these after the
    // refresh and then draw without another one.
    d.callPos = 4;
    d.callMeld = -1;
    d.discardGap = m_DiscardGap;
    d.inputKind = m_Engine.Pending().mode;
    d.inputPos = m_Engine.Pending().pos;
    d.cursor = m_Engine.Pending().cursor;
    d.pressed = m_Pressed;
    d.liftedPlace = -1;
    d.gapPlace = -1;
    if (steps.GetOverlay() == kOverlayArrange)
    {
        // No tile is raised or darkened while the hand is rearranged.
        d.inputPos = 4;
        d.liftedPlace = steps.GetOverlayParam1();
        d.gapPlace = steps.GetOverlayParam2();
    }
    d.waitsBox = m_WaitsBox;
    d.keyGuide = m_Engine.View().GetSysGame().ShowKeyGuide != 0;
    d.hideCalled = m_Engine.View().GetSysGame().HideKawaNakare != 0;
    // The running rule decides which indicators a winner's wall lays open. A
    // guest's own table is never played and keeps no yaku: its running rule
    // is the yaku its host sent, which the engine's yaku data holds.
    const CTakuGame* table = m_Engine.GetTable();
    const CYakuTable* yaku = m_Engine.GetGameType() == kGameNetGuest ? &m_Engine.GetYakuData().GetTable()
                             : table != nullptr                      ? &table->GetYakuTable()
                                                                     : nullptr;
    // With no yaku table at hand both indicator rules count as on.
    d.doraRule = yaku == nullptr || yaku->HasDora();
    d.kanDoraRule = yaku == nullptr || yaku->HasKanDora();
    // Outside the dice overlay the field keeps its value, so the box goes on showing the record of
    // the last roll.
    if (steps.GetOverlay() == kOverlayDice)
        d.dice = steps.GetOverlayParam1() == 1 ? 1 : 0;
    d.tileDesign = m_Engine.View().GetTileDesign();
}

// The position wraps to 0-3, and -1 stands for no seat there. Callers test for it before they
// index anything by seat.
int CGameScreen::SeatAt(int pos) const
{
    const int seat = m_Engine.Seats().GetSeatAtPos(pos & 3);
    return seat >= 0 && seat < 4 ? seat : -1;
}

int CGameScreen::PosOf(int seat) const
{
    const int pos = m_Engine.Seats().SeatToPos(seat);
    return pos >= 0 && pos < 4 ? pos : -1;
}

// ---- drawing

void CGameScreen::Restore(CDibSurface& surface, const EngineRect& area, EngineRect& out) const
{
    if (area.IsEmpty())
        return;
    // Source and target coordinates are the same because the background is as large as the table;
    // a surface of another size would not line up.
    if (m_pBackground)
        m_pBackground->Blt(surface, area.left, area.top, area.left, area.top, area.right - area.left,
                           area.bottom - area.top);
    out.Unite(area);
}

void CGameScreen::PanelsOver(const EngineRect& area, CDibSurface& surface, uint32_t flags)
{
    // A full redraw skips this, since DrawTable draws the panels over the whole surface once at
    // its end. The cast demands that the surface handed to the drawing methods really is a
    // CDibPicture, although they take the base type.
    if (flags != kAll && m_pPanels != nullptr && !area.IsEmpty())
        m_pPanels->DrawPanelsOver(area, *static_cast<CDibPicture*>(&surface));
}

bool CGameScreen::Redraw(CDibSurface& surface, uint32_t flags, EngineRect* out)
{
    if (!m_fReady || !m_Graphics.IsLoaded())
        return false;
    EngineRect local;
    EngineRect& rect = out != nullptr ? *out : local;
    PrepareDisplay();
    // The return value tells whether the caller's rectangle changed, not whether pixels did. A
    // background-only redraw always reports true.
    const EngineRect before = rect;
    DrawTable(surface, flags, rect);
    // While the waits box is up DrawTable returns before its own composing step, so a request for
    // the panels is served here.
    if ((flags & kPanelBits) != 0 && flags != kAll && m_pPanels != nullptr)
        m_pPanels->ComposePanels(*static_cast<CDibPicture*>(&surface), rect, false);
    return !(rect == before) || flags == 0;
}

void CGameScreen::DrawTable(CDibSurface& surface, uint32_t flags, EngineRect& out)
{
    const EngineRect full{0, 0, surface.GetWidth(), surface.GetHeight()};
    if (flags == 0 || flags == kAll)
    {
        out.Unite(full);
        if (m_pBackground)
            m_pBackground->Blt(surface, 0, 0, 0, 0, full.right, full.bottom);
        // The background has just wiped the rivers, so the counts start from 0 until DrawKawa
        // draws them again.
        m_DrawnRiver = {};
        if (flags == 0)
        {
            if (m_pPanels)
                m_pPanels->DrawPanelsOver(full, *static_cast<CDibPicture*>(&surface));
            return;
        }
    }
    if (!m_Disp.suppressed)
    {
        if (m_Disp.hands)
        {
            // Position 0, the own hand, comes last and so lies on top where hand areas meet. The
            // sticks wait for a loop of their own after all four hands, because a hand layer
            // restores the background under its area and could wipe a stick drawn earlier.
            for (int pos : {3, 2, 1, 0})
            {
                const int seat = SeatAt(pos);
                if (seat >= 0)
                    DrawHandPanel(surface, seat, flags, out);
            }
            for (int pos = 0; pos < 4; ++pos)
                if (const int seat = SeatAt(pos); seat >= 0)
                    DrawReachStick(surface, pos, seat, flags, out);
        }
        if (m_Disp.rivers)
            for (int pos = 0; pos < 4; ++pos)
                if (const int seat = SeatAt(pos); seat >= 0)
                    DrawKawa(surface, pos, seat, flags, out);
        if (m_Disp.wall)
        {
            if (Layout()[screenlayout::kWallAsStrip] == 0)
                for (int segment = 0; segment < 4; ++segment)
                    DrawWall(surface, segment, flags, out);
            else
                DrawWallStrip(surface, flags, out);
        }
        // In layouts that show the wall as a strip, the strip and the dice box are not drawn
        // together; in the others the box appears inside the four wall segments.
        if (m_Disp.centreMode == 2 && (Layout()[screenlayout::kWallAsStrip] == 0 || !m_Disp.wall))
            DrawDiceBox(surface, flags, out);
        if (m_Disp.dealerMark)
            DrawFirstDealerMark(surface, flags, out);
        if (m_Disp.centreMode == 1)
            DrawSeatDrawingBox(surface, flags, out);
        if (m_Disp.waitsBox)
        {
            // The waits box ends the drawing here, so neither the seat panels nor the composing
            // below run and nothing is laid over it by this method.
            DrawWaitsBox(surface, 0, flags, out);
            return;
        }
    }
    RedrawSeatPanels(surface, flags, out);
    if (m_pPanels == nullptr)
        return;
    if (flags == kAll)
    {
        m_pPanels->DrawPanelsOver(full, *static_cast<CDibPicture*>(&surface));
        // The whole surface is reported as touched before the panels are composed, as a full
        // redraw leaves no part of it as it was.
        out = full;
        m_pPanels->ComposePanels(*static_cast<CDibPicture*>(&surface), out, true);
    }
    else
        m_pPanels->ComposePanels(*static_cast<CDibPicture*>(&surface), out, false);
}

void CGameScreen::RedrawSeatPanels(CDibSurface&, uint32_t flags, EngineRect&)
{
    // The name plates, the seat panels and the deposit are screen panels:
    // painted here, they show when the panels are composed.
    if (!m_SeatPanelPainter)
        return;
    for (int seat = 0; seat < 4; ++seat)
        if (flags == kAll || ((flags >> (12 + seat)) & 1) != 0)
            if (const int pos = PosOf(seat); pos >= 0)
                m_SeatPanelPainter(pos);
    if (flags == kAll || (flags & kDeposit) != 0)
        m_SeatPanelPainter(4);
}

void CGameScreen::DrawPai(int set, CDibSurface& dst, int x, int y, int kind, int red, int orientation,
                          int style, int highlight, int mark) const
{
    m_Graphics.DrawPai(set, dst, x, y, kind, red, orientation, style, highlight, mark, m_Disp.tileDesign);
}

void CGameScreen::DrawPaiLarge(CDibSurface& dst, int x, int y, int kind, int red, int orientation, int style,
                               int highlight, int mark) const
{
    DrawPai(0, dst, x, y, kind, red, orientation, style, highlight, mark);
}

void CGameScreen::DrawPaiSmall(CDibSurface& dst, int x, int y, int kind, int red, int orientation, int style,
                               int highlight, int mark) const
{
    DrawPai(1, dst, x, y, kind, red, orientation, style, highlight, mark);
}

bool CGameScreen::SetHandHighlight(CDibSurface& surface, EngineRect& out)
{
    if (!m_Disp.hands)
        return false;
    // The member makes the highlight survive the next refresh; the copy in m_Disp makes it visible
    // in the drawing just below, which does not refresh first. Only the own hand's layer bit is
    // passed, so the rest of the table stays untouched.
    m_OwnHighlight = true;
    m_Disp.ownHighlight = true;
    if (const int seat = SeatAt(0); seat >= 0)
        DrawHandPanel(surface, seat, 1u << seat, out);
    return true;
}

bool CGameScreen::ClearHandHighlight(CDibSurface& surface, EngineRect& out)
{
    if (!m_Disp.ownHighlight && !m_OwnHighlight)
        return false;
    // Releases the hold only. If the engine's own switch is still on, the next refresh turns the
    // highlight back on.
    m_OwnHighlight = false;
    m_Disp.ownHighlight = false;
    if (const int seat = SeatAt(0); seat >= 0)
        DrawHandPanel(surface, seat, 1u << seat, out);
    return true;
}

// ---- riichi cut-in

std::string CGameScreen::CutInName(int size, int pos)
{
    // The name is the key looked up in the cut-in set, so these strings must match the set
    // exactly. Size 1 and position 2 give "リーチ・中・南".
    static const char* const kSizes[] = {"大", "中", "小"};
    static const char* const kPlaces[] = {"北", "東", "南", "西"};
    return std::string("リーチ・") + kSizes[std::clamp(size, 0, 2)] + "・" + kPlaces[pos & 3];
}

bool CGameScreen::StartReachCutIn(int pos, CDibPicture* panelSurface)
{
    if (panelSurface == nullptr || !m_pReach)
        return false;
    const std::string name = CutInName(m_nSize, pos);
    CBafFrame* frame = m_pReach->StartAnimation(name, false);
    const CBafAnimation* animation = m_pReach->FindAnimation(name);
    if (frame == nullptr || animation == nullptr)
        return false;
    panelSurface->FillRect(0, 0, panelSurface->GetWidth(), panelSurface->GetHeight(), CTableGraphics::kKey,
                           10000);
    m_pReach->DrawFrame(*panelSurface, 0, 0, panelSurface->GetWidth(), panelSurface->GetHeight(), *animation,
                        *frame, nullptr, 0);
    // The surface is borrowed, not owned. It has to stay alive until the cut-in has finished or
    // been stopped, because each step draws into it again.
    m_pCutInSurface = panelSurface;
    m_nCutInPos = pos & 3;
    m_fCutInActive = true;
    return true;
}

// Draws the current frame, then either leaves the cut-in running or winds it up. With stop set
// nothing is drawn and it goes straight to the end; without an active cut-in it returns false and
// leaves opacity alone.
bool CGameScreen::StepReachCutIn(bool stop, int& opacity)
{
    if (!m_fCutInActive)
        return false;
    bool changed = false;
    if (!stop && m_pReach && m_pCutInSurface != nullptr)
    {
        CBafFrame* frame = m_pReach->GetCurrentFrame();
        if (frame != nullptr && m_pReach->m_pAnimation != nullptr)
        {
            // The frame is drawn opaque; its fading is the panel's opacity.
            CBafFrame opaque = *frame;
            // The value counts only when the frame's flag says it carries one; otherwise the frame
            // is fully opaque. A transparency of 30 becomes an opacity of 10000 - 3000 = 7000. The
            // change is made on a copy, so the animation's own frame keeps its value.
            const int transparency = (frame->m_dwFlags & kBafFrameTransparency) ? frame->m_nTransparency : 0;
            opaque.m_nTransparency = 0;
            m_pCutInSurface->FillRect(0, 0, m_pCutInSurface->GetWidth(), m_pCutInSurface->GetHeight(),
                                      CTableGraphics::kKey, 10000);
            m_pReach->DrawFrame(*m_pCutInSurface, 0, 0, m_pCutInSurface->GetWidth(),
                                m_pCutInSurface->GetHeight(), *m_pReach->m_pAnimation, opaque, nullptr, 0);
            opacity = 10000 - 100 * std::clamp(transparency, 0, 100);
            changed = true;
        }
        // The state is tested after drawing, so the last frame still reaches the surface in the
        // step that ends the cut-in. A missing frame also counts as the end.
        if (m_pReach->m_nState != kBafStateEnded && frame != nullptr)
            return changed;
    }
    m_fCutInActive = false;
    if (m_pReach)
        m_pReach->StopAnimation();
    m_pCutInSurface = nullptr;
    m_nCutInPos = 4;
    // Reports a change even if no frame was drawn, so the caller gets to update the panel once the
    // cut-in is over.
    return true;
}

void CGameScreen::StopReachCutIn()
{
    // Only there to satisfy the call; a stopping step does not write it.
    int opacity = 10000;
    StepReachCutIn(true, opacity);
}

void CGameScreen::DrawBoxNumber(CDibSurface& surface, const EngineRect& box, int number, int style,
                                int colour, int align)
{
    // The digit fonts' second row is the other colour: colour 1 the first
    // row, 2 the second.
    const std::span<const gfx::DigitFont> fonts = gfx::DigitFonts();
    const gfx::DigitFont& font = fonts[static_cast<std::size_t>(std::clamp(style, 0, 1))];
    const CDibPicture* glyphs = m_Digits[static_cast<std::size_t>(std::clamp(style, 0, 1))].get();
    // The digit pictures are absent until CreateFonts has loaded them and again after
    // FreeTableGraphics.
    if (glyphs == nullptr)
        return;
    // Raising negative numbers to 0 keeps a minus sign out of the text. Both loops use c - '0' as
    // an index into the font's tables, which a '-' would take out of range.
    const std::string text = std::to_string(std::max(0, number));
    int width = 0;
    for (char c : text)
        width += font.width[c - '0'];
    // The digits differ in width, so the total is measured first. In a box from 0 to 100, a number
    // 30 wide starts at 0, 70 or 35 for left, right and centre; one wider than the box spills
    // over.
    int x = align < 0   ? box.left
            : align > 0 ? box.right - width
                        : box.left + (box.right - box.left - width) / 2;
    const int y = box.top + (box.bottom - box.top - font.height) / 2;
    const int row = gfx::DigitRowY(font) + (colour == 2 ? font.rowOffset : 0);
    for (char c : text)
    {
        const int d = c - '0';
        glyphs->BltKeyed(surface, x, y, font.x[d], row, font.width[d], font.height, CTableGraphics::kKey);
        x += font.width[d];
    }
}
