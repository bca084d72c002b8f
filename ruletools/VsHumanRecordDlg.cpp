/*
 * Shows the tally of one record file and lets the user close its period or fold another record
 * file into it. The constructor only builds the controls; OnInitDialog runs Reload, which reads
 * the file and fills the list and the period line. Settling and merging both change m_Own, write
 * the file and then call Reload, so that the window shows what is on disk.
 */
#include "ruletools/VsHumanRecordDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"
#include "ruletools/RecordTime.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CVsHumanRecordDlg::CVsHumanRecordDlg(std::filesystem::path recordPath, std::string installDate, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Own(std::move(recordPath)), m_strInstallDate(std::move(installDate)),
      m_pPeriod(new CTransStatic(QString(), this)), m_pList(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("対人対戦記録"));
    SetControlId(m_pPeriod, kPeriod);
    SetControlId(m_pList, kList);
    m_pPeriod->setAlignment(Qt::AlignCenter);
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({QStringLiteral("ﾕｰｻﾞｰ名"), QStringLiteral("得点")});
    m_pList->header()->setSectionsClickable(false);
    m_pList->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(200, 170);

    // The labels' mnemonics lead to the list (the period is no control).
    auto* periodLabel = new CTransStatic(QStringLiteral("記録期間(&T)"), this);
    auto* listLabel = new CTransStatic(QStringLiteral("記録(&R)"), this);
    periodLabel->setBuddy(m_pList);
    listLabel->setBuddy(m_pList);
    auto* content = new QVBoxLayout;
    content->addWidget(periodLabel);
    content->addWidget(m_pPeriod);
    content->addWidget(listLabel);
    content->addWidget(m_pList, 1);
    QPushButton* close = AddButton(IDOK, QStringLiteral("閉じる"));
    QPushButton* merge = AddButton(kMerge, QStringLiteral("記録の結合(&A)"));
    QPushButton* settle = AddButton(kSettle, QStringLiteral("精算(&C)"));
    // The default button is the one that leaves the record file alone.
    close->setDefault(true);
    connect(merge, &QPushButton::clicked, this, &CVsHumanRecordDlg::OnMerge);
    connect(settle, &QPushButton::clicked, this, &CVsHumanRecordDlg::OnSettle);
    LayOutMessageDialog(this, content, {close, merge, settle, AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

bool CVsHumanRecordDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    Reload();
    return true;
}

QString CVsHumanRecordDlg::GetPeriodText() const { return m_pPeriod->text(); }

void CVsHumanRecordDlg::Reload()
{
    // Kept because OnMerge must know later whether the start in m_Own came from the file. After a
    // failed load that start may be just the time of the reset.
    m_nLoadResult = m_Own.Load();
    m_pList->clear();
    // A damaged file still lists the entries read before the failure, while the period below falls
    // back to the installation date or today.
    for (const VsHumanEntry& e : m_Own.GetEntries())
        m_pList->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(e.name), QString::number(e.value)}));
    for (int row = 0; row < m_pList->topLevelItemCount(); ++row)
        m_pList->topLevelItem(row)->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_pPeriod->setText(QString::fromStdString(
        VsHumanPeriodText(m_Own, m_nLoadResult == CVsHumanRecord::kOk, m_strInstallDate, RecordTimeNow())));
    // An empty list has no first item to make current.
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    update();
}

void CVsHumanRecordDlg::Message(const QString& text)
{
    if (m_MessageSink)
        m_MessageSink(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

bool CVsHumanRecordDlg::Ask(const QString& text)
{
    if (m_Ask)
        return m_Ask(text);
    // Closing the box with Esc counts as Cancel, so the answer is then false.
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void CVsHumanRecordDlg::OnSettle()
{
    // Settling starts a new, empty period in the record file.
    if (m_Own.Settle() == CVsHumanRecord::kWriteFailed)
        Message(QStringLiteral("対人対戦記録を保存できませんでした。"));
    // Settle writes only where a file already stands. This save also creates one where there was
    // none, so that Reload finds it and the period shown starts now, not at the installation date.
    m_Own.SetStart(RecordTimeNow());
    if (m_Own.Save() == CVsHumanRecord::kWriteFailed)
        Message(QStringLiteral("対人対戦記録を保存できませんでした。"));
    Reload();
}

void CVsHumanRecordDlg::OnMerge()
{
    const QString chosen = m_ChooseFile ? m_ChooseFile()
                                        : QFileDialog::getOpenFileName(this, QStringLiteral("結合ﾌｧｲﾙの読み込み"),
                                                                       QCoreApplication::applicationDirPath(),
                                                                       QStringLiteral("対人対戦記録ﾃﾞｰﾀ (*.DAT)"));
    if (chosen.isEmpty())
        return;
    const std::filesystem::path path = chosen.toStdString();
    CVsHumanRecord source(path);
    // The own file is refused before source is loaded. On Ready, source holds the entries of the
    // chosen file and neither file has changed yet, so the question below can still be declined
    // without loss.
    switch (CheckVsHumanMergeSource(m_Own, path, source))
    {
    case VsHumanMergeCheck::SameFile:
        Message(QStringLiteral("結合元と結合先のファイルが同じです。結合は出来ません。"));
        return;
    case VsHumanMergeCheck::NotRecord:
        Message(QStringLiteral("対人対戦記録データではありません。"));
        return;
    case VsHumanMergeCheck::Ready:
        break;
    }
    if (!Ask(QStringLiteral("データを結合しますか？\n結合した場合、結合元のファイルは削除されますので、ご注意下さい。")))
        return;
    if (MergeVsHumanRecords(m_Own, m_nLoadResult == CVsHumanRecord::kOk, m_strInstallDate, source, path) == CVsHumanRecord::kWriteFailed)
        Message(QStringLiteral("対人対戦記録を保存できませんでした。"));
    else
        Message(QStringLiteral("結合が終了しました。"));
    // Reading back from disk drops sums that a failed save left only in memory; otherwise a second
    // try would add the source's values twice.
    Reload();
}
