/*
 * Answers the network session's questions by running Qt dialogs over one parent window, converting
 * between UTF-8 std::string and QString on the way. The password and opponent dialogs live on the
 * stack for one call, and their result is copied out before they go. The notice window is
 * different: it stays in m_pNotice between calls, gathers further texts through Notice(), and is
 * removed by TendNotice() or CloseNotice().
 */
#include "net/ui/QtNetUi.h"

#include "net/ui/NetBox.h"
#include "net/ui/NewPasswordDlg.h"
#include "net/ui/OpponentChoiceDlg.h"
#include "net/ui/PasswordDlg.h"
#include "net/ui/PlayerCheckDlg.h"
#include "screen/NoticeDlg.h"
#include "widgets/ControlId.h"

#include <QString>
#include <QWidget>

namespace
{
QString Q(const std::string& text) { return QString::fromStdString(text); }
} // namespace

CQtNetUi::CQtNetUi(QWidget* parent, std::function<void(const QString&)> statusLine,
                   std::function<bool(CPdatDoc&)> editProfile)
    : m_pParent(parent), m_StatusLine(std::move(statusLine)), m_EditProfile(std::move(editProfile))
{
}

// Defined here because the header only declares CNoticeDlg, and unique_ptr needs the complete type
// to delete it.
CQtNetUi::~CQtNetUi() = default;

bool CQtNetUi::MessageBox(const std::string& text, BoxKind kind) { return NetBox(m_pParent, Q(text), kind); }

bool CQtNetUi::Notice(const std::string& text)
{
    // While a window exists, a new text joins it and no second window is created. This includes a
    // window whose queue has run empty but which TendNotice() has not yet removed.
    if (m_pNotice)
    {
        m_pNotice->AddNotice(Q(text));
        return true;
    }
    m_pNotice = std::make_unique<CNoticeDlg>(m_pParent);
    if (!m_pNotice->Open(Q(text)))
    {
        // A window that failed to open is dropped, so that the next notice creates a fresh one and
        // is not queued in it.
        m_pNotice.reset();
        return false;
    }
    m_pNotice->activateWindow();
    return true;
}

void CQtNetUi::CloseNotice() { m_pNotice.reset(); }

void CQtNetUi::TendNotice()
{
    // OK, Enter and the window's close button each acknowledge the notice
    // shown; after the last one the window goes.
    if (m_pNotice && m_pNotice->GetQueue().isEmpty())
        m_pNotice.reset();
}

bool CQtNetUi::IsNoticeActive() const { return m_pNotice && m_pNotice->isActiveWindow(); }

void CQtNetUi::StatusText(const std::string& text)
{
    if (m_StatusLine)
        m_StatusLine(Q(text));
}

std::optional<std::string> CQtNetUi::NewPassword(const std::string&, const std::string& preset)
{
    CNewPasswordDlg dialog(m_pParent);
    // nullopt means the user gave up, which keeps a cancel distinct from any returned text.
    if (dialog.Run(Q(preset)) != IDOK)
        return std::nullopt;
    return dialog.m_strPassword.toStdString();
}

bool CQtNetUi::InvalidPassword(const std::string&)
{
    CPlayerCheckDlg dialog(m_pParent);
    return dialog.DoModal() == IDOK;
}

std::optional<std::string> CQtNetUi::RegisteredPassword(const std::string& name,
                                                        const std::string& registered)
{
    CPasswordDlg dialog(m_pParent);
    if (dialog.Run(Q(name), Q(registered)) != IDOK)
        return std::nullopt;
    return dialog.m_strPassword.toStdString();
}

bool CQtNetUi::TrustHost(const std::string& host, const std::string& fingerprint)
{
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the host name is
    // not taken for the place of the fingerprint.
    return NetBox(m_pParent,
                  QStringLiteral("初めて接続するホストです。\n\nホスト: %1\n鍵の指紋: %2\n\n"
                                 "ホストの管理者に指紋が同じであることを確かめてください。\n"
                                 "このホストを信頼して接続しますか？")
                      .arg(Q(host), Q(fingerprint)),
                  INetUi::kBoxYesNo);
}

// Without a callback the answer is false, and chara is not touched.
bool CQtNetUi::EditProfile(CPdatDoc& chara) { return m_EditProfile && m_EditProfile(chara); }

uint32_t CQtNetUi::ChooseOpponents(const std::vector<CVNET_CANDIDATE>& candidates,
                                   std::vector<uint32_t>& chosen)
{
    // The wait starts as the dialog is constructed, so SetChoiceWait() affects the next choice and
    // not one already running.
    COpponentChoiceDlg dialog(candidates, m_nChoiceWaitMs, m_pParent);
    return dialog.Choose(chosen);
}
