#pragma once

#include "engine/EngineHost.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class CDibPicture;

// The back buffer of the window: 16 bits per pixel (RGB555), rows bottom-up,
// the size of the view's client area. Every screen and the table draw into
// it and then ask the view to repaint what changed; null while no view
// exists, and every drawer then skips drawing.
extern CDibPicture* g_pScreenSurface;

// What the view hands on: the document's input and redraw, and the
// application's timer and idle loop.
class IViewClient
{
public:
    virtual ~IViewClient() = default;
    // Mouse events 0-8 (mouseev), the point, the key flags (mk) and the wheel
    // step (+1, -1 or 0); true when the event was used.
    virtual bool OnMouseEvent(int event, int x, int y, unsigned keyFlags, int wheelStep) = 0;
    // A key down or up: the virtual-key code, the repeat count and the key
    // flags (vk::kFlagPrevious); true when it was used.
    virtual bool OnKeyEvent(unsigned key, unsigned repeat, unsigned flags) = 0;
    virtual bool OnKeyUpEvent(unsigned key, unsigned repeat, unsigned flags) = 0;
    // The back buffer was made anew: draw the whole current screen into it.
    virtual void RedrawScreen() = 0;
    virtual void SetViewActive(bool active) = 0;
    // The view's window timer fired.
    virtual void OnViewTimer(int timerId) = 0;
    // Input or a repaint arrived: the idle loop may have work again.
    virtual void OnViewActivity() {}
};

// The one view of the main window. It owns the back buffer, shows only the
// part a drawer marked, turns the window system's input into the
// document's events and key codes, and runs the 100 ms window timer.
class CTvView : public QWidget
{
    Q_OBJECT

public:
    explicit CTvView(QWidget* parent = nullptr);
    ~CTvView() override;

    void SetClient(IViewClient* client) { m_pClient = client; }
    IViewClient* GetClient() const { return m_pClient; }

    // Repaint requests: a rectangle of the back buffer, which the view
    // consumes (it is left empty); an empty one repaints nothing, and
    // UpdateAll the whole view.
    void OnUpdate(EngineRect* hint);
    void UpdateAll() { update(); }

    // The document's capture of the mouse (a button held over a menu item).
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return m_bCapture; }

    // The 100 ms window timer; 0 when it cannot start.
    int StartWindowTimer(int intervalMs);
    void StopWindowTimer(int timerId);

    // Makes the back buffer anew at the view's size (a zero side becomes 1)
    // and asks the document to draw it. false when it cannot be made.
    bool RecreateSurface(int width, int height);

    // The key code of a Qt key; 0 for keys without one.
    static unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Mouse(int code, const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
               int step = 0);
    void Cancel();
    static unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    IViewClient* m_pClient = nullptr;
    // Wheel deltas not handed on yet (less than one notch of 120).
    int16_t m_nWheelRemainder = 0;
    bool m_bCapture = false;
    bool m_bReleasing = false;
};
