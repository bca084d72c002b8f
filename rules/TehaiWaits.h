#pragma once

#include "rules/Pai.h"

class CTehaiEval;
class CTehaiInfoArray;

// The waits of an analysed hand model and the shapes of a winning tile, read with the shanten
// values a seat controller stored for it.

// Bits of a winning tile's shape flags, one per wait shape (kWaitTanki .. kWaitShanpon).
constexpr int kShapeFlagTanki = 1 << 0;
constexpr int kShapeFlagRyanmen = 1 << 1;
constexpr int kShapeFlagKanchan = 1 << 2;
constexpr int kShapeFlagPenchan = 1 << 3;
constexpr int kShapeFlagShanpon = 1 << 4;

// What a waiting hand waits with: 0 not waiting, 1 the normal form, 2 seven pairs, 3 thirteen
// orphans, 4 thirteen unconnected tiles.
constexpr int kWaitKindNone = 0;
constexpr int kWaitKindNormal = 1;
constexpr int kWaitKindChiitoi = 2;
constexpr int kWaitKindKokushi = 3;
constexpr int kWaitKindSpecial = 4;

// The shanten values a wait listing works from: the least of the three forms, the normal
// form, seven pairs, thirteen orphans and the thirteen-unconnected form (13 out of reach).
struct CWaitShanten
{
    int shanten = 13;
    int normal = 13;
    int chiitoi = 13;
    int kokushi = 13;
    int special = 13;
};

// Whether the tile completes the analysed hand in the normal form: the part of the tile's suit
// must take it (its wait masks) while every other part is sets only, or sets and the one pair.
// A kind the hand holds four times, concealed and called, never completes it. The shape the
// tile completes goes to *shape (kWaitTanki .. kWaitShanpon).
bool TestNormalFormWait(const CTehaiEval& model, const CPai& tile, int* shape);

// The wait test with given shanten values: seven pairs alone waits on a single; thirteen
// orphans on the missing terminal or honour (any of them once all thirteen are held); else
// the normal-form test.
bool IsWaitPaiWith(const CTehaiEval& model, const CPai& tile, int normal, int chiitoi, int kokushi,
                   int* shape);

// Empties `out` and lists one record per wait tile (tile and its shape as both the self-draw
// and the ron shape); answers the wait kind. A normal-form tenpai whose every wait is already
// held four times raises sh.normal and sh.shanten by one.
int ListWaitsOf(const CTehaiEval& model, CWaitShanten& sh, CTehaiInfoArray& out);

// The ways a winning tile completes a finished hand (kShapeFlag* bits): 0 when the hand is not
// complete, kShapeFlagTanki alone when it is complete but not in the normal form.
int GetWaitShapeFlagsOf(const CTehaiEval& model, const CPai& tile, bool complete, bool normalComplete);

// The block of the best form that a winning tile completed in a wait shape, -1 for the head
// or when no block fits; shape 5 (undetermined) answers -2.
int FindWinBlockByShape(const CTehaiEval& model, const CPai& tile, int shape);
// Marks that block as the form's winning block (shape 5 leaves the mark alone).
void SetWinBlockByShape(CTehaiEval& model, const CPai& tile, int shape);
