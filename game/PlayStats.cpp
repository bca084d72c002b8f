/*
 * Adds up finished hands into a seat's long-term record and derives rates and playing-style values
 * from it. Accumulate takes one CHandStats and spreads it over the win, riichi, call, defence and
 * deal-in totals, with the flags deciding which parts a hand touches. The getters store nothing:
 * each works from the current totals, and the broader ones, such as GetAggressiveness, build on
 * the simpler rates. SaveFlat and LoadFlat walk the same fields in the same order, which forms the
 * image's layout.
 */
#include "game/PlayStats.h"

#include "game/HandStats.h"
#include "platform/ByteIO.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
// Derived values are 16-bit quantities: results are cut to 16 bits the way
// the record's readers have always seen them.
int To16(int64_t v) { return static_cast<int16_t>(v); }

// The result is in hundredths: a sum of 25 over 3 gives 833. A count of 0 or 1 divides by one, so
// an empty record yields its starting sum times 100. Values beyond the 16-bit range wrap: 400 over
// 1 gives 40000, which becomes -25536.
int Average100(int64_t count, int64_t sum) { return To16(count < 2 ? sum * 100 : sum * 100 / count); }

// Fractions are dropped, so 1 of 3 is 33, and an empty whole gives 0. The 64-bit product cannot
// overflow for the counters used here.
int Percent(int64_t part, int64_t whole) { return whole == 0 ? 0 : To16(part * 100 / whole); }

// Adds to a signed 32-bit sum with wrap-around: a loaded record can hold any
// value, and a sum must never overflow into undefined behaviour.
void AddWrapping(int32_t& sum, int n)
{
    // Unsigned addition is defined modulo 2^32, and it gives the right sum for a negative n too.
    sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(n));
}

void AddSaturated(uint16_t& counter, int n)
{
    // A negative n adds nothing, and 65530 plus 20 stops at 65535.
    counter =
        static_cast<uint16_t>(std::min<int>(counter + std::max(n, 0), std::numeric_limits<uint16_t>::max()));
}

// The element type selects the overload and so the width on disk; changing the type of an array in
// the record changes the image size.
template <std::size_t N> void WriteAll(platform::CByteWriter& out, const std::array<uint16_t, N>& values)
{
    for (const uint16_t v : values)
        out.U16(v);
}

template <std::size_t N> void WriteAll(platform::CByteWriter& out, const std::array<uint32_t, N>& values)
{
    for (const uint32_t v : values)
        out.U32(v);
}

template <std::size_t N> void ReadAll(platform::CByteReader& in, std::array<uint16_t, N>& values)
{
    for (uint16_t& v : values)
        v = in.U16();
}

template <std::size_t N> void ReadAll(platform::CByteReader& in, std::array<uint32_t, N>& values)
{
    for (uint32_t& v : values)
        v = in.U32();
}
} // namespace

// ---- averages and the call part

int CStatAvg::GetAverage100() const { return Average100(m_wCount, m_nSum); }

int CNakiStats::GetAverage100() const { return Average100(m_wHands, static_cast<int32_t>(m_dwFirstPonTurn)); }

int CNakiStats::GetDoraCallPercent() const
{
    // The divisor is at least 1, so a record without open hands does not divide by zero.
    return To16(int64_t{m_wDoraFirstPon} * 100 / (m_wHands < 2 ? 1 : m_wHands));
}

int CNakiStats::GetYakuhaiMissRate() const
{
    return Percent(int64_t{m_dwMissFirst} + m_dwMissSecond, m_dwYakuhaiChances);
}

int CNakiStats::GetFirstMissRate() const
{
    // Chances missed the second time are taken out of the whole before the first-miss share is
    // formed. With 20 chances, 4 first and 6 second misses, this gives 4 / 14 = 28, the second
    // rate 6 / 16 = 37 and the combined rate 50.
    return Percent(m_dwMissFirst, int64_t{m_dwYakuhaiChances} - m_dwMissSecond);
}

int CNakiStats::GetSecondMissRate() const
{
    return Percent(m_dwMissSecond, int64_t{m_dwYakuhaiChances} - m_dwMissFirst);
}

// ---- clearing

void CPlayStats::Clear()
{
    // The members' initial values are the cleared record (20 fold turns).
    *this = CPlayStats();
}

void CPlayStats::ClearAgariStats()
{
    // The hand count and the final shanten tallies stay, since other rates still divide by the
    // number of hands.
    m_wWins = m_wWinsClosed = m_wWinsTsumo = m_wWinsRiichi = 0;
    m_wClosedCategory.fill(0);
    m_wOpenCategory.fill(0);
    m_wWinsMangan = m_wWinsYakuman = 0;
    m_dwWinPoints = m_dwWinDiscards = 0;
}

void CPlayStats::ClearReachStats()
{
    // The closed tenpai count that GetReachRate divides by is not part of this group and keeps its
    // value.
    m_wRiichi = 0;
    m_dwRiichiTurns = 0;
    m_wDamaTurns = 0;
    m_wDamaReason.fill(0);
    m_wRiichiKanChances = m_wRiichiKans = 0;
}

void CPlayStats::ClearMiscCounts()
{
    m_wPassedWins = 0;
    m_wPassedReason.fill(0);
}

void CPlayStats::ClearDefenceStats()
{
    m_wFolds = 0;
    // The sum starts at 20 rather than 0, so with no folds the average reads 2000, a very late
    // fold, and not turn 0.
    m_dwFoldTurns = 20;
    m_wFoldReason.fill(0);
}

void CPlayStats::ClearDealInStats()
{
    m_wDealIns = m_wDealInsDealer = 0;
    m_wDealInState.fill(0);
    m_wDealInRiichiOnly = m_wDealInRiichiOnlyInForce = 0;
    m_wDealInCategory.fill(0);
    m_wDealInMangan = m_wDealInYakuman = 0;
    m_wDealInWinnerState.fill(0);
}

// ---- accumulation

int CPlayStats::Accumulate(const CHandStats& h)
{
    // Once the hand count is above the limit the whole record stands still, so numerators and
    // divisors stay in step.
    if (m_wHands > kMaxHands)
        return m_wHands;
    ++m_wHands;
    // Slot 0 is a complete hand, slot 1 tenpai, and so on; slot 4 gathers 3 shanten and more, the
    // unset value 13 included.
    switch (h.m_nShantenEnd)
    {
    case -1:
        ++m_wEndShanten[0];
        break;
    case 0:
        ++m_wEndShanten[1];
        break;
    case 1:
        ++m_wEndShanten[2];
        break;
    case 2:
        ++m_wEndShanten[3];
        break;
    default:
        ++m_wEndShanten[4];
        break;
    }

    if (h.Has(CHandStats::kWon))
    {
        ++m_wWins;
        const bool concealed = h.Has(CHandStats::kConcealed);
        if (concealed)
            ++m_wWinsClosed;
        // A category counts once for each win, however many of its yaku the hand held. Closed and
        // open wins are kept apart here and joined again in GetCountPercent.
        auto& categories = concealed ? m_wClosedCategory : m_wOpenCategory;
        for (std::size_t k = 0; k < categories.size(); ++k)
            if (h.m_byWinCategory[k] != 0)
                ++categories[k];
        m_wWinsTsumo += h.Has(CHandStats::kWonTsumo) ? 1 : 0;
        m_wWinsRiichi += h.Has(CHandStats::kRiichi) ? 1 : 0;
        m_wWinsMangan += h.Has(CHandStats::kMangan) ? 1 : 0;
        m_wWinsYakuman += h.Has(CHandStats::kYakuman) ? 1 : 0;
        m_dwWinPoints += h.m_wPoints;
        m_dwWinDiscards += h.m_byDiscards;
    }

    // A class outside the table, such as one never set, is dropped rather than used as an index.
    if (h.m_byFirstClass < kStatPaiClasses)
        ++m_wFirstDiscard[h.m_byFirstClass];
    if (h.Has(CHandStats::kDoraDiscarded) && h.m_byDoraClass < kStatPaiClasses)
    {
        ++m_wDoraDiscard[h.m_byDoraClass];
        m_dwDoraDiscardTurn[h.m_byDoraClass] += h.m_byDoraTurn;
    }

    // A hand that never reached tenpai is charged an estimate: its remaining shanten plus its
    // discards, so 2 shanten after 12 discards counts as turn 14. A sum of -1 still works, because
    // the unsigned addition wraps and takes one off.
    if (h.Has(CHandStats::kTenpai))
        m_dwTenpaiTurns += h.m_byTenpaiTurn;
    else
        m_dwTenpaiTurns += static_cast<uint32_t>(h.m_nShantenEnd + h.m_byDiscards);
    if (h.Has(CHandStats::kTenpaiClosed))
        ++m_wTenpaiClosed;

    // Chances and misses are added before the concealed test, because a hand that passed every
    // call has them too.
    m_Naki.m_dwYakuhaiChances += h.m_byPonChances;
    m_Naki.m_dwMissFirst += h.m_byMissFirst;
    m_Naki.m_dwMissSecond += h.m_byMissSecond;
    if (!h.Has(CHandStats::kConcealed))
    {
        // This counts hands that were opened, not all hands; it is the divisor for the average
        // first-call turn and the dora share.
        ++m_Naki.m_wHands;
        m_Naki.m_dwFirstPonTurn += h.m_byFirstPonTurn;
        m_Naki.m_dwPons += h.m_byPons;
        m_Naki.m_dwKans += h.m_byKans;
        m_Naki.m_dwChis += h.m_byChis;
        m_Naki.m_wDoraFirstPon += h.Has(CHandStats::kFirstPonDora) ? 1 : 0;
        m_Naki.m_wYakuhaiFirstPon += h.Has(CHandStats::kFirstPonYakuhai) ? 1 : 0;
        for (std::size_t k = 0; k < m_Naki.m_wReason.size(); ++k)
            m_Naki.m_wReason[k] = static_cast<uint16_t>(m_Naki.m_wReason[k] + h.m_byCallReason[k]);
    }

    // Turns spent tenpai without riichi, their reasons and the kan chances enter the record only
    // from hands that did declare riichi.
    if (h.Has(CHandStats::kRiichi))
    {
        ++m_wRiichi;
        m_dwRiichiTurns += h.m_byRiichiTurn;
        // A 16-bit sum of up to twenty turns a hand would wrap long before
        // the record's hand limit; it stops at its ceiling instead.
        AddSaturated(m_wDamaTurns, h.m_byDamaTurns);
        for (std::size_t k = 0; k < m_wDamaReason.size(); ++k)
            AddSaturated(m_wDamaReason[k], h.m_byDamaReason[k]);
        m_wRiichiKanChances = static_cast<uint16_t>(m_wRiichiKanChances + h.m_byRiichiKanChances);
        m_wRiichiKans = static_cast<uint16_t>(m_wRiichiKans + h.m_byRiichiKans);
    }

    for (std::size_t i = 0; i < m_Turn.size(); ++i)
    {
        // Each turn slot counts every hand, whatever its length, so the per-turn averages share
        // one divisor. The hand's turn arrays need an entry for each slot.
        ++m_Turn[i].m_wCount;
        AddWrapping(m_Turn[i].m_nSum, h.m_nShantenTurn[i]);
        AddWrapping(m_Turn[i].m_nDangerSum, h.m_nDanger[i]);
        AddWrapping(m_Turn[i].m_nSecondSum, h.m_nSecond[i]);
    }

    if (h.Has(CHandStats::kPassedWin))
    {
        // The hand counts once, but its reasons are added in full, so the reasons together can
        // exceed the number of hands with a passed win.
        ++m_wPassedWins;
        for (std::size_t k = 0; k < m_wPassedReason.size(); ++k)
            m_wPassedReason[k] = static_cast<uint16_t>(m_wPassedReason[k] + h.m_byPassedReason[k]);
    }

    if (h.Has(CHandStats::kFolded))
    {
        ++m_wFolds;
        // The turn byte is read as signed before it is widened, so a value above 127 would lower
        // the sum.
        m_dwFoldTurns += static_cast<uint32_t>(static_cast<int8_t>(h.m_byFoldTurn));
        for (std::size_t k = 0; k < m_wFoldReason.size(); ++k)
            m_wFoldReason[k] = static_cast<uint16_t>(m_wFoldReason[k] + h.m_byFoldReason[k]);
    }

    if (h.Has(CHandStats::kDealtIn))
    {
        ++m_wDealIns;
        // The winner's state and the seat's own state are both checked against their tables, so an
        // unknown state still counts as a deal-in but lands in no state slot.
        if (h.m_byWinnerState < m_wDealInWinnerState.size())
            ++m_wDealInWinnerState[h.m_byWinnerState];
        if (h.m_byOwnState < m_wDealInState.size())
            ++m_wDealInState[h.m_byOwnState];
        m_wDealInMangan += h.Has(CHandStats::kDealInMangan) ? 1 : 0;
        m_wDealInYakuman += h.Has(CHandStats::kDealInYakuman) ? 1 : 0;
        m_wDealInRiichiOnly += h.Has(CHandStats::kWinnerRiichiOnly) ? 1 : 0;
        m_wDealInsDealer += h.Has(CHandStats::kToDealer) ? 1 : 0;
        m_wDealInRiichiOnlyInForce += h.Has(CHandStats::kWinnerRiichiInForce) ? 1 : 0;
        for (std::size_t k = 0; k < m_wDealInCategory.size(); ++k)
            if (h.m_byDealInCategory[k] != 0)
                ++m_wDealInCategory[k];
    }
    return m_wHands;
}

// ---- derived values

int CPlayStats::GetDealInRate() const { return Percent(m_wDealIns, m_wHands); }

int CPlayStats::GetFoldPercent(int reason) const
{
    if (reason < 0 || reason >= static_cast<int>(m_wFoldReason.size()))
        return 0;
    // The share is of all hands played, not of the hands folded.
    return Percent(m_wFoldReason[static_cast<std::size_t>(reason)], m_wHands);
}

int CPlayStats::GetYakumanDealInRate() const
{
    // Scaled to hundredths of a percent because the event is rare: 3 in 400 deal-ins gives 75.
    return m_wDealIns == 0 ? 0 : To16(int64_t{m_wDealInYakuman} * 10000 / m_wDealIns);
}

int CPlayStats::GetDealInCategoryPercent(int category) const
{
    if (category < 0 || category >= kStatYakuCategories)
        return 0;
    return Percent(m_wDealInCategory[static_cast<std::size_t>(category)], m_wDealIns);
}

int CPlayStats::GetCountPercent(int category) const
{
    if (category < 0 || category >= kStatYakuCategories)
        return 0;
    const auto k = static_cast<std::size_t>(category);
    // One win can fall into several categories, so these percentages can add up to more than 100.
    return Percent(int64_t{m_wClosedCategory[k]} + m_wOpenCategory[k], m_wWins);
}

int CPlayStats::GetDealInCountAt(int k) const
{
    // The counters that follow the categories in the record, in order.
    if (k >= 0 && k < kStatYakuCategories)
        return m_wDealInCategory[static_cast<std::size_t>(k)];
    if (k == kStatYakuCategories)
        return m_wDealInMangan;
    if (k == kStatYakuCategories + 1)
        return m_wDealInYakuman;
    // Two slots after the categories belong to mangan and yakuman; the winner states start behind
    // them. An index past the last state gives 0.
    const int state = k - kStatYakuCategories - 2;
    if (state >= 0 && state < static_cast<int>(m_wDealInWinnerState.size()))
        return m_wDealInWinnerState[static_cast<std::size_t>(state)];
    return 0;
}

int CPlayStats::GetFoldRate() const
{
    // Only the first four reasons make up this rate; the fifth can be read through
    // GetFoldPercent(4).
    const int64_t folds = int64_t{m_wFoldReason[0]} + m_wFoldReason[1] + m_wFoldReason[2] + m_wFoldReason[3];
    return Percent(folds, m_wHands);
}

int CPlayStats::GetDefenceLevel() const
{
    const int hands = m_wHands;
    // With fewer than five hands the rate says little, so the middle level is returned.
    if (hands < 5)
        return 5;
    // Rows by deal-in rate, columns by the number of hands behind it.
    static constexpr int kLevel[8][5] = {
        {0, 0, 0, 0, 0},    // 30 or more
        {1, 1, 1, 0, 0},    // 20-29
        {3, 3, 2, 2, 1},    // 15-19
        {5, 4, 4, 3, 3},    // 10-14
        {5, 6, 6, 7, 7},    // 5-9
        {5, 7, 7, 9, 9},    // 3-4
        {6, 8, 8, 10, 10},  // 1-2
        {6, 8, 10, 10, 10}, // 0
    };
    static constexpr int kRateFloor[8] = {30, 20, 15, 10, 5, 3, 1, 0};
    const int rate = GetDealInRate();
    // The floors fall from left to right, so the first one reached is the right row. Since the
    // last floor is 0, the preset row 7 remains only for a negative rate, which the 16-bit cut can
    // produce. Example: 15 deal-ins in 120 hands is 12 percent, row 3, and 120 hands is column 3,
    // giving level 3.
    int row = 7;
    for (int i = 0; i < 8; ++i)
    {
        if (rate >= kRateFloor[i])
        {
            row = i;
            break;
        }
    }
    const int column = hands < 10 ? 0 : hands < 50 ? 1 : hands < 100 ? 2 : hands < 500 ? 3 : 4;
    return kLevel[row][column];
}

int CPlayStats::GetReachRate() const { return Percent(m_wRiichi, m_wTenpaiClosed); }

int CPlayStats::GetNakiRate() const { return Percent(m_Naki.m_wHands, m_wHands); }

int CPlayStats::GetRiichiKanRate() const { return Percent(m_wRiichiKans, m_wRiichiKanChances); }

int CPlayStats::GetFirstDiscardRate(int pclass) const
{
    if (pclass < 0 || pclass >= kStatPaiClasses)
        return 0;
    return Percent(m_wFirstDiscard[static_cast<std::size_t>(pclass)], m_wHands);
}

int CPlayStats::GetPerHandPercent() const
{
    // Despite the percent scaling this is the average tenpai turn in hundredths: 1250 is turn
    // 12.5. Without hands it returns 2000, turn 20.
    return m_wHands == 0 ? 2000 : Percent(m_dwTenpaiTurns, m_wHands);
}

int CPlayStats::GetIndexedPercent(int pclass) const
{
    if (pclass < 0 || pclass >= kStatPaiClasses)
        return 2000;
    const auto k = static_cast<std::size_t>(pclass);
    // The average turn at which a dora of this class was discarded, in hundredths; 2000 stands for
    // never.
    return m_wDoraDiscard[k] == 0 ? 2000 : Percent(m_dwDoraDiscardTurn[k], m_wDoraDiscard[k]);
}

int CPlayStats::GetAggressiveness() const
{
    // Signed 16-bit arithmetic throughout, as the value has always been kept.
    const int f = Average100(m_wFolds, static_cast<int32_t>(m_dwFoldTurns));
    // The base comes from the average fold turn: 950 gives 250, an early 500 gives -200, and turn
    // 12 or later, or no fold at all, gives 500.
    int s = f < 1200 ? To16(f - 700) : 500;
    const int r = GetDealInRate();
    // A high deal-in rate raises the value ever more steeply: 15 percent adds 5 * 5 * 10 = 250, 19
    // adds 810, and from 20 on it is a flat 1000. Rates of 9 and 10 change nothing, and 6 takes
    // off 200.
    if (r >= 20)
        s = To16(s + 1000);
    else if (r >= 11)
        s = To16(s + (r - 10) * (r - 10) * 10);
    else if (r <= 8)
        s = To16(s + (r - 10) * 50);
    const int q = GetReachRate();
    // Frequent riichi weighs more than rare riichi: 70 percent adds 400 / 4 = 100, while 30
    // percent takes off only 400 / 10 = 40.
    if (q > 50)
        s = To16(s + (q - 50) * (q - 50) / 4);
    else
        s = To16(s - (50 - q) * (50 - q) / 10);
    const int t = GetPerHandPercent();
    if (t > 1250)
        s = To16(s - (t - 1250));
    // Only the end result is limited, so a later term can pull an excess back. With an average
    // fold turn of 950, a deal-in rate of 15, a riichi rate of 70 and a tenpai turn of 1400, the
    // steps run 250, 500, 600, 450.
    return std::clamp(s, 0, 1000);
}

int CPlayStats::GetStyleClass() const
{
    const int wins = m_wWins;
    if (wins == 0)
        return 0;
    if (int64_t{m_wWinsYakuman} * 100 / wins >= 5)
        return 1;
    // The order is the priority, as the first rule met decides. With category 3 at 25 percent and
    // category 0 at 60, the style is 10 and not 4. There is no minimum number of wins, so a single
    // win can already set a style.
    const struct
    {
        int category;
        int percent;
        int style;
    } rules[] = {{3, 20, 10}, {2, 20, 2}, {6, 20, 6}, {5, 20, 7}, {4, 30, 3}, {1, 50, 5}, {0, 50, 4}};
    for (const auto& rule : rules)
        if (GetCountPercent(rule.category) >= rule.percent)
            return rule.style;
    return 0;
}

int CPlayStats::GetCallTendency(int discards) const
{
    const int c = GetNakiRate();
    // Below 10 percent each missing point costs one; above it, five points are needed to gain one.
    int v = c < 10 ? c - 10 : (c - 10) / 5;
    const int a = m_Naki.GetAverage100() - discards * 100;
    // The closer the current discard count is to the seat's average first-call turn, the more is
    // added, up to 5. At a call rate of 30, an average of 620 and 6 discards, the value is 4 +
    // (500 - 20) / 100 = 8.
    v += std::max(0, 500 - std::abs(a)) / 100;
    return std::clamp(v, -10, 10);
}

int CPlayStats::GetRiichiKanTendency() const
{
    const int k = GetRiichiKanRate();
    if (k >= 30)
        return To16((k - 30) / 5);
    // The penalty grows with the square of the distance: a rate of 10 gives -8 and 0 gives -18. A
    // seat that never had the chance has rate 0 and gets -18 as well. Unlike the other tendencies
    // this one is not clamped.
    return To16(-((30 - k) * (30 - k) / 50));
}

// A rate of 50 is neutral and each five points move it by one; the division drops the rest toward
// zero, so 46 still gives 0.
int CPlayStats::GetRiichiTendency() const { return std::clamp((GetReachRate() - 50) / 5, -10, 10); }

// ---- the 608-byte image

void CPlayStats::SaveFlat(platform::CByteWriter& out) const
{
    out.U16(m_wHands);
    WriteAll(out, m_wEndShanten);
    out.U16(m_wWins);
    out.U16(m_wWinsClosed);
    out.U16(m_wWinsTsumo);
    out.U16(m_wWinsRiichi);
    WriteAll(out, m_wClosedCategory);
    WriteAll(out, m_wOpenCategory);
    out.U16(m_wWinsMangan);
    out.U16(m_wWinsYakuman);
    out.U32(m_dwWinPoints);
    out.U32(m_dwWinDiscards);
    WriteAll(out, m_wFirstDiscard);
    WriteAll(out, m_wDoraDiscard);
    WriteAll(out, m_dwDoraDiscardTurn);
    out.U32(m_dwTenpaiTurns);
    out.U16(m_wTenpaiClosed);
    // The zero bytes hold places that LoadFlat skips. Dropping a pair on one side only would shift
    // every field after it.
    out.Zeros(2);
    out.U16(m_Naki.m_wHands);
    out.Zeros(2);
    out.U32(m_Naki.m_dwFirstPonTurn);
    out.U32(m_Naki.m_dwPons);
    out.U32(m_Naki.m_dwKans);
    out.U32(m_Naki.m_dwChis);
    out.U16(m_Naki.m_wYakuhaiFirstPon);
    out.U16(m_Naki.m_wDoraFirstPon);
    out.U32(m_Naki.m_dwYakuhaiChances);
    out.U32(m_Naki.m_dwMissFirst);
    out.U32(m_Naki.m_dwMissSecond);
    WriteAll(out, m_Naki.m_wReason);
    out.U16(m_wRiichi);
    out.Zeros(2);
    out.U32(m_dwRiichiTurns);
    out.U16(m_wDamaTurns);
    WriteAll(out, m_wDamaReason);
    out.U16(m_wRiichiKanChances);
    out.U16(m_wRiichiKans);
    out.Zeros(2);
    // Each turn takes 16 bytes: the count, two zero bytes and three 32-bit sums.
    for (const CStatAvg& turn : m_Turn)
    {
        out.U16(turn.m_wCount);
        out.Zeros(2);
        out.I32(turn.m_nSum);
        out.I32(turn.m_nDangerSum);
        out.I32(turn.m_nSecondSum);
    }
    out.U16(m_wPassedWins);
    WriteAll(out, m_wPassedReason);
    out.Zeros(2);
    out.U16(m_wFolds);
    out.Zeros(2);
    out.U32(m_dwFoldTurns);
    WriteAll(out, m_wFoldReason);
    out.Zeros(2);
    out.U16(m_wDealIns);
    out.U16(m_wDealInsDealer);
    WriteAll(out, m_wDealInState);
    out.U16(m_wDealInRiichiOnly);
    out.U16(m_wDealInRiichiOnlyInForce);
    WriteAll(out, m_wDealInCategory);
    out.U16(m_wDealInMangan);
    out.U16(m_wDealInYakuman);
    WriteAll(out, m_wDealInWinnerState);
}

bool CPlayStats::LoadFlat(platform::CByteReader& in)
{
    // Every field is a plain counter or sum: nothing in the image indexes
    // anything, so only its length is checked.
    CPlayStats s;
    // Everything is read into a separate record in exactly the order SaveFlat writes it, so a
    // short image cannot leave this one half overwritten.
    s.m_wHands = in.U16();
    ReadAll(in, s.m_wEndShanten);
    s.m_wWins = in.U16();
    s.m_wWinsClosed = in.U16();
    s.m_wWinsTsumo = in.U16();
    s.m_wWinsRiichi = in.U16();
    ReadAll(in, s.m_wClosedCategory);
    ReadAll(in, s.m_wOpenCategory);
    s.m_wWinsMangan = in.U16();
    s.m_wWinsYakuman = in.U16();
    s.m_dwWinPoints = in.U32();
    s.m_dwWinDiscards = in.U32();
    ReadAll(in, s.m_wFirstDiscard);
    ReadAll(in, s.m_wDoraDiscard);
    ReadAll(in, s.m_dwDoraDiscardTurn);
    s.m_dwTenpaiTurns = in.U32();
    s.m_wTenpaiClosed = in.U16();
    in.Skip(2);
    s.m_Naki.m_wHands = in.U16();
    in.Skip(2);
    s.m_Naki.m_dwFirstPonTurn = in.U32();
    s.m_Naki.m_dwPons = in.U32();
    s.m_Naki.m_dwKans = in.U32();
    s.m_Naki.m_dwChis = in.U32();
    s.m_Naki.m_wYakuhaiFirstPon = in.U16();
    s.m_Naki.m_wDoraFirstPon = in.U16();
    s.m_Naki.m_dwYakuhaiChances = in.U32();
    s.m_Naki.m_dwMissFirst = in.U32();
    s.m_Naki.m_dwMissSecond = in.U32();
    ReadAll(in, s.m_Naki.m_wReason);
    s.m_wRiichi = in.U16();
    in.Skip(2);
    s.m_dwRiichiTurns = in.U32();
    s.m_wDamaTurns = in.U16();
    ReadAll(in, s.m_wDamaReason);
    s.m_wRiichiKanChances = in.U16();
    s.m_wRiichiKans = in.U16();
    in.Skip(2);
    for (CStatAvg& turn : s.m_Turn)
    {
        turn.m_wCount = in.U16();
        in.Skip(2);
        turn.m_nSum = in.I32();
        turn.m_nDangerSum = in.I32();
        turn.m_nSecondSum = in.I32();
    }
    s.m_wPassedWins = in.U16();
    ReadAll(in, s.m_wPassedReason);
    in.Skip(2);
    s.m_wFolds = in.U16();
    in.Skip(2);
    s.m_dwFoldTurns = in.U32();
    ReadAll(in, s.m_wFoldReason);
    in.Skip(2);
    s.m_wDealIns = in.U16();
    s.m_wDealInsDealer = in.U16();
    ReadAll(in, s.m_wDealInState);
    s.m_wDealInRiichiOnly = in.U16();
    s.m_wDealInRiichiOnlyInForce = in.U16();
    ReadAll(in, s.m_wDealInCategory);
    s.m_wDealInMangan = in.U16();
    s.m_wDealInYakuman = in.U16();
    ReadAll(in, s.m_wDealInWinnerState);
    // One check at the end covers all the reads above; the values gathered in s are discarded if
    // it fails.
    if (!in.Ok())
        return false;
    *this = s;
    return true;
}
