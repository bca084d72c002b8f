#pragma once

#include "widgets/PalDialog.h"

class CTransStatic;
class QLineEdit;
class QPushButton;

// Dialog 257 "ﾊﾟｽﾜｰﾄﾞ入力": the registered password of a name the host knows.
// With the registered password at hand the dialog ends only on a match (or
// cancel); a wrong one shows dialog 259. Without it (the host judges the
// password) a password that keeps the rules ends the dialog.
class CPasswordDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 257;
    static constexpr int kPasswordId = 1310;
    static constexpr int kPromptId = 1336;
    static constexpr int kChangeId = 902;

    explicit CPasswordDlg(QWidget* parent = nullptr);

    virtual int Run(const QString& name, const QString& registered);
    void SetUp(const QString& name, const QString& registered);

    QString m_strName;
    QString m_strPassword;
    QString m_strRegistered;

public slots:
    void OnOK() override;
    void OnChange();

protected:
    bool OnInitDialog() override;

private:
    CTransStatic* m_pPrompt;
    QLineEdit* m_pPassword;
    QPushButton* m_pChange;
};
