/*
 * Writes the name of one tile kind over a background picture in an off-screen surface. Create has
 * to succeed first, because Repaint does nothing without both pictures; after that SetTile and
 * Show paint the surface anew.
 */
#include "screen/PaiNamePanel.h"

#include "picture/DibPicture.h"
#include "screen/SurfacePainter.h"

namespace
{
// Indexed by tile kind: 0-8, 9-17 and 18-26 are the three suits from one to nine, 27-33 the
// honours. The length must stay equal to kNoTile, the bound TileName checks.
const char* const kTileNames[34] = {
    "一萬", "二萬", "三萬", "四萬", "五萬", "六萬", "七萬", "八萬", "九萬", "一筒", "二筒", "三筒",
    "四筒", "五筒", "六筒", "七筒", "八筒", "九筒", "一索", "二索", "三索", "四索", "五索", "六索",
    "七索", "八索", "九索", "東",   "南",   "西",   "北",   "白",   "發",   "中",
};
} // namespace

CPaiNamePanel::CPaiNamePanel(QWidget* owner) : CDragPopupWnd(owner)
{
    setWindowTitle(QStringLiteral("TvPaiNamePanel"));
}

CPaiNamePanel::~CPaiNamePanel() { Destroy(); }

QString CPaiNamePanel::TileName(int kind)
{
    return kind >= 0 && kind < kNoTile ? QString::fromUtf8(kTileNames[kind]) : QString();
}

bool CPaiNamePanel::Create(const platform::CResourceModule& module)
{
    if (!CreatePictures(kPictureId, module, kWidth, kHeight))
    {
        Destroy();
        return false;
    }
    resize(0, 0);
    return true;
}

void CPaiNamePanel::Destroy() { DestroyPictures(); }

void CPaiNamePanel::Repaint()
{
    if (!m_pBackground || !m_pSurface)
        return;
    ++m_nRepaints;
    m_pBackground->Blt(*m_pSurface, 0, 0, 0, 0, kWidth, kHeight);
    // The background is already copied here, so choosing no tile wipes the old name.
    if (m_nTile == kNoTile)
        return;
    CSurfacePainter surface(*m_pSurface);
    if (!surface.IsActive())
        return;
    QPainter& p = surface.Painter();
    // Centred across, at the top of the box.
    const int flags = Qt::AlignHCenter | Qt::AlignTop;
    p.setPen(Qt::black);
    // The black copy one pixel right and down is the shadow, so it goes first.
    p.drawText(QRect(9, 9, 40, 20), flags, TileName(m_nTile));
    p.setPen(Qt::white);
    p.drawText(QRect(8, 8, 40, 20), flags, TileName(m_nTile));
}

void CPaiNamePanel::Show(bool show)
{
    if (show)
        Repaint();
    // The key colour around the rounded corners is not part of the window.
    ShowKeyed(show, m_pSurface.get(), kWidth, kHeight);
}

void CPaiNamePanel::SetTile(int kind)
{
    if (kind == m_nTile)
        return;
    m_nTile = kind;
    Repaint();
    update();
}
