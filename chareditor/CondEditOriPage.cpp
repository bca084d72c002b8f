/*
 * Builds the fold page and copies OriFields to and from its controls. The constructor creates the
 * radio pair, five checks and three rows of check, count edit and spin; OnInitDialog then loads
 * m_Fields and settles what is enabled. UpdateData is the path both ways between m_Fields and the
 * controls. Enabling runs in two steps: EnableConditions switches the whole group, then
 * EnableDrawCounts narrows the count controls to the ticked rows.
 */
#include "chareditor/CondEditOriPage.h"

#include "widgets/BmpButton.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/DataExchange.h"
#include "chareditor/PageLayout.h"
#include "chareditor/UpDown.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// The order is that of OriFields::checks: entry i is bound to checks[i], so entry 0 is int 38 and
// entry 4 is int 42. Reordering the rows here would store ticks under other conditions.
const struct
{
    int id;
    const char* caption;
} kConditions[5] = {
    {1157, "アガるためのツモ数が足りない(&A)"},
    {1158, "聴牌するためのツモ数が足りない(&T)"},
    {1138, "「ねらい」を満足する手にならない(&O)"},
    {1079, "場が緊張している(&B)"},
    {1145, "親がﾘｰﾁしている(&R)"},
};
const char* const kDrawUnits[3] = {"で一向聴以下(&1)", "で二向聴以下(&2)", "で三向聴以下(&3)"};
} // namespace

CCondEditOriPage::CCondEditOriPage(QWidget* parent) : CCondEditPage(kTemplateId, QStringLiteral("オリ"), parent)
{
    m_pNever = Named(new CRadioBtn(QStringLiteral("絶対にオリない(&N)"), this), kNeverId);
    m_pByConditions = Named(new CRadioBtn(QStringLiteral("条件付きでオリる(&C)"), this), kByConditionsId);
    SetGroupStart(m_pNever);

    auto* group = new CTransGroupBox(QStringLiteral("条件"), this);
    SetGroupStart(group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setSpacing(2);
    for (int i = 0; i < 5; ++i)
    {
        m_pChecks[i] = Named(new CBmpButton(QString::fromUtf8(kConditions[i].caption), group), kConditions[i].id);
        groupLayout->addWidget(m_pChecks[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        // Row i takes the first id plus i, so the last row has check 1161, edit 1164 and spin
        // 1167. The edit must exist before the spin, and the check before the label, which are
        // built from them.
        m_pDrawChecks[i] = Named(new CBmpButton(QStringLiteral("残りツモ"), group), kFirstDrawCheckId + i);
        m_pDrawEdits[i] = Named(new QLineEdit(group), kFirstDrawEditId + i);
        m_pDrawEdits[i]->setFixedWidth(36);
        ddx::DigitsOnly(m_pDrawEdits[i]);
        m_pDrawSpins[i] = Named(new CUpDown(m_pDrawEdits[i], group), kFirstDrawSpinId + i);
        m_pDrawLabels[i] =
            Named(pagelayout::BuddyLabel(QString::fromUtf8(kDrawUnits[i]), m_pDrawChecks[i], group), 1284 + i);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_pDrawChecks[i]);
        row->addSpacing(6);
        row->addWidget(m_pDrawEdits[i]);
        row->addWidget(m_pDrawSpins[i]);
        row->addSpacing(6);
        row->addWidget(m_pDrawLabels[i]);
        row->addStretch();
        groupLayout->addLayout(row);
        connect(m_pDrawChecks[i], &CBmpButton::BnClicked, this, [this, i] { OnDrawCheck(i); });
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(4);
    page->addWidget(m_pNever);
    page->addWidget(m_pByConditions);
    page->addSpacing(4);
    page->addWidget(group);
    page->addStretch();

    // Only the enabled state changes here; ticks and counts stay in the controls for a return to
    // the other radio.
    connect(m_pNever, &CRadioBtn::BnClicked, this, [this] { EnableConditions(false); });
    connect(m_pByConditions, &CRadioBtn::BnClicked, this,
            [this]
            {
                UpdateData(true);
                // This opens the count edits of all three rows, so EnableDrawCounts has to follow
                // and close those whose check is clear.
                EnableConditions(true);
                EnableDrawCounts();
            });
}

// The counts go first because they alone can refuse: on failure the checks and the radio in
// m_Fields stay as they were, though counts of earlier rows may already have been taken.
bool CCondEditOriPage::UpdateData(bool save)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!ddx::Int(save, m_pDrawEdits[i], m_Fields.drawCounts[i]))
            return false;
    }
    for (int i = 0; i < 5; ++i)
        ddx::Check(save, m_pChecks[i], m_Fields.checks[i]);
    for (int i = 0; i < 3; ++i)
        ddx::Check(save, m_pDrawChecks[i], m_Fields.drawChecks[i]);
    ddx::Radio(save, m_pNever, m_Fields.radio);
    return true;
}

bool CCondEditOriPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    for (CBmpButton* check : m_pChecks)
        check->SetBitmap(GetBackground());
    for (CBmpButton* check : m_pDrawChecks)
        check->SetBitmap(GetBackground());
    for (CRadioBtn* radio : {m_pNever, m_pByConditions})
        radio->SetBitmap(GetBackground());
    // The range starts at 1 because a count of 0 stands for an unticked row.
    for (CUpDown* spin : m_pDrawSpins)
        spin->SetRange(1, 20);
    UpdateData(false);
    EnableDrawCounts();
    if (m_bReadOnly)
    {
        m_pNever->setEnabled(false);
        m_pByConditions->setEnabled(false);
        // Runs after EnableDrawCounts, so it also closes the edits that ticked rows had just
        // opened.
        EnableConditions(false);
    }
    else if (m_pByConditions->GetCheck() != 0)
    {
        EnableConditions(true);
        EnableDrawCounts();
    }
    else
    {
        EnableConditions(false);
    }
    return true;
}

void CCondEditOriPage::EnableConditions(bool enable)
{
    for (CBmpButton* check : m_pChecks)
        check->setEnabled(enable);
    for (int i = 0; i < 3; ++i)
    {
        m_pDrawChecks[i]->setEnabled(enable);
        m_pDrawEdits[i]->setEnabled(enable);
        m_pDrawSpins[i]->setEnabled(enable);
        m_pDrawLabels[i]->setEnabled(enable);
    }
}

// Reads the check controls, not m_Fields, so it needs no save beforehand.
void CCondEditOriPage::EnableDrawCounts()
{
    for (int i = 0; i < 3; ++i)
    {
        const bool ticked = m_pDrawChecks[i]->GetCheck() != 0;
        m_pDrawEdits[i]->setEnabled(ticked);
        m_pDrawSpins[i]->setEnabled(ticked);
    }
}

void CCondEditOriPage::OnDrawCheck(int i)
{
    // Takes the whole page into m_Fields first, since the UpdateData(false) below rewrites every
    // control and would otherwise put back older values.
    UpdateData(true);
    const bool ticked = m_pDrawChecks[i]->GetCheck() != 0;
    m_pDrawEdits[i]->setEnabled(ticked);
    m_pDrawSpins[i]->setEnabled(ticked);
    // A stored 0 reads back as unticked, so a newly ticked row holding 0 becomes 1. A row holding
    // 5 that is unticked and ticked again keeps its 5.
    if (ticked && m_Fields.drawCounts[i] == 0)
    {
        m_Fields.drawCounts[i] = 1;
        UpdateData(false);
    }
}
