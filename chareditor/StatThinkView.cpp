/*
 * Builds a display of one situation's derived play values and fills it from a character document.
 * The constructor creates and places the controls, Init gives them their background, ranges and
 * situation names, and ShowSituation then copies the values in. Init has to come first, since an
 * empty list has no entry to select. A choice by the user is only reported through
 * SituationChosen; the owner answers by calling ShowSituation.
 */
#include "chareditor/StatThinkView.h"

#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/DataExchange.h"
#include "chareditor/PageLayout.h"
#include "characters/PdatDoc.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// The position in this list is the value GetStatFavouriteYaku returns, with 0 for none, so the
// order must not change.
const char* const kYaku[] = {"なし",   "役満貫", "チャンタ", "一色",     "タンヤオ", "平和",
                             "対々和", "七対子", "一盃口",   "一気通貫", "三色同順"};
struct SliderDef
{
    int id;
    const char* caption;
    const char* low;
    const char* high;
    // The lower end only; Init gives every slider the upper end 10. Leanings with two opposite
    // sides start at -10, the three yaku ones at 0.
    int min;
};
// In the order of the dialog's slider enum.
const SliderDef kSliders[9] = {
    {1798, "副露:", "嫌", "好", -10},   {1808, "序盤:", "役", "聴牌", -10},   {1809, "中盤:", "役", "聴牌", -10},
    {1810, "終盤:", "役", "聴牌", -10}, {1811, "リーチ:", "嫌", "好", -10}, {1812, "警戒度:", "低", "高", -10},
    {1813, "一色:", "低", "高", 0},     {1815, "チャンタ:", "低", "高", 0},  {1814, "タンヤオ:", "低", "高", 0},
};
} // namespace

CStatThinkView::CStatThinkView(QWidget* parent) : QWidget(parent)
{
    m_pSituation = Named(new QComboBox(this), kSituationId);
    m_pYaku = Named(new QComboBox(this), kYakuId);
    for (const char* text : kYaku)
        m_pYaku->addItem(QString::fromUtf8(text));
    m_pYaku->setEnabled(false);
    m_pMissWin = Named(new CBmpButton(QStringLiteral("見逃す"), this), kMissWinId);
    m_pFold = Named(new CBmpButton(QStringLiteral("オリ"), this), kFoldId);
    m_pMissWin->setEnabled(false);
    m_pFold->setEnabled(false);

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(6);
    top->addWidget(pagelayout::BuddyLabel(QStringLiteral("条件(&C):"), m_pSituation, this), 0, 0);
    top->addWidget(m_pSituation, 0, 1, 1, 3);
    top->addWidget(new CTransStatic(QStringLiteral("重視する役:"), this), 1, 0);
    top->addWidget(m_pYaku, 1, 1);
    top->addWidget(m_pMissWin, 1, 2);
    top->addWidget(m_pFold, 1, 3);
    // An empty fifth column takes the spare width, so the controls stay at the left.
    top->setColumnStretch(4, 1);

    auto* stage = Named(new CTransGroupBox(QStringLiteral("一局で重視する点"), this), 1778);
    auto* reading = Named(new CTransGroupBox(QStringLiteral("読み"), this), 1796);
    auto* left = new QGridLayout;
    auto* stageGrid = new QGridLayout(stage);
    auto* readingGrid = new QGridLayout(reading);
    for (QGridLayout* grid : {left, stageGrid, readingGrid})
    {
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(0);
    }
    for (int i = 0; i < kSliderCount; ++i)
    {
        // The three stage sliders go into the first group box, those from kFlush on into the
        // reading box, and kCall, kRiichi and kCaution straight onto the view. The tests rely on
        // the order of the Slider enum.
        QWidget* owner = i >= kEarly && i <= kLate ? static_cast<QWidget*>(stage)
                          : i >= kFlush             ? static_cast<QWidget*>(reading)
                                                    : static_cast<QWidget*>(this);
        QGridLayout* grid = owner == stage ? stageGrid : owner == reading ? readingGrid : left;
        // Rows restart at 0 in each grid: kChanta is 7 - 6 = row 1 of the reading box and kMiddle
        // 2 - 1 = row 1 of the stage box. In the left grid kCall takes row 0, and subtracting 3
        // puts kRiichi and kCaution in rows 1 and 2.
        const int row = i >= kFlush ? i - kFlush : i >= kEarly && i <= kLate ? i - kEarly : i == kCall ? 0 : i - 3;
        m_pSliders[i] = Named(new CPalSliderCtrl(owner), kSliders[i].id);
        m_pSliders[i]->setEnabled(false);
        pagelayout::AddSliderRow(grid, row, 0, QString::fromUtf8(kSliders[i].caption),
                                 QString::fromUtf8(kSliders[i].low), m_pSliders[i],
                                 QString::fromUtf8(kSliders[i].high));
    }
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addLayout(left);
    leftColumn->addWidget(stage);
    auto* columns = new QHBoxLayout;
    columns->addLayout(leftColumn);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(reading);
    rightColumn->addStretch();
    columns->addLayout(rightColumn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(columns);

    connect(m_pSituation, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                // The index is -1 when the list has no selection, which is no situation to show.
                if (index >= 0)
                    emit SituationChosen(index);
            });
}

QStringList CStatThinkView::SituationNames(int hanchanType)
{
    // Only type 1 changes the wording, in the third and fourth names. The number and order of the
    // names stay the same, as their positions are the situation numbers.
    const bool north = hanchanType == 1;
    return {QStringLiteral("基本"), QStringLiteral("東４局以降"),
            north ? QStringLiteral("北３局以降のトップ") : QStringLiteral("南３局以降のトップ"),
            north ? QStringLiteral("北３局以降でトップとの差が16000点未満")
                  : QStringLiteral("南３局以降でトップとの差が16000点未満"),
            QStringLiteral("東１局以降の親")};
}

void CStatThinkView::Init(const CDibPicture* background, int hanchanType)
{
    for (int i = 0; i < kSliderCount; ++i)
        ddx::SetUpSlider(m_pSliders[i], background, kSliders[i].min, 10);
    m_pMissWin->SetBitmap(background);
    m_pFold->SetBitmap(background);
    // Filling an empty list selects its first entry. Unblocked, that would emit
    // SituationChosen(0), and the thinking dialog would lose the situation it was about to show.
    const QSignalBlocker block(m_pSituation);
    m_pSituation->clear();
    m_pSituation->addItems(SituationNames(hanchanType));
}

void CStatThinkView::ShowSituation(const CPdatDoc& doc, int situation)
{
    const int s = situation;
    {
        // Selecting from code must not look like a choice by the user, or the owner would be told
        // to show the situation that is already being shown.
        const QSignalBlocker block(m_pSituation);
        m_pSituation->setCurrentIndex(s);
    }
    m_pYaku->setCurrentIndex(doc.GetStatFavouriteYaku(s));
    m_pMissWin->SetCheckState(doc.GetStatMissWin(s) ? 1 : 0);
    m_pFold->SetCheckState(doc.GetStatFold(s) ? 1 : 0);
    // The values stand in the order of the Slider enum, because the loop below pairs them with the
    // sliders by index.
    const int values[kSliderCount] = {
        doc.GetStatCallParam(s),    doc.GetStatEarlyParam(s),   doc.GetStatMiddleParam(s),
        doc.GetStatLateParam(s),    doc.GetStatRiichiParam(s),  doc.GetStatCautionParam(s),
        doc.GetStatFlushParam(s),   doc.GetStatChantaParam(s),  doc.GetStatTanyaoParam(s),
    };
    for (int i = 0; i < kSliderCount; ++i)
        m_pSliders[i]->setValue(values[i]);
}
