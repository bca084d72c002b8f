#pragma once

#include "records/MemberSelection.h"
#include "shell/MemberChoice.h"
#include "widgets/PalDialog.h"

#include <functional>
#include <string>

class CBmpButton;
class CChoiceComboBox;
class CLabelStatic;
class CMemberListBox;
class CTransStatic;
class QComboBox;
class QPushButton;
class QTimer;

namespace platform
{
class CSettingsStore;
}

// Dialog 166 "面子選択": the computer characters of the next local game
// (three, or four when nobody plays for the user), the assistant and the
// order of the list. The choice is kept in the settings section "Selmen" and
// offered again; SelectAutomatically makes the same choice without showing
// the dialog. OK fills the member selection.
class CMemberSelectDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 166;
    static constexpr int kListId = 1022;
    static constexpr int kCountId = 1020;
    static constexpr int kPropertyId = 1021;
    static constexpr int kOrderId = 1023;
    static constexpr int kReverseId = 1024;
    static constexpr int kCompOnlyId = 1025;
    static constexpr int kAssistantId = 1027;
    static constexpr int kProfileId = 1028;
    static constexpr int kFaceId = 1034;
    static constexpr int kClearId = 1275;
    static constexpr int kAutoCloseTimer = 1;

    CMemberSelectDlg(platform::CSettingsStore& store, MemberSelection& selection, QWidget* parent = nullptr);
    ~CMemberSelectDlg() override;

    // ---- inputs
    int m_nGameType = 0;
    bool m_bRandomPick = false;
    bool m_bAutoClose = false;
    int m_nDelay = 0;
    int m_nMembers = memberchoice::kMembers;
    bool m_bUserNeeded = false;
    bool m_bDemo = false;
    // The next value of the program's generator for the random pick.
    std::function<int()> m_Random;
    // Opens the property sheet of a character record (the program sets it).
    std::function<void(const std::string& name, int gameType, QWidget* parent)> m_ShowProperties;

    bool SelectAutomatically();

    CMemberListBox* GetList() const { return m_pList; }
    bool IsAutoCloseRunning() const;

public slots:
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StopTimer();
    void UpdateButtons();
    void UpdateCount();
    void ShowProfile(int index);
    void ShowAssistantFace();
    void FillList();
    void StoreResult();
    void OpenProperties(const std::string& name, QWidget* chooser);

    void OnListSelChange();
    void OnListDblClk();
    void OnProperty();
    void OnOrderChange();
    void OnReverse();
    void OnAssistantChange();
    void OnClear();
    void OnCompOnly();
    void OnTimer();

    platform::CSettingsStore& m_Store;
    MemberSelection& m_Selection;
    memberchoice::StoredChoice m_Choice;

    CMemberListBox* m_pList;
    CTransStatic* m_pCount;
    CTransStatic* m_pProfile;
    CChoiceComboBox* m_pOrder;
    CBmpButton* m_pReverse;
    CBmpButton* m_pCompOnly;
    CLabelStatic* m_pFace;
    QComboBox* m_pAssistant;
    QPushButton* m_pOk;
    QPushButton* m_pProperty;
    QTimer* m_pTimer;
    // The chooser "プロパティ(&P)" acts on: the list or the assistant combo.
    QWidget* m_pLastFocused = nullptr;
};
