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
#include "rules/WinScore.h"
#include "rules/YakuContext.h"
#include "rules/YakuIds.h"
#include "rules/YakuJudgement.h"
#include "rules/YakuN.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

// A hash of a memo key, read eight bytes at a time; its top bits choose the memo's slot.
uint64_t HashKey(std::span<const uint8_t> key)
{
    constexpr uint64_t kMix = 0x9e3779b97f4a7c15ull;
    uint64_t hash = 14695981039346656037ull;
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, key.data() + i, 8);
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
    }
    for (; i < key.size(); ++i)
        hash = (hash ^ key[i]) * 1099511628211ull;
    return hash * kMix;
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
    const uint64_t hash = HashKey(std::span<const uint8_t>(key).first(size));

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

    MeldCounts() = default;
    // One pass over the called melds and one over the decomposition's blocks (called quads
    // count as triplets, decomposition quads do not).
    MeldCounts(const CYakuN& y, const CTehaiEval& eval)
    {
        const int seqType = y.m_Shuntsu.m_nPaiType;
        const int tripType = y.m_Koutsu.m_nPaiType;
        for (int i = 0; i < eval.m_Naki.GetCount(); ++i)
        {
            const CMentsu& m = eval.m_Naki.GetAt(i);
            const int kind = m.GetKind();
            if (kind == kFormShuntsu)
            {
                ++allSeq;
                calledSeq += m.MatchRunCond(seqType) ? 1 : 0;
            }
            else if (kind == kFormKoutsu || kind == kFormKantsu)
            {
                ++allTrip;
                if (!m.MatchTileCond(tripType))
                    continue;
                ++calledTrip;
                calledQuad += kind == kFormKantsu ? 1 : 0;
                calledConcQuad += kind == kFormKantsu && m.GetOpen() != 1 ? 1 : 0;
            }
        }
        for (int i = 0; i < eval.m_Form.GetCount(); ++i)
        {
            const CMentsuForm& f = eval.m_Form.GetAt(i);
            if (f.GetKind() == kFormShuntsu)
            {
                ++allSeq;
                blockSeq += f.MatchRunCond(seqType) ? 1 : 0;
            }
            else if (f.GetKind() == kFormKoutsu)
            {
                ++allTrip;
                blockTrip += f.MatchTileCond(tripType) ? 1 : 0;
            }
        }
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

// What a step of the estimate answers when the estimate goes on to the next step; every final
// answer is 0 or more.
constexpr int kGoOn = -1;

// The copies of each kind the yaku requires for the winds, as the required-tile list holds them
// (at most a list's capacity, in kind order); answers their total. Most yaku require nothing:
// their counts stay as the caller cleared them. `kinds` gets a bit per kind that has a count (or
// had one before the cap), so that the steps that judge the required tiles visit those kinds only.
int CountRequiredTiles(const CYakuPaiCond& cond, int roundWind, int seatWind, YakuKindCounts& req,
                       uint64_t& kinds)
{
    kinds = 0;
    if (!cond.HasRequired())
        return 0;
    req = cond.CountRequired(roundWind, seatWind, &kinds);
    int total = 0;
    for (const int n : req)
        total += n;
    if (total > CTehai18::kCapacity)
    {
        total = 0;
        for (int& n : req)
        {
            n = std::clamp(n, 0, CTehai18::kCapacity - total);
            total += n;
        }
    }
    return total;
}

// The next kind of a set of kind bits, taken out of the set.
int TakeKind(uint64_t& kinds)
{
    const int k = std::countr_zero(kinds);
    kinds &= kinds - 1;
    return k;
}

// One estimate of a pattern yaku for a hand: its inputs, what the early steps derive from them
// for the later ones, and the running percentage.
struct PatternEstimate
{
    PatternEstimate(const CYakuN& yaku, const IYakuHandAnalysis& h, const IYakuSeat& s,
                    const IYakuTableState& t)
        : y(yaku), hand(h), eval(h.GetEval()), seat(s), table(t), unseen(t.GetUnseenPool()),
          naki(eval.m_Naki), roundWind(t.GetRoundWind()), seatWind(s.GetSeatWind()), shanten(h.GetShanten()),
          formShanten(h.GetFormShanten()), called(naki.GetCount())
    {
    }

    int Held(int k) const { return eval.m_Tally.GetKindCount(k); }
    int CalledOf(int k) const { return eval.m_TallyNaki.GetKindCount(k); }

    const CYakuN& y;
    const IYakuHandAnalysis& hand;
    const CTehaiEval& eval;
    const IYakuSeat& seat;
    const IYakuTableState& table;
    const CPaiPool& unseen;
    const CMentsuList& naki;
    const int roundWind;
    const int seatWind;
    const int shanten;
    const int formShanten;
    const int called;

    int late = 0;
    int form = kAgariFormAny;
    int melds = 0;
    int target = 4; // the one-suit yaku's suit, 4 for any other
    YakuKindCounts req{};
    uint64_t reqKinds = 0; // the kinds with a count in req
    int reqCount = 0;
    int p3 = 0; // kinds the required tiles fill with a triplet
    int d = 0;  // triplets the required tiles ask for
    int usableKinds = kPaiKinds;
    int requiredSeq = 0;
    MeldCounts mc;
    int r = 100;
    bool shortEstimate = false;
};

// Lateness, the winning form, the meld count, the target suit and the calls that rule the yaku
// out.
int PrepareForm(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    e.late = Lateness(e.seat.GetKawaCount());
    e.form = y.m_bAgariForm;
    if (e.form == kAgariFormAny)
        e.form = e.formShanten > e.hand.GetChiitoiShanten() && y.m_bMentsuCount == 0 ? kAgariFormSevenPairs
                                                                                     : kAgariFormFourMelds;
    e.melds = y.m_bMentsuCount;
    if (y.m_PaiCond.m_bOneSuit)
    {
        if (e.naki.CountSuits() > 1)
            return kImpossible;
        if (!y.m_PaiCond.m_bJihaiOK)
        {
            for (int i = 0; i < e.called; ++i)
            {
                if (e.naki.GetAt(i).GetPai().IsHonour())
                    return kImpossible;
            }
        }
        e.target = y.ChooseSuit(e.eval);
        if (e.form == kAgariFormFourMelds)
            e.melds = 4;
    }
    else
    {
        for (int i = 0; i < e.called; ++i)
        {
            if (!y.m_PaiCond.IsUsableMentsu(e.naki.GetAt(i)))
                return kImpossible;
        }
    }
    return kGoOn;
}

// The triplets the required tiles ask for.
void CountRequiredTriplets(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    e.reqCount = CountRequiredTiles(y.m_PaiCond, e.roundWind, e.seatWind, e.req, e.reqKinds);
    if (y.m_Koutsu.m_bCount == 0 || e.reqCount == 0)
        return;
    int p2 = 0;
    for (uint64_t kinds = e.reqKinds; kinds != 0;)
    {
        const int k = TakeKind(kinds);
        const int want = e.req[static_cast<std::size_t>(k)];
        const int n = want > 0 && CPai(k, false).MatchTileCond(y.m_Koutsu.m_nPaiType) ? want : 0;
        e.p3 += n >= 3 ? 1 : 0;
        p2 += n >= 2 ? 1 : 0;
    }
    e.d = p2 - (e.p3 < p2 ? 1 : 0);
}

// The required tiles still missing, and how many unseen copies are left of them.
int JudgeMissingRequired(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    if (e.reqCount == 0)
        return kGoOn;
    int miss = 0;
    int surplus = 0;
    for (uint64_t kinds = e.reqKinds; kinds != 0;)
    {
        const int k = TakeKind(kinds);
        const int want = e.req[static_cast<std::size_t>(k)];
        if (want == 0)
            continue;
        int need = 0;
        int avail = 0;
        if (y.m_PaiCond.m_bIgnoreColor && k < 27)
        {
            const int number = k % 9;
            int have = 0;
            for (int suit = 0; suit < 3; ++suit)
                have += e.Held(suit * 9 + number) + e.CalledOf(suit * 9 + number);
            need = std::max(0, want - have);
            avail = e.unseen.CountNumberInSuits(number);
        }
        else
        {
            need = want - e.CalledOf(k) - e.Held(k);
            avail = e.unseen.GetKindCount(k) - e.Held(k);
        }
        if (need > avail)
            return kImpossible;
        if (need > 0)
        {
            if (avail == need)
                e.r -= 10;
            else if (avail == need + 1)
                e.r -= 2;
            miss += need;
        }
        else if (need < 0)
        {
            ++surplus;
        }
    }
    int q = e.reqCount;
    if (e.form == kAgariFormFourMelds)
    {
        q += e.d - e.p3;
        miss += (e.d - e.p3) - std::min(e.d - e.p3, surplus);
    }
    if (miss > 0)
    {
        if (miss == q)
            return kRemote;
        if (q - miss == 1)
        {
            e.r -= std::max(miss * (miss + 1) / 2 * 5, 40);
            if (q == 3 && e.r > 30)
                e.r = 30;
        }
        else
        {
            const int div = q - miss < 7 ? 2 : (miss > 2 ? 5 : 4);
            e.r -= std::max(miss * (miss + 2) / div * 5, 5);
        }
    }
    return e.r < 25 ? kRemote : kGoOn;
}

// The wait shape and the number of winning tiles.
int JudgeWait(PatternEstimate& e)
{
    const CYakuWaitCond& wait = e.y.m_Wait;
    if (!wait.AllowsEveryWait() && !e.hand.IsWaiting())
    {
        // Read as seven pairs, the winning tile always completes its own pair.
        const bool allowed =
            wait.AllowsWait(e.form == kAgariFormSevenPairs ? kWaitTanki : e.hand.GetWaitKind());
        if (e.shanten == -1 && !allowed)
            e.r -= 5;
        else if (e.shanten == 0 && !allowed)
            e.r -= 20;
    }
    if (e.form != kAgariFormSevenPairs && wait.m_bWaitCount != 0)
    {
        const int w = wait.m_bWaitCount;
        if (e.shanten == -1 && e.hand.GetWaitCount() < w)
            e.r -= 5;
        else if (e.shanten == 0 && e.hand.GetWaitCount() < w)
            e.r -= 20;
        else if (e.shanten > 0 && w > 2)
            return kRemote;
    }
    return kGoOn;
}

// Tiles and blocks outside the one-suit yaku's suit.
void JudgeOneSuit(PatternEstimate& e)
{
    const CYakuPaiCond& cond = e.y.m_PaiCond;
    if (e.target >= 3)
        return;
    int x = 0;
    for (const CPai& tile : e.eval.m_Tehai.Tiles())
    {
        if (tile.GetSuit() != e.target && !(cond.m_bJihaiOK && tile.IsHonour()))
            ++x;
    }
    e.r += (x * (x + 4) / -5) * e.late * 5;
    int y = 0;
    for (int suit = 0; suit < 3; ++suit)
    {
        if (suit == e.target)
            continue;
        const CShupaiPart& part = e.eval.m_Shupai[suit];
        y += 3 * (part.m_lstKoutsu.GetCount() + part.m_lstShuntsu.GetCount()) + part.m_lstToitsu.GetCount() +
             part.m_lstRyanmen.GetCount() + part.m_lstKanchan.GetCount();
    }
    if (!cond.m_bJihaiOK)
        y += 3 * e.eval.m_Jihai.m_lstKoutsu.GetCount() + e.eval.m_Jihai.m_lstToitsu.GetCount();
    e.r -= y * (y + 1) * 5 / 2;
}

// Tiles of kinds the yaku cannot use, melds beyond what its two meld conditions ask for, and
// the number sum.
int JudgeTilesAndMelds(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    const CYakuPaiCond& cond = y.m_PaiCond;
    e.usableKinds = cond.CountUsableKinds();
    if (e.usableKinds < kPaiKinds)
    {
        int u = 0;
        for (int k = 0; k < kPaiKinds; ++k)
        {
            if (!cond.IsUsable(k) && e.Held(k) > 0)
                u += e.Held(k) + e.CalledOf(k);
        }
        if (e.reqCount > 9)
            e.r -= u;
        else
            e.r -= (u + 1) * (u + 1) / 4 * 5;
    }

    e.mc = MeldCounts(y, e.eval);
    const MeldCounts& mc = e.mc;
    const int kc = y.m_Koutsu.m_bCount;
    e.requiredSeq = y.m_Shuntsu.m_bCount * (y.m_Shuntsu.m_bDouble ? 2 : 1);
    const int freeMelds = e.melds - e.requiredSeq - kc;
    if (freeMelds > 0)
    {
        if (mc.calledTrip + mc.blockTrip - kc < freeMelds)
            e.r -= 10 * std::min(mc.allTrip - mc.calledTrip - mc.blockTrip, freeMelds);
        if (mc.calledSeq + mc.blockSeq - e.requiredSeq < freeMelds)
            e.r -= 10 * std::min(mc.allSeq - mc.calledSeq - mc.blockSeq, freeMelds);
    }
    if (e.r < 25)
        return kRemote;

    if (y.m_bNumberSum > 0)
    {
        int sum = 0;
        for (int k = 0; k < 27; ++k)
        {
            if (cond.IsUsable(k))
                sum += (e.Held(k) + e.CalledOf(k)) * (k % 9 + 1);
        }
        if (sum < y.m_bNumberSum)
            e.r -= ((y.m_bNumberSum - sum) / 5 + 1) * 5;
    }
    return kGoOn;
}

// The quads the triplet condition asks for: those called or held, those a called triplet or a
// concealed triplet can still become, and the pairs that could.
int JudgeQuads(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    const int k4 = y.m_Koutsu.m_bKantsu;
    if (k4 <= 0)
        return kGoOn;
    int addable = 0;
    int have4 = 0;
    int lost = 0;
    for (int i = 0; i < e.called; ++i)
    {
        const CMentsu& m = e.naki.GetAt(i);
        if (m.GetKind() == kFormKantsu)
            continue;
        const int k = m.GetTileKind();
        if (m.GetKind() == kFormKoutsu && y.m_Koutsu.AcceptsPai(m.GetPai()) && e.unseen.GetKindCount(k) > 0)
        {
            if (e.Held(k) == 0)
                ++addable;
            else
                ++have4;
        }
        else if (m.GetKind() == kFormKoutsu || m.GetKind() == kFormShuntsu)
        {
            ++lost;
        }
    }
    const int tableKans = e.table.CountKan();
    const int q4 = e.mc.calledQuad;
    if (k4 + lost > 4 || (tableKans - q4 > 0 && tableKans + k4 - q4 > 3))
        return kImpossible;
    int pairReady = 0;
    for (int k = 0; k < kPaiKinds; ++k)
    {
        if (!y.m_Koutsu.AcceptsPai(CPai(k, false)))
            continue;
        const int h = e.Held(k);
        const int u = e.unseen.GetKindCount(k);
        if (h == 2 && u >= 3)
            ++pairReady;
        else if (h == 3 && u == 4)
            ++addable;
        else if (h == 4)
            ++have4;
    }
    if (have4 + q4 + 2 < k4 || have4 + addable + q4 + 1 < k4)
        return kRemote;
    const int b = k4 - have4 - q4;
    if (b == 1)
    {
        if (addable >= 1)
            e.r -= 10;
        else if (pairReady >= 1)
            e.r -= 20;
        else
            return kRemote;
    }
    else if (b == 2)
    {
        if (addable >= 2)
            e.r -= 20;
        else if (addable >= 1 && pairReady >= 1)
            e.r -= 40;
        else
            return kRemote;
    }
    else if (b >= 3)
    {
        return kRemote;
    }
    else if (have4 > 0)
    {
        e.r -= have4;
    }
    return kGoOn;
}

// The concealed triplets the triplet condition asks for.
void JudgeConcealedTriplets(PatternEstimate& e, int pairs, int ron)
{
    const int a = e.y.m_Koutsu.m_bAnmentsu;
    if (a <= 0)
        return;
    const int ex = a + ron - e.mc.calledConcQuad - e.mc.blockTrip;
    if (ex <= 0)
        return;
    if (pairs < ex)
        e.r += (pairs - ex) * 20 - ex * (ex + 1) * 5 / 2;
    else
        e.r -= ex * (ex + 1) * 5 / 2;
    if (ex >= pairs)
        e.shortEstimate = true;
}

// The triplets that the required tiles or the triplet condition still lack.
void JudgeTripletShortfall(PatternEstimate& e, int pairs)
{
    const CYakuN& y = e.y;
    const int kc = y.m_Koutsu.m_bCount;
    auto inRequired = [&e](const CPai& tile)
    { return tile.GetKind() < kPaiKinds && e.req[static_cast<std::size_t>(tile.GetKind())] > 0; };
    int notSeqMatching = 0;
    int notSeqRequired = 0;
    auto countSet = [&](const CMentsuForm& m)
    {
        if (m.GetKind() == kFormShuntsu || !m.IsComplete())
            return;
        if (m.GetPai().MatchTileCond(y.m_Koutsu.m_nPaiType) && !inRequired(m.GetPai()))
            ++notSeqMatching;
        if (inRequired(m.GetPai()))
            ++notSeqRequired;
    };
    for (int i = 0; i < e.called; ++i)
        countSet(e.naki.GetAt(i));
    for (int i = 0; i < e.eval.m_Form.GetCount(); ++i)
        countSet(e.eval.m_Form.GetAt(i));
    int g = 0;
    if (e.d < kc)
        g = e.d > 0 ? kc - e.d - notSeqMatching : kc - e.mc.calledTrip - e.mc.blockTrip;
    else
        g = e.d - notSeqRequired;
    if (g == 1)
    {
        e.r -= e.d == 3 ? 3 : e.d == 4 ? 5 : 10;
    }
    else if (g > 1)
    {
        e.r -= g * (g + 1) / 2 * 5;
        g = g < pairs ? 0 : g - pairs;
        if (g < 1 || e.shanten > 0)
            e.r -= g * (g + 1) / 2 * 10;
        else
            e.r -= (e.late + (g + 1) * (g + 1)) / 2 * 10;
        if (g > 0)
            e.shortEstimate = true;
    }
}

// The best placement of a consecutive triplet condition; without one, the three-suit
// condition's required tiles.
int JudgeTripletPlacement(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    const int kc = y.m_Koutsu.m_bCount;
    if (e.r >= 25 && y.m_Koutsu.m_bRenzoku && kc != 0)
    {
        if (kc + e.called > 4 && kc + e.called - PlaceCalled(y, e.naki, false) > 4)
            return kImpossible;
        int complete = 0;
        int score = 0;
        CPai first;
        int direction = 1;
        YakuKoutsuRanks prepared;
        y.CollectKoutsuRanks(e.eval, prepared);
        auto scorer = [&](int start, const std::array<int, 4>& suits, int& c)
        { return y.MatchKoutsuAt(prepared, c, start, suits); };
        if (y.m_Koutsu.m_nColor == 1)
            score = y.FindKoutsuRun(scorer, first, complete);
        else if (y.m_Koutsu.m_nColor == 2)
            score = y.FindKoutsuColors(scorer, first, complete, direction);
        else
            score = BestFreeKoutsuPlacement(y, e.eval, complete);
        const int z = 3 * kc;
        if (score == z && complete < kc)
            --score;
        if (score < z)
        {
            int c = z - score;
            if (c > 1 && e.formShanten < 2)
                c *= 2;
            e.r -= c * (c + 1) / 2 * 5;
        }
        if (score <= kc && e.r > 10)
            return kRemote;
        if (2 * score < z + 2 && e.r > 40)
            e.r = 40;
    }
    else if (y.m_Koutsu.m_nColor == 2)
    {
        bool three = false;
        int suitsWithTwo = 0;
        for (int suit = 0; suit < 3; ++suit)
        {
            bool two = false;
            for (int n = 0; n < 9; ++n)
            {
                three = three || e.req[static_cast<std::size_t>(suit * 9 + n)] >= 3;
                two = two || e.req[static_cast<std::size_t>(suit * 9 + n)] >= 2;
            }
            suitsWithTwo += two ? 1 : 0;
        }
        if (!three)
            e.r -= suitsWithTwo == 3 ? 5 : 10;
    }
    return kGoOn;
}

// Triplets and quads of a four-meld yaku.
int JudgeTriplets(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    const int kc = y.m_Koutsu.m_bCount;
    const int ron = e.formShanten == -1 && !e.hand.IsWaiting() && e.hand.GetTileSource() == 2 &&
                            e.hand.GetWaitKind() == kWaitShanpon
                        ? 1
                        : 0;
    if (kc + e.called - e.mc.calledTrip > 4)
        return kImpossible;
    if (const int verdict = JudgeQuads(e); verdict != kGoOn)
        return verdict;
    if (y.m_Shuntsu.m_bCount + e.called - e.mc.calledSeq > 4 ||
        e.called + e.melds - e.mc.calledTrip - e.mc.calledSeq > 4)
        return kImpossible;
    if (e.r < 25)
        return kRemote;
    if (kc == 0)
        return kGoOn;
    const int pairs = e.eval.CountToitsu(y.m_Koutsu.m_nPaiType);
    if (y.m_Koutsu.m_bAnmentsu > 0 && y.m_Koutsu.m_bAnmentsu + e.called - e.mc.calledConcQuad > 4)
        return kImpossible;
    JudgeConcealedTriplets(e, pairs, ron);
    JudgeTripletShortfall(e, pairs);
    if (const int verdict = JudgeTripletPlacement(e); verdict != kGoOn)
        return verdict;
    return e.r < 25 ? kRemote : kGoOn;
}

// The sequence starts a run of the sequence condition still lacks (the first run placed is left
// out for the second of a doubled run).
void CollectSequenceStarts(const PatternEstimate& e, const CPaiMask& startMask, int run,
                           const CPai& firstStart, CPaiCounts& starts)
{
    ClearPaiCounts(starts);
    for (int i = 0; i < e.called; ++i)
    {
        if (e.naki.GetAt(i).GetKind() == kFormShuntsu)
            AddPaiToPaiCounts(starts, e.naki.GetAt(i).GetPai());
    }
    for (int i = 0; i < e.eval.m_Form.GetCount(); ++i)
    {
        if (e.eval.m_Form.GetAt(i).GetKind() == kFormShuntsu)
            AddPaiToPaiCounts(starts, e.eval.m_Form.GetAt(i).GetPai());
    }
    if (run == 1)
    {
        for (int i = 0; i < e.y.m_Shuntsu.m_bCount; ++i)
        {
            const int n = firstStart.GetNumber() + i * e.y.m_Shuntsu.m_bStep;
            if (n < 9)
                starts[static_cast<std::size_t>(firstStart.GetSuit())].RemoveRank(n);
        }
    }
    RestrictPaiCounts(starts, startMask);
}

// Sequences of a sequence condition that need no consecutive placement: one per suit for the
// three-suit condition, all in one suit for the one-suit condition.
void JudgeLooseSequences(PatternEstimate& e, const CPaiCounts& starts, const CPaiCounts& rest)
{
    const CYakuN& y = e.y;
    const int sc = y.m_Shuntsu.m_bCount;
    if (y.m_Shuntsu.m_nColor == 2)
    {
        for (int suit = 0; suit < 3; ++suit)
        {
            if (starts[static_cast<std::size_t>(suit)].GetLayer(0) == 0)
                e.r -= rest[static_cast<std::size_t>(suit)].GetLayer(0) != 0 ? 5 : 10;
        }
    }
    else if (y.m_Shuntsu.m_nColor == 1)
    {
        int suit = e.target;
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
            e.r -= 10 * missing;
        else if (missing == 1)
            e.r -= CountRankBits(rest[static_cast<std::size_t>(suit)].GetLayer(0)) < 2 ? 10 : 5;
    }
}

// The best placement of one run of a consecutive sequence condition. Answers kGoOn or the
// final estimate; `firstStart` and `firstScore` carry the first run's placement to the second.
// The best placement of a consecutive sequence condition over what CollectShuntsuStarts gathered
// with the excluded start: the one-suit and three-suit searches, and for any other colour each
// start with the positions in suits 0, 1, 2. The estimates of one decision place the same
// conditions over the same starts again and again (every reading of a hand, every trial
// discard, every yaku with the same condition), so each thread remembers its latest answers by
// their exact input: the condition's run fields, the excluded start and the gathered copies.
struct SequencePlacement
{
    int score = 0;
    int complete = 0;
    CPai first;
};

SequencePlacement PlaceSequences(const CYakuN& y, const YakuShuntsuStarts& prepared, const CPai& excluded)
{
    const CYakuShuntsuCond& cond = y.m_Shuntsu;
    constexpr std::size_t kKeyBytes = 8 + 3 * 10 + 10 + 3 * 10;
    std::array<uint8_t, kKeyBytes> key{};
    key[0] = cond.m_bRenzoku ? 1 : 0;
    key[1] = cond.m_bCount;
    key[2] = cond.m_bStep;
    key[3] = excluded.GetCode();
    std::memcpy(key.data() + 4, &cond.m_nColor, 4);
    std::size_t at = 8;
    for (const auto& ranks : prepared.starts)
    {
        std::memcpy(key.data() + at, ranks.data(), ranks.size());
        at += ranks.size();
    }
    std::memcpy(key.data() + at, prepared.anySuit.data(), prepared.anySuit.size());
    at += prepared.anySuit.size();
    for (const auto& ranks : prepared.held)
    {
        std::memcpy(key.data() + at, ranks.data(), ranks.size());
        at += ranks.size();
    }
    const uint64_t hash = HashKey(key);
    struct Slot
    {
        std::array<uint8_t, kKeyBytes> key{};
        bool used = false;
        SequencePlacement value;
    };
    constexpr std::size_t kSlots = 512;
    thread_local std::vector<Slot> cache(kSlots);
    Slot& slot = cache[static_cast<std::size_t>(hash >> 55) % kSlots];
    if (slot.used && slot.key == key)
        return slot.value;

    SequencePlacement best;
    int direction = 1;
    auto scorer = [&](int start, const std::array<int, 4>& suits, int& c)
    { return y.MatchShuntsuAt(prepared, c, start, suits, excluded); };
    if (cond.m_nColor == 1)
    {
        best.score = y.FindShuntsuRun(scorer, best.first, best.complete);
    }
    else if (cond.m_nColor == 2)
    {
        best.score = y.FindShuntsuColors(scorer, best.first, best.complete, direction);
    }
    else
    {
        for (int start = 0; start <= 6; ++start)
        {
            int c = 0;
            const int s = y.MatchShuntsuAt(prepared, c, start, {0, 1, 2, 0}, excluded);
            if (s > best.score || (s == best.score && c > best.complete))
            {
                best.score = s;
                best.complete = c;
                best.first = CPai(0, start, false);
            }
        }
    }
    slot.key = key;
    slot.used = true;
    slot.value = best;
    return best;
}

int JudgeSequencePlacement(PatternEstimate& e, int run, CPai& firstStart, int& firstScore)
{
    const CYakuN& y = e.y;
    const int sc = y.m_Shuntsu.m_bCount;
    if (sc + e.called > 4 && sc + e.called - PlaceCalled(y, e.naki, true) > 4)
        return kImpossible;
    const CPai excluded = run == 1 ? firstStart : CPai();
    YakuShuntsuStarts prepared;
    y.CollectShuntsuStarts(e.eval, excluded, prepared);
    const SequencePlacement placed = PlaceSequences(y, prepared, excluded);
    const int score = placed.score;
    const int complete = placed.complete;
    const CPai first = placed.first;
    int a = 3 * sc - score;
    if (a == 0 && complete < sc)
        a = 1;
    if (a > 0 && e.formShanten < 2 && e.late > 3)
        a = a > 2 ? 2 * a : (a == 2 ? 3 : a);
    e.r -= a * (a + 1) / 2 * 5;
    if (score <= sc && e.r > 10)
        return kRemote;
    if (2 * score < 3 * sc + 2 && e.r > 40)
        e.r = 40;
    else if (6 * sc >= 3 * score && e.r > 60)
        e.r = 60;
    if (run == 0)
    {
        // A doubled run needs the first one perfect, and the second one elsewhere.
        if (y.m_Shuntsu.m_bDouble && e.r != 100)
            return kRemote;
        firstStart = first;
        firstScore = score;
    }
    else if (score == firstScore && score == 3 * sc && first.IsSame(firstStart))
    {
        return kRemote;
    }
    return kGoOn;
}

// The sequences of the sequence condition, run by run.
int JudgeSequences(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    const int sc = y.m_Shuntsu.m_bCount;
    if (e.r < 25 || sc == 0)
        return kGoOn;
    CPaiMask startMask;
    startMask.SetAll();
    startMask.And(y.m_PaiCond.m_Usable);
    startMask.ApplyRunCond(y.m_Shuntsu.m_nPaiType);
    CPaiCounts rest;
    ClearPaiCounts(rest);
    for (const CPai& tile : e.eval.m_Rest.Tiles())
    {
        if (y.m_PaiCond.IsUsable(tile.GetKind()))
            AddPaiToPaiCounts(rest, tile);
    }
    RestrictPaiCounts(rest, startMask);
    CPai firstStart;
    int firstScore = -1;
    const int runs = y.m_Shuntsu.m_bDouble ? 2 : 1;
    for (int run = 0; run < runs; ++run)
    {
        CPaiCounts starts;
        CollectSequenceStarts(e, startMask, run, firstStart, starts);
        const int u = sc - e.mc.calledSeq - CountPaiCountsTiles(starts);
        if (u > 0)
        {
            e.r += u == 1 ? -2 : -(u + 1) * u / 2 * (e.late + 1);
            const int u2 = std::max(0, u - SumRunWaitLimits(rest));
            e.r -= u2 * (u2 + 1) / 2 * 10;
        }
        if (e.r < 25)
            return kRemote;
        if (!y.m_Shuntsu.m_bRenzoku)
            JudgeLooseSequences(e, starts, rest);
        else if (const int verdict = JudgeSequencePlacement(e, run, firstStart, firstScore); verdict != kGoOn)
            return verdict;
    }
    return e.r < 25 ? kRemote : kGoOn;
}

// The melds the conditions leave free: how far the hand (with only usable tiles when some are
// not) is from a win.
void JudgeFreeMelds(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    if (e.melds <= 0 && e.target >= 3 && e.usableKinds >= kPaiKinds)
        return;
    const int free = (e.melds > 0 || e.formShanten != e.shanten ? e.melds : 4) - e.requiredSeq;
    if (free - y.m_Koutsu.m_bCount > 0)
    {
        int s = e.shanten;
        if (e.usableKinds < kPaiKinds)
            s = RestrictedShanten(e.eval, y.m_PaiCond);
        if (s == 1)
            e.r -= e.late;
        else if (s == 2)
            e.r -= 3 * e.late;
        else if (s < -1 || s > 2)
            e.r -= s * e.late * 5;
    }
    if (e.hand.GetChiitoiShanten() < std::min(e.formShanten, 1))
        e.r -= 5;
}

// The pairs a seven-pairs yaku may use, and the consecutive pairs it asks for.
void JudgeSevenPairs(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    CPaiMask allowed = y.m_PaiCond.m_Usable;
    allowed.SetWord(kSuitJihai, allowed.GetWord(kSuitJihai) & 127);
    switch (y.m_Toitsu.m_bLimit)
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
                                        ~((1u << (e.roundWind & 3)) | (1u << (e.seatWind & 3))));
        break;
    default:
        break;
    }
    if (e.target < 3)
    {
        for (int suit = 0; suit < 3; ++suit)
        {
            if (suit != e.target)
                allowed.SetWord(suit, 0);
        }
        if (!y.m_PaiCond.m_bJihaiOK)
            allowed.SetWord(kSuitJihai, 0);
    }
    CPaiCounts counts = e.eval.m_SuitCount;
    RestrictPaiCounts(counts, allowed);
    const int p = CountKindsOverLayer(counts, 1);
    e.r -= (9 - p) * (7 - p) / 3 * 10;
    const int chiitoi = e.hand.GetChiitoiShanten();
    // Seven consecutive pairs always read as four melds too; that costs them nothing.
    if (((chiitoi >= 0 && chiitoi >= e.formShanten) || e.eval.m_nMentsu > 0) &&
        !(y.m_Toitsu.m_bRenzoku && chiitoi < 0))
        e.r -= 5;
    if (y.m_Toitsu.m_bRenzoku)
    {
        uint32_t pairs = 0;
        for (int suit = 0; suit < 3; ++suit)
        {
            if (e.target < 3 && suit != e.target)
                continue;
            pairs |= e.eval.m_SuitCount[static_cast<std::size_t>(suit)].GetLayer(1);
        }
        int b = 0;
        for (int start = 0; start <= 2; ++start)
            b = std::max(b, CountRankBits(pairs & (0x7Fu << start)));
        e.r += b * 10 - 70;
    }
}

// The head of a four-meld hand, and its melds against those the yaku asks for.
void JudgeHeadAndBlocks(PatternEstimate& e)
{
    const CYakuN& y = e.y;
    const MeldCounts& mc = e.mc;
    if (e.shortEstimate)
    {
        e.r -= 5;
    }
    else if (!e.eval.m_Rest.IsEmpty())
    {
        // Without a pair limit any head passes, and there is one exactly when the hand holds a
        // pair: the choice among the pairs is not needed.
        const bool accepted = y.m_Toitsu.m_bLimit == kPairLimitNone
                                  ? e.eval.CountToitsu(0) > 0
                                  : y.m_Toitsu.AcceptsPair(e.eval.ChooseHeadPai(), e.roundWind, e.seatWind);
        if (!accepted)
            e.r -= 5;
    }
    if (e.melds - y.m_Shuntsu.m_bCount - y.m_Koutsu.m_bCount > 0)
    {
        // More matching melds than the yaku needs is no shortfall.
        const int dm = std::max(0, e.melds - (mc.calledTrip + mc.calledSeq + mc.blockSeq + mc.blockTrip));
        e.r -= (dm + 1) * dm / 2 * e.late;
    }
    else if (e.r <= 99 && e.melds == 0 && e.eval.m_Form.GetCount() > 0)
    {
        // Blocks of the wrong type.
        for (int i = 0; i < e.eval.m_Form.GetCount(); ++i)
        {
            const CMentsuForm& block = e.eval.m_Form.GetAt(i);
            if (block.GetKind() == kFormKoutsu && !block.GetPai().MatchTileCond(y.m_Koutsu.m_nPaiType))
                e.r -= 20;
            else if (block.GetKind() == kFormShuntsu && !block.GetPai().MatchRunCond(y.m_Shuntsu.m_nPaiType))
                e.r -= 10;
        }
    }
}

// Whether the character's style favours the yaku.
bool IsFavoured(const CYakuN& y, int style)
{
    switch (style)
    {
    case kFavouriteYakuman:
        return y.m_bMangan >= 4;
    case kFavouriteOutsideHand:
        return y.m_bID == kYakuOutsideHand || y.m_bID == kYakuTerminalsInAllSets;
    case kFavouriteFlush:
        return y.m_PaiCond.m_bOneSuit;
    case kFavouriteTanyao:
        return y.m_bID == kYakuTanyao;
    case kFavouritePinfu:
        return y.m_bID == kYakuPinfu;
    case kFavouriteAllTriplets:
        return y.m_bID == kYakuAllTriplets;
    case kFavouriteSevenPairs:
        return y.m_bID == kYakuSevenPairs;
    case kFavouritePureDoubleSequence:
        return y.m_bID == kYakuPureDoubleSequence;
    case kFavouritePureStraight:
        return y.m_bID == kYakuPureStraight;
    case kFavouriteThreeColour:
        return y.m_bID == kYakuMixedTripleSequence || y.m_bID == kYakuTripleTriplets;
    default:
        return false;
    }
}

// The steps of the estimate from the required tiles on; answers the final estimate before the
// character's favour.
int RunEstimateSteps(PatternEstimate& e)
{
    CountRequiredTriplets(e);
    if (const int verdict = JudgeMissingRequired(e); verdict != kGoOn)
        return verdict;
    if (const int verdict = JudgeWait(e); verdict != kGoOn)
        return verdict;
    JudgeOneSuit(e);
    if (const int verdict = JudgeTilesAndMelds(e); verdict != kGoOn)
        return verdict;
    // The special form skips the meld stages.
    if (e.form == kAgariFormFourMelds)
    {
        if (const int verdict = JudgeTriplets(e); verdict != kGoOn)
            return verdict;
        if (const int verdict = JudgeSequences(e); verdict != kGoOn)
            return verdict;
        JudgeFreeMelds(e);
    }
    if (e.form == kAgariFormSevenPairs && e.y.m_bAgariForm == kAgariFormSevenPairs)
        JudgeSevenPairs(e);
    else if (e.form == kAgariFormFourMelds)
        JudgeHeadAndBlocks(e);
    return kGoOn;
}
} // namespace

int CYakuN::EstimatePercent(const IYakuHandAnalysis& hand, const IYakuSeat& seat,
                            const IYakuTableState& table, int) const
{
    if (!IsSeatAllowed(seat.GetSeatWind()))
        return kImpossible;
    const bool open = hand.IsOpen();
    // The self-drawn win is judged apart.
    if (m_bID == 0)
    {
        if (open)
            return kImpossible;
        const int shanten = hand.GetShanten();
        if (hand.IsWaiting())
            return shanten == 0 ? 90 : kRemote;
        return shanten == -1 && hand.GetTileSource() == 1 ? 100 : kRemote;
    }
    if (open && !IsAllowedOpen())
        return kImpossible;

    PatternEstimate e(*this, hand, seat, table);
    if (const int verdict = PrepareForm(e); verdict != kGoOn)
        return verdict;
    if (const int verdict = RunEstimateSteps(e); verdict != kGoOn)
        return verdict;
    if (IsFavoured(*this, seat.GetStyle()) && e.r < 62)
        e.r = e.r >= 45 ? 70 : std::min(e.r + 10, 50);
    return std::max(e.r, 10);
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

namespace
{
// What the called melds of another seat say: 0 they rule the yaku out, else kGoOn with the
// estimate they give in `r` and the suit of a one-suit yaku (4 still open) in `suit`.
int JudgeOthersCalls(const CYakuN& y, const CMentsuList& naki, int& r, int& suit)
{
    const int c = naki.GetCount();
    if (c <= 0)
        return kGoOn;
    if (!y.IsAllowedOpen())
        return 0;
    if (y.m_PaiCond.m_bOneSuit)
    {
        if (naki.CountSuits() > 1)
            return 0;
        if (naki.CountSuits() == 1)
        {
            for (int i = 0; i < c; ++i)
            {
                const CPai tile = naki.GetAt(i).GetPai();
                if (tile.IsHonour() && !y.m_PaiCond.m_bJihaiOK)
                    return 0;
                if (!tile.IsHonour() && suit == 4)
                    suit = tile.GetSuit();
            }
        }
    }
    else
    {
        for (int i = 0; i < c; ++i)
        {
            if (!y.m_PaiCond.IsUsableMentsu(naki.GetAt(i)))
                return 0;
        }
    }
    static constexpr int kByMelds[5] = {0, 5, 20, 60, 80};
    r = kByMelds[std::min<int>(std::min<int>(c, y.m_bMentsuCount), 4)];
    return kGoOn;
}

// How far the seen tiles and the calls go towards the required tiles: kGoOn (the estimate in
// `r`, unchanged when nothing is required) or the final estimate.
int JudgeOthersRequired(const CYakuN& y, const CTehai& tiles, const CMentsuList& naki, const IYakuSeat& seat,
                        const IYakuTableState& table, int& r)
{
    YakuKindCounts req{};
    uint64_t reqKinds = 0;
    const int n = CountRequiredTiles(y.m_PaiCond, table.GetRoundWind(), seat.GetSeatWind(), req, reqKinds);
    if (n == 0)
        return kGoOn;
    const int c = naki.GetCount();
    CPaiTally given;
    given.AddTehai(tiles);
    CPaiTally calledTiles;
    for (int i = 0; i < c; ++i)
        calledTiles.AddMentsu(naki.GetAt(i));
    const CPaiPool& unseen = table.GetUnseenPool();
    int e = 0;
    int covered = 0;
    // A kind that is not required is covered by nothing and changes nothing.
    for (uint64_t kinds = reqKinds; kinds != 0;)
    {
        const int k = TakeKind(kinds);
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
    if (e > 1 || n - covered > 14 - 3 * c)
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
    return kGoOn;
}

// What the river says: a one-suit yaku's suit hardly discarded early, or hardly any usable tile
// among the first discards of a yaku that cannot use every kind.
void JudgeOthersRiver(const CYakuN& y, const IYakuSeat& seat, int value, int& r, int& suit)
{
    const int discards = seat.GetKawaCount();
    if (discards <= 3)
        return;
    const CYakuPaiCond& cond = y.m_PaiCond;
    const bool earlyRiichi = seat.GetRiichiState() == kReachInForce && seat.GetRiichiPosition() >= 0 &&
                             seat.GetRiichiPosition() < 8;
    if (cond.m_bOneSuit && !earlyRiichi)
    {
        CPaiTally all;
        int firstSix = 0;
        int sixHonours = 0;
        int laterSix = 0;
        for (int i = 0; i < discards; ++i)
            all.AddPai(seat.GetKawaPai(i));
        if (suit == 4)
            suit = ChooseFewestSuit(all);
        for (int i = 0; i < discards && i < 12; ++i)
        {
            const CPai tile = seat.GetKawaPai(i);
            if (i < 6)
            {
                firstSix += tile.GetSuit() == suit ? 1 : 0;
                sixHonours += tile.IsHonour() ? 1 : 0;
            }
            else
            {
                laterSix += tile.GetSuit() == suit ? 1 : 0;
            }
        }
        const int e = firstSix + (cond.m_bJihaiOK ? sixHonours / 2 : 0);
        if (e >= 2)
            return;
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
    else if (!cond.m_bOneSuit && cond.CountUsableKinds() < kPaiKinds &&
             (seat.GetRiichiState() == kReachInForce || discards > 5))
    {
        CTehai first;
        for (int i = 0; i < discards && i < 6; ++i)
            first.Append(seat.GetKawaPai(i));
        const int q = first.GetCount() - cond.CountUnusable(first);
        if (q <= 1)
            r += value < 4 ? 50 : 5;
    }
}

// Whether the melds the conditions ask for still fit beside the called ones.
bool CalledMeldsLeaveRoom(const CYakuN& y, const CMentsuList& naki)
{
    const int c = naki.GetCount();
    if (y.m_bAgariForm == kAgariFormSpecial || c <= 0)
        return true;
    const int tripType = y.m_Koutsu.m_nPaiType;
    const int calledSeq = naki.CountShuntsu(y.m_Shuntsu.m_nPaiType);
    const int calledTrip = naki.CountKoutsu(tripType);
    if (c + y.m_Shuntsu.m_bCount - calledSeq > 4 || c + y.m_Koutsu.m_bCount - calledTrip > 4 ||
        c + y.m_Koutsu.m_bAnmentsu - naki.CountAnkan(tripType) > 4 ||
        c + y.m_Koutsu.m_bKantsu - calledTrip > 4)
        return false;
    if (y.m_Koutsu.m_bRenzoku && y.m_Koutsu.m_bCount > 0 && 4 - c < y.m_Koutsu.m_bCount &&
        4 - c < y.m_Koutsu.m_bCount - PlaceCalled(y, naki, false))
        return false;
    if (y.m_Shuntsu.m_bRenzoku && y.m_Shuntsu.m_bCount > 0 && 4 - c < y.m_Shuntsu.m_bCount &&
        4 - c < y.m_Shuntsu.m_bCount - PlaceCalled(y, naki, true))
        return false;
    return true;
}
} // namespace

int CYakuN::JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table,
                         int* suitOut) const
{
    int r = 0;
    int s = 4;
    if (!IsSeatAllowed(seat.GetSeatWind()))
        return 0;
    const IYakuHandAnalysis* own = seat.GetController();
    static const CMentsuList none(0);
    const CMentsuList& naki = own ? own->GetEval().m_Naki : none;
    const bool open = own ? own->IsOpen() : false;
    if (const int verdict = JudgeOthersCalls(*this, naki, r, s); verdict != kGoOn)
        return verdict;
    if (const int verdict = JudgeOthersRequired(*this, tiles, naki, seat, table, r); verdict != kGoOn)
        return verdict;
    const int discards = seat.GetKawaCount();
    const int value = GetValue(open);
    JudgeOthersRiver(*this, seat, value, r, s);
    if (!CalledMeldsLeaveRoom(*this, naki))
        return 0;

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
