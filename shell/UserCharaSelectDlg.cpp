/*
 * Lets the player pick the current user character and stores the choice in the settings. The
 * constructor builds the list and buttons, and OnInitDialog fills the list and sets which buttons
 * work. OnOK and OnCancel then go by those button states, and m_bMustChoose has to be set before
 * the dialog is initialised.
 */
#include "shell/UserCharaSelectDlg.h"

#include "characters/CharCatalog.h"
#include "records/AppSettings.h"
#include "shell/AssistSelectDlg.h"
#include "shell/MemberChoice.h"
#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

CUserCharaSelectDlg::CUserCharaSelectDlg(CAppSettings& settings, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Settings(settings)
{
    setWindowTitle(QStringLiteral("ユーザーキャラクター"));
    auto* label = new CTransStatic(QStringLiteral("ユーザーキャラクター(&U):"), this);
    SetControlId(label, 1478);
    m_pList = new CWheelSelectListBox(this);
    SetControlId(m_pList, kListId);
    m_pList->setFixedSize(220, 160);
    label->setBuddy(m_pList);
    auto* content = new QVBoxLayout;
    content->setSpacing(4);
    content->addWidget(label);
    content->addWidget(m_pList);
    m_pOk = AddButton(IDOK, QStringLiteral("設定(&S)"));
    m_pCancel = AddButton(IDCANCEL, QStringLiteral("キャンセル"));
    LayOutMessageDialog(this, content, {m_pOk, m_pCancel, AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
    // A double click calls OnOK directly, without going through the button.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CUserCharaSelectDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    const CCharCatalog& catalog = GetCharCatalog();
    std::vector<std::string> names;
    for (int i = 0; i < catalog.GetUserCount(); ++i)
    {
        std::string name;
        // A name that cannot be read is skipped, so the list may be shorter than the user count.
        if (catalog.GetUserName(name, i))
            names.push_back(std::move(name));
    }
    // After sorting, a row no longer matches a catalogue index, which is why OnOK takes the item's
    // text.
    std::stable_sort(names.begin(), names.end(), ListSortsBefore);
    m_pList->clear();
    for (const std::string& name : names)
        m_pList->addItem(QString::fromStdString(name));
    if (names.empty())
    {
        // Nothing to choose: only Cancel is left, whatever the flag says.
        m_pList->setEnabled(false);
        m_pOk->setEnabled(false);
        return true;
    }
    const std::string current = m_Settings.GetCurrentUser();
    // Row 0 stays selected when no current user is set or its name is not listed; a match on the
    // third name gives 2.
    int selected = 0;
    for (int i = 0; !current.empty() && i < static_cast<int>(names.size()); ++i)
        if (memberchoice::SameName(names[static_cast<std::size_t>(i)], current))
        {
            selected = i;
            break;
        }
    m_pList->setCurrentRow(selected);
    if (m_bMustChoose)
        m_pCancel->setEnabled(false);
    return true;
}

void CUserCharaSelectDlg::OnOK()
{
    if (!m_pOk->isEnabled())
        return;
    // The name is stored before the dialog closes, so the caller finds it in the settings
    // afterwards. With no current row the settings stay as they were.
    if (const QListWidgetItem* item = m_pList->currentItem())
        m_Settings.SetCurrentUser(item->text().toStdString());
    CPalDialog::OnOK();
}

void CUserCharaSelectDlg::OnCancel()
{
    // Escape and the close box cannot leave a dialog whose Cancel is off.
    if (m_pCancel->isEnabled())
        CPalDialog::OnCancel();
}
