#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class CDibPicture;
class CDibSurface;

namespace platform
{
class CResourceModule;
}

// A small frameless tool window beside the table: it never takes the focus,
// can be dragged by the mouse anywhere its subclass does not claim, and is
// always put back wholly on the screen when it moves. It shows a surface
// that its subclass draws, mostly from a background picture of the graphics
// module.
class CDragPopupWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CDragPopupWnd(QWidget* owner = nullptr);
    ~CDragPopupWnd() override;

    // The surface the window shows; null before the pictures are made.
    const CDibPicture* GetSurface() const { return m_pSurface.get(); }

    // Moves the window (size, stacking and activation kept).
    void Move(int x, int y);
    // The top-left corner of the window.
    QPoint GetPos() const { return pos(); }
    // Where a window of that rectangle goes so that it lies wholly in the area.
    static QPoint KeepOnScreen(const QRect& window, const QRect& area);
    // The screen area the window is kept in; a test may set its own.
    static void SetScreenAreaOverride(const QRect& area) { s_rcOverride = area; }
    static QRect ScreenArea(const QWidget& window);

    bool IsDragging() const { return m_bDragging; }

    // The help topic a help-pick click at a client point opens; -1 opens
    // nothing (the click only ends the help pick).
    virtual int HelpTopicAt(const QPoint& point) const;
    void SetHelpTopic(int topic) { m_nHelpTopic = topic; }

protected:
    // Loads the background picture and makes a 16-bit surface of the given
    // size; when either fails, neither is kept and the answer is false.
    bool CreatePictures(unsigned backgroundId, const platform::CResourceModule& module, int width,
                        int height);
    // Lets the background and the surface go and hides the window.
    void DestroyPictures();
    // Draws the surface into the window as it stands; black without one.
    void paintEvent(QPaintEvent* event) override;

    // Starts, continues and ends a drag from a point of the client area.
    void BeginDrag(const QPoint& globalPoint);
    void DragTo(const QPoint& globalPoint);
    void EndDrag();
    // Leaves the key-coloured pixels of the window's picture out of the window.
    void SetKeyMask(const QImage& picture);
    // Shows the window at its size without the key colour around its
    // picture (none: the whole window), or hides it at 0 x 0.
    void ShowKeyed(bool show, const CDibSurface* picture, int width, int height);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    std::unique_ptr<CDibPicture> m_pBackground;
    std::unique_ptr<CDibPicture> m_pSurface;

private:
    int m_nHelpTopic = -1;
    bool m_bDragging = false;
    QPoint m_ptGrab;
    bool m_bPlacing = false;
    static QRect s_rcOverride;
};
