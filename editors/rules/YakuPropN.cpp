/*
 * Builds and runs the three pages that edit one yaku slot record: general settings, tiles and
 * melds. A page keeps its part of the record in m_Values: LoadRecord fills it, ShowValues copies
 * it to the controls, handlers bring user changes back, and composing writes it into a record
 * again. The settings page leads, since its ComposeRecord also calls the linked tile and meld
 * pages on the same record. m_bReady turns true at the end of OnInitDialog; until then the
 * controls do not yet reflect m_Values, so they are not read and spin box signals are ignored.
 * Code that fills spin boxes and combos goes through SetValue and SetIndex, which block signals so
 * that a refresh is not taken for an edit.
 */
#include "editors/rules/YakuPropN.h"

#include "rules/Yaku.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PaiSelectDlg.h"
#include "widgets/PaiSelectStatic.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"
#include "widgets/WidgetHost.h"

#include <QComboBox>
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
#include "editors/rules/YakuChoiceDlgs.h"
#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuWorkingCopy.h"

namespace
{
// These two numbers are both rows of the m_pNaki combo and values of the kNakiCond byte of a
// record. Reordering the combo items without changing them would alter the meaning of stored
// records.
constexpr int kNakiKuisagari = 1;
constexpr int kNakiClosedOnly = 2;
// The kinds are the 3 suits of 9 numbers plus 7 honours, 27 + 7 = 34. A kind's number also serves
// as its cell index in the usable-tile grid.
constexpr int kTileKinds = 34;
constexpr int kHandTiles = 14;

// Fills a spin box without waking its valueChanged handler. The range goes first because setValue
// clamps to the range in force. A computed max below min is raised to min: with 2 melds and 3
// triplets the limit 2 - 3 = -1 becomes the range 0..0. The number shown can therefore differ from
// the stored one, and the caller's variable is not corrected.
void SetValue(QSpinBox* spin, int min, int max, int value)
{
    const QSignalBlocker block(spin);
    spin->setRange(min, std::max(min, max));
    spin->setValue(value);
}

// Selects an item without emitting signals and tolerates an index outside the list. In a combo of
// three items, 7 selects item 2 and -1 selects item 0. The caller's stored value stays as it was.
void SetIndex(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
}

// Installs the new layout as the group's own. A widget can have one top-level layout, so call this
// once per group and nest further layouts inside the returned one.
QVBoxLayout* GroupLayout(CTransGroupBox* group)
{
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 18, 10, 8);
    layout->setSpacing(6);
    return layout;
}

// Puts a label and its field in two neighbouring cells and makes the field the label's buddy, so
// that the Alt key letter in the caption moves the focus to the field. With column 1 the field
// lands in column 2, which leaves column 0 free for a radio button or check box.
void AddRow(QGridLayout* grid, int row, QLabel* label, QWidget* field, int column = 0)
{
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
}
} // namespace

// ---- settings page

CYakuPropNBase::CYakuPropNBase(QWidget* parent) : CYakuPropPage(kTemplateId, QStringLiteral("設定"), parent)
{
    using namespace pagectl;
    auto* hanGroup = new CTransGroupBox(QStringLiteral("飜"), this);
    m_pNormal = Radio(hanGroup, kNormalId, QStringLiteral("通常役(&S)"), true);
    m_pManganRadio = Radio(hanGroup, kManganRadioId, QStringLiteral("満貫役(&L)"));
    // MakeNumber takes no parent argument, so each spin box is moved into its group box
    // afterwards. It has to be a child of the group because the group's layout places it.
    m_pHan = MakeNumber(kHanId);
    m_pHan->setParent(hanGroup);
    m_pMangan = MakeNumber(kManganId);
    m_pMangan->setParent(hanGroup);
    auto* hanGrid = new QGridLayout;
    hanGrid->addWidget(m_pNormal, 0, 0);
    AddRow(hanGrid, 0, Label(hanGroup, 0, QStringLiteral("飜数(&H):")), m_pHan, 1);
    hanGrid->addWidget(m_pManganRadio, 1, 0);
    AddRow(hanGrid, 1, Label(hanGroup, 0, QStringLiteral("満貫数(&M):")), m_pMangan, 1);
    GroupLayout(hanGroup)->addLayout(hanGrid);

    auto* fuGroup = new CTransGroupBox(QStringLiteral("符"), this);
    m_pOwnFu = Check(fuGroup, kOwnFuId, QStringLiteral("専用の符(&O)"));
    m_pFu = MakeNumber(kFuId);
    m_pFu->setParent(fuGroup);
    m_pNoTsumoFu = Check(fuGroup, kNoTsumoFuId, QStringLiteral("ﾂﾓ符なし(&I)"));
    auto* fuGrid = new QGridLayout;
    fuGrid->addWidget(m_pOwnFu, 0, 0);
    AddRow(fuGrid, 0, Label(fuGroup, 0, QStringLiteral("符数(&U):")), m_pFu, 1);
    fuGrid->addWidget(m_pNoTsumoFu, 1, 0);
    GroupLayout(fuGroup)->addLayout(fuGrid);

    auto* condGroup = new CTransGroupBox(QStringLiteral("限定条件"), this);
    // The row chosen in each of these combos is stored as it is, as m_nNakiCond, m_nMachiCond,
    // m_nAgariForm and m_nOyaCond. The order of the items is thus part of the data: append new
    // ones rather than insert them.
    m_pNaki = Combo(condGroup, kNakiId, {"条件なし", "食い下がり", "無効"});
    m_pMachi = Combo(condGroup, kMachiId, {"条件なし", "単騎のみ", "両面のみ"});
    m_pAgari = Combo(condGroup, kAgariId, {"条件なし", "四面子一雀頭", "七対子", "特殊"});
    m_pMachiCount = MakeNumber(kMachiCountId);
    m_pMachiCount->setParent(condGroup);
    m_pOya = Combo(condGroup, kOyaId, {"親子で可", "親のみ有効", "子のみ有効"});
    m_pTsumoOnly = Check(condGroup, kTsumoOnlyId, QStringLiteral("自摸和のみ(&T)"));
    m_pAnkan = Check(condGroup, kAnkanId, QStringLiteral("暗槓の槍槓有効(&C)"));
    m_pComplete = Check(condGroup, kCompleteId, QStringLiteral("完成でｱｶﾞﾘ可能(&V)"));
    m_pNeedBase = Check(condGroup, kNeedBaseId, QStringLiteral("基本役の条件も満たす(&J)"));
    auto* condGrid = new QGridLayout;
    AddRow(condGrid, 0, Label(condGroup, 0, QStringLiteral("副露(&F):")), m_pNaki);
    AddRow(condGrid, 1, Label(condGroup, 0, QStringLiteral("待ち(&W):")), m_pMachi);
    AddRow(condGrid, 2, Label(condGroup, 0, QStringLiteral("ｱｶﾞﾘ形(&A):")), m_pAgari);
    AddRow(condGrid, 3, Label(condGroup, 0, QStringLiteral("必要待ち数(&E):")), m_pMachiCount);
    AddRow(condGrid, 4, Label(condGroup, 0, QStringLiteral("親子条件(&P):")), m_pOya);
    condGrid->addWidget(m_pTsumoOnly, 0, 2);
    condGrid->addWidget(m_pAnkan, 1, 2);
    condGrid->addWidget(m_pComplete, 2, 2);
    condGrid->addWidget(m_pNeedBase, 3, 2);
    GroupLayout(condGroup)->addLayout(condGrid);

    // The two buttons and the text controls below them show the same links in two ways.
    // OnInitDialog shows the buttons on an editable page and the texts on a read-only one.
    m_pBase = new QPushButton(QStringLiteral("基本役(&B)..."), this);
    SetControlId(m_pBase, kBaseId);
    m_pExcl = new QPushButton(QStringLiteral("排他役(&X)..."), this);
    SetControlId(m_pExcl, kExclId);
    m_pBaseLabel = Label(this, kBaseLabelId, QStringLiteral("基本役:"));
    m_pBaseName = Label(this, kBaseNameId, QString());
    m_pExclLabel = Label(this, kExclLabelId, QStringLiteral("排他役:"));
    m_pExclList = new CWheelListBox(this);
    SetControlId(m_pExclList, kExclListId);
    m_pExclList->setFixedHeight(56);

    auto* top = new QHBoxLayout;
    auto* nameLabel = Label(this, 0, QStringLiteral("名前(&N):"));
    nameLabel->setBuddy(MakeNameEdit(kNameId));
    top->addWidget(nameLabel);
    top->addWidget(m_pName);
    top->addStretch();
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(hanGroup);
    valueRow->addWidget(fuGroup);
    auto* links = new QGridLayout;
    links->addWidget(m_pBase, 0, 0);
    links->addWidget(m_pExcl, 0, 1);
    links->addWidget(m_pBaseLabel, 1, 0);
    links->addWidget(m_pBaseName, 1, 1);
    links->addWidget(m_pExclLabel, 2, 0, Qt::AlignTop);
    links->addWidget(m_pExclList, 2, 1);
    links->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(valueRow);
    layout->addWidget(condGroup);
    layout->addLayout(links);
    layout->addStretch();

    // The radio numbers are the values of m_nRadio: 0 for a yaku counted in han, 1 for one counted
    // in mangan.
    connect(m_pNormal, &CRadioBtn::BnClicked, this, [this] { OnRadio(0); });
    connect(m_pManganRadio, &CRadioBtn::BnClicked, this, [this] { OnRadio(1); });
    // OnNumber gets a pointer to the field that the spin box feeds. The limits here start at 0,
    // while UpdateControlStates raises the minimum to 1 for whichever of han and mangan is in use.
    connect(m_pHan, &QSpinBox::valueChanged, this, [this] { OnNumber(m_pHan, 0, 12, &m_Values.m_nHan); });
    connect(m_pMangan, &QSpinBox::valueChanged, this,
            [this] { OnNumber(m_pMangan, 0, 16, &m_Values.m_nMangan); });
    connect(m_pFu, &QSpinBox::valueChanged, this, [this] { OnNumber(m_pFu, 0, 99, &m_Values.m_nFu); });
    connect(m_pMachiCount, &QSpinBox::valueChanged, this,
            [this] { OnNumber(m_pMachiCount, 0, 13, &m_Values.m_nMachiCount); });
    // This combo has a handler of its own because one of its choices can be refused. The other
    // three accept any choice and share the handler below.
    connect(m_pNaki, &QComboBox::activated, this, &CYakuPropNBase::OnNakiCond);
    for (QComboBox* combo : {m_pMachi, m_pAgari, m_pOya})
        connect(combo, &QComboBox::activated, this,
                [this]
                {
                    // The values must be read before the states are updated, since
                    // UpdateControlStates works from m_Values and not from the controls.
                    ReadControls();
                    SetModified(true);
                    UpdateControlStates();
                });
    for (CBmpButton* check : {m_pOwnFu, m_pNoTsumoFu, m_pTsumoOnly, m_pAnkan, m_pComplete, m_pNeedBase})
        connect(check, &CBmpButton::BnClicked, this,
                [this]
                {
                    ReadControls();
                    SetModified(true);
                    UpdateControlStates();
                });
    connect(m_pBase, &QPushButton::clicked, this, &CYakuPropNBase::OnBaseYaku);
    connect(m_pExcl, &QPushButton::clicked, this, &CYakuPropNBase::OnExclusiveYaku);
}

// Takes over the record's values and, with refresh set, redraws a page that has been initialized.
// On a page that has not, ShowValues is left to OnInitDialog. The own id is taken from the record
// too, so a record made from another yaku needs its id byte replaced before it comes here.
void CYakuPropNBase::LoadRecord(const YakuSlotRecord& record, bool refresh)
{
    m_Values.Load(record);
    m_nOwnId = m_Values.m_nOwnId;
    // Gives OnNakiCond a choice to go back to if the user's first pick is refused.
    m_nLastNaki = m_Values.m_nNakiCond;
    SetName(QString::fromStdString(m_Values.m_strName));
    if (refresh && m_bReady)
        ShowValues();
}

// Writes the whole yaku into the record: first this page's values, then those of the tile and meld
// pages when they are linked. Bytes that no page writes keep what the caller put there, so pass in
// the existing record or a fresh pattern record.
void CYakuPropNBase::ComposeRecord(YakuSlotRecord& record)
{
    // Before the page is initialized its controls hold defaults. Reading them would overwrite the
    // loaded values, so m_Values is written as loaded.
    if (m_bReady)
        ReadControls();
    m_Values.m_strName = GetName().toStdString();
    m_Values.Compose(record);
    if (m_pPai)
        m_pPai->Compose(record);
    if (m_pMentsu)
        m_pMentsu->Compose(record);
}

// Fills the controls, then chooses between the editable and the read-only look. The modified mark
// is cleared after the filling, and m_bReady is set last so that nothing done here counts as an
// edit.
bool CYakuPropNBase::OnInitDialog()
{
    CYakuPropPage::OnInitDialog();
    GiveBackground();
    ShowValues();
    const bool editable = m_bEditable;
    m_pBaseLabel->setVisible(!editable);
    m_pBaseName->setVisible(!editable);
    m_pExclLabel->setVisible(!editable);
    m_pExclList->setVisible(!editable);
    m_pBase->setVisible(editable);
    m_pExcl->setVisible(editable);
    if (!editable)
    {
        // The links as text, long names shortened.
        const int baseRow = yakuwork::FindRowById(m_Rows, m_Values.m_nBaseId);
        // A negative row covers both a yaku with no base and a base id that is not among the
        // working rows.
        m_pBaseName->setText(baseRow < 0 ? QStringLiteral("(なし)")
                                         : QString::fromStdString(yakurec::ShortenYakuName(
                                               yakurec::GetName(m_Rows[static_cast<std::size_t>(baseRow)]))));
        // m_ExclSet is a bit set indexed by yaku id, eight ids to a byte. Id 21 is looked up in
        // byte 21 / 8 = 2, bit 21 % 8 = 5. The names appear in the order of the working rows, and
        // empty slots are skipped even if their bit is set.
        m_pExclList->clear();
        for (const YakuSlotRecord& r : m_Rows)
        {
            const int id = yakurec::Id(r);
            if (!yakurec::IsEmpty(r) &&
                (m_Values.m_ExclSet[static_cast<std::size_t>(id / 8)] >> (id % 8) & 1))
                m_pExclList->addItem(QString::fromStdString(yakurec::ShortenYakuName(yakurec::GetName(r))));
        }
        if (m_pExclList->count() == 0)
            m_pExclList->addItem(QStringLiteral("(なし)"));
        // DisableAll comes first and the list is switched on again after it, so that a long list
        // can still be scrolled on a read-only page.
        DisableAll();
        m_pExclList->setEnabled(true);
    }
    SetModified(false);
    m_bReady = true;
    return true;
}

// Copies m_Values to the controls. The han and mangan boxes are filled by UpdateControlStates at
// the end, because what they show depends on the radio choice.
void CYakuPropNBase::ShowValues()
{
    const PatternBaseValues& v = m_Values;
    SetName(QString::fromStdString(v.m_strName));
    CRadioBtn::SetGroupIndex(m_pNormal, v.m_nRadio);
    m_pOwnFu->SetCheck(v.m_bOwnFu);
    SetValue(m_pFu, 0, 99, v.m_nFu);
    SetValue(m_pMachiCount, 0, 13, v.m_nMachiCount);
    SetIndex(m_pNaki, v.m_nNakiCond);
    SetIndex(m_pMachi, v.m_nMachiCond);
    SetIndex(m_pAgari, v.m_nAgariForm);
    SetIndex(m_pOya, v.m_nOyaCond);
    m_pTsumoOnly->SetCheck(v.m_bTsumoOnly);
    m_pAnkan->SetCheck(v.m_bAnkanChankan);
    m_pNoTsumoFu->SetCheck(v.m_bNoTsumoFu);
    m_pComplete->SetCheck(v.m_bWinOnComplete);
    m_pNeedBase->SetCheck(v.m_bNeedBaseCond);
    UpdateControlStates();
}

// Copies the name, radio, check boxes and combos into m_Values. The spin boxes are left out on
// purpose: OnNumber has already stored their values, and the han or mangan box that is not in use
// shows 0, which would wipe the number kept for it.
void CYakuPropNBase::ReadControls()
{
    PatternBaseValues& v = m_Values;
    v.m_strName = GetName().toStdString();
    // A negative group index is stored as 0, the normal han yaku.
    v.m_nRadio = std::max(0, CRadioBtn::GetGroupIndex(m_pNormal));
    v.m_bOwnFu = m_pOwnFu->GetCheck();
    v.m_nNakiCond = m_pNaki->currentIndex();
    v.m_nMachiCond = m_pMachi->currentIndex();
    v.m_nAgariForm = m_pAgari->currentIndex();
    v.m_nOyaCond = m_pOya->currentIndex();
    v.m_bTsumoOnly = m_pTsumoOnly->GetCheck();
    v.m_bAnkanChankan = m_pAnkan->GetCheck();
    v.m_bNoTsumoFu = m_pNoTsumoFu->GetCheck();
    v.m_bWinOnComplete = m_pComplete->GetCheck();
    v.m_bNeedBaseCond = m_pNeedBase->GetCheck();
}

// Derives the number boxes and the enabled states from m_Values. With 3 han stored, switching to
// mangan shows 0 in the han box while m_nHan stays 3, so switching back brings the 3 up again.
// This works because SetValue blocks the signal that would store the 0.
void CYakuPropNBase::UpdateControlStates()
{
    const PatternBaseValues& v = m_Values;
    const bool mangan = v.m_nRadio == 1;
    // The value the other radio stands for shows 0.
    SetValue(m_pHan, mangan ? 0 : 1, 12, mangan ? 0 : v.m_nHan);
    SetValue(m_pMangan, mangan ? 1 : 0, 16, mangan ? v.m_nMangan : 0);
    // The numbers above are refreshed on a read-only page as well, but enabling controls there
    // would undo DisableAll.
    if (!m_bEditable)
        return;
    m_pHan->setEnabled(!mangan);
    m_pOwnFu->setEnabled(!mangan);
    // The fu box needs both a han yaku and the own-fu check; its number is kept while it is
    // disabled.
    m_pFu->setEnabled(!mangan && v.m_bOwnFu);
    m_pMangan->setEnabled(mangan);
    // The option to meet the base yaku's conditions as well has no meaning without a base yaku.
    m_pNeedBase->setEnabled(v.m_nBaseId != kNoYaku);
}

// Common handler of this page's spin boxes. It stores what CheckNumber returns and marks the page
// modified only when that differs from the stored value. UpdateControlStates writes to the boxes
// again, but with signals blocked, so the handler is not entered a second time.
void CYakuPropNBase::OnNumber(QSpinBox* spin, int min, int max, int* value)
{
    if (!m_bReady)
        return;
    const int v = CheckNumber(spin, min, max);
    if (v != *value)
    {
        *value = v;
        SetModified(true);
        UpdateControlStates();
    }
}

// Switches between han and mangan. A yaku that loses han when open cannot be a mangan yaku, so
// that switch is refused; OnNakiCond guards the same rule from the other side. Keep the two checks
// in step.
void CYakuPropNBase::OnRadio(int radio)
{
    // Brings the open-hand condition in m_Values up to date before it is tested.
    ReadControls();
    if (radio == 1 && m_Values.m_nNakiCond == kNakiKuisagari)
    {
        editorprompt::Message(this, QStringLiteral("食い下がりする役は満貫役に設定できません"));
        // The click has already moved the radio group, so both the buttons and m_nRadio have to be
        // put back to the han choice.
        CRadioBtn::SetGroupIndex(m_pNormal, 0);
        m_Values.m_nRadio = 0;
        SetModified(true);
        UpdateControlStates();
        return;
    }
    // The number of the unit not in use is often 0, for OnBaseYaku writes it that way. The box for
    // the unit in use starts at 1, so a stored 0 would appear as 1 with signals blocked and stay 0
    // in m_Values. Raising it here keeps the two equal.
    if (radio == 0 && m_Values.m_nHan == 0)
        m_Values.m_nHan = 1;
    if (radio == 1 && m_Values.m_nMangan == 0)
        m_Values.m_nMangan = 1;
    m_Values.m_nRadio = radio;
    SetModified(true);
    UpdateControlStates();
}

// Handles a new open-hand condition. For a mangan yaku the han-reducing choice is refused and the
// combo returns to m_nLastNaki. That member is updated after the check, so it holds the choice
// that stands and not the refused one.
void CYakuPropNBase::OnNakiCond()
{
    if (m_Values.m_nRadio == 1 && m_pNaki->currentIndex() == kNakiKuisagari)
    {
        editorprompt::Message(this, QStringLiteral("満貫役は食い下がりに設定できません"));
        SetIndex(m_pNaki, m_nLastNaki);
    }
    m_nLastNaki = m_pNaki->currentIndex();
    ReadControls();
    SetModified(true);
    UpdateControlStates();
}

// Lets the user pick the base yaku and then, if that yaku exists in the working rows, offers to
// take over its settings. The copy keeps this yaku's own id, name, base link and han or mangan
// value; the rest comes from the base record and replaces the values on all linked pages.
void CYakuPropNBase::OnBaseYaku()
{
    CKihonYakuSelDlg choose(m_Rows, m_nOwnId, m_Values.m_nBaseId, this);
    if (editorprompt::RunModal(choose) == IDOK && choose.GetBaseId() != m_Values.m_nBaseId)
    {
        m_Values.m_nBaseId = choose.GetBaseId();
        SetModified(true);
    }
    const int baseRow = yakuwork::FindRowById(m_Rows, m_Values.m_nBaseId);
    if (m_Values.m_nBaseId != kNoYaku && baseRow >= 0)
    {
        CKihonYakuSetDlg ask(this);
        if (editorprompt::RunModal(ask) == IDOK)
        {
            // The radio choice decides below which value byte is filled, so m_Values has to match
            // the controls first.
            ReadControls();
            // This is a copy by value: the base yaku's row in m_Rows is not touched by the changes
            // that follow.
            YakuSlotRecord copy = m_Rows[static_cast<std::size_t>(baseRow)];
            // Without the own id, LoadRecord would set m_nOwnId to the base yaku's id, and this
            // page would go on to edit and test under the wrong yaku.
            copy.bytes[yakurec::kId] = static_cast<uint8_t>(m_nOwnId);
            copy.bytes[yakurec::kBaseId] = static_cast<uint8_t>(m_Values.m_nBaseId);
            yakurec::SetName(copy, GetName().toStdString());
            const bool mangan = m_Values.m_nRadio == 1;
            // One of the two value bytes is always written as 0. A han yaku worth 2 gets kHan 2
            // and kMangan 0; a double mangan gets kHan 0 and kMangan 2.
            copy.bytes[yakurec::kHan] = static_cast<uint8_t>(mangan ? 0 : m_Values.m_nHan);
            copy.bytes[yakurec::kMangan] = static_cast<uint8_t>(mangan ? m_Values.m_nMangan : 0);
            // A mangan yaku cannot lose han when open: it is not valid open.
            if (copy.bytes[yakurec::kNakiCond] == kNakiKuisagari && mangan)
                copy.bytes[yakurec::kNakiCond] = kNakiClosedOnly;
            // The linked pages have to load the same copy, or a later ComposeRecord would write
            // their old tiles and melds back over it. A page that has not been opened takes the
            // values now and shows them when it is initialized.
            LoadRecord(copy, true);
            if (m_pPai)
                m_pPai->LoadRecord(copy, true);
            if (m_pMentsu)
                m_pMentsu->LoadRecord(copy, true);
            SetModified(true);
        }
    }
    // Needed even when no settings were copied, because a changed base id switches the need-base
    // check box on or off.
    UpdateControlStates();
}

// Lets the user choose the yaku that exclude this one. Count and set are taken over together, and
// only if one of them differs, so that confirming an unchanged choice does not mark the page
// modified.
void CYakuPropNBase::OnExclusiveYaku()
{
    CHaitaYakuDlg choose(m_Rows, m_nOwnId, m_Values.m_nExclCount, m_Values.m_ExclSet, this);
    if (editorprompt::RunModal(choose) != IDOK)
        return;
    if (choose.GetCount() != m_Values.m_nExclCount || choose.GetSet() != m_Values.m_ExclSet)
    {
        m_Values.m_nExclCount = choose.GetCount();
        m_Values.m_ExclSet = choose.GetSet();
        SetModified(true);
    }
}

// In test mode a trial comes before applying: the yaku is composed into a scratch copy of the
// working rows, yaku data is built from it, and a sample hand is asked for. If none can be made,
// the settings are reported as wrong and the page is not applied. The name check comes next, then
// the base class does the actual apply.
bool CYakuPropNBase::OnApply()
{
    m_bValidateOnApply = true;
    if (m_bTest)
    {
        // The yaku as it would be, among the other working records.
        std::vector<YakuSlotRecord> scratch(m_Rows.begin(), m_Rows.end());
        // A yaku with no row yet starts from a new pattern record and is appended to the scratch
        // rows. One that has a row starts from its present record, so bytes that the pages do not
        // write are kept.
        YakuSlotRecord composed = yakurec::NewPatternRecord(m_nOwnId);
        const int row = yakuwork::FindRowById(m_Rows, m_nOwnId);
        if (row >= 0)
            composed = scratch[static_cast<std::size_t>(row)];
        // This gathers the linked tile and meld pages as well, so the trial covers unsaved edits
        // on all of them. m_Rows itself stays unchanged.
        ComposeRecord(composed);
        if (row >= 0)
            scratch[static_cast<std::size_t>(row)] = composed;
        else
            scratch.push_back(composed);
        CYakuData test;
        yakuwork::BuildTestData(scratch, test);
        std::array<uint8_t, 14> tiles{};
        std::array<uint8_t, 14> blocks;
        blocks.fill(255);
        int status = -1;
        if (!test.MakeSampleHand(tiles, blocks, m_nOwnId, status, true, true, 0, 1, nullptr, true, nullptr))
        {
            editorprompt::Message(this, QStringLiteral("役の設定に間違いがあります。"));
            return false;
        }
    }
    if (!ValidateName())
        return false;
    return CYakuPropPage::OnApply();
}

// ---- tile page

CYakuPropNPai::CYakuPropNPai(QWidget* parent) : CYakuPropPage(kTemplateId, QStringLiteral("牌"), parent)
{
    using namespace pagectl;
    auto* usable = new CTransGroupBox(QStringLiteral("使用可能牌"), this);
    m_pIndividual = Check(usable, kIndividualId, QStringLiteral("個別指定(&E)"));
    m_pUsableButton = new QPushButton(QStringLiteral("選択(&U)..."), usable);
    SetControlId(m_pUsableButton, kUsableButtonId);
    m_pUsable = new CPaiSelectStatic(usable);
    SetControlId(m_pUsable, kUsableId);
    m_pOneSuit = Check(usable, kOneSuitId, QStringLiteral("一色で構成(&I)"));
    m_pJihai = Check(usable, kJihaiId, QStringLiteral("字牌許可(&T)"));
    m_pSumOn = Check(usable, kSumOnId, QStringLiteral("数字和(&S)"));
    m_pSum = MakeNumber(kSumId);
    m_pSum->setParent(usable);
    auto* usableTop = new QHBoxLayout;
    usableTop->addWidget(m_pIndividual);
    usableTop->addWidget(m_pUsableButton);
    usableTop->addStretch();
    auto* usableSide = new QVBoxLayout;
    usableSide->addWidget(m_pOneSuit);
    usableSide->addWidget(m_pJihai);
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(m_pSumOn);
    sumRow->addWidget(m_pSum);
    sumRow->addWidget(Label(usable, 0, QStringLiteral("以上")));
    usableSide->addLayout(sumRow);
    usableSide->addStretch();
    auto* usableRow = new QHBoxLayout;
    usableRow->addWidget(m_pUsable);
    usableRow->addLayout(usableSide);
    auto* usableLayout = GroupLayout(usable);
    usableLayout->addLayout(usableTop);
    usableLayout->addLayout(usableRow);

    auto* required = new CTransGroupBox(QStringLiteral("必要牌ﾘｽﾄ"), this);
    m_pRequired = new CPaiSelectStatic(required);
    SetControlId(m_pRequired, kRequiredId);
    m_pRequiredButton = new QPushButton(QStringLiteral("選択(&N)..."), required);
    SetControlId(m_pRequiredButton, kRequiredButtonId);
    m_pIgnoreSuit = Check(required, kIgnoreSuitId, QStringLiteral("色を無視(&D)"));
    m_pBakaze = MakeNumber(kBakazeId);
    m_pBakaze->setParent(required);
    m_pJikaze = MakeNumber(kJikazeId);
    m_pJikaze->setParent(required);
    auto* requiredTop = new QHBoxLayout;
    requiredTop->addWidget(m_pRequiredButton);
    requiredTop->addWidget(m_pIgnoreSuit);
    requiredTop->addStretch();
    auto* bakazeLabel = Label(required, 0, QStringLiteral("荘風牌(&C):"));
    bakazeLabel->setBuddy(m_pBakaze);
    requiredTop->addWidget(bakazeLabel);
    requiredTop->addWidget(m_pBakaze);
    auto* jikazeLabel = Label(required, 0, QStringLiteral("門風牌(&M):"));
    jikazeLabel->setBuddy(m_pJikaze);
    requiredTop->addWidget(jikazeLabel);
    requiredTop->addWidget(m_pJikaze);
    auto* requiredLayout = GroupLayout(required);
    requiredLayout->addLayout(requiredTop);
    requiredLayout->addWidget(m_pRequired);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(usable);
    layout->addWidget(required);
    layout->addStretch();

    // These checks share one handler because each can be read back by ReadControls. The
    // ignore-suit check is connected separately, since it may have to empty the required list
    // first.
    for (CBmpButton* check : {m_pIndividual, m_pOneSuit, m_pJihai, m_pSumOn})
        connect(check, &CBmpButton::BnClicked, this,
                [this]
                {
                    ReadControls();
                    SetModified(true);
                    UpdateControlStates();
                });
    connect(m_pIgnoreSuit, &CBmpButton::BnClicked, this,
            [this]
            {
                // Suit-free required tiles stand for numbers: the list starts over.
                if (m_pIgnoreSuit->GetCheck())
                {
                    // The list is emptied before ReadControls so that the required count is stored
                    // as 0 and UpdateControlStates can then work out the wind limits from it.
                    m_pRequired->Clear();
                    m_pRequired->Redraw();
                }
                ReadControls();
                SetModified(true);
                UpdateControlStates();
            });
    connect(m_pSum, &QSpinBox::valueChanged, this,
            [this]
            {
                if (!m_bReady)
                    return;
                const int v = CheckNumber(m_pSum, 0, 156);
                if (v != m_Values.m_nSum)
                    SetModified(true);
                m_Values.m_nSum = v;
            });
    // Each wind box passes its own field to be written and the other wind's present count by
    // value, because the two share one limit.
    connect(m_pBakaze, &QSpinBox::valueChanged, this,
            [this] { OnWind(m_pBakaze, &m_Values.m_nBakaze, m_Values.m_nJikaze); });
    connect(m_pJikaze, &QSpinBox::valueChanged, this,
            [this] { OnWind(m_pJikaze, &m_Values.m_nJikaze, m_Values.m_nBakaze); });
    connect(m_pUsableButton, &QPushButton::clicked, this, &CYakuPropNPai::OnChooseUsable);
    connect(m_pRequiredButton, &QPushButton::clicked, this, &CYakuPropNPai::OnChooseRequired);
}

void CYakuPropNPai::LoadRecord(const YakuSlotRecord& record, bool refresh)
{
    m_Values.Load(record);
    if (refresh && m_bReady)
        ShowValues();
}

// Reads the controls only once they have been filled. Earlier the required list is still empty,
// and reading it would drop the tiles loaded from the record.
void CYakuPropNPai::Compose(YakuSlotRecord& record)
{
    if (m_bReady)
        ReadControls();
    m_Values.Compose(record);
}

bool CYakuPropNPai::OnInitDialog()
{
    CYakuPropPage::OnInitDialog();
    const CDibPalette* palette = GetWidgetHost().GetAppPalette();
    m_pUsable->SetPalette(palette);
    // The grid has 9 x 4 = 36 cells for 34 kinds, so the last two stay empty. The kinds are added
    // in order from 0, which makes cell k stand for kind k; SetMark(k) and GetMark(k) rely on
    // that.
    m_pUsable->SetGrid(9, 4);
    m_pUsable->ResizeToGrid();
    m_pUsable->Clear();
    for (int k = 0; k < kTileKinds; ++k)
        m_pUsable->AddPai(k);
    m_pRequired->SetPalette(palette);
    GiveBackground();
    ShowValues();
    if (!m_bEditable)
        DisableAll();
    SetModified(false);
    m_bReady = true;
    return true;
}

// Sizes the required list to the places left in a hand of 14 after the seat and round wind tiles.
// With 3 of one and 2 of the other, 14 - 3 - 2 = 9 cells remain. At least one cell is kept so that
// the grid never has zero width.
void CYakuPropNPai::LayOutRequired()
{
    m_pRequired->SetGrid(std::max(1, kHandTiles - m_Values.m_nBakaze - m_Values.m_nJikaze), 1);
    m_pRequired->ResizeToGrid();
}

void CYakuPropNPai::ShowValues()
{
    const PatternPaiValues& v = m_Values;
    m_pIndividual->SetCheck(v.m_bIndividual);
    m_pOneSuit->SetCheck(v.m_bOneSuit);
    m_pJihai->SetCheck(v.m_bJihaiOk);
    m_pIgnoreSuit->SetCheck(v.m_bIgnoreSuit);
    m_pSumOn->SetCheck(v.m_bSumOn);
    SetValue(m_pSum, 0, 156, v.m_nSum);
    // A marked cell is a kind that may not be used.
    for (int k = 0; k < kTileKinds; ++k)
        m_pUsable->SetMark(k, v.m_Usable[static_cast<std::size_t>(k)] ? 0 : 1);
    m_pUsable->Redraw();
    // The grid gets its size from the wind counts before the tiles are put in.
    LayOutRequired();
    m_pRequired->Clear();
    for (int i = 0; i < v.m_nRequired; ++i)
        m_pRequired->AddPai(v.m_Required[static_cast<std::size_t>(i)]);
    m_pRequired->Redraw();
    UpdateControlStates();
}

// Copies the checks, the tile marks and the required list into m_Values. The digit sum and the two
// wind counts are not read, as their own handlers store them.
void CYakuPropNPai::ReadControls()
{
    PatternPaiValues& v = m_Values;
    v.m_bIndividual = m_pIndividual->GetCheck();
    v.m_bOneSuit = m_pOneSuit->GetCheck();
    v.m_bJihaiOk = m_pJihai->GetCheck();
    v.m_bIgnoreSuit = m_pIgnoreSuit->GetCheck();
    v.m_bSumOn = m_pSumOn->GetCheck();
    // The marks count only while individual choice is on; with it off, every kind is stored as
    // usable even if marks remain in the grid. m_bIndividual therefore has to be read before this
    // loop.
    for (int k = 0; k < kTileKinds; ++k)
        v.m_Usable[static_cast<std::size_t>(k)] = v.m_bIndividual && m_pUsable->GetMark(k) ? 0 : 1;
    // The count is capped at the size that m_Required can hold; tiles past it are not stored.
    v.m_nRequired = std::min(m_pRequired->GetCount(), PatternPaiValues::kMaxRequired);
    for (int i = 0; i < v.m_nRequired; ++i)
        v.m_Required[static_cast<std::size_t>(i)] = m_pRequired->GetPai(i);
}

// Recomputes both wind limits, since each depends on the other wind and on the number of required
// tiles. Call it after any change to one of these three.
void CYakuPropNPai::UpdateControlStates()
{
    const PatternPaiValues& v = m_Values;
    SetValue(m_pBakaze, 0, MaxWindCount(v.m_nJikaze, v.m_nRequired), v.m_nBakaze);
    SetValue(m_pJikaze, 0, MaxWindCount(v.m_nBakaze, v.m_nRequired), v.m_nJikaze);
    if (!m_bEditable)
        return;
    m_pSum->setEnabled(v.m_bSumOn);
    m_pUsableButton->setEnabled(v.m_bIndividual);
}

// Stores a new wind count. The controls are read first so that the limit uses the present number
// of required tiles. An accepted change alters the room left for required tiles, so the list is
// resized, and the other wind box gets its new limit from UpdateControlStates.
void CYakuPropNPai::OnWind(QSpinBox* spin, int* value, int other)
{
    if (!m_bReady)
        return;
    ReadControls();
    const int v = CheckNumber(spin, 0, MaxWindCount(other, m_Values.m_nRequired));
    if (v == *value)
        return;
    *value = v;
    SetModified(true);
    LayOutRequired();
    m_pRequired->Redraw();
    UpdateControlStates();
}

// The dialog works directly on the marks of m_pUsable, so the marks are saved beforehand and put
// back one by one on Cancel. The values are read again only when OK was pressed and at least one
// mark differs.
void CYakuPropNPai::OnChooseUsable()
{
    std::array<int, kTileKinds> kept{};
    for (int k = 0; k < kTileKinds; ++k)
        kept[static_cast<std::size_t>(k)] = m_pUsable->GetMark(k);
    CPaiSelectDlg dialog(this);
    dialog.m_nMode = CPaiSelectDlg::kModeMarks;
    dialog.m_pTarget = m_pUsable;
    const bool ok = editorprompt::RunModal(dialog) == IDOK;
    bool changed = false;
    for (int k = 0; k < kTileKinds; ++k)
    {
        if (m_pUsable->GetMark(k) == kept[static_cast<std::size_t>(k)])
            continue;
        changed = true;
        if (!ok)
            m_pUsable->SetMark(k, kept[static_cast<std::size_t>(k)]);
    }
    m_pUsable->Redraw();
    if (ok && changed)
    {
        ReadControls();
        SetModified(true);
    }
}

// The dialog edits the required list in place, as with the usable tiles. On OK a changed list is
// sorted and read back; on Cancel it is rebuilt from the saved tiles.
void CYakuPropNPai::OnChooseRequired()
{
    std::vector<int> kept;
    for (int i = 0; i < m_pRequired->GetCount(); ++i)
        kept.push_back(m_pRequired->GetPai(i));
    CPaiSelectDlg dialog(this);
    dialog.m_nMode = CPaiSelectDlg::kModeAdd;
    // Tells the dialog whether suits are being ignored, in which case the tiles stand for numbers.
    dialog.m_bMarkSuits = m_pIgnoreSuit->GetCheck() != 0;
    dialog.m_pTarget = m_pRequired;
    const bool ok = editorprompt::RunModal(dialog) == IDOK;
    std::vector<int> now;
    for (int i = 0; i < m_pRequired->GetCount(); ++i)
        now.push_back(m_pRequired->GetPai(i));
    // The lists are compared before sorting, so the same tiles in another order also count as a
    // change.
    if (ok && now != kept)
    {
        m_pRequired->Sort();
        m_pRequired->Redraw();
        ReadControls();
        SetModified(true);
        // The number of required tiles takes part in the wind limits, so those are worked out
        // again.
        UpdateControlStates();
        return;
    }
    if (!ok)
    {
        m_pRequired->Clear();
        for (int tile : kept)
            m_pRequired->AddPai(tile);
        m_pRequired->Redraw();
    }
}

// ---- meld page

CYakuPropNMentsu::CYakuPropNMentsu(QWidget* parent)
    : CYakuPropPage(kTemplateId, QStringLiteral("面子"), parent)
{
    // The groups create the controls that LayOutGroups places and ConnectControls wires up, so
    // this order has to be kept.
    m_pMentsu = MakeNumber(kMentsuId);
    CTransGroupBox* shuntsu = MakeShuntsuGroup();
    CTransGroupBox* koutsu = MakeKoutsuGroup();
    CTransGroupBox* toitsu = MakeToitsuGroup();
    LayOutGroups(shuntsu, koutsu, toitsu);
    ConnectControls();
}

// Creates three radio buttons with consecutive control ids from firstId and returns them through
// radios. The first one opens the group and is the one passed to GetGroupIndex and SetGroupIndex.
// A button's position, 0 to 2, is the stored colour value, so the labels must keep the order none,
// one suit, three suits.
CTransGroupBox* CYakuPropNMentsu::MakeColourGroup(QWidget* parent, int firstId,
                                                  const char* const (&labels)[3],
                                                  std::array<CRadioBtn*, 3>& radios)
{
    using namespace pagectl;
    auto* group = new CTransGroupBox(QStringLiteral("牌色制限"), parent);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(10, 18, 10, 6);
    for (int i = 0; i < 3; ++i)
    {
        radios[static_cast<std::size_t>(i)] = Radio(group, firstId + i, QString::fromUtf8(labels[i]), i == 0);
        layout->addWidget(radios[static_cast<std::size_t>(i)]);
    }
    return group;
}

CTransGroupBox* CYakuPropNMentsu::MakeShuntsuGroup()
{
    using namespace pagectl;
    auto* shuntsu = new CTransGroupBox(QStringLiteral("順子"), this);
    m_pShuntsu = MakeNumber(kShuntsuId);
    m_pShuntsu->setParent(shuntsu);
    m_pDouble = Check(shuntsu, kDoubleId, QStringLiteral("X 2(&W)"));
    // The row is stored as m_nShuntsuKind, so the order of the items is part of the data.
    m_pShuntsuKind = Combo(shuntsu, kShuntsuKindId, {"なし", "チャンタ", "タンヤオ"});
    const char* const sColours[3] = {"なし(&E)", "1(&O)", "3(&T)"};
    CTransGroupBox* shuntsuColour = MakeColourGroup(shuntsu, kShuntsuColourId, sColours, m_ShuntsuColour);
    m_pShuntsuRenzoku = Check(shuntsu, kShuntsuRenzokuId, QStringLiteral("連続(&C)"));
    m_pShuntsuStep = MakeNumber(kShuntsuStepId);
    m_pShuntsuStep->setParent(shuntsu);
    auto* sGrid = new QGridLayout;
    AddRow(sGrid, 0, Label(shuntsu, 0, QStringLiteral("順子数(&N):")), m_pShuntsu);
    sGrid->addWidget(m_pDouble, 0, 2);
    AddRow(sGrid, 1, Label(shuntsu, 0, QStringLiteral("牌種制限(&P):")), m_pShuntsuKind);
    sGrid->addWidget(shuntsuColour, 2, 0, 1, 3);
    sGrid->addWidget(m_pShuntsuRenzoku, 3, 0);
    AddRow(sGrid, 3, Label(shuntsu, 0, QStringLiteral("加算値(&D):")), m_pShuntsuStep, 1);
    GroupLayout(shuntsu)->addLayout(sGrid);
    return shuntsu;
}

CTransGroupBox* CYakuPropNMentsu::MakeKoutsuGroup()
{
    using namespace pagectl;
    auto* koutsu = new CTransGroupBox(QStringLiteral("刻子"), this);
    m_pKoutsu = MakeNumber(kKoutsuId);
    m_pKoutsu->setParent(koutsu);
    m_pKantsu = MakeNumber(kKantsuId);
    m_pKantsu->setParent(koutsu);
    m_pAnkou = MakeNumber(kAnkouId);
    m_pAnkou->setParent(koutsu);
    // The row is handed to meldrules::SetKoutsuKind and later compared with the kKoutsuKind
    // constants. Items and constants have to stay in the same order.
    m_pKoutsuKind = Combo(koutsu, kKoutsuKindId, {"なし", "数牌", "字牌", "中張牌", "老頭牌", "ﾔｵ九牌"});
    const char* const kColours[3] = {"なし(&B)", "1(&J)", "3(&H)"};
    CTransGroupBox* koutsuColour = MakeColourGroup(koutsu, kKoutsuColourId, kColours, m_KoutsuColour);
    m_pKoutsuRenzoku = Check(koutsu, kKoutsuRenzokuId, QStringLiteral("連続(&U)"));
    m_pKoutsuStep = MakeNumber(kKoutsuStepId);
    m_pKoutsuStep->setParent(koutsu);
    auto* kGrid = new QGridLayout;
    AddRow(kGrid, 0, Label(koutsu, 0, QStringLiteral("刻(槓)子数(&K):")), m_pKoutsu);
    AddRow(kGrid, 1, Label(koutsu, 0, QStringLiteral("槓子数(&Q):")), m_pKantsu);
    AddRow(kGrid, 2, Label(koutsu, 0, QStringLiteral("暗面子数(&A):")), m_pAnkou);
    AddRow(kGrid, 3, Label(koutsu, 0, QStringLiteral("牌種制限(&G):")), m_pKoutsuKind);
    kGrid->addWidget(koutsuColour, 4, 0, 1, 3);
    kGrid->addWidget(m_pKoutsuRenzoku, 5, 0);
    AddRow(kGrid, 5, Label(koutsu, 0, QStringLiteral("加算値(&R):")), m_pKoutsuStep, 1);
    GroupLayout(koutsu)->addLayout(kGrid);
    return koutsu;
}

CTransGroupBox* CYakuPropNMentsu::MakeToitsuGroup()
{
    using namespace pagectl;
    auto* toitsu = new CTransGroupBox(QStringLiteral("対子"), this);
    m_pToitsuRenzoku = Check(toitsu, kToitsuRenzokuId, QStringLiteral("連続(&I)"));
    // The row is stored as m_nToitsuKind; keep the order of the items.
    m_pToitsuKind = Combo(toitsu, kToitsuKindId, {"なし", "字牌のみ", "ヤオ九牌", "役牌不可"});
    auto* tRow = new QHBoxLayout;
    tRow->addWidget(m_pToitsuRenzoku);
    auto* kindLabel = Label(toitsu, 0, QStringLiteral("制限(&L):"));
    kindLabel->setBuddy(m_pToitsuKind);
    tRow->addWidget(kindLabel);
    tRow->addWidget(m_pToitsuKind);
    tRow->addStretch();
    GroupLayout(toitsu)->addLayout(tRow);
    return toitsu;
}

void CYakuPropNMentsu::LayOutGroups(QWidget* shuntsu, QWidget* koutsu, QWidget* toitsu)
{
    auto* top = new QHBoxLayout;
    auto* mentsuLabel = pagectl::Label(this, 0, QStringLiteral("必要面子数(&M):"));
    mentsuLabel->setBuddy(m_pMentsu);
    top->addWidget(mentsuLabel);
    top->addWidget(m_pMentsu);
    top->addStretch();
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(shuntsu);
    left->addWidget(toitsu);
    left->addStretch();
    columns->addLayout(left);
    // The top alignment keeps the triplet group at its natural height when the left column is
    // taller.
    columns->addWidget(koutsu, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addStretch();
}

// Wires the controls to m_Values. Each handler stores its change at once, which is why Compose on
// this page needs no reading step. Changes that can affect other fields go through meldrules and
// are followed by a full ShowValues; independent ones just store the value.
void CYakuPropNMentsu::ConnectControls()
{
    using meldrules::Field;
    const std::pair<QSpinBox*, Field> counts[] = {
        {m_pMentsu, Field::MentsuCount},      {m_pShuntsu, Field::ShuntsuCount},
        {m_pShuntsuStep, Field::ShuntsuStep}, {m_pKoutsu, Field::KoutsuCount},
        {m_pKantsu, Field::KantsuCount},      {m_pAnkou, Field::AnkouCount},
        {m_pKoutsuStep, Field::KoutsuStep}};
    for (auto [spin, field] : counts)
        connect(spin, &QSpinBox::valueChanged, this,
                [this, spin, field] { OnCount(static_cast<int>(field), spin); });
    // Shared ending for handlers whose change may switch other controls on or off. It must be
    // called after m_Values has been updated.
    auto changed = [this]
    {
        SetModified(true);
        UpdateControlStates();
    };
    connect(m_pShuntsuRenzoku, &CBmpButton::BnClicked, this,
            [this, changed]
            {
                // The rule function works on the whole value set, so all controls are shown again
                // rather than just this one.
                meldrules::SetShuntsuRenzoku(m_Values, m_pShuntsuRenzoku->GetCheck());
                ShowValues();
                changed();
            });
    connect(m_pKoutsuRenzoku, &CBmpButton::BnClicked, this,
            [this, changed]
            {
                meldrules::SetKoutsuRenzoku(m_Values, m_pKoutsuRenzoku->GetCheck());
                ShowValues();
                changed();
            });
    connect(m_pKoutsuKind, &QComboBox::activated, this,
            [this, changed](int index)
            {
                meldrules::SetKoutsuKind(m_Values, index);
                ShowValues();
                changed();
            });
    // One handler serves both colour groups and simply reads both, so it need not know which
    // button was clicked. A negative index is stored as 0, no restriction.
    for (auto* radios : {&m_ShuntsuColour, &m_KoutsuColour})
        for (CRadioBtn* radio : *radios)
            connect(radio, &CRadioBtn::BnClicked, this,
                    [this, changed]
                    {
                        m_Values.m_nShuntsuColour = std::max(0, CRadioBtn::GetGroupIndex(m_ShuntsuColour[0]));
                        m_Values.m_nKoutsuColour = std::max(0, CRadioBtn::GetGroupIndex(m_KoutsuColour[0]));
                        changed();
                    });
    // This check and the three controls connected after it do not influence the state of any other
    // control, so UpdateControlStates is not needed.
    connect(m_pDouble, &CBmpButton::BnClicked, this,
            [this]
            {
                m_Values.m_bShuntsuDouble = m_pDouble->GetCheck();
                SetModified(true);
            });
    connect(m_pToitsuRenzoku, &CBmpButton::BnClicked, this,
            [this]
            {
                m_Values.m_bToitsuRenzoku = m_pToitsuRenzoku->GetCheck();
                SetModified(true);
            });
    connect(m_pShuntsuKind, &QComboBox::activated, this,
            [this](int index)
            {
                m_Values.m_nShuntsuKind = index;
                SetModified(true);
            });
    connect(m_pToitsuKind, &QComboBox::activated, this,
            [this](int index)
            {
                m_Values.m_nToitsuKind = index;
                SetModified(true);
            });
}

void CYakuPropNMentsu::LoadRecord(const YakuSlotRecord& record, bool refresh)
{
    m_Values.Load(record);
    if (refresh && m_bReady)
        ShowValues();
}

// m_Values is current at all times because the handlers write to it directly, so this also works
// before the page has been initialized.
void CYakuPropNMentsu::Compose(YakuSlotRecord& record) { m_Values.Compose(record); }

bool CYakuPropNMentsu::OnInitDialog()
{
    CYakuPropPage::OnInitDialog();
    GiveBackground();
    ShowValues();
    if (!m_bEditable)
        DisableAll();
    SetModified(false);
    m_bReady = true;
    return true;
}

// Shows the values and narrows the ranges so that the counts fit together. Runs and triplets share
// the required melds: with 4 melds and 1 triplet, runs may go from 0 to 3. OnCount calls this
// after each change because one count moves the limits of others.
void CYakuPropNMentsu::ShowValues()
{
    const PatternMentsuValues& v = m_Values;
    const int s = v.m_nShuntsuCount;
    const int t = v.m_nKoutsuCount;
    SetValue(m_pMentsu, 0, 4, v.m_nMentsuCount);
    SetValue(m_pShuntsu, 0, v.m_nMentsuCount - t, s);
    // A run can start at 1 to 7, so the starts span 6 at most, divided over the gaps between runs.
    // Three runs give 6 / 2 = 3, as in starts 1, 4, 7; four give 6 / 3 = 2. Below two runs there
    // is no gap, and the test also avoids dividing by zero.
    SetValue(m_pShuntsuStep, 0, s < 2 ? 0 : 6 / (s - 1), v.m_nShuntsuStep);
    SetValue(m_pKoutsu, 0, v.m_nMentsuCount - s, t);
    // Quads and concealed triplets are counted among the triplets, so neither can exceed t.
    SetValue(m_pKantsu, 0, t, v.m_nKantsuCount);
    SetValue(m_pAnkou, 0, t, v.m_nAnkouCount);
    // Within one suit a step of 0 would ask for the same triplet twice, so the minimum is 1 there.
    // Across suits 0 is allowed and means the same number in each. The maximum 8 is the distance
    // from 1 to 9.
    SetValue(m_pKoutsuStep, v.m_nKoutsuColour == 1 ? 1 : 0, 8, v.m_nKoutsuStep);
    m_pDouble->SetCheck(v.m_bShuntsuDouble);
    SetIndex(m_pShuntsuKind, v.m_nShuntsuKind);
    CRadioBtn::SetGroupIndex(m_ShuntsuColour[0], std::clamp(v.m_nShuntsuColour, 0, 2));
    m_pShuntsuRenzoku->SetCheck(v.m_bShuntsuRenzoku);
    m_pToitsuRenzoku->SetCheck(v.m_bToitsuRenzoku);
    SetIndex(m_pToitsuKind, v.m_nToitsuKind);
    SetIndex(m_pKoutsuKind, v.m_nKoutsuKind);
    CRadioBtn::SetGroupIndex(m_KoutsuColour[0], std::clamp(v.m_nKoutsuColour, 0, 2));
    m_pKoutsuRenzoku->SetCheck(v.m_bKoutsuRenzoku);
    UpdateControlStates();
}

// Enables just the options that the present counts can satisfy. It does not change m_Values;
// bringing dependent fields in line is left to meldrules.
void CYakuPropNMentsu::UpdateControlStates()
{
    if (!m_bEditable)
        return;
    const PatternMentsuValues& v = m_Values;
    const int s = v.m_nShuntsuCount;
    const int t = v.m_nKoutsuCount;
    const int k = v.m_nKoutsuKind;
    // Doubling must fit into four melds: 2 x 2 = 4 does, 2 x 3 = 6 does not.
    m_pDouble->setEnabled(s < 3);
    m_ShuntsuColour[1]->setEnabled(s > 0);
    // Covering three suits takes at least three runs.
    m_ShuntsuColour[2]->setEnabled(s > 2);
    m_pShuntsuRenzoku->setEnabled(s > 1);
    m_pShuntsuStep->setEnabled(v.m_bShuntsuRenzoku);
    m_pKantsu->setEnabled(t > 0);
    m_pAnkou->setEnabled(t > 0);
    m_KoutsuColour[1]->setEnabled(t > 0);
    // Honour tiles belong to no suit, so spreading them over three suits is impossible whatever
    // the count.
    m_KoutsuColour[2]->setEnabled(t > 2 && k != kKoutsuKindHonours);
    // Consecutive triplets need neighbouring numbers. Honours have none, and terminals are just 1
    // and 9, so these kinds rule the sequence out.
    const bool runs = k != kKoutsuKindHonours && k != kKoutsuKindTerminals && k != kKoutsuKindYaochu;
    m_pKoutsuRenzoku->setEnabled(runs && t > 1);
    m_pKoutsuStep->setEnabled(runs && v.m_bKoutsuRenzoku);
    // A sequence with step 0 repeats one number, which takes different suits, so the one-suit
    // choice is closed. This is the counterpart of the minimum step of 1 in ShowValues.
    if (runs && v.m_bKoutsuRenzoku && v.m_nKoutsuStep == 0)
        m_KoutsuColour[1]->setEnabled(false);
}

// Handles the count and step boxes. field is a meldrules::Field passed as int and cast back here.
// When Change returns true, the permitted range it filled in is shown to the user.
void CYakuPropNMentsu::OnCount(int field, QSpinBox* spin)
{
    if (!m_bReady)
        return;
    const PatternMentsuValues before = m_Values;
    meldrules::Range range;
    if (meldrules::Change(static_cast<meldrules::Field>(field), spin->value(), m_Values, &range))
        editorprompt::ShowRangeError(this, range.m_nMin, range.m_nMax);
    // Runs whether or not the number was accepted: it puts the box back to what m_Values holds and
    // refreshes the limits of the other boxes. Signals are blocked meanwhile, so OnCount is not
    // entered again.
    ShowValues();
    // The whole value set is compared, so an entry that left everything as it was does not mark
    // the page modified, while a side effect on another field does.
    if (before != m_Values)
        SetModified(true);
}
