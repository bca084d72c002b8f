#pragma once

#include "screen/CaptionItem.h"

#include <QFont>

#include <memory>
#include <string>

class CDibPicture;

namespace platform
{
class CResourceModule;
}

// The two text pages over the table: the beginner parlour's tutorial page
// (a topic's title and text, a check box "次回も表示" and a close button)
// and the advice page (the user's own situation, or one opponent's reading
// under a header). Each page is drawn into its screen panel's picture;
// item rectangles are page coordinates, valid after drawing.
class CTutorialPages
{
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 320;
    static constexpr unsigned kPagePictureId = 187;
    static constexpr unsigned kButtonPictureId = 230;
    static constexpr unsigned kCheckPictureId = 142;
    // Tutorial hit codes.
    static constexpr int kHitNothing = 0;
    static constexpr int kHitClose = 1;
    static constexpr int kHitCheck = 2;
    static constexpr int kHitLink = 3;
    // The advice page's link hit code.
    static constexpr int kHitAdviceLink = 2;

    CTutorialPages();
    ~CTutorialPages();

    // The page background, the button sheet and the check glyphs; false when
    // one is missing (the pages are then drawn without it).
    bool LoadPictures(const platform::CResourceModule& module);

    // ---- tutorial page
    // A topic's page, check box set, close button released.
    void OpenTutorial(int topic);
    // The table's starting points, which a page's "%d" shows.
    void SetStartingPoints(int points) { m_nStartingPoints = points; }
    void DrawTutorialPage(CDibPicture& page);
    int HitTestTutorial(int& link, int x, int y) const;
    int GetTutorialTopic() const { return m_nTopic; }
    bool IsChecked() const { return m_bChecked; }
    void SetChecked(bool on) { m_bChecked = on; }
    void SetClosePressed(bool on) { m_bTutorialPressed = on; }
    bool IsClosePressed() const { return m_bTutorialPressed; }
    const std::string& GetTitle() const { return m_strTitle; }
    const CaptionList& GetTutorialItems() const { return m_Tutorial; }

    // ---- advice page
    // kind 0 the own situation, 1-3 an opponent under its header.
    void OpenAdvice(int kind, CaptionList items, const std::string& header, bool closeShown);
    void DrawAdvicePage(CDibPicture& page);
    int HitTestAdvice(int& link, int x, int y) const;
    int GetAdviceKind() const { return m_nAdviceKind; }
    bool IsAdviceCloseShown() const { return m_bAdviceClose; }
    void SetAdviceClosePressed(bool on) { m_bAdvicePressed = on; }
    bool IsAdviceClosePressed() const { return m_bAdvicePressed; }
    const CaptionList& GetAdviceItems() const { return m_Advice; }

private:
    void DrawBackground(CDibPicture& page) const;
    void DrawCloseButton(CDibPicture& page, bool pressed) const;

    std::unique_ptr<CDibPicture> m_pBackground;
    std::unique_ptr<CDibPicture> m_pButtons;
    std::unique_ptr<CDibPicture> m_pChecks;
    QFont m_Text;
    QFont m_Emphasis;
    QFont m_Link;
    QFont m_LinkEmphasis;
    QFont m_Bold;
    std::string m_strFooter;

    int m_nTopic = -1;
    std::string m_strTitle;
    CaptionList m_Tutorial;
    bool m_bChecked = true;
    bool m_bTutorialPressed = false;
    int m_nStartingPoints = 25000;

    int m_nAdviceKind = 0;
    std::string m_strHeader;
    CaptionList m_Advice;
    bool m_bAdviceClose = false;
    bool m_bAdvicePressed = false;
};
