#include "shell/SessionWatch.h"

#include <QCoreApplication>
#include <QEvent>

#include <X11/ICE/ICElib.h>

namespace
{
CSessionWatch* g_pWatch = nullptr;
IceIOErrorHandler g_iceHandlerBefore = nullptr;
} // namespace

CSessionWatch::CSessionWatch(std::function<bool()> quit, std::function<void()> broken)
    : m_quit(std::move(quit)), m_broken(std::move(broken))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    m_pBefore = g_pWatch;
    g_pWatch = this;
    const IceIOErrorHandler before =
        IceSetIOErrorHandler([](IceConn connection) { OnConnectionBroken(static_cast<void*>(connection)); });
    if (m_pBefore == nullptr)
        g_iceHandlerBefore = before;
}

CSessionWatch::~CSessionWatch()
{
    g_pWatch = m_pBefore;
    if (g_pWatch == nullptr)
        IceSetIOErrorHandler(g_iceHandlerBefore);
}

bool CSessionWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && m_quit && m_quit())
        return true;
    return QObject::eventFilter(watched, event);
}

void CSessionWatch::OnConnectionBroken(void* connection)
{
    // Called inside the ICE library's reading of the connection. The library
    // marks the connection broken and reads from it no more; the program's
    // end follows from the owner, once the event loop runs again.
    if (g_pWatch != nullptr && g_pWatch->m_broken)
    {
        g_pWatch->m_broken();
        return;
    }
    if (g_iceHandlerBefore != nullptr)
        g_iceHandlerBefore(static_cast<IceConn>(connection));
}
