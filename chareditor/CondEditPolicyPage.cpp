/*
 * Builds the policy page and moves PolicyFields between m_Fields and two combo boxes, five
 * sliders, an ordered list and a check. OnInitDialog sets the slider ranges and loads the controls
 * through UpdateData(false). While the page is open, Move reorders the list widget alone;
 * m_Fields.watched learns the new order only when UpdateData(true) rebuilds it from the names
 * shown. No control here holds typed text, so UpdateData returns true in both directions.
 */
#include "chareditor/CondEditPolicyPage.h"

#include "chareditor/DataExchange.h"
#include "chareditor/PageLayout.h"
#include "widgets/BmpButton.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// The position in each of these two tables is the stored value, as UpdateData exchanges plain
// combo indexes: target 2 is "ﾄｯﾌﾟ", favoured yaku 4 is "タンヤオ". Entries can't be reordered without
// changing what existing records mean.
const char* const kTargets[] = {"なし", "浮き", "ﾄｯﾌﾟ"};
const char* const kYaku[] = {"なし",   "役満貫", "チャンタ", "一色",     "タンヤオ", "平和",
                             "対々和", "七対子", "一盃口",   "一気通貫", "三色同順"};

struct SliderRow
{
    const char* caption;
    const char* low;
    const char* high;
};
// In the order of PolicyFields::sliders: calling, early, middle, late, caution.
const SliderRow kSliderRows[5] = {
    {"副露(&F):", "嫌", "好"},   {"序盤(&1):", "役", "聴牌"}, {"中盤(&2):", "役", "聴牌"},
    {"終盤(&3):", "役", "聴牌"}, {"警戒度(&W):", "低", "高"},
};
} // namespace

CCondEditPolicyPage::CCondEditPolicyPage(QWidget* parent)
    : CCondEditPage(kTemplateId, QStringLiteral("方針"), parent)
{
    m_pTarget = Named(new QComboBox(this), kTargetId);
    for (const char* text : kTargets)
        m_pTarget->addItem(QString::fromUtf8(text));
    m_pYaku = Named(new QComboBox(this), kYakuId);
    for (const char* text : kYaku)
        m_pYaku->addItem(QString::fromUtf8(text));
    // The table has 11 entries and Qt shows 10 by default, so this spares the drop-down a scroll
    // bar.
    m_pYaku->setMaxVisibleItems(11);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->addWidget(pagelayout::BuddyLabel(QStringLiteral("ねらい(&O):"), m_pTarget, this), 0, 0);
    grid->addWidget(m_pTarget, 0, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(pagelayout::BuddyLabel(QStringLiteral("重視する役(&I):"), m_pYaku, this), 1, 0);
    grid->addWidget(m_pYaku, 1, 1, 1, 2, Qt::AlignLeft);
    // Row 2 holds no widget and serves as a gap, which is why the sliders below start at row 3 and
    // end at row 7.
    grid->setRowMinimumHeight(2, 8);
    for (int i = 0; i < 5; ++i)
    {
        m_pSliders[i] = Named(new CPalSliderCtrl(this), kFirstSliderId + i);
        pagelayout::AddSliderRow(grid, 3 + i, 0, QString::fromUtf8(kSliderRows[i].caption),
                                 QString::fromUtf8(kSliderRows[i].low), m_pSliders[i],
                                 QString::fromUtf8(kSliderRows[i].high));
    }

    m_pWatched = Named(new QListWidget(this), kWatchedId);
    // A provisional height from the font; UpdateData(false) replaces it once there are rows to
    // measure. The width of 96 stays.
    m_pWatched->setFixedSize(96, 5 * QFontMetrics(font()).height() + 14);
    m_pUp = Named(new QPushButton(QStringLiteral("↑"), this), kUpId);
    m_pDown = Named(new QPushButton(QStringLiteral("↓"), this), kDownId);
    for (QPushButton* button : {m_pUp, m_pDown})
    {
        button->setFixedWidth(32);
        // In a dialog Qt makes push buttons auto-default, so Enter could press an arrow instead of
        // the dialog's own default button.
        button->setAutoDefault(false);
    }
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(m_pUp);
    arrows->addWidget(m_pDown);
    arrows->addStretch();
    auto* watched = new QHBoxLayout;
    watched->addWidget(m_pWatched);
    watched->addLayout(arrows);
    watched->addStretch();
    m_pWaryOnly = Named(new CBmpButton(QStringLiteral("該当する人だけを警戒(&S)"), this), kWaryOnlyId);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addLayout(grid);
    page->addSpacing(6);
    page->addWidget(pagelayout::BuddyLabel(QStringLiteral("条件と順序(&C):"), m_pWatched, this));
    page->addLayout(watched);
    page->addWidget(m_pWaryOnly);
    page->addStretch();

    connect(m_pUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { Move(1); });
}

bool CCondEditPolicyPage::UpdateData(bool save)
{
    if (save)
    {
        // The combos have no ddx call, so each direction is written out here.
        m_Fields.target = m_pTarget->currentIndex();
        m_Fields.favouredYaku = m_pYaku->currentIndex();
    }
    else
    {
        m_pTarget->setCurrentIndex(m_Fields.target);
        m_pYaku->setCurrentIndex(m_Fields.favouredYaku);
    }
    ddx::Check(save, m_pWaryOnly, m_Fields.waryOnlyMatching);
    for (int i = 0; i < 5; ++i)
        ddx::Slider(save, m_pSliders[i], m_Fields.sliders[i]);
    if (save)
    {
        // Each item's position is where the list now shows its name.
        m_Fields.watched.clear();
        // Goes through the rows from top to bottom and finds each item by its text: if the first
        // row shows the name of item 2 and the second that of item 0, watched begins {2, 0}. This
        // relies on the names being distinct and on both sides using the same UTF-8 conversion.
        for (int row = 0; row < m_pWatched->count(); ++row)
        {
            for (int item = 0; item < condedit::PolicyFields::kWatchedCount; ++item)
            {
                if (m_pWatched->item(row)->text() == QString::fromUtf8(condedit::WatchedName(item)))
                    m_Fields.watched.push_back(item);
            }
        }
    }
    else
    {
        // Without the clear, a second load would append the items again.
        m_pWatched->clear();
        for (int item : m_Fields.watched)
            m_pWatched->addItem(QString::fromUtf8(condedit::WatchedName(item)));
        // All five items show at once: the rows of the program's font can be taller than its line height.
        if (m_pWatched->count() > 0)
            m_pWatched->setFixedHeight(5 * m_pWatched->sizeHintForRow(0) + 2 * m_pWatched->frameWidth() + 2);
    }
    return true;
}

bool CCondEditPolicyPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    m_pWaryOnly->SetBitmap(GetBackground());
    // The sliders get their range before UpdateData(false) sets their positions.
    for (CPalSliderCtrl* slider : m_pSliders)
        ddx::SetUpSlider(slider, GetBackground(), -10, 10);
    UpdateData(false);
    if (m_bReadOnly)
    {
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_pWatched, m_pWaryOnly, m_pTarget, m_pYaku, m_pUp, m_pDown})
            control->setEnabled(false);
        for (CPalSliderCtrl* slider : m_pSliders)
            slider->setEnabled(false);
    }
    return true;
}

// Moves the selected row by one place, -1 for up and 1 for down, and does nothing at either end of
// the list.
void CCondEditPolicyPage::Move(int direction)
{
    const int row = m_pWatched->currentRow();
    const int to = row + direction;
    // The test on row is needed by itself: with nothing selected row is -1, and moving down gives
    // to = 0, which passes the other two tests.
    if (row < 0 || to < 0 || to >= m_pWatched->count())
        return;
    // takeItem hands the item over to the caller and insertItem gives it back to the list, so
    // nothing may return between the two.
    QListWidgetItem* item = m_pWatched->takeItem(row);
    m_pWatched->insertItem(to, item);
    // The selection follows the item, so repeated clicks carry the same one further.
    m_pWatched->setCurrentRow(to);
}
