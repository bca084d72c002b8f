/*
 * Gives dialogs a tiled background, one-time initialisation, standard buttons and a help topic.
 * The first showing runs OnInitDialog, which loads the background twice over: as an image for the
 * dialog's own painting and as a surface for the controls that stand on it. OK and Cancel, from
 * button or keyboard, meet in OnOK and OnCancel, which end the dialog with their id, and DoModal
 * returns that result unless a runner answers instead.
 */
#include "widgets/PalDialog.h"

#include "picture/DibPicture.h"
#include "picture/SysColor.h"
#include "widgets/ControlId.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/WidgetHost.h"

#include <QPainter>
#include <QPushButton>
#include <QVariant>

void LoadBackground(unsigned id, std::unique_ptr<CDibPicture>& background, QImage& image)
{
    // Both are emptied first, so a failed load cannot leave the previous picture in one of them.
    background.reset();
    image = QImage();
    if (id == 0)
        return;
    auto picture = std::make_unique<CDibPicture>();
    // A picture that cannot be loaded leaves the window on its plain face.
    if (LoadModuleBitmap16(id, *picture))
    {
        image = SurfaceToImage(*picture);
        background = std::move(picture);
    }
}

void PaintTiledBackground(QWidget* widget, const QImage& picture)
{
    QPainter painter(widget);
    painter.fillRect(widget->rect(), SysQColor(kColorBtnFace));
    if (!picture.isNull())
        painter.drawTiledPixmap(widget->rect(), QPixmap::fromImage(picture));
}

void TiledUnderlay(const CDibPicture* background, CDibSurface& dst, const QRect& area)
{
    FillButtonFace(dst);
    // The area's corner is passed on so that the pattern in dst continues the dialog's tiling.
    if (background && background->IsValid())
        TileInto(*background, dst, area.x(), area.y());
}

CPalDialog::CPalDialog(unsigned templateId, QWidget* parent)
    : QDialog(parent), m_pPalette(GetWidgetHost().GetAppPalette()), m_nTemplateId(templateId)
{
}

// Defined here because the unique_ptr member needs the full CDibPicture type to delete it, and the
// header forward-declares that type.
CPalDialog::~CPalDialog() = default;

const CDibPalette* CPalDialog::SetPalette(const CDibPalette* palette)
{
    const CDibPalette* previous = m_pPalette;
    m_pPalette = palette;
    return previous;
}

void CPalDialog::EnsureInitialised()
{
    if (m_bInitialised)
        return;
    // Set before the call, so an OnInitDialog that shows the dialog itself does not start a second
    // run.
    m_bInitialised = true;
    OnInitDialog();
}

void CPalDialog::setVisible(bool visible)
{
    // Initialisation precedes the showing, so the controls are filled and placed before they
    // appear. It cannot run in the constructor, where a subclass's override would not be reached.
    if (visible)
        EnsureInitialised();
    QDialog::setVisible(visible);
}

bool CPalDialog::OnInitDialog()
{
    LoadBackground(m_nBackgroundId, m_pBackground, m_backgroundImage);
    return true;
}

void CPalDialog::paintEvent(QPaintEvent*) { PaintTiledBackground(this, m_backgroundImage); }

void CPalDialog::PaintUnderlay(CDibSurface& dst, const QRect& area) const
{
    TiledUnderlay(m_pBackground.get(), dst, area);
}

// Uses done, not accept: accept is overridden to call OnOK and would recurse without end.
void CPalDialog::OnOK() { done(IDOK); }

void CPalDialog::OnCancel() { done(IDCANCEL); }

uint32_t CPalDialog::HelpContextId() const { return kHelpDialogBase + m_nTemplateId; }

void CPalDialog::OnHelp() { GetWidgetHost().WinHelp(HelpContextId(), kHelpContext); }

uint32_t DialogHelpIdOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
    {
        // The property is asked first at each level, so it overrides a dialog's own topic. Without
        // it, dialog 209 answers 0x200D1. A sheet with no active page passes the search on to its
        // parent.
        const QVariant id = w->property(kHelpIdProperty);
        if (id.isValid())
            return id.toUInt();
        if (const auto* dialog = qobject_cast<const CPalDialog*>(w))
            return dialog->HelpContextId();
        if (const auto* sheet = qobject_cast<const CPalPropertySheet*>(w))
            if (const CPalPropertyPage* page = sheet->GetActivePage())
                return kHelpDialogBase + page->GetTemplateId();
    }
    return 0;
}

QPushButton* CPalDialog::AddButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    SetControlId(button, id);
    // Push buttons in a QDialog are auto-default, so the focused one would take Enter; this leaves
    // Enter to OK. Buttons with other ids are connected by the caller.
    button->setAutoDefault(false);
    if (id == IDOK)
    {
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, &CPalDialog::OnOK);
    }
    else if (id == IDCANCEL)
        connect(button, &QPushButton::clicked, this, &CPalDialog::OnCancel);
    else if (id == ID_HELP)
        connect(button, &QPushButton::clicked, this, &CPalDialog::OnHelp);
    return button;
}

namespace
{
CPalDialog::ModalRunner& Runner()
{
    static CPalDialog::ModalRunner runner;
    return runner;
}
} // namespace

void CPalDialog::SetModalRunner(ModalRunner runner) { Runner() = std::move(runner); }

// A runner gets the dialog before it has been shown, so it has to call EnsureInitialised if it
// needs the controls filled; exec does so by showing it.
int CPalDialog::DoModal() { return Runner() ? Runner()(*this) : exec(); }
