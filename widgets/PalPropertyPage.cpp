/*
 * Gives a property page a life cycle that can repeat: EnsureInitialised runs OnInitDialog once,
 * which loads the background used for painting, and OnDestroy drops it and clears the flag for the
 * next round. The modified state is kept here and reported to the owning sheet.
 */
#include "widgets/PalPropertyPage.h"

#include "picture/DibPicture.h"
#include "widgets/BmpButton.h"
#include "widgets/PalDialog.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/RadioBtn.h"
#include "widgets/WidgetHost.h"

#include <QApplication>

CPalPropertyPage::CPalPropertyPage(unsigned templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_pPalette(GetWidgetHost().GetAppPalette()), m_nTemplateId(templateId),
      m_strCaption(caption), m_templateFont(QApplication::font())
{
}

CPalPropertyPage::~CPalPropertyPage()
{
    // A sheet destroyed first has already cleared m_pSheet; otherwise it still lists this page and
    // would keep a dangling pointer.
    if (m_pSheet)
        m_pSheet->ForgetPage(this);
}

const CDibPalette* CPalPropertyPage::SetPalette(const CDibPalette* palette)
{
    const CDibPalette* previous = m_pPalette;
    m_pPalette = palette;
    return previous;
}

void CPalPropertyPage::SetModified(bool changed)
{
    m_bModified = changed;
    if (m_pSheet)
        m_pSheet->PageModified(this, changed);
}

void CPalPropertyPage::EnsureInitialised()
{
    if (m_bInitialised)
        return;
    // Set before the virtual call, so a nested call from OnInitDialog returns at once.
    m_bInitialised = true;
    OnInitDialog();
}

void CPalPropertyPage::OnDestroy()
{
    m_pBackground.reset();
    m_backgroundImage = QImage();
    m_bInitialised = false;
    m_bModified = false;
}

bool CPalPropertyPage::OnInitDialog()
{
    LoadBackground(m_nBackgroundId, m_pBackground, m_backgroundImage);
    return true;
}

void CPalPropertyPage::paintEvent(QPaintEvent*) { PaintTiledBackground(this, m_backgroundImage); }

void CPalPropertyPage::PaintUnderlay(CDibSurface& dst, const QRect& area) const
{
    TiledUnderlay(m_pBackground.get(), dst, area);
}

// Passes on the pointer m_pBackground holds right now, which is null until OnInitDialog has loaded
// it.
void CPalPropertyPage::GiveBackground()
{
    for (CBmpButton* check : findChildren<CBmpButton*>())
        check->SetBitmap(GetBackground());
    for (CRadioBtn* radio : findChildren<CRadioBtn*>())
        radio->SetBitmap(GetBackground());
}
