/*
 * Lets a player enter the character name, password, transport and host name for joining or hosting
 * a session, and remembers them in the settings. Run has OnInitDialog load the values, then ends
 * at once for a lobby launch or a complete shortcut, or shows the dialog. ShowValues copies
 * members to controls and TakeValues copies them back, except for the password, which
 * AdoptPassword and OnChangePassword settle in the pair m_strRegistered and m_strPassword.
 * TakeValues has to run before Confirm, because the derived classes check and write mostly the
 * members, not the controls.
 */
#include "net/ui/NetLoginDlg.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "net/TvCom.h"
#include "net/ui/ChangePasswordDlg.h"
#include "net/ui/NetBox.h"
#include "net/ui/NetDialogParts.h"
#include "platform/SettingsStore.h"
#include "records/Profile.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace
{
const QString kNoUser = QStringLiteral("ﾕｰｻﾞｰ名が入力されていません。");
const QString kNoHost = QStringLiteral("ﾎｽﾄ名が入力されていません。");

// Without a store the text is empty, so the dialog also works with no settings at all.
QString ReadText(const platform::CSettingsStore* store, const char* section, const std::string& name)
{
    return store ? QString::fromStdString(GetProfileString(*store, section, name, std::string())) : QString();
}

int ReadInt(const platform::CSettingsStore* store, const char* section, const char* name, int def)
{
    return store ? GetProfileInt(*store, section, name, def) : def;
}
} // namespace

// The two groups are parents of the other controls, so they must stay declared before them in the
// class: members are initialised in declaration order. m_pHostPlay exists only when hosting and
// m_pLastHost only when connecting; each stays null in the other dialog, and shared code has to
// test for that.
CNetLoginDlg::CNetLoginDlg(unsigned templateId, bool host, const CNetLoginEnv& env, QWidget* parent)
    : CPalDialog(templateId, parent), m_bHost(host), m_env(env),
      m_pPlayerGroup(Named(new CTransGroupBox(QStringLiteral("ﾌﾟﾚｲﾔｰ"), this), host ? 1676 : 1674)),
      m_pNetGroup(
          Named(new CTransGroupBox(host ? QStringLiteral("ﾈｯﾄﾜｰｸ設定") : QStringLiteral("接続設定"), this),
                host ? 1677 : 1675)),
      m_pUserLabel(Named(new CTransStatic(QStringLiteral("ｷｬﾗｸﾀｰ(&U):"), m_pPlayerGroup), kUserLabelId)),
      m_pUser(Named(new QLineEdit(m_pPlayerGroup), kUserId)),
      m_pPasswordLabel(
          Named(new CTransStatic(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ(&P):"), m_pPlayerGroup), kPasswordLabelId)),
      m_pPasswordEdit(NewPasswordEdit(m_pPlayerGroup, kPasswordId)),
      m_pPassSave(Named(new CBmpButton(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの保存(&R)"), m_pPlayerGroup), kPassSaveId)),
      m_pChange(Named(new QPushButton(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの変更(&C)"), m_pPlayerGroup), kChangeId)),
      m_pProtocolLabel(Named(new CTransStatic(QStringLiteral("ﾌﾟﾛﾄｺﾙ(&N)"), m_pNetGroup), kProtocolLabelId)),
      m_pProtocol(Named(new QComboBox(m_pNetGroup), kProtocolId)),
      m_pHostLabel(
          Named(new CTransStatic(host ? QStringLiteral("ﾎｽﾄ名(&H):") : QStringLiteral("ﾎｽﾄ名"), m_pNetGroup),
                kHostLabelId)),
      m_pHostName(Named(new QLineEdit(m_pNetGroup), kHostNameId))
{
    m_pUser->setMaxLength(kNameLimit);
    // Only a name given to a new session is limited here; the connecting dialog leaves the host
    // field at the edit's own limit.
    if (host)
        m_pHostName->setMaxLength(kNameLimit);
    m_pUserLabel->setBuddy(m_pUser);
    m_pPasswordLabel->setBuddy(m_pPasswordEdit);
    m_pProtocolLabel->setBuddy(m_pProtocol);
    m_pHostLabel->setBuddy(m_pHostName);
    // Keeps Enter in a field from pressing this button instead of the dialog's OK.
    m_pChange->setAutoDefault(false);

    auto* player = new QGridLayout(m_pPlayerGroup);
    player->setContentsMargins(12, 20, 12, 10);
    int row = 0;
    if (host)
    {
        m_pHostPlay =
            Named(new CBmpButton(QStringLiteral("ﾌﾟﾚｲﾔｰとして参加する(&G)"), m_pPlayerGroup), kHostPlayId);
        player->addWidget(m_pHostPlay, row++, 0, 1, 3);
        connect(m_pHostPlay, &CBmpButton::BnClicked, this,
                [this] { EnablePlayer(m_pHostPlay->GetCheck() != 0); });
    }
    player->addWidget(m_pUserLabel, row, 0);
    player->addWidget(m_pUser, row++, 1, 1, 2);
    player->addWidget(m_pPasswordLabel, row, 0);
    player->addWidget(m_pPasswordEdit, row++, 1, 1, 2);
    // The tick box and the change button share the last row, so the row is not advanced between
    // them.
    player->addWidget(m_pPassSave, row, 0, 1, 2);
    player->addWidget(m_pChange, row, 2);

    auto* net = new QGridLayout(m_pNetGroup);
    net->setContentsMargins(12, 20, 12, 10);
    row = 0;
    net->addWidget(m_pProtocolLabel, row, 0);
    net->addWidget(m_pProtocol, row++, 1);
    if (!host)
    {
        m_pLastHost = Named(new CBmpButton(QStringLiteral("前回のﾎｽﾄに接続(&G)"), m_pNetGroup), kLastHostId);
        net->addWidget(m_pLastHost, row++, 0, 1, 2);
    }
    net->addWidget(m_pHostLabel, row, 0);
    net->addWidget(m_pHostName, row++, 1);
    net->setColumnStretch(1, 1);

    QHBoxLayout* buttons = ButtonRow(
        {AddButton(IDOK, host ? QStringLiteral("ﾎｽﾄに設定") : QStringLiteral("接続")),
         AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ")), AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(m_pPlayerGroup);
    layout->addWidget(m_pNetGroup);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(m_pChange, &QPushButton::clicked, this, &CNetLoginDlg::OnChangePassword);
    // A new name throws away whatever password belonged to the old one.
    connect(m_pUser, &QLineEdit::textEdited, this,
            [this]
            {
                m_strRegistered.clear();
                m_strPassword.clear();
                m_pPasswordEdit->clear();
            });
    // textEdited reports only the user's typing, not setText or clear, so ShowValues can fill the
    // edit without wiping the password it shows. The emptied m_strPassword later tells
    // AdoptPassword that the typed text is a new entry.
    connect(m_pPasswordEdit, &QLineEdit::textEdited, this, [this] { m_strPassword.clear(); });
}

// Loads the values into the members and then shows them. A lobby launch takes the player and
// session from the launch and returns early, leaving the transport list unfilled; otherwise they
// come from the settings, with different keys for hosting and connecting.
bool CNetLoginDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    for (CBmpButton* check : {m_pHostPlay, m_pPassSave, m_pLastHost})
        if (check)
            check->SetBitmap(GetBackground());
    const platform::CSettingsStore* store = m_env.settings;
    if (m_env.lobby)
    {
        m_strUserName = m_env.lobby->player;
        m_strRegistered.clear();
        m_strPassword.clear();
        // A lobby-launched player proves its password too: the saved one.
        if (store && m_env.protector && ReadInt(store, "Net", "PassSave", 0) != 0)
            m_strRegistered = m_strPassword =
                QString::fromStdString(CTvCom::LoadLastPassword(*store, *m_env.protector));
        m_strHostName = m_env.lobby->session;
        m_strProtocol.clear();
        m_bLastHost = false;
        m_bHostPlay = true;
        // The launch fixes these values, so their controls are locked; the null test skips the box
        // this dialog does not have.
        for (QWidget* w : std::initializer_list<QWidget*>{m_pProtocolLabel, m_pProtocol, m_pHostLabel,
                                                          m_pHostName, m_pUser, m_pLastHost, m_pHostPlay})
            if (w)
                w->setEnabled(false);
        if (m_bHost)
            m_pUserLabel->setEnabled(false);
        ShowValues();
        // From here on Run answers IDOK without showing the dialog, and TakeValues leaves the
        // members alone.
        m_bTookLobby = true;
        return true;
    }
    m_bPassSave = ReadInt(store, "Net", "PassSave", 0) != 0;
    m_strUserName = ReadText(store, "Net", "LastUserName");
    // Before a first network game the person plays as their own character,
    // not as a new one made under a name typed here.
    if (m_strUserName.isEmpty() && m_env.catalog && m_env.catalog->IsUserName(m_env.currentUser))
        m_strUserName = QString::fromStdString(m_env.currentUser);
    if (m_bHost)
    {
        m_bHostPlay = ReadInt(store, "Net", "HostPlay", 1) != 0;
        m_strHostName = ReadText(store, "Net", "HostName");
    }
    else
    {
        m_bLastHost = ReadInt(store, "Net", "LastHostCon", 0) != 0;
        m_strHostName = ReadText(store, "CvNet", "LastHost");
    }
    // Both strings start out equal, which stands for a password that has not been changed.
    if (m_bPassSave && store && m_env.protector)
        m_strRegistered = m_strPassword =
            QString::fromStdString(CTvCom::LoadLastPassword(*store, *m_env.protector));
    // The transports the network library has listed.
    const QString last = ReadText(store, "CvNet", "LastSP");
    // A negative count is treated as zero, and at most 64 entries are read.
    const int count = std::max(0, ReadInt(store, "CvNet", "SPNum", 0));
    m_pProtocol->clear();
    for (int i = 1; i <= count && i <= 64; ++i)
        m_pProtocol->addItem(ReadText(store, "CvNet", "SP" + std::to_string(i)));
    // Picks the transport used last, else the first one, else none. With SPNum 3 and LastSP equal
    // to SP2, the items have indexes 0 to 2 and index 1 is chosen; an unknown LastSP gives index
    // 0.
    const int selected = m_pProtocol->findText(last);
    m_pProtocol->setCurrentIndex(selected >= 0 ? selected : (count > 0 ? 0 : -1));
    // With no transport listed there is nothing to choose, and the connecting dialog locks its
    // host fields as well.
    if (count == 0)
    {
        m_pProtocolLabel->setEnabled(false);
        m_pProtocol->setEnabled(false);
        m_pChange->setEnabled(false);
        if (!m_bHost)
        {
            m_pLastHost->setEnabled(false);
            m_pHostLabel->setEnabled(false);
            m_pHostName->setEnabled(false);
        }
    }
    if (!m_bHost && ReadText(store, "CvNet", "LastHost").isEmpty())
        m_pLastHost->setEnabled(false);
    ShowValues();
    // The click handler covers only later changes of the box, so the loaded state is applied here.
    if (m_bHost)
        EnablePlayer(m_bHostPlay);
    return true;
}

// m_pHostPlay sits in the same group but is left out on purpose: once disabled, it could not be
// ticked again to bring the other fields back.
void CNetLoginDlg::EnablePlayer(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_pUserLabel, m_pUser, m_pPasswordLabel,
                                                      m_pPasswordEdit, m_pPassSave, m_pChange})
        w->setEnabled(enable);
}

// The transport is not set here, as OnInitDialog selects it while filling the list.
void CNetLoginDlg::ShowValues()
{
    m_pUser->setText(m_strUserName);
    m_pHostName->setText(m_strHostName);
    m_pPasswordEdit->setText(m_strPassword);
    m_pPassSave->SetCheckState(m_bPassSave ? 1 : 0);
    if (m_pLastHost)
        m_pLastHost->SetCheckState(m_bLastHost ? 1 : 0);
    if (m_pHostPlay)
        m_pHostPlay->SetCheckState(m_bHostPlay ? 1 : 0);
}

// The password edit is not read here; AdoptPassword takes it once the rules have passed. After a
// lobby launch the members already hold the final values, and copying the controls would overwrite
// them, for instance the emptied m_strProtocol.
void CNetLoginDlg::TakeValues()
{
    if (m_bTookLobby)
        return;
    m_strUserName = m_pUser->text();
    m_strHostName = m_pHostName->text();
    m_strProtocol = m_pProtocol->currentText();
    m_bPassSave = m_pPassSave->GetCheck() != 0;
    if (m_pLastHost)
        m_bLastHost = m_pLastHost->GetCheck() != 0;
    if (m_pHostPlay)
        m_bHostPlay = m_pHostPlay->GetCheck() != 0;
}

int CNetLoginDlg::Run()
{
    // The tests below depend on what OnInitDialog loads, m_bTookLobby included, so it has to run
    // first.
    EnsureInitialised();
    if (m_bTookLobby)
        return IDOK;
    if (m_env.shortcut && ConfirmShortcut())
        return IDOK;
    return DoModal();
}

// Stricter than Confirm when connecting: the password rules run even on an empty edit, which
// CNetConnectDlg::Confirm lets through. A missing user name is not reported, while a failing
// password or a missing host name is. When this answers false, Run shows the dialog so that the
// user can complete the values.
bool CNetLoginDlg::ConfirmShortcut()
{
    TakeValues();
    const QString typed = m_pPasswordEdit->text();
    if (!m_bHost)
        return !m_strUserName.isEmpty() && PasswordPasses(this, typed) && Confirm();
    // A host that does not play needs neither a name nor a password.
    const bool player = !m_bHostPlay || (!m_strUserName.isEmpty() && PasswordPasses(this, typed));
    if (player && m_strHostName.isEmpty())
        NetBox(this, kNoHost);
    return player && !m_strHostName.isEmpty() && Confirm();
}

void CNetLoginDlg::OnOK()
{
    TakeValues();
    // A refusal in Confirm leaves the dialog open with the user's entries.
    if (m_bTookLobby || Confirm())
        CPalDialog::OnOK();
}

// Decides whether the edit holds a new entry. If a loaded "abcd" is left untouched, the text
// equals m_strPassword and nothing changes. Typing "wxyz" has emptied m_strPassword first, so both
// strings become "wxyz". After a change from "abcd" to "wxyz" through the dialog, the edit already
// shows "wxyz", so the differing pair survives and still records the change.
void CNetLoginDlg::AdoptPassword()
{
    const QString typed = m_pPasswordEdit->text();
    if (typed != m_strPassword)
    {
        m_strRegistered = typed;
        if (m_strPassword.isEmpty())
            m_strPassword = typed;
    }
}

void CNetLoginDlg::OnChangePassword()
{
    // ReadRegistered looks the character up by m_strUserName, so the name in the edit must be
    // taken first.
    TakeValues();
    if (!ReadRegistered())
        return;
    // A change already made but not yet confirmed counts as the current password. With "abcd"
    // registered and "wxyz" to use, the next change starts from "wxyz"; with equal strings or
    // nothing to use, it starts from the registered one.
    const QString current =
        m_strPassword != m_strRegistered && !m_strPassword.isEmpty() ? m_strPassword : m_strRegistered;
    CChangePasswordDlg change(this);
    if (change.Run(current) == IDOK)
    {
        m_strPassword = change.m_strNew;
        // When connecting with no password known so far, the new one also becomes the registered
        // one, so the pair does not look like a change.
        if (!m_bHost && m_strRegistered.isEmpty())
            m_strRegistered = change.m_strNew;
    }
    else
        m_strPassword = m_strRegistered;
    ShowValues();
}

CNetConnectDlg::CNetConnectDlg(const CNetLoginEnv& env, QWidget* parent)
    : CNetLoginDlg(kTemplateId, false, env, parent)
{
    setWindowTitle(QStringLiteral("他のｺﾝﾋﾟｭｰﾀに接続"));
}

// An empty password edit is accepted: the rules are skipped, and the stored password and its
// PassSave flag stay as they were. The name is required in every case. The host name is not
// written here.
bool CNetConnectDlg::Confirm()
{
    const QString typed = m_pPasswordEdit->text();
    if (!typed.isEmpty())
    {
        if (!PasswordPasses(this, typed))
            return false;
        AdoptPassword();
        if (m_env.settings)
        {
            WriteProfileInt(*m_env.settings, "Net", "PassSave", m_bPassSave ? 1 : 0);
            // With the box unticked an empty string is stored in place of the typed password.
            if (m_env.protector)
                CTvCom::SaveLastPassword(*m_env.settings, *m_env.protector,
                                         m_bPassSave ? typed.toStdString() : std::string());
        }
    }
    if (m_strUserName.isEmpty())
    {
        NetBox(this, kNoUser);
        return false;
    }
    if (m_env.settings)
    {
        WriteProfileString(*m_env.settings, "CvNet", "LastSP", m_strProtocol.toStdString());
        WriteProfileInt(*m_env.settings, "Net", "LastHostCon", m_bLastHost ? 1 : 0);
        WriteProfileString(*m_env.settings, "Net", "LastUserName", m_strUserName.toStdString());
    }
    return true;
}

CNetHostDlg::CNetHostDlg(const CNetLoginEnv& env, QWidget* parent)
    : CNetLoginDlg(kTemplateId, true, env, parent)
{
    setWindowTitle(QStringLiteral("ﾎｽﾄに設定"));
}

// False stops the password change. Where the character has no file, or the file cannot be opened,
// the answer is still true and m_strRegistered keeps its value.
bool CNetHostDlg::ReadRegistered()
{
    std::string path;
    if (!m_env.catalog || !m_env.catalog->GetFilePath(path, m_strUserName.toStdString()))
        return true;
    CPdatDoc chara;
    if (!chara.OpenChara(path, 1, 0))
    {
        NetBox(this, QStringLiteral("ﾌｧｲﾙの読み込みに失敗しました。"));
        return true;
    }
    // The file's own field holds a password only when an older version kept
    // it there; beside a kept verifier, or where the verifier's file is
    // missing or cannot be read, it holds nothing anyone knows. A password
    // that cannot be checked is told with its cause, as hosting tells it.
    const std::string name = m_strUserName.toStdString();
    // The verifiers are looked up in the folder that holds the character's file.
    const entryproof::CVerifierStore store(std::filesystem::path(path).parent_path());
    const entryproof::CKeptVerifier kept = store.Lookup(name);
    if (const std::string why = entryproof::UnprovableReason(store, name, kept, chara.GetPassword());
        !why.empty())
    {
        NetBox(this, QStringLiteral("ﾌｧｲﾙの読み込みに失敗しました。\n") + QString::fromStdString(why));
        return false;
    }
    // A password kept as a verifier cannot be compared here: the session
    // checks what is typed.
    if (kept.state == entryproof::CKeptVerifier::State::None)
        m_strRegistered = QString::fromStdString(chara.GetPassword());
    return true;
}

// The name and password are checked only when the host also plays, and then the password rules run
// on an empty edit too. The host name is required either way.
bool CNetHostDlg::Confirm()
{
    if (m_bHostPlay)
    {
        const QString typed = m_pPasswordEdit->text();
        if (!PasswordPasses(this, typed))
            return false;
        AdoptPassword();
        if (m_env.settings && m_env.protector)
            CTvCom::SaveLastPassword(*m_env.settings, *m_env.protector,
                                     m_bPassSave ? typed.toStdString() : std::string());
        if (m_strUserName.isEmpty())
        {
            NetBox(this, kNoUser);
            return false;
        }
    }
    if (m_strHostName.isEmpty())
    {
        NetBox(this, kNoHost);
        return false;
    }
    // Reached only after every check has passed, so a refused host name never replaces the
    // remembered one.
    if (m_env.settings)
    {
        WriteProfileString(*m_env.settings, "Net", "HostName", m_strHostName.toStdString());
        WriteProfileString(*m_env.settings, "CvNet", "LastSP", m_strProtocol.toStdString());
        WriteProfileInt(*m_env.settings, "Net", "HostPlay", m_bHostPlay ? 1 : 0);
        WriteProfileInt(*m_env.settings, "Net", "PassSave", m_bPassSave ? 1 : 0);
        WriteProfileString(*m_env.settings, "Net", "LastUserName", m_strUserName.toStdString());
    }
    return true;
}
