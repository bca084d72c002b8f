#pragma once

#include "records/RuleRecord.h"
#include "widgets/SelectablePropertySheet.h"

#include <filesystem>
#include <string>

class CAppSettings;
class CRuleHanchan;
class CRuleKyoku;
class CRuleUma;

// The rule editor: the application's rule set on three pages (半荘, 局, ｳﾏ)
// with the named rule sets of the System folder as presets. While a game
// runs it shows that game's rule set and changes nothing.
class CRulePropertySheet : public CSelectablePropertySheet
{
    Q_OBJECT

public:
    // What the sheet works on.
    struct Context
    {
        CAppSettings* m_pSettings = nullptr; // the rule set and its name (RuleCurrent)
        std::filesystem::path m_SystemDir;
        bool m_bGameRunning = false;
        RuleRecord m_RunningRule;
        std::string m_strRunningName;
    };

    // Builds the sheet over its three pages (not owned) as the rule command
    // does: editable without a running game, its caption by that.
    CRulePropertySheet(const Context& context, CRuleHanchan* hanchan, CRuleKyoku* kyoku, CRuleUma* uma,
                       QWidget* parent = nullptr);

    // Puts a rule set into the three pages.
    void LoadRule(const RuleRecord& rule);
    // The rule set the pages hold now, as their OK would write it.
    RuleRecord ComposeRule();
    bool IsEditable() const { return !m_Context.m_bGameRunning; }

    // Runs the rule editor modally.
    static void Run(const Context& context, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void LoadPresets() override;
    QString GetPresetName() override;
    void OnPresetSelChange(int code, QComboBox* list) override;
    void OnRegisterPreset() override;
    void OnDeletePreset() override;
    void OnApplyPreset() override;
    void OnPageChanged(CPalPropertyPage* page) override;

private:
    void Reload(bool keepSelection);
    const struct CPresetItem* SelectedPreset() const;

    Context m_Context;
    CRuleHanchan* m_pHanchan;
    CRuleKyoku* m_pKyoku;
    CRuleUma* m_pUma;
    bool m_bMarkingAll = false;
};
