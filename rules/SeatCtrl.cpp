/*
 * Works out the best reading of a seat's hand: how its tiles split into sets, how far it is from a
 * win, which yaku are likely and what it is worth. Analyze collects candidate readings for each
 * suit, tries their combinations in a cloned controller and copies a reading back whenever it
 * beats the best so far. The later questions about waits, furiten, han and permission to win read
 * the shanten, levels and wait list kept by that step, so they need an analysed or loaded
 * controller. The yaku estimators see the same state through a small view object, and SaveBase and
 * LoadBase carry it in a flat record.
 */
#include "rules/SeatCtrl.h"

#include "rules/PaiPool.h"
#include "rules/PartScratch.h"
#include "rules/RipaiOrder.h"
#include "rules/SeatCtrlWait.h"
#include "rules/TehaiWaits.h"
#include "rules/WinScore.h"
#include "rules/Yaku.h"
#include "rules/YakuContext.h"
#include "rules/YakuIds.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <algorithm>

namespace
{
// The candidate readings of the four parts, borrowed for one analysis (far too large for the
// stack, and analysed far too often to allocate each time).
struct CPartCandidates
{
    CShupaiPartCandList shupai[3];
    CTehaiPartCandList jihai;
};

// Whether the seat's favoured style names the yaku.
int StyleMatch(int style, uint8_t id, const CYaku& yaku)
{
    // EstimateValue adds this 0 or 1 to the yaku's value before weighting, so a favoured yaku
    // counts for more the nearer it is to certain. The yakuman style goes by m_bMangan and so
    // favours a whole group of yaku, while the others go by id.
    switch (style)
    {
    case kFavouriteYakuman:
        return yaku.m_bMangan >= 4 ? 1 : 0;
    case kFavouriteTanyao:
        return id == kYakuTanyao ? 1 : 0;
    case kFavouritePinfu:
        return id == kYakuPinfu ? 1 : 0;
    case kFavouriteAllTriplets:
        return id == kYakuAllTriplets ? 1 : 0;
    case kFavouriteSevenPairs:
        return id == kYakuSevenPairs ? 1 : 0;
    case kFavouritePureDoubleSequence:
        return id == kYakuPureDoubleSequence ? 1 : 0;
    case kFavouritePureStraight:
        return id == kYakuPureStraight ? 1 : 0;
    case kFavouriteThreeColour:
        return id == kYakuMixedTripleSequence || id == kYakuTripleTriplets ? 1 : 0;
    default:
        return 0;
    }
}

// Large sums stop at the limits instead of wrapping: 40000 becomes 32767, so a very rich reading
// still compares as higher than a poor one.
int16_t ClampToInt16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

bool IsShantenByte(int v) { return v >= -1 && v <= CSeatCtrl::kShantenOutOfReach; }
} // namespace

const CTehaiEval& CSeatCtrlYakuView::GetEval() const { return *m_pOwner; }
// The shanten answers come from the stored fields, so an estimator sees what the last
// ComputeShanten left. The controller's own GetFormShanten and GetSpecialShanten work the figure
// out again instead.
int CSeatCtrlYakuView::GetShanten() const { return m_pOwner->m_nShanten; }
int CSeatCtrlYakuView::GetFormShanten() const { return m_pOwner->m_nFormShanten; }
int CSeatCtrlYakuView::GetChiitoiShanten() const { return m_pOwner->m_nChiitoiShanten; }
int CSeatCtrlYakuView::GetKokushiShanten() const { return m_pOwner->m_nKokushiShanten; }
int CSeatCtrlYakuView::GetSpecialShanten() const { return m_pOwner->m_nSpecialShanten; }
int CSeatCtrlYakuView::GetWaitCount() const { return m_pOwner->m_nWaitCount; }
bool CSeatCtrlYakuView::IsOpen() const { return m_pOwner->m_bOpen != 0; }
// The kind reported here is the wait shape, m_nWaitShape; the controller's separate m_nWaitKind is
// not what the estimators see.
int CSeatCtrlYakuView::GetWaitKind() const { return m_pOwner->m_nWaitShape; }
bool CSeatCtrlYakuView::IsWaiting() const { return m_pOwner->IsWaiting(); }
int CSeatCtrlYakuView::GetTileSource() const { return m_pOwner->GetTileSource(); }
bool CSeatCtrlYakuView::IsRinshan() const { return m_pOwner->IsRinshan(); }
const CYakuLevels& CSeatCtrlYakuView::GetYakuLevels() const { return m_pOwner->m_Levels; }

// The view is a member, so the reference must not outlive this controller. It reads live state:
// while EvaluateYakuStates runs, a yaku estimated later can see the levels already written for
// earlier ones.
const IYakuHandAnalysis& CSeatCtrl::GetYakuView() const
{
    // Bound on every call: a copied controller carries its source's binding.
    m_YakuView.Bind(this);
    return m_YakuView;
}

CSeatCtrl::CSeatCtrl()
{
    m_Waits.Clear();
    m_Waits.SetIndices(kNoIndex, kNoIndex);
}

void CSeatCtrl::CopyTurnFields(const CSeatCtrl&) {}

void CSeatCtrl::CopyFrom(const CSeatCtrl& other)
{
    // AnalyzeBase uses this to adopt a better reading, so a new field that belongs to a reading
    // has to be added here or the kept result will mix two readings. The view is left out because
    // GetYakuView binds it afresh.
    if (this == &other)
        return;
    Copy(other);
    m_nWaitCount = other.m_nWaitCount;
    m_nWaitKind = other.m_nWaitKind;
    m_bReserved = other.m_bReserved;
    m_nShanten = other.m_nShanten;
    m_nFormShanten = other.m_nFormShanten;
    m_nChiitoiShanten = other.m_nChiitoiShanten;
    m_nKokushiShanten = other.m_nKokushiShanten;
    m_nSpecialShanten = other.m_nSpecialShanten;
    m_nYakuValue = other.m_nYakuValue;
    m_nValueEstimate = other.m_nValueEstimate;
    m_bOpen = other.m_bOpen;
    m_bAddedIndex = other.m_bAddedIndex;
    m_nReserved = other.m_nReserved;
    m_Levels = other.m_Levels;
    m_Waits.Copy(other.m_Waits);
    m_nWaitShape = other.m_nWaitShape;
}

// Keeps four records of the hand in step: the tile list, the suit's own tiles, the suit count and
// the tally. Shanten, levels and waits are not touched and still describe the old hand until the
// next analysis.
void CSeatCtrl::SetPaiAt(int index, const CPai& tile)
{
    if (index < 0 || index >= m_Tehai.GetCount())
        return;
    const CPai old = m_Tehai.GetAt(index);
    // A code outside the real kinds takes up a place in the list but is never counted, so it must
    // be neither removed from the counts nor added to them. That also lets a place go from empty
    // to filled and back.
    if (old.GetKind() < kPaiKinds)
    {
        GetPart(old.GetSuit()).m_Pai.Remove(old.GetNumber(), 1);
        m_SuitCount[static_cast<std::size_t>(old.GetSuit())].RemoveRank(old.GetNumber(), 1);
        m_Tally.RemovePai(old, 1);
    }
    m_Tehai.SetAt(index, tile);
    if (tile.GetKind() < kPaiKinds)
    {
        GetPart(tile.GetSuit()).m_Pai.Add(tile.GetNumber(), 1);
        m_SuitCount[static_cast<std::size_t>(tile.GetSuit())].AddRank(tile.GetNumber(), 1);
        m_Tally.AddPai(tile);
    }
}

// Only the order of the tiles changes, so an index into m_Tehai taken before the sort may name
// another tile afterwards.
void CSeatCtrl::SortTehai(const CRipaiOrder& order) { m_Tehai.Sort(order); }

int CSeatCtrl::CountUnseenPai(const CPai& tile, const ISeatCtrlTable& table) const
{
    if (tile.GetKind() >= kPaiKinds)
        return 0;
    // The seat's own copies come off the pool's count: with 3 in the pool and 1 in the tally the
    // answer is 2.
    return table.GetUnseenPool().GetKindCount(tile.GetKind()) - m_Tally.GetCount(tile);
}

int CSeatCtrl::GetFormShanten() const { return GetShanten(); }

int CSeatCtrl::GetSpecialShanten() const
{
    // Out of reach is final. ComputeShanten writes this answer into the very field tested here,
    // and a clone inherits it, so a later analysis cannot bring the special hand back.
    if (m_nSpecialShanten == kShantenOutOfReach || m_Naki.GetCount() > 0)
        return kShantenOutOfReach;
    // At most one pair, nothing three times, and no two number tiles of a suit within two
    // numbers of each other. The tally is read rather than the reading's pairs: a triplet read
    // as a set must not pass for unconnected tiles.
    if (m_Tally.CountKindsAtLeast(3) > 0 || m_Tally.CountKindsAtLeast(2) > 1)
        return kShantenOutOfReach;
    for (int suit = 0; suit < 3; ++suit)
    {
        // Shifting the held ranks by one and by two lines each rank up with its neighbours. Ranks
        // 0 and 2 give 5 & 1, which is not zero, and fail; ranks 0 and 3 give 9 & 4 and 9 & 2,
        // both zero, and pass.
        const uint32_t held = m_SuitCount[static_cast<std::size_t>(suit)].GetLayer(0);
        if ((held & (held >> 1)) != 0 || (held & (held >> 2)) != 0)
            return kShantenOutOfReach;
    }
    return 0;
}

void CSeatCtrl::ComputeShanten()
{
    m_nFormShanten = static_cast<int8_t>(GetFormShanten());
    m_nChiitoiShanten = static_cast<int8_t>(GetChiitoiShanten());
    m_nKokushiShanten = static_cast<int8_t>(GetKokushiShanten());
    m_nSpecialShanten = static_cast<int8_t>(GetSpecialShanten());
    // The overall figure is the nearest of sets, seven pairs and thirteen orphans. The special
    // shanten is kept apart, so a hand that is ready only in that way does not count as ready
    // here.
    m_nShanten = std::min({m_nFormShanten, m_nChiitoiShanten, m_nKokushiShanten});
}

// Fills the array in ascending id order and returns how many entries are valid; the rest of the
// array is left unset.
int CSeatCtrl::ListEstablished(uint8_t (&ids)[255]) const
{
    int n = 0;
    for (int id = 0; id < kYakuLevelCount; ++id)
        if (m_Levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
            ids[n++] = static_cast<uint8_t>(id);
    return n;
}

void CSeatCtrl::EvaluateYakuStates(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, bool quick)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    // The order matters. A base yaku has to come before the yaku built on it: visited later, its
    // own estimate would overwrite the level that the built one had just given it.
    const std::span<const uint8_t> order(table.GetYakuOrder().data(), kYakuLevelCount);
    const auto level = [this](uint8_t id) -> CProbLevel& { return m_Levels[id]; };

    for (const uint8_t id : order)
    {
        if (id >= kYakuLevelCount)
            continue;
        const CYaku* yaku = yakuTable.GetYaku(id);
        if (!yaku || !yakuTable.IsEnabled(id))
        {
            level(id).SetLevel(kLevelImpossible);
            continue;
        }
        // Impossible is never lifted here, since such a yaku is not estimated again. A caller that
        // wants a fresh verdict has to restore the levels first, as AnalyzeBase does for each
        // reading.
        if (level(id).GetLevel() == kLevelImpossible)
            continue;
        const uint8_t parent = yaku->m_bKihonYaku;
        if (parent < kYakuLevelCount && level(parent).GetLevel() == kLevelImpossible)
        {
            level(id).SetLevel(kLevelImpossible);
            continue;
        }
        // In quick mode a pattern yaku is estimated again only from likely (5) upwards; at 0, 1 or
        // 3 it keeps the level it came in with.
        if (quick && yaku->GetKind() == kYakuKindPattern && level(id).GetLevel() <= 4)
            continue;
        level(id).SetPercent(yaku->EstimatePercent(GetYakuView(), seat, table, 0));
        // A yaku built on another outranks it: the base yaku is only likely now.
        if (level(id).GetLevel() == kLevelEstablished && parent < kYakuLevelCount)
            level(parent).SetLevel(5);
    }
    // A second pass settles exclusions once all estimates are in, and the earlier yaku in the
    // order wins. If A excludes B and B excludes C, with A before B before C, A lowers B to 5; B
    // is then passed over, so C stays established.
    for (const uint8_t id : order)
    {
        if (id >= kYakuLevelCount || level(id).GetLevel() != kLevelEstablished)
            continue;
        const CYaku* yaku = yakuTable.GetYaku(id);
        if (!yaku)
            continue;
        for (const uint8_t other : yaku->m_HaitaYaku)
            if (other < kYakuLevelCount && level(other).GetLevel() == kLevelEstablished)
                level(other).SetLevel(5);
    }
}

int CSeatCtrl::SumHan(const ISeatCtrlSeat&, const ISeatCtrlTable& table, int* limit, CYakuSet* yakuSet,
                      bool skipDoraKind, bool* thirteenOrphans, bool alternative) const
{
    // Only level 10 counts: a yaku stored at 95 percent reads as 8 and adds no han. SumLikelyHan
    // is the looser count.
    uint8_t ids[kYakuLevelCount];
    const int n = ListEstablished(ids);
    return SumYakuHanOf(*this, std::span<const uint8_t>(ids, static_cast<std::size_t>(n)),
                        table.GetYakuTable(), m_bOpen != 0, limit, yakuSet, skipDoraKind, thirteenOrphans,
                        alternative);
}

void CSeatCtrl::SumYakuValue(const ISeatCtrlSeat&, const ISeatCtrlTable& table)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    int sum = 0;
    for (int id = 0; id < kYakuLevelCount; ++id)
    {
        const CYaku* yaku = yakuTable.GetYaku(static_cast<uint8_t>(id));
        if (yaku && m_Levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
            sum += yaku->GetValue(m_bOpen != 0);
    }
    // The factor 10 applies to the whole sum, so established yaku worth 1 and 2 give 30. Yaku
    // lowered from established by EvaluateYakuStates are not in it.
    m_nYakuValue = ClampToInt16(10 * sum);
}

void CSeatCtrl::EstimateValue(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    const int p = seat.GetYakuVsTenpai();
    const int s = m_nShanten;
    // The weight base grows as the hand nears a win: 96 when complete, 72 at shanten 0, 48 at 1,
    // 24 at 2, and 0 from 3 on.
    const int d = std::max(0, (3 - s) * 24);
    const int style = seat.GetStyle();
    int estimate = 0;
    for (int i = 0; i < kYakuLevelCount; ++i)
    {
        const uint8_t id = static_cast<uint8_t>(i);
        const CYaku* yaku = yakuTable.GetYaku(id);
        if (!yaku)
            continue;
        int weight = 0;
        int bonus = 0;
        switch (m_Levels[id].GetLevel())
        {
        case kLevelSlight:
            weight = 1;
            break;
        case kLevelPossible:
            weight = 4;
            bonus = 2;
            break;
        case kLevelLikely:
        case kLevelVeryLikely:
        case kLevelEstablished:
        {
            const int lv = m_Levels[id].GetLevel();
            // At shanten 0 the weights are 24, 44 and 82; at shanten 3 they shrink to 6, 8 and 10.
            // An established yaku of value 2 thus adds 164 to a ready hand, or 246 if it also
            // matches the seat's style.
            weight = lv == kLevelLikely ? d / 4 + 6 : lv == kLevelVeryLikely ? d / 2 + 8 : d + 10;
            if (weight == 0)
                continue;
            bonus = weight > 5 ? 7 : weight > 1 ? 2 : 0;
            break;
        }
        default:
            continue;
        }
        estimate += (yaku->GetValue(m_bOpen != 0) + StyleMatch(style, id, *yaku)) * weight;
        // A player who values the hand over speed weighs every promising yaku a little more.
        if (p < 0)
            estimate += bonus;
    }
    // Nearness to a win adds 30, 20, 15 or 10, then nothing at shanten 3 and 2 less for each step
    // beyond. p is added in every branch, so a negative p takes a fixed amount off while it also
    // switches on the bonus for each yaku above.
    switch (s)
    {
    case -1:
        estimate += 30 + p;
        break;
    case 0:
        estimate += 20 + p;
        break;
    case 1:
        estimate += 15 + p;
        break;
    case 2:
        estimate += 10 + p;
        break;
    default:
        estimate += p + (3 - s) * 2;
        break;
    }
    estimate += ScoreIsolatedEnds();
    m_nValueEstimate = ClampToInt16(estimate);
}

void CSeatCtrl::ApplyDiscardedSpecial(const ISeatCtrlSeat& seat)
{
    // One discard ends the special hand for good, because GetSpecialShanten keeps an out-of-reach
    // value once it is stored.
    if (seat.GetKawaCount() > 0)
        m_nSpecialShanten = kShantenOutOfReach;
}

void CSeatCtrl::Analyze(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit, bool, bool evalFlag)
{
    AnalyzeBase(seat, table, suit, evalFlag);
    ApplyDiscardedSpecial(seat);
}

// suit names the number suit whose tiles have changed. kAllSuits rereads all three, and an honour
// suit rereads none of them, since the honours are read again on every call. The suits not named
// must still hold a valid reading from before.
void CSeatCtrl::AnalyzeBase(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit, bool evalFlag)
{
    CScratch<CPartCandidates> scratch;
    CPartCandidates& cands = *scratch;
    for (int s = 0; s < 3; ++s)
    {
        // The borrowed lists still contain the last user's candidates, so an unchanged suit is
        // cleared before its single reading goes in.
        if (suit == kAllSuits || suit == s)
        {
            m_Shupai[s].ExpandPartCandidates(cands.shupai[s]);
        }
        else
        {
            // An unchanged suit keeps the reading it had.
            cands.shupai[s].Clear();
            cands.shupai[s].Append(m_Shupai[s]);
        }
    }
    m_Jihai.MakePartCandidates(cands.jihai);

    // Saved because CopyFrom overwrites the levels as soon as a reading is adopted. Each reading
    // must start from the levels held before the call, or a yaku ruled out by one reading would
    // stay ruled out for the next.
    const CYakuLevels savedLevels = m_Levels;
    const int savedShape = m_nWaitShape;
    m_nShanten = kShantenUnknown;
    m_nFormShanten = kShantenUnknown;
    m_nYakuValue = -1;
    m_nValueEstimate = -1;

    std::unique_ptr<CSeatCtrl> trialOwner = Clone();
    CSeatCtrl& trial = *trialOwner;
    // Only the first honour candidate is tried; without one, the clone keeps the honour reading it
    // was copied with.
    if (cands.jihai.GetCount() > 0)
        trial.m_Jihai = cands.jihai.GetAt(0);

    int leastChiitoi = kShantenOutOfReach;
    int leastForm = kShantenOutOfReach;
    const int n0 = cands.shupai[0].GetCount();
    const int n1 = cands.shupai[1].GetCount();
    const int n2 = cands.shupai[2].GetCount();
    // Every combination is visited, so the work is the product of the three counts: 3, 2 and 4
    // candidates make 24 readings. If one list is empty nothing is tried and the shanten stays
    // unknown.
    for (int i = 0; i < n0; ++i)
    {
        for (int j = 0; j < n1; ++j)
        {
            for (int k = 0; k < n2; ++k)
            {
                const CShupaiPart* part[3] = {&cands.shupai[0].GetAt(i), &cands.shupai[1].GetAt(j),
                                              &cands.shupai[2].GetAt(k)};
                // A seven-pairs reading of one suit only goes with readings of the others that
                // do not hold pairs of their own outside the seven-pairs reading.
                bool pairReading = false;
                bool mixed = false;
                for (int a = 0; a < 3; ++a)
                {
                    if (part[a]->m_bChiitoi == 0)
                        continue;
                    pairReading = true;
                    for (int b = 0; b < 3; ++b)
                        if (b != a && part[b]->m_bChiitoi == 0 && part[b]->m_lstToitsu.GetCount() > 1)
                            mixed = true;
                }
                if (mixed)
                    continue;

                for (int s = 0; s < 3; ++s)
                    trial.m_Shupai[s] = *part[s];
                // The parts were replaced directly, so the totals have to be rebuilt before the
                // shanten is worked out from them.
                trial.Recount();
                trial.ComputeShanten();
                // A reading one step behind the best still goes on, because its seven-pairs and
                // form shanten may lower the minimums gathered below. With a best of 1, a reading
                // at 2 continues and one at 3 is dropped.
                if (trial.m_nShanten > m_nShanten + 1)
                    continue;
                if (pairReading && trial.m_nChiitoiShanten > 1 && trial.m_nFormShanten > m_nFormShanten)
                    continue;

                trial.BuildMeldForms();
                trial.m_Levels = savedLevels;
                // A complete seven-pairs hand can only have waited on a single tile. Other
                // readings start from the shape held before the call, not from what the previous
                // reading left.
                trial.m_nWaitShape = pairReading && trial.m_nChiitoiShanten == -1 ? kWaitTanki : savedShape;
                // A reading further from a win than the best so far cannot replace it (valuing
                // it below only ever raises its shanten), so its yaku are not estimated; the
                // valuing still runs for the wait list it leaves in the working copy.
                if (trial.m_nShanten <= m_nShanten)
                    trial.EvaluateYakuStates(seat, table, evalFlag);
                leastChiitoi = std::min<int>(leastChiitoi, trial.m_nChiitoiShanten);
                leastForm = std::min<int>(leastForm, trial.m_nFormShanten);
                trial.SumYakuValue(seat, table);
                trial.EstimateValue(seat, table);

                // Lower shanten wins outright. At equal shanten a higher yaku value is enough, and
                // for an unfinished hand so is a higher estimate; a complete hand is judged by its
                // yaku value alone. On a full tie the earlier reading stays.
                const bool better = trial.m_nShanten < m_nShanten ||
                                    (trial.m_nShanten == m_nShanten && trial.m_nYakuValue > m_nYakuValue) ||
                                    (trial.m_nShanten == m_nShanten && trial.m_nShanten != -1 &&
                                     trial.m_nValueEstimate > m_nValueEstimate);
                if (better)
                    CopyFrom(trial);
            }
        }
    }
    // These two are minimums over the readings that were valued, so they may come from different
    // readings than the one kept. If the kept reading is 3 from seven pairs and another was 2, 2
    // is stored.
    m_nChiitoiShanten = static_cast<int8_t>(leastChiitoi);
    m_nFormShanten = static_cast<int8_t>(leastForm);
}

int CSeatCtrl::GetWaitShapeFlags(const CPai& tile) const
{
    return GetWaitShapeFlagsOf(*this, tile, m_nShanten == -1, m_nFormShanten == -1);
}

int CSeatCtrl::GetWaitFu() const
{
    // Two-sided and double-pair waits earn nothing; every other shape gives 2, kWaitNone included.
    return m_nWaitShape == kWaitRyanmen || m_nWaitShape == kWaitShanpon ? 0 : 2;
}

int CSeatCtrl::GetDoraHan(const CYakuTable& table) const
{
    const CYaku* dora = table.GetYaku(kYakuDora);
    if (!dora)
        return 0;
    const CYakuHand hand{m_Tehai, m_Naki};
    return dora->GetHanFor(&hand);
}

int CSeatCtrl::SumLikelyHan(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int* limit,
                            bool skipDoraKind) const
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    const int discards = seat.GetKawaCount();
    // The bar depends on the stage of the hand. With at most 2 discards and shanten 2 or more,
    // possible yaku (3) count; after more than 8 discards, or once ready, only very likely ones
    // (8) do; otherwise likely (5) is enough. With 5 discards and shanten 1 the bar is 5.
    int threshold = 5;
    if (discards <= 2 && m_nShanten >= 2)
        threshold = 3;
    else if (discards > 8)
        threshold = 8;
    else if (m_nShanten <= 0)
        threshold = 8;

    CYakuSet taken;
    taken.ClearAll();
    for (int i = 0; i < kYakuLevelCount; ++i)
    {
        const uint8_t id = static_cast<uint8_t>(i);
        const CYaku* yaku = yakuTable.GetYaku(id);
        if (!yaku || !yakuTable.IsEnabled(id) || (skipDoraKind && yaku->GetKind() == kYakuKindDora))
            continue;
        if (m_Levels[id].GetLevel() >= threshold)
            taken.Set(id, true);
    }
    if (taken.GetCount() > 1)
    {
        taken.ChooseBest(yakuTable);
        // Limit yaku do not mix with lesser ones, so only the highest m_bMangan stays, with 4 and
        // above treated alike. Values 0, 4 and 5 give a highest of 4: the 0 goes and the other two
        // stay.
        int highest = 0;
        for (int id = 0; id < kYakuLevelCount; ++id)
            if (taken.Has(id))
                highest = std::max(highest,
                                   std::min<int>(yakuTable.GetYaku(static_cast<uint8_t>(id))->m_bMangan, 4));
        for (int id = 0; id < kYakuLevelCount; ++id)
            if (taken.Has(id) &&
                std::min<int>(yakuTable.GetYaku(static_cast<uint8_t>(id))->m_bMangan, 4) < highest)
                taken.Set(id, false);
    }
    uint8_t ids[kYakuLevelCount];
    int n = 0;
    for (int id = 0; id < kYakuLevelCount; ++id)
        if (taken.Has(id))
            ids[n++] = static_cast<uint8_t>(id);
    // The limit is set to 0 here as well, so a caller that passes a pointer never reads an old
    // value.
    if (n == 0)
    {
        if (limit)
            *limit = 0;
        return 0;
    }
    return SumYakuHanOf(*this, std::span<const uint8_t>(ids, static_cast<std::size_t>(n)), yakuTable,
                        m_bOpen != 0, limit, nullptr, skipDoraKind, nullptr, false);
}

int CSeatCtrl::GetNagashiLimit(const ISeatCtrlSeat&, const ISeatCtrlTable& table) const
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    int limit = 0;
    for (int id = 0; id < kYakuLevelCount; ++id)
    {
        const CYaku* yaku = yakuTable.GetYaku(static_cast<uint8_t>(id));
        if (yaku && yaku->GetKind() == kYakuKindNagashi &&
            m_Levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
            limit = AccumulateLimit(limit, yaku->m_bMangan, yakuTable.GetDoubleYakuman() != 0);
    }
    // Stays 0 when no yaku of this kind is established.
    return limit;
}

bool CSeatCtrl::KeepsTenpaiAfterDiscard(const CPai& tile, bool waitTilesSuffice, const ISeatCtrlSeat& seat,
                                        const ISeatCtrlTable& table, CSeatCtrlWait* prepared) const
{
    const int first = m_Tehai.Find(tile);
    if (m_nShanten >= 1 || first < 0)
        return false;
    // A complete hand skips this branch, and so does one where thirteen orphans is not yet ready.
    if (m_nShanten != -1 && m_nKokushiShanten == 0)
    {
        // Thirteen orphans answers from the tiles alone.
        if (!tile.IsYaochu())
            return true;
        int doubled = 0;
        for (const CPai& held : m_Tehai.Tiles())
            if (!held.IsYaochu())
                return false;
        // With only terminals and honours among 14 tiles, a hand one short of thirteen orphans has
        // 12 different kinds, so it holds either two pairs or one triplet. Discarding from a pair
        // or from the triplet leaves 12 kinds and one pair, still ready; discarding a lone tile
        // loses a kind and breaks it.
        for (int kind = 0; kind < kPaiKinds; ++kind)
            if (m_Tally.GetKindCount(kind) >= 2)
                ++doubled;
        if (doubled >= 2)
            return m_Tally.GetCount(tile) >= 2;
        return m_Tally.GetCount(tile) >= 3;
    }

    std::unique_ptr<CSeatCtrlWait> own;
    CSeatCtrlWait* wait = prepared;
    int suit = kAllSuits;
    // A wait made here differs from this controller by one discard, so only that tile's suit is
    // read again. A prepared one is read in full, and the analysis overwrites its state.
    if (!wait)
    {
        own = std::make_unique<CSeatCtrlWait>(*this, first);
        wait = own.get();
        suit = tile.GetSuit();
    }
    wait->Analyze(seat, table, suit, false, true);
    // With waitTilesSuffice one waiting kind is enough, whatever is left of it; otherwise
    // CountLiveWaits has to find at least one.
    return waitTilesSuffice ? wait->m_nWaitCount >= 1 : wait->CountLiveWaits(table) >= 1;
}

int CSeatCtrl::GetBestLiveWaitCount(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table) const
{
    if (m_nShanten > 0)
        return 0;
    int best = 0;
    // Going by kind rather than by position tries equal tiles once, since discarding either copy
    // leaves the same kinds in hand. Each try is a full analysis, so this is far dearer than
    // reading a stored field.
    for (int kind = 0; kind < kPaiKinds; ++kind)
    {
        const int first = m_Tehai.Find(CPai::FromKind(kind));
        if (first < 0)
            continue;
        auto wait = std::make_unique<CSeatCtrlWait>(*this, first);
        wait->Analyze(seat, table, kAllSuits, true, true);
        best = std::max(best, wait->CountLiveWaits(table));
    }
    return best;
}

bool CSeatCtrl::IsRiverFuriten(const ISeatCtrlSeat& seat) const
{
    // One match is enough: a wait on two kinds is blocked as a whole when either of them lies in
    // the river. Without waits the answer is false.
    for (int i = 0; i < m_Waits.GetCount(); ++i)
        for (int k = 0; k < seat.GetKawaCount(); ++k)
            if (seat.GetKawaPai(k).IsSame(m_Waits.GetAt(i)))
                return true;
    return false;
}

bool CSeatCtrl::KanChangesShape(const CPai& tile) const
{
    // Honours form no runs, so taking out four of one cannot disturb another reading; the answer
    // for them is false at once.
    if (m_nShanten >= 1 || tile.GetKind() >= kPaiKinds || tile.IsHonour())
        return false;
    const int suit = tile.GetSuit();
    const int rank = tile.GetNumber();
    const CShupaiPart& part = m_Shupai[suit];
    if (part.m_lstKoutsu.Find(rank) < 0)
        return true;
    // A run through the rank starts at the rank itself or up to two below it. The clamp only
    // repeats start 0 for the lowest ranks, and that run contains them too.
    for (int start : {rank, std::max(rank - 1, 0), std::max(rank - 2, 0)})
        if (part.m_lstShuntsu.Find(start) >= 0)
            return true;

    CScratch<CShupaiPartCandList> cands;
    for (int i = 0; i < m_Waits.GetCount(); ++i)
    {
        const CPai wait = m_Waits.GetAt(i);
        // Taking tiles out of this suit cannot affect how a wait in another suit completes the
        // hand.
        if (wait.GetSuit() != suit)
            continue;
        // The suit without the quad, completed by the wait: does it still read as sets?
        CPaiList ranks;
        ranks.Init();
        // Every copy of the rank goes, not just three. With ranks 3, 3, 3, 4 and a wait on 5, what
        // remains is 4 and 5, neither a set nor a pair, so the wait depended on the triplet's
        // tiles and the shape changes.
        for (int t = 0; t < part.m_Pai.GetSize(); ++t)
            if (part.m_Pai.GetAt(t) != rank)
                ranks.Append(part.m_Pai.GetAt(t));
        ranks.Append(wait.GetNumber());
        CShupaiPart rebuilt;
        rebuilt.SetTiles(ranks);
        rebuilt.ExpandPartCandidates(*cands);
        if (cands->GetCount() > 0 && cands->GetAt(0).m_nState == kPartIncomplete)
            return true;
    }
    return false;
}

bool CSeatCtrl::AllowWin(const CSeatCtrl& trial, const CTehaiInfo& record, const CTehaiInfo& lowest, bool ron,
                         int han, int limit, int dora, int minHan, const ISeatCtrlSeat& seat,
                         const ISeatCtrlTable& table, int* whyNot)
{
    // Bytes of a wait record: 1-3 self-draw han, fu, limit; 4-6 ron han, fu, limit; 7 dora.
    const int hanByte = ron ? 4 : 1;
    const int limitByte = ron ? 6 : 3;
    // Kept for the reason code below: it is the han as passed in, before the swap to the lowest
    // wait and with dora still counted.
    const int unadjusted = han;
    int required = 0;
    const bool atozuke = table.IsAtozukeAllowed();
    if (!atozuke)
    {
        // Without atozuke the win must be worth it on every wait: count the lowest wait's yaku.
        limit = limit + lowest.GetByte(limitByte) - record.GetByte(limitByte);
        // The yaku han of this wait is swapped for that of the lowest, leaving dora out on both
        // sides. If the record has 3 han with 1 dora and the lowest has 1 with none, yaku han
        // falls from 2 to 1 and han from 3 to 2.
        han = han + record.GetByte(7) - record.GetByte(hanByte) + lowest.GetByte(hanByte) - lowest.GetByte(7);
        const int firstOpen = trial.m_Naki.FindOpen();
        if (trial.m_bOpen != 0 && firstOpen >= 0)
        {
            const CPai called = trial.m_Naki.GetAt(firstOpen);
            if (!called.IsYakuhai(table.GetRoundWind(), seat.GetSeatWind()))
            {
                // An open hand whose first call was no value tile: a value triplet that the
                // other seats can see counts only on top of the minimum.
                const CYakuTable& yakuTable = table.GetYakuTable();
                // The yaku's own han is added to the requirement, which cancels what it brought to
                // the total. With a minimum of 1 and one such yaku worth 1 han, the hand needs 2
                // han besides dora.
                for (uint8_t id = 10; id <= 14; ++id)
                {
                    const CYaku* yaku = yakuTable.GetYaku(id);
                    if (yaku && trial.m_Levels[id].GetLevel() == kLevelEstablished &&
                        yaku->EstimateLevelBySeat(trial.m_Tehai, seat, table) == kLevelEstablished)
                        required += yaku->GetHan();
                }
            }
        }
    }
    // A limit passes whatever the han. Otherwise dora is taken off first, so a hand of nothing but
    // dora cannot win while the minimum is 1 or more.
    if (limit != 0 || han - dora >= minHan + required)
        return true;
    if (whyNot)
    {
        // The first case is an open hand whose han as passed in met the minimum before the
        // adjustment. When no case fits, for example a minimum above 2 with atozuke allowed,
        // *whyNot keeps the caller's value.
        if (!atozuke && trial.m_bOpen != 0 && unadjusted >= minHan)
            *whyNot = 60;
        else if (minHan == 1)
            *whyNot = 59;
        else if (minHan == 2)
            *whyNot = 61;
    }
    return false;
}

namespace
{
// Layout of the controller's own fields after the hand model.
void WriteFields(platform::CByteWriter& w, const CSeatCtrl& c)
{
    // LoadBase reads these in the same order and widths, so a change here needs the same change
    // there and makes existing records unreadable. The fields take 32 bytes and the 255
    // percentages another 1020.
    w.I32(c.m_nWaitCount);
    w.I32(c.m_nWaitKind);
    w.I16(c.m_bReserved);
    w.I16(c.m_nShanten);
    w.I16(c.m_nFormShanten);
    w.I16(c.m_nChiitoiShanten);
    w.I16(c.m_nKokushiShanten);
    w.I16(c.m_nSpecialShanten);
    w.I16(c.m_nYakuValue);
    w.I16(c.m_nValueEstimate);
    w.I16(c.m_bOpen);
    w.I16(c.m_bAddedIndex);
    w.I32(c.m_nReserved);
    int32_t ints[kYakuLevelCount];
    ExpandYakuLevels(c.m_Levels, ints);
    for (const int32_t v : ints)
        w.I32(v);
}
} // namespace

void CSeatCtrl::SaveBase(platform::CByteWriter& w) const
{
    // The wait shape comes last, after the wait list, not with the other fields.
    SaveFlat(w);
    WriteFields(w, *this);
    m_Waits.SaveFlat(w);
    w.I32(m_nWaitShape);
}

bool CSeatCtrl::LoadBase(platform::CByteReader& r)
{
    // The record comes from a game file. Everything is read and checked first; only a record
    // that passes every check replaces this controller's state.
    auto loaded = std::make_unique<CTehaiEval>();
    bool ok = loaded->LoadFlat(r);
    const int32_t waitCount = r.I32();
    const int32_t waitKind = r.I32();
    const int16_t reserved = r.I16();
    int16_t shanten[5];
    for (int16_t& s : shanten)
        s = r.I16();
    const int16_t yakuValue = r.I16();
    const int16_t valueEstimate = r.I16();
    const int16_t open = r.I16();
    const int16_t addedIndex = r.I16();
    const int32_t reserved32 = r.I32();
    int32_t ints[kYakuLevelCount];
    for (int32_t& v : ints)
        v = r.I32();
    auto waits = std::make_unique<CTehaiInfoArray>();
    // The wait list is not read once the hand model has failed. The values read after it are then
    // meaningless, but the record is rejected before they are used.
    ok = ok && waits->LoadFlat(r);
    const int32_t waitShape = r.I32();
    ok = ok && r.Ok();

    const int tiles = loaded->m_Tehai.GetCount();
    // A meld counts as three tiles, a quad too: with two melds the hand may hold at most 8 tiles.
    ok = ok && tiles + 3 * loaded->m_Naki.GetCount() <= 14;
    ok = ok && waitCount >= 0 && waitCount <= CTehaiInfoArray::kCapacity;
    ok = ok && waitKind >= kWaitKindNone && waitKind <= kWaitKindSpecial;
    ok = ok && reserved >= 0 && reserved <= 255;
    // The first four may also be unknown, the value an analysis starts from; the special shanten
    // may not.
    for (int i = 0; i < 4; ++i)
        ok = ok && (IsShantenByte(shanten[i]) || shanten[i] == kShantenUnknown);
    ok = ok && IsShantenByte(shanten[4]);
    ok = ok && (open == 0 || open == 1);
    ok = ok && (addedIndex == kNoIndex || (addedIndex >= 0 && addedIndex < tiles));
    // Packing keeps only the low byte, so without this check a stored 300 would quietly turn into
    // 44 percent.
    for (const int32_t v : ints)
        ok = ok && v >= -128 && v <= 127;
    const auto validIndex = [&](int index) { return index == kNoIndex || index < waits->GetCount(); };
    ok = ok && validIndex(waits->GetBest()) && validIndex(waits->GetSecond());
    ok = ok && waitShape >= kWaitTanki && waitShape <= kWaitNone;
    if (!ok)
    {
        // A record can be read to its end and still break a range, which leaves the reader in good
        // order; failing it here tells callers that look only at the reader.
        r.Fail();
        return false;
    }

    Copy(*loaded);
    m_nWaitCount = static_cast<int8_t>(waitCount);
    m_nWaitKind = waitKind;
    m_bReserved = static_cast<uint8_t>(reserved);
    m_nShanten = static_cast<int8_t>(shanten[0]);
    m_nFormShanten = static_cast<int8_t>(shanten[1]);
    m_nChiitoiShanten = static_cast<int8_t>(shanten[2]);
    m_nKokushiShanten = static_cast<int8_t>(shanten[3]);
    m_nSpecialShanten = static_cast<int8_t>(shanten[4]);
    m_nYakuValue = yakuValue;
    m_nValueEstimate = valueEstimate;
    m_bOpen = static_cast<uint8_t>(open);
    m_bAddedIndex = static_cast<uint8_t>(addedIndex);
    m_nReserved = reserved32;
    PackYakuLevels(ints, m_Levels);
    m_Waits = *waits;
    m_nWaitShape = waitShape;
    return true;
}
