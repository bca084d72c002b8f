/*
 * Runs the start-up, menu and parlour screens as a state machine, driven one call at a time
 * through Step. The phase picks a first screen, runs screens and finally hands the document to the
 * next mode; inside the running phase each screen goes through enter, fade-in, shown, fade-out and
 * leave. Input reaches a shown screen as a pending event, and leaving goes to whatever
 * m_nNextScreen holds, so that target has to be set before the leave step runs. Ids that start or
 * resume a game have no picture: entering one calls End, which stores the next mode for the
 * following step. Flags that outlive a screen, such as attract and freeMenu, are kept in the
 * document's session.
 */
#include "shell/modes/ScreensMode.h"

#include "engine/GameEngine.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "records/AppSettings.h"
#include "records/BuiltinCharacters.h"
#include "records/CmdLineOptions.h"
#include "records/DataFolders.h"
#include "records/GameFile.h"
#include "records/MemberSelection.h"
#include "screen/MainFrame.h"
#include "screen/SurfacePainter.h"
#include "screen/TvView.h"
#include "shell/BeginnerParlour.h"
#include "shell/DocApp.h"
#include "shell/ExpertParlour.h"
#include "shell/LogoVideoWnd.h"
#include "shell/modes/DocServices.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"

#include <algorithm>

#include "resources/TvResources.h"

namespace
{
constexpr unsigned kPictureLogo = 348;
constexpr unsigned kPictureOpening = 140;
constexpr unsigned kPictureMenuBar = 350;
constexpr unsigned kPictureLocalRule = 349;
constexpr const char* kLogoVideoDevice = "avivideo";
// "Not enough memory"; the parlour's characters are missing.
constexpr int kStrScreensNoMemory = 4709;
constexpr int kStrScreensMissingCharacters = 4752;

// Music tracks of the screens.
constexpr int kTrackOpening = 0;
constexpr int kTrackLocalRule = 6;

// Fade levels run from 0, all black, to this value, the picture at full strength. DrawScreen turns
// a level into the opacity of a black overlay on the scale of kOpaque.
constexpr int kFadeFull = 256;
constexpr uint32_t kOpaque = 10000;
constexpr int kTimerOneShot = 1;
} // namespace

CScreensMode::CScreensMode(IDocServices& doc) : m_Doc(doc) { ResetItemLists(); }

// Defaulted here and not in the header, because the unique_ptr members need the complete picture
// and video types, which the header only forward-declares.
CScreensMode::~CScreensMode() = default;

bool CScreensMode::IsAttract() const { return m_Doc.Session().attract != 0; }

bool CScreensMode::IsLogoSequence() const { return m_Doc.Session().logoSequence != 0; }

void CScreensMode::SetFreeMenu(bool on) { m_Doc.Session().freeMenu = on ? 1 : 0; }

// The unsigned subtraction stays right when the millisecond counter wraps: a start of 0xFFFFFF00
// and a current time of 0x00000100 give 0x200, that is 512 ms.
uint32_t CScreensMode::Elapsed() const { return platform::TimeGetTime() - m_dwStepStart; }

void CScreensMode::Redraw()
{
    // The views are refreshed only when something was drawn; with no back buffer, or with another
    // mode active, the call does nothing.
    if (g_pScreenSurface && DrawScreen(g_pScreenSurface))
        m_Doc.UpdateViews();
}

// Makes exactly count slots whatever loads, so the indices the painters use keep their meaning.
// Only slots below loaded that also have an id are filled. With count 3 and loaded 1, slot 0 gets
// its bitmap and slots 1 and 2 stay empty objects.
void CScreensMode::LoadScreenPictures(int count, int loaded, const std::vector<unsigned>& ids)
{
    m_ScreenPictures.clear();
    const platform::CResourceModule* module = m_Doc.App().GetGraphicsModule();
    for (int i = 0; i < count; ++i)
    {
        auto picture = std::make_unique<CDibPicture>();
        // A picture that does not load stays empty; its painter skips it.
        if (i < loaded && i < static_cast<int>(ids.size()) && module != nullptr)
            picture->LoadBitmap16(ids[static_cast<std::size_t>(i)], *module);
        m_ScreenPictures.push_back(std::move(picture));
    }
}

void CScreensMode::ReleaseScreenPictures() { m_ScreenPictures.clear(); }

// An index out of range and a picture that failed to load give the same nullptr, so callers need a
// single test. The vector keeps ownership: the pointer is dead after the next LoadScreenPictures
// or ReleaseScreenPictures.
const CDibPicture* CScreensMode::GetScreenPicture(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_ScreenPictures.size()))
        return nullptr;
    const CDibPicture* picture = m_ScreenPictures[static_cast<std::size_t>(index)].get();
    return picture->IsValid() ? picture : nullptr;
}

void CScreensMode::DrawScreenPicture(CDibSurface& surface, int index) const
{
    if (const CDibPicture* picture = GetScreenPicture(index))
        picture->Blt(surface, 0, 0, 0, 0, picture->GetWidth(), picture->GetHeight());
}

bool CScreensMode::StartLogoVideo()
{
    // A video left from an earlier showing goes first, so the old window is destroyed before its
    // device is replaced below.
    CloseLogoVideo();
    const std::filesystem::path file = GetDataFolders().GetWorkDir() + CDataFolders::kLogoVideo;
    // With an error code the query does not throw; a folder that cannot be read counts as a
    // missing file, and the caller skips the video.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return false;
    CTvView* view = m_Doc.View();
    m_pLogoDevice = m_Doc.App().CreateMediaDevice(view);
    if (!m_pLogoDevice)
        return false;
    try
    {
        // The window is built on the device, so the device has to exist first. CloseLogoVideo
        // takes them down in the reverse order.
        m_pLogoVideo = std::make_unique<CLogoVideoWnd>(*m_pLogoDevice);
    }
    catch (const std::bad_alloc&)
    {
        // No window was made, so the device is dropped too: after a failed start both pointers are
        // null.
        m_pLogoDevice.reset();
        m_Doc.App().MessageBox(kStrScreensNoMemory, tvres::LoadString(kStrScreensNoMemory), DocBox::Ok);
        return false;
    }
    CLogoVideoWnd& video = *m_pLogoVideo;
    // The video is an ornament of the start: a file that cannot play (damaged,
    // or a decoder missing from the media service, which look the same) skips
    // it without stopping the start for a message.
    video.Device().SetShowErrors(false);
    video.Create();
    // Shared exit for every failure once the window exists. It releases window and device
    // together, and because the state becomes kLogoVideoPlaying only after Play succeeds, a failed
    // start is never reported as playing.
    auto fail = [this]
    {
        CloseLogoVideo();
        return false;
    };
    // The media calls return 0 for success, so any other value ends the attempt.
    if (video.Open(kLogoVideoDevice, file) != 0)
        return fail();
    sound::MciRect source;
    if (video.GetSource(source) != 0)
        return fail();
    // Scaled by a whole factor, the same on both axes, and centred in the view.
    const QSize client = view ? view->size() : QSize(source.width, source.height);
    // A 320x240 film in a 1000x700 view gets min(3, 2) = 2, so it is shown at 640x480 from (180,
    // 110). In a 300x200 view the division gives 0, which is raised to 1, and the offset becomes
    // (-10, -20): still centred, but larger than the view. A view of exactly the film's size needs
    // no destination, and an empty source size skips the step, which also avoids dividing by zero.
    if (source.width > 0 && source.height > 0 && client != QSize(source.width, source.height))
    {
        // A view smaller than the film shows it at its own size rather than not at all.
        const int factor =
            std::max(1, std::min(client.width() / source.width, client.height() / source.height));
        const int width = source.width * factor;
        const int height = source.height * factor;
        const sound::MciRect destination{(client.width() - width) / 2, (client.height() - height) / 2, width,
                                         height};
        if (video.PutDestination(destination) != 0)
            return fail();
    }
    if (video.Play(false, 0u) != 0)
        return fail();
    // Set last, after each call that can fail, since RealizeLogoVideoPalette answers from this
    // state.
    m_nLogoVideoState = kLogoVideoPlaying;
    return true;
}

// More than a query: the call that finds the film ended also closes the window and device and
// records the finished state. Later calls then return false at the first test.
bool CScreensMode::IsLogoVideoPlaying()
{
    if (!m_pLogoVideo)
        return false;
    // Until a notification has arrived the film counts as playing, and the device is not asked.
    if (m_pLogoVideo->m_nNotify == CLogoVideoWnd::kNotifyNone)
        return true;
    uint32_t mode = 0;
    // A device that no longer answers has ended as well.
    if (m_pLogoVideo->GetStatus(sound::MciStatusItem::Mode, std::nullopt, mode) == 0 &&
        mode != sound::kMciModeStopped)
        return true;
    // CloseLogoVideo resets a playing state to kLogoVideoNone, so the finished state has to be
    // written after it.
    CloseLogoVideo();
    m_nLogoVideoState = kLogoVideoFinished;
    return false;
}

// Only halts playback; window and device stay until IsLogoVideoPlaying sees the stop or
// CloseLogoVideo is called.
void CScreensMode::StopLogoVideo()
{
    if (m_pLogoVideo)
        m_pLogoVideo->Stop();
}

// May be called at any time, also with nothing open. The order matters: the device is closed
// through its window, then the window is destroyed, then the device. A state of kLogoVideoFinished
// is kept, so the end of a film can still be told from a film that was closed early.
void CScreensMode::CloseLogoVideo()
{
    if (m_pLogoVideo && m_pLogoVideo->Device().IsOpen())
        m_pLogoVideo->Close();
    m_pLogoVideo.reset();
    m_pLogoDevice.reset();
    if (m_nLogoVideoState == kLogoVideoPlaying)
        m_nLogoVideoState = kLogoVideoNone;
}

// ---------------------------------------------------------------------------
// The mode's phases

int CScreensMode::Step()
{
    // The result is 1 when the step did work and 0 when a shown screen is only waiting. SetPhase
    // casts a plain number, and a value matching none of the cases drops out of the switch and
    // hands over as Leave does.
    switch (m_Phase)
    {
    case Phase::Choose:
        // The menu screens keep the menu bar of their menu set: its game
        // menu holds what the painted menus do not, such as resuming the
        // saved game.
        if (m_Doc.Frame())
        {
            m_Doc.Frame()->SetMenuSet(0);
            m_Doc.Frame()->ShowMenuBar(true);
        }
        // The start switches win over the session flags. Among the flags the order of the tests
        // below is the priority: a tutorial return comes before a parlour run, then the logo
        // sequence, the attract loop and the free menu, with the main menu as the last resort.
        if (m_Doc.App().GetStartMode() == StartSwitches::kLocal)
        {
            m_Doc.Session().logoSequence = 0;
            m_Doc.Session().attract = 0;
            m_nScreen = screenid::kLocalRule;
            if (m_Doc.ResumeFileExists(gamefile::kResumeLocalRule))
            {
                // The switch is used up once a suspended game is offered; otherwise the next pass
                // through Choose would start from it again.
                m_Doc.App().SetStartMode(StartSwitches::kNone);
                m_Doc.Session().resumeKind = gamefile::kResumeLocalRule;
                m_nScreen = screenid::kResume;
            }
        }
        else if (m_Doc.App().GetStartMode() == StartSwitches::kTop)
        {
            const bool present = m_Doc.CheckParlourCharacters(false);
            // The run is started only when the characters are there; 2 stands in for their
            // absence. Of the results, 0 opens the parlour, 1 reports missing memory and anything
            // else reports missing characters.
            const int prepared = present ? m_Doc.StartParlourRun() : 2;
            if (prepared == 0)
            {
                m_Doc.Session().logoSequence = 0;
                m_Doc.Session().attract = 0;
                m_nScreen = screenid::kExpertParlour;
                if (m_Doc.ResumeFileExists(gamefile::kResumeExpert))
                {
                    m_Doc.App().SetStartMode(StartSwitches::kNone);
                    m_Doc.Session().resumeKind = gamefile::kResumeExpert;
                    m_nScreen = screenid::kResume;
                }
            }
            else
            {
                // The characters are missing: the start lands on the opening screens.
                const int id = prepared == 1 ? kStrScreensNoMemory : kStrScreensMissingCharacters;
                m_Doc.App().MessageBox(id, tvres::LoadString(id), DocBox::Ok);
                m_Doc.App().SetStartMode(StartSwitches::kNone);
                m_nScreen = screenid::kLogo;
                m_Doc.Session().logoSequence = 1;
                m_Doc.Session().attract = 1;
            }
        }
        else if (m_Doc.Session().tutorialReturn)
            m_nScreen = screenid::kBeginnerParlour;
        else if (m_Doc.Session().parlourRun)
            m_nScreen = screenid::kExpertParlour;
        else if (m_Doc.Session().logoSequence)
            m_nScreen = screenid::kLogo;
        else if (m_Doc.Session().attract)
            m_nScreen = screenid::kLogoVideo;
        else if (m_Doc.Session().freeMenu)
            m_nScreen = screenid::kMenuBar;
        else
            m_nScreen = screenid::kMainMenu;
        m_nScreenStep = screenstep::kEnter;
        // A command for the screens that ended does not carry over.
        m_bCommandPending = false;
        m_bCommandWaiting = false;
        m_Phase = Phase::Run;
        return 1;
    case Phase::Run:
        return RunScreen() ? 1 : 0;
    case Phase::Leave:
        break;
    }
    // Reached after End has stored the target. Music and pictures are given up before SwitchMode,
    // while this mode still has control.
    m_Doc.StopMusic();
    ReleaseScreenPictures();
    m_Doc.SwitchMode(m_nNextMode, m_nNextPhase);
    return 1;
}

// Only records where to go; the switch itself happens in the next Step. The names matter for
// kEndFreeGame alone, and nextMode and nextPhase for kEndHandOver alone. An unknown kind returns
// before the phase changes, so the screens carry on.
void CScreensMode::End(int kind, const std::array<std::string, 3>& names, int nextMode, int nextPhase)
{
    m_nNextPhase = 0;
    switch (kind)
    {
    case kEndShutdown:
        m_nNextMode = docmode::kShutdown;
        break;
    case kEndFreeGame:
        m_nNextMode = docmode::kLocalGame;
        m_Doc.Engine().SetGameType(kGameFree, names[0], names[1], names[2]);
        break;
    case kEndResearch:
    case kEndBeginner:
    case kEndExpert:
        m_nNextMode = docmode::kLocalGame;
        // Relies on these three end kinds being one above the engine's game types: kEndResearch,
        // 2, passes 1 and kEndExpert, 4, passes 3. Renumbering either set breaks the mapping.
        m_Doc.Engine().SetGameType(kind - 1, {}, {}, {});
        break;
    case kEndNetHost:
    case kEndNetGuest:
        m_nNextMode = docmode::kNetLobby;
        m_Doc.Engine().SetGameType(kind == kEndNetHost ? kGameNetHost : kGameNetGuest, {}, {}, {});
        break;
    case kEndHandOver:
        m_nNextMode = nextMode;
        m_nNextPhase = nextPhase;
        // Marks that a loaded game is being handed over, so none is to be begun; the other kinds
        // leave the flag alone.
        m_Doc.Session().noNewGame = 1;
        break;
    default:
        return;
    }
    m_Phase = Phase::Leave;
}

// ---------------------------------------------------------------------------
// The common step machine

bool CScreensMode::RunScreen()
{
    // Each call handles one step of the current screen. The default branch is the leave step, and
    // it also catches any step number outside the known ones.
    switch (m_nScreenStep)
    {
    case screenstep::kEnter:
        return EnterScreen();
    case screenstep::kFadeIn:
        return StepFade(true);
    case screenstep::kShown:
        return RunShownScreen();
    case screenstep::kFadeOut:
        return StepFade(false);
    default:
        LeaveScreen();
        return true;
    }
}

// Restarts the clock and drops an event meant for the previous screen. The step is set before
// Redraw because DrawScreen paints a screen's content only from kFadeIn on; at level 0 the first
// frame is fully black.
void CScreensMode::StartFadeIn()
{
    m_nScreenEvent = screenev::kNone;
    m_dwStepStart = platform::TimeGetTime();
    m_nFade = 0;
    m_nSubStep = 0;
    m_nScreenStep = screenstep::kFadeIn;
    Redraw();
}

// Past 500 ms StepFade computes the full level, so this one call moves the screen to kShown and
// passes on a waiting command. Before that time, or in any other step, nothing happens.
void CScreensMode::FinishDueFadeIn()
{
    // A fade-in ignores input for its own half second and no longer: input
    // that arrives once that time is up ends it at once, however long ago the
    // idle step last ran (other work can hold the step back while clicks
    // wait in the queue).
    if (m_Phase == Phase::Run && m_nScreenStep == screenstep::kFadeIn && Elapsed() >= kFadeMs)
        StepFade(true);
}

// The caller sets m_nNextScreen, since the leave step goes there. The level is not touched here:
// the next StepFade works it out from the clock, starting from full strength.
void CScreensMode::StartFadeOut()
{
    m_dwStepStart = platform::TimeGetTime();
    m_nScreenStep = screenstep::kFadeOut;
}

bool CScreensMode::StepFade(bool in)
{
    // Capping the time at 500 ms makes a late step land exactly on the end level and keeps the
    // product small. After 125 ms part is 125 * 256 / 500 = 64, so a fade-in stands at 64 and a
    // fade-out at 192.
    const uint32_t elapsed = std::min<uint32_t>(Elapsed(), kFadeMs);
    const int part = static_cast<int>(std::min<uint32_t>(kFadeFull, elapsed * kFadeFull / kFadeMs));
    const int level = in ? part : kFadeFull - part;
    // Idle steps can come faster than the level changes, about every 2 ms, so the screen is
    // redrawn only for a new level.
    if (level != m_nFade)
    {
        m_nFade = level;
        Redraw();
    }
    if (in && level == kFadeFull)
    {
        // The step becomes kShown before the waiting command is handed over, because that command
        // is meant to act on a shown screen.
        m_nScreenStep = screenstep::kShown;
        m_nSubStep = 0;
        TakeWaitingCommand();
    }
    else if (!in && level == 0)
        m_nScreenStep = screenstep::kLeave;
    return true;
}

// Bypasses LeaveScreen: no pictures, music or sound are cleaned up for the old screen. That suits
// the game-start ids, which have set up nothing of their own when they redirect; a screen that has
// should go through the leave step, as LeaveAtOnce does.
void CScreensMode::GoToScreen(int screen)
{
    m_nScreen = screen;
    m_nScreenStep = screenstep::kEnter;
}

void CScreensMode::EnterGameKind(int kind, int screen)
{
    // A suspended game of the kind is offered first.
    if (m_Doc.ResumeFileExists(kind))
    {
        // The kResume screen reads this kind later, after the fade, to know which file to load.
        m_Doc.Session().resumeKind = kind;
        screen = screenid::kResume;
    }
    m_nNextScreen = screen;
    StartFadeOut();
}

// Clears the event only when it matches, so a different pending event stays for the next test.
// Code that reads m_nScreenEvent directly leaves it pending until the next screen is entered.
bool CScreensMode::TakeScreenEvent(int event)
{
    if (m_nScreenEvent != event)
        return false;
    m_nScreenEvent = screenev::kNone;
    return true;
}

bool CScreensMode::EnterScreen()
{
    m_nScreenEvent = screenev::kNone;
    // Goes to the leave step instead of straight to the next screen, so that LeaveScreen still
    // undoes what entering has done.
    const auto leaveAtOnce = [this](int next)
    {
        LeaveAtOnce(next);
        return true;
    };
    switch (m_nScreen)
    {
    case screenid::kLogo:
        LoadScreenPictures(1, 1, {kPictureLogo});
        if (!GetScreenPicture(0))
            return leaveAtOnce(screenid::kLogoVideo);
        m_nNextScreen = screenid::kLogoVideo;
        StartFadeIn();
        return true;
    case screenid::kLogoVideo:
        m_nNextScreen = screenid::kOpening;
        m_nSubStep = 0;
        // The video would take the audio device: the sound output is
        // released now and made again when the screen leaves.
        m_Doc.ReleaseSound();
        // The sound was released just above, so even a film that cannot start has to pass through
        // LeaveScreen, which creates the sound again.
        if (!StartLogoVideo())
            return leaveAtOnce(screenid::kOpening);
        // The video has no fade-in. StepFade, which otherwise hands over a waiting command, never
        // runs for it, so that is done here.
        m_nScreenStep = screenstep::kShown;
        TakeWaitingCommand();
        return true;
    case screenid::kOpening:
        LoadScreenPictures(1, 1, {kPictureOpening});
        if (!GetScreenPicture(0))
            return leaveAtOnce(m_Doc.Session().freeMenu ? screenid::kMenuBar : screenid::kMainMenu);
        // Without a click or command the opening leads into the demonstration. The logo sequence
        // ends here, which is why a click on a later logo video leads to the main menu and not
        // back to the opening.
        m_nNextScreen = screenid::kStartDemo;
        m_Doc.Session().logoSequence = 0;
        StartFadeIn();
        m_Doc.PlayMusic(kTrackOpening, false);
        return true;
    case screenid::kMainMenu:
        EnterMainMenu();
        return true;
    case screenid::kMenuBar:
        m_Doc.EnsureUserCharacter();
        // From now on the ways back that test this flag return to the menu-bar screen instead of
        // the main menu.
        m_Doc.Session().freeMenu = 1;
        if (m_Doc.Frame())
            m_Doc.Frame()->ShowMenuBar(true);
        LoadScreenPictures(1, 1, {kPictureMenuBar});
        m_nItem = 1;
        StartFadeIn();
        m_Doc.PlayMusic(kTrackOpening, true);
        return true;
    case screenid::kCharaMenu:
    case screenid::kOptionsMenu:
    case screenid::kNetMenu:
        EnterSubMenu();
        return true;
    case screenid::kLocalRule:
        LoadScreenPictures(1, 1, {kPictureLocalRule});
        StartFadeIn();
        m_Doc.PlayMusic(kTrackLocalRule, false);
        return true;
    case screenid::kBeginnerParlour:
        m_Doc.BeginnerParlour().Enter();
        return true;
    case screenid::kExpertParlour:
        m_Doc.ExpertParlour().Enter();
        return true;
    default:
        return RunGameStartScreen();
    }
}

bool CScreensMode::RunGameStartScreen()
{
    // A menu command given while the screens faded towards a game is the
    // player's latest word: it goes where it leads instead.
    if (m_bCommandWaiting)
    {
        // Cleared before it is acted on, so the command cannot redirect a second start.
        m_bCommandWaiting = false;
        m_Doc.Session().attract = 0;
        if (m_nWaitingItem >= 0)
        {
            MainMenuSelect(m_nWaitingItem);
            return true;
        }
        // A command that leads to this very screen needs no redirect: the start below simply goes
        // on.
        if (m_nWaitingNext != m_nScreen)
        {
            GoToScreen(m_nWaitingNext);
            return true;
        }
    }
    switch (m_nScreen)
    {
    case screenid::kStartFree:
        End(kEndFreeGame);
        break;
    case screenid::kStartResearch:
        End(kEndResearch);
        break;
    case screenid::kStartBeginner:
    case screenid::kStartExpert:
        if (!m_Doc.CheckUserCharacter())
        {
            GoToScreen(screenid::kMainMenu);
            return true;
        }
        // The beginner parlour's opponents are its three characters; the
        // expert parlour chose the table's three already.
        if (m_nScreen == screenid::kStartBeginner)
        {
            // The member selection may still hold an earlier table, so seat, assistant, count and
            // names are written anew before the game reads them.
            m_Doc.Members().userPlays = 1;
            m_Doc.Members().assistantOn = 0;
            m_Doc.Members().assistantName.clear();
            m_Doc.Members().count = kBuiltinBeginnerCount;
            for (int i = 0; i < kBuiltinBeginnerCount; ++i)
                m_Doc.Members().names[static_cast<std::size_t>(i)] = GetBuiltinBeginnerName(i);
        }
        End(m_nScreen == screenid::kStartBeginner ? kEndBeginner : kEndExpert);
        break;
    case screenid::kStartNetHost:
    case screenid::kStartNetGuest:
        End(m_nScreen == screenid::kStartNetHost ? kEndNetHost : kEndNetGuest);
        break;
    case screenid::kStartLocalRule:
        // A local-rule game ends as a free game that carries the rule's strings; kStartFree passes
        // the same kind with empty ones.
        End(kEndFreeGame, m_Doc.Session().localRule);
        break;
    case screenid::kStartDemo:
        m_Doc.Session().clicked = 0;
        m_Doc.Session().demoStart = platform::TimeGetTime();
        End(kEndFreeGame, m_Doc.Session().localRule);
        break;
    case screenid::kResume:
    {
        // The loader fills in the mode and phase the saved game belongs to, and End passes them on
        // unchanged. When loading fails, whether the file still exists decides between the main
        // menu and the kind's own screen.
        int mode = 0;
        int phase = 0;
        if (m_Doc.LoadResumeFile(mode, phase, m_Doc.Session().resumeKind))
        {
            End(kEndHandOver, {}, mode, phase);
            break;
        }
        // The player went back from a game that could not start: its file
        // stays, and the main menu opens.
        if (m_Doc.ResumeFileExists(m_Doc.Session().resumeKind))
        {
            GoToScreen(screenid::kMainMenu);
            return true;
        }
        // The file is gone: the kind's ordinary screen opens.
        static constexpr std::array<int, 5> kScreenOfKind = {
            screenid::kStartFree, screenid::kLocalRule, screenid::kStartResearch, screenid::kBeginnerParlour,
            screenid::kExpertParlour};
        // The table is indexed by resume kind, so its order has to follow the kind numbers: kind 3
        // opens the beginner parlour. Clamping keeps a stray value inside the five entries, with
        // -1 read as 0 and 9 as 4.
        GoToScreen(kScreenOfKind[static_cast<std::size_t>(std::clamp(m_Doc.Session().resumeKind, 0, 4))]);
        return true;
    }
    case screenid::kResumeSaved:
    {
        int mode = 0;
        int phase = 0;
        if (m_Doc.LoadSavedGame(mode, phase))
        {
            End(kEndHandOver, {}, mode, phase);
            break;
        }
        // The user was told why; the menu opens.
        GoToScreen(m_Doc.Session().freeMenu ? screenid::kMenuBar : screenid::kMainMenu);
        return true;
    }
    default:
        GoToScreen(screenid::kMainMenu);
        return true;
    }
    m_Doc.UpdateViews();
    return true;
}

bool CScreensMode::RunShownScreen()
{
    // False means the screen is only waiting; true means that its state moved on.
    switch (m_nScreen)
    {
    case screenid::kLogo:
        // Sub-step 0 is the first pass after the fade-in. It restarts the clock, so the fade's
        // half second does not count towards the time on show, and sets a one-shot timer of the
        // same length.
        if (m_nSubStep == 0)
        {
            m_nSubStep = 1;
            m_dwStepStart = platform::TimeGetTime();
            m_Doc.App().AddTimer(kLogoMs, kTimerOneShot);
        }
        if (TakeScreenEvent(screenev::kCommand))
        {
            LeaveForMenu();
            return true;
        }
        if (Elapsed() > kLogoMs || m_nScreenEvent == screenev::kSelect)
        {
            StartFadeOut();
            return true;
        }
        return false;
    case screenid::kLogoVideo:
        // A click stops the video: after the logo it leads on to the opening,
        // after a demonstration to the main menu. A menu command stops it and
        // goes where the command leads.
        if (m_nSubStep == 0 && TakeScreenEvent(screenev::kCommand))
        {
            m_nSubStep = 1;
            StopLogoVideo();
            LeaveForMenu();
            return true;
        }
        if (m_nScreenEvent == screenev::kSelect && m_nSubStep == 0)
        {
            // Sub-step 1 records that a stop was asked for, so further clicks or commands cannot
            // change the target while the film winds down.
            m_nSubStep = 1;
            StopLogoVideo();
            m_nNextScreen = m_Doc.Session().logoSequence ? screenid::kOpening : screenid::kMainMenu;
        }
        // The view's timer looks in on the video while it plays.
        if (IsLogoVideoPlaying())
            return false;
        CloseLogoVideo();
        m_nScreenStep = screenstep::kLeave;
        return true;
    case screenid::kOpening:
        if (m_nSubStep == 0)
        {
            m_nSubStep = 1;
            m_dwStepStart = platform::TimeGetTime();
            m_Doc.App().AddTimer(kOpeningMs, kTimerOneShot);
        }
        // The opening is held while its music plays, even after its time.
        if (TakeScreenEvent(screenev::kCommand))
        {
            LeaveForMenu();
            return true;
        }
        // Running out of time is turned into kBack, which keeps the target set on entry, the
        // demonstration; kSelect replaces it with a menu. A pending event is never overwritten. At
        // 95 seconds with music still playing nothing happens until the music stops.
        if (m_nScreenEvent == screenev::kNone && Elapsed() >= kOpeningMs && !m_Doc.IsMusicPlaying())
            m_nScreenEvent = screenev::kBack;
        if (m_nScreenEvent == screenev::kSelect)
            m_nNextScreen = m_Doc.Session().freeMenu ? screenid::kMenuBar : screenid::kMainMenu;
        if (m_nScreenEvent != screenev::kNone)
        {
            StartFadeOut();
            return true;
        }
        return false;
    case screenid::kMenuBar:
        // There is no time limit here. Neither entering nor showing this screen sets
        // m_nNextScreen, so whoever raises kSelect has to store the target first.
        if (m_nScreenEvent == screenev::kSelect)
        {
            StartFadeOut();
            return true;
        }
        return false;
    case screenid::kLocalRule:
        // A menu command leaves as a cancelled choice does, for its target.
        if (TakeScreenEvent(screenev::kCommand))
        {
            m_Doc.App().SetStartMode(StartSwitches::kNone);
            LeaveForMenu();
            return true;
        }
        if (m_Doc.ChooseLocalRule())
        {
            // The game starts at once: the screen leaves without a fade.
            m_nNextScreen = screenid::kStartLocalRule;
            m_nScreenStep = screenstep::kLeave;
            return true;
        }
        // Cancelled: the start switch is forgotten.
        m_Doc.App().SetStartMode(StartSwitches::kNone);
        m_nNextScreen = m_Doc.Session().freeMenu ? screenid::kMenuBar : screenid::kMainMenu;
        StartFadeOut();
        return true;
    case screenid::kMainMenu:
        // The event is taken and not merely read, so a choice that leaves the menu on show is not
        // carried out again at the next step.
        if (TakeScreenEvent(screenev::kSelect))
        {
            MainMenuSelect(m_nItem);
            return true;
        }
        return false;
    case screenid::kCharaMenu:
    case screenid::kOptionsMenu:
    case screenid::kNetMenu:
        // Any event counts here, kBack and kCommand included. It is left pending so that
        // SubMenuSelect can tell which one came.
        if (m_nScreenEvent != screenev::kNone)
        {
            SubMenuSelect();
            return true;
        }
        return false;
    case screenid::kBeginnerParlour:
        return m_Doc.BeginnerParlour().Step();
    case screenid::kExpertParlour:
        return m_Doc.ExpertParlour().Step();
    default:
        return false;
    }
}

void CScreensMode::LeaveScreen()
{
    // Pictures go for every screen, before the work particular to the one being left. The
    // comparisons with m_nNextScreen below need m_nScreen to be still the old screen, so it is
    // replaced only at the end.
    ReleaseScreenPictures();
    if (m_nNextScreen != m_nScreen)
        m_bCommandPending = false;
    // Whoever leaves the opening screens for anything but the demonstration
    // is a person at the program: the game that follows is theirs.
    if (m_nNextScreen != screenid::kLogo && m_nNextScreen != screenid::kLogoVideo &&
        m_nNextScreen != screenid::kOpening && m_nNextScreen != screenid::kStartDemo)
        m_Doc.Session().attract = 0;
    switch (m_nScreen)
    {
    case screenid::kLogoVideo:
        // The film has to let go of the audio device before the sound output is made again.
        CloseLogoVideo();
        m_Doc.CreateSound();
        break;
    case screenid::kOpening:
        // The menu-bar screen plays the same track, so the music is not stopped on the way there.
        // On the way to the demonstration the mode's Leave phase stops it.
        if (m_nNextScreen == screenid::kMainMenu)
            m_Doc.StopMusic();
        break;
    case screenid::kMainMenu:
        if (m_nNextScreen == screenid::kMenuBar || m_nNextScreen == screenid::kLogoVideo)
            m_Doc.StopMusic();
        break;
    case screenid::kMenuBar:
        m_Doc.StopMusic();
        break;
    case screenid::kCharaMenu:
    case screenid::kOptionsMenu:
        m_Doc.StopMusic();
        break;
    case screenid::kNetMenu:
        if (m_nNextScreen == screenid::kMainMenu)
            m_Doc.StopMusic();
        break;
    case screenid::kLocalRule:
        if (m_nNextScreen != screenid::kStartFree)
            m_Doc.StopMusic();
        break;
    case screenid::kBeginnerParlour:
        m_Doc.BeginnerParlour().Leave();
        break;
    case screenid::kExpertParlour:
        m_Doc.ExpertParlour().Leave();
        break;
    default:
        break;
    }
    m_nScreen = m_nNextScreen;
    m_nScreenStep = screenstep::kEnter;
}

// ---------------------------------------------------------------------------
// Drawing

bool CScreensMode::DrawScreen(CDibSurface* surface)
{
    // A late repaint must not cover the picture of another mode, so drawing is refused once the
    // screens are no longer active.
    if (m_Doc.ActiveMode() != docmode::kScreens)
        return false;
    if (surface == nullptr)
        surface = g_pScreenSurface;
    if (surface == nullptr || !surface->IsValid())
        return false;
    CDibSurface& s = *surface;
    // The surface is cleared to black first, so the enter and leave steps, and screens without a
    // loaded picture such as the logo video, show plain black.
    s.FillRect(0, 0, s.GetWidth(), s.GetHeight(), m_Doc.App().MakeSurfaceColor(0), kOpaque);
    // The range test depends on the step numbers running fade-in, shown, fade-out without a gap.
    // Outside it the screen's pictures are not loaded yet or already released.
    if (m_nScreenStep >= screenstep::kFadeIn && m_nScreenStep <= screenstep::kFadeOut)
    {
        switch (m_nScreen)
        {
        case screenid::kLogo:
        case screenid::kLogoVideo:
        case screenid::kOpening:
        case screenid::kMenuBar:
        case screenid::kLocalRule:
            DrawCentred(s, 0);
            break;
        case screenid::kMainMenu:
            DrawMainMenu(s);
            break;
        case screenid::kCharaMenu:
        case screenid::kNetMenu:
            DrawSubMenu(s);
            break;
        case screenid::kOptionsMenu:
            DrawOptionsMenu(s);
            break;
        case screenid::kBeginnerParlour:
            m_Doc.BeginnerParlour().Draw(s);
            break;
        case screenid::kExpertParlour:
            m_Doc.ExpertParlour().Draw(s);
            break;
        default:
            break;
        }
    }
    // The black overlay comes last so that it dims everything drawn before it. At level 64 its
    // opacity is 10000 - 64 * 10000 / 256 = 7500, three quarters black; at level 0 it hides the
    // screen entirely.
    if ((m_nScreenStep == screenstep::kFadeIn || m_nScreenStep == screenstep::kFadeOut) &&
        m_nFade < kFadeFull)
        s.FillRect(0, 0, s.GetWidth(), s.GetHeight(), m_Doc.App().MakeSurfaceColor(0),
                   kOpaque - static_cast<uint32_t>(m_nFade) * kOpaque / kFadeFull);
    return true;
}

void CScreensMode::DrawCentred(CDibSurface& surface, int index)
{
    const CDibPicture* picture = GetScreenPicture(index);
    if (picture == nullptr)
        return;
    picture->Blt(surface, (surface.GetWidth() - picture->GetWidth()) / 2,
                 (surface.GetHeight() - picture->GetHeight()) / 2, 0, 0, picture->GetWidth(),
                 picture->GetHeight());
}

void CScreensMode::DrawTextBox(CDibSurface& surface, const std::vector<QString>& lines, int x, int y,
                               int spacing)
{
    CSurfacePainter painter(surface);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    p.setFont(m_Doc.TextFont());
    // Lines after the fourth are ignored. An empty line draws nothing but keeps its row: with the
    // default position and spacing, index 2 sits at 336 + 2 * 24 = 384 whatever precedes it.
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
    {
        if (lines[i].isEmpty())
            continue;
        // The box is 8 pixels per byte of the text's CP932 form.
        const int width = static_cast<int>(platform::Cp932Length(lines[i].toStdString())) * 8;
        // In CP932 a half-width character takes one byte and a kanji two, so three kanji and two
        // digits make 8 bytes and a box of 64 pixels. TextDontClip lets a wider font run past the
        // box instead of being cut.
        const QRect box(x, y + static_cast<int>(i) * spacing, width, 16);
        // The black copy, one pixel right and down, is drawn first so that the white text lies
        // over it as its shadow.
        p.setPen(Qt::black);
        p.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, lines[i]);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, lines[i]);
    }
}
