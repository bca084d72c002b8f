/*
 * Fills the two pages of a character's record: a page of labelled figures and a page with a
 * sortable yaku list and the total number of wins. Both constructors only build empty controls;
 * the figures come from the document in OnInitDialog, so the document pointer must be set before
 * that, or the page stays blank. The main page matches texts to controls by id alone. The yaku
 * list keeps its own rows, and sorting reorders these and rebuilds the items from them.
 */
#include "chareditor/CharRecordPages.h"

#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/PageLayout.h"
#include "characters/PdatDoc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// Describes one line of a group. A null label or unit leaves its grid cell empty, and a rateId of
// 0 means that the line has no rate.
struct ValueRow
{
    const char* label;
    int id;
    const char* unit;
    int rateId = 0; // a rate in "％" beside the value
};

// A group of "label value unit" rows; the values right-aligned.
CTransGroupBox* ValueGroup(QWidget* page, const QString& caption, int groupId, std::initializer_list<ValueRow> rows)
{
    auto* group = Named(new CTransGroupBox(caption, page), groupId);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    int row = 0;
    for (const ValueRow& r : rows)
    {
        if (r.label)
            grid->addWidget(new CTransStatic(QString::fromUtf8(r.label), group), row, 0);
        auto* value = Named(new CTransStatic(QString(), group), r.id);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(64);
        grid->addWidget(value, row, 1);
        if (r.unit)
            grid->addWidget(new CTransStatic(QString::fromUtf8(r.unit), group), row, 2);
        if (r.rateId != 0)
        {
            auto* rate = Named(new CTransStatic(QString(), group), r.rateId);
            rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            rate->setMinimumWidth(56);
            grid->addWidget(rate, row, 3);
            grid->addWidget(new CTransStatic(QStringLiteral("％"), group), row, 4);
        }
        ++row;
    }
    // Column 5 holds no widget and takes up the spare width, so the values stay close to their
    // labels and units.
    grid->setColumnStretch(5, 1);
    return group;
}
} // namespace

CCharRecordMainPropPage::CCharRecordMainPropPage(QWidget* parent)
    : CPalPropertyPage(kTemplateId, QStringLiteral("情報"), parent)
{
    // The ids here must be those that recordtext::MainPageTexts returns, since they are the only
    // link between a text and its place. The row "1位:" shows its count in 1035 and its rate in
    // 1436.
    auto* total = ValueGroup(this, QStringLiteral("総合"), 1612,
                             {{"参加回数", 1033, "回"},
                              {"総合得点", 1027, "点"},
                              {"評価点", 1681, nullptr},
                              {"平均得点", 1034, "点"},
                              {"標準偏差", 1029, nullptr},
                              {"1位:", 1035, "回", 1436},
                              {"2位:", 1036, "回", 1437},
                              {"3位:", 1037, "回", 1438},
                              {"4位:", 1038, "回", 1439},
                              {"流局聴牌率", 1031, "％"},
                              {"副露率", 1032, "％"}});
    auto* wins = ValueGroup(this, QStringLiteral("和了"), 1614,
                            {{"和了率", 1042, "％"}, {"親", 1043, "点"}, {"子", 1044, "点"}});
    auto* dealIns = ValueGroup(this, QStringLiteral("放銃"), 1613,
                               {{"放銃率", 1045, "％"},
                                {"相手:ﾘｰﾁ", 1046, "回"},
                                {"相手:副露あり", 1047, "回"},
                                {"相手:その他", 1048, "回"},
                                {"自分:ﾘｰﾁ", 1049, "回"},
                                {"自分:ﾀﾞﾏ聴", 1050, "回"},
                                {"自分:ﾉｰ聴", 1051, "回"}});
    auto* left = new QVBoxLayout;
    left->addWidget(total);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(wins);
    right->addWidget(dealIns);
    right->addStretch();
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addLayout(left);
    page->addLayout(right);
}

bool CCharRecordMainPropPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    if (!m_pDoc)
        return true;
    for (const auto& [id, text] : recordtext::MainPageTexts(*m_pDoc))
    {
        // An id without a control on this page is skipped, so an extra text does no harm.
        if (auto* value = FindControl<CTransStatic>(this, id))
            value->setText(QString::fromStdString(text));
    }
    return true;
}

CCharRecordYakuList::CCharRecordYakuList(QWidget* parent) : QTreeWidget(parent)
{
    SetControlId(this, kControlId);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHeaderLabels({QStringLiteral("役の名前"), QStringLiteral("回数"), QStringLiteral("％"), QStringLiteral("飜")});
    header()->setSectionsClickable(true);
    // The rows are ordered by m_Sort and not by the widget's own sorting, so Qt's sort arrow stays
    // off.
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    for (int column = 1; column < 4; ++column)
        headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport width independent of the number of rows, so
    // the columns need fitting only on a resize.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(header(), &QHeaderView::sectionClicked, this, &CCharRecordYakuList::OnColumnClick);
}

// The rows appear in the order given; m_Sort is applied only when a header is clicked.
void CCharRecordYakuList::SetRows(std::vector<recordtext::YakuRow> rows)
{
    m_Rows = std::move(rows);
    Fill();
}

// Click must come before Sort, as it tells m_Sort which column counts. Sort then reorders m_Rows
// itself, so GetRows returns the order on screen.
void CCharRecordYakuList::OnColumnClick(int column)
{
    m_Sort.Click(column);
    m_Sort.Sort(m_Rows);
    Fill();
}

// Rebuilds the list from m_Rows. clear() deletes the old items, so a selection does not survive a
// sort and pointers to items must not be kept.
void CCharRecordYakuList::Fill()
{
    clear();
    const QColor grey(128, 128, 128);
    for (const recordtext::YakuRow& row : m_Rows)
    {
        // Passing the tree as parent appends the item and gives the tree its ownership.
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdString(row.name));
        item->setText(1, QString::number(row.wins));
        item->setText(2, QString::fromStdString(row.share));
        item->setText(3, QString::fromStdString(recordtext::HanText(row.hanOrLimit)));
        for (int column = 1; column < 4; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // A yaku never won is grey.
        if (row.wins == 0)
        {
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, grey);
        }
    }
}

void CCharRecordYakuList::FitColumns()
{
    // The client width shared 5 : 3 : 3 : 5.
    const int client = viewport()->width();
    // The weights add up to the divisor 16, so they must change together. A width of 320 gives
    // 100, 60, 60 and 100; 300 gives 93, 56, 56 and 93, where rounding down leaves 2 pixels free.
    // Rounding never makes the columns wider than the view.
    const int weights[4] = {5, 3, 3, 5};
    for (int column = 0; column < 4; ++column)
        setColumnWidth(column, client * weights[column] / 16);
}

// This is the only caller of FitColumns, so the first resize also sets the initial widths.
void CCharRecordYakuList::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    FitColumns();
}

CCharRecordYakuPropPage::CCharRecordYakuPropPage(QWidget* parent)
    : CPalPropertyPage(kTemplateId, QStringLiteral("役"), parent), m_pList(new CCharRecordYakuList(this))
{
    m_pList->setMinimumSize(320, 260);
    m_pWins = Named(new CTransStatic(QString(), this), 1052);
    m_pWins->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* total = new QHBoxLayout;
    total->addWidget(Named(new CTransStatic(QStringLiteral("和了回数"), this), 1611));
    total->addWidget(m_pWins);
    total->addWidget(Named(new CTransStatic(QStringLiteral("回"), this), 1602));
    total->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addWidget(m_pList);
    page->addLayout(total);
}

bool CCharRecordYakuPropPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    if (!m_pDoc)
        return true;
    // Only the list needs the yaku data; without it the list stays empty but the total below is
    // still shown.
    if (m_pYakuData)
        m_pList->SetRows(recordtext::BuildYakuRows(*m_pDoc, *m_pYakuData));
    // Wins as dealer and as non-dealer are counted apart. The cast makes the addition run in 64
    // bits.
    const long long wins = static_cast<long long>(m_pDoc->m_Counters[counter::kDealerWins]) +
                           m_pDoc->m_Counters[counter::kOtherWins];
    m_pWins->setText(QString::number(wins));
    return true;
}
