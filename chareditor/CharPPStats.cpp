/*
 * Shows one statistics record of a character at a time and empties one record or all of them. The
 * combo box index is the record number: a choice leads to ShowCategory, which fetches the record
 * from the document, has ValueTexts and TurnLines turn it into strings, and writes these into
 * statics found by control id. The kValues table, the array from ValueTexts and the grid positions
 * share one index order, so a change to one needs the same change in the others.
 */
#include "chareditor/CharPPStats.h"

#include "characters/PdatDoc.h"
#include "chareditor/PageLayout.h"
#include "game/PlayStats.h"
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
// Entry n names record n, because the combo box index goes unchanged to GetStatRecord and
// SetStatRecord. The digits in the text are only shown, never parsed.
const char* const kCategories[CPdatDoc::kStatCount] = {
    "00 東1局～東3局 親",
    "01 東1局～東3局 子",
    "02 東4局 親",
    "03 東4局 子",
    "04 南1局～南2局 親 トップ",
    "05 南1局～南2局 親 それ以外",
    "06 南1局～南2局 子 トップ",
    "07 南1局～南2局 子 それ以外",
    "08 南3局 親 トップ",
    "09 南3局 親 それ以外",
    "10 南3局 子 トップ",
    "11 南3局 子 それ以外",
    "12 オーラス 親 トップ",
    "13 オーラス 親 2位",
    "14 オーラス 親 3位",
    "15 オーラス 親 ラス",
    "16 オーラス 子 トップ",
    "17 オーラス 子 2位 僅差",
    "18 オーラス 子 2位",
    "19 オーラス 子 3位 僅差",
    "20 オーラス 子 3位",
    "21 オーラス 子 ラス 僅差",
    "22 オーラス 子 ラス",
    "23 オーラス 子 それ以外",
};

// A UTF-8 caption and the control id of the value beside it; the caption static itself gets no id.
struct Label
{
    const char* text;
    int id;
};
// The value statics in the order of ValueTexts, with their labels.
const Label kValues[CCharPPStats::kValueCount] = {
    {"母数：", 1748},       {"積極性：", 1750},     {"守備レベル：", 1752}, {"放銃：", 1754},
    {"立直：", 1756},       {"副露：", 1758},       {"平均聴牌巡：", 1760}, {"役牌見逃し:", 1764},
    {"1ナキ見逃し:", 1766}, {"2ナキ見逃し:", 1768}, {"タンヤオ", 1779},     {"平和", 1780},
    {"チャンタ", 1781},     {"三色", 1782},         {"一色", 1783},         {"七対子", 1784},
    {"トイトイ", 1785},     {"役牌", 1786},         {"ドラ", 1787},         {"オリ:", 1789},
    {"役牌:", 1793},        {"オタ風:", 1796},      {"19牌:", 1798},        {"28牌:", 1800},
    {"37牌:", 1802},        {"46牌:", 1804},        {"5牌:", 1806},         {"ドラ捨て巡:", 1791},
};

// A count of 12 and a percentage of 5 give "12回(5%)"; the last percent sign has no digit after it,
// so arg() leaves it alone.
QString CountRate(long long count, int percent)
{
    return QStringLiteral("%1回(%2%)").arg(count).arg(percent);
}

// Turns a value in hundredths into a decimal text: 305 gives " 3.05", where the width of 2 pads
// the whole part and the two fixed decimals keep the zero.
QString Hundredths(int v) { return QString::asprintf("%2d.%02d", v / 100, v % 100); }
} // namespace

// The id list is built from kValues on the first call and then kept, so the returned reference
// stays valid and its order cannot drift from the table.
const std::array<int, CCharPPStats::kValueCount>& CCharPPStats::ValueIds()
{
    static const std::array<int, kValueCount> ids = []
    {
        std::array<int, kValueCount> out{};
        for (int i = 0; i < kValueCount; ++i)
            out[static_cast<std::size_t>(i)] = kValues[i].id;
        return out;
    }();
    return ids;
}

// Slot i must hold the value captioned by kValues[i], since ShowCategory pairs the two by index
// alone.
std::array<QString, CCharPPStats::kValueCount> CCharPPStats::ValueTexts(const CPlayStats& s)
{
    std::array<QString, kValueCount> t;
    t[0] = QString::number(s.m_wHands);
    t[1] = QString::number(s.GetAggressiveness());
    t[2] = QString::number(s.GetDefenceLevel());
    t[3] = CountRate(s.GetDealInCount(), s.GetDealInRate());
    t[4] = CountRate(s.m_wRiichi, s.GetReachRate());
    t[5] = CountRate(s.m_Naki.m_wHands, s.GetNakiRate());
    t[6] = Hundredths(s.GetPerHandPercent());
    // The cast applies before the addition, so the sum of both miss counts is formed in 64 bits.
    t[7] = CountRate(static_cast<long long>(s.m_Naki.m_dwMissFirst) + s.m_Naki.m_dwMissSecond,
                     s.m_Naki.GetYakuhaiMissRate());
    t[8] = CountRate(s.m_Naki.m_dwMissFirst, s.m_Naki.GetFirstMissRate());
    t[9] = CountRate(s.m_Naki.m_dwMissSecond, s.m_Naki.GetSecondMissRate());
    for (int i = 0; i < 9; ++i)
        t[static_cast<std::size_t>(10 + i)] = QStringLiteral("%1%").arg(s.GetCountPercent(i));
    // Slot 19 has no single counter behind it: its count is the sum of the first four fold
    // reasons.
    long long folds = 0;
    for (int i = 0; i < 4; ++i)
        folds += s.m_wFoldReason[static_cast<std::size_t>(i)];
    t[19] = CountRate(folds, s.GetFoldRate());
    // These slots start at 20, so kStatPaiClasses may be at most 8 before the array of 28
    // overflows.
    for (int i = 0; i < kStatPaiClasses; ++i)
        t[static_cast<std::size_t>(20 + i)] = QStringLiteral("%1%").arg(s.GetFirstDiscardRate(i));
    // The dora-discard turn is bound but never filled.
    return t;
}

QStringList CCharPPStats::TurnLines(const CPlayStats& s)
{
    QStringList lines;
    // Turn 0 counts too, which makes 19 lines. An average of 215 on turn 3 gives "03： 2.15向聴".
    for (int turn = 0; turn <= 18; ++turn)
    {
        const int v = s.m_Turn[static_cast<std::size_t>(turn)].GetAverage100();
        lines << QString::asprintf("%02d：", turn) + Hundredths(v) + QStringLiteral("向聴");
    }
    return lines;
}

CCharPPStats::CCharPPStats(QWidget* parent)
    : CPalPropertyPage(kTemplateId, QStringLiteral("統計情報"), parent)
{
    m_pCategory = Named(new QComboBox(this), kCategoryId);
    for (const char* name : kCategories)
        m_pCategory->addItem(QString::fromUtf8(name));
    m_pTurns = Named(new QListWidget(this), kTurnListId);
    m_pTurns->setMinimumSize(130, 160);
    auto* clearOne = Named(new QPushButton(QStringLiteral("この情報をクリア(&C)"), this), kClearOneId);
    auto* clearAll = Named(new QPushButton(QStringLiteral("全ての情報をクリア(&A)"), this), kClearAllId);
    // In a QDialog, Enter can press an auto-default button, which here would empty records.
    for (QPushButton* button : {clearOne, clearAll})
        button->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < kValueCount; ++i)
    {
        // Indices 0-9 fill the first pair of columns, 10-18 the second and 19-27 the third. Index
        // 12 lands in row 2, with its caption in column 2 and its value in column 3.
        const int column = i < 10 ? 0 : i < 19 ? 2 : 4;
        const int row = i < 10 ? i : i < 19 ? i - 10 : i - 19;
        grid->addWidget(new CTransStatic(QString::fromUtf8(kValues[i].text), this), row, column);
        auto* value = Named(new CTransStatic(QString(), this), kValues[i].id);
        value->setTextFormat(Qt::PlainText);
        grid->addWidget(value, row, column + 1);
    }
    auto* turns = new QVBoxLayout;
    turns->addWidget(new CTransStatic(QStringLiteral("巡別平均向聴数:"), this));
    turns->addWidget(m_pTurns);
    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addLayout(turns);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearOne);
    buttons->addWidget(clearAll);
    buttons->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addWidget(m_pCategory);
    page->addLayout(body);
    page->addLayout(buttons);

    // Connected only after the names are added, because the first addItem already moves the index
    // from -1 to 0 and would call ShowCategory during construction.
    connect(m_pCategory, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                if (index >= 0)
                    ShowCategory(index);
            });
    connect(clearOne, &QPushButton::clicked, this, [this] { Clear(false); });
    connect(clearAll, &QPushButton::clicked, this, [this] { Clear(true); });
}

bool CCharPPStats::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    ShowCategory(0);
    return true;
}

void CCharPPStats::ShowCategory(int category)
{
    m_nCategory = category;
    {
        // Without the blocker, setCurrentIndex would emit currentIndexChanged and enter
        // ShowCategory a second time.
        const QSignalBlocker block(m_pCategory);
        m_pCategory->setCurrentIndex(category);
    }
    const CPlayStats* stats = m_pDoc ? m_pDoc->GetStatRecord(category) : nullptr;
    if (!stats)
        return;
    const std::array<QString, kValueCount> texts = ValueTexts(*stats);
    for (int i = 0; i < kValueCount; ++i)
    {
        if (auto* value = FindControl<CTransStatic>(this, kValues[i].id))
            value->setText(texts[static_cast<std::size_t>(i)]);
    }
    m_pTurns->clear();
    m_pTurns->addItems(TurnLines(*stats));
}

// Acts on the combo box selection, not on m_nCategory. The document is saved once after the loop,
// however many records were emptied, and the page is then redrawn from the document.
void CCharPPStats::Clear(bool all)
{
    if (!m_pDoc)
        return;
    const int selected = m_pCategory->currentIndex();
    if (!all && selected < 0)
        return;
    CPlayStats empty;
    empty.Clear();
    for (int category = 0; category < CPdatDoc::kStatCount; ++category)
    {
        if (all || category == selected)
            m_pDoc->SetStatRecord(category, empty);
    }
    m_pDoc->SaveChara();
    ShowCategory(selected >= 0 ? selected : 0);
}
