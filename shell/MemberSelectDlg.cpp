/*
 * Builds the member selection dialog, loads the stored choice into its controls and, on closing
 * with OK or by the timer, writes the controls back into the caller's selection and the settings.
 * The inputs must be set before OnInitDialog, which reads them once to set the limit, the ticks,
 * the check boxes and the automatic close. After that the controls hold the state: the handlers
 * stop the timer, change the list or its limit and then refresh the count and the buttons from it.
 * In a demonstration the handlers return at once, so that the timer alone ends the dialog.
 * SelectAutomatically reaches a selection from the same inputs without touching a control.
 */
#include "shell/MemberSelectDlg.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "shell/MemberListBox.h"
#include "widgets/BmpButton.h"
#include "widgets/ChoiceComboBox.h"
#include "widgets/ControlId.h"
#include "widgets/LabelStatic.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "resources/TvResources.h"

namespace
{
constexpr int kKindComputer = 1;
constexpr int kListX = 14;
constexpr int kListY = 32;
// Four rows of CMemberListBox::kItemHeight (56) take 224 of these pixels.
constexpr int kListHeight = 228;
constexpr int kFaceShownWidth = 48;
constexpr int kFaceShownHeight = 56;
constexpr int kFacePictureWidth = 120;
constexpr int kFacePictureHeight = 128;
constexpr int kStrNone = 4051;

QString NoneText() { return tvres::LoadString(kStrNone); }
} // namespace

// Makes the controls, their layout and the connections, but fills in no characters: the inputs are
// public members set after construction, so whatever depends on them waits for OnInitDialog. The
// store and the selection are held by reference and must outlive the dialog.
CMemberSelectDlg::CMemberSelectDlg(platform::CSettingsStore& store, MemberSelection& selection,
                                   QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Store(store), m_Selection(selection)
{
    setWindowTitle(QStringLiteral("面子選択"));
    auto* listLabel = new CTransStatic(QStringLiteral("キャラクター(&C):"), this);
    SetControlId(listLabel, 1557);
    m_pList = new CMemberListBox(this);
    SetControlId(m_pList, kListId);
    listLabel->setBuddy(m_pList);
    auto* before = new CTransStatic(QStringLiteral("あと"), this);
    SetControlId(before, 1554);
    m_pCount = new CTransStatic(QString(), this);
    SetControlId(m_pCount, kCountId);
    m_pCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pCount->setMinimumWidth(20);
    auto* after = new CTransStatic(QStringLiteral("人"), this);
    SetControlId(after, 1558);

    auto* profileGroup = new CTransGroupBox(QStringLiteral("プロフィール"), this);
    SetControlId(profileGroup, 1559);
    m_pProfile = new CTransStatic(QString(), profileGroup);
    SetControlId(m_pProfile, kProfileId);
    m_pProfile->setWordWrap(true);
    m_pProfile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pProfile->setFixedSize(240, 84);

    auto* orderGroup = new CTransGroupBox(QStringLiteral("表示順"), this);
    SetControlId(orderGroup, 1560);
    m_pOrder = new CChoiceComboBox(orderGroup);
    SetControlId(m_pOrder, kOrderId);
    m_pReverse = new CBmpButton(QStringLiteral("逆順(&R)"), orderGroup);
    SetControlId(m_pReverse, kReverseId);

    m_pCompOnly = new CBmpButton(QStringLiteral("人間は参加しない(&O)"), this);
    SetControlId(m_pCompOnly, kCompOnlyId);

    auto* assistGroup = new CTransGroupBox(QStringLiteral("アシスタント(&A)"), this);
    SetControlId(assistGroup, 1561);
    m_pFace = new CLabelStatic(assistGroup);
    SetControlId(m_pFace, kFaceId);
    m_pFace->setFixedSize(kFaceShownWidth, kFaceShownHeight);
    m_pAssistant = new QComboBox(assistGroup);
    SetControlId(m_pAssistant, kAssistantId);

    // The character list at the left, the profile, order, "nobody plays" and
    // the assistant at the right, the buttons below.
    m_pList->setFixedWidth(200);
    m_pList->setFixedHeight(kListHeight);
    auto* count = new QHBoxLayout;
    count->setSpacing(4);
    count->addWidget(before);
    count->addWidget(m_pCount);
    count->addWidget(after);
    count->addStretch();
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(listLabel);
    left->addWidget(m_pList);
    left->addLayout(count);
    left->addStretch();

    auto* profile = new QVBoxLayout(profileGroup);
    profile->setContentsMargins(10, 20, 10, 8);
    profile->addWidget(m_pProfile);
    auto* order = new QHBoxLayout(orderGroup);
    order->setContentsMargins(10, 20, 10, 8);
    order->addWidget(m_pOrder, 1);
    order->addWidget(m_pReverse);
    auto* assist = new QHBoxLayout(assistGroup);
    assist->setContentsMargins(10, 20, 10, 8);
    assist->addWidget(m_pFace);
    assist->addWidget(m_pAssistant, 1, Qt::AlignVCenter);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(profileGroup);
    right->addWidget(orderGroup);
    right->addWidget(m_pCompOnly);
    right->addWidget(assistGroup);
    right->addStretch();

    auto* content = new QHBoxLayout;
    content->setSpacing(12);
    content->addLayout(left);
    content->addLayout(right, 1);

    m_pOk = AddButton(IDOK, QStringLiteral("OK"));
    QPushButton* cancel = AddButton(IDCANCEL, QStringLiteral("キャンセル"));
    QPushButton* clear = AddButton(kClearId, QStringLiteral("選択クリア(&E)"));
    m_pProperty = AddButton(kPropertyId, QStringLiteral("プロパティ(&P)"));
    QPushButton* help = AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    for (QPushButton* b : {m_pOk, cancel, clear, m_pProperty, help})
        buttons->addWidget(b);
    auto* all = new QVBoxLayout(this);
    // The top margin comes to 32 - 24 = 8 pixels.
    all->setContentsMargins(kListX, kListY - 24, 14, 12);
    all->addLayout(content);
    all->addLayout(buttons);
    // The dialog takes the size its layout asks for and the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CMemberSelectDlg::OnTimer);
    // Two signals lead to OnListSelChange, because a tick on the current line leaves the row as it
    // was and so raises no currentRowChanged. The handler recomputes everything from the list, so
    // running twice for one click gives the same result.
    connect(m_pList, &QListWidget::currentRowChanged, this, &CMemberSelectDlg::OnListSelChange);
    connect(m_pList, &CMemberListBox::SelChange, this, &CMemberSelectDlg::OnListSelChange);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CMemberSelectDlg::OnListDblClk);
    connect(m_pProperty, &QPushButton::clicked, this, &CMemberSelectDlg::OnProperty);
    connect(clear, &QPushButton::clicked, this, &CMemberSelectDlg::OnClear);
    // QComboBox::activated comes from the user's choice and not from setCurrentIndex. Code that
    // sets a combo itself must therefore refresh what depends on it, as OnClear does for the
    // assistant's face.
    connect(m_pOrder, &QComboBox::activated, this, &CMemberSelectDlg::OnOrderChange);
    connect(m_pReverse, &CBmpButton::BnClicked, this, &CMemberSelectDlg::OnReverse);
    connect(m_pCompOnly, &CBmpButton::BnClicked, this, &CMemberSelectDlg::OnCompOnly);
    connect(m_pAssistant, &QComboBox::activated, this, &CMemberSelectDlg::OnAssistantChange);
    // Focus and any touch of a control stop the automatic close.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pList, m_pList->viewport(), m_pOrder, m_pReverse, m_pCompOnly,
                                         m_pAssistant, m_pOk, cancel, clear, m_pProperty, help})
        w->installEventFilter(this);
}

CMemberSelectDlg::~CMemberSelectDlg() { StopTimer(); }

// Hands the inputs and the stored settings to memberchoice and returns its answer; the result goes
// straight into the caller's selection. It needs no OnInitDialog before it. Without m_Random each
// draw yields 0, so the pick is then the same for the same inputs.
bool CMemberSelectDlg::SelectAutomatically()
{
    memberchoice::AutoInputs inputs;
    inputs.members = m_nMembers;
    inputs.randomPick = m_bRandomPick;
    inputs.demonstration = m_bDemo;
    inputs.userNeeded = m_bUserNeeded;
    const std::function<int()> random = m_Random ? m_Random : [] { return 0; };
    return memberchoice::SelectAutomatically(m_Store, GetCharCatalog(), inputs, random, m_Selection);
}

bool CMemberSelectDlg::IsAutoCloseRunning() const { return m_pTimer->isActive(); }

// Works in a fixed order: first the choice is settled in m_Choice (stored, then overridden by the
// demonstration and the random pick), then the controls are filled from it. Later changes live in
// the controls and not in m_Choice.
bool CMemberSelectDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pReverse->SetBitmap(GetBackground());
    m_pCompOnly->SetBitmap(GetBackground());
    CCharCatalog& catalog = GetCharCatalog();
    m_Choice = memberchoice::LoadStoredChoice(m_Store, catalog);
    if (m_bDemo)
        m_Choice.compOnly = m_bUserNeeded ? 0 : 1;
    if (m_bRandomPick)
        memberchoice::RandomPick(
            catalog, m_Choice, m_nMembers, m_Random ? m_Random : [] { return 0; });
    // A demonstration replaces the stored order and direction, so its list looks the same whatever
    // the user last chose.
    if (m_bDemo)
    {
        m_Choice.order = 0;
        m_Choice.reverse = 0;
    }
    // Order and direction must be in their controls before FillList, which reads them from there.
    m_pOrder->Refill(1);
    m_pOrder->SetSel(m_Choice.order);
    m_pReverse->SetCheckState(m_Choice.reverse);

    // The assistant: "(なし)", then the computer characters by name.
    catalog.SelectKind(0, 0, kKindComputer);
    m_pAssistant->clear();
    m_pAssistant->addItem(NoneText());
    // The names are added after the "none" entry, so index 0 means no assistant and a name from
    // the catalog starts at index 1. ShowAssistantFace, OnProperty and StoreResult rely on this.
    for (int i = 0; i < catalog.GetViewCount(); ++i)
    {
        std::string name;
        if (catalog.GetViewName(name, i))
            m_pAssistant->addItem(QString::fromStdString(name));
    }
    // Must wait until the assistant combo is complete: FillList selects another view in the same
    // shared catalog, which would change the names under the loop above.
    FillList();
    m_pList->SetReadOnly(m_bDemo);
    // The limit has to precede the ticks. It starts at 0 in the list, and TickByName refuses once
    // the limit is reached, so no stored name would be ticked.
    m_pList->SetLimit(m_Choice.Needed(m_nMembers));
    for (const std::string& name : m_Choice.names)
        m_pList->TickByName(name);
    // The first ticked character becomes current, else the first row; an empty list gets -1, no
    // row.
    const int first = m_pList->FindNextTicked(-1);
    m_pList->setCurrentRow(first >= 0 ? first : (m_pList->count() > 0 ? 0 : -1));

    // Moving the current row above can already have run OnListSelChange, with this box not yet
    // set, and in a demonstration that handler does nothing. The box, the profile, the count and
    // the OK button are therefore set explicitly from here on.
    m_pCompOnly->SetCheckState(m_Choice.compOnly);
    m_pCompOnly->setEnabled(m_pList->GetTickCount() <= m_nMembers);
    ShowProfile(m_pList->currentRow());
    m_pProperty->setEnabled(true);
    UpdateCount();
    m_pOk->setEnabled(m_pList->GetTickCount() == m_pList->GetLimit());

    int assistant = 0;
    if (!m_Choice.assistant.empty())
    {
        // Starts at 1 to pass over the "none" entry. A stored assistant that is no longer in the
        // catalog finds no match and leaves index 0.
        for (int i = 1; i < m_pAssistant->count(); ++i)
            if (memberchoice::SameName(m_pAssistant->itemText(i).toStdString(), m_Choice.assistant))
            {
                assistant = i;
                break;
            }
    }
    m_pAssistant->setCurrentIndex(assistant);
    m_pFace->SetUseBackground(false);
    m_pFace->SetLayout(kFacePictureWidth, kFacePictureHeight, kFaceShownWidth, kFaceShownHeight,
                       m_pFace->geometry(), true);
    ShowAssistantFace();
    m_pAssistant->setEnabled(m_Choice.compOnly == 0);
    m_pLastFocused = m_pList;
    // Started last, since the row change above can reach OnListSelChange, which stops the timer.
    if (m_bAutoClose && m_nDelay > 0)
        m_pTimer->start(m_nDelay);
    return true;
}

// Rebuilds the list from the catalog in the order and direction the controls show. The new items
// are unticked, so a caller that wants to keep ticks must save them first, as OnOrderChange does.
void CMemberSelectDlg::FillList()
{
    CCharCatalog& catalog = GetCharCatalog();
    catalog.SelectKind(m_pOrder->GetSel(), m_pReverse->GetCheck(), kKindComputer);
    m_pList->clear();
    for (int i = 0; i < catalog.GetViewCount(); ++i)
    {
        std::string name;
        if (catalog.GetViewName(name, i))
            m_pList->AddName(name);
    }
}

// Watches the controls for the first sign of a user and then cancels the automatic close; the
// event itself goes on to the base class. The list's viewport is watched too, because a Qt item
// view gets its mouse presses there.
bool CMemberSelectDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        if (!m_bDemo)
            StopTimer();
        break;
    case QEvent::FocusIn:
        if (m_bDemo)
            break;
        StopTimer();
        // Just the two choosers change m_pLastFocused. Focus on the property button leaves it
        // alone, so a click on that button still knows which character is meant.
        if (watched == m_pList)
        {
            m_pLastFocused = m_pList;
            UpdateButtons();
            UpdateCount();
        }
        else if (watched == m_pAssistant)
        {
            m_pLastFocused = m_pAssistant;
            m_pProperty->setEnabled(m_pAssistant->currentIndex() > 0);
        }
        break;
    default:
        break;
    }
    return CPalDialog::eventFilter(watched, event);
}

void CMemberSelectDlg::StopTimer() { m_pTimer->stop(); }

// OK needs exactly the required number of ticks: with three members that is 3, or 3 + 1 = 4 when
// nobody plays for the user. With 4 ticked the box is locked, since clearing it would lower the
// limit to 3, below the ticks.
void CMemberSelectDlg::UpdateButtons()
{
    const int ticks = m_pList->GetTickCount();
    m_pOk->setEnabled(m_nMembers + (m_pCompOnly->GetCheck() ? 1 : 0) == ticks);
    m_pCompOnly->setEnabled(ticks <= m_nMembers);
}

// Shows how many are still to be ticked: a limit of 4 with 3 ticks gives 1. Call it after any
// change of limit or ticks.
void CMemberSelectDlg::UpdateCount()
{
    m_pCount->setText(QString::number(m_pList->GetLimit() - m_pList->GetTickCount()));
}

// Opens the character's record afresh for each call. The text stays empty when there is no name,
// path or readable record, which also clears the previous character's profile.
void CMemberSelectDlg::ShowProfile(int index)
{
    QString text;
    std::string path;
    const std::string name = m_pList->GetName(index);
    CPdatDoc doc;
    if (!name.empty() && GetCharCatalog().GetFilePath(path, name) && doc.OpenChara(path, 0, 0))
        text = QString::fromStdString(doc.GetProfile());
    m_pProfile->setText(text);
}

void CMemberSelectDlg::ShowAssistantFace()
{
    std::string path;
    if (m_pAssistant->currentIndex() > 0 &&
        GetCharCatalog().GetFacePathByName(path, m_pAssistant->currentText().toStdString()))
        m_pFace->SetText(QString::fromStdString(path), true);
    else
        m_pFace->SetText(QString(), true);
}

void CMemberSelectDlg::OnListSelChange()
{
    if (m_bDemo)
        return;
    StopTimer();
    ShowProfile(m_pList->currentRow());
    UpdateButtons();
    UpdateCount();
    m_pProperty->setEnabled(m_pList->currentRow() >= 0);
}

void CMemberSelectDlg::OnListDblClk()
{
    if (m_bDemo)
        return;
    StopTimer();
    OpenProperties(m_pList->GetName(m_pList->currentRow()), m_pList);
}

// Clicking the button may move the focus to it, so the character comes from the chooser that had
// the focus last and not from the present focus.
void CMemberSelectDlg::OnProperty()
{
    if (m_bDemo)
        return;
    StopTimer();
    if (m_pLastFocused == m_pAssistant)
    {
        if (m_pAssistant->currentIndex() > 0)
            OpenProperties(m_pAssistant->currentText().toStdString(), m_pAssistant);
        return;
    }
    OpenProperties(m_pList->GetName(m_pList->currentRow()), m_pList);
}

void CMemberSelectDlg::OpenProperties(const std::string& name, QWidget* chooser)
{
    if (name.empty())
        return;
    if (m_ShowProperties)
        m_ShowProperties(name, m_nGameType, this);
    // Giving the focus back to the chooser keeps the next click on the property button on the same
    // one.
    chooser->setFocus();
}

void CMemberSelectDlg::OnOrderChange()
{
    if (m_bDemo)
        return;
    StopTimer();
    // The current name and the flags are read before FillList, which clears the rows holding them.
    // Row numbers mean nothing after the new sort, so both are restored by name.
    const std::string current = m_pList->GetName(m_pList->currentRow());
    // The ticks stay with their characters.
    std::vector<std::pair<std::string, int>> items;
    for (int i = 0; i < m_pList->count(); ++i)
        items.emplace_back(m_pList->GetName(i), m_pList->GetFlags(i));
    FillList();
    for (const auto& [name, flags] : items)
        m_pList->SetFlags(m_pList->FindName(name), flags);
    m_pList->setCurrentRow(m_pList->FindName(current));
}

// Turns the present rows round without asking the catalog, swapping from both ends: with 5 rows, 0
// and 4 change places, then 1 and 3, and row 2 stays.
void CMemberSelectDlg::OnReverse()
{
    if (m_bDemo)
        return;
    StopTimer();
    const std::string current = m_pList->GetName(m_pList->currentRow());
    const int n = m_pList->count();
    for (int i = 0; i < n / 2; ++i)
    {
        QListWidgetItem* a = m_pList->item(i);
        QListWidgetItem* b = m_pList->item(n - 1 - i);
        const QString text = a->text();
        // The flag word with the tick lies under Qt::UserRole and must travel with the name, else
        // the ticks would stay on their rows and mark other characters.
        const QVariant flags = a->data(Qt::UserRole);
        a->setText(b->text());
        a->setData(Qt::UserRole, b->data(Qt::UserRole));
        b->setText(text);
        b->setData(Qt::UserRole, flags);
    }
    // The swap moves texts and not items, so the current row now shows another character and is
    // looked up again by name.
    m_pList->setCurrentRow(m_pList->FindName(current));
}

void CMemberSelectDlg::OnAssistantChange()
{
    if (m_bDemo)
        return;
    StopTimer();
    ShowAssistantFace();
    m_pProperty->setEnabled(m_pAssistant->currentIndex() > 0);
}

// Removes the ticks and the assistant but leaves "nobody plays" as it is, so the limit is worked
// out again from that box.
void CMemberSelectDlg::OnClear()
{
    if (m_bDemo)
        return;
    StopTimer();
    m_pList->ClearTicks();
    m_pList->SetLimit(m_nMembers + (m_pCompOnly->GetCheck() ? 1 : 0));
    m_pCompOnly->setEnabled(true);
    m_pAssistant->setCurrentIndex(0);
    ShowAssistantFace();
    m_pOk->setEnabled(false);
    UpdateCount();
}

// The limit is changed first because UpdateCount reads it. The assistant can be chosen only while
// the user plays.
void CMemberSelectDlg::OnCompOnly()
{
    if (m_bDemo)
        return;
    StopTimer();
    const bool on = m_pCompOnly->GetCheck() != 0;
    m_pList->SetLimit(m_nMembers + (on ? 1 : 0));
    UpdateButtons();
    UpdateCount();
    m_pAssistant->setEnabled(!on);
}

// Reads the result from the controls. Names are collected in the order shown, so rows 0, 2 and 5
// give three names in that sequence; an assistant index of 0 leaves the name empty, which
// OnInitDialog reads back as none.
void CMemberSelectDlg::StoreResult()
{
    memberchoice::StoredChoice choice;
    for (int i = m_pList->FindNextTicked(-1); i >= 0; i = m_pList->FindNextTicked(i))
        choice.names.push_back(m_pList->GetName(i));
    choice.compOnly = m_pCompOnly->GetCheck();
    choice.order = m_pOrder->GetSel();
    choice.reverse = m_pReverse->GetCheck();
    if (m_pAssistant->currentIndex() > 0)
        choice.assistant = m_pAssistant->currentText().toStdString();
    memberchoice::FillSelection(choice, m_nMembers, m_Selection);
    memberchoice::SaveChoice(m_Store, choice);
}

void CMemberSelectDlg::OnOK()
{
    // The slot can be called without the button, so the button's state is checked here as well.
    if (m_bDemo || !m_pOk->isEnabled())
        return;
    StopTimer();
    StoreResult();
    CPalDialog::OnOK();
}

void CMemberSelectDlg::OnCancel()
{
    if (m_bDemo)
        return;
    StopTimer();
    CPalDialog::OnCancel();
}

// Goes to the base class directly, because this class's own OnOK does nothing in a demonstration.
// The timer is stopped first since a QTimer repeats and would fire again.
void CMemberSelectDlg::OnTimer()
{
    StopTimer();
    StoreResult();
    CPalDialog::OnOK();
}
