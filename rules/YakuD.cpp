/*
 * Counts the dora and red tiles a hand holds, so that the number can serve as the han of the yaku.
 * AddDoraPai feeds two stores that have to agree: the per-suit counts, which answer the lookups,
 * and the list, which keeps the order of arrival. CountHandDora adds up the hand's tiles and its
 * called melds through GetDoraMultiplicity, and the han getters pass the sum on. ClearDoraPai
 * empties both stores and leaves the settings alone, while Reset clears those too.
 */
#include "rules/YakuD.h"

#include "rules/MentsuList.h"

void CYakuD::Reset()
{
    CYaku::Reset();
    m_bDora = false;
    m_bUraDora = false;
    m_bKanDora = false;
    m_bKanUraDora = false;
    m_bAkaPai = false;
    ClearPaiCounts(m_DoraCount);
    m_DoraList.Clear();
    m_wAkaCount = 0;
    m_AkaPai.fill(CPai());
}

void CYakuD::CopyFrom(const CYakuD& other)
{
    if (this != &other)
        *this = other;
}

std::unique_ptr<CYaku> CYakuD::Clone() const
{
    auto copy = std::make_unique<CYakuD>();
    copy->CopyFrom(*this);
    return copy;
}

uint8_t CYakuD::GetHanFor(const CYakuHand* hand) const
{
    return hand ? static_cast<uint8_t>(CountHandDora(*hand)) : 0;
}

uint8_t CYakuD::GetRonHan(const CYakuHand* hand) const { return GetHanFor(hand); }

uint8_t CYakuD::GetOpenHan(const CYakuHand* hand) const
{
    return hand ? static_cast<uint8_t>(CountHandDora(*hand)) : m_bHan;
}

void CYakuD::ClearDoraPai()
{
    ClearPaiCounts(m_DoraCount);
    m_DoraList.Clear();
}

void CYakuD::AddDoraPai(const CPai& tile)
{
    if (tile.GetKind() >= kPaiKinds)
        return;
    m_DoraCount[static_cast<std::size_t>(tile.GetSuit())].AddRank(tile.GetNumber(), 1);
    m_DoraList.Append(tile);
}

bool CYakuD::IsDoraPai(const CPai& tile) const
{
    if (tile.GetKind() >= kPaiKinds)
        return false;
    // Layer 0 has a bit for each number with at least one copy, so a tile that is dora once or
    // twice answers alike.
    return (m_DoraCount[static_cast<std::size_t>(tile.GetSuit())].GetLayer(0) >> tile.GetNumber()) & 1u;
}

int CYakuD::GetDoraMultiplicity(const CPai& tile) const
{
    if (tile.GetKind() >= kPaiKinds)
        return 0;
    return m_DoraCount[static_cast<std::size_t>(tile.GetSuit())].GetCopies(tile.GetNumber());
}

int CYakuD::CountMentsuDora(const CMentsuForm& meld) const
{
    const CPai first = meld.GetPai();
    switch (meld.GetKind())
    {
    case kFormShuntsu:
    {
        // Numbers run 0-8, so a sequence starts at 6 at the latest; from 7 its third kind would
        // leave the suit.
        if (!first.IsNumberTile() || first.GetNumber() > 6)
            return 0;
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += GetDoraMultiplicity(CPai(first.GetKind() + i, false));
        return n;
    }
    case kFormKoutsu:
        return 3 * GetDoraMultiplicity(first);
    case kFormKantsu:
        return 4 * GetDoraMultiplicity(first);
    default:
        return 0;
    }
}

int CYakuD::CountMentsuListDora(const CMentsuList& melds) const
{
    int n = 0;
    for (int i = 0; i < melds.GetCount(); ++i)
    {
        const CMentsu& meld = melds.GetAt(i);
        n += CountMentsuDora(meld) + meld.CountRed();
    }
    return n;
}

int CYakuD::CountHandDora(const CYakuHand& hand) const
{
    int n = 0;
    // A red tile whose kind is dora twice counts 3: 2 from the multiplicity and 1 for its flag.
    for (const CPai& tile : hand.m_Tehai.Tiles())
        n += GetDoraMultiplicity(tile) + (tile.IsFlagged() ? 1 : 0);
    return n + CountMentsuListDora(hand.m_Naki);
}

int CYakuD::GetDoraDistance(const CPai& tile) const
{
    if (IsDoraPai(tile))
        return 0;
    if (!tile.IsNumberTile())
        return 3;
    const int suit = tile.GetSuit();
    const int number = tile.GetNumber();
    auto doraAt = [&](int n) { return n >= 0 && n < 9 && IsDoraPai(CPai(suit, n, false)); };
    if (doraAt(number - 1) || doraAt(number + 1))
        return 1;
    if (doraAt(number - 2) || doraAt(number + 2))
        return 2;
    return 3;
}

void CYakuD::MergeMasks(CPaiCounts& wanted, CPaiMask&, const CTehaiEval&, int, int) const
{
    // Assigns rather than adds, so whatever wanted held before is lost.
    wanted = m_DoraCount;
}
