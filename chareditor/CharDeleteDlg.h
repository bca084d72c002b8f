#pragma once

#include "widgets/PalDialog.h"

class CBmpButton;
class CTransStatic;

// Dialog 180 "ｷｬﾗｸﾀｰの削除": asks about one of the characters to delete and whether its pictures and
// voices go too. Results: IDYES, kDeleteAllId ("すべて削除(&A)", disabled for the last one), IDNO, IDCANCEL.
class CCharDeleteDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 180;
    static constexpr int kDeleteAllId = 1;
    static constexpr int kPicturesId = 1026;
    static constexpr int kVoicesId = 1038;

    explicit CCharDeleteDlg(QWidget* parent = nullptr);

    QString m_strName;
    // How many characters are still to be asked about, this one included.
    int m_nRemaining = 1;
    bool m_bDeletePictures = false;
    bool m_bDeleteVoices = false;

public slots:
    // OK is "すべて削除(&A)".
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    CBmpButton* m_pPictures;
    CBmpButton* m_pVoices;
    CTransStatic* m_pName;
    QPushButton* m_pAll;
};
