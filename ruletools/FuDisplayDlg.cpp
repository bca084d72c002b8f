/*
 * Builds a still picture of how a hand's fu add up and leaves it to the base dialog to show. The
 * constructor copies the hand and places the OK cell; OnInitDialog centres the window over its
 * parent and calls Draw, which fills m_Screen in layers: the page, the tiles with their fu, then
 * the texts on top. The paid fu is passed in by the caller and not worked out here.
 */
#include "ruletools/FuDisplayDlg.h"

#include "widgets/CellButton.h"
#include "widgets/ControlId.h"
#include "widgets/WidgetHost.h"
#include "ruletools/QuizHandPainter.h"
#include "screen/SurfacePainter.h"

#include <QPainter>

namespace
{
constexpr unsigned kPagePicture = 351;
constexpr int kOkColumn = 90; // the sheet's "OK" cell

const char* const kWaitNames[] = {"単騎", "両面", "嵌張", "辺張", "双ポン"};
} // namespace

CFuDisplayDlg::CFuDisplayDlg(const QuizHand& hand, int fu, QWidget* parent)
    : CDrawnDialog(kTemplateId, kWidth, kHeight, parent), m_Hand(hand), m_nFu(fu)
{
    auto* ok = new CCellButton(QStringLiteral("OK"), kOkColumn, 0, this);
    SetControlId(ok, IDOK);
    ok->move(383, 42);
    connect(ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
}

bool CFuDisplayDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    if (QWidget* owner = parentWidget())
        move(owner->mapToGlobal(owner->rect().center()) - QPoint(kWidth / 2, kHeight / 2));
    Draw();
    return true;
}

void CFuDisplayDlg::Draw()
{
    // Without the page picture a new surface of the dialog's size takes its place, so the figures
    // can still be drawn; only if that fails too does Draw give up.
    if (!LoadModuleBitmap16(kPagePicture, m_Screen) && !m_Screen.Create(kWidth, kHeight, 16))
        return;
    CQuizHandPainter painter;
    painter.Load(0);
    painter.DrawHandFu(m_Screen, m_Hand, 24, 80);

    CSurfacePainter surface(m_Screen);
    QPainter& p = surface.Painter();
    p.setFont(QuizFont());
    // Each text twice: light grey, then dark blue one pixel to the left.
    const auto write = [&](const QRect& r, const QString& s, int align)
    {
        p.setPen(QColor(206, 206, 206));
        p.drawText(r, align | Qt::AlignVCenter, s);
        p.setPen(QColor(0, 33, 57));
        p.drawText(r.translated(-1, 0), align | Qt::AlignVCenter, s);
    };
    // The kind indexes kWaitNames, so a value outside 0 to 4 leaves the wait text out.
    if (m_Hand.waitKind >= 0 && m_Hand.waitKind < 5)
        write(QRect(59, 38, 150, 16),
              QString::fromUtf8(kWaitNames[m_Hand.waitKind]) + QStringLiteral("（%1）").arg(m_Hand.waitFu),
              Qt::AlignRight);
    write(QRect(441, 161, 23, 16), QString::number(m_Hand.setFu), Qt::AlignRight);
    struct Cell
    {
        int left;
        int right;
        int value;
    };
    const Cell row[] = {
        {93, 116, m_Hand.baseFu},      {140, 163, m_Hand.setFu},    {192, 215, m_Hand.waitFu},
        {255, 278, m_Hand.closedRonFu}, {300, 323, m_Hand.tsumoFu}, {339, 362, m_Hand.FuSum()},
        {401, 424, m_nFu},
    };
    const char* const signs[] = {"＋", "＋", "＋", "＋", "＝", "→"};
    for (std::size_t i = 0; i < std::size(row); ++i)
    {
        write(QRect(row[i].left, 201, row[i].right - row[i].left, 16), QString::number(row[i].value),
              Qt::AlignRight);
        // A sign sits in the gap before the next cell, four pixels clear of both: between 116 and
        // 140 it gets 120 to 136. There is one sign fewer than there are values, which also keeps
        // row[i + 1] in bounds.
        if (i < std::size(signs))
            write(QRect(row[i].right + 4, 201, row[i + 1].left - row[i].right - 8, 16), QString::fromUtf8(signs[i]),
                  Qt::AlignHCenter);
    }
    write(QRect(427, 201, 30, 16), QStringLiteral("符"), Qt::AlignLeft);
}
