/*
 * Keeps the flags and the member count of a yaku set in step, and narrows the yaku found in a hand
 * to those that are counted together. Changes to single ids go through Set, so the count follows
 * the flags without a recount. The filters and ChooseBest look up definitions, values and the
 * combination matrix in a CYakuTable, which they only read. Since a new set is full, code that
 * builds one up from nothing calls ClearAll first.
 */
#include "rules/YakuSet.h"

#include "rules/WinScore.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

void CYakuSet::SetAll()
{
    for (uint8_t& f : m_bFlag)
        f = 1;
    m_bCount = kIds;
}

void CYakuSet::ClearAll()
{
    for (uint8_t& f : m_bFlag)
        f = 0;
    m_bCount = 0;
}

void CYakuSet::SetAllTo(bool on)
{
    if (on)
        SetAll();
    else
        ClearAll();
}

void CYakuSet::Set(int id, bool on)
{
    if (id < 0 || id >= kIds)
        return;
    const uint8_t flag = on ? 1 : 0;
    // Without this return, setting a member a second time would count it twice.
    if (m_bFlag[id] == flag)
        return;
    m_bFlag[id] = flag;
    if (on)
        ++m_bCount;
    else
        --m_bCount;
}

void CYakuSet::SaveFlat(platform::CByteWriter& w) const
{
    w.Bytes(m_bFlag, kIds);
    w.Skip(1);
    w.U32(m_bCount);
}

bool CYakuSet::LoadFlat(platform::CByteReader& r)
{
    // Read into a local array first, so that a record that ends early leaves the set as it was.
    uint8_t flags[kIds];
    r.Bytes(flags, kIds);
    r.Skip(1);
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    for (int i = 0; i < kIds; ++i)
        m_bFlag[i] = flags[i];
    m_bCount = static_cast<uint8_t>(count & 0xff);
    return true;
}

void CYakuSet::SetFromTable(const CYakuTable& table, bool patternOnly)
{
    for (int id = 0; id < kIds; ++id)
    {
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        const bool on = y && table.IsEnabled(static_cast<uint8_t>(id)) &&
                        (!patternOnly || y->GetKind() == kYakuKindPattern);
        // Called for ids that are off as well, so earlier members are cleared and the result
        // depends on the table alone.
        Set(id, on);
    }
}

void CYakuSet::DropOrphans(const CYakuTable& table)
{
    // The bases are read from the set as it was: a base that leaves in this pass does not take
    // the yaku built on it along.
    uint8_t before[kIds];
    std::memcpy(before, m_bFlag, sizeof before);
    for (int id = 0; id < kIds; ++id)
    {
        if (before[id] == 0)
            continue;
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        // A member whose slot is empty has no base to check and stays.
        if (!y)
            continue;
        // With 5 built on 3 and 3 built on 1, the set {3, 5} loses 3 but keeps 5, because
        // before[3] is still set. A base id beyond the range counts as missing.
        const uint8_t base = y->m_bKihonYaku;
        if (base != kNoYaku && (base >= kIds || before[base] == 0))
            Set(id, false);
    }
}

void CYakuSet::DropManganYaku(const CYakuTable& table)
{
    for (int id = 0; id < kIds; ++id)
    {
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        if (Has(id) && y && y->m_bMangan != 0)
            Set(id, false);
    }
}

int CYakuSet::SumValue(const CYakuTable& table) const
{
    int sum = 0;
    for (int id = 0; id < kIds; ++id)
    {
        // Values are taken without a hand. A limit yaku adds four per mangan, so members with
        // mangan counts 1 and 2 add up to 12.
        if (Has(id) && id != kYakuDora)
            sum += table.GetYakuValue(static_cast<uint8_t>(id), nullptr, false);
    }
    return sum;
}

void CYakuSet::ChooseBest(const CYakuTable& table)
{
    // Each round keeps a strictly smaller set, so this ends.
    for (;;)
    {
        auto yakuOf = [&table](int id) { return table.GetYaku(static_cast<uint8_t>(id)); };
        // Stays 0 when no member is a limit yaku; the comparison with top below then keeps the
        // ordinary ones.
        int top = 0;
        for (int id = 0; id < kIds; ++id)
        {
            if (Has(id) && yakuOf(id))
                top = std::max<int>(top, yakuOf(id)->m_bMangan);
        }
        // Starts full and only has ids struck out. Has reads this set, which does not change
        // before the next loop, so a yaku that is struck out still strikes its own base and
        // exclusions, and id order has no influence.
        CYakuSet survivors;
        for (int id = 0; id < kIds; ++id)
        {
            const CYaku* y = yakuOf(id);
            if (!Has(id) || !y)
                continue;
            if (y->m_bKihonYaku != kNoYaku && Has(y->m_bKihonYaku))
                survivors.Set(y->m_bKihonYaku, false);
            for (uint8_t other : y->m_HaitaYaku)
            {
                if (Has(other))
                    survivors.Set(other, false);
            }
        }
        std::vector<int> kept;
        for (int id = 0; id < kIds; ++id)
        {
            const CYaku* y = yakuOf(id);
            const bool keep = Has(id) && survivors.Has(id) && y && y->m_bMangan == top;
            Set(id, keep);
            if (keep)
                kept.push_back(id);
        }
        // The set already equals kept here, and fewer than two yaku cannot conflict.
        if (kept.size() <= 1)
            return;

        CYakuSet best;
        best.ClearAll();
        int bestSum = 0;
        bool remembered = false;
        CYakuSet firstGroup;
        for (std::size_t i = 0; i < kept.size(); ++i)
        {
            const int k = kept[i];
            // Holds k and the kept yaku that combine with k. Those may still conflict among
            // themselves; if this group wins, the next round sorts that out.
            CYakuSet group;
            group.ClearAll();
            group.Set(k, true);
            for (int j : kept)
            {
                if (j != k && table.GetCombine(static_cast<uint8_t>(k), static_cast<uint8_t>(j)))
                    group.Set(j, true);
            }
            if (group.GetCount() == static_cast<int>(kept.size()))
            {
                // Every kept yaku combines with k. Only when they also combine with each other
                // is the set settled; otherwise k's group is narrowed to the yaku that combine
                // with all those taken before them, so that conflicting yaku never stay
                // together.
                bool settled = true;
                for (std::size_t a = 0; a < kept.size() && settled; ++a)
                {
                    for (std::size_t b = a + 1; b < kept.size() && settled; ++b)
                        settled =
                            table.GetCombine(static_cast<uint8_t>(kept[a]), static_cast<uint8_t>(kept[b]));
                }
                if (settled)
                    return;
                // Lower ids are tried first. With 1, 2 and 3 kept and only 2 and 3 in conflict,
                // the group of 1 becomes {1, 2}: 2 fits, then 3 fails against 2. The group of 3 is
                // {1, 3} and never gets here, as it lacks 2 from the start.
                group.ClearAll();
                group.Set(k, true);
                for (int j : kept)
                {
                    bool fits = j != k;
                    for (int m = 0; m < kIds && fits; ++m)
                    {
                        if (group.Has(m))
                            fits = table.GetCombine(static_cast<uint8_t>(m), static_cast<uint8_t>(j));
                    }
                    if (fits)
                        group.Set(j, true);
                }
            }
            if (i == 0)
                firstGroup = group;
            const int sum = group.SumValue(table);
            // The strict comparison leaves a tie with the group of the lower id.
            if (sum > bestSum)
            {
                bestSum = sum;
                best = group;
                remembered = true;
            }
        }
        // When every group is worth nothing none is remembered; the first group (the lowest
        // id with what combines with it) keeps the hand's yaku from vanishing.
        *this = remembered ? best : firstGroup;
    }
}
