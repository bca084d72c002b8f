/*
 * Walks the user through a wizard in one window: page 0 picks the way, pages 1 to 10 ask the
 * questions and page 11 lists the user characters. ShowPage refills the same eleven radio buttons
 * for whichever page is due, OnNext stores the answer in m_Answers and moves on, and OnBack
 * returns without storing. Both ways meet in the last step of OnNext, which runs the profile step,
 * fills the new record, saves it and adds it to the catalogue.
 */
#include "chareditor/CharCreateDlg.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharListBox.h"
#include "chareditor/CharListHeader.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/PageLayout.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransStatic.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// Indexed by page number, as kCaptions is, so the two tables must keep the same order. Page 0 asks
// nothing and shows its two choices alone.
const char* const kQuestions[charwizard::kPageCount] = {
    "",
    "キャラクターのタイプは？",
    "好んでねらう役は？",
    "ナキは好きですか？",
    "役と聴牌、どちらが大事？",
    "まわりはどのくらい気になる？",
    "門前聴牌、さあどうする？",
    "どんなときにオリますか？",
    "他家の河をどの程度読みますか？",
    "親の時の打ち方は？",
    "オーラスでトップにならないアガリをしますか？",
    "元にするユーザーキャラクターを選択してください。",
};

// The length of a page's row decides how many radio buttons ShowPage makes visible. Page 2 uses
// all eleven, so a longer row would need a larger m_pAnswers; the empty row of page 11 hides them
// all.
const std::vector<std::vector<const char*>> kCaptions = {
    {"&1.ユーザーキャラクターから作成する", "&2.質問に答えて作成する"},
    {"&1.気にしない", "&2.負けなければＯＫ", "&3.トップをねらえ"},
    {"&1.夢は役満", "&2.渋くチャンタ", "&3.きれいに一色", "&4.素直にタンヤオ", "&5.基本でピンフ",
     "&6.やっぱりトイトイ", "&7.にこにこ七対子", "&8.楽ちん一盃口", "&9.豪快に一気通貫", "&A.当然三色同順",
     "&B.こだわらない"},
    {"&1.門前しか認めない", "&2.少しくらいなら", "&3.普通かな", "&4.結構好き", "&5.ナキこそすべて"},
    {"&1.アガらなくとも役", "&2.やすくても聴牌", "&3.最初は役、後半は聴牌"},
    {"&1.自分しか見えない", "&2.自分が大事", "&3.まぁ普通", "&4.小心者です"},
    {"&1.いつでもリーチ", "&2.積極的に", "&3.そこそこ", "&4.だまって聴牌"},
    {"&1.最後までオリない", "&2.聴牌できない", "&3.親がリーチした", "&4.他家に満貫以上の手が見えている"},
    {"&1.まったく見ない", "&2.絶対安全な牌は読む", "&3.ほぼ安全な牌は読む", "&4.筋も読む",
     "&5.高そうな役なら注意する", "&6.予測可能な範囲ですべて注意する"},
    {"&1.とにかく強気で", "&2.いつもと変わらず", "&3.安くても連荘をねらう"},
    {"&1.しない", "&2.点数がプラスならアガる", "&3.普通にアガる"},
    {},
};
} // namespace

CCharCreateDlg::CCharCreateDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("キャラクタ作成ダイアログ"));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint & ~Qt::WindowCloseButtonHint);
    m_pQuestion = Named(new CTransStatic(QString(), this), kQuestionId);
    // The answers are the only children of their box, so they form one group.
    auto* answers = new QWidget(this);
    auto* grid = new QGridLayout(answers);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    for (std::size_t i = 0; i < m_pAnswers.size(); ++i)
    {
        m_pAnswers[i] = Named(new CRadioBtn(QString(), answers), kFirstAnswerId + static_cast<int>(i));
        // The first six answers fill the left column and the rest the right one: index 5 goes to
        // row 5 on the left, index 6 to row 0 on the right.
        grid->addWidget(m_pAnswers[i], static_cast<int>(i < 6 ? i : i - 6), i < 6 ? 0 : 1);
        connect(m_pAnswers[i], &CRadioBtn::BnClicked, this, &CCharCreateDlg::OnAnswerClicked);
    }
    grid->setColumnStretch(1, 1);
    m_pHeader = new CCharListHeader(this);
    m_pList = Named(new CCharListBox(this), kListId);
    m_pList->m_pCatalog = &GetCharCatalog();
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setFixedWidth(m_pHeader->width() + 2 * m_pList->frameWidth());
    connect(m_pList, &QListWidget::itemDoubleClicked, this,
            [this]
            {
                if (m_nPage == kUserPage && m_pList->currentRow() >= 0)
                    OnNext();
            });
    connect(m_pHeader, &CCharListHeader::HeaderDown, this,
            [this](int key)
            {
                // Every click turns the direction round, even when it names another column than
                // the last one.
                m_nDescending = m_nDescending ? 0 : 1;
                m_nSortKey = key;
                // The selection has to be read before FillUserList, which clears the list, and is
                // then found again by name because the row may have moved.
                const QStringList selected = m_pList->SelectedTexts();
                FillUserList();
                if (selected.size() == 1)
                    m_pList->SelectExact(selected.front());
            });

    m_pBack = AddButton(kBackId, QStringLiteral("戻る"));
    m_pNext = AddButton(kNextId, QStringLiteral("次へ"));
    m_pNext->setDefault(true);
    connect(m_pBack, &QPushButton::clicked, this, &CCharCreateDlg::OnBack);
    connect(m_pNext, &QPushButton::clicked, this, &CCharCreateDlg::OnNext);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_pBack, m_pNext, AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                                AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))})
        buttons->addWidget(button);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(m_pList->frameWidth(), 0, 0, 0);
    headerRow->addWidget(m_pHeader);
    headerRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(m_pQuestion);
    layout->addSpacing(6);
    layout->addWidget(answers);
    layout->addLayout(headerRow);
    layout->setSpacing(4);
    layout->addWidget(m_pList);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumSize(440, 330);
}

int CCharCreateDlg::exec()
{
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    setResult(0);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // If the dialog is destroyed while the loop runs, finished may not arrive, so destruction ends
    // the loop too. The guarded pointer then keeps the code below from touching members of a dead
    // object.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    const QPointer<CCharCreateDlg> alive = this;
    show();
    loop.exec(QEventLoop::DialogExec);
    if (alive.isNull())
        return IDCANCEL;
    setAttribute(Qt::WA_ShowModal, wasModal);
    return result();
}

bool CCharCreateDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    for (CRadioBtn* radio : m_pAnswers)
        radio->SetBitmap(GetBackground());
    // -1 marks a page as unanswered. OnNext relies on it to tell a page visited before from a new
    // one.
    m_Answers.fill(-1);
    GetCharCatalog().Load(0, 0, CCharCatalog::kAllTypes);
    m_bReady = false;
    ShowPage(0);
    (m_pAnswers[0]->isEnabled() ? m_pAnswers[0] : m_pAnswers[1])->setFocus();
    m_pNext->setEnabled(false);
    m_pBack->setEnabled(false);
    m_bReady = true;
    return true;
}

// Sets up the widgets for a page from 0 to 11 with no answer checked. It leaves the state of the
// two navigation buttons and a stored answer to the caller, so ShowAnswered must call it before
// checking a button.
void CCharCreateDlg::ShowPage(int page)
{
    m_nPage = page;
    m_pQuestion->setText(QString::fromUtf8(kQuestions[page]));
    const std::vector<const char*>& captions = kCaptions[static_cast<std::size_t>(page)];
    for (std::size_t j = 0; j < m_pAnswers.size(); ++j)
    {
        CRadioBtn* radio = m_pAnswers[j];
        radio->SetCheckState(0);
        radio->setEnabled(true);
        radio->setText(j < captions.size() ? QString::fromUtf8(captions[j]) : QString());
        radio->setVisible(j < captions.size());
    }
    if (page == 0)
    {
        // The statistics way needs a user character.
        GetCharCatalog().Load(0, 0, CCharCatalog::kAllTypes);
        m_pAnswers[0]->setEnabled(GetCharCatalog().GetUserCount() > 0);
    }
    if (page == kUserPage)
    {
        // Sorting starts afresh on every visit. m_nDescending is 1 when the page is up, so a first
        // header click turns it to 0 and a second one back to 1.
        m_nSortKey = 0;
        m_nDescending = 1;
        const int descending = m_nDescending;
        // The first fill is ascending; the first header click then orders ascending as well.
        m_nDescending = 0;
        FillUserList();
        m_nDescending = descending;
        // Falls back to the first row when nothing was chosen earlier or the chosen name is no
        // longer listed.
        if (m_strUserChoice.isEmpty() || !m_pList->SelectExact(m_strUserChoice))
            m_pList->setCurrentRow(0);
        m_pList->SetVisibleRows(3);
    }
    m_pList->setVisible(page == kUserPage);
    m_pHeader->setVisible(page == kUserPage);
}

// Lists the user characters in the order of the catalogue's view, so that list row i is view index
// i. CCharListBox reads its columns by that index, so whoever reorders the view must refill the
// list as well.
void CCharCreateDlg::FillUserList()
{
    CCharCatalog& catalog = GetCharCatalog();
    catalog.SelectKind(m_nSortKey, m_nDescending, CCharCatalogEntry::kUser);
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    for (int i = 0; i < catalog.GetUserCount() && i < catalog.GetViewCount(); ++i)
    {
        std::string name;
        catalog.GetViewName(name, i);
        m_pList->addItem(QString::fromStdString(name));
    }
}

void CCharCreateDlg::ShowAnswered(int page)
{
    m_bReady = false;
    ShowPage(page);
    const int answer = m_Answers[static_cast<std::size_t>(page)];
    // On the user page the stored answer is a list row, not a radio button index; row 4 there must
    // not check the fifth button. ShowPage has already restored that page's selection by name.
    if (page != kUserPage && answer >= 0 && answer < static_cast<int>(m_pAnswers.size()))
    {
        m_pAnswers[static_cast<std::size_t>(answer)]->SelectInGroup();
        m_pAnswers[static_cast<std::size_t>(answer)]->setFocus();
    }
    // A page shown this way was answered when the user left it with OnNext, so going on is allowed
    // at once.
    m_pNext->setEnabled(true);
    m_pBack->setEnabled(page != 0);
    m_bReady = true;
    update();
}

// Lets the user go on once an answer is clicked. Clicks that arrive while m_bReady is false come
// from setting up a page and are ignored.
void CCharCreateDlg::OnAnswerClicked()
{
    if (!m_bReady)
        return;
    m_pNext->setEnabled(true);
    m_pNext->setFocus();
}

// Hides the wizard first and gives the step the wizard's parent, since a hidden window would be a
// poor owner. The record is reset here, so anything put into it before this call is lost.
int CCharCreateDlg::RunProfile(CPdatDoc& doc)
{
    hide();
    doc.ResetData();
    return EditNewProfile(doc, 0, 0, 1, parentWidget());
}

void CCharCreateDlg::OnNext()
{
    // When no button is checked, the answer stored earlier stays.
    const int count = charwizard::kAnswerCounts[static_cast<std::size_t>(m_nPage)];
    for (int j = 0; j < count; ++j)
    {
        if (m_pAnswers[static_cast<std::size_t>(j)]->GetCheck())
            m_Answers[static_cast<std::size_t>(m_nPage)] = j;
    }
    // Pages 10 and 11 are the ends of the two ways; every other page falls through to the paging
    // below.
    if (m_nPage == 10 || m_nPage == kUserPage)
    {
        CPdatDoc source;
        if (m_nPage == kUserPage)
        {
            m_Answers[kUserPage] = m_pList->currentRow();
            const QStringList selected = m_pList->SelectedTexts();
            if (!selected.isEmpty())
                m_strUserChoice = selected.front();
            std::string path;
            // The chosen character is opened before the wizard hides. With nothing selected or a
            // file that does not open, the page simply stays up.
            if (selected.isEmpty() || !GetCharCatalog().GetFilePath(path, selected.front().toStdString()) ||
                !source.OpenChara(path, 0, 0))
                return;
        }
        CPdatDoc doc;
        // 0 means the profile was accepted and -2 that the user went back; any other result ends
        // the wizard as cancelled. Statistics or answers are filled in only afterwards, because
        // RunProfile resets the record.
        const int result = RunProfile(doc);
        if (result == 0)
        {
            if (m_nPage == kUserPage)
            {
                doc.SetUserChara(0);
                doc.m_ThinkKind = 1;
                for (int i = 0; i < CPdatDoc::kStatCount; ++i)
                {
                    if (const CPlayStats* stats = source.GetStatRecord(i))
                        doc.SetStatRecord(i, *stats);
                }
            }
            else
                charwizard::ApplyAnswers(doc, m_Answers);
            // The catalogue gets the character only once its file is written. A failed save falls
            // through to showing the wizard again.
            if (doc.SaveChara())
            {
                GetCharCatalog().Add(doc);
                EndDialog(IDOK);
                return;
            }
        }
        else if (result != -2)
        {
            EndDialog(IDCANCEL);
            return;
        }
        // "戻る" in the profile step, or a character that could not be saved: the wizard shows again.
        show();
        ShowAnswered(m_nPage);
        return;
    }
    if (m_nPage == 0 && m_Answers[0] == 0)
    {
        ShowPage(kUserPage);
        m_pNext->setEnabled(true);
        m_pBack->setEnabled(true);
        return;
    }
    // At most 10 here, as pages 10 and 11 have returned above. A page answered before comes back
    // with its answer, so stepping back and forward loses no stored answers.
    const int page = m_nPage + 1;
    if (m_Answers[static_cast<std::size_t>(page)] >= 0)
        ShowAnswered(page);
    else
    {
        m_bReady = false;
        ShowPage(page);
        m_pAnswers[0]->setFocus();
        m_pNext->setEnabled(false);
        m_pBack->setEnabled(true);
        m_bReady = true;
    }
}

void CCharCreateDlg::OnBack()
{
    if (m_nPage == 0)
        return;
    // The user page was reached straight from page 0, so it returns there and not to question 10.
    ShowAnswered(m_nPage == kUserPage ? 0 : m_nPage - 1);
}
