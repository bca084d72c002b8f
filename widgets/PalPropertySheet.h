#pragma once

#include "widgets/SurfaceImage.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QList>

#include <memory>

class CDibPalette;
class CDibPicture;
class CPalPropertyPage;
class CSkinTabCtrl;
class QPushButton;

// The base of every property sheet and wizard. It stands on picture 190
// (shown once at the top left, not tiled), shows itself and all its pages in
// the first page's template font, keeps the active page inside one page
// rectangle (re-placed after every tab change, Apply, Back and Next), and
// shows its tabs through the skinned tab control. The sheet does not own its
// pages: it lets go of them when it is destroyed, so a page object can outlive
// it. DoModal answers IDOK, IDCANCEL or ID_WIZFINISH.
class CPalPropertySheet : public QDialog, public CBackgroundSource
{
    Q_OBJECT

public:
    static constexpr int kTabControlId = 0x3020;
    static constexpr int ID_APPLY_NOW = 0x3021;
    static constexpr int ID_WIZBACK = 0x3023;
    static constexpr int ID_WIZNEXT = 0x3024;
    static constexpr int ID_WIZFINISH = 0x3025;
    // Wizard buttons (SetWizardButtons).
    static constexpr unsigned PSWIZB_BACK = 1;
    static constexpr unsigned PSWIZB_NEXT = 2;
    static constexpr unsigned PSWIZB_FINISH = 4;
    static constexpr unsigned PSWIZB_DISABLEDFINISH = 8;

    explicit CPalPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CPalPropertySheet() override;

    void AddPage(CPalPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    CPalPropertyPage* GetPage(int index) const;
    CPalPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    bool SetActivePage(int index);

    void SetWizardMode() { m_bWizard = true; }
    bool IsWizard() const { return m_bWizard; }
    void SetWizardButtons(unsigned flags);

    const CDibPalette* SetPalette(const CDibPalette* palette);
    // For sheets that only show data: OK goes away and Cancel becomes "閉じる".
    void ShowCloseButtonOnly();

    CDibPicture* GetBackground() const { return m_pBackground.get(); }
    CSkinTabCtrl* GetTabControl() const { return m_pTab; }
    QRect GetPageRect() const { return m_rcPage; }
    const QFont& GetPageFont() const { return m_PageFont; }
    QPushButton* GetButton(int id) const;

    int DoModal() { return exec(); }
    void EnsureInitialised();
    // What a click on the button with that id does.
    void PressButton(int id) { OnCommand(id); }

    void setVisible(bool visible) override;
    void PaintUnderlay(CDibSurface& dst, const QRect& area) const override;

    // From the pages: a page marked itself changed or unchanged; a page goes away.
    void PageModified(CPalPropertyPage* page, bool changed);
    void ForgetPage(CPalPropertyPage* page);

protected:
    // Makes the page font from the first page's template font.
    virtual void BuildPropPageArray();
    virtual bool OnInitDialog();
    // A command of a button of the sheet; true when it was handled.
    virtual bool OnCommand(int id);
    // A page marked itself changed: Apply becomes available.
    virtual void OnPageChanged(CPalPropertyPage* page);
    // Moves the active page to the page rectangle.
    void OnResizePage();
    // Moves it once the current event is done (after a page switch).
    void PostResizePage();
    // The page rectangle from the tab control (or, in a wizard, above the Back button).
    void ComputePageRect();

    void paintEvent(QPaintEvent* event) override;
    void accept() override { OnCommand(1); }
    void reject() override { OnCommand(2); }

private:
    void CreateButtons();
    void LayOut();
    void OnTabSelChange(int index);
    void UpdateApply();
    bool Apply();
    bool Step(int direction);
    QSize PageSize() const;

    const CDibPalette* m_pPalette = nullptr;
    std::unique_ptr<CDibPicture> m_pBackground;
    QImage m_backgroundImage;
    CSkinTabCtrl* m_pTab;
    QFont m_PageFont;
    QRect m_rcPage;
    QList<CPalPropertyPage*> m_Pages;
    QList<QPushButton*> m_Buttons;
    int m_nActive = 0;
    bool m_bWizard = false;
    bool m_bInitialised = false;
    bool m_bCloseOnly = false;
    unsigned m_nWizardButtons = PSWIZB_NEXT;
};
