/*
 * Runs an editable combo box as a chat line whose drop-down list is the history. An event filter
 * takes Enter, Escape and Down before the combo box or its line edit handles them, and Enter leads
 * to Send. A line is echoed, stored and cleared once the sender has accepted it.
 */
#include "widgets/InputComboBox.h"

#include "widgets/ChatSender.h"
#include "platform/Cp932.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

CInputComboBox::CInputComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(kHistoryLimit);
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
    // textEdited fires for the user's edits but not for setText, so cutting the text here does not
    // call this handler again. A limit of 60 holds 30 two-byte characters.
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text)
            {
                if (m_nLimit <= 0)
                    return;
                const std::string utf8 = text.toStdString();
                if (platform::Cp932Length(utf8) > static_cast<std::size_t>(m_nLimit))
                {
                    const int cursor = lineEdit()->cursorPosition();
                    lineEdit()->setText(QString::fromStdString(
                        platform::Cp932Truncate(utf8, static_cast<std::size_t>(m_nLimit))));
                    // setText moves the cursor to the end, so its old place is restored, capped at
                    // the shortened length.
                    lineEdit()->setCursorPosition(std::min(cursor, static_cast<int>(lineEdit()->text().size())));
                }
            });
}

QStringList CInputComboBox::GetHistory() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines.append(itemText(i));
    return lines;
}

void CInputComboBox::AddHistory(const QString& text)
{
    // The newest line is at index 0, so the last item is the oldest and makes room.
    if (count() >= kHistoryLimit)
        removeItem(count() - 1);
    insertItem(0, text);
}

void CInputComboBox::Send()
{
    hidePopup();
    const QString text = lineEdit()->text();
    // Without a sender, or when it refuses the line, the text stays in the input for another try.
    if (!m_pSender || !m_pSender->SendChatText(text))
        return;
    m_pSender->ShowOwnChatText(text);
    AddHistory(text);
    setCurrentIndex(-1);
    lineEdit()->clear();
}

bool CInputComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != lineEdit() && watched != this))
        return QComboBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Send();
        return true;
    case Qt::Key_Escape:
        if (view()->isVisible())
            hidePopup();
        else
            lineEdit()->clear();
        return true;
    case Qt::Key_Down:
        showPopup();
        return true;
    default:
        return QComboBox::eventFilter(watched, event);
    }
}
