#pragma once

#include "widgets/PalDialog.h"

class CRadioBtn;

// Dialog 222 "ゲーム終了": back to the menu (0), suspend and quit (1) or quit
// (2). Offer 1 withholds suspending (a preselected 1 becomes 0); offer 2
// leaves only quitting. On OK m_nChoice is the chosen way, -1 when none.
class CGameExitDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 222;
    static constexpr int kMessageId = 1720;
    static constexpr int kMenuId = 1717;
    static constexpr int kSuspendId = 1718;
    static constexpr int kQuitId = 1719;

    static constexpr int kOfferAll = 0;
    static constexpr int kOfferNoSuspend = 1;
    static constexpr int kOfferQuitOnly = 2;

    // The choices, in the order of the radio buttons.
    static constexpr int kChoiceMenu = 0;
    static constexpr int kChoiceSuspend = 1;
    static constexpr int kChoiceQuit = 2;

    explicit CGameExitDlg(QWidget* parent = nullptr);

    int m_nChoice = -1;
    int m_nOffer = kOfferAll;

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    CRadioBtn* m_pMenu;
    CRadioBtn* m_pSuspend;
    CRadioBtn* m_pQuit;
};
