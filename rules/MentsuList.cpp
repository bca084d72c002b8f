/*
 * Keeps melds in an array of fixed capacity whose first m_nCount slots are in use, and counts them
 * by kind, suit and openness. Append and AddFromForm fill the next free slot, and the counting and
 * finding methods scan the used slots only. Copy keeps the receiver's capacity, while LoadFlat
 * replaces the whole list, capacity included.
 */
#include "rules/MentsuList.h"

#include <utility>

namespace
{
int SortKey(const CMentsu& m) { return m.GetKind() == kFormKantsu ? 1 : m.GetOpen(); }
} // namespace

void CMentsuList::Reset(int capacity)
{
    if (capacity < 0)
        capacity = 0;
    // Every slot exists from here on, so Append only assigns into the vector, and m_nCount alone
    // tells which slots are in use.
    m_Mentsu.assign(static_cast<std::size_t>(capacity), CMentsu());
    m_nCount = 0;
    m_nMax = capacity;
}

void CMentsuList::Copy(const CMentsuList& other)
{
    if (this == &other)
        return;
    // Copying 4 melds into a list of capacity 2 takes the first 2 and sets the count to 2. Slots
    // from n up keep their former contents.
    const int n = other.m_nCount < m_nMax ? other.m_nCount : m_nMax;
    for (int i = 0; i < n; ++i)
        m_Mentsu[static_cast<std::size_t>(i)] = other.m_Mentsu[static_cast<std::size_t>(i)];
    m_nCount = n;
}

const CMentsu& CMentsuList::GetAt(int i) const
{
    static const CMentsu none;
    // The bound is the capacity, not the count, so an unused slot can be read as well; SetAt is
    // stricter and stops at the count. The default meld is static because a reference to it is
    // returned.
    return i >= 0 && i < m_nMax ? m_Mentsu[static_cast<std::size_t>(i)] : none;
}

bool CMentsuList::SetAt(int i, const CMentsu& meld)
{
    if (i < 0 || i >= m_nCount)
        return false;
    m_Mentsu[static_cast<std::size_t>(i)] = meld;
    return true;
}

int CMentsuList::Append(const CMentsu& meld)
{
    // When the list is full the answer equals the count before the call, which is how a caller can
    // tell that the meld was not taken.
    if (m_nCount < m_nMax)
        m_Mentsu[static_cast<std::size_t>(m_nCount++)] = meld;
    return m_nCount;
}

int CMentsuList::AddFromForm(const CMentsuForm& form)
{
    CMentsu m;
    m.Set(form.GetPai(), form.GetKind(), 0, 0, 0, form.GetFlags());
    return Append(m);
}

int CMentsuList::CountShuntsu(int runCond) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsu& m = m_Mentsu[static_cast<std::size_t>(i)];
        if (m.GetKind() == kFormShuntsu && m.MatchRunCond(runCond))
            ++n;
    }
    return n;
}

int CMentsuList::CountKoutsu(int tileCond) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsu& m = m_Mentsu[static_cast<std::size_t>(i)];
        if ((m.GetKind() == kFormKoutsu || m.GetKind() == kFormKantsu) && m.MatchTileCond(tileCond))
            ++n;
    }
    return n;
}

int CMentsuList::CountKantsu(int tileCond) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsu& m = m_Mentsu[static_cast<std::size_t>(i)];
        if (m.GetKind() == kFormKantsu && m.MatchTileCond(tileCond))
            ++n;
    }
    return n;
}

int CMentsuList::CountAnkan(int tileCond) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsu& m = m_Mentsu[static_cast<std::size_t>(i)];
        // An open flag other than 0 and 1 passes as concealed here, whereas FindOpen reports such
        // a meld.
        if (m.GetKind() == kFormKantsu && m.GetOpen() != 1 && m.MatchTileCond(tileCond))
            ++n;
    }
    return n;
}

int CMentsuList::CountAnkou(int tileCond) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsu& m = m_Mentsu[static_cast<std::size_t>(i)];
        if ((m.GetKind() == kFormKoutsu || m.GetKind() == kFormKantsu) && m.GetOpen() != 1 &&
            m.MatchTileCond(tileCond))
            ++n;
    }
    return n;
}

int CMentsuList::CountInSuit(int suit) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
        if (m_Mentsu[static_cast<std::size_t>(i)].GetSuit() == suit)
            ++n;
    return n;
}

int CMentsuList::CountSuits() const
{
    // One entry per number suit. The test in the loop keeps suit 3, the honours, from indexing
    // past the array: melds in suits 0, 0, 2 and 3 give 2.
    bool seen[kSuitJihai] = {};
    for (int i = 0; i < m_nCount; ++i)
    {
        const int s = m_Mentsu[static_cast<std::size_t>(i)].GetSuit();
        if (s < kSuitJihai)
            seen[s] = true;
    }
    return (seen[0] ? 1 : 0) + (seen[1] ? 1 : 0) + (seen[2] ? 1 : 0);
}

int CMentsuList::FindOpen() const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_Mentsu[static_cast<std::size_t>(i)].GetOpen() != 0)
            return i;
    return -1;
}

bool CMentsuList::HasOpenMeld() const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_Mentsu[static_cast<std::size_t>(i)].GetOpen() == 1)
            return true;
    return false;
}

uint8_t CMentsuList::SumFu() const
{
    // Called melds never hold a wind pair, so no winds are needed.
    int sum = 0;
    for (int i = 0; i < m_nCount; ++i)
        sum += m_Mentsu[static_cast<std::size_t>(i)].GetFu(0, 0);
    // The total is built as an int and only its low 8 bits are returned, so it has to stay within
    // 255 to come out whole.
    return static_cast<uint8_t>(sum);
}

void CMentsuList::SortMelds()
{
    for (int i = 0; i + 1 < m_nCount; ++i)
    {
        // After each pass slot i holds the smallest of the remaining melds. Keys 1, 0, 0 with tile
        // kinds 5, 9, 2 end in the order 2, 9, 5. The call order is lost.
        for (int j = i + 1; j < m_nCount; ++j)
        {
            CMentsu& a = m_Mentsu[static_cast<std::size_t>(i)];
            CMentsu& b = m_Mentsu[static_cast<std::size_t>(j)];
            const int ka = SortKey(a);
            const int kb = SortKey(b);
            if (kb < ka || (kb == ka && b.GetTileKind() < a.GetTileKind()))
                std::swap(a, b);
        }
    }
}

void CMentsuList::SaveFlat(platform::CByteWriter& w) const
{
    w.U32(static_cast<uint32_t>(m_nCount));
    for (int i = 0; i < m_nCount; ++i)
        m_Mentsu[static_cast<std::size_t>(i)].SaveFlat(w);
}

bool CMentsuList::LoadFlat(platform::CByteReader& r)
{
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    // The record comes from a game file or a peer: the count is checked
    // before anything is read into the list.
    if (count > static_cast<uint32_t>(kLoadCapacity))
    {
        r.Fail();
        return false;
    }
    // The melds go into a local list, so a failure halfway leaves this object as it was. The count
    // is already limited to kLoadCapacity, so Append takes every meld.
    CMentsuList loaded(kLoadCapacity);
    for (uint32_t i = 0; i < count; ++i)
    {
        CMentsu m;
        if (!m.LoadFlat(r))
            return false;
        loaded.Append(m);
    }
    *this = std::move(loaded);
    return true;
}
