#pragma once

#include <QList>

class QLayout;
class QPushButton;
class QWidget;

// The layout of the small dialogs: their content above a row of buttons at
// the right, at a fixed size that fits the font.
void LayOutMessageDialog(QWidget* dialog, QWidget* content, const QList<QPushButton*>& buttons);
void LayOutMessageDialog(QWidget* dialog, QLayout* content, const QList<QPushButton*>& buttons);
