/*
 * Shows how one winner's fu add up, on a page built once when the dialog opens. The constructor
 * keeps a reference to the result table, which must outlive the dialog, and its own copy of the
 * win summary. OnInitDialog then loads the page picture, creates the page at that picture's size
 * and draws the hand's blocks, the wait and the row of fu values over it. The texts go through
 * DrawText, which also records them for GetPageTexts.
 */
#include "screen/WinDetailDlg.h"

#include "rules/MentsuForm.h"
#include "screen/ResultTable.h"
#include "widgets/CellButton.h"
#include "widgets/ControlId.h"
#include "widgets/WidgetHost.h"

#include <QMessageBox>

#include "resources/TvResources.h"

namespace
{
constexpr unsigned kPagePicture = 228;
constexpr int kDefaultWidth = 485;
constexpr int kDefaultHeight = 238;
constexpr int kStrNoMemory = 4709;
// The sheet's "OK" cell.
constexpr int kOkColumn = 90;
// Left edges of the seven value boxes, paired by index with the values array in OnInitDialog. Each
// box is 23 wide and right-aligned, so the first one spans x 93 to 116.
constexpr std::array<int, 7> kCellX = {93, 140, 192, 255, 300, 339, 401};
} // namespace

CWinDetailDlg::CWinDetailDlg(const CResultTable& table, const WinSummary& summary, int winner,
                             QWidget* parent)
    : CPageDialog(kTemplate, parent), m_Table(table), m_Summary(summary), m_nWinner(winner)
{
    auto* ok = new CCellButton(QStringLiteral("OK"), kOkColumn, 0, this);
    SetControlId(ok, IDOK);
    connect(ok, &QAbstractButton::clicked, this, &CWinDetailDlg::OnOK);
}

QString CWinDetailDlg::WaitKindText(int kind)
{
    switch (kind)
    {
    case kWaitTanki:
        return QStringLiteral("単騎");
    case kWaitRyanmen:
        return QStringLiteral("両面");
    case kWaitKanchan:
        return QStringLiteral("嵌張");
    case kWaitPenchan:
        return QStringLiteral("辺張");
    case kWaitShanpon:
        return QStringLiteral("双ポン");
    default:
        return QString();
    }
}

void CWinDetailDlg::DrawText(const QRect& box, const QString& text)
{
    m_PageTexts.push_back(text);
    if (m_Page.IsValid())
        pagetext::DrawShadowed(m_Page, m_Table.font, box.translated(-1, 0), Qt::AlignRight | Qt::AlignVCenter,
                               text, pagetext::kInk, QPoint(1, 0));
}

bool CWinDetailDlg::OnInitDialog()
{
    CPageDialog::OnInitDialog();
    CDibPicture picture;
    const bool loaded = LoadModuleBitmap16(kPagePicture, picture);
    const int width = loaded ? picture.GetWidth() : kDefaultWidth;
    const int height = loaded ? picture.GetHeight() : kDefaultHeight;
    // CreatePage is not tried when the picture failed to load. After the warning the dialog still
    // opens, at the default 485 x 238 if it has no page, so OK stays usable.
    if (!loaded || !CreatePage(width, height))
    {
        QMessageBox::warning(parentWidget(), QString(), tvres::LoadString(kStrNoMemory));
        if (!m_Page.IsValid())
            setFixedSize(width, height);
    }
    if (m_Page.IsValid() && loaded)
        picture.Blt(m_Page, 0, 0, 0, 0, width, height);
    // The winner's index is checked against the winner count before it selects a row.
    if (m_Page.IsValid() && m_nWinner >= 0 && m_nWinner < m_Summary.winners)
    {
        m_Table.DrawResultBlocks(m_Page, m_nWinner);
        const WinSummary::Row& row = m_Summary.row[static_cast<std::size_t>(m_nWinner)];
        DrawText(QRect(59, 38, 150, 16), WaitKindText(row.waitKind) + QStringLiteral("（") +
                                             QString::asprintf("%1d", row.waitFu) + QStringLiteral("）"));
        DrawText(QRect(441, 161, 23, 16), QString::asprintf("%2d", row.blockFu));
        // The sum is worked out here, while row.fu is taken from the summary as it stands. With
        // base 20, blocks 8, wait 2, closed ron 10 and self-draw 0, the sixth cell shows 40.
        const int sum = row.baseFu + row.blockFu + row.waitFu + row.closedRonFu + row.selfDrawFu;
        const std::array<int, 7> values = {row.baseFu,     row.blockFu, row.waitFu, row.closedRonFu,
                                           row.selfDrawFu, sum,         row.fu};
        for (std::size_t i = 0; i < values.size(); ++i)
            DrawText(QRect(kCellX[i], 201, 23, 16), QString::asprintf("%2d", values[i]));
    }
    CentreOnParent();
    if (auto* ok = FindControl<CCellButton>(this, IDOK))
    {
        ok->move(383, 42);
        ok->setFocus();
    }
    return true;
}
