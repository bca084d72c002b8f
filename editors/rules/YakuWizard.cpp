/*
 * Builds a pattern yaku record from a sample hand, through wizard pages that share the state of
 * one sheet. The meld, tile and base pages compare m_nLastPage with the page before them: a match
 * means the user came forward, so the page is rebuilt from the earlier choices, while coming back
 * from a later page keeps what was entered. An activated page then stores its own number there.
 * The caller's record stays as it is meanwhile: Compose puts the pages' values into a copy, the
 * last page tries that copy in the test data, and RunYakuWizard stores it after Finish.
 */
#include "editors/rules/YakuWizard.h"

#include "rules/Yaku.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PaiPickStatic.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"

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
#include "editors/rules/YakuWorkingCopy.h"

using namespace yakuwiz;

namespace
{
const QString kPageCaption = QStringLiteral("役作成ウィザード");
constexpr int kTileKinds = 34;
// Kinds below 27 are three runs of nine, so k % 9 is a tile's place in its suit; from 27 on no
// sequence can start.
constexpr int kFirstHonour = 27;
constexpr int kMaxMelds = 4;
constexpr int kMaxPairs = 7;
constexpr int kCopies = 4;
// Four melds counted as three tiles plus a pair make 4 * 3 + 2 = 14, the same as seven pairs.
constexpr int kMaxRequired = 14;
// The widest hand is four quads and a pair: 4 * 4 + 2 = 18 tiles.
constexpr int kHandCells = 18;

void SetValue(QSpinBox* spin, int min, int max, int value)
{
    // Both calls below can change the number, and valueChanged would write it back into m_nHan or
    // m_nMangan. The 0 shown in the disabled field would then wipe the remembered value.
    const QSignalBlocker block(spin);
    spin->setRange(min, max);
    spin->setValue(value);
}

// The constructor installs the layout on the group. A widget takes one layout, so call this once
// per group and nest further layouts in the result.
QVBoxLayout* GroupLayout(CTransGroupBox* group)
{
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 18, 10, 8);
    layout->setSpacing(6);
    return layout;
}

// Quads count as melds; a pair is the one kind that does not.
bool IsMeld(const Block& b) { return b.m_nKind != kPair; }
} // namespace

// ---- name page

CYkWizHanPg::CYkWizHanPg(CYkWizSheet* sheet) : CYakuPropPage(kTemplateId, kPageCaption), m_pWiz(sheet)
{
    QLineEdit* name = MakeNameEdit(kNameId);
    auto* nameLabel = pagectl::Label(this, kNameLabelId, QStringLiteral("名前(&N):"));
    nameLabel->setBuddy(name);
    auto* group = new CTransGroupBox(QStringLiteral("飜"), this);
    SetControlId(group, kHanGroupId);
    m_pNormal = pagectl::Radio(group, kNormalId, QStringLiteral("通常役(&S)"), true);
    m_pManganRadio = pagectl::Radio(group, kManganRadioId, QStringLiteral("満貫役(&L)"));
    m_pHan = MakeNumber(kHanId);
    m_pHan->setParent(group);
    m_pMangan = MakeNumber(kManganId);
    m_pMangan->setParent(group);
    auto* hanLabel = pagectl::Label(group, kHanLabelId, QStringLiteral("飜数(&H):"));
    hanLabel->setBuddy(m_pHan);
    auto* manganLabel = pagectl::Label(group, kManganLabelId, QStringLiteral("満貫数(&M):"));
    manganLabel->setBuddy(m_pMangan);
    auto* grid = new QGridLayout;
    grid->addWidget(m_pNormal, 0, 0);
    grid->addWidget(hanLabel, 0, 1);
    grid->addWidget(m_pHan, 0, 2);
    grid->addWidget(m_pManganRadio, 1, 0);
    grid->addWidget(manganLabel, 1, 1);
    grid->addWidget(m_pMangan, 1, 2);
    GroupLayout(group)->addLayout(grid);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name);
    nameRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addLayout(nameRow);
    layout->addWidget(group);
    layout->addStretch();

    connect(name, &QLineEdit::textChanged, this, &CYkWizHanPg::UpdateNext);
    connect(m_pNormal, &CRadioBtn::BnClicked, this,
            [this]
            {
                if (m_nRadio != 0 && m_nHan == 0)
                    m_nHan = 1;
                m_nRadio = 0;
                UpdateValueControls();
            });
    connect(m_pManganRadio, &CRadioBtn::BnClicked, this,
            [this]
            {
                // m_nMangan is 0 until the mangan kind is first chosen, so the first switch starts
                // it at 1. A later switch finds the number entered before.
                if (m_nRadio != 1 && m_nMangan == 0)
                    m_nMangan = 1;
                m_nRadio = 1;
                UpdateValueControls();
            });
    // These take the user's edits. SetValue silences its own changes, so the number of one kind
    // survives a switch to the other and back.
    connect(m_pHan, &QSpinBox::valueChanged, this, [this](int v) { m_nHan = v; });
    connect(m_pMangan, &QSpinBox::valueChanged, this, [this](int v) { m_nMangan = v; });
}

bool CYkWizHanPg::OnSetActive()
{
    // m_nLastPage starts as kNamePage, so this branch runs on the first activation; m_bReady stops
    // it from resetting the value later.
    if (m_pWiz->m_nLastPage == CYkWizSheet::kNamePage && !m_bReady)
    {
        GiveBackground();
        m_nRadio = 0;
        m_nHan = 1;
        CRadioBtn::SetGroupIndex(m_pNormal, 0);
        UpdateValueControls();
        m_bReady = true;
    }
    // Storing the page number makes the meld page start over on Next, even when nothing was
    // changed here.
    m_pWiz->m_nLastPage = CYkWizSheet::kNamePage;
    UpdateNext();
    return CYakuPropPage::OnSetActive();
}

// Shows the chosen kind's number and 0 in the other field. The lower end of the range moves along:
// 1 for the active field, so the yaku is worth something, and 0 for the idle one, so that 0 can be
// shown. With 3 han remembered and 2 mangan chosen, the fields read 0 and 2 while m_nHan stays 3.
void CYkWizHanPg::UpdateValueControls()
{
    const bool mangan = m_nRadio == 1;
    SetValue(m_pHan, mangan ? 0 : 1, 12, mangan ? 0 : m_nHan);
    SetValue(m_pMangan, mangan ? 1 : 0, 16, mangan ? m_nMangan : 0);
    m_pHan->setEnabled(!mangan);
    m_pMangan->setEnabled(mangan);
}

// An empty name leaves no wizard button on, so the next page needs a name. This also runs on
// activation, because the other pages set their own buttons.
void CYkWizHanPg::UpdateNext()
{
    m_pWiz->SetWizardButtons(GetName().isEmpty() ? 0 : CPalPropertySheet::PSWIZB_NEXT);
}

// ---- meld page

CYkWizMentsuPg::CYkWizMentsuPg(CYkWizSheet* sheet) : CYakuPropPage(kTemplateId, kPageCaption), m_pWiz(sheet)
{
    m_pSevenPairs = pagectl::Check(this, kSevenPairsId, QStringLiteral("七対子(&7)"));
    auto* kinds = new CTransGroupBox(QStringLiteral("面子"), this);
    SetControlId(kinds, kKindsGroupId);
    const char* const texts[4] = {"順子(&S)", "刻子(&K)", "槓子(&A)", "対子(&T)"};
    auto* kindLayout = GroupLayout(kinds);
    // The radio's index is used directly as the block kind, so the captions must stay in the order
    // of kSequence, kTriplet, kQuad and kPair.
    for (int i = 0; i < 4; ++i)
    {
        m_Kinds[static_cast<std::size_t>(i)] =
            pagectl::Radio(kinds, kFirstKindId + i, QString::fromUtf8(texts[i]), i == 0);
        kindLayout->addWidget(m_Kinds[static_cast<std::size_t>(i)]);
    }
    auto* usable = new CTransGroupBox(QStringLiteral("使用可能牌"), this);
    SetControlId(usable, kUsableGroupId);
    m_pUsable = new CPaiPickStatic(usable);
    SetControlId(m_pUsable, kUsableId);
    GroupLayout(usable)->addWidget(m_pUsable);
    m_pHand = new CPaiPickStatic(this);
    SetControlId(m_pHand, kHandId);
    m_pDelete = new QPushButton(QStringLiteral("削除(&D)"), this);
    SetControlId(m_pDelete, kDeleteId);
    auto* left = new QVBoxLayout;
    left->addWidget(m_pSevenPairs);
    left->addWidget(kinds);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(usable);
    auto* handRow = new QHBoxLayout;
    handRow->addWidget(m_pHand);
    handRow->addWidget(m_pDelete, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(handRow);

    connect(m_pUsable, &CPaiCellControl::CellChosen, this,
            [this](int, int cell)
            {
                // The grid has 9 * 4 = 36 cells for 34 kinds, so its last two cells hold no tile.
                if (cell >= 0 && cell < m_pUsable->GetCount())
                    OnKind(m_pUsable->GetPai(cell));
            });
    connect(m_pDelete, &QPushButton::clicked, this, &CYkWizMentsuPg::OnDelete);
    connect(m_pSevenPairs, &CBmpButton::BnClicked, this,
            [this] { SetSevenPairs(m_pSevenPairs->GetCheck()); });
    for (int i = 0; i < 4; ++i)
        connect(m_Kinds[static_cast<std::size_t>(i)], &CRadioBtn::BnClicked, this,
                [this, i] { SetBlockKind(i); });
}

bool CYkWizMentsuPg::OnSetActive()
{
    m_pWiz->SetWizardButtons(CPalPropertySheet::PSWIZB_BACK | CPalPropertySheet::PSWIZB_NEXT);
    // Coming from the name page discards an earlier hand; coming back from the tile page keeps the
    // blocks and the chosen kind.
    if (m_pWiz->m_nLastPage == CYkWizSheet::kNamePage)
        StartOver();
    else if (m_nKind < kSequence || m_nKind > kPair)
    {
        m_nKind = m_bSevenPairs ? kPair : kSequence;
        RenewMarks();
    }
    m_pWiz->m_nLastPage = CYkWizSheet::kMeldPage;
    return CYakuPropPage::OnSetActive();
}

// Returns to an empty hand in sequence mode. The pickers' grids are set up once, but the blocks,
// the pair state and the radios are reset on each call, before ShowHand and RenewMarks read them.
void CYkWizMentsuPg::StartOver()
{
    if (!m_bReady)
    {
        GiveBackground();
        m_pUsable->SetGridMode(true);
        m_pUsable->SetGrid(9, 4);
        m_pUsable->SetLayout(false);
        m_pHand->SetGridMode(false);
        m_pHand->SetGrid(kHandCells, 1);
        m_pHand->SetLayout(false);
        m_bReady = true;
    }
    m_pUsable->Clear();
    for (int k = 0; k < kTileKinds; ++k)
        m_pUsable->AddPai(k, 0, false);
    m_Blocks.clear();
    m_nFirstPair = -1;
    m_bSevenPairs = false;
    m_pSevenPairs->SetCheck(0);
    m_nKind = kSequence;
    CRadioBtn::SetGroupIndex(m_Kinds[0], kSequence);
    for (CRadioBtn* radio : m_Kinds)
        radio->setEnabled(true);
    m_pSevenPairs->setEnabled(true);
    ShowHand();
    RenewMarks();
}

// A kind of -1 counts the melds together, and kTriplet takes in quads as well; other kinds are
// matched exactly.
int CYkWizMentsuPg::Count(int kind) const
{
    if (kind == kTriplet)
        return static_cast<int>(std::count_if(m_Blocks.begin(), m_Blocks.end(),
                                              [](const Block& b)
                                              { return b.m_nKind == kTriplet || b.m_nKind == kQuad; }));
    if (kind == -1)
        return static_cast<int>(std::count_if(m_Blocks.begin(), m_Blocks.end(), IsMeld));
    return static_cast<int>(std::count_if(m_Blocks.begin(), m_Blocks.end(),
                                          [kind](const Block& b) { return b.m_nKind == kind; }));
}

// Counts the copies of a tile over the whole hand, whichever block holds them. A sequence from
// tile 0 and a triplet of tile 2 give 1 + 3 = 4 for tile 2.
int CYkWizMentsuPg::Placed(int tile) const
{
    const std::vector<int> tiles = BlockTiles(m_Blocks);
    return static_cast<int>(std::count(tiles.begin(), tiles.end(), tile));
}

// Tells whether tile k is barred for the current block kind. The grid's marks and the refusal in
// OnKind both come from here, so they agree. The answer depends on m_nKind, m_Blocks and
// m_bSevenPairs, so call RenewMarks after changing one of them.
bool CYkWizMentsuPg::IsMarked(int k) const
{
    const int melds = Count(-1);
    const int pairs = Count(kPair);
    switch (m_nKind)
    {
    case kSequence:
    {
        // A sequence from k takes k + 1 and k + 2, so the last two places of a suit are barred:
        // tile 6 gives 6, 7, 8, while tile 7 would run into the next suit.
        if (melds >= kMaxMelds || k >= kFirstHonour || k % 9 >= 7)
            return true;
        // One tile with its four copies in use bars the sequence. The test above has already kept
        // k + 2 inside the suit.
        for (int step = 0; step < 3; ++step)
            if (Placed(k + step) >= kCopies)
                return true;
        return false;
    }
    case kTriplet:
        // Three of the four copies must be free, so at most one may be in use; a quad below needs
        // all four.
        return melds >= kMaxMelds || Placed(k) > 1;
    case kQuad:
        return melds >= kMaxMelds || Placed(k) > 0;
    default:
        // Without melds the hand can still become seven pairs, so up to seven are let in, each of
        // a different tile. Once there is a meld, one pair is the limit, and it needs two free
        // copies.
        if (m_bSevenPairs || melds == 0)
            return pairs >= kMaxPairs || Placed(k) > 0;
        return pairs > 0 || k == m_nFirstPair || Placed(k) > 2;
    }
}

void CYkWizMentsuPg::RenewMarks()
{
    for (int k = 0; k < m_pUsable->GetCount(); ++k)
        m_pUsable->SetMark(k, IsMarked(m_pUsable->GetPai(k)) ? 1 : 0);
    m_pUsable->Redraw();
    m_pDelete->setEnabled(!m_Blocks.empty());
}

void CYkWizMentsuPg::ShowHand()
{
    m_pHand->Clear();
    for (const Block& b : m_Blocks)
    {
        // Blocks are expanded one at a time so that i is the tile's place within its block.
        const std::vector<int> tiles = BlockTiles(std::span<const Block>(&b, 1));
        for (std::size_t i = 0; i < tiles.size(); ++i)
        {
            // The flag is set for the index that the next AddPai fills, so it has to come before
            // the add.
            if (b.m_nKind == kQuad)
                m_pHand->SetKanFlag(m_pHand->GetCount(), true);
            m_pHand->AddPai(tiles[i], 0, b.m_nKind == kQuad && i == 2);
        }
    }
    m_pHand->Redraw();
}

// Keeps the radios in line with the blocks: melds together with a pair rule out another pair, and
// a seven-pairs hand rules out melds. It can move m_nKind from pair to sequence, so RenewMarks has
// to run after it.
void CYkWizMentsuPg::UpdateRadios()
{
    const bool both = Count(-1) > 0 && Count(kPair) > 0;
    m_Kinds[kPair]->setEnabled(!both);
    if (both && m_nKind == kPair)
    {
        m_nKind = kSequence;
        CRadioBtn::SetGroupIndex(m_Kinds[0], kSequence);
    }
    const bool pairsOnly = m_bSevenPairs;
    for (int i = kSequence; i <= kQuad; ++i)
        m_Kinds[static_cast<std::size_t>(i)]->setEnabled(!pairsOnly);
}

void CYkWizMentsuPg::OnKind(int kind)
{
    // The rule is tested again here because OnKind is public and can be called without a click on
    // the grid.
    if (kind < 0 || kind >= kTileKinds || IsMarked(kind))
        return;
    m_Blocks.push_back({m_nKind, kind});
    if (m_nKind == kPair && m_nFirstPair < 0)
        m_nFirstPair = kind;
    // IsMarked lets in a second pair just when there are no melds, so the number of pairs is
    // enough to decide.
    if (m_nKind == kPair && Count(kPair) >= 2 && !m_bSevenPairs)
    {
        // Two pairs without melds: a seven-pairs hand.
        m_bSevenPairs = true;
        m_pSevenPairs->SetCheck(1);
    }
    ShowHand();
    UpdateRadios();
    RenewMarks();
}

void CYkWizMentsuPg::OnDelete()
{
    if (m_Blocks.empty())
        return;
    const Block last = m_Blocks.back();
    m_Blocks.pop_back();
    if (last.m_nKind == kPair)
    {
        // Going from two pairs to one ends the seven-pairs state, so melds can join the pair that
        // is left. From three pairs, one delete leaves two and the state stays.
        if (Count(kPair) < 2 && m_bSevenPairs)
        {
            m_bSevenPairs = false;
            m_pSevenPairs->SetCheck(0);
        }
        if (Count(kPair) == 0)
            m_nFirstPair = -1;
    }
    ShowHand();
    UpdateRadios();
    RenewMarks();
}

void CYkWizMentsuPg::SetBlockKind(int kind)
{
    m_nKind = kind;
    CRadioBtn::SetGroupIndex(m_Kinds[0], kind);
    RenewMarks();
}

// Switching either way drops the blocks. Turning it on forces the pair kind and locks the other
// radios; turning it off frees them and leaves m_nKind as it was.
void CYkWizMentsuPg::SetSevenPairs(bool on)
{
    m_Blocks.clear();
    m_nFirstPair = -1;
    m_bSevenPairs = on;
    m_pSevenPairs->SetCheck(on ? 1 : 0);
    m_nKind = on ? kPair : m_nKind;
    CRadioBtn::SetGroupIndex(m_Kinds[0], m_nKind);
    for (CRadioBtn* radio : m_Kinds)
        radio->setEnabled(!on || radio == m_Kinds[kPair]);
    ShowHand();
    RenewMarks();
}

// ---- tile page

CYkWizNeedPai::CYkWizNeedPai(CYkWizSheet* sheet) : CYakuPropPage(kTemplateId, kPageCaption), m_pWiz(sheet)
{
    auto* label = pagectl::Label(this, kPromptId, QStringLiteral("必要牌を選択してください"));
    m_pPicker = new CPaiPickStatic(this);
    SetControlId(m_pPicker, kPickerId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(label);
    layout->addWidget(m_pPicker);
    layout->addStretch();
    connect(m_pPicker, &CPaiCellControl::CellChosen, this, [this](int, int cell) { OnCell(cell); });
}

bool CYkWizNeedPai::OnSetActive()
{
    m_pWiz->SetWizardButtons(CPalPropertySheet::PSWIZB_BACK | CPalPropertySheet::PSWIZB_NEXT);
    // A step forward from the meld page fills the row again and drops the chosen tiles, even if
    // the melds are unchanged. A step back from the base page keeps them.
    if (m_pWiz->m_nLastPage == CYkWizSheet::kMeldPage)
        Fill();
    m_pWiz->m_nLastPage = CYkWizSheet::kTilePage;
    return CYakuPropPage::OnSetActive();
}

void CYkWizNeedPai::Fill()
{
    if (!m_bReady)
    {
        m_pPicker->SetGridMode(true);
        m_pPicker->SetGrid(kMaxRequired, 1);
        m_pPicker->SetLayout(false);
        m_bReady = true;
    }
    m_Required.clear();
    m_pPicker->Clear();
    // Three tiles of every meld (a quad's fourth is the same) and the pair's two.
    for (const Block& b : m_pWiz->m_pMentsu->GetBlocks())
    {
        std::vector<int> tiles = BlockTiles(std::span<const Block>(&b, 1));
        // Four quads and a pair are cut from 18 tiles to 14, which fits the picker's row. The
        // minimum keeps resize from lengthening a pair with tiles of kind 0.
        tiles.resize(std::min<std::size_t>(tiles.size(), 3));
        for (int t : tiles)
        {
            // The mark belongs to the cell just added, so it is set only if the add worked. On
            // this page a mark means not required, and the tiles start that way.
            if (m_pPicker->AddPai(t, 0, false))
                m_pPicker->SetMark(m_pPicker->GetCount() - 1, 1);
        }
    }
    m_pPicker->Redraw();
}

// Toggles one cell. A marked cell joins m_Required and loses its mark, an unmarked one goes the
// other way, so the list has one entry per unmarked cell.
void CYkWizNeedPai::OnCell(int cell)
{
    if (cell < 0 || cell >= m_pPicker->GetCount())
        return;
    const int tile = m_pPicker->GetPai(cell);
    if (m_pPicker->GetMark(cell))
    {
        if (static_cast<int>(m_Required.size()) >= kMaxRequired)
            return;
        m_Required.push_back(tile);
        m_pPicker->SetMark(cell, 0);
    }
    else
    {
        // Equal tiles are interchangeable, so the first match may go: with two cells of tile 5
        // chosen, releasing either leaves one 5.
        const auto at = std::find(m_Required.begin(), m_Required.end(), tile);
        if (at != m_Required.end())
            m_Required.erase(at);
        m_pPicker->SetMark(cell, 1);
    }
    m_pPicker->Redraw();
}

// ---- base page

CYkWizYakuPg::CYkWizYakuPg(CYkWizSheet* sheet) : CYakuPropPage(kTemplateId, kPageCaption), m_pWiz(sheet)
{
    auto* label = pagectl::Label(this, kListLabelId, QStringLiteral("役(&Y):"));
    m_pList = new CWheelListBox(this);
    SetControlId(m_pList, kListId);
    m_pList->setMinimumSize(260, 200);
    label->setBuddy(m_pList);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(label);
    layout->addWidget(m_pList, 1);
}

bool CYkWizYakuPg::OnSetActive()
{
    m_pWiz->SetWizardButtons(CPalPropertySheet::PSWIZB_BACK | CPalPropertySheet::PSWIZB_NEXT);
    if (m_pWiz->m_nLastPage == CYkWizSheet::kTilePage)
        Rebuild();
    m_pWiz->m_nLastPage = CYkWizSheet::kBasePage;
    return CYakuPropPage::OnSetActive();
}

// Fills the list and m_Ids in step, so a list row is also an index into m_Ids, with row 0 standing
// for no base. The value comes from the name page; after a change there the way forward passes the
// tile page again, which brings the user back here for a new list.
void CYkWizYakuPg::Rebuild()
{
    m_pList->clear();
    m_Ids.clear();
    m_pList->addItem(QStringLiteral("（使用しない）"));
    m_Ids.push_back(kNoYaku);
    const CYkWizHanPg& value = *m_pWiz->m_pHan;
    const bool mangan = value.m_nRadio == 1;
    // Mangan are scaled by four to compare with han. A new yaku of 2 mangan counts 8, so a base of
    // 6 han is offered and one of 3 mangan, counting 12, is not.
    const int own = mangan ? 4 * value.m_nMangan : value.m_nHan;
    int best = 0;
    int bestRow = 0;
    const std::span<const YakuSlotRecord> rows = m_pWiz->m_Rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const YakuSlotRecord& r = rows[i];
        // A yaku whose base chain leads to this slot would close a loop if chosen as base, so it
        // is left out.
        if (yakurec::Type(r) != kYakuSlotPattern || yakurec::Id(r) == m_pWiz->m_nSlot ||
            !yakuwork::IsNotInBaseChain(rows, static_cast<int>(i), m_pWiz->m_nSlot))
            continue;
        // A base worth more than the new yaku is not offered.
        const int candidate =
            r.bytes[yakurec::kMangan] ? 4 * r.bytes[yakurec::kMangan] : r.bytes[yakurec::kHan];
        if (candidate > own)
            continue;
        m_pList->addItem(QString::fromStdString(yakurec::GetName(r)));
        m_Ids.push_back(yakurec::Id(r));
        // Preselects the base worth most. The strict comparison keeps the first of equals, and
        // bases worth 0 leave row 0 selected.
        if (candidate > best)
        {
            best = candidate;
            bestRow = m_pList->count() - 1;
        }
    }
    m_pList->setCurrentRow(bestRow);
}

// Row 0 and the -1 that Qt reports for no current row both give kNoYaku.
int CYkWizYakuPg::GetBaseId() const
{
    const int row = m_pList->currentRow();
    return row > 0 && static_cast<std::size_t>(row) < m_Ids.size() ? m_Ids[static_cast<std::size_t>(row)]
                                                                   : kNoYaku;
}

// ---- condition page

CYkWizJokenPg::CYkWizJokenPg(CYkWizSheet* sheet) : CYakuPropPage(kTemplateId, kPageCaption), m_pWiz(sheet)
{
    auto group = [this](int id, const QString& caption, int firstId, std::initializer_list<const char*> texts,
                        std::array<CRadioBtn*, 3>& radios)
    {
        auto* box = new CTransGroupBox(caption, this);
        SetControlId(box, id);
        auto* layout = GroupLayout(box);
        int i = 0;
        for (const char* text : texts)
        {
            // The array has room for three radios. Their order matters: the group's index is later
            // stored as the condition's value.
            radios[static_cast<std::size_t>(i)] =
                pagectl::Radio(box, firstId + i, QString::fromUtf8(text), i == 0);
            layout->addWidget(radios[static_cast<std::size_t>(i)]);
            ++i;
        }
        return box;
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(group(kNakiGroupId, QStringLiteral("副露条件"), kFirstNakiId,
                            {"条件なし(&N)", "食い下がり(&K)", "無効(&M)"}, m_Naki));
    layout->addWidget(group(kMachiGroupId, QStringLiteral("待ち条件"), kFirstMachiId,
                            {"条件なし(&O)", "単騎のみ(&T)", "両面のみ(&R)"}, m_Machi));
}

bool CYkWizJokenPg::OnSetActive()
{
    GiveBackground();
    m_pWiz->SetWizardButtons(CPalPropertySheet::PSWIZB_BACK | CPalPropertySheet::PSWIZB_FINISH);
    // The radios start from the base yaku's conditions on each activation, so leaving the page and
    // returning replaces what was chosen here. Without a base the first radio is set. The clamp
    // keeps a stored byte within the three radios: 7 becomes 2.
    const int row = yakuwork::FindRowById(m_pWiz->m_Rows, m_pWiz->m_pYaku->GetBaseId());
    const YakuSlotRecord* base = row < 0 ? nullptr : &m_pWiz->m_Rows[static_cast<std::size_t>(row)];
    CRadioBtn::SetGroupIndex(m_Naki[0], base ? std::clamp<int>(base->bytes[yakurec::kNakiCond], 0, 2) : 0);
    CRadioBtn::SetGroupIndex(m_Machi[0], base ? std::clamp<int>(base->bytes[yakurec::kMachiCond], 0, 2) : 0);
    m_pWiz->m_nLastPage = CYkWizSheet::kConditionPage;
    return CYakuPropPage::OnSetActive();
}

// A negative group index reads as 0, the choice without a condition.
int CYkWizJokenPg::GetNaki() const { return std::max(0, CRadioBtn::GetGroupIndex(m_Naki[0])); }
int CYkWizJokenPg::GetMachi() const { return std::max(0, CRadioBtn::GetGroupIndex(m_Machi[0])); }

// Tries the record before the wizard may end. The order matters: the slot in the test data must
// hold the record before IsAllowed and MakeSampleHand can ask about it, and one failure skips the
// remaining tests.
bool CYkWizJokenPg::OnWizardFinish()
{
    const YakuSlotRecord record = m_pWiz->Compose();
    CYakuData& test = m_pWiz->m_Test;
    const int slot = m_pWiz->m_nSlot;
    // The trial goes into the caller's test data and not into a private copy, so that data can
    // hold this yaku after the wizard has ended.
    bool possible = test.ImportSlotN(slot, record);
    if (possible)
    {
        const bool dealerOnly = record.bytes[yakurec::kOyaCond] == kOyaCondDealerOnly;
        possible = test.IsAllowed(slot, record.bytes[yakurec::kTsumoOnly] != 0, dealerOnly ? 0 : 1);
    }
    if (possible)
    {
        std::array<uint8_t, 14> tiles{};
        std::array<uint8_t, 14> blocks;
        blocks.fill(255);
        // Starts as a failure: a hand counts as found when the call returns true and has also set
        // status to 0.
        int status = -1;
        possible =
            test.MakeSampleHand(tiles, blocks, slot, status, true, false, 0, 1, nullptr, true, nullptr) &&
            status == 0;
    }
    if (!possible)
    {
        editorprompt::Message(this, QStringLiteral("条件が複雑なため作成できません。"));
        return false;
    }
    return true;
}

// ---- sheet

CYkWizSheet::CYkWizSheet(YakuSlotRecord& record, int slot, std::span<const YakuSlotRecord> rows,
                         CYakuData& test, QWidget* parent)
    : CPalPropertySheet(QStringLiteral("Wiz."), parent), m_Record(record), m_nSlot(slot), m_Rows(rows),
      m_Test(test)
{
    SetWizardMode();
    m_pHan = new CYkWizHanPg(this);
    m_pMentsu = new CYkWizMentsuPg(this);
    m_pNeedPai = new CYkWizNeedPai(this);
    m_pYaku = new CYkWizYakuPg(this);
    m_pJoken = new CYkWizJokenPg(this);
    // The order must follow the Page enum, because a page knows a forward step by the number of
    // the page added before it.
    for (CYakuPropPage* page :
         std::initializer_list<CYakuPropPage*>{m_pHan, m_pMentsu, m_pNeedPai, m_pYaku, m_pJoken})
    {
        page->SetContext(true, rows, slot);
        AddPage(page);
    }
    m_pHan->SetName(QString::fromStdString(yakurec::GetName(record)));
}

// Runs before the base destructor. Qt takes a deleted child off its parent, so a page that became
// a child of the sheet is not deleted a second time.
CYkWizSheet::~CYkWizSheet()
{
    // The sheet lets go of its pages; they are its own.
    for (CYakuPropPage* page :
         std::initializer_list<CYakuPropPage*>{m_pHan, m_pMentsu, m_pNeedPai, m_pYaku, m_pJoken})
        delete page;
}

// The value kind that was not chosen is passed as 0, although its page still remembers a number,
// so the two are never both set.
WizardValues CYkWizSheet::Collect() const
{
    WizardValues v;
    v.m_strName = m_pHan->GetName().toStdString();
    v.m_nHan = m_pHan->m_nRadio == 1 ? 0 : m_pHan->m_nHan;
    v.m_nMangan = m_pHan->m_nRadio == 1 ? m_pHan->m_nMangan : 0;
    v.m_bSevenPairs = m_pMentsu->IsSevenPairs();
    v.m_Blocks = m_pMentsu->GetBlocks();
    v.m_Required = m_pNeedPai->GetRequired();
    v.m_nBaseId = m_pYaku->GetBaseId();
    v.m_nNakiCond = m_pJoken->GetNaki();
    v.m_nMachiCond = m_pJoken->GetMachi();
    return v;
}

// Starts from a copy of m_Record, so it can be called again: the last page uses it for its trial
// and RunYakuWizard for the final record.
YakuSlotRecord CYkWizSheet::Compose() const
{
    YakuSlotRecord record = m_Record;
    ComposeWizardRecord(record, Collect(), m_Rows);
    return record;
}

// Any end other than Finish leaves the record untouched. The sheet views rows without copying
// them, so they must not be resized while it is open.
bool RunYakuWizard(YakuSlotRecord& record, int slot, std::span<const YakuSlotRecord> rows, CYakuData& test,
                   QWidget* parent)
{
    CYkWizSheet sheet(record, slot, rows, test, parent);
    if (editorprompt::RunModal(sheet) != CPalPropertySheet::ID_WIZFINISH)
        return false;
    // The values live in the pages, which are deleted with the sheet, so the record is composed
    // while the sheet is in scope.
    record = sheet.Compose();
    return true;
}
