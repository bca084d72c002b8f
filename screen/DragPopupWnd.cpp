/*
 * Runs a small window that is dragged by the mouse, stays on the screen and paints a surface
 * prepared elsewhere. A mouse press stores the grab point, moves go through DragTo to Move, and a
 * release ends the drag. Move clamps the target beforehand, while moveEvent corrects moves that
 * came another way; both use KeepOnScreen with ScreenArea. Painting shows black until
 * CreatePictures has made the surface, and again after DestroyPictures.
 */
#include "screen/DragPopupWnd.h"

#include "picture/DibPicture.h"
#include "screen/SurfacePainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

#include <algorithm>

QRect CDragPopupWnd::s_rcOverride;

CDragPopupWnd::CDragPopupWnd(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

CDragPopupWnd::~CDragPopupWnd() = default;

QRect CDragPopupWnd::ScreenArea(const QWidget& window)
{
    // A null rectangle, the initial value, means no override, so setting one again returns to the
    // real screen.
    if (!s_rcOverride.isNull())
        return s_rcOverride;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint CDragPopupWnd::KeepOnScreen(const QRect& window, const QRect& area)
{
    // QRect::right() and bottom() are the last pixels inside, hence the + 1 below: in an area 1024
    // wide from 0, a window 200 wide asked for at x 900 lands at 1024 - 200 = 824.
    int x = window.x(), y = window.y();
    // The right and bottom edges first, so a window larger than the area
    // keeps its top-left corner on the screen.
    x = std::min(x, area.right() + 1 - window.width());
    y = std::min(y, area.bottom() + 1 - window.height());
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    return {x, y};
}

void CDragPopupWnd::Move(int x, int y)
{
    // A hidden window hears of no move: it is kept on the screen here too.
    move(KeepOnScreen(QRect(QPoint(x, y), size()), ScreenArea(*this)));
}

void CDragPopupWnd::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_bPlacing)
        return;
    const QPoint kept = KeepOnScreen(QRect(pos(), size()), ScreenArea(*this));
    if (kept != pos())
    {
        // The move below can raise another moveEvent before it returns; the flag makes that one
        // leave early instead of correcting again.
        m_bPlacing = true;
        move(kept);
        m_bPlacing = false;
    }
}

void CDragPopupWnd::BeginDrag(const QPoint& globalPoint)
{
    m_bDragging = true;
    // The offset from the window's corner to the mouse, in screen coordinates because client ones
    // would shift with the window. Grabbed at (310, 215) with the corner at (300, 200), it is (10,
    // 15), so a mouse at (400, 300) puts the corner at (390, 285).
    m_ptGrab = globalPoint - pos();
    setCursor(Qt::SizeAllCursor);
}

void CDragPopupWnd::DragTo(const QPoint& globalPoint)
{
    if (m_bDragging)
        Move((globalPoint - m_ptGrab).x(), (globalPoint - m_ptGrab).y());
}

void CDragPopupWnd::EndDrag()
{
    m_bDragging = false;
    unsetCursor();
}

void CDragPopupWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        BeginDrag(event->globalPosition().toPoint());
}

// Moves can also arrive with another button held; DragTo ignores them unless a left press began a
// drag.
void CDragPopupWnd::mouseMoveEvent(QMouseEvent* event) { DragTo(event->globalPosition().toPoint()); }

void CDragPopupWnd::mouseReleaseEvent(QMouseEvent*) { EndDrag(); }

void CDragPopupWnd::SetKeyMask(const QImage& picture)
{
    if (picture.isNull())
        return;
    // The window is every pixel but the key colour's, gathered row by row as
    // runs (the windows are small).
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // The key is a near-pure green with some tolerance: (4, 250, 3) counts as key, (0, 240, 0)
    // does not.
    const auto isKey = [](QRgb c) { return qRed(c) < 8 && qGreen(c) >= 248 && qBlue(c) < 8; };
    QRegion shape;
    for (int y = 0; y < rgb.height(); ++y)
    {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width();)
        {
            if (isKey(line[x]))
            {
                ++x;
                continue;
            }
            // The run ends before the next key pixel or the row's end: in a row 30 wide with key
            // at 0-4 and 20-29, it starts at 5 and is 15 wide.
            const int start = x;
            while (x < rgb.width() && !isKey(line[x]))
                ++x;
            shape += QRect(start, y, x - start, 1);
        }
    }
    setMask(shape);
}

void CDragPopupWnd::ShowKeyed(bool show, const CDibSurface* picture, int width, int height)
{
    if (!show)
    {
        hide();
        resize(0, 0);
        return;
    }
    resize(width, height);
    if (picture != nullptr)
        SetKeyMask(CSurfacePainter::ToImage(*picture));
    // The parameter hides QWidget::show, so the call needs this->.
    this->show();
}

int CDragPopupWnd::HelpTopicAt(const QPoint&) const { return m_nHelpTopic; }

bool CDragPopupWnd::CreatePictures(unsigned backgroundId, const platform::CResourceModule& module, int width,
                                   int height)
{
    m_pBackground = std::make_unique<CDibPicture>();
    m_pSurface = std::make_unique<CDibPicture>();
    // The surface is not tried when the background fails to load. Dropping both on failure leaves
    // paintEvent with its black fill rather than half a set.
    if (m_pBackground->LoadBitmap16(backgroundId, module) && m_pSurface->Create(width, height, 16))
        return true;
    m_pBackground.reset();
    m_pSurface.reset();
    return false;
}

void CDragPopupWnd::DestroyPictures()
{
    m_pBackground.reset();
    m_pSurface.reset();
    hide();
}

void CDragPopupWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_pSurface || m_pSurface->GetBitmap() == nullptr)
    {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.drawImage(0, 0, CSurfacePainter::ToImage(*m_pSurface));
}
