#pragma once

#include "chareditor/ProfileDlgBase.h"

// Dialog 211 "キャラクターの設定": the profile step of the creation wizard for a new computer character
// (face, name, sex, no-sort, age, profile, voice). "戻る" ends it with kBackId; a name alone confirms it.
class CCharProfileDlg : public CProfileDlgBase
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 211;
    static constexpr int kBackId = 1000;

    explicit CCharProfileDlg(QWidget* parent = nullptr);

    bool m_bBackPressed = false;
};
