#include "rules/TehaiEval.h"

#include "rules/PaiScoreList.h"
#include "rules/PartScratch.h"
#include "rules/RankMask.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

namespace
{
CPai PartPai(int suit, int rank) { return CPai(suit, rank, false); }

int CountToitsuOf(const CShupaiPart (&shupai)[3], const CTehaiPart& jihai, int tileCond)
{
    int n = 0;
    for (int suit = 0; suit < kSuitCount; ++suit)
    {
        const CPaiList& pairs = suit < 3 ? shupai[suit].m_lstToitsu : jihai.m_lstToitsu;
        for (int i = 0; i < pairs.GetCount(); ++i)
            if (tileCond == 0 || PartPai(suit, pairs.GetAt(i)).MatchTileCond(tileCond))
                ++n;
    }
    return n;
}

// The head: among the pairs worth keeping (every honour pair counts as one,
// scored 10) the best scored, else the best scored of the others.
CPai ChooseHeadPaiOf(const CShupaiPart (&shupai)[3], const CTehaiPart& jihai)
{
    if (CountToitsuOf(shupai, jihai, 0) == 0)
        return CPai();
    CPaiScoreList good;
    CPaiScoreList bad;
    for (int suit = 0; suit < 3; ++suit)
    {
        const CShupaiPart& part = shupai[suit];
        for (int i = 0; i < part.m_lstToitsu.GetCount(); ++i)
        {
            const int rank = part.m_lstToitsu.GetAt(i);
            int score = 0;
            const bool keep = part.RatePair(rank, &score);
            (keep ? good : bad).Append(PartPai(suit, rank), score);
        }
    }
    if (jihai.m_lstToitsu.GetCount() > 0)
        good.Append(PartPai(kSuitJihai, jihai.m_lstToitsu.GetAt(0)), 10);
    CPaiScoreList& list = good.GetCount() > 0 ? good : bad;
    list.SortByScore(false);
    return list.GetAt(0).GetPai();
}

// The most two-tile shapes (a pair waiting for its third copy, neighbours,
// or two ranks one apart; the honours only pair) that a rest can be read as,
// without a head (`free`) and with one of its pairs as the head (`withHead`,
// -1 when it holds no pair). Rests repeat across the readings of a hand, so
// the answers are kept per thread.
struct CRestShapes
{
    int free;
    int withHead;
};

class CRestReader
{
public:
    CRestShapes Read(const CPaiCount& count, bool honours)
    {
        int c[9];
        uint32_t key = 0;
        const uint32_t layers[4] = {count.GetLayer(0), count.GetLayer(1), count.GetLayer(2),
                                    count.GetLayer(3)};
        for (int r = 0; r < 9; ++r)
        {
            c[r] = static_cast<int>(((layers[0] >> r) & 1u) + ((layers[1] >> r) & 1u) +
                                    ((layers[2] >> r) & 1u) + ((layers[3] >> r) & 1u));
            key = key * 5 + static_cast<uint32_t>(c[r]);
        }
        const int withHead = Best(c, key, honours, true);
        return {Best(c, key, honours, false), withHead < 0 ? -1 : withHead};
    }

private:
    static constexpr int kNone = -100;
    static constexpr int kCacheBits = 16;

    // The answers already found, in a table of fixed size: a slot holds the
    // latest state hashed to it, and a state pushed out is simply worked out
    // again.
    struct Slot
    {
        uint32_t key = 0; // the state plus one; 0 is empty
        int value = 0;
    };

    int Best(int (&c)[9], uint32_t key, bool honours, bool needHead)
    {
        const uint32_t state = key * 4 + (honours ? 2u : 0u) + (needHead ? 1u : 0u);
        Slot& slot = m_Cache[(state * 2654435761u) >> (32 - kCacheBits)];
        if (slot.key == state + 1)
            return slot.value;
        int r = 0;
        while (r < 9 && c[r] == 0)
            ++r;
        int best = kNone;
        if (r == 9)
        {
            best = needHead ? kNone : 0;
        }
        else
        {
            static constexpr uint32_t kPlace[9] = {390625, 78125, 15625, 3125, 625, 125, 25, 5, 1};
            const auto take = [&](int rank, int n)
            {
                c[rank] -= n;
                key -= kPlace[rank] * static_cast<uint32_t>(n);
            };
            const auto give = [&](int rank, int n)
            {
                c[rank] += n;
                key += kPlace[rank] * static_cast<uint32_t>(n);
            };
            const auto consider = [&best](int value, int gained)
            {
                if (value != kNone && value + gained > best)
                    best = value + gained;
            };
            take(r, 1);
            consider(Best(c, key, honours, needHead), 0);
            give(r, 1);
            if (c[r] >= 2)
            {
                take(r, 2);
                consider(Best(c, key, honours, needHead), 1);
                if (needHead)
                    consider(Best(c, key, honours, false), 0);
                give(r, 2);
            }
            for (int d = 1; d <= 2 && !honours; ++d)
            {
                if (r + d <= 8 && c[r + d] > 0)
                {
                    take(r, 1);
                    take(r + d, 1);
                    consider(Best(c, key, honours, needHead), 1);
                    give(r, 1);
                    give(r + d, 1);
                }
            }
        }
        // The recursion may have reused this slot: it is written last.
        Slot& done = m_Cache[(state * 2654435761u) >> (32 - kCacheBits)];
        done.key = state + 1;
        done.value = best;
        return best;
    }

    std::vector<Slot> m_Cache = std::vector<Slot>(std::size_t{1} << kCacheBits);
};

CRestShapes ReadRest(const CTehaiPart& part, bool honours)
{
    thread_local CRestReader reader;
    return reader.Read(part.m_Rest.GetRankCount(), honours);
}

// The normal-form shanten of a decomposition: every set still missing is
// worth two steps; each partial shape (up to the number of sets missing) and
// one head save one step each. The rests are read in the way that saves the
// most.
int ShantenOfReading(int mentsu, int toitsu, const CRestShapes* const (&shapes)[kSuitCount])
{
    if (mentsu == 4 && toitsu == 1)
        return kShantenComplete;
    const int missing = 4 - mentsu;
    if (missing <= 0)
        return 0;
    int free = 0;
    for (const CRestShapes* part : shapes)
        free += part->free;
    int saved = free < missing ? free : missing;
    for (const CRestShapes* part : shapes)
    {
        if (part->withHead < 0)
            continue;
        const int t = free - part->free + part->withHead;
        const int withHead = (t < missing ? t : missing) + 1;
        if (withHead > saved)
            saved = withHead;
    }
    return 2 * missing - saved;
}

// Seven pairs of a decomposition: its pairs and triplets count as pairs, and
// every kind short of seven costs one more step.
int ChiitoiOfReading(int calls, int toitsu, int koutsu, int kinds)
{
    if (calls > 0)
        return kShantenImpossible;
    int x = 6 - toitsu - koutsu;
    if (kinds < 7)
        x += 7 - kinds;
    return x;
}

// What the search needs of one candidate: its counters and its rest.
struct CCandSummary
{
    int mentsu;
    int koutsu;
    int shuntsu;
    int toitsu;
    CRestShapes shapes;
};

template <typename Part> CCandSummary Summarise(const Part& part, bool honours)
{
    CCandSummary c;
    c.mentsu = part.m_nMentsu;
    c.koutsu = part.m_lstKoutsu.GetCount();
    c.shuntsu = 0;
    if constexpr (std::is_same_v<Part, CShupaiPart>)
        c.shuntsu = part.m_lstShuntsu.GetCount();
    c.toitsu = part.m_lstToitsu.GetCount();
    c.shapes = ReadRest(part, honours);
    return c;
}

// A candidate's summary as a reading of its part.
SuitReading ReadingOf(const CCandSummary& c)
{
    SuitReading r;
    r.mentsu = static_cast<uint8_t>(c.mentsu);
    r.koutsu = static_cast<uint8_t>(c.koutsu);
    r.toitsu = static_cast<uint8_t>(c.toitsu);
    r.free = static_cast<uint8_t>(c.shapes.free);
    r.withHead = static_cast<int8_t>(c.shapes.withHead);
    return r;
}

// The summaries of the three suits' candidates, in candidate order.
using CSummaries = std::array<std::vector<CCandSummary>, 3>;

void Summarise(CShupaiPartCandList* const (&cands)[3], CSummaries& out)
{
    for (int s = 0; s < 3; ++s)
    {
        std::vector<CCandSummary>& list = out[static_cast<std::size_t>(s)];
        list.clear();
        for (int i = 0; i < cands[s]->GetCount(); ++i)
            list.push_back(Summarise(cands[s]->GetAt(i), false));
    }
}
// The terminals of a number suit: ranks 0 and 8.
constexpr uint32_t kYaochuRanks = 0x101;

// Thirteen orphans of concealed tiles: one step for each terminal and honour kind missing, one
// more when none is held twice.
int KokushiShantenOf(const CPaiCounts& counts)
{
    int x = 13;
    bool doubled = false;
    for (int s = 0; s < kSuitCount; ++s)
    {
        const CPaiCount& count = counts[static_cast<std::size_t>(s)];
        const uint32_t ranks = s < 3 ? kYaochuRanks : kRankMaskHonours;
        x -= std::popcount(count.GetLayer(0) & ranks);
        if (count.GetLayer(1) & ranks)
            doubled = true;
    }
    return doubled ? x - 1 : x;
}
} // namespace

CTehaiEval::CTehaiEval() : m_Form(4), m_Naki(4)
{
    for (CShupaiPart& part : m_Shupai)
        part.Clear();
    m_Jihai.Clear();
    ClearPaiCounts(m_SuitCount);
}

void CTehaiEval::Copy(const CTehaiEval& other)
{
    if (this == &other)
        return;
    m_nMentsu = other.m_nMentsu;
    m_nKoutsu = other.m_nKoutsu;
    m_nShuntsu = other.m_nShuntsu;
    m_nToitsu = other.m_nToitsu;
    m_Tehai.Copy(other.m_Tehai);
    m_Form.Copy(other.m_Form);
    m_Naki.Copy(other.m_Naki);
    m_Rest.Copy(other.m_Rest);
    for (int s = 0; s < 3; ++s)
        m_Shupai[s].Copy(other.m_Shupai[s]);
    m_Jihai.Copy(other.m_Jihai);
    m_SuitCount = other.m_SuitCount;
    m_Tally = other.m_Tally;
    m_TallyNaki = other.m_TallyNaki;
}

void CTehaiEval::AddPai(const CPai& tile)
{
    // The model's lists stay in step: a tile that one of them cannot take is
    // taken by none.
    if (tile.GetKind() >= kPaiKinds || m_Tehai.GetCount() >= CTehai::kCapacity ||
        ::GetPaiCount(m_SuitCount, tile) >= 4)
        return;
    m_Tehai.Append(tile);
    GetPart(tile.GetSuit()).m_Pai.Add(tile.GetNumber(), 1);
    m_SuitCount[static_cast<std::size_t>(tile.GetSuit())].AddRank(tile.GetNumber(), 1);
    m_Tally.AddPai(tile);
}

void CTehaiEval::RemovePai(const CPai& tile)
{
    if (tile.GetKind() >= kPaiKinds || m_Tehai.Remove(tile, 1) == 0)
        return;
    GetPart(tile.GetSuit()).m_Pai.Remove(tile.GetNumber(), 1);
    m_SuitCount[static_cast<std::size_t>(tile.GetSuit())].RemoveRank(tile.GetNumber(), 1);
    m_Tally.RemovePai(tile, 1);
}

void CTehaiEval::AddPaiList(const CTehai& tiles)
{
    for (const CPai& tile : tiles.Tiles())
        AddPai(tile);
}

void CTehaiEval::AddFormPai(const CMentsuForm& form, bool add)
{
    const int t = form.GetTileKind();
    int offsets[4] = {};
    int n = 1;
    switch (form.GetKind())
    {
    case kFormShuntsu:
        offsets[1] = 2;
        offsets[2] = 1;
        n = 3;
        break;
    case kFormKoutsu:
        n = 3;
        break;
    case kFormKantsu:
        n = 4;
        break;
    case kFormToitsu:
    case kFormAtama:
        n = 2;
        break;
    case kFormRyanmen:
    case kFormPenchan:
        offsets[1] = 1;
        n = 2;
        break;
    case kFormKanchan:
        offsets[1] = 2;
        n = 2;
        break;
    case kFormKanchan3:
        offsets[1] = 4;
        offsets[2] = 2;
        n = 3;
        break;
    default:
        break;
    }
    for (int i = 0; i < n; ++i)
    {
        const int kind = t + offsets[i];
        if (kind >= kPaiKinds)
            continue;
        // The first tile keeps its red flag; the others are added plain.
        const CPai tile = i == 0 ? form.GetPai() : CPai(kind, false);
        if (add)
            AddPai(tile);
        else
            RemovePai(tile);
    }
}

void CTehaiEval::AddMentsuPai(const CMentsuForm& form) { AddFormPai(form, true); }

void CTehaiEval::RemoveMentsuPai(const CMentsuForm& form) { AddFormPai(form, false); }

void CTehaiEval::AddMentsu(const CMentsu& meld)
{
    if (m_Naki.GetCount() >= m_Naki.GetCapacity())
        return;
    m_Naki.Append(meld);
    m_TallyNaki.AddMentsu(meld);
}

void CTehaiEval::AddMentsuList(const CMentsuList& melds)
{
    for (int i = 0; i < melds.GetCount(); ++i)
        AddMentsu(melds.GetAt(i));
}

void CTehaiEval::RemoveBlanks()
{
    CTehai kept;
    for (const CPai& tile : m_Tehai.Tiles())
        if (!tile.IsNone())
            kept.Append(tile);
    m_Tehai.Copy(kept);
}

void CTehaiEval::Recount()
{
    int mentsu = m_Naki.GetCount();
    int shuntsu = m_Naki.CountShuntsu(0);
    int koutsu = m_Naki.CountKoutsu(0);
    int toitsu = 0;
    for (const CShupaiPart& part : m_Shupai)
    {
        mentsu += part.m_nMentsu;
        koutsu += part.m_lstKoutsu.GetCount();
        shuntsu += part.m_lstShuntsu.GetCount();
        toitsu += part.m_lstToitsu.GetCount();
    }
    mentsu += m_Jihai.m_nMentsu;
    koutsu += m_Jihai.m_lstKoutsu.GetCount();
    toitsu += m_Jihai.m_lstToitsu.GetCount();
    m_nMentsu = static_cast<int8_t>(mentsu);
    m_nKoutsu = static_cast<int8_t>(koutsu);
    m_nShuntsu = static_cast<int8_t>(shuntsu);
    m_nToitsu = static_cast<int8_t>(toitsu);
}

void CTehaiEval::BuildForm()
{
    m_Form.Reset(4);
    m_Rest.Clear();
    for (int suit = 0; suit < kSuitCount; ++suit)
    {
        const CTehaiPart& part = GetPart(suit);
        for (int i = 0; i < part.m_lstKoutsu.GetCount(); ++i)
        {
            m_Form.Append(CMentsuForm(PartPai(suit, part.m_lstKoutsu.GetAt(i)), kFormKoutsu));
            m_Form.AddKindCount(kFormKoutsu);
        }
        if (suit < 3)
        {
            const CPaiList& runs = m_Shupai[suit].m_lstShuntsu;
            for (int i = 0; i < runs.GetCount(); ++i)
            {
                m_Form.Append(CMentsuForm(PartPai(suit, runs.GetAt(i)), kFormShuntsu));
                m_Form.AddKindCount(kFormShuntsu);
            }
        }
        for (int i = 0; i < part.m_Rest.GetSize(); ++i)
            m_Rest.Append(PartPai(suit, part.m_Rest.GetAt(i)));
    }
}

void CTehaiEval::FindBestForm(int part, int targetKoutsu)
{
    CScratch<CShupaiPartCandList> suitCands[3];
    CShupaiPartCandList* cands[3] = {&*suitCands[0], &*suitCands[1], &*suitCands[2]};
    for (int s = 0; s < 3; ++s)
    {
        if (part == 4 || part == s)
        {
            m_Shupai[s].ExpandPartCandidates(*cands[s]);
        }
        else
        {
            cands[s]->Clear();
            cands[s]->Append(m_Shupai[s]);
        }
    }
    CScratch<CTehaiPartCandList> honours;
    m_Jihai.MakePartCandidates(*honours);

    // Every combination of one candidate per suit (and the first honour
    // candidate) is a reading of the whole hand; its counters are what
    // Recount would give and its shanten what the working model would
    // answer. Only the reading finally kept is installed.
    CScratch<CSummaries> summaries;
    Summarise(cands, *summaries);
    const CCandSummary honour = Summarise(honours->GetAt(0), true);
    const int calls = m_Naki.GetCount();
    const int callKoutsu = m_Naki.CountKoutsu(0);
    const int kinds = CountKindsOverLayer(m_SuitCount, 0);
    const bool large = m_Tehai.GetCount() >= 13;
    int kokushi = CTehaiEval::GetKokushiShanten();
    if (kokushi > kShantenImpossible)
        kokushi = kShantenImpossible;

    int best = kShantenImpossible;
    int bestMentsu = 0;
    int bestKoutsu = 0;
    bool first = true;
    bool bestHasPair = false;
    int kept[3] = {0, 0, 0};
    const std::vector<CCandSummary>& c0 = (*summaries)[0];
    const std::vector<CCandSummary>& c1 = (*summaries)[1];
    const std::vector<CCandSummary>& c2 = (*summaries)[2];
    for (std::size_t i = 0; i < c0.size(); ++i)
    {
        for (std::size_t j = 0; j < c1.size(); ++j)
        {
            for (std::size_t k = 0; k < c2.size(); ++k)
            {
                const CCandSummary& a = c0[i];
                const CCandSummary& b = c1[j];
                const CCandSummary& c = c2[k];
                const int mentsu = calls + a.mentsu + b.mentsu + c.mentsu + honour.mentsu;
                const int koutsu = callKoutsu + a.koutsu + b.koutsu + c.koutsu + honour.koutsu;
                const int toitsu = a.toitsu + b.toitsu + c.toitsu + honour.toitsu;
                const CRestShapes* const read[kSuitCount] = {&a.shapes, &b.shapes, &c.shapes, &honour.shapes};
                const int normal = ShantenOfReading(mentsu, toitsu, read);
                int s = normal;
                if (large)
                {
                    s = kokushi;
                    const int chiitoi = ChiitoiOfReading(calls, toitsu, koutsu, kinds);
                    if (s >= chiitoi)
                        s = chiitoi;
                    if (s >= normal)
                        s = normal;
                }

                bool accept = false;
                if (s < best)
                {
                    accept = true;
                }
                else if (s == best && mentsu >= bestMentsu)
                {
                    const int wantW = targetKoutsu - koutsu;
                    const int wantBest = targetKoutsu - bestKoutsu;
                    if (normal != s)
                        accept = true; // the value came from seven pairs or thirteen orphans
                    else if (bestHasPair && toitsu == 0)
                        accept = false;
                    else
                        accept = first || wantW * wantW <= wantBest * wantBest;
                }
                if (!accept)
                    continue;
                kept[0] = static_cast<int>(i);
                kept[1] = static_cast<int>(j);
                kept[2] = static_cast<int>(k);
                best = s;
                bestMentsu = mentsu;
                bestKoutsu = koutsu;
                first = false;
                bestHasPair = toitsu > 0;
            }
        }
    }
    for (int s = 0; s < 3; ++s)
        m_Shupai[s].Copy(cands[s]->GetAt(kept[s]));
    m_Jihai.Copy(honours->GetAt(0));
    Recount();
    BuildForm();
}

int CTehaiEval::GetShanten() const
{
    CRestShapes shapes[kSuitCount];
    const CRestShapes* read[kSuitCount];
    for (int s = 0; s < kSuitCount; ++s)
    {
        shapes[s] = ReadRest(GetPart(s), s == kSuitJihai);
        read[s] = &shapes[s];
    }
    return ShantenOfReading(m_nMentsu, m_nToitsu, read);
}

int CTehaiEval::GetChiitoiShanten() const
{
    return ChiitoiOfReading(m_Naki.GetCount(), m_nToitsu, m_nKoutsu, CountKindsOverLayer(m_SuitCount, 0));
}

int CTehaiEval::GetKokushiShanten() const
{
    if (m_Naki.GetCount() > 0)
        return kShantenImpossible;
    return KokushiShantenOf(m_SuitCount);
}

int CTehaiEval::GetShantenLarge() const
{
    int a = kShantenImpossible;
    const int kokushi = GetKokushiShanten();
    if (kokushi <= kShantenImpossible)
        a = kokushi;
    const int chiitoi = GetChiitoiShanten();
    if (a >= chiitoi)
        a = chiitoi;
    const int normal = GetShanten();
    return a >= normal ? normal : a;
}

int CTehaiEval::CountToitsu(int tileCond) const { return CountToitsuOf(m_Shupai, m_Jihai, tileCond); }

CPai CTehaiEval::ChooseHeadPai() const { return ChooseHeadPaiOf(m_Shupai, m_Jihai); }

int CTehaiEval::CountPairParts() const
{
    int n = 0;
    for (int s = 0; s < kSuitCount; ++s)
        if (GetPart(s).m_nState == kPartSetsAndPair)
            ++n;
    return n;
}

int CTehaiEval::GetAgariState() const
{
    int pairs = 0;
    for (int s = 0; s < kSuitCount; ++s)
    {
        const int state = GetPart(s).m_nState;
        if (state == kPartSetsAndPair)
            ++pairs;
        else if (state != kPartSetsOnly)
            return 2;
    }
    return pairs == 0 ? 0 : pairs == 1 ? 1 : 2;
}

bool CTehaiEval::IsIsolatedPai(const CPai& tile) const
{
    if (tile.GetKind() >= kPaiKinds || ::GetPaiCount(m_SuitCount, tile) > 0)
        return false;
    if (tile.IsHonour())
        return true;
    const uint32_t held = m_SuitCount[static_cast<std::size_t>(tile.GetSuit())].GetLayer(0);
    return IsRankIsolated(held, tile.GetNumber(), 2);
}

int CTehaiEval::ChooseMainSuit(bool allowHonours) const
{
    if (m_Naki.FindOpen() >= 0)
    {
        int best = 0;
        for (int s = 1; s < 3; ++s)
            if (m_TallyNaki.GetSuitTotal(s) > m_TallyNaki.GetSuitTotal(best))
                best = s;
        if (m_TallyNaki.GetSuitTotal(best) > 0)
            return best;
        const int numbers = m_Tally.GetSuitTotal(0) + m_Tally.GetSuitTotal(1) + m_Tally.GetSuitTotal(2);
        if (allowHonours && numbers < 3)
            return kSuitJihai;
    }
    int best = 0;
    for (int s = 1; s < 3; ++s)
        if (m_Tally.GetSuitTotal(s) > m_Tally.GetSuitTotal(best))
            best = s;
    return best;
}

int CTehaiEval::FindNakiKoutsu(const CPai& tile) const
{
    for (int i = 0; i < m_Naki.GetCount(); ++i)
    {
        const CMentsu& meld = m_Naki.GetAt(i);
        if (meld.GetKind() != kFormShuntsu && meld.IsSame(tile))
            return i;
    }
    return -1;
}

int CTehaiEval::FindNakiShuntsu(const CPai& tile) const
{
    for (int i = 0; i < m_Naki.GetCount(); ++i)
    {
        const CMentsu& meld = m_Naki.GetAt(i);
        if (meld.GetKind() == kFormShuntsu && meld.IsSame(tile))
            return i;
    }
    return -1;
}

int CTehaiEval::ScoreIsolatedEnds() const
{
    int score = 0;
    for (const CShupaiPart& part : m_Shupai)
    {
        for (int i = 0; i < part.m_lstUki.GetCount(); ++i)
        {
            const int r = part.m_lstUki.GetAt(i);
            if (r == 0 || r == 8)
                ++score;
            else if (r >= 3 && r <= 5)
                --score;
        }
    }
    return score;
}

void CTehaiEval::AddRestBlocks(CMentsuFormList& out, bool pairsFirst) const
{
    CPaiCount rest[kSuitCount];
    for (int s = 0; s < kSuitCount; ++s)
        rest[s] = GetPart(s).m_Rest.GetRankCount();
    const auto add = [&out](int suit, int rank, int kind)
    {
        out.Append(CMentsuForm(PartPai(suit, rank), kind));
        out.AddKindCount(kind);
    };
    const auto addPairs = [&]
    {
        for (int s = 0; s < kSuitCount; ++s)
        {
            for (int r = 0; r <= 8; ++r)
            {
                if (rest[s].GetCopies(r) >= 2)
                {
                    add(s, r, kFormToitsu);
                    rest[s].RemoveRank(r, 2);
                }
            }
        }
    };
    if (pairsFirst)
        addPairs();
    for (int s = 0; s < 3; ++s)
    {
        CPaiCount& c = rest[s];
        for (int t; (t = FindRyanmenStart(c.GetLayer(0))) != kNoRank;)
        {
            add(s, t, kFormRyanmen);
            c.RemoveRank(t, 1);
            c.RemoveRank(t + 1, 1);
        }
        for (int t; (t = FindKanchan3Start(c.GetLayer(0))) != kNoRank;)
        {
            add(s, t, kFormKanchan3);
            c.RemoveRank(t, 1);
            c.RemoveRank(t + 2, 1);
            c.RemoveRank(t + 4, 1);
        }
        for (int t; (t = FindKanchanStart(c.GetLayer(0))) != kNoRank;)
        {
            add(s, t, kFormKanchan);
            c.RemoveRank(t, 1);
            c.RemoveRank(t + 2, 1);
        }
        for (int t; (t = FindPenchanStart(c.GetLayer(0))) != kNoRank;)
        {
            add(s, t, kFormPenchan);
            c.RemoveRank(t, 1);
            c.RemoveRank(t + 1, 1);
        }
    }
    if (!pairsFirst)
        addPairs();
}

void CTehaiEval::ListBlocks(CMentsuFormList& out, int mode, int suitOnly) const
{
    out.Reset(14);
    if (mode == 1)
    {
        for (int kind = 0; kind < kPaiKinds; ++kind)
        {
            if (m_Tally.GetKindCount(kind) >= 2)
            {
                out.Append(CMentsuForm(CPai(kind, false), kFormToitsu));
                out.AddKindCount(kFormToitsu);
            }
        }
    }
    else if (mode == 0)
    {
        CScratch<CTehaiEval> work;
        CTehaiEval& w = *work;
        w = *this;
        for (int i = 0; i < m_Form.GetCount(); ++i)
        {
            const CMentsuForm& block = m_Form.GetAt(i);
            out.Append(block);
            out.AddKindCount(block.GetKind());
            w.RemoveMentsuPai(block);
        }
        const CPai head = ChooseHeadPai();
        if (!head.IsNone())
        {
            out.Append(CMentsuForm(head, kFormToitsu));
            out.AddKindCount(kFormToitsu);
            w.RemovePai(head);
            w.RemovePai(head);
        }
        w.FindBestForm(4, 4);
        w.AddRestBlocks(out, true);
    }
    if (suitOnly != 1 || out.GetCount() == 0)
        return;
    const int main = ChooseMainSuit(false);
    CMentsuFormList kept(14);
    for (int i = 0; i < out.GetCount(); ++i)
    {
        const CMentsuForm& block = out.GetAt(i);
        if (block.IsHonour() || block.GetSuit() == main)
        {
            kept.Append(block);
            kept.AddKindCount(block.GetKind());
        }
    }
    out.Copy(kept);
}

void CTehaiEval::RebuildAllWeights(int roundWind, int seatWind, std::span<const int, kPaiKinds> counts,
                                   int kind, int mode)
{
    const int main = mode == kValueModeOneSuit ? ChooseMainSuit(false) : 4;
    const CPai head = ChooseHeadPai();
    for (int s = 0; s < 3; ++s)
    {
        CSuitWeightArgs args;
        args.kind = kind;
        args.mode = mode;
        args.headRank = !head.IsNone() && head.GetSuit() == s ? head.GetNumber() : 9;
        args.targetSuit = s == main;
        m_Shupai[s].RebuildSuitWeights(args);
    }
    m_Jihai.RebuildHonourWeights(roundWind, seatWind, counts, kind, mode);
}

void CTehaiEval::GetWaitShapePai(CTehai& out, int normalShanten, int chiitoiShanten,
                                 const CPai& firstRecordTile) const
{
    out.Clear();
    if (normalShanten > 0)
    {
        if (chiitoiShanten > 0)
            out.Copy(m_Tehai);
        else
            out.Append(firstRecordTile);
        return;
    }
    const auto appendShape = [&out](int suit, const CPaiList& ranks)
    {
        for (int i = 0; i < ranks.GetCount(); ++i)
            out.Append(PartPai(suit, ranks.GetAt(i)));
    };
    const auto firstIncompleteSuit = [this, &appendShape]
    {
        for (int s = 0; s < 3; ++s)
        {
            if (m_Shupai[s].m_nState == kPartIncomplete)
            {
                CPaiList shape;
                m_Shupai[s].ListWaitShape(shape, false);
                appendShape(s, shape);
                return;
            }
        }
    };
    const int pairParts = CountPairParts();
    if (pairParts == 2)
    {
        for (int s = 0; s < kSuitCount; ++s)
        {
            const CTehaiPart& part = GetPart(s);
            if (part.m_nState != kPartSetsAndPair)
                continue;
            const uint32_t waits = part.m_dwMachiMentsu & kRankMaskNumbers;
            if (CountRankBits(waits) == 1)
            {
                // A wait on the pair itself: the pair is the shape.
                const CPai tile = PartPai(s, FindNthRank(waits, 1));
                out.Append(tile);
                out.Append(tile);
            }
            else if (s < 3)
            {
                CPaiList shape;
                m_Shupai[s].ListWaitShape(shape, true);
                appendShape(s, shape);
            }
        }
    }
    else if (pairParts == 1)
    {
        firstIncompleteSuit();
    }
    else if (m_Jihai.m_nState == kPartIncomplete)
    {
        if (m_Jihai.m_lstToitsu.GetCount() == 2)
        {
            for (int i = 0; i < 2; ++i)
            {
                const CPai tile = PartPai(kSuitJihai, m_Jihai.m_lstToitsu.GetAt(i));
                out.Append(tile);
                out.Append(tile);
            }
        }
        else if (m_Jihai.m_Rest.GetSize() > 0)
        {
            out.Append(PartPai(kSuitJihai, m_Jihai.m_Rest.GetAt(0)));
        }
    }
    else
    {
        firstIncompleteSuit();
    }
}

namespace
{
// The summary of a number-suit part by the direct analysis: its readings, and the state of its
// best-first reading and the ranks that complete it.
SuitSummary SummariseSuitPart(CShupaiPart part)
{
    CScratch<CShupaiPartCandList> cands;
    part.ExpandPartCandidates(*cands);
    thread_local std::vector<SuitReading> readings;
    readings.clear();
    for (int i = 0; i < cands->GetCount(); ++i)
        readings.push_back(ReadingOf(Summarise(cands->GetAt(i), false)));
    SuitSummary s = SummariseSuitReadings(readings);
    s.waitState = static_cast<uint8_t>(cands->GetAt(0).m_nState);
    s.toSets = static_cast<uint16_t>(part.m_dwMachiMentsu & kRankMaskNumbers);
    s.toSetsAndPair = static_cast<uint16_t>(part.m_dwMachiToitsu & kRankMaskNumbers);
    return s;
}

// The same for the honours: their one reading (their sets are only triplets, so the best-first
// candidate is the reading the search takes).
SuitSummary SummariseHonourPart(CTehaiPart part)
{
    CScratch<CTehaiPartCandList> cands;
    part.MakePartCandidates(*cands);
    const SuitReading reading = ReadingOf(Summarise(cands->GetAt(0), true));
    SuitSummary s = SummariseSuitReadings({&reading, 1});
    s.waitState = static_cast<uint8_t>(cands->GetAt(0).m_nState);
    s.toSets = static_cast<uint16_t>(part.m_dwMachiMentsu & kRankMaskHonours);
    s.toSetsAndPair = static_cast<uint16_t>(part.m_dwMachiToitsu & kRankMaskHonours);
    return s;
}
} // namespace

SuitSummary CTehaiEval::SummariseSuit(const std::array<uint8_t, 9>& counts)
{
    CShupaiPart part;
    part.Clear();
    for (int r = 0; r < 9; ++r)
        part.m_Pai.Add(r, counts[static_cast<std::size_t>(r)]);
    return SummariseSuitPart(part);
}

SuitSummary CTehaiEval::SummariseHonours(const std::array<uint8_t, 7>& counts)
{
    CTehaiPart part;
    part.Clear();
    for (int r = 0; r < 7; ++r)
        part.m_Pai.Add(r, counts[static_cast<std::size_t>(r)]);
    return SummariseHonourPart(part);
}

namespace
{
// The summary of a number suit or the honours: from the build-time table, or worked out into
// `spare` when the table does not hold it (more tiles than it tables, or a program without it).
// The look-up is inlined into the searches' loops; the direct analysis is not.
template <typename Counts>
[[gnu::noinline]] const SuitSummary& SummariseDirectly(const Counts& counts, SuitSummary& spare)
{
    if constexpr (std::tuple_size_v<Counts> == 9)
        spare = CTehaiEval::SummariseSuit(counts);
    else
        spare = CTehaiEval::SummariseHonours(counts);
    return spare;
}

inline const SuitSummary& SuitSummaryOf(const std::array<uint8_t, 9>& counts, SuitSummary& spare)
{
    const SuitSummary* found = LookUpSuitSummary(SuitPatternIndex(counts));
    return found != nullptr ? *found : SummariseDirectly(counts, spare);
}

inline const SuitSummary& HonourSummaryOf(const std::array<uint8_t, 7>& counts, SuitSummary& spare)
{
    const SuitSummary* found = LookUpHonourSummary(HonourPatternIndex(counts));
    return found != nullptr ? *found : SummariseDirectly(counts, spare);
}

// The least normal-form and seven-pairs shanten over every combination of the parts' readings.
// For a given number of sets in each part, the best combination takes the most free shapes of
// each part, and with a head, the part whose head gains most over its free shapes (see
// ShantenOfReading); a complete hand needs four sets and exactly one pair.
void SearchLeastShanten(const SuitSummary* const (&suits)[3], const SuitSummary& honour, int calls, int kinds,
                        CShantenSet& least)
{
    constexpr int kNoHead = -100;
    const auto gain = [](const SuitSummary& part, int m)
    { return part.withHead[m] < 0 ? kNoHead : part.withHead[m] - part.free[m]; };
    const auto pairBits = [](const SuitSummary& part, int m)
    { return (part.noPair >> m & 1u) | (part.onePair >> m & 1u) << 1; };
    // Exactly one pair of two parts' bits (bit 0 none, bit 1 one).
    const auto joinPairs = [](unsigned x, unsigned y)
    { return (x & y & 1u) | ((x & y >> 1) | (x >> 1 & y)) << 1; };
    const SuitSummary& a = *suits[0];
    const SuitSummary& b = *suits[1];
    const SuitSummary& c = *suits[2];
    int normal = least.normal;
    if ((honour.moreSets | a.moreSets | b.moreSets | c.moreSets) != 0)
        normal = std::min(normal, 0);
    for (unsigned hs = honour.sets; hs != 0; hs &= hs - 1)
    {
        const int h = std::countr_zero(hs);
        for (unsigned as = a.sets; as != 0; as &= as - 1)
        {
            const int i = std::countr_zero(as);
            const int freeHA = honour.free[h] + a.free[i];
            const int gainHA = std::max(gain(honour, h), gain(a, i));
            for (unsigned bs = b.sets; bs != 0; bs &= bs - 1)
            {
                const int j = std::countr_zero(bs);
                const int freeHAB = freeHA + b.free[j];
                const int gainHAB = std::max(gainHA, gain(b, j));
                for (unsigned cs = c.sets; cs != 0; cs &= cs - 1)
                {
                    const int k = std::countr_zero(cs);
                    const int mentsu = calls + h + i + j + k;
                    if (mentsu >= 4)
                    {
                        const unsigned pairs = joinPairs(joinPairs(pairBits(honour, h), pairBits(a, i)),
                                                         joinPairs(pairBits(b, j), pairBits(c, k)));
                        normal = std::min(normal, mentsu == 4 && (pairs & 2u) != 0 ? kShantenComplete : 0);
                        continue;
                    }
                    const int free = freeHAB + c.free[k];
                    const int missing = 4 - mentsu;
                    int saved = std::min(free, missing);
                    const int withHead = free + std::max(gainHAB, gain(c, k));
                    if (withHead >= 0)
                        saved = std::max(saved, std::min(withHead, missing) + 1);
                    normal = std::min(normal, 2 * missing - saved);
                }
            }
        }
    }
    least.normal = normal;
    const int pairsAndTriplets =
        honour.pairsAndTriplets + a.pairsAndTriplets + b.pairsAndTriplets + c.pairsAndTriplets;
    least.chiitoi = std::min(least.chiitoi, ChiitoiOfReading(calls, pairsAndTriplets, 0, kinds));
}

// Copies per rank of a part's tile list; false when a value is no rank or a rank is held more
// than four times (such a part is read as it stands).
template <std::size_t N> bool CountPartTiles(const CPaiList& tiles, std::array<uint8_t, N>& counts)
{
    counts = {};
    for (int i = 0; i < tiles.GetCount(); ++i)
    {
        const int rank = tiles.GetAt(i);
        if (rank < 0 || rank >= static_cast<int>(N) || counts[static_cast<std::size_t>(rank)] >= 4)
            return false;
        ++counts[static_cast<std::size_t>(rank)];
    }
    return true;
}
} // namespace

CShantenSet CTehaiEval::FindLeastShanten() const
{
    SuitSummary spare[kSuitCount];
    const SuitSummary* parts[kSuitCount];
    SummariseParts(spare, parts);
    CShantenSet least;
    least.kokushi = CTehaiEval::GetKokushiShanten();
    SearchLeastShanten({parts[0], parts[1], parts[2]}, *parts[kSuitJihai], m_Naki.GetCount(),
                       CountKindsOverLayer(m_SuitCount, 0), least);
    return least;
}

void CTehaiEval::SummariseParts(SuitSummary (&spare)[kSuitCount],
                                const SuitSummary* (&parts)[kSuitCount]) const
{
    for (int s = 0; s < 3; ++s)
    {
        std::array<uint8_t, 9> counts{};
        if (CountPartTiles(m_Shupai[s].m_Pai.GetList(), counts))
        {
            parts[s] = &SuitSummaryOf(counts, spare[s]);
        }
        else
        {
            spare[s] = SummariseSuitPart(m_Shupai[s]);
            parts[s] = &spare[s];
        }
    }
    std::array<uint8_t, 7> honours{};
    if (CountPartTiles(m_Jihai.m_Pai.GetList(), honours))
    {
        parts[kSuitJihai] = &HonourSummaryOf(honours, spare[kSuitJihai]);
    }
    else
    {
        spare[kSuitJihai] = SummariseHonourPart(m_Jihai);
        parts[kSuitJihai] = &spare[kSuitJihai];
    }
}

namespace
{
// The summaries of the three suits and the honours of a concealed hand given as copies per kind.
[[gnu::always_inline]] inline void SummariseCounts(std::span<const uint8_t, kPaiKinds> counts,
                                                   SuitSummary (&spare)[kSuitCount],
                                                   const SuitSummary* (&parts)[kSuitCount])
{
    std::array<uint8_t, 9> suit;
    for (int s = 0; s < 3; ++s)
    {
        std::copy_n(counts.begin() + 9 * s, 9, suit.begin());
        parts[s] = &SuitSummaryOf(suit, spare[s]);
    }
    std::array<uint8_t, 7> honours;
    std::copy_n(counts.begin() + 27, 7, honours.begin());
    parts[kSuitJihai] = &HonourSummaryOf(honours, spare[kSuitJihai]);
}
} // namespace

CShantenSet CTehaiEval::FindLeastShantenOfCounts(std::span<const uint8_t, kPaiKinds> counts)
{
    SuitSummary spare[kSuitCount];
    const SuitSummary* parts[kSuitCount];
    SummariseCounts(counts, spare, parts);
    // The kinds held, eight counts at a time: a byte's top bit is set when it is not zero.
    std::array<uint8_t, 40> padded{};
    std::copy(counts.begin(), counts.end(), padded.begin());
    int kinds = 0;
    for (std::size_t k = 0; k < padded.size(); k += 8)
    {
        uint64_t x = 0;
        std::memcpy(&x, padded.data() + k, 8);
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        kinds += std::popcount((((x & kLow7) + kLow7) | x) & ~kLow7);
    }
    int yaochu = 0;
    bool doubled = false;
    for (const int k : {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33})
    {
        const uint8_t c = counts[static_cast<std::size_t>(k)];
        yaochu += c > 0 ? 1 : 0;
        doubled = doubled || c > 1;
    }

    CShantenSet least;
    least.kokushi = 13 - yaochu - (doubled ? 1 : 0);
    SearchLeastShanten({parts[0], parts[1], parts[2]}, *parts[kSuitJihai], 0, kinds, least);
    return least;
}

namespace
{
// The kinds that complete a hand of `tiles` concealed tiles and `calls` called melds whose parts
// are summarised in `parts`, with layered counts of the concealed tiles and the copies of each
// kind in the hand and its melds.
void WinningKindsOf(const SuitSummary* const (&parts)[kSuitCount], int calls, int tiles,
                    const CPaiCounts& suitCounts, const std::array<uint8_t, kPaiKinds>& copies, CPaiMask& out)
{
    out.Clear();
    // Every part is read in all its ways: its state says whether it can be
    // sets only (0) or sets and one pair (1), and its masks which ranks would
    // make it so. The normal form is complete when, with the new tile, one
    // part is sets and a pair and all others sets only.
    for (int suit = 0; suit < kSuitCount; ++suit)
    {
        int pairs = 0;
        bool othersReady = true;
        for (int s = 0; s < kSuitCount; ++s)
        {
            if (s == suit)
                continue;
            if (parts[s]->waitState == kPartSetsAndPair)
                ++pairs;
            else if (parts[s]->waitState != kPartSetsOnly)
                othersReady = false;
        }
        if (!othersReady || pairs > 1)
            continue;
        const uint32_t ranks = pairs == 1 ? parts[suit]->toSets : parts[suit]->toSetsAndPair;
        out.SetWord(suit, out.GetWord(suit) | ranks);
    }

    // Seven pairs and thirteen orphans, tried tile by tile.
    if (calls == 0 && tiles == 13)
    {
        if (KokushiShantenOf(suitCounts) == 0)
        {
            for (int kind = 0; kind < kPaiKinds; ++kind)
            {
                const CPai tile(kind, false);
                const int rank = tile.GetNumber();
                const uint32_t held = suitCounts[static_cast<std::size_t>(tile.GetSuit())].GetLayer(0);
                const bool yaochu = tile.IsYaochu();
                // Complete when the kind is the one missing, or when all
                // thirteen are held and none twice.
                if (yaochu && (!(held & RankBit(rank)) || CountYaochuKinds(suitCounts) == 13))
                    out.SetPai(tile);
            }
        }
        if (CountKindsOverLayer(suitCounts, 1) == 6 && CountKindsOverLayer(suitCounts, 0) == 7)
        {
            // Six pairs and a lone tile of a seventh kind: the lone tile.
            for (int s = 0; s < kSuitCount; ++s)
            {
                const CPaiCount& c = suitCounts[static_cast<std::size_t>(s)];
                const uint32_t lone = c.GetLayer(0) & ~c.GetLayer(1);
                out.SetWord(s, out.GetWord(s) | lone);
            }
        }
    }

    // A fifth copy does not exist: a kind whose four copies are all in the
    // hand or its called melds completes nothing.
    for (int kind = 0; kind < kPaiKinds; ++kind)
    {
        if (copies[static_cast<std::size_t>(kind)] < 4)
            continue;
        const CPai tile(kind, false);
        out.SetWord(tile.GetSuit(), out.GetWord(tile.GetSuit()) & ~RankBit(tile.GetNumber()));
    }
}
} // namespace

void CTehaiEval::FindWinningKinds(CPaiMask& out) const
{
    SuitSummary spare[kSuitCount];
    const SuitSummary* parts[kSuitCount];
    SummariseParts(spare, parts);
    std::array<uint8_t, kPaiKinds> copies{};
    for (int kind = 0; kind < kPaiKinds; ++kind)
        copies[static_cast<std::size_t>(kind)] =
            static_cast<uint8_t>(std::min(255, m_Tally.GetKindCount(kind) + m_TallyNaki.GetKindCount(kind)));
    WinningKindsOf(parts, m_Naki.GetCount(), m_Tehai.GetCount(), m_SuitCount, copies, out);
}

void CTehaiEval::FindWinningKindsOfCounts(std::span<const uint8_t, kPaiKinds> counts, CPaiMask& out)
{
    SuitSummary spare[kSuitCount];
    const SuitSummary* parts[kSuitCount];
    SummariseCounts(counts, spare, parts);
    // The layered counts: layer n holds the ranks held more than n times.
    CPaiCounts suitCounts;
    int tiles = 0;
    std::array<uint8_t, kPaiKinds> copies;
    std::copy(counts.begin(), counts.end(), copies.begin());
    for (int s = 0; s < kSuitCount; ++s)
    {
        uint32_t layers[CPaiCount::kLayers] = {};
        for (int r = 0; r < (s < 3 ? 9 : 7); ++r)
        {
            const int c = counts[static_cast<std::size_t>(s * 9 + r)];
            tiles += c;
            for (int n = 0; n < CPaiCount::kLayers; ++n)
                layers[n] |= c > n ? 1u << r : 0u;
        }
        for (int n = 0; n < CPaiCount::kLayers; ++n)
            suitCounts[static_cast<std::size_t>(s)].SetLayer(n, layers[n]);
    }
    WinningKindsOf(parts, 0, tiles, suitCounts, copies, out);
}

void CTehaiEval::SaveFlat(platform::CByteWriter& w) const
{
    w.I16(m_nMentsu);
    w.I16(m_nKoutsu);
    w.I16(m_nShuntsu);
    w.I16(m_nToitsu);
    m_Tehai.SaveFlat(w);
    const std::size_t meldsAt = w.Position();
    m_Naki.SaveFlat(w);
    w.Skip(CMentsuList::kReservedFlatSize - (w.Position() - meldsAt));
    const std::size_t formAt = w.Position();
    m_Form.SaveFlat(w);
    w.Skip(CMentsuFormList::kReservedFlatSize - (w.Position() - formAt));
    m_Rest.SaveFlat(w);
    for (const CShupaiPart& part : m_Shupai)
        part.SaveFlat(w);
    m_Jihai.SaveFlat(w);
    SavePaiCounts(w, m_SuitCount);
    m_Tally.SaveFlat(w);
    m_TallyNaki.SaveFlat(w);
}

bool CTehaiEval::LoadFlat(platform::CByteReader& r)
{
    // The record comes from a game file: everything is read into a fresh
    // model, each list through its own checked loader, and the reserved
    // areas of the melds and the form through readers that end with them.
    CTehaiEval loaded;
    const int16_t mentsu = r.I16();
    const int16_t koutsu = r.I16();
    const int16_t shuntsu = r.I16();
    const int16_t toitsu = r.I16();
    bool ok = loaded.m_Tehai.LoadFlat(r);
    platform::CByteReader melds = r.Sub(CMentsuList::kReservedFlatSize);
    ok = ok && loaded.m_Naki.LoadFlat(melds);
    platform::CByteReader form = r.Sub(CMentsuFormList::kReservedFlatSize);
    ok = ok && loaded.m_Form.LoadFlat(form);
    ok = ok && loaded.m_Rest.LoadFlat(r);
    for (CShupaiPart& part : loaded.m_Shupai)
        ok = ok && part.LoadFlat(r);
    ok = ok && loaded.m_Jihai.LoadFlat(r) && LoadPaiCounts(r, loaded.m_SuitCount) &&
         loaded.m_Tally.LoadFlat(r) && loaded.m_TallyNaki.LoadFlat(r);
    const auto counter = [](int16_t v, int hi) { return v >= 0 && v <= hi; };
    ok =
        ok && r.Ok() && counter(mentsu, 4) && counter(koutsu, 4) && counter(shuntsu, 4) && counter(toitsu, 7);
    if (!ok)
    {
        r.Fail();
        return false;
    }
    loaded.m_nMentsu = static_cast<int8_t>(mentsu);
    loaded.m_nKoutsu = static_cast<int8_t>(koutsu);
    loaded.m_nShuntsu = static_cast<int8_t>(shuntsu);
    loaded.m_nToitsu = static_cast<int8_t>(toitsu);
    Copy(loaded);
    return true;
}
