// The advice codes the assistant panel shows: they only read what the decisions left in the
// thinking object and its seat readings, and decide nothing. Code 186 means nothing to say.

#include "characters/Think.h"
#include "characters/ThinkYaku.h"
#include "game/Player.h"
#include "game/Taku.h"
#include "rules/Yaku.h"
#include "rules/YakuTable.h"

#include <algorithm>

namespace
{
// The code of the first set flag of a range (code = flag + offset); none gives 186.
int FirstFlagCode(const CBitSet& flags, int first, int last, int offset)
{
    // The scan runs upward and stops at the first hit, so when several flags are set the lowest
    // number is the one reported. Both ends of the range are included.
    for (int f = first; f <= last; ++f)
        if (flags.TestBit(f))
            return f + offset;
    return kNoAdvice;
}

// An id without a yaku counts 0 han, so a caller can sum over the whole slot range without
// checking first.
int YakuHan(const CYakuTable& table, int id)
{
    const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
    return y != nullptr ? y->GetHan() : 0;
}

// Han of the best combination of the candidate pattern yaku, and how many yaku it holds.
int BestCombination(const CYakuSet& candidates, const CYakuTable& table, int* count)
{
    // The choice is made on a copy, because the candidates belong to the seat's reading and must
    // stay whole.
    CYakuSet best = candidates;
    best.ChooseBest(table);
    int han = 0;
    for (int id = 0; id < kYakuSlots; ++id)
        if (best.Has(id))
            han += YakuHan(table, id);
    *count = best.GetCount();
    return han;
}
} // namespace

// ---- reasons of the own seat's last decisions

int CThink::GetWinAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 52, 58, 63); }
// Flags 59 to 66 become codes 122 to 129. The ten getters here map their flag ranges onto separate
// code blocks between 32 and 129, so changing a range or an offset can make two reasons share a
// code.
int CThink::GetNoWinAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 59, 66, 63); }
int CThink::GetKanAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 76, 83, -44); }
int CThink::GetNoKanAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 67, 75, -27); }
int CThink::GetRiichiAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 34, 51, 63); }
int CThink::GetDamaAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 16, 33, 63); }
int CThink::GetPonAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 94, 100, -45); }
int CThink::GetNoPonAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 84, 93, -28); }
int CThink::GetChiAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 110, 113, -44); }
int CThink::GetNoChiAdvice() const { return FirstFlagCode(GetSeat(m_nOwnSeat).m_Situation, 101, 109, -31); }

// Flags 24, 27 and 28 lie in the range GetDamaAdvice scans. The test order decides when several
// are set: 24 beats 27, and 27 beats 28. With none of them set the result is 3.
int CThink::GetRiichiRestraint() const
{
    const CBitSet& flags = GetSeat(m_nOwnSeat).m_Situation;
    if (flags.TestBit(24))
        return 0;
    if (flags.TestBit(27))
        return 2;
    if (flags.TestBit(28))
        return 1;
    return 3;
}

// ---- standing, plan and the user's differing actions

int CThink::GetStandingAdvice() const
{
    // Standing 0 is no standing at all.
    return m_nStanding > 0 && m_nStanding <= 24 ? 130 + m_nStanding : kNoAdvice;
}

int CThink::GetPlanAdvice(std::vector<int>& details, int* list) const
{
    details.clear();
    const auto addPlanYaku = [&](std::size_t limit)
    {
        // Ids below 5 are skipped, and the limit counts whatever details already holds. Ascending
        // id decides which yaku survive a limit of 4.
        for (int id = 5; id < kYakuSlots && details.size() < limit; ++id)
            if (m_PlanYaku.Has(id))
                details.push_back(id);
    };
    int code = kNoAdvice;
    switch (m_nPlan)
    {
    case kPlanNone:
        code = 156;
        break;
    case kPlanRiichi:
        code = 155;
        details.push_back(m_PlanYaku.Has(kYakuIdDoubleRiichi) ? kYakuIdDoubleRiichi : kYakuIdRiichi);
        break;
    case kPlanYakuman:
    case kPlanTarget75:
        code = 157;
        addPlanYaku(4);
        break;
    case kPlanTarget50:
        code = 158;
        addPlanYaku(4);
        break;
    case kPlanYakumanEstablished:
        code = 159;
        addPlanYaku(4);
        break;
    case kPlanYakumanOnWait:
        code = 160;
        addPlanYaku(4);
        break;
    case kPlanStyle:
    {
        code = 167;
        // Each row pairs a bit of m_dwPlanFlags with a yaku id. The details follow the row order,
        // not the ids: bits 4 and 9 set give 22, then 17.
        static constexpr int kFlagYaku[][2] = {{4, 22},  {5, 20},  {6, 19},  {7, 28},  {8, 23}, {9, 17},
                                               {10, 18}, {11, 15}, {12, 25}, {13, 16}, {14, 9}, {15, 8}};
        for (const auto& fy : kFlagYaku)
            if ((m_dwPlanFlags >> fy[0] & 1u) != 0 &&
                std::find(details.begin(), details.end(), fy[1]) == details.end())
                details.push_back(fy[1]);
        break;
    }
    case kPlanComplete:
        code = 171;
        addPlanYaku(kYakuSlots);
        break;
    default:
        // Neighbouring plans get neighbouring codes, counted from 161 and from 168, which holds
        // only while the plan values of both ranges keep their order. A plan outside both ranges
        // keeps kNoAdvice.
        if (m_nPlan >= kPlanFlushClosed && m_nPlan <= kPlanFastTenpai)
            code = 161 + m_nPlan - kPlanFlushClosed;
        else if (m_nPlan >= kPlanNineKindsAfterDraw && m_nPlan <= kPlanNineKindsUnlessTerminal)
            code = 168 + m_nPlan - kPlanNineKindsAfterDraw;
        break;
    }
    // The list argument receives the number of details, not the details themselves, and may be
    // null.
    if (list != nullptr)
        *list = static_cast<int>(details.size());
    return code;
}

// Compares the user's action with the one the seat chose and looks up why the seat did not take
// the user's. The result is also kept in m_nActionAdvice, which GetAdvice hands out later.
int CThink::GetActionAdvice(int kind, const CPai* /*tile*/)
{
    m_nActionAdvice = kNoAdvice;
    const int chosen = m_nChosenAction;
    if (kind == chosen)
        return m_nActionAdvice;
    const auto among = [chosen](std::initializer_list<int> list)
    { return std::find(list.begin(), list.end(), chosen) != list.end(); };
    if (kind == kThinkTsumo && among({kThinkDiscard, kThinkKan, kThinkRiichi, kThinkAbort}))
        m_nActionAdvice = GetNoWinAdvice();
    else if (kind == kThinkRiichi && among({kThinkDiscard, kThinkKan, kThinkTsumo, kThinkAbort}))
        m_nActionAdvice = GetDamaAdvice();
    else if (kind == kThinkKan && among({kThinkDiscard, kThinkRiichi, kThinkTsumo, kThinkAbort}))
        m_nActionAdvice = GetNoKanAdvice();
    return m_nActionAdvice;
}

int CThink::GetCallAdvice(int kind, const CPai* /*tile*/, const CPai* /*second*/)
{
    m_nActionAdvice = kNoAdvice;
    const int chosen = m_nChosenAction;
    // The range test relies on the claim kinds from kThinkChi to kThinkRon being numbered without
    // unrelated kinds between them.
    const bool claimChoice = chosen == kThinkNone || (chosen >= kThinkChi && chosen <= kThinkRon);
    // The same call says nothing, also a chi of another sequence.
    if (!claimChoice || kind == chosen)
        return m_nActionAdvice;
    switch (kind)
    {
    case kThinkRon:
        m_nActionAdvice = GetNoWinAdvice();
        break;
    case kThinkChi:
        m_nActionAdvice = GetNoChiAdvice();
        break;
    case kThinkPon:
        m_nActionAdvice = GetNoPonAdvice();
        break;
    // An open kan shares the refusal flags 67 to 75 with the own turn's kan: DecideOpenKan and
    // KanCheck both write into that range.
    case kThinkMinkan:
        m_nActionAdvice = GetNoKanAdvice();
        break;
    default:
        break;
    }
    return m_nActionAdvice;
}

int CThink::GetAdvice(int* seat, bool* aboutReading, const CTaku* taku) const
{
    if (seat != nullptr)
        *seat = m_nRemarkSeat;
    if (aboutReading != nullptr)
    {
        *aboutReading = false;
        // The remark seat is looked up as a wind here, while the seat argument above received it
        // unconverted. The advice counts as being about a reading only if that wind leads to a
        // valid seat.
        if (taku != nullptr && m_nRemarkSeat < kNoRemarkSeat)
        {
            const int s = taku->GetSeatOfWind(m_nRemarkSeat);
            *aboutReading = s >= 0 && s < kSeats;
        }
    }
    return m_nActionAdvice;
}

// ---- the reading of another seat

int CThink::GetDiscardAdvice(int seat, const CTaku* taku) const
{
    if (taku == nullptr || !taku->IsSeat(seat))
        return kNoAdvice;
    const CKawa& kawa = taku->GetPlayer(seat).GetKawa();
    const int n = kawa.GetCount();
    if (n < 1)
        return kNoAdvice;
    const CThinkSeat& r = GetSeat(seat);
    // With another seat's riichi to answer and at least one read counted, the reading rests on
    // that alone: both paths inside return, so the suit and first-discard tests below are not
    // reached.
    if (taku->IsAnyReach() && taku->GetPlayer(seat).GetReachState() != kReachInForce && r.m_byReads > 0)
    {
        if (r.GetSafeReadRatio() > 50)
            return 196;
        return r.m_byRiskyReads <= 1 ? 195 : 194;
    }
    // Six discards are needed before the suits are compared. The suspected suit only opens this
    // branch; the codes come from the totals of all three suits.
    if (n > 5 && r.m_nSuspectedSuit >= 0 && r.m_nSuspectedSuit < 3)
    {
        std::array<int, 3> bySuit{};
        for (int s = 0; s < 3; ++s)
            bySuit[static_cast<std::size_t>(s)] = kawa.GetTally().GetSuitTotal(s);
        std::array<int, 3> sorted = bySuit;
        std::sort(sorted.begin(), sorted.end());
        // With e the smallest and h the middle total, 0, 2 and 5 give 187, 1, 1 and 4 give 189, 1,
        // 1 and 2 give 193, and 1, 2 and 4 give 188. Totals such as 2, 2 and 3 fall through to the
        // tests below.
        const int e = sorted[0];
        const int h = sorted[1];
        if (e + h < 3)
            return h == 2 ? 187 : sorted[2] < 3 ? 193 : 189;
        if (e == 0)
            return 187;
        if (e == 1)
            return 188;
    }
    const int f = kawa.ScoreFirstDiscards();
    // This must come before the test for more than 9: with one or two discards even a high score
    // gives 191, not 192.
    if (n <= 2 && f >= 1)
        return 191;
    if (f > 9)
        return 192;
    if (f >= 3)
        return 191;
    if (n <= 3)
        return 193;
    const int first = std::min(n, 6);
    // More than 79 percent of the first discards, six at most, must be yaochu. Of six that takes
    // five (500 > 474), and of four it takes all four (400 > 316).
    if (kawa.CountYaochuAmongFirst(first) * 100 > 79 * first)
        return 190;
    return 193;
}

int CThinkSeat::GetAttitudeAdvice() const
{
    // Riichi overrides the attitude number. Otherwise -40 to 40 is the middle band with code 173,
    // both ends included.
    if (m_bInRiichi != 0 || m_nAttitude > 40)
        return 172;
    return m_nAttitude < -40 ? 174 : 173;
}

int CThinkSeat::GetTenpaiAdvice() const
{
    return m_nShantenEstimate >= 0 && m_nShantenEstimate <= 3 ? 175 + m_nShantenEstimate : 179;
}

void CThinkSeat::GetLikelyYaku(std::vector<int>& out) const
{
    out.clear();
    for (int i = 0; i < m_Estimates.GetCount(); ++i)
        if (PercentToLevel(m_Estimates.GetAt(i).m_nPercent) == 10)
            out.push_back(m_Estimates.GetAt(i).m_bID);
}

void CThinkSeat::GetSuspectedYaku(std::vector<int>& out, const CYakuTable& table) const
{
    out.clear();
    for (int i = 0; i < m_Estimates.GetCount(); ++i)
    {
        const CYakuLevelEntry e = m_Estimates.GetAt(i);
        const int p = e.m_nPercent;
        // Entries from 50 to 99 percent are listed as they are. From 30 to 49 they also need a
        // shanten estimate of 3 or less and a yaku value of 3 or less.
        if (p < 30 || p > 99)
            continue;
        if (p >= 50 || (m_nShantenEstimate <= 3 && table.GetYakuValue(e.m_bID, nullptr, false) <= 3))
            out.push_back(e.m_bID);
    }
    // The pattern candidates are only a fallback for when no estimate qualified. Ten or more
    // candidates, or a best combination of four or more yaku, are too vague to list, and out stays
    // empty.
    if (!out.empty() || m_CandPatternYaku.GetCount() >= 10)
        return;
    CYakuSet best = m_CandPatternYaku;
    best.ChooseBest(table);
    if (best.GetCount() >= 4)
        return;
    for (int id = 0; id < kYakuSlots; ++id)
        if (best.Has(id))
            out.push_back(id);
}

int CThinkSeat::GetValueAdvice(const CYakuTable& table) const
{
    int total = 0;
    int limits = 0;
    bool yakumanPossible = false;
    if (m_Estimates.GetCount() == 0)
        total = 1;
    for (int i = 0; i < m_Estimates.GetCount(); ++i)
    {
        const CYakuLevelEntry e = m_Estimates.GetAt(i);
        const int level = PercentToLevel(e.m_nPercent);
        // Levels under 3 are ignored. Level 10 adds to the sums, while the levels between can only
        // mark a yakuman as possible.
        if (level < 3)
            continue;
        const CYaku* y = table.GetYaku(e.m_bID);
        if (y == nullptr)
            continue;
        if (level == 10)
        {
            // Dora is left out of the sum because the tests below add m_nMeldDora instead;
            // counting both would count dora twice.
            if (e.m_bID != kYakuIdDora)
            {
                total += y->GetHan();
                limits += y->m_bMangan;
            }
        }
        else if (y->m_bMangan >= 4)
            yakumanPossible = true;
    }
    if (limits > 3)
        return 180;
    if (yakumanPossible)
        return 181;
    // The hand is taken to be worth at least 1 han, so three meld dora are enough: 1 + 3 = 4 gives
    // 182.
    if (std::max(total, 1) + m_nMeldDora > 3)
        return 182;
    int count = 0;
    const int han = BestCombination(m_CandPatternYaku, table, &count);
    // Two yaku worth 2 han with one meld dora make 3 and give 184. A third yaku, or a sum of 4,
    // gives 185.
    if (count < 3 && han + m_nMeldDora < 4)
        return 184;
    return 185;
}

// ---- one seat's reading as the seat and the assistant read it

void CThink::GetSeatReading(int* attitude, int* tenpai, std::vector<int>* likely, std::vector<int>* suspected,
                            int* value, int* discards, int* state, int seat, const CTaku* taku) const
{
    // On a bad seat or a null table the outputs are left untouched, so the caller must set them
    // beforehand if it reads them anyway.
    if (seat < 0 || seat >= kSeats || taku == nullptr)
        return;
    const auto put = [](int* out, int v)
    {
        if (out != nullptr)
            *out = v;
    };
    const CThinkSeat& r = GetSeat(seat);
    put(attitude, r.GetAttitudeAdvice());
    put(tenpai, r.GetTenpaiAdvice());
    if (likely != nullptr)
        r.GetLikelyYaku(*likely);
    if (suspected != nullptr)
        r.GetSuspectedYaku(*suspected, taku->GetYakuTable());
    put(value, r.GetValueAdvice(taku->GetYakuTable()));
    put(discards, GetDiscardAdvice(seat, taku));
    // Unlike the other numbers, this is the raw suspected suit and not an advice code.
    put(state, r.m_nSuspectedSuit);
}

// Returns false, with id and level unwritten, once i is past the last estimate, so a caller can
// count i up from 0 until it fails.
bool CThink::GetEstimate(int seat, int i, int* id, int* level) const
{
    const CYakuLevelList& list = GetSeat(seat).m_Estimates;
    if (i < 0 || i >= list.GetCount())
        return false;
    const CYakuLevelEntry e = list.GetAt(i);
    if (id != nullptr)
        *id = e.m_bID;
    if (level != nullptr)
        *level = PercentToLevel(e.m_nPercent);
    return true;
}
