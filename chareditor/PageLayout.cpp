/*
 * Builds labelled controls for grid layouts: a label tied to its control as a Qt buddy, and on top
 * of that a slider row that fills three grid columns.
 */
#include "chareditor/PageLayout.h"

#include "widgets/PalSliderCtrl.h"
#include "widgets/TransStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace pagelayout
{
CTransStatic* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new CTransStatic(text, parent);
    label->setBuddy(buddy);
    return label;
}

CTransStatic* AddSliderRow(QGridLayout* grid, int row, int column, const QString& caption, const QString& low,
                           CPalSliderCtrl* slider, const QString& high)
{
    // The new labels become siblings of the slider, so it needs its parent before the call.
    QWidget* parent = slider->parentWidget();
    grid->addWidget(BuddyLabel(caption, slider, parent), row, column, Qt::AlignVCenter);
    auto* lowLabel = new CTransStatic(low, parent);
    lowLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(lowLabel, row, column + 1);
    auto* highLabel = new CTransStatic(high, parent);
    // The stretch takes the spare width, so the right label stays beside the slider in a wide
    // column.
    auto* track = new QHBoxLayout;
    track->setSpacing(8);
    track->addWidget(slider);
    track->addWidget(highLabel);
    track->addStretch();
    grid->addLayout(track, row, column + 2);
    return highLabel;
}
} // namespace pagelayout
