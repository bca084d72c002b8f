/*
 * Puts a notice or question to the user and reduces the reply to one bool. NetBox first offers the
 * text and kind to the handler held by Handler; only when that is empty does it build a
 * QMessageBox and wait for it. SetNetBoxHandler swaps the handler for later calls.
 */
#include "net/ui/NetBox.h"

#include <QMessageBox>

namespace
{
NetBoxHandler& Handler()
{
    // Built on first use, so a handler can be installed even while other globals are still being
    // set up.
    static NetBoxHandler handler;
    return handler;
}
} // namespace

void SetNetBoxHandler(NetBoxHandler handler) { Handler() = std::move(handler); }

bool NetBox(QWidget* parent, const QString& text, INetUi::BoxKind kind)
{
    if (Handler())
        return Handler()(text, kind);
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Tilvar"));
    box.setText(text);
    switch (kind)
    {
    case INetUi::kBoxOk:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case INetUi::kBoxYesNo:
    case INetUi::kBoxYesNoDefaultNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(kind == INetUi::kBoxYesNo ? QMessageBox::Yes : QMessageBox::No);
        break;
    case INetUi::kBoxRetryCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    case INetUi::kBoxOkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    const int answer = box.exec();
    // No, Cancel and a dismissed question come back as false.
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes || answer == QMessageBox::Retry;
}
