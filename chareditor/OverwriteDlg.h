#pragma once

#include "widgets/PalDialog.h"

// Dialog 229 "ファイルの上書きの確認": asks before a copied file replaces an existing one. Results: IDYES,
// kYesToAllId ("すべて上書き(&A)"), IDNO, IDCANCEL.
class COverwriteDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 229;
    static constexpr int kYesToAllId = 903;

    explicit COverwriteDlg(QWidget* parent = nullptr);

    // The file's name and the two paths, set before the dialog shows.
    QString m_strMessage;
    QString m_strExisting;
    QString m_strNew;

protected:
    bool OnInitDialog() override;
};
