#pragma once

#include <QObject>

#include <functional>

// Watches for the desktop session ending the program without the usual
// close: the session manager's order to die, which reaches the program as
// the application being told to quit from outside, and the loss of the
// connection to the session manager, which the ICE library otherwise answers
// by ending the process on the spot. Either way the program's owner gets a
// chance to keep what it must (a running game, the settings) first.
//
// The ICE library's handler is one for the whole process: the latest watch
// holds it, and puts back the handler before it when it goes.
class CSessionWatch : public QObject
{
    Q_OBJECT
public:
    // quit: the application is told to quit from outside; true when the
    // owner took care of the end (the quit is then not passed on).
    // broken: the session manager's connection broke; the owner keeps what
    // it must at once, since the end follows.
    CSessionWatch(std::function<bool()> quit, std::function<void()> broken);
    ~CSessionWatch() override;
    CSessionWatch(const CSessionWatch&) = delete;
    CSessionWatch& operator=(const CSessionWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void OnConnectionBroken(void* connection);

    std::function<bool()> m_quit;
    std::function<void()> m_broken;
    CSessionWatch* m_pBefore = nullptr;
    void (*m_handlerBefore)(void*) = nullptr;
};
