// Random sample hands that show a yaku: the pattern yaku's constructive generator, the samples
// of the other kinds, and the completion that brings a sample some steps away from winning.

#include "platform/Random.h"
#include "rules/AgariAnalysis.h"
#include "rules/MentsuList.h"
#include "rules/PaiPool.h"
#include "rules/PaiTally.h"
#include "rules/PartScratch.h"
#include "rules/Tehai.h"
#include "rules/Tehai18.h"
#include "rules/TehaiEval.h"
#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>

// Sample hands are built by random trial: a step draws tiles, keeps what the yaku's conditions,
// the usable mask and the pool allow, and gives up with a reason code when its draws run out. For
// pattern yaku, CYakuN::MakeSampleHand runs GeneratePattern on a Gen holding copies of the
// caller's tiles, starts over after a failure and writes back only an accepted result. A full call
// then picks the winning tile and dresses the melds, in that order; a quick call stops at the
// tiles. CompleteSampleHand calls the yaku's generator first and then swaps tiles to worsen the
// hand.
const char* const kSampleReasonMessages[kSampleReasonCount] = {
    "正常に設定されました。",
    "残り牌から適合する牌を抽出できませんでした。",
    "必要牌設定に問題があります。",
    "必要牌の種類が多くて14枚を越えています。",
    "必要牌と使用可能牌に矛盾があります。",
    "対子の連続条件と制限が矛盾しています。",
    "アガリ形が七対子でないのに対子条件が連続になっています。",
    "連続七対子ですが字牌を必要としています。",
    "連続七対子ですが必要数牌が重複しています。",
    "連続七対子ですが１と９を必要としています。",
    "数値合計以上にできません。",
    "条件に合致する使用可能牌が見つかりません。",
    "一色で構成する設定ですが必要牌に二色以上含まれています。",
    "字牌を許可しない設定ですが必要牌に字牌があります。",
    "一色でないのに必要牌の色を無視しています。",
    "アガリ形になっていません。",
    "必要牌が離れすぎていますのでもっと増やしてください。",
    "予期しないエラーです。",
    "順子の連続性と牌種制限が両立していません。",
    "刻子の連続性と牌種制限が両立していません。",
    "複雑すぎて対応できません。設定を確認してください。",
    "入力済みの牌が条件を満たしていません。",
    "予定していない役ができてしまいました。",
};

namespace
{
// kRetries bounds the random draws within one step, kAttempts the restarts of a whole hand. A step
// draws blindly: with 34 kinds and a single fitting one, 100 draws miss it about one time in
// twenty, and a restart gives the hand another chance.
constexpr int kRetries = 100;
constexpr int kAttempts = 100;
constexpr int kMaxHand = 14;

// The working state of one generation: the hand, the pool and the conditions' running values.
struct Gen
{
    // MakeSampleHand fills Gen by aggregate initialisation, so the first six members must stay in
    // this order. Hand, setAside and pool are held by value, which lets a failed attempt be thrown
    // away without touching the caller's tiles; the yaku is only referred to and has to outlive
    // the Gen.
    const CYakuN& y;
    CTehai hand;
    CTehai setAside;
    CPaiPool pool;
    CPaiMask usable;
    // What the number tiles still have to add up to. It may drop below zero; zero or less means
    // that the yaku's number sum is reached.
    int sumLeft = 0;
    int reason = kSampleReasonOk;
    int triplets = 0;

    // Records the reason and returns false, so that a step can fail with a single return statement
    // and MakeSampleHand can read the reason from the Gen afterwards.
    bool Fail(int why)
    {
        reason = why;
        return false;
    }
    // The range check comes first so that no CPai is made from a kind outside the table. Only the
    // mask is asked here; whether copies are left is a separate question for Left.
    bool Usable(int kind) const { return kind >= 0 && kind < kPaiKinds && usable.HasPai(CPai(kind, false)); }
    int Left(int kind) const { return pool.GetKindCount(kind); }
    // Checks nothing itself: callers test Left and Room beforehand, or the pool count would go
    // below zero or the hand beyond 14 tiles. Numbers are zero-based inside a kind, hence the + 1:
    // kind 13 gives 13 % 9 + 1 = 5 and takes 5 off sumLeft. Honours, from 27 up, count nothing.
    void Place(int kind)
    {
        pool.SetKindCount(kind, pool.GetKindCount(kind) - 1);
        hand.Append(CPai(kind, false));
        if (kind < 27)
            sumLeft -= kind % 9 + 1;
    }
    bool Room(int n) const { return hand.GetCount() + n <= kMaxHand; }
};

// The hand model of the tiles, read with the given number of triplets in mind.
CTehaiEval& Analyse(CScratch<CTehaiEval>& box, const CTehai& tiles, int targetKoutsu = 4)
{
    // The result lives in the caller's box, so a reference from an earlier call changes with the
    // next call on the same box.
    CTehaiEval& e = *box;
    // Starts from an empty model, since the box may still hold the tiles of the previous reading.
    e = CTehaiEval();
    e.AddPaiList(tiles);
    e.FindBestForm(4, targetKoutsu);
    return e;
}

// Numbers are zero-based: suit 1, number 4 gives 13, the 5 of the second suit. Sequences use k0,
// k0 + 1 and k0 + 2, which stay in one suit only for numbers 0 to 6.
int KindOf(int suit, int number) { return suit * 9 + number; }

// Whether the hand holds all four copies of an honour: such a hand cannot be read as four
// melds and a pair.
bool HoldsFourOfAnHonour(const CTehai& hand)
{
    // An honour fits into a triplet or the pair but into no sequence, so a fourth copy would be
    // left over. Number tiles are not tested, because their fourth copy can still belong to a
    // sequence, as in 444 456.
    CPaiTally tally;
    tally.AddTehai(hand);
    for (int k = 27; k < kPaiKinds; ++k)
    {
        if (tally.GetKindCount(k) >= 4)
            return true;
    }
    return false;
}

// A one-suit yaku whose suit is not chosen yet: one suit at random, the honours only where
// the yaku takes them.
void ChooseOneSuit(Gen& g, bool& suitChosen)
{
    // Clearing the other suits' words narrows the later draws that go through Usable, so this has
    // to happen before the generator adds its first tile.
    const int suit = RandomInt(3);
    for (int s = 0; s < 3; ++s)
    {
        if (s != suit)
            g.usable.SetWord(s, 0);
    }
    if (!g.y.m_PaiCond.m_bJihaiOK)
        g.usable.SetWord(kSuitJihai, 0);
    suitChosen = true;
}

// The fixed tiles' unfinished shapes are completed first: a wait of a partial meld, a triplet
// out of one of two pairs, or a pair for a lone tile, one tile per round.
bool CompleteFixedShapes(Gen& g, CScratch<CTehaiEval>& box)
{
    // The hand is read afresh in each round, because the tile added last may have finished a set
    // or changed the pairs.
    for (int round = 0; round < kMaxHand && !g.hand.IsEmpty(); ++round)
    {
        const CTehaiEval& e = Analyse(box, g.hand);
        int pairs = 0;
        int singles = 0;
        CPaiMask candidates;
        for (int suit = 0; suit < kSuitCount; ++suit)
        {
            const CTehaiPart& part = e.GetPart(suit);
            pairs += part.m_lstToitsu.GetCount();
            if (suit < 3)
            {
                for (int i = 0; i < part.m_lstMachi.GetCount(); ++i)
                    candidates.SetPai(CPai(suit, part.m_lstMachi.GetAt(i), false));
            }
        }
        // m_Rest holds the tiles outside the finished sets. Two pairs and a lone tile make 5, so
        // singles = 5 - 2 * 2 = 1.
        const int restCount = e.m_Rest.GetCount();
        singles = restCount - 2 * pairs;
        // Done when at most one pair is left over; it can serve as the pair of the four-meld hand.
        if (singles <= 0 && pairs <= 1)
            break;
        // Two pairs or more: one of them has to become a triplet.
        if (pairs >= 2)
        {
            for (int suit = 0; suit < kSuitCount; ++suit)
            {
                const CTehaiPart& part = e.GetPart(suit);
                for (int i = 0; i < part.m_lstToitsu.GetCount(); ++i)
                    candidates.SetPai(CPai(suit, part.m_lstToitsu.GetAt(i), false));
            }
        }
        // A lone tile with no pair in the hand becomes the pair.
        if (pairs == 0 && singles == 1)
        {
            for (const CPai& tile : e.m_Rest.Tiles())
                candidates.SetPai(tile);
        }
        // Nothing offers a way on, for example two lone tiles with no wait between them: pairs is
        // 0, singles is 2 and the mask stays empty.
        if (candidates.CountBits() == 0)
            return g.Fail(singles > 0 ? kSampleReasonTooFarApart : kSampleReasonUnexpected);
        bool placed = false;
        for (int t = 0; t < kRetries && !placed; ++t)
        {
            // Draws from the full range of kinds and rejects what does not fit, which gives the
            // fitting kinds equal chances.
            const int kind = RandomInt(kPaiKinds);
            if (!candidates.HasPai(CPai(kind, false)) || !g.Usable(kind) || g.Left(kind) < 1)
                continue;
            if (!g.Room(1))
                return g.Fail(kSampleReasonTooManyRequired);
            g.Place(kind);
            placed = true;
        }
        if (!placed)
            return g.Fail(kSampleReasonNoUsable);
    }
    return true;
}

// The sets the completed fixed tiles already form: sequences and triplets that the yaku's
// conditions accept, and the others; and whether they hold a pair.
struct PresentSets
{
    int seq = 0;
    int trip = 0;
    int other = 0;
    bool pair = false;

    int Total() const { return seq + trip + other; }
};

// A set of the right shape that fails AcceptsStart or AcceptsPai lands in other: it uses up one of
// the four places without reducing what CountMissingSets still asks for.
PresentSets CountPresentSets(const CYakuN& y, const CTehaiEval& fixed)
{
    PresentSets present;
    for (int i = 0; i < fixed.m_Form.GetCount(); ++i)
    {
        const CMentsuForm& b = fixed.m_Form.GetAt(i);
        if (b.GetKind() == kFormShuntsu && y.m_Shuntsu.AcceptsStart(b.GetPai()))
            ++present.seq;
        else if (b.GetKind() == kFormKoutsu && y.m_Koutsu.AcceptsPai(b.GetPai()))
            ++present.trip;
        else
            ++present.other;
    }
    // A head kind below kPaiKinds means that a pair was found; otherwise GenerateFourMelds calls
    // PlacePair.
    present.pair = fixed.ChooseHeadPai().GetKind() < kPaiKinds;
    return present;
}

// A pair that the yaku's pair condition accepts, of a kind with two tiles left (no pair when
// none is found in the retries).
void PlacePair(Gen& g, int roundWind, int seatWind)
{
    // Running before the sequences and triplets, this gets its two copies before they can use up
    // the pool. Mask, pair condition, copies and room are tested before the first Place, so the
    // pair goes in whole or not at all.
    bool hasPair = false;
    for (int t = 0; t < kRetries && !hasPair; ++t)
    {
        const int kind = RandomInt(kPaiKinds);
        if (g.Usable(kind) && g.y.m_Toitsu.AcceptsPair(CPai(kind, false), roundWind, seatWind) &&
            g.Left(kind) >= 2 && g.Room(2))
        {
            g.Place(kind);
            g.Place(kind);
            hasPair = true;
        }
    }
}

// How many sequences and triplets the conditions still ask for beside the present sets; false
// when they cannot fit in four sets.
bool CountMissingSets(Gen& g, const PresentSets& present, int& seqNeeded, int& tripNeeded)
{
    // Everything has to fit in four sets. Two sequences wanted, with one present beside one
    // unrelated set, leave seqNeeded = 1; with one triplet wanted the sum is 1 + 1 + 2 = 4, which
    // just passes. PlaceSequences and PlaceTriplets rely on this limit for their four-element
    // arrays.
    const CYakuShuntsuCond& sc = g.y.m_Shuntsu;
    seqNeeded = 0;
    if (sc.m_bCount > 0)
    {
        const int wanted = sc.m_bCount * (sc.m_bDouble ? 2 : 1);
        // PresentSets knows how many sequences there are but not which, so it cannot tell whether
        // they are part of a doubled pattern. Such a combination is refused.
        if (present.seq > 0 && sc.m_bDouble)
            return g.Fail(kSampleReasonTooComplex);
        seqNeeded = std::max(0, wanted - present.seq);
    }
    tripNeeded = std::max(0, g.y.m_Koutsu.m_bCount - present.trip);
    if (seqNeeded + tripNeeded + present.Total() > 4)
        return g.Fail(kSampleReasonTooManyRequired);
    return true;
}

// The sequences the conditions ask for: runs of the condition's length, step and suit pattern
// where the sequences must run on, else single ones.
bool PlaceSequences(Gen& g, int seqNeeded)
{
    const CYakuShuntsuCond& sc = g.y.m_Shuntsu;
    // In a run, all m_bCount sequences are placed together. Count 3 with step 3 gives span = 3 * 2
    // = 6, so start can only be 0 and the starts are 0, 3 and 6: 123, 456, 789. No sequence starts
    // above 6, which is why a larger span is refused.
    const int runLen = sc.m_bRenzoku ? sc.m_bCount : 1;
    const int runs = sc.m_bRenzoku ? seqNeeded / std::max(1, runLen) : seqNeeded;
    const int span = sc.m_bRenzoku ? sc.m_bStep * (runLen - 1) : 0;
    if (span > 6)
        return g.Fail(kSampleReasonNoTile);
    // Starts placed for a doubled yaku, which a later run may not use again: with count 2, step 0
    // and m_bDouble, a first run of 234 234 sends the second run to another sequence. Without
    // m_bDouble the mask stays empty and rejects nothing.
    CPaiMask firstStarts;
    // At least one pass is made while sequences are needed: if present ones cover part of a run, 2
    // / 3 gives 0 runs, yet a whole run is still placed.
    for (int run = 0; run < std::max(runs, 1) && seqNeeded > 0; ++run)
    {
        bool done = false;
        for (int attempt = 0; attempt < kRetries && !done; ++attempt)
        {
            std::array<int, 4> suit{};
            const int start = sc.m_bRenzoku ? RandomInt(7 - span) : 0;
            const int first = RandomInt(3);
            // A suit step of 1 or 2 visits three different suits modulo 3: first 1 with step 2
            // gives 1, 0, 2. This serves m_nColor 2; m_nColor 1 keeps one suit, and other values
            // draw a suit for each sequence.
            const int suitStep = 1 + RandomInt(2);
            std::array<int, 4> starts{};
            const int n = sc.m_bRenzoku ? runLen : 1;
            for (int i = 0; i < n; ++i)
            {
                if (sc.m_bRenzoku)
                {
                    suit[static_cast<std::size_t>(i)] = sc.m_nColor == 1   ? first
                                                        : sc.m_nColor == 2 ? (first + i * suitStep) % 3
                                                                           : RandomInt(3);
                    starts[static_cast<std::size_t>(i)] = start + i * sc.m_bStep;
                }
                else
                {
                    suit[static_cast<std::size_t>(i)] = RandomInt(3);
                    starts[static_cast<std::size_t>(i)] = RandomInt(7);
                }
            }
            // Counts the copies this draw itself needs, because the pool is not reduced until the
            // whole draw is accepted. 234 taken three times raises use to 3 for the 2, so at least
            // three copies of it must be left.
            std::array<int, kPaiKinds> use{};
            bool ok = g.Room(3 * n);
            for (int i = 0; i < n && ok; ++i)
            {
                const int k0 = KindOf(suit[static_cast<std::size_t>(i)], starts[static_cast<std::size_t>(i)]);
                ok = sc.AcceptsStart(CPai(k0, false)) && !firstStarts.HasPai(CPai(k0, false));
                for (int j = 0; j < 3 && ok; ++j)
                {
                    const int k = k0 + j;
                    ++use[static_cast<std::size_t>(k)];
                    ok = g.Usable(k) && g.Left(k) >= use[static_cast<std::size_t>(k)];
                }
            }
            if (!ok)
                continue;
            // Nothing has been placed before this point, so a rejected draw leaves hand and pool
            // as they were.
            for (int i = 0; i < n; ++i)
            {
                const int k0 = KindOf(suit[static_cast<std::size_t>(i)], starts[static_cast<std::size_t>(i)]);
                for (int j = 0; j < 3; ++j)
                    g.Place(k0 + j);
                if (sc.m_bDouble)
                    firstStarts.SetPai(CPai(k0, false));
            }
            seqNeeded -= n;
            done = true;
        }
        if (!done)
            return g.Fail(kSampleReasonNoTile);
    }
    return true;
}

// The triplets the conditions ask for (quads with one tile set aside where quads are asked
// for): runs where the triplets must run on, else single ones; counts them in tripPlaced.
bool PlaceTriplets(Gen& g, int tripNeeded, int presentTrip, int& tripPlaced)
{
    const CYakuKoutsuCond& kc = g.y.m_Koutsu;
    const int runLen = kc.m_bRenzoku ? kc.m_bCount : 1;
    // Where quads are wanted, a kind needs four copies in the pool: three go into the hand and the
    // fourth into setAside, so a quad takes only three of the 14 places.
    const int copies = kc.m_bKantsu > 0 ? 4 : 3;
    int left = tripNeeded;
    while (left > 0)
    {
        // A run goes in as a whole only when no accepted triplet is present; otherwise the missing
        // triplets are added one at a time.
        const int n = kc.m_bRenzoku && presentTrip == 0 ? runLen : 1;
        bool done = false;
        for (int attempt = 0; attempt < kRetries && !done; ++attempt)
        {
            // Triplets can use all nine numbers, so the span may reach 8. Count 3 with step 1
            // gives span 2 and a start from 0 to 6; start 4 makes 555, 666, 777.
            const int span = kc.m_bRenzoku ? kc.m_bStep * (runLen - 1) : 0;
            if (span > 8)
                break;
            const int start = RandomInt(9 - span);
            const int first = RandomInt(kc.m_bRenzoku ? 3 : 4);
            const int suitStep = 1 + RandomInt(2);
            std::array<int, 4> kinds{};
            bool ok = g.Room(3 * n);
            for (int i = 0; i < n && ok; ++i)
            {
                int kind = 0;
                if (kc.m_bRenzoku)
                {
                    const int suit = kc.m_nColor == 1   ? first
                                     : kc.m_nColor == 2 ? (first + i * suitStep) % 3
                                                        : RandomInt(3);
                    kind = KindOf(suit, start + i * kc.m_bStep);
                }
                else
                {
                    kind = RandomInt(kPaiKinds);
                }
                kinds[static_cast<std::size_t>(i)] = kind;
                // The same kind twice would need six copies. The Left test cannot catch this, as
                // it sees the pool before any triplet of this draw is taken out.
                for (int j = 0; j < i; ++j)
                    ok = ok && kinds[static_cast<std::size_t>(j)] != kind;
                ok = ok && g.Usable(kind) && kc.AcceptsPai(CPai(kind, false)) && g.Left(kind) >= copies;
            }
            if (!ok)
                continue;
            for (int i = 0; i < n; ++i)
            {
                const int kind = kinds[static_cast<std::size_t>(i)];
                for (int j = 0; j < 3; ++j)
                    g.Place(kind);
                // tripPlaced counts across draws, so tiles are set aside for the first m_bKantsu
                // triplets only. Taking the fourth copy out of the pool keeps later steps from
                // drawing it; DressMelds counts it back in when it looks for quads.
                if (copies == 4 && tripPlaced < kc.m_bKantsu)
                {
                    g.pool.SetKindCount(kind, g.pool.GetKindCount(kind) - 1);
                    g.setAside.Append(CPai(kind, false));
                }
                ++tripPlaced;
            }
            left -= n;
            done = true;
        }
        if (!done)
            return g.Fail(kSampleReasonNoTile);
    }
    return true;
}

// One free set: a triplet or a sequence that the conditions accept, kept near the number sum
// still to reach when there is one.
bool PlaceFreeSet(Gen& g, bool triplet, int presentSets)
{
    const CYakuShuntsuCond& sc = g.y.m_Shuntsu;
    const CYakuKoutsuCond& kc = g.y.m_Koutsu;
    // Shares the missing sum among the sets still to come. With sumLeft 60 and 4 sets left a set
    // should bring 15: a sequence from start 3 (4 + 5 + 6 = 15) passes, one from start 2 (3 + 4 +
    // 5 = 12) is drawn again.
    const int setsLeft = std::max(1, 4 - presentSets);
    for (int t = 0; t < kRetries; ++t)
    {
        if (triplet)
        {
            const int kind = RandomInt(kPaiKinds);
            if (!g.Usable(kind) || !kc.AcceptsPai(CPai(kind, false)) || g.Left(kind) < 3 || !g.Room(3))
                continue;
            // Honours add nothing to the number sum, so they are refused while some of it is
            // missing.
            if (g.sumLeft > 0 && (kind >= 27 || 3 * (kind % 9) + 6 < g.sumLeft / setsLeft))
                continue;
            for (int j = 0; j < 3; ++j)
                g.Place(kind);
            return true;
        }
        const int suit = RandomInt(3);
        const int start = RandomInt(7);
        const int k0 = KindOf(suit, start);
        if (!sc.AcceptsStart(CPai(k0, false)) || !g.Room(3))
            continue;
        bool ok = true;
        for (int j = 0; j < 3 && ok; ++j)
            ok = g.Usable(k0 + j) && g.Left(k0 + j) >= 1;
        if (!ok || (g.sumLeft > 0 && 3 * start + 6 < g.sumLeft / setsLeft))
            continue;
        for (int j = 0; j < 3; ++j)
            g.Place(k0 + j);
        return true;
    }
    // Sets no reason, since the caller may still try the other kind of set.
    return false;
}

// The free melds the yaku counts beyond its sequences and triplets, and with the fill flag the
// rest up to four sets.
bool PlaceFreeMelds(Gen& g, CScratch<CTehaiEval>& box, int presentSets, bool fill)
{
    const CYakuShuntsuCond& sc = g.y.m_Shuntsu;
    const CYakuKoutsuCond& kc = g.y.m_Koutsu;
    const CTehaiEval& now = Analyse(box, g.hand);
    // Read from the model once and then counted up by hand, so the hand need not be analysed again
    // after each set. freeMelds is what m_bMentsuCount asks for beyond the sequences and triplets
    // of the yaku's tile type: 3 asked, with one of each present, leaves 1.
    int haveSets = now.m_nMentsu;
    int freeMelds =
        g.y.m_bMentsuCount - now.m_Form.CountShuntsu(sc.m_nPaiType) - now.m_Form.CountKoutsu(kc.m_nPaiType);
    if (haveSets + std::max(0, freeMelds) > 4)
        return g.Fail(kSampleReasonTooManyRequired);
    // When only one of the two conditions is still short, the free melds are tried in that shape
    // first; the other shape is the fallback when no set can be found.
    int tripLack = std::max(0, kc.m_bCount - now.m_Form.CountKoutsu(kc.m_nPaiType));
    int seqLack = std::max(0, sc.m_bCount - now.m_Form.CountShuntsu(sc.m_nPaiType));
    for (; freeMelds > 0; --freeMelds)
    {
        bool triplet = RandomInt(2) == 0;
        if (tripLack > 0 && seqLack == 0)
            triplet = true;
        else if (seqLack > 0 && tripLack == 0)
            triplet = false;
        if (!PlaceFreeSet(g, triplet, presentSets) && !PlaceFreeSet(g, !triplet, presentSets))
            return g.Fail(kSampleReasonNoTile);
        ++haveSets;
    }
    if (fill)
    {
        const bool wantsSeq = sc.m_bCount > 0;
        const bool wantsTrip = kc.m_bCount > 0;
        // A pair and three sets make 11 tiles, and the fourth set brings the hand to 14; above 11
        // there is no room for another set.
        while (haveSets < 4 && g.hand.GetCount() <= kMaxHand - 3)
        {
            bool triplet = RandomInt(2) == 0;
            if (!wantsSeq && wantsTrip)
                triplet = false;
            else if (wantsSeq && !wantsTrip)
                triplet = true;
            if (!PlaceFreeSet(g, triplet, presentSets) && !PlaceFreeSet(g, !triplet, presentSets))
                return g.Fail(kSampleReasonNoTile);
            ++haveSets;
        }
    }
    return true;
}

// Step 5: four melds and a pair.
bool GenerateFourMelds(Gen& g, int roundWind, int seatWind, bool fill, bool& suitChosen)
{
    // The order matters: the suit is settled before any tile is added, the fixed tiles are
    // completed before their sets are counted, and the pair and the demanded sets go in before
    // free melds can take their tiles or room.
    if (HoldsFourOfAnHonour(g.hand))
        return g.Fail(kSampleReasonRequired);
    CScratch<CTehaiEval> box;
    if (g.hand.GetCount() == kMaxHand)
    {
        // A full hand can only be checked, not extended. Testing m_nMentsu as well turns down a
        // hand that is complete in some form other than four melds.
        const CTehaiEval& e = Analyse(box, g.hand);
        if (e.GetShanten() != kShantenComplete || e.m_nMentsu < 4)
            return g.Fail(kSampleReasonNotFinished);
        return true;
    }
    if (g.y.m_PaiCond.m_bOneSuit && !suitChosen)
        ChooseOneSuit(g, suitChosen);
    if (!CompleteFixedShapes(g, box))
        return false;
    const PresentSets present = CountPresentSets(g.y, Analyse(box, g.hand));
    if (!present.pair)
        PlacePair(g, roundWind, seatWind);
    int seqNeeded = 0;
    int tripNeeded = 0;
    if (!CountMissingSets(g, present, seqNeeded, tripNeeded))
        return false;
    if (seqNeeded > 0 && !PlaceSequences(g, seqNeeded))
        return false;
    int tripPlaced = 0;
    if (tripNeeded > 0 && !PlaceTriplets(g, tripNeeded, present.trip, tripPlaced))
        return false;
    if (!PlaceFreeMelds(g, box, present.Total(), fill))
        return false;
    g.triplets = tripPlaced + present.trip;
    return true;
}

// Step 7: seven pairs.
bool GenerateSevenPairs(Gen& g, bool suitChosen)
{
    const CYakuN& y = g.y;
    // A one-suit hand keeps to one suit here too, as the four-meld generator does.
    if (y.m_PaiCond.m_bOneSuit && !suitChosen)
    {
        const int suit = RandomInt(3);
        for (int s = 0; s < 3; ++s)
        {
            if (s != suit)
                g.usable.SetWord(s, 0);
        }
    }
    CPaiTally tally;
    tally.AddTehai(g.hand);
    if (y.m_Toitsu.m_bRenzoku)
    {
        // One bit per number, whatever the suit. Seven pairs in a row need seven different
        // numbers, so a 3 in one suit and a 3 in another already contradict the condition.
        uint32_t numbers = 0;
        for (int k = 0; k < 27; ++k)
        {
            if (tally.GetKindCount(k) == 0)
                continue;
            if (numbers & (1u << (k % 9)))
                return g.Fail(kSampleReasonPairsDuplicate);
            numbers |= 1u << (k % 9);
        }
        for (int k = 27; k < kPaiKinds; ++k)
        {
            if (tally.GetKindCount(k) > 0)
                return g.Fail(kSampleReasonPairsHonour);
        }
        const bool has1 = numbers & 1u;
        const bool has2 = numbers & 2u;
        const bool has8 = numbers & (1u << 7);
        const bool has9 = numbers & (1u << 8);
        // A run covers 1 to 7, 2 to 8 or 3 to 9, so 1 and 9 cannot both be in it.
        if (has1 && has9)
            return g.Fail(kSampleReasonPairsOneAndNine);
        const int target = g.sumLeft;
        // start is the lowest number of the run, counted from 1. The pairs from start to start + 6
        // add up to 2 * (7 * start + 21) = 14 * start + 42, which is 56, 70 and 84 for starts 1, 2
        // and 3. The fixed tiles limit the possible starts, the sum rules out low ones, and 10
        // marks that no start fits.
        int start = 0;
        if (has1)
            start = target > 56 ? 10 : 1;
        else if (has9)
            start = 3;
        else if (has2 && has8)
            start = target > 70 ? 10 : 2;
        else if (has8)
            start = target <= 70 ? 2 + RandomInt(2) : 3;
        else if (has2)
            start = target <= 56 ? 1 + RandomInt(2) : 2;
        else if (target <= 56)
            start = 1 + RandomInt(3);
        else if (target <= 70)
            start = 2 + RandomInt(2);
        else if (target <= 84)
            start = 3;
        else
            start = 10;
        if (start > 3 || 14 * start + 42 < target)
            return g.Fail(kSampleReasonNumberSum);
        for (int number = start - 1; number < start + 6; ++number)
        {
            int suit = -1;
            // A number that the fixed tiles already hold keeps their suit and needs only the
            // missing copy; for the others a usable suit is drawn.
            for (int s = 0; s < 3; ++s)
            {
                if (tally.GetKindCount(KindOf(s, number)) > 0)
                    suit = s;
            }
            const int have = suit >= 0 ? tally.GetKindCount(KindOf(suit, number)) : 0;
            if (suit < 0)
            {
                for (int t = 0; t < kRetries && suit < 0; ++t)
                {
                    const int s = RandomInt(3);
                    if (g.Usable(KindOf(s, number)))
                        suit = s;
                }
                if (suit < 0)
                    return g.Fail(kSampleReasonNoUsable);
            }
            const int kind = KindOf(suit, number);
            if (g.Left(kind) < 2 - have || !g.Room(2 - have))
                return g.Fail(kSampleReasonNoTile);
            for (int i = have; i < 2; ++i)
                g.Place(kind);
        }
        return true;
    }
    // Singles of the fixed tiles become pairs first.
    int pairs = 0;
    for (int k = 0; k < kPaiKinds; ++k)
    {
        const int n = tally.GetKindCount(k);
        if (n == 0)
            continue;
        // The pairs must be of different kinds, so a third copy could not be used.
        if (n > 2)
            return g.Fail(kSampleReasonFixedTiles);
        if (n == 1)
        {
            if (g.Left(k) < 1 || !g.Room(1))
                return g.Fail(kSampleReasonNoTile);
            g.Place(k);
        }
        // Taking the kind out of the mask keeps the draws below from picking it again, which would
        // give four of a kind instead of two different pairs.
        g.usable.SetWord(k / 9, g.usable.GetWord(k / 9) & ~(1u << (k % 9)));
        ++pairs;
    }
    for (; pairs < 7; ++pairs)
    {
        bool done = false;
        for (int t = 0; t < kRetries && !done; ++t)
        {
            const int kind = RandomInt(kPaiKinds);
            if (!g.Usable(kind) || g.Left(kind) < 2 || !g.Room(2))
                continue;
            // The pairs still to come share what is left of the sum: 70 missing with 2 pairs
            // present gives 70 / 5 = 14, so only 7, 8 and 9 are taken. Honours have to wait until
            // the sum is reached.
            if (g.sumLeft > 0 && (kind >= 27 || 2 * (kind % 9 + 1) < g.sumLeft / (7 - pairs)))
                continue;
            g.Place(kind);
            g.Place(kind);
            g.usable.SetWord(kind / 9, g.usable.GetWord(kind / 9) & ~(1u << (kind % 9)));
            done = true;
        }
        if (!done)
            return g.Fail(kSampleReasonNoUsable);
    }
    return true;
}

// With step 0 and one colour, a run is the same sequence over again. Count 3 can give 234 three
// times, the same tiles as 222 333 444, so DressMelds shows the first two sequences as called
// unless they hold the winning tile.
bool IsSameMeldRepeated(const CYakuShuntsuCond& c)
{
    return c.m_bRenzoku && c.m_bStep == 0 && c.m_bCount > 2 && c.m_nColor == 1;
}

// Chooses the winning tile of an accepted pattern sample and moves it to the end; the meld
// list receives the decomposition when the wait count is small.
void ChooseWinningTile(const CYakuN& y, CTehai& hand, CMentsuList& melds)
{
    // The decomposition read the yaku's way: three equal sequences are no three triplets here.
    CScratch<CTehaiEval> box;
    // This reading is still needed when the meld list is filled at the end, which is why the trial
    // hands further down use a box of their own.
    const CTehaiEval& e = Analyse(box, hand, y.m_Koutsu.m_bCount);
    CPaiTally tally;
    tally.AddTehai(hand);
    // Kinds held exactly twice: those with at least two copies less those with at least three.
    const int pairs = tally.CountKindsAtLeast(2) - tally.CountKindsAtLeast(3);
    CPai pairTile;
    for (int k = 0; k < kPaiKinds; ++k)
    {
        if (tally.GetKindCount(k) == 2)
            pairTile = CPai(k, false);
    }
    auto randomTile = [&hand]() { return hand.GetAt(RandomInt(hand.GetCount())); };
    CPai winning;
    const int waitCount = y.m_Wait.m_bWaitCount;
    if (y.m_bAgariForm == kAgariFormSpecial && pairs == 1)
    {
        // In thirteen orphans, taking out one tile of the pair leaves thirteen different tiles,
        // which wait for all thirteen kinds. Taking out another tile leaves the pair in place and
        // a wait for the one missing kind.
        if (waitCount == 13)
        {
            winning = pairTile;
        }
        else
        {
            for (int t = 0; t < 1000; ++t)
            {
                winning = randomTile();
                if (!winning.IsSame(pairTile))
                    break;
            }
        }
    }
    else if (y.m_bAgariForm == kAgariFormSevenPairs || waitCount < 3)
    {
        // With no wait bit set the full mask is used; otherwise the loop below would never draw a
        // permitted kind and would not end.
        const int mask = (y.m_Wait.m_nWaitMask & kWaitMaskAll) != 0 ? y.m_Wait.m_nWaitMask : kWaitMaskAll;
        int kind = RandomInt(5);
        while (((mask >> kind) & 1) == 0)
            kind = RandomInt(5);
        std::vector<CMentsuForm> seqs;
        std::vector<CMentsuForm> trips;
        for (int i = 0; i < e.m_Form.GetCount(); ++i)
        {
            const CMentsuForm& b = e.m_Form.GetAt(i);
            if (b.GetKind() == kFormShuntsu)
                seqs.push_back(b);
            else if (b.GetKind() == kFormKoutsu)
                trips.push_back(b);
        }
        switch (kind)
        {
        case kWaitTanki:
            if (pairs == 1 && y.m_bAgariForm != kAgariFormSevenPairs)
                winning = pairTile;
            else
                winning = randomTile();
            break;
        case kWaitRyanmen:
            if (!seqs.empty())
            {
                const CMentsuForm& s =
                    seqs[static_cast<std::size_t>(RandomInt(static_cast<int>(seqs.size())))];
                // The winning tile must leave a two-sided wait. From 123 only the 1 qualifies,
                // since 23 waits for 1 and 4 while 12 waits for 3 alone; from 789 it is the 9;
                // from the sequences between, either end will do.
                const int n = s.GetNumber();
                const int k0 = s.GetTileKind();
                if (n == 0)
                    winning = CPai(k0, false);
                else if (n == 6)
                    winning = CPai(k0 + 2, false);
                else
                    winning = CPai(RandomInt(2) == 0 ? k0 + 2 : k0, false);
            }
            break;
        case kWaitKanchan:
            if (!seqs.empty())
                winning = CPai(
                    seqs[static_cast<std::size_t>(RandomInt(static_cast<int>(seqs.size())))].GetTileKind() +
                        1,
                    false);
            break;
        case kWaitPenchan:
            if (!seqs.empty())
            {
                // Only 123, won on the 3, and 789, won on the 7, leave an edge wait. The search
                // goes round the list once from a random place, so a fitting sequence is found if
                // there is one and the list's order does not decide which.
                const int from = RandomInt(static_cast<int>(seqs.size()));
                for (std::size_t i = 0; i < seqs.size() && winning.IsNone(); ++i)
                {
                    const CMentsuForm& s = seqs[(static_cast<std::size_t>(from) + i) % seqs.size()];
                    if (s.GetNumber() == 0)
                        winning = CPai(s.GetTileKind() + 2, false);
                    else if (s.GetNumber() == 6)
                        winning = s.GetPai().GetPai();
                }
            }
            break;
        default:
            if (!trips.empty())
                winning = trips[static_cast<std::size_t>(RandomInt(static_cast<int>(trips.size())))]
                              .GetPai()
                              .GetPai();
            break;
        }
        // The drawn wait may have no matching block, such as an edge wait in a hand without 123 or
        // 789; a random tile is then used.
        if (winning.IsNone() || hand.Find(winning) < 0)
            winning = randomTile();
    }
    else
    {
        std::vector<CPai> candidates;
        CScratch<CTehaiEval> trialBox;
        for (int k = 0; k < kPaiKinds; ++k)
        {
            const CPai tile(k, false);
            if (tally.GetKindCount(k) == 0)
                continue;
            // Takes out one copy and counts the tiles that would complete the rest. Kinds whose
            // removal leaves at least waitCount of them become candidates.
            CTehai less = hand;
            less.Remove(tile);
            const CTehaiEval& t = Analyse(trialBox, less);
            if (CountAgariPai(t) >= waitCount)
                candidates.push_back(tile);
        }
        winning = candidates.empty()
                      ? randomTile()
                      : candidates[static_cast<std::size_t>(RandomInt(static_cast<int>(candidates.size())))];
    }
    // One copy of the winning tile goes to the end.
    const int at = hand.Find(winning);
    // DressMelds reads the winning tile from the last place. The tile is taken from the hand
    // itself rather than rebuilt from its kind, and the others keep their order.
    if (at >= 0)
    {
        const CPai exact = hand.GetAt(at);
        CTehai moved;
        for (int i = 0; i < hand.GetCount(); ++i)
        {
            if (i != at)
                moved.Append(hand.GetAt(i));
        }
        moved.Append(exact);
        hand = moved;
    }
    // Reset even when nothing is added below; an empty list makes DressMelds return at once.
    melds.Reset(4);
    if (waitCount < 3 && e.GetShanten() == kShantenComplete)
    {
        for (int i = 0; i < e.m_Form.GetCount(); ++i)
            melds.AddFromForm(e.m_Form.GetAt(i));
    }
}

// Shows some melds of the sample as called and some triplets as quads, for display.
void DressMelds(const CYakuN& y, const CTehai& hand, CMentsuList& melds, const CPaiPool& pool,
                const CTehai& aside)
{
    if (melds.GetCount() == 0)
        return;
    // The fourth copies of the triplets meant as quads wait in the set-aside list.
    CPaiPool left = pool;
    // PlaceTriplets took these tiles out of the pool, so they are added back to a local copy. A
    // fourth copy then counts the same whether it was set aside or not drawn at all, and the
    // caller's pool stays unchanged.
    for (const CPai& tile : aside.Tiles())
        left.SetKindCount(tile.GetKind(), left.GetKindCount(tile.GetKind()) + 1);
    const CPai winning = hand.GetAt(hand.GetCount() - 1);
    int quads = 0;
    for (int i = 0; i < melds.GetCount(); ++i)
        quads += melds.GetAt(i).GetKind() == kFormKantsu ? 1 : 0;
    for (int i = 0; i < melds.GetCount() && quads < y.m_Koutsu.m_bKantsu; ++i)
    {
        CMentsu m = melds.GetAt(i);
        const int k = m.GetTileKind();
        if (m.GetKind() == kFormKoutsu && y.m_Koutsu.AcceptsPai(m.GetPai()) && left.GetKindCount(k) > 0)
        {
            left.SetKindCount(k, left.GetKindCount(k) - 1);
            m.Set(m.GetPai(), kFormKantsu, 0, 0, 0);
            melds.SetAt(i, m);
            ++quads;
        }
    }
    if (!y.IsAllowedOpen())
        return;
    int concealed = 0;
    int repeated = IsSameMeldRepeated(y.m_Shuntsu) ? 2 : 0;
    for (int i = 0; i < melds.GetCount(); ++i)
    {
        CMentsu m = melds.GetAt(i);
        // The block the winning tile completes is never shown as called before the win.
        const bool holdsWinning = m.GetKind() == kFormShuntsu
                                      ? winning.GetKind() >= m.GetTileKind() &&
                                            winning.GetKind() <= m.GetTileKind() + 2 &&
                                            winning.GetSuit() == m.GetSuit()
                                      : winning.IsSame(m.GetPai());
        bool open = false;
        if (m.GetKind() == kFormKoutsu || m.GetKind() == kFormKantsu)
        {
            // The first m_bAnmentsu triplets or quads stay concealed to meet the yaku's condition,
            // and further ones are opened unless they hold the winning tile. With 0 asked, about
            // three in four are opened at random.
            if (concealed < y.m_Koutsu.m_bAnmentsu)
                ++concealed;
            else
                open = y.m_Koutsu.m_bAnmentsu != 0 || RandomInt(4) != 0;
        }
        else if (m.GetKind() == kFormShuntsu)
        {
            if (repeated > 0)
            {
                --repeated;
                open = true;
            }
            else
            {
                open = RandomInt(3) == 0;
            }
        }
        if (open && !holdsWinning)
        {
            m.Set(m.GetPai(), m.GetKind(), m.GetKind() == kFormShuntsu ? 3 : 1, 1, 0);
            melds.SetAt(i, m);
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------

bool CYaku::MakeSampleHand(CTehai&, CTehai&, CMentsuList&, const CYakuTable&, CPaiPool&, int& reason, int,
                           int, bool, bool) const
{
    // Default for yaku kinds without a generator of their own: it fails and leaves hand, pool and
    // melds alone.
    reason = kSampleReasonUnexpected;
    return false;
}

bool CYaku::CompleteSampleHand(int target, CTehai& hand, CTehai& setAside, CMentsuList& melds,
                               const CYakuTable& table, CPaiPool& pool, int& reason, int roundWind,
                               int seatWind, bool fill, bool quick) const
{
    // A normal sample comes first; then single tiles are swapped at random until the shanten value
    // t reaches target. A swap is kept only if it raises t, so the hand moves away from winning
    // and not back.
    const bool made =
        MakeSampleHand(hand, setAside, melds, table, pool, reason, roundWind, seatWind, fill, quick);
    if (!made)
        return false;
    // From here on the list collects the tiles swapped out, so what the generator put there is
    // dropped.
    setAside.Clear();
    CScratch<CTehaiEval> box;
    auto shantenOf = [&box](const CTehai& tiles) { return Analyse(box, tiles).GetShantenLarge(); };
    int t = shantenOf(hand);
    for (int round = 0; round < 1000 && t < target && hand.GetCount() > 0; ++round)
    {
        const int at = RandomInt(hand.GetCount());
        const CPai out = hand.GetAt(at);
        CTehai less;
        for (int i = 0; i < hand.GetCount(); ++i)
        {
            if (i != at)
                less.Append(hand.GetAt(i));
        }
        // If the value is the same without the tile, the hand did not depend on it, and another
        // tile is tried.
        if (shantenOf(less) == t)
            continue;
        for (int tries = 0; tries < 1000; ++tries)
        {
            const int kind = RandomInt(kPaiKinds);
            if (pool.GetKindCount(kind) <= 0 || kind == out.GetKind())
                continue;
            CTehai trial = less;
            trial.Append(CPai(kind, false));
            const int s = shantenOf(trial);
            if (s > t)
            {
                // The new tile leaves the pool, while the old one goes to setAside and not back to
                // the pool, so that copy cannot return in a later swap.
                pool.SetKindCount(kind, pool.GetKindCount(kind) - 1);
                setAside.Append(out);
                hand = trial;
                t = s;
                break;
            }
        }
    }
    return made;
}

bool CYakuK::MakeSampleHand(CTehai&, CTehai&, CMentsuList&, const CYakuTable&, CPaiPool&, int& reason, int,
                            int, bool, bool quick) const
{
    // A quick call succeeds with the tiles untouched, so as the base of a pattern yaku this kind
    // does not veto a sample; a full call yields none.
    reason = kSampleReasonOk;
    return quick;
}

bool CYakuD::MakeSampleHand(CTehai& hand, CTehai& setAside, CMentsuList&, const CYakuTable&, CPaiPool& pool,
                            int& reason, int, int, bool, bool) const
{
    for (int t = 0; t < 1000; ++t)
    {
        // SetNextDora turns a copy of the indicator into the tile it points to. Copies of that
        // dora go into the hand, while the indicator itself goes to setAside.
        CPai indicator(RandomInt(kPaiKinds), false);
        CPai dora = indicator;
        dora.SetNextDora();
        const int second = RandomInt(kPaiKinds);
        const int room = kMaxHand - hand.GetCount();
        const int copies = 2 + RandomInt(3) < room ? 2 + RandomInt(3) : room;
        // The limits are tested before anything is changed, so a rejected draw leaves hand, list
        // and pool as they were. With a full hand room and copies are 0, and no draw can pass.
        if (second == indicator.GetKind() || pool.GetKindCount(indicator.GetKind()) < 1 ||
            pool.GetKindCount(second) < 1 || pool.GetKindCount(dora.GetKind()) < copies || copies <= 0)
            continue;
        // About one sample in three gets a second tile, put in first, so the indicator that
        // belongs to the dora is the last one added either way.
        if (RandomInt(3) == 0)
        {
            setAside.Append(CPai(second, false));
            pool.SetKindCount(second, pool.GetKindCount(second) - 1);
        }
        setAside.Append(indicator);
        pool.SetKindCount(indicator.GetKind(), pool.GetKindCount(indicator.GetKind()) - 1);
        for (int i = 0; i < copies; ++i)
            hand.Append(dora);
        pool.SetKindCount(dora.GetKind(), pool.GetKindCount(dora.GetKind()) - copies);
        reason = kSampleReasonOk;
        return true;
    }
    reason = kSampleReasonNoTile;
    return false;
}

bool CYakuL::MakeSampleHand(CTehai& hand, CTehai& setAside, CMentsuList& melds, const CYakuTable& table,
                            CPaiPool& pool, int& reason, int roundWind, int seatWind, bool fill,
                            bool quick) const
{
    reason = kSampleReasonOk;
    // As with CYakuK, a quick call accepts the hand without touching it.
    if (quick)
        return true;
    if (m_bSituation == kSituationChankan || m_bSituation == kSituationRenchan || m_bRonOnly || m_bDouble)
        return false;
    if (m_bSituation != kSituationShiisan)
    {
        // Other situations borrow a full sample from the yaku in slot 0. The comparison with this
        // keeps the call from recursing into itself.
        const CYaku* closed = table.GetYaku(0);
        if (!closed || closed == this)
            return false;
        return closed->MakeSampleHand(hand, setAside, melds, table, pool, reason, roundWind, seatWind, fill,
                                      false);
    }
    // Thirteen unconnected tiles: no two tiles within two ranks of each other in a suit, and
    // no kind twice but the one pair.
    CPaiPool left = pool;
    CTehai kept;
    CPaiMask forbidden;
    // Blocks the tile and its neighbours up to two ranks away, clipped to the suit: a 5 blocks 3
    // to 7, a 1 blocks 1 to 3. Honours block only themselves.
    auto forbid = [&forbidden](const CPai& tile)
    {
        forbidden.SetPai(tile);
        if (tile.IsNumberTile())
        {
            for (int d = -2; d <= 2; ++d)
            {
                const int n = tile.GetNumber() + d;
                if (n >= 0 && n < 9)
                    forbidden.SetPai(CPai(tile.GetSuit(), n, false));
            }
        }
    };
    bool pairUsed = false;
    for (const CPai& tile : hand.Tiles())
    {
        // The repeat test comes first, because a tile already kept is in the forbidden mask too
        // and the permitted pair would otherwise be taken for a clash.
        if (kept.Find(tile) >= 0)
        {
            if (pairUsed)
            {
                reason = kSampleReasonRequired;
                return false;
            }
            pairUsed = true;
        }
        else if (forbidden.HasPai(tile))
        {
            reason = kSampleReasonRequired;
            return false;
        }
        if (left.GetCount(tile) < 1)
        {
            reason = kSampleReasonNoTile;
            return false;
        }
        left.SetKindCount(tile.GetKind(), left.GetCount(tile) - 1);
        kept.Append(tile);
        forbid(tile);
    }
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        // Works on copies, so that an attempt that gets stuck is simply dropped; hand and pool are
        // replaced only on success.
        CTehai tiles = kept;
        CPaiPool p = left;
        CPaiMask f = forbidden;
        CPaiTally distinct;
        distinct.AddTehai(tiles);
        bool stuck = false;
        // A suit takes two or three tiles this far apart: 3 and 7 already block it, while 1, 4 and
        // 7 fit together. With the seven honours that makes 13 to 16 kinds, so even an unlucky
        // choice can reach 13 if the pool has the tiles.
        while (distinct.CountKindsAtLeast(1) < 13 && !stuck)
        {
            // Assumed stuck until a draw succeeds; 1000 misses leave the flag set and end the
            // attempt.
            stuck = true;
            for (int draw = 0; draw < 1000; ++draw)
            {
                const CPai tile(RandomInt(kPaiKinds), false);
                if (f.HasPai(tile) || p.GetCount(tile) < 1)
                    continue;
                tiles.Append(tile);
                p.SetKindCount(tile.GetKind(), p.GetCount(tile) - 1);
                distinct.AddPai(tile);
                f.SetPai(tile);
                if (tile.IsNumberTile())
                {
                    for (int d = -2; d <= 2; ++d)
                    {
                        const int n = tile.GetNumber() + d;
                        if (n >= 0 && n < 9)
                            f.SetPai(CPai(tile.GetSuit(), n, false));
                    }
                }
                stuck = false;
                break;
            }
        }
        if (stuck)
            continue;
        // If the fixed tiles held the pair, thirteen kinds already make 14 tiles. Otherwise a
        // second copy of one of the hand's tiles is added here.
        if (tiles.GetCount() < kMaxHand)
        {
            for (int draw = 0; draw < 1000; ++draw)
            {
                const CPai tile = tiles.GetAt(RandomInt(tiles.GetCount()));
                if (p.GetCount(tile) >= 1)
                {
                    tiles.Append(tile.GetPai());
                    p.SetKindCount(tile.GetKind(), p.GetCount(tile) - 1);
                    break;
                }
            }
        }
        // Still 13 tiles means that no second copy was found, and the next attempt starts over.
        if (tiles.GetCount() > 13)
        {
            hand = tiles;
            pool = p;
            return true;
        }
    }
    reason = kSampleReasonNoTile;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Pattern yaku

namespace
{
// The reasons listed here end MakeSampleHand at once. Others, such as kSampleReasonNoTile, can
// come from an unlucky draw and are tried again up to kAttempts times.
bool IsDefinitionFault(int reason)
{
    switch (reason)
    {
    case kSampleReasonUnusableRequired:
    case kSampleReasonPairLimit:
    case kSampleReasonPairsNotSevenPairs:
    case kSampleReasonOneSuitRequired:
    case kSampleReasonHonourRequired:
    case kSampleReasonIgnoreColor:
    case kSampleReasonFixedTiles:
        return true;
    default:
        return false;
    }
}

// Runs the numbered steps in order and stops at the first failure. The mask has to be settled
// before required tiles are placed, and those before the winning form is built, since the form
// generators treat the hand so far as fixed. It serves as a test too: a hand that is already full
// is checked rather than extended.
bool GeneratePattern(const CYakuN& y, Gen& g, int roundWind, int seatWind, bool fill)
{
    // 1. Conditions that contradict each other.
    if (y.m_Toitsu.m_bRenzoku && y.m_bAgariForm != kAgariFormSevenPairs)
        return g.Fail(kSampleReasonPairsNotSevenPairs);
    // Seven consecutive numbers cannot consist of honours alone, nor of ones, nines and honours.
    if (y.m_Toitsu.m_bRenzoku &&
        (y.m_Toitsu.m_bLimit == kPairLimitHonours || y.m_Toitsu.m_bLimit == kPairLimitYaochu))
        return g.Fail(kSampleReasonPairLimit);
    const CYakuPaiCond& pc = y.m_PaiCond;
    if (pc.m_bIgnoreColor && !pc.m_bOneSuit)
        return g.Fail(kSampleReasonIgnoreColor);
    for (const CPai& tile : g.hand.Tiles())
    {
        if (!pc.IsUsable(tile.GetKind()))
            return g.Fail(kSampleReasonFixedTiles);
    }
    // The target counts the numbers of every tile of the hand, the caller's fixed ones too.
    for (const CPai& tile : g.hand.Tiles())
        g.sumLeft -= tile.IsNumberTile() ? tile.GetNumber() + 1 : 0;
    // 2. The usable tiles.
    g.usable.SetAll();
    g.usable.And(pc.m_Usable);
    // Keeps the seven low bits, one for each honour kind.
    g.usable.SetWord(kSuitJihai, g.usable.GetWord(kSuitJihai) & 127);
    if (pc.m_bOneSuit && !pc.m_bJihaiOK)
        g.usable.SetWord(kSuitJihai, 0);
    bool suitChosen = false;
    int suit = -1;
    // Where the colour of the required tiles does not matter, the suit is drawn now and the
    // required number tiles are moved into it. Otherwise a one-suit yaku takes the suit of its
    // first required number tile; if it has none, the form generators draw the suit.
    if (pc.m_bIgnoreColor && pc.m_bOneSuit)
    {
        suit = RandomInt(3);
        suitChosen = true;
    }
    // 3. Required tiles.
    CTehai18 required;
    pc.MakeRequiredList(required, roundWind, seatWind);
    if (suitChosen)
    {
        for (int i = 0; i < required.GetCount(); ++i)
        {
            const CPai t = required.GetAt(i);
            if (t.IsNumberTile())
                required.SetAt(i, CPai(suit, t.GetNumber(), false));
        }
    }
    else if (pc.m_bOneSuit)
    {
        for (const CPai& t : required.Tiles())
        {
            if (t.IsNumberTile())
            {
                suit = t.GetSuit();
                suitChosen = true;
                break;
            }
        }
    }
    if (suitChosen)
    {
        for (int s = 0; s < 3; ++s)
        {
            if (s != suit)
                g.usable.SetWord(s, 0);
        }
    }
    uint32_t requiredSuits = 0;
    bool requiredHonour = false;
    for (const CPai& t : required.Tiles())
    {
        if (!g.Usable(t.GetKind()))
            return g.Fail(kSampleReasonUnusableRequired);
        if (t.IsNumberTile())
            requiredSuits |= 1u << t.GetSuit();
        else
            requiredHonour = true;
    }
    if (pc.m_bOneSuit && (requiredSuits & (requiredSuits - 1)) != 0)
        return g.Fail(kSampleReasonOneSuitRequired);
    if (pc.m_bOneSuit && requiredHonour && !pc.m_bJihaiOK)
        return g.Fail(kSampleReasonHonourRequired);
    if (required.GetCount() > kMaxHand)
        return g.Fail(kSampleReasonTooManyRequired);
    {
        CPaiTally have;
        have.AddTehai(g.hand);
        CPaiTally want;
        want.AddPaiList(required);
        for (int k = 0; k < kPaiKinds; ++k)
        {
            // Only what the hand lacks is added: three wanted and one held gives two, and a
            // negative difference adds none.
            const int missing = want.GetKindCount(k) - have.GetKindCount(k);
            for (int i = 0; i < missing; ++i)
            {
                if (g.Left(k) < 1)
                    return g.Fail(kSampleReasonNoTile);
                if (!g.Room(1))
                    return g.Fail(kSampleReasonTooManyRequired);
                g.Place(k);
            }
        }
    }
    // 4. The winning form.
    int form = y.m_bAgariForm;
    // A yaku open to several forms is built as four melds nine times out of ten, else as seven
    // pairs.
    if (form == kAgariFormAny)
        form = RandomInt(10) > 0 ? kAgariFormFourMelds : kAgariFormSevenPairs;
    bool ok = true;
    if (form == kAgariFormSpecial)
    {
        // No shape is built here: the required tiles and the usable mask alone determine the hand,
        // and random usable tiles fill it up to 14.
        while (ok && g.hand.GetCount() < kMaxHand)
        {
            bool placed = false;
            for (int t = 0; t < kRetries && !placed; ++t)
            {
                const int kind = RandomInt(kPaiKinds);
                if (g.Usable(kind) && g.Left(kind) >= 1)
                {
                    g.Place(kind);
                    placed = true;
                }
            }
            ok = placed || g.Fail(kSampleReasonNoTile);
        }
    }
    else if (form == kAgariFormSevenPairs)
    {
        ok = GenerateSevenPairs(g, suitChosen);
    }
    else
    {
        ok = GenerateFourMelds(g, roundWind, seatWind, fill, suitChosen);
    }
    if (!ok)
        return false;
    // 8. The number sum must be reached.
    if (g.sumLeft > 0)
        return g.Fail(kSampleReasonNumberSum);
    return true;
}
} // namespace

bool CYakuN::MakeSampleHand(CTehai& hand, CTehai& setAside, CMentsuList& melds, const CYakuTable& table,
                            CPaiPool& pool, int& reason, int roundWind, int seatWind, bool fill,
                            bool quick) const
{
    int attempts = 0;
    while (attempts < kAttempts)
    {
        Gen g{*this, hand, setAside, pool, {}, m_bNumberSum};
        if (!GeneratePattern(*this, g, roundWind, seatWind, fill))
        {
            reason = g.reason;
            // A definition that contradicts itself fails the same way every time.
            if (IsDefinitionFault(reason))
                return false;
            ++attempts;
            continue;
        }
        if (!quick)
        {
            // A sample that also shows a yaku built on this one is tried again, a few times.
            bool derived = false;
            // The check is dropped once five attempts are used up, so a yaku whose samples keep
            // showing a derived one can still get a result. Failed generations count towards the
            // five too.
            for (int id = 0; id < kYakuSlots && !derived && attempts < 5; ++id)
            {
                const CYaku* other = table.GetYaku(static_cast<uint8_t>(id));
                if (!other || other == this || other->GetKind() != kYakuKindPattern ||
                    other->m_bKihonYaku != m_bID)
                    continue;
                const CYakuN& derivedYaku = static_cast<const CYakuN&>(*other);
                // The sample goes in as the derived yaku's fixed tiles. With 14 tiles there is no
                // room to add one, so the generator can only accept or refuse the hand; d itself
                // is thrown away.
                Gen d{derivedYaku, g.hand, CTehai(), CPaiPool(), {}, derivedYaku.m_bNumberSum};
                for (const CPai& tile : g.hand.Tiles())
                    d.sumLeft -= tile.IsNumberTile() ? tile.GetNumber() + 1 : 0;
                derived = GeneratePattern(static_cast<const CYakuN&>(*other), d, roundWind, seatWind, fill);
            }
            if (derived)
            {
                ++attempts;
                continue;
            }
            // The base yaku has to accept the hand as well. It works on copies, so nothing it does
            // reaches this sample, and on a quick call, which skips its own search for derived
            // yaku; a full call could find this very yaku there and refuse the hand.
            if (m_bKihonCond && m_bKihonYaku != kNoYaku)
            {
                const CYaku* base = table.GetYaku(m_bKihonYaku);
                CTehai check = g.hand;
                CTehai aside;
                CMentsuList baseMelds(4);
                CPaiPool basePool;
                int baseReason = 0;
                if (base && base != this &&
                    !base->MakeSampleHand(check, aside, baseMelds, table, basePool, baseReason, roundWind,
                                          seatWind, fill, true))
                {
                    ++attempts;
                    continue;
                }
            }
        }
        // The caller's hand, list and pool change only here, after the checks have passed.
        hand = g.hand;
        setAside = g.setAside;
        pool = g.pool;
        reason = kSampleReasonOk;
        if (!quick)
        {
            // This order is needed: ChooseWinningTile moves the winning tile to the end and fills
            // the melds, and DressMelds reads both.
            ChooseWinningTile(*this, hand, melds);
            DressMelds(*this, hand, melds, pool, setAside);
        }
        return true;
    }
    // After kAttempts failures a full call reports the settings as too complex, while a quick call
    // keeps the reason of the last failure.
    if (!quick)
        reason = kSampleReasonTooComplex;
    return false;
}
