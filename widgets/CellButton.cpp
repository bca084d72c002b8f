/*
 * Paints a push button from one cell of a shared picture. paintEvent composes what lies beneath
 * the button into a temporary surface, keys the cell picked by m_nColumn and StateRow over it and
 * draws the result. The sheet sits in function statics, so the buttons share one copy.
 */
#include "widgets/CellButton.h"

#include "modules/graphics/GfxTable.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QPainter>

namespace
{
// The sheet, loaded once from the graphics module in use.
const CDibSurface* ButtonSheet()
{
    static const platform::CResourceModule* s_module = nullptr;
    static CDibSurface s_sheet;
    const platform::CResourceModule* module = GetWidgetHost().GetGraphicsModule();
    if (module != s_module)
    {
        // The module is remembered before the load, so a failed load is not repeated at every
        // paint, only after the module changes.
        s_module = module;
        if (!LoadModuleBitmap16(gfx::id::kDigits0, s_sheet))
            s_sheet.Destroy();
    }
    return s_sheet.GetWidth() > 0 ? &s_sheet : nullptr;
}
} // namespace

CCellButton::CCellButton(const QString& text, int column, int band, QWidget* parent)
    : QAbstractButton(parent), m_nColumn(column), m_nBand(band)
{
    setText(text);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
}

void CCellButton::SetCell(int column, int band)
{
    m_nColumn = column;
    m_nBand = band;
    update();
}

int CCellButton::StateRow() const
{
    // The order of the tests sets the priority: disabled, pressed, focused. With band 92, a button
    // both pressed and focused draws from row 92 + 23 = 115.
    if (!isEnabled())
        return m_nBand + 2 * kHeight;
    if (isDown())
        return m_nBand + kHeight;
    if (hasFocus())
        return m_nBand + 3 * kHeight;
    return m_nBand;
}

void CCellButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CDibSurface* sheet = ButtonSheet();
    if (!sheet)
    {
        painter.fillRect(rect(), palette().button());
        painter.setPen(isEnabled() ? palette().buttonText().color() : palette().mid().color());
        painter.drawText(rect(), Qt::AlignCenter, text().remove(QLatin1Char('&')));
        return;
    }
    CDibSurface cell;
    if (!cell.Create(kWidth, kHeight, 16))
        return;
    ComposeUnderlay(this, cell);
    sheet->BltKeyed(cell, 0, 0, m_nColumn, StateRow(), kWidth, kHeight,
                    GetWidgetHost().GetTransparentColor(*sheet));
    DrawSurface(painter, QPoint(0, 0), cell);
}
