/*
 * Runs the management dialog over the shared character catalogue, whose current view the list
 * mirrors. The two kind flags and the two sort members decide what FillList selects from the
 * catalogue, so handlers set those first and refill afterwards. When files were edited, deleted or
 * added, ReloadCatalog has to come before FillList, or the list shows the old state. FillList
 * keeps the list's signals blocked, so the handlers bring the buttons up to date themselves once
 * the selection is settled.
 */
#include "chareditor/CharManageDlg.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharDeleteDlg.h"
#include "chareditor/CharDeletion.h"
#include "chareditor/CharListBox.h"
#include "chareditor/CharListHeader.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/EditorMessages.h"
#include "chareditor/MoveDlg.h"
#include "chareditor/PageLayout.h"
#include "records/DataFolders.h"
#include "widgets/ControlId.h"
#include "widgets/DeleteReadOnlyDlg.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

using pagelayout::Named;

namespace
{
// The extension after the last ".", upper-cased.
std::string ExtensionOf(const std::string& path)
{
    // Upper-casing makes later comparisons independent of case: "x.fgf" gives "FGF". A path
    // without a dot gives an empty string.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : UpperAscii(path.substr(dot + 1));
}
} // namespace

CCharManageDlg::CCharManageDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("キャラクターの管理"));
    auto* group = Named(new CTransGroupBox(QStringLiteral("キャラクター(&C)"), this), 65535);
    m_pHeader = new CCharListHeader(group);
    m_pList = Named(new CCharListBox(group), kListId);
    // The frame takes its width on both sides, so the inside of the list is exactly as wide as the
    // header. The header row's left margin of one frame width then puts each header over its
    // column.
    m_pList->setFixedWidth(m_pHeader->width() + 2 * m_pList->frameWidth());
    m_pList->m_pCatalog = &GetCharCatalog();
    // The three radios are the only siblings in their row, so they form one group.
    auto* kinds = new QWidget(group);
    m_pUser = Named(new CRadioBtn(QStringLiteral("ユーザー(&U)"), kinds), kUserId);
    m_pRemote = Named(new CRadioBtn(QStringLiteral("リモート(&R)"), kinds), kRemoteId);
    m_pComputer = Named(new CRadioBtn(QStringLiteral("コンピュータ(&M)"), kinds), kComputerId);
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    for (CRadioBtn* radio : {m_pUser, m_pRemote, m_pComputer})
    {
        kindRow->addWidget(radio);
        connect(radio, &CRadioBtn::BnClicked, this, &CCharManageDlg::OnKind);
    }
    kindRow->addStretch();
    auto* framed = new QVBoxLayout(group);
    framed->setContentsMargins(10, 18, 10, 8);
    framed->setSpacing(0);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(m_pList->frameWidth(), 0, 0, 0);
    headerRow->addWidget(m_pHeader);
    headerRow->addStretch();
    framed->addLayout(headerRow);
    framed->addWidget(m_pList);
    framed->addSpacing(6);
    framed->addWidget(kinds);

    QPushButton* close = AddButton(IDOK, QStringLiteral("閉じる"));
    m_pCreate = AddButton(kCreateId, QStringLiteral("作成(&N)..."));
    m_pEdit = AddButton(kEditId, QStringLiteral("編集(&E)..."));
    m_pDelete = AddButton(kDeleteId, QStringLiteral("削除(&D)..."));
    m_pTransfer = AddButton(kTransferId, QStringLiteral("転送(&T)..."));
    m_pAdd = AddButton(kAddId, QStringLiteral("追加(&A)..."));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(close);
    buttons->addSpacing(8);
    for (QPushButton* button : {m_pCreate, m_pEdit, m_pDelete})
        buttons->addWidget(button);
    buttons->addSpacing(8);
    buttons->addWidget(m_pTransfer);
    buttons->addWidget(m_pAdd);
    buttons->addStretch();
    buttons->addWidget(AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The dialog follows its layout's size and can't be resized by hand, so it adapts when
    // SetVisibleRows changes the list's height.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pHeader, &CCharListHeader::HeaderDown, this, &CCharManageDlg::OnHeaderDown);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CCharManageDlg::UpdateButtons);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CCharManageDlg::OnEdit);
    connect(m_pCreate, &QPushButton::clicked, this, &CCharManageDlg::OnCreate);
    connect(m_pEdit, &QPushButton::clicked, this, &CCharManageDlg::OnEdit);
    connect(m_pDelete, &QPushButton::clicked, this, &CCharManageDlg::OnDelete);
    connect(m_pTransfer, &QPushButton::clicked, this, [this] { OnMove(false); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnMove(true); });
}

void CCharManageDlg::LoadSortSettings(int descending, int key)
{
    // Stored settings are brought into range here: a direction of 5 becomes 1, and a key of -1 or
    // 6 becomes 0, the name column.
    m_nDescending = descending != 0 ? 1 : 0;
    m_nSortKey = key >= 0 && key < CCharListHeader::kHeaderCount ? key : 0;
}

bool CCharManageDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    for (CRadioBtn* radio : {m_pUser, m_pRemote, m_pComputer})
        radio->SetBitmap(GetBackground());
    m_bUserSide = true;
    m_bRemote = false;
    ReloadCatalog();
    // The first fill is by name, ascending; later fills use the remembered order.
    const int key = m_nSortKey;
    const int descending = m_nDescending;
    // FillList takes its order only from these members, so they are zeroed for this one call and
    // put back after it. The first header click therefore flips the remembered direction, not the
    // one on screen.
    m_nSortKey = 0;
    m_nDescending = 0;
    FillList();
    m_nSortKey = key;
    m_nDescending = descending;
    m_pList->setCurrentRow(0);
    m_pList->SetVisibleRows(4);
    m_pUser->SelectInGroup();
    UpdateButtons();
    return true;
}

void CCharManageDlg::ReloadCatalog() { GetCharCatalog().Load(0, 0, CCharCatalog::kAllTypes); }

void CCharManageDlg::FillList()
{
    CCharCatalog& catalog = GetCharCatalog();
    // The remote flag has to be tested first: OnKind leaves m_bUserSide true for the remote kind
    // as well, since it only checks for the computer id.
    const int kind = m_bRemote     ? CCharCatalogEntry::kRemote
                     : m_bUserSide ? CCharCatalogEntry::kUser
                                   : CCharCatalogEntry::kComputer;
    catalog.SelectKind(m_nSortKey, m_nDescending, kind);
    // Clearing the list would otherwise report a selection change and run UpdateButtons in the
    // middle of the refill.
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    const int count = m_bRemote     ? catalog.GetRemoteCount()
                      : m_bUserSide ? catalog.GetUserCount()
                                    : catalog.GetComputerCount();
    // Both the kind's count and the view's size bound the loop, so with a count of 5 and a view of
    // 3 it stops after 3. In the remote view, entries of another kind are passed over.
    for (int i = 0; i < count && i < catalog.GetViewCount(); ++i)
    {
        std::string name;
        if (m_bRemote && catalog.GetViewKind(i) != CCharCatalogEntry::kRemote)
            continue;
        catalog.GetViewName(name, i);
        m_pList->addItem(QString::fromStdString(name));
    }
}

void CCharManageDlg::OnKind(int id)
{
    m_bUserSide = id != kComputerId;
    m_bRemote = id == kRemoteId;
    FillList();
    m_pList->setCurrentRow(0);
    // Needed for an empty kind: selecting row 0 changes nothing there, so no signal would update
    // the buttons.
    UpdateButtons();
}

void CCharManageDlg::SetKind(int id)
{
    // An id that is none of the three falls back to the user kind. OnKind gets the id of the radio
    // actually chosen, so the button and the list agree in that case too.
    CRadioBtn* radio = id == kComputerId ? m_pComputer : id == kRemoteId ? m_pRemote : m_pUser;
    radio->SelectInGroup();
    OnKind(GetControlId(radio));
}

void CCharManageDlg::UpdateButtons()
{
    // Deleting and transferring take one or more rows, editing exactly one. Remote characters can
    // be deleted and transferred but not created, edited or added here.
    const int selected = static_cast<int>(m_pList->selectedItems().size());
    m_pTransfer->setEnabled(selected > 0);
    m_pCreate->setEnabled(!m_bRemote);
    m_pDelete->setEnabled(selected > 0);
    m_pEdit->setEnabled(!m_bRemote && selected == 1);
    m_pAdd->setEnabled(!m_bRemote);
}

void CCharManageDlg::OnHeaderDown(int key)
{
    // Every click flips the direction, also when another column is chosen.
    m_nDescending = m_nDescending ? 0 : 1;
    m_nSortKey = key;
    // The selection is remembered by text because row numbers change with the order, and it must
    // be read before FillList clears the list. Only a single selected character is selected again;
    // a multiple selection is dropped.
    const QStringList selected = m_pList->SelectedTexts();
    FillList();
    if (selected.size() == 1)
        m_pList->SelectExact(selected.front());
    UpdateButtons();
}

void CCharManageDlg::SelectName(const std::string& name)
{
    // SelectExact sends no notification, so the buttons are updated by hand.
    m_pList->SelectExact(QString::fromStdString(name));
    UpdateButtons();
}

void CCharManageDlg::OnCreate()
{
    CPdatDoc doc;
    doc.ResetData();
    // Here 0 is the result that goes on, unlike EditProfile in OnEdit, which is compared with
    // IDOK. SaveChara runs only after it, and a failed save leaves the catalogue and the list as
    // they were.
    if (EditNewProfile(doc, m_bUserSide ? 1 : 0, m_nHanchanType, 0, this) != 0 || !doc.SaveChara())
        return;
    GetCharCatalog().Add(doc);
    FillList();
    SelectName(doc.GetCharaName());
}

void CCharManageDlg::OnEdit()
{
    // A double click on a row comes here without passing the edit button, so its disabled state
    // doesn't keep remote characters out.
    if (m_bRemote)
        return;
    const QStringList selected = m_pList->SelectedTexts();
    if (selected.isEmpty())
        return;
    std::string path;
    CPdatDoc doc;
    // A character whose file can no longer be read is not edited.
    if (!GetCharCatalog().GetFilePath(path, selected.front().toStdString()) || !doc.OpenChara(path, 0, 0))
        return;
    if (EditProfile(doc, m_nHanchanType, this) != IDOK || !doc.SaveChara())
        return;
    ReloadCatalog();
    FillList();
    // The name is taken from the edited document, so a renamed character is still found in the new
    // list.
    SelectName(doc.GetCharaName());
}

void CCharManageDlg::OnDelete()
{
    const QStringList selected = m_pList->SelectedTexts();
    const int n = static_cast<int>(selected.size());
    const CharDeletionFolders folders{GetDataFolders().GetUFaceDir(), GetDataFolders().GetCFaceDir(),
                                      GetDataFolders().GetVoiceDir()};
    // These flags outlive each question: once "delete all" is answered, the last picture and voice
    // choices hold for the rest. With five selected, yes to the first and "all" to the second, the
    // questions show 5 and 4 remaining and the last three go unasked.
    bool all = false;
    bool changed = false;
    bool pictures = false;
    bool voices = false;
    // The catalogue is reloaded after the run: the characters deleted so far
    // are remembered so that a face or voice set they shared with a later one
    // goes with that later one.
    std::vector<std::string> deleted;
    for (int p = 0; p < n; ++p)
    {
        const QString& name = selected[p];
        if (!all)
        {
            CCharDeleteDlg ask(this);
            ask.m_strName = name;
            ask.m_nRemaining = n - p;
            const int answer = ask.DoModal();
            pictures = ask.m_bDeletePictures;
            voices = ask.m_bDeleteVoices;
            // Cancelling ends the run but takes nothing back; the reload below still follows if an
            // earlier character was processed.
            if (answer == IDCANCEL)
                break;
            if (answer == CCharDeleteDlg::kDeleteAllId)
                all = true;
            else if (answer != IDYES)
                continue;
        }
        changed = true;
        CharDeletionPlan plan;
        if (!PlanCharDeletion(plan, GetCharCatalog(), name.toStdString(), pictures, voices, folders, deleted))
            continue;
        DeleteFileAsked(plan.charaFile);
        std::error_code gone;
        // DeleteFileAsked returns no result, so the disk is asked. If the user refused to delete a
        // read-only character file, the name stays out of the list and the next plans don't count
        // that character as deleted.
        if (!std::filesystem::exists(std::filesystem::symlink_status(plan.charaFile, gone)))
            deleted.push_back(name.toStdString());
        for (const std::string& file : plan.faceFiles)
            DeleteFileAsked(file);
        for (const std::string& file : plan.voiceFiles)
            DeleteFileAsked(file);
    }
    if (!changed)
        return;
    ReloadCatalog();
    FillList();
    UpdateButtons();
}

void CCharManageDlg::DeleteFileAsked(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const QString name = QString::fromStdString(slash == std::string::npos ? path : path.substr(slash));
    namespace fs = std::filesystem;
    std::error_code ec;
    // The status is that of the path itself, not of a link's target, and the error code keeps a
    // failure from throwing.
    const fs::file_status status = fs::symlink_status(path, ec);
    // A symbolic link is removed itself; what it points to is never touched.
    if (!ec && fs::is_symlink(status))
    {
        fs::remove(path, ec);
        return;
    }
    // Anything that is not a regular file, such as a directory, is treated as not found and is
    // never removed.
    if (ec || !fs::is_regular_file(status))
    {
        const std::string extension = ExtensionOf(path);
        // Missing files with these two extensions are passed over silently; a missing "x.bmp" is
        // reported.
        if (extension != "FGF" && extension != "BAF")
            EditorMessageBox(this, kFileNotFound, QStringLiteral("ﾌｧｲﾙ [%1] が、見つかりません。").arg(name));
        return;
    }
    // The owner's write bit alone decides: with it the file goes without a further question,
    // without it the user is asked first.
    if ((status.permissions() & fs::perms::owner_write) != fs::perms::none)
    {
        fs::remove(path, ec);
        return;
    }
    CDeleteReadOnlyDlg ask(this);
    ask.m_strFileName = name;
    if (ask.DoModal() != IDOK)
        return;
    // Only the owner's write bit is added and the others stay. If that fails, the file is kept and
    // the failure reported.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec)
    {
        EditorMessageBox(this, kAttributesNotChanged,
                         QStringLiteral("ﾌｧｲﾙ [%1] の属性を変更できませんでした。").arg(name));
        return;
    }
    fs::remove(path, ec);
}

void CCharManageDlg::OnMove(bool add)
{
    CMoveDlg dialog(add ? CMoveDlg::kAdd : CMoveDlg::kTransfer, this);
    // The move dialog numbers the kinds 0 user, 1 remote, 2 computer; remote is again tested
    // before the user flag.
    dialog.m_nInitialKind = m_bRemote ? 1 : m_bUserSide ? 0 : 2;
    dialog.DoModal();
    // Without an added character the list is not refilled, so its selection survives the dialog.
    if (dialog.m_bAdded)
    {
        ReloadCatalog();
        FillList();
        m_pList->setCurrentRow(0);
    }
    UpdateButtons();
}
