#pragma once

#include "widgets/PalDialog.h"

#include <string>

class CAppSettings;
class CWheelSelectListBox;
class QPushButton;

// Dialog 199 "ユーザーキャラクター": chooses the current user character among
// the user characters of the catalogue. With the must-choose flag the dialog
// cannot be cancelled while there is a character to choose.
class CUserCharaSelectDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 199;
    static constexpr int kListId = 1063;

    explicit CUserCharaSelectDlg(CAppSettings& settings, QWidget* parent = nullptr);

    bool m_bMustChoose = false;

    CWheelSelectListBox* GetList() const { return m_pList; }

public slots:
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    CAppSettings& m_Settings;
    CWheelSelectListBox* m_pList;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
