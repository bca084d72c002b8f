#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// Sees the window manager's close request for one top-level window (the
// title bar's ×, WM_DELETE_WINDOW on X11) before the toolkit does. The
// toolkit drops that request while a modal dialog blocks the window, so the
// program would never learn of it: the filter reports it then, after the
// event, and leaves every event to the toolkit as it stands.
class CCloseRequestFilter : public QAbstractNativeEventFilter
{
public:
    // Installed on the X11 platform only: nothing elsewhere, as nothing else
    // speaks WM_DELETE_WINDOW.
    static std::unique_ptr<CCloseRequestFilter> Install(QWidget& window,
                                                        std::function<void()> onBlockedClose);
    ~CCloseRequestFilter() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    CCloseRequestFilter(QWidget& window, std::function<void()> onBlockedClose, uint32_t protocols,
                        uint32_t deleteWindow);

    QWidget& m_Window;
    std::function<void()> m_OnBlockedClose;
    uint32_t m_nProtocols;
    uint32_t m_nDeleteWindow;
};
