#pragma once

#include "modules/netlib/CvNet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CPdatDoc;

// What the network session asks of a person: message boxes, notices, the
// status line and its dialogs. The window program implements it with its
// dialogs; tests and the headless tvnet script it.
class INetUi
{
public:
    enum BoxKind
    {
        kBoxOk = 0,
        kBoxYesNo = 1,
        kBoxYesNoDefaultNo = 2,
        kBoxRetryCancel = 3, // a question: true for Retry
        kBoxOkCancel = 4,
    };

    virtual ~INetUi() = default;

    // true for OK, Yes or Retry.
    virtual bool MessageBox(const std::string& text, BoxKind kind) = 0;
    // Queues a notice in the notice window; false when it cannot be shown.
    virtual bool Notice(const std::string& text) = 0;
    // Closes the notice window with whatever it still holds.
    virtual void CloseNotice() {}
    // Closes the notice window once the person has acknowledged every notice
    // in it; the session calls it on each poll.
    virtual void TendNotice() {}
    // The notice window is open and active.
    virtual bool IsNoticeActive() const { return false; }
    virtual void StatusText(const std::string& text) = 0;
    // The new-password dialog: a new password for the name, preset with a text.
    virtual std::optional<std::string> NewPassword(const std::string& name, const std::string& preset) = 0;
    // The invalid-password dialog: true when the person wants to enter it again.
    virtual bool InvalidPassword(const std::string& name) = 0;
    // The registered-password dialog: the password the person enters. With a
    // registered password (held on this machine) the dialog itself insists on
    // it; without one the host judges what was typed.
    virtual std::optional<std::string> RegisteredPassword(const std::string& name,
                                                          const std::string& registered) = 0;
    // A host met for the first time proved the key of this fingerprint: true
    // when the person trusts it (the key is then pinned for the host).
    virtual bool TrustHost(const std::string& host, const std::string& fingerprint) = 0;
    // The user character settings dialog on a character.
    virtual bool EditProfile(CPdatDoc& chara) = 0;
    // The opponent choice of a master request: up to three ids; 3 chosen, 4 cancelled.
    virtual uint32_t ChooseOpponents(const std::vector<CVNET_CANDIDATE>& candidates,
                                     std::vector<uint32_t>& chosen) = 0;
    // Host: a join was refused; the verdict the player is shown and, when
    // the host knows more, the cause in the words of the network log.
    virtual void JoinRefused(const std::string& name, uint32_t verdict, const std::string& cause)
    {
        (void)name;
        (void)verdict;
        (void)cause;
    }
    // Host: refused joins that were counted rather than told one by one (a
    // flood's), in one line.
    virtual void JoinRefusalsCounted(const std::string& line) { (void)line; }
};
