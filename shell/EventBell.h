#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// A bell that any thread may ring to wake the program's own thread: Ring
// writes to an event descriptor, and the event loop, which sleeps in its
// wait on that descriptor among its others, calls the handler on the
// program's thread, once for however many rings came meanwhile. The network
// library rings it when a message comes, so that a program that rests
// handles the message at once instead of looking for one in a busy loop.
class CEventBell : public QObject
{
public:
    explicit CEventBell(std::function<void()> rung, QObject* parent = nullptr);
    ~CEventBell() override;
    CEventBell(const CEventBell&) = delete;
    CEventBell& operator=(const CEventBell&) = delete;

    // Safe on any thread, also while the handler runs.
    void Ring() const;
    // False when no descriptor could be made: rings are then lost, and the
    // program must look for itself.
    bool IsValid() const { return m_fd >= 0; }

private:
    void OnActivated();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    std::function<void()> m_Rung;
};
