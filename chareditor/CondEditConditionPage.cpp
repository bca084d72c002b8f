/*
 * Builds the page that says when a condition applies, and keeps its controls, labels and m_Fields
 * in step. OnInitDialog prepares the hand names, shows the fields and then enables the controls to
 * match. A click on a test's check or a move of the gauge reads the page back through
 * UpdateData(true) and refreshes what depends on it. The caption of the gap group follows the rank
 * edit and the rank radios directly, without going through m_Fields.
 */
#include "chareditor/CondEditConditionPage.h"

#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "widgets/WidgetHost.h"
#include "chareditor/DataExchange.h"
#include "chareditor/EditorMessages.h"
#include "chareditor/IconGauge.h"
#include "chareditor/PageLayout.h"
#include "chareditor/SignedNumberEdit.h"
#include "chareditor/UpDown.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{
// Seven characters hold a sign and six digits, as in -100000.
constexpr int kPointsEditLimit = 7;

using pagelayout::Named;

// A test row: its check, the number with its unit, then its comparison radios.
QHBoxLayout* TestRow(CBmpButton* check, QWidget* edit, QWidget* spin, CTransStatic* unit,
                     std::initializer_list<CRadioBtn*> radios)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(check);
    row->addSpacing(6);
    row->addWidget(edit);
    if (spin)
    {
        // Spacing is a property of the whole layout, not of the items added next. A row with a
        // spin button therefore has no automatic gaps at all and keeps just those made by
        // addSpacing, which lets the spin button touch its edit.
        row->setSpacing(0);
        row->addWidget(spin);
        row->addSpacing(6);
    }
    row->addWidget(unit);
    row->addSpacing(10);
    for (CRadioBtn* radio : radios)
        row->addWidget(radio);
    row->addStretch();
    return row;
}
} // namespace

// Creates the four groups, stacks them and connects the handlers. Hand names and values have to
// wait for OnInitDialog, as they depend on m_nGameType and m_Fields, which the owner sets after
// construction.
CCondEditConditionPage::CCondEditConditionPage(QWidget* parent)
    : CCondEditPage(kTemplateId, QStringLiteral("適用条件"), parent)
{
    auto* handGroup = Named(new CTransGroupBox(QStringLiteral("局"), this), 1494);
    m_pGauge = Named(new CIconGauge(handGroup), kGaugeId);
    m_pHandLabel = Named(new CTransStatic(QString(), handGroup), kHandLabelId);
    // The label starts empty and its text changes with the gauge, so a minimum width is reserved
    // for the hand names.
    m_pHandLabel->setMinimumWidth(110);
    m_pAllLast = Named(new CBmpButton(QStringLiteral("ｵｰﾗｽ時のみ(&L)"), handGroup), kAllLastId);
    m_pDealer = Named(new CBmpButton(QStringLiteral("親のときのみ有効(&M)"), handGroup), kDealerId);
    auto* handLayout = new QGridLayout(handGroup);
    handLayout->setHorizontalSpacing(12);
    handLayout->addWidget(m_pGauge, 0, 0);
    handLayout->addWidget(m_pHandLabel, 0, 1);
    handLayout->addWidget(m_pAllLast, 1, 0);
    handLayout->addWidget(m_pDealer, 1, 1);

    auto* rankGroup = Named(new CTransGroupBox(QStringLiteral("順位"), this), 1495);
    m_pUseRank = Named(new CBmpButton(QStringLiteral("考慮する(&O)"), rankGroup), kUseRankId);
    m_pRank = Named(new QLineEdit(rankGroup), kRankId);
    m_pRank->setFixedWidth(36);
    ddx::DigitsOnly(m_pRank);
    m_pRankSpin = Named(new CUpDown(m_pRank, rankGroup), kRankSpinId);
    const char* const rankTexts[3] = {"以上", "以下", "ｼﾞｬｽﾄ"};
    // The texts, the ids and the stored test share one order. Index 1 is "以下" with id 1181, which
    // is kRankAtMostId, so the three ids must stay consecutive.
    for (int i = 0; i < 3; ++i)
        m_pRankRadios[i] = Named(new CRadioBtn(QString::fromUtf8(rankTexts[i]), rankGroup), kRankAtLeastId + i);
    SetGroupStart(m_pRankRadios[0]);
    auto* rankLayout = new QVBoxLayout(rankGroup);
    rankLayout->addLayout(TestRow(m_pUseRank, m_pRank, m_pRankSpin,
                                  Named(new CTransStatic(QStringLiteral("位"), rankGroup), 1500),
                                  {m_pRankRadios[0], m_pRankRadios[1], m_pRankRadios[2]}));

    auto* pointsGroup = Named(new CTransGroupBox(QStringLiteral("持ち点"), this), 1496);
    m_pUsePoints = Named(new CBmpButton(QStringLiteral("考慮する(&S)"), pointsGroup), kUsePointsId);
    m_pPoints = Named(new CSignedNumberEdit(pointsGroup), kPointsId);
    m_pPoints->setFixedWidth(72);
    m_pPointsRadios[0] = Named(new CRadioBtn(QStringLiteral("以上"), pointsGroup), kPointsAtLeastId);
    m_pPointsRadios[1] = Named(new CRadioBtn(QStringLiteral("未満"), pointsGroup), kPointsBelowId);
    SetGroupStart(m_pPointsRadios[0]);
    auto* pointsLayout = new QVBoxLayout(pointsGroup);
    pointsLayout->addLayout(TestRow(m_pUsePoints, m_pPoints, nullptr,
                                    Named(new CTransStatic(QStringLiteral("点"), pointsGroup), 1499),
                                    {m_pPointsRadios[0], m_pPointsRadios[1]}));

    m_pGapGroup = Named(new CTransGroupBox(QStringLiteral("トップとの点差"), this), kGapGroupId);
    m_pUseGap = Named(new CBmpButton(QStringLiteral("考慮する(&T)"), m_pGapGroup), kUseGapId);
    m_pGap = Named(new CSignedNumberEdit(m_pGapGroup), kGapId);
    m_pGap->setFixedWidth(72);
    m_pGapRadios[0] = Named(new CRadioBtn(QStringLiteral("以上"), m_pGapGroup), kGapAtLeastId);
    m_pGapRadios[1] = Named(new CRadioBtn(QStringLiteral("未満"), m_pGapGroup), kGapBelowId);
    SetGroupStart(m_pGapRadios[0]);
    auto* gapLayout = new QVBoxLayout(m_pGapGroup);
    gapLayout->addLayout(TestRow(m_pUseGap, m_pGap, nullptr,
                                 Named(new CTransStatic(QStringLiteral("点"), m_pGapGroup), 1498),
                                 {m_pGapRadios[0], m_pGapRadios[1]}));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(8);
    for (QWidget* group : {static_cast<QWidget*>(handGroup), static_cast<QWidget*>(rankGroup),
                           static_cast<QWidget*>(pointsGroup), static_cast<QWidget*>(m_pGapGroup)})
        page->addWidget(group);
    page->addStretch();

    for (CBmpButton* check : {m_pUseRank, m_pUsePoints, m_pUseGap})
        connect(check, &CBmpButton::BnClicked, this, &CCondEditConditionPage::OnTestChecked);
    connect(m_pGauge, &CIconGauge::Changed, this, &CCondEditConditionPage::OnGaugeChanged);
    // The rank text can change before the page is initialised, and m_bTextsReady holds the caption
    // back until then. Later changes refresh it at once, whether typed or set by code.
    connect(m_pRank, &QLineEdit::textChanged, this,
            [this]
            {
                if (m_bTextsReady)
                    ApplyGapCaption();
            });
    for (CRadioBtn* radio : m_pRankRadios)
        connect(radio, &CRadioBtn::BnClicked, this, &CCondEditConditionPage::ApplyGapCaption);
}

// Moves values between controls and m_Fields, the numbers first. If one is refused, the function
// returns before the checks, radios and gauge are transferred, so those fields keep their former
// values. The rank must be 1 to 4 whether or not its test is ticked.
bool CCondEditConditionPage::UpdateData(bool save)
{
    if (!ddx::IntRange(save, m_pRank, m_Fields.rank, 1, 4))
        return false;
    if (!ddx::Int(save, m_pPoints, m_Fields.points) || !ddx::Int(save, m_pGap, m_Fields.gap))
        return false;
    ddx::Check(save, m_pAllLast, m_Fields.allLast);
    ddx::Check(save, m_pDealer, m_Fields.dealerOnly);
    ddx::Check(save, m_pUseRank, m_Fields.useRank);
    ddx::Check(save, m_pUsePoints, m_Fields.usePoints);
    ddx::Check(save, m_pUseGap, m_Fields.useGap);
    ddx::Radio(save, m_pRankRadios[0], m_Fields.rankRadio);
    ddx::Radio(save, m_pPointsRadios[0], m_Fields.pointsRadio);
    ddx::Radio(save, m_pGapRadios[0], m_Fields.gapRadio);
    if (save)
        m_Fields.firstHand = m_pGauge->GetValue();
    else
        m_pGauge->SetValue(m_Fields.firstHand);
    return true;
}

bool CCondEditConditionPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    // Clearing first keeps the list aligned with the gauge if the page is initialised again: entry
    // n is the text for gauge value n. With game type 0, entry 4 is "南一局以降有効".
    m_HandLabels.clear();
    for (int value = 0; value < CIconGauge::kIconCount; ++value)
        m_HandLabels.append(QString::fromStdString(condedit::HandLabel(m_nGameType, value)));
    m_bTextsReady = true;

    for (CBmpButton* check : {m_pAllLast, m_pDealer, m_pUseRank, m_pUsePoints, m_pUseGap})
        check->SetBitmap(GetBackground());
    for (CRadioBtn* radio : {m_pRankRadios[0], m_pRankRadios[1], m_pRankRadios[2], m_pPointsRadios[0],
                             m_pPointsRadios[1], m_pGapRadios[0], m_pGapRadios[1]})
        radio->SetBitmap(GetBackground());
    const CWidgetHost& host = GetWidgetHost();
    // The gauge draws with the program's shared palette and button graphic over the page
    // background. A failure is reported to the user, and the remaining set-up still runs.
    if (!m_pGauge->Create(host.GetAppPalette(), host.GetButtonGraphic(), GetBackground()))
        ShowNoMemory(this);

    m_pPoints->setMaxLength(kPointsEditLimit);
    m_pGap->setMaxLength(kPointsEditLimit);
    UpdateData(false);
    // QStringList::value gives an empty string for an index outside the list, so an odd stored
    // hand shows no text instead of reading out of bounds.
    m_pHandLabel->setText(m_HandLabels.value(m_Fields.firstHand));
    // The up arrow counts towards first place.
    m_pRankSpin->SetRange(4, 1);
    m_pRankSpin->SetPos(m_Fields.rank);
    // Needs the checks already set by UpdateData(false), since it reads the controls and not
    // m_Fields.
    EnableTests();
    // UpdateData(false) writes the rank text before the rank radios, so a caption refreshed by
    // that text change may rest on the old radio. This call settles it with both in place.
    ApplyGapCaption();

    // Has to follow EnableTests, which would otherwise enable the ticked tests again.
    if (m_bReadOnly)
    {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 m_pGauge, m_pAllLast, m_pDealer, m_pUseRank, m_pUsePoints, m_pUseGap, m_pRank, m_pPoints,
                 m_pGap, m_pRankSpin, m_pRankRadios[0], m_pRankRadios[1], m_pRankRadios[2],
                 m_pPointsRadios[0], m_pPointsRadios[1], m_pGapRadios[0], m_pGapRadios[1]})
            control->setEnabled(false);
    }
    return true;
}

// Each test's number and radios follow its own check. Disabling does not clear them, so a value
// survives unticking and ticking again.
void CCondEditConditionPage::EnableTests()
{
    const bool rank = m_pUseRank->GetCheck() != 0;
    for (QWidget* control : std::initializer_list<QWidget*>{m_pRankSpin, m_pRank, m_pRankRadios[0],
                                                            m_pRankRadios[1], m_pRankRadios[2]})
        control->setEnabled(rank);
    const bool points = m_pUsePoints->GetCheck() != 0;
    for (QWidget* control : std::initializer_list<QWidget*>{m_pPoints, m_pPointsRadios[0], m_pPointsRadios[1]})
        control->setEnabled(points);
    const bool gap = m_pUseGap->GetCheck() != 0;
    for (QWidget* control : std::initializer_list<QWidget*>{m_pGap, m_pGapRadios[0], m_pGapRadios[1]})
        control->setEnabled(gap);
}

// EnableTests looks at the checks themselves, so the rows follow the click even when UpdateData
// stops at a refused number.
void CCondEditConditionPage::OnTestChecked()
{
    UpdateData(true);
    EnableTests();
}

void CCondEditConditionPage::OnGaugeChanged()
{
    UpdateData(true);
    // Takes the value from the gauge, not from m_Fields.firstHand, which stays old when UpdateData
    // returns early.
    m_pHandLabel->setText(m_HandLabels.value(m_pGauge->GetValue()));
}

// Passes the raw rank text, so it also works while the edit is empty or half typed, when no valid
// rank could be saved. Rank 1 with "以上" gives "２位との点差"; with "以下" the caption stays "トップとの点差".
void CCondEditConditionPage::ApplyGapCaption()
{
    const int radio = CRadioBtn::GetGroupIndex(m_pRankRadios[0]);
    m_pGapGroup->SetText(QString::fromUtf8(condedit::GapCaption(m_pRank->text().toStdU32String(), radio)));
}
