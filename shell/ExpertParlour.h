#pragma once

#include "records/Parlour.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDibPicture;
class CDibSurface;
class IDocServices;
class QFontMetrics;

// Breaks a text into lines no wider than width pixels, between characters
// only (never inside a surrogate pair), and at its own line breaks.
std::vector<QString> WrapByWidth(const QString& text, const QFontMetrics& metrics, int width);

// Screen 7, the expert parlour "雀荘「トップ」": the host's greeting, the
// ranking page and the four table pages that slide in, the three opponents
// of the chosen table with what they say, and the start of the game. The
// screen runner calls it to enter, step, draw, take input and leave.
class CExpertParlour
{
public:
    // Sub-steps.
    static constexpr int kWait = 0;
    static constexpr int kPause = 1;
    static constexpr int kGreeting = 2;
    static constexpr int kPages = 3;
    static constexpr int kOpponents = 4;
    // Events besides select and back.
    static constexpr int kPrevious = 3;
    static constexpr int kNext = 4;
    static constexpr uint32_t kSlideMs = 500;

    explicit CExpertParlour(IDocServices& doc);
    ~CExpertParlour();

    void Enter();
    bool Step();
    void Draw(CDibSurface& surface);
    bool OnMouse(int event, int x, int y, int wheelStep);
    bool OnKey(unsigned key);
    void Leave();

    int GetSubStep() const { return m_nSub; }
    int GetPage() const { return m_nPage; }
    int GetShownOpponent() const { return m_nShown; }
    bool IsSliding() const { return m_nSlideDir != 0; }
    bool IsNoTable() const { return m_bNoTable; }
    parlour::Greeting GetGreeting() const;
    // The rectangles of the page buttons: previous, middle, next.
    static std::array<QRect, 3> ButtonRects();

private:
    void RecordMoney();
    void OnSelect();
    void OnBack();
    void OnCommand();
    // Whether the host's greeting ends the run (it is over, the user left,
    // or no table can be joined): its click records the money and leaves.
    bool GreetingEndsRun() const;
    void EndRun();
    // The exit button: asks, then leaves (during a run by the farewell).
    void Exit();
    void StartSlide(int step);
    bool StepSlide();
    void DrawPage(CDibSurface& surface, int page, bool buttons);
    void DrawRankingPage(CDibSurface& surface);
    void DrawTablePage(CDibSurface& surface, int table);
    void DrawOpponent(CDibSurface& surface);
    void DrawButtons(CDibSurface& surface);
    void DrawHost(CDibSurface& surface);
    int Opponent(int seat) const;
    std::vector<QString> PageLines(int page) const;

    IDocServices& m_Doc;
    int m_nSub = kWait;
    int m_nPage = 0;
    int m_nShown = 0;
    bool m_bNoTable = false;
    bool m_bFirstVisit = false;
    uint32_t m_dwStart = 0;
    std::array<std::array<QString, 3>, 3> m_Ranking;
    // The page slide: the direction (-1 previous, +1 next, 0 none), the
    // pages before and after and how far it has moved.
    int m_nSlideDir = 0;
    int m_nSlideFrom = 0;
    uint32_t m_dwSlideStart = 0;
    int m_nSlideDone = 0;
    std::unique_ptr<CDibPicture> m_pScratch;
    std::unique_ptr<CDibPicture> m_pOldPage;
};
