/*
 * Keeps a wallet of point sticks as two rows of four counts, sticks and change, and moves value
 * between wallets. The change row matters as a sum, so transfers that disturb its counts re-split
 * it through Normalize, which leaves the stick counts alone. MakeChange is the core: working on a
 * copy, it picks a payment that PaysExactly, GetNeededUnit, CanBreak, BreakStick and SettleDebt
 * then judge or carry out. A transfer takes from one wallet what it gives the other, which keeps
 * their combined total constant.
 */
#include "rules/Tenbou.h"

#include "platform/ByteIO.h"

#include <algorithm>

namespace
{
constexpr int kSticks = 0;
constexpr int kChange = 1;
constexpr std::array<int, kTenbouUnits> kUnitValue = {100, 1000, 5000, 10000};
} // namespace

int CTenbou::GetUnitValue(int unit) { return IsUnit(unit) ? kUnitValue[unit] : 0; }

int CTenbou::GetCount(int unit) const { return IsUnit(unit) ? m_nCount[kSticks][unit] : 0; }

int CTenbou::GetChangeCount(int unit) const { return IsUnit(unit) ? m_nCount[kChange][unit] : 0; }

int CTenbou::GetStickValue() const
{
    int value = 0;
    for (int i = 0; i < kTenbouUnits; ++i)
        value += m_nCount[kSticks][i] * kUnitValue[i];
    return value;
}

int CTenbou::GetChangeValue() const
{
    int value = 0;
    for (int i = 0; i < kTenbouUnits; ++i)
        value += m_nCount[kChange][i] * kUnitValue[i];
    return value;
}

// The limit is clamped to the table, so a unit of 4 or more sums the whole wallet and a unit of 0
// or less gives 0.
int CTenbou::GetValueBelow(int unit) const
{
    int value = 0;
    for (int i = 0; i < std::min(unit, kTenbouUnits); ++i)
        value += (m_nCount[kSticks][i] + m_nCount[kChange][i]) * kUnitValue[i];
    return value;
}

bool CTenbou::HasUnits(int unit, int n) const
{
    if (!IsUnit(unit))
        return false;
    // The whole change value counts, however it is split, and the division drops the remainder:
    // one 1000 stick and 2700 of change make 1 + 2 = 3 units of 1000. A debt lowers the result in
    // the same way.
    return m_nCount[kSticks][unit] + GetChangeValue() / kUnitValue[unit] >= n;
}

void CTenbou::Clear() { m_nCount = {}; }

void CTenbou::ClearChange() { m_nCount[kChange] = {}; }

void CTenbou::SetCount(int unit, int n)
{
    if (IsUnit(unit))
        m_nCount[kSticks][unit] = n;
}

void CTenbou::SetChangeCount(int unit, int n)
{
    if (IsUnit(unit))
        m_nCount[kChange][unit] = n;
}

// There is no lower bound here, so a caller that subtracts must first know that the sticks are
// held.
void CTenbou::AddCount(int unit, int n)
{
    if (IsUnit(unit))
        m_nCount[kSticks][unit] += n;
}

void CTenbou::AddChangeCount(int unit, int n)
{
    if (IsUnit(unit))
        m_nCount[kChange][unit] += n;
}

void CTenbou::SubCount(int unit, int n) { AddCount(unit, -n); }

void CTenbou::SubChangeCount(int unit, int n) { AddChangeCount(unit, -n); }

// Overwrites all four counts of the row. A negative amount gives negative counts, since both the
// division and the remainder keep its sign.
void CTenbou::SplitIntoRow(int row, int amount)
{
    // Every denomination is a multiple of 100 and amounts are whole hundreds,
    // so the split loses nothing.
    for (int i = kTenbouUnits - 1; i >= 0; --i)
    {
        m_nCount[row][i] = amount / kUnitValue[i];
        amount -= m_nCount[row][i] * kUnitValue[i];
    }
}

// The value is summed before SplitIntoRow overwrites the row, so mixed signs collapse into one: 1
// x 5000 with -2 x 1000 becomes 3 x 1000.
void CTenbou::Normalize() { SplitIntoRow(kChange, GetChangeValue()); }

void CTenbou::SetFromAmount(int amount, bool intoSticks)
{
    Clear();
    SplitIntoRow(intoSticks ? kSticks : kChange, amount);
}

int CTenbou::MoveSticksToChange(int amount)
{
    for (int i = kTenbouUnits - 1; i >= 0; --i)
    {
        // Sticks are not broken: with one 1000 and two 100 sticks, an amount of 1300 moves 1200
        // and answers 100.
        const int n = std::min(amount / kUnitValue[i], m_nCount[kSticks][i]);
        if (n > 0)
        {
            m_nCount[kSticks][i] -= n;
            m_nCount[kChange][i] += n;
            amount -= n * kUnitValue[i];
        }
    }
    return amount;
}

// The total must be at least 15900 in whole hundreds, or the count of 1000 sticks comes out
// negative.
void CTenbou::InitForTotal(int total)
{
    Clear();
    m_nCount[kSticks][kTenbou10000] = 1;
    m_nCount[kSticks][kTenbou100] = 9;
    // The 10000 stick and nine 100 sticks are set aside first. For 25000 this leaves 14100: one
    // more 100 stick, then 14000 as two 5000 and four 1000 sticks.
    int rest = total - (10000 + 900);
    const int hundreds = (rest % 1000) / 100;
    m_nCount[kSticks][kTenbou100] += hundreds;
    rest -= hundreds * 100;
    // A second 5000 stick is given out only when at least four 1000 sticks remain after it; 13000
    // becomes one 5000 and eight 1000 sticks.
    m_nCount[kSticks][kTenbou5000] = rest >= 14000 ? 2 : 1;
    rest -= m_nCount[kSticks][kTenbou5000] * 5000;
    m_nCount[kSticks][kTenbou1000] = rest / 1000;
}

void CTenbou::Add(const CTenbou& other)
{
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kTenbouUnits; ++i)
            m_nCount[row][i] += other.m_nCount[row][i];
    Normalize();
}

void CTenbou::Subtract(const CTenbou& other)
{
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kTenbouUnits; ++i)
            m_nCount[row][i] -= other.m_nCount[row][i];
    Normalize();
}

// Works from the largest stick down and overpays by one stick when the smaller ones cannot cover
// the rest. With two 1000 sticks and one 100 stick, 1300 takes one 1000, finds only 100 below it
// for the remaining 300, adds the second 1000 and answers 700.
int CTenbou::MakeChange(CTenbou& out, int amount) const
{
    CTenbou w = *this;
    // A debt pays nothing.
    if (w.GetChangeValue() < 0)
        w.ClearChange();
    const int value = w.GetTotal();
    // An amount equal to the value also ends here: everything is handed over and the answer is 0.
    if (amount >= value)
    {
        out = w;
        return value - amount;
    }
    out.Clear();
    const int owed = w.GetChangeValue();
    if (owed > 0)
    {
        if (amount <= owed)
        {
            // The points the wallet is owed cover the whole payment.
            out.SplitIntoRow(kChange, amount);
            return 0;
        }
        CTenbou sticksOnly = w;
        sticksOnly.ClearChange();
        CTenbou t;
        // The copy has an empty change row, so this call takes the stick path below and goes no
        // deeper.
        const int rc = sticksOnly.MakeChange(t, amount);
        if (rc == 0)
        {
            // The owed points replace sticks of the payment.
            t.MoveSticksToChange(owed);
        }
        else if (rc < 0)
        {
            // The sticks ran out, so all of them are in t and the missing part is drawn from the
            // owed points.
            CTenbou shortfall;
            shortfall.SplitIntoRow(kChange, -rc);
            for (int i = 0; i < kTenbouUnits; ++i)
                t.m_nCount[kChange][i] += shortfall.m_nCount[kChange][i];
        }
        else
        {
            // The overpayment is taken back out of the change part. With three 1000 sticks and
            // 1300 owed, 2300 first picks 3000 in sticks (rc 700); one 1000 moves to change, which
            // shrinks to 300, and 2000 + 300 pays exactly.
            t.MoveSticksToChange(owed);
            const int c = t.GetChangeValue();
            if (c > 0)
                t.SplitIntoRow(kChange, c - std::min(c, rc));
        }
        t.Normalize();
        out = t;
        return t.GetTotal() - amount;
    }
    for (int i = kTenbouUnits - 1; i >= 0; --i)
    {
        int d = amount / kUnitValue[i];
        if (d > 0)
        {
            d = std::min(d, w.m_nCount[kSticks][i]);
            out.m_nCount[kSticks][i] += d;
            amount -= d * kUnitValue[i];
            if (amount == 0)
                return 0;
        }
        // The smaller sticks cannot cover the rest: one more stick of this
        // denomination overpays, and the difference is due back.
        if (w.GetValueBelow(i) < amount && d < w.m_nCount[kSticks][i])
        {
            out.m_nCount[kSticks][i] += 1;
            return kUnitValue[i] - amount;
        }
    }
    return 0;
}

bool CTenbou::PaysExactly(int amount) const
{
    // An amount beyond the total answers true as well, so this does not tell whether the wallet
    // can cover it.
    if (amount > GetTotal())
        return true;
    CTenbou out;
    return MakeChange(out, amount) == 0;
}

int CTenbou::GetNeededUnit(int amount) const
{
    if (amount <= 0 || amount >= GetTotal())
        return 4;
    CTenbou out;
    const int change = MakeChange(out, amount);
    if (change <= 0)
        return 4;
    // The stick to break is the smallest chosen one worth more than the change: in a 2000 payment
    // for 1300 the change is 700, so the answer is the 1000 unit.
    for (int i = kTenbou1000; i < kTenbouUnits; ++i)
        if (out.m_nCount[kSticks][i] > 0 && kUnitValue[i] > change)
            return i;
    return 4;
}

CTenbou CTenbou::Below(int unit) const
{
    CTenbou w = *this;
    for (int row = 0; row < 2; ++row)
        for (int i = std::max(unit, 0); i < kTenbouUnits; ++i)
            w.m_nCount[row][i] = 0;
    return w;
}

// A 100 stick has nothing smaller to be paid with, so that unit is refused.
bool CTenbou::CanBreak(int unit) const
{
    if (unit < kTenbou1000 || unit > kTenbou10000)
        return false;
    CTenbou payment;
    return Below(unit).MakeChange(payment, kUnitValue[unit]) == 0;
}

bool CTenbou::BreakStick(CTenbou& giver, int unit)
{
    if (unit < kTenbou1000 || unit > kTenbou10000 || &giver == this)
        return false;
    if (m_nCount[kSticks][unit] < 1 || !giver.CanBreak(unit))
        return false;
    CTenbou payment;
    // Choosing from Below keeps the unit itself out of the payment; otherwise the giver could
    // answer with the same kind of stick.
    giver.Below(unit).MakeChange(payment, kUnitValue[unit]);
    giver.Subtract(payment);
    Add(payment);
    m_nCount[kSticks][unit] -= 1;
    giver.m_nCount[kSticks][unit] += 1;
    return true;
}

void CTenbou::PaySticks(CTenbou& receiver, int unit, int n, bool sticksFirst)
{
    if (!IsUnit(unit) || n <= 0 || &receiver == this)
        return;
    if (!sticksFirst)
    {
        // Whole units only are paid from the change value. The count may go negative until
        // Normalize borrows from larger units.
        const int asChange = std::min(n, GetChangeValue() / kUnitValue[unit]);
        if (asChange > 0)
        {
            m_nCount[kChange][unit] -= asChange;
            Normalize();
            receiver.m_nCount[kChange][unit] += asChange;
            n -= asChange;
        }
    }
    // The outer bound keeps a negative stick count from turning into a payment in reverse.
    const int sticks = std::max(0, std::min(n, m_nCount[kSticks][unit]));
    m_nCount[kSticks][unit] -= sticks;
    receiver.m_nCount[kSticks][unit] += sticks;
    n -= sticks;
    if (n > 0)
    {
        // What cannot be paid in sticks is owed.
        m_nCount[kChange][unit] -= n;
        Normalize();
        receiver.m_nCount[kChange][unit] += n;
        receiver.Normalize();
    }
}

bool CTenbou::SettleDebt(CTenbou& other)
{
    if (&other == this || other.GetStickValueInDebt() > 0)
        return false;
    // With no debt here, or nothing owed to the other wallet, one of the three values is zero or
    // negative and the settlement is refused.
    int amount = std::min({-GetChangeValue(), GetStickValue(), other.GetChangeValue()});
    if (amount <= 0)
        return false;
    CTenbou sticksOnly = *this;
    sticksOnly.ClearChange();
    CTenbou p;
    // The sticks may only fit a larger sum, so the exchange grows to it. With a debt of 300 and
    // one 1000 stick, the other wallet, owed 300 and holding seven 100 sticks, returns all of its
    // 1000; the debt is gone and 700 in sticks remains.
    if (sticksOnly.MakeChange(p, amount) != 0)
        amount = p.GetTotal();
    CTenbou q;
    if (other.MakeChange(q, amount) != 0)
    {
        // The other side could not match the sum, so this side must meet what the other can hand
        // over. Both payments have to be equal, or the totals would shift.
        if (sticksOnly.MakeChange(p, q.GetTotal()) != 0)
            return false;
    }
    // Only the points the other wallet is owed can settle a debt.
    if (q.GetChangeValue() == 0)
        return false;
    // Both payments are already chosen, so nothing changes in either wallet on the refusals above.
    Subtract(p);
    other.Subtract(q);
    Add(q);
    other.Add(p);
    return true;
}

void CTenbou::SaveFlat(platform::CByteWriter& out) const
{
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kTenbouUnits; ++i)
            out.I32(m_nCount[row][i]);
}

bool CTenbou::LoadFlat(platform::CByteReader& in)
{
    // The record comes from a game file or a peer: every count is checked
    // before the wallet takes any of them.
    CTenbou loaded;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kTenbouUnits; ++i)
            loaded.m_nCount[row][i] = in.I32();
    if (!in.Ok())
        return false;
    // At the bound one row is worth 10000 x 16100 = 161,000,000, so both rows together stay well
    // inside 32 bits.
    for (const auto& row : loaded.m_nCount)
        for (const int32_t n : row)
            if (n > kMaxFlatCount || n < -kMaxFlatCount)
                return false;
    *this = loaded;
    return true;
}
