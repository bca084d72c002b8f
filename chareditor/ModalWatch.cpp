#include "chareditor/ModalWatch.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

void WhenModal(std::function<void(QWidget*)> act)
{
    // The modal window that is open now (if any) is not the one the act is for.
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, before, act = std::move(act)]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || modal == before || !modal->isVisible())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         act(modal);
                     });
    timer->start();
}
