#pragma once

#include "shell/modes/DocMode.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDibPicture;
class CDibSurface;
class CLogoVideoWnd;
class IDocServices;

namespace sound
{
class IMciBackend;
}

// Screens of the screen runner.
namespace screenid
{
constexpr int kLogo = 1;
constexpr int kLogoVideo = 2;
constexpr int kOpening = 3;
constexpr int kMainMenu = 4;
constexpr int kMenuBar = 5;
constexpr int kBeginnerParlour = 6;
constexpr int kExpertParlour = 7;
constexpr int kCharaMenu = 8;
constexpr int kOptionsMenu = 9;
constexpr int kNetMenu = 10;
constexpr int kStartFree = 11;
constexpr int kStartResearch = 12;
constexpr int kStartBeginner = 13;
constexpr int kStartExpert = 14;
// The network start as host, and as guest.
constexpr int kStartNetHost = 15;
constexpr int kLocalRule = 16;
constexpr int kStartLocalRule = 17;
constexpr int kStartDemo = 18;
constexpr int kResume = 19;
// Loads the game kept by 保存 (the game menu's 再開) once the screen on show
// has left.
constexpr int kResumeSaved = 20;
constexpr int kStartNetGuest = 21;
} // namespace screenid

// Steps of a screen and its events.
namespace screenstep
{
constexpr int kEnter = 0;
constexpr int kFadeIn = 1;
constexpr int kShown = 2;
constexpr int kFadeOut = 3;
constexpr int kLeave = 4;
} // namespace screenstep

namespace screenev
{
constexpr int kNone = 0;
constexpr int kSelect = 1;
constexpr int kBack = 2;
// A menu command of the menu bar asks the screen to leave for the command's
// target (3 and 4 are the parlour's page turns).
constexpr int kCommand = 5;
} // namespace screenev

// A list of items on a sub-menu screen: where its items lie and which are
// enabled.
struct ScreenItemList
{
    int x = 0;
    int y = 0;
    int stepX = 0;
    int stepY = 0;
    int width = 0;
    int height = 0;
    int count = 0;
    std::array<int, 8> sprite{};
    std::array<bool, 8> enabled{};

    // Item i's rectangle; the back button (sprite 13) has its own place.
    QRect ItemRect(int i) const;
};

// The menu screens: the logo, the logo video and the opening, the main menu
// and its sub-menus, the parlour screens and the screens that start a game.
// Each screen enters, fades in, is shown, fades out and leaves; the mode
// ends by handing the document to the game, the network or the shut-down.
class CScreensMode : public IDocMode
{
public:
    enum class Phase
    {
        // Chooses the first screen from the start switches and the flags.
        Choose = 0,
        // Runs the screens.
        Run = 1,
        // Stops the music and hands over to the next mode.
        Leave = 2,
    };

    static constexpr uint32_t kFadeMs = 500;
    static constexpr uint32_t kLogoMs = 2000;
    static constexpr uint32_t kOpeningMs = 95000;
    // The main menu's help topic.
    static constexpr uint32_t kMainMenuHelpId = 131172;

    // How the screens end: the shut-down, a game of a kind (1 free or local
    // rule, 2 research, 3 beginner, 4 expert parlour, 5 network host, 6
    // network guest) or the hand-over to a mode and phase of its own.
    static constexpr int kEndShutdown = 0;
    static constexpr int kEndFreeGame = 1;
    static constexpr int kEndResearch = 2;
    static constexpr int kEndBeginner = 3;
    static constexpr int kEndExpert = 4;
    static constexpr int kEndNetHost = 5;
    static constexpr int kEndNetGuest = 6;
    static constexpr int kEndHandOver = 7;

    explicit CScreensMode(IDocServices& doc);
    ~CScreensMode() override;
    CScreensMode(const CScreensMode&) = delete;
    CScreensMode& operator=(const CScreensMode&) = delete;

    // IDocMode.
    int Step() override;
    int GetPhase() const override { return static_cast<int>(m_Phase); }
    void SetPhase(int phase) override { m_Phase = static_cast<Phase>(phase); }
    bool OnMouse(int event, int x, int y, int wheelStep) override;
    bool OnKey(unsigned key) override;

    // Whether a screen is running (not choosing the first one, not leaving).
    bool IsRunning() const { return m_Phase == Phase::Run; }
    // Ends the screens: the next mode follows once the current step is done.
    void End(int kind, const std::array<std::string, 3>& names = {}, int nextMode = 0, int nextPhase = 0);
    // A menu command that opens a screen: the main menu's item, else the
    // screen to go to. The main menu takes the item as its own choice and the
    // menu-bar screen goes to the screen; any other screen is asked to leave
    // as its own way back does (kCommand), and then goes to the target. A
    // command that comes while a screen fades waits for the next screen to
    // show, and then acts there; when that screen would start a game, the
    // command goes where it leads instead.
    void ScreenCommand(int item, int next);
    // A screen's way back to the main menu: to the target of the menu command
    // that asked it to leave, else to the main menu.
    void LeaveForMenu();
    // The person kept the screen (declined to leave): the command is dropped.
    void ForgetCommand() { m_bCommandPending = false; }

    // ---- the screen runner
    bool RunScreen();
    bool DrawScreen(CDibSurface* surface = nullptr);
    // Draws the current screen into the back buffer and repaints the view.
    void Redraw();
    int GetScreen() const { return m_nScreen; }
    int GetScreenStep() const { return m_nScreenStep; }
    int GetNextScreen() const { return m_nNextScreen; }
    void SetNextScreen(int screen) { m_nNextScreen = screen; }
    // The pending event of the shown screen (screenev).
    int GetScreenEvent() const { return m_nScreenEvent; }
    void SetScreenEvent(int event) { m_nScreenEvent = event; }
    void StartFadeIn();
    void StartFadeOut();
    // Ends a fade-in whose time is up, as its next step would.
    void FinishDueFadeIn();
    // Takes the pending screen event when it is `event`: true once per event.
    bool TakeScreenEvent(int event);
    // Leaves the screen at once, without fading, for the next one.
    void LeaveAtOnce(int next)
    {
        m_nNextScreen = next;
        m_nScreenStep = screenstep::kLeave;
    }
    int GetItem() const { return m_nItem; }
    int GetPanel() const { return m_nPanel; }
    int GetFade() const { return m_nFade; }
    int GetPressedItem() const { return m_nPressedItem; }
    bool IsPressed() const { return m_bPressed != 0; }
    const ScreenItemList& GetItemList(int list) const;
    int HitMainMenu(int x, int y) const;
    int HitItemList(int list, int x, int y) const;
    bool MoveInItemList(int list, int& item, unsigned key) const;
    static QRect MainMenuItemRect(int item);
    // The item lists of the sub-menus.
    static constexpr int kListChara = 0;
    static constexpr int kListOptions = 1;
    static constexpr int kListBgm = 2;
    static constexpr int kListSpeed = 3;
    static constexpr int kListNet = 4;
    void LoadScreenPictures(int count, int loaded, const std::vector<unsigned>& ids);
    void ReleaseScreenPictures();
    const CDibPicture* GetScreenPicture(int index) const;
    // Copies screen picture `index` whole to the surface's top-left corner;
    // nothing when it is not loaded.
    void DrawScreenPicture(CDibSurface& surface, int index) const;
    // Up to four lines of white text with a black shadow, in the screens' font.
    void DrawTextBox(CDibSurface& surface, const std::vector<QString>& lines, int x = 20, int y = 336,
                     int spacing = 24);

    // ---- the logo video: plays "CVLOGO.AVI" of the working folder in the view.
    bool StartLogoVideo();
    bool IsLogoVideoPlaying();
    void StopLogoVideo();
    void CloseLogoVideo();
    // There is no palette to realize: the answer only says whether the video plays.
    bool RealizeLogoVideoPalette() const
    {
        return m_pLogoVideo != nullptr && m_nLogoVideoState == kLogoVideoPlaying;
    }
    int GetLogoVideoState() const { return m_nLogoVideoState; }
    CLogoVideoWnd* GetLogoVideo() const { return m_pLogoVideo.get(); }
    // The media device the logo video plays on (for screenshots).
    sound::IMciBackend* GetLogoDevice() const { return m_pLogoDevice.get(); }
    static constexpr int kLogoVideoNone = 0;
    static constexpr int kLogoVideoPlaying = 1;
    static constexpr int kLogoVideoFinished = 2;

    // ---- flags of the screens
    bool IsAttract() const;
    bool IsLogoSequence() const;
    void SetFreeMenu(bool on);

private:
    int StepChoose();
    bool EnterScreen();
    bool RunShownScreen();
    // Hands a menu command that waited through a fade to the screen now shown.
    void TakeWaitingCommand();
    bool StepFade(bool in);
    void LeaveScreen();
    void GoToScreen(int screen);
    void EnterGameKind(int kind, int screen);
    bool RunGameStartScreen();
    uint32_t Elapsed() const;
    void DrawCentred(CDibSurface& surface, int index);
    void DrawMainMenu(CDibSurface& surface);
    void DrawSubMenu(CDibSurface& surface);
    void DrawOptionsMenu(CDibSurface& surface);
    void DrawListItem(CDibSurface& surface, int list, int item, int variant);
    void DrawPanelItem(CDibSurface& surface, int list, int item, int variant);
    void ResetItemLists();
    void EnterMainMenu();
    void EnterSubMenu();
    bool MainMenuMouse(int event, int x, int y, int wheelStep);
    bool MainMenuKey(unsigned key);
    void MainMenuSelect(int item);
    void ShowPressed();
    bool SubMenuMouse(int event, int x, int y, int wheelStep);
    bool SubMenuKey(unsigned key);
    void SubMenuSelect();
    int CurrentList() const;
    void OpenPanel(int panel, int owner);
    void ClosePanel();
    void SetItem(int item);

    IDocServices& m_Doc;
    Phase m_Phase = Phase::Choose;
    int m_nNextMode = 0;
    int m_nNextPhase = 0;
    int m_nScreen = 0;
    int m_nNextScreen = 0;
    int m_nScreenStep = screenstep::kEnter;
    int m_nScreenEvent = screenev::kNone;
    int m_nItem = 0;
    int m_nPressedItem = 10;
    int m_bPressed = 0;
    uint32_t m_dwStepStart = 0;
    int m_nFade = 0;
    int m_nSubStep = 0;
    int m_nPanel = 0;
    int m_nPanelOwner = 0;
    // The target of a menu command that asked the screen to leave: a main
    // menu item, else (-1) the screen. It survives only a screen reopening
    // itself (the expert parlour's farewell).
    bool m_bCommandPending = false;
    int m_nCommandItem = -1;
    int m_nCommandNext = 0;
    // A menu command that came while a screen faded in or out, for the next
    // screen shown; the latest one counts.
    bool m_bCommandWaiting = false;
    int m_nWaitingItem = -1;
    int m_nWaitingNext = 0;
    int m_nShownMusicMode = 0;
    int m_nShownVariant = 0;
    int m_nShownSpeed = 0;
    std::array<ScreenItemList, 5> m_Lists{};
    std::vector<std::unique_ptr<CDibPicture>> m_ScreenPictures;
    // The logo video's device and its window (the window goes first).
    std::unique_ptr<sound::IMciBackend> m_pLogoDevice;
    std::unique_ptr<CLogoVideoWnd> m_pLogoVideo;
    int m_nLogoVideoState = kLogoVideoNone;
};
