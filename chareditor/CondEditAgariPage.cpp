/*
 * Builds the win page and moves its values between the controls and m_Fields. On opening, the
 * fields are normalised, written to the controls, and the controls are then enabled to match.
 * While the page is open, the handlers first read the controls back through UpdateData(true) and
 * then adjust what is enabled. On OK the point values in m_Fields are rounded down, and the owner
 * of the page takes the result from there.
 */
#include "chareditor/CondEditAgariPage.h"

#include "widgets/BmpButton.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/DataExchange.h"
#include "chareditor/PageLayout.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using pagelayout::Named;

// Creates the controls, lays them out and connects the handlers. No values are shown yet;
// OnInitDialog fills them in once the owner has set m_Fields.
CCondEditAgariPage::CCondEditAgariPage(QWidget* parent)
    : CCondEditPage(kTemplateId, QStringLiteral("アガリ"), parent)
{
    m_pAlways = Named(new CRadioBtn(QStringLiteral("常にアガる(&A)"), this), kAlwaysId);
    m_pByConditions = Named(new CRadioBtn(QStringLiteral("条件によっては見逃す(&M)"), this), kByConditionsId);
    // Marks where the radio group begins. UpdateData passes this same first button to stand for
    // the pair, so button order sets the index: 0 is always win, 1 is by conditions.
    SetGroupStart(m_pAlways);

    auto* always = new CTransGroupBox(QStringLiteral("必ずアガる条件"), this);
    SetGroupStart(always);
    m_pInRiichi = Named(new CBmpButton(QStringLiteral("ﾘｰﾁをかけている(&R)"), always), kInRiichiId);
    m_pOtherRiichi = Named(new CBmpButton(QStringLiteral("他家がﾘｰﾁしている(&O)"), always), kOtherRiichiId);
    m_pTense = Named(new CBmpButton(QStringLiteral("場が緊張している(&T)"), always), kTenseId);
    m_pWinPoints = Named(new QLineEdit(always), kWinPointsId);
    m_pLabels[0] = Named(pagelayout::BuddyLabel(QStringLiteral("アガリ点(&S):"), m_pWinPoints, always), 1279);
    m_pLabels[1] = Named(new CTransStatic(QStringLiteral("点以上"), always), 1280);
    auto* alwaysLayout = new QGridLayout(always);
    alwaysLayout->setVerticalSpacing(2);
    alwaysLayout->addWidget(m_pInRiichi, 0, 0, 1, 3);
    alwaysLayout->addWidget(m_pOtherRiichi, 1, 0, 1, 3);
    alwaysLayout->addWidget(m_pTense, 2, 0, 1, 3);
    alwaysLayout->addWidget(m_pLabels[0], 3, 0);
    alwaysLayout->addWidget(m_pWinPoints, 3, 1);
    alwaysLayout->addWidget(m_pLabels[1], 3, 2);

    auto* pass = new CTransGroupBox(QStringLiteral("見逃す条件"), this);
    m_pBelowAim = Named(new CBmpButton(QStringLiteral("「ねらい」を満たさない(&N)"), pass), kBelowAimId);
    m_pPassPoints = Named(new QLineEdit(pass), kPassPointsId);
    m_pLabels[2] = Named(pagelayout::BuddyLabel(QStringLiteral("最低点数(&P):"), m_pPassPoints, pass), 1281);
    m_pLabels[3] = Named(new CTransStatic(QStringLiteral("点未満"), pass), 1282);
    m_pDifferenceCheck = Named(new CBmpButton(QStringLiteral("高めとの差(&D)"), pass), kDifferenceCheckId);
    m_pDifference = Named(new QLineEdit(pass), kDifferenceId);
    m_pLabels[4] = Named(new CTransStatic(QStringLiteral("点以上"), pass), 1283);
    auto* passLayout = new QGridLayout(pass);
    passLayout->setVerticalSpacing(2);
    passLayout->addWidget(m_pBelowAim, 0, 0, 1, 3);
    passLayout->addWidget(m_pLabels[2], 1, 0);
    passLayout->addWidget(m_pPassPoints, 1, 1);
    passLayout->addWidget(m_pLabels[3], 1, 2);
    passLayout->addWidget(m_pDifferenceCheck, 2, 0);
    passLayout->addWidget(m_pDifference, 2, 1);
    passLayout->addWidget(m_pLabels[4], 2, 2);
    // The last column takes the spare width, so the edits stay next to their captions and the
    // units follow directly.
    for (QGridLayout* grid : {alwaysLayout, passLayout})
        grid->setColumnStretch(2, 1);
    for (QLineEdit* edit : {m_pWinPoints, m_pPassPoints, m_pDifference})
        edit->setFixedWidth(64);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(4);
    page->addWidget(m_pAlways);
    page->addWidget(m_pByConditions);
    page->addSpacing(4);
    page->addWidget(always);
    page->addWidget(pass);
    page->addStretch();

    for (CRadioBtn* radio : {m_pAlways, m_pByConditions})
        connect(radio, &CRadioBtn::BnClicked, this, &CCondEditAgariPage::OnRadio);
    connect(m_pDifferenceCheck, &CBmpButton::BnClicked, this, &CCondEditAgariPage::OnDifferenceCheck);
}

// With save true the controls are read into m_Fields, with false m_Fields is shown. The numbers go
// first: when one is refused the function stops, and the checks and the radio index keep their
// former values.
bool CCondEditAgariPage::UpdateData(bool save)
{
    if (!ddx::Int(save, m_pWinPoints, m_Fields.winPoints) || !ddx::Int(save, m_pPassPoints, m_Fields.passBelowPoints) ||
        !ddx::Int(save, m_pDifference, m_Fields.difference))
        return false;
    ddx::Check(save, m_pInRiichi, m_Fields.inRiichi);
    ddx::Check(save, m_pOtherRiichi, m_Fields.otherRiichi);
    ddx::Check(save, m_pTense, m_Fields.tense);
    ddx::Check(save, m_pBelowAim, m_Fields.passBelowAim);
    ddx::Check(save, m_pDifferenceCheck, m_Fields.differenceCheck);
    ddx::Radio(save, m_pAlways, m_Fields.radio);
    return true;
}

bool CCondEditAgariPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    for (CBmpButton* check : {m_pInRiichi, m_pOtherRiichi, m_pTense, m_pBelowAim, m_pDifferenceCheck})
        check->SetBitmap(GetBackground());
    for (CRadioBtn* radio : {m_pAlways, m_pByConditions})
        radio->SetBitmap(GetBackground());
    ddx::DigitsOnly(m_pWinPoints, 5);
    ddx::DigitsOnly(m_pPassPoints, 5);
    ddx::DigitsOnly(m_pDifference, 6);
    // Must come before the first UpdateData(false), so that the tick and the number shown agree. A
    // difference at or above kDifferenceOff is brought to exactly that value and its check
    // cleared.
    m_Fields.ApplyDifferenceRule();
    m_pDifference->setEnabled(m_Fields.differenceCheck != 0);
    UpdateData(false);
    // Reads the radio just filled in by UpdateData(false). With always win chosen, this overrides
    // the enabling of the difference edit above.
    if (m_pAlways->GetCheck() != 0)
        EnableConditions(false);
    // Comes last so that no earlier step can enable a control again. The radios need their own
    // calls because EnableConditions leaves them alone.
    if (m_bReadOnly)
    {
        m_pAlways->setEnabled(false);
        m_pByConditions->setEnabled(false);
        EnableConditions(false);
    }
    return true;
}

// Switches the condition controls together with their captions and units. The two radios are left
// out, since the user must still be able to change the choice that greyed the rest.
void CCondEditAgariPage::EnableConditions(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_pInRiichi, m_pOtherRiichi, m_pTense, m_pBelowAim,
                                                            m_pDifferenceCheck, m_pWinPoints, m_pPassPoints,
                                                            m_pDifference})
        control->setEnabled(enable);
    for (CTransStatic* label : m_pLabels)
        label->setEnabled(enable);
}

void CCondEditAgariPage::OnRadio()
{
    UpdateData(true);
    EnableConditions(m_pByConditions->GetCheck() != 0);
}

// Off has no flag of its own in the record: AgariFields::ToRecord stores just the difference, and
// kDifferenceOff stands for unticked. Ticking therefore starts the number at 0, and unticking puts
// the marker back.
void CCondEditAgariPage::OnDifferenceCheck()
{
    // Saves what the user has typed elsewhere on the page. The UpdateData(false) at the end
    // rewrites all the controls, and without this step it would bring back old values.
    UpdateData(true);
    const bool ticked = m_pDifferenceCheck->GetCheck() != 0;
    m_pDifference->setEnabled(ticked);
    m_Fields.difference = ticked ? 0 : condedit::AgariFields::kDifferenceOff;
    UpdateData(false);
}

void CCondEditAgariPage::OnOK()
{
    // An unopened page must keep its values exactly, so rounding is skipped there. On an opened
    // page 1990 becomes 1900 in m_Fields; the edits themselves are not rewritten.
    if (WasShown())
        m_Fields.TruncateToHundreds();
}
