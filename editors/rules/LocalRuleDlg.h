#pragma once

#include "widgets/PalDialog.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editors/rules/LocalRuleInfo.h"

class CTransStatic;
class CWheelListBox;

// Dialog 144 "ローカルルール麻雀": lists the local rules of the System folder
// with their comments and hands the chosen one to the caller, which starts a
// local-rule game with its rule set and yaku set.
class CLocalRuleDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 144;
    static constexpr int kListLabelId = 1653;
    static constexpr int kCommentGroupId = 1654;
    static constexpr int kListId = 1404;
    static constexpr int kCommentId = 1655;

    // current: the last local rule chosen (LocalRuleCurrent), updated on OK.
    CLocalRuleDlg(std::filesystem::path systemDir, std::string* current, QWidget* parent = nullptr);

    bool LoadLocalRules();
    // The automatic choice of the start switch "LOCAL": the remembered local
    // rule, or a random one when none is remembered. The current name stays.
    bool AutoSelect(const std::function<int()>& random);
    int FindRule(const std::string& name) const { return FindLocalRule(m_Rules, name); }

    const CLocalRuleInfo& GetChosen() const { return m_Chosen; }
    const std::vector<CLocalRuleInfo>& GetRules() const { return m_Rules; }

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void OnSelChange();

    std::filesystem::path m_SystemDir;
    std::string* m_pCurrent;
    std::vector<CLocalRuleInfo> m_Rules;
    CLocalRuleInfo m_Chosen;
    CWheelListBox* m_pList;
    CTransStatic* m_pComment;
    QPushButton* m_pOk;
};
