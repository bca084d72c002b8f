/*
 * Lets the user pick a yaku file, either from the list of earlier editions or by browsing, and
 * imports it into the caller's records. OnInitDialog lists the editions whose file exists and
 * remembers their paths; OnOK finds the path behind the chosen row, while OnBrowse takes one from
 * the file dialog. Both end in ImportFrom, and its success decides whether the dialog closes with
 * IDOK or IDCANCEL.
 */
#include "editors/rules/ImportYakuDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/rules/EditorPrompts.h"
#include "editors/rules/YakuWorkingCopy.h"

// The span doesn't own the records: the import writes straight into the caller's storage, which
// must outlive the dialog.
CImportYakuDlg::CImportYakuDlg(const Sources& sources, std::span<YakuSlotRecord> working,
                               std::filesystem::path userDataDir, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Sources(sources), m_Working(working),
      m_UserDataDir(std::move(userDataDir))
{
    setWindowTitle(QStringLiteral("役ファイルのインポート"));
    auto* label = new CTransStatic(QStringLiteral("インポート可能ファイル(&F):"), this);
    SetControlId(label, kListLabelId);
    m_pList = new CWheelListBox(this);
    SetControlId(m_pList, kListId);
    m_pList->setMinimumSize(240, 110);
    label->setBuddy(m_pList);
    QPushButton* browse = AddButton(kBrowseId, QStringLiteral("参照(&R)..."));
    connect(browse, &QPushButton::clicked, this, &CImportYakuDlg::OnBrowse);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pList, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(browse);
    side->addStretch();
    row->addLayout(side);
    auto* content = new QVBoxLayout;
    content->addWidget(label);
    content->addLayout(row);
    LayOutMessageDialog(this, content,
                        {AddButton(IDOK, QStringLiteral("OK")),
                         AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

int CImportYakuDlg::GetInstalledSources(const Sources& sources)
{
    int bits = 0;
    for (int i = 0; i < kSources; ++i)
    {
        // Folders known for sources 0 and 2 give 1 + 4 = 5. Only the folder name counts here;
        // whether the yaku file exists is checked in OnInitDialog.
        if (!sources[static_cast<std::size_t>(i)].empty())
            bits |= 1 << i;
    }
    return bits;
}

std::filesystem::path CImportYakuDlg::SourceFile(const std::string& folder)
{
    return std::filesystem::path(folder) / "UserData" / kYakuFileName;
}

QString CImportYakuDlg::SourceLabel(int source)
{
    // Numbers shown start at 1. OnOK also uses this text to find the source again, so each source
    // needs a label of its own.
    return QStringLiteral("以前の版 %1 の役ファイル").arg(source + 1);
}

bool CImportYakuDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pList->clear();
    for (int i = 0; i < kSources; ++i)
    {
        const std::string& folder = m_Sources[static_cast<std::size_t>(i)];
        std::error_code ec;
        // With the error code passed, an unreadable folder is skipped instead of throwing. Skipped
        // sources keep an empty path and get no row.
        if (folder.empty() || !std::filesystem::is_regular_file(SourceFile(folder), ec))
            continue;
        m_Paths[static_cast<std::size_t>(i)] = SourceFile(folder);
        m_pList->addItem(SourceLabel(i));
    }
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    return true;
}

bool CImportYakuDlg::ImportFrom(const std::filesystem::path& path)
{
    CYakuData source;
    // Loading into a local object first means a file that fails to load leaves the working records
    // untouched.
    if (!source.Load(path, true))
    {
        editorprompt::Message(this, QStringLiteral("この役データはロードできません"));
        return false;
    }
    m_nImported = yakuwork::ImportFrom(source, m_Working);
    return true;
}

void CImportYakuDlg::OnOK()
{
    const QListWidgetItem* item = m_pList->currentItem();
    if (!item)
    {
        editorprompt::Message(this, QStringLiteral("ファイルを選択してください"));
        return;
    }
    for (int i = 0; i < kSources; ++i)
    {
        // Row numbers don't match source numbers once a source is skipped: with only sources 0 and
        // 2 listed, row 1 is source 2. Hence the search by label.
        if (!m_Paths[static_cast<std::size_t>(i)].empty() && SourceLabel(i) == item->text())
        {
            // A failed load closes the dialog as well, with IDCANCEL, after ImportFrom has shown
            // its message.
            EndDialog(ImportFrom(m_Paths[static_cast<std::size_t>(i)]) ? IDOK : IDCANCEL);
            return;
        }
    }
}

void CImportYakuDlg::OnBrowse()
{
    const QString file = editorprompt::AskYakuFile(this, QStringLiteral("役データの読み込み"),
                                                   QString::fromStdString(m_UserDataDir.string()), false);
    if (file.isEmpty())
        return;
    const std::filesystem::path path = file.toStdString();
    // The comparison minds case: TvYaku.KYD passes, TvYaku.kyd doesn't. A wrong name leaves the
    // dialog open for another try.
    if (path.filename().string() != kBrowseName)
    {
        editorprompt::Message(this, QStringLiteral("役ファイルではありません。"));
        return;
    }
    EndDialog(ImportFrom(path) ? IDOK : IDCANCEL);
}
