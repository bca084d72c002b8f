#pragma once

#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The layout the profile dialogs share: the face frame on the left, the fields on the right, an optional
// group below them and the buttons in a row along the bottom.
namespace profilelayout
{
struct Fields
{
    QWidget* face;
    QLineEdit* name;
    QComboBox* sex;
    QLineEdit* age;
    QPlainTextEdit* profile;
    QWidget* noSort;
    QComboBox* type = nullptr;   // dialog 181's picture type
    QWidget* thinking = nullptr; // dialog 181's thinking group
};

void Build(QWidget* dialog, const Fields& fields, const std::vector<QPushButton*>& buttons);
} // namespace profilelayout
