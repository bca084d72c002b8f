#pragma once

#include "screen/TvView.h"

#include <functional>
#include <utility>

class IDocMode;

// The view's client: a mouse event or a key goes straight to the document's
// active mode (none during the start-up and the shut-down); a back buffer
// made anew is drawn again by the document; the view's timer and any input
// wake the idle loop through the handlers the application sets.
class CViewInput : public IViewClient
{
public:
    // The active mode (null when none takes input), and the whole redraw.
    CViewInput(std::function<IDocMode*()> activeMode, std::function<void()> redraw)
        : m_ActiveMode(std::move(activeMode)), m_Redraw(std::move(redraw))
    {
    }

    bool OnMouseEvent(int event, int x, int y, unsigned keyFlags, int wheelStep) override;
    bool OnKeyEvent(unsigned key, unsigned repeat, unsigned flags) override;
    bool OnKeyUpEvent(unsigned key, unsigned repeat, unsigned flags) override;
    void RedrawScreen() override { m_Redraw(); }
    void SetViewActive(bool active) override { m_bViewActive = active; }
    void OnViewTimer(int timerId) override;
    void OnViewActivity() override;

    bool IsViewActive() const { return m_bViewActive; }
    // Who restarts the idle loop on input and repaints, and who takes the
    // view's timer.
    void SetWakeHandler(std::function<void()> wake) { m_Wake = std::move(wake); }
    void SetTimerHandler(std::function<void(int)> timer) { m_Timer = std::move(timer); }

private:
    std::function<IDocMode*()> m_ActiveMode;
    std::function<void()> m_Redraw;
    std::function<void()> m_Wake;
    std::function<void(int)> m_Timer;
    bool m_bViewActive = false;
};
