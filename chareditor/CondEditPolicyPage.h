#pragma once

#include "chareditor/CondEditFields.h"
#include "chareditor/CondEditPage.h"

class CBmpButton;
class CPalSliderCtrl;
class QComboBox;
class QListWidget;
class QPushButton;

// Page 176 "方針": target and favoured yaku, five leanings on sliders, the
// watched items in order of importance and whether only the player concerned
// is watched.
class CCondEditPolicyPage : public CCondEditPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 176;
    static constexpr int kTargetId = 1019;
    static constexpr int kYakuId = 1173;
    static constexpr int kFirstSliderId = 1237; // 1237-1241
    static constexpr int kWatchedId = 1175;
    static constexpr int kUpId = 1001;
    static constexpr int kDownId = 1176;
    static constexpr int kWaryOnlyId = 1174;

    explicit CCondEditPolicyPage(QWidget* parent = nullptr);

    condedit::PolicyFields m_Fields;

    bool UpdateData(bool save) override;

protected:
    bool OnInitDialog() override;

private:
    void Move(int direction);

    QComboBox* m_pTarget;
    QComboBox* m_pYaku;
    CPalSliderCtrl* m_pSliders[5];
    QListWidget* m_pWatched;
    QPushButton* m_pUp;
    QPushButton* m_pDown;
    CBmpButton* m_pWaryOnly;
};
