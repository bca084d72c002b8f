/*
 * Moves point sticks between the seats' wallets and a common pot until no seat has an amount open,
 * then clears the debts left between wallets. Amounts are signed: a negative one is paid into the
 * pot, a positive one is taken out of it. Seats, wallets and amounts are set first, then Start
 * checks that the sums can work out, and Step or RunToEnd does the moving. Step tries its phases
 * from the simplest payment to the most forced and returns after one move; a stick move then leads
 * back to the first payment phase, since changed sticks may make a simpler payment possible.
 * Balances, which are values without sticks, are the last resort.
 */
#include "game/TakuSettlement.h"

#include <algorithm>

namespace
{
// A balance of the amount in the change row, handed from one wallet to another.
CTenbou Balance(int amount)
{
    CTenbou t;
    t.SetFromAmount(amount, false);
    return t;
}
} // namespace

void CTakuSettlement::SetSeats(int seats, int firstSeat)
{
    // The count is clamped before the first seat is tested against it, so the stored first seat is
    // one of the seats in play.
    m_nSeats = std::clamp(seats, 2, kMaxSeats);
    m_nFirstSeat = firstSeat >= 0 && firstSeat < m_nSeats ? firstSeat : 0;
}

// An index out of range gives the nearest end instead of failing. kMaxSeats itself is valid, so
// there is one wallet more than there can be seats.
CTenbou& CTakuSettlement::GetWallet(int i) { return m_Wallet[std::clamp(i, 0, kMaxSeats)]; }

const CTenbou& CTakuSettlement::GetWallet(int i) const { return m_Wallet[std::clamp(i, 0, kMaxSeats)]; }

void CTakuSettlement::SetAmount(int seat, int amount)
{
    if (seat >= 0 && seat < m_nSeats)
        m_nAmount[seat] = amount;
}

int CTakuSettlement::GetAmount(int seat) const { return seat >= 0 && seat < m_nSeats ? m_nAmount[seat] : 0; }

bool CTakuSettlement::HasUnpaid() const
{
    for (int s = 0; s < m_nSeats; ++s)
        if (m_nAmount[s] != 0)
            return true;
    return false;
}

// Prepares a new run from the amounts already set. When it refuses, the settlement stays inactive
// and Step moves nothing.
bool CTakuSettlement::Start(bool clearPot)
{
    if (clearPot)
        GetPot().Clear();
    m_bActive = false;
    m_nPhase = kPayDirect;
    m_bRetry = false;
    m_nSteps = 0;
    // A pot of 1000, payers of 8000 in all and a receiver of 9000 give a balance of 0 and can
    // start; a receiver of 9100 would give -100. A surplus is allowed and stays in the pot.
    int balance = GetPot().GetTotal();
    for (int s = 0; s < m_nSeats; ++s)
        balance += -m_nAmount[s];
    // The receivers can only take what the payers pay and the pot already holds.
    if (balance < 0)
        return false;
    m_bActive = true;
    return true;
}

// An inactive settlement succeeds when nothing is owed, so calling this again after a finished run
// is still true.
bool CTakuSettlement::RunToEnd(CTenbou& deposit)
{
    if (!m_bActive)
        return !HasUnpaid();
    // Any other event, including the 0 of the retry round, means there is more to do. The step
    // limit in Step bounds the exchanges of sticks that could otherwise go on.
    for (;;)
    {
        int value = 0;
        int changes = 0;
        const int event = Step(deposit, &value, &changes);
        if (event == kSettleEventFinished)
            return true;
        if (event == kSettleEventFailed || event == kSettleEventInactive)
            return false;
    }
}

// One call makes at most one move, so a caller can show the settlement move by move. Phases that
// find nothing to do are passed within the same call.
int CTakuSettlement::Step(CTenbou& deposit, int* value, int* changes)
{
    int dummyValue = 0;
    int dummyChanges = 0;
    if (!value)
        value = &dummyValue;
    if (!changes)
        changes = &dummyChanges;
    *value = 0;
    if (!m_bActive)
        return kSettleEventInactive;
    // Counts calls, not phases; kStepLimit is measured against this.
    ++m_nSteps;
    for (;;)
    {
        switch (m_nPhase)
        {
        case kPayDirect:
            // Past the step limit every further transfer is a balance: sticks
            // that keep being broken back and forth must not hold the table.
            if (m_nSteps > kStepLimit)
            {
                m_nPhase = kPayBalances;
                // Marks the retry as used, so the balance phase acts at once instead of sending
                // the run back for another round with sticks.
                m_bRetry = true;
                break;
            }
            // The phase stays as it is on success, so the next call looks for another seat that
            // can pay directly.
            if (PayDirect(value, changes))
                return kSettleEventTransfer;
            m_nPhase = kPayWithChange;
            break;
        case kPayWithChange:
            if (PayWithChange(value, changes))
            {
                // The pot now holds other sticks than before, so direct payment is tried again
                // before anything costlier.
                m_nPhase = kPayDirect;
                return kSettleEventTransfer;
            }
            m_nPhase = kBreakForPayer;
            break;
        case kBreakForPayer:
            if (BreakForPayer(deposit, value, changes))
            {
                // A break pays nothing by itself. The amount is still open, and the new small
                // sticks are used from the first phase on.
                m_nPhase = kPayDirect;
                return kSettleEventBreak;
            }
            m_nPhase = kReceiveDirect;
            break;
        case kReceiveDirect:
            if (ReceiveDirect(value, changes))
            {
                m_nPhase = kPayDirect;
                return kSettleEventTransfer;
            }
            m_nPhase = kReceiveWithChange;
            break;
        case kReceiveWithChange:
            if (ReceiveWithChange(value, changes))
            {
                m_nPhase = kPayDirect;
                return kSettleEventTransfer;
            }
            m_nPhase = kBreakInPot;
            break;
        case kBreakInPot:
            if (BreakInPot(deposit, value, changes))
            {
                m_nPhase = kPayDirect;
                return kSettleEventBreak;
            }
            m_nPhase = kReceivePartly;
            break;
        case kReceivePartly:
            if (ReceivePartly(value, changes))
            {
                m_nPhase = kPayDirect;
                return kSettleEventTransfer;
            }
            m_nPhase = kPayBalances;
            break;
        case kPayBalances:
            // The first time the sticks run out, the phases get one more round. The flag stays set
            // for the rest of the run, so a second arrival here goes on to balances. The 0 tells
            // the caller that nothing moved.
            if (HasUnpaid() && !m_bRetry)
            {
                m_bRetry = true;
                m_nPhase = kPayDirect;
                return 0;
            }
            // No stick can be moved or changed any more: what is still owed
            // moves as balances, so no amount is left unpaid.
            if (PayAsBalance(value, changes))
            {
                m_nPhase = kPayDirect;
                return kSettleEventTransfer;
            }
            // Something is still owed and not even a balance could move. The run is closed, and
            // later steps report it as inactive.
            if (HasUnpaid())
            {
                m_bActive = false;
                return kSettleEventFailed;
            }
            m_nPhase = kSettleDebts;
            break;
        case kSettleDebts:
            // Reached once no amount is open. From here on sticks just replace debts between
            // wallets, which is why this phase and the breaks for it may be dropped past the step
            // limit.
            if (m_nSteps <= kStepLimit && SettleDebts(value, changes))
                return kSettleEventDebt;
            m_nPhase = kBreakForDebts;
            break;
        case kBreakForDebts:
            if (m_nSteps <= kStepLimit && BreakForDebt(value, changes))
            {
                m_nPhase = kSettleDebts;
                return kSettleEventBreak;
            }
            // Not bound to the step limit, so a worthless pot is emptied even after the debt
            // phases were cut short. The debts are then looked at again, because the seat's wallet
            // has changed.
            if (EmptyPot(value, changes))
            {
                m_nPhase = kSettleDebts;
                return kSettleEventDebt;
            }
            // The loop goes round once more and ends in the default branch, so the finish is
            // reported by this same call.
            m_nPhase = kSettled;
            break;
        default:
            m_bActive = false;
            return kSettleEventFinished;
        }
    }
}

bool CTakuSettlement::PayDirect(int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = -m_nAmount[s];
        if (amount <= 0)
            continue;
        // A wallet in debt can owe more than its total while its sticks still
        // overpay the amount; such a payment needs change like any other, so
        // the test is on the sticks chosen, not on the total.
        CTenbou payment;
        // MakeChange picks sticks for the amount and answers the difference: above 0 they overpay,
        // 0 is exact, below 0 they fall short.
        const int rest = m_Wallet[s].MakeChange(payment, amount);
        if (rest > 0)
            continue;
        // What the wallet cannot cover goes with the payment as a balance: the
        // payer ends owing it.
        if (rest < 0)
            payment.Add(Balance(-rest));
        // With sticks worth 3000 and 8000 to pay, the payment is those sticks plus a balance of
        // 5000. The pot gains the full 8000 and the wallet ends at -5000.
        m_Wallet[s].Subtract(payment);
        GetPot().Add(payment);
        m_nAmount[s] = 0;
        *value = s + 0x40000;
        *changes |= SticksBit(s) | kChangePot;
        return true;
    }
    return false;
}

// Pays with sticks worth more than the amount and takes the difference back from the pot in the
// same move. It needs a pot that can give the change exactly.
bool CTakuSettlement::PayWithChange(int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = -m_nAmount[s];
        if (amount <= 0)
            continue;
        // Parts of the amount that the wallet pays exactly are split off first,
        // so the change the pot returns is as small as the sticks allow.
        const int parts[3] = {amount % 1000, amount % 5000 / 1000 * 1000, amount % 10000 / 5000 * 5000};
        // Each bit of combo splits off one part, and combo 0 splits off none. An amount of 7700
        // has the parts 700, 2000 and 5000; combo 5 pays 700 and 5000 exactly and leaves 2000 for
        // the last payment.
        for (int combo = 0; combo < 8; ++combo)
        {
            // Each combination works on a copy, so one that fails leaves the wallet as it was.
            CTenbou rest = m_Wallet[s];
            CTenbou payment;
            int left = amount;
            bool usable = true;
            for (int bit = 0; bit < 3 && usable; ++bit)
            {
                if ((combo & (1 << bit)) == 0 || parts[bit] <= 0)
                    continue;
                CTenbou part;
                // A part has to come out exactly; an overpaid part would need change of its own.
                if (rest.MakeChange(part, parts[bit]) != 0)
                {
                    usable = false;
                    break;
                }
                // Taken out of the copy at once, so the same stick is not picked again for the
                // next part.
                rest.Subtract(part);
                payment.Add(part);
                left -= parts[bit];
            }
            if (!usable)
                continue;
            CTenbou last;
            // Left is 0 when the chosen parts make up the whole amount, and then no change is due.
            const int change = left > 0 ? rest.MakeChange(last, left) : 0;
            if (change < 0)
                continue;
            payment.Add(last);
            // The change must come from sticks the pot holds before this payment arrives: 1000
            // paid for 700 needs 300 in small sticks already lying there.
            if (change > 0 && (!GetPot().HasTotal(change) || !GetPot().PaysExactly(change)))
                continue;
            CTenbou back;
            if (change > 0)
                GetPot().MakeChange(back, change);
            // The change was chosen before the payment goes in, so the pot does not hand back the
            // sticks it is just receiving. The wallet loses exactly the amount in the end.
            m_Wallet[s].Subtract(payment);
            GetPot().Add(payment);
            GetPot().Subtract(back);
            m_Wallet[s].Add(back);
            m_nAmount[s] = 0;
            *value = s + 0x40000;
            *changes |= SticksBit(s) | kChangePot;
            return true;
        }
    }
    return false;
}

// Swaps a large stick of a payer for smaller ones without changing what anyone is worth. Other
// seats are asked first, then the pot, and the riichi deposit last.
bool CTakuSettlement::BreakForPayer(CTenbou& deposit, int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = -m_nAmount[s];
        if (amount <= 0)
            continue;
        const int unit = m_Wallet[s].GetNeededUnit(amount);
        // A unit past the largest stick means there is nothing to break for this seat.
        if (unit > kTenbou10000)
            continue;
        for (int j = 0; j < m_nSeats; ++j)
        {
            const int other = SeatAt(j);
            if (other != s && m_Wallet[other].CanBreak(unit) && m_Wallet[s].BreakStick(m_Wallet[other], unit))
            {
                *value = s + other * 65536;
                *changes |= SticksBit(s) | SticksBit(other);
                return true;
            }
        }
        // The value packs the payer into the low 16 bits and the partner of the exchange above
        // them: seat 1 breaking with seat 2 gives 1 + 2 * 65536.
        if (m_Wallet[s].BreakStick(GetPot(), unit))
        {
            *value = s + Pot() * 65536;
            *changes |= SticksBit(s) | kChangePot;
            return true;
        }
        if (m_Wallet[s].BreakStick(deposit, unit))
        {
            *value = s * 65536;
            *changes |= SticksBit(s) | kChangeDeposit;
            return true;
        }
    }
    return false;
}

bool CTakuSettlement::ReceiveDirect(int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = m_nAmount[s];
        // The total alone is not enough, as the pot may be worth the amount without having the
        // right sticks; the exact test follows.
        if (amount <= 0 || !GetPot().HasTotal(amount))
            continue;
        CTenbou payment;
        if (GetPot().MakeChange(payment, amount) != 0)
            continue;
        GetPot().Subtract(payment);
        m_Wallet[s].Add(payment);
        m_nAmount[s] = 0;
        *value = s + 0x40000;
        *changes |= SticksBit(s) | kChangePot;
        return true;
    }
    return false;
}

bool CTakuSettlement::ReceiveWithChange(int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = m_nAmount[s];
        if (amount <= 0 || !GetPot().HasTotal(amount))
            continue;
        CTenbou payment;
        const int change = GetPot().MakeChange(payment, amount);
        // An exact 0 is the business of ReceiveDirect, and a negative result means the pot's
        // sticks fall short.
        if (change <= 0)
            continue;
        CTenbou back;
        // The receiver must be able to return the overpayment exactly from the sticks it had
        // before: for 7700 paid as 8000 it needs 300 of its own.
        if (!m_Wallet[s].HasTotal(change) || m_Wallet[s].MakeChange(back, change) != 0)
            continue;
        GetPot().Subtract(payment);
        m_Wallet[s].Add(payment);
        m_Wallet[s].Subtract(back);
        GetPot().Add(back);
        m_nAmount[s] = 0;
        *value = s + 0x40000;
        *changes |= SticksBit(s) | kChangePot;
        return true;
    }
    return false;
}

bool CTakuSettlement::BreakInPot(CTenbou& deposit, int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = m_nAmount[s];
        // A seat due the whole pot or more gains nothing from smaller sticks in it. ReceivePartly
        // serves a seat that is due more.
        if (amount <= 0 || amount >= GetPot().GetTotal())
            continue;
        const int unit = GetPot().GetNeededUnit(amount);
        if (unit > kTenbou10000)
            continue;
        // Unlike in BreakForPayer, the seat waiting for its amount may itself be the one that
        // changes the pot's stick.
        for (int j = 0; j < m_nSeats; ++j)
        {
            const int other = SeatAt(j);
            if (m_Wallet[other].CanBreak(unit) && GetPot().BreakStick(m_Wallet[other], unit))
            {
                *value = m_nSeats + other * 65536;
                *changes |= SticksBit(other) | kChangePot;
                return true;
            }
        }
        if (GetPot().BreakStick(deposit, unit))
        {
            *value = m_nSeats + m_nSeats * 65536;
            *changes |= kChangePot | kChangeDeposit;
            return true;
        }
    }
    return false;
}

// Hands the whole pot to a seat that is due more than it holds, and leaves the remainder open:
// 8000 due from a pot of 5000 leaves 3000 for a later move.
bool CTakuSettlement::ReceivePartly(int* value, int* changes)
{
    const int potTotal = GetPot().GetTotal();
    // An empty pot has nothing to hand over; taking nothing would repeat forever.
    if (potTotal <= 0)
        return false;
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        if (m_nAmount[s] <= potTotal)
            continue;
        // A copy is needed because the pot is emptied before its contents are added to the wallet.
        CTenbou all = GetPot();
        GetPot().Subtract(all);
        m_Wallet[s].Add(all);
        m_nAmount[s] -= potTotal;
        *value = s + 0x40000;
        *changes |= SticksBit(s) | kChangePot;
        return true;
    }
    return false;
}

bool CTakuSettlement::PayAsBalance(int* value, int* changes)
{
    // Payers first, so that the pot holds what the receivers are owed.
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = -m_nAmount[s];
        if (amount <= 0)
            continue;
        // The payer keeps its sticks and its total drops by the amount, which can take it into
        // debt; SettleDebts turns such debts into sticks later where it can.
        const CTenbou owed = Balance(amount);
        m_Wallet[s].Subtract(owed);
        GetPot().Add(owed);
        m_nAmount[s] = 0;
        *value = s + 0x40000;
        *changes |= SticksBit(s) | kChangePot;
        return true;
    }
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        const int amount = m_nAmount[s];
        // A receiver waits until the pot's total covers its amount in full. If no receiver
        // qualifies, Step ends the run as failed.
        if (amount <= 0 || !GetPot().HasTotal(amount))
            continue;
        // The receiver takes the sticks that cover its amount and owes the
        // overpayment back to the pot.
        CTenbou payment;
        const int change = GetPot().MakeChange(payment, amount);
        if (change < 0)
            continue;
        GetPot().Subtract(payment);
        m_Wallet[s].Add(payment);
        if (change > 0)
        {
            // For 7700 taken as a 10000 stick, 2300 goes back as a balance, so the wallet still
            // gains exactly 7700.
            const CTenbou back = Balance(change);
            m_Wallet[s].Subtract(back);
            GetPot().Add(back);
        }
        m_nAmount[s] = 0;
        *value = s + 0x40000;
        *changes |= SticksBit(s) | kChangePot;
        return true;
    }
    return false;
}

// Pairs a seat that holds sticks while in debt with a seat that is owed value, and lets the first
// hand sticks over. The open amounts play no part here, as they are already zero.
bool CTakuSettlement::SettleDebts(int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        if (m_Wallet[s].GetStickValueInDebt() <= 0)
            continue;
        for (int j = 0; j < m_nSeats; ++j)
        {
            const int other = SeatAt(j);
            if (other == s || m_Wallet[other].GetChangeValue() <= 0)
                continue;
            if (m_Wallet[s].SettleDebt(m_Wallet[other]))
            {
                *value = s + other * 65536;
                *changes |= SticksBit(s) | SticksBit(other);
                return true;
            }
        }
    }
    return false;
}

// Helps when a debtor's sticks are too large to hand over: one of them is changed at a third seat,
// so that SettleDebts can go on with smaller ones.
bool CTakuSettlement::BreakForDebt(int* value, int* changes)
{
    for (int k = 0; k < m_nSeats; ++k)
    {
        const int s = SeatAt(k);
        if (m_Wallet[s].GetStickValueInDebt() <= 0)
            continue;
        for (int j = 0; j < m_nSeats; ++j)
        {
            const int other = SeatAt(j);
            if (other == s || m_Wallet[other].GetChangeValue() <= 0)
                continue;
            // A stick above the smaller of the two values cannot be handed over whole. With 300
            // owed to the other seat and a 1000 and a 5000 stick in hand, the 1000 is picked,
            // since the search runs upwards and stops at the first hit.
            const int lesser = std::min(m_Wallet[s].GetStickValue(), m_Wallet[other].GetChangeValue());
            int unit = -1;
            for (int u = kTenbou1000; u <= kTenbou10000; ++u)
                if (CTenbou::GetUnitValue(u) > lesser && m_Wallet[s].GetCount(u) > 0)
                {
                    unit = u;
                    break;
                }
            if (unit < 0)
                continue;
            for (int t = 0; t < m_nSeats; ++t)
            {
                const int third = SeatAt(t);
                // The change has to come from a seat outside the pair. Neither the pot nor the
                // deposit is asked here.
                if (third == s || third == other || !m_Wallet[third].CanBreak(unit))
                    continue;
                if (m_Wallet[s].BreakStick(m_Wallet[third], unit))
                {
                    *value = s + third * 65536;
                    *changes |= SticksBit(s) | SticksBit(third);
                    return true;
                }
            }
        }
    }
    return false;
}

bool CTakuSettlement::EmptyPot(int* value, int* changes)
{
    CTenbou& pot = GetPot();
    // A pot with any value left is kept as it is, and one that is already empty needs no move.
    if (pot.GetTotal() != 0 || pot == CTenbou{})
        return false;
    // A pot worth nothing can still hold sticks against a balance it owes (a
    // deposit that handed back a riichi stake it did not hold). Its contents
    // go, unchanged in value, to a seat it owes, so no stick stays behind.
    int seat = SeatAt(0);
    // Prefers the first seat in order that is owed value, and falls back to the first seat when
    // there is none.
    for (int k = 0; k < m_nSeats; ++k)
        if (m_Wallet[SeatAt(k)].GetChangeValue() > 0)
        {
            seat = SeatAt(k);
            break;
        }
    m_Wallet[seat].Add(pot);
    pot.Clear();
    *value = seat + Pot() * 65536;
    *changes |= SticksBit(seat) | kChangePot;
    return true;
}
