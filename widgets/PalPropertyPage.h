#pragma once

#include "widgets/SurfaceImage.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <memory>

class CDibPalette;
class CDibPicture;
class CPalPropertySheet;

// The base of every page of every property sheet: like the dialog base it
// stands on picture 190, tiled, and keeps it for its painted controls. The
// sheet initialises a page when it first shows it and lets go of it (freeing
// the background) when the sheet closes, so a page object can serve a sheet
// again. The template font is the font the page was designed in; the sheet
// shows all pages in the first page's template font.
class CPalPropertyPage : public QWidget, public CBackgroundSource
{
    Q_OBJECT

public:
    CPalPropertyPage(unsigned templateId, const QString& caption, QWidget* parent = nullptr);
    ~CPalPropertyPage() override;

    unsigned GetTemplateId() const { return m_nTemplateId; }
    QString GetCaption() const { return m_strCaption; }
    const QFont& GetTemplateFont() const { return m_templateFont; }
    void SetTemplateFont(const QFont& font) { m_templateFont = font; }

    const CDibPalette* SetPalette(const CDibPalette* palette);
    CDibPicture* GetBackground() const { return m_pBackground.get(); }
    CPalPropertySheet* GetSheet() const { return m_pSheet; }

    // Marks the page changed (the sheet enables Apply) or unchanged.
    void SetModified(bool changed = true);
    bool IsModified() const { return m_bModified; }

    bool IsInitialised() const { return m_bInitialised; }
    void EnsureInitialised();
    // What the page's window going away does: the background is freed and
    // the next showing initialises the page again.
    void OnDestroy();

    void PaintUnderlay(CDibSurface& dst, const QRect& area) const override;

    // Notifications of the sheet. OnSetActive and OnKillActive answer false to
    // refuse; OnApply false keeps the sheet open; the wizard steps answer 0
    // for the neighbouring page, -1 to stay, or the template id of a page.
    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    virtual bool OnApply() { return true; }
    virtual void OnOK() {}
    virtual void OnCancel() {}
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    virtual bool OnWizardFinish() { return true; }

protected:
    virtual bool OnInitDialog();
    void paintEvent(QPaintEvent* event) override;
    // Every painted check and radio of the page takes its background.
    void GiveBackground();

    unsigned m_nBackgroundId = 190;

private:
    friend class CPalPropertySheet;

    const CDibPalette* m_pPalette;
    std::unique_ptr<CDibPicture> m_pBackground;
    QImage m_backgroundImage;
    unsigned m_nTemplateId;
    QString m_strCaption;
    QFont m_templateFont;
    CPalPropertySheet* m_pSheet = nullptr;
    bool m_bModified = false;
    bool m_bInitialised = false;
};
