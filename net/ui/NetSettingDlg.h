#pragma once

#include "widgets/PalDialog.h"

class CBmpButton;
class QSpinBox;
namespace platform
{
class CSettingsStore;
}

// Dialog 249 "ネットワーク": the host search time, the no-communication watch
// time and chat logging, written to the settings on OK; its button
// "ﾎｽﾄの設定" edits the lobby host's functions (dialog 267).
class CNetSettingDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 249;
    static constexpr int kSearchId = 1260;
    static constexpr int kNoComId = 1262;
    static constexpr int kChatLogId = 1708;
    static constexpr int kResetId = 1272;
    static constexpr int kHostId = 1275;

    explicit CNetSettingDlg(platform::CSettingsStore& settings, QWidget* parent = nullptr);

    int m_nSearchTime = 3;
    int m_nNoComTime = 3;
    bool m_bChatLog = false;

public slots:
    void OnOK() override;
    void OnReset();
    void OnHostSettings();

protected:
    bool OnInitDialog() override;
    // Runs dialog 267 (tests answer it in place of the user).
    virtual int RunHostSettings(class CHostSettingDlg& dialog);

private:
    void ShowValues();

    platform::CSettingsStore& m_Settings;
    QSpinBox* m_pSearch;
    QSpinBox* m_pNoCom;
    CBmpButton* m_pChatLog;
};
