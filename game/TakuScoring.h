#pragma once

#include "game/TakuEvent.h"

#include <array>

// Limit classes of a win as its result reports them.
constexpr int kLimitClassNone = 0;
constexpr int kLimitClassMangan = 1;
constexpr int kLimitClassHaneman = 2;
constexpr int kLimitClassBaiman = 3;
constexpr int kLimitClassSanbaiman = 4;
constexpr int kLimitClassYakuman = 5;
constexpr int kLimitClassCountedYakuman = 6; // 13 han or more with the counted-yakuman switch

// The name of a limit class as the result dialog and the game record show
// it; classes 7 to 10 read as 1 to 4. Empty for kLimitClassNone and for
// classes past 10.
const char* LimitClassName(int limitClass);

// The points of a win. The shares are what the dealer and each non-dealer pay
// on a self-draw; manganCount goes in as the hand's mangan count and comes out
// as the raw class of the hand (0 by han and fu, 1 mangan or haneman, 2 baiman,
// 3 sanbaiman, 4 and above yakuman in mangan units). Answers the total; a hand
// with neither han nor mangan count is worth 0 with every output 0. Every
// output may be null.
int CalcAgariTen(int* dealerShare, int* otherShare, int* limitClass, int* manganCount, int han, int fu,
                 bool ron, bool dealer, bool countedYakuman, bool doubleYakuman, bool manganRoundUp);

// One payment entry per seat: payers negative, the winner positive.
using CTakuPaymentRows = std::array<CTakuEventPayment, CTakuEventWin::kSeats>;

// The rule values and table counters that the payment of a win depends on.
struct CTakuPaymentRules
{
    int m_nSeats = 4;
    int m_nDealer = 0;
    int m_nWareme = 4; // the seat whose payments double, 4 = none
    int m_nHonbaUnit = 300;
    int m_nHonba = 0;
    bool m_bHonbaToFirst = false; // all the honba to the first winner row
    bool m_bDepositSplit = true;  // several winners share the riichi deposit
    int m_nDeposit = 0;           // points on the table from riichi
    bool m_bYakumanBonus = false;
    int m_nYakumanBonus = 0; // paid by every payer of a yakuman-class win
    int m_nLiabilitySplit = 0;
    bool m_bManganRoundUp = false;
    bool m_bCountedYakuman = false;
    bool m_bDoubleYakuman = false;
};

// Distributes a win over the seats. payer is the discarder of a win by discard
// (4 = every other seat pays, a self-draw); liable is the seat liable for the
// win's yakuman (4 = none); rowIndex is the winner row's place among
// winnerCount winners of one discard, which fixes its share of the honba and
// the deposit. Fills rows when given (cleared first) and answers the total
// value of the win after the wareme doubling, before honba, deposit and bonus.
int CalcWinPayment(const CTakuPaymentRules& rules, int han, int fu, int manganCount, int winner, int liable,
                   CTakuPaymentRows* rows, int payer, bool byDiscard, int winnerCount, int rowIndex,
                   int* limitClass);

// The noten payments of an exhaustive draw: the ready seats share `total`, the
// others pay it in equal parts; nothing moves when every seat or none is
// ready. Answers the amount per seat, received positive.
std::array<int, 4> CalcNotenPayments(int seats, const std::array<bool, 4>& ready, int total);
