#pragma once

#include "records/DisplayPageValues.h"
#include "widgets/PalPropertyPage.h"

#include <QString>

#include <array>
#include <memory>
#include <string>

class CBmpButton;
class CDibPicture;
class CLabelStatic;
class CPalSliderCtrl;
class CRadioBtn;
class CTileDesignListBox;
class CWheelSelectListBox;
class QPushButton;
class QSpinBox;
struct SystemSheetContext;

// The system settings page "表示": the table's background picture and its
// position, the title bar, the colour and transparency of the table's
// windows with a preview, the table size with the face size of each size,
// how faces are shown and the tile designs in use.
class CSystemDispPage : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 162;
    static constexpr int kBackgroundList = 1005;
    static constexpr int kBrowse = 1001;
    static constexpr int kHideTitle = 1020;
    static constexpr int kDesignList = 1252;
    static constexpr int kMultiple = 1422;
    static constexpr int kRandom = 1423;
    static constexpr int kFaceSize = 1405;
    static constexpr int kPreview = 1733;
    // The sliders red, green, blue, transparency.
    static constexpr std::array<int, 4> kSliders = {1724, 1725, 1726, 1727};
    static constexpr std::array<int, 3> kSizes = {1023, 1024, 1025};
    static constexpr std::array<int, 3> kFaces = {1032, 1036, 1037};
    static constexpr std::array<int, 2> kPositions = {1030, 1031};
    static constexpr const char* kNone = "(なし)";

    explicit CSystemDispPage(SystemSheetContext& context, QWidget* parent = nullptr);
    ~CSystemDispPage() override;

    // The title-bar rule for a screen of that size; also when the screen
    // changes while the page is open.
    void UpdateTitleBarOption(int screenWidth, int screenHeight);
    // 0 done, -1 refused (the picture cannot be used; the page stays).
    int ApplySettings();
    bool OnApply() override;
    void OnBrowse();
    // Picks a picture as the browse dialog would.
    void TakeBrowsedFile(const QString& path);
    const displaypage::PageValues& GetValues() const { return m_Values; }
    // The list row of the external picture; -1 when none.
    int GetExternalRow() const { return m_nExternalRow; }
    const CDibPicture* GetPreviewSurface() const { return m_pPreview.get(); }
    void UpdatePreview();

protected:
    bool OnInitDialog() override;

private:
    void FillBackgroundList();
    // Reads the controls into the values, or shows the values.
    void ReadControls();
    void ShowValues();
    void OnTableSize();
    void OnMultiple();
    void OnDesignsChanged();
    std::string ChosenPicture() const;
    void Warn(int id);

    SystemSheetContext& m_Context;
    displaypage::PageValues m_Values;
    displaypage::TitleBarState m_TitleBar;
    std::array<int, 3> m_OpenedColour{};
    std::string m_strExternal;
    int m_nExternalRow = -1;
    int m_nDesignCount = 0;
    std::unique_ptr<CDibPicture> m_pPreview;

    CWheelSelectListBox* m_pBackgrounds;
    QPushButton* m_pBrowse;
    std::array<CRadioBtn*, 2> m_Positions{};
    CBmpButton* m_pHideTitle;
    std::array<CPalSliderCtrl*, 4> m_Sliders{};
    CLabelStatic* m_pPreviewLabel;
    std::array<CRadioBtn*, 3> m_Sizes{};
    std::array<CRadioBtn*, 3> m_Faces{};
    QSpinBox* m_pFaceSize;
    CBmpButton* m_pMultiple;
    CTileDesignListBox* m_pDesigns;
    CBmpButton* m_pRandom;
    bool m_bFilling = false;
};
