/*
 * Draws the main menu and the character, options and network sub-menus and turns mouse, keyboard
 * and menu-bar input into screen changes or commands. OnMouse and OnKey pass input on to the
 * current screen's handler, which moves the highlight m_nItem or records a choice in
 * m_nScreenEvent; further input is refused until that event is taken. MainMenuSelect and
 * SubMenuSelect then act on the choice, mostly by setting m_nNextScreen and starting a fade-out.
 * Commands arriving during a fade are kept and replayed by TakeWaitingCommand. In the options menu
 * m_nItem counts within the open panel, if there is one, so CurrentList must be asked which list
 * it indexes.
 */
#include "engine/GameEngine.h"
#include "picture/DibPicture.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "records/GameFile.h"
#include "ruletools/VsHumanRecordDlg.h"
#include "screen/MainFrame.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "shell/BeginnerParlour.h"
#include "shell/DocApp.h"
#include "shell/ExpertParlour.h"
#include "shell/modes/DocServices.h"
#include "shell/modes/ScreensMode.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"

#include <QCursor>
#include <QMetaObject>

#include <algorithm>

#include "resources/CommandIds.h"
#include "resources/TvResources.h"

namespace
{
// The main menu's items, in the order of their pictures.
enum MainMenuItem : int
{
    // These values index kMainHighlight, kMainDescriptions and the rectangles of MainMenuItemRect,
    // so a new order has to be made in all of them. Items 0 to 4 are buttons that press down, 5 to
    // 9 choose at once.
    kMainItemResearch = 0,
    kMainItemCharacters = 1,
    kMainItemOptions = 2,
    kMainItemHelp = 3,
    kMainItemQuit = 4,
    kMainItemExpertParlour = 5,
    kMainItemBeginnerParlour = 6,
    kMainItemFreeGame = 7,
    kMainItemLocalRule = 8,
    kMainItemNetwork = 9,
};
constexpr int kItemCount = 10;
// One past the last item, so no hit test can return it; in m_nPressedItem it means that no button
// is held.
constexpr int kNoItem = 10;
// Sprite codes, not item positions. ItemRect and SpriteSource both treat the back sprite apart
// from the rest.
constexpr int kBackSprite = 13;
constexpr int kDisabledSoundSprite = 16;
constexpr int kDisabledBgmSprite = 17;
constexpr unsigned kHelpContext = 1;
constexpr unsigned kHelpFinder = 0x0B;
constexpr int kTrackMainMenu = 1;
constexpr int kTrackSubMenu = 4;
constexpr int kTrackNetMenu = 6;
constexpr int kStrMissingCharacters = 4752;
constexpr int kStrNoMemory = 4709;

// Options menu items.
constexpr int kOptSound = 3;
// Positions in the options list, not sprite codes: position 4 shows sprite 11, for example.
constexpr int kOptBgm = 4;
constexpr int kOptSpeed = 5;
constexpr int kOptBack = 7;
// Values of m_nPanel: which of the options menu's two side panels is open.
constexpr int kPanelNone = 0;
constexpr int kPanelBgm = 1;
constexpr int kPanelSpeed = 2;

struct Highlight
{
    int x;
    int y;
};
// Source corners in the main menu's sheet, by item. The second row does not follow the item order:
// item 6 lies at x 296 and item 7 at x 148.
constexpr std::array<Highlight, kItemCount> kMainHighlight = {{
    {0, 35},
    {148, 35},
    {296, 35},
    {444, 35},
    {592, 35},
    {0, 140},
    {296, 140},
    {148, 140},
    {592, 140},
    {444, 140},
}};
// The pressed pictures of items 0 to 4 lie in their own row, at the same x as the highlighted
// ones.
constexpr int kPressedY = 70;

// One or two text lines per item, indexed by MainMenuItem and read as UTF-8 by DrawMainMenu.
const std::array<std::vector<const char*>, kItemCount> kMainDescriptions = {{
    {"山牌や他家の手牌がオープンした状態で対戦や観戦をするモードです。",
     "打ち筋を研究する時に便利な機能です。"},
    {"キャラクターの作成・編集・削除や対戦成績を確認することができます。"},
    {"役・ルールの作成・編集・削除やシステム・サウンドの設定ができます。"},
    {"ヘルプを表示します。"},
    {"「Tilvar」を終了します。"},
    {"上級者向けの雀荘です。", "麻雀の猛者たちが、腕を磨く為に訪れています。"},
    {"麻雀を知らない人や始めたばかりの人を対象にした初心者向けの雀荘です。",
     "ステップアップ方式の説明で麻雀を覚えることができます。"},
    {"好きなコンピュータキャラクターと自由に対戦することができます。",
     "コンピュータキャラクター同士の対戦を観戦することも可能です。"},
    {"「東北新幹線」や「加賀百万石」などの地方独特の役を採用した複数のルールが", "登録されています。",
     "選択したルールで、すぐに対戦ができます。"},
    {"インターネットやＬＡＮを利用して、対人対戦ができます。"},
}};

// The number of sprites sets the item count, and every item starts enabled; EnterSubMenu may
// switch some off afterwards.
ScreenItemList MakeList(int x, int y, int stepX, int stepY, int w, int h, std::vector<int> sprites)
{
    ScreenItemList list;
    list.x = x;
    list.y = y;
    list.stepX = stepX;
    list.stepY = stepY;
    list.width = w;
    list.height = h;
    list.count = static_cast<int>(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i)
    {
        list.sprite[i] = sprites[i];
        list.enabled[i] = true;
    }
    return list;
}

// The unchanged templates of the five lists, built on first use. Their order has to match the
// kList... indices, because ResetItemLists copies the whole array into m_Lists.
const std::array<ScreenItemList, 5>& BaseLists()
{
    static const std::array<ScreenItemList, 5> lists = {
        MakeList(11, 60, 0, 36, 192, 32, {0, 1, 2, 3, 4, 5, 13}),
        MakeList(11, 60, 0, 36, 160, 32, {6, 10, 7, 8, 11, 9, 12, 13}),
        MakeList(171, 164, 0, 28, 120, 28, {1, 0, 2, 3, 4, 5, 6, 7}),
        MakeList(171, 186, 0, 28, 120, 28, {0, 1, 2, 3, 4}),
        MakeList(11, 60, 0, 38, 160, 32, {14, 15, 13}),
    };
    return lists;
}

// The piece of the menus' sprite sheet for a sprite code: variant 0 the
// character menu, 1 the network menu, 2 the options menu.
QPoint SpriteSource(int code, int variant)
{
    // Back pictures are 100 wide, one per menu, side by side: variant 2 starts at (200, 160). The
    // variant matters for no other code.
    if (code == kBackSprite)
        return {100 * variant, 160};
    // Codes 0 to 5 are 192 by 32 pieces, three to a row: code 4 lies at (192, 32).
    if (code < 6)
        return {(code % 3) * 192, (code / 3) * 32};
    // Higher codes are 160 wide, four to a row, and start below the two rows above: code 11 is the
    // sixth, so column 1 and row 1 + 2 give (160, 96).
    return {((code - 6) % 4) * 160, ((code - 6) / 4 + 2) * 32};
}
} // namespace

// The back item has a fixed place at the bottom left, whatever its position in the list. The
// others are spaced by the step: item 4 of a list at y 60 with step 36 starts at 60 + 4 * 36 =
// 204.
QRect ScreenItemList::ItemRect(int i) const
{
    if (i >= 0 && i < count && sprite[static_cast<std::size_t>(i)] == kBackSprite)
        return QRect(11, 408, 100, 32);
    return QRect(x + i * stepX, y + i * stepY, width, height);
}

// An index outside 0 to 4 is clamped to the nearest list, so the returned reference is valid for
// any argument.
const ScreenItemList& CScreensMode::GetItemList(int list) const
{
    return m_Lists[static_cast<std::size_t>(std::clamp(list, 0, 4))];
}

// Items 0 to 4 form a column with 40 pixels from one to the next: item 3 starts at y 180. Items 5
// to 9 have places of their own, so item 7 takes kRight[2]. Any other item gives an empty
// rectangle, which no point hits.
QRect CScreensMode::MainMenuItemRect(int item)
{
    static constexpr std::array<QPoint, 5> kRight = {QPoint(222, 92), QPoint(189, 355), QPoint(259, 276),
                                                     QPoint(427, 322), QPoint(485, 178)};
    if (item < 0 || item >= kItemCount)
        return {};
    if (item < 5)
        return QRect(11, 60 + 40 * item, 148, 35);
    return QRect(kRight[static_cast<std::size_t>(item - 5)], QSize(148, 35));
}

// Gives -1 between the items too: the column's buttons are 35 high at a distance of 40.
int CScreensMode::HitMainMenu(int x, int y) const
{
    for (int i = 0; i < kItemCount; ++i)
        if (MainMenuItemRect(i).contains(x, y))
            return i;
    return -1;
}

// Disabled items are passed over, so the mouse can neither highlight nor choose them.
int CScreensMode::HitItemList(int list, int x, int y) const
{
    const ScreenItemList& l = GetItemList(list);
    for (int i = 0; i < l.count; ++i)
        if (l.enabled[static_cast<std::size_t>(i)] && l.ItemRect(i).contains(x, y))
            return i;
    return -1;
}

// Returns whether the key belongs to list movement, not whether the item changed: left and right
// are taken without effect. The caller's item must be a valid position, since the search starts
// from it.
bool CScreensMode::MoveInItemList(int list, int& item, unsigned key) const
{
    if (key == vk::kLeft || key == vk::kRight)
        return true;
    if (key != vk::kUp && key != vk::kDown)
        return false;
    const ScreenItemList& l = GetItemList(list);
    if (l.count <= 0)
        return true;
    // Moving up is a step of count - 1 under the modulo, which avoids negative values: in a list
    // of eight, item 3 goes to (3 + 7) % 8 = 2 and item 0 to 7.
    const int step = key == vk::kUp ? l.count - 1 : 1;
    const int start = item;
    int next = (item + step) % l.count;
    // Steps over disabled items; coming back to the start ends the search, so a list with no other
    // enabled item leaves the highlight where it was.
    while (next != start && !l.enabled[static_cast<std::size_t>(next)])
        next = (next + step) % l.count;
    item = next;
    return true;
}

// Redraws on a real change alone, so mouse moves within one item cause no repainting.
void CScreensMode::SetItem(int item)
{
    if (item == m_nItem)
        return;
    m_nItem = item;
    Redraw();
}

// ---------------------------------------------------------------------------
// Main menu

void CScreensMode::EnterMainMenu()
{
    m_Doc.EnsureUserCharacter();
    m_Doc.Session().attract = 0;
    // Picture 0 is the background and picture 1 the sprite sheet; DrawMainMenu relies on these
    // positions.
    LoadScreenPictures(2, 2, {151, 245});
    int item = 0;
    if (CTvView* view = m_Doc.View())
    {
        const QPoint p = view->mapFromGlobal(QCursor::pos());
        // The item under the pointer is highlighted from the start; a miss gives -1, which becomes
        // item 0.
        item = std::max(0, HitMainMenu(p.x(), p.y()));
    }
    m_nItem = item;
    // Clears any held button left from an earlier visit, or moves would be taken as dragging off
    // that button.
    m_nPressedItem = kNoItem;
    m_bPressed = 0;
    m_Doc.Session().freeMenu = 0;
    StartFadeIn();
    m_Doc.PlayMusic(kTrackMainMenu, true);
}

void CScreensMode::DrawMainMenu(CDibSurface& surface)
{
    DrawScreenPicture(surface, 0);
    if (m_nItem < 0 || m_nItem >= kItemCount)
        return;
    if (const CDibPicture* sheet = GetScreenPicture(1))
    {
        const Highlight h = kMainHighlight[static_cast<std::size_t>(m_nItem)];
        // The pressed look needs both the held item and the pointer over it, and exists for the
        // first five items alone.
        const bool pressed = m_bPressed && m_nItem < 5 && m_nPressedItem == m_nItem;
        const QRect r = MainMenuItemRect(m_nItem);
        sheet->BltKeyed(surface, r.x(), r.y(), h.x, pressed ? kPressedY : h.y, r.width(), r.height(),
                        m_Doc.App().GetTransparentColor(*sheet));
    }
    std::vector<QString> lines;
    for (const char* line : kMainDescriptions[static_cast<std::size_t>(m_nItem)])
        lines.push_back(QString::fromUtf8(line));
    DrawTextBox(surface, lines, 32, 403);
}

// Gives a key press the look of a button going down and up: one redraw with the pressed state, one
// without. It leaves no button held, so later mouse moves highlight as usual.
void CScreensMode::ShowPressed()
{
    m_nPressedItem = m_nItem;
    m_bPressed = 1;
    Redraw();
    m_bPressed = 0;
    m_nPressedItem = kNoItem;
    Redraw();
}

bool CScreensMode::MainMenuKey(unsigned key)
{
    switch (key)
    {
    case vk::kLeft:
    case vk::kUp:
        // The ten items form one ring for the arrow keys: up from item 0 gives (0 + 9) % 10 = 9.
        // Left acts as up and right as down, regardless of where the items lie on the screen.
        SetItem((m_nItem + kItemCount - 1) % kItemCount);
        return true;
    case vk::kRight:
    case vk::kDown:
        SetItem((m_nItem + 1) % kItemCount);
        return true;
    case vk::kReturn:
    case vk::kSpace:
        if (m_nItem < 5)
            ShowPressed();
        // The choice is recorded here and carried out later through MainMenuSelect.
        m_nScreenEvent = screenev::kSelect;
        return true;
    default:
        return false;
    }
}

// m_nPressedItem holds the button that went down and m_bPressed whether the pointer is over it
// now. Releasing over the same button chooses it; releasing elsewhere drops the press. Returns
// whether the event was used.
bool CScreensMode::MainMenuMouse(int event, int x, int y, int wheelStep)
{
    CTvView* view = m_Doc.View();
    // Ends the hold and gives the mouse capture back; the caller redraws, as this does not.
    const auto release = [this, view]
    {
        if (view)
            view->ReleaseCapture();
        m_nPressedItem = kNoItem;
        m_bPressed = 0;
    };
    switch (event)
    {
    case mouseev::kMove:
    {
        const int hit = HitMainMenu(x, y);
        // With no button held the highlight follows the pointer and stays on the last item when
        // the pointer leaves it.
        if (m_nPressedItem == kNoItem)
        {
            if (hit >= 0)
                SetItem(hit);
            return true;
        }
        // While a button is held the highlight stays on it; moving off and on again changes just
        // its pressed look.
        const int pressed = hit == m_nPressedItem ? 1 : 0;
        if (pressed != m_bPressed)
        {
            m_bPressed = pressed;
            Redraw();
        }
        return true;
    }
    case mouseev::kLeftDown:
    {
        const int hit = HitMainMenu(x, y);
        if (hit < 0)
            return false;
        m_nItem = hit;
        // The top row's buttons press down; the others choose at once.
        if (hit < kMainItemExpertParlour)
        {
            // With the capture, the moves and the release reach the view even outside its area, so
            // the hold can be ended properly.
            if (view)
                view->SetCapture();
            m_nPressedItem = hit;
            m_bPressed = 1;
            Redraw();
        }
        else
        {
            Redraw();
            m_nScreenEvent = screenev::kSelect;
        }
        return true;
    }
    case mouseev::kLeftUp:
    {
        if (m_nPressedItem == kNoItem)
            return false;
        // Has to be worked out before release(), which resets m_nPressedItem to kNoItem; the
        // comparison would fail for every hit afterwards.
        const bool over = HitMainMenu(x, y) == m_nPressedItem;
        release();
        Redraw();
        if (over)
            m_nScreenEvent = screenev::kSelect;
        return true;
    }
    case mouseev::kWheel:
        // The wheel moves the highlight (up: the previous item) and lets go
        // of a held button.
        if (m_nPressedItem != kNoItem)
            release();
        // Redraws without asking for a change, since letting go of a button may have altered the
        // picture too.
        m_nItem = wheelStep > 0 ? (m_nItem + kItemCount - 1) % kItemCount : (m_nItem + 1) % kItemCount;
        Redraw();
        return true;
    case mouseev::kMiddleDown:
        // The middle button chooses the highlighted item, wherever the pointer is.
        m_nScreenEvent = screenev::kSelect;
        return true;
    // A cancelled hold goes back to the released look without choosing.
    case mouseev::kCancel:
        if (m_nPressedItem != kNoItem)
        {
            release();
            Redraw();
        }
        return true;
    default:
        return false;
    }
}

// Carries out a main menu item, also when LeaveForMenu calls it from another screen. Items that
// lead elsewhere start the change of screen; help, quit and the failed parlour checks leave
// m_nNextScreen untouched.
void CScreensMode::MainMenuSelect(int item)
{
    switch (item)
    {
    case kMainItemResearch:
        EnterGameKind(gamefile::kResumeResearch, screenid::kStartResearch);
        break;
    case kMainItemCharacters:
        m_nNextScreen = screenid::kCharaMenu;
        StartFadeOut();
        break;
    case kMainItemOptions:
        m_nNextScreen = screenid::kOptionsMenu;
        StartFadeOut();
        break;
    case kMainItemHelp:
        m_Doc.App().WinHelp(kMainMenuHelpId, kHelpContext);
        break;
    case kMainItemQuit:
        // The frame's close check follows, as for the window's close box.
        if (m_Doc.Frame())
            QMetaObject::invokeMethod(m_Doc.Frame(), "close", Qt::QueuedConnection);
        break;
    case kMainItemExpertParlour:
    {
        // The expert parlour passes false here and the beginner parlour true, so each checks its
        // own characters before anything is entered.
        if (!m_Doc.CheckParlourCharacters(false))
        {
            m_Doc.App().MessageBox(kStrMissingCharacters, tvres::LoadString(kStrMissingCharacters),
                                   DocBox::Ok);
            break;
        }
        // Zero means ready, 1 brings up the memory message and any other value the one about
        // missing characters. The screen is entered after success alone.
        const int prepared = m_Doc.StartParlourRun();
        if (prepared != 0)
        {
            const int id = prepared == 1 ? kStrNoMemory : kStrMissingCharacters;
            m_Doc.App().MessageBox(id, tvres::LoadString(id), DocBox::Ok);
            break;
        }
        EnterGameKind(gamefile::kResumeExpert, screenid::kExpertParlour);
        break;
    }
    case kMainItemBeginnerParlour:
        if (!m_Doc.CheckParlourCharacters(true))
        {
            m_Doc.App().MessageBox(kStrMissingCharacters, tvres::LoadString(kStrMissingCharacters),
                                   DocBox::Ok);
            break;
        }
        EnterGameKind(gamefile::kResumeBeginner, screenid::kBeginnerParlour);
        break;
    case kMainItemFreeGame:
        EnterGameKind(gamefile::kResumeFree, screenid::kStartFree);
        break;
    case kMainItemLocalRule:
        EnterGameKind(gamefile::kResumeLocalRule, screenid::kLocalRule);
        break;
    case kMainItemNetwork:
        m_nNextScreen = screenid::kNetMenu;
        StartFadeOut();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Sub-menus

int CScreensMode::CurrentList() const
{
    // Names the list that m_nItem currently indexes. In the options menu an open panel takes the
    // place of the options list, so hit tests, arrow keys and the wheel work on the panel without
    // further cases.
    switch (m_nScreen)
    {
    case screenid::kCharaMenu:
        return kListChara;
    case screenid::kNetMenu:
        return kListNet;
    default:
        if (m_nPanel == kPanelBgm)
            return kListBgm;
        if (m_nPanel == kPanelSpeed)
            return kListSpeed;
        return kListOptions;
    }
}

// Copies the templates over m_Lists, which also undoes items disabled on an earlier visit.
void CScreensMode::ResetItemLists() { m_Lists = BaseLists(); }

void CScreensMode::EnterSubMenu()
{
    // Lists and panel are reset first: the enabled flags below are set on the fresh copy, and
    // CurrentList needs m_nPanel cleared to give the options list.
    ResetItemLists();
    m_nPanel = kPanelNone;
    int track = kTrackSubMenu;
    switch (m_nScreen)
    {
    case screenid::kCharaMenu:
        LoadScreenPictures(2, 2, {343, 344});
        break;
    case screenid::kNetMenu:
        LoadScreenPictures(2, 2, {345, 344});
        track = kTrackNetMenu;
        break;
    default:
    {
        // The options menu needs two pictures more than the others: position 2 is the BGM panel
        // and 3 the speed panel, as DrawPanelItem expects.
        LoadScreenPictures(4, 4, {342, 344, 347, 346});
        ScreenItemList& options = m_Lists[kListOptions];
        // Without a working sound manager or music player the item is disabled: it is drawn with
        // its disabled picture and skipped by mouse and keys.
        options.enabled[kOptSound] = m_Doc.SoundMgr() && m_Doc.SoundMgr()->IsReady();
        options.enabled[kOptBgm] = m_Doc.Bgm() && m_Doc.Bgm()->IsPlayerUsable();
        // The m_nShown... values are copies that mark the current settings in the panels;
        // SubMenuSelect refreshes them after a choice.
        m_nShownMusicMode = m_Doc.Bgm() ? m_Doc.Bgm()->GetMode() : 0;
        m_nShownVariant = m_Doc.Bgm() ? m_Doc.Bgm()->GetFixedVariant() : 0;
        m_nShownSpeed = m_Doc.GameSpeed();
        break;
    }
    }
    int item = 0;
    if (CTvView* view = m_Doc.View())
    {
        const QPoint p = view->mapFromGlobal(QCursor::pos());
        // Highlights the enabled item under the pointer, or item 0 when there is none.
        item = std::max(0, HitItemList(CurrentList(), p.x(), p.y()));
    }
    m_nItem = item;
    StartFadeIn();
    m_Doc.PlayMusic(track, false);
}

// The sprites' rounded corners are the key colour: the background shows there.
void CScreensMode::DrawListItem(CDibSurface& surface, int list, int item, int variant)
{
    const CDibPicture* sheet = GetScreenPicture(1);
    const ScreenItemList& l = GetItemList(list);
    // Without a sheet or with an item outside the list nothing is drawn, and the background stays
    // as it is.
    if (sheet == nullptr || item < 0 || item >= l.count)
        return;
    const QRect r = l.ItemRect(item);
    const QPoint src = SpriteSource(l.sprite[static_cast<std::size_t>(item)], variant);
    sheet->BltKeyed(surface, r.x(), r.y(), src.x(), src.y(), r.width(), r.height(),
                    m_Doc.App().GetTransparentColor(*sheet));
}

// A panel's sheet has one column of 120 pixels per look and one row of 28 per sprite. Variant 0 is
// the highlighted item, 1 the highlighted item that is also the current setting, 2 the plain item
// and 3 the current setting without the highlight. Sprite 2 in variant 3 is read from (360, 56).
void CScreensMode::DrawPanelItem(CDibSurface& surface, int list, int item, int variant)
{
    const CDibPicture* sheet = GetScreenPicture(list == kListBgm ? 2 : 3);
    const ScreenItemList& l = GetItemList(list);
    if (sheet == nullptr || item < 0 || item >= l.count)
        return;
    const QRect r = l.ItemRect(item);
    sheet->BltKeyed(surface, r.x(), r.y(), variant * 120, l.sprite[static_cast<std::size_t>(item)] * 28,
                    r.width(), r.height(), m_Doc.App().GetTransparentColor(*sheet));
}

// The background already shows the plain items, so just the highlighted one is painted over it.
// The variant affects nothing but the back item's picture.
void CScreensMode::DrawSubMenu(CDibSurface& surface)
{
    DrawScreenPicture(surface, 0);
    DrawListItem(surface, CurrentList(), m_nItem, m_nScreen == screenid::kNetMenu ? 1 : 0);
}

// Later pieces cover earlier ones, so the order counts: the background, the disabled items, the
// highlighted option, then the panel with its plain items, its highlight and last the marks of the
// current settings.
void CScreensMode::DrawOptionsMenu(CDibSurface& surface)
{
    DrawScreenPicture(surface, 0);
    const ScreenItemList& options = m_Lists[kListOptions];
    const CDibPicture* sheet = GetScreenPicture(1);
    const auto disabledPiece = [&](int item, int code)
    {
        if (sheet == nullptr)
            return;
        const QRect r = options.ItemRect(item);
        const QPoint src = SpriteSource(code, 2);
        sheet->BltKeyed(surface, r.x(), r.y(), src.x(), src.y(), r.width(), r.height(),
                        m_Doc.App().GetTransparentColor(*sheet));
    };
    if (!options.enabled[kOptSound])
        disabledPiece(kOptSound, kDisabledSoundSprite);
    if (!options.enabled[kOptBgm])
        disabledPiece(kOptBgm, kDisabledBgmSprite);
    // With a panel open m_nItem belongs to the panel, so the option that opened it keeps the
    // highlight through m_nPanelOwner.
    DrawListItem(surface, kListOptions, m_nPanel == kPanelNone ? m_nItem : m_nPanelOwner, 2);
    // Marks an item as the current setting, choosing the look that keeps the highlight visible
    // when both fall on the same item.
    const auto current = [&](int item, bool isCurrent)
    {
        if (!isCurrent)
            return;
        DrawPanelItem(surface, CurrentList(), item, item == m_nItem ? 1 : 3);
    };
    if (m_nPanel == kPanelBgm)
    {
        for (int i = 0; i < m_Lists[kListBgm].count; ++i)
            DrawPanelItem(surface, kListBgm, i, 2);
        DrawPanelItem(surface, kListBgm, m_nItem, 0);
        // The BGM panel can carry two marks: item 0 or 1 for music off or on, and items 2 to 7 for
        // variants 0 to 5. Variant 3 marks item 5; a variant outside that range marks none.
        current(m_nShownMusicMode == 0 ? 0 : 1, true);
        current(2 + m_nShownVariant, m_nShownVariant >= 0 && m_nShownVariant <= 5);
    }
    else if (m_nPanel == kPanelSpeed)
    {
        // The plain look of all five speeds is copied in one piece: column 2 starts at 2 * 120 =
        // 240, and five rows of 28 make 140.
        if (const CDibPicture* panel = GetScreenPicture(3))
            panel->BltKeyed(surface, 171, 186, 240, 0, 120, 140, m_Doc.App().GetTransparentColor(*panel));
        DrawPanelItem(surface, kListSpeed, m_nItem, 0);
        current(m_nShownSpeed, m_nShownSpeed >= 0 && m_nShownSpeed < m_Lists[kListSpeed].count);
    }
}

// The owner is the option the panel belongs to; it is kept because m_nItem now starts at the
// panel's first item.
void CScreensMode::OpenPanel(int panel, int owner)
{
    m_nPanel = panel;
    m_nPanelOwner = owner;
    m_nItem = 0;
    Redraw();
}

// Puts the highlight back on the option that opened the panel. Without an open panel it does
// nothing, as m_nPanelOwner would then be out of date.
void CScreensMode::ClosePanel()
{
    if (m_nPanel == kPanelNone)
        return;
    m_nPanel = kPanelNone;
    m_nItem = m_nPanelOwner;
    Redraw();
}

bool CScreensMode::SubMenuKey(unsigned key)
{
    const bool options = m_nScreen == screenid::kOptionsMenu;
    // Both panel keys are tested before MoveInItemList, which would otherwise take left and right
    // without effect.
    if (options && key == vk::kRight && m_nPanel == kPanelNone &&
        (m_nItem == kOptBgm || m_nItem == kOptSpeed))
    {
        OpenPanel(m_nItem == kOptBgm ? kPanelBgm : kPanelSpeed, m_nItem);
        return true;
    }
    if (options && key == vk::kLeft && m_nPanel != kPanelNone)
    {
        ClosePanel();
        return true;
    }
    // Works on a copy so that SetItem can see the change and redraw.
    int item = m_nItem;
    if (MoveInItemList(CurrentList(), item, key))
    {
        SetItem(item);
        return true;
    }
    if (key == vk::kReturn || key == vk::kSpace)
    {
        m_nScreenEvent = screenev::kSelect;
        return true;
    }
    if (key == vk::kEscape)
    {
        // Escape leaves the sub-menu even while a panel is open; left is the key that closes just
        // the panel.
        m_nScreenEvent = screenev::kBack;
        return true;
    }
    return false;
}

bool CScreensMode::SubMenuMouse(int event, int x, int y, int wheelStep)
{
    const bool options = m_nScreen == screenid::kOptionsMenu;
    switch (event)
    {
    case mouseev::kLeftDown:
    case mouseev::kMove:
    {
        // Tested against the panel while one is open, so the options list needs a second test
        // below.
        int hit = HitItemList(CurrentList(), x, y);
        if (options && hit < 0 && m_nPanel != kPanelNone)
        {
            // Another item of the options list takes the highlight back from
            // the open panel.
            const int main = HitItemList(kListOptions, x, y);
            // Over its own option, or over nothing, the panel stays open, which lets the pointer
            // travel from the option to the panel.
            if (main < 0 || main == m_nPanelOwner)
                return true;
            // ClosePanel is not used, since it would move the highlight back to the owner. The
            // code goes on with the new item instead: moving from BGM to speed closes one panel
            // here and opens the other just below.
            m_nPanel = kPanelNone;
            hit = main;
        }
        if (hit < 0)
            return event == mouseev::kMove;
        if (options && m_nPanel == kPanelNone && (hit == kOptBgm || hit == kOptSpeed))
        {
            // The BGM and speed items open their panels on hover or click.
            OpenPanel(hit == kOptBgm ? kPanelBgm : kPanelSpeed, hit);
            return true;
        }
        // A move highlights and a click also chooses; hit counts within the panel if one is open.
        m_nItem = hit;
        Redraw();
        if (event == mouseev::kLeftDown)
            m_nScreenEvent = screenev::kSelect;
        return true;
    }
    case mouseev::kWheel:
    {
        int item = m_nItem;
        // The wheel borrows the arrow keys' movement, so it also wraps round and skips disabled
        // items.
        MoveInItemList(CurrentList(), item, wheelStep > 0 ? vk::kUp : vk::kDown);
        SetItem(item);
        return true;
    }
    case mouseev::kMiddleDown:
        m_nScreenEvent = screenev::kSelect;
        return true;
    case mouseev::kRightDown:
        m_nScreenEvent = screenev::kBack;
        return true;
    default:
        return false;
    }
}

// Acts on the recorded event: back and menu commands first, then the highlighted item by screen
// and, in the options menu, by open panel. Items that run a command stay on the screen, so the
// menu goes on afterwards.
void CScreensMode::SubMenuSelect()
{
    const int event = m_nScreenEvent;
    // The event is cleared before it is acted on, because OnMouse and OnKey refuse input while one
    // is pending.
    m_nScreenEvent = screenev::kNone;
    const auto back = [this]
    {
        m_nNextScreen = screenid::kMainMenu;
        StartFadeOut();
    };
    if (event == screenev::kBack)
    {
        back();
        return;
    }
    // A menu command leaves as the back item does: the highlighted item is
    // not chosen.
    if (event == screenev::kCommand)
    {
        LeaveForMenu();
        return;
    }
    switch (m_nScreen)
    {
    case screenid::kCharaMenu:
    {
        // In the order of the character list; its seventh item is the back item and falls to the
        // else branch.
        static constexpr std::array<int, 6> kCommands = {cmdid::kCharacters,     cmdid::kUserSelect,
                                                         cmdid::kNewCharacter,   cmdid::kRanking,
                                                         cmdid::kYakumanRecords, cmdid::kVsHumanRecords};
        if (m_nItem >= 0 && m_nItem < 6)
            m_Doc.RunCommand(kCommands[static_cast<std::size_t>(m_nItem)]);
        else
            back();
        return;
    }
    case screenid::kNetMenu:
        // The network list's third item, back, takes the other branch.
        if (m_nItem == 0 || m_nItem == 1)
        {
            m_nNextScreen = m_nItem == 0 ? screenid::kStartNetHost : screenid::kStartNetGuest;
            StartFadeOut();
        }
        else
            back();
        return;
    default:
        break;
    }
    if (m_nPanel == kPanelBgm)
    {
        // Items from 2 on map to consecutive command numbers: item 4 runs kMusicRandom + 2, so
        // those commands must stay in a row.
        m_Doc.RunCommand(m_nItem == 0   ? cmdid::kMusicOff
                         : m_nItem == 1 ? cmdid::kMusicOn
                                        : cmdid::kMusicRandom + m_nItem - 2);
        // The mode is asked for after the command has run, so the mark shows what the player
        // really uses. The variant is taken from the chosen item.
        m_nShownMusicMode = m_Doc.Bgm() ? m_Doc.Bgm()->GetMode() : 0;
        if (m_nItem >= 2)
            m_nShownVariant = m_nItem - 2;
        ClosePanel();
        return;
    }
    if (m_nPanel == kPanelSpeed)
    {
        m_Doc.RunCommand(cmdid::kSpeedFirst + m_nItem);
        // Read back from the document rather than taken from the item, so the mark follows the
        // speed in force.
        m_nShownSpeed = m_Doc.GameSpeed();
        ClosePanel();
        return;
    }
    // The zeros stand at BGM, speed and back, which the branches below handle before the table is
    // used.
    static constexpr std::array<int, 8> kCommands = {
        cmdid::kYaku, cmdid::kRule, cmdid::kSystem, cmdid::kSound, 0, 0, cmdid::kNetSettings, 0};
    if (m_nItem == kOptBgm || m_nItem == kOptSpeed)
        OpenPanel(m_nItem == kOptBgm ? kPanelBgm : kPanelSpeed, m_nItem);
    else if (m_nItem == kOptBack)
        back();
    else if (m_nItem >= 0 && m_nItem < 8)
        m_Doc.RunCommand(kCommands[static_cast<std::size_t>(m_nItem)]);
}

// Returns whether the screen used the event. Input counts when the screen is fully shown and no
// earlier event waits, so a second click cannot replace a choice that is still to be carried out.
bool CScreensMode::OnMouse(int event, int x, int y, int wheelStep)
{
    // A fade-in whose time is up is finished first, or the test below would refuse input on a
    // screen that is already due.
    FinishDueFadeIn();
    if (m_Phase != Phase::Run || m_nScreenStep != screenstep::kShown || m_nScreenEvent != screenev::kNone)
        return false;
    switch (m_nScreen)
    {
    case screenid::kLogo:
    case screenid::kLogoVideo:
    case screenid::kOpening:
        if (event == 0 || event == 6)
        {
            m_nScreenEvent = screenev::kSelect;
            return true;
        }
        return false;
    case screenid::kMainMenu:
        return MainMenuMouse(event, x, y, wheelStep);
    case screenid::kBeginnerParlour:
        // The parlours handle their own input, but the conditions above hold for them as well.
        return m_Doc.BeginnerParlour().OnMouse(event, x, y, wheelStep);
    case screenid::kExpertParlour:
        return m_Doc.ExpertParlour().OnMouse(event, x, y, wheelStep);
    case screenid::kCharaMenu:
    case screenid::kOptionsMenu:
    case screenid::kNetMenu:
        return SubMenuMouse(event, x, y, wheelStep);
    default:
        return false;
    }
}

// Follows the same conditions as OnMouse. On the opening screens return and space count as a
// select; other keys are left unused.
bool CScreensMode::OnKey(unsigned key)
{
    FinishDueFadeIn();
    if (m_Phase != Phase::Run || m_nScreenStep != screenstep::kShown || m_nScreenEvent != screenev::kNone)
        return false;
    switch (m_nScreen)
    {
    case screenid::kLogo:
    case screenid::kLogoVideo:
    case screenid::kOpening:
        if (key == vk::kReturn || key == vk::kSpace)
        {
            m_nScreenEvent = screenev::kSelect;
            return true;
        }
        return false;
    case screenid::kMainMenu:
        return MainMenuKey(key);
    case screenid::kBeginnerParlour:
        return m_Doc.BeginnerParlour().OnKey(key);
    case screenid::kExpertParlour:
        return m_Doc.ExpertParlour().OnKey(key);
    case screenid::kCharaMenu:
    case screenid::kOptionsMenu:
    case screenid::kNetMenu:
        return SubMenuKey(key);
    default:
        return false;
    }
}

// Carries out a menu-bar command from whatever screen is up. An item of 0 or more names a main
// menu item; a negative one means that next is the screen to go to. Outside the Run phase the
// command is dropped.
void CScreensMode::ScreenCommand(int item, int next)
{
    FinishDueFadeIn();
    if (m_Phase != Phase::Run)
        return;
    if (m_nScreenStep != screenstep::kShown)
    {
        // The screen is on its way in or out: the command acts once the
        // next screen shows (a screen that starts a game ends the screens,
        // and the command with them).
        m_bCommandWaiting = true;
        // There is one place for a waiting command, so a later one replaces it.
        m_nWaitingItem = item;
        m_nWaitingNext = next;
        return;
    }
    if (m_nScreen == screenid::kMainMenu)
    {
        if (item >= 0)
        {
            // The item is highlighted and chosen as if the player had picked it, so MainMenuSelect
            // does its usual checks.
            m_nItem = item;
            m_nScreenEvent = screenev::kSelect;
        }
        else
        {
            m_nNextScreen = next;
            StartFadeOut();
        }
        return;
    }
    if (m_nScreen == screenid::kMenuBar)
    {
        // This screen goes by next alone; the item is not looked at.
        m_nNextScreen = next;
        m_nScreenEvent = screenev::kSelect;
        return;
    }
    // Every other screen reads a select as its own choice (a parlour's join
    // or answer, a sub-menu's highlighted item): the command asks it to
    // leave instead, and it goes to the target once it has left as its own
    // way back does.
    m_bCommandPending = true;
    // LeaveForMenu reads these two once the screen has answered kCommand.
    m_nCommandItem = item;
    m_nCommandNext = next;
    m_nScreenEvent = screenev::kCommand;
}

// Replays the command kept during a fade. The flag is cleared first, because ScreenCommand may set
// it again if the screen is still not fully shown.
void CScreensMode::TakeWaitingCommand()
{
    if (!m_bCommandWaiting)
        return;
    m_bCommandWaiting = false;
    // The fade has already brought the player where the command leads.
    if (m_nWaitingItem < 0 && m_nWaitingNext == m_nScreen)
        return;
    ScreenCommand(m_nWaitingItem, m_nWaitingNext);
}

void CScreensMode::LeaveForMenu()
{
    // Whoever leaves the opening screens for the menus has seen them.
    m_Doc.Session().logoSequence = 0;
    // The flag is copied and cleared at once, so a later plain return does not follow an old
    // command's target.
    const bool command = m_bCommandPending;
    m_bCommandPending = false;
    if (command && m_nCommandItem >= 0)
    {
        // A main menu item is carried out directly, without showing the main menu in between.
        MainMenuSelect(m_nCommandItem);
        return;
    }
    // Without a pending command the way leads back to the main menu.
    m_nNextScreen = command ? m_nCommandNext : screenid::kMainMenu;
    StartFadeOut();
}
