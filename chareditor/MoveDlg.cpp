/*
 * Copies character files into the user data folder (adding) or out of it to a chosen folder
 * (transferring), depending on m_nMode. LoadCatalog reads the folder whose characters are listed,
 * and FillList shows one kind of them in the chosen order. OnOK copies the selected characters one
 * by one through CCharCopier and lets events run in between, so OnCancel can be entered during the
 * copying. The two work together through m_bIdle, m_bCancelRequested and m_bCloseAfterRun.
 */
#include "chareditor/MoveDlg.h"

#include "characters/PdatDoc.h"
#include "characters/SerifuDoc.h"
#include "chareditor/CharCopier.h"
#include "chareditor/EditorMessages.h"
#include "chareditor/OverwriteDlg.h"
#include "chareditor/PageLayout.h"
#include "records/DataFolders.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// OnOK drops selected names beyond this many.
constexpr int kMaxSelected = 300;
// The position of a text is the order number handed to the catalog, so the sequence must not
// change. The first four serve user characters; all nine are offered for computer characters.
const char* const kOrderTexts[] = {"名前", "評価点",       "成績",       "参加回数",    "性別",
                                   "年齢", "リーチレベル", "副露レベル", "警戒度レベル"};

std::string WithSlash(std::string folder)
{
    // File names are appended directly to the folder, so "/data" becomes "/data/". An empty folder
    // becomes "/", which is why OnInitDialog replaces an empty one beforehand.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The display name of the character in a file; empty when it cannot be read.
std::string NameInFile(const std::string& path)
{
    CPdatDoc doc;
    // The second attempt, with 1 in place of 0, is made only when the first fails.
    if (!(doc.OpenChara(path, 0, 0) || doc.OpenChara(path, 1, 0)))
        return {};
    return doc.GetCharaName();
}
} // namespace

std::string CCharFileListBox::FacePathOf(const std::string& name, int) const
{
    std::string path;
    if (m_pCatalog)
        m_pCatalog->GetFacePath(path, m_pCatalog->FindInView(name));
    // A path without a file behind it is answered as empty, so the list has a single sign for a
    // missing picture.
    return FileExists(path) ? path : std::string();
}

bool CCharFileListBox::IsOlderFormFace(const std::string& name, int) const
{
    const CCharCatalogEntry* entry =
        m_pCatalog ? m_pCatalog->GetEntry(m_pCatalog->FindInView(name)) : nullptr;
    // A name without an entry counts as the current form.
    return entry != nullptr && !entry->CurrentForm;
}

CMoveDlg::CMoveDlg(int mode, QWidget* parent) : CPalDialog(mode == kAdd ? 156 : 157, parent), m_nMode(mode)
{
    setWindowTitle(mode == kAdd ? QStringLiteral("ｷｬﾗｸﾀｰﾌｧｲﾙの追加") : QStringLiteral("ｷｬﾗｸﾀｰﾌｧｲﾙの転送"));
    auto* characters = Named(new CTransGroupBox(QStringLiteral("ｷｬﾗｸﾀｰ(&C)"), this), 1230);
    m_pList = Named(new CCharFileListBox(characters), kListId);
    // The list looks up faces in the dialog's own catalog, so each LoadCatalog also changes what
    // its rows find.
    m_pList->m_pCatalog = &m_Catalog;
    m_pList->setFixedWidth(300);
    auto* kinds = new QWidget(characters);
    m_pUser = Named(new CRadioBtn(QStringLiteral("ﾕｰｻﾞｰ(&U)"), kinds), kUserId);
    m_pComputer = Named(new CRadioBtn(QStringLiteral("ｺﾝﾋﾟｭｰﾀ(&M)"), kinds), kComputerId);
    m_pRemote = Named(new CRadioBtn(QStringLiteral("ﾘﾓｰﾄ(&R)"), kinds), kRemoteId);
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    for (CRadioBtn* radio : {m_pUser, m_pComputer, m_pRemote})
    {
        kindRow->addWidget(radio);
        connect(radio, &CRadioBtn::BnClicked, this, &CMoveDlg::OnKind);
    }
    kindRow->addStretch();
    auto* characterLayout = new QVBoxLayout(characters);
    characterLayout->setContentsMargins(10, 18, 10, 8);
    characterLayout->addWidget(m_pList);
    characterLayout->addWidget(kinds);

    auto* order = Named(new CTransGroupBox(QStringLiteral("表示順(&S)"), this), 1007);
    m_pOrder = Named(new QComboBox(order), kOrderId);
    m_pReverse = Named(new CBmpButton(QStringLiteral("逆順(&E)"), order), kReverseId);
    auto* orderLayout = new QHBoxLayout(order);
    orderLayout->setContentsMargins(10, 18, 10, 8);
    orderLayout->addWidget(m_pOrder, 1);
    orderLayout->addWidget(m_pReverse);
    // Changing the order or its direction keeps the selection, as the same characters are merely
    // listed anew.
    connect(m_pOrder, &QComboBox::currentIndexChanged, this, [this] { FillList(true); });
    connect(m_pReverse, &CBmpButton::BnClicked, this, [this] { FillList(true); });
    // m_pOk is created further down. That is early enough, because the list has no items to select
    // before OnInitDialog fills it.
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            [this] { m_pOk->setEnabled(m_bIdle && !m_pList->selectedItems().isEmpty()); });

    m_pFolderLabel = Named(new CTransStatic(QString(), this), 65535);
    m_pFolderText = Named(new CTransStatic(QString(), this), 1088);
    m_pFolderText->setTextFormat(Qt::PlainText);
    m_pFolderText->setWordWrap(true);
    m_pModel = new QFileSystemModel(this);
    m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_pModel->setRootPath(QDir::rootPath());
    m_pTree = Named(new QTreeView(this), kFolderTreeId);
    m_pTree->setModel(m_pModel);
    // Column 0 holds the folder names; size, type and date are of no use here.
    for (int column = 1; column < m_pModel->columnCount(); ++column)
        m_pTree->hideColumn(column);
    m_pTree->header()->hide();
    m_pTree->setMinimumSize(240, 260);
    // The label's access key takes the focus to the tree it names.
    m_pFolderLabel->setBuddy(m_pTree);
    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current)
            {
                if (!current.isValid())
                    return;
                // From now on the start folder is no longer brought back when more folders finish
                // loading.
                m_bFolderChosen = true;
                SetFolder(m_pModel->filePath(current).toStdString());
            });

    // The button gets its text in OnInitDialog, where it depends on the mode.
    m_pOk = AddButton(IDOK, QString());
    m_pCancel = AddButton(IDCANCEL, QStringLiteral("閉じる"));
    auto* right = new QVBoxLayout;
    right->addWidget(m_pFolderLabel);
    right->addWidget(m_pFolderText);
    right->addWidget(m_pTree, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(characters);
    left->addWidget(order);
    left->addStretch();
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    buttons->addWidget(AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(body);
    layout->addLayout(buttons);
}

CMoveDlg::~CMoveDlg() = default;

void CMoveDlg::LoadCatalog()
{
    // Adding lists the source folder, transferring the user data folder; m_strFolder is the
    // destination in the second case and is not read here.
    const std::string folder = m_nMode == kAdd ? m_strFolder : GetDataFolders().GetUserDataDir();
    // The old entries go first, so that an empty folder name leaves an empty catalog and not the
    // previous one.
    m_Catalog.ResetStorage(false);
    if (!folder.empty())
        m_Catalog.LoadFolder(folder, 0, m_nMode == kAdd ? CCharCatalog::kModeAcceptOld : 0,
                             CCharCatalog::kAllTypes);
    m_pList->m_strFolder = folder;
}

bool CMoveDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pReverse->SetBitmap(GetBackground());
    for (CRadioBtn* radio : {m_pUser, m_pComputer, m_pRemote})
        radio->SetBitmap(GetBackground());
    if (m_strFolder.empty())
        m_strFolder = GetDataFolders().GetUserDataDir();
    m_pFolderText->setText(QString::fromStdString(m_strFolder));
    LoadCatalog();
    m_pList->SetVisibleRows(4);
    m_pRemote->setEnabled(m_nMode != kAdd);
    // Kinds are 0 user, 1 remote and 2 computer. Remote characters cannot be added and their
    // button is disabled in that mode, so a start with 1 becomes 0.
    const int kind = m_nMode == kAdd && m_nInitialKind == 1 ? 0 : m_nInitialKind;
    CRadioBtn* initial = kind == 2 ? m_pComputer : kind == 1 ? m_pRemote : m_pUser;
    initial->SelectInGroup();
    m_bUser = kind == 0;
    m_bRemote = kind == 1;
    {
        // The first item added changes the current index, which would call FillList before the
        // reverse button is set.
        const QSignalBlocker block(m_pOrder);
        for (int i = 0; i < (kind == 2 ? 9 : 4); ++i)
            m_pOrder->addItem(QString::fromUtf8(kOrderTexts[i]));
        m_pOrder->setCurrentIndex(0);
    }
    m_pReverse->SetCheckState(0);
    // FillList reads the kind flags, the order and the reverse button, so it has to follow all of
    // them.
    FillList(false);
    m_pFolderLabel->setText(m_nMode == kAdd ? QStringLiteral("転送元のﾌｫﾙﾀﾞ(&D)")
                                            : QStringLiteral("転送先のﾌｫﾙﾀﾞ(&D)"));
    m_pOk->setText(m_nMode == kAdd ? QStringLiteral("追加") : QStringLiteral("転送"));
    // The tree's folders load in the background: the start folder is shown once its parents are there.
    auto showStart = [this]
    {
        const QModelIndex start = m_pModel->index(QString::fromStdString(m_strFolder));
        // Without a valid index the folder is not known to the model yet, and a later
        // directoryLoaded tries again.
        if (!start.isValid() || m_pTree->currentIndex() == start)
            return;
        // Blocked so that showing the start folder does not pass for the user's choice, which
        // would set m_bFolderChosen and call SetFolder.
        const QSignalBlocker block(m_pTree->selectionModel());
        m_pTree->setCurrentIndex(start);
        m_pTree->scrollTo(start);
    };
    showStart();
    connect(m_pModel, &QFileSystemModel::directoryLoaded, this,
            [this, showStart]
            {
                if (m_bIdle && !m_bFolderChosen)
                    showStart();
            });
    m_pOk->setEnabled(false);
    m_bCancelRequested = false;
    // Set last: until here OnOK would return at once and the directoryLoaded handler leaves the
    // tree alone.
    m_bIdle = true;
    return true;
}

void CMoveDlg::SetFolder(const std::string& folder)
{
    m_strFolder = WithSlash(folder);
    m_pFolderText->setText(QString::fromStdString(m_strFolder));
    // Adding lists the characters of the folder chosen; a transfer keeps showing the character folder.
    if (m_nMode != kAdd)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadCatalog();
    // m_bRemote needs no such update, since the remote button is disabled when adding.
    m_bUser = m_pUser->GetCheck() != 0;
    FillList(false);
    // FillList blocks the list's signals, so the selection handler does not notice that the
    // selection is gone and the button is switched off by hand.
    m_pOk->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

void CMoveDlg::FillList(bool keepSelection)
{
    // Taken before the list is cleared. Rows are recognised by their text, so a selected name that
    // is no longer listed simply drops out.
    const QStringList selected = keepSelection ? m_pList->SelectedTexts() : QStringList();
    const int kind = m_bRemote ? CCharCatalogEntry::kRemote
                     : m_bUser ? CCharCatalogEntry::kUser
                               : CCharCatalogEntry::kComputer;
    // An order box without a current item reports -1, which is taken as the first order.
    m_Catalog.SelectKind(std::max(0, m_pOrder->currentIndex()), m_pReverse->GetCheck(), kind);
    const int count = m_bRemote ? m_Catalog.GetRemoteCount()
                      : m_bUser ? m_Catalog.GetUserCount()
                                : m_Catalog.GetComputerCount();
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    // The count of the kind and the size of the view both limit the loop, so an index past the
    // view is not asked for.
    for (int i = 0; i < count && i < m_Catalog.GetViewCount(); ++i)
    {
        std::string name;
        m_Catalog.GetViewName(name, i);
        // The item joins the list on construction; it has to be in a list before setSelected can
        // have an effect.
        auto* item = new QListWidgetItem(QString::fromStdString(name), m_pList);
        item->setSelected(selected.contains(item->text()));
    }
}

void CMoveDlg::OnKind(int id)
{
    m_bUser = id == kUserId;
    m_bRemote = id == kRemoteId;
    // For remote characters the order texts stay as they are.
    if (id != kRemoteId)
    {
        const QSignalBlocker block(m_pOrder);
        // Read before clear, which resets the index to -1. An order still offered is kept: going
        // from computer to user characters, 2 stays 2, while 6 falls back to 0.
        const int previous = m_pOrder->currentIndex();
        m_pOrder->clear();
        const int texts = id == kComputerId ? 9 : 4;
        for (int i = 0; i < texts; ++i)
            m_pOrder->addItem(QString::fromUtf8(kOrderTexts[i]));
        m_pOrder->setCurrentIndex(previous >= 0 && previous < texts ? previous : 0);
    }
    FillList(false);
    m_pOk->setEnabled(false);
}

// The cancel button is left out on purpose: during a run it is the stop button.
void CMoveDlg::EnableControls(bool enable)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pList, m_pUser, m_pComputer, m_pOrder, m_pReverse, m_pTree, m_pOk})
        control->setEnabled(enable);
    m_pRemote->setEnabled(enable && m_nMode != kAdd);
}

// Decides for one character whether it may be written to the user data folder. A new name with an
// unused file name passes without a question. If the file exists, the user is asked, with another
// text when it holds a different character. A name that already belongs to a character in some
// other file is refused, as the folder would then hold it twice.
bool CMoveDlg::MayAdd(const std::string& name, const std::string& file, const CCharCatalog& existing)
{
    const std::string target = ResolveFileCase(GetDataFolders().GetUserDataDir() + file);
    const bool exists = FileExists(target);
    const std::string there = exists ? NameInFile(target) : std::string();
    const QString shown = QString::fromStdString(name);
    // A known name is acceptable only if the file to be replaced is the one that carries it.
    // Adding X over a file holding X goes on to the question; over a file holding Y, while X is
    // known, it ends here.
    if (existing.Contains(name) && !(exists && there == name))
    {
        EditorMessageBox(this, 0, QStringLiteral("'%1'は既に存在しているので追加できません。").arg(shown));
        return false;
    }
    if (!exists)
        return true;
    // Both names go in with a single arg call, so a name that itself contains "%2" is not filled
    // in by the second one. A file whose name cannot be read appears with an empty name.
    const QString question =
        there == name
            ? QStringLiteral("キャラクター '%1' を上書きしてもよろしいですか?").arg(shown)
            : QStringLiteral("キャラクター '%1' に、キャラクター '%2' を上書きしてもよろしいですか?")
                  .arg(QString::fromStdString(there), shown);
    return EditorMessageBox(this, there == name ? 4822 : 4823, question, editormsg::kYesNo,
                            editormsg::kQuestion) == IDYES;
}

void CMoveDlg::OnOK()
{
    // Events are handled during a run, so a second call could arrive before the first has ended.
    if (!m_bIdle)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // From here to the end of the run OnCancel only takes notes and does not close the dialog.
    m_bIdle = false;
    m_bCancelRequested = false;
    m_bCloseAfterRun = false;
    EnableControls(false);
    m_pCancel->setText(m_nMode == kAdd ? QStringLiteral("追加中止") : QStringLiteral("転送中止"));

    const bool add = m_nMode == kAdd;
    const std::string charaFolder = GetDataFolders().GetUserDataDir();
    // Adding and transferring differ just in the direction between these two folders.
    const std::string source = add ? m_strFolder : charaFolder;
    const std::string destination = add ? charaFolder : m_strFolder;
    QStringList names = m_pList->SelectedTexts();
    if (names.size() > kMaxSelected)
        names = names.mid(0, kMaxSelected);
    CCharCopier copier;
    copier.m_AskOverwrite =
        [this](const std::string& name, const std::string& existing, const std::string& incoming)
    {
        COverwriteDlg ask(this);
        ask.m_strMessage =
            QStringLiteral("このﾌｫﾙﾀﾞにはすでに’%1’ﾌｧｲﾙが存在します。").arg(QString::fromStdString(name));
        ask.m_strExisting = QString::fromStdString(existing);
        ask.m_strNew = QString::fromStdString(incoming);
        // The question is shown with the normal cursor. The wait cursor is set again after it,
        // which keeps the calls balanced for the restore at the end of the run.
        QApplication::restoreOverrideCursor();
        const int answer = ask.DoModal();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Only the cancel answer is translated; the others go to the copier as they are, so the
        // numbers of COverwriteDlg must be those CCharCopier expects.
        return answer == IDCANCEL ? CCharCopier::kCancel : answer;
    };
    copier.m_Message = [this](int id, const std::string& text)
    { EditorMessageBox(this, id, QString::fromStdString(text), editormsg::kOk, editormsg::kNoIcon); };
    CCharCatalog existing;
    if (add)
    {
        // Set as soon as a run for adding starts, whether or not a character is copied in the end.
        m_bAdded = true;
        existing.LoadFolder(charaFolder, 0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    }
    enum
    {
        kFinished,
        kStopped,
        kFailed
    } outcome = kFinished;
    for (const QString& name : names)
    {
        // Pending events run before each character, so the stop button and painting work.
        QApplication::processEvents();
        std::string file;
        // A name the catalog has no file for is passed over without ending the run.
        if (!m_Catalog.GetFileNameByName(file, name.toStdString()))
            continue;
        // Checked after the events have run, so a press on the stop button takes effect before
        // this character is copied.
        if (m_bCancelRequested)
        {
            outcome = kStopped;
            break;
        }
        // A refusal skips this character only; the remaining ones still get their turn.
        if (add && !MayAdd(name.toStdString(), file, existing))
            continue;
        const int result = copier.CopyCharacter(file, source, destination);
        if (result != CCharCopier::kDone)
        {
            // A cancel inside the copier counts as a stop by the user, every other result but
            // kDone as a failure. Both end the loop, and characters copied before stay.
            outcome = result == CCharCopier::kCancelled ? kStopped : kFailed;
            break;
        }
    }
    // Reloaded after every run for adding, also a stopped or failed one, since some characters may
    // have arrived by then.
    if (add)
        GetSerifuDoc().LoadCatalog(false);
    QApplication::restoreOverrideCursor();
    // Only the finished and the stopped outcome get a closing message here; kFailed adds none.
    if (outcome == kFinished)
        EditorMessageBox(this, add ? 4818 : 4819,
                         add ? QStringLiteral("キャラクター追加は正常終了しました。")
                             : QStringLiteral("キャラクター転送は正常終了しました。"),
                         editormsg::kOk, editormsg::kNoIcon);
    else if (outcome == kStopped)
        EditorMessageBox(this, add ? 4820 : 4821,
                         add ? QStringLiteral("キャラクター追加をキャンセルしました。")
                             : QStringLiteral("キャラクター転送をキャンセルしました。"),
                         editormsg::kOk, editormsg::kNoIcon);
    EnableControls(true);
    // EnableControls has just enabled the button regardless of the selection, so its state is
    // corrected here.
    m_pOk->setEnabled(!m_pList->selectedItems().isEmpty());
    m_pCancel->setText(QStringLiteral("閉じる"));
    m_bCancelRequested = false;
    m_bIdle = true;
    // The closing asked for during the run happens only now, when the loop and the messages no
    // longer need the dialog.
    if (m_bCloseAfterRun)
        CPalDialog::OnCancel();
}

void CMoveDlg::OnCancel()
{
    // Without a run this is the ordinary close button. During one, the call comes from
    // processEvents inside OnOK, so it sets flags and leaves the rest to the loop.
    if (m_bIdle)
    {
        CPalDialog::OnCancel();
        return;
    }
    // A first press stops the run before the next character; a second one also closes the dialog then.
    if (m_bCancelRequested)
        m_bCloseAfterRun = true;
    m_bCancelRequested = true;
}
