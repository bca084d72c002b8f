#pragma once

#include "widgets/PalPropertyPage.h"

class CPdatDoc;
class CTransGroupBox;
class CTransStatic;
class QComboBox;

// The "思考" page of a condition-type computer character: for the basic
// setting or an enabled condition, when it applies and, in four sentences,
// how the character plays then. The condition editor and the reading dialog
// open from here read-only.
class CCharPPThink : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 169;
    static constexpr int kSetListId = 1030;
    static constexpr int kDetailId = 1031;
    static constexpr int kReadingId = 1026;
    static constexpr int kFirstConditionTextId = 1210; // 1210-1213
    static constexpr int kGapLabelId = 1590;
    static constexpr int kFirstSentenceId = 1039; // 1039-1042

    explicit CCharPPThink(QWidget* parent = nullptr);

    CPdatDoc* m_pDoc = nullptr;
    int m_nGameType = 0;
    int m_nIndex = 0;

    // Shows set n: the condition texts, the gap label and the sentences.
    void ShowIndex(int index);

protected:
    bool OnInitDialog() override;

private:
    // The set the list's text names; -1 for none.
    int SelectedIndex() const;
    void OnDetail();
    void OnReading();

    QComboBox* m_pSets;
    CTransStatic* m_pConditionTexts[4];
    CTransStatic* m_pGapLabel;
    CTransStatic* m_pSentences[4];
};
