/*
 * Shows and edits the uma mode and the grid of figures, of which eight are spin boxes and eight
 * are negative figures derived from them. A changed box runs through OnFigureChanged: the controls
 * are read into m_Values, ApplyUmaRule adjusts the dependent figures, and ShowValues writes the
 * result back with fresh payments and ranges. m_Split carries the floater proportions from one
 * change to the next. Changes count only once OnInitDialog has set m_bReady, and OnApply merges
 * the page's fields into the target's rule.
 */
#include "editors/rules/RuleUma.h"

#include "records/AppSettings.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editors/rules/EditorPrompts.h"
#include "editors/rules/PageControls.h"

using ruleedit::UmaField;

namespace
{
// kFields, kBoxIds and m_Spins share one index, as do kFigureIds and m_Figures. In both groups the
// first two entries belong to the upper row, which UpdateControlStates relies on, so reordering
// one array means reordering its partners.
constexpr UmaField kFields[8] = {UmaField::Uma11,  UmaField::Uma12,  UmaField::Uma211, UmaField::Uma221,
                                 UmaField::Uma222, UmaField::Uma231, UmaField::Uma232, UmaField::Uma233};
constexpr int kBoxIds[8] = {1121, 1122, 1125, 1129, 1130, 1133, 1134, 1135};
constexpr int kFigureIds[8] = {1123, 1124, 1126, 1127, 1128, 1131, 1132, 1136};
} // namespace

CRuleUma::CRuleUma(QWidget* parent) : CPalPropertyPage(kTemplateId, QStringLiteral("ｳﾏ"), parent)
{
    using namespace pagectl;
    m_pNone = Radio(this, kNoneId, QStringLiteral("なし(&N)"), true);
    m_pUpper = Radio(this, kUpperId, QStringLiteral("上位加点方式(&J)"));
    m_pFloat = Radio(this, kFloatId, QStringLiteral("浮き者加点方式(&U)"));
    for (std::size_t i = 0; i < m_Spins.size(); ++i)
        m_Spins[i] = Spin(this, kBoxIds[i]);
    for (std::size_t i = 0; i < m_Figures.size(); ++i)
    {
        m_Figures[i] = new CNumberStatic(this);
        SetControlId(m_Figures[i], kFigureIds[i]);
        // The text only stands until UpdatePaymentFigures sets the real number.
        m_Figures[i]->setText(QStringLiteral("-10"));
        m_Figures[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_Figures[i]->setMinimumWidth(40);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    const char* const ranks[4] = {"1位", "2位", "3位", "4位"};
    for (int c = 0; c < 4; ++c)
    {
        auto* label = Label(this, 0, QString::fromUtf8(ranks[c]));
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, c + 1);
        m_Labels.append(label);
    }
    const char* const rows[4] = {"上位", "1人浮き", "2人浮き", "3人浮き"};
    for (int r = 0; r < 4; ++r)
    {
        auto* label = Label(this, 0, QString::fromUtf8(rows[r]));
        grid->addWidget(label, r + 1, 0);
        m_Labels.append(label);
    }
    // Row by row, the cells from first to fourth place.
    const std::array<std::array<QWidget*, 4>, 4> cells = {{
        {m_Spins[0], m_Spins[1], m_Figures[0], m_Figures[1]},
        {m_Spins[2], m_Figures[2], m_Figures[3], m_Figures[4]},
        {m_Spins[3], m_Spins[4], m_Figures[5], m_Figures[6]},
        {m_Spins[5], m_Spins[6], m_Spins[7], m_Figures[7]},
    }};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid->addWidget(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], r + 1, c + 1,
                            Qt::AlignRight);

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_pNone);
    modes->addWidget(m_pUpper);
    modes->addWidget(m_pFloat);
    modes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addLayout(modes);
    layout->addLayout(grid);
    layout->addStretch();

    // Choosing a mode changes no figure; it only switches which rows are enabled. The choice stays
    // in the radio group until ReadControls copies it to m_Values.Uma.
    for (CRadioBtn* radio : {m_pUpper, m_pFloat})
        connect(radio, &CRadioBtn::BnClicked, this,
                [this]
                {
                    MarkChanged();
                    UpdateControlStates();
                });
    connect(m_pNone, &CRadioBtn::BnClicked, this,
            [this]
            {
                // Before the page is ready, a click signal from this button must not mark it as
                // changed.
                if (!m_bReady)
                    return;
                MarkChanged();
                UpdateControlStates();
            });
    for (std::size_t i = 0; i < m_Spins.size(); ++i)
    {
        // A typed figure counts once it is complete (Enter, or the focus
        // leaving the box), not digit by digit: the rule rewrites the boxes
        // after each change.
        m_Spins[i]->setKeyboardTracking(false);
        connect(m_Spins[i], &QSpinBox::valueChanged, this, [this, i] { OnFigureChanged(kFields[i]); });
    }
}

QSpinBox* CRuleUma::GetSpin(UmaField field) const
{
    for (std::size_t i = 0; i < m_Spins.size(); ++i)
        if (kFields[i] == field)
            return m_Spins[i];
    return nullptr;
}

void CRuleUma::LoadValues(const RuleRecord& rule)
{
    // Only the data changes here; ShowValues has to follow for the controls to match. The split is
    // taken anew so that a later change of the total follows the loaded rule's proportions, not
    // those of the rule before it.
    m_Values = rule;
    m_Split = ruleedit::UmaSplit::FromFigures(ruleedit::UmaFigures::FromRule(rule));
}

void CRuleUma::StoreFields(RuleRecord& rule) const
{
    // Only the mode and the eight figures are written. The other fields of m_Values may be out of
    // date, and copying them would undo what other pages stored.
    rule.Uma = m_Values.Uma;
    ruleedit::UmaFigures::FromRule(m_Values).ToRule(rule);
}

bool CRuleUma::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    for (CRadioBtn* radio : {m_pNone, m_pUpper, m_pFloat})
        radio->SetBitmap(GetBackground());
    // m_bReady is still false, so signals from filling the boxes are ignored by OnFigureChanged.
    // ShowValues then also skips its updates, which is why they are called separately below.
    ShowValues();
    m_Split = ruleedit::UmaSplit::FromFigures(ruleedit::UmaFigures::FromRule(m_Values));
    m_bReady = true;
    UpdatePaymentFigures();
    UpdateSpinRanges();
    UpdateControlStates();
    return true;
}

void CRuleUma::ShowValues()
{
    // A stored mode outside the three buttons is shown as the nearest one, for example 5 as 2.
    // m_Values keeps the stored number until ReadControls runs.
    CRadioBtn::SetGroupIndex(m_pNone, std::clamp(m_Values.Uma, 0, 2));
    const ruleedit::UmaFigures f = ruleedit::UmaFigures::FromRule(m_Values);
    for (std::size_t i = 0; i < m_Spins.size(); ++i)
        pagectl::SetSpinValue(m_Spins[i], f[kFields[i]]);
    if (m_bReady)
    {
        UpdatePaymentFigures();
        UpdateSpinRanges();
        UpdateControlStates();
    }
}

void CRuleUma::ReadControls()
{
    // A negative index means that no button is chosen and is stored as mode 0.
    m_Values.Uma = std::max(0, CRadioBtn::GetGroupIndex(m_pNone));
    ruleedit::UmaFigures f;
    for (std::size_t i = 0; i < m_Spins.size(); ++i)
        f[kFields[i]] = m_Spins[i]->value();
    f.ToRule(m_Values);
}

void CRuleUma::UpdatePaymentFigures()
{
    const RuleRecord& v = m_Values;
    // The order follows m_Figures: two for the upper row, three for one floater, two for two
    // floaters, one for three. Losers pay the mirrored figures of another row. With 20 split as
    // 15/5 and 12/6/2, the floater rows read 20 -2 -6 -12, then 15 5 -5 -15, then 12 6 2 -20, each
    // summing to zero.
    const int paid[8] = {v.Uma12, v.Uma11, v.Uma233, v.Uma232, v.Uma231, v.Uma222, v.Uma221, v.Uma211};
    for (std::size_t i = 0; i < m_Figures.size(); ++i)
        m_Figures[i]->SetNumber(-paid[i]);
}

void CRuleUma::UpdateSpinRanges()
{
    // One past each bound, so that stepping over it brings up the message.
    const ruleedit::UmaFigures f = ruleedit::UmaFigures::FromRule(m_Values);
    // The bounds depend on the other figures, so they are worked out again after each change. The
    // total allows 6 to 99, so its box runs from 5 to 100; stepping to 100 makes ApplyUmaRule set
    // 99 and report the range.
    for (std::size_t i = 0; i < m_Spins.size(); ++i)
    {
        const ruleedit::UmaRange r = ruleedit::GetUmaRange(kFields[i], f);
        pagectl::SetSpin(m_Spins[i], r.m_nMin - 1, r.m_nMax + 1, f[kFields[i]]);
    }
}

void CRuleUma::UpdateControlStates()
{
    if (CRadioBtn::GetGroupIndex(m_pNone) < 0)
        CRadioBtn::SetGroupIndex(m_pNone, 0);
    const int mode = CRadioBtn::GetGroupIndex(m_pNone);
    for (CRadioBtn* radio : {m_pNone, m_pUpper, m_pFloat})
        radio->setEnabled(m_bEditable);
    const bool upper = m_bEditable && mode == 1;
    const bool floaters = m_bEditable && mode == 2;
    // Mode 1 opens the two upper boxes, mode 2 the six floater boxes, and mode 0 none. The figures
    // below follow the same split.
    for (std::size_t i = 0; i < m_Spins.size(); ++i)
        m_Spins[i]->setEnabled(i < 2 ? upper : floaters);
    for (std::size_t i = 0; i < m_Figures.size(); ++i)
        m_Figures[i]->setEnabled(i < 2 ? upper : floaters);
}

void CRuleUma::OnFigureChanged(UmaField field)
{
    if (!m_bReady)
        return;
    // All eight boxes are read, including the new value, which may lie one past its bound;
    // ApplyUmaRule brings it back. It also updates m_Split when a single floater share was
    // changed.
    ReadControls();
    ruleedit::UmaFigures f = ruleedit::UmaFigures::FromRule(m_Values);
    const ruleedit::UmaRuleResult result = ruleedit::ApplyUmaRule(field, f, m_Split);
    f.ToRule(m_Values);
    // The figures go back into the boxes before the message, so that the
    // spin does not step on while it is shown.
    ShowValues();
    MarkChanged();
    if (result.m_bOutOfRange)
        editorprompt::ShowRangeError(this, result.m_Range.m_nMin, result.m_Range.m_nMax);
}

bool CRuleUma::OnSetActive()
{
    const bool result = CPalPropertyPage::OnSetActive();
    if (m_bReady)
    {
        UpdatePaymentFigures();
        UpdateSpinRanges();
        UpdateControlStates();
    }
    return result;
}

bool CRuleUma::OnApply()
{
    // Without initialised controls the values from LoadValues are written as they are.
    if (IsInitialised())
        ReadControls();
    if (m_bEditable && m_pTarget)
    {
        // The target's current rule is fetched and only this page's fields are replaced, so that
        // pages applied one after another keep each other's changes.
        RuleRecord rule = m_pTarget->GetRule();
        StoreFields(rule);
        m_pTarget->SetRule(rule);
    }
    return CPalPropertyPage::OnApply();
}
