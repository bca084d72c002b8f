#pragma once

#include <QFileDialog>

// The file dialog of the speech-line page of the condition editor; it adds
// nothing to the file dialog.
class CSAddDlg : public QFileDialog
{
    Q_OBJECT

public:
    using QFileDialog::QFileDialog;
};
