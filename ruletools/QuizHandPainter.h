#pragma once

#include "ruletools/ScoreQuiz.h"

#include <QFont>
#include <QRect>

class CDibSurface;

// The quiz's text font: a bold fixed-pitch Japanese face, 12 pixels high.
QFont QuizFont();

// Draws the quiz's hand with the small table tiles of a design: the
// concealed tiles standing, the winning tile set apart, then the melds lying
// (the called tile turned sideways; a concealed quad shows its ends face
// down). With fu, each set is drawn apart with its fu beneath it.
class CQuizHandPainter
{
public:
    // Loads the tile sheet; false when the graphics module lacks it.
    bool Load(int design);

    // The hand from (x, y); answers the rectangle drawn.
    QRect DrawHand(CDibSurface& dst, const QuizHand& hand, int x, int y) const;
    // The sets one by one (the pair, the closed sets, the melds), each with
    // its fu written below it; the set the winning tile completed is marked.
    QRect DrawHandFu(CDibSurface& dst, const QuizHand& hand, int x, int y) const;

    // One tile; style kTileStanding, kTileLying or kTileFaceDown of TileLayout.
    int DrawTile(CDibSurface& dst, uint8_t code, int x, int y, int orientation, int style) const;

private:
    CDibSurface* m_pSheet = nullptr;
    int m_nDesign = 0;
};
