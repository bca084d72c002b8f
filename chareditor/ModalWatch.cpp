#include "chareditor/ModalWatch.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace
{
// The name of the timers that wait for a modal window.
const QString kWatchName = QStringLiteral("WhenModal");
} // namespace

void WhenModal(std::function<void(QWidget*)> act)
{
    // The modal window that is open now (if any) is not the one the act is for.
    // A guarded pointer: a window made later at the same address is not that one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    timer->setObjectName(kWatchName);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, before, act = std::move(act)]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || modal == before.data() || !modal->isVisible())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         act(modal);
                     });
    timer->start();
}

int EndModalWatches()
{
    int dropped = 0;
    // A timer that acted is stopped and on its way out already.
    for (QTimer* timer : qApp->findChildren<QTimer*>(kWatchName, Qt::FindDirectChildrenOnly))
        if (timer->isActive())
        {
            timer->stop();
            timer->deleteLater();
            ++dropped;
        }
    return dropped;
}
