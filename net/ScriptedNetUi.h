#pragma once

#include "net/NetUi.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// A person at the screen who answers from a script: the answers wait in
// queues (an empty queue cancels), and everything shown is kept for
// whoever checks it. Tests and the headless tvnet use it.
class CScriptedNetUi : public INetUi
{
public:
    bool MessageBox(const std::string& text, BoxKind kind) override;
    bool Notice(const std::string& text) override
    {
        notices.push_back(text);
        noticeWindow.push_back(text);
        noticeOpen = true;
        return true;
    }
    void CloseNotice() override
    {
        noticeOpen = false;
        noticeWindow.clear();
    }
    void StatusText(const std::string& text) override { statusTexts.push_back(text); }
    std::optional<std::string> NewPassword(const std::string& name, const std::string& preset) override;
    bool InvalidPassword(const std::string& name) override;
    std::optional<std::string> RegisteredPassword(const std::string& name,
                                                  const std::string& registered) override;
    bool TrustHost(const std::string& host, const std::string& fingerprint) override;
    bool EditProfile(CPdatDoc& chara) override;
    uint32_t ChooseOpponents(const std::vector<CVNET_CANDIDATE>& candidates,
                             std::vector<uint32_t>& chosen) override;
    void JoinRefused(const std::string& name, uint32_t verdict, const std::string& cause) override
    {
        refusals.push_back({name, verdict, cause});
    }
    void JoinRefusalsCounted(const std::string& line) override { refusalCounts.push_back(line); }

    // Answers.
    std::deque<bool> boxAnswers; // Yes/No boxes; OK boxes need none
    std::deque<std::string> newPasswords;
    std::deque<bool> retryAnswers;
    std::deque<std::string> registeredPasswords;
    bool acceptProfile = true;
    // What the person does in the profile dialog, before the answer.
    std::function<void(CPdatDoc&)> onProfile;
    bool trustHosts = true;
    // Runs when the person is asked to trust a host, before the answer.
    std::function<void()> onTrust;
    // Opponents by name; computers fill the rest. Empty with chooseNone: cancel.
    std::vector<std::string> opponents;
    bool chooseNone = false;

    // What was shown.
    std::vector<std::string> boxes;
    std::vector<std::string> notices;
    // Whether a notice is still on the screen (the person acknowledges none),
    // and the notices its window holds in turn since it opened.
    bool noticeOpen = false;
    std::vector<std::string> noticeWindow;
    std::vector<std::string> statusTexts;
    std::vector<std::string> dialogs;  // "262", "259", "257", "190", "choose", "trust"
    std::vector<std::string> hostKeys; // "host fingerprint" of each host the person was asked to trust
    std::vector<std::string> offered;  // the names (UTF-8) the last opponent choice offered
    struct Refusal
    {
        std::string name;
        uint32_t verdict = 0;
        std::string cause;
    };
    std::vector<Refusal> refusals;          // joins a host refused
    std::vector<std::string> refusalCounts; // and those it counted
};
