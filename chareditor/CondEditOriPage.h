/*
 * Declares the fold page: m_Fields holds the values, the controls show them, and UpdateData
 * carries them across in either direction.
 */
#pragma once

#include "chareditor/CondEditFields.h"
#include "chareditor/CondEditPage.h"

class CBmpButton;
class CRadioBtn;
class CTransStatic;
class CUpDown;
class QLineEdit;

// Page 178 "オリ": never fold, or fold by conditions (five situations and
// three draw counts by shanten).
class CCondEditOriPage : public CCondEditPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 178;
    static constexpr int kNeverId = 1187;
    static constexpr int kByConditionsId = 1188;
    static constexpr int kFirstDrawCheckId = 1159; // 1159-1161
    static constexpr int kFirstDrawEditId = 1162;  // 1162-1164
    static constexpr int kFirstDrawSpinId = 1165;  // 1165-1167

    explicit CCondEditOriPage(QWidget* parent = nullptr);

    // Fill this before OnInitDialog, which copies it to the controls; a later change shows only
    // after UpdateData(false).
    condedit::OriFields m_Fields;

    bool UpdateData(bool save) override;

protected:
    bool OnInitDialog() override;

private:
    void EnableConditions(bool enable);
    void EnableDrawCounts();
    void OnDrawCheck(int i);

    // The constructor creates the controls under Qt parents, which delete them.
    CRadioBtn* m_pNever;
    CRadioBtn* m_pByConditions;
    CBmpButton* m_pChecks[5];
    CBmpButton* m_pDrawChecks[3];
    QLineEdit* m_pDrawEdits[3];
    CUpDown* m_pDrawSpins[3];
    CTransStatic* m_pDrawLabels[3];
};
