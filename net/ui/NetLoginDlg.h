#pragma once

#include "widgets/PalDialog.h"

#include <string>

class CBmpButton;
class CCharCatalog;
class CTransGroupBox;
class CTransStatic;
class QComboBox;
class QLineEdit;
namespace platform
{
class CDataProtector;
class CSettingsStore;
} // namespace platform

// The values a lobby launch brings: the player and the session to join.
struct CNetLobbyLaunch
{
    QString player;
    QString session;
};

// What the connect and host dialogs work with.
struct CNetLoginEnv
{
    platform::CSettingsStore* settings = nullptr;
    platform::CDataProtector* protector = nullptr;
    const CCharCatalog* catalog = nullptr;
    // The person's own character (the settings' current user): the name the
    // dialog offers before one has been used on the network.
    std::string currentUser;
    // "/SHORTCUT_CLIENT" or "/SHORTCUT_HOST": complete remembered values confirm themselves.
    bool shortcut = false;
    // A lobby launch: the dialog takes its values and ends at once.
    const CNetLobbyLaunch* lobby = nullptr;
};

// What dialogs 270 (connect to a host) and 271 (be the host) share: the
// player's character name and network password, the transport and the host
// name, remembered in the settings. The caller reads the values after IDOK.
// The registered password is the character's so far; the password to use
// differs from it only after a change through dialog 258.
class CNetLoginDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr int kHostPlayId = 1370;
    static constexpr int kUserLabelId = 1367;
    static constexpr int kUserId = 1354;
    static constexpr int kPasswordLabelId = 1366;
    static constexpr int kPasswordId = 1360;
    static constexpr int kPassSaveId = 1361;
    static constexpr int kChangeId = 1362;
    static constexpr int kProtocolLabelId = 1368;
    static constexpr int kProtocolId = 1363;
    static constexpr int kLastHostId = 1364;
    static constexpr int kHostLabelId = 1369;
    static constexpr int kHostNameId = 1365;
    static constexpr int kNameLimit = 16;

    // Runs the dialog; a lobby launch or a shortcut with complete values
    // answers IDOK without waiting for the user.
    int Run();
    // The shortcut's check: confirms (writing the values) when they are
    // complete; true when the dialog then ends.
    bool ConfirmShortcut();

    QString m_strUserName;
    QString m_strHostName;
    QString m_strProtocol;
    QString m_strRegistered;
    QString m_strPassword;    // the password to use
    bool m_bLastHost = false; // 270: connect to the last host
    bool m_bHostPlay = true;  // 271: join as a player
    bool m_bPassSave = false;

public slots:
    void OnOK() override;
    void OnChangePassword();

protected:
    CNetLoginDlg(unsigned templateId, bool host, const CNetLoginEnv& env, QWidget* parent);
    bool OnInitDialog() override;

    // The registered password before a change (271 reads the character file).
    virtual bool ReadRegistered() { return true; }
    // The checks and writes of OK; true when the dialog may end.
    virtual bool Confirm() = 0;
    // Takes the password edit as the password (after the rules).
    void AdoptPassword();
    void TakeValues();
    void ShowValues();
    void EnablePlayer(bool enable);

    const bool m_bHost;
    CNetLoginEnv m_env;
    CTransGroupBox* m_pPlayerGroup;
    CTransGroupBox* m_pNetGroup;
    CBmpButton* m_pHostPlay = nullptr;
    CTransStatic* m_pUserLabel;
    QLineEdit* m_pUser;
    CTransStatic* m_pPasswordLabel;
    QLineEdit* m_pPasswordEdit;
    CBmpButton* m_pPassSave;
    QPushButton* m_pChange;
    CTransStatic* m_pProtocolLabel;
    QComboBox* m_pProtocol;
    CBmpButton* m_pLastHost = nullptr;
    CTransStatic* m_pHostLabel;
    QLineEdit* m_pHostName;
    bool m_bTookLobby = false;
};

// Dialog 270 "他のｺﾝﾋﾟｭｰﾀに接続".
class CNetConnectDlg : public CNetLoginDlg
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 270;

    explicit CNetConnectDlg(const CNetLoginEnv& env, QWidget* parent = nullptr);

protected:
    bool Confirm() override;
};

// Dialog 271 "ﾎｽﾄに設定".
class CNetHostDlg : public CNetLoginDlg
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 271;

    explicit CNetHostDlg(const CNetLoginEnv& env, QWidget* parent = nullptr);

protected:
    bool ReadRegistered() override;
    bool Confirm() override;
};
