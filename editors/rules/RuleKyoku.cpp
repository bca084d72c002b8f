/*
 * Builds the page that edits the rules of a single hand and moves them between its controls and
 * its own copy of the rule, m_Values. The path is LoadValues, ShowValues, user input, ReadControls
 * and, in OnApply, the limits and the write to the target. Two fields need translating: the rows
 * of the general list map to separate fields through GeneralRule, and the liability check boxes
 * are packed as bits into PaoYaku. One radio caption depends on the game type of the other page
 * and is refreshed when this page becomes active.
 */
#include "editors/rules/RuleKyoku.h"

#include "records/AppSettings.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/ToggleCheckListBox.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editors/rules/PageControls.h"
#include "editors/rules/RuleClamps.h"
#include "editors/rules/RuleHanchan.h"

namespace
{
// Row i of the list shows text i and edits the field GeneralRule(i), so both tables must keep the
// same order: row 0 is TwoHanShibari, row 5 is Wareme.
const char* const kGeneralTexts[CRuleKyoku::kGeneralRules] = {"二飜しばり", "後付け",   "食い変え",
                                                              "空聴あり",   "不聴罰料", "割れ目"};

// The caption of the dealer's draw radio that goes on into the second round
// of the game type.
QString SecondRoundCaption(int type)
{
    // Only type 1 has its own caption; all other numbers get the second one. The shortcut letter
    // is the same in both.
    return type == 1 ? QStringLiteral("北場連荘(&E)") : QStringLiteral("南場連荘(&E)");
}

// The layout is created with the group as its parent, which installs it there and makes the group
// its owner, so callers only add widgets.
QVBoxLayout* GroupLayout(CTransGroupBox* group)
{
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 18, 10, 8);
    layout->setSpacing(4);
    return layout;
}
} // namespace

// Creates and connects the controls. The general list stays empty until OnInitDialog adds its
// rows, so code that can run earlier has to check GetCount.
CRuleKyoku::CRuleKyoku(QWidget* parent) : CRulePage(kTemplateId, QStringLiteral("局"), parent)
{
    using namespace pagectl;
    auto* generalGroup = new CTransGroupBox(QStringLiteral("一般(&I)"), this);
    m_pGeneral = new CToggleCheckListBox(generalGroup);
    SetControlId(m_pGeneral, kGeneralId);
    m_pGeneral->setFixedSize(150, 124);
    GroupLayout(generalGroup)->addWidget(m_pGeneral);

    m_pTsumiLabel = Label(this, kTsumiLabelId, QStringLiteral("積み供託料(&T):"));
    m_pTsumiTen = NumberEdit(this, kTsumiTenId);
    m_pTsumiLabel->setBuddy(m_pTsumiTen);
    m_pShugi = Check(this, kShugiId, QStringLiteral("役満ご祝儀(&Y)"));
    m_pShugiTen = NumberEdit(this, kShugiTenId, 72);
    m_pKiriage = Check(this, kKiriageId, QStringLiteral("4翻30符を満貫へ切り上げる(&F)"));

    auto* paoGroup = new CTransGroupBox(QStringLiteral("包（包牌打牌）"), this);
    // The position in this table, not the id, is the bit in PaoYaku. The ids do not run in the
    // same order: kPaoSukantsuId is bit 3 and kPaoChinrotoId is bit 4. Reordering the entries
    // would change the meaning of stored rules.
    const int paoIds[6] = {kPaoDaisangenId, kPaoDaisushiId, kPaoTsuisoId,
                           kPaoSukantsuId,  kPaoChinrotoId, kPaoRyuisoId};
    const char* const paoTexts[6] = {"大三元(&D)", "大四喜(&A)", "字一色(&J)",
                                     "四槓子(&4)", "清老頭(&C)", "緑一色(&G)"};
    auto* paoLayout = new QGridLayout(paoGroup);
    paoLayout->setContentsMargins(10, 18, 10, 8);
    for (int i = 0; i < 6; ++i)
    {
        m_Pao[static_cast<std::size_t>(i)] = Check(paoGroup, paoIds[i], QString::fromUtf8(paoTexts[i]));
        // Fills two columns row by row: box 3 goes to row 1, column 1.
        paoLayout->addWidget(m_Pao[static_cast<std::size_t>(i)], i / 2, i % 2);
    }

    auto* ronGroup = new CTransGroupBox(QStringLiteral("複数ロン"), this);
    // The order of the three radios is the number kept in Ron: 0, 1 or 2.
    m_pRon0 = Radio(ronGroup, kRon0Id, QStringLiteral("なし(&1)"), true);
    m_pRon1 = Radio(ronGroup, kRon1Id, QStringLiteral("2人まで(&2)"));
    m_pRon2 = Radio(ronGroup, kRon2Id, QStringLiteral("3人まで(&3)"));
    m_pTsumiHane = Check(ronGroup, kTsumiHaneId, QStringLiteral("積み供託料頭ﾊﾈ(&H)"));
    SetGroupStart(m_pTsumiHane);
    m_pReachHane = Check(ronGroup, kReachHaneId, QStringLiteral("ﾘｰﾁ供託料頭ﾊﾈ(&R)"));
    auto* ronLayout = GroupLayout(ronGroup);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pRon0, m_pRon1, m_pRon2, m_pTsumiHane, m_pReachHane})
        ronLayout->addWidget(w);

    auto* renchanGroup = new CTransGroupBox(QStringLiteral("流局時親不聴"), this);
    m_pRenchan0 = Radio(renchanGroup, kRenchan0Id, QStringLiteral("輪荘(&N)"), true);
    // The caption for type 0 is a start value; OnSetActive replaces it when a hanchan page is set.
    m_pRenchan1 = Radio(renchanGroup, kRenchan1Id, SecondRoundCaption(0));
    m_pRenchan2 = Radio(renchanGroup, kRenchan2Id, QStringLiteral("ｵｰﾗｽ連荘(&L)"));
    auto* renchanLayout = GroupLayout(renchanGroup);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pRenchan0, m_pRenchan1, m_pRenchan2})
        renchanLayout->addWidget(w);

    auto* tsumiRow = new QHBoxLayout;
    tsumiRow->addWidget(m_pTsumiLabel);
    tsumiRow->addWidget(m_pTsumiTen);
    tsumiRow->addStretch();
    auto* shugiRow = new QHBoxLayout;
    shugiRow->addWidget(m_pShugi);
    shugiRow->addWidget(m_pShugiTen);
    shugiRow->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(generalGroup);
    left->addLayout(tsumiRow);
    left->addLayout(shugiRow);
    left->addWidget(m_pKiriage);
    left->addStretch();
    auto* right = new QGridLayout;
    right->addWidget(paoGroup, 0, 0, 1, 2);
    right->addWidget(ronGroup, 1, 0);
    right->addWidget(renchanGroup, 1, 1);
    right->setRowStretch(2, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    m_Groups = {generalGroup, paoGroup, ronGroup, renchanGroup};

    // The choice here also decides whether the two check boxes below the radios are enabled.
    for (CRadioBtn* radio : {m_pRon0, m_pRon1, m_pRon2})
        connect(radio, &CRadioBtn::BnClicked, this,
                [this]
                {
                    UpdateControlStates();
                    MarkChanged();
                });
    connect(m_pShugi, &CBmpButton::BnClicked, this,
            [this]
            {
                UpdateControlStates();
                MarkChanged();
            });
    for (CBmpButton* check : m_Pao)
        connect(check, &CBmpButton::BnClicked, this, &CRuleKyoku::MarkChanged);
    for (CBmpButton* check : {m_pKiriage, m_pTsumiHane, m_pReachHane})
        connect(check, &CBmpButton::BnClicked, this, &CRuleKyoku::MarkChanged);
    for (CRadioBtn* radio : {m_pRenchan0, m_pRenchan1, m_pRenchan2})
        connect(radio, &CRadioBtn::BnClicked, this, &CRuleKyoku::MarkChanged);
    for (QLineEdit* edit : {m_pTsumiTen, m_pShugiTen})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { OnLeaveNumber(edit); });
    // Moving the selection need not change a check, so both signals lead to a comparison with
    // m_Values instead of marking the page directly.
    connect(m_pGeneral, &CToggleCheckListBox::CheckChange, this, &CRuleKyoku::CompareGeneralRules);
    connect(m_pGeneral, &CToggleCheckListBox::SelChange, this, &CRuleKyoku::CompareGeneralRules);
}

// Returns a reference so that the same table serves for reading and writing. The index is not
// checked and must be from 0 to kGeneralRules - 1.
int& CRuleKyoku::GeneralRule(int index)
{
    int32_t* const fields[kGeneralRules] = {&m_Values.TwoHanShibari, &m_Values.Atozuke,    &m_Values.Kuikae,
                                            &m_Values.Karaten,       &m_Values.NotenBappu, &m_Values.Wareme};
    return *fields[index];
}

// Does not touch the controls; an initialised page needs ShowValues afterwards.
void CRuleKyoku::LoadValues(const RuleRecord& rule)
{
    // The page reads and writes only its own fields of the record.
    m_Values = rule;
}

// Writes only the fields edited here, so that a record filled by several pages keeps the others'
// fields.
void CRuleKyoku::StoreFields(RuleRecord& rule) const
{
    rule.TwoHanShibari = m_Values.TwoHanShibari;
    rule.Atozuke = m_Values.Atozuke;
    rule.Kuikae = m_Values.Kuikae;
    rule.Karaten = m_Values.Karaten;
    rule.NotenBappu = m_Values.NotenBappu;
    rule.Wareme = m_Values.Wareme;
    rule.TsumiTen = m_Values.TsumiTen;
    rule.YakumanShugi = m_Values.YakumanShugi;
    rule.YakumanShugiTen = m_Values.YakumanShugiTen;
    rule.ManganKiriage = m_Values.ManganKiriage;
    rule.PaoYaku = m_Values.PaoYaku;
    rule.Ron = m_Values.Ron;
    rule.TsumiAtamaHane = m_Values.TsumiAtamaHane;
    rule.ReachAtamaHane = m_Values.ReachAtamaHane;
    rule.renchan = m_Values.renchan;
}

bool CRuleKyoku::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    GiveBackground();
    // Starting from an empty list keeps row numbers equal to rule numbers, even if the rows were
    // added before.
    m_pGeneral->ResetContent();
    for (int i = 0; i < kGeneralRules; ++i)
    {
        m_pGeneral->AddString(QString::fromUtf8(kGeneralTexts[i]));
        m_pGeneral->SetCheck(i, GeneralRule(i) ? 1 : 0);
        m_pGeneral->Enable(i, m_bEditable);
    }
    m_pGeneral->SetCurSel(0);
    ShowValues();
    return true;
}

void CRuleKyoku::ShowValues()
{
    using pagectl::SetChecked;
    // The second condition covers a list without rows, as it is before OnInitDialog.
    for (int i = 0; i < kGeneralRules && i < m_pGeneral->GetCount(); ++i)
        m_pGeneral->SetCheck(i, GeneralRule(i) ? 1 : 0);
    pagectl::WriteNumber(m_pTsumiTen, m_Values.TsumiTen);
    SetChecked(m_pShugi, m_Values.YakumanShugi);
    pagectl::WriteNumber(m_pShugiTen, m_Values.YakumanShugiTen);
    SetChecked(m_pKiriage, m_Values.ManganKiriage);
    // Bit i belongs to box i. A PaoYaku of 5 is binary 000101 and checks boxes 0 and 2.
    for (std::size_t i = 0; i < m_Pao.size(); ++i)
        SetChecked(m_Pao[i], (m_Values.PaoYaku >> i & 1) != 0);
    // A stored number outside 0 to 2 selects the nearest radio, so 7 selects the last one.
    CRadioBtn::SetGroupIndex(m_pRon0, std::clamp(m_Values.Ron, 0, 2));
    SetChecked(m_pTsumiHane, m_Values.TsumiAtamaHane);
    SetChecked(m_pReachHane, m_Values.ReachAtamaHane);
    CRadioBtn::SetGroupIndex(m_pRenchan0, std::clamp(m_Values.renchan, 0, 2));
    UpdateControlStates();
}

void CRuleKyoku::ReadControls()
{
    // Each field becomes exactly 0 or 1, whatever other nonzero number was loaded. With no rows in
    // the list the loaded values stay.
    for (int i = 0; i < kGeneralRules && i < m_pGeneral->GetCount(); ++i)
        GeneralRule(i) = m_pGeneral->GetCheck(i) == 1 ? 1 : 0;
    m_Values.TsumiTen = pagectl::ReadNumber(m_pTsumiTen);
    m_Values.YakumanShugi = m_pShugi->GetCheck();
    m_Values.YakumanShugiTen = pagectl::ReadNumber(m_pShugiTen);
    m_Values.ManganKiriage = m_pKiriage->GetCheck();
    // The mask is built from zero: boxes 1 and 3 give 2 + 8 = 10. Bits of the loaded value beyond
    // the six boxes are therefore dropped.
    int pao = 0;
    for (std::size_t i = 0; i < m_Pao.size(); ++i)
        pao |= m_Pao[i]->GetCheck() << i;
    m_Values.PaoYaku = pao;
    // No selected radio counts as the first.
    m_Values.Ron = std::max(0, CRadioBtn::GetGroupIndex(m_pRon0));
    m_Values.TsumiAtamaHane = m_pTsumiHane->GetCheck();
    m_Values.ReachAtamaHane = m_pReachHane->GetCheck();
    m_Values.renchan = std::max(0, CRadioBtn::GetGroupIndex(m_pRenchan0));
}

// Works from the live controls, not m_Values, so click handlers can call it without reading the
// page first.
void CRuleKyoku::UpdateControlStates()
{
    const bool e = m_bEditable;
    for (int i = 0; i < m_pGeneral->GetCount(); ++i)
        m_pGeneral->Enable(i, e);
    m_pTsumiLabel->EnableBox(e);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pTsumiTen, m_pShugi, m_pKiriage, m_pRon0, m_pRon1,
                                                      m_pRon2, m_pRenchan0, m_pRenchan1, m_pRenchan2})
        w->setEnabled(e);
    for (CBmpButton* check : m_Pao)
        check->setEnabled(e);
    m_pShugiTen->setEnabled(e && m_pShugi->GetCheck());
    // The two check boxes apply only when more than one ron is allowed, so radio 0 or no selection
    // disables them.
    const bool multiple = e && CRadioBtn::GetGroupIndex(m_pRon0) > 0;
    m_pTsumiHane->setEnabled(multiple);
    m_pReachHane->setEnabled(multiple);
    for (CTransGroupBox* group : m_Groups)
        group->EnableBox(e);
}

// Marks the page at the first row that differs from m_Values and leaves m_Values alone. Any
// nonzero field counts as checked. It never clears the mark, so checking a row and unchecking it
// again leaves the page changed.
void CRuleKyoku::CompareGeneralRules()
{
    for (int i = 0; i < kGeneralRules && i < m_pGeneral->GetCount(); ++i)
    {
        if ((m_pGeneral->GetCheck(i) == 1) != (GeneralRule(i) != 0))
        {
            MarkChanged();
            return;
        }
    }
}

// Like its counterpart on the hanchan page, it changes the record and not the boxes.
void CRuleKyoku::ApplyClamps()
{
    m_Values.TsumiTen = ruleedit::ClampTsumiTen(m_Values.TsumiTen);
    m_Values.YakumanShugiTen = ruleedit::ClampYakumanShugiTen(m_Values.YakumanShugiTen);
}

void CRuleKyoku::OnLeaveNumber(QLineEdit* edit)
{
    // Only the box left is corrected, as on the hanchan page.
    int32_t RuleRecord::*field = edit == m_pTsumiTen ? &RuleRecord::TsumiTen : &RuleRecord::YakumanShugiTen;
    int (*clamp)(int) = edit == m_pTsumiTen ? ruleedit::ClampTsumiTen : ruleedit::ClampYakumanShugiTen;
    // Taken before ReadControls replaces it, so that only a number that still differs after the
    // correction marks the page.
    const int32_t before = m_Values.*field;
    ReadControls();
    m_Values.*field = clamp(m_Values.*field);
    ShowValues();
    if (m_Values.*field != before)
        MarkChanged();
}

bool CRuleKyoku::OnSetActive()
{
    // The type may have been changed since this page was last active. GetHanchanType returns the
    // live selection, so the caption follows a choice not yet applied.
    if (m_pHanchan)
        m_pRenchan1->setText(SecondRoundCaption(m_pHanchan->GetHanchanType()));
    return CPalPropertyPage::OnSetActive();
}

bool CRuleKyoku::OnApply()
{
    // A page never initialised keeps its loaded values; they still pass the limits and are stored.
    if (IsInitialised())
        ReadControls();
    ApplyClamps();
    if (IsInitialised())
        ShowValues();
    // Comes after the correction, so the target receives the limited numbers.
    StoreIntoTarget();
    return CPalPropertyPage::OnApply();
}
