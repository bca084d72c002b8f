#include "shell/EventBell.h"

#include <QSocketNotifier>

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

CEventBell::CEventBell(std::function<void()> rung, QObject* parent)
    : QObject(parent), m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_Rung(std::move(rung))
{
    if (m_fd < 0)
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_pNotifier.get(), &QSocketNotifier::activated, this, &CEventBell::OnActivated);
}

CEventBell::~CEventBell()
{
    m_pNotifier.reset();
    if (m_fd >= 0)
        close(m_fd);
}

void CEventBell::Ring() const
{
    if (m_fd < 0)
        return;
    // A counter at its limit stays readable: a ring that cannot be added is
    // not needed.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_fd, &one, sizeof one);
}

void CEventBell::OnActivated()
{
    // Reading resets the counter, so the descriptor is quiet until the next
    // ring; a ring after this read wakes the loop again.
    uint64_t rings = 0;
    [[maybe_unused]] const ssize_t n = read(m_fd, &rings, sizeof rings);
    if (m_Rung)
        m_Rung();
}
