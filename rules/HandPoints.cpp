/*
 * Turns han, fu and limit into one base value, then splits it into what the seats pay.
 * CalcHandPoints first lets the han raise the limit, then takes the base from the limit or from
 * the fu, and Distribute applies the dealer's factor and the rounding. Doubling comes last, on
 * amounts already rounded.
 */
#include "rules/HandPoints.h"

namespace
{
int RoundUp100(int v) { return (v + 99) / 100 * 100; }

struct Payment
{
    int total = 0;
    int dealerShare = 0;
    int otherShare = 0;
};

// Who pays what for a hand of value `base` (a non-dealer's ron total).
Payment Distribute(int base, bool dealer, bool ron)
{
    Payment p;
    // Multiplying before dividing keeps the half in integer arithmetic: 7680 becomes 11520.
    if (dealer)
        base = base * 3 / 2;
    if (ron)
    {
        p.total = RoundUp100(base);
    }
    else if (dealer)
    {
        // A dealer's self-draw is paid by each of the other three alike.
        p.otherShare = RoundUp100(base / 3);
        p.total = 3 * p.otherShare;
    }
    else
    {
        // Each share is rounded by itself, so the total can pass the ron value: a base of 1000
        // pays 500 + 2 x 300 = 1100.
        p.dealerShare = RoundUp100(base / 2);
        p.otherShare = RoundUp100(base / 4);
        p.total = p.dealerShare + 2 * p.otherShare;
    }
    return p;
}
} // namespace

int CalcHandPoints(int han, int fu, int limit, bool dealer, bool kazoeSwitch, bool multipleYakumanSwitch,
                   bool kiriageSwitch, bool doubleFlag, int* limitClass, int* dealerShare, int* otherShare,
                   bool ron)
{
    if (han < 1 && limit < 1)
        return 0;

    bool haneman = false;
    if (kazoeSwitch && han >= 13 && limit < 4)
        limit = 4;
    else if (han >= 11 && limit < 3)
        limit = 3;
    else if (han >= 8 && limit < 2)
        limit = 2;
    else if (han >= 6 && limit < 2)
    {
        // A limit of 1 comes here too, so a mangan hand with 6 han still rises to 12000.
        limit = 1;
        haneman = true;
    }

    int base;
    if (limit >= 1)
    {
        if (limit > 4 && !multipleYakumanSwitch)
            limit = 4;
        base = limit * 8000 + (haneman ? 4000 : 0);
    }
    else
    {
        // fu x 4 x 2^(han + 2), computed without overflow for any han: past 8000 it is a mangan.
        base = fu * 4;
        // 3 han 40 fu doubles 160 five times to 5120; with 4 han it reaches 10240 and is capped.
        for (int i = 0; i < han + 2 && base <= 8000; ++i)
            base *= 2;
        if (base > 8000)
        {
            base = 8000;
            limit = 1;
        }
    }
    int reported = limit | (haneman ? kHanemanMark : 0);

    Payment p = Distribute(base, dealer, ron);
    // The test reads rounded totals: a base of 7680 gives 7700 by ron and 7900 by self-draw, and
    // both are raised.
    if (kiriageSwitch &&
        ((!dealer && p.total >= 7700 && p.total <= 7999) || (dealer && p.total >= 11600 && p.total <= 11999)))
    {
        reported = 1;
        p = Distribute(8000, dealer, ron);
    }

    if (doubleFlag)
    {
        p.total *= 2;
        p.dealerShare *= 2;
        p.otherShare *= 2;
    }
    if (limitClass)
        *limitClass = reported;
    if (dealerShare)
        *dealerShare = ron ? 0 : p.dealerShare;
    if (otherShare)
        *otherShare = ron ? 0 : p.otherShare;
    return p.total;
}
