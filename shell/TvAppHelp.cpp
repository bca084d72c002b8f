// The application's help: requests mapped to the help folders, the help
// window and pop-ups, and the help-pick mode (Shift+F1, then a click on the
// window whose help is wanted).

#include "records/DataFolders.h"
#include "records/HelpMap.h"
#include "screen/DragPopupWnd.h"
#include "shell/HelpWindow.h"
#include "shell/TvApp.h"
#include "widgets/ControlId.h"
#include "widgets/PalDialog.h"
#include "widgets/WidgetHost.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace
{
// The window in front, whose help F1 asks for.
QWidget* FrontWindow()
{
    QWidget* window = QApplication::activeModalWidget();
    return window ? window : QApplication::activeWindow();
}

// Key presses for help and, in help-pick mode, the click that picks a window.
class CHelpEventFilter : public QObject
{
public:
    explicit CHelpEventFilter(CTvApp& app) : QObject(&app), m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
        {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat())
                break;
            if (key->key() == Qt::Key_F1)
            {
                if (key->modifiers() & Qt::ShiftModifier)
                    m_app.OnContextHelp();
                else if (!m_app.IsBusyCursor())
                    m_app.OnDialogHelp(FrontWindow());
                return true;
            }
            if (m_app.IsBusyCursor() && key->key() == Qt::Key_Escape)
            {
                m_app.RestoreArrowCursor();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_app.IsBusyCursor() && watched->isWidgetType())
            {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // The widget the click went to is the one picked.
                const QPoint at = mouse->globalPosition().toPoint();
                auto* target = static_cast<QWidget*>(watched);
                m_app.RestoreArrowCursor();
                if (mouse->button() != Qt::LeftButton)
                    return true;
                // A tool window beside the table names the topic of the place clicked.
                if (const auto* tool = qobject_cast<const CDragPopupWnd*>(target->window()))
                {
                    const int topic = tool->HelpTopicAt(tool->mapFromGlobal(at));
                    if (topic >= 0)
                        m_app.WinHelp(static_cast<uint32_t>(topic), help::kContext);
                    return true;
                }
                m_app.WinHelp(CTvApp::HelpIdOf(target), help::kContext);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // The release of the picking click belongs to nobody.
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CTvApp& m_app;
};
} // namespace

CHelpWindow* CTvApp::GetHelpWindow() const { return m_helpWindow.data(); }

CHelpWindow* CTvApp::GetHelpPopup() const { return m_helpPopup.data(); }

void CTvApp::InstallHelpKeys()
{
    if (!m_helpFilter)
        m_helpFilter = new CHelpEventFilter(*this);
    installEventFilter(m_helpFilter);
}

QString CTvApp::GetHelpDir() const
{
    if (!m_helpDir.isEmpty())
        return m_helpDir;
    // The help pages lie in the read-only data folder: the installed one, the
    // one the build assembled, or the one TILVAR_DATA names.
    const std::string disc = GetDataFolders().GetDiscDir();
    if (!disc.empty())
        return QString::fromStdString(disc) + QStringLiteral("help/");
    const QByteArray data = qgetenv("TILVAR_DATA");
    if (!data.isEmpty())
        return QString::fromLocal8Bit(data) + QStringLiteral("/help/");
    // Run from the build folder: the assembled data folder beside the program folder.
    return GetAppDir() + QStringLiteral("../data/help/");
}

uint32_t CTvApp::HelpIdOf(const QWidget* widget)
{
    const uint32_t id = DialogHelpIdOf(widget);
    return id != 0 ? id : help::kMainWindow;
}

void CTvApp::OnDialogHelp(QWidget* window)
{
    // A dialog's help button opens its own page (a sheet's, the active
    // page's); a dialog without one opens the page of its topic all the same.
    QPushButton* button = window ? FindControl<QPushButton>(window, ID_HELP) : nullptr;
    if (button && button->isVisibleTo(window) && button->isEnabled())
    {
        button->click();
        return;
    }
    if (const uint32_t id = DialogHelpIdOf(window); id != 0)
        WinHelp(id, help::kContext);
    else
        OnHelp();
}

void CTvApp::WinHelp(uint32_t id, uint32_t command)
{
    const help::Target target = help::Map(id, command, m_helpPrompt != 0);
    if (target.ignored)
        return;
    m_helpFilePath = GetHelpDir() + QString::fromStdString(target.file);
    const QString folder =
        QFileInfo(GetHelpDir() + QString::fromStdString(help::FolderOf(target.file))).absoluteFilePath();
    ShowHelp(folder, target.id, target.command);
}

void CTvApp::ShowHelp(const QString& folder, uint32_t id, uint32_t command)
{
    if (command == help::kQuit)
    {
        if (m_helpWindow)
            m_helpWindow->close();
        if (m_helpPopup)
            m_helpPopup->close();
        return;
    }
    if (command == help::kContextPopup)
    {
        if (m_helpPopup)
            m_helpPopup->close();
        m_helpPopup = new CHelpWindow(CHelpWindow::Kind::Popup);
        m_helpPopup->ShowPage(folder, id, false);
        // By the pointer, kept on its screen.
        QPoint at = QCursor::pos() + QPoint(12, 16);
        if (const QScreen* screen = screenAt(QCursor::pos()))
        {
            const QRect area = screen->availableGeometry();
            at.setX(std::min(at.x(), area.right() - m_helpPopup->width()));
            at.setY(std::min(at.y(), area.bottom() - m_helpPopup->height()));
        }
        m_helpPopup->move(at);
        m_helpPopup->show();
        return;
    }
    // A closed help window is already on its way to deletion (it deletes
    // itself on close): help asked for after a quit gets a new one.
    if (!m_helpWindow || !m_helpWindow->isVisible())
        m_helpWindow = new CHelpWindow(CHelpWindow::Kind::Window);
    if (QWidget* asking = QApplication::activeWindow(); asking != nullptr && asking != m_helpWindow)
        m_helpWindow->SetOpener(asking);
    const bool index = command == help::kFinder || command == help::kIndex;
    m_helpWindow->ShowPage(folder, id, index);
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void CTvApp::OnHelp()
{
    if (m_filterHelp && m_filterHelp())
        return;
    if (m_helpPrompt != 0)
    {
        WinHelp(m_helpPrompt, help::kContext);
        return;
    }
    WinHelp(help::kMainWindow, help::kContext);
}

void CTvApp::OnContextHelp()
{
    if (m_filterContextHelp && m_filterContextHelp())
        return;
    SetBusyCursor();
}

void CTvApp::OnHelpFinder() { WinHelp(0, help::kFinder); }
