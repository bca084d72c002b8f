/*
 * Frames the small message dialogs: the overload taking a widget wraps it in a box and passes it
 * to the overload taking a layout, which does the arranging.
 */
#include "widgets/DialogLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void LayOutMessageDialog(QWidget* dialog, QLayout* content, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
    {
        button->setMinimumWidth(80);
        row->addWidget(button);
    }
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->setSpacing(12);
    layout->addLayout(content);
    layout->addLayout(row);
    // Ties the dialog to its size hint, so a longer text or larger font grows it, while the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LayOutMessageDialog(QWidget* dialog, QWidget* content, const QList<QPushButton*>& buttons)
{
    auto* box = new QVBoxLayout;
    box->addWidget(content);
    LayOutMessageDialog(dialog, box, buttons);
}
