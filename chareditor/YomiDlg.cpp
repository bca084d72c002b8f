/*
 * Edits a reading record through three check buttons and ten sliders. Two tables tie each control
 * to its id and caption, and the checks to their slots in m_Values; the constructor builds the
 * controls from them and UpdateData moves values both ways. OnInitDialog loads the record into the
 * controls, and OnOK copies them back before closing, so the opener fills m_Values before the
 * dialog starts and reads it after OK.
 */
#include "chareditor/YomiDlg.h"

#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "chareditor/DataExchange.h"
#include "chareditor/PageLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

namespace
{
// The three certain readings by their meaning in the record: the latest discard, a player's own discards
// (現物), tiles passed in the same go-around (同巡).
const struct
{
    int id;
    const char* caption;
    // The slot in m_Values, which is not the order on screen: the second button, 同巡, uses slot 2
    // and the third, 現物, slot 1. Rows may be reordered to move buttons, as long as each keeps its
    // slot.
    int value;
} kChecks[3] = {{1194, "直前牌(&P)", 0}, {1039, "同巡(&O)", 2}, {1195, "現物(&G)", 1}};
// The position in this table is also the position in m_Values, counted from slot 3, so reordering
// rows would attach captions to other values. The first five rows form one group and the last five
// the other.
const struct
{
    int id;
    const char* caption;
} kSliders[10] = {
    {1305, "ドラ(&D):"}, {1306, "壁(&W):"},     {1307, "筋(&S):"},       {1308, "そば聴(&N):"}, {1309, "特殊(&E):"},
    {1242, "一色(&I):"}, {1243, "役満(&Y):"}, {1244, "タンヤオ(&T):"}, {1245, "チャンタ(&C):"}, {1246, "推測(&A):"},
};

// A group of five sliders under a "低" … "高" heading.
CTransGroupBox* SliderGroup(QWidget* parent, const QString& caption, int groupId, int lowId, int highId,
                            CPalSliderCtrl** sliders, int first)
{
    auto* group = Named(new CTransGroupBox(caption, parent), groupId);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    // "低" over the slider's left edge, "高" ending 75 pixels right of it.
    auto* heading = new QWidget(group);
    heading->setFixedWidth(75);
    auto* ends = new QHBoxLayout(heading);
    ends->setContentsMargins(0, 0, 0, 0);
    ends->addWidget(Named(new CTransStatic(QStringLiteral("低"), heading), lowId));
    ends->addStretch();
    ends->addWidget(Named(new CTransStatic(QStringLiteral("高"), heading), highId));
    grid->addWidget(heading, 0, 1, Qt::AlignLeft);
    for (int i = 0; i < 5; ++i)
    {
        // The sliders pointer is already moved to the group's first element, while first moves
        // only the table. For the second group, i = 2 fills m_pSliders[7] from row 7, id 1244.
        sliders[i] = Named(new CPalSliderCtrl(group), kSliders[first + i].id);
        grid->addWidget(pagelayout::BuddyLabel(QString::fromUtf8(kSliders[first + i].caption), sliders[i], group),
                        i + 1, 0);
        grid->addWidget(sliders[i], i + 1, 1);
    }
    return group;
}
} // namespace

CYomiDlg::CYomiDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("読み"));
    auto* certain = Named(new CTransGroupBox(QStringLiteral("確実"), this), 1563);
    auto* certainLayout = new QHBoxLayout(certain);
    for (int i = 0; i < 3; ++i)
    {
        m_pChecks[i] = Named(new CBmpButton(QString::fromUtf8(kChecks[i].caption), certain), kChecks[i].id);
        certainLayout->addWidget(m_pChecks[i]);
    }
    certainLayout->addStretch();
    auto* general = SliderGroup(this, QStringLiteral("一般"), 1564, 1576, 1302, m_pSliders, 0);
    auto* yaku = SliderGroup(this, QStringLiteral("役"), 1565, 1577, 1303, m_pSliders + 5, 5);

    auto* groups = new QHBoxLayout;
    groups->addWidget(general);
    groups->addWidget(yaku);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ")));
    buttons->addWidget(AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(certain);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The dialog keeps to its layout's size hint, so the user cannot resize it, and it adapts when
    // OnInitDialog hides Cancel or changes a caption.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// With save true the controls are read into m_Values, with false they are set from it. The
// controls have to exist, which the constructor ensures.
void CYomiDlg::UpdateData(bool save)
{
    for (int i = 0; i < 3; ++i)
    {
        int value = m_Values[kChecks[i].value];
        ddx::Check(save, m_pChecks[i], value);
        m_Values[kChecks[i].value] = value;
    }
    for (int i = 0; i < 10; ++i)
    {
        // Slots 0 to 2 belong to the checks, so sliders 0 to 9 use slots 3 to 12.
        int value = m_Values[3 + i];
        ddx::Slider(save, m_pSliders[i], value);
        m_Values[3 + i] = value;
    }
}

bool CYomiDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    // The range 0 to 10 is set before UpdateData loads the values, so that each is placed on its
    // final scale.
    for (CPalSliderCtrl* slider : m_pSliders)
        ddx::SetUpSlider(slider, GetBackground(), 0, 10);
    for (CBmpButton* check : m_pChecks)
        check->SetBitmap(GetBackground());
    UpdateData(false);
    // For viewing only, OK becomes the close button and Cancel goes away. The controls are
    // disabled after loading, so they still show the record; OnOK then reads the same controls
    // back.
    if (m_bReadOnly)
    {
        if (auto* ok = FindControl<QPushButton>(this, IDOK))
            ok->setText(QStringLiteral("閉じる"));
        if (auto* cancel = FindControl<QPushButton>(this, IDCANCEL))
            cancel->hide();
        for (CBmpButton* check : m_pChecks)
            check->setEnabled(false);
        for (CPalSliderCtrl* slider : m_pSliders)
            slider->setEnabled(false);
    }
    return true;
}

void CYomiDlg::OnOK()
{
    // This has to come before the base call, which ends the dialog, so that the opener finds the
    // new values.
    UpdateData(true);
    CPalDialog::OnOK();
}
