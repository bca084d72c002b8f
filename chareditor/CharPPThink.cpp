/*
 * Presents one set of a character's thinking: set 0 is the basic one, the others are numbered
 * conditions. The combo box holds the basic set and the enabled conditions only, so a list
 * position is not a set number, and SelectedIndex gets the number back from the entry's text.
 * ShowIndex remembers the set in m_nIndex, has the summary built from the document and spreads it
 * over the labels. OnInitDialog fills the list, so document, game type and starting index have to
 * be set before it runs.
 */
#include "chareditor/CharPPThink.h"

#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/PageLayout.h"
#include "chareditor/ThinkSummary.h"
#include "characters/PdatDoc.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// The text is also the key by which findText and SelectedIndex recognise a set, so each index
// needs a distinct name.
QString SetName(int index)
{
    return index == 0 ? QStringLiteral("基本") : QStringLiteral("条件 %1").arg(index);
}
} // namespace

CCharPPThink::CCharPPThink(QWidget* parent) : CPalPropertyPage(kTemplateId, QStringLiteral("思考"), parent)
{
    auto* group = Named(new CTransGroupBox(QStringLiteral("条件(&C)"), this), 1586);
    m_pSets = Named(new QComboBox(group), kSetListId);
    m_pSets->setMinimumWidth(120);
    auto* detail = Named(new QPushButton(QStringLiteral("詳細(&P)..."), group), kDetailId);
    auto* reading = Named(new QPushButton(QStringLiteral("読み(&Y)..."), group), kReadingId);
    for (QPushButton* button : {detail, reading})
        button->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    const char* const conditionNames[3] = {"局条件", "順位条件", "持ち点条件"};
    // The first three rows have fixed captions. The fourth caption depends on the set shown, so
    // its label is kept in m_pGapLabel for ShowIndex to fill.
    for (int i = 0; i < 4; ++i)
    {
        CTransStatic* name = i < 3 ? Named(new CTransStatic(QString::fromUtf8(conditionNames[i]), group), 1587 + i)
                                   : Named(new CTransStatic(QString(), group), kGapLabelId);
        if (i == 3)
            m_pGapLabel = name;
        m_pConditionTexts[i] = Named(new CTransStatic(QString(), group), kFirstConditionTextId + i);
        grid->addWidget(name, i, 0);
        grid->addWidget(m_pConditionTexts[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    const char* const sentenceNames[4] = {"方針", "ﾘｰﾁ", "ｱｶﾞﾘ", "ｵﾘ"};
    for (int i = 0; i < 4; ++i)
    {
        auto* name = Named(new CTransStatic(QString::fromUtf8(sentenceNames[i]), group), 1591 + i);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_pSentences[i] = Named(new CTransStatic(QString(), group), kFirstSentenceId + i);
        m_pSentences[i]->setWordWrap(true);
        m_pSentences[i]->setTextFormat(Qt::PlainText);
        m_pSentences[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Reserves two lines of text per sentence, so the rows keep at least that height when a
        // sentence is short or empty.
        m_pSentences[i]->setMinimumSize(300, 2 * QFontMetrics(font()).height() + 2);
        // The sentences take rows 5 to 8; row 4 stays empty and serves as a gap of at least 6
        // pixels.
        grid->addWidget(name, 5 + i, 0, Qt::AlignTop);
        grid->addWidget(m_pSentences[i], 5 + i, 1);
    }
    grid->setRowMinimumHeight(4, 6);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(m_pSets);
    chooser->addStretch();
    chooser->addWidget(detail);
    chooser->addWidget(reading);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(chooser);
    groupLayout->addSpacing(6);
    groupLayout->addLayout(grid);
    groupLayout->addStretch();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addWidget(group);

    // The activated signal comes only from a choice by the user, so clearing and refilling the
    // list in OnInitDialog does not trigger ShowIndex.
    connect(m_pSets, &QComboBox::activated, this,
            [this]
            {
                const int index = SelectedIndex();
                if (index >= 0)
                    ShowIndex(index);
            });
    connect(detail, &QPushButton::clicked, this, &CCharPPThink::OnDetail);
    connect(reading, &QPushButton::clicked, this, &CCharPPThink::OnReading);
}

bool CCharPPThink::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    m_pSets->clear();
    m_pSets->addItem(SetName(0));
    for (int set = 1; set <= CPdatDoc::kConditionCount; ++set)
    {
        if (m_pDoc && m_pDoc->IsConditionEnabled(set))
            m_pSets->addItem(SetName(set));
    }
    // With conditions 1 and 3 enabled the list reads basic, 1, 3, so set 3 is found at position 2.
    // If the remembered set is no longer enabled, findText gives -1 and both the list and the page
    // fall back to the basic set.
    const int at = m_pSets->findText(SetName(m_nIndex));
    m_pSets->setCurrentIndex(at >= 0 ? at : 0);
    ShowIndex(at >= 0 ? m_nIndex : 0);
    return true;
}

// Compares the text with the name of every possible set, enabled or not; the empty text of a list
// without selection matches none.
int CCharPPThink::SelectedIndex() const
{
    const QString text = m_pSets->currentText();
    for (int index = 0; index <= CPdatDoc::kConditionCount; ++index)
    {
        if (text == SetName(index))
            return index;
    }
    return -1;
}

// The index is stored even without a document, while the labels then keep their texts.
void CCharPPThink::ShowIndex(int index)
{
    m_nIndex = index;
    if (!m_pDoc)
        return;
    const thinksummary::Summary summary = thinksummary::Summarise(*m_pDoc, index, m_nGameType);
    const thinksummary::ConditionTexts& c = summary.condition;
    // The order must match the rows built in the constructor, with the gap last.
    const std::string* texts[4] = {&c.hand, &c.rank, &c.points, &c.gap};
    for (int i = 0; i < 4; ++i)
        m_pConditionTexts[i]->setText(QString::fromStdString(*texts[i]));
    m_pGapLabel->setText(QString::fromUtf8(thinksummary::GapLabel(c.toSecond)));
    for (int i = 0; i < 4; ++i)
        m_pSentences[i]->setText(QString::fromStdString(summary.sentences[i]));
}

void CCharPPThink::OnDetail()
{
    // When the list names no set, the one shown last is opened instead.
    if (const int index = SelectedIndex(); index >= 0)
        m_nIndex = index;
    if (m_pDoc)
        EditCondition(*m_pDoc, m_nIndex, m_nGameType, true, window());
}

// The reading settings are taken from the document as a whole, so no set index is passed.
void CCharPPThink::OnReading()
{
    if (m_pDoc)
        EditReading(*m_pDoc, true, window());
}
