#pragma once

#include "rules/YakuData.h"
#include "widgets/PalPropertySheet.h"

#include <array>
#include <span>
#include <vector>

#include "editors/rules/WizardCompose.h"
#include "editors/rules/YakuPropPage.h"

class CBmpButton;
class CPaiPickStatic;
class CRadioBtn;
class QListWidget;
class QPushButton;
class QSpinBox;
class CYkWizSheet;

// The yaku creation wizard: a new pattern yaku for an empty slot, made from
// an example hand in five pages.

// Page 1: the name and the value.
class CYkWizHanPg : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 165;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kNameId = 1391,
        kNameLabelId = 1581,
        kHanGroupId = 1686,
        kNormalId = 1392,
        kManganRadioId = 1393,
        kHanId = 1394,
        kManganId = 1395,
        kHanLabelId = 1582,
        kManganLabelId = 1583,
    };

    explicit CYkWizHanPg(CYkWizSheet* sheet);
    bool OnSetActive() override;
    int m_nRadio = 0;
    int m_nHan = 1;
    int m_nMangan = 0;

private:
    void UpdateValueControls();
    void UpdateNext();

    CYkWizSheet* m_pWiz;
    CRadioBtn* m_pNormal;
    CRadioBtn* m_pManganRadio;
    QSpinBox* m_pHan;
    QSpinBox* m_pMangan;
};

// Page 2: the melds and pairs of a typical hand.
class CYkWizMentsuPg : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 167;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kSevenPairsId = 1407,
        kKindsGroupId = 1685,
        kFirstKindId = 1408,
        kUsableGroupId = 1687,
        kDeleteId = 1002,
    };
    static constexpr int kUsableId = 1413;
    static constexpr int kHandId = 1414;

    explicit CYkWizMentsuPg(CYkWizSheet* sheet);
    bool OnSetActive() override;

    const std::vector<yakuwiz::Block>& GetBlocks() const { return m_Blocks; }
    bool IsSevenPairs() const { return m_bSevenPairs; }
    // What a click on a tile kind of the usable grid does.
    void OnKind(int kind);
    void OnDelete();
    void SetBlockKind(int kind);
    void SetSevenPairs(bool on);
    bool IsMarked(int kind) const;

private:
    void StartOver();
    void RenewMarks();
    void UpdateRadios();
    void ShowHand();
    int Count(int kind) const;
    int Placed(int tile) const;

    CYkWizSheet* m_pWiz;
    bool m_bSevenPairs = false;
    int m_nKind = yakuwiz::kSequence;
    std::vector<yakuwiz::Block> m_Blocks;
    int m_nFirstPair = -1;
    CBmpButton* m_pSevenPairs;
    std::array<CRadioBtn*, 4> m_Kinds{};
    CPaiPickStatic* m_pUsable;
    CPaiPickStatic* m_pHand;
    QPushButton* m_pDelete;
};

// Page 3: the tiles the hand must contain.
class CYkWizNeedPai : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 170;
    static constexpr int kPromptId = 1689;
    static constexpr int kPickerId = 1415;

    explicit CYkWizNeedPai(CYkWizSheet* sheet);
    bool OnSetActive() override;
    const std::vector<int>& GetRequired() const { return m_Required; }
    void OnCell(int cell);
    CPaiPickStatic* GetPicker() const { return m_pPicker; }

private:
    void Fill();

    CYkWizSheet* m_pWiz;
    std::vector<int> m_Required;
    CPaiPickStatic* m_pPicker;
};

// Page 4: the base yaku.
class CYkWizYakuPg : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 171;
    static constexpr int kListLabelId = 1578;
    static constexpr int kListId = 1404;

    explicit CYkWizYakuPg(CYkWizSheet* sheet);
    bool OnSetActive() override;
    int GetBaseId() const;
    const std::vector<int>& GetRowIds() const { return m_Ids; }

private:
    void Rebuild();

    CYkWizSheet* m_pWiz;
    std::vector<int> m_Ids;
    QListWidget* m_pList;
};

// Page 5: the call and wait conditions; its Next finishes.
class CYkWizJokenPg : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 172;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kNakiGroupId = 1683,
        kFirstNakiId = 1398,
        kMachiGroupId = 1684,
        kFirstMachiId = 1401,
    };

    explicit CYkWizJokenPg(CYkWizSheet* sheet);
    bool OnSetActive() override;
    bool OnWizardFinish() override;
    int GetNaki() const;
    int GetMachi() const;

private:
    CYkWizSheet* m_pWiz;
    std::array<CRadioBtn*, 3> m_Naki{};
    std::array<CRadioBtn*, 3> m_Machi{};
};

// The wizard's sheet ("Wiz.").
class CYkWizSheet : public CPalPropertySheet
{
    Q_OBJECT

public:
    enum Page
    {
        kNamePage = 0,
        kMeldPage = 1,
        kTilePage = 2,
        kBasePage = 3,
        kConditionPage = 4,
    };

    CYkWizSheet(YakuSlotRecord& record, int slot, std::span<const YakuSlotRecord> rows, CYakuData& test,
                QWidget* parent = nullptr);
    ~CYkWizSheet() override;

    // The values of the five pages.
    yakuwiz::WizardValues Collect() const;
    // The record the pages make now.
    YakuSlotRecord Compose() const;

    int m_nLastPage = kNamePage;
    YakuSlotRecord& m_Record;
    int m_nSlot;
    std::span<const YakuSlotRecord> m_Rows;
    CYakuData& m_Test;

    CYkWizHanPg* m_pHan;
    CYkWizMentsuPg* m_pMentsu;
    CYkWizNeedPai* m_pNeedPai;
    CYkWizYakuPg* m_pYaku;
    CYkWizJokenPg* m_pJoken;
};

// Runs the yaku creation wizard for an empty slot; on Finish the record
// holds the new pattern yaku and the answer is true. The test data holds the
// working records' yaku; the wizard checks its yaku there before it ends.
bool RunYakuWizard(YakuSlotRecord& record, int slot, std::span<const YakuSlotRecord> rows, CYakuData& test,
                   QWidget* parent = nullptr);
