#pragma once

#include "widgets/SurfaceImage.h"

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

class CDibPalette;
class CDibPicture;
class QPushButton;

// The base of every modal dialog of the program: it stands on picture 190 of
// the graphics module, tiled from its top-left corner, and keeps that picture
// as a surface for its painted controls. A subclass builds its controls,
// overrides OnInitDialog (calling this one first: the background exists only
// afterwards) and ends the dialog with EndDialog. DoModal answers IDOK,
// IDCANCEL or the id a button ended the dialog with.
class CPalDialog : public QDialog, public CBackgroundSource
{
    Q_OBJECT

public:
    explicit CPalDialog(unsigned templateId, QWidget* parent = nullptr);
    ~CPalDialog() override;

    // Stores the palette (there is no realisation) and answers the previous one.
    const CDibPalette* SetPalette(const CDibPalette* palette);
    const CDibPalette* GetPalette() const { return m_pPalette; }
    // The background surface; null before the initialisation or without picture.
    CDibPicture* GetBackground() const { return m_pBackground.get(); }
    unsigned GetTemplateId() const { return m_nTemplateId; }
    // The help topic of the dialog: 0x20000 plus the template id.
    uint32_t HelpContextId() const;

    int DoModal();
    // Who runs DoModal: by default the dialog's own loop; tests that drive
    // the program from outside answer the dialogs through a runner (an
    // empty one restores the loop).
    using ModalRunner = std::function<int(CPalDialog& dialog)>;
    static void SetModalRunner(ModalRunner runner);
    void EndDialog(int result) { done(result); }
    // Runs the initialisation now when it has not run yet (showing does it too).
    void EnsureInitialised();

    void setVisible(bool visible) override;
    // Enter and Escape (and the window's close button) act as OK and Cancel.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void PaintUnderlay(CDibSurface& dst, const QRect& area) const override;

public slots:
    virtual void OnOK();
    virtual void OnCancel();
    // Opens the help at the dialog's topic: 0x20000 plus the template id.
    void OnHelp();

protected:
    // Loads the background picture (unless its number is 0). Subclasses call
    // this first, then hand the background to their painted controls.
    virtual bool OnInitDialog();
    void paintEvent(QPaintEvent* event) override;

    // A push button with a control id; ids IDOK, IDCANCEL and ID_HELP are
    // wired to OnOK, OnCancel and OnHelp.
    QPushButton* AddButton(int id, const QString& text);

    // The number of the background picture; 0 means none.
    unsigned m_nBackgroundId = 190;

private:
    const CDibPalette* m_pPalette;
    std::unique_ptr<CDibPicture> m_pBackground;
    QImage m_backgroundImage;
    unsigned m_nTemplateId;
    bool m_bInitialised = false;
};

// The help context id of the dialog a widget belongs to: a CPalDialog's own
// topic, a property sheet's active page's, or the id a window carries in its
// kHelpIdProperty; the nearest of these up the parent chain, 0 when none.
uint32_t DialogHelpIdOf(const QWidget* widget);

// Loads background picture id (0: none) into the surface and its image; both
// stay empty when it cannot be loaded.
void LoadBackground(unsigned id, std::unique_ptr<CDibPicture>& background, QImage& image);
// Paints the background picture tiled from the widget's top-left corner over
// the button-face colour (which shows where there is no picture).
void PaintTiledBackground(QWidget* widget, const QImage& picture);
// What a tiled background shows beneath an area.
void TiledUnderlay(const CDibPicture* background, CDibSurface& dst, const QRect& area);
