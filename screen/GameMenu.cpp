/*
 * Builds the in-game pop-up menu as tables of items, draws up to three open levels into screen
 * panels and turns clicks, pointer moves and keys into actions for the client. m_nDepth is the
 * deepest open level, -1 while the menu is closed; m_pLevel and m_nSelected hold the menu and the
 * selected row of each level. A level opens in a fixed order: its flags are computed from the
 * client's state, it is measured and drawn, its panel is placed and shown, and then it unrolls.
 * PanelAction is the dispatcher and lets input through only while the menu is open, because the
 * handlers index the levels by m_nDepth without a check. Selecting and closing change the panels
 * only; the painting is done by ComposeAndPaint or left to the caller.
 */
#include "screen/GameMenu.h"

#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "screen/ScreenPanels.h"
#include "screen/SurfacePainter.h"
#include "screen/VirtualKeys.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

#include "resources/CommandIds.h"
#include "resources/TvResources.h"

using namespace menuaction;
using namespace menuflag;
using namespace screenpanel;

namespace
{
constexpr uint32_t kSelectedRow = 0x0098E0F8; // RGB(248, 224, 152) as 0x00BBGGRR
constexpr int kBarY = 16;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 24;
// Added to the source column when the key guide is on: the pressed button is then taken from x =
// 64 + 180 = 244 of the bar picture, the released one from 180.
constexpr int kKeyGuideOffset = 180;
constexpr int kSubmenuOverlap = 8;
constexpr int kHelpContextBase = 0x10000;

// The size is given in pixels, not points, so the captions keep fitting the fixed row height
// whatever the screen's resolution setting. MeasureMenu and DrawMenuLevel must both use this font,
// or the measured width would not match the drawn text.
QFont MenuFont()
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(13);
    // Drawn on the key colour: smoothed edges would keep a green fringe.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A caption ringed by a one-pixel outline: the menu lies see-through over
// the table, and the ring keeps its text readable on light tiles and dark
// felt alike.
void DrawOutlinedCaption(QPainter& p, const QRect& box, int flags, const QString& caption, const QColor& text,
                         const QColor& outline)
{
    p.setPen(outline);
    // Eight copies shifted by one pixel make the ring; the unshifted one is left out because the
    // caption itself goes there last, on top of them.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                p.drawText(box.translated(dx, dy), flags, caption);
    p.setPen(text);
    p.drawText(box, flags, caption);
}

// The flags start at 0 and are filled in by ItemFlags when the level opens. A helpId of 0 makes F1
// do nothing on the item.
GameMenuItem Item(const char* caption, int action, int helpId = 0)
{
    return {caption, 0, action, nullptr, helpId};
}

// The item keeps the address of the submenu, not a copy, so the menus must stay where they are for
// as long as an item refers to them. It also means a submenu may be filled before or after its
// parent.
GameMenuItem Sub(const char* caption, GameMenu& submenu) { return {caption, kSubmenu, 0, &submenu, 0}; }

GameMenuItem Separator() { return {"", kSeparator, 0, nullptr, 0}; }

// Drawing, hit testing and GetMenuItemTop all add up these heights, so a row is found where it was
// drawn.
int ItemHeight(const GameMenuItem& item)
{
    return (item.flags & kSeparator) != 0 ? CGameMenu::kSeparatorHeight : CGameMenu::kItemHeight;
}

// Disabled items still count as selectable: they can be highlighted and asked for help, but not
// run.
bool IsSelectable(const GameMenuItem& item) { return (item.flags & kSeparator) == 0; }
} // namespace

CGameMenu::CGameMenu(CScreenPanels& panels, IGameMenuClient& client) : m_Panels(panels), m_Client(client)
{
    BuildMenus();
}

CGameMenu::~CGameMenu() = default;

// Runs at construction and again whenever the debug menu comes or goes. It replaces the item
// lists, so no reference to an item may be kept across it, while the addresses of the menus stay
// valid.
void CGameMenu::BuildMenus()
{
    m_Animation.items = {Item("ダイスアニメ", kDiceAnimation, cmdid::kDiceAnimation),
                         Item("顔アニメ", kFaceAnimation, cmdid::kFaceAnimation),
                         Item("リーチアニメ", kRiichiAnimation, cmdid::kRiichiAnimation),
                         Item("捨て牌アニメ", kDiscardAnimation, cmdid::kDiscardAnimation)};
    m_Data.items = {Item("ランキング...", kRanking, cmdid::kRanking),
                    Item("役満貫の記録...", kYakumanRecord, cmdid::kYakumanRecords)};
    m_Bgm.items = {Item("なし", kMusicOff, cmdid::kMusicOff), Item("あり", kMusicOn, cmdid::kMusicOn),
                   Separator(), Item("ランダム", kMusicRandom, cmdid::kMusicRandom)};
    // These are written out because Item takes a plain C string and the caption is put together
    // here. For i = 3 the caption is "BGM3" and the action kMusicRandom + 3, which ItemFlags
    // checks when musicSelection is 3.
    for (int i = 1; i <= 5; ++i)
        m_Bgm.items.push_back(
            {"BGM" + std::to_string(i), 0, kMusicRandom + i, nullptr, cmdid::kMusicRandom + i});
    m_Speed.items = {Item("最速", kSpeedFirst, cmdid::kSpeedFirst),
                     Item("やや速", kSpeedFirst + 1, cmdid::kSpeedFirst + 1),
                     Item("普通", kSpeedFirst + 2, cmdid::kSpeedFirst + 2),
                     Item("やや遅", kSpeedFirst + 3, cmdid::kSpeedFirst + 3),
                     Item("最遅", kSpeedLast, cmdid::kSpeedLast)};
    m_Staging.items = {Item("セリフ", kLines, cmdid::kLines),
                       Item("局リピート", kRoundRepeat, cmdid::kRoundRepeat),
                       Item("自動理牌", kAutoSort, cmdid::kAutoSort),
                       Item("サウンド...", kSound, cmdid::kSound),
                       Sub("BGM", m_Bgm),
                       Sub("スピード", m_Speed)};
    // The network menu leaves out the round repeat and the speed, which ItemFlags disables in a
    // network game anyway. Both staging menus share the one m_Bgm, which works because a single
    // root is open at a time.
    m_NetStaging.items = {Item("セリフ", kLines, cmdid::kLines),
                          Item("自動理牌", kAutoSort, cmdid::kAutoSort),
                          Item("サウンド...", kSound, cmdid::kSound), Sub("BGM", m_Bgm)};
    m_Face.items = {Item("なし", kFaceNever, cmdid::kFaceNever),
                    Item("随時", kFaceAsNeeded, cmdid::kFaceAsNeeded),
                    Item("常時", kFaceAlways, cmdid::kFaceAlways)};
    m_LoadLayout.items = {Item("No.1", kLoadLayout1, cmdid::kLoadLayoutFirst),
                          Item("No.2", kLoadLayout2, cmdid::kLoadLayoutFirst + 1),
                          Item("No.3", kLoadLayout3, cmdid::kLoadLayoutFirst + 2),
                          Separator(),
                          Item("初期設定1", kLoadDefault1, cmdid::kLoadDefault1),
                          Item("初期設定2", kLoadDefault2, cmdid::kLoadDefault2)};
    m_SaveLayout.items = {Item("No.1", kSaveLayout1, cmdid::kSaveLayoutFirst),
                          Item("No.2", kSaveLayout2, cmdid::kSaveLayoutFirst + 1),
                          Item("No.3", kSaveLayout3, cmdid::kSaveLayoutFirst + 2)};
    m_View.items = {Item("タイトルバー", kTitleBar, cmdid::kTitleBar),
                    Sub("顔", m_Face),
                    Item("得点", kPoints, cmdid::kPoints),
                    Item("局ステータス", kRoundStatus, cmdid::kRoundStatus),
                    Item("ダイスガイド", kDiceGuide, cmdid::kDiceGuide),
                    Item("キーガイド", kKeyGuide, cmdid::kKeyGuide),
                    Sub("ウィンドウの設定をロード", m_LoadLayout),
                    Sub("ウィンドウの設定をセーブ", m_SaveLayout)};
    const char* const rounds[] = {"東1局", "東2局", "東3局", "東4局", "南1局", "南2局", "南3局", "南4局"};
    // The rounds are appended one by one, so a second build would list them twice without this;
    // the other lists are assigned whole first.
    m_StartRound.items.clear();
    for (int i = 0; i < 8; ++i)
        m_StartRound.items.push_back(Item(rounds[i], kStartRoundFirst + i));
    // These items carry no help id, so F1 has no effect on them.
    m_Debug.items = {
        Item("牌オープン", kDebugOpen), Item("起家", kDebugDealer),         Item("配牌", kDebugDeal),
        Item("ドラ", kDebugDora),       Item("ツモ", kDebugDraw),           Item("積み込み", kDebugStacking),
        Sub("開始局", m_StartRound),    Item("思考役表示", kDebugThinking), Item("再開...", kDebugResume),
        Item("保存...", kDebugSave),    Item("代打ち", kDebugProxy),        Item("雀符", kDebugRecord)};

    m_LocalRoot.items = {Item("アシスタント...", kAssistant, cmdid::kAssistant),
                         Sub("アニメーション", m_Animation),
                         Sub("データ", m_Data),
                         Sub("演出", m_Staging),
                         Sub("表示", m_View),
                         Item("得点状況", kScoreStatus, cmdid::kScoreStatus),
                         Separator(),
                         Item("システム...", kSystem, cmdid::kSystem),
                         Item("役...", kYaku, cmdid::kYaku),
                         Item("ルール...", kRule, cmdid::kRule),
                         Separator(),
                         Item("ヘルプ", kHelp, tvres::kIdHelpFinder),
                         Separator(),
                         Item("ゲーム終了...", kExit, cmdid::kBackToMenu)};
    m_NetRoot.items = {Sub("アニメーション", m_Animation),
                       Sub("演出", m_NetStaging),
                       Sub("表示", m_View),
                       Item("得点状況", kScoreStatus, cmdid::kScoreStatus),
                       Separator(),
                       Item("システム...", kSystem, cmdid::kSystem),
                       Item("役...", kYaku, cmdid::kYaku),
                       Item("ルール...", kRule, cmdid::kRule),
                       Separator(),
                       Item("ヘルプ", kHelp, tvres::kIdHelpFinder),
                       Separator(),
                       Item("ゲーム終了...", kExit, cmdid::kBackToMenu)};
    // The debug entry goes last, so the indices of the other items are the same with and without
    // it.
    if (m_bDebugLoaded)
    {
        m_LocalRoot.items.push_back(Sub("デバッグ", m_Debug));
        m_NetRoot.items.push_back(Sub("デバッグ", m_Debug));
    }
    // A width of 0 makes MeasureMenu measure again. Only the roots need it, since the debug entry
    // changes their height and perhaps their width, while the submenus are rebuilt with the same
    // captions.
    m_LocalRoot.width = m_LocalRoot.height = m_NetRoot.width = m_NetRoot.height = 0;
}

// An open menu is closed before the rebuild, since its drawn rows and its selected index belong to
// the old item list.
void CGameMenu::SetDebugLoaded(bool loaded)
{
    if (loaded == m_bDebugLoaded)
        return;
    if (m_bOpen)
        CloseAll();
    m_bDebugLoaded = loaded;
    BuildMenus();
}

int CGameMenu::GetSelected(int level) const
{
    // There are three levels, 0 to 2; another level gives -1, the same answer as a level without a
    // selection.
    return level >= 0 && level < 3 ? m_nSelected[static_cast<std::size_t>(level)] : -1;
}

const GameMenu* CGameMenu::GetLevelMenu(int level) const
{
    // While the menu is closed m_nDepth is -1, so every level gives null.
    return level >= 0 && level <= m_nDepth ? m_pLevel[static_cast<std::size_t>(level)] : nullptr;
}

// Works out an item's flags from the given state alone, so they can be recomputed at any time.
// Separators and submenu entries return early with their structure bits, and so are never disabled
// or checked; Hover relies on this when it opens a submenu without testing kDisabled.
uint32_t CGameMenu::ItemFlags(const GameMenuItem& item, const GameMenuState& s)
{
    const uint32_t structure = item.flags & (kSubmenu | kSeparator);
    if (structure != 0)
        return structure;
    bool enabled = true;
    bool checked = false;
    const int a = item.action;
    const EngineDebugState& d = s.debug;
    switch (a)
    {
    case kAssistant:
        enabled = !s.allComputer && !s.network;
        break;
    case kScoreStatus:
        checked = s.scoreStatus;
        break;
    case kDiceAnimation:
        checked = s.animation[0];
        break;
    case kFaceAnimation:
        enabled = !s.network;
        checked = s.animation[1];
        break;
    case kRiichiAnimation:
        checked = s.animation[2];
        break;
    case kDiscardAnimation:
        checked = s.animation[3];
        break;
    case kLines:
        checked = s.animation[4];
        break;
    case kRanking:
    case kYakumanRecord:
    case kSaveLayout1:
    case kSaveLayout2:
    case kSaveLayout3:
    case kDebugResume:
        // These entries are shown but greyed out in every state.
        enabled = false;
        break;
    case kRoundRepeat:
        enabled = !s.network;
        checked = s.roundRepeat;
        break;
    case kAutoSort:
        enabled = s.userLocal;
        // The state holds the opposite of the caption: automatic sorting is checked while
        // manualSort is off.
        checked = !s.manualSort;
        break;
    case kSound:
        enabled = s.soundReady;
        break;
    case kMusicOff:
    case kMusicOn:
        enabled = s.musicAvailable;
        // Exactly one of the pair is checked. With music on, kMusicOn gives true == true and is
        // checked, while kMusicOff gives false == true and is not.
        checked = (a == kMusicOn) == s.musicOn;
        break;
    case kTitleBar:
        checked = !s.fullScreen;
        break;
    case kFaceNever:
    case kFaceAsNeeded:
    case kFaceAlways:
        // The display mode counts down from kFaceAlways: mode 0 checks kFaceAlways, mode 1 the
        // action numbered one below it.
        checked = s.faceDisplay == kFaceAlways - a;
        break;
    case kPoints:
        checked = s.points;
        break;
    case kRoundStatus:
        checked = s.roundStrip;
        break;
    case kDiceGuide:
        checked = s.diceGuide;
        break;
    case kKeyGuide:
        checked = s.keyGuide;
        break;
    default:
        // The remaining actions come in runs of numbers, and the distance from the first one is
        // the value to compare. Debug switches are looked up first and are checked only while the
        // debug state is loaded.
        if (const auto debugSwitch = DebugSwitchOf(a))
            checked = d.loaded && d.*debugSwitch != 0;
        else if (a > kMusicOn && a <= kMusicLast)
        {
            enabled = s.musicAvailable;
            checked = s.musicSelection == a - kMusicRandom;
        }
        else if (a >= kSpeedFirst && a <= kSpeedLast)
        {
            enabled = !s.network;
            // Speed 0 is the first entry, the fastest, so speed 2 checks kSpeedFirst + 2, the
            // normal one.
            checked = s.speed == a - kSpeedFirst;
        }
        else if (a >= kLoadLayout1 && a <= kLoadLayout3)
            enabled = s.layoutSaved[static_cast<std::size_t>(a - kLoadLayout1)];
        else if (a >= kStartRoundFirst && a <= kStartRoundLast)
            checked = d.loaded && d.startRound == a - kStartRoundFirst;
        break;
    }
    return (enabled ? 0 : kDisabled) | (checked ? kChecked : 0);
}

// Refreshes the flags of the deepest open level only, so it has to run after m_nDepth and m_pLevel
// are set and before the level is drawn. The levels above keep the flags they were opened with.
// The state is fetched once, so all rows of a level agree with each other.
void CGameMenu::PrepareLevel()
{
    if (m_nDepth < 0)
        return;
    GameMenu* menu = m_pLevel[static_cast<std::size_t>(m_nDepth)];
    if (menu == nullptr)
        return;
    m_State = m_Client.GetMenuState();
    for (GameMenuItem& item : menu->items)
        item.flags = ItemFlags(item, m_State);
}

void CGameMenu::MeasureMenu(GameMenu& menu) const
{
    // The size is kept from the first measurement; a width of 0 means not measured yet. Changing a
    // caption therefore also needs the width set back to 0.
    if (menu.width > 0)
        return;
    const QFontMetrics metrics(MenuFont());
    int widest = 0, height = 0;
    for (const GameMenuItem& item : menu.items)
    {
        height += ItemHeight(item);
        int w = metrics.horizontalAdvance(QString::fromStdString(item.caption));
        // Room for the arrow: a submenu caption of 64 pixels counts as 80, so the text ends well
        // before the arrow column.
        if ((item.flags & kSubmenu) != 0)
            w += 16;
        widest = std::max(widest, w);
    }
    // 16 pixels on the left for the check mark and 16 on the right. A widest caption of 80 gives a
    // width of 112: text from 16 to 96, then the arrow column from 96 to 104.
    menu.width = widest + 32;
    menu.height = height;
}

// The picture is cleared to the key colour first, so without the bar picture no old button look is
// left behind. The panel is only marked; the next paint shows it.
void CGameMenu::DrawMenuButton(bool pressed)
{
    CDibPicture* pic = m_Panels.Picture(kPanelMenuButton);
    if (pic == nullptr)
        return;
    pic->FillRect(0, 0, pic->GetWidth(), pic->GetHeight(), kPanelKeyColour, 10000);
    if (m_pBar != nullptr)
    {
        const int sx = (pressed ? kButtonWidth : 0) + (m_bKeyGuide ? kKeyGuideOffset : 0);
        m_pBar->Blt(*pic, 0, 0, sx, kBarY, kButtonWidth, kButtonHeight);
    }
    m_Panels.MarkPanelDirty(kPanelMenuButton);
}

// Redraws a whole level with one row highlighted, -1 for none. The item flags must be up to date,
// and afterwards menu.width and menu.height are valid, which OpenRoot and OpenSub need to place
// the panel.
void CGameMenu::DrawMenuLevel(int panel, GameMenu& menu, int selected)
{
    MeasureMenu(menu);
    // An empty menu still gets a picture one pixel high.
    const int w = menu.width, h = std::max(menu.height, 1);
    const int e = w - 32;
    CDibPicture* pic = m_Panels.Picture(panel);
    if (pic == nullptr || pic->GetWidth() != w || pic->GetHeight() != h)
    {
        // The panel is made anew at the new size, and with it the pixels it
        // saved from under itself: while the old one is still on the screen
        // (a submenu just closed for another), it leaves first, or it would
        // stay there and its place turn black.
        if (pic != nullptr && m_Panels.IsPanelVisible(panel, CScreenPanels::kCurrent))
        {
            // A panel that was closed but not yet painted away is still on the screen though no
            // longer wanted there. It stays hidden after this step; only one that is still wanted
            // is shown again.
            const bool shown = m_Panels.IsPanelVisible(panel, CScreenPanels::kTarget);
            m_Panels.HidePanel(panel);
            ComposeAndPaint();
            if (shown)
                m_Panels.ShowPanel(panel);
        }
        m_Panels.CreatePanel(panel, w, h);
        m_Panels.Panel(panel).content = {0, 0, w, h};
        // The picture is fetched again because the old pointer belongs to the panel that was just
        // replaced.
        pic = m_Panels.Picture(panel);
        if (pic == nullptr)
            return;
    }
    pic->FillRect(0, 0, w, h, kPanelKeyColour, 10000);
    int y = 0;
    for (std::size_t i = 0; i < menu.items.size(); ++i)
    {
        const GameMenuItem& item = menu.items[i];
        if ((item.flags & kSeparator) != 0)
        {
            // The line is cut to the menu's width: a menu 90 wide gets 90 pixels of it, one 150
            // wide gets 110.
            if (m_pBar != nullptr)
                m_pBar->BltKeyed(*pic, 0, y, 0, 72, std::min(110, w), kSeparatorHeight, kPanelKeyColour);
            y += kSeparatorHeight;
            continue;
        }
        const bool sel = static_cast<int>(i) == selected;
        if (sel)
            pic->FillRect(0, y, w, kItemHeight, kSelectedRow, 10000);
        if (m_pBar != nullptr)
        {
            // The check mark has two looks side by side in the bar picture, the plain one at x = 0
            // and the one for the selected row at 16; the arrow below does the same with 32 and
            // 40.
            if ((item.flags & kChecked) != 0)
                m_pBar->BltKeyed(*pic, 0, y, 16 * (sel ? 1 : 0), 81, 16, kItemHeight, kPanelKeyColour);
            if ((item.flags & kSubmenu) != 0)
                m_pBar->BltKeyed(*pic, e + 16, y, sel ? 40 : 32, 81, 8, kItemHeight, kPanelKeyColour);
        }
        {
            // The painter lives only inside this block, so the fills and copies of the next row do
            // not run while it is still open on the same picture.
            CSurfacePainter surface(*pic);
            if (surface.IsActive())
            {
                QPainter& p = surface.Painter();
                p.setFont(MenuFont());
                const QString caption = QString::fromStdString(item.caption);
                const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
                // Tested before the selection, so a selected disabled row gets the highlight but
                // keeps its grey caption.
                if ((item.flags & kDisabled) != 0)
                    DrawOutlinedCaption(p, QRect(16, y, w - 16, kItemHeight), flags, caption,
                                        QColor(0xA0, 0xA0, 0xA0), QColor(0x30, 0x30, 0x30));
                else if (sel)
                {
                    // The selected row is opaque: black text with a light shadow.
                    p.setPen(Qt::white);
                    // The light copy goes one pixel down and right and has to be drawn first, or
                    // it would cover the black text.
                    p.drawText(QRect(17, y + 1, e + 16, kItemHeight), flags, caption);
                    p.setPen(Qt::black);
                    p.drawText(QRect(16, y, e + 16, kItemHeight), flags, caption);
                }
                else
                    DrawOutlinedCaption(p, QRect(16, y, e + 16, kItemHeight), flags, caption, Qt::white,
                                        Qt::black);
            }
        }
        y += kItemHeight;
    }
    m_Panels.MarkPanelDirty(panel);
}

// Gives the row's index, kHitSeparator on a separator, or kHitOutside. It goes by the panel's
// target place, and the right and bottom edges already count as outside.
int CGameMenu::HitTestMenuItem(int level, int x, int y) const
{
    if (level < 0 || level > m_nDepth)
        return kHitOutside;
    const GameMenu* menu = m_pLevel[static_cast<std::size_t>(level)];
    const int p = PanelOfLevel(level);
    const EngineRect r = m_Panels.GetPanelRect(p, CScreenPanels::kTarget);
    if (menu == nullptr || x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return kHitOutside;
    int top = r.top;
    for (std::size_t i = 0; i < menu->items.size(); ++i)
    {
        const int bottom = top + ItemHeight(menu->items[i]);
        if (y < bottom)
            return IsSelectable(menu->items[i]) ? static_cast<int>(i) : kHitSeparator;
        top = bottom;
    }
    return kHitOutside;
}

// An index past the end gives the height of the whole menu.
int CGameMenu::GetMenuItemTop(const GameMenu& menu, int item)
{
    int top = 0;
    for (int i = 0; i < item && i < static_cast<int>(menu.items.size()); ++i)
        top += ItemHeight(menu.items[static_cast<std::size_t>(i)]);
    return top;
}

// Paints at once instead of waiting for the next regular update, which the unrolling needs for its
// steps.
void CGameMenu::ComposeAndPaint() { m_Client.PaintMenuNow(); }

// Blocks until the whole panel is visible. The visible part starts at one row or column and grows
// from the top or left edge with towardsEnd, else from the bottom or right edge. The growth
// follows the clock, not the number of steps, so slow painting skips pixels rather than making the
// animation longer.
void CGameMenu::Unroll(int level, bool vertical, bool towardsEnd)
{
    const int p = PanelOfLevel(level);
    CScreenPanel& panel = m_Panels.Panel(p);
    int w = 0, h = 0;
    m_Panels.GetPanelSize(p, w, h);
    const int extent = vertical ? h : w;
    const uint32_t start = platform::TimeGetTime();
    int shown = 1;
    for (;;)
    {
        const int l = std::min(shown, extent);
        if (vertical)
        {
            panel.visiblePart = towardsEnd ? EngineRect{0, 0, w, l} : EngineRect{0, h - l, w, h};
            panel.offsetX = 0;
            panel.offsetY = towardsEnd ? h - l : 0;
        }
        else
        {
            panel.visiblePart = towardsEnd ? EngineRect{0, 0, l, h} : EngineRect{w - l, 0, w, h};
            panel.offsetX = towardsEnd ? w - l : 0;
            panel.offsetY = 0;
        }
        m_Panels.MarkPanelDirty(p);
        ComposeAndPaint();
        // Tested after the paint, so the full panel is painted once too. It also ends the loop for
        // an extent of 0, before extent - 1 below could wrap to a huge number.
        if (l >= extent)
            break;
        // The unsigned difference stays right when the millisecond clock wraps around.
        const uint32_t elapsed = platform::TimeGetTime() - start;
        // After a quarter of kUnrollMs a panel of 200 rows is due to show 200 / 4 + 1 = 51. The
        // cap at extent - 1 before adding 1 keeps the result at most 200 however late the step
        // comes, and the 64-bit product cannot overflow.
        const int due =
            static_cast<int>(std::min<uint64_t>(uint64_t{static_cast<uint32_t>(extent)} * elapsed / kUnrollMs,
                                                static_cast<uint64_t>(extent - 1))) +
            1;
        // A clock that stands still still reveals a row or column a step.
        shown = std::max(shown + 1, due);
    }
    panel.visiblePart = {0, 0, w, h};
    panel.offsetX = panel.offsetY = 0;
}

// Opens level 0 with its corner at the point, or above the menu button for (-1, -1). The drawing
// comes before the placing because it is what measures the menu.
void CGameMenu::OpenRoot(int x, int y)
{
    m_bOpen = true;
    m_bHover = false;
    DrawMenuButton(true);
    m_nDepth = 0;
    m_nSelected = {-1, -1, -1};
    m_pLevel = {};
    GameMenu& root = m_bNetwork ? m_NetRoot : m_LocalRoot;
    m_pLevel[0] = &root;
    PrepareLevel();
    DrawMenuLevel(kPanelMenu0, root, -1);
    const int w = root.width, h = root.height;
    m_Panels.Panel(kPanelMenu0).frame = {0, 0, w, h};
    bool down = true;
    if (x == -1 && y == -1)
    {
        // The menu stands on the button's upper edge, so it unrolls upwards.
        const EngineRect button = m_Panels.GetPanelRect(kPanelMenuButton, CScreenPanels::kTarget);
        x = button.left;
        y = button.top - h;
        down = false;
    }
    else
    {
        // A menu that would leave the table is flipped to the other side of the point: with x =
        // 600, a width of 112 and a table 640 wide, 712 is too far, so it goes to 488. Flipped
        // upwards, it also unrolls upwards.
        if (x + w > m_Panels.GetTableWidth())
            x -= w;
        if (y + h > m_Panels.GetTableHeight())
        {
            y -= h;
            down = false;
        }
    }
    m_Panels.MovePanel(kPanelMenu0, x, y);
    m_Panels.ShowPanel(kPanelMenu0);
    Unroll(0, true, down);
}

// Opens the submenu of the row selected in the deepest level, so that selection must be set first.
// The argument is the row to highlight in the new level, -1 for none. It does nothing at the third
// level or on a row without a submenu.
void CGameMenu::OpenSub(int selected)
{
    if (m_nDepth < 0 || m_nDepth >= 2)
        return;
    const GameMenu* parent = m_pLevel[static_cast<std::size_t>(m_nDepth)];
    const int parentItem = m_nSelected[static_cast<std::size_t>(m_nDepth)];
    if (parent == nullptr || parentItem < 0 || parentItem >= static_cast<int>(parent->items.size()))
        return;
    GameMenu* submenu = parent->items[static_cast<std::size_t>(parentItem)].submenu;
    if (submenu == nullptr)
        return;
    const int parentPanel = PanelOfLevel(m_nDepth);
    ++m_nDepth;
    const std::size_t d = static_cast<std::size_t>(m_nDepth);
    m_nSelected[d] = selected;
    m_pLevel[d] = submenu;
    // Has to follow the step in depth, because it refreshes whatever level is deepest.
    PrepareLevel();
    const int p = PanelOfLevel(m_nDepth);
    DrawMenuLevel(p, *submenu, selected);
    const int w = submenu->width, h = submenu->height;
    m_Panels.Panel(p).frame = {0, 0, w, h};
    const EngineRect pr = m_Panels.GetPanelRect(parentPanel, CScreenPanels::kTarget);
    // The submenu covers the last 8 pixels of its parent, so the pointer can cross over without
    // leaving the menu: a parent ending at 300 puts it at 292.
    int x = pr.right - kSubmenuOverlap;
    int y = pr.top + GetMenuItemTop(*parent, parentItem);
    bool right = true;
    if (x + w > m_Panels.GetTableWidth())
    {
        // Without room on the right it opens on the left, lying 2 pixels over the parent, and
        // unrolls leftwards.
        x = pr.left - w + 2;
        right = false;
    }
    if (y + h > m_Panels.GetTableHeight())
        y = m_Panels.GetTableHeight() - h - 2;
    m_Panels.MovePanel(p, x, y);
    m_Panels.ShowPanel(p);
    Unroll(m_nDepth, false, right);
}

// Closes one level and clears its menu and selection. Closing level 0 also releases the button and
// ends the open state, so m_bOpen and m_nDepth >= 0 change together. Nothing is painted here.
void CGameMenu::CloseDeepest()
{
    if (m_nDepth < 0)
        return;
    m_Panels.HidePanel(PanelOfLevel(m_nDepth));
    m_pLevel[static_cast<std::size_t>(m_nDepth)] = nullptr;
    m_nSelected[static_cast<std::size_t>(m_nDepth)] = -1;
    --m_nDepth;
    if (m_nDepth < 0)
    {
        DrawMenuButton(false);
        m_bOpen = false;
        m_bHover = false;
    }
}

void CGameMenu::CloseAll()
{
    while (m_nDepth >= 0)
        CloseDeepest();
}

// Sets the highlighted row of a level, -1 for none, and redraws the level without painting it. The
// level must be 0 to 2.
void CGameMenu::Select(int level, int item)
{
    const std::size_t l = static_cast<std::size_t>(level);
    m_nSelected[l] = item;
    if (GameMenu* menu = m_pLevel[l])
        DrawMenuLevel(PanelOfLevel(level), *menu, item);
}

bool CGameMenu::Click(int x, int y)
{
    // The deepest level is asked first, because a submenu lies over the edge of its parent and
    // must win there.
    for (int i = m_nDepth; i >= 0; --i)
    {
        const int item = HitTestMenuItem(i, x, y);
        if (item == kHitOutside)
            continue;
        // A click on a separator is taken but changes nothing.
        if (item == kHitSeparator)
            return true;
        const GameMenuItem& it = m_pLevel[static_cast<std::size_t>(i)]->items[static_cast<std::size_t>(item)];
        if (i < m_nDepth)
        {
            // The item that leads to the level below: nothing more.
            if (it.submenu != nullptr && it.submenu == m_pLevel[static_cast<std::size_t>(i + 1)])
                return true;
            // The levels below go first, since OpenSub opens from the deepest level and that must
            // now be the clicked one.
            while (m_nDepth > i)
                CloseDeepest();
        }
        // The selection is set before OpenSub, which reads the parent row from it.
        if (item != m_nSelected[static_cast<std::size_t>(i)])
        {
            Select(i, item);
            ComposeAndPaint();
        }
        // The click is taken and the menu stays open.
        if ((it.flags & kDisabled) != 0)
            return true;
        if ((it.flags & kSubmenu) != 0)
        {
            OpenSub(-1);
            return true;
        }
        // The menu is closed and painted away before the action runs, so it does not stay on the
        // table for as long as the action takes.
        const int action = it.action;
        CloseAll();
        ComposeAndPaint();
        m_Client.RunMenuAction(action);
        return true;
    }
    // A click outside every level is not taken and does not close the menu here; that is left to
    // the caller.
    return false;
}

// True when a highlight changed and the screen needs a paint. A move within the same row returns
// false and leaves the hover time running, so small movements do not delay a submenu.
bool CGameMenu::Move(int x, int y)
{
    for (int i = m_nDepth; i >= 0; --i)
    {
        const int item = HitTestMenuItem(i, x, y);
        if (item == kHitOutside)
            continue;
        if (item == kHitSeparator || item == m_nSelected[static_cast<std::size_t>(i)])
            return false;
        Select(i, item);
        // The levels above show the way to this one.
        for (int j = 0; j < i; ++j)
        {
            const GameMenu* menu = m_pLevel[static_cast<std::size_t>(j)];
            for (std::size_t k = 0; k < menu->items.size(); ++k)
                if (menu->items[k].submenu != nullptr &&
                    menu->items[k].submenu == m_pLevel[static_cast<std::size_t>(j + 1)] &&
                    m_nSelected[static_cast<std::size_t>(j)] != static_cast<int>(k))
                    Select(j, static_cast<int>(k));
        }
        // Starts the wait after which Hover acts on this row, and notes the level, since the
        // pointer may be above the deepest one.
        m_bHover = true;
        m_dwHoverStart = platform::TimeGetTime();
        m_nHoverLevel = i;
        return true;
    }
    // The pointer is off the menu: only the deepest level loses its highlight, so the rows leading
    // to it stay marked.
    const std::size_t d = static_cast<std::size_t>(m_nDepth);
    if (m_nSelected[d] != -1)
    {
        Select(m_nDepth, -1);
        return true;
    }
    return false;
}

// Acts once the pointer has rested on a row for longer than kHoverMs. It closes the levels below
// the hovered one and opens the row's submenu if it has one, so resting on a plain row just closes
// them. It has to be called repeatedly, as no timer is set here.
void CGameMenu::Hover()
{
    if (!m_bHover || platform::TimeGetTime() - m_dwHoverStart <= kHoverMs)
        return;
    while (m_nDepth > m_nHoverLevel)
        CloseDeepest();
    const GameMenu* menu = m_pLevel[static_cast<std::size_t>(m_nDepth)];
    const int sel = m_nSelected[static_cast<std::size_t>(m_nDepth)];
    if (menu != nullptr && sel >= 0 && sel < static_cast<int>(menu->items.size()) &&
        (menu->items[static_cast<std::size_t>(sel)].flags & kSubmenu) != 0)
        OpenSub(-1);
    // One rest acts once; the next change of row in Move starts a new wait.
    m_bHover = false;
}

// Handles a key for the deepest level; false for keys the menu has no use for. Any key ends a
// pending hover, so a resting pointer does not open or close levels under someone using the
// keyboard.
bool CGameMenu::Key(int key)
{
    m_bHover = false;
    const std::size_t d = static_cast<std::size_t>(m_nDepth);
    GameMenu* menu = m_pLevel[d];
    if (menu == nullptr)
        return false;
    const int count = static_cast<int>(menu->items.size());
    const int sel = m_nSelected[d];
    const GameMenuItem* item =
        sel >= 0 && sel < count ? &menu->items[static_cast<std::size_t>(sel)] : nullptr;
    switch (static_cast<unsigned>(key))
    {
    case vk::kReturn:
        // Enter without a usable row is taken all the same and leaves the menu open.
        if (item == nullptr || (item->flags & kDisabled) != 0)
            return true;
        if ((item->flags & kSubmenu) != 0)
            OpenSub(-1);
        else
        {
            const int action = item->action;
            CloseAll();
            ComposeAndPaint();
            m_Client.RunMenuAction(action);
        }
        return true;
    case vk::kEscape:
        CloseAll();
        return true;
    case vk::kLeft:
        // Left goes back one level but does not close the root; Escape closes everything.
        if (m_nDepth > 0)
            CloseDeepest();
        return true;
    case vk::kRight:
        if (item != nullptr && (item->flags & kSubmenu) != 0 && (item->flags & kDisabled) == 0)
            OpenSub(-1);
        return true;
    case vk::kUp:
    case vk::kDown:
    {
        if (count == 0)
            return true;
        const int step = key == static_cast<int>(vk::kDown) ? 1 : -1;
        // Without a selection, Down starts at the first row and Up at the last. Adding count keeps
        // the remainder from going negative: with 14 rows, Up from row 0 gives (0 - 1 + 14) % 14 =
        // 13.
        int next = sel < 0 ? (step > 0 ? 0 : count - 1) : (sel + step + count) % count;
        // Steps over separators: in the local root, Down from row 5 meets the separator at 6 and
        // lands on 7. The limit of count steps ends the loop even in a menu of nothing but
        // separators.
        for (int i = 0; i < count && !IsSelectable(menu->items[static_cast<std::size_t>(next)]); ++i)
            next = (next + step + count) % count;
        Select(m_nDepth, next);
        return true;
    }
    case vk::kF1:
        // Help works on disabled rows too, and this leaves the menu open.
        if (item != nullptr && item->helpId != 0)
            m_Client.OpenMenuHelp(kHelpContextBase + item->helpId);
        return true;
    default:
        return false;
    }
}

// The meaning of a and b depends on the kind: a point for kOpen, kClick and kMove, the row to
// highlight for kOpenSub, the key for kKey and the action for kRunAction. The item is read by
// kPrepareItem alone.
bool CGameMenu::PanelAction(int kind, int a, int b, int item)
{
    switch (kind)
    {
    case kOpen:
        OpenRoot(a, b);
        return true;
    case kCloseAll:
        if (!m_bOpen)
            return false;
        CloseAll();
        return true;
    case kOpenSub:
        if (!m_bOpen)
            return false;
        OpenSub(a);
        return true;
    case kCloseDeepest:
        if (!m_bOpen)
            return false;
        CloseDeepest();
        return true;
    case kClick:
        return m_bOpen && Click(a, b);
    case kMove:
        return m_bOpen && Move(a, b);
    case kKey:
        return m_bOpen && Key(a);
    case kHover:
        // True says that a hover was pending, not that the wait was over or that a submenu opened.
        if (!m_bOpen || !m_bHover)
            return false;
        Hover();
        return true;
    case kPrepareLevel:
        PrepareLevel();
        return true;
    case kPrepareItem:
    {
        // Refreshes the flags of a single row of the deepest level without redrawing it; false
        // when the menu is closed or the row does not exist.
        GameMenu* menu = m_nDepth >= 0 ? m_pLevel[static_cast<std::size_t>(m_nDepth)] : nullptr;
        if (menu == nullptr || item < 0 || item >= static_cast<int>(menu->items.size()))
            return false;
        m_State = m_Client.GetMenuState();
        GameMenuItem& it = menu->items[static_cast<std::size_t>(item)];
        it.flags = ItemFlags(it, m_State);
        return true;
    }
    case kRunAction:
        // Runs an action directly, whether or not the menu is open, and does not itself close an
        // open one.
        m_Client.RunMenuAction(a);
        return true;
    default:
        return false;
    }
}
