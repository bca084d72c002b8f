/*
 * Answers the questions of the network UI from preset queues and flags, and records a question
 * before answering it. Queued answers are taken from the front, so a script must fill a queue in
 * the order its questions will come. The onTrust and onProfile hooks run between the record and
 * the answer, so a hook can still change the flag that is returned.
 */
#include "net/ScriptedNetUi.h"

#include "platform/Cp932.h"

#include <cstring>

bool CScriptedNetUi::MessageBox(const std::string& text, BoxKind kind)
{
    boxes.push_back(text);
    if (kind == kBoxOk)
        return true;
    if (boxAnswers.empty())
        return false;
    const bool answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

std::optional<std::string> CScriptedNetUi::NewPassword(const std::string&, const std::string&)
{
    dialogs.push_back("262");
    if (newPasswords.empty())
        return std::nullopt;
    std::string p = newPasswords.front();
    newPasswords.pop_front();
    return p;
}

bool CScriptedNetUi::InvalidPassword(const std::string&)
{
    dialogs.push_back("259");
    if (retryAnswers.empty())
        return false;
    const bool answer = retryAnswers.front();
    retryAnswers.pop_front();
    return answer;
}

std::optional<std::string> CScriptedNetUi::RegisteredPassword(const std::string&, const std::string&)
{
    dialogs.push_back("257");
    if (registeredPasswords.empty())
        return std::nullopt;
    std::string p = registeredPasswords.front();
    registeredPasswords.pop_front();
    return p;
}

bool CScriptedNetUi::TrustHost(const std::string& host, const std::string& fingerprint)
{
    dialogs.push_back("trust");
    hostKeys.push_back(host + " " + fingerprint);
    if (onTrust)
        onTrust();
    return trustHosts;
}

bool CScriptedNetUi::EditProfile(CPdatDoc& chara)
{
    dialogs.push_back("190");
    if (onProfile)
        onProfile(chara);
    return acceptProfile;
}

uint32_t CScriptedNetUi::ChooseOpponents(const std::vector<CVNET_CANDIDATE>& candidates,
                                         std::vector<uint32_t>& chosen)
{
    dialogs.push_back("choose");
    offered.clear();
    // strnlen keeps the read inside the fixed name field when it holds no terminator.
    for (const CVNET_CANDIDATE& c : candidates)
        offered.push_back(platform::ToUtf8(std::string(c.name, strnlen(c.name, sizeof c.name))));
    if (chooseNone)
        return 4;
    // The order of the script decides the order of the ids, not that of the candidates. With
    // opponents B, A and candidates A=1, B=2, chosen receives 2, 1; an unknown name adds nothing.
    for (const std::string& name : opponents)
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (offered[i] == name)
                chosen.push_back(candidates[i].id);
    return 3;
}
