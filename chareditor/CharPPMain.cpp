/*
 * Lays out the information page of a character and fills it once from the document when the page
 * is initialised. The constructor gives the value labels their control ids and OnInitDialog finds
 * them again by the same numbers, so an id has to be changed in both places. The document must be
 * set before initialisation; without one the values stay blank and the detail button does nothing.
 */
#include "chareditor/CharPPMain.h"

#include "records/DataFolders.h"
#include "widgets/LabelStatic.h"
#include "widgets/ScaleStatic.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/PageLayout.h"
#include "chareditor/RecordTexts.h"
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
constexpr int kFaceWidth = 120;
constexpr int kFaceHeight = 128;

CTransStatic* Value(QWidget* parent, int id)
{
    auto* value = Named(new CTransStatic(QString(), parent), id);
    // Names and profiles are free text; as plain text, one like "<b>A</b>" appears as typed
    // instead of being read as markup.
    value->setTextFormat(Qt::PlainText);
    return value;
}
} // namespace

CCharPPMain::CCharPPMain(QWidget* parent) : CPalPropertyPage(kTemplateId, QStringLiteral("情報"), parent)
{
    m_pFace = Named(new CLabelStatic(this), kFaceId);
    m_pFace->setFixedSize(kFaceWidth, kFaceHeight);
    auto* name = Value(this, 1031);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);

    auto* profileGroup = Named(new CTransGroupBox(QStringLiteral("ﾌﾟﾛﾌｨｰﾙ"), this), 1559);
    auto* profile = Value(profileGroup, 1028);
    profile->setWordWrap(true);
    profile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    profile->setMinimumSize(200, 64);
    (new QVBoxLayout(profileGroup))->addWidget(profile);

    auto* results = Named(new CTransGroupBox(QStringLiteral("成績"), this), 1596);
    auto* grid = new QGridLayout(results);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const struct
    {
        const char* label;
        int id;
    } rows[] = {{"評価点", 1430}, {"順位", 1032}, {"平均", 1034}, {"参加回数", 1033},
                {"1位", 1035},    {"2位", 1036},  {"3位", 1037},  {"4位", 1038}};
    int row = 0;
    // The rows run down first, four to a column: index 5, "2位", goes to grid row 1 with its label
    // in column 3 and its value in column 4. Column 2 stays empty as the gap.
    for (const auto& r : rows)
    {
        // Two columns of label and value, a gap between them.
        grid->addWidget(new CTransStatic(QString::fromUtf8(r.label), results), row % 4, row / 4 * 3);
        auto* value = Value(results, r.id);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(56);
        grid->addWidget(value, row % 4, row / 4 * 3 + 1);
        ++row;
    }
    auto* detail = Named(new QPushButton(QStringLiteral("詳細(&M)..."), results), kDetailId);
    // Qt makes push buttons in a dialog auto-default, so Enter could otherwise open the record
    // sheet.
    detail->setAutoDefault(false);
    grid->setColumnMinimumWidth(2, 32);
    grid->addWidget(detail, 4, 3, 1, 2, Qt::AlignRight);

    auto* recent = Named(new CTransGroupBox(QStringLiteral("最近の戦績"), this), 1595);
    m_pChart = Named(new CScaleStatic(recent), kChartId);
    m_pChart->setMinimumSize(220, 90);
    (new QVBoxLayout(recent))->addWidget(m_pChart);

    auto* top = new QHBoxLayout;
    top->addWidget(m_pFace, 0, Qt::AlignTop);
    auto* beside = new QVBoxLayout;
    beside->addWidget(name);
    beside->addWidget(profileGroup);
    top->addLayout(beside, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addLayout(top);
    page->addWidget(results);
    page->addWidget(recent);

    // The pointers are read at the click, so they can be set after the page is constructed.
    connect(detail, &QPushButton::clicked, this,
            [this]
            {
                if (m_pDoc)
                    ShowRecord(*m_pDoc, m_pYakuData, window());
            });
}

// The two special values must be caught before the formatting, which would print them as numbers.
// A rank of 12 gives four spaces and "12位".
QString CCharPPMain::RankText(int rank)
{
    if (rank == 0)
        return QStringLiteral("未参加");
    if (rank == -1)
        return QStringLiteral("  位");
    return QStringLiteral("%1位").arg(rank, 6);
}

bool CCharPPMain::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    if (!m_pDoc)
        return true;
    const CPdatDoc& doc = *m_pDoc;
    m_pFace->SetUseBackground(true);
    m_pFace->SetLayout(kFaceWidth, kFaceHeight, kFaceWidth, kFaceHeight, m_pFace->geometry(), true);
    std::string facePath;
    // A face name that fails IsPlainName is never made into a file name; the path then stays empty
    // and is handed on like that.
    if (IsPlainName(doc.GetFaceName()))
        GetDataFolders().FindFaceFile(facePath, doc.GetFaceName() + ".BMP", doc.IsUserChara() != 0);
    m_pFace->SetText(QString::fromStdString(facePath), false);

    // An id without a matching label is skipped silently, so a mistyped number shows up only as a
    // blank value.
    auto set = [this](int id, const QString& text)
    {
        if (auto* label = FindControl<CTransStatic>(this, id))
            label->setText(text);
    };
    set(1031, QString::fromStdString(doc.GetCharaName()));
    set(1028, QString::fromStdString(doc.GetProfile()));
    set(1034, QString::fromStdString(recordtext::AverageText(doc)));
    // A caller that knows the rank supplies m_RankOf and spares the load. Otherwise a catalogue
    // local to this call is filled, separate from the shared one that the management dialog lists.
    int rank = -1;
    if (m_RankOf)
        rank = m_RankOf(doc.GetCharaName());
    else
    {
        CCharCatalog catalog;
        catalog.Load(0, 0, CCharCatalog::kAllTypes);
        rank = catalog.GetRankByName(doc.GetCharaName());
    }
    set(1032, RankText(rank));
    set(1033, QString::number(doc.m_Counters[counter::kGames]));
    // Label ids and place counters both run consecutively: place 2 writes the third place's count
    // into label 1037.
    for (int place = 0; place < 4; ++place)
        set(1035 + place, QString::number(doc.m_Counters[static_cast<std::size_t>(counter::kFirst + place)]));
    // The count is the total number of games and can exceed the number of recent scores copied
    // below. The chart's fields are written directly, so update has to ask for the repaint.
    m_pChart->m_nCount = doc.m_Counters[counter::kGames];
    for (int i = 0; i < CPdatDoc::kRecentScoreCount; ++i)
        m_pChart->m_nValues[static_cast<std::size_t>(i)] = doc.m_RecentScores[static_cast<std::size_t>(i)];
    m_pChart->update();
    set(1430, QString::number(doc.GetRating()));
    return true;
}
