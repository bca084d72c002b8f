/*
 * Scores a finished hand and walks through the ways it can be read. ForEachWinReading puts each
 * combination of suit and honour splits into the model and hands complete ones to a visitor,
 * together with the wait and form. ScoreWinReading takes such a reading with its yaku ids, sums
 * han and limit, derives fu and turns them into points. IsBetterWin orders two scores, so that a
 * caller can keep the best reading. The model is a working area during the walk: its parts are
 * overwritten from one combination to the next.
 */
#include "rules/WinScore.h"

#include "rules/AgariAnalysis.h"
#include "rules/HandPoints.h"
#include "rules/PartScratch.h"
#include "rules/ShupaiPart.h"
#include "rules/TehaiEval.h"
#include "rules/TehaiPart.h"
#include "rules/Yaku.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>

// Limits below 4 never add up; the highest counts. Limits of 4 and above add only when
// doubleYakuman is set: 4 and 4 give 8, otherwise 4. A lower current limit is replaced, not added,
// so 3 and 4 give 4.
int AccumulateLimit(int current, int value, bool doubleYakuman)
{
    if (value >= 4)
    {
        if (current <= 3)
            return value;
        return doubleYakuman ? current + value : std::max(current, value);
    }
    return std::max(current, value);
}

// The three output pointers are optional, and those given are reset first, so nothing remains from
// an earlier reading. Ids that the table does not know are skipped.
int SumYakuHanOf(const CTehaiEval& model, std::span<const uint8_t> ids, const CYakuTable& table, bool open,
                 int* limit, CYakuSet* yakuSet, bool skipDoraKind, bool* thirteenOrphans, bool alternative)
{
    const CYakuHand hand{model.m_Tehai, model.m_Naki};
    const bool doubleYakuman = table.GetDoubleYakuman() != 0;
    if (yakuSet)
        yakuSet->ClearAll();
    if (thirteenOrphans)
        *thirteenOrphans = false;
    int han = 0;
    int lim = 0;
    for (const uint8_t id : ids)
    {
        const CYaku* yaku = table.GetYaku(id);
        if (!yaku)
            continue;
        const bool dora = yaku->GetKind() == kYakuKindDora;
        // This comes before the yaku set is filled, so skipped dora do not appear there either.
        if (dora && skipDoraKind)
            continue;
        if (yakuSet)
            yakuSet->Set(id, true);
        if (yaku->m_bAnkanChankan && thirteenOrphans)
            *thirteenOrphans = true;
        if (dora)
        {
            // Dora add han alone; they bypass the limit and the open-hand test.
            han += yaku->GetHanFor(&hand);
            continue;
        }
        int value = 0;
        if (open)
        {
            // A yaku valid only with a concealed hand is worth nothing in an open one.
            if (yaku->IsAllowedOpen())
            {
                han += yaku->GetOpenHan(&hand);
                value = yaku->m_bMangan;
            }
        }
        else
        {
            han += alternative ? yaku->GetRonHan(&hand) : yaku->GetHan();
            value = yaku->m_bMangan;
        }
        lim = AccumulateLimit(lim, value, doubleYakuman);
    }
    if (limit)
        *limit = lim;
    return han;
}

// Several fixed values do not add up; the largest wins, and 0 means that fu must be counted.
int GetFixedFuOf(std::span<const uint8_t> ids, const CYakuTable& table)
{
    int fu = 0;
    for (const uint8_t id : ids)
        if (const CYaku* yaku = table.GetYaku(id))
            fu = std::max<int>(fu, yaku->m_bFu);
    return fu;
}

// Each part is stored separately in the result and the sum is rounded up to tens. A fixed value
// returns early and leaves the separate parts at their defaults.
WinFu CalcWinFu(const CTehaiEval& reading, std::span<const uint8_t> ids, const CYakuTable& table, int roundWind,
                int seatWind, bool selfDrawn, int waitKind)
{
    WinFu out;
    out.fixed = GetFixedFuOf(ids, table);
    if (out.fixed > 0)
    {
        out.fu = out.fixed;
        return out;
    }

    bool pinfu = false;
    bool tsumoFu = true;
    for (const uint8_t id : ids)
    {
        const CYaku* yaku = table.GetYaku(id);
        if (!yaku)
            continue;
        if (id == kYakuPinfu)
            pinfu = true;
        // The kind is tested first because the cast to CYakuN is unchecked.
        if (yaku->GetKind() == kYakuKindPattern && static_cast<const CYakuN*>(yaku)->m_bNoTsumoFu)
            tsumoFu = false;
    }

    const bool open = reading.m_Naki.HasOpenMeld();
    out.base = 20;
    out.melds = reading.m_Naki.SumFu();
    out.blocks = reading.m_Form.SumFu(roundWind, seatWind, !selfDrawn);
    const CPai head = reading.ChooseHeadPai();
    if (!head.IsNone())
    {
        // The tests are independent, so a pair of a wind that is both round and seat wind earns 4.
        if (head.IsWind(roundWind))
            out.pair += 2;
        if (head.IsWind(seatWind))
            out.pair += 2;
        if (head.IsDragon())
            out.pair += 2;
    }
    if (!open && !selfDrawn)
        out.closedRon = 10;
    bool hardWait = waitKind == kWaitTanki || waitKind == kWaitKanchan || waitKind == kWaitPenchan;
    if (waitKind == kWaitNone)
    {
        // Without a given wait, the last concealed tile is taken as the winning tile, so the
        // caller must keep it in that position. One hard wait among the possible ones is enough.
        const int count = reading.m_Tehai.GetCount();
        const CPai last = count > 0 ? reading.m_Tehai.GetAt(count - 1) : CPai();
        constexpr int kHardWaits = (1 << kWaitTanki) | (1 << kWaitKanchan) | (1 << kWaitPenchan);
        hardWait = (GetAgariWaitKinds(reading, last) & kHardWaits) != 0;
    }
    // Pinfu rules out wait fu even if the tile could also be read as a hard wait.
    if (!pinfu && hardWait)
        out.wait = 2;
    if (selfDrawn && tsumoFu)
        out.tsumo = 2;
    // A concealed ron on a kanchan with no other fu has 20 + 10 + 2 = 32, which becomes 41 / 10 *
    // 10 = 40; an exact 30 stays 30.
    out.fu = (out.Sum() + 9) / 10 * 10;
    // Only an open ron with no fu beyond the base 20 is raised here, since 22 already rounds to
    // 30. The flag records that the sum does not explain the 30.
    if (open && !selfDrawn && out.fu < 30)
    {
        out.fu = 30;
        out.openRonFloor = true;
    }
    return out;
}

WinScore ScoreWinReading(const CTehaiEval& reading, std::span<const uint8_t> ids, const WinContext& context,
                         int waitKind, int form)
{
    WinScore out;
    out.finished = true;
    out.form = form;
    out.waitKind = waitKind;
    const CYakuTable& table = context.table;
    out.han = SumYakuHanOf(reading, ids, table, reading.m_Naki.HasOpenMeld(), &out.limit, &out.yaku, false,
                           &out.ankanChankan, false);
    for (const uint8_t id : ids)
    {
        // Dora give han but do not count as a yaku, so a hand with dora alone keeps hasYaku false.
        const CYaku* yaku = table.GetYaku(id);
        if (yaku && yaku->GetKind() != kYakuKindDora)
            out.hasYaku = true;
    }
    out.fu = CalcWinFu(reading, ids, table, context.roundWind, context.seatWind, context.selfDrawn, waitKind);
    // Needs the han, limit and fu from the steps above, so it comes last.
    out.points = CalcHandPoints(out.han, out.fu.fu, out.limit, false, table.GetKazoeYakuman() != 0,
                                table.GetDoubleYakuman() != 0, false, false, nullptr, nullptr, nullptr, true);
    return out;
}

// Compares one criterion at a time, and a later one matters only on a tie. A reading with a yaku
// beats one without, whatever their points. Full ties answer false both ways, so replacing the
// held score only when this is true keeps the first one found.
bool IsBetterWin(const WinScore& a, const WinScore& b)
{
    if (a.finished != b.finished)
        return a.finished;
    if (a.hasYaku != b.hasYaku)
        return a.hasYaku;
    if (a.points != b.points)
        return a.points > b.points;
    if (a.han != b.han)
        return a.han > b.han;
    return a.fu.fu > b.fu.fu;
}

int ForEachWinReading(CTehaiEval& model, const CPai& winning, IWinReadingVisitor& visitor)
{
    // Each called meld stands for three tiles, a kan included: eight concealed tiles and two melds
    // make 8 + 6 = 14. Any other count has no reading.
    if (model.m_Tehai.GetCount() + 3 * model.m_Naki.GetCount() != 14)
        return 0;
    // All candidate lists are built before the loops, because the loops overwrite the parts they
    // are built from.
    CScratch<CShupaiPartCandList> suitCands[3];
    for (int s = 0; s < 3; ++s)
        model.m_Shupai[s].ExpandPartCandidates(*suitCands[s]);
    CScratch<CTehaiPartCandList> honours;
    model.m_Jihai.MakePartCandidates(*honours);

    int visited = 0;
    bool sevenPairs = false;
    const int n0 = suitCands[0]->GetCount();
    const int n1 = suitCands[1]->GetCount();
    const int n2 = suitCands[2]->GetCount();
    const int nh = honours->GetCount();
    for (int i = 0; i < n0; ++i)
    {
        for (int j = 0; j < n1; ++j)
        {
            for (int k = 0; k < n2; ++k)
            {
                for (int h = 0; h < nh; ++h)
                {
                    // All four parts are set again for each combination, because SetAgariWaitKind
                    // and the visitor are handed this same model.
                    model.m_Shupai[0] = suitCands[0]->GetAt(i);
                    model.m_Shupai[1] = suitCands[1]->GetAt(j);
                    model.m_Shupai[2] = suitCands[2]->GetAt(k);
                    model.m_Jihai = honours->GetAt(h);
                    const bool pairReading = model.m_Shupai[0].m_bChiitoi != 0 ||
                                             model.m_Shupai[1].m_bChiitoi != 0 ||
                                             model.m_Shupai[2].m_bChiitoi != 0;
                    // The shanten tests below need counts that match the parts just placed.
                    model.Recount();
                    if (pairReading)
                    {
                        // Seven pairs is one reading however the suits were split.
                        if (sevenPairs || model.GetChiitoiShanten() != kShantenComplete)
                            continue;
                        sevenPairs = true;
                        model.BuildForm();
                        visitor.Visit(model, kWaitTanki, kWinFormSevenPairs);
                        ++visited;
                        continue;
                    }
                    if (model.GetShanten() != kShantenComplete)
                        continue;
                    model.BuildForm();
                    const int kinds = GetAgariWaitKinds(model, winning);
                    // One split may be visited several times, once per wait. In 234 + 44 a winning
                    // 4 completes either the run or the pair, and the two can differ in fu and
                    // yaku.
                    for (int kind = kWaitTanki; kind <= kWaitShanpon; ++kind)
                    {
                        if (((kinds >> kind) & 1) == 0)
                            continue;
                        // The mark must be set before the visit so that the visitor sees the
                        // reading with this wait.
                        SetAgariWaitKind(model, winning, kind);
                        visitor.Visit(model, kind, kWinFormNormal);
                        ++visited;
                    }
                }
            }
        }
    }
    if (!sevenPairs && model.GetChiitoiShanten() == kShantenComplete)
    {
        // Seven pairs held without a pair reading of the suits (pairs of honours only).
        visitor.Visit(model, kWaitTanki, kWinFormSevenPairs);
        ++visited;
    }
    // Tested apart from the splits, since thirteen orphans has no sets to arrange; it is reported
    // at most once.
    if (model.GetKokushiShanten() == kShantenComplete)
    {
        visitor.Visit(model, kWaitTanki, kWinFormThirteenOrphans);
        ++visited;
    }
    // Counts visits, not splits; 0 means that the hand is not complete in any of the three forms.
    return visited;
}
