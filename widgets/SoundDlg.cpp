/*
 * Builds the sound settings dialog and moves its values between the public members and the
 * controls. OnInitDialog copies the members into the controls, so the caller must set them before
 * that point; OnOK copies the controls back. UpdateKinds keeps the three kind checks usable only
 * while the "on" radio is checked, and runs once at initialisation and again on each click of
 * either radio.
 */
#include "widgets/SoundDlg.h"

#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CSoundDlg::CSoundDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("サウンド"));
    m_pOff = new CRadioBtn(QStringLiteral("なし(&D)"), this);
    m_pOn = new CRadioBtn(QStringLiteral("あり(&A)"), this);
    SetControlId(m_pOff, kOffId);
    SetControlId(m_pOn, kOnId);
    SetGroupStart(m_pOff);
    m_pGroup = new CTransGroupBox(QStringLiteral("パターン"), this);
    SetControlId(m_pGroup, kGroupId);
    SetGroupStart(m_pGroup);
    m_pVoice = new CBmpButton(QStringLiteral("キャラクターの声(&V)"), m_pGroup);
    m_pEffect = new CBmpButton(QStringLiteral("効果音(&E)"), m_pGroup);
    m_pGuide = new CBmpButton(QStringLiteral("ガイド(&G)"), m_pGroup);
    SetControlId(m_pVoice, kVoiceId);
    SetControlId(m_pEffect, kEffectId);
    SetControlId(m_pGuide, kGuideId);

    auto* kinds = new QVBoxLayout(m_pGroup);
    kinds->setSpacing(4);
    for (CBmpButton* check : {m_pVoice, m_pEffect, m_pGuide})
        kinds->addWidget(check);
    auto* radios = new QVBoxLayout;
    radios->setSpacing(4);
    radios->addWidget(m_pOff);
    radios->addWidget(m_pOn);
    radios->addStretch();
    auto* content = new QHBoxLayout;
    content->setSpacing(16);
    content->addLayout(radios);
    content->addWidget(m_pGroup, 1);
    LayOutMessageDialog(this, content,
                        {AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});

    for (CRadioBtn* radio : {m_pOff, m_pOn})
        connect(radio, &CRadioBtn::BnClicked, this, &CSoundDlg::UpdateKinds);
}

bool CSoundDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    for (CRadioBtn* radio : {m_pOff, m_pOn})
        radio->SetBitmap(GetBackground());
    for (CBmpButton* check : {m_pVoice, m_pEffect, m_pGuide})
        check->SetBitmap(GetBackground());
    // m_nSound is a position in the radio group that starts at m_pOff, not a control id; OnOK
    // reads it back from the same starting button.
    CRadioBtn::SetGroupIndex(m_pOff, m_nSound);
    m_pVoice->SetCheck(m_bVoice ? 1 : 0);
    m_pEffect->SetCheck(m_bEffect ? 1 : 0);
    m_pGuide->SetCheck(m_bGuide ? 1 : 0);
    // Brings the checks into line with the initial radio choice, without waiting for a click.
    UpdateKinds();
    return true;
}

void CSoundDlg::UpdateKinds()
{
    const bool on = m_pOn->GetCheck() != 0;
    // Only the enabled state is touched here; OnOK still stores the check marks of disabled
    // buttons.
    for (CBmpButton* check : {m_pVoice, m_pEffect, m_pGuide})
        check->setEnabled(on);
}

void CSoundDlg::OnOK()
{
    m_nSound = CRadioBtn::GetGroupIndex(m_pOff);
    m_bVoice = m_pVoice->GetCheck();
    m_bEffect = m_pEffect->GetCheck();
    m_bGuide = m_pGuide->GetCheck();
    CPalDialog::OnOK();
}
