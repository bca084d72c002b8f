#pragma once

#include "widgets/PalDialog.h"

#include <string>

class QLineEdit;

// Dialog 140 "設定の登録": takes the name under which the current settings are
// registered. The name becomes a file name, so OK refuses the characters
// \ / : , ; * ? " < > | (the name is checked on its CP932 bytes: the second
// byte of a double-byte character is not a character of its own).
class CRegisterNameDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 140;
    static constexpr int kLabelId = 1477;
    static constexpr int kEditId = 1423;
    static constexpr int kMaxNameBytes = 254;

    explicit CRegisterNameDlg(QWidget* parent = nullptr);

    // Whether a name (as CP932 bytes) may be registered.
    static bool IsValidName(const std::string& cp932);
    // The same for a name as typed; a character CP932 cannot hold is refused.
    static bool IsValidName(const QString& name);

    QString m_strName;

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_pEdit;
};
