#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "resources/CommandIds.h"

class QAbstractNativeEventFilter;

class CTvView;
class QAction;
class QMenu;
class QMenuBar;
class QLabel;
class QVBoxLayout;

// What the main window asks of the document and the application.
class IFrameClient
{
public:
    virtual ~IFrameClient() = default;
    virtual bool IsInScreenMode() = 0;
    virtual bool IsGameRunning() = 0;
    // The close check: true lets the window close now.
    virtual bool CanCloseFrame() = 0;
    // Ends whatever runs (the end-of-session answer).
    virtual void EndAll(int immediate) = 0;
    // A menu command, and its state while the menu shows.
    virtual void OnCommand(int id) = 0;
    virtual void UpdateCommand(int id, bool& enabled, bool& checked) = 0;
    // The user characters and the current user.
    virtual int GetUserCharaCount() = 0;
    virtual bool GetUserCharaName(int index, std::string& name) = 0;
    virtual std::string GetPlayerUserName() = 0;
    virtual void SetCurrentUser(const std::string& name) = 0;
    // Whether the music player can play (the BGM submenu).
    virtual bool IsMusicAvailable() = 0;
    // The window origin kept per display mode 0-2.
    virtual bool GetModeWindowPos(int mode, QPoint& origin) = 0;
    virtual void SetModeWindowPos(int mode, const QPoint& origin) = 0;
    // The display settings a change of the screen reads: the table size
    // setting (2 is the small table) and whether a game hides the menu bar.
    virtual void GetDisplaySettings(int& size, bool& hideMenu)
    {
        size = 0;
        hideMenu = false;
    }
    // The screen changed to that size (the system settings' display page
    // follows it while open).
    virtual void OnDisplayChanged(const QSize&) {}
    // The window moved.
    virtual void OnFrameMoved() {}
};

// The main window: holds the view, fixes the window to the size of one of
// three display modes, switches between a window with title and menu bar
// and a caption-less one, chooses which of five menu bars shows and keeps
// the user-character submenu current.
class CMainFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMenuSetCount = 5;
    static constexpr int kNoMenuSet = 5;
    // The first of the eight commands of the user-character submenu; the
    // submenu's last item opens the user selection.
    static constexpr int kFirstUserCommand = cmdid::kUserFirst;
    static constexpr int kUserCommandCount = 8;
    static constexpr int kUserSelectCommand = cmdid::kUserSelect;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    void SetClient(IFrameClient* client) { m_pClient = client; }
    CTvView* GetView() const { return m_pView; }
    // Where a point of the table stands on the screen, and back, by the
    // window's place as last set: the window system reports a move only
    // later, so a tool window placed right after a move would otherwise
    // go by the old place.
    QPoint TableToScreen(const QPoint& p) const;
    QPoint ScreenToTable(const QPoint& p) const;

    // The client size of a display mode: 944 x 704 (0), 760 x 540 (1),
    // 640 x 480 (any other).
    static QSize ClientSizeOf(int mode);
    // The screen size the frame plans with; a test may set its own.
    static QSize ScreenSize();
    static void SetScreenSizeOverride(std::optional<QSize> size);
    // A 640 x 480 screen in mode -1 or 2 forces the caption-less window.
    bool IsForcedFullScreen() const;

    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return m_bFullScreen; }
    void SetMenuSet(int set);
    int GetMenuSet() const { return m_nMenuSet; }
    void ShowMenuBar(bool show);
    // The status line under the view (the network lobby's); shown only
    // while switched on and holding a text.
    void SetStatusLine(const QString& text);
    void ShowStatusLine(bool show);
    QString GetStatusLine() const;
    // The network lobby's board over the bottom of the view (its people,
    // the host's key, the joins it refused); shown while it holds a text.
    void SetLobbyBoard(const QString& text);
    QString GetLobbyBoard() const;
    // With false removes the menu bar when it shows; any other value does nothing.
    void RemoveMenuBar(bool remove);
    bool HasMenuBar() const;
    void LockClientOrigin(bool lock);
    // Hides the frame and the repeat, tile-name and assistant panels (the
    // score graph stays).
    void HideAllWindows();

    // The four tool windows that float beside the table. The game screen
    // makes them and hands them to the frame, which then owns them: while
    // the client origin is locked they follow the frame's moves, a
    // minimised frame remembers where they stood and puts them back when
    // restored, and the frame destroys those still there.
    enum class ToolWindow
    {
        Repeat,
        PaiName,
        Assistant,
        ScoreGraph,
    };
    static constexpr int kToolWindowCount = 4;
    // Sets (or with null forgets) a tool window; a previous one is destroyed.
    void SetToolWindow(ToolWindow kind, QWidget* window);
    QWidget* GetToolWindow(ToolWindow kind) const;
    // The top-left corner of a tool window; (0, 0) when it does not exist.
    QPoint GetToolWindowPos(ToolWindow kind) const;
    // Moves a tool window (size, stacking and activation kept); nothing
    // when it does not exist.
    void MoveToolWindow(ToolWindow kind, const QPoint& topLeft);
    bool IsMinimizedFrame() const { return m_bMinimized; }

    // A change of the screen's size: in the menu screens, or in a game at
    // the small table size, the window goes to (0, 0), caption-less and
    // on top on a 640 x 480 screen, else captioned in the menu screens and
    // as the hide-menu setting says in a game.
    void OnDisplayChange(const QSize& screen);

    // The user-character submenu of the current menu set, filled as when
    // its popup opens; null for sets without one.
    QMenu* GetUserMenu() const;
    QMenu* GetBgmMenu() const;
    void RefreshUserMenu();
    // The names behind commands 32791-32798 as last listed.
    const std::array<std::string, kUserCommandCount>& GetRecentUsers() const { return m_strRecentUser; }
    int GetRecentCount() const { return m_nRecentCount; }
    // The menu bar of a set (whether shown or not); null when it did not load.
    QMenuBar* GetMenuBarOf(int set) const;
    // Appends the debug module's menu (its text in the form of the built-in
    // menus) as "Debug(&B)" to each of the five menu bars, once; false when
    // the text is no menu or it was appended before.
    bool AppendDebugMenu(const QByteArray& menuText);
    bool HasDebugMenu() const { return m_bDebugMenu; }
    // Runs a command of the menus as a click would.
    void RunCommand(int id);
    // Gives the keyboard back to the view (after a menu of the bar, or after
    // a window of the program's own, such as the chat bar, was shown).
    void FocusView();
    // The title bar's × while a modal dialog blocks the frame, which the
    // toolkit drops: a result dialog that would close by itself ends now and
    // the frame then closes as at the ×, with its question; in front of any
    // other dialog the × only brings that dialog forward.
    void OnBlockedCloseRequest();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplySize();
    void PlaceWindow(const QPoint& origin);
    void OnPopupAboutToShow(QMenu* menu);
    void OnAction(QAction* action);
    // A modal window that closed gives the keyboard back to the window under
    // it, the frame or an outer dialog, as a window manager would; without
    // one, no window would be active and the menus' shortcut keys (Shift+Esc)
    // would not work until a click.
    void ActivateAfterModal(const QPointer<QWidget>& closed, const QPointer<QWidget>& under);
    // The modal window in front stands above the others and takes the
    // keyboard, as a window manager keeps a dialog over its owner: without
    // one, a dialog could open under the window or lose the first clicks to
    // its activation.
    void RaiseModal();
    void UpdateActions(QMenu* menu);
    void SaveModeOrigin();
    bool CanPlaceWindows() const;

    IFrameClient* m_pClient = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    CTvView* m_pView = nullptr;
    QLabel* m_pStatusLine = nullptr;
    QLabel* m_pLobbyBoard = nullptr;
    void PlaceLobbyBoard();
    bool m_bShowsStatusLine = false;
    int m_nDisplayMode = -1;
    bool m_bFullScreen = false;
    int m_nMenuSet = kNoMenuSet;
    std::array<QMenuBar*, kMenuSetCount> m_pMenus{};
    std::array<std::string, kUserCommandCount> m_strRecentUser;
    int m_nRecentCount = 0;
    bool m_bLockOrigin = false;
    QPoint m_ptLastOrigin;
    bool m_bShowsMenu = false;
    bool m_bMinimized = false;
    bool m_bDebugMenu = false;
    std::array<QPointer<QWidget>, kToolWindowCount> m_pToolWindows;
    // Where each tool window stood when the frame was minimised.
    std::array<QPoint, kToolWindowCount> m_ptToolWindows;
    // Reports the × that a modal dialog blocks (none where the window system
    // cannot tell).
    std::unique_ptr<QAbstractNativeEventFilter> m_pCloseFilter;
};
