/*
 * Runs the program's main window: a layout that stacks up to five menu bars, the table view and a
 * status line, with a lobby board laid over the view. Menu actions pass through OnAction and
 * RunCommand to the client, which also supplies the enabled and checked states when a popup opens.
 * Display mode, full screen and menu visibility are kept as separate state and combined when the
 * window is rebuilt or placed. Tool windows follow the frame through one remembered table origin,
 * so code that resizes or places the frame suspends m_bLockOrigin first and measures the origin
 * again afterwards. An event filter on the whole application hands the keyboard over as modal
 * windows open and close.
 */
#include "screen/MainFrame.h"

#include "records/AppSettings.h"
#include "screen/PinchuiDlg.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/TvView.h"
#include "screen/WinResultDlg.h"
#include "widgets/ControlId.h"
#ifdef TV_HAVE_XCB
#include "screen/CloseRequestFilter.h"
#endif

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "resources/TvResources.h"

namespace
{
// The menu resources of the menu sets 0-4.
constexpr std::array<int, CMainFrame::kMenuSetCount> kMenuIds = {106, 107, 103, 104, 105};
// The user menu's texts: its entry when no user character exists, and the
// entry that opens the character choice.
constexpr int kStrNoUserCharacters = 4051;
constexpr int kStrUserSelectEntry = 4052;

// Where each set keeps the popups the frame maintains: the character popup
// and its user-character submenu, the options popup and its BGM submenu
// (positions count from 0; -1 none).
struct MenuSetRow
{
    int charaPopup;
    int userMenu;
    int optionsPopup;
    int bgmMenu;
};
// Read by set number. For set 0, the popup at position 1 (the second on the bar) holds the user
// submenu at its own position 1, and the popup at position 2 holds the BGM submenu at position 5.
// The entries must match the menu resources: a separator added or removed there shifts the
// positions after it. Sets 2 to 4 have no character popup, so their lookup ends in a null pointer.
constexpr std::array<MenuSetRow, CMainFrame::kMenuSetCount> kMenuRows = {{
    {1, 1, 2, 5},
    {2, 1, 3, 5},
    {-1, -1, 2, 2},
    {-1, -1, 3, 5},
    {-1, -1, 2, 5},
}};

// When set, this replaces the primary screen's size in ScreenSize, and so affects centring,
// clamping and the forced full screen test. The constructor already reads it, so it has to be set
// before the frame is created to affect the first placement.
std::optional<QSize> g_screenOverride;

// The entry at a position of a popup, counting separators like items.
QAction* EntryAt(QMenu* menu, int position)
{
    if (menu == nullptr || position < 0)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    return position < actions.size() ? actions[position] : nullptr;
}

// Returns null for a missing bar, a position out of range or an entry without a popup. EntryAt
// accepts null as well, so the two can be chained without checks in between.
QMenu* PopupAt(QMenuBar* bar, int position)
{
    if (bar == nullptr || position < 0)
        return nullptr;
    const QList<QAction*> actions = bar->actions();
    return position < actions.size() ? actions[position]->menu() : nullptr;
}
} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tilvar_MainFrame"));
    setWindowTitle(tvres::LoadString(tvres::kIdAppTitle));
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    // The window takes exactly the size of its view and menu bar: the user
    // cannot resize it.
    m_pLayout->setSizeConstraint(QLayout::SetFixedSize);
    for (int set = 0; set < kMenuSetCount; ++set)
    {
        auto* bar = new QMenuBar(this);
        // Keeps the bar inside the window on platforms with a global menu bar, where it would
        // otherwise take no room in the layout.
        bar->setNativeMenuBar(false);
        if (!tvres::LoadMenuBar(kMenuIds[static_cast<std::size_t>(set)], *bar))
        {
            // A set whose resource does not load gets no entry in m_pMenus. The loops over the
            // bars therefore test for null, and the submenu lookups return null for that set.
            delete bar;
            continue;
        }
        bar->hide();
        m_pLayout->addWidget(bar);
        m_pMenus[static_cast<std::size_t>(set)] = bar;
        for (QAction* top : bar->actions())
            if (QMenu* popup = top->menu())
            {
                connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnPopupAboutToShow(popup); });
                // The keys go back to the table once a menu closes, used or not.
                connect(popup, &QMenu::aboutToHide, this, &CMainFrame::FocusView, Qt::QueuedConnection);
            }
        connect(bar, &QMenuBar::triggered, this, &CMainFrame::OnAction);
        // Submenus report their actions through the bar as well; their
        // states are set when they open.
        for (QMenu* sub : bar->findChildren<QMenu*>())
            connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateActions(sub); });
    }
    m_pView = new CTvView(this);
    m_pLayout->addWidget(m_pView);
    m_pStatusLine = new QLabel(this);
    m_pStatusLine->setObjectName(QStringLiteral("StatusLine"));
    m_pStatusLine->setContentsMargins(6, 2, 6, 2);
    m_pStatusLine->setFrameShape(QFrame::StyledPanel);
    m_pStatusLine->hide();
    // Texts a peer sent (names) show as they are, never as markup.
    m_pStatusLine->setTextFormat(Qt::PlainText);
    m_pLayout->addWidget(m_pStatusLine);
    m_pLobbyBoard = new QLabel(m_pView);
    m_pLobbyBoard->setObjectName(QStringLiteral("LobbyBoard"));
    m_pLobbyBoard->setTextFormat(Qt::PlainText);
    m_pLobbyBoard->setWordWrap(true);
    m_pLobbyBoard->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLobbyBoard->setStyleSheet(
        QStringLiteral("QLabel#LobbyBoard { background-color: rgba(8, 20, 16, 215); color: #f4efe0;"
                       " border: 1px solid #c8a040; border-radius: 4px; padding: 6px 10px; }"));
    m_pLobbyBoard->hide();
    // Must be set before IsForcedFullScreen and ApplySize, since both read it. The value -1 means
    // that no display mode has been chosen yet.
    m_nDisplayMode = -1;
    if (IsForcedFullScreen())
    {
        m_bFullScreen = true;
        setWindowFlag(Qt::FramelessWindowHint, true);
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    ApplySize();
    // Centres by the size of the view. On a 1920 x 1080 screen a 640 x 480 view gives the origin
    // (640, 300); a view larger than the screen gives 0 instead of a negative position.
    const QSize screen = ScreenSize();
    const QSize size = m_pView->size();
    PlaceWindow(QPoint(std::max(0, (screen.width() - size.width()) / 2),
                       std::max(0, (screen.height() - size.height()) / 2)));
    if (QScreen* primary = QGuiApplication::primaryScreen())
        connect(primary, &QScreen::geometryChanged, this,
                [this](const QRect& geometry) { OnDisplayChange(geometry.size()); });
    // Modal windows that close are watched to give the keyboard back.
    qApp->installEventFilter(this);
#ifdef TV_HAVE_XCB
    m_pCloseFilter = CCloseRequestFilter::Install(*this, [this] { OnBlockedCloseRequest(); });
#endif
}

// Adds the popup to every bar that loaded, so it stays available when the menu set changes. A
// second call returns false and adds nothing. The popup and its submenus need their own
// aboutToShow connections because the constructor's loop ran before they existed; their actions
// arrive through the bar's existing triggered connection.
bool CMainFrame::AppendDebugMenu(const QByteArray& menuText)
{
    if (m_bDebugMenu)
        return false;
    for (QMenuBar* bar : m_pMenus)
    {
        if (bar == nullptr)
            continue;
        QMenu* menu = tvres::AppendFirstPopup(menuText, QStringLiteral("Debug(&B)"), *bar);
        if (menu == nullptr)
            return false;
        m_bDebugMenu = true;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu); });
        for (QMenu* sub : menu->findChildren<QMenu*>())
            connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateActions(sub); });
    }
    return m_bDebugMenu;
}

// The frame owns its tool windows, whether or not they have it as parent. A window that was
// destroyed earlier has already cleared its QPointer, and deleting null does nothing.
CMainFrame::~CMainFrame()
{
    for (QPointer<QWidget>& window : m_pToolWindows)
        delete window.data();
}

// Takes ownership of the window and destroys the one that held the slot; null just empties the
// slot. The test for the same window matters, because otherwise the window being set would be
// deleted and its dead pointer stored.
void CMainFrame::SetToolWindow(ToolWindow kind, QWidget* window)
{
    QPointer<QWidget>& slot = m_pToolWindows[static_cast<std::size_t>(kind)];
    if (slot == window)
        return;
    delete slot.data();
    slot = window;
}

QWidget* CMainFrame::GetToolWindow(ToolWindow kind) const
{
    return m_pToolWindows[static_cast<std::size_t>(kind)].data();
}

QPoint CMainFrame::GetToolWindowPos(ToolWindow kind) const
{
    const QWidget* window = GetToolWindow(kind);
    return window ? window->pos() : QPoint();
}

void CMainFrame::MoveToolWindow(ToolWindow kind, const QPoint& topLeft)
{
    if (QWidget* window = GetToolWindow(kind))
        window->move(topLeft);
}

// Qt also sends this event for moves made by the program. While m_bLockOrigin is off, such moves
// leave the tool windows where they are; the client is told of the move in either case.
void CMainFrame::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_pClient)
        m_pClient->OnFrameMoved();
    if (m_bMinimized || !m_bLockOrigin)
        return;
    // The tool windows keep their places beside the table.
    const QPoint origin = TableToScreen(QPoint(0, 0));
    // If the table's corner goes from (100, 80) to (130, 70), the difference is (30, -10) and each
    // existing tool window is shifted by that much. Their distance to the table stays the same,
    // even if the user had dragged them elsewhere before.
    const QPoint delta = origin - m_ptLastOrigin;
    m_ptLastOrigin = origin;
    if (delta.isNull())
        return;
    for (QPointer<QWidget>& window : m_pToolWindows)
        if (window)
            window->move(window->pos() + delta);
}

// Stores the tool windows' places when the frame is minimised and puts them back when it returns.
// m_bMinimized records which side of this pair has run, so that a repeated state change does not
// overwrite the stored places, and other state changes, such as maximising, restore nothing.
void CMainFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized())
    {
        if (m_bMinimized)
            return;
        m_bMinimized = true;
        for (std::size_t i = 0; i < m_pToolWindows.size(); ++i)
            if (m_pToolWindows[i])
                m_ptToolWindows[i] = m_pToolWindows[i]->pos();
        return;
    }
    if (!m_bMinimized)
        return;
    m_bMinimized = false;
    for (std::size_t i = 0; i < m_pToolWindows.size(); ++i)
        if (m_pToolWindows[i])
            m_pToolWindows[i]->move(m_ptToolWindows[i]);
    // Moves while minimised do not count.
    if (m_bLockOrigin)
        m_ptLastOrigin = TableToScreen(QPoint(0, 0));
}

// Refits the frame to a new screen size in screen mode, or during a game at size 2. On 640 x 480
// it becomes full screen and stays on top; on other sizes screen mode goes back to a normal
// window, while a game follows the hideMenu setting. The client is told last, when the frame
// already has its new form.
void CMainFrame::OnDisplayChange(const QSize& screen)
{
    if (m_pClient == nullptr)
        return;
    int size = 0;
    bool hideMenu = false;
    m_pClient->GetDisplaySettings(size, hideMenu);
    const bool screens = m_pClient->IsInScreenMode();
    if (screens || (m_pClient->IsGameRunning() && size == 2))
    {
        const bool small = screen == QSize(640, 480);
        SetFullScreen(small ? true : (screens ? false : hideMenu));
        const bool lock = m_bLockOrigin;
        m_bLockOrigin = false;
        // Changing a window flag makes Qt hide the window, so the flag is touched only when it
        // differs, and a window that was visible is shown again.
        if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != small)
        {
            const bool visible = isVisible();
            setWindowFlag(Qt::WindowStaysOnTopHint, small);
            if (visible)
                show();
        }
        PlaceWindow(QPoint(0, 0));
        LockClientOrigin(lock);
    }
    m_pClient->OnDisplayChanged(screen);
}

QSize CMainFrame::ClientSizeOf(int mode)
{
    switch (mode)
    {
    case CAppSettings::kSizeLarge:
        return {944, 704};
    case CAppSettings::kSizeMedium:
        return {760, 540};
    default:
        return {640, 480};
    }
}

// Without a screen, 1024 x 768 is assumed, so the placement arithmetic still has a size to work
// with.
QSize CMainFrame::ScreenSize()
{
    if (g_screenOverride)
        return *g_screenOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

void CMainFrame::SetScreenSizeOverride(std::optional<QSize> size) { g_screenOverride = size; }

bool CMainFrame::IsForcedFullScreen() const
{
    return ScreenSize() == QSize(640, 480) && (m_nDisplayMode == -1 || m_nDisplayMode == 2);
}

bool CMainFrame::CanPlaceWindows() const
{
    // Wayland places windows itself: the origins are kept, not applied.
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void CMainFrame::ApplySize()
{
    m_pView->setFixedSize(ClientSizeOf(m_nDisplayMode));
    adjustSize();
    PlaceLobbyBoard();
}

// geometry() gives the area inside the window's caption and borders, and mapTo adds the view's
// place below the menu bar. With the area at (100, 130) and a bar 22 high, the table's (0, 0) lies
// at (100, 152) on the screen. Showing or hiding the bar therefore changes the result although the
// window has not moved.
QPoint CMainFrame::TableToScreen(const QPoint& p) const
{
    return geometry().topLeft() + m_pView->mapTo(this, p);
}

QPoint CMainFrame::ScreenToTable(const QPoint& p) const { return p - TableToScreen(QPoint(0, 0)); }

// Records the origin even where the platform does not let the program move windows. This is the
// frame's corner, not the table's; LockClientOrigin(true) replaces it with the measured table
// origin.
void CMainFrame::PlaceWindow(const QPoint& origin)
{
    m_ptLastOrigin = origin;
    if (CanPlaceWindows())
        move(origin);
}

// Keeps one position per display mode, 0 to 2; mode -1 has no place to store one. pos() includes
// the window's frame, as move() does, so a stored position can be applied again without drifting
// by the height of the caption.
void CMainFrame::SaveModeOrigin()
{
    if (m_pClient && m_nDisplayMode >= 0 && m_nDisplayMode <= 2)
        m_pClient->SetModeWindowPos(m_nDisplayMode, pos());
}

// Switches the size and place for a display mode. The old position has to be saved before
// m_nDisplayMode changes, or it would be stored under the new mode. The new origin is the stored
// one if the client has it, else the centre of the screen.
void CMainFrame::SetDisplayMode(int mode)
{
    if (m_nDisplayMode != -1)
        SaveModeOrigin();
    // Resizing and placing the frame here is not a move by the user, so the tool windows must not
    // follow it. The former state is restored at the end, which also measures the origin again.
    const bool lock = m_bLockOrigin;
    m_bLockOrigin = false;
    m_nDisplayMode = mode;
    ApplySize();
    const QSize screen = ScreenSize();
    const QSize size = frameGeometry().size();
    QPoint origin(std::max(0, (screen.width() - size.width()) / 2),
                  std::max(0, (screen.height() - size.height()) / 2));
    QPoint stored;
    if (mode != -1 && m_pClient && m_pClient->GetModeWindowPos(mode, stored))
        origin = stored;
    // Keeps the window on the screen even if the position was stored on a larger one. With a frame
    // 944 wide on a screen 1024 wide, a stored x of 200 becomes 80. The inner max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    origin.setX(std::clamp(origin.x(), 0, std::max(0, screen.width() - size.width())));
    origin.setY(std::clamp(origin.y(), 0, std::max(0, screen.height() - size.height())));
    const bool forced = IsForcedFullScreen();
    if (forced)
    {
        origin = QPoint(0, 0);
        if (!m_bFullScreen)
            SetFullScreen(true);
    }
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != forced)
    {
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, forced);
        if (visible)
            show();
    }
    PlaceWindow(origin);
    LockClientOrigin(lock);
}

// Removes or restores the window's caption; despite the name, the size of the view does not
// change. While IsForcedFullScreen holds, a request to switch off is treated as one to switch on.
void CMainFrame::SetFullScreen(bool on)
{
    if (IsForcedFullScreen())
        on = true;
    if (on == m_bFullScreen)
        return;
    const bool lock = m_bLockOrigin;
    m_bLockOrigin = false;
    m_bFullScreen = on;
    // Read before the flag changes, because setWindowFlag hides the window. m_bShowsMenu is left
    // alone when the bars are hidden below, so leaving full screen brings the right bar back.
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, on);
    // The menu is kept aside while the window has no caption.
    for (QMenuBar* bar : m_pMenus)
        if (bar)
            bar->hide();
    if (!on && m_bShowsMenu)
        ShowMenuBar(true);
    if (visible)
        show();
    adjustSize();
    LockClientOrigin(lock);
}

void CMainFrame::SetMenuSet(int set)
{
    if (set == m_nMenuSet)
        return;
    m_nMenuSet = set;
    if (HasMenuBar())
        ShowMenuBar(true);
}

// Applies the visibility again with the wish last given to ShowStatusLine: an empty text takes the
// line out of the layout, and a later text brings it back.
void CMainFrame::SetStatusLine(const QString& text)
{
    m_pStatusLine->setText(text);
    ShowStatusLine(m_bShowsStatusLine);
}

void CMainFrame::ShowStatusLine(bool show)
{
    m_bShowsStatusLine = show;
    const bool visible = show && !m_pStatusLine->text().isEmpty();
    if (visible == m_pStatusLine->isVisible())
        return;
    m_pStatusLine->setVisible(visible);
    adjustSize();
}

QString CMainFrame::GetStatusLine() const { return m_pStatusLine->text(); }

void CMainFrame::SetLobbyBoard(const QString& text)
{
    if (text == m_pLobbyBoard->text() && m_pLobbyBoard->isVisible() == !text.isEmpty())
        return;
    m_pLobbyBoard->setText(text);
    m_pLobbyBoard->setVisible(!text.isEmpty());
    PlaceLobbyBoard();
}

QString CMainFrame::GetLobbyBoard() const
{
    return m_pLobbyBoard->isVisible() ? m_pLobbyBoard->text() : QString();
}

void CMainFrame::PlaceLobbyBoard()
{
    if (!m_pLobbyBoard->isVisible())
        return;
    // Across the lower part of the lobby's picture, as high as its lines.
    constexpr int kMargin = 12;
    constexpr int kMaxWidth = 600;
    const QSize view = m_pView->size();
    // For a 640 x 480 view the width is min(600, 616) = 600. A text 80 high at that width is
    // placed at x = 20 and y = 480 - 80 - 12 = 388. A longer text is cut off at the view's height
    // less both margins.
    const int width = std::min(kMaxWidth, view.width() - 2 * kMargin);
    const int height = std::min(m_pLobbyBoard->heightForWidth(width), view.height() - 2 * kMargin);
    m_pLobbyBoard->setGeometry((view.width() - width) / 2, view.height() - height - kMargin, width, height);
    m_pLobbyBoard->raise();
}

QMenuBar* CMainFrame::GetMenuBarOf(int set) const
{
    return set >= 0 && set < kMenuSetCount ? m_pMenus[static_cast<std::size_t>(set)] : nullptr;
}

// Stores the wish and then shows at most one bar: that of the current set, and only outside full
// screen. HasMenuBar returns the wish, so it can be true while no bar is visible.
void CMainFrame::ShowMenuBar(bool show)
{
    m_bShowsMenu = show;
    for (int set = 0; set < kMenuSetCount; ++set)
    {
        QMenuBar* bar = m_pMenus[static_cast<std::size_t>(set)];
        if (bar)
            bar->setVisible(show && !m_bFullScreen && set == m_nMenuSet);
    }
    adjustSize();
}

void CMainFrame::RemoveMenuBar(bool remove)
{
    if (!remove && HasMenuBar())
        ShowMenuBar(false);
}

bool CMainFrame::HasMenuBar() const { return m_bShowsMenu; }

// Locking measures the table's origin afresh, so changes made while unlocked are not passed on to
// the tool windows at the next move.
void CMainFrame::LockClientOrigin(bool lock)
{
    m_bLockOrigin = lock;
    if (lock)
        m_ptLastOrigin = TableToScreen(QPoint(0, 0));
}

void CMainFrame::HideAllWindows()
{
    hide();
    for (ToolWindow kind : {ToolWindow::Repeat, ToolWindow::PaiName, ToolWindow::Assistant})
        if (QWidget* window = GetToolWindow(kind))
            window->hide();
}

// Null when the set has no character popup, when its bar did not load, or when no set is chosen;
// callers have to test for it.
QMenu* CMainFrame::GetUserMenu() const
{
    if (m_nMenuSet < 0 || m_nMenuSet >= kMenuSetCount)
        return nullptr;
    const MenuSetRow& row = kMenuRows[static_cast<std::size_t>(m_nMenuSet)];
    QAction* entry = EntryAt(PopupAt(GetMenuBarOf(m_nMenuSet), row.charaPopup), row.userMenu);
    return entry ? entry->menu() : nullptr;
}

QMenu* CMainFrame::GetBgmMenu() const
{
    if (m_nMenuSet < 0 || m_nMenuSet >= kMenuSetCount)
        return nullptr;
    const MenuSetRow& row = kMenuRows[static_cast<std::size_t>(m_nMenuSet)];
    QAction* entry = EntryAt(PopupAt(GetMenuBarOf(m_nMenuSet), row.optionsPopup), row.bgmMenu);
    return entry ? entry->menu() : nullptr;
}

// Rebuilds the user submenu before it can open, since it runs when the popup above it is about to
// show. The names are also copied into m_strRecentUser, because RunCommand gets just a command
// number and has to find the name that was listed under it.
void CMainFrame::RefreshUserMenu()
{
    QMenu* menu = GetUserMenu();
    if (menu == nullptr || m_pClient == nullptr)
        return;
    QAction* entry = menu->menuAction();
    // Users can be changed only in screen mode. Elsewhere the submenu's entry is disabled and its
    // old contents are left as they are.
    if (!m_pClient->IsInScreenMode())
    {
        entry->setEnabled(false);
        return;
    }
    entry->setEnabled(true);
    menu->clear();
    const int total = m_pClient->GetUserCharaCount();
    const std::string current = m_pClient->GetPlayerUserName();
    // Only the checked entry is made checkable, so the others show no empty check box.
    const auto add = [&](int command, const QString& caption, bool checked)
    {
        QAction* action = menu->addAction(caption);
        action->setProperty(tvres::kCommandProperty, command);
        action->setCheckable(checked);
        action->setChecked(checked);
        return action;
    };
    if (total == 0)
    {
        m_nRecentCount = 0;
        // Without user characters only a current user that the catalogue
        // does not know could be listed; it is not one, so nothing is.
        add(kFirstUserCommand, tvres::LoadString(kStrNoUserCharacters), false)->setEnabled(false);
        return;
    }
    const int n = std::min(total, kUserCommandCount);
    m_nRecentCount = n;
    bool checkedAny = false;
    bool currentIsUser = false;
    // Searches all names, not just the first n, to learn whether the current user is a user
    // character at all. With room for 4 entries, names A to F and F as current user, the next loop
    // lists A, B, C and then F in place of D.
    for (int i = 0; i < total; ++i)
    {
        std::string name;
        if (m_pClient->GetUserCharaName(i, name) && name == current)
            currentIsUser = true;
    }
    for (int i = 0; i < n; ++i)
    {
        std::string name;
        m_pClient->GetUserCharaName(i, name);
        // The current user is always listed: when it is not among the first
        // entries, it takes the last place.
        if (i == n - 1 && !checkedAny && currentIsUser)
            name = current;
        m_strRecentUser[static_cast<std::size_t>(i)] = name;
        const bool checked = !current.empty() && name == current;
        checkedAny = checkedAny || checked;
        add(kFirstUserCommand + i, QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(name)),
            checked);
    }
    menu->addSeparator();
    add(kUserSelectCommand, tvres::LoadString(kStrUserSelectEntry), false);
}

// Submenu entries get their enabled state here, before UpdateActions runs, because UpdateActions
// skips actions that carry a menu and so leaves this state in place.
void CMainFrame::OnPopupAboutToShow(QMenu* popup)
{
    if (m_nMenuSet < 0 || m_nMenuSet >= kMenuSetCount)
        return;
    const MenuSetRow& row = kMenuRows[static_cast<std::size_t>(m_nMenuSet)];
    QMenuBar* bar = GetMenuBarOf(m_nMenuSet);
    if (row.charaPopup >= 0 && popup == PopupAt(bar, row.charaPopup))
        RefreshUserMenu();
    if (popup == PopupAt(bar, row.optionsPopup))
        if (QMenu* bgm = GetBgmMenu())
            bgm->menuAction()->setEnabled(m_pClient && m_pClient->IsMusicAvailable());
    UpdateActions(popup);
}

// Asks the client for the state of each command in one menu. Separators and other actions without
// a command (id 0) are skipped.
void CMainFrame::UpdateActions(QMenu* menu)
{
    if (m_pClient == nullptr)
        return;
    for (QAction* action : menu->actions())
    {
        const int id = tvres::CommandOf(action);
        if (id == 0 || action->menu())
            continue;
        bool enabled = true;
        bool checked = false;
        if (id >= kFirstUserCommand && id < kFirstUserCommand + kUserCommandCount)
        {
            // A disabled "(なし)" stays disabled; the names need user characters.
            enabled = action->isEnabled() && m_pClient->GetUserCharaCount() != 0;
            // The isEnabled() part means this branch can disable a name but not enable it again;
            // that happens when RefreshUserMenu rebuilds the list.
            action->setEnabled(enabled);
            continue;
        }
        if (id == kUserSelectCommand)
            continue;
        m_pClient->UpdateCommand(id, enabled, checked);
        action->setEnabled(enabled);
        // An action that has been checkable once stays so, which lets setChecked(false) clear its
        // mark. An action that was never checked keeps its plain look.
        action->setCheckable(checked || action->isCheckable());
        action->setChecked(checked);
    }
}

void CMainFrame::OnAction(QAction* action)
{
    RunCommand(tvres::CommandOf(action));
    FocusView();
}

// Sees the events of every object in the application but only schedules work, and passes the event
// on unchanged. The zero timers let the show or hide finish first.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A modal window that opens, or a window shown while one is open, puts
    // the modal window in front with the keyboard, once it is on the screen.
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && QApplication::activeModalWidget() != nullptr)
        QTimer::singleShot(0, this, [this] { RaiseModal(); });
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType())
    {
        auto* closed = static_cast<QWidget*>(watched);
        if (closed->isWindow() && closed->isModal())
        {
            // The dialog may be deleted before the timer runs, and so may its parent, so both are
            // held in QPointers and read as null in that case.
            QWidget* parent = closed->parentWidget();
            // Once the window system has taken the closed window's activation away.
            QTimer::singleShot(0, this,
                               [this, gone = QPointer<QWidget>(closed),
                                under = QPointer<QWidget>(parent ? parent->window() : nullptr)]
                               { ActivateAfterModal(gone, under); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Picks the next window for the keyboard: another modal window that is still open, then the
// visible window the closed one belonged to, then the frame. A target that is hidden or minimised
// is left alone. Only the frame passes the focus on to the table view.
void CMainFrame::ActivateAfterModal(const QPointer<QWidget>& closed, const QPointer<QWidget>& under)
{
    // Another window of the program has the keyboard, or another program.
    const QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != closed.data() && active->isVisible())
        return;
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr)
        target = under && under->isVisible() ? under.data() : this;
    if (!target->isVisible() || target->isMinimized())
        return;
    target->activateWindow();
    if (target == this)
        FocusView();
}

// Brings the modal window to the front even if it is already active, since a window shown later
// may cover it; activation is requested only when another window has it.
void CMainFrame::RaiseModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal->isMinimized())
        return;
    modal->raise();
    if (QApplication::activeWindow() != modal)
        modal->activateWindow();
}

void CMainFrame::FocusView()
{
    if (m_pView != nullptr && m_pView->isVisible())
        m_pView->setFocus(Qt::OtherFocusReason);
}

// Numbers from kFirstUserCommand on stand for places in the user menu: kFirstUserCommand + 2
// selects the third name listed. Numbers outside that range go to the client unchanged, and 0
// means the action has no command.
void CMainFrame::RunCommand(int id)
{
    if (m_pClient == nullptr || id == 0)
        return;
    if (id >= kFirstUserCommand && id < kFirstUserCommand + kUserCommandCount)
    {
        const int i = id - kFirstUserCommand;
        // m_strRecentUser can still hold names from an earlier, longer list, so the index is
        // checked against the count of the last rebuild.
        if (i < m_nRecentCount && m_pClient->GetUserCharaCount() != 0)
            m_pClient->SetCurrentUser(m_strRecentUser[static_cast<std::size_t>(i)]);
        return;
    }
    m_pClient->OnCommand(id);
}

// Handles a request to close the frame while a modal window blocks it. The three dialogs tested
// here are ended and the frame is closed afterwards; any other modal window is brought to the
// front for the user to answer. Without a modal window the casts give null and RaiseModal does
// nothing.
void CMainFrame::OnBlockedCloseRequest()
{
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    const bool endsByItself = dynamic_cast<CWinResultDlg*>(modal) != nullptr ||
                              dynamic_cast<CPinchuiDlg*>(modal) != nullptr ||
                              (dynamic_cast<CScoreGraphDlg*>(modal) != nullptr && modal->isModal());
    if (!endsByItself)
    {
        RaiseModal();
        return;
    }
    // The play step that runs the dialog returns once the dialog is gone;
    // the frame's question then comes from the program's own loop, with no
    // step half done under it.
    connect(modal, &QObject::destroyed, this,
            [this]
            {
                QMetaObject::invokeMethod(
                    this, [this] { close(); }, Qt::QueuedConnection);
            });
    // Called after the connection is made, because ending the dialog can lead to its destruction.
    // The close that follows goes through closeEvent, so the client can still refuse it.
    modal->done(IDOK);
}

// The client may refuse the close, and then nothing is saved. Otherwise the position is stored
// under the current mode while the window still has it.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_pClient && !m_pClient->CanCloseFrame())
    {
        event->ignore();
        return;
    }
    SaveModeOrigin();
    event->accept();
}
