/*
 * Arranges widgets that the caller has already created into one dialog: face and field grid side
 * by side, then the optional group, then the buttons. The grid is filled from the top with a
 * running row number, so an absent type row leaves no gap. Type and thinking may be null; the
 * other fields are used without a test.
 */
#include "chareditor/ProfileLayout.h"

#include "chareditor/PageLayout.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void profilelayout::Build(QWidget* dialog, const Fields& fields, const std::vector<QPushButton*>& buttons)
{
    using pagelayout::BuddyLabel;
    using pagelayout::Named;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(Named(BuddyLabel(QStringLiteral("名前(&N):"), fields.name, dialog), 1482), 0, 0);
    grid->addWidget(fields.name, 0, 1, 1, 3);
    grid->addWidget(Named(BuddyLabel(QStringLiteral("性別(&S):"), fields.sex, dialog), 1483), 1, 0);
    grid->addWidget(fields.sex, 1, 1);
    grid->addWidget(Named(BuddyLabel(QStringLiteral("年齢(&A):"), fields.age, dialog), 1484), 1, 2,
                    Qt::AlignRight);
    grid->addWidget(fields.age, 1, 3, Qt::AlignLeft);
    // Rows below the fixed two count from here. With a type the profile label, edit and check row
    // take rows 3, 4 and 5; without one they take 2, 3 and 4.
    int row = 2;
    if (fields.type)
    {
        grid->addWidget(Named(BuddyLabel(QStringLiteral("種別(&T):"), fields.type, dialog), 1492), row, 0);
        grid->addWidget(fields.type, row, 1);
        ++row;
    }
    grid->addWidget(Named(BuddyLabel(QStringLiteral("プロフィール(&P):"), fields.profile, dialog), 1485), row,
                    0, 1, 4);
    grid->addWidget(fields.profile, row + 1, 0, 1, 4);
    grid->addWidget(fields.noSort, row + 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    // The empty row after the last one takes spare height, so the fields stay together at the top.
    grid->setRowStretch(row + 3, 1);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(fields.face, 0, Qt::AlignTop);
    top->addLayout(grid, 1);

    auto* row2 = new QHBoxLayout;
    row2->addStretch();
    for (QPushButton* button : buttons)
        row2->addWidget(button);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    if (fields.thinking)
        layout->addWidget(fields.thinking);
    layout->addLayout(row2);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
