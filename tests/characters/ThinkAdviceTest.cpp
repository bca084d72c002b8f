/*
 * Checks the numeric codes with which a computer seat explains its own decisions and its reading
 * of another seat. The tests skip the deciding itself: they set situation flags, plan fields or
 * estimates by hand and then call the getters, so a failure points at the step from state to code.
 * Tests about the seat's own play use a CThink from Fresh, and those about another seat fill a
 * bare CThinkSeat. Where the worth of a yaku matters, the getter is also handed a yaku table.
 */
#include "characters/ThinkYaku.h"
#include "rules/YakuTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "ThinkTestSupport.h"

using namespace thinktest;

namespace
{
// The fake table lives only until the return. A test whose thinking has to consult the table must
// keep one itself, as the call and plan tests do.
std::unique_ptr<CThink> Fresh()
{
    CFakeThinkTable t;
    return MakeThink(t);
}

TEST(ThinkAdvice, NothingToSayAfterAReset)
{
    const auto think = Fresh();
    const std::function<int(const CThink&)> getters[] = {
        &CThink::GetWinAdvice,   &CThink::GetNoWinAdvice,    &CThink::GetKanAdvice,
        &CThink::GetNoKanAdvice, &CThink::GetRiichiAdvice,   &CThink::GetDamaAdvice,
        &CThink::GetPonAdvice,   &CThink::GetNoPonAdvice,    &CThink::GetChiAdvice,
        &CThink::GetNoChiAdvice, &CThink::GetStandingAdvice,
    };
    for (const auto& get : getters)
        EXPECT_EQ(kNoAdvice, get(*think));
    // The restraint is a category, not an advice code: with no flag set it is 3, not kNoAdvice.
    EXPECT_EQ(3, think->GetRiichiRestraint());
}

// Each reason getter answers the code of the first flag set in its range.
TEST(ThinkAdvice, ReasonCodesFollowTheFlags)
{
    // In these cases the code is the flag plus a fixed offset for each getter: +63 for win,
    // no-win, dama and riichi, -44 for kan and chi, -27 for no-kan, -45 for pon, -28 for no-pon
    // and -31 for no-chi. Flag 52 thus gives 115. Where two flags are set, the lower number wins
    // whatever the order of setting: {100, 98} gives 98 - 45 = 53.
    const struct
    {
        std::vector<int> flags;
        int (CThink::*getter)() const;
        int code;
    } cases[] = {
        {{52}, &CThink::GetWinAdvice, 115},     {{58}, &CThink::GetWinAdvice, 121},
        {{65}, &CThink::GetNoWinAdvice, 128},   {{76}, &CThink::GetKanAdvice, 32},
        {{83}, &CThink::GetKanAdvice, 39},      {{67}, &CThink::GetNoKanAdvice, 40},
        {{75}, &CThink::GetNoKanAdvice, 48},    {{94}, &CThink::GetPonAdvice, 49},
        {{100, 98}, &CThink::GetPonAdvice, 53}, {{84}, &CThink::GetNoPonAdvice, 56},
        {{93}, &CThink::GetNoPonAdvice, 65},    {{110}, &CThink::GetChiAdvice, 66},
        {{113}, &CThink::GetChiAdvice, 69},     {{101}, &CThink::GetNoChiAdvice, 70},
        {{109}, &CThink::GetNoChiAdvice, 78},   {{16}, &CThink::GetDamaAdvice, 79},
        {{33, 29}, &CThink::GetDamaAdvice, 92}, {{34}, &CThink::GetRiichiAdvice, 97},
        {{51}, &CThink::GetRiichiAdvice, 114},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const auto think = Fresh();
        for (const int f : c.flags)
            think->SetSituation(think->GetOwnSeat(), f, true);
        EXPECT_EQ(c.code, ((*think).*c.getter)());
    }
}

TEST(ThinkAdvice, RiichiRestraintCategories)
{
    // Flag 24 outranks 27, and 27 outranks 28, so the pairs and the triple check precedence and
    // not just the mapping. Flag 25 leaves the category at 3, the value after a reset.
    const struct
    {
        std::vector<int> flags;
        int restraint;
    } cases[] = {
        {{24}, 0}, {{27}, 2}, {{28}, 1}, {{27, 28}, 2}, {{24, 27, 28}, 0}, {{25}, 3},
    };
    for (const auto& c : cases)
    {
        const auto think = Fresh();
        for (const int f : c.flags)
            think->SetSituation(0, f, true);
        EXPECT_EQ(c.restraint, think->GetRiichiRestraint());
    }
}

TEST(ThinkAdvice, PlanCodesAndTheirYaku)
{
    // The ids do not simply copy planYaku. Yaku 53 is dropped from a target plan but named for a
    // complete hand, and the style plan takes its yaku from the flag bits, with planYaku empty.
    // The order counts too: the style plan's 19, 28, 15 is not ascending.
    const struct
    {
        const char* why;
        int plan;
        uint32_t flags;
        std::vector<int> planYaku;
        int code;
        std::vector<int> ids;
    } cases[] = {
        {"no target", kPlanNone, 0, {}, 156, {}},
        {"riichi", kPlanRiichi, 0, {5}, 155, {5}},
        {"double riichi", kPlanRiichi, 0, {6}, 155, {6}},
        {"a target yaku at 75 %", kPlanTarget75, 0, {9, 15, 19, 22, 53}, 157, {9, 15, 19, 22}},
        {"a target yaku at 50 %", kPlanTarget50, 0, {8}, 158, {8}},
        {"one suit with calls", kPlanFlushOpen, 0, {}, 162, {}},
        {"style plan names each flag's yaku once",
         kPlanStyle,
         (1u << 6) | (1u << 7) | (1u << 11),
         {},
         167,
         {19, 28, 15}},
        {"nine terminals now", kPlanNineKindsAbort, 0, {}, 169, {}},
        {"complete", kPlanComplete, 0, {8, 9, 53}, 171, {8, 9, 53}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        const auto think = Fresh();
        think->m_nPlan = c.plan;
        think->m_dwPlanFlags = c.flags;
        // Start from an empty set, so that only the yaku of this case can be named.
        think->m_PlanYaku.ClearAll();
        for (const int id : c.planYaku)
            think->m_PlanYaku.Set(id, true);
        std::vector<int> ids;
        // A count of -1 shows up a getter that forgets to write it, even where the right answer is
        // 0.
        int count = -1;
        EXPECT_EQ(c.code, think->GetPlanAdvice(ids, &count));
        EXPECT_EQ(c.ids, ids);
        EXPECT_EQ(static_cast<int>(c.ids.size()), count);
    }
}

// The user's action is compared with the seat's own choice. When they differ, the reason is looked
// up among the flags for that action; when they agree, there is nothing to explain.
TEST(ThinkAdvice, UsersDifferingActionIsExplained)
{
    const auto think = Fresh();
    think->m_nChosenAction = kThinkDiscard;
    // Both flags stay set for the calls below, and the user's action selects the one that answers:
    // 65 + 63 = 128 for the win, 25 + 63 = 88 for the riichi.
    think->SetSituation(0, 65, true);
    think->SetSituation(0, 25, true);
    EXPECT_EQ(128, think->GetActionAdvice(kThinkTsumo, nullptr)) << "the win was too cheap";
    EXPECT_EQ(88, think->GetActionAdvice(kThinkRiichi, nullptr)) << "few draws left";
    EXPECT_EQ(kNoAdvice, think->GetActionAdvice(kThinkDiscard, nullptr));

    think->m_nChosenAction = kThinkNone;
    // Flag 91 lies in the no-pon range, so the code is 91 - 28 = 63.
    think->SetSituation(0, 91, true);
    EXPECT_EQ(63, think->GetCallAdvice(kThinkPon, nullptr, nullptr)) << "the pon does not advance the hand";
    think->m_nChosenAction = kThinkChi;
    EXPECT_EQ(kNoAdvice, think->GetCallAdvice(kThinkChi, nullptr, nullptr)) << "also a chi of another run";
    // Flag 91 is still set here, so the silence comes from the chosen action: a discard belongs to
    // the seat's own turn.
    think->m_nChosenAction = kThinkDiscard;
    EXPECT_EQ(kNoAdvice, think->GetCallAdvice(kThinkPon, nullptr, nullptr)) << "not a claim decision";
}

TEST(ThinkAdvice, ReadingOfAnotherSeat)
{
    CThinkSeat seat;
    EXPECT_EQ(173, seat.GetAttitudeAdvice());
    seat.m_nAttitude = 41;
    EXPECT_EQ(172, seat.GetAttitudeAdvice());
    seat.m_nAttitude = -41;
    EXPECT_EQ(174, seat.GetAttitudeAdvice());
    // The attitude is still -41, which gave 174 a moment ago; riichi overrides it.
    seat.m_bInRiichi = 1;
    EXPECT_EQ(172, seat.GetAttitudeAdvice());
    // The estimates 0 to 3 give 175 to 178, and 4, 5 and 6 share 179.
    for (int shanten = 0; shanten <= 6; ++shanten)
    {
        seat.m_nShantenEstimate = static_cast<int8_t>(shanten);
        EXPECT_EQ(shanten <= 3 ? 175 + shanten : 179, seat.GetTenpaiAdvice());
    }
}

// What another seat's hand seems worth, from the yaku read in it and the dora of its melds.
TEST(ThinkAdvice, ValueOfAnotherSeatsHand)
{
    // The four-han case adds up tanyao 1, sanshoku 2 and pinfu 1, and gets the same code as three
    // dora. The last two cases differ by one candidate: iipeikou beside tanyao and pinfu moves the
    // code from 184 to 185.
    const struct
    {
        const char* why;
        std::vector<std::pair<int, int>> estimates; // yaku id, percentage
        std::vector<int> candidates;
        int meldDora;
        int code;
    } cases[] = {
        {"a yakuman in hand", {{kYakuIdKokushi, 100}}, {}, 0, 180},
        {"a yakuman on the way", {{kYakuIdKokushi, 50}, {kYakuIdTanyao, 100}}, {}, 0, 181},
        {"three dora in its melds", {}, {}, 3, 182},
        {"established yaku worth four han", {{kYakuIdTanyao, 100}, {kYakuIdSanshoku, 100}, {kYakuIdPinfu, 100}},
         {}, 0, 182},
        {"nothing read and nothing to build", {}, {}, 0, 184},
        {"a cheap yaku and few to add", {{kYakuIdTanyao, 100}}, {kYakuIdTanyao, kYakuIdPinfu}, 0, 184},
        {"many yaku still open", {{kYakuIdTanyao, 100}}, {kYakuIdTanyao, kYakuIdPinfu, kYakuIdIipeikou}, 0, 185},
    };
    CYakuTable table;
    table.CreateDefaults();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CThinkSeat seat;
        // Clear the candidates first, so that the seat can build only what the case lists.
        seat.m_CandPatternYaku.ClearAll();
        for (const auto& [id, percent] : c.estimates)
            seat.m_Estimates.Add(id, percent);
        for (const int id : c.candidates)
            seat.m_CandPatternYaku.Set(id, true);
        seat.m_nMeldDora = static_cast<int8_t>(c.meldDora);
        EXPECT_EQ(c.code, seat.GetValueAdvice(table));
    }
}

// The yaku the assistant names for another seat: those it holds, and those it may be building.
TEST(ThinkAdvice, YakuNamedForAnotherSeat)
{
    // The cases fence in the percentages. A yaku at 100 is likely, and one at 60 is suspected at
    // either distance. One at 40 is suspected at shanten 2 but not at 5, and one at 20 is not
    // named even near tenpai.
    const struct
    {
        const char* why;
        std::vector<std::pair<int, int>> estimates; // yaku id, percentage
        std::vector<int> candidates;
        int shanten;
        std::vector<int> likely;
        std::vector<int> suspected;
    } cases[] = {
        {"near tenpai: a likely yaku and a cheap possible one",
         {{kYakuIdTanyao, 100}, {kYakuIdPinfu, 60}, {kYakuIdSanshoku, 40}, {kYakuIdHonitsu, 20}},
         {},
         2,
         {kYakuIdTanyao},
         {kYakuIdPinfu, kYakuIdSanshoku}},
        {"far from tenpai: only the likely ones",
         {{kYakuIdTanyao, 100}, {kYakuIdPinfu, 60}, {kYakuIdSanshoku, 40}},
         {},
         5,
         {kYakuIdTanyao},
         {kYakuIdPinfu}},
        {"nothing read: the best set of what it can still build", {}, {kYakuIdPinfu, kYakuIdTanyao}, 3, {},
         {kYakuIdPinfu, kYakuIdTanyao}},
    };
    CYakuTable table;
    table.CreateDefaults();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CThinkSeat seat;
        seat.m_CandPatternYaku.ClearAll();
        for (const auto& [id, percent] : c.estimates)
            seat.m_Estimates.Add(id, percent);
        for (const int id : c.candidates)
            seat.m_CandPatternYaku.Set(id, true);
        seat.m_nShantenEstimate = static_cast<int8_t>(c.shanten);
        std::vector<int> ids;
        seat.GetLikelyYaku(ids);
        EXPECT_EQ(c.likely, ids);
        // The list still holds the likely yaku, so the getter must replace its content and not
        // append to it.
        seat.GetSuspectedYaku(ids, table);
        EXPECT_EQ(c.suspected, ids);
    }
}

// The code is the standing plus 130, checked at 1 and at 24.
TEST(ThinkAdvice, StandingCodes)
{
    const auto think = Fresh();
    think->m_nStanding = 1;
    EXPECT_EQ(131, think->GetStandingAdvice());
    think->m_nStanding = 24;
    EXPECT_EQ(154, think->GetStandingAdvice());
}
} // namespace
