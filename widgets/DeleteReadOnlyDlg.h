#pragma once

#include "widgets/PalDialog.h"

class CTransStatic;

// Dialog 216 "ファイル削除の確認": asks whether a read-only file is to be
// deleted; IDOK means delete.
class CDeleteReadOnlyDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 216;
    static constexpr int kMessageId = 1215;

    explicit CDeleteReadOnlyDlg(QWidget* parent = nullptr);

    // Set by the caller before the dialog is shown.
    QString m_strFileName;

protected:
    bool OnInitDialog() override;

private:
    CTransStatic* m_pMessage;
};
