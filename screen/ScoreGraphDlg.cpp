/*
 * Draws the points history of a match as a graph with a ranked legend, and runs the dialog around
 * it. OnInitDialog loads the background, creates the page and starts the timer; DrawGraph then
 * builds the page from background, grid, player lines and legend, and is repeated by Redraw and
 * Show to take in changed inputs. A modal dialog closes by OK, Enter or the delay, with a key held
 * since opening ignored until its release. A modeless one hands OK to a callback and gives
 * activation back to its owner.
 */
#include "screen/ScoreGraphDlg.h"

#include "platform/Clock.h"
#include "screen/ResultTable.h"
#include "screen/SurfacePainter.h"
#include "widgets/CellButton.h"
#include "widgets/ControlId.h"
#include "widgets/HeldKeys.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include <algorithm>

#include "resources/TvResources.h"

namespace
{
constexpr unsigned kPagePicture = 137;
constexpr int kStrNoMemory = 4709;
constexpr int kFirstWindString = 4376;
constexpr int kWinds = 7;
constexpr int kMinEntries = 9;
constexpr int kLineTop = 77;
constexpr int kLineBottom = 379;
constexpr int kGridLeft = 58;
constexpr int kGridRight = 474;
// One pixel is 400 points; 0 points lie at y 305 (230 in the plot area).
constexpr int kPointsPerPixel = 400;
constexpr int kZeroY = 305;
constexpr int kLegendMinFont = 8;
// The title band by which the window drags.
constexpr int kDragTop = 13;
constexpr int kDragBottom = 43;
// The sheet's "OK" cell.
constexpr int kOkColumn = 90;

const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kCyan(0, 255, 255);

// Flat caps keep a line from reaching past its end points.
QPen Pen(const QColor& colour) { return QPen(colour, 2, Qt::SolidLine, Qt::FlatCap); }

// The hand counter runs through four hands per round wind: 5 is wind 1, hand 1.
int WindOf(int index) { return index / 4; }
int HandOf(int index) { return index % 4; }
} // namespace

CScoreGraphDlg::CScoreGraphDlg(const CResultTable& table, QWidget* parent, bool modal)
    : CPageDialog(kTemplate, parent), m_Table(table), m_bModal(modal)
{
    SetDragBand(kDragTop, kDragBottom);
    if (!modal)
        setAttribute(Qt::WA_ShowWithoutActivating);
    // OnTimer starts the timer again itself, so ticking ends as soon as it does not.
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, &CScoreGraphDlg::OnTimer);
    auto* ok = new CCellButton(QStringLiteral("OK"), kOkColumn, 0, this);
    SetControlId(ok, IDOK);
    connect(ok, &QAbstractButton::clicked, this, &CScoreGraphDlg::OnOK);
}

bool CScoreGraphDlg::OnInitDialog()
{
    CPageDialog::OnInitDialog();
    if (!LoadModuleBitmap16(kPagePicture, m_Back) || !CreatePage(kWidth, kHeight))
    {
        QMessageBox::warning(parentWidget(), QString(), tvres::LoadString(kStrNoMemory));
        // Closing is queued so that done() runs after this function has returned.
        QMetaObject::invokeMethod(
            this, [this] { done(IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    if (m_bModal)
        DrawGraph();
    m_nStart = platform::TimeGetTime();
    // While a key is held the timer ticks every 10 ms to notice its release; otherwise the first
    // tick can wait out the whole delay.
    m_KeyHold.Start();
    // A first period of 0 would spin: it is one tick at least.
    m_Timer.start(m_KeyHold.Held() || m_nDelay <= 0 ? 10 : m_nDelay);
    CentreOnParent();
    if (auto* ok = FindControl<CCellButton>(this, IDOK))
        ok->move(438, 397);
    return true;
}

// Gives the seat at each rank by the points of the last entry, most first; equal points go to the
// lower seatWind. Without entries the seats come back in their own order, so the legend can still
// be drawn.
std::array<int, 4> CScoreGraphDlg::RankSeats() const
{
    std::array<int, 4> seats{0, 1, 2, 3};
    const int n = m_Inputs.history.GetCount();
    if (n <= 0)
        return seats;
    std::stable_sort(seats.begin(), seats.end(),
                     [&](int a, int b)
                     {
                         const int pa = m_Inputs.history.GetPoints(a, n - 1);
                         const int pb = m_Inputs.history.GetPoints(b, n - 1);
                         if (pa != pb)
                             return pa > pb;
                         return m_Inputs.seatWind[static_cast<std::size_t>(a)] <
                                m_Inputs.seatWind[static_cast<std::size_t>(b)];
                     });
    return seats;
}

// Up to nine entries share eight fixed steps, so a short match fills part of the width: the last
// of three entries (i = 2) lies at 2/8 of it. With 13 entries there are 12 steps and the last
// reaches the right edge. The minimum also rules out a division by zero.
int CScoreGraphDlg::EntryX(int i) const
{
    const int steps = std::max(m_Inputs.history.GetCount(), kMinEntries) - 1;
    return i * kPlotWidth / steps;
}

bool CScoreGraphDlg::DrawGraph()
{
    if (!m_Page.IsValid() || !m_Back.IsValid())
        return false;
    CDibPicture work;
    if (!work.Create(kPlotWidth, kPlotHeight, 16, GetPalette()))
        return false;
    const CScoreHistory& h = m_Inputs.history;
    const int n = h.GetCount();
    const std::array<int, 4> ranked = RankSeats();

    m_Back.Blt(m_Page, 0, 0, 0, 0, kWidth, kHeight);
    {
        CSurfacePainter painter(m_Page);
        if (!painter.IsActive())
            return false;
        QPainter& p = painter.Painter();
        p.setFont(m_Table.font);
        const auto label = [&](int x, int wind)
        {
            // The rule may shift the wind; if the result has no name, the line stays unlabelled.
            const int shown = m_Table.AdjustByRule(wind);
            if (shown < 0 || shown >= kWinds)
                return;
            p.setPen(Qt::black);
            p.drawText(QRect(x + 3, kLineTop, 32, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       tvres::LoadString(kFirstWindString + shown));
        };
        // The hand lines: a new round wind in red with its name, a repeated
        // hand and the last entry in silver, a new hand in black.
        for (int i = 0; i < n; ++i)
        {
            const int x = kPlotX + EntryX(i);
            QColor colour = kSilver;
            int wind = -1;
            if (i == 0)
            {
                colour = kRed;
                wind = 0;
            }
            else if (i < n - 1)
            {
                // The line of entry i tells what follows it: counters 3 and 4 change the wind and
                // give red with wind 1's name, 5 and 5 are a repeat in silver, 5 and 6 a new hand
                // in black.
                const int a = h.GetHandCounter(i);
                const int b = h.GetHandCounter(i + 1);
                if (WindOf(a) != WindOf(b))
                {
                    colour = kRed;
                    wind = WindOf(b);
                }
                else
                    colour = HandOf(a) == HandOf(b) ? kSilver : QColor(Qt::black);
            }
            p.setPen(Pen(colour));
            p.drawLine(x, kLineTop, x, kLineBottom);
            if (wind >= 0)
                label(x, wind);
        }
        // The grid of points, every 10000, with every other one written.
        for (int k = 0; k <= 10; ++k)
        {
            const int value = 80000 - 10000 * k;
            // 10000 points are 25 pixels: 80000 stands at 105, 0 at 105 + 25 * 8 = 305, and -20000
            // at 355. This has to agree with kZeroY and kPointsPerPixel, or the lines no longer
            // match the grid.
            const int y = 105 + 25 * k;
            p.setPen(Pen(value == 30000 ? QColor(Qt::black) : kGrey));
            p.drawLine(kGridLeft, y, kGridRight, y);
            if (k % 2 == 0)
            {
                p.setPen(Qt::black);
                p.drawText(QRect(7, y - 8, 49, 16), Qt::AlignCenter | Qt::TextSingleLine,
                           QString::asprintf("%5d", value));
            }
        }
        const int top = kZeroY - m_Inputs.topTen / kPointsPerPixel;
        p.setPen(Pen(kCyan));
        p.drawLine(kGridLeft, top, kGridRight, top);
    }

    // The players' lines, drawn on a copy of the plot area so that they end
    // at its edges; the top rank last, on top.
    m_Page.Blt(work, 0, 0, kPlotX, kPlotY, kPlotWidth, kPlotHeight);
    {
        CSurfacePainter painter(work);
        if (!painter.IsActive())
            return false;
        QPainter& p = painter.Painter();
        p.setRenderHint(QPainter::Antialiasing);
        const int zero = kZeroY - kPlotY;
        // The first point needs an entry, hence the test of n. With a single entry no line
        // appears, as the inner loop starts at 1.
        for (int r = 3; r >= 0 && n > 0; --r)
        {
            const int seat = ranked[static_cast<std::size_t>(r)];
            p.setPen(Pen(ColorRefToQColor(kRankColours[static_cast<std::size_t>(r)])));
            // The division drops the remainder: 25000 points are 62 pixels.
            QPoint from(0, zero - h.GetPoints(seat, 0) / kPointsPerPixel);
            for (int j = 1; j < n; ++j)
            {
                const QPoint to(EntryX(j), zero - h.GetPoints(seat, j) / kPointsPerPixel);
                p.drawLine(from, to);
                from = to;
            }
        }
    }
    work.Blt(m_Page, kPlotX, kPlotY, 0, 0, kPlotWidth, kPlotHeight);

    // The legend: each rank's face, its name under it and the rank's bar
    // under the name, all inside the legend's column.
    for (int r = 0; r < 4; ++r)
    {
        const int seat = ranked[static_cast<std::size_t>(r)];
        const int top = kLegendTop + kLegendStep * r;
        // Until there are two entries the seat number itself serves as the slot.
        const int slot = n > 1 ? m_Table.GetSeatPlayer(seat) : seat;
        if (const CDibSurface* face = m_Table.GetFacePicture(slot))
        {
            CDibBltParam param;
            param.dwFlags = DBF_KEY | DBF_SCALE;
            param.crKey = GetWidgetHost().GetTransparentColor(*face);
            param.nWidth = kLegendFaceWidth;
            param.nHeight = kLegendFaceHeight;
            face->Blt(m_Page, kLegendX + (kLegendWidth - kLegendFaceWidth) / 2, top, 0, 0, face->GetWidth(),
                      face->GetHeight(), &param);
        }
        m_Page.FillRect(kLegendX, top + kLegendBarY, kLegendWidth, kLegendBarHeight,
                        kRankColours[static_cast<std::size_t>(r)], 10000);
        CSurfacePainter painter(m_Page);
        // Without a painter this rank lacks its name, but the loop goes on to the others.
        if (!painter.IsActive())
            continue;
        QPainter& p = painter.Painter();
        // The name with its shadow fits the band between the face and the
        // bar: a type small enough for the band's height, smaller still for
        // a long name, which is shortened only past the smallest.
        QFont font = m_Table.font;
        // A font sized in points reports -1 pixels, from which the loop below could not count
        // down.
        if (font.pixelSize() <= 0)
            font.setPixelSize(QFontInfo(font).pixelSize());
        QString name = QString::fromStdString(m_Table.GetCharaName(slot));
        const auto fits = [&name](const QFont& f)
        {
            const QFontMetrics metrics(f);
            // The strict comparisons keep a pixel free in both directions for the shadow, which is
            // offset by 1.
            return metrics.height() < kLegendNameHeight && metrics.horizontalAdvance(name) < kLegendWidth - 1;
        };
        while (font.pixelSize() > kLegendMinFont && !fits(font))
            font.setPixelSize(font.pixelSize() - 1);
        name = QFontMetrics(font).elidedText(name, Qt::ElideRight, kLegendWidth - 2);
        p.setFont(font);
        const QRect box(kLegendX, top + kLegendNameY, kLegendWidth - 1, kLegendNameHeight - 1);
        const int align = Qt::AlignCenter | Qt::TextSingleLine;
        p.setPen(Qt::black);
        p.drawText(box.translated(1, 1), align, name);
        p.setPen(Qt::white);
        p.drawText(box, align, name);
    }
    return true;
}

void CScoreGraphDlg::Redraw()
{
    DrawGraph();
    update();
}

void CScoreGraphDlg::Show(bool show)
{
    if (show)
    {
        // This has to come first: DrawGraph needs the page and background that OnInitDialog sets
        // up.
        EnsureInitialised();
        DrawGraph();
        setFixedSize(kWidth, kHeight);
        QWidget::show();
        update();
    }
    else
        hide();
}

void CScoreGraphDlg::OffsetWindow(int dx, int dy) { move(pos() + QPoint(dx, dy)); }

void CScoreGraphDlg::OnTimer()
{
    m_KeyHold.NoteRelease();
    // The unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 are 32
    // ms. Past the delay a modal dialog closes even with a key held, and a modeless one just stops
    // ticking.
    if (m_nDelay > 0 && platform::TimeGetTime() - m_nStart > static_cast<uint32_t>(m_nDelay))
    {
        if (m_bModal)
            done(IDOK);
        return;
    }
    m_Timer.start(10);
}

// A modeless dialog stays open and leaves the reaction to m_OnModelessOk; a modal one ignores OK
// until the key held at opening is released.
void CScoreGraphDlg::OnOK()
{
    if (!m_bModal)
    {
        if (m_OnModelessOk)
            m_OnModelessOk();
        return;
    }
    if (!m_KeyHold.Held())
        done(IDOK);
}

// Enter goes through OnOK, so the held-key rule applies to it too. Escape is dropped for a
// modeless dialog, while a modal one leaves it to the base class.
void CScoreGraphDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        OnOK();
        return;
    }
    if (event->key() == Qt::Key_Escape && !m_bModal)
        return;
    CPageDialog::keyPressEvent(event);
}

void CScoreGraphDlg::FocusOwner()
{
    QWidget* owner = parentWidget();
    if (owner != nullptr)
        owner->window()->activateWindow();
}

// The base class handles the release first; then a modeless dialog passes activation back to its
// owner, so that a click or drag does not keep it.
void CScoreGraphDlg::mouseReleaseEvent(QMouseEvent* event)
{
    CPageDialog::mouseReleaseEvent(event);
    if (!m_bModal)
        FocusOwner();
}
