#pragma once

#include "sound/MciWnd.h"

#include <cstdint>
#include <memory>
#include <string>

class CAppSettings;
class CDibSurface;
class QCursor;
class QString;
class QWidget;

namespace platform
{
class CResourceModule;
class CSettingsStore;
} // namespace platform

namespace sound
{
class ISoundHost;
}

// The message boxes the document shows.
enum class DocBox
{
    Ok,          // OK
    OkError,     // OK with the error icon
    YesNo,       // Yes and No with the question icon
    YesNoError,  // Yes and No with the error icon
    RetryCancel, // Retry and Cancel with the error icon
};

// Answers of a message box.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerRetry = 4;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// What the document needs of the application object: the settings and the
// start switches, the graphics module with the objects made from it, the
// software and window timers, colours in the back buffer's form, help,
// sound and message boxes. The application implements it; tests use one of
// their own.
class IDocApp
{
public:
    virtual ~IDocApp() = default;

    virtual CAppSettings& GetSettings() = 0;
    virtual platform::CSettingsStore& GetSettingsStore() = 0;
    // Writes the settings to their file now, where the program may end
    // before it could write them itself.
    virtual void WriteSettingsNow() {}
    // The start mode (StartSwitches) and the MANUAL flag; the mode changes as
    // the screens consume it.
    virtual int GetStartMode() = 0;
    virtual void SetStartMode(int mode) = 0;
    virtual int GetManualFlag() = 0;
    // The command line of the run, joined by blanks.
    virtual std::string GetCommandLineText() = 0;

    // The graphics module; null when none is loaded.
    virtual const platform::CResourceModule* GetGraphicsModule() = 0;
    // Makes the application palette from picture 129 with its green key;
    // false when the picture does not load.
    virtual bool CreateAppPalette() = 0;
    virtual bool CreateDigitFonts() = 0;
    virtual void FreeDigitFonts() = 0;
    virtual bool LoadCursors() = 0;
    // Entry of the program's cursor table; null when it is not loaded.
    virtual const QCursor* GetProgramCursor(int) { return nullptr; }
    virtual void DeleteGdiObjects() = 0;
    virtual bool CreateButtonGraphic() = 0;
    virtual void FreeButtonGraphic() = 0;
    virtual void RestoreArrowCursor() = 0;
    // Starts the help pick: the next click on a window opens its help.
    virtual void SetBusyCursor() {}

    // A software timer without a target window (it only expires); its index.
    virtual int AddTimer(uint32_t intervalMs, int mode) = 0;
    // The 100 ms window timer on the view.
    virtual bool StartTimer() = 0;
    virtual void StopTimer() = 0;

    // A colour reference in the back buffer's form, and the colour key of a
    // picture.
    virtual uint32_t MakeSurfaceColor(uint32_t colour) = 0;
    virtual uint32_t GetTransparentColor(const CDibSurface& surface) = 0;

    virtual void WinHelp(uint32_t contextId, unsigned command) = 0;
    // The pop-up menu of the context-menu resource at index, opened at a
    // point of a window; the chosen command runs.
    virtual void TrackContextMenu(int, int, int, QWidget*) {}
    // The C run-time generator's next value, 0..32767.
    virtual int Random() = 0;
    // Whether Shift is held now.
    virtual bool IsShiftHeld() = 0;

    virtual sound::ISoundHost& GetSoundHost() = 0;
    // A media device whose video shows in window; null when nothing can
    // play media here.
    virtual std::unique_ptr<sound::IMciBackend> CreateMediaDevice(QWidget*) { return nullptr; }
    // A message box over the main window; the answer (kAnswer...).
    virtual int MessageBox(int id, const QString& text, DocBox kind) = 0;
};
