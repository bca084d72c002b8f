/*
 * Builds three settings pages for yaku records: one with only a mangan count, one with dora
 * switches and a red tile list, and one worth either han or mangan, optionally with a second value
 * for ron. Each constructor lays out the controls and connects their signals. LoadRecord then
 * copies the record's bytes into members, and OnInitDialog shows those members, so loading has to
 * come before the page is initialised. User input goes back into the members, or for red tiles
 * stays in the tile control, and StoreRecord writes it to a record. The pages accept OK only with
 * a valid name.
 */
#include "editors/rules/YakuPropOther.h"

#include "widgets/AkaPaiSelectDlg.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PaiSelectStatic.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "widgets/WidgetHost.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "editors/rules/EditorPrompts.h"
#include "editors/rules/PageControls.h"
#include "editors/rules/YakuRecordFields.h"

namespace
{
// A label for a field, its mnemonic moving the focus there.
QLabel* LabelFor(QWidget* parent, const QString& text, QWidget* field)
{
    QLabel* label = pagectl::Label(parent, 0, text);
    label->setBuddy(field);
    return label;
}

QVBoxLayout* GroupLayout(CTransGroupBox* group)
{
    // Passing the group to the constructor installs this as the group's layout, so callers can
    // also reach it later through layout().
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 18, 10, 8);
    layout->setSpacing(6);
    return layout;
}

void SetValue(QSpinBox* spin, int min, int max, int value)
{
    // Signals are blocked because setRange and setValue can both emit valueChanged, and the
    // handlers would take a programmed change for the user's input. The range goes first, since
    // setValue clamps to whatever range is in force.
    const QSignalBlocker block(spin);
    spin->setRange(min, max);
    spin->setValue(value);
}
} // namespace

// ---- nagashi-type

CYakuPropKBase::CYakuPropKBase(QWidget* parent) : CYakuPropPage(kTemplateId, QStringLiteral("設定"), parent)
{
    auto* group = new CTransGroupBox(QStringLiteral("飜"), this);
    m_pMangan = MakeNumber(kManganId);
    m_pMangan->setParent(group);
    auto* form = new QFormLayout;
    QLineEdit* nameEdit = MakeNameEdit(kNameId);
    form->addRow(LabelFor(this, QStringLiteral("名前(&N):"), nameEdit), nameEdit);
    auto* groupForm = new QFormLayout;
    groupForm->addRow(LabelFor(group, QStringLiteral("満貫数(&M):"), m_pMangan), m_pMangan);
    GroupLayout(group)->addLayout(groupForm);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addStretch();
    connect(m_pMangan, &QSpinBox::valueChanged, this,
            [this]
            {
                // Changes that arrive before OnInitDialog has finished come from filling the page,
                // so they must neither mark it modified nor overwrite the loaded value.
                if (!m_bReady)
                    return;
                const int value = CheckNumber(m_pMangan, 1, 16);
                // The comparison needs the old member value, so the member is overwritten only
                // afterwards.
                if (value != m_nMangan)
                    SetModified(true);
                m_nMangan = value;
            });
}

void CYakuPropKBase::LoadRecord(const YakuSlotRecord& record)
{
    SetName(QString::fromStdString(yakurec::GetName(record)));
    m_nMangan = record.bytes[yakurec::kMangan];
}

void CYakuPropKBase::StoreRecord(YakuSlotRecord& record) const
{
    yakurec::SetName(record, GetName().toStdString());
    record.bytes[yakurec::kMangan] = static_cast<uint8_t>(m_nMangan);
}

bool CYakuPropKBase::OnInitDialog()
{
    CYakuPropPage::OnInitDialog();
    // The clamp applies to the shown number only: a stored 0 appears as 1 and a stored 20 as 16,
    // while the member keeps the loaded byte until the number is changed.
    SetValue(m_pMangan, 1, 16, std::clamp(m_nMangan, 1, 16));
    if (!m_bEditable)
        DisableAll();
    // Filling the page is not an edit, so the modified flag is reset once the controls hold their
    // values, and only then are the handlers let through by m_bReady.
    SetModified(false);
    m_bReady = true;
    return true;
}

bool CYakuPropKBase::OnApply()
{
    m_bValidateOnApply = true;
    // A refused name ends the apply here, and the base class's OnApply is not reached. The record
    // itself is written separately by StoreRecord.
    return ValidateName() && CYakuPropPage::OnApply();
}

// ---- dora-type

CYakuPropDBase::CYakuPropDBase(QWidget* parent) : CYakuPropPage(kTemplateId, QStringLiteral("設定"), parent)
{
    // The order of these labels fixes the index used everywhere on this page: m_Checks, m_Values,
    // the control ids from kFirstCheckId and the record bytes from kDoraOn all count 0 dora, 1
    // ura, 2 kan, 3 kan ura, 4 red tiles. Reordering them would change the meaning of stored
    // records.
    const char* const texts[5] = {"ﾄﾞﾗ(&D)", "裏ﾄﾞﾗ(&U)", "槓ﾄﾞﾗ(&K)", "槓裏ﾄﾞﾗ(&A)", "使用する(&R)"};
    auto* red = new CTransGroupBox(QStringLiteral("赤牌"), this);
    SetControlId(red, kRedGroupId);
    // The fifth check belongs inside the red tile group; the other four sit directly on the page.
    for (int i = 0; i < 5; ++i)
        m_Checks[static_cast<std::size_t>(i)] = pagectl::Check(
            i == 4 ? static_cast<QWidget*>(red) : this, kFirstCheckId + i, QString::fromUtf8(texts[i]));
    m_pChoose = new QPushButton(QStringLiteral("選択(&S)..."), red);
    SetControlId(m_pChoose, kChooseId);
    m_pRed = new CPaiSelectStatic(red);
    SetControlId(m_pRed, kRedId);
    auto* redRow = new QHBoxLayout;
    redRow->addWidget(m_pRed);
    redRow->addWidget(m_pChoose);
    redRow->addStretch();
    auto* redLayout = GroupLayout(red);
    redLayout->addWidget(m_Checks[4]);
    redLayout->addLayout(redRow);
    auto* form = new QFormLayout;
    QLineEdit* nameEdit = MakeNameEdit(kNameId);
    form->addRow(LabelFor(this, QStringLiteral("名前(&N):"), nameEdit), nameEdit);
    auto* checks = new QGridLayout;
    // Two checks to a row: index 2 lands in row 1, column 0, and index 3 in row 1, column 1.
    for (int i = 0; i < 4; ++i)
        checks->addWidget(m_Checks[static_cast<std::size_t>(i)], i / 2, i % 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addWidget(red);
    layout->addStretch();
    // All five checks share one handler, which rereads every check instead of working out which
    // one was clicked.
    for (CBmpButton* check : m_Checks)
        connect(check, &CBmpButton::BnClicked, this,
                [this]
                {
                    if (!m_bReady)
                        return;
                    for (std::size_t i = 0; i < m_Checks.size(); ++i)
                        m_Values[i] = m_Checks[i]->GetCheck();
                    SetModified(true);
                    UpdateControlStates();
                });
    connect(m_pChoose, &QPushButton::clicked, this, &CYakuPropDBase::OnChooseRed);
}

void CYakuPropDBase::LoadRecord(const YakuSlotRecord& record)
{
    SetName(QString::fromStdString(yakurec::GetName(record)));
    // Any non-zero byte counts as on and is reduced to 1.
    for (std::size_t i = 0; i < m_Values.size(); ++i)
        m_Values[i] = record.bytes[yakurec::kDoraOn + i] ? 1 : 0;
    m_RedTiles.clear();
    // The stored count is capped so that a record with too large a count cannot make the loop read
    // beyond its tile slots.
    const int n = std::min<int>(record.bytes[yakurec::kAkaPaiCount], yakurec::kMaxAkaPai);
    for (int i = 0; i < n; ++i)
        m_RedTiles.push_back(record.bytes[yakurec::kAkaPai + static_cast<std::size_t>(i)]);
}

void CYakuPropDBase::StoreRecord(YakuSlotRecord& record) const
{
    yakurec::SetName(record, GetName().toStdString());
    for (std::size_t i = 0; i < m_Values.size(); ++i)
        record.bytes[yakurec::kDoraOn + i] = static_cast<uint8_t>(m_Values[i]);
    // The tiles come from the control, not from m_RedTiles, which holds just what was loaded. The
    // page must therefore have been initialised before its red tiles can be stored.
    const int n = m_pRed->GetCount();
    record.bytes[yakurec::kAkaPaiCount] = static_cast<uint8_t>(n);
    // Slots past the count are zeroed so no earlier tiles linger in the record. With two tiles,
    // slots 0 and 1 take them and the rest become 0.
    for (int i = 0; i < static_cast<int>(yakurec::kMaxAkaPai); ++i)
        record.bytes[yakurec::kAkaPai + static_cast<std::size_t>(i)] =
            static_cast<uint8_t>(i < n ? m_pRed->GetPai(i) : 0);
}

bool CYakuPropDBase::OnInitDialog()
{
    CYakuPropPage::OnInitDialog();
    GiveBackground();
    m_pRed->SetPalette(GetWidgetHost().GetAppPalette());
    m_pRed->SetGrid(4, 1);
    m_pRed->ResizeToGrid();
    m_pRed->Clear();
    for (int tile : m_RedTiles)
        m_pRed->AddPai(tile);
    m_pRed->Redraw();
    for (std::size_t i = 0; i < m_Checks.size(); ++i)
        m_Checks[i]->SetCheck(m_Values[i]);
    UpdateControlStates();
    // This comes after UpdateControlStates, which returns at once on a read-only page and so
    // cannot enable anything again.
    if (!m_bEditable)
        DisableAll();
    SetModified(false);
    m_bReady = true;
    return true;
}

void CYakuPropDBase::UpdateControlStates()
{
    if (!m_bEditable)
        return;
    // Everything hangs on the dora switch, and kan ura needs both ura and kan as well. Disabling a
    // check leaves its value alone, so turning dora off and on again brings back the earlier
    // choices, and StoreRecord writes the values of disabled checks too.
    const bool dora = m_Values[0] != 0;
    m_Checks[1]->setEnabled(dora);
    m_Checks[2]->setEnabled(dora);
    m_Checks[4]->setEnabled(dora);
    m_Checks[3]->setEnabled(dora && m_Values[1] && m_Values[2]);
    m_pChoose->setEnabled(dora && m_Values[4]);
}

void CYakuPropDBase::OnChooseRed()
{
    // The dialog works directly on the page's own tile control, so the tiles are copied first to
    // allow both the comparison after OK and the restoring after Cancel.
    std::vector<int> kept;
    for (int i = 0; i < m_pRed->GetCount(); ++i)
        kept.push_back(m_pRed->GetPai(i));
    CAkaPaiSelectDlg dialog(this);
    dialog.m_pTarget = m_pRed;
    std::vector<int> now;
    if (editorprompt::RunModal(dialog) == IDOK)
    {
        for (int i = 0; i < m_pRed->GetCount(); ++i)
            now.push_back(m_pRed->GetPai(i));
        // The lists are compared in order and before sorting, so an OK that changed nothing leaves
        // the page unmodified.
        if (now != kept)
        {
            m_pRed->Sort();
            SetModified(true);
        }
        return;
    }
    // Cancel: the list as it was.
    m_pRed->Clear();
    for (int tile : kept)
        m_pRed->AddPai(tile);
    m_pRed->Redraw();
}

bool CYakuPropDBase::OnApply()
{
    m_bValidateOnApply = true;
    return ValidateName() && CYakuPropPage::OnApply();
}

// ---- situational

CYakuPropLBase::CYakuPropLBase(bool withRonValue, QWidget* parent)
    : CYakuPropPage(withRonValue ? kRonTemplateId : kTemplateId, QStringLiteral("設定"), parent),
      m_bRonValue(withRonValue)
{
    auto* group = new CTransGroupBox(QStringLiteral("飜"), this);
    m_pNormal = pagectl::Radio(group, kNormalId, QStringLiteral("通常役(&S)"), true);
    m_pManganRadio = pagectl::Radio(group, kManganRadioId, QStringLiteral("満貫役(&L)"));
    m_pHan = MakeNumber(kHanId);
    m_pHan->setParent(group);
    m_pMangan = MakeNumber(kManganId);
    m_pMangan->setParent(group);
    auto* grid = new QGridLayout;
    grid->addWidget(m_pNormal, 0, 0);
    grid->addWidget(LabelFor(group, QStringLiteral("飜数(&H):"), m_pHan), 0, 1);
    grid->addWidget(m_pHan, 0, 2);
    grid->addWidget(m_pManganRadio, 1, 0);
    grid->addWidget(LabelFor(group, QStringLiteral("満貫数(&M):"), m_pMangan), 1, 1);
    grid->addWidget(m_pMangan, 1, 2);
    GroupLayout(group)->addLayout(grid);
    auto* form = new QFormLayout;
    QLineEdit* nameEdit = MakeNameEdit(kNameId);
    form->addRow(LabelFor(this, QStringLiteral("名前(&N):"), nameEdit), nameEdit);
    auto* layout = new QVBoxLayout(this);
    // The page stands 20 pixels lower than its template.
    layout->setContentsMargins(16, withRonValue ? 16 : 36, 16, 16);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addWidget(group);

    connect(m_pNormal, &CRadioBtn::BnClicked, this, [this] { OnValueRadio(false, false); });
    connect(m_pManganRadio, &CRadioBtn::BnClicked, this, [this] { OnValueRadio(true, false); });
    // Shared handler for the number fields. The pointer refers to a member of this page, and the
    // connection ends with the page, so it cannot outlive its target. The limit starts at 0
    // because an unselected kind shows 0; UpdateControlStates raises the selected field's minimum
    // to 1.
    auto number = [this](QSpinBox* spin, int max, int* value)
    {
        connect(spin, &QSpinBox::valueChanged, this,
                [this, spin, max, value]
                {
                    if (!m_bReady)
                        return;
                    const int v = CheckNumber(spin, 0, max);
                    if (v != *value)
                        SetModified(true);
                    *value = v;
                    UpdateControlStates();
                });
    };
    number(m_pHan, 12, &m_nHan);
    number(m_pMangan, 16, &m_nMangan);

    // The controls made here exist only on the ron variant, so every other use of them has to be
    // guarded by m_bRonValue.
    if (m_bRonValue)
    {
        auto* show = new CTransGroupBox(QStringLiteral("設定"), this);
        m_pShowAll = pagectl::Radio(show, kShowAllId, QStringLiteral("すべての手牌をさらす(&C)"), true);
        m_pShowWait = pagectl::Radio(show, kShowWaitId, QStringLiteral("待ち部分のみさらす(&W)"));
        GroupLayout(show)->addWidget(m_pShowAll);
        show->layout()->addWidget(m_pShowWait);
        m_pRonOn = pagectl::Check(this, kRonOnId, QStringLiteral("非ﾘｰﾁ者からﾛﾝｱｶﾞﾘ(&R)"));
        auto* ron = new CTransGroupBox(QStringLiteral("飜（ﾛﾝｱｶﾞﾘ時）"), this);
        m_pRonNormal = pagectl::Radio(ron, kRonNormalId, QStringLiteral("通常役(&T)"), true);
        m_pRonManganRadio = pagectl::Radio(ron, kRonManganRadioId, QStringLiteral("満貫役(&B)"));
        m_pRonHan = MakeNumber(kRonHanId);
        m_pRonHan->setParent(ron);
        m_pRonMangan = MakeNumber(kRonManganId);
        m_pRonMangan->setParent(ron);
        auto* ronGrid = new QGridLayout;
        ronGrid->addWidget(m_pRonNormal, 0, 0);
        ronGrid->addWidget(LabelFor(ron, QStringLiteral("飜数(&A):"), m_pRonHan), 0, 1);
        ronGrid->addWidget(m_pRonHan, 0, 2);
        ronGrid->addWidget(m_pRonManganRadio, 1, 0);
        ronGrid->addWidget(LabelFor(ron, QStringLiteral("満貫数(&G):"), m_pRonMangan), 1, 1);
        ronGrid->addWidget(m_pRonMangan, 1, 2);
        GroupLayout(ron)->addLayout(ronGrid);
        layout->addWidget(show);
        layout->addWidget(m_pRonOn);
        layout->addWidget(ron);
        for (CRadioBtn* radio : {m_pShowAll, m_pShowWait})
            connect(radio, &CRadioBtn::BnClicked, this,
                    [this]
                    {
                        // A negative index, meaning no radio is selected, is treated as the first
                        // choice.
                        const int index = std::max(0, CRadioBtn::GetGroupIndex(m_pShowAll));
                        if (index != m_nShow)
                            SetModified(true);
                        m_nShow = index;
                    });
        connect(m_pRonOn, &CBmpButton::BnClicked, this,
                [this]
                {
                    m_bRonOn = m_pRonOn->GetCheck();
                    SetModified(true);
                    UpdateControlStates();
                });
        connect(m_pRonNormal, &CRadioBtn::BnClicked, this, [this] { OnValueRadio(false, true); });
        connect(m_pRonManganRadio, &CRadioBtn::BnClicked, this, [this] { OnValueRadio(true, true); });
        number(m_pRonHan, 12, &m_nRonHan);
        number(m_pRonMangan, 16, &m_nRonMangan);
    }
    layout->addStretch();
}

void CYakuPropLBase::LoadRecord(const YakuSlotRecord& record)
{
    const auto& b = record.bytes;
    SetName(QString::fromStdString(yakurec::GetName(record)));
    // A non-zero mangan byte decides the kind and the han byte is then ignored: mangan 2 with han
    // 3 loads as radio 1, mangan 2, han 0.
    m_nRadio = b[yakurec::kMangan] != 0 ? 1 : 0;
    m_nHan = m_nRadio ? 0 : b[yakurec::kHan];
    m_nMangan = m_nRadio ? b[yakurec::kMangan] : 0;
    if (!m_bRonValue)
        return;
    m_bRonOn = b[yakurec::kRonValueOn] ? 1 : 0;
    m_nShow = b[yakurec::kExposeWaitOnly] ? 1 : 0;
    m_nRonRadio = b[yakurec::kRonMangan] != 0 ? 1 : 0;
    m_nRonHan = m_nRonRadio ? 0 : b[yakurec::kRonHan];
    m_nRonMangan = m_nRonRadio ? b[yakurec::kRonMangan] : 0;
}

void CYakuPropLBase::StoreRecord(YakuSlotRecord& record) const
{
    auto& b = record.bytes;
    yakurec::SetName(record, GetName().toStdString());
    // Only the selected kind is written and the other byte is cleared. A leftover mangan byte
    // would make LoadRecord read a han yaku back as a mangan one.
    b[yakurec::kHan] = static_cast<uint8_t>(m_nRadio ? 0 : m_nHan);
    b[yakurec::kMangan] = static_cast<uint8_t>(m_nRadio ? m_nMangan : 0);
    if (!m_bRonValue)
        return;
    b[yakurec::kRonValueOn] = static_cast<uint8_t>(m_bRonOn);
    b[yakurec::kExposeWaitOnly] = static_cast<uint8_t>(m_nShow);
    b[yakurec::kRonHan] = static_cast<uint8_t>(m_nRonRadio ? 0 : m_nRonHan);
    b[yakurec::kRonMangan] = static_cast<uint8_t>(m_nRonRadio ? m_nRonMangan : 0);
}

bool CYakuPropLBase::OnInitDialog()
{
    CYakuPropPage::OnInitDialog();
    GiveBackground();
    CRadioBtn::SetGroupIndex(m_pNormal, m_nRadio);
    if (m_bRonValue)
    {
        CRadioBtn::SetGroupIndex(m_pShowAll, m_nShow);
        m_pRonOn->SetCheck(m_bRonOn);
        CRadioBtn::SetGroupIndex(m_pRonNormal, m_nRonRadio);
    }
    // Also puts the numbers into the spin boxes, which have not been filled up to here.
    UpdateControlStates();
    if (!m_bEditable)
        DisableAll();
    SetModified(false);
    m_bReady = true;
    return true;
}

void CYakuPropLBase::OnValueRadio(bool mangan, bool ron)
{
    // References let the same steps serve the normal and the ron value. The number of the kind
    // being left is kept: going from 3 han to mangan sets an empty count to 1, and going back
    // shows 3 han again.
    int& radio = ron ? m_nRonRadio : m_nRadio;
    int& han = ron ? m_nRonHan : m_nHan;
    int& count = ron ? m_nRonMangan : m_nMangan;
    const int index = mangan ? 1 : 0;
    if (index != radio)
    {
        // A switch of kind never leaves the yaku worth nothing.
        if (!mangan && han == 0)
            han = 1;
        if (mangan && count == 0)
            count = 1;
    }
    radio = index;
    SetModified(true);
    UpdateControlStates();
}

void CYakuPropLBase::UpdateControlStates()
{
    // Spin ranges and shown values by the kind of value.
    auto show = [](int radio, QSpinBox* han, QSpinBox* mangan, int hanValue, int manganValue)
    {
        // The selected kind runs from 1, while the other drops its minimum to 0 so that it can
        // show 0. With radio 1 and mangan 2, han shows 0 in 0 to 12 and mangan shows 2 in 1 to 16.
        // SetValue's signal blocking keeps that displayed 0 from overwriting the remembered
        // member.
        SetValue(han, radio ? 0 : 1, 12, radio ? 0 : hanValue);
        SetValue(mangan, radio ? 1 : 0, 16, radio ? manganValue : 0);
    };
    show(m_nRadio, m_pHan, m_pMangan, m_nHan, m_nMangan);
    if (m_bRonValue)
        show(m_nRonRadio, m_pRonHan, m_pRonMangan, m_nRonHan, m_nRonMangan);
    // The numbers are filled in before this check because a read-only page must show them too;
    // only the enabling is skipped.
    if (!m_bEditable)
        return;
    m_pHan->setEnabled(m_nRadio == 0);
    m_pMangan->setEnabled(m_nRadio == 1);
    if (!m_bRonValue)
        return;
    // The ron value can be edited only while its check is on, and then only the number of the
    // selected kind.
    const bool ron = m_bRonOn != 0;
    m_pRonNormal->setEnabled(ron);
    m_pRonManganRadio->setEnabled(ron);
    m_pRonHan->setEnabled(ron && m_nRonRadio == 0);
    m_pRonMangan->setEnabled(ron && m_nRonRadio == 1);
}

bool CYakuPropLBase::OnApply()
{
    m_bValidateOnApply = true;
    return ValidateName() && CYakuPropPage::OnApply();
}
