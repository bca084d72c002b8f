#include "tests/chareditor/CharEditorTestUtil.h"

#include "app/widgets/ControlId.h"
#include "tests/app/widgets/WidgetTestUtil.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>


CMessageRecorder::CMessageRecorder() { SetEditorMessages(this); }

CMessageRecorder::~CMessageRecorder() { SetEditorMessages(nullptr); }

int CMessageRecorder::MessageBox(QWidget*, int, const QString& text, editormsg::Buttons, editormsg::Icon)
{
    m_Texts.push_back(text);
    if (m_Answers.empty())
        return IDOK;
    const int answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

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

void SaveShot(QWidget* window, const QString& name) { window->grab().save(GalleryPath(name)); }
