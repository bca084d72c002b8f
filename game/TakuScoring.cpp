/*
 * Turns han, fu and a mangan count into points and spreads them over the seats. CalcWinPayment
 * takes the hand value, the self-draw shares and the limit class from CalcAgariTen, doubles them
 * for a wareme winner, fixes the row's part of honba and deposit, and then decides which seats
 * pay. The points, honba and bonus in its rows are charged to the other seats, while the deposit
 * comes from the table. The noten payments and the class names are worked out separately. Nothing
 * here keeps state between calls.
 */
#include "game/TakuScoring.h"

#include "rules/HandPoints.h"

namespace
{
// Splits an amount over d winner rows in whole hundreds; the first rows take
// the hundreds left over.
int ShareOf(int amount, int d, int rowIndex)
{
    // Keeps the divisions below from dividing by zero.
    if (d < 1)
        d = 1;
    // 1000 over 3 rows leaves a rest of 100 and a share of 300, so row 0 gets 400 and rows 1 and 2
    // get 300 each.
    const int rest = amount % (100 * d);
    const int share = (amount - rest) / d;
    return rowIndex < rest / 100 ? share + 100 : share;
}

int RoundUpTo(int value, int unit) { return (value + unit - 1) / unit * unit; }
} // namespace

int CalcAgariTen(int* dealerShare, int* otherShare, int* limitClass, int* manganCount, int han, int fu,
                 bool ron, bool dealer, bool countedYakuman, bool doubleYakuman, bool manganRoundUp)
{
    const int count = manganCount ? *manganCount : 0;
    // Separates a yakuman reached by counting han from one the hand's own mangan count already
    // gives. It affects the reported class, not the points.
    const bool counted = countedYakuman && han > 12 && count < 4;
    int rawClass = 0;
    int sd = 0;
    int sn = 0;
    const int total = CalcHandPoints(han, fu, count, dealer, countedYakuman, doubleYakuman, manganRoundUp,
                                     false, &rawClass, &sd, &sn, ron);
    if (total == 0)
        rawClass = 0;
    // The haneman mark is a flag on top of the class. It has to be masked off before the
    // comparisons below and before the class goes out through manganCount.
    const bool haneman = (rawClass & kHanemanMark) != 0;
    rawClass &= ~kHanemanMark;

    int limit = kLimitClassNone;
    if (rawClass >= 4)
        limit = counted ? kLimitClassCountedYakuman : kLimitClassYakuman;
    else if (rawClass == 3)
        limit = kLimitClassSanbaiman;
    else if (rawClass == 2)
        limit = kLimitClassBaiman;
    else if (rawClass == 1)
        limit = haneman ? kLimitClassHaneman : kLimitClassMangan;

    if (dealerShare)
        *dealerShare = sd;
    if (otherShare)
        *otherShare = sn;
    if (limitClass)
        *limitClass = limit;
    if (manganCount)
        *manganCount = rawClass;
    // A self-draw is worth the sum of the single shares: a mangan gives a non-dealer 4000 + 2 *
    // 2000 = 8000 and the dealer 3 * 4000 = 12000.
    if (ron)
        return RoundUpTo(total, 100);
    return dealer ? 3 * sn : sd + 2 * sn;
}

int CalcWinPayment(const CTakuPaymentRules& rules, int han, int fu, int manganCount, int winner, int liable,
                   CTakuPaymentRows* rows, int payer, bool byDiscard, int winnerCount, int rowIndex,
                   int* limitClass)
{
    // Cleared ahead of the early return, so a rejected hand leaves no old payments behind.
    if (rows)
        *rows = {};
    if (limitClass)
        *limitClass = kLimitClassNone;
    const int seats = rules.m_nSeats;
    if ((han <= 0 && manganCount <= 0) || winner < 0 || winner >= seats)
        return 0;

    // A self-draw has a single winner, so nothing is divided.
    const int d = byDiscard ? winnerCount : 1;
    int sd = 0;
    int sn = 0;
    int rawClass = manganCount;
    int limit = kLimitClassNone;
    int total = CalcAgariTen(&sd, &sn, &limit, &rawClass, han, fu, byDiscard, winner == rules.m_nDealer,
                             rules.m_bCountedYakuman, rules.m_bDoubleYakuman, rules.m_bManganRoundUp);
    if (limitClass)
        *limitClass = limit;
    if (winner == rules.m_nWareme)
    {
        total *= 2;
        sd *= 2;
        sn *= 2;
    }

    const int honbaTotal = rules.m_nHonba * rules.m_nHonbaUnit;
    int honba;
    if (rules.m_bHonbaToFirst)
        honba = rowIndex == 0 ? honbaTotal : 0;
    else
        honba = ShareOf(honbaTotal, d, rowIndex);
    int deposit;
    if (!rules.m_bDepositSplit)
        deposit = rowIndex == 0 ? rules.m_nDeposit : 0;
    else
        deposit = ShareOf(rules.m_nDeposit, d, rowIndex);
    const int bonus = rules.m_bYakumanBonus && rawClass >= 4 ? rules.m_nYakumanBonus : 0;
    // A seat out of range, or the winner itself, counts as no liability.
    if (liable < 0 || liable >= seats || liable == winner)
        liable = kNoSeat;

    std::array<int, CTakuEventWin::kSeats> pay{};
    std::array<int, CTakuEventWin::kSeats> payHonba{};
    int winnerHonba = honba;
    if (!byDiscard && seats == 4)
    {
        if (liable == kNoSeat)
        {
            // Each payer pays a third of the honba, so the winner's honba rounds up to a multiple of 300.
            winnerHonba = RoundUpTo(honba, 300);
            for (int i = 0; i < seats; ++i)
                if (i != winner)
                {
                    pay[i] = i == rules.m_nDealer ? sd : sn;
                    // Honba of 1000 becomes 1200 for the winner, 400 from each payer.
                    payHonba[i] = winnerHonba / 3;
                }
        }
        else
        {
            pay[liable] = total;
            payHonba[liable] = honba;
        }
    }
    else if (!byDiscard)
    {
        for (int i = 0; i < seats; ++i)
            if (i != winner)
            {
                pay[i] = total;
                payHonba[i] = honba;
            }
    }
    else if (payer >= 0 && payer < seats && payer != winner)
    {
        if (liable == kNoSeat)
        {
            pay[payer] = total;
            payHonba[payer] = honba;
        }
        else if (rules.m_nLiabilitySplit == 0)
        {
            // Added rather than assigned because the discarder can also be the liable seat: of
            // 32000 it then pays both halves of 16000. The honba stays with the discarder.
            pay[payer] += total / 2;
            payHonba[payer] = honba;
            pay[liable] += total / 2;
        }
        else
        {
            pay[liable] = total;
            payHonba[liable] = honba;
        }
    }

    int received = 0;
    for (int i = 0; i < seats; ++i)
    {
        if (i == winner)
            continue;
        // Doubles what a wareme seat pays, before it is added to received, so the winner's entry
        // matches the payments. The returned total leaves this out: 8000 from a wareme discarder
        // moves 16000 but still answers 8000.
        if (i == rules.m_nWareme)
            pay[i] *= 2;
        received += pay[i];
        if (rows)
            (*rows)[i] = CTakuEventPayment{-pay[i], -payHonba[i], 0, -bonus};
    }
    // Every other seat pays the bonus, so the winner collects it from each.
    if (rows)
        (*rows)[winner] = CTakuEventPayment{received, winnerHonba, deposit, (seats - 1) * bonus};
    return total;
}

std::array<int, 4> CalcNotenPayments(int seats, const std::array<bool, 4>& ready, int total)
{
    std::array<int, 4> amount{};
    int readyCount = 0;
    for (int i = 0; i < seats && i < 4; ++i)
        if (ready[i])
            ++readyCount;
    // Also keeps both divisors below above zero.
    if (readyCount == 0 || readyCount >= seats)
        return amount;
    // With a total of 3000 at four seats, one ready seat receives 3000 and the others pay 1000
    // each; three ready seats receive 1000 each and the last pays 3000.
    for (int i = 0; i < seats && i < 4; ++i)
        amount[i] = ready[i] ? total / readyCount : -(total / (seats - readyCount));
    return amount;
}

const char* LimitClassName(int limitClass)
{
    static constexpr std::array<const char*, 11> kNames = {
        "", "満貫", "跳満貫", "倍満貫", "三倍満", "役満貫", "役満貫", "満貫", "跳満貫", "倍満貫", "三倍満"};
    if (limitClass < 0 || limitClass >= static_cast<int>(kNames.size()))
        return "";
    return kNames[static_cast<std::size_t>(limitClass)];
}
