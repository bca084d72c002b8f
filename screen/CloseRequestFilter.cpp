/*
 * Watches native X11 events for a close request aimed at one window and runs a callback when
 * another modal widget is blocking that window. Install resolves the two atoms the filter compares
 * against, builds it and hooks it into the application. After that, nativeEventFilter sees events
 * before Qt handles them and passes them on unchanged. The destructor unhooks the filter, so its
 * lifetime is the watch's lifetime.
 */
#include "screen/CloseRequestFilter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

namespace
{
uint32_t InternAtom(xcb_connection_t* connection, const char* name)
{
    // The zero is only_if_exists, so the server creates an atom it doesn't know yet; a result of 0
    // therefore means the request failed.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return 0;
    const uint32_t atom = reply->atom;
    // xcb hands over the reply as malloc'd memory, so it is released with free, after the atom has
    // been read out.
    std::free(reply);
    return atom;
}
} // namespace

std::unique_ptr<CCloseRequestFilter> CCloseRequestFilter::Install(QWidget& window,
                                                                  std::function<void()> onBlockedClose)
{
    auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return nullptr;
    const uint32_t protocols = InternAtom(connection, "WM_PROTOCOLS");
    const uint32_t deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
    if (protocols == 0 || deleteWindow == 0)
        return nullptr;
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<CCloseRequestFilter> filter(
        new CCloseRequestFilter(window, std::move(onBlockedClose), protocols, deleteWindow));
    qApp->installNativeEventFilter(filter.get());
    return filter;
}

CCloseRequestFilter::CCloseRequestFilter(QWidget& window, std::function<void()> onBlockedClose,
                                         uint32_t protocols, uint32_t deleteWindow)
    : m_Window(window), m_OnBlockedClose(std::move(onBlockedClose)), m_nProtocols(protocols),
      m_nDeleteWindow(deleteWindow)
{
}

CCloseRequestFilter::~CCloseRequestFilter()
{
    if (qApp != nullptr)
        qApp->removeNativeEventFilter(this);
}

bool CCloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client, as close requests are, so
    // it is masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    const QWindow* handle = m_Window.windowHandle();
    if (handle == nullptr || client->format != 32 || client->type != m_nProtocols ||
        client->data.data32[0] != m_nDeleteWindow ||
        client->window != static_cast<xcb_window_t>(handle->winId()))
        return false;
    // Only a blocked window loses the request; the toolkit delivers the others.
    if (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != &m_Window)
        QMetaObject::invokeMethod(&m_Window, m_OnBlockedClose, Qt::QueuedConnection);
    // False leaves the event to Qt. The callback was only queued, so it runs later from the event
    // loop, and is dropped if the window is destroyed first.
    return false;
}
