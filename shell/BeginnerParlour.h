#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

class CDibSurface;
class IDocServices;

// Screen 6, the beginner parlour: its host leads through the eighteen pages
// of the step-up tutorial, speaking each, and the user answers with the
// mouse, the wheel or the keys; the pages open the beginner help and the
// scoring quiz and start the game against the three beginner characters.
// The screen runner calls it to enter, step, draw, take input and leave.
class CBeginnerParlour
{
public:
    // Sub-steps.
    static constexpr int kWait = 0;
    static constexpr int kPause = 1;
    static constexpr int kPage = 2;
    static constexpr int kFarewell = 3;
    static constexpr int kFarewellWait = 4;
    // The back button of the picture.
    static constexpr QRect kBackRect{543, 306, 80, 24};

    explicit CBeginnerParlour(IDocServices& doc);

    void Enter();
    bool Step();
    void Draw(CDibSurface& surface);
    bool OnMouse(int event, int x, int y, int wheelStep);
    bool OnKey(unsigned key);
    void Leave();

    // Shows a page: highlights a choice, resets the page's state and lets
    // the host speak its phrase.
    void SetTutorialPage(int page);
    int GetSubStep() const { return m_nSub; }
    int GetPage() const { return m_nPage; }
    int GetHighlight() const { return m_nHighlight; }
    // The bar of a page's line i.
    QRect LineBar(int line) const;

private:
    void OnChoice();
    void StartGame();
    void ClearFirstVisit();
    void MoveHighlight(int step);
    int LineAt(int x, int y) const;

    IDocServices& m_Doc;
    int m_nSub = kWait;
    int m_nPage = 0;
    int m_nHighlight = -1;
    bool m_bFirstVisit = false;
    // Whether the page's once-only work (the help, the quiz, the farewell
    // timer) was done.
    bool m_bPageDone = false;
    uint32_t m_dwStart = 0;
    QPoint m_Mouse{-1, -1};
};
