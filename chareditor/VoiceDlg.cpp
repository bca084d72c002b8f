/*
 * Lets the user pick a voice set by title from two folders, listen to its sample and read its
 * description. FillList scans both folders, passes the fitting sets to m_List and shows that
 * list's sorted texts; row 0 is "(なし)", so the handlers take only rows above 0 as voices. A row is
 * turned back into a set through its text. FillList and SelectRow keep the list's signals blocked,
 * so whoever calls them has to call OnSelChange afterwards to bring the play button and the
 * description up to date.
 */
#include "chareditor/VoiceDlg.h"

#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/EditorMessages.h"
#include "chareditor/PageLayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
constexpr int kVoiceNotFound = 4825;

// The result points into the given vector and holds only until the next FillList clears it. Titles
// are compared exactly, letter case included.
const CSerifuSet* FindSet(const std::vector<CSerifuSet>& sets, const std::string& title)
{
    for (const CSerifuSet& set : sets)
    {
        if (set.Title == title)
            return &set;
    }
    return nullptr;
}
} // namespace

CVoiceDlg::CVoiceDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("声"));
    m_pList = Named(new QListWidget(this), kListId);
    m_pList->setMinimumSize(180, 150);
    auto* group = Named(new CTransGroupBox(QStringLiteral("説明"), this), 1585);
    m_pDescription = Named(new CTransStatic(QString(), group), kDescriptionId);
    // Plain text keeps Qt from reading markup into a description that happens to contain tags.
    m_pDescription->setTextFormat(Qt::PlainText);
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescription->setMinimumSize(140, 90);
    (new QVBoxLayout(group))->addWidget(m_pDescription);
    m_pPlay = Named(new QPushButton(QStringLiteral("再生(&P)"), this), kPlayId);
    // Otherwise the button would become the dialog's default when focused, and Enter would play
    // instead of pressing OK.
    m_pPlay->setAutoDefault(false);
    m_pShowAll = Named(new CBmpButton(QStringLiteral("すべて表示(&A)"), this), kShowAllId);

    auto* right = new QVBoxLayout;
    right->addWidget(group, 1);
    right->addWidget(m_pPlay, 0, Qt::AlignRight);
    auto* body = new QHBoxLayout;
    body->addWidget(m_pList, 1);
    body->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(AddButton(IDCANCEL, QStringLiteral("キャンセル")));
    buttons->addWidget(AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Named(pagelayout::BuddyLabel(QStringLiteral("登録されている声(&L):"), m_pList, this), 1584));
    layout->addLayout(body);
    layout->addWidget(m_pShowAll);
    layout->addLayout(buttons);

    connect(m_pList, &QListWidget::currentRowChanged, this, &CVoiceDlg::OnSelChange);
    connect(m_pShowAll, &CBmpButton::BnClicked, this, &CVoiceDlg::OnShowAll);
    connect(m_pPlay, &QPushButton::clicked, this, &CVoiceDlg::OnPlay);
}

void CVoiceDlg::FillList(bool showAll)
{
    // Clearing and refilling would otherwise call OnSelChange while the list is only partly built.
    const QSignalBlocker block(m_pList);
    m_List.Clear();
    // The local folder comes first: AddName drops a title that is listed already, so a local set
    // wins over a disc set with the same title.
    for (const bool disc : {false, true})
    {
        const std::string& folder = disc ? m_strDiscVoiceDir : m_strVoiceDir;
        std::vector<CSerifuSet>& sets = disc ? m_DiscSets : m_LocalSets;
        sets.clear();
        if (!folder.empty())
            m_Serifu.ScanFolderInto(folder, sets);
        // The filter decides only what is listed; the set vectors keep everything scanned.
        for (const CSerifuSet& set : sets)
        {
            if (showAll || CVoiceList::Matches(set, m_nAge, m_nSex))
                m_List.AddName(set.Title, set.Name, disc);
        }
    }
    m_pList->clear();
    for (const std::string& text : m_List.ListTexts())
        m_pList->addItem(QString::fromStdString(text));
}

bool CVoiceDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pShowAll->SetBitmap(GetBackground());
    // With neither age nor sex given, Matches refuses every set, and a filtered list would hold
    // nothing but "(なし)".
    bool showAll = m_nAge == -1 && m_nSex == 2;
    FillList(showAll);
    int position = 0;
    if (!m_strVoiceName.empty())
    {
        position = m_List.FindVoice(m_strVoiceName);
        if (position == -1 && !showAll)
        {
            // The character's set may not fit its own age and sex: it is looked for among all sets.
            FillList(true);
            position = m_List.FindVoice(m_strVoiceName);
        }
        // By now the list holds all sets on either path, so checking "show all" agrees with it.
        // Row 0 is selected, and pressing OK there clears the stored name.
        if (position == -1)
        {
            EditorMessageBox(this, kVoiceNotFound, QStringLiteral("設定されている声データが見つかりません。"));
            showAll = true;
            position = 0;
        }
    }
    SelectRow(position);
    m_pShowAll->SetCheckState(showAll ? 1 : 0);
    // SelectRow sends no signal, so the button and description are updated by hand.
    OnSelChange();
    return true;
}

void CVoiceDlg::SelectRow(int row)
{
    const QSignalBlocker block(m_pList);
    m_pList->setCurrentRow(row);
    if (QListWidgetItem* item = m_pList->item(row))
        m_pList->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CVoiceDlg::OnSelChange()
{
    // A current row of -1 means no selection and 0 is "(なし)"; neither has a sample.
    m_pPlay->setEnabled(m_pList->currentRow() > 0 && m_bSoundReady && m_Play);
    ShowDescription();
}

void CVoiceDlg::ShowDescription()
{
    QString description;
    const int row = m_pList->currentRow();
    if (row > 0)
    {
        // The row number cannot index the entries directly: the list is sorted, while the entries
        // keep the order in which they were added.
        if (const CVoiceList::Entry* entry = m_List.FindText(m_pList->item(row)->text().toStdString()))
        {
            const auto& sets = entry->disc ? m_DiscSets : m_LocalSets;
            if (const CSerifuSet* set = FindSet(sets, entry->title))
                description = QString::fromStdString(set->Description);
        }
    }
    m_pDescription->setText(description);
}

void CVoiceDlg::OnShowAll()
{
    // The selection is carried over by its text, as row numbers shift when sets come or go. If no
    // item has that text after refilling, row 0 is taken.
    const QString selected = m_pList->currentItem() ? m_pList->currentItem()->text() : QString();
    FillList(m_pShowAll->GetCheck() != 0);
    const QList<QListWidgetItem*> found = m_pList->findItems(selected, Qt::MatchExactly);
    SelectRow(found.isEmpty() ? 0 : m_pList->row(found.front()));
    OnSelChange();
}

void CVoiceDlg::OnPlay()
{
    const int row = m_pList->currentRow();
    if (!m_bSoundReady || !m_Play || row <= 0)
        return;
    const CVoiceList::Entry* entry = m_List.FindText(m_pList->item(row)->text().toStdString());
    if (!entry)
        return;
    const std::string& folder = entry->disc ? m_strDiscVoiceDir : m_strVoiceDir;
    if (folder.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Folder and title are joined without a separator, so the folder string has to end with one.
    m_Play(folder + entry->title + "_V.WAV");
    QApplication::restoreOverrideCursor();
}

void CVoiceDlg::OnOK()
{
    // Cleared first, so that "(なし)" or no selection leaves an empty name.
    m_strVoiceName.clear();
    const int row = m_pList->currentRow();
    if (row > 0)
    {
        if (const CVoiceList::Entry* entry = m_List.FindText(m_pList->item(row)->text().toStdString()))
            m_strVoiceName = entry->title;
    }
    CPalDialog::OnOK();
}
