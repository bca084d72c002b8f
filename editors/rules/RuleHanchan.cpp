/*
 * Builds the page that edits the length, starting points, penalties and end conditions of a game,
 * and moves them between its controls and its own copy of the rule, m_Values. LoadValues fills
 * that copy, ShowValues puts it into the controls and ReadControls takes it back. While the user
 * works, handlers mark the page as changed and enable what depends on a check box. OnApply reads,
 * corrects and shows the values, then writes them to the target; a page that was never initialised
 * skips the controls and works on m_Values alone.
 */
#include "editors/rules/RuleHanchan.h"

#include "records/AppSettings.h"
#include "widgets/BmpButton.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editors/rules/PageControls.h"
#include "editors/rules/RuleClamps.h"

namespace
{
// Entry i of the starting points list stands for 24000 + i * 1000, so entry 3 is 27000. The texts
// given to m_pHaikyu in the constructor must stay in this order and spacing, since the number is
// computed from the index and not read from the text.
constexpr int kFirstHaikyu = 24000;
constexpr int kHaikyuStep = 1000;

// The caption of the group of conditions for the extra round: the round
// after the last one of the game type.
QString WestGroupCaption(int type)
{
    return type == 1 ? QStringLiteral("白入条件") : QStringLiteral("西入条件");
}
} // namespace

// Creates and connects the controls but gives them no rule values; that waits for OnInitDialog.
// The connections come last, when every control pointer they use has been set.
CRuleHanchan::CRuleHanchan(QWidget* parent) : CRulePage(kTemplateId, QStringLiteral("半荘"), parent)
{
    using namespace pagectl;
    // The position in this list is the number kept in HanchanType, 0 to 2, so the entries can't be
    // reordered without changing the meaning of stored rules.
    m_pType = Combo(this, kTypeId, {"東南戦", "東北戦", "東東戦"});
    m_pHaikyu = Combo(this, kHaikyuId, {"24000", "25000", "26000", "27000", "28000", "29000", "30000"});
    m_pDice1 = Check(this, kDice1Id, QStringLiteral("ダイス1度振り(&I)"));

    auto* roundGroup = new CTransGroupBox(QStringLiteral("精算時の端数処理"), this);
    m_pRoundCut = Radio(roundGroup, kRoundCutId, QStringLiteral("浮きは切り捨て(&C)"), true);
    m_pRound56 = Radio(roundGroup, kRound56Id, QStringLiteral("五捨六入(&O)"));
    auto* roundLayout = new QVBoxLayout(roundGroup);
    roundLayout->setContentsMargins(10, 18, 10, 8);
    roundLayout->addWidget(m_pRoundCut);
    roundLayout->addWidget(m_pRound56);

    auto* penaltyGroup = new CTransGroupBox(QStringLiteral("罰料"), this);
    m_pYakitori = Check(penaltyGroup, kYakitoriId, QStringLiteral("焼き鳥(&F)"));
    m_pYakitoriTen = NumberEdit(penaltyGroup, kYakitoriTenId);
    m_pYakibuta = Check(penaltyGroup, kYakibutaId, QStringLiteral("焼き豚(&P)"));
    m_pYakibutaTen = NumberEdit(penaltyGroup, kYakibutaTenId);
    auto* penaltyLayout = new QGridLayout(penaltyGroup);
    penaltyLayout->setContentsMargins(10, 18, 10, 8);
    penaltyLayout->addWidget(m_pYakitori, 0, 0);
    penaltyLayout->addWidget(m_pYakitoriTen, 0, 1);
    penaltyLayout->addWidget(m_pYakibuta, 1, 0);
    penaltyLayout->addWidget(m_pYakibutaTen, 1, 1);

    auto* endGroup = new CTransGroupBox(QStringLiteral("半荘終了"), this);
    m_pAgariYame = Check(endGroup, kAgariYameId, QStringLiteral("オーラスのアガリやめをありにする(&A)"));
    m_pDobon = Check(endGroup, kDobonId, QStringLiteral("ドボン(&D)"));
    m_pEndDrawn = Check(endGroup, kEndDrawnId, QStringLiteral("トップ権利設定(&S)"));
    m_pTopLabel = Label(endGroup, kTopLabelId, QStringLiteral("トップ権利点数(&T):"));
    m_pTopTen = NumberEdit(endGroup, kTopTenId, 72);
    m_pTopLabel->setBuddy(m_pTopTen);
    m_pWestGroup = new CTransGroupBox(WestGroupCaption(0), endGroup);
    m_pNoTop = Check(m_pWestGroup, kNoTopId, QStringLiteral("トップ権利者なし(&N)"));
    m_pMulTop = Check(m_pWestGroup, kMulTopId, QStringLiteral("トップ複数(&M)"));
    m_pLess30000 = Check(m_pWestGroup, kLess30000Id, QStringLiteral("全員30,000点未満(&Z)"));
    auto* westLayout = new QVBoxLayout(m_pWestGroup);
    westLayout->setContentsMargins(10, 18, 10, 8);
    for (CBmpButton* check : {m_pNoTop, m_pMulTop, m_pLess30000})
        westLayout->addWidget(check);
    auto* topRow = new QHBoxLayout;
    topRow->addSpacing(20);
    topRow->addWidget(m_pTopLabel);
    topRow->addWidget(m_pTopTen);
    topRow->addStretch();
    auto* endLayout = new QVBoxLayout(endGroup);
    endLayout->setContentsMargins(10, 18, 10, 8);
    endLayout->addWidget(m_pAgariYame);
    endLayout->addWidget(m_pDobon);
    endLayout->addWidget(m_pEndDrawn);
    endLayout->addLayout(topRow);
    endLayout->addWidget(m_pWestGroup);

    auto* typeLabel = Label(this, kTypeLabelId, QStringLiteral("方式(&H):"));
    typeLabel->setBuddy(m_pType);
    auto* haikyuLabel = Label(this, kHaikyuLabelId, QStringLiteral("配給原点(&G):"));
    haikyuLabel->setBuddy(m_pHaikyu);
    auto* top = new QGridLayout;
    top->addWidget(typeLabel, 0, 0);
    top->addWidget(m_pType, 0, 1);
    top->addWidget(haikyuLabel, 1, 0);
    top->addWidget(m_pHaikyu, 1, 1);
    top->addWidget(m_pDice1, 2, 0, 1, 2);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(roundGroup);
    left->addWidget(penaltyGroup);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(left);
    layout->addWidget(endGroup, 1);
    // The list includes m_pWestGroup, which UpdateControlStates has to pass over because it
    // follows a check box and not just the editable flag.
    m_Groups = {roundGroup, penaltyGroup, endGroup, m_pWestGroup};

    // activated comes only from a choice by the user, so ShowValues can set the index without
    // marking the page. A new type also changes the caption of m_pWestGroup, hence the state
    // update.
    connect(m_pType, &QComboBox::activated, this,
            [this]
            {
                ReadControls();
                MarkChanged();
                UpdateControlStates();
            });
    connect(m_pHaikyu, &QComboBox::activated, this, &CRuleHanchan::MarkChanged);
    for (CRadioBtn* radio : {m_pRoundCut, m_pRound56})
        connect(radio, &CRadioBtn::BnClicked, this, &CRuleHanchan::MarkChanged);
    for (CBmpButton* check : {m_pDobon, m_pNoTop, m_pMulTop, m_pLess30000, m_pDice1, m_pAgariYame})
        connect(check, &CBmpButton::BnClicked, this, &CRuleHanchan::MarkChanged);
    // These three check boxes decide whether other controls are enabled, so a click must refresh
    // the states as well as mark the page.
    for (CBmpButton* check : {m_pYakitori, m_pYakibuta, m_pEndDrawn})
        connect(check, &CBmpButton::BnClicked, this,
                [this]
                {
                    UpdateControlStates();
                    MarkChanged();
                });
    // editingFinished comes on Return and on loss of focus, even if the number is the same;
    // OnLeaveNumber decides whether anything changed.
    for (QLineEdit* edit : {m_pYakitoriTen, m_pYakibutaTen, m_pTopTen})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { OnLeaveNumber(edit); });
}

// Leaves the controls alone. On a page already initialised, ShowValues must follow, or the next
// ReadControls replaces the new values with the old contents of the controls.
void CRuleHanchan::LoadValues(const RuleRecord& rule)
{
    // The page reads and writes only its own fields of the record.
    m_Values = rule;
}

// Copied field by field because m_Values is a full record: assigning it whole would also put back
// old values of fields that belong to other pages. A new field needs a line here, in ShowValues
// and in ReadControls.
void CRuleHanchan::StoreFields(RuleRecord& rule) const
{
    rule.HanchanType = m_Values.HanchanType;
    rule.Haikyu = m_Values.Haikyu;
    rule.Dice1 = m_Values.Dice1;
    rule.RoundOff = m_Values.RoundOff;
    rule.Yakitori = m_Values.Yakitori;
    rule.YakitoriTen = m_Values.YakitoriTen;
    rule.Yakibuta = m_Values.Yakibuta;
    rule.YakibutaTen = m_Values.YakibutaTen;
    rule.AgariYame = m_Values.AgariYame;
    rule.Dobon = m_Values.Dobon;
    rule.EndDrawn = m_Values.EndDrawn;
    rule.TopTen = m_Values.TopTen;
    rule.ShanyuNoTop = m_Values.ShanyuNoTop;
    rule.ShanyuMulTop = m_Values.ShanyuMulTop;
    rule.Less30000 = m_Values.Less30000;
}

bool CRuleHanchan::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    GiveBackground();
    ShowValues();
    return true;
}

void CRuleHanchan::ShowValues()
{
    using pagectl::SetChecked;
    // A type outside the list is shown as the nearest entry; m_Values keeps the odd number until
    // the controls are read.
    m_pType->setCurrentIndex(std::clamp(m_Values.HanchanType, 0, 2));
    // The division drops the remainder: 26500 gives 2 and shows 26000, which is what the next
    // ReadControls stores. 20000 gives -4 and shows the first entry, 35000 gives 11 and shows the
    // last.
    m_pHaikyu->setCurrentIndex(std::clamp((m_Values.Haikyu - kFirstHaikyu) / kHaikyuStep, 0, 6));
    SetChecked(m_pDice1, m_Values.Dice1);
    CRadioBtn::SetGroupIndex(m_pRoundCut, m_Values.RoundOff ? 1 : 0);
    SetChecked(m_pYakitori, m_Values.Yakitori);
    pagectl::WriteNumber(m_pYakitoriTen, m_Values.YakitoriTen);
    SetChecked(m_pYakibuta, m_Values.Yakibuta);
    pagectl::WriteNumber(m_pYakibutaTen, m_Values.YakibutaTen);
    SetChecked(m_pAgariYame, m_Values.AgariYame);
    SetChecked(m_pDobon, m_Values.Dobon);
    SetChecked(m_pEndDrawn, m_Values.EndDrawn);
    pagectl::WriteNumber(m_pTopTen, m_Values.TopTen);
    SetChecked(m_pNoTop, m_Values.ShanyuNoTop);
    SetChecked(m_pMulTop, m_Values.ShanyuMulTop);
    SetChecked(m_pLess30000, m_Values.Less30000);
    // Must come after the check boxes are set, because the enable states are taken from them and
    // not from m_Values.
    UpdateControlStates();
}

// The reverse of ShowValues. Numbers are taken as typed, without the limits, so callers that need
// valid numbers clamp afterwards. Disabled controls are read too, so switching an option off does
// not lose its number.
void CRuleHanchan::ReadControls()
{
    // A list without a selection counts as its first item.
    m_Values.HanchanType = std::max(0, m_pType->currentIndex());
    m_Values.Haikyu = std::max(0, m_pHaikyu->currentIndex()) * kHaikyuStep + kFirstHaikyu;
    m_Values.Dice1 = m_pDice1->GetCheck();
    m_Values.RoundOff = std::max(0, CRadioBtn::GetGroupIndex(m_pRoundCut));
    m_Values.Yakitori = m_pYakitori->GetCheck();
    m_Values.YakitoriTen = pagectl::ReadNumber(m_pYakitoriTen);
    m_Values.Yakibuta = m_pYakibuta->GetCheck();
    m_Values.YakibutaTen = pagectl::ReadNumber(m_pYakibutaTen);
    m_Values.AgariYame = m_pAgariYame->GetCheck();
    m_Values.Dobon = m_pDobon->GetCheck();
    m_Values.EndDrawn = m_pEndDrawn->GetCheck();
    m_Values.TopTen = pagectl::ReadNumber(m_pTopTen);
    m_Values.ShanyuNoTop = m_pNoTop->GetCheck();
    m_Values.ShanyuMulTop = m_pMulTop->GetCheck();
    m_Values.Less30000 = m_pLess30000->GetCheck();
}

// Before the page is initialised its list does not yet show the loaded rule, so the record
// answers. Afterwards the live selection does, even if it has not been applied.
int CRuleHanchan::GetHanchanType() const
{
    return IsInitialised() ? std::max(0, m_pType->currentIndex()) : m_Values.HanchanType;
}

void CRuleHanchan::UpdateControlStates()
{
    const bool e = m_bEditable;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pType, m_pHaikyu, m_pRoundCut, m_pRound56, m_pYakitori, m_pDobon,
                                         m_pEndDrawn, m_pDice1, m_pAgariYame})
        w->setEnabled(e);
    // The penalties form a chain: without m_pYakitori the three controls after it are off, and
    // m_pYakibutaTen also needs m_pYakibuta. A checked m_pYakibuta stays checked while it is
    // disabled.
    const bool yakitori = e && m_pYakitori->GetCheck();
    m_pYakitoriTen->setEnabled(yakitori);
    m_pYakibuta->setEnabled(yakitori);
    m_pYakibutaTen->setEnabled(yakitori && m_pYakibuta->GetCheck());
    const bool top = e && m_pEndDrawn->GetCheck();
    m_pTopLabel->EnableBox(top);
    m_pWestGroup->EnableBox(top);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pTopTen, m_pNoTop, m_pMulTop, m_pLess30000})
        w->setEnabled(top);
    m_pWestGroup->SetText(WestGroupCaption(std::max(0, m_pType->currentIndex())));
    // The loop leaves out m_pWestGroup, which would otherwise look enabled on an editable page
    // even with m_pEndDrawn unchecked.
    for (CTransGroupBox* group : m_Groups)
    {
        if (group != m_pWestGroup)
            group->EnableBox(e);
    }
}

// Corrects only m_Values; the boxes show the result once ShowValues runs.
void CRuleHanchan::ApplyClamps()
{
    m_Values.YakitoriTen = ruleedit::ClampYakitoriTen(m_Values.YakitoriTen);
    m_Values.YakibutaTen = ruleedit::ClampYakibutaTen(m_Values.YakibutaTen);
    m_Values.TopTen = ruleedit::ClampTopTen(m_Values.TopTen);
}

void CRuleHanchan::OnLeaveNumber(QLineEdit* edit)
{
    // Only the box left is corrected; the others keep what was typed in
    // them until they are left in turn or the page applies.
    int32_t RuleRecord::*field = edit == m_pYakitoriTen   ? &RuleRecord::YakitoriTen
                                 : edit == m_pYakibutaTen ? &RuleRecord::YakibutaTen
                                                          : &RuleRecord::TopTen;
    int (*clamp)(int) = edit == m_pYakitoriTen   ? ruleedit::ClampYakitoriTen
                        : edit == m_pYakibutaTen ? ruleedit::ClampYakibutaTen
                                                 : ruleedit::ClampTopTen;
    // Kept before ReadControls overwrites the field. The comparison below uses the corrected
    // number, so if 99 was stored and a typed 150 is corrected to 99, the page is not marked.
    const int32_t before = m_Values.*field;
    ReadControls();
    m_Values.*field = clamp(m_Values.*field);
    // Rewrites all controls, which is harmless to the others only because ReadControls has just
    // taken in their contents.
    ShowValues();
    if (m_Values.*field != before)
        MarkChanged();
}

bool CRuleHanchan::OnApply()
{
    // Controls that were never filled hold no rule values, and reading them would wipe out what
    // LoadValues brought in.
    if (IsInitialised())
        ReadControls();
    // Runs for an uninitialised page too, so loaded numbers outside the limits are also corrected
    // before they are stored.
    ApplyClamps();
    if (IsInitialised())
        ShowValues();
    StoreIntoTarget();
    return CPalPropertyPage::OnApply();
}
