#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameEngine;
class CMainFrame;
class QImage;
class QTimer;
class QWidget;
class CTvApp;
class CTvDoc;
class QWidget;

// What a set of screenshots works with: the running program (document and
// window, driven step by step on a clock of its own, without its event loop)
// and the folder the pictures go to.
class CShotContext
{
public:
    CShotContext(CTvApp& app, std::filesystem::path folder);
    ~CShotContext();
    CShotContext(const CShotContext&) = delete;
    CShotContext& operator=(const CShotContext&) = delete;

    CTvDoc& Doc();
    // The application: its settings and graphics module.
    CTvApp& App() { return m_App; }
    // The modal result dialogs of a game are answered with OK at once.
    void UseDefaultModalRunner();
    CMainFrame& Frame();
    platform::CManualClock& Clock() { return m_clock; }

    // Runs idle steps, moving the clock on by stepMs after each, until done
    // holds; false (and a note on stderr) when it did not within the limit.
    bool RunUntil(const std::function<bool()>& done, const std::string& what, uint32_t stepMs = 20,
                  int limit = 200000);
    // Runs the program's events and idle steps on the real clock (the logo
    // video plays on it and reports its end through an event) until done
    // holds; false after timeoutMs.
    bool RunOnRealClock(const std::function<bool()>& done, int timeoutMs);
    // Runs until a menu screen is shown and waits for input.
    bool ShowScreen(int screen);

    // Writes the back buffer, or the whole window with its menu bar, as
    // <name>.png.
    void SaveBackBuffer(const std::string& name);
    void SaveWindow(const std::string& name);
    // Writes a picture made elsewhere as <name>.png.
    void SavePicture(const std::string& name, const QImage& image);
    // Writes a picture of a widget (a dialog) as <name>.png.
    void SaveWidget(QWidget& widget, const std::string& name);

    // The set that runs, named in every failure; it starts from the same
    // random numbers and the same day on every run.
    void BeginSet(const std::string& name);
    // Notes that the set did not get what it waited for (what).
    void Fail(const std::string& what);
    // A modal window that stays open this long (real time) waits for an
    // answer no set gives, such as a box the program shows where the set
    // expected none: the set fails, naming it, and the window is closed
    // unanswered so that the run goes on. The default is a minute.
    void SetUnansweredLimit(int ms) { m_unansweredLimitMs = ms; }
    // The failures so far, each "set: what".
    const std::vector<std::string>& GetFailures() const { return m_failures; }
    int GetWritten() const { return m_nWritten; }

private:
    void Written(bool ok, const std::filesystem::path& path);
    void CheckUnanswered();

    CTvApp& m_App;
    std::filesystem::path m_folder;
    platform::CManualClock m_clock{1000};
    std::string m_set;
    int m_nSets = 0;
    uint32_t m_setStart = 0;
    std::vector<std::string> m_failures;
    int m_nWritten = 0;
    std::unique_ptr<QTimer> m_unansweredTimer;
    QPointer<QWidget> m_modal; // the modal window open since m_modalSince
    QElapsedTimer m_modalSince;
    int m_unansweredLimitMs = 60000;
};

// Ends a running game as the menu's "back to the menu" does; true once no
// game runs.
bool LeaveGame(CShotContext& c);
// From wherever the program is (the logo or the opening when a set runs
// first, or a game an earlier set left running) to the main menu.
bool ToMainMenu(CShotContext& c);
// Starts a free game from the main menu unless one runs; false when none
// started.
bool StartFreeGame(CShotContext& c);
// Starts a new free game, ending one that runs; false when none started.
bool NewFreeGame(CShotContext& c);
// Runs a new game into its seat drawing, with the box on the table and two
// of the four wind tiles drawn; false when it was not reached.
bool RunToSeatDrawing(CShotContext& c);
// The discards in the shown rivers of all four seats.
int CountDiscards(const CGameEngine& engine);

// A left click on a dialog's control, as the mouse gives it.
void ClickControl(QWidget* control);

// A named set of shots; the sets run in order on one program.
struct ShotSet
{
    std::string name;
    std::function<void(CShotContext&)> run;
};

// The sets of each part of the program.
std::vector<ShotSet> MenuShots();
std::vector<ShotSet> PanelShots();
std::vector<ShotSet> TableShots();
std::vector<ShotSet> EditorShots();
std::vector<ShotSet> ToolShots();
std::vector<ShotSet> CharEditorShots();
std::vector<ShotSet> SetupShots();
// Answers the member selection that a new game opens (ticking characters
// until OK may be pressed), picturing it once.
void AnswerSetupDialogs(CShotContext& context);
std::vector<ShotSet> InGameShots();
std::vector<ShotSet> NetShots();
std::vector<ShotSet> ParlourShots();
std::vector<ShotSet> ResultShots();
std::vector<ShotSet> AssistantShots();
