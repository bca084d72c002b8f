#pragma once

#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPalette.h"
#include "picture/DibSurface.h"
#include "widgets/WidgetHost.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAppSettings;
class CAppWidgetHost;
class CHelpWindow;
class CMainFrame;
class CTvAppState;
class CTvDoc;
class CTvView;

// The application object: process-wide services of the program. Here: the
// software timers of the menu screens, the graphics module with the palette,
// colour functions, digit fonts and button graphic made from it, the
// program's cursors and the help files.
class CTvApp : public QApplication
{
public:
    // One software timer. An entry whose start, interval and target are all
    // empty is free.
    struct SoftTimerEntry
    {
        uint32_t start = 0;    // clock ms when it was (re)started
        uint32_t interval = 0; // ms
        QPointer<QObject> target;
        int mode = 0; // kTimerPeriodic or kTimerOneShot
    };
    static constexpr int kTimerPeriodic = 0;
    static constexpr int kTimerOneShot = 1;
    // Period of the view's window timer that drives the software timers.
    static constexpr int kViewTimerMs = 100;

    // Alignment and colour row of DrawNumber.
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignCentre = 1;
    static constexpr int kAlignRight = 2;
    static constexpr int kRowBySign = 0;
    static constexpr int kRowFirst = 1;
    static constexpr int kRowSecond = 2;
    static constexpr int kDigitFontCount = 3;

    // The program's cursor table: 14 cursors in this order of ids; entry 2 is
    // the busy cursor, which the help pick shows.
    static constexpr int kCursorCount = 14;
    static constexpr std::array<int, kCursorCount> kCursorIds = {906, 905, 912, 904, 907, 908, 909,
                                                                 910, 911, 907, 908, 909, 910, 911};
    static constexpr int kBusyCursorEntry = 2;

    // Message string ids of the start-up failures.
    static constexpr int kMsgModuleMissing = 4388;
    static constexpr int kMsgModuleForeign = 4389;

    CTvApp(int& argc, char** argv);
    ~CTvApp() override;

    // --- Software timers -------------------------------------------------------

    // Starts the view's 100 ms window timer; the view passes every timer
    // event it receives to OnTimer. true when it started.
    bool StartTimer(QObject* view);
    void StopTimer();
    // Adds a timer of interval ms for target (may be null: the entry then
    // only expires); answers its index.
    int AddTimer(uint32_t interval, QObject* target, int mode);
    // Runs the timers that are due: each sends its target a timer event (id
    // 0); a periodic one restarts, a one-shot one is freed.
    void OnTimer();
    const std::vector<SoftTimerEntry>& GetTimers() const { return m_timers; }

    // --- Graphics module and palette -------------------------------------------

    // Opens the graphics module beside the program and checks its identity;
    // on failure shows message 4388 (missing) or 4389 (foreign) and answers false.
    bool LoadGraphicsModule();
    // The same for a module at a given absolute path (tests, tools).
    bool LoadGraphicsModule(const std::string& path);
    void FreeGraphicsModule();
    const CGraphicsModule* GetGraphicsModule() const { return m_module.get(); }

    // Builds the application palette from picture 129 and finds its green
    // key. false when the picture does not load.
    bool CreateAppPalette();
    const CDibPalette* GetAppPalette() const { return m_palette.get(); }
    int GetGreenKeyIndex() const { return m_greenKey; }

    // The back buffer the colour functions express colours for (owned by the view).
    void SetBackBuffer(const CDibSurface* surface) { m_backBuffer = surface; }
    const CDibSurface* GetBackBuffer() const { return m_backBuffer; }

    // A colour reference in the back buffer's form: a palette index at 8 bits,
    // the colour with the low 3 bits of each channel cleared at 16, itself at
    // 32, 0 without a back buffer or at other depths.
    uint32_t MakeSurfaceColor(uint32_t colour) const;
    // The colour key of a surface's pictures.
    uint32_t GetTransparentColor(const CDibSurface& surface) const;

    // --- Digit fonts and the button graphic -------------------------------------

    bool CreateDigitFonts();
    void FreeDigitFonts();
    // 16-bit pictures 230, 149 and 142; null before CreateDigitFonts.
    CDibSurface* GetDigitFont(int font) const;
    // Draws value into rect of dst with digit font 0-2, aligned left, centred
    // or right, in the first or second colour row (by sign: the second for
    // negative values).
    void DrawNumber(CDibSurface& dst, const QRect& rect, long value, int font, int align, int colorRow) const;

    bool CreateButtonGraphic();
    void FreeButtonGraphic();
    // Picture 142: check-box, radio and slider glyphs; null when it did not load.
    CDibSurface* GetButtonGraphic() const { return m_buttonGraphic.get(); }

    // --- Cursors -------------------------------------------------------------------

    bool LoadCursors();
    const QCursor* GetCursor(int entry) const;
    void SetBusyCursor();
    void RestoreArrowCursor();
    bool IsBusyCursor() const { return m_busy != 0; }
    void DeleteGdiObjects();

    // --- Help --------------------------------------------------------------------

    // The dynamic property that gives a window its help context id
    // (0x20000 + dialog template id, 0x10000 + command id); a window
    // without one takes its parent's, the main window's help at the top.
    static constexpr const char* kHelpIdProperty = ::kHelpIdProperty;
    // The help context id of a widget: its dialog's topic or the id its
    // window carries, else the main window's.
    static uint32_t HelpIdOf(const QWidget* widget);
    // F1 in a window: a dialog's own page (by its help button where it has
    // one), the program's help elsewhere.
    void OnDialogHelp(QWidget* window);

    // Opens help for a context id with a help command: the id picks the help
    // folder (t6gloss, t6yaku, t6begin, tilvar6 in the help folder); a
    // context-help pop-up opens by the pointer, the finder the folder's index;
    // quit closes the help windows; a missing page shows the index.
    void WinHelp(uint32_t id, uint32_t command);
    // F1: the pending help prompt, else the main window's help.
    void OnHelp();
    // Shift+F1: help-pick mode; the next click opens that window's help.
    void OnContextHelp();
    // The help index.
    void OnHelpFinder();
    // Lets F1 and Shift+F1 reach the help commands from every window.
    void InstallHelpKeys();
    // Refusals of F1 and Shift+F1 (the document refuses them in some states).
    void SetHelpFilters(std::function<bool()> filterHelp, std::function<bool()> filterContextHelp)
    {
        m_filterHelp = std::move(filterHelp);
        m_filterContextHelp = std::move(filterContextHelp);
    }
    void SetHelpPromptContext(uint32_t id) { m_helpPrompt = id; }
    // The folder holding the help folders; by default the data folder's help/.
    void SetHelpDir(const QString& dir) { m_helpDir = dir; }
    QString GetHelpDir() const;
    // The help file of the last request ("<help folder>/TILVAR6.HLP" and so on).
    const QString& GetHelpFilePath() const { return m_helpFilePath; }
    CHelpWindow* GetHelpWindow() const;
    CHelpWindow* GetHelpPopup() const;

    // --- Context menus -------------------------------------------------------------

    // The pop-ups of context menu 102, by index.
    static constexpr int kContextChar1 = 0; // Char1-Char4: 0-3
    static constexpr int kContextAssist = 4;
    static constexpr int kContextTitle = 5;
    static constexpr int kContextGame = 6;
    static constexpr int kContextMenuId = 102;
    // Pops up sub-menu index of menu 102 at (x, y), in the window's client
    // coordinates (screen coordinates without a window); the chosen command
    // goes to the main window as a menu command. Answers that command, 0
    // when none was chosen, -1 for an index the menu lacks.
    int TrackContextMenu(int index, int x, int y, QWidget* window);
    int ShowTitleContextMenu(int x, int y, QWidget* window)
    {
        return TrackContextMenu(kContextTitle, x, y, window);
    }

    // --- Messages ------------------------------------------------------------------

    // Where error messages go: a message box unless a handler is set (tests).
    using MessageHandler = std::function<void(int stringId, const QString& text)>;
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }
    void ShowError(int stringId, const QString& text);

    // The folder of the program, with a trailing "/".
    static QString GetAppDir();

    // --- Start-up, settings and exit (TvAppStartup.cpp) -------------------------

    // Checks the folders, the start switches and the single instance, loads
    // the settings and the graphics module, makes the window and the document
    // and starts the idle loop; false ends the program.
    bool InitInstance();
    // Saves the settings (only when they were read), releases the
    // single-instance lock and the graphics module; answers the exit code.
    int ExitInstance(int code);
    // Stops the idle loop for good, input no longer waking it: for a driver
    // that runs the document's idle steps itself on a clock of its own (the
    // screenshot tool), which the loop's real timer would otherwise step in
    // between, as often as the machine's speed lets it, whenever the driver
    // runs events.
    void StopIdleLoop();
    CAppSettings& GetSettings();
    // The start switch (StartSwitches) and the MANUAL flag.
    int GetStartMode() const;
    void SetStartMode(int mode);
    int GetManualFlag() const;
    CTvDoc* GetDoc() const;
    CMainFrame* GetFrame() const;
    // The program's generator: 0..32767.
    int Random();
    int GetUserCharaCount() const;
    bool GetUserCharaName(int index, std::string& name) const;
    std::string GetCurrentUser() const;
    void SetCurrentUser(const std::string& name);
    std::string GetPlayerUserName() const;

private:
    // Copies the built-in content the user's data folder lacks.
    // Empty when the content is in place; else what failed.
    std::string InstallBuiltinContent();
    // Suspends a running game and writes the settings before an ending
    // signal (SIGTERM, SIGHUP, SIGINT) ends the program.
    void KeepGameAndSettingsAtEndSignals();
    void ShowHelp(const QString& folder, uint32_t id, uint32_t command);

    std::unique_ptr<CAppWidgetHost> m_widgetHost;
    std::unique_ptr<CTvAppState> m_pState;
    std::vector<SoftTimerEntry> m_timers;
    QPointer<QObject> m_timerView;
    int m_nTimerId = 0;

    std::unique_ptr<CGraphicsModule> m_module;
    std::unique_ptr<CDibPalette> m_palette;
    int m_greenKey = 0;
    const CDibSurface* m_backBuffer = nullptr;

    std::array<std::unique_ptr<CDibSurface>, kDigitFontCount> m_digitFonts;
    std::unique_ptr<CDibSurface> m_buttonGraphic;

    std::array<std::unique_ptr<QCursor>, kCursorCount> m_cursors;
    int m_busy = 0;
    bool m_overrideSet = false;

    MessageHandler m_messageHandler;

    QString m_helpDir;
    QString m_helpFilePath;
    uint32_t m_helpPrompt = 0;
    QPointer<CHelpWindow> m_helpWindow;
    QPointer<CHelpWindow> m_helpPopup;
    QObject* m_helpFilter = nullptr;
    std::function<bool()> m_filterHelp;
    std::function<bool()> m_filterContextHelp;
};

// The one application object; null before it exists.
CTvApp* GetTvApp();
// The document, the main window and its view; null before they exist.
CTvDoc* GetTvDoc();
CMainFrame* GetMainFrame();
CTvView* GetTvView();
// The graphics module and the application palette; null before they exist.
const CGraphicsModule* GetGraphicsModule();
const CDibPalette* GetAppPalette();
