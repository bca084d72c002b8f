// The direction of a hand: the yaku a seat seems to build, the form the hand is played in and
// the plan the thinking follows.

#include "characters/Think.h"
#include "characters/ThinkContext.h"
#include "characters/ThinkYaku.h"
#include "game/Kawa.h"
#include "game/SeatParams.h"
#include "rules/PaiCount.h"
#include "rules/SeatCtrl.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/Yaku.h"
#include "rules/YakuContext.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

namespace
{
// SelectTargetYaku compares the turn seat's riichi state with exactly this value, while
// BuildEstimateList acts on a non-zero state, so the two tests are not interchangeable.
constexpr int kRiichiInForce = 2;
// At this stage the bar for likely yaku rises from 50 to 75 percent, both in the estimate list and
// in the value mode.
constexpr int kLateStage = 2;
// Serves as the lowest mangan count that is treated as yakuman and as the cap on the floor that
// trims the estimate list beside a limit hand.
constexpr int kYakumanMangan = 4;

// Returns a view, not a copy: either into the table's own order or into the caller's identity
// array, which must outlive the span. An order shorter than kYakuSlots is ignored as a whole. The
// order matters because the first of two equally good yaku stays the best in BuildEstimateList.
std::span<const uint8_t> EvaluationOrder(const IThinkTable& table, std::array<uint8_t, kYakuSlots>& identity)
{
    std::span<const uint8_t> order = table.GetYakuOrder();
    if (order.size() >= static_cast<std::size_t>(kYakuSlots))
        return order.first(static_cast<std::size_t>(kYakuSlots));
    for (int i = 0; i < kYakuSlots; ++i)
        identity[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    return identity;
}

// An id outside the level table reads as impossible instead of indexing past the array.
int LevelOf(const CYakuLevels& levels, int id)
{
    return id >= 0 && id < kYakuLevelCount ? levels[static_cast<std::size_t>(id)].GetLevel()
                                           : kLevelImpossible;
}

// Established yaku that are yakuman (situational yaku left aside: they do not make the hand).
bool IsYakumanByLevels(const CYakuLevels& levels, const CYakuTable& table)
{
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        if (yaku && table.IsEnabled(static_cast<uint8_t>(id)) && yaku->GetKind() != kYakuKindSituation &&
            LevelOf(levels, id) == kLevelEstablished && yaku->m_bMangan >= kYakumanMangan)
            return true;
    }
    return false;
}

// Some winning tile of the hand makes a yakuman, by ron or by self-draw.
bool HasYakumanWait(const CSeatCtrl& ctrl)
{
    const CTehaiInfoArray& waits = ctrl.GetWaits();
    for (int i = 0; i < waits.GetCount(); ++i)
    {
        const CTehaiInfo& info = waits.GetAt(i);
        // Either byte is enough, so a hand that is yakuman in only one of the two ways of winning
        // still counts.
        if (info.GetByte(3) >= kYakumanMangan || info.GetByte(6) >= kYakumanMangan)
            return true;
    }
    return false;
}

// Each rank is one bit, so copies of a tile count once. Mask 0x007 picks ranks 1 to 3 and 0x1c0
// ranks 7 to 9; a layer of 0x00b under 0x007 leaves 0x003, which gives 2.
int CountRanks(uint32_t layer, uint32_t mask) { return std::popcount(layer & mask); }

// What the plan choice counts of a hand, and the plan it builds. The tile counts take the
// concealed tiles and the called melds together.
class CPlanChoice
{
public:
    // Gathers only what the hand itself shows. SelectPlan must still fill the dora count, dora
    // tile, valued tiles and first flags before the suit tests run, since they read them. The
    // object keeps references to the seat control and the yaku table, so it must not outlive them.
    CPlanChoice(const CSeatCtrl& ctrl, const IThinkTable& table, int handForm, int valueMode)
        : m_Ctrl(ctrl), m_Table(table.GetYakuTable()), m_nHandForm(handForm), m_nValueMode(valueMode)
    {
        for (int k = 0; k < kPaiKinds; ++k)
            m_nCount[static_cast<std::size_t>(k)] =
                ctrl.m_Tally.GetKindCount(k) + ctrl.m_TallyNaki.GetKindCount(k);
        // A fourth copy adds nothing, so a quad weighs as much as a triplet: four of one wind and
        // one of another give 3 + 1 = 4. Kinds 27 to 30 are the winds and those from 31 the
        // dragons.
        for (int k = 27; k < 31; ++k)
            m_nWinds += std::min(3, Count(k));
        for (int k = 31; k < kPaiKinds; ++k)
            m_nDragons += std::min(3, Count(k));
        // Terminals are not capped as the honours are: three 1s and four 9s of one suit add 7.
        for (int suit = 0; suit < 3; ++suit)
            m_nTerminals += Count(suit * 9) + Count(suit * 9 + 8);
        m_nShanten = ctrl.m_nShanten;
        m_nYaochuKinds = CountYaochuKinds(ctrl.m_SuitCount);
    }

    int Count(int kind) const
    {
        return kind >= 0 && kind < kPaiKinds ? m_nCount[static_cast<std::size_t>(kind)] : 0;
    }
    // The number runs from 1 to 9 while kinds start at 0, so suit 1, number 5 is kind 9 + 5 - 1 =
    // 13.
    int Rank(int suit, int number) const { return Count(suit * 9 + number - 1); }
    // The argument is a bit position, not a mask, and must lie from 0 to 31. The -1 that
    // PlanFlagOfYaku gives for a yaku without a flag must be filtered out before it gets here.
    bool Has(int bit) const { return (m_dwFlags >> bit & 1u) != 0; }
    void Mark(int bit) { m_dwFlags |= 1u << bit; }
    void Unmark(int bit) { m_dwFlags &= ~(1u << bit); }
    bool Tenpai() const { return m_nShanten == 0; }

    // The suit tests. Each answers whether the hand suits that style and may mark flags and
    // set the plan.
    bool OneSuitTest();
    // Every suit test returns false before it marks a flag or sets a plan, so ChooseShapePlan can
    // try one after another without leftovers from a failed one. Keep that order when changing a
    // test.
    bool ChantaTest();
    bool ToitoiTest();
    bool IttsuTest();
    bool PinfuTest();
    bool TanyaoTest();
    // The dora no longer count when the first dora tile does not fit the style just tested.
    void CorrectDoraForChanta();
    void CorrectDoraForOneSuit();

    const CSeatCtrl& m_Ctrl;
    const CYakuTable& m_Table;
    std::array<int, kPaiKinds> m_nCount{};
    int m_nWinds = 0;
    int m_nDragons = 0;
    int m_nTerminals = 0;
    int m_nShanten = 0;
    int m_nYaochuKinds = 0;
    int m_nHandForm = 0;
    int m_nValueMode = 0;
    // Tiles of dragons and of the seat and round winds, each kind capped at three; SelectPlan adds
    // them up.
    int m_nValued = 0;
    // Starts as the han of the dora yaku and drops to 0 as a whole when the first dora tile does
    // not fit the chosen style.
    int m_nDora = 0;
    // Only the first dora tile of the table; it stays none when the table has no dora.
    CPai m_DoraPai;
    // True as soon as one value honour is held; no pair or triplet is needed.
    bool m_bYakuhai = false;
    // Number suits are 0 to 2, so 4 means no suit is chosen yet. OneSuitTest has to pass before
    // CorrectDoraForOneSuit compares the dora with it.
    int m_nSuit = 4;
    // kPlanNone means still undecided: the defaults at the end of ChooseShapePlan apply only while
    // it holds this value.
    int m_nPlan = kPlanNone;
    uint32_t m_dwFlags = 0;
};

// Picks the number suit with the most tiles, melds included, and checks how much of the hand lies
// outside it. Honours count on neither side, because a half flush can keep them.
bool CPlanChoice::OneSuitTest()
{
    std::array<int, 3> tiles{};
    for (int suit = 0; suit < 3; ++suit)
        for (int n = 1; n <= 9; ++n)
            tiles[static_cast<std::size_t>(suit)] += Rank(suit, n);
    int main = 0;
    // The strict comparison keeps the lower suit on a tie.
    for (int suit = 1; suit < 3; ++suit)
        if (tiles[static_cast<std::size_t>(suit)] > tiles[static_cast<std::size_t>(main)])
            main = suit;
    const int held = tiles[static_cast<std::size_t>(main)];
    const int others = tiles[0] + tiles[1] + tiles[2] - held;
    // Suits of 8, 2 and 1 tiles pass with 3 others, while 8, 3 and 1 fail with 4. When
    // SelectHandForm has already settled on the one-suit mode, both limits are waived.
    if ((others >= 4 || held <= 4) && m_nValueMode != kValueModeOneSuit)
        return false;
    m_nSuit = main;
    Mark(kPlanFlagHonitsu);
    // The conditional binds last, so any one of the three value sources selects the open flush; a
    // hand with none of them stays closed.
    m_nPlan = Has(kPlanFlagDora) || m_bYakuhai || m_nValued > 2 ? kPlanFlushOpen : kPlanFlushClosed;
    return true;
}

// Rejects hands with too few terminals or too many tiles that no outside set can use, then marks
// the outside yaku that match the spread between low and high tiles.
bool CPlanChoice::ChantaTest()
{
    if (m_nTerminals <= 4 && m_nHandForm != kHandFormKokushi)
        return false;
    int middle = 0;
    int excess = 0;
    int low = 0;
    int high = 0;
    for (int suit = 0; suit < 3; ++suit)
    {
        middle += Rank(suit, 4) + Rank(suit, 5) + Rank(suit, 6);
        const int n1 = Rank(suit, 1);
        const int n9 = Rank(suit, 9);
        // Ranks 2, 3, 7 and 8 need a terminal of their own side to form an outside run, with one
        // spare allowed for each rank. One 1 with three 2s gives 3 - 1 - 1 = 1 excess tile.
        excess += std::max(0, Rank(suit, 2) - n1 - 1) + std::max(0, Rank(suit, 3) - n1 - 1) +
                  std::max(0, Rank(suit, 8) - n9 - 1) + std::max(0, Rank(suit, 7) - n9 - 1);
        low += n1 + Rank(suit, 2) + Rank(suit, 3);
        high += Rank(suit, 7) + Rank(suit, 8) + n9;
    }
    if (middle > 2 || excess > 2)
        return false;
    // With four or more terminal and honour kinds only honroutou is marked, and the run-based yaku
    // below are not considered.
    if (m_nYaochuKinds > 3)
    {
        Mark(kPlanFlagHonroutou);
        return true;
    }
    // Ten or more tiles on one side, such as low = 10, leave hardly any room for honours, so
    // chanta is not marked here.
    if (low > 9 || high > 9)
    {
        Mark(kPlanFlagJunchan);
        Mark(kPlanFlagSanshoku);
        Mark(kPlanFlagIipeikou);
    }
    else if (low <= 6 && high <= 6)
    {
        // Neither side dominates, so the honours decide: up to three counted wind and dragon tiles
        // still allow junchan, from four on it is chanta.
        Mark(m_nWinds + m_nDragons < 4 ? kPlanFlagJunchan : kPlanFlagChanta);
    }
    else
    {
        // Reached when the larger side holds 7 to 9 tiles. What counts now is how many of the nine
        // suit and rank pairs of a side are covered: six or more favour the three-colour run,
        // fewer point to repeated tiles and so to iipeikou.
        int lowRanks = 0;
        int highRanks = 0;
        for (int suit = 0; suit < 3; ++suit)
        {
            const uint32_t held = m_Ctrl.m_SuitCount[static_cast<std::size_t>(suit)].GetLayer(0);
            lowRanks += CountRanks(held, 0x007);
            highRanks += CountRanks(held, 0x1c0);
        }
        Mark(kPlanFlagJunchan);
        if (lowRanks > 5 || highRanks > 5)
        {
            Mark(kPlanFlagSanshoku);
        }
        else
        {
            Mark(kPlanFlagChanta);
            Mark(kPlanFlagIipeikou);
        }
    }
    return true;
}

// Checks the dora against every outside flag that is marked, so the strictest one wins: with
// chanta and junchan both marked, an honour dora is still dropped because junchan cannot use it.
void CPlanChoice::CorrectDoraForChanta()
{
    if (m_DoraPai.IsNone())
        return;
    const bool chantaPai = m_DoraPai.IsChantaPai();
    if ((Has(kPlanFlagChanta) && !chantaPai) ||
        (Has(kPlanFlagJunchan) && (m_DoraPai.IsHonour() || !chantaPai)) ||
        (Has(kPlanFlagHonroutou) && !m_DoraPai.IsYaochu()))
        m_nDora = 0;
}

void CPlanChoice::CorrectDoraForOneSuit()
{
    // An honour dora keeps its value because a half flush can hold it; only a number tile of
    // another suit is lost.
    if (!m_DoraPai.IsNone() && m_DoraPai.IsNumberTile() && m_DoraPai.GetSuit() != m_nSuit)
        m_nDora = 0;
}

// Triplets and pairs: a hand of four or more of them leans towards all triplets or seven pairs.
bool CPlanChoice::ToitoiTest()
{
    const int sets = m_Ctrl.m_nKoutsu;
    // Two triplets and two pairs reach 4 and pass; one triplet and two pairs stop at 3.
    if (sets + m_Ctrl.CountToitsu(kTileCondAny) < 4)
        return false;
    // Two triplets already break up seven pairs, so only the triplet yaku are marked.
    if (sets > 1)
    {
        Mark(kPlanFlagSanankou);
        Mark(kPlanFlagToitoi);
    }
    else if (m_bYakuhai)
    {
        // A value honour is worth more as a triplet, so seven pairs is left out.
        Mark(kPlanFlagToitoi);
    }
    else if (m_nDora < 2)
    {
        // With at most one triplet, no value honour and fewer than two dora, the hand leans on
        // seven pairs alone. With two or more dora both directions stay open, as either would
        // carry them.
        Mark(kPlanFlagChiitoitsu);
        if (m_nYaochuKinds < 3)
            m_nPlan = kPlanStyle;
    }
    else
    {
        Mark(kPlanFlagToitoi);
        Mark(kPlanFlagChiitoitsu);
    }
    return true;
}

// Six different ranks of one suit are enough, in any position, and the first such suit ends the
// search. Only the flag is set; the plan stays as it was.
bool CPlanChoice::IttsuTest()
{
    for (int suit = 0; suit < 3; ++suit)
    {
        if (CountRanks(m_Ctrl.m_SuitCount[static_cast<std::size_t>(suit)].GetLayer(0), 0x1ff) >= 6)
        {
            Mark(kPlanFlagIttsu);
            return true;
        }
    }
    return false;
}

bool CPlanChoice::PinfuTest()
{
    int twoSided = 0;
    for (const CShupaiPart& part : m_Ctrl.m_Shupai)
        twoSided += part.m_lstRyanmen.GetCount();
    // Pinfu needs runs, so the hand must show at least two two-sided shapes and a run limit sum of
    // 4 or more. One value honour is enough to rule it out.
    if (SumRunWaitLimits(m_Ctrl.m_SuitCount) <= 3 || twoSided <= 1 || m_bYakuhai)
        return false;
    Mark(kPlanFlagPinfu);
    return true;
}

bool CPlanChoice::TanyaoTest()
{
    // Up to four terminals and honours may still be exchanged; a value honour rules the style out
    // at once.
    if (m_nWinds + m_nTerminals + m_nDragons > 4 || m_bYakuhai)
        return false;
    Mark(kPlanFlagTanyao);
    if (!m_DoraPai.IsNone() && m_DoraPai.IsYaochu())
        m_nDora = 0;
    return true;
}

// The plan of the hand's shape: the character's favourite style when the hand suits it, else the
// first style it suits, else a fast hand or the likely yaku.
void ChooseShapePlan(CPlanChoice& choice, int favourite, int s, bool tanyaoOpen, int roundWind, int seatWind)
{
    bool styled = false;
    switch (favourite)
    {
    case kFavouriteOutsideHand:
        styled = choice.ChantaTest();
        if (styled)
            choice.CorrectDoraForChanta();
        break;
    case kFavouriteFlush:
        styled = choice.OneSuitTest();
        if (styled)
            choice.CorrectDoraForOneSuit();
        break;
    case kFavouriteTanyao:
        styled = choice.TanyaoTest();
        break;
    case kFavouritePinfu:
        styled = choice.PinfuTest();
        // A pinfu hand cannot use a value honour even as its pair, so such a dora brings nothing.
        if (styled && !choice.m_DoraPai.IsNone() && choice.m_DoraPai.IsYakuhai(seatWind, roundWind))
            choice.m_nDora = 0;
        break;
    case kFavouriteAllTriplets:
    case kFavouriteSevenPairs:
        styled = choice.ToitoiTest();
        break;
    case kFavouritePureStraight:
        styled = choice.IttsuTest();
        break;
    case kFavouriteThreeColour:
        // This style has no test of its own: it relies on the flag that SelectPlan marks from the
        // sanshoku level before calling here.
        styled = choice.Has(kPlanFlagSanshoku);
        break;
    default:
        break;
    }

    if (styled)
    {
        // Most tests only mark flags. The style then gets the general target plan, which
        // SelectPlan refines through PlanTargetYaku.
        if (choice.m_nPlan == kPlanNone)
            choice.m_nPlan = kPlanTarget75;
        // An open tanyao with dora is worth rushing, so this replaces the target plan. Two dora
        // take precedence even in tenpai; with one dora the distance decides, and at three from
        // tenpai the earlier plan stays.
        if (choice.Has(kPlanFlagTanyao) && tanyaoOpen && s < 4 && choice.m_nDora > 0)
        {
            if (choice.m_nDora >= 2)
                choice.m_nPlan = kPlanTanyaoDora;
            else if (s == 0)
                choice.m_nPlan = kPlanFastTenpai;
            else if (s < 3)
                choice.m_nPlan = kPlanFastNear;
        }
        // The dora corrections only zero the count, so the flag has to be taken back here to agree
        // with it.
        if (choice.m_nDora <= 0)
            choice.Unmark(kPlanFlagDora);
    }
    else
    {
        bool passed = false;
        // The flush is tried before the outside hand, and the first that passes ends this choice.
        // Each is followed at once by its own dora correction, so that later steps see the reduced
        // count.
        if (choice.OneSuitTest())
        {
            choice.CorrectDoraForOneSuit();
            passed = true;
        }
        else if (choice.ChantaTest())
        {
            choice.CorrectDoraForChanta();
            passed = true;
        }
        // The result is ignored on purpose of the flow: a straight can go with any of the other
        // styles, so it only adds its flag and does not stop the search.
        choice.IttsuTest();
        // Pinfu is tried only when the triplet test fails, so the flags of these two never come
        // from the same pass.
        if (!passed)
            passed = choice.ToitoiTest() || choice.PinfuTest();
        if (!passed)
        {
            // Tanyao can only use a dora that is neither a terminal nor an honour. The count
            // itself is left unchanged here, so the tile is tested separately.
            const bool doraTile = !choice.m_DoraPai.IsNone() && !choice.m_DoraPai.IsYaochu();
            if (choice.m_nWinds + choice.m_nTerminals + choice.m_nDragons <= 4 && !choice.m_bYakuhai)
            {
                choice.Mark(kPlanFlagTanyao);
                if (tanyaoOpen && s < 4 && choice.m_nDora > 0 && doraTile)
                {
                    // Unlike the favourite-style branch above, tenpai goes first here: two dora
                    // choose the dora plan only while the hand still needs tiles.
                    if (s > 0 && choice.m_nDora >= 2)
                        choice.m_nPlan = kPlanTanyaoDora;
                    else if (s == 0)
                        choice.m_nPlan = kPlanFastTenpai;
                    else if (s < 3)
                        choice.m_nPlan = kPlanFastNear;
                }
            }
            else if (choice.m_bYakuhai && choice.m_nDora > 0 && s < 4)
            {
                if (s > 0 && choice.m_nDora >= 2)
                    choice.m_nPlan = kPlanYakuhaiDora;
                else if (s == 0)
                    choice.m_nPlan = kPlanFastTenpai;
                else if (s < 3)
                    choice.m_nPlan = kPlanFastNear;
            }
            // Close hands without a style go for speed: tenpai at 0, near at 1 or 2. From 3 on the
            // plan stays open and becomes the target plan below.
            if (choice.m_nPlan == kPlanNone)
            {
                if (s == 0)
                    choice.m_nPlan = kPlanFastTenpai;
                else if (s == 1 || s == 2)
                    choice.m_nPlan = kPlanFastNear;
            }
        }
        if (choice.m_nPlan == kPlanNone)
            choice.m_nPlan = kPlanTarget75;
    }
}
} // namespace

// Zero means that the yaku has no style here. The two three-colour yaku share one number, so the
// result cannot be turned back into an id.
int StyleOfYaku(int id)
{
    switch (id)
    {
    case kYakuIdPinfu:
        return 5;
    case kYakuIdTanyao:
        return 4;
    case kYakuIdSanshoku:
    case kYakuIdSanshokuDoukou:
        return 10;
    case kYakuIdToitoi:
        return 6;
    case kYakuIdIipeikou:
        return 8;
    case kYakuIdChiitoitsu:
        return 7;
    default:
        return 0;
    }
}

// Returns a bit position for CPlanChoice's flag word, not a mask. Callers must test for -1 before
// shifting by it.
int PlanFlagOfYaku(int id)
{
    switch (id)
    {
    case kYakuIdKokushi:
        return kPlanFlagKokushi;
    case kYakuIdDaisuushii:
    case kYakuIdShousuushii:
        return kPlanFlagFourWinds;
    case kYakuIdShousangen:
        return kPlanFlagShousangen;
    case kYakuIdTsuuiisou:
        return kPlanFlagTsuuiisou;
    case kYakuIdHonitsu:
        return kPlanFlagHonitsu;
    case kYakuIdSanankou:
        return kPlanFlagSanankou;
    case kYakuIdToitoi:
        return kPlanFlagToitoi;
    case kYakuIdChiitoitsu:
        return kPlanFlagChiitoitsu;
    case kYakuIdHonroutou:
        return kPlanFlagHonroutou;
    case kYakuIdChanta:
        return kPlanFlagChanta;
    case kYakuIdJunchan:
        return kPlanFlagJunchan;
    case kYakuIdSanshoku:
    case kYakuIdSanshokuDoukou:
        return kPlanFlagSanshoku;
    case kYakuIdIipeikou:
        return kPlanFlagIipeikou;
    case kYakuIdIttsu:
        return kPlanFlagIttsu;
    case kYakuIdTanyao:
        return kPlanFlagTanyao;
    case kYakuIdPinfu:
        return kPlanFlagPinfu;
    case kYakuIdDora:
        return kPlanFlagDora;
    default:
        // The value honour yaku occupy one unbroken range of ids and share a single flag.
        return id >= kYakuIdYakuhaiFirst && id <= kYakuIdYakuhaiLast ? kPlanFlagYakuhai : -1;
    }
}

// ---- the estimate list

void CThink::BuildEstimateList(int seat, const CYakuLevels& levels, const CYakuHand* hand,
                               bool claimedComplete, const IThinkTable& table)
{
    CThinkSeat& record = GetSeat(seat);
    const CYakuTable& yakuTable = table.GetYakuTable();
    // The list is rebuilt from nothing on each call, so no estimate of an earlier hand remains.
    record.m_Estimates.Clear();

    const auto percent = [&levels](int id) { return levels[static_cast<std::size_t>(id)].GetPercent(); };
    const auto mangan = [&](int id)
    {
        const CYaku* yaku = yakuTable.GetYaku(static_cast<uint8_t>(id));
        if (!yaku)
            return 0;
        return static_cast<int>(claimedComplete ? yaku->GetRonManganCount() : yaku->m_bMangan);
    };
    const auto value = [&](int id)
    { return yakuTable.GetYakuValue(static_cast<uint8_t>(id), hand, claimedComplete); };

    // The working set: every yaku at level 1 or above; the best of them (the dora aside) and
    // the largest mangan count among the established ones. Few yaku are in it, so the later
    // steps go through its members (kept in id order) rather than every slot.
    std::array<bool, kYakuSlots> inSet{};
    // Left uninitialised: only the first count entries are valid.
    std::array<uint8_t, kYakuSlots> members;
    std::size_t count = 0;
    int best = kNoYaku;
    // A yaku must exceed 10 percent to become the first best one, since a tie counts only once a
    // best exists.
    int bestPercent = 10;
    int topMangan = 0;
    std::array<uint8_t, kYakuSlots> identity;
    for (const uint8_t id : EvaluationOrder(table, identity))
    {
        // Most yaku are below level 1: that test comes first.
        if (id >= kYakuSlots)
            continue;
        const int p = percent(id);
        // The inSet test drops ids that the order repeats. Without it count could run past the end
        // of members.
        if (PercentToLevel(p) < 1 || inSet[id] || !yakuTable.GetYaku(id))
            continue;
        inSet[id] = true;
        members[count++] = id;
        // The dora stays in the set but can neither be the best yaku nor raise the mangan count.
        if (id == kYakuIdDora)
            continue;
        // Equal likelihood is settled by the higher value; if that is equal too, the yaku met
        // first stays.
        if (p > bestPercent || (p == bestPercent && best != kNoYaku && value(id) > value(best)))
        {
            best = id;
            bestPercent = p;
        }
        if (p == 100)
            topMangan = std::max(topMangan, mangan(id));
    }
    const auto listed = std::span<uint8_t>(members).first(count);
    // Members were gathered in evaluation order. Sorting by id makes the steps below independent
    // of it.
    std::sort(listed.begin(), listed.end());
    // Keeps the members that pass, in order, and takes the others out of the set.
    const auto keepIf = [&](auto&& passes)
    {
        // Compacts in place: kept never overtakes i, so no unread member is overwritten. inSet is
        // updated along with it because the base yaku step reads it.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            const uint8_t id = members[i];
            if (passes(id))
                members[kept++] = id;
            else
                inSet[id] = false;
        }
        count = kept;
    };

    // Unlikely yaku that cannot be counted with the best one leave.
    const int threshold =
        bestPercent < 76 ? std::min(bestPercent - 20, 50) : (table.GetStage() == kLateStage ? 75 : 50);
    keepIf([&](uint8_t id)
           { return percent(id) >= threshold || yakuTable.GetCombine(id, static_cast<uint8_t>(best)); });

    // An established yaku stands for its base yaku.
    std::array<bool, kYakuSlots> standsIn{};
    // Bases are only marked here and removed afterwards, so an established base still marks its
    // own base in turn.
    for (std::size_t i = 0; i < count; ++i)
    {
        const uint8_t id = members[i];
        if (percent(id) != 100)
            continue;
        const uint8_t parent = yakuTable.GetYaku(id)->m_bKihonYaku;
        if (parent < kYakuSlots && inSet[parent])
            standsIn[parent] = true;
    }
    keepIf([&](uint8_t id) { return !standsIn[id]; });

    // A riichi hand is fixed: pattern yaku that none of its waits can give are gone.
    if (table.GetRiichiState(seat) != 0)
        keepIf(
            [&](uint8_t id) {
                // Only pattern yaku depend on the shape of the winning hand; the other kinds stay
                // whatever the waits are.
                return yakuTable.GetYaku(id)->GetKind() != kYakuKindPattern ||
                       !table.IsYakuOutOfReach(seat, id);
            });

    // Beside an established limit hand, smaller yaku do not matter.
    if (topMangan > 0)
    {
        // The cap keeps single yakuman beside a multiple one: a top count of 8 gives a floor of 4.
        // A top count of 2 removes everything worth less than 2.
        const int floor = std::min(topMangan, kYakumanMangan);
        keepIf([&](uint8_t id) { return mangan(id) >= floor; });
    }

    for (std::size_t i = 0; i < count; ++i)
        record.m_Estimates.Add(members[i], percent(members[i]));
    // The order matters to the readers of this list: they take the first entries that fit or stop
    // at the first that does not.
    record.m_Estimates.Sort(yakuTable);
}

// Leaves its result in the own seat's estimates. SelectPlan and its helpers read that list without
// refreshing it, so this must run first for the same hand.
void CThink::SelectTargetYaku(const CYakuLevels& levels, const CSeatCtrl& ctrl, const IThinkTable& table)
{
    // A complete hand holding a claimed discard is valued as a ron from a seat not in riichi.
    bool claimed = false;
    if (!ctrl.IsWaiting() && ctrl.m_nShanten < 0)
    {
        // The cast gives null for a seat control that is not a turn, and claimed then stays false.
        const auto* turn = dynamic_cast<const CSeatCtrlTurn*>(&ctrl);
        const int turnSeat = table.GetTurnSeat();
        // The turn seat is checked against the seat count before its riichi state is read, so a
        // table without a current turn counts as not in riichi.
        const bool turnInRiichi = turnSeat >= 0 && turnSeat < table.GetSeatCount() &&
                                  table.GetRiichiState(turnSeat) == kRiichiInForce;
        claimed = turn && turn->GetTileSource() == CSeatCtrlTurn::kSourceDiscard && !turnInRiichi;
    }
    const CYakuHand hand{ctrl.m_Tehai, ctrl.m_Naki};
    BuildEstimateList(m_nOwnSeat, levels, &hand, claimed, table);
}

// ---- the hand form and the value mode

void CThink::SelectHandForm(const CSeatCtrl& ctrl, const IThinkTable& table)
{
    const ThinkSettings& settings = table.GetSettings();
    const int favourite = settings.FavouriteYaku;
    const int s = ctrl.m_nShanten;
    const int s7 = ctrl.m_nChiitoiShanten;
    const int sn = ctrl.m_nFormShanten;
    const int s13 = ctrl.m_nKokushiShanten;
    const int discards = table.GetKawa(m_nOwnSeat).GetCount();
    const int roundWind = table.GetRoundWind();
    const int seatWind = table.GetSeatWind(m_nOwnSeat);

    m_nValueMode = kValueModeNone;
    // Thirteen orphans must be the nearest form, and the allowed distance shrinks as discards pile
    // up: up to 3 with 0 to 5 discards, 2 with 6 to 11, 1 with 12 to 17. A yakuman favourite
    // waives this limit.
    if (s == s13 && (favourite == kFavouriteYakuman || s13 < 4 - discards / 6))
    {
        m_nHandForm = kHandFormKokushi;
    }
    else if (favourite == kFavouriteSevenPairs && s7 < s + 2)
    {
        // A player who favours seven pairs accepts being one step slower than the nearest form.
        m_nHandForm = kHandFormSevenPairs;
    }
    else if (sn == s || (s > 1 && sn - 2 <= s))
    {
        // The standard form may lag by two steps while the hand is still far: s = 2 with sn = 4
        // qualifies, sn = 5 does not. At s = 1 or less it must be equal.
        m_nHandForm = kHandFormStandard;
    }
    else if (s7 != s)
    {
        // Neither the standard form nor seven pairs reaches the overall distance, which leaves
        // thirteen orphans.
        m_nHandForm = kHandFormKokushi;
    }
    else
    {
        // Seven pairs, unless a pair of value honours can still become a triplet.
        m_nHandForm = kHandFormSevenPairs;
        if (s > 0)
        {
            for (int honour = 0; honour < 7; ++honour)
            {
                const CPai tile = CPai::FromKind(27 + honour);
                // Only concealed tiles count here. In tenpai this search is skipped, so a ready
                // seven pairs hand is not given up for a triplet.
                if (tile.IsYakuhai(roundWind, seatWind) && ctrl.m_Tally.GetCount(tile) >= 2)
                {
                    m_nHandForm = kHandFormStandard;
                    break;
                }
            }
        }
    }

    if (m_nHandForm == kHandFormKokushi)
    {
        m_nValueMode = kValueModeKokushi;
        return;
    }
    // A ready or complete hand keeps kValueModeNone, as there is no shape left to steer.
    if (s < 1)
        return;

    const CYakuTable& yakuTable = table.GetYakuTable();
    const CYakuLevelList& estimates = GetSeat(m_nOwnSeat).m_Estimates;
    const auto listed = [&estimates](int id)
    {
        for (int i = 0; i < estimates.GetCount(); ++i)
            if (estimates.GetAt(i).m_bID == id)
                return true;
        return false;
    };
    bool tanyao = false;
    bool pinfu = false;
    // A favourite of outside hands clears both flags, since simples and plain runs work against
    // it.
    if (favourite != kFavouriteOutsideHand)
    {
        tanyao = favourite == kFavouriteTanyao || listed(kYakuIdTanyao);
        pinfu = favourite == kFavouritePinfu || listed(kYakuIdPinfu);
    }
    const int minPercent = table.GetStage() == kLateStage ? 75 : 50;
    // Two and a half points per discard, rounded down: after 6 discards it is 15, so a flush needs
    // more than 65 percent. Slow, costly shapes thus need stronger evidence late in the hand.
    const int late = 5 * discards / 2;
    for (int i = 0; i < estimates.GetCount(); ++i)
    {
        const CYakuLevelEntry entry = estimates.GetAt(i);
        const CYaku* yaku = yakuTable.GetYaku(entry.m_bID);
        const int p = entry.m_nPercent;
        // The kind test also guards the static_cast below, which is valid only for pattern yaku.
        if (!yaku || yaku->GetKind() != kYakuKindPattern || p < minPercent)
            continue;
        const int id = entry.m_bID;
        const auto& pattern = static_cast<const CYakuN&>(*yaku);
        // The first entry that meets a condition decides the mode and returns, so the order of the
        // estimates matters.
        if ((pinfu && id == kYakuIdPinfu && p > 50) || (tanyao && id == kYakuIdTanyao && p > 50))
        {
            m_nValueMode = kValueModePinfuTanyao;
            return;
        }
        if (pattern.m_PaiCond.m_bOneSuit && p - late > 50)
        {
            m_nValueMode = kValueModeOneSuit;
            return;
        }
        const bool chanta = id == kYakuIdChanta || id == kYakuIdJunchan;
        if ((tanyao || !chanta) && pattern.m_Koutsu.m_bCount >= 4)
        {
            m_nValueMode = kValueModeTriplets;
            return;
        }
        if (chanta)
        {
            const bool fastPlan = m_nPlan == kPlanFlushClosed || m_nPlan == kPlanFlushOpen ||
                                  m_nPlan == kPlanTanyaoDora || m_nPlan == kPlanFastNear ||
                                  m_nPlan == kPlanFastTenpai || m_nPlan == kPlanComplete;
            if (discards <= 2 && fastPlan)
                continue;
            if (p - late > 50)
            {
                m_nValueMode = kValueModeChanta;
                return;
            }
        }
    }
}

// ---- the plan

void CThink::SelectPlan(const CSeatCtrl& ctrl, const IThinkTable& table)
{
    const ThinkSettings& settings = table.GetSettings();
    const CYakuTable& yakuTable = table.GetYakuTable();
    const CYakuLevels& levels = ctrl.GetLevels();
    const int s = ctrl.m_nShanten;

    // Plan and yaku set must be empty before the helpers run: PlanNineKinds reports success by a
    // plan other than none, PlanYakuman by a non-empty set.
    m_nPlan = kPlanNone;
    m_PlanYaku.ClearAll();
    // Runs before CPlanChoice is built, which takes the hand form and the value mode as input.
    SelectHandForm(ctrl, table);
    m_nExpectedShanten = static_cast<int8_t>(s);
    m_dwPlanFlags = 0;

    // The steps go from the most settled hand to the least: complete, abortive draw, yakuman,
    // riichi, then shape. The first that plans something ends the choice, with the plan flags left
    // at 0.
    if (PlanCompleteHand(ctrl, table))
        return;
    if (settings.FavouriteYaku != 1 && PlanNineKinds(ctrl))
        return;
    if (PlanYakuman(ctrl, table))
        return;

    if (ctrl.IsWaiting() && s == 0 && table.CheckRiichi(ctrl))
    {
        m_PlanYaku.Set(yakuTable.IsEnabled(kYakuIdDoubleRiichi) ? kYakuIdDoubleRiichi : kYakuIdRiichi, true);
        m_nPlan = kPlanRiichi;
        return;
    }

    CPlanChoice choice(ctrl, table, m_nHandForm, m_nValueMode);
    const CYakuHand hand{ctrl.m_Tehai, ctrl.m_Naki};
    const CYaku* doraYaku = yakuTable.GetYaku(kYakuIdDora);
    if (doraYaku && yakuTable.IsEnabled(kYakuIdDora))
        choice.m_nDora = doraYaku->GetHanFor(&hand);
    if (yakuTable.GetDoraCount() > 0)
        choice.m_DoraPai = yakuTable.GetDoraPai(0);
    // One dora is enough when the dora is a number tile, which fits into runs; otherwise two han
    // are needed.
    if ((!choice.m_DoraPai.IsNone() && choice.m_DoraPai.IsNumberTile() && choice.m_nDora >= 1) ||
        choice.m_nDora >= 2)
        choice.Mark(kPlanFlagDora);

    const int roundWind = table.GetRoundWind();
    const int seatWind = table.GetSeatWind(m_nOwnSeat);
    // The mask keeps the wind within kinds 27 to 30.
    choice.m_nValued = choice.m_nDragons + std::min(3, choice.Count(27 + (seatWind & 3)));
    // A wind that is both round and seat wind is counted once, so three of them add 3 and not 6.
    if (roundWind != seatWind)
        choice.m_nValued += std::min(3, choice.Count(27 + (roundWind & 3)));
    if (LevelOf(levels, kYakuIdSanshoku) > 1)
        choice.Mark(kPlanFlagSanshoku);
    const uint32_t honours = ctrl.m_SuitCount[kSuitJihai].GetLayer(0);
    // Combines the three dragons with the round and seat winds, one bit for each honour; a wind
    // that is both sets the same bit twice without harm.
    const uint32_t valueHonours = (1u << kHonourWhite) | (1u << kHonourGreen) | (1u << kHonourRed) |
                                  (1u << (roundWind & 3)) | (1u << (seatWind & 3));
    choice.m_bYakuhai = (honours & valueHonours) != 0;
    if (choice.m_bYakuhai)
        choice.Mark(kPlanFlagYakuhai);

    const CYaku* tanyao = yakuTable.GetYaku(kYakuIdTanyao);
    const bool tanyaoOpen = tanyao && yakuTable.IsEnabled(kYakuIdTanyao) && tanyao->IsAllowedOpen();
    ChooseShapePlan(choice, settings.FavouriteYaku, s, tanyaoOpen, roundWind, seatWind);

    m_nPlan = choice.m_nPlan;
    m_dwPlanFlags = choice.m_dwFlags;
    // Only the general target plan is refined. The call may lower it to the 50 percent plan or to
    // none, while the flags copied above remain.
    if (m_nPlan == kPlanTarget75)
        PlanTargetYaku(ctrl, table, hand);
}

// A complete hand plans its established yaku (yakuman first); false when the hand is not complete.
bool CThink::PlanCompleteHand(const CSeatCtrl& ctrl, const IThinkTable& table)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    const CYakuLevelList& estimates = GetSeat(m_nOwnSeat).m_Estimates;
    const int s = ctrl.m_nShanten;
    // Shiisanpuutaa completes a hand that the ordinary distance does not recognise, so it has its
    // own test and counts only when enabled.
    if (!(s < 0 || (yakuTable.IsEnabled(kYakuIdShiisanpuutaa) && ctrl.m_nSpecialShanten < 0)))
        return false;
    m_nPlan = kPlanComplete;
    m_nStanding = 1;
    if (s < 0)
    {
        // The second pass runs only if the first found no yakuman, so ordinary yaku are not listed
        // beside one.
        for (const bool yakumanOnly : {true, false})
        {
            for (int i = 0; i < estimates.GetCount(); ++i)
            {
                const CYakuLevelEntry entry = estimates.GetAt(i);
                const CYaku* yaku = yakuTable.GetYaku(entry.m_bID);
                if (yaku && PercentToLevel(entry.m_nPercent) > 9 &&
                    (!yakumanOnly || yaku->m_bMangan >= kYakumanMangan))
                    m_PlanYaku.Set(entry.m_bID, true);
            }
            if (m_PlanYaku.GetCount() > 0)
                break;
        }
    }
    else
    {
        m_PlanYaku.Set(kYakuIdShiisanpuutaa, true);
        // The ordinary distance is still 0 or more on this path, so the value set by SelectPlan
        // has to be replaced.
        m_nExpectedShanten = -1;
    }
    return true;
}

// Nine kinds of terminals and honours: the abortive draw, now or after the first draw; false when
// the seat plans none.
bool CThink::PlanNineKinds(const CSeatCtrl& ctrl)
{
    const CYakuLevels& levels = ctrl.GetLevels();
    const int kinds = CountYaochuKinds(ctrl.m_SuitCount);
    if (ctrl.IsWaiting())
    {
        // With eight kinds the next draw can bring the ninth, hence the separate plan. Ten or more
        // kinds plan no draw.
        if (kinds == 9)
            m_nPlan = kPlanNineKindsUnlessTerminal;
        else if (kinds == 8)
            m_nPlan = kPlanNineKindsAfterDraw;
    }
    else if (kinds == 9 && ctrl.m_nFormShanten > 3 && ctrl.m_nChiitoiShanten > 3 &&
             LevelOf(levels, kYakuIdShiisanpuutaa) < kLevelEstablished)
    {
        m_nPlan = kPlanNineKindsAbort;
    }
    // Works only because SelectPlan has reset the plan before the call.
    return m_nPlan != kPlanNone;
}

// Yakuman in sight: the likely ones, each at least as likely as the one before; false when none is.
bool CThink::PlanYakuman(const CSeatCtrl& ctrl, const IThinkTable& table)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    const CYakuLevelList& estimates = GetSeat(m_nOwnSeat).m_Estimates;
    const CYakuLevels& levels = ctrl.GetLevels();
    const int s = ctrl.m_nShanten;
    int bar = 5;
    for (int i = 0; i < estimates.GetCount(); ++i)
    {
        const CYakuLevelEntry entry = estimates.GetAt(i);
        const CYaku* yaku = yakuTable.GetYaku(entry.m_bID);
        if (!yaku || yaku->m_bMangan < kYakumanMangan)
            continue;
        const int level = PercentToLevel(entry.m_nPercent);
        // The bar rises with each yakuman taken, and the first one below it ends the scan. Levels
        // 6, 8, 7 take the first two and stop at the third.
        if (level < bar)
            break;
        m_PlanYaku.Set(entry.m_bID, true);
        bar = level;
    }
    if (m_PlanYaku.GetCount() > 0)
    {
        m_nPlan = kPlanYakuman;
        if (s == 0)
        {
            // An established yakuman is tested first, because it does not depend on which tile
            // completes the hand.
            if (IsYakumanByLevels(levels, yakuTable))
                m_nPlan = kPlanYakumanEstablished;
            else if (HasYakumanWait(ctrl))
                m_nPlan = kPlanYakumanOnWait;
        }
        return true;
    }
    return false;
}

// The likely yaku of the hand, first at 75 %, then at 50 %, until two han beyond the dora are
// planned; no plan when they are not.
void CThink::PlanTargetYaku(const CSeatCtrl& ctrl, const IThinkTable& table, const CYakuHand& hand)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    const CYakuLevelList& estimates = GetSeat(m_nOwnSeat).m_Estimates;
    const int s = ctrl.m_nShanten;
    const auto value = [&](int id) { return yakuTable.GetYakuValue(static_cast<uint8_t>(id), &hand, false); };
    // Each pass starts again from an empty set, so nothing from the stricter pass is counted
    // twice.
    for (const int bar75 : {75, 50})
    {
        m_PlanYaku.ClearAll();
        int added = 0;
        int sum = 0;
        bool notDora = false;
        // Dora alone never suffices: a sum of 3 from dora still goes on until another yaku joins
        // it.
        const auto reached = [&]() { return notDora && sum > 1; };
        if (s == 0 && yakuTable.IsEnabled(kYakuIdDoubleRiichi))
        {
            m_PlanYaku.Set(kYakuIdDoubleRiichi, true);
            ++added;
            sum += value(kYakuIdDoubleRiichi);
            notDora = true;
        }
        // Stops as soon as the goal is reached or four yaku are planned, so the list order decides
        // which ones get in.
        for (int i = 0; i < estimates.GetCount() && added < 4 && !reached(); ++i)
        {
            const CYakuLevelEntry entry = estimates.GetAt(i);
            const int id = entry.m_bID;
            const CYaku* yaku = yakuTable.GetYaku(entry.m_bID);
            // Leaves out the yaku with ids up to ippatsu and those worth a mangan or more; the
            // latter have been handled by PlanYakuman or do not add up in han.
            if (id <= kYakuIdIppatsu || !yaku || entry.m_nPercent < bar75 || yaku->m_bMangan != 0)
                continue;
            m_PlanYaku.Set(id, true);
            ++added;
            sum += value(id);
            notDora = notDora || id != kYakuIdDora;
        }
        if (reached())
        {
            m_nPlan = bar75 == 75 ? kPlanTarget75 : kPlanTarget50;
            return;
        }
    }
    // The last pass may have left a partial set, which must go together with the plan.
    m_nPlan = kPlanNone;
    m_PlanYaku.ClearAll();
}
