#pragma once

#include "widgets/PalPropertySheet.h"

#include <QSize>
#include <QString>

#include <functional>

class CAppSettings;
class IEngineSettingsSink;

// What the system settings pages read, write and call: the application's
// settings, the game engine whose setters take the new values at once, and
// the window around them. Tests set their own answers for the message boxes
// and file dialogs.
struct SystemSheetContext
{
    CAppSettings* settings = nullptr;
    // The running game's side of the sheet; none outside a game.
    IEngineSettingsSink* game = nullptr;
    // The document: whether a game runs, the table size of the game's display.
    std::function<bool()> isGameRunning;
    // Whether a network game runs (unset: the game's own answer).
    std::function<bool()> isNetworkGame;
    std::function<void(int)> setTableSize;
    // The main window's full-screen state, and repainting the view.
    std::function<void(bool)> setFullScreen;
    std::function<void()> updateViews;
    // The screen's size for the title-bar rule.
    std::function<QSize()> screenSize;
    // A message box with OK (a warning icon when warn is set).
    std::function<void(QWidget* parent, const QString& text, bool warn)> message;
    // A file dialog: the chosen path, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                          bool save)>
        chooseFile;
};

// A file dialog's filter "text (…)|pattern;pattern|...||" in Qt's form
// "text (pattern pattern);;...".
QString DialogFilter(const QString& filter);

// The system settings sheet "システムのプロパティ": its display page and
// its game page.
class CSystemPropertySheet : public CPalPropertySheet
{
    Q_OBJECT

public:
    static constexpr int kCaptionId = 4001;

    explicit CSystemPropertySheet(QWidget* parent = nullptr, int firstPage = 0);

    // Builds the sheet with both pages on the context and runs it; the
    // sheet's result (IDOK or IDCANCEL).
    static int Run(SystemSheetContext& context, QWidget* parent);
    // The defaults of a context's window parts that the caller left empty.
    static void FillDefaults(SystemSheetContext& context);
};
