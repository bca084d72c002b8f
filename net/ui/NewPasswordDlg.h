#pragma once

#include "widgets/PalDialog.h"

class QLineEdit;

// Dialog 262 "新規ﾊﾟｽﾜｰﾄﾞの入力": a new player registers with the host under a
// new password, typed twice.
class CNewPasswordDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 262;
    static constexpr int kPasswordId = 1311;
    static constexpr int kConfirmId = 1312;

    explicit CNewPasswordDlg(QWidget* parent = nullptr);

    // Runs the dialog; a proposed password fills the first field and the
    // focus starts in the confirmation.
    virtual int Run(const QString& proposed);
    void SetProposed(const QString& proposed) { m_strPassword = proposed; }

    QString m_strPassword;

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_pPassword;
    QLineEdit* m_pConfirm;
};
