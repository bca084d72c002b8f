/*
 * Puts a row for choosing, registering and deleting presets above the tabs of a property sheet.
 * OnInitDialog loads the presets, makes room, builds the row and fills the list from m_Presets and
 * m_strCurrentPreset. From then on a choice in the list marks the active page as modified, a page
 * edit clears the selection, and OK or Apply stores the selected name in m_strCurrentPreset.
 * m_bSelecting tells a choice from an edit. After a later change to m_Presets, FillPresetCombo has
 * to be called to show it.
 */
#include "widgets/SelectablePropertySheet.h"

#include "widgets/ControlId.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/SkinTabCtrl.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QFontInfo>
#include <QPushButton>

#include <algorithm>

CSelectablePropertySheet::CSelectablePropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : CPalPropertySheet(caption, parent, firstPage)
{
}

// The dialog base units of the classic system font (8 × 16), grown to the
// sheet's font so that the row's buttons hold their captions.
int CSelectablePropertySheet::BaseUnitX() const { return 8; }

// A font 12 pixels high keeps the 16; one 15 pixels high gives 19, and the row grows with it.
int CSelectablePropertySheet::BaseUnitY() const { return std::max(16, QFontMetrics(font()).height() + 4); }

void CSelectablePropertySheet::LoadPresets() { m_Presets.clear(); }

QString CSelectablePropertySheet::GetPresetName() { return QString(); }

bool CSelectablePropertySheet::OnInitDialog()
{
    const bool result = CPalPropertySheet::OnInitDialog();
    // The presets are loaded first, so that GetPresetName can look through m_Presets.
    LoadPresets();
    m_strCurrentPreset = GetPresetName();

    const int X = BaseUnitX();
    const int Y = BaseUnitY();
    // Room for the row: everything moves down by its height.
    for (QObject* object : children())
    {
        // This runs before the row's own widgets exist, so they are not moved. Child windows are
        // skipped because their positions are on the screen, not in the sheet.
        if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow())
            child->move(child->x(), child->y() + 2 * Y);
    }
    // The row needs room for its delete button, which ends at 51 X: a narrower
    // sheet grows, its tabs with it and its buttons to the right.
    const int grow = std::max(0, 52 * X - width());
    resize(width() + grow, height() + 2 * Y);
    if (grow > 0)
    {
        GetTabControl()->resize(GetTabControl()->width() + grow, GetTabControl()->height());
        for (const int id : {IDOK, IDCANCEL, int(ID_APPLY_NOW), ID_HELP})
        {
            if (QPushButton* b = GetButton(id))
                b->move(b->x() + grow, b->y());
        }
    }

    const int F = QFontInfo(font()).pixelSize();
    m_pLabel = new CTransStatic(QStringLiteral("設定名(&N):"), this);
    SetControlId(m_pLabel, 0xFFFF);
    m_pLabel->setGeometry(4 * X, Y / 2, 8 * X, Y + 2 * (Y / 2) - Y / 2);
    m_pLabel->show();

    m_pPresetList = new QComboBox(this);
    SetControlId(m_pPresetList, kPresetListId);
    const int top = Y / 2 - Y / 8;
    m_pPresetList->setGeometry(12 * X, top, 20 * X, m_pPresetList->sizeHint().height());
    // For Y = 16 and F = 12, top is 6 and the height is 26 + 36 + 12 - 6 = 68 pixels.
    // RescaleToFont reads this property and scales it.
    m_pPresetList->setProperty("droppedHeight", Y + Y / 2 + Y / 4 - Y / 8 + 3 * F + 12 - top);
    m_pPresetList->setMaxVisibleItems(8);
    m_pPresetList->show();
    m_pLabel->setBuddy(m_pPresetList);
    // activated comes only from the user's choice, so filling the list or clearing its selection
    // in code does not mark a page as modified.
    connect(m_pPresetList, &QComboBox::activated, this,
            [this] { OnPresetSelChange(CBN_SELCHANGE, m_pPresetList); });
    FillPresetCombo();

    auto button = [this, Y, X](int id, const QString& text, int left)
    {
        auto* b = new QPushButton(text, this);
        SetControlId(b, id);
        // An auto-default button that has the focus would take Enter from the sheet's default
        // button.
        b->setAutoDefault(false);
        b->setGeometry(left * X, Y / 2, 8 * X, Y);
        b->show();
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    m_pRegister = button(kRegisterId, QStringLiteral("登録(&R)..."), 34);
    m_pDelete = button(kDeleteId, QStringLiteral("削除(&D)"), 43);

    if (m_pPresetList->currentIndex() < 0)
        m_pDelete->setEnabled(false);
    if (!m_bPresetsEnabled)
    {
        m_pLabel->EnableBox(false);
        m_pPresetList->setEnabled(false);
        m_pRegister->setEnabled(false);
        m_pDelete->setEnabled(false);
    }
    // The page area is computed only now, after the tabs were moved down and perhaps widened.
    ComputePageRect();
    OnResizePage();
    return result;
}

void CSelectablePropertySheet::AddSorted(const QString& name)
{
    // Sorted as the list sorts: ignoring letter case.
    int at = 0;
    // With <= a name goes after its equals, so names that differ only in case keep their order
    // from m_Presets.
    while (at < m_pPresetList->count() && QString::compare(m_pPresetList->itemText(at), name, Qt::CaseInsensitive) <= 0)
        ++at;
    m_pPresetList->insertItem(at, name);
}

void CSelectablePropertySheet::FillPresetCombo()
{
    if (!m_pPresetList)
        return;
    const QSignalBlocker block(m_pPresetList);
    m_pPresetList->clear();
    const QString wanted = m_strCurrentPreset.toUpper();
    QString defaultName;
    bool hasDefault = false;
    QString selection;
    bool hasSelection = false;
    for (const CPresetItem& item : m_Presets)
    {
        if (item.m_nFlags & CPresetItem::kDefault)
        {
            // With several defaults only the last is shown.
            defaultName = item.m_strName;
            hasDefault = true;
        }
        else
            AddSorted(item.m_strName);
        if (item.m_strName.toUpper() == wanted)
        {
            selection = item.m_strName;
            hasSelection = true;
        }
    }
    // Inserted after the sorting, so the default heads the list whatever its name.
    if (hasDefault)
        m_pPresetList->insertItem(0, defaultName);
    // -1 has to be set explicitly, because a combo box selects its first entry when it is filled
    // from empty.
    m_pPresetList->setCurrentIndex(hasSelection ? m_pPresetList->findText(selection, Qt::MatchFixedString) : -1);
}

int CSelectablePropertySheet::FindPreset(const QString& name) const
{
    for (int i = 0; i < m_Presets.size(); ++i)
    {
        if (QString::compare(m_Presets[i].m_strName, name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void CSelectablePropertySheet::OnPresetSelChange(int code, QComboBox* list)
{
    if (code != CBN_SELCHANGE)
        return;
    m_bSelecting = true;
    // m_bSelecting is up during this call, so an OnPageChanged that it sets off keeps the row just
    // chosen.
    if (CPalPropertyPage* page = GetActivePage())
        page->SetModified(true);
    m_bSelecting = false;
    m_pDelete->setEnabled(m_bPresetsEnabled && list->currentIndex() >= 0);
}

// The list pointer is null until OnInitDialog builds the row; a change before that goes straight
// to the base class.
void CSelectablePropertySheet::OnPageChanged(CPalPropertyPage* page)
{
    // An edit of a page (not the applying of a preset) leaves no preset selected.
    if (!m_bSelecting && m_pPresetList)
    {
        m_pPresetList->setCurrentIndex(-1);
        m_pDelete->setEnabled(false);
    }
    CPalPropertySheet::OnPageChanged(page);
}

// After a page edit nothing is selected, so the stored name becomes empty.
void CSelectablePropertySheet::OnApplyPreset()
{
    m_strCurrentPreset = m_pPresetList && m_pPresetList->currentIndex() >= 0 ? m_pPresetList->currentText()
                                                                            : QString();
}

bool CSelectablePropertySheet::OnCommand(int id)
{
    switch (id)
    {
    case kRegisterId:
        OnRegisterPreset();
        return true;
    case kDeleteId:
        OnDeletePreset();
        return true;
    case IDOK:
    case ID_APPLY_NOW:
        // The name is stored before the base class handles the command.
        OnApplyPreset();
        return CPalPropertySheet::OnCommand(id);
    default:
        return CPalPropertySheet::OnCommand(id);
    }
}
