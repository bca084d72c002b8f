/*
 * Lets the user edit the yaku data through a working copy, m_Rows, which OnInitDialog takes from
 * the context's CYakuData. The handlers change the rows, note the change and refill the list,
 * whose row numbers double as indices into m_Rows. The two yakuman switches bypass the copy and go
 * into the live table at once, so giving up has to restore the values read at opening. OnOK
 * commits the rows first and then saves the file, and puts the data back when saving is abandoned.
 */
#include "editors/rules/YakuManageDlg.h"

#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/ToggleCheckListBox.h"
#include "widgets/TransStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/rules/EditorPrompts.h"
#include "editors/rules/ImportYakuDlg.h"
#include "editors/rules/YakuClearDlg.h"
#include "editors/rules/YakuPropertySheets.h"
#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuTestDlg.h"
#include "editors/rules/YakuWizard.h"

namespace
{
const QString kSelectYaku = QStringLiteral("役を選択してください。");
const QString kUndefined = QStringLiteral("(未定義)");
constexpr int kEast = 0;
constexpr int kSouth = 1;

// Replaces the placeholder instead of formatting, so a percent sign in a yaku's name does no harm.
// The copy is needed because replace works in place.
QString Quoted(const QString& text, const QString& name)
{
    QString result = text;
    return result.replace(QStringLiteral("%s"), name);
}
} // namespace

CYakuManageDlg::CYakuManageDlg(const Context& context, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Context(context)
{
    setWindowTitle(QStringLiteral("役の管理"));
    auto* label = new CTransStatic(QStringLiteral("役(&Y):"), this);
    SetControlId(label, kListLabelId);
    m_pList = new CToggleCheckListBox(this);
    SetControlId(m_pList, kListId);
    m_pList->setMinimumSize(220, 300);
    label->setBuddy(m_pList);
    m_pOk = AddButton(IDOK, QStringLiteral("OK"));
    QPushButton* cancel = AddButton(IDCANCEL, QStringLiteral("キャンセル"));
    m_pProperties = AddButton(kPropertiesId, QStringLiteral("プロパティ(&P)"));
    m_pClear = AddButton(kClearId, QStringLiteral("クリア(&C)"));
    m_pWizard = AddButton(kWizardId, QStringLiteral("作成ウィザード(&W)..."));
    m_pImport = AddButton(kImportId, QStringLiteral("インポート(&I)"));
    m_pLoad = AddButton(kLoadId, QStringLiteral("ロード(&L)..."));
    m_pSave = AddButton(kSaveId, QStringLiteral("セーブ(&S)..."));
    m_pTest = AddButton(kTestId, QStringLiteral("役テスト(&T)"));
    QPushButton* help = AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"));
    m_pDouble = new CBmpButton(QStringLiteral("ダブル役満を有効にする(&D)"), this);
    SetControlId(m_pDouble, kDoubleId);
    m_pCounted = new CBmpButton(QStringLiteral("数え役満を有効にする(&K)"), this);
    SetControlId(m_pCounted, kCountedId);
    // Kept because UpdateButtons swaps this caption for another on an empty slot and must be able
    // to bring it back.
    m_strPropertiesCaption = m_pProperties->text();

    for (QPushButton* b : {m_pProperties, m_pClear, m_pWizard, m_pImport, m_pLoad, m_pSave, m_pTest})
        connect(b, &QPushButton::clicked, this, [this, b] { PressButton(GetControlId(b)); });
    connect(m_pDouble, &CBmpButton::BnClicked, this, [this] { OnSwitch(kDoubleId); });
    connect(m_pCounted, &CBmpButton::BnClicked, this, [this] { OnSwitch(kCountedId); });
    connect(m_pList, &CToggleCheckListBox::SelChange, this, &CYakuManageDlg::OnSelChange);
    connect(m_pList, &CToggleCheckListBox::CheckChange, this, &CYakuManageDlg::OnCheckChange);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CYakuManageDlg::OnProperties);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {m_pOk, cancel})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    for (QPushButton* b : {m_pProperties, m_pClear, m_pWizard, m_pImport, m_pLoad, m_pSave, m_pTest})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_pList, 1);
    left->addWidget(m_pDouble);
    left->addWidget(m_pCounted);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

bool CYakuManageDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    CYakuData* yaku = m_Context.m_pData;
    // The dialog closes before anything reads the data. OnCancel makes the same null check.
    if (!yaku)
    {
        EndDialog(IDCANCEL);
        return false;
    }
    m_pDouble->SetBitmap(GetBackground());
    m_pCounted->SetBitmap(GetBackground());
    // These must be read before a click can reach OnSwitch, which overwrites the table; OnCancel
    // and a failed OnOK go back to them.
    m_nInitialCounted = yaku->GetTable().GetKazoeYakuman();
    m_nInitialDouble = yaku->GetTable().GetDoubleYakuman();
    m_pCounted->SetCheck(m_nInitialCounted ? 1 : 0);
    m_pDouble->SetCheck(m_nInitialDouble ? 1 : 0);
    m_Rows = yakuwork::FromYakuData(*yaku, m_Context.m_bEditable);
    FillYakuList(0);
    if (!m_Context.m_bEditable)
    {
        setWindowTitle(QStringLiteral("役の確認"));
        m_pClear->setEnabled(false);
        m_pClear->hide();
    }
    UpdateButtons();
    // This has to follow UpdateButtons, which does not cover the import, load, save and test
    // buttons. Later calls of UpdateButtons and RefreshTestButton test the lock themselves, so
    // they do not undo it. The properties stay open to a locked dialog.
    if (m_Context.m_bLocked)
    {
        for (QWidget* w : std::initializer_list<QWidget*>{m_pDouble, m_pCounted, m_pImport, m_pWizard,
                                                          m_pClear, m_pLoad, m_pSave, m_pTest})
            w->setEnabled(false);
    }
    return true;
}

// The argument indexes m_Rows directly, so in a read-only copy it is a row and not a yaku id. Out
// of range gives 0.
int CYakuManageDlg::GetRecordType(int slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < m_Rows.size() ? yakurec::Type(m_Rows[slot]) : 0;
}

QString CYakuManageDlg::GetRecordName(int slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < m_Rows.size()
               ? QString::fromStdString(yakurec::GetName(m_Rows[slot]))
               : QString();
}

// Checks the list's selection against m_Rows as well, so callers need to test for a negative row
// and nothing more.
int CYakuManageDlg::SelectedRow() const
{
    const int row = m_pList->GetCurSel();
    return row >= 0 && static_cast<std::size_t>(row) < m_Rows.size() ? row : -1;
}

// The row must be valid, as it is used unchecked. In a read-only copy, row 3 holding the yaku with
// id 40 gives 40; in an editable one it gives 3.
int CYakuManageDlg::SlotOfRow(int row) const
{
    // An editable copy has one row per slot; a read-only one only the yaku.
    return m_Context.m_bEditable || yakurec::IsEmpty(m_Rows[static_cast<std::size_t>(row)])
               ? row
               : yakurec::Id(m_Rows[static_cast<std::size_t>(row)]);
}

// The test data must have been built from the present rows, or the answer is about an older state.
bool CYakuManageDlg::IsTestable(const CYakuData& test, int row) const
{
    if (row < 0)
        return false;
    const YakuSlotRecord& r = m_Rows[static_cast<std::size_t>(row)];
    if (yakurec::IsEmpty(r))
        return false;
    // The question is put under the conditions the yaku itself demands: by self-draw when it needs
    // that, and as East when it is for the dealer. Otherwise such a yaku would be turned down
    // merely for the circumstances.
    const bool dealerOnly = r.bytes[yakurec::kOyaCond] == kOyaCondDealerOnly;
    return test.IsAllowed(SlotOfRow(row), r.bytes[yakurec::kTsumoOnly] != 0, dealerOnly ? kEast : kSouth);
}

// Builds fresh test data on each call, because an edit of any row may change what is allowed.
void CYakuManageDlg::RefreshTestButton()
{
    CYakuData test;
    yakuwork::BuildTestData(m_Rows, test);
    m_pTest->setEnabled(!m_Context.m_bLocked && IsTestable(test, SelectedRow()));
}

void CYakuManageDlg::FillYakuList(int row)
{
    m_pList->setUpdatesEnabled(false);
    m_pList->ResetContent();
    for (std::size_t i = 0; i < m_Rows.size(); ++i)
    {
        const YakuSlotRecord& r = m_Rows[i];
        // Empty slots get a row too. Skipping them would shift the list against m_Rows, and every
        // handler would act on the wrong record.
        const int index = m_pList->AddString(
            yakurec::IsEmpty(r) ? kUndefined : QString::fromStdString(yakurec::GetName(r)));
        m_pList->SetCheck(index, r.bytes[yakurec::kEnabled] ? 1 : 0);
        m_pList->Enable(index, m_Context.m_bEditable);
    }
    // At most the last row.
    const int count = static_cast<int>(m_Rows.size());
    // Row 5 in a list of 3 becomes 2. With no rows at all this is -1 and nothing gets selected.
    const int wanted = std::min(row, count - 1);
    if (wanted >= 0)
        m_pList->SetCurSel(wanted);
    // Refreshed directly, because the record behind the row may have changed even when the
    // selected row number has not.
    RefreshTestButton();
    m_pList->setUpdatesEnabled(true);
}

// Tells apart no selection, an empty slot and a filled one. Apart from the lock, the wizard is on
// for an empty slot and off for a filled one, since it writes a whole new record.
void CYakuManageDlg::UpdateButtons()
{
    const int row = SelectedRow();
    if (row < 0)
    {
        m_pProperties->setEnabled(false);
        m_pClear->setEnabled(false);
    }
    else if (yakurec::IsEmpty(m_Rows[static_cast<std::size_t>(row)]))
    {
        m_pProperties->setEnabled(m_Context.m_bEditable);
        m_pProperties->setText(QStringLiteral("作成(&R)..."));
        m_pClear->setEnabled(false);
        m_pWizard->setEnabled(!m_Context.m_bLocked);
    }
    else
    {
        m_pProperties->setEnabled(true);
        m_pProperties->setText(m_strPropertiesCaption);
        m_pClear->setEnabled(m_Context.m_bEditable && !m_Context.m_bLocked);
        m_pWizard->setEnabled(false);
    }
    m_pDouble->setEnabled(m_Context.m_bEditable && !m_Context.m_bLocked);
    m_pCounted->setEnabled(m_Context.m_bEditable && !m_Context.m_bLocked);
}

void CYakuManageDlg::OnSelChange()
{
    UpdateButtons();
    if (SelectedRow() < 0)
    {
        editorprompt::Message(this, kSelectYaku);
        return;
    }
    RefreshTestButton();
}

// Two flags are kept because OnOK commits the rows for a record change alone, while a change of
// either sort makes it save. The new caption tells the user that OK will now write something.
void CYakuManageDlg::MarkRecordsModified()
{
    m_bRecordsModified = true;
    m_pOk->setText(QStringLiteral("更新"));
}

void CYakuManageDlg::MarkSwitchesModified()
{
    m_bSwitchesModified = true;
    m_pOk->setText(QStringLiteral("更新"));
}

// Keeps linked yaku consistent: switching one on takes its bases along, switching one off takes
// its derived yaku along. The list has already toggled the box when this runs, so the new state is
// read from it, and a refusal has to set the box back.
void CYakuManageDlg::OnCheckChange(int row)
{
    // Starting from zeros lets the loop at the end do nothing when no linked yaku is involved.
    m_Marks.assign(m_Rows.size(), 0);
    if (row < 0 || static_cast<std::size_t>(row) >= m_Rows.size())
    {
        editorprompt::Message(this, kSelectYaku);
        return;
    }
    const int state = m_pList->GetCheck(row);
    YakuSlotRecord& r = m_Rows[static_cast<std::size_t>(row)];
    if (yakurec::IsEmpty(r))
    {
        // An empty slot cannot be switched on.
        if (state)
        {
            m_pList->SetCheck(row, 0);
            return;
        }
    }
    else
    {
        const bool on = state != 0;
        if (on)
            yakuwork::MarkBases(m_Rows, row, m_Marks);
        else
            yakuwork::MarkDerived(m_Rows, row, m_Marks);
        // Only the linked yaku whose check would change.
        bool any = false;
        for (std::size_t i = 0; i < m_Marks.size(); ++i)
        {
            // If a yaku is switched on and one of its two bases is already on, that mark is
            // dropped and the question names just the other.
            if (m_Marks[i] && (m_pList->GetCheck(static_cast<int>(i)) != 0) == on)
                m_Marks[i] = 0;
            any = any || m_Marks[i];
        }
        if (any)
        {
            CYakuClearDlg ask(m_Rows, row, m_Marks, on ? CYakuClearDlg::kEnable : CYakuClearDlg::kDisable,
                              this);
            if (editorprompt::RunModal(ask) != IDOK)
            {
                // No record has been written yet, so the box is the one thing to undo.
                m_pList->SetCheck(row, on ? 0 : 1);
                return;
            }
        }
    }
    r.bytes[yakurec::kEnabled] = state ? 1 : 0;
    for (std::size_t i = 0; i < m_Marks.size(); ++i)
    {
        if (!m_Marks[i])
            continue;
        // Box and byte change together; the test above compares boxes, so the two must not drift
        // apart.
        m_pList->SetCheck(static_cast<int>(i), state ? 1 : 0);
        m_Rows[i].bytes[yakurec::kEnabled] = state ? 1 : 0;
    }
    MarkRecordsModified();
}

void CYakuManageDlg::OnClear()
{
    m_Marks.assign(m_Rows.size(), 0);
    const int row = SelectedRow();
    if (row < 0)
    {
        editorprompt::Message(this, kSelectYaku);
        return;
    }
    const YakuSlotRecord& r = m_Rows[static_cast<std::size_t>(row)];
    bool confirmed = false;
    // A yaku with others derived from it needs the dialog that lists them; without any, a plain
    // question is enough.
    if (yakuwork::HasDerived(m_Rows, row))
    {
        yakuwork::MarkDerived(m_Rows, row, m_Marks);
        CYakuClearDlg ask(m_Rows, row, m_Marks, CYakuClearDlg::kClear, this);
        confirmed = editorprompt::RunModal(ask) == IDOK;
    }
    else
    {
        const QString name = QString::fromStdString(yakurec::GetName(r));
        const QString text =
            yakurec::Id(r) < kBuiltinYakuCount
                ? QStringLiteral("役［%s］を初期設定の状態に戻します。本当によろしいですか？")
                : QStringLiteral("役［%s］をｸﾘｱします。本当によろしいですか？");
        confirmed =
            editorprompt::Message(this, Quoted(text, name), editorprompt::Kind::WarningYesNo) == IDYES;
    }
    if (!confirmed)
        return;
    // The derived yaku are reset along with their base. Without any, the marks are still zero from
    // the start and the loop passes over every row.
    yakuwork::ResetRecord(m_Rows[static_cast<std::size_t>(row)]);
    for (std::size_t i = 0; i < m_Marks.size(); ++i)
    {
        if (m_Marks[i])
            yakuwork::ResetRecord(m_Rows[i]);
    }
    MarkRecordsModified();
    // Refilling empties the list and selects the row again, so UpdateButtons, which reads the
    // selection, comes after it.
    FillYakuList(row);
    UpdateButtons();
    m_pList->setFocus();
}

void CYakuManageDlg::OnProperties()
{
    const int row = SelectedRow();
    if (row < 0)
    {
        editorprompt::Message(this, kSelectYaku);
        return;
    }
    YakuSlotRecord& r = m_Rows[static_cast<std::size_t>(row)];
    const int slot = SlotOfRow(row);
    // The sheets work on a copy, so leaving them without accepting keeps the row as it was. An
    // empty slot starts from a new pattern record carrying its slot number.
    YakuSlotRecord edited = yakurec::IsEmpty(r) ? yakurec::NewPatternRecord(slot) : r;
    if (!EditYakuRecord(edited, slot, m_Context.m_bEditable, m_Rows, true, this))
        return;
    r = edited;
    MarkRecordsModified();
    FillYakuList(row);
    UpdateButtons();
}

void CYakuManageDlg::OnWizard()
{
    const int row = SelectedRow();
    if (row < 0)
    {
        editorprompt::Message(this, QStringLiteral("役の作成位置をリストから選択してください。"));
        return;
    }
    CYakuData test;
    yakuwork::BuildTestData(m_Rows, test);
    const int slot = SlotOfRow(row);
    // The wizard fills a separate record, and the row takes it over only when the wizard is
    // completed.
    YakuSlotRecord record = yakurec::NewPatternRecord(slot);
    if (RunYakuWizard(record, slot, m_Rows, test, this))
    {
        m_Rows[static_cast<std::size_t>(row)] = record;
        MarkRecordsModified();
        FillYakuList(row);
    }
    UpdateButtons();
}

void CYakuManageDlg::OnTest()
{
    const int row = SelectedRow();
    CYakuData test;
    yakuwork::BuildTestData(m_Rows, test);
    std::array<uint8_t, 14> tiles{};
    std::array<uint8_t, 14> blocks;
    blocks.fill(255);
    // Starting at -1 sends a row that cannot be tested to the same message as a sample hand that
    // could not be made.
    int status = -1;
    if (IsTestable(test, row))
        test.MakeSampleHand(tiles, blocks, SlotOfRow(row), status, true, false, kEast, kSouth, nullptr, true,
                            nullptr);
    if (status != 0)
    {
        editorprompt::Message(this, QStringLiteral("条件が複雑なため作成できません。"));
        return;
    }
    CYakuTestDlg dialog(tiles, blocks, this);
    editorprompt::RunModal(dialog);
}

void CYakuManageDlg::OnImport()
{
    // Without a configured edition folder the dialog still opens: its browse
    // button, which starts in the user's data folder, finds any yaku file.
    const int row = std::max(0, SelectedRow());
    CImportYakuDlg dialog(m_Context.m_ImportSources, m_Rows, m_Context.m_UserDataDir, this);
    if (editorprompt::RunModal(dialog) != IDOK)
        return;
    FillYakuList(row);
    m_bRecordsModified = true;
    UpdateButtons();
}

void CYakuManageDlg::OnLoad()
{
    const QString file =
        editorprompt::AskYakuFile(this, QStringLiteral("役データの読み込み"),
                                  QString::fromStdString(m_Context.m_UserDataDir.string()), false);
    if (file.isEmpty())
        return;
    // Read into an object of its own, so a file that fails to load or has another version leaves
    // the rows and switches untouched.
    CYakuData loaded;
    if (!loaded.Load(file.toStdString(), true) || loaded.GetVersion() != 0)
    {
        editorprompt::Message(this, QStringLiteral("この役データはロードできません"));
        return;
    }
    // The rows are replaced as a whole, unsaved edits included. The switches go straight into the
    // live table, as a click would put them, so cancelling still takes them back.
    m_Rows = yakuwork::FromYakuData(loaded, m_Context.m_bEditable);
    CYakuTable& table = m_Context.m_pData->GetTable();
    table.SetKazoeYakuman(loaded.GetTable().GetKazoeYakuman());
    table.SetDoubleYakuman(loaded.GetTable().GetDoubleYakuman());
    m_pCounted->SetCheck(table.GetKazoeYakuman() ? 1 : 0);
    m_pDouble->SetCheck(table.GetDoubleYakuman() ? 1 : 0);
    FillYakuList(0);
    m_bRecordsModified = true;
    m_bSwitchesModified = true;
    UpdateButtons();
}

void CYakuManageDlg::OnSave()
{
    const QString file =
        editorprompt::AskYakuFile(this, QStringLiteral("役データの保存"),
                                  QString::fromStdString(m_Context.m_UserDataDir.string()), true);
    if (file.isEmpty())
        return;
    QString path = file;
    // The comparison ignores case: "a.kyd" stays as it is, while "a" becomes "a.KYD" and "a.txt"
    // becomes "a.txt.KYD".
    if (path.right(4).compare(QStringLiteral(".KYD"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".KYD");
    // The export goes through a separate object, so the live data stays unchanged and the edits
    // still wait for OK.
    CYakuData saved;
    saved.SetUserDataDir(m_Context.m_UserDataDir);
    if (!CommitRows(saved))
        return;
    saved.GetTable().SetKazoeYakuman(static_cast<uint8_t>(m_pCounted->GetCheck()));
    saved.GetTable().SetDoubleYakuman(static_cast<uint8_t>(m_pDouble->GetCheck()));
    // The result is not needed: if the user gives up, the working copy is still there and nothing
    // has to be rolled back.
    SaveWithRetry(saved, path.toStdString(), true);
}

// All or nothing: if a single slot is refused, the data is put back from the copy taken first, and
// the user is told which yaku to correct. False means nothing was taken over.
bool CYakuManageDlg::CommitRows(CYakuData& yaku)
{
    CYakuData before;
    yaku.CopyTo(before);
    const std::vector<int> refused = yakuwork::CommitTo(m_Rows, yaku);
    if (refused.empty())
        return true;
    before.CopyTo(yaku);
    QStringList names;
    for (int slot : refused)
    {
        // With one row per slot the slot is the row number. A shorter, read-only copy has to be
        // searched by id.
        const int row = m_Rows.size() == static_cast<std::size_t>(kYakuSlots)
                            ? slot
                            : yakuwork::FindRowById(m_Rows, slot);
        // A slot without a row is still reported, by its number and with an empty name.
        const QString name =
            row >= 0 && row < static_cast<int>(m_Rows.size())
                ? QString::fromStdString(yakurec::GetName(m_Rows[static_cast<std::size_t>(row)]))
                : QString();
        names << QStringLiteral("%1［%2］").arg(slot).arg(name);
    }
    editorprompt::Message(
        this,
        QStringLiteral("次の役は設定が正しくないため反映できません。\n%1\n役の設定を確認してください。")
            .arg(names.join(QStringLiteral("、"))),
        editorprompt::Kind::Error);
    return false;
}

// Tries until the file is written or the user agrees to lose the edits; answering no to that
// second question starts another attempt. False therefore means the loss was confirmed, and
// undoing the changes is left to the caller.
bool CYakuManageDlg::SaveWithRetry(CYakuData& yaku, const std::filesystem::path& path, bool useGivenPath)
{
    // Used for the message alone. It names the default file when the path argument is not to be
    // used, as OnOK passes an empty one.
    const std::filesystem::path written = useGivenPath ? path : yaku.GetDefaultPath();
    for (;;)
    {
        if (yaku.Save(path, useGivenPath))
            return true;
        const QString text =
            QStringLiteral("役ﾃﾞｰﾀをﾌｧｲﾙ[%1]に書き込めません。\nﾌｧｲﾙが読み取り専用でないか確認してください。")
                .arg(QString::fromStdString(written.string()));
        if (editorprompt::Message(this, text, editorprompt::Kind::RetryCancel) == editorprompt::IDRETRY)
            continue;
        if (editorprompt::Message(this, QStringLiteral("編集した役ﾃﾞｰﾀは破棄されます。よろしいですか？"),
                                  editorprompt::Kind::WarningYesNo) == IDYES)
            return false;
    }
}

// Any id other than the counted switch is taken for the double one. The value is read from the
// box, which already shows the new state.
void CYakuManageDlg::OnSwitch(int id)
{
    CYakuTable& table = m_Context.m_pData->GetTable();
    if (id == kCountedId)
        table.SetKazoeYakuman(static_cast<uint8_t>(m_pCounted->GetCheck()));
    else
        table.SetDoubleYakuman(static_cast<uint8_t>(m_pDouble->GetCheck()));
    MarkSwitchesModified();
}

// Runs a button's handler by its id, OK and cancel included; an unknown id does nothing. The
// handlers check the selection themselves.
void CYakuManageDlg::PressButton(int id)
{
    switch (id)
    {
    case kPropertiesId:
        OnProperties();
        break;
    case kClearId:
        OnClear();
        break;
    case kWizardId:
        OnWizard();
        break;
    case kImportId:
        OnImport();
        break;
    case kLoadId:
        OnLoad();
        break;
    case kSaveId:
        OnSave();
        break;
    case kTestId:
        OnTest();
        break;
    case IDOK:
        OnOK();
        break;
    case IDCANCEL:
        OnCancel();
        break;
    default:
        break;
    }
}

void CYakuManageDlg::OnOK()
{
    // A read-only dialog, or one without changes, closes without touching the file.
    if (!m_Context.m_bEditable || (!m_bRecordsModified && !m_bSwitchesModified))
    {
        EndDialog(IDOK);
        return;
    }
    CYakuData& yaku = *m_Context.m_pData;
    // When the user gives up saving, the yaku data goes back to what it was
    // before the dialog: the slots as before OK, the switches (which a click
    // sets at once) as at opening.
    CYakuData before;
    yaku.CopyTo(before);
    // A refused record keeps the dialog open with the working copy intact.
    if (m_bRecordsModified && !CommitRows(yaku))
        return;
    if (!SaveWithRetry(yaku, {}, false))
    {
        // The copy was taken after the clicks on the switches and so holds their new values. That
        // is why the opening values are set after the copy back, not before.
        before.CopyTo(yaku);
        yaku.GetTable().SetKazoeYakuman(m_nInitialCounted);
        yaku.GetTable().SetDoubleYakuman(m_nInitialDouble);
    }
    EndDialog(IDOK);
}

// The row edits need no undoing, as they live in m_Rows. The pointer is null when OnInitDialog
// found no data.
void CYakuManageDlg::OnCancel()
{
    if (m_Context.m_pData)
    {
        m_Context.m_pData->GetTable().SetKazoeYakuman(m_nInitialCounted);
        m_Context.m_pData->GetTable().SetDoubleYakuman(m_nInitialDouble);
    }
    EndDialog(IDCANCEL);
}
