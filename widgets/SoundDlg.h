#pragma once

#include "widgets/PalDialog.h"

class CBmpButton;
class CRadioBtn;
class CTransGroupBox;

// Dialog 198 "サウンド": sound off or on, and with sound on which kinds play:
// the characters' voices, effects and the guide. The three kinds can only be
// chosen while "あり(&A)" is selected.
class CSoundDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 198;
    static constexpr int kOffId = 1053;
    static constexpr int kOnId = 1054;
    static constexpr int kVoiceId = 1055;
    static constexpr int kEffectId = 1056;
    static constexpr int kGuideId = 1057;
    static constexpr int kGroupId = 1441;

    explicit CSoundDlg(QWidget* parent = nullptr);

    int m_nSound = -1;
    int m_bVoice = 0;
    int m_bEffect = 0;
    int m_bGuide = 0;

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateKinds();

    CRadioBtn* m_pOff;
    CRadioBtn* m_pOn;
    CTransGroupBox* m_pGroup;
    CBmpButton* m_pVoice;
    CBmpButton* m_pEffect;
    CBmpButton* m_pGuide;
};
