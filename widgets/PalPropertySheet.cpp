/*
 * Runs a set of borrowed pages as a tabbed dialog or a wizard. Pages are added first; the first
 * showing then makes the buttons, sizes the window from the pages, initialises them and places the
 * active one in m_rcPage. Button clicks arrive in OnCommand and tab changes in OnTabSelChange; tab
 * changes and wizard steps ask the old page's OnKillActive and then switch through SetActivePage.
 * m_nActive decides which page is current, and the tab control follows it. Wizard mode must be
 * chosen before initialisation, because buttons and layout are made only once.
 */
#include "widgets/PalPropertySheet.h"

#include "widgets/ControlId.h"
#include "widgets/PalDialog.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/RescaleToFont.h"
#include "widgets/SkinTabCtrl.h"
#include "widgets/WidgetHost.h"
#include "picture/DibPicture.h"
#include "picture/SysColor.h"

#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace
{
constexpr int kMargin = 7;
constexpr int kButtonGap = 6;

} // namespace

// The first page index is stored unchecked, as no pages exist yet; OnInitDialog clamps it.
CPalPropertySheet::CPalPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_pTab(new CSkinTabCtrl(this)), m_nActive(firstPage)
{
    setWindowTitle(caption);
    SetControlId(m_pTab, kTabControlId);
    m_pTab->hide();
    connect(m_pTab, &QTabBar::currentChanged, this, &CPalPropertySheet::OnTabSelChange);
    auto step = [this](int d)
    {
        // Adding the page count before the modulo keeps the index from going negative: with 3
        // pages, stepping back from 0 gives (0 - 1 + 3) % 3 = 2.
        if (!m_bWizard && !m_Pages.isEmpty())
            m_pTab->setCurrentIndex((m_pTab->currentIndex() + d + GetPageCount()) % GetPageCount());
    };
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [step] { step(1); });
    // Qt reports Tab with Shift held as Key_Backtab, so the backward shortcut has to name that
    // key.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [step] { step(-1); });
}

CPalPropertySheet::~CPalPropertySheet()
{
    // The pages belong to whoever made them: give them back without a window.
    const QList<CPalPropertyPage*> pages = m_Pages;
    m_Pages.clear();
    for (CPalPropertyPage* page : pages)
    {
        page->OnDestroy();
        page->m_pSheet = nullptr;
        page->hide();
        // A QWidget deletes its remaining children when it is destroyed, so a page left parented
        // here would be deleted under its owner.
        page->setParent(nullptr);
    }
}

void CPalPropertySheet::AddPage(CPalPropertyPage* page)
{
    // The list and the tab bar grow together, so one index means the same page in both; ForgetPage
    // removes from both for the same reason.
    m_Pages.append(page);
    page->m_pSheet = this;
    page->setParent(this);
    page->hide();
    const QSignalBlocker block(m_pTab);
    m_pTab->addTab(page->GetCaption());
}

void CPalPropertySheet::ForgetPage(CPalPropertyPage* page)
{
    const int index = static_cast<int>(m_Pages.indexOf(page));
    if (index < 0)
        return;
    m_Pages.removeAt(index);
    const QSignalBlocker block(m_pTab);
    m_pTab->removeTab(index);
    // Keeps the index in range: with the last of 3 pages active and removed, 2 becomes 1. With no
    // pages left it is 0, and GetActivePage answers null.
    if (m_nActive >= GetPageCount())
        m_nActive = std::max(0, GetPageCount() - 1);
}

CPalPropertyPage* CPalPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_Pages[index] : nullptr;
}

const CDibPalette* CPalPropertySheet::SetPalette(const CDibPalette* palette)
{
    const CDibPalette* previous = m_pPalette;
    m_pPalette = palette;
    return previous;
}

// Answers null before CreateButtons has run and for buttons the current mode does not have;
// UpdateApply relies on this in a wizard.
QPushButton* CPalPropertySheet::GetButton(int id) const
{
    for (QPushButton* button : m_Buttons)
    {
        if (GetControlId(button) == id)
            return button;
    }
    return nullptr;
}

void CPalPropertySheet::EnsureInitialised()
{
    if (m_bInitialised)
        return;
    // Set before the work, so calls coming back from the pages do not start it again.
    // BuildPropPageArray goes first because OnInitDialog needs m_PageFont.
    m_bInitialised = true;
    BuildPropPageArray();
    OnInitDialog();
}

void CPalPropertySheet::setVisible(bool visible)
{
    // Both show() and exec() pass through here, so the sheet has its final size and controls
    // before it appears.
    if (visible)
        EnsureInitialised();
    QDialog::setVisible(visible);
}

void CPalPropertySheet::BuildPropPageArray()
{
    if (CPalPropertyPage* first = GetPage(0))
    {
        const QFont& t = first->GetTemplateFont();
        // Only family and size are taken over. A font sized in pixels reports a point size of -1
        // and gets 9 instead.
        m_PageFont = QFont(t.family(), t.pointSize() > 0 ? t.pointSize() : 9);
    }
    else
        m_PageFont = font();
}

QSize CPalPropertySheet::PageSize() const
{
    QSize size(0, 0);
    // Width and height are maximised separately: pages of 200 × 100 and 150 × 120 give 200 × 120.
    for (CPalPropertyPage* page : m_Pages)
        size = size.expandedTo(page->layout() ? page->sizeHint() : page->size());
    return size;
}

void CPalPropertySheet::CreateButtons()
{
    auto add = [this](int id, const QString& text)
    {
        auto* button = new QPushButton(text, this);
        SetControlId(button, id);
        // Push buttons in a QDialog are auto-default unless told otherwise; turning that off keeps
        // Enter on the button marked default instead of the focused one.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        m_Buttons.append(button);
        return button;
    };
    if (m_bWizard)
    {
        add(ID_WIZBACK, QStringLiteral("< 戻る(&B)"));
        add(ID_WIZNEXT, QStringLiteral("次へ(&N) >"))->setDefault(true);
        add(ID_WIZFINISH, QStringLiteral("完了"))->hide();
        add(IDCANCEL, QStringLiteral("キャンセル"));
        add(ID_HELP, QStringLiteral("ヘルプ"));
    }
    else
    {
        add(IDOK, QStringLiteral("OK"))->setDefault(true);
        add(IDCANCEL, QStringLiteral("キャンセル"));
        add(ID_APPLY_NOW, QStringLiteral("適用(&A)"))->setEnabled(false);
        add(ID_HELP, QStringLiteral("ヘルプ"));
    }
}

void CPalPropertySheet::LayOut()
{
    const QFontMetrics fm(font());
    const QSize page = PageSize();
    const int buttonH = std::max(23, fm.height() + 8);
    int buttonW = 75;
    // The ampersand only marks the access key and is not drawn, so it is left out of the
    // measurement. text() answers a copy, so the button keeps its own.
    for (QPushButton* button : m_Buttons)
        buttonW = std::max(buttonW, fm.horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 16);

    int right = 0;
    int buttonsTop = 0;
    if (m_bWizard)
    {
        // Next and Finish overlap, so the five buttons need four places: at 75 pixels each, 4 *
        // (75 + 6) + 7 = 331 is the least width.
        const int shown = static_cast<int>(m_Buttons.size()) - 1;
        const int width = std::max(page.width(), shown * (buttonW + kButtonGap) + kMargin);
        right = width - kMargin;
        buttonsTop = page.height() + kMargin + 2;
        resize(width, buttonsTop + buttonH + kMargin);
    }
    else
    {
        m_pTab->setGeometry(kMargin, kMargin, page.width() + 8, m_pTab->RowHeight() + page.height() + 8);
        m_pTab->show();
        // QRect::right() is x + width - 1, hence the added 1: a page 300 wide gives a tab control
        // 308 wide at x 7, whose edge is 315. The same goes for bottom() below.
        right = m_pTab->geometry().right() + 1;
        buttonsTop = m_pTab->geometry().bottom() + 1 + kMargin;
        resize(right + kMargin, buttonsTop + buttonH + kMargin);
    }
    int x = right;
    // Places are given from the right edge leftwards, so the creation order in CreateButtons is
    // the order on screen.
    for (auto it = m_Buttons.rbegin(); it != m_Buttons.rend(); ++it)
    {
        QPushButton* button = *it;
        // Next and Finish share their place.
        if (GetControlId(button) == ID_WIZNEXT)
        {
            // Finish was placed just before in this reverse walk and x has moved a gap beyond it;
            // adding the gap back lands on the same place, and x stays unchanged so the pair
            // counts once.
            button->setGeometry(x + kButtonGap, buttonsTop, buttonW, buttonH);
            continue;
        }
        x -= buttonW;
        button->setGeometry(x, buttonsTop, buttonW, buttonH);
        x -= kButtonGap;
    }
    if (m_bWizard)
    {
        QPushButton* next = GetButton(ID_WIZNEXT);
        QPushButton* finish = GetButton(ID_WIZFINISH);
        next->setGeometry(finish->geometry());
        // Back sits directly left of Next.
        QPushButton* back = GetButton(ID_WIZBACK);
        back->setGeometry(next->x() - buttonW, buttonsTop, buttonW, buttonH);
    }
}

bool CPalPropertySheet::OnInitDialog()
{
    // LayOut measures and places the buttons, so they must exist first.
    CreateButtons();
    LayOut();
    // std::clamp needs an upper bound not below the lower one; the inner max ensures that with no
    // pages, where the count minus 1 is -1.
    m_pTab->setCurrentIndex(std::clamp(m_nActive, 0, std::max(0, GetPageCount() - 1)));

    // Without picture 190 the sheet carries on on its plain face.
    LoadBackground(190, m_pBackground, m_backgroundImage);

    // The sheet and every page in the first page's font.
    RescaleToFont(this, m_PageFont);
    for (CPalPropertyPage* page : m_Pages)
    {
        // Initialising comes before rescaling, so whatever the page builds in OnInitDialog exists
        // by then. Pages never shown are initialised too and so get OnOK or OnCancel later.
        page->EnsureInitialised();
        RescaleToFont(page, m_PageFont);
    }

    // Taken after the rescale, so the rectangle matches the geometry the controls ended up with.
    ComputePageRect();
    if (GetPageCount() > 0)
    {
        m_nActive = std::clamp(m_nActive, 0, GetPageCount() - 1);
        CPalPropertyPage* page = GetActivePage();
        page->setGeometry(m_rcPage);
        page->show();
        page->OnSetActive();
    }
    // SetWizardButtons only stores its flags while there are no buttons; flags set earlier take
    // effect here.
    if (m_bWizard)
        SetWizardButtons(m_nWizardButtons);
    return true;
}

void CPalPropertySheet::ComputePageRect()
{
    if (m_bWizard)
    {
        m_pTab->hide();
        const QPushButton* back = GetButton(ID_WIZBACK);
        m_rcPage = QRect(0, 0, width(), back->y() - 2);
    }
    else
        m_rcPage = m_pTab->AdjustRect(m_pTab->geometry());
}

void CPalPropertySheet::OnResizePage()
{
    if (CPalPropertyPage* page = GetActivePage())
    {
        page->setGeometry(m_rcPage);
        page->update();
    }
}

// With the sheet as context object, Qt drops the pending call if the sheet is destroyed first.
void CPalPropertySheet::PostResizePage() { QTimer::singleShot(0, this, &CPalPropertySheet::OnResizePage); }

// Does not ask the old page's OnKillActive; that is up to the caller. An index outside the list
// answers false and leaves the current page in place.
bool CPalPropertySheet::SetActivePage(int index)
{
    CPalPropertyPage* next = GetPage(index);
    if (!next)
        return false;
    CPalPropertyPage* old = GetActivePage();
    m_nActive = index;
    if (old && old != next)
        old->hide();
    // Before initialisation only the index is recorded, and OnInitDialog shows that page later.
    if (m_bInitialised)
    {
        next->EnsureInitialised();
        next->setGeometry(m_rcPage);
        next->show();
        next->raise();
        next->OnSetActive();
    }
    if (m_pTab->currentIndex() != index)
    {
        const QSignalBlocker block(m_pTab);
        m_pTab->setCurrentIndex(index);
    }
    return true;
}

void CPalPropertySheet::OnTabSelChange(int index)
{
    if (index == m_nActive || !m_bInitialised)
        return;
    CPalPropertyPage* old = GetActivePage();
    if (old && !old->OnKillActive())
    {
        // The tab bar has already moved when its signal arrives, so a refusal must set it back to
        // the page still shown.
        const QSignalBlocker block(m_pTab);
        m_pTab->setCurrentIndex(m_nActive);
        return;
    }
    SetActivePage(index);
    PostResizePage();
}

void CPalPropertySheet::SetWizardButtons(unsigned flags)
{
    m_nWizardButtons = flags;
    if (!m_bWizard || m_Buttons.isEmpty())
        return;
    // Either finish flag puts Finish in the place of Next, but only PSWIZB_FINISH enables it.
    // PSWIZB_BACK | PSWIZB_FINISH, which is 5, enables Back and Finish and hides Next.
    const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    GetButton(ID_WIZBACK)->setEnabled((flags & PSWIZB_BACK) != 0);
    QPushButton* next = GetButton(ID_WIZNEXT);
    QPushButton* done = GetButton(ID_WIZFINISH);
    next->setVisible(!finish);
    next->setEnabled((flags & PSWIZB_NEXT) != 0);
    done->setVisible(finish);
    done->setEnabled((flags & PSWIZB_FINISH) != 0);
    (finish ? done : next)->setDefault(true);
}

void CPalPropertySheet::ShowCloseButtonOnly()
{
    m_bCloseOnly = true;
    // The buttons must exist before they can be changed, so this initialises the sheet at once;
    // add the pages beforehand.
    EnsureInitialised();
    if (QPushButton* ok = GetButton(IDOK))
    {
        ok->setDefault(false);
        ok->setEnabled(false);
        ok->hide();
    }
    if (QPushButton* cancel = GetButton(IDCANCEL))
    {
        // Only the text changes: the id stays IDCANCEL, so closing still calls OnCancel on the
        // pages.
        cancel->setText(QStringLiteral("閉じる"));
        cancel->setDefault(true);
    }
}

void CPalPropertySheet::PageModified(CPalPropertyPage* page, bool changed)
{
    page->m_bModified = changed;
    if (changed)
        OnPageChanged(page);
    else
        UpdateApply();
}

void CPalPropertySheet::OnPageChanged(CPalPropertyPage*) { UpdateApply(); }

void CPalPropertySheet::UpdateApply()
{
    QPushButton* apply = GetButton(ID_APPLY_NOW);
    if (!apply)
        return;
    // All pages are looked at, so one page becoming unchanged leaves Apply enabled while another
    // is still modified.
    const bool any = std::any_of(m_Pages.begin(), m_Pages.end(), [](auto* p) { return p->IsModified(); });
    apply->setEnabled(any);
}

bool CPalPropertySheet::Apply()
{
    CPalPropertyPage* active = GetActivePage();
    if (active && !active->OnKillActive())
        return false;
    // Stops at the first refusal. With three changed pages and the second refusing, the first is
    // already marked unchanged, and the next attempt starts again at the second.
    for (CPalPropertyPage* page : m_Pages)
    {
        if (!page->IsModified())
            continue;
        if (!page->OnApply())
            return false;
        page->m_bModified = false;
    }
    UpdateApply();
    return true;
}

bool CPalPropertySheet::Step(int direction)
{
    CPalPropertyPage* page = GetActivePage();
    if (!page || !page->OnKillActive())
        return false;
    const int answer = direction < 0 ? page->OnWizardBack() : page->OnWizardNext();
    if (answer == -1)
        return false;
    int target = m_nActive + direction;
    if (answer != 0)
    {
        // An id that matches no page leaves -1, which SetActivePage rejects, so the wizard stays
        // put. Stepping beyond either end is rejected the same way.
        target = -1;
        for (int i = 0; i < GetPageCount(); ++i)
        {
            if (m_Pages[i]->GetTemplateId() == static_cast<unsigned>(answer))
                target = i;
        }
    }
    return SetActivePage(target);
}

bool CPalPropertySheet::OnCommand(int id)
{
    switch (id)
    {
    case IDOK:
        // True means the command was handled, even though a refusal keeps the sheet open.
        if (!Apply())
            return true;
        for (CPalPropertyPage* page : m_Pages)
        {
            if (page->IsInitialised())
                page->OnOK();
        }
        done(IDOK);
        return true;
    case IDCANCEL:
        for (CPalPropertyPage* page : m_Pages)
        {
            if (page->IsInitialised())
                page->OnCancel();
        }
        done(IDCANCEL);
        return true;
    case ID_APPLY_NOW:
        Apply();
        PostResizePage();
        return true;
    case ID_WIZBACK:
        Step(-1);
        PostResizePage();
        return true;
    case ID_WIZNEXT:
        Step(1);
        PostResizePage();
        return true;
    case ID_WIZFINISH:
        // Only the active page is asked here; finishing runs neither Apply nor OnOK.
        if (CPalPropertyPage* page = GetActivePage(); page && !page->OnWizardFinish())
            return true;
        done(ID_WIZFINISH);
        return true;
    case ID_HELP:
        if (CPalPropertyPage* page = GetActivePage())
            GetWidgetHost().WinHelp(kHelpDialogBase + page->GetTemplateId(), kHelpContext);
        return true;
    default:
        return false;
    }
}

void CPalPropertySheet::paintEvent(QPaintEvent*)
{
    // The picture once at the top left, over the plain face.
    QPainter painter(this);
    painter.fillRect(rect(), SysQColor(kColorBtnFace));
    if (!m_backgroundImage.isNull())
        painter.drawImage(QPoint(0, 0), m_backgroundImage);
}

void CPalPropertySheet::PaintUnderlay(CDibSurface& dst, const QRect& area) const
{
    FillButtonFace(dst);
    // The source position is the area's own, so a control's underlay lines up with the picture
    // that paintEvent draws from the sheet's top left corner.
    if (m_pBackground && m_pBackground->IsValid())
        m_pBackground->Blt(dst, 0, 0, area.x(), area.y(), area.width(), area.height());
}
