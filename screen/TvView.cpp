/*
 * Shows a 16-bit back buffer in a Qt widget and passes input on to a client in the manner of
 * Windows messages. What is drawn into g_pScreenSurface reaches the window when OnUpdate marks an
 * area and paintEvent copies that part of the buffer. Mouse, key, focus and timer events are
 * translated and handed to m_pClient; without a client the view still paints but input has no
 * effect on a document. The buffer is a global that the view creates and deletes, so the code
 * counts on one view at a time.
 */
#include "screen/TvView.h"

#include "picture/DibPicture.h"
#include "screen/SurfacePainter.h"
#include "screen/VirtualKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

CDibPicture* g_pScreenSurface = nullptr;

namespace
{
constexpr int kWheelNotch = 120;
constexpr int kSurfaceBits = 16;
} // namespace

CTvView::CTvView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tilvar_View"));
    // Every pixel comes from the back buffer: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Makes the buffer before any resize event arrives, so that g_pScreenSurface is set once the
    // view exists.
    RecreateSurface(width(), height());
}

CTvView::~CTvView()
{
    delete g_pScreenSurface;
    g_pScreenSurface = nullptr;
}

bool CTvView::RecreateSurface(int width, int height)
{
    // The picture object is kept and only its pixels are made anew, so a pointer to it survives a
    // resize. Sizes of zero or less become 1. The client's redraw and the repaint follow even if
    // Create fails; the caller learns of that from the result.
    if (g_pScreenSurface == nullptr)
        g_pScreenSurface = new CDibPicture;
    const bool made = g_pScreenSurface->Create(width > 0 ? width : 1, height > 0 ? height : 1, kSurfaceBits);
    if (m_pClient)
        m_pClient->RedrawScreen();
    update();
    return made;
}

void CTvView::OnUpdate(EngineRect* hint)
{
    // No hint means the whole view, an empty one nothing. The hint is emptied afterwards, so the
    // caller can gather the next changed area in the same rectangle.
    if (hint == nullptr)
    {
        update();
        return;
    }
    if (!hint->IsEmpty())
        update(QRect(hint->left, hint->top, hint->right - hint->left, hint->bottom - hint->top));
    *hint = EngineRect{};
}

void CTvView::SetCapture()
{
    // The flag keeps grabMouse and releaseMouse paired however often the two methods are called.
    if (m_bCapture)
        return;
    m_bCapture = true;
    grabMouse();
}

void CTvView::ReleaseCapture()
{
    if (!m_bCapture)
        return;
    // Cleared before releaseMouse, so a nested call returns at the test above.
    m_bCapture = false;
    m_bReleasing = true;
    releaseMouse();
    m_bReleasing = false;
}

int CTvView::StartWindowTimer(int intervalMs) { return startTimer(intervalMs); }

void CTvView::StopWindowTimer(int timerId)
{
    // startTimer returns 0 when it can't start a timer, so that result may be passed back here
    // unchecked.
    if (timerId != 0)
        killTimer(timerId);
}

void CTvView::paintEvent(QPaintEvent* event)
{
    // Called before the buffer is read, so anything the client draws during this call within the
    // painted area is part of this frame.
    if (m_pClient)
        m_pClient->OnViewActivity();
    QPainter painter(this);
    const QRect rect = event->rect();
    const QImage image = g_pScreenSurface ? CSurfacePainter::ToImage(*g_pScreenSurface, rect) : QImage();
    if (image.isNull())
    {
        painter.fillRect(rect, Qt::black);
        return;
    }
    // ToImage clips to the back buffer, so the image can be smaller than the area asked for,
    // though it keeps the same top-left corner. With a buffer of 640x480 and an area of 800x600
    // from the origin, the strips to the right and below are filled black.
    const QRect shown(rect.topLeft(), image.size());
    if (shown != rect)
    {
        // The part of the view beyond the back buffer (while a resize is on
        // its way) stays black.
        const QRegion rest = QRegion(rect).subtracted(shown);
        for (const QRect& r : rest)
            painter.fillRect(r, Qt::black);
    }
    painter.drawImage(shown.topLeft(), image);
}

void CTvView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window keeps its back buffer and content.
    if (window()->isMinimized())
        return;
    RecreateSurface(event->size().width(), event->size().height());
}

unsigned CTvView::KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Qt's buttons() gives the state after the event: a left press carries kLButton, the matching
    // release doesn't.
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= mk::kLButton;
    if (buttons & Qt::RightButton)
        flags |= mk::kRButton;
    if (buttons & Qt::MiddleButton)
        flags |= mk::kMButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= mk::kShift;
    if (modifiers & Qt::ControlModifier)
        flags |= mk::kControl;
    return flags;
}

void CTvView::Mouse(int code, const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    int step)
{
    if (m_pClient == nullptr)
        return;
    m_pClient->OnViewActivity();
    // Whether the event was used matters only for moves. The step is the wheel's direction and
    // comes from wheelEvent alone.
    const bool used = m_pClient->OnMouseEvent(code, point.x(), point.y(), KeyFlags(buttons, modifiers), step);
    // A move the document does not take shows the arrow; one it takes has
    // set the cursor itself.
    if (code == mouseev::kMove && !used)
        setCursor(Qt::ArrowCursor);
}

void CTvView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    switch (event->button())
    {
    case Qt::LeftButton:
        Mouse(mouseev::kLeftDown, p, event->buttons(), event->modifiers());
        break;
    case Qt::RightButton:
        Mouse(mouseev::kRightDown, p, event->buttons(), event->modifiers());
        break;
    case Qt::MiddleButton:
        Mouse(mouseev::kMiddleDown, p, event->buttons(), event->modifiers());
        break;
    // Further buttons, such as back and forward, are not passed on.
    default:
        break;
    }
}

// The view takes no double clicks: a quick second press is a press.
void CTvView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CTvView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    switch (event->button())
    {
    case Qt::LeftButton:
        Mouse(mouseev::kLeftUp, p, event->buttons(), event->modifiers());
        break;
    case Qt::RightButton:
        Mouse(mouseev::kRightUp, p, event->buttons(), event->modifiers());
        break;
    case Qt::MiddleButton:
        Mouse(mouseev::kMiddleUp, p, event->buttons(), event->modifiers());
        break;
    default:
        break;
    }
}

void CTvView::mouseMoveEvent(QMouseEvent* event)
{
    Mouse(mouseev::kMove, event->position().toPoint(), event->buttons(), event->modifiers());
}

void CTvView::wheelEvent(QWheelEvent* event)
{
    // Accepting keeps the event from going on to the parent widget.
    event->accept();
    const int delta = event->angleDelta().y();
    // The remainder is 16 bits wide, like the wheel delta it collects.
    m_nWheelRemainder = static_cast<int16_t>(m_nWheelRemainder + delta);
    // The wheel reports its point in screen coordinates, as the Windows wheel message does, while
    // the other mouse events use view coordinates. The client has to convert it.
    const QPoint point = event->globalPosition().toPoint();
    for (;;)
    {
        // Each full notch is sent as an event of its own and the rest is kept. A delta of 300
        // gives two steps and leaves 60, and another 60 later completes the third, so fine-grained
        // wheels and touchpads add up.
        int step = 0;
        if (m_nWheelRemainder <= -kWheelNotch)
            step = -1;
        else if (m_nWheelRemainder >= kWheelNotch)
            step = 1;
        else
            break;
        Mouse(mouseev::kWheel, point, event->buttons(), event->modifiers(), step);
        m_nWheelRemainder = static_cast<int16_t>(m_nWheelRemainder - step * kWheelNotch);
    }
}

void CTvView::keyPressEvent(QKeyEvent* event)
{
    const unsigned key = VirtualKeyOf(event->key(), event->modifiers());
    if (m_pClient)
        m_pClient->OnViewActivity();
    // A repeated press carries kFlagPrevious, the sign that the key was already down. A key
    // without a code, or one the client declines, goes to QWidget, which leaves it to the parent.
    if (key != 0 && m_pClient && m_pClient->OnKeyEvent(key, 1, event->isAutoRepeat() ? vk::kFlagPrevious : 0))
        return;
    QWidget::keyPressEvent(event);
}

void CTvView::keyReleaseEvent(QKeyEvent* event)
{
    // The window system repeats a held key as release and press pairs; only
    // the last release counts.
    if (event->isAutoRepeat())
        return;
    const unsigned key = VirtualKeyOf(event->key(), event->modifiers());
    if (m_pClient)
        m_pClient->OnViewActivity();
    // The flag is set on every release, since the key was down until then.
    if (key != 0 && m_pClient && m_pClient->OnKeyUpEvent(key, 1, vk::kFlagPrevious))
        return;
    QWidget::keyReleaseEvent(event);
}

void CTvView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_pClient)
        m_pClient->SetViewActive(true);
}

void CTvView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The client hears of the lost focus before Cancel sends it kCancel. Losing it for other
    // reasons, a call to setFocus on another widget for example, cancels nothing.
    if (m_pClient)
        m_pClient->SetViewActive(false);
    // A pop-up menu or another window took the input: whatever the mouse
    // was doing is cancelled.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        Cancel();
}

void CTvView::Cancel()
{
    // The grab is given up first, so the client handles kCancel with the mouse already free. The
    // event is sent even when nothing was captured, and -1, -1 is no point of the view.
    if (m_bCapture)
    {
        m_bCapture = false;
        releaseMouse();
    }
    if (m_pClient)
    {
        m_pClient->OnViewActivity();
        m_pClient->OnMouseEvent(mouseev::kCancel, -1, -1, 0, 0);
    }
}

void CTvView::timerEvent(QTimerEvent* event)
{
    if (m_pClient)
    {
        // The id is passed on unchecked; the client has to compare it with what StartWindowTimer
        // returned. Here OnViewActivity follows the event, whereas for mouse and keys it goes
        // first.
        m_pClient->OnViewTimer(event->timerId());
        m_pClient->OnViewActivity();
    }
}

bool CTvView::event(QEvent* event)
{
    // Tab reaches the document like any other key instead of moving the focus.
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        {
            // QWidget::event would try to move the focus before calling keyPressEvent, so the key
            // is delivered directly. It counts as handled even if the client declines it.
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

unsigned CTvView::VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Translates Qt keys to Windows virtual key codes, with 0 for a key that has none. Letters,
    // digits and function keys are unbroken runs in both sets, so the distance from the first is
    // enough: F5 becomes kF1 + 4, and 3 becomes 0x33, or kNumpad0 + 3 on the keypad.
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<unsigned>(qtKey - Qt::Key_A) + 0x41;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<unsigned>(qtKey - Qt::Key_0) + (keypad ? vk::kNumpad0 : 0x30);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<unsigned>(qtKey - Qt::Key_F1) + vk::kF1;
    switch (qtKey)
    {
    case Qt::Key_Backspace:
        return vk::kBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both are the same key, and Shift has its own code.
    case Qt::Key_Backtab:
        return vk::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::kReturn;
    case Qt::Key_Shift:
        return vk::kShift;
    case Qt::Key_Control:
        return vk::kControl;
    case Qt::Key_Alt:
        return vk::kMenu;
    case Qt::Key_Pause:
        return vk::kPause;
    case Qt::Key_Escape:
        return vk::kEscape;
    case Qt::Key_Space:
        return vk::kSpace;
    case Qt::Key_PageUp:
        return vk::kPrior;
    case Qt::Key_PageDown:
        return vk::kNext;
    case Qt::Key_End:
        return vk::kEnd;
    case Qt::Key_Home:
        return vk::kHome;
    case Qt::Key_Left:
        return vk::kLeft;
    case Qt::Key_Up:
        return vk::kUp;
    case Qt::Key_Right:
        return vk::kRight;
    case Qt::Key_Down:
        return vk::kDown;
    case Qt::Key_Insert:
        return vk::kInsert;
    case Qt::Key_Delete:
        return vk::kDelete;
    // Qt names the character typed, not the key. Asterisk and plus have a code only on the keypad;
    // from the main keys they give 0 and the client isn't asked.
    case Qt::Key_Asterisk:
        return keypad ? vk::kMultiply : 0;
    case Qt::Key_Plus:
        return keypad ? vk::kAdd : 0;
    case Qt::Key_Minus:
        return keypad ? vk::kSubtract : 0xBD;
    case Qt::Key_Period:
        return keypad ? vk::kDecimal : 0xBE;
    case Qt::Key_Slash:
        return keypad ? vk::kDivide : 0xBF;
    case Qt::Key_Comma:
        return 0xBC;
    // The keys right of the minus key: caret and yen on a Japanese
    // keyboard, equals (and backslash a row lower) elsewhere.
    case Qt::Key_Equal:
        return 0xBB;
    case Qt::Key_AsciiCircum:
    case Qt::Key_Apostrophe:
        return 0xDE;
    case Qt::Key_yen:
    case Qt::Key_Backslash:
        return 0xDC;
    default:
        return 0;
    }
}
