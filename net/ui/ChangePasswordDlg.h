#pragma once

#include "widgets/PalDialog.h"

class QLineEdit;

// Dialog 258 "ﾊﾟｽﾜｰﾄﾞの変更": the old password, the new one and its
// confirmation. The old password must be the registered one; with none
// registered, any old password that keeps the rules is taken.
class CChangePasswordDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 258;
    static constexpr int kOldId = 1316;
    static constexpr int kNewId = 1311;
    static constexpr int kConfirmId = 1312;

    explicit CChangePasswordDlg(QWidget* parent = nullptr);

    // Runs the dialog against the registered password (may be empty).
    virtual int Run(const QString& registered);

    QString m_strRegistered;
    QString m_strNew;

public slots:
    void OnOK() override;

private:
    QLineEdit* m_pOld;
    QLineEdit* m_pNew;
    QLineEdit* m_pConfirm;
};
