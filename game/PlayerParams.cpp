/*
 * Turns a seat's parameter set and its play statistics into the numbers and flags its decisions
 * use. There are two sources: m_Params, and the statistics record of the current category.
 * UseOwnSettings picks between them, both for the derived settings and for many of the getters.
 * SetParams stores a set and fills m_Settings from it, while the getters compute afresh on every
 * call, so a change of category or record shows in them at once. The last two methods give reason
 * codes for a win passed up and for a fold.
 */
#include "game/Player.h"
#include "game/Taku.h"
#include "rules/SeatCtrl.h"

#include <algorithm>

namespace
{
// A record needs this many hands before the seat plays from it.
constexpr int kStatsMinHands = 10;

// Getters pull a bad category to the nearest valid one, so -1 reads record 0; the setters drop it
// instead, so that no other category's record is overwritten.
int ClampCategory(int cat) { return std::clamp(cat, 0, kStatsCategories - 1); }
} // namespace

const CPlayStats& CPlayer::CurrentStats() const
{
    return m_ThinkStats[static_cast<std::size_t>(ClampCategory(m_nCategory))];
}

// The copy comes first because both derive steps read m_Params.
void CPlayer::SetParams(const CSeatParams& params)
{
    m_Params = params;
    DeriveValues();
    DeriveSwitches();
}

bool CPlayer::LoadBuiltinParams(int row)
{
    // The range is checked here because GetBuiltinSeatParams answers row 0 for a bad row; a
    // refused row leaves m_Params as it was.
    if (row < 0 || row >= kStatsCategories)
        return false;
    m_Params = GetBuiltinSeatParams(row);
    return true;
}

void CPlayer::SetThinkingStats(int cat, const CPlayStats& stats)
{
    if (cat < 0 || cat >= kStatsCategories)
        return;
    m_ThinkStats[static_cast<std::size_t>(cat)] = stats;
    // A statistics-type seat whose current category is still too thin plays
    // from the built-in row of the category.
    if (cat == m_nCategory && m_nThinkKind == kThinkByStatistics && stats.m_wHands < kStatsMinHands)
        LoadBuiltinParams(cat);
}

const CPlayStats& CPlayer::GetThinkingStats(int cat) const
{
    return m_ThinkStats[static_cast<std::size_t>(ClampCategory(cat))];
}

// These records are kept apart from m_ThinkStats, which CurrentStats reads, so storing one changes
// none of the tendencies below.
void CPlayer::SetUserStats(int cat, const CPlayStats& stats)
{
    if (cat >= 0 && cat < kStatsCategories)
        m_UserStats[static_cast<std::size_t>(cat)] = stats;
}

const CPlayStats& CPlayer::GetUserStats(int cat) const
{
    return m_UserStats[static_cast<std::size_t>(ClampCategory(cat))];
}

// True for a conditions-type seat, and for any other seat whose current record has fewer than 10
// hands: 9 hands still use m_Params, 10 switch to the statistics.
bool CPlayer::UseOwnSettings() const
{
    return m_nThinkKind == kThinkByConditions || CurrentStats().m_wHands < kStatsMinHands;
}

// Packs the yes/no settings into one word, rebuilt from zero so that no old bit survives. The bit
// numbers are the contract with whoever reads thinkFlags.
void CPlayer::DeriveSwitches()
{
    const bool own = UseOwnSettings();
    const CSeatParams& p = m_Params;
    uint32_t flags = 0;
    const auto put = [&flags](int bit, bool on)
    {
        if (on)
            flags |= 1u << bit;
    };
    for (int i = 0; i < 3; ++i)
        put(i, own ? p.m_bRead[static_cast<std::size_t>(i)] != 0 : true);
    put(3, GetSwitch3());
    for (int i = 0; i < 3; ++i)
        put(4 + i, p.m_bFold[static_cast<std::size_t>(1 + i)] != 0);
    // Bits 7 and 8 come from measured fold percentages alone and stay clear for a seat on its own
    // settings. The limits are exclusive: 4 percent leaves bit 7 clear, 5 sets it.
    if (!own)
    {
        put(7, CurrentStats().GetFoldPercent(2) > 4);
        put(8, CurrentStats().GetFoldPercent(3) > 9);
    }
    put(9, p.m_bFold[6] != 0);
    put(10, p.m_bFold44 != 0);
    put(11, p.m_bFold45 != 0);
    for (int i = 0; i < 7; ++i)
        put(12 + i, p.m_bNoRiichi[static_cast<std::size_t>(i)] != 0);
    for (int i = 0; i < 4; ++i)
        put(19 + i, p.m_bRiichi[static_cast<std::size_t>(i)] != 0);
    for (int i = 0; i < 5; ++i)
        put(23 + i, p.m_bWin[static_cast<std::size_t>(i)] != 0);
    put(28, p.m_bPassBelowAim != 0);
    put(29, p.m_bP12 != 0);
    m_Settings.thinkFlags = flags;
}

void CPlayer::DeriveValues()
{
    const bool own = UseOwnSettings();
    const CSeatParams& p = m_Params;
    ThinkSettings& t = m_Settings;
    // Higher aggressiveness gives lower caution: 250 gives (500 - 250) / 50 = 5, and 500 gives 0.
    t.CautionLevel =
        static_cast<int8_t>(own ? p.m_nCautionLevel : (500 - CurrentStats().GetAggressiveness()) / 50);
    t.FavouriteYaku = static_cast<int8_t>(own ? p.m_nStyle : CurrentStats().GetStyleClass());
    t.goalKind = static_cast<int8_t>(p.m_nGoalKind);
    t.ReadDora = p.m_nReading[kReadDora];
    t.ReadFlush = p.m_nReading[kReadFlush];
    t.ReadKabe = p.m_nReading[kReadKabe];
    t.ReadYakuman = p.m_nReading[kReadYakuman];
    t.ReadSuji = p.m_nReading[kReadSuji];
    t.ReadTanyao = p.m_nReading[kReadTanyao];
    t.ReadChanta = p.m_nReading[kReadChanta];
    t.ReadSoba = p.m_nReading[kReadSoba];
    t.ReadGuess = p.m_nReading[kReadGuess];
    t.ReadSpecial = p.m_nReading[kReadSpecial];
    t.FoldDraws = {p.m_nFoldDraws43, p.m_nFoldDraws44, p.m_nFoldDraws45};
    t.NoRiichiDrawsLeft = p.m_nNoRiichiDrawsLeft;
    t.NoRiichiMinPoints = p.m_nNoRiichiMinPoints;
    t.RiichiDrawsLeft = p.m_nRiichiDrawsLeft;
    t.WinMinPoints = p.m_nWinMinPoints;
    t.PassBelowPoints = p.m_nPassBelowPoints;
    t.PassHighGap = p.m_nPassHighGap;
    for (std::size_t i = 0; i < t.WaryOrder.size(); ++i)
        t.WaryOrder[i] = static_cast<int8_t>(p.m_nCriteria[i]);
}

// ---- tendencies

int CPlayer::GetNakiTendency() const
{
    return UseOwnSettings() ? m_Params.m_nCallLevel : CurrentStats().GetCallTendency(m_Kawa.GetCount());
}

int CPlayer::GetKanTendency() const { return UseOwnSettings() ? 5 : CurrentStats().GetRiichiKanTendency(); }

int CPlayer::GetRiichiTendency() const
{
    return UseOwnSettings() ? m_Params.m_nRiichiLevel : CurrentStats().GetRiichiTendency();
}

// Balance for the current turn, held to -10..10. On own settings the discard count picks the early
// (up to 5), middle (6 to 12) or late value, and a tenpai hand whose best candidate value is below
// 1 lowers the first two.
int CPlayer::GetYakuVsTenpai() const
{
    const int n = m_Kawa.GetCount();
    int value = 0;
    if (UseOwnSettings())
    {
        const bool tenpai = m_pCtrl && m_pCtrl->m_nShanten == 0;
        if (n <= 5)
            value = m_Params.m_nEarlyBalance - (tenpai && GetBestCandidateValue(1) < 1 ? 5 : 0);
        else if (n <= 12)
            value =
                m_Params.m_nMiddleBalance - (tenpai && HandHasYaku() && GetBestCandidateValue(1) < 1 ? 3 : 0);
        else
            value = m_Params.m_nLateBalance;
    }
    else
    {
        if (!m_pCtrl)
            return 0;
        const int s = m_pCtrl->m_nShanten;
        if (s > 0)
        {
            // The record keeps 20 turns; later turns read the last one.
            const int turn = std::min(n, kStatTurns - 1);
            // Distance from the record's average in hundredths of a shanten, squared with its sign
            // kept. Two shanten against an average of 50 gives d = 150 and value 2; one shanten
            // against 250 gives d = -150 and value -2.
            const int d = 100 * s - CurrentStats().m_Turn[static_cast<std::size_t>(turn)].GetAverage100();
            value = d > 0 ? d * d / 10000 : -(d * d / 10000);
        }
        else
            value = 10;
    }
    return std::clamp(value, -10, 10);
}

int CPlayer::GetSecondCallTendency(int a) const
{
    if (UseOwnSettings())
        return a + 10;
    const CNakiStats& naki = CurrentStats().m_Naki;
    // The difference is taken in 64 bits, so more misses than chances gives a negative number and
    // not a huge unsigned one. More than 4 remaining chances are needed before the rate counts; a
    // miss rate of 40 then gives 12.
    if (static_cast<int64_t>(naki.m_dwYakuhaiChances) - naki.m_dwMissFirst > 4)
        return (100 - naki.GetSecondMissRate()) / 5;
    return a + 10;
}

int CPlayer::GetFirstCallTendency(int a) const
{
    if (UseOwnSettings())
        return 2 * a - 5;
    const CNakiStats& naki = CurrentStats().m_Naki;
    if (naki.m_dwYakuhaiChances > 4)
        return (100 - naki.GetFirstMissRate()) / 5;
    return 2 * a - 5;
}

int CPlayer::GetDoraCallTendency() const
{
    // A call rate of 20 percent is neutral: 0 percent gives -4, 100 percent gives 16.
    return UseOwnSettings() ? 0 : (CurrentStats().m_Naki.GetDoraCallPercent() - 20) / 5;
}

int CPlayer::GetDefenceLevel() const { return UseOwnSettings() ? 4 : CurrentStats().GetDefenceLevel(); }

// Steeper above level 5: level 5 gives 10, level 6 gives 20, level 10 gives 60. It reads the
// statistics without asking UseOwnSettings, so the weight getters ask first.
int CPlayer::GetDefenceScale() const
{
    const int d = CurrentStats().GetDefenceLevel();
    return d > 5 ? 10 * d - 40 : 2 * d;
}

int CPlayer::GetFlushWeight(int x) const
{
    if (UseOwnSettings())
        return m_Params.m_nReading[kReadFlush] * x;
    // Multiply before dividing, or small weights vanish: scale 20, 25 percent and x = 2 give 20 *
    // 75 * 2 / 1000 = 3.
    return GetDefenceScale() * (100 - CurrentStats().GetDealInCategoryPercent(4)) * x / 1000;
}

int CPlayer::GetTanyaoWeight(int x) const
{
    if (UseOwnSettings())
        return m_Params.m_nReading[kReadTanyao] * x;
    return GetDefenceScale() * (100 - CurrentStats().GetDealInCategoryPercent(0)) * x / 1000;
}

int CPlayer::GetChantaWeight(int x) const
{
    if (UseOwnSettings())
        return m_Params.m_nReading[kReadChanta] * x;
    return GetDefenceScale() * (100 - CurrentStats().GetDealInCategoryPercent(2)) * x / 1000;
}

int CPlayer::GetYakumanWeight(int x) const
{
    if (UseOwnSettings())
        return m_Params.m_nReading[kReadYakuman] * x;
    // The cap keeps the factor 100 - p from going negative when the rate exceeds 100.
    const int p = std::min(CurrentStats().GetYakumanDealInRate(), 100);
    return GetDefenceScale() * (100 - p) * x / 1000;
}

// The factor 5 applies to own settings alone; on statistics the result equals GetYakumanWeight.
int CPlayer::GetYakumanWeight5(int x) const
{
    if (UseOwnSettings())
        return m_Params.m_nReading[kReadYakuman] * 5 * x;
    return GetYakumanWeight(x);
}

int CPlayer::GetDoraWeight() const
{
    if (UseOwnSettings())
        return m_Params.m_nReading[kReadDora];
    return GetDefenceScale() * (100 - CurrentStats().GetDealInCategoryPercent(8)) / 1000;
}

int CPlayer::GetReadingWeight(int x) const
{
    return UseOwnSettings() ? m_Params.m_nReading[kReadGuess] * x / 2 : 0;
}

int CPlayer::GetReadingLevel() const { return UseOwnSettings() ? m_Params.m_nReading[kReadKabe] : 8; }

// ---- reasons for the hand record

int CPlayer::GetPassedWinReason(bool ownTurn, int discarder) const
{
    const int v = m_pThink->GetWinPoints();
    const int w = m_pThink->GetHighSidePoints();
    if (w >= 2 * v)
        return 2;
    if (m_pTaku != nullptr)
    {
        const int top = m_pTaku->GetSeatOfRank(1);
        const int payer = ownTurn ? m_nSeatIndex : discarder;
        if (top != m_nSeatIndex && !m_pThink->CheckWinGoal(v, m_nSeatIndex, payer, m_pTaku))
            return 0;
    }
    return v < 4000 ? 1 : 3;
}

// The first test that holds decides, so their order is part of the result; 4 also serves as the
// answer when nothing else fits.
int CPlayer::GetFoldReason() const
{
    if (m_pTaku == nullptr)
        return 4;
    const CTaku& taku = *m_pTaku;
    const int shanten = m_pCtrl ? m_pCtrl->m_nShanten : kUnknownShanten;
    // Whole draws left per seat: 11 tiles among 4 seats are 2 draws, too few to get beyond 2
    // shanten.
    if (taku.GetLiveTilesLeft() / taku.GetSeatCount() <= shanten)
        return 4;
    if (taku.IsIppatsuOpenForOthers(m_nSeatIndex))
        return 1;
    const int dealer = taku.GetDealer();
    if (taku.IsSeat(dealer) && dealer != m_nSeatIndex &&
        taku.GetPlayer(dealer).GetReachState() == kReachInForce)
        return 3;
    if (m_pThink->IsTableTense(&taku))
        return 2;
    const int top = taku.GetSeatOfRank(1);
    if (top == m_nSeatIndex)
        return 4;
    const int gap = taku.GetSeatWalletConst(top).GetTotal() - m_Wallet.GetTotal();
    const int value = m_pCtrl ? m_pCtrl->m_nYakuValue : 0;
    // The dearer the hand, the larger the gap must be: a gap of 6000 gives 0 at value 20 but 4 at
    // value 30.
    if ((value <= 10 && gap > 3000) || (value <= 20 && gap > 5000) || (value <= 30 && gap > 8000))
        return 0;
    return 4;
}
