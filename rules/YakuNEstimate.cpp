// The pattern yaku's likelihood estimates: the judgement of a seat's own hand (reaching 100
// establishes the yaku in a win), the reading of other seats from a tile set, their calls and
// their river, and the judgement of called melds alone.

#include "platform/ByteIO.h"
#include "rules/Mentsu.h"
#include "rules/MentsuFormList.h"
#include "rules/MentsuList.h"
#include "rules/PaiPool.h"
#include "rules/PaiTally.h"
#include "rules/PartScratch.h"
#include "rules/ProbLevel.h"
#include "rules/Tehai.h"
#include "rules/TehaiEval.h"
#include "rules/YakuContext.h"
#include "rules/YakuJudgement.h"
#include "rules/YakuN.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace
{
constexpr int kRemote = 10;
constexpr int kImpossible = 0;

int Lateness(int discards)
{
    if (discards <= 2)
        return 2;
    if (discards <= 5)
        return 3;
    if (discards <= 11)
        return discards / 2;
    return 6;
}

YakuKindCounts TallyList(const CTehai18& list)
{
    YakuKindCounts t{};
    for (const CPai& tile : list.Tiles())
    {
        if (tile.GetKind() < kPaiKinds)
            ++t[static_cast<std::size_t>(tile.GetKind())];
    }
    return t;
}

// The longest run of called triplet (or sequence) numbers step apart within one suit, used to
// place the called melds of a consecutive condition.
int LongestCalledRun(const CMentsuList& melds, bool sequences, int step, const CYakuN& y)
{
    uint32_t ranks[3] = {};
    for (int i = 0; i < melds.GetCount(); ++i)
    {
        const CMentsu& m = melds.GetAt(i);
        const CPai tile = m.GetPai();
        if (!tile.IsNumberTile())
            continue;
        const bool fits = sequences ? m.GetKind() == kFormShuntsu && y.m_Shuntsu.AcceptsStart(tile)
                                    : (m.GetKind() == kFormKoutsu || m.GetKind() == kFormKantsu) &&
                                          y.m_Koutsu.AcceptsPai(tile);
        if (fits)
            ranks[tile.GetSuit()] |= 1u << tile.GetNumber();
    }
    int best = 0;
    for (uint32_t word : ranks)
    {
        for (int start = 0; start < 9; ++start)
        {
            int n = 0;
            for (int r = start; r < 9 && ((word >> r) & 1u); r += std::max(step, 1))
            {
                ++n;
                if (step == 0)
                    break;
            }
            best = std::max(best, n);
        }
    }
    return best;
}

// How many called melds a consecutive condition can place: the best placement over a model that
// holds only the called melds.
int PlaceCalled(const CYakuN& y, const CMentsuList& melds, bool sequences)
{
    const CYakuMentsuCond& c = sequences ? static_cast<const CYakuMentsuCond&>(y.m_Shuntsu)
                                         : static_cast<const CYakuMentsuCond&>(y.m_Koutsu);
    if (c.m_nColor != 1 && c.m_nColor != 2)
        return LongestCalledRun(melds, sequences, c.m_bStep, y);
    CScratch<CTehaiEval> box;
    CTehaiEval& calledOnly = *box;
    calledOnly = CTehaiEval();
    calledOnly.AddMentsuList(melds);
    CPai first;
    int placed = 0;
    int direction = 1;
    if (sequences)
    {
        YakuShuntsuStarts prepared;
        y.CollectShuntsuStarts(calledOnly, CPai(), prepared);
        auto scorer = [&](int start, const std::array<int, 4>& suits, int& complete)
        {
            y.MatchShuntsuAt(prepared, complete, start, suits, CPai());
            return complete;
        };
        if (c.m_nColor == 2)
            y.FindShuntsuColors(scorer, first, placed, direction);
        else
            y.FindShuntsuRun(scorer, first, placed);
    }
    else
    {
        YakuKoutsuRanks prepared;
        y.CollectKoutsuRanks(calledOnly, prepared);
        auto scorer = [&](int start, const std::array<int, 4>& suits, int& complete)
        {
            y.MatchKoutsuAt(prepared, complete, start, suits);
            return complete;
        };
        if (c.m_nColor == 2)
            y.FindKoutsuColors(scorer, first, placed, direction);
        else
            y.FindKoutsuRun(scorer, first, placed);
    }
    return placed;
}

// The shanten of the hand's usable tiles with its called melds. The estimates of one decision
// ask it for the same few hands again and again (every yaku with the same usable tiles, every
// trial discard that keeps them), so each thread remembers its latest answers by the exact
// input: the usable tiles' codes in hand order and each called meld's flat record.
int RestrictedShanten(const CTehaiEval& eval, const CYakuPaiCond& cond)
{
    constexpr auto kTiles = static_cast<std::size_t>(CTehai::kCapacity);
    constexpr std::size_t kKeyBytes = kTiles + 4 * CMentsu::kFlatSize + 2;
    struct Slot
    {
        std::array<uint8_t, kKeyBytes> key{};
        std::size_t size = 0;
        int value = 0;
    };
    std::array<uint8_t, kKeyBytes> key{};
    std::size_t size = 0;
    for (const CPai& tile : eval.m_Tehai.Tiles())
    {
        if (cond.IsUsable(tile.GetKind()) && size < kTiles)
            key[size++] = tile.GetCode();
    }
    const CMentsuList& naki = eval.m_Naki;
    const int melds = std::min(naki.GetCount(), 4);
    key[size++] = 0xff;
    key[size++] = static_cast<uint8_t>(melds);
    for (int i = 0; i < melds; ++i)
    {
        platform::CByteWriter w(std::span<uint8_t>(key).subspan(size, CMentsu::kFlatSize));
        naki.GetAt(i).SaveFlat(w);
        size += CMentsu::kFlatSize;
    }
    uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ key[i]) * 1099511628211ull;

    constexpr std::size_t kSlots = 1024;
    thread_local std::vector<Slot> cache(kSlots);
    Slot& slot = cache[static_cast<std::size_t>(hash >> 54) % kSlots];
    if (slot.size == size &&
        std::equal(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(size), slot.key.begin()))
        return slot.value;

    CScratch<CTehaiEval> box;
    CTehaiEval& trial = *box;
    trial = CTehaiEval();
    for (const CPai& tile : eval.m_Tehai.Tiles())
    {
        if (cond.IsUsable(tile.GetKind()))
            trial.AddPai(tile);
    }
    trial.AddMentsuList(naki);
    trial.FindBestForm(4, 4);
    slot.key = key;
    slot.size = size;
    slot.value = trial.GetShantenLarge();
    return slot.value;
}

// The counts of called and decomposed melds that match the meld conditions.
struct MeldCounts
{
    int calledSeq = 0;      // called sequences of the sequence type
    int calledTrip = 0;     // called triplets and quads of the triplet type
    int calledQuad = 0;     // called quads of the triplet type
    int calledConcQuad = 0; // concealed quads of the triplet type
    int blockSeq = 0;       // decomposition sequences of the sequence type
    int blockTrip = 0;      // decomposition triplets of the triplet type
    int allTrip = 0;        // every called and decomposed triplet
    int allSeq = 0;         // every called and decomposed sequence

    MeldCounts(const CYakuN& y, const CTehaiEval& eval)
    {
        const int seqType = y.m_Shuntsu.m_nPaiType;
        const int tripType = y.m_Koutsu.m_nPaiType;
        calledSeq = eval.m_Naki.CountShuntsu(seqType);
        calledTrip = eval.m_Naki.CountKoutsu(tripType);
        calledQuad = eval.m_Naki.CountKantsu(tripType);
        calledConcQuad = eval.m_Naki.CountAnkan(tripType);
        blockSeq = eval.m_Form.CountShuntsu(seqType);
        blockTrip = eval.m_Form.CountKoutsu(tripType);
        allTrip = eval.m_Naki.CountKoutsu(0) + eval.m_Form.CountKoutsu(0);
        allSeq = eval.m_Naki.CountShuntsu(0) + eval.m_Form.CountShuntsu(0);
    }
};

// Best placement score of a consecutive triplet condition with three free suits: each position
// in the suit holding most copies of its number.
int BestFreeKoutsuPlacement(const CYakuN& y, const CTehaiEval& eval, int& complete)
{
    const int r = y.m_Koutsu.m_bCount;
    const int step = y.m_Koutsu.m_bStep;
    int best = 0;
    complete = 0;
    YakuKoutsuRanks prepared;
    y.CollectKoutsuRanks(eval, prepared);
    for (int start = 0; start <= 8 - step * (r - 1); ++start)
    {
        std::array<int, 4> suits{};
        for (int i = 0; i < r && i < 4; ++i)
        {
            const int number = start + i * step;
            int bestSuit = 0;
            int bestCopies = -1;
            for (int suit = 0; suit < 3; ++suit)
            {
                const int kind = suit * 9 + number;
                const int copies = eval.m_Tally.GetKindCount(kind) + eval.m_TallyNaki.GetKindCount(kind);
                if (copies > bestCopies)
                {
                    bestCopies = copies;
                    bestSuit = suit;
                }
            }
            suits[static_cast<std::size_t>(i)] = bestSuit;
        }
        int c = 0;
        const int score = y.MatchKoutsuAt(prepared, c, start, suits);
        if (score > best || (score == best && c > complete))
        {
            best = score;
            complete = c;
        }
    }
    return best;
}
} // namespace

int CYakuN::EstimatePercent(const IYakuHandAnalysis& hand, const IYakuSeat& seat,
                            const IYakuTableState& table, int) const
{
    const CTehaiEval& eval = hand.GetEval();
    const int roundWind = table.GetRoundWind();
    const int seatWind = seat.GetSeatWind();
    // 1. The dealer condition.
    if (!IsSeatAllowed(seatWind))
        return kImpossible;
    const bool open = hand.IsOpen();
    const int shanten = hand.GetShanten();
    // 2. The self-drawn win is judged apart.
    if (m_bID == 0)
    {
        if (open)
            return kImpossible;
        if (hand.IsWaiting())
            return shanten == 0 ? 90 : kRemote;
        return shanten == -1 && hand.GetTileSource() == 1 ? 100 : kRemote;
    }
    // 3.
    if (open && !IsAllowedOpen())
        return kImpossible;

    int r = 100;
    // 4. Lateness, form, meld count, target suit.
    const int late = Lateness(seat.GetKawaCount());
    int form = m_bAgariForm;
    if (form == kAgariFormAny)
        form = hand.GetFormShanten() > hand.GetChiitoiShanten() && m_bMentsuCount == 0 ? kAgariFormSevenPairs
                                                                                       : kAgariFormFourMelds;
    int melds = m_bMentsuCount;
    const int sc = m_Shuntsu.m_bCount;
    const int kc = m_Koutsu.m_bCount;
    int target = 4;
    const CMentsuList& naki = eval.m_Naki;
    const int called = naki.GetCount();
    if (m_PaiCond.m_bOneSuit)
    {
        if (naki.CountSuits() > 1)
            return kImpossible;
        if (!m_PaiCond.m_bJihaiOK)
        {
            for (int i = 0; i < called; ++i)
            {
                if (naki.GetAt(i).GetPai().IsHonour())
                    return kImpossible;
            }
        }
        target = ChooseSuit(eval);
        if (form == kAgariFormFourMelds)
            melds = 4;
    }
    else
    {
        for (int i = 0; i < called; ++i)
        {
            if (!m_PaiCond.IsUsableMentsu(naki.GetAt(i)))
                return kImpossible;
        }
    }

    // 5. Triplets the required tiles ask for.
    CTehai18 required;
    m_PaiCond.MakeRequiredList(required, roundWind, seatWind);
    const YakuKindCounts req = TallyList(required);
    int p3 = 0;
    int d = 0;
    if (kc != 0 && !required.IsEmpty())
    {
        int p2 = 0;
        for (int k = 0; k < kPaiKinds; ++k)
        {
            int n = 0;
            for (const CPai& tile : required.Tiles())
                n += tile.GetKind() == k && tile.MatchTileCond(m_Koutsu.m_nPaiType) ? 1 : 0;
            p3 += n >= 3 ? 1 : 0;
            p2 += n >= 2 ? 1 : 0;
        }
        d = p2 - (p3 < p2 ? 1 : 0);
    }

    // 6. Required tiles still missing.
    const CPaiPool& unseen = table.GetUnseenPool();
    auto held = [&eval](int k) { return eval.m_Tally.GetKindCount(k); };
    auto calledOf = [&eval](int k) { return eval.m_TallyNaki.GetKindCount(k); };
    if (!required.IsEmpty())
    {
        int miss = 0;
        int surplus = 0;
        for (int k = 0; k < kPaiKinds; ++k)
        {
            const int want = req[static_cast<std::size_t>(k)];
            if (want == 0)
                continue;
            int need = 0;
            int avail = 0;
            if (m_PaiCond.m_bIgnoreColor && k < 27)
            {
                const int number = k % 9;
                int have = 0;
                for (int suit = 0; suit < 3; ++suit)
                    have += held(suit * 9 + number) + calledOf(suit * 9 + number);
                need = std::max(0, want - have);
                avail = unseen.CountNumberInSuits(number);
            }
            else
            {
                need = want - calledOf(k) - held(k);
                avail = unseen.GetKindCount(k) - held(k);
            }
            if (need > avail)
                return kImpossible;
            if (need > 0)
            {
                if (avail == need)
                    r -= 10;
                else if (avail == need + 1)
                    r -= 2;
                miss += need;
            }
            else if (need < 0)
            {
                ++surplus;
            }
        }
        int q = required.GetCount();
        if (form == kAgariFormFourMelds)
        {
            q += d - p3;
            miss += (d - p3) - std::min(d - p3, surplus);
        }
        if (miss > 0)
        {
            if (miss == q)
                return kRemote;
            if (q - miss == 1)
            {
                r -= std::max(miss * (miss + 1) / 2 * 5, 40);
                if (q == 3 && r > 30)
                    r = 30;
            }
            else
            {
                const int div = q - miss < 7 ? 2 : (miss > 2 ? 5 : 4);
                r -= std::max(miss * (miss + 2) / div * 5, 5);
            }
        }
        if (r < 25)
            return kRemote;
    }

    // 7. Wait shape.
    if (!m_Wait.AllowsEveryWait() && !hand.IsWaiting())
    {
        // Read as seven pairs, the winning tile always completes its own pair.
        const bool allowed =
            m_Wait.AllowsWait(form == kAgariFormSevenPairs ? kWaitTanki : hand.GetWaitKind());
        if (shanten == -1 && !allowed)
            r -= 5;
        else if (shanten == 0 && !allowed)
            r -= 20;
    }
    if (form != kAgariFormSevenPairs && m_Wait.m_bWaitCount != 0)
    {
        const int w = m_Wait.m_bWaitCount;
        if (shanten == -1 && hand.GetWaitCount() < w)
            r -= 5;
        else if (shanten == 0 && hand.GetWaitCount() < w)
            r -= 20;
        else if (shanten > 0 && w > 2)
            return kRemote;
    }

    // 8. One suit.
    if (target < 3)
    {
        int x = 0;
        for (const CPai& tile : eval.m_Tehai.Tiles())
        {
            if (tile.GetSuit() != target && !(m_PaiCond.m_bJihaiOK && tile.IsHonour()))
                ++x;
        }
        r += (x * (x + 4) / -5) * late * 5;
        int y = 0;
        for (int suit = 0; suit < 3; ++suit)
        {
            if (suit == target)
                continue;
            const CShupaiPart& part = eval.m_Shupai[suit];
            y += 3 * (part.m_lstKoutsu.GetCount() + part.m_lstShuntsu.GetCount()) +
                 part.m_lstToitsu.GetCount() + part.m_lstRyanmen.GetCount() + part.m_lstKanchan.GetCount();
        }
        if (!m_PaiCond.m_bJihaiOK)
            y += 3 * eval.m_Jihai.m_lstKoutsu.GetCount() + eval.m_Jihai.m_lstToitsu.GetCount();
        r -= y * (y + 1) * 5 / 2;
    }

    // 9. Unusable tiles.
    const int usableKinds = m_PaiCond.CountUsableKinds();
    if (usableKinds < kPaiKinds)
    {
        int u = 0;
        for (int k = 0; k < kPaiKinds; ++k)
        {
            if (!m_PaiCond.IsUsable(k) && held(k) > 0)
                u += held(k) + calledOf(k);
        }
        if (required.GetCount() > 9)
            r -= u;
        else
            r -= (u + 1) * (u + 1) / 4 * 5;
    }

    // 10. Melds beyond the two conditions.
    const MeldCounts mc(*this, eval);
    const int requiredSeq = sc * (m_Shuntsu.m_bDouble ? 2 : 1);
    const int freeMelds = melds - requiredSeq - kc;
    if (freeMelds > 0)
    {
        if (mc.calledTrip + mc.blockTrip - kc < freeMelds)
            r -= 10 * std::min(mc.allTrip - mc.calledTrip - mc.blockTrip, freeMelds);
        if (mc.calledSeq + mc.blockSeq - requiredSeq < freeMelds)
            r -= 10 * std::min(mc.allSeq - mc.calledSeq - mc.blockSeq, freeMelds);
    }
    // 11.
    if (r < 25)
        return kRemote;

    // 12. Number sum.
    if (m_bNumberSum > 0)
    {
        int sum = 0;
        for (int k = 0; k < 27; ++k)
        {
            if (m_PaiCond.IsUsable(k))
                sum += (held(k) + calledOf(k)) * (k % 9 + 1);
        }
        if (sum < m_bNumberSum)
            r -= ((m_bNumberSum - sum) / 5 + 1) * 5;
    }

    bool shortEstimate = false;
    const int formShanten = hand.GetFormShanten();
    // 13. The special form skips the meld stages.
    if (form == kAgariFormFourMelds)
    {
        // 14. Triplets and quads.
        const int ron = formShanten == -1 && !hand.IsWaiting() && hand.GetTileSource() == 2 &&
                                hand.GetWaitKind() == kWaitShanpon
                            ? 1
                            : 0;
        if (kc + called - mc.calledTrip > 4)
            return kImpossible;
        const int k4 = m_Koutsu.m_bKantsu;
        if (k4 > 0)
        {
            int addable = 0;
            int have4 = 0;
            int lost = 0;
            for (int i = 0; i < called; ++i)
            {
                const CMentsu& m = naki.GetAt(i);
                if (m.GetKind() == kFormKantsu)
                    continue;
                const int k = m.GetTileKind();
                if (m.GetKind() == kFormKoutsu && m_Koutsu.AcceptsPai(m.GetPai()) &&
                    unseen.GetKindCount(k) > 0)
                {
                    if (held(k) == 0)
                        ++addable;
                    else
                        ++have4;
                }
                else if (m.GetKind() == kFormKoutsu || m.GetKind() == kFormShuntsu)
                {
                    ++lost;
                }
            }
            const int tableKans = table.CountKan();
            if (k4 + lost > 4 || (tableKans - mc.calledQuad > 0 && tableKans + k4 - mc.calledQuad > 3))
                return kImpossible;
            int pairReady = 0;
            for (int k = 0; k < kPaiKinds; ++k)
            {
                if (!m_Koutsu.AcceptsPai(CPai(k, false)))
                    continue;
                const int h = held(k);
                const int u = unseen.GetKindCount(k);
                if (h == 2 && u >= 3)
                    ++pairReady;
                else if (h == 3 && u == 4)
                    ++addable;
                else if (h == 4)
                    ++have4;
            }
            const int q4 = mc.calledQuad;
            if (have4 + q4 + 2 < k4 || have4 + addable + q4 + 1 < k4)
                return kRemote;
            const int b = k4 - have4 - q4;
            if (b == 1)
            {
                if (addable >= 1)
                    r -= 10;
                else if (pairReady >= 1)
                    r -= 20;
                else
                    return kRemote;
            }
            else if (b == 2)
            {
                if (addable >= 2)
                    r -= 20;
                else if (addable >= 1 && pairReady >= 1)
                    r -= 40;
                else
                    return kRemote;
            }
            else if (b >= 3)
            {
                return kRemote;
            }
            else if (have4 > 0)
            {
                r -= have4;
            }
        }
        if (sc + called - mc.calledSeq > 4 || called + melds - mc.calledTrip - mc.calledSeq > 4)
            return kImpossible;
        if (r < 25)
            return kRemote;
        if (kc != 0)
        {
            const int pairs = eval.CountToitsu(m_Koutsu.m_nPaiType);
            const int a = m_Koutsu.m_bAnmentsu;
            if (a > 0)
            {
                if (a + called - mc.calledConcQuad > 4)
                    return kImpossible;
                const int e = a + ron - mc.calledConcQuad - mc.blockTrip;
                if (e > 0)
                {
                    if (pairs < e)
                        r += (pairs - e) * 20 - e * (e + 1) * 5 / 2;
                    else
                        r -= e * (e + 1) * 5 / 2;
                    if (e >= pairs)
                        shortEstimate = true;
                }
            }
            // Triplets by required tiles.
            auto inRequired = [&req](const CPai& tile)
            { return tile.GetKind() < kPaiKinds && req[static_cast<std::size_t>(tile.GetKind())] > 0; };
            int notSeqMatching = 0;
            int notSeqRequired = 0;
            auto countSet = [&](const CMentsuForm& m)
            {
                if (m.GetKind() == kFormShuntsu || !m.IsComplete())
                    return;
                if (m.GetPai().MatchTileCond(m_Koutsu.m_nPaiType) && !inRequired(m.GetPai()))
                    ++notSeqMatching;
                if (inRequired(m.GetPai()))
                    ++notSeqRequired;
            };
            for (int i = 0; i < called; ++i)
                countSet(naki.GetAt(i));
            for (int i = 0; i < eval.m_Form.GetCount(); ++i)
                countSet(eval.m_Form.GetAt(i));
            int g = 0;
            if (d < kc)
                g = d > 0 ? kc - d - notSeqMatching : kc - mc.calledTrip - mc.blockTrip;
            else
                g = d - notSeqRequired;
            if (g == 1)
            {
                r -= d == 3 ? 3 : d == 4 ? 5 : 10;
            }
            else if (g > 1)
            {
                r -= g * (g + 1) / 2 * 5;
                g = g < pairs ? 0 : g - pairs;
                if (g < 1 || shanten > 0)
                    r -= g * (g + 1) / 2 * 10;
                else
                    r -= (late + (g + 1) * (g + 1)) / 2 * 10;
                if (g > 0)
                    shortEstimate = true;
            }
            if (r >= 25 && m_Koutsu.m_bRenzoku && kc != 0)
            {
                if (kc + called > 4 && kc + called - PlaceCalled(*this, naki, false) > 4)
                    return kImpossible;
                int complete = 0;
                int score = 0;
                CPai first;
                int direction = 1;
                YakuKoutsuRanks prepared;
                CollectKoutsuRanks(eval, prepared);
                auto scorer = [&](int start, const std::array<int, 4>& suits, int& c)
                { return MatchKoutsuAt(prepared, c, start, suits); };
                if (m_Koutsu.m_nColor == 1)
                    score = FindKoutsuRun(scorer, first, complete);
                else if (m_Koutsu.m_nColor == 2)
                    score = FindKoutsuColors(scorer, first, complete, direction);
                else
                    score = BestFreeKoutsuPlacement(*this, eval, complete);
                const int z = 3 * kc;
                if (score == z && complete < kc)
                    --score;
                if (score < z)
                {
                    int c = z - score;
                    if (c > 1 && formShanten < 2)
                        c *= 2;
                    r -= c * (c + 1) / 2 * 5;
                }
                if (score <= kc && r > 10)
                    return kRemote;
                if (2 * score < z + 2 && r > 40)
                    r = 40;
            }
            else if (m_Koutsu.m_nColor == 2)
            {
                bool three = false;
                int suitsWithTwo = 0;
                for (int suit = 0; suit < 3; ++suit)
                {
                    bool two = false;
                    for (int n = 0; n < 9; ++n)
                    {
                        three = three || req[static_cast<std::size_t>(suit * 9 + n)] >= 3;
                        two = two || req[static_cast<std::size_t>(suit * 9 + n)] >= 2;
                    }
                    suitsWithTwo += two ? 1 : 0;
                }
                if (!three)
                    r -= suitsWithTwo == 3 ? 5 : 10;
            }
            if (r < 25)
                return kRemote;
        }

        // 15. Sequences.
        if (r >= 25 && sc != 0)
        {
            CPaiMask startMask;
            startMask.SetAll();
            startMask.And(m_PaiCond.m_Usable);
            startMask.ApplyRunCond(m_Shuntsu.m_nPaiType);
            CPaiCounts rest;
            ClearPaiCounts(rest);
            for (const CPai& tile : eval.m_Rest.Tiles())
            {
                if (m_PaiCond.IsUsable(tile.GetKind()))
                    AddPaiToPaiCounts(rest, tile);
            }
            RestrictPaiCounts(rest, startMask);
            CPai firstStart;
            int firstScore = -1;
            const int runs = m_Shuntsu.m_bDouble ? 2 : 1;
            for (int run = 0; run < runs; ++run)
            {
                CPaiCounts starts;
                ClearPaiCounts(starts);
                for (int i = 0; i < called; ++i)
                {
                    if (naki.GetAt(i).GetKind() == kFormShuntsu)
                        AddPaiToPaiCounts(starts, naki.GetAt(i).GetPai());
                }
                for (int i = 0; i < eval.m_Form.GetCount(); ++i)
                {
                    if (eval.m_Form.GetAt(i).GetKind() == kFormShuntsu)
                        AddPaiToPaiCounts(starts, eval.m_Form.GetAt(i).GetPai());
                }
                if (run == 1)
                {
                    for (int i = 0; i < sc; ++i)
                    {
                        const int n = firstStart.GetNumber() + i * m_Shuntsu.m_bStep;
                        if (n < 9)
                            starts[static_cast<std::size_t>(firstStart.GetSuit())].RemoveRank(n);
                    }
                }
                RestrictPaiCounts(starts, startMask);
                const int u = sc - mc.calledSeq - CountPaiCountsTiles(starts);
                if (u > 0)
                {
                    r += u == 1 ? -2 : -(u + 1) * u / 2 * (late + 1);
                    const int u2 = std::max(0, u - SumRunWaitLimits(rest));
                    r -= u2 * (u2 + 1) / 2 * 10;
                }
                if (r < 25)
                    return kRemote;
                if (!m_Shuntsu.m_bRenzoku)
                {
                    if (m_Shuntsu.m_nColor == 2)
                    {
                        for (int suit = 0; suit < 3; ++suit)
                        {
                            if (starts[static_cast<std::size_t>(suit)].GetLayer(0) == 0)
                                r -= rest[static_cast<std::size_t>(suit)].GetLayer(0) != 0 ? 5 : 10;
                        }
                    }
                    else if (m_Shuntsu.m_nColor == 1)
                    {
                        int suit = target;
                        if (suit > 2)
                        {
                            suit = 0;
                            for (int s = 1; s < 3; ++s)
                            {
                                if (CountPaiCountsTiles({starts[static_cast<std::size_t>(s)], {}, {}, {}}) >
                                    CountPaiCountsTiles({starts[static_cast<std::size_t>(suit)], {}, {}, {}}))
                                    suit = s;
                            }
                        }
                        int have = 0;
                        for (int n = 0; n < 9; ++n)
                            have += starts[static_cast<std::size_t>(suit)].GetCopies(n);
                        const int missing = sc - have;
                        if (missing > 1)
                            r -= 10 * missing;
                        else if (missing == 1)
                            r -= CountRankBits(rest[static_cast<std::size_t>(suit)].GetLayer(0)) < 2 ? 10 : 5;
                    }
                }
                else
                {
                    if (sc + called > 4 && sc + called - PlaceCalled(*this, naki, true) > 4)
                        return kImpossible;
                    const CPai excluded = run == 1 ? firstStart : CPai();
                    int complete = 0;
                    int score = 0;
                    CPai first;
                    int direction = 1;
                    YakuShuntsuStarts prepared;
                    CollectShuntsuStarts(eval, excluded, prepared);
                    auto scorer = [&](int start, const std::array<int, 4>& suits, int& c)
                    { return MatchShuntsuAt(prepared, c, start, suits, excluded); };
                    if (m_Shuntsu.m_nColor == 1)
                    {
                        score = FindShuntsuRun(scorer, first, complete);
                    }
                    else if (m_Shuntsu.m_nColor == 2)
                    {
                        score = FindShuntsuColors(scorer, first, complete, direction);
                    }
                    else
                    {
                        for (int start = 0; start <= 6; ++start)
                        {
                            int c = 0;
                            const int s = MatchShuntsuAt(prepared, c, start, {0, 1, 2, 0}, excluded);
                            if (s > score || (s == score && c > complete))
                            {
                                score = s;
                                complete = c;
                                first = CPai(0, start, false);
                            }
                        }
                    }
                    int a = 3 * sc - score;
                    if (a == 0 && complete < sc)
                        a = 1;
                    if (a > 0 && formShanten < 2 && late > 3)
                        a = a > 2 ? 2 * a : (a == 2 ? 3 : a);
                    r -= a * (a + 1) / 2 * 5;
                    if (score <= sc && r > 10)
                        return kRemote;
                    if (2 * score < 3 * sc + 2 && r > 40)
                        r = 40;
                    else if (6 * sc >= 3 * score && r > 60)
                        r = 60;
                    if (run == 0)
                    {
                        // A doubled run needs the first one perfect, and the second one elsewhere.
                        if (m_Shuntsu.m_bDouble && r != 100)
                            return kRemote;
                        firstStart = first;
                        firstScore = score;
                    }
                    else if (score == firstScore && score == 3 * sc && first.IsSame(firstStart))
                    {
                        return kRemote;
                    }
                }
            }
            if (r < 25)
                return kRemote;
        }

        // 16. Free melds.
        if (melds > 0 || target < 3 || usableKinds < kPaiKinds)
        {
            const int free = (melds > 0 || formShanten != shanten ? melds : 4) - requiredSeq;
            if (free - kc > 0)
            {
                int s = shanten;
                if (usableKinds < kPaiKinds)
                    s = RestrictedShanten(eval, m_PaiCond);
                if (s == 1)
                    r -= late;
                else if (s == 2)
                    r -= 3 * late;
                else if (s < -1 || s > 2)
                    r -= s * late * 5;
            }
            if (hand.GetChiitoiShanten() < std::min(formShanten, 1))
                r -= 5;
        }
    }

    // 17. Seven pairs and pairs.
    if (form == kAgariFormSevenPairs && m_bAgariForm == kAgariFormSevenPairs)
    {
        CPaiMask allowed = m_PaiCond.m_Usable;
        allowed.SetWord(kSuitJihai, allowed.GetWord(kSuitJihai) & 127);
        switch (m_Toitsu.m_bLimit)
        {
        case kPairLimitHonours:
            for (int suit = 0; suit < 3; ++suit)
                allowed.SetWord(suit, 0);
            break;
        case kPairLimitYaochu:
            for (int suit = 0; suit < 3; ++suit)
                allowed.SetWord(suit, allowed.GetWord(suit) & 257);
            break;
        case kPairLimitNoValueTile:
            allowed.SetWord(kSuitJihai, allowed.GetWord(kSuitJihai) &
                                            ~((1u << (roundWind & 3)) | (1u << (seatWind & 3))));
            break;
        default:
            break;
        }
        if (target < 3)
        {
            for (int suit = 0; suit < 3; ++suit)
            {
                if (suit != target)
                    allowed.SetWord(suit, 0);
            }
            if (!m_PaiCond.m_bJihaiOK)
                allowed.SetWord(kSuitJihai, 0);
        }
        CPaiCounts counts = eval.m_SuitCount;
        RestrictPaiCounts(counts, allowed);
        const int p = CountKindsOverLayer(counts, 1);
        r -= (9 - p) * (7 - p) / 3 * 10;
        const int chiitoi = hand.GetChiitoiShanten();
        // Seven consecutive pairs always read as four melds too; that costs them nothing.
        if (((chiitoi >= 0 && chiitoi >= formShanten) || eval.m_nMentsu > 0) &&
            !(m_Toitsu.m_bRenzoku && chiitoi < 0))
            r -= 5;
        if (m_Toitsu.m_bRenzoku)
        {
            uint32_t pairs = 0;
            for (int suit = 0; suit < 3; ++suit)
            {
                if (target < 3 && suit != target)
                    continue;
                pairs |= eval.m_SuitCount[static_cast<std::size_t>(suit)].GetLayer(1);
            }
            int b = 0;
            for (int start = 0; start <= 2; ++start)
                b = std::max(b, CountRankBits(pairs & (0x7Fu << start)));
            r += b * 10 - 70;
        }
    }
    else if (form == kAgariFormFourMelds)
    {
        if (shortEstimate)
        {
            r -= 5;
        }
        else if (!eval.m_Rest.IsEmpty())
        {
            const CPai head = eval.ChooseHeadPai();
            if (!m_Toitsu.AcceptsPair(head, roundWind, seatWind))
                r -= 5;
        }
        if (melds - sc - kc > 0)
        {
            // More matching melds than the yaku needs is no shortfall.
            const int dm = std::max(0, melds - (mc.calledTrip + mc.calledSeq + mc.blockSeq + mc.blockTrip));
            r -= (dm + 1) * dm / 2 * late;
        }
        else if (r <= 99 && melds == 0 && eval.m_Form.GetCount() > 0)
        {
            // 18. Blocks of the wrong type.
            for (int i = 0; i < eval.m_Form.GetCount(); ++i)
            {
                const CMentsuForm& block = eval.m_Form.GetAt(i);
                if (block.GetKind() == kFormKoutsu && !block.GetPai().MatchTileCond(m_Koutsu.m_nPaiType))
                    r -= 20;
                else if (block.GetKind() == kFormShuntsu &&
                         !block.GetPai().MatchRunCond(m_Shuntsu.m_nPaiType))
                    r -= 10;
            }
        }
    }

    // 19. The character's favoured yaku.
    bool favoured = false;
    switch (seat.GetStyle())
    {
    case 1:
        favoured = m_bMangan >= 4;
        break;
    case 2:
        favoured = m_bID == 17 || m_bID == 18;
        break;
    case 3:
        favoured = m_PaiCond.m_bOneSuit;
        break;
    case 4:
        favoured = m_bID == 9;
        break;
    case 5:
        favoured = m_bID == 8;
        break;
    case 6:
        favoured = m_bID == 19;
        break;
    case 7:
        favoured = m_bID == 28;
        break;
    case 8:
        favoured = m_bID == 25;
        break;
    case 9:
        favoured = m_bID == 16;
        break;
    case 10:
        favoured = m_bID == 15 || m_bID == 24;
        break;
    default:
        break;
    }
    if (favoured && r < 62)
        r = r >= 45 ? 70 : std::min(r + 10, 50);
    // 20.
    return std::max(r, 10);
}

int CYakuN::EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                          int arg) const
{
    return PercentToLevel(EstimatePercent(hand, seat, table, arg));
}

int CYakuN::EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                                const IYakuTableState& table) const
{
    const int p = JudgePercent(tiles, seat, table, nullptr);
    if (p <= 0)
        return -1;
    if (p >= 100)
        return 10;
    if (p >= 96)
        return 8;
    if (p >= 81)
        return 5;
    if (p >= 21)
        return 3;
    if (p >= 11)
        return 1;
    return 0;
}

int CYakuN::JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table,
                         int* suitOut) const
{
    int r = 0;
    int s = 4;
    if (!IsSeatAllowed(seat.GetSeatWind()))
        return 0;
    const IYakuHandAnalysis* own = seat.GetController();
    CMentsuList none(0);
    const CMentsuList& naki = own ? own->GetEval().m_Naki : none;
    const bool open = own ? own->IsOpen() : false;
    const int c = naki.GetCount();
    if (c > 0)
    {
        if (!IsAllowedOpen())
            return 0;
        if (m_PaiCond.m_bOneSuit)
        {
            if (naki.CountSuits() > 1)
                return 0;
            if (naki.CountSuits() == 1)
            {
                for (int i = 0; i < c; ++i)
                {
                    const CPai tile = naki.GetAt(i).GetPai();
                    if (tile.IsHonour() && !m_PaiCond.m_bJihaiOK)
                        return 0;
                    if (!tile.IsHonour() && s == 4)
                        s = tile.GetSuit();
                }
            }
        }
        else
        {
            for (int i = 0; i < c; ++i)
            {
                if (!m_PaiCond.IsUsableMentsu(naki.GetAt(i)))
                    return 0;
            }
        }
        static constexpr int kByMelds[5] = {0, 5, 20, 60, 80};
        r = kByMelds[std::min<int>(std::min<int>(c, m_bMentsuCount), 4)];
    }

    // Required tiles.
    CTehai18 required;
    m_PaiCond.MakeRequiredList(required, table.GetRoundWind(), seat.GetSeatWind());
    if (!required.IsEmpty())
    {
        const YakuKindCounts req = TallyList(required);
        CPaiTally given;
        given.AddTehai(tiles);
        CPaiTally calledTiles;
        for (int i = 0; i < c; ++i)
            calledTiles.AddMentsu(naki.GetAt(i));
        const CPaiPool& unseen = table.GetUnseenPool();
        int e = 0;
        int covered = 0;
        for (int k = 0; k < kPaiKinds; ++k)
        {
            const int want = req[static_cast<std::size_t>(k)];
            const int g = given.GetKindCount(k);
            const int ck = calledTiles.GetKindCount(k);
            if (want > ck)
            {
                if (k >= 27 && g >= 6 - want)
                    return 0;
                const int x = unseen.GetKindCount(k) - g - (want - ck);
                if (x == 0)
                    e += g;
                if (x < 0 || x > 4)
                    return 0;
            }
            else
            {
                covered += want;
            }
        }
        if (e > 1)
            return 0;
        const int n = required.GetCount();
        if (n - covered > 14 - 3 * c)
            return 0;
        if (covered >= n)
            r = 100;
        else if (n - covered == 1)
            r = 95;
        else if (n - covered == 2)
        {
            if (covered > 1)
                r = 90;
        }
        else
            return 10;
    }

    // The river.
    const int discards = seat.GetKawaCount();
    const int value = GetValue(open);
    if (discards > 3)
    {
        CPaiTally all;
        int firstSix = 0;
        int sixHonours = 0;
        int laterSix = 0;
        const bool earlyRiichi =
            seat.GetRiichiState() == 2 && seat.GetRiichiPosition() >= 0 && seat.GetRiichiPosition() < 8;
        if (m_PaiCond.m_bOneSuit && !earlyRiichi)
        {
            for (int i = 0; i < discards; ++i)
                all.AddPai(seat.GetKawaPai(i));
            if (s == 4)
                s = ChooseFewestSuit(all);
            for (int i = 0; i < discards && i < 12; ++i)
            {
                const CPai tile = seat.GetKawaPai(i);
                if (i < 6)
                {
                    firstSix += tile.GetSuit() == s ? 1 : 0;
                    sixHonours += tile.IsHonour() ? 1 : 0;
                }
                else
                {
                    laterSix += tile.GetSuit() == s ? 1 : 0;
                }
            }
            const int e = firstSix + (m_PaiCond.m_bJihaiOK ? sixHonours / 2 : 0);
            if (e < 2)
            {
                if (e == 0)
                    r += value < 4 ? 30 : 7;
                else
                    r += value < 4 ? 25 : 10;
                if (discards > 5)
                {
                    if (laterSix == 0)
                        r += std::min(discards, 12) * 5 - 30;
                    else if (laterSix == 1)
                        r += 5;
                    else
                        r -= 5 * laterSix;
                }
            }
        }
        else if (!m_PaiCond.m_bOneSuit && m_PaiCond.CountUsableKinds() < kPaiKinds &&
                 (seat.GetRiichiState() == 2 || discards > 5))
        {
            CTehai first;
            for (int i = 0; i < discards && i < 6; ++i)
                first.Append(seat.GetKawaPai(i));
            const int q = first.GetCount() - m_PaiCond.CountUnusable(first);
            if (q <= 1)
                r += value < 4 ? 50 : 5;
        }
    }

    // Melds.
    if (m_bAgariForm != kAgariFormSpecial && c > 0)
    {
        const int tripType = m_Koutsu.m_nPaiType;
        const int calledSeq = naki.CountShuntsu(m_Shuntsu.m_nPaiType);
        const int calledTrip = naki.CountKoutsu(tripType);
        if (c + m_Shuntsu.m_bCount - calledSeq > 4 || c + m_Koutsu.m_bCount - calledTrip > 4 ||
            c + m_Koutsu.m_bAnmentsu - naki.CountAnkan(tripType) > 4 ||
            c + m_Koutsu.m_bKantsu - calledTrip > 4)
            return 0;
        if (m_Koutsu.m_bRenzoku && m_Koutsu.m_bCount > 0 && 4 - c < m_Koutsu.m_bCount &&
            4 - c < m_Koutsu.m_bCount - PlaceCalled(*this, naki, false))
            return 0;
        if (m_Shuntsu.m_bRenzoku && m_Shuntsu.m_bCount > 0 && 4 - c < m_Shuntsu.m_bCount &&
            4 - c < m_Shuntsu.m_bCount - PlaceCalled(*this, naki, true))
            return 0;
    }

    if (r >= 10 && r <= 80 && value > 3)
        r -= 5 * std::min(std::max(8 - discards, 0), 4);
    const int id = m_bID;
    const bool halved = id < 8 || id > 48 || (id >= 10 && id <= 14) || id == 20 || (id >= 23 && id <= 26) ||
                        (id >= 36 && id <= 39) || (id >= 42 && id <= 47);
    if (r > 30 && r < 75 && halved)
        r /= 2;
    if (r < 10)
        r = 10;
    if (suitOut && r > 30 && s != 4)
        *suitOut = s;
    return r;
}

int CYakuN::JudgeCalledMelds(const CMentsuList& melds) const
{
    const int c = melds.GetCount();
    if (c == 0)
        return 0;
    if (m_bNakiCond == kNakiCondClosedOnly)
        return -1;
    if (m_PaiCond.m_bOneSuit)
    {
        int suit = -1;
        for (int i = 0; i < c; ++i)
        {
            const CPai tile = melds.GetAt(i).GetPai();
            if (tile.IsHonour())
            {
                if (!m_PaiCond.m_bJihaiOK)
                    return -1;
                continue;
            }
            if (suit >= 0 && tile.GetSuit() != suit)
                return -1;
            suit = tile.GetSuit();
        }
    }
    else
    {
        for (int i = 0; i < c; ++i)
        {
            if (!m_PaiCond.IsUsableMentsu(melds.GetAt(i)))
                return -1;
        }
    }
    int d = 100;
    CPaiTally have;
    for (int i = 0; i < c; ++i)
        have.AddMentsu(melds.GetAt(i));
    YakuKindCounts req{};
    for (const CPai& tile : m_PaiCond.m_Required.Tiles())
    {
        if (tile.GetKind() < kPaiKinds)
            ++req[static_cast<std::size_t>(tile.GetKind())];
    }
    for (int k = 0; k < kPaiKinds; ++k)
        d -= 5 * std::max(0, req[static_cast<std::size_t>(k)] - have.GetKindCount(k));
    if (m_bAgariForm != kAgariFormSpecial)
    {
        const int tripType = m_Koutsu.m_nPaiType;
        const int sm = melds.CountShuntsu(m_Shuntsu.m_nPaiType);
        const int km = melds.CountKoutsu(tripType);
        if (c + m_Shuntsu.m_bCount - sm > 4 || c + m_Koutsu.m_bCount - km > 4 ||
            c + m_Koutsu.m_bAnmentsu - melds.CountAnkan(tripType) > 4 || c + m_Koutsu.m_bKantsu - km > 4)
            return -1;
        if (c < m_bMentsuCount)
            d += 10 * (c - m_bMentsuCount);
        if (km < m_Koutsu.m_bCount)
            d += 10 * (km - m_Koutsu.m_bCount);
        if (sm < m_Shuntsu.m_bCount)
            d += 10 * (sm - m_Shuntsu.m_bCount);
        d -= 10 * std::max(0, m_Koutsu.m_bKantsu - melds.CountKantsu(tripType));
    }
    if (d >= 100)
        return 10;
    if (d > 80)
        return 8;
    if (d > 20)
        return 3;
    return 0;
}
