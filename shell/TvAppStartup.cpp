#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "characters/VoiceFiles.h"
#include "picture/DibPicture.h"
#include "platform/IniSettingsStore.h"
#include "platform/Random.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"
#include "records/ContentInstaller.h"
#include "records/DataFolders.h"
#include "screen/MainFrame.h"
#include "screen/TvView.h"
#include "shell/QtMciBackend.h"
#include "shell/SettingsKeeper.h"
#include "shell/TvApp.h"
#include "shell/TvAppState.h"
#include "shell/TvDoc.h"
#include "sound/SoundMgr.h"
#include "widgets/ControlId.h"
#include "widgets/SoundDlg.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QSysInfo>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <unistd.h>

#include "resources/TvResources.h"

namespace
{
constexpr int kStrNoMemory = 4709;
constexpr int kStrAlreadyRunning = 4826;

QWidget* MainWindowOf(const CTvAppState& state) { return state.m_pFrame.get(); }

// The pipe through which an ending signal reaches the event loop: a signal
// handler may do no more than write a byte.
int g_endSignalPipe[2] = {-1, -1};
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
// What each signal did before the program caught it; it does so again when
// the application goes. A signal ignored at the start (nohup's SIGHUP, the
// SIGINT of a program a non-interactive shell put in the background) stays
// ignored and is never caught.
struct sigaction g_endSignalBefore[std::size(kEndSignals)];
bool g_endSignalCaught[std::size(kEndSignals)];

extern "C" void PassEndSignal(int signal)
{
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_endSignalPipe[1], &byte, 1);
}

QString SettingsFileText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Where the program shows: a program on another machine or display is not
// raised, since the player would not see it come forward.
QString DisplayName()
{
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    return QSysInfo::machineHostName() + QLatin1Char('/') + QGuiApplication::platformName() +
           QLatin1Char(':') + QString::fromLocal8Bit(wayland.isEmpty() ? qgetenv("DISPLAY") : wayland);
}
} // namespace

QString AlreadyRunningText(const QString& folder)
{
    QString text = tvres::LoadString(kStrAlreadyRunning);
    // The lines are broken where the sentences pause (see UnsureLockText).
    if (!folder.isEmpty())
        text += QString::fromUtf8("\n\nほかの画面か端末で動いている Tilvar が、\n"
                                  "次のフォルダーを使っています：\n"
                                  "［ %1 ］\n\n"
                                  "同じフォルダーで二つ同時には動かせません。\n"
                                  "先に起動した方を終了してください。")
                    .arg(QDir::toNativeSeparators(folder));
    return text;
}

QString SettingsOpenNote(const platform::CIniSettingsStore& store)
{
    using Fault = platform::CIniSettingsStore::OpenFault;
    QString cause;
    switch (store.GetOpenFault())
    {
    case Fault::None:
        return {};
    case Fault::Folder:
        cause = QString::fromUtf8("同じ名前のフォルダーがあります");
        break;
    case Fault::NotRegular:
        cause = QString::fromUtf8("通常のファイルではありません");
        break;
    case Fault::TooLarge:
        cause = QString::fromUtf8("設定ファイルとしては大きすぎます");
        break;
    case Fault::Unreadable:
        cause = QString::fromStdString(DescribeFileError(store.GetOpenErrorNumber()));
        break;
    case Fault::Damaged:
        cause = QString::fromUtf8("内容が壊れています");
        break;
    }
    // The paths stand on lines of their own, as in the other notes.
    QString text = QString::fromUtf8("次の設定ファイルを正しく読み込めませんでした：\n［ %1 ］\n%2。\n")
                       .arg(SettingsFileText(store.GetFile()), cause);
    text += store.GetOpenFault() == Fault::Damaged
                ? QString::fromUtf8("読み取れた設定のほかは初期設定に戻ります。")
                : QString::fromUtf8("設定は初期設定に戻ります。");
    if (!store.GetAsidePath().empty())
        text += QString::fromUtf8("\n元のファイルは次の名前で残しました：\n［ %1 ］")
                    .arg(SettingsFileText(store.GetAsidePath()));
    else if (store.IsUnreadFileInPlace())
        text += QString::fromUtf8("\n元のファイルは上書きせずに残します。\n"
                                  "フォルダーに書き込めるようになりしだい、\n"
                                  "次の名前に移してから設定を保存します：\n［ %1 ］")
                    .arg(SettingsFileText(platform::BadCopyPath(store.GetFile(), 0)));
    else
        text += QString::fromUtf8("\n元のファイルを移せないため、設定は保存できません。");
    return text;
}

QString SettingsFlushNote(const platform::CIniSettingsStore& store, bool retrying)
{
    // The path stands on a line of its own, so that a long one does not
    // break the sentence in the middle of a word.
    QString text = QString::fromUtf8("設定を次のファイルに保存できませんでした：\n［ %1 ］\n%2。")
                       .arg(SettingsFileText(store.GetFile()),
                            QString::fromStdString(DescribeFileError(store.GetFlushErrorNumber())));
    if (retrying)
        text += QString::fromUtf8("\n保存できるようになりしだい、自動で保存し直します。");
    return text;
}

QString SettingsSavedNote(const platform::CIniSettingsStore& store, bool keptUnread)
{
    QString text = QString::fromUtf8("設定を次のファイルに保存しました：\n［ %1 ］")
                       .arg(SettingsFileText(store.GetFile()));
    if (keptUnread)
        text += QString::fromUtf8("\n読み込めなかった元の設定ファイルは、\n次の名前で残しました：\n［ %1 ］")
                    .arg(SettingsFileText(store.GetAsidePath()));
    return text;
}

uint32_t StartupSeed(int month, int day, int hour, int minute, int second)
{
    // The day and month factors are those of the program's first editions,
    // not calendar seconds; they are kept so that a date seeds as it did.
    return static_cast<uint32_t>(second) + static_cast<uint32_t>(minute) * 60u +
           static_cast<uint32_t>(hour) * 3600u + static_cast<uint32_t>(day) * 216000u +
           static_cast<uint32_t>(month) * 6480000u;
}

// ---------------------------------------------------------------------------
// The application's state

CTvAppState::CTvAppState(CTvApp& app) : m_App(app) {}

void CTvAppState::WriteSettingsNow()
{
    if (m_pKeeper)
        m_pKeeper->WriteNow();
}

void CTvAppState::StartSettingsKeeper()
{
    const auto* ini = dynamic_cast<const platform::CIniSettingsStore*>(m_pStore.get());
    m_bUnreadSettingsInPlace = ini && ini->IsUnreadFileInPlace();
    m_pKeeper = std::make_unique<CSettingsKeeper>(m_Settings, *m_pStore);
    m_pKeeper->SetFailureHandler([this] { ShowSettingsFailure(); });
    m_pKeeper->SetWrittenHandler([this](bool afterFailure) { SettingsWritten(afterFailure); });
}

void CTvAppState::SettingsWritten(bool afterFailure)
{
    const auto* ini = dynamic_cast<const platform::CIniSettingsStore*>(m_pStore.get());
    // The file may also have gone meanwhile (removed by the player): then
    // there is nothing to name.
    const bool movedOn = ini && m_bUnreadSettingsInPlace && !ini->IsUnreadFileInPlace();
    const bool keptUnread = movedOn && !ini->GetAsidePath().empty();
    if (movedOn)
        m_bUnreadSettingsInPlace = false;
    // The note of the failure, where it still shows, says so in its place;
    // where the unread file went is told even when that note was closed.
    if (keptUnread || (afterFailure && m_pSettingsNote))
        ShowSettingsNote(QMessageBox::Information, ini ? SettingsSavedNote(*ini, keptUnread)
                                                       : QString::fromUtf8("設定を保存しました。"));
}

void CTvAppState::ShowSettingsFailure()
{
    const auto* ini = dynamic_cast<const platform::CIniSettingsStore*>(m_pStore.get());
    ShowSettingsNote(QMessageBox::Warning,
                     ini ? SettingsFlushNote(*ini, true) : QString::fromUtf8("設定を保存できませんでした。"));
}

void CTvAppState::ShowSettingsNote(QMessageBox::Icon icon, const QString& text)
{
    if (m_pSettingsNote)
    {
        m_pSettingsNote->setIcon(icon);
        m_pSettingsNote->setText(text);
        return;
    }
    // Said without stopping the game: the settings are written as soon as
    // they can be, and the player need not answer before playing on.
    auto* box = new QMessageBox(icon, tvres::LoadString(tvres::kIdAppTitle), text, QMessageBox::Ok,
                                MainWindowOf(*this));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    m_pSettingsNote = box;
}

CTvAppState::~CTvAppState()
{
    delete m_pSettingsNote.data();
    SetCharMessages(nullptr);
    m_pIdle.reset();
    m_pDoc.reset();
    m_pFrame.reset();
}

const platform::CResourceModule* CTvAppState::GetGraphicsModule() { return m_App.GetGraphicsModule(); }

const QCursor* CTvAppState::GetProgramCursor(int entry) { return m_App.GetCursor(entry); }
bool CTvAppState::CreateAppPalette() { return m_App.CreateAppPalette(); }
bool CTvAppState::CreateDigitFonts() { return m_App.CreateDigitFonts(); }
void CTvAppState::FreeDigitFonts() { m_App.FreeDigitFonts(); }
bool CTvAppState::LoadCursors() { return m_App.LoadCursors(); }
void CTvAppState::DeleteGdiObjects() { m_App.DeleteGdiObjects(); }
bool CTvAppState::CreateButtonGraphic() { return m_App.CreateButtonGraphic(); }
void CTvAppState::FreeButtonGraphic() { m_App.FreeButtonGraphic(); }
void CTvAppState::RestoreArrowCursor() { m_App.RestoreArrowCursor(); }

int CTvAppState::AddTimer(uint32_t intervalMs, int mode) { return m_App.AddTimer(intervalMs, nullptr, mode); }

bool CTvAppState::StartTimer() { return m_pFrame && m_App.StartTimer(m_pFrame->GetView()); }

void CTvAppState::StopTimer() { m_App.StopTimer(); }

uint32_t CTvAppState::MakeSurfaceColor(uint32_t colour) { return m_App.MakeSurfaceColor(colour); }

uint32_t CTvAppState::GetTransparentColor(const CDibSurface& surface)
{
    return m_App.GetTransparentColor(surface);
}

void CTvAppState::WinHelp(uint32_t contextId, unsigned command) { m_App.WinHelp(contextId, command); }

void CTvAppState::TrackContextMenu(int index, int x, int y, QWidget* window)
{
    m_App.TrackContextMenu(index, x, y, window);
}

void CTvAppState::SetBusyCursor() { m_App.SetBusyCursor(); }

int CTvAppState::Random() { return platform::NextRandom(); }

bool CTvAppState::IsShiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

std::unique_ptr<sound::IMciBackend> CTvAppState::CreateMediaDevice(QWidget* window)
{
    return std::make_unique<CQtMciBackend>(window);
}

int CTvAppState::MessageBox(int, const QString& text, DocBox kind)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind)
    {
    case DocBox::Ok:
        break;
    case DocBox::OkError:
        icon = QMessageBox::Critical;
        break;
    case DocBox::YesNo:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case DocBox::YesNoError:
        icon = QMessageBox::Critical;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case DocBox::RetryCancel:
        icon = QMessageBox::Critical;
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, tvres::LoadString(tvres::kIdAppTitle), text, buttons, MainWindowOf(*this));
    switch (box.exec())
    {
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    case QMessageBox::Retry:
        return kAnswerRetry;
    case QMessageBox::Cancel:
        return kAnswerCancel;
    default:
        return kAnswerOk;
    }
}

std::filesystem::path CTvAppState::GetSystemDir() const { return GetDataFolders().GetSystemDir(); }
std::filesystem::path CTvAppState::GetDiscSystemDir() const { return GetDataFolders().GetDiscSystemDir(); }
std::filesystem::path CTvAppState::GetVoiceDir() const { return GetDataFolders().GetVoiceDir(); }
std::filesystem::path CTvAppState::GetMidiDir() const { return GetDataFolders().GetMidiDir(); }

bool CTvAppState::IsDataDiscFolder(const std::filesystem::path& folder) const
{
    const std::string disc = GetDataFolders().GetDiscDir();
    return !disc.empty() && folder.string().rfind(disc, 0) == 0;
}

int CTvAppState::GetSoundSetting(sound::SoundSetting setting) const
{
    const SystemOptions& o = m_Settings.GetSystemOptions();
    switch (setting)
    {
    case sound::SoundSetting::SE:
        return o.SE;
    case sound::SoundSetting::SEEffect:
        return o.SEEffect;
    case sound::SoundSetting::SEGuide:
        return o.SEGuide;
    case sound::SoundSetting::SEVoice:
        return o.SEVoice;
    case sound::SoundSetting::SECheckCD:
        return o.SECheckCD;
    case sound::SoundSetting::BGM:
        return o.BGM;
    case sound::SoundSetting::BGMNo:
        return o.BGMNo;
    }
    return 0;
}

void CTvAppState::SetSoundSetting(sound::SoundSetting setting, int value)
{
    SystemOptions o = m_Settings.GetSystemOptions();
    switch (setting)
    {
    case sound::SoundSetting::SE:
        o.SE = value;
        break;
    case sound::SoundSetting::SEEffect:
        o.SEEffect = value;
        break;
    case sound::SoundSetting::SEGuide:
        o.SEGuide = value;
        break;
    case sound::SoundSetting::SEVoice:
        o.SEVoice = value;
        break;
    case sound::SoundSetting::SECheckCD:
        o.SECheckCD = value;
        break;
    case sound::SoundSetting::BGM:
        o.BGM = value;
        break;
    case sound::SoundSetting::BGMNo:
        o.BGMNo = value;
        break;
    }
    m_Settings.SetSystemOptions(o);
}

std::string CTvAppState::MakeVoiceFileName(const std::string& voiceName, int kind, int variant) const
{
    std::string name;
    ::MakeVoiceFileName(name, voiceName, kind, variant);
    return name;
}

bool CTvAppState::RunSoundDialog(sound::SoundSwitches& switches)
{
    CSoundDlg dlg(MainWindowOf(*this));
    dlg.m_nSound = switches.sound ? 1 : 0;
    dlg.m_bVoice = switches.voices;
    dlg.m_bEffect = switches.effects;
    dlg.m_bGuide = switches.guide;
    if (dlg.DoModal() != IDOK)
        return false;
    switches.sound = dlg.m_nSound == 1 ? 1 : 0;
    switches.voices = dlg.m_bVoice;
    switches.effects = dlg.m_bEffect;
    switches.guide = dlg.m_bGuide;
    return true;
}

void CTvAppState::ShowError(const std::string& text)
{
    MessageBox(0, QString::fromStdString(text), DocBox::OkError);
}

void CTvAppState::ShowMessage(int id, const std::string& text, Icon icon)
{
    MessageBox(id, QString::fromStdString(text), icon == Icon::Exclamation ? DocBox::OkError : DocBox::Ok);
}

bool CTvAppState::AskYesNo(int id, const std::string& text)
{
    return MessageBox(id, QString::fromStdString(text), DocBox::YesNo) == kAnswerYes;
}

// ---------------------------------------------------------------------------
// Start-up and exit

std::string CTvApp::InstallBuiltinContent()
{
    // The built-in characters, faces, voices, effects and music are copied
    // from the read-only data folder into the user's folders (only what he
    // lacks). A failed copy is tried again at the next start; the program
    // still runs on what is there and on the data folder's fallbacks.
    const std::string disc = GetDataFolders().FindDataDisc();
    if (disc.empty())
        return {};
    const CContentInstaller::Result result = CContentInstaller::Install(disc, GetDataFolders().GetWorkDir());
    if (!result.ok)
        qWarning("tilvar: built-in content not installed: %s", result.error.c_str());
    return result.ok ? std::string() : result.error;
}

bool CTvApp::InitInstance()
{
    m_pState = std::make_unique<CTvAppState>(*this);
    CTvAppState& s = *m_pState;
    SetCharMessages(&s);
    if (!GetDataFolders().CheckFolders())
    {
        s.MessageBox(kStrNoMemory, tvres::LoadString(kStrNoMemory), DocBox::OkError);
        return false;
    }
    QStringList args = arguments();
    if (!args.isEmpty())
        args.removeFirst();
    s.m_strCommandLine = args.join(QLatin1Char(' ')).toStdString();
    s.m_Switches = ParseSwitches(s.m_strCommandLine);

    // One program per data folder and settings folder, whichever session or
    // terminal it was started from. The settings folder of a first start is
    // made now, so that it is held from the start.
    const std::filesystem::path settingsFolder = platform::UserSettingsFile().parent_path();
    std::error_code folderError;
    std::filesystem::create_directories(settingsFolder, folderError);
    const QStringList folders = {QDir::cleanPath(QString::fromStdString(GetDataFolders().GetWorkDir())),
                                 QDir::cleanPath(QString::fromStdString(settingsFolder.string()))};
    switch (s.m_Instance.Acquire(folders, {}, DisplayName()))
    {
    case CSingleInstance::Result::Raised:
        return false;
    case CSingleInstance::Result::NoAnswer:
        s.MessageBox(kStrAlreadyRunning, AlreadyRunningText(s.m_Instance.BusyFolder()), DocBox::Ok);
        return false;
    case CSingleInstance::Result::Unsure:
        s.MessageBox(0, UnsureLockText(s.m_Instance.BusyFolder(), s.m_Instance.LockFault()), DocBox::OkError);
        return false;
    case CSingleInstance::Result::First:
        break;
    }
    // Only one copy of the program runs now: a temporary file of a save is
    // a leftover of a program that was killed while saving.
    RemoveStaleSaveTemporaries(IsCharaFileName, platform::UserSettingsFile().parent_path().string(),
                               CPdatDoc::IsWholeImageOf);
    const std::string installError = InstallBuiltinContent();
    if (!installError.empty())
        s.MessageBox(
            0,
            QString::fromUtf8("キャラクターや音声などの付属データを、データフォルダーにコピーできませんでした"
                              "。\n%1\n足りないデータは次回の起動時にもう一度コピーします。")
                .arg(QString::fromStdString(installError)),
            DocBox::Ok);

    auto store = std::make_unique<platform::CIniSettingsStore>(platform::UserSettingsFile(), true);
    const QString settingsNote = SettingsOpenNote(*store);
    s.m_pStore = std::move(store);
    // Said before anything writes the settings, so that the note of a write
    // that fails (a read-only folder) comes after it, over the main window,
    // instead of over this one while it waits for its answer.
    if (!settingsNote.isEmpty())
        s.MessageBox(0, settingsNote, DocBox::Ok);
    // From now on a changed setting reaches the file soon, not only at the
    // end: the defaults a first start writes among them.
    s.StartSettingsKeeper();
    SettingsEnvironment env;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        env.ScreenWidth = screen->size().width();
    s.m_Settings.Load(*s.m_pStore, env);
    KeepGameAndSettingsAtEndSignals();

    if (!LoadGraphicsModule())
        return false;

    setApplicationDisplayName(tvres::LoadString(tvres::kIdAppTitle));
    // The installed desktop entry and icon: the desktop shows the window under
    // the game's menu entry, with its icon.
    setDesktopFileName(QStringLiteral("tilvar"));
    if (QIcon::hasThemeIcon(QStringLiteral("tilvar")))
        setWindowIcon(QIcon::fromTheme(QStringLiteral("tilvar")));
    s.m_pFrame = std::make_unique<CMainFrame>();
    s.m_pDoc = std::make_unique<CTvDoc>(s);
    s.m_pDoc->SetFrame(s.m_pFrame.get());
    SetBackBuffer(g_pScreenSurface);
    s.m_pIdle = std::make_unique<CIdleLoop>([&s] { return s.m_pDoc->OnIdleStep(); });
    s.m_pDoc->Input().SetWakeHandler([&s] { s.m_pIdle->Wake(); });
    s.m_pDoc->Input().SetTimerHandler([this](int) { OnTimer(); });
    QObject::connect(&s.m_Instance, &CSingleInstance::RaiseRequested, s.m_pFrame.get(),
                     [&s]
                     {
                         s.m_pFrame->showNormal();
                         s.m_pFrame->raise();
                         s.m_pFrame->activateWindow();
                     });
    // The desktop session ends (a logout): a running game is kept and the
    // session goes on ending, unless the player, asked, chose to stay. The
    // settings are written as at an ending signal, in case the session ends
    // the program before its window closes.
    QObject::connect(this, &QGuiApplication::commitDataRequest, s.m_pFrame.get(),
                     [&s](QSessionManager& manager)
                     {
                         if (!s.m_pDoc)
                             return;
                         const bool mayAsk = manager.allowsInteraction();
                         const bool ends = s.m_pDoc->OnSessionEnd(mayAsk);
                         if (mayAsk)
                             manager.release();
                         if (!ends)
                         {
                             manager.cancel();
                             return;
                         }
                         if (s.m_pKeeper)
                             s.m_pKeeper->WriteNow();
                     });
    SetHelpFilters(
        [&s] { return s.m_pDoc && s.m_pDoc->HandleHelpKey(); },
        [&s] { return s.m_pDoc && !QApplication::activeModalWidget() && s.m_pDoc->HandleContextHelp(); });
    InstallHelpKeys();
    setQuitOnLastWindowClosed(true);
    s.m_pDoc->OnNewDocument();
    s.m_pFrame->show();

    const QDateTime now = QDateTime::currentDateTime();
    platform::SeedRandom(StartupSeed(now.date().month(), now.date().day(), now.time().hour(),
                                     now.time().minute(), now.time().second()));
    s.m_pIdle->Wake();
    return true;
}

// The settings are written soon after they change and when the program
// ends. A terminal closed under it, Ctrl+C there, the desktop session ending
// or a kill ends it at once instead: a running game is suspended and the
// settings are written first, the last moment's changes among them, and then
// the signal ends the program as it would have.
void CTvApp::KeepGameAndSettingsAtEndSignals()
{
    if (g_endSignalPipe[0] >= 0 || ::pipe2(g_endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_endSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [this]
            {
                unsigned char signal = 0;
                if (::read(g_endSignalPipe[0], &signal, 1) != 1)
                    return;
                // A game that runs is kept as 中断終了 keeps it, so that the
                // next start continues it; a second signal finds it kept.
                if (m_pState && m_pState->m_pDoc)
                    m_pState->m_pDoc->SuspendAtEndSignal();
                if (m_pState && m_pState->m_pStore && m_pState->m_Settings.IsLoaded())
                {
                    m_pState->m_pKeeper.reset();
                    m_pState->m_Settings.Save(*m_pState->m_pStore);
                    // Writes the file and removes the store's working copy.
                    m_pState->m_pStore.reset();
                }
                // The signal then does what it did before it was caught:
                // it ends the program.
                for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
                    if (kEndSignals[i] == signal && g_endSignalCaught[i])
                        ::sigaction(signal, &g_endSignalBefore[i], nullptr);
                std::raise(signal);
            });
    // The signals do what they did before when the application goes.
    connect(notifier, &QObject::destroyed,
            []
            {
                for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
                    if (g_endSignalCaught[i])
                    {
                        ::sigaction(kEndSignals[i], &g_endSignalBefore[i], nullptr);
                        g_endSignalCaught[i] = false;
                    }
                for (int& fd : g_endSignalPipe)
                {
                    ::close(fd);
                    fd = -1;
                }
            });
    struct sigaction action
    {
    };
    action.sa_handler = PassEndSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
    {
        struct sigaction before
        {
        };
        if (::sigaction(kEndSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        g_endSignalBefore[i] = before;
        g_endSignalCaught[i] = ::sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
}

int CTvApp::ExitInstance(int code)
{
    if (!m_pState)
        return code;
    CTvAppState& s = *m_pState;
    s.m_pKeeper.reset();
    if (s.m_pStore && s.m_Settings.IsLoaded())
    {
        s.m_Settings.Save(*s.m_pStore);
        if (!s.m_pStore->Flush())
        {
            const auto* ini = dynamic_cast<const platform::CIniSettingsStore*>(s.m_pStore.get());
            s.MessageBox(
                0, ini ? SettingsFlushNote(*ini, false) : QString::fromUtf8("設定を保存できませんでした。"),
                DocBox::OkError);
        }
    }
    s.m_Instance.Release();
    m_pState.reset();
    FreeGraphicsModule();
    return code;
}

void CTvApp::StopIdleLoop()
{
    if (!m_pState || !m_pState->m_pIdle)
        return;
    m_pState->m_pDoc->Input().SetWakeHandler({});
    m_pState->m_pIdle->Stop();
}

CAppSettings& CTvApp::GetSettings() { return m_pState->m_Settings; }
int CTvApp::GetStartMode() const { return m_pState->m_Switches.StartMode; }
void CTvApp::SetStartMode(int mode) { m_pState->m_Switches.StartMode = mode; }
int CTvApp::GetManualFlag() const { return m_pState->m_Switches.Manual; }
CTvDoc* CTvApp::GetDoc() const { return m_pState ? m_pState->m_pDoc.get() : nullptr; }
CMainFrame* CTvApp::GetFrame() const { return m_pState ? m_pState->m_pFrame.get() : nullptr; }
int CTvApp::Random() { return platform::NextRandom(); }

int CTvApp::GetUserCharaCount() const { return GetCharCatalog().GetUserCount(); }

bool CTvApp::GetUserCharaName(int index, std::string& name) const
{
    name.clear();
    return GetCharCatalog().GetUserName(name, index);
}

std::string CTvApp::GetCurrentUser() const { return m_pState->m_Settings.GetCurrentUser(); }
void CTvApp::SetCurrentUser(const std::string& name) { m_pState->m_Settings.SetCurrentUser(name); }
std::string CTvApp::GetPlayerUserName() const { return GetCurrentUser(); }

CTvDoc* GetTvDoc() { return GetTvApp() ? GetTvApp()->GetDoc() : nullptr; }
CMainFrame* GetMainFrame() { return GetTvApp() ? GetTvApp()->GetFrame() : nullptr; }

CTvView* GetTvView()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetView() : nullptr;
}
