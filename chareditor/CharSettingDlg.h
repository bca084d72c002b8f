#pragma once

#include "chareditor/ProfileDlgBase.h"

#include <array>

class QComboBox;

// Dialog 181 "キャラクターの設定": a computer character's profile (face of the computer faces, shadow,
// name, profile, sex, age, picture type, no-sort, voice) and its thinking: the basic parameter set, the
// reading values and the four conditions, or for the statistics type its thinking display.
class CCharSettingDlg : public CProfileDlgBase
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 181;
    static constexpr int kTypeId = 1010;
    static constexpr int kBasicId = 1031;
    static constexpr int kReadingId = 1006;
    static constexpr int kPropertyId = 1007;
    static constexpr std::array<int, 4> kConditionCheckIds = {1072, 1073, 1074, 1029};
    static constexpr std::array<int, 4> kConditionEditIds = {1058, 1003, 1004, 1005};

    explicit CCharSettingDlg(QWidget* parent = nullptr);

    // Names the hands in the condition editor and the thinking dialog.
    int m_nHanchanType = 0;

protected:
    bool OnInitDialog() override;

private:
    void OnCondition(int set);

    QComboBox* m_pType;
    QPushButton* m_pBasic;
    QPushButton* m_pReading;
    QPushButton* m_pProperty;
    std::array<CBmpButton*, 4> m_pConditionChecks{};
    std::array<QPushButton*, 4> m_pConditionEdits{};
};
