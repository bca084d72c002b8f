#pragma once

#include "engine/EngineHost.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDibPicture;
class CScreenPanels;

// Menu item flags.
namespace menuflag
{
constexpr uint32_t kChecked = 0x01;
constexpr uint32_t kSubmenu = 0x02;
constexpr uint32_t kSeparator = 0x04;
constexpr uint32_t kDisabled = 0x08;
} // namespace menuflag

// The action codes of the in-game menu.
namespace menuaction
{
constexpr int kExit = 1;
constexpr int kAssistant = 2;
constexpr int kScoreStatus = 3;
constexpr int kSystem = 4;
constexpr int kYaku = 5;
constexpr int kRule = 6;
constexpr int kHelp = 7;
constexpr int kDiceAnimation = 8;
constexpr int kFaceAnimation = 9;
constexpr int kRiichiAnimation = 10;
constexpr int kDiscardAnimation = 11;
constexpr int kRanking = 12;
constexpr int kYakumanRecord = 13;
constexpr int kLines = 14;
constexpr int kRoundRepeat = 15;
constexpr int kAutoSort = 16;
constexpr int kSound = 17;
constexpr int kMusicOff = 18;
constexpr int kMusicOn = 19;
constexpr int kMusicRandom = 20;
constexpr int kMusicLast = 25;
constexpr int kSpeedFirst = 26;
constexpr int kSpeedLast = 30;
constexpr int kTitleBar = 31;
constexpr int kFaceNever = 32;
constexpr int kFaceAsNeeded = 33;
constexpr int kFaceAlways = 34;
constexpr int kPoints = 35;
constexpr int kRoundStatus = 36;
constexpr int kDiceGuide = 37;
constexpr int kKeyGuide = 38;
constexpr int kLoadLayout1 = 39;
constexpr int kLoadLayout2 = 40;
constexpr int kLoadLayout3 = 41;
constexpr int kLoadDefault1 = 42;
constexpr int kLoadDefault2 = 43;
constexpr int kSaveLayout1 = 44;
constexpr int kSaveLayout2 = 45;
constexpr int kSaveLayout3 = 46;
constexpr int kDebugOpen = 47;
constexpr int kDebugDealer = 48;
constexpr int kDebugDeal = 49;
constexpr int kDebugDora = 50;
constexpr int kDebugDraw = 51;
constexpr int kDebugStacking = 52;
constexpr int kStartRoundFirst = 53;
constexpr int kStartRoundLast = 60;
constexpr int kDebugThinking = 61;
constexpr int kDebugResume = 62;
constexpr int kDebugSave = 63;
constexpr int kDebugProxy = 64;
constexpr int kDebugRecord = 65;
} // namespace menuaction

struct GameMenu;

// One item: a caption (empty for a separator), its flags, the action it
// runs (0 for submenus and separators), its submenu and its help id.
struct GameMenuItem
{
    std::string caption;
    uint32_t flags = 0;
    int action = 0;
    GameMenu* submenu = nullptr;
    int helpId = 0;
};

// One menu level's items; its size is measured once and kept.
struct GameMenu
{
    std::vector<GameMenuItem> items;
    int width = 0;
    int height = 0;
};

// What decides the checks and the greying of the items: the settings and
// the game as they are when a level opens.
struct GameMenuState
{
    bool allComputer = false;
    bool network = false;
    // Dice, face, riichi and discard animations, speech lines.
    std::array<bool, 5> animation{};
    bool scoreStatus = false;
    bool roundRepeat = false;
    // The user's slot is played at this machine.
    bool userLocal = true;
    bool manualSort = false;
    bool soundReady = false;
    bool musicAvailable = false;
    bool musicOn = false;
    // 0 random, 1-5 a fixed piece.
    int musicSelection = 0;
    int speed = 2;
    bool fullScreen = false;
    // 0 always, 1 as needed, 2 never.
    int faceDisplay = 0;
    bool points = true;
    bool roundStrip = true;
    bool diceGuide = false;
    bool keyGuide = false;
    std::array<bool, 3> layoutSaved{};
    EngineDebugState debug;
};

// What the menu asks of the game screen: the state the items show, the
// actions they run, help, and the synchronous paint of the unroll.
class IGameMenuClient
{
public:
    virtual ~IGameMenuClient() = default;
    virtual GameMenuState GetMenuState() = 0;
    virtual void RunMenuAction(int action) = 0;
    // Help at a context (0x10000 + the item's help id).
    virtual void OpenMenuHelp(int context) = 0;
    // Composes the panels and paints the screen at once.
    virtual void PaintMenuNow() = 0;
};

// The in-game pop-up menu: two roots (local games and network games), up
// to three levels shown in panels 33, 32 and 31, each unrolling over 200 ms;
// a submenu opens after 400 ms of hover; full keyboard use; F1 opens the
// selected item's help. The menu button (panel 34) shows pressed while the
// menu is open.
class CGameMenu
{
public:
    static constexpr int kItemHeight = 20;
    static constexpr int kSeparatorHeight = 8;
    static constexpr uint32_t kUnrollMs = 200;
    static constexpr uint32_t kHoverMs = 400;
    // HitTestItem: a separator, and outside the level or below its items.
    static constexpr int kHitSeparator = -1;
    static constexpr int kHitOutside = -2;

    // The PanelAction kinds.
    enum Kind
    {
        kOpen = 0,
        kCloseAll = 1,
        kOpenSub = 2,
        kCloseDeepest = 3,
        kClick = 4,
        kMove = 5,
        kKey = 6,
        kHover = 7,
        kPrepareLevel = 8,
        kPrepareItem = 9,
        kRunAction = 10,
    };

    CGameMenu(CScreenPanels& panels, IGameMenuClient& client);
    ~CGameMenu();
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    // The bar sheet: menu button, separator, check mark and arrow.
    void SetBarSheet(const CDibPicture* sheet) { m_pBar = sheet; }
    // Game types 4 and 5 use the network root.
    void SetNetwork(bool network) { m_bNetwork = network; }
    // The debug submenu ends both roots only while the debug module is loaded.
    void SetDebugLoaded(bool loaded);
    void SetKeyGuide(bool on) { m_bKeyGuide = on; }

    // One step of the menu (kinds above); true when something was handled.
    bool PanelAction(int kind, int a, int b, int item = 0);

    bool IsOpen() const { return m_bOpen; }
    int GetDepth() const { return m_nDepth; }
    int GetSelected(int level) const;
    const GameMenu* GetLevelMenu(int level) const;
    const GameMenu& GetRoot() const { return m_bNetwork ? m_NetRoot : m_LocalRoot; }
    // The root of one kind, for its size before it opens.
    const GameMenu& GetRootOf(bool network) const { return network ? m_NetRoot : m_LocalRoot; }

    void DrawMenuButton(bool pressed);
    void MeasureMenu(GameMenu& menu) const;
    void DrawMenuLevel(int panel, GameMenu& menu, int selected);
    int HitTestMenuItem(int level, int x, int y) const;
    static int GetMenuItemTop(const GameMenu& menu, int item);
    // The flags of one item by the state.
    static uint32_t ItemFlags(const GameMenuItem& item, const GameMenuState& state);

private:
    void BuildMenus();
    void PrepareLevel();
    void OpenRoot(int x, int y);
    void OpenSub(int selected);
    void CloseDeepest();
    void CloseAll();
    bool Click(int x, int y);
    bool Move(int x, int y);
    bool Key(int key);
    void Hover();
    void Select(int level, int item);
    void ComposeAndPaint();
    // Reveals the level's panel step by step over 200 ms.
    void Unroll(int level, bool vertical, bool towardsEnd);
    static int PanelOfLevel(int level) { return 33 - level; }

    CScreenPanels& m_Panels;
    IGameMenuClient& m_Client;
    const CDibPicture* m_pBar = nullptr;
    bool m_bNetwork = false;
    bool m_bDebugLoaded = false;
    bool m_bKeyGuide = false;

    // The menus; the submenus are shared by both roots.
    GameMenu m_LocalRoot, m_NetRoot;
    GameMenu m_Animation, m_Data, m_Staging, m_NetStaging, m_Bgm, m_Speed, m_View, m_Face, m_LoadLayout,
        m_SaveLayout, m_Debug, m_StartRound;

    bool m_bOpen = false;
    int m_nDepth = -1;
    std::array<int, 3> m_nSelected{-1, -1, -1};
    std::array<GameMenu*, 3> m_pLevel{};
    bool m_bHover = false;
    uint32_t m_dwHoverStart = 0;
    int m_nHoverLevel = 0;
    GameMenuState m_State;
};
