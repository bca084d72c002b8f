/*
 * Keeps a list and a character catalogue in step while records are viewed or cleared. Updates
 * follow one path: the catalogue is loaded or cleared, then sorted, and only then copied into the
 * list by Fill, which takes the rows in the order it finds them. Characters are passed from the
 * list to the catalogue by name, not by row number. The catalogue belongs to the caller, so
 * loading and sorting it here also changes what the caller sees.
 */
#include "ruletools/RankingDlg.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "ruletools/RankingListCtrl.h"
#include "ruletools/RankingRecords.h"
#include "widgets/ControlId.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

CRankingDlg::CRankingDlg(CCharCatalog& catalog, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Catalog(catalog), m_pList(new CRankingListCtrl(catalog, this))
{
    setWindowTitle(QStringLiteral("ランキング"));
    m_pList->setMinimumHeight(300);
    QPushButton* close = AddButton(IDOK, QStringLiteral("閉じる"));
    QPushButton* clear = AddButton(kClear, QStringLiteral("クリア(&C)"));
    QPushButton* clearAll = AddButton(kClearAll, QStringLiteral("全クリア(&E)"));
    m_pProperties = AddButton(kProperties, QStringLiteral("プロパティ(&P)"));
    QPushButton* help = AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"));
    close->setDefault(true);
    // An auto-default button reacts to Enter when it has the focus; with this switched off, Enter
    // stays with the close button.
    for (QPushButton* button : {clear, clearAll, m_pProperties, help})
        button->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &CRankingDlg::OnClear);
    connect(clearAll, &QPushButton::clicked, this, &CRankingDlg::OnClearAll);
    connect(m_pProperties, &QPushButton::clicked, this, &CRankingDlg::OnProperties);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CRankingDlg::UpdatePropertiesButton);
    // Filling and sorting replace the rows, so the button is brought up to date after them too,
    // not only when the user changes the selection.
    connect(m_pList, &CRankingListCtrl::rowsChanged, this, &CRankingDlg::UpdatePropertiesButton);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CRankingDlg::OnProperties);

    // The list at the left, the buttons in a column at its right in groups:
    // close; the two clears; properties; help.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(close);
    buttons->addSpacing(14);
    buttons->addWidget(clear);
    buttons->addWidget(clearAll);
    buttons->addSpacing(14);
    buttons->addWidget(m_pProperties);
    buttons->addSpacing(14);
    buttons->addWidget(help);
    buttons->addStretch();
    for (QPushButton* button : {close, clear, clearAll, m_pProperties, help})
        button->setMinimumWidth(96);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
}

bool CRankingDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    // The columns have to be set up before Fill, which ends by fitting their widths.
    m_pList->SetupColumns();
    // Every kind of character, its ranks assigned on loading, in rank order.
    m_Catalog.Load(0, 0, CCharCatalog::kAllTypes);
    m_Catalog.Sort(0, 0, 0);
    m_pList->Fill();
    m_pList->SelectRow(0);
    return true;
}

bool CRankingDlg::Ask(const QString& text)
{
    if (m_Ask)
        return m_Ask(text);
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void CRankingDlg::UpdatePropertiesButton() { m_pProperties->setEnabled(m_pList->GetSelectedCount() == 1); }

void CRankingDlg::OnProperties()
{
    const std::vector<int> rows = m_pList->GetSelectedRows();
    // A double click comes here as well as the button, so the count is checked again: with none or
    // several rows selected there is no single character to show.
    if (rows.size() != 1)
    {
        m_pProperties->setEnabled(false);
        return;
    }
    const int row = rows.front();
    std::string path;
    if (m_Catalog.GetFilePath(path, m_pList->GetName(row).toStdString()))
    {
        CPdatDoc doc;
        if (doc.OpenChara(path, 0, 0))
        {
            if (m_ShowProperties)
                m_ShowProperties(doc, m_nGameType);
            else
                ShowProperties(doc, m_nGameType, 0, m_SheetContext, this);
        }
    }
    // Focus and selection return to the row even when the file was not found or could not be
    // opened.
    m_pList->setFocus();
    m_pList->SelectRow(row);
}

void CRankingDlg::OnClear()
{
    if (!Ask(QStringLiteral("このｷｬﾗｸﾀｰの情報をｸﾘｱします。よろしいですか？")))
        return;
    QString last;
    // A name the catalogue does not find is skipped. With nothing selected the loop does nothing,
    // last stays empty and the list is merely rebuilt with no row chosen.
    for (int row : m_pList->GetSelectedRows())
    {
        last = m_pList->GetName(row);
        const int index = m_Catalog.Find(last.toStdString());
        if (index >= 0)
            ClearCharacterRecord(m_Catalog, index);
    }
    // The list comes back in rank order; its own sort column stays as it was.
    m_Catalog.Load(0, 0, CCharCatalog::kAllTypes);
    // Ranks are assigned before the sort because column 0 is the rank.
    m_Catalog.AssignRanks();
    m_Catalog.Sort(0, 0, 0);
    m_pList->Fill();
    // Selected rows are walked from top to bottom, so after clearing several of them the lowest
    // one is selected again.
    if (!last.isEmpty())
        m_pList->SelectRow(m_pList->FindRow(last));
}

void CRankingDlg::OnClearAll()
{
    if (!Ask(QStringLiteral("すべてのｷｬﾗｸﾀｰの順位情報をｸﾘｱします。よろしいですか？")))
        return;
    ClearAllCharacterRecords(m_Catalog);
    // Unlike OnClear, this keeps the column and direction the list was sorted by, and puts the
    // catalogue in that order before Fill reads it.
    const int column = m_pList->GetSortColumn();
    m_Catalog.Sort(column, m_pList->GetDirection(column), 0);
    m_pList->Fill();
    m_pList->SelectRow(0);
}
