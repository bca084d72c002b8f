#include "widgets/HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

CHeldKeys::CHeldKeys(QObject* parent) : QObject(parent) {}

CHeldKeys* CHeldKeys::Instance()
{
    static QPointer<CHeldKeys> s_pTracker;
    if (s_pTracker == nullptr && QCoreApplication::instance() != nullptr)
    {
        s_pTracker = new CHeldKeys(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s_pTracker);
    }
    return s_pTracker;
}

bool CHeldKeys::IsDown(int key)
{
    const CHeldKeys* tracker = Instance();
    return tracker != nullptr && tracker->m_Down.count(key) != 0;
}

bool CHeldKeys::IsEnterOrSpaceDown()
{
    return IsDown(Qt::Key_Return) || IsDown(Qt::Key_Enter) || IsDown(Qt::Key_Space);
}

void CHeldKeys::SetDown(int key, bool down)
{
    if (down)
        m_Down.insert(key);
    else
        m_Down.erase(key);
}

bool CHeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    {
        // A key event reaches the filter once per object it passes through;
        // the set keeps each key once, so that does no harm.
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!key->isAutoRepeat() || event->type() == QEvent::KeyPress)
            SetDown(key->key(), event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::MouseButtonPress:
        // A key released while a window that a modal dialog blocks has the
        // keyboard never reaches this filter (the toolkit drops it), so the
        // key would seem held for good and the timed dialogs would take no
        // click: a mouse press shows the keys were let go.
        ReleaseAll();
        break;
    case QEvent::ApplicationDeactivate:
        // Releases that happen in another program never arrive here.
        ReleaseAll();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CKeyHold::Start()
{
    m_bHeld = CHeldKeys::IsEnterOrSpaceDown();
}

void CKeyHold::NoteRelease() const
{
    if (m_bHeld && !CHeldKeys::IsEnterOrSpaceDown())
        m_bHeld = false;
}

bool CKeyHold::Held() const
{
    NoteRelease();
    return m_bHeld;
}
