#pragma once

#include "engine/ScoreHistory.h"
#include "screen/PageDialog.h"
#include "widgets/HeldKeys.h"

#include <QTimer>

#include <array>
#include <functional>

class CResultTable;

// The score graph (dialog 244): every player's points after each hand of the
// match, one line per player in the colour of its rank, over a grid of
// points with the hands along the x axis and the round winds marked, and a
// legend with each player's face and name. It runs modally after a hand
// (closing itself after a delay) or stands as the main frame's modeless
// score-status window, which the game refreshes after each hand.
class CScoreGraphDlg : public CPageDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplate = 244;
    static constexpr int kWidth = 536;
    static constexpr int kHeight = 424;
    // The plot area on the page.
    static constexpr int kPlotX = 61;
    static constexpr int kPlotY = 75;
    static constexpr int kPlotWidth = 414;
    static constexpr int kPlotHeight = 305;
    // The legend's column right of the plot, clear of the plot's frame line
    // (at x 475): a face, name and bar per rank, 80 pixels apart from y 70.
    static constexpr int kLegendX = 478;
    static constexpr int kLegendWidth = 56;
    static constexpr int kLegendTop = 70;
    static constexpr int kLegendStep = 80;
    static constexpr int kLegendFaceWidth = 50;
    static constexpr int kLegendFaceHeight = 53;
    // The name's band under the face, and the bar under the name.
    static constexpr int kLegendNameY = 54;
    static constexpr int kLegendNameHeight = 18;
    static constexpr int kLegendBarY = 73;
    static constexpr int kLegendBarHeight = 4;

    // What the graph shows besides the players: the history, the round
    // record's seat winds (east first among equal points) and the rule's
    // points for the top right.
    struct Inputs
    {
        CScoreHistory history;
        std::array<int, 4> seatWind{0, 1, 2, 3};
        int topTen = 30000;
    };

    CScoreGraphDlg(const CResultTable& table, QWidget* parent, bool modal = true);

    void SetInputs(const Inputs& inputs) { m_Inputs = inputs; }
    const Inputs& GetInputs() const { return m_Inputs; }
    // The auto-close delay of a modal graph (0 none).
    int m_nDelay = 0;
    // What OK does in the modeless window: the in-game menu's score-status
    // action (it turns the option off and hides the window).
    std::function<void()> m_OnModelessOk;

    // Builds the page; false when a drawing resource could not be made.
    bool DrawGraph();
    void Redraw();
    // The modeless window: drawn and shown without activation, or hidden.
    void Show(bool show);
    void OffsetWindow(int dx, int dy);

    // The seats by rank at the last entry (for an empty history, seat order).
    std::array<int, 4> RankSeats() const;
    // The x of entry i.
    int EntryX(int i) const;
    bool IsModal() const { return m_bModal; }
    bool IsKeyHeld() const { return m_KeyHold.Held(); }

    // The rank colours of the lines and bars.
    static constexpr std::array<uint32_t, 4> kRankColours = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FF00FF};

public slots:
    void OnOK() override;
    void OnTimer();

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FocusOwner();

    const CResultTable& m_Table;
    Inputs m_Inputs;
    CDibPicture m_Back;
    bool m_bModal;
    CKeyHold m_KeyHold;
    uint32_t m_nStart = 0;
    QTimer m_Timer;
};
