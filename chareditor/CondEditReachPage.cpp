/*
 * Builds the riichi page around one array of 16 stored ints, where index 0 is int 13 and index 15
 * is int 28. The check tables give each check its array index, and m_pChecks uses the same index,
 * so UpdateData can exchange all checks in a single loop. The four remaining indexes belong to the
 * slider and the three number edits, which UpdateData handles by name. OnInitDialog prepares the
 * controls, loads them and, when read-only, disables them.
 */
#include "chareditor/CondEditReachPage.h"

#include "widgets/BmpButton.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/DataExchange.h"
#include "chareditor/PageLayout.h"
#include "chareditor/SignedNumberEdit.h"
#include "chareditor/UpDown.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// Field indexes (int - 13) of the values that are not checks.
constexpr int kLiking = 0;
// Index 8 is int 21, 9 is int 22 and 14 is int 27. The indexes must stay out of the check tables,
// or a check and a number would share one value.
constexpr int kNoDraws = 8;
constexpr int kMinPoints = 9;
constexpr int kWantDraws = 14;

// The field member is an index into both ReachFields::values and m_pChecks.
struct CheckDef
{
    int field;
    int id;
    const char* caption;
};
const CheckDef kAgainst[7] = {
    {1, 1168, "オリている(&A)"},       {2, 1169, "手変わりをねらう(&C)"},   {3, 1044, "点数が変わらない(&S)"},
    {4, 1322, "「ねらい」を満たさない(&N)"}, {5, 1040, "他家がﾘｰﾁ中(&O)"}, {6, 1042, "待ちが悪い(&B)"},
    {7, 1323, "場が緊張(&T)"},
};
// These fields start at 10 because 8 and 9 are numbers; the table position only decides the place
// on the page.
const CheckDef kWaits[4] = {
    {10, 1047, "他ﾘｰﾁ者の安全牌(&M)"}, {11, 1170, "オタ風単騎(&W)"}, {12, 1048, "筋(&L)"}, {13, 1171, "三面以上(&3)"},
};
const CheckDef kDouble = {15, 1051, "ﾀﾞﾌﾞﾙﾘｰﾁ(&D)"};

// "残りツモ(&R):" [edit][spin] unit
QHBoxLayout* DrawsRow(QWidget* parent, QLineEdit* edit, CUpDown* spin, const QString& unit)
{
    // The row is created without a parent: the caller's addLayout gives it one, and with it an
    // owner. The zero spacing keeps the spin against its edit, so the other gaps are added by
    // hand.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(pagelayout::BuddyLabel(QStringLiteral("残りツモ(&R):"), edit, parent));
    row->addSpacing(6);
    row->addWidget(edit);
    row->addWidget(spin);
    row->addSpacing(6);
    row->addWidget(new CTransStatic(unit, parent));
    row->addStretch();
    return row;
}
} // namespace

CCondEditReachPage::CCondEditReachPage(QWidget* parent)
    : CCondEditPage(kTemplateId, QStringLiteral("ﾘｰﾁ"), parent)
{
    m_pSlider = Named(new CPalSliderCtrl(this), kSliderId);
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(6);
    Named(pagelayout::AddSliderRow(top, 0, 0, QStringLiteral("好み(&F):"), QStringLiteral("嫌"), m_pSlider,
                                   QStringLiteral("好")),
          1321);

    auto* against = new CTransGroupBox(QStringLiteral("しない条件"), this);
    auto* againstLayout = new QGridLayout(against);
    againstLayout->setVerticalSpacing(2);
    for (int i = 0; i < 7; ++i)
    {
        const CheckDef& def = kAgainst[i];
        // Stored by field and not by i, so m_pChecks keeps gaps at 0, 8, 9 and 14. The loops over
        // it test for null, so those entries must be null from the start.
        m_pChecks[def.field] = Named(new CBmpButton(QString::fromUtf8(def.caption), against), def.id);
        // Two checks to a row: the seventh (i = 6) lands alone in row 3, column 0, so the draws go
        // in row 4 and the points in row 5, each across both columns. An eighth check would still
        // fit; a ninth would run into row 4.
        againstLayout->addWidget(m_pChecks[def.field], i / 2, i % 2);
    }
    m_pNoDraws = Named(new QLineEdit(against), kNoDrawsId);
    m_pNoDraws->setFixedWidth(36);
    ddx::DigitsOnly(m_pNoDraws);
    m_pNoDrawsSpin = Named(new CUpDown(m_pNoDraws, against), kNoDrawsSpinId);
    againstLayout->addLayout(DrawsRow(against, m_pNoDraws, m_pNoDrawsSpin, QStringLiteral("枚以下")), 4, 0, 1, 2);
    m_pMinPoints = Named(new CSignedNumberEdit(against), kMinPointsId);
    m_pMinPoints->setFixedWidth(72);
    auto* points = new QHBoxLayout;
    points->setSpacing(6);
    points->addWidget(pagelayout::BuddyLabel(QStringLiteral("最低点数(&M):"), m_pMinPoints, against));
    points->addWidget(m_pMinPoints);
    points->addWidget(new CTransStatic(QStringLiteral("点未満"), against));
    points->addStretch();
    againstLayout->addLayout(points, 5, 0, 1, 2);

    auto* wanted = new CTransGroupBox(QStringLiteral("したくなる条件"), this);
    auto* waits = new CTransGroupBox(QStringLiteral("待ち"), wanted);
    auto* waitsLayout = new QGridLayout(waits);
    waitsLayout->setVerticalSpacing(2);
    for (int i = 0; i < 4; ++i)
    {
        const CheckDef& def = kWaits[i];
        m_pChecks[def.field] = Named(new CBmpButton(QString::fromUtf8(def.caption), waits), def.id);
        waitsLayout->addWidget(m_pChecks[def.field], i / 2, i % 2);
    }
    m_pWantDraws = Named(new QLineEdit(wanted), kWantDrawsId);
    m_pWantDraws->setFixedWidth(36);
    ddx::DigitsOnly(m_pWantDraws);
    m_pWantDrawsSpin = Named(new CUpDown(m_pWantDraws, wanted), kWantDrawsSpinId);
    // A child of the outer group, not of the waits box, because it is laid out below the draws
    // row.
    m_pChecks[kDouble.field] = Named(new CBmpButton(QString::fromUtf8(kDouble.caption), wanted), kDouble.id);
    auto* wantedLayout = new QVBoxLayout(wanted);
    wantedLayout->setSpacing(2);
    wantedLayout->addWidget(waits);
    wantedLayout->addLayout(DrawsRow(wanted, m_pWantDraws, m_pWantDrawsSpin, QStringLiteral("枚以上")));
    wantedLayout->addWidget(m_pChecks[kDouble.field]);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 8, 10, 10);
    page->setSpacing(6);
    page->addLayout(top);
    page->addWidget(against);
    page->addWidget(wanted);
    page->addStretch();
}

// Exchanges the three numbers first and stops at the first that fails. The checks and the slider
// value in m_Fields are then untouched, but a number read before the failing one has already been
// stored.
bool CCondEditReachPage::UpdateData(bool save)
{
    int* v = m_Fields.values.data();
    if (!ddx::Int(save, m_pMinPoints, v[kMinPoints]) || !ddx::Int(save, m_pNoDraws, v[kNoDraws]) ||
        !ddx::Int(save, m_pWantDraws, v[kWantDraws]))
        return false;
    for (int field = 0; field < 16; ++field)
    {
        // Skips the indexes of the slider and the numbers, which have no check.
        if (m_pChecks[field])
            ddx::Check(save, m_pChecks[field], v[field]);
    }
    ddx::Slider(save, m_pSlider, v[kLiking]);
    return true;
}

bool CCondEditReachPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    for (CBmpButton* check : m_pChecks)
    {
        if (check)
            check->SetBitmap(GetBackground());
    }
    ddx::SetUpSlider(m_pSlider, GetBackground(), -10, 10);
    // Only the two draw counts have a spin; the points edit has none and gets no range here.
    for (CUpDown* spin : {m_pNoDrawsSpin, m_pWantDrawsSpin})
        spin->SetRange(1, 20);
    UpdateData(false);
    if (m_bReadOnly)
    {
        m_pSlider->setEnabled(false);
        for (CBmpButton* check : m_pChecks)
        {
            if (check)
                check->setEnabled(false);
        }
        // The spins are listed beside their edits, as each is a separate control to disable.
        for (QWidget* control : std::initializer_list<QWidget*>{m_pNoDraws, m_pMinPoints, m_pNoDrawsSpin,
                                                                m_pWantDraws, m_pWantDrawsSpin})
            control->setEnabled(false);
    }
    return true;
}
