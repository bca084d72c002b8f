#pragma once

#include "chareditor/ProfileDlgBase.h"

class CTransStatic;

// Dialog 190 "ﾕｰｻﾞｰｷｬﾗｸﾀｰの設定": a user character's face (of the user faces), shadow, name, sex,
// no-sort, age, profile and voice. The first user character cannot be cancelled; with the name lock a
// record that has a name keeps it.
class CUserCharProfileDlg : public CProfileDlgBase
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 190;
    // The note above the fields that the first user character is needed.
    static constexpr int kFirstNoteId = 1490;

    explicit CUserCharProfileDlg(QWidget* parent = nullptr);

    bool m_bNameLock = false;

protected:
    bool OnInitDialog() override;
    // Esc and the window's close button cancel only when Cancel can.
    void OnCancel() override;

private:
    CTransStatic* m_pFirstNote = nullptr;
};
