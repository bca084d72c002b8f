// The window's engine host: the panels the table's layers repaint (name
// plates, seat information and the deposit), the deposit shown during a
// payment, and the research mode's panel of the coming wall tiles.
#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "picture/DibPicture.h"
#include "screen/GameScreen.h"
#include "screen/ScreenHost.h"
#include "screen/SurfacePainter.h"

#include <QPainter>

#include <algorithm>

using namespace screenpanel;

namespace
{
constexpr int kWallTilesW = 200;
constexpr int kWallTilesH = 90;
constexpr int kWallTilesColumns = 8;
constexpr int kWallTilesColumnStep = 24;
constexpr std::array<int, 2> kWallTilesRowY = {20, 48};
// The tiles kept for the dead wall besides the replacement draws.
constexpr int kDeadWallTiles = 13;
constexpr int kWallEntries = 136;
} // namespace

void CScreenHost::ShowPanel(int panel)
{
    // The sticks lying on the table show while there are any, drawn afresh
    // by the middle of the table off its tiles.
    if (panel == kPanelDeposit)
        m_Painter.ShowDeposit(m_bDisplayReady);
    else
        m_Panels.ShowPanel(panel);
}

void CScreenHost::HidePanel(int panel)
{
    if (panel == kPanelDeposit)
        m_Painter.ShowDeposit(false);
    else
        m_Panels.HidePanel(panel);
}

void CScreenHost::RedrawSeatPanel(int pos)
{
    if (!m_bDisplayReady)
        return;
    if (pos >= 0 && pos < 4)
        m_Painter.DrawNamePlate(pos);
    m_Painter.DrawSeatPanel(pos >= 0 && pos < 4 ? pos : kAllPositions);
    if (pos < 0 || pos >= 4)
        m_Painter.UpdateDeposit();
}

void CScreenHost::DrawRoundStatus(int seat, int slide)
{
    if (m_pEngine == nullptr)
        return;
    if (seat >= 0 && seat < 4)
        m_nWallTilesSeat = seat;
    else
    {
        // Before the first draw the dealer holds the last tile taken: the
        // next one goes to the seat after it. -1 while no seat is east.
        m_nWallTilesSeat = -1;
        for (int s = 0; s < 4; ++s)
            if (m_pEngine->View().GetShownCopy().round.wind[static_cast<std::size_t>(s)] == 0)
                m_nWallTilesSeat = s;
    }
    m_nWallTilesX = slide;
    DrawWallTilesPanel();
}

void CScreenHost::ToggleWallTiles()
{
    m_bWallTilesOpen = !m_bWallTilesOpen;
    if (m_bWallTilesOpen)
        m_Panels.BringPanelToTop(kPanelWallTiles);
    DrawWallTilesPanel();
}

void CScreenHost::DrawWallTilesPanel()
{
    CDibPicture* pic = m_Panels.Picture(kPanelWallTiles);
    CGameScreen* screen = GetGameScreen();
    if (pic == nullptr || m_pEngine == nullptr)
        return;
    // Folded, only the heading tab is drawn: the rest is the key colour, which
    // shows the table and lets its clicks through.
    const int w = m_bWallTilesOpen ? kWallTilesW : kWallTilesTabWidth;
    const int h = m_bWallTilesOpen ? kWallTilesH : kWallTilesTabHeight;
    if (!m_bWallTilesOpen)
        pic->FillRect(0, 0, pic->GetWidth(), pic->GetHeight(), kPanelKeyColour, 10000);
    {
        CSurfacePainter surface(*pic);
        if (!surface.IsActive())
            return;
        QPainter& p = surface.Painter();
        p.fillRect(0, 0, w, h, QColor(192, 192, 192));
        // A raised border: light at the top and left, shaded and then dark
        // at the bottom and right.
        p.setPen(QColor(255, 255, 255));
        p.drawPolyline(QPolygon({QPoint(1, h - 2), QPoint(1, 1), QPoint(w - 2, 1)}));
        p.setPen(QColor(128, 128, 128));
        p.drawPolyline(QPolygon({QPoint(w - 2, 2), QPoint(w - 2, h - 2), QPoint(1, h - 2)}));
        p.setPen(QColor(0, 0, 0));
        p.drawPolyline(QPolygon({QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w - 1, 0)}));
        if (screen != nullptr)
        {
            p.setFont(screen->GetFonts().Font(CScreenFonts::kTextFont));
            p.drawText(QRect(4, 4, 32, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       screen->GetFonts().WallLabel());
        }
        // Beside the heading, a small triangle says which way a click goes:
        // down to open the panel, up to fold it.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0));
        const int tx = 40, ty = 9;
        p.drawPolygon(m_bWallTilesOpen
                          ? QPolygon({QPoint(tx, ty + 6), QPoint(tx + 10, ty + 6), QPoint(tx + 5, ty)})
                          : QPolygon({QPoint(tx, ty), QPoint(tx + 10, ty), QPoint(tx + 5, ty + 6)}));
    }
    const WallCopy& wall = m_pEngine->View().GetShownCopy().wall;
    if (m_bWallTilesOpen && screen != nullptr && wall.present != 0)
    {
        // The coming draws in columns of two, as they lie in the wall: a
        // stack whose upper tile is gone leaves the first cell empty.
        const int first = wall.tail - wall.rinshanDrawn - wall.remaining - kDeadWallTiles;
        const int coming = std::max(0, wall.remaining);
        const bool marked = !m_pEngine->Seats().AreAllSeatsComputer() && m_nWallTilesSeat >= 0;
        int cell = (first & 1) != 0 ? 1 : 0;
        for (int n = 0; n < coming && cell < kWallTilesColumns * 2; ++n, ++cell)
        {
            const int entry = first + n;
            if (entry < 0 || entry >= kWallEntries)
                break;
            const auto& place = wall.place[static_cast<std::size_t>(entry)];
            const int x = m_nWallTilesX + 4 + kWallTilesColumnStep * (cell / 2);
            const int y = kWallTilesRowY[static_cast<std::size_t>(cell % 2)];
            screen->DrawPaiSmall(*pic, x, y, place[0], place[1] != 0 ? 1 : 0, 0, 2, 0, 0);
            // Each tile goes to the next seat in turn: the user's are marked
            // by a double line across the column.
            if (marked && m_pEngine->Seats().SeatToPos((m_nWallTilesSeat + 1 + n) % 4) == 0)
            {
                CSurfacePainter surface(*pic);
                if (!surface.IsActive())
                    continue;
                const int line = cell % 2 == 0 ? y - 2 : y + 38;
                const int away = cell % 2 == 0 ? -2 : 2;
                for (int d : {0, away})
                    surface.Painter().fillRect(x, line + d, kWallTilesColumnStep, 1, QColor(255, 0, 0));
            }
        }
    }
    m_Panels.MarkPanelDirty(kPanelWallTiles);
}

void CScreenHost::StartReachCutIn(int pos)
{
    CGameScreen* screen = GetGameScreen();
    CDibPicture* surface = m_bDisplayReady ? m_Panels.Picture(kPanelReachCutIn) : nullptr;
    if (screen == nullptr || surface == nullptr || !screen->StartReachCutIn(pos, surface))
        return;
    int w = 0, h = 0;
    m_Panels.GetPanelSize(kPanelReachCutIn, w, h);
    m_Panels.Panel(kPanelReachCutIn).opacity = 10000;
    m_Panels.MovePanel(kPanelReachCutIn, (m_Panels.GetTableWidth() - w) / 2,
                       (m_Panels.GetTableHeight() - h) / 2);
    m_Panels.BringPanelToTop(kPanelReachCutIn);
    m_Panels.ShowPanel(kPanelReachCutIn);
}

bool CScreenHost::StepReachCutIn()
{
    if (!IsReachCutInRunning())
        return false;
    int opacity = 10000;
    const bool changed = m_pScreen->StepReachCutIn(false, opacity);
    if (!m_pScreen->IsReachCutInActive())
        m_Panels.HidePanel(kPanelReachCutIn);
    else if (changed)
    {
        // The frame fades by the panel's opacity when the panels are composed.
        m_Panels.Panel(kPanelReachCutIn).opacity = opacity;
        m_Panels.MarkPanelDirty(kPanelReachCutIn);
    }
    return changed;
}

void CScreenHost::EndReachCutIn()
{
    if (!IsReachCutInRunning())
        return;
    m_pScreen->StopReachCutIn();
    m_Panels.HidePanel(kPanelReachCutIn);
}

bool CScreenHost::IsReachCutInRunning() { return m_pScreen != nullptr && m_pScreen->IsReachCutInActive(); }
