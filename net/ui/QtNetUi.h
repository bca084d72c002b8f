#pragma once

#include "net/NetUi.h"

#include <functional>
#include <memory>

class CNoticeDlg;
class QString;
class QWidget;

// What the network session asks of the person at the screen, in Qt: boxes,
// the queued notice window, the lobby's status line in the main frame, the
// password dialogs, the character settings and the opponent choice.
class CQtNetUi : public INetUi
{
public:
    // parent owns the dialogs; statusLine shows the lobby's status text and
    // editProfile runs the user character settings (either may be empty).
    CQtNetUi(QWidget* parent, std::function<void(const QString&)> statusLine,
             std::function<bool(CPdatDoc&)> editProfile);
    ~CQtNetUi() override;

    bool MessageBox(const std::string& text, BoxKind kind) override;
    bool Notice(const std::string& text) override;
    void CloseNotice() override;
    void TendNotice() override;
    bool IsNoticeActive() const override;
    void StatusText(const std::string& text) override;
    std::optional<std::string> NewPassword(const std::string& name, const std::string& preset) override;
    bool InvalidPassword(const std::string& name) override;
    std::optional<std::string> RegisteredPassword(const std::string& name,
                                                  const std::string& registered) override;
    bool TrustHost(const std::string& host, const std::string& fingerprint) override;
    bool EditProfile(CPdatDoc& chara) override;
    uint32_t ChooseOpponents(const std::vector<CVNET_CANDIDATE>& candidates,
                             std::vector<uint32_t>& chosen) override;

    // How long the opponent choice waits for the user (the library's wait).
    void SetChoiceWait(int ms) { m_nChoiceWaitMs = ms; }
    CNoticeDlg* GetNoticeDlg() const { return m_pNotice.get(); }

private:
    QWidget* m_pParent;
    std::function<void(const QString&)> m_StatusLine;
    std::function<bool(CPdatDoc&)> m_EditProfile;
    std::unique_ptr<CNoticeDlg> m_pNotice;
    int m_nChoiceWaitMs = 60000;
};
