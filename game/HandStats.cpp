/*
 * Gathers one seat's record of a single hand from the events reported to it, and moves that record
 * to and from a flat byte form. Begin clears everything; draws, discards, calls and the result
 * then add flags, counters and turn numbers, with the count of discards serving as the clock.
 * OnDraw has to precede its OnDiscard, because a discard is judged against the shanten that the
 * draw left in m_nShantenDraw. OnDealIn has to precede OnDealInPoints, whose limit depends on the
 * dealer flag. Shanten 0 means tenpai and a negative value a complete hand.
 */
#include "game/HandStats.h"

#include "platform/ByteIO.h"

#include <algorithm>

namespace
{
constexpr int kClassYakuhai = 0;
constexpr int kRiichiInForce = 2;
// A deal-in or win worth this many hundreds is at least a mangan (a dealer's
// mangan is worth half as much again).
constexpr int kManganHundreds = 80;
constexpr int kDealerManganHundreds = 120;
// Fixed-limit yaku at this mangan count and above are yakuman.
constexpr int kYakumanClass = 4;

// A reason outside the array, such as -1, is dropped rather than written past its end. The
// counters are single bytes.
template <std::size_t N> void CountReason(std::array<uint8_t, N>& counters, int reason)
{
    if (reason >= 0 && reason < static_cast<int>(N))
        ++counters[static_cast<std::size_t>(reason)];
}

// Rounds down to whole hundreds, so 7700 gives 77; negative points give 0, and the cap keeps the
// value within 16 bits.
uint16_t Hundreds(int points) { return static_cast<uint16_t>(std::clamp(points / 100, 0, 0xFFFF)); }
} // namespace

// The class is the tile's weight under the current round and seat winds, so the same wind tile can
// fall into different classes for different seats.
int CHandStats::ClassOf(const IHandStatsSeat& seat, const CPai& tile)
{
    return tile.GetCenterWeight(seat.GetRoundWind(), seat.GetSeatWind());
}

// The minimum only ever goes down during a hand; Begin sets its starting value directly.
void CHandStats::NoteShanten(int shanten)
{
    if (shanten < m_nShantenMin)
        m_nShantenMin = static_cast<int8_t>(shanten);
}

void CHandStats::Reset()
{
    // The members' initial values are the reset values.
    *this = CHandStats();
}

void CHandStats::Begin(const IHandStatsSeat& seat)
{
    Reset();
    m_dwFlags |= kBegun | kConcealed;
    const int shanten = seat.GetShanten();
    // Index 0 holds the dealt hand; the n-th discard writes index n.
    m_nShantenTurn[0] = static_cast<int8_t>(shanten);
    m_nShantenMin = static_cast<int8_t>(shanten);
    // A hand dealt tenpai gets turn 0, which no later draw can produce, since OnDraw stores at
    // least 1.
    if (shanten < 1)
    {
        m_byTenpaiTurn = 0;
        m_dwFlags |= kTenpai | kTenpaiClosed;
    }
}

void CHandStats::OnDraw(const IHandStatsSeat& seat, const CPai& drawn)
{
    const int shanten = seat.GetShanten();
    m_nShantenDraw = static_cast<int8_t>(shanten);
    NoteShanten(shanten);
    // Counts a chance only when all four copies are held during a riichi in force and the kan is
    // allowed; whether it is taken is counted in OnConcealedKan.
    if (seat.GetRiichiState() == kRiichiInForce && seat.CountHeldCopies(drawn) == 4 &&
        seat.AllowsRiichiKan(drawn))
        ++m_byRiichiKanChances;
    // Only the first tenpai is kept, and the flag stays even if the hand falls back later.
    if (!Has(kTenpai) && shanten < 1)
    {
        m_dwFlags |= kTenpai;
        // The discard that follows this draw is not counted yet, hence the + 1: after five
        // discards the turn is 6.
        m_byTenpaiTurn = static_cast<uint8_t>(m_byDiscards + 1);
        if (Has(kConcealed))
            m_dwFlags |= kTenpaiClosed;
    }
}

void CHandStats::OnDiscard(const IHandStatsSeat& seat, const CPai& tile)
{
    const int n = ++m_byDiscards;
    const int pclass = ClassOf(seat, tile);
    // kNoClass marks a field not yet written, so only the first discard sets it. The dora fields
    // below work the same way.
    if (m_byFirstClass == kNoClass)
        m_byFirstClass = static_cast<uint8_t>(pclass);
    if (m_byDoraClass == kNoClass && seat.IsDora(tile))
    {
        m_dwFlags |= kDoraDiscarded;
        m_byDoraClass = static_cast<uint8_t>(pclass);
        m_byDoraTurn = static_cast<uint8_t>(n);
    }
    // The per-turn arrays end at kTurns. Later discards are still counted but leave no shanten
    // value.
    if (n < kTurns)
    {
        const int shanten = seat.GetShanten();
        m_nShantenTurn[static_cast<std::size_t>(n)] = static_cast<int8_t>(shanten);
        NoteShanten(shanten);
        if (seat.GetRiichiState() == kRiichiInForce)
            m_nDanger[static_cast<std::size_t>(n)] = static_cast<int16_t>(seat.GetWeightedDanger(tile));
        const int now = m_nShantenTurn[static_cast<std::size_t>(n)];
        if (Has(kFolded))
        {
            // A hand back at shanten 1 or better no longer counts as folded. The reason counted by
            // OnFold stays counted.
            if (now < 2)
            {
                m_byFoldTurn = 20;
                m_dwFlags &= ~kFolded;
            }
        }
        else if (m_nDanger[static_cast<std::size_t>(n)] >= 100 && now > m_nShantenDraw && n > 6 && now > 1)
        {
            m_byFoldTurn = static_cast<uint8_t>(n);
            OnFold(seat);
        }
    }
    // The flag limits this to one count per hand, and a ron passed earlier sets it too. After
    // that, a complete hand that is discarded from falls through to the check below.
    if (m_nShantenDraw < 0 && !Has(kPassedWin))
    {
        // The hand was complete and the seat discarded instead of winning.
        m_dwFlags |= kPassedWin;
        CountReason(m_byPassedReason, seat.GetPassedWinReason(true, 0));
        // Leaving here keeps the discard that passed the win from also counting as a turn without
        // riichi.
        return;
    }
    // Counts a discard from a closed hand that was tenpai or complete after its draw while no
    // riichi was declared.
    if (Has(kConcealed) && m_nShantenDraw <= 0 && seat.GetRiichiState() == 0)
    {
        ++m_byDamaTurns;
        CountReason(m_byDamaReason, seat.GetRiichiRestraint());
    }
}

void CHandStats::OnPonChance(const IHandStatsSeat& seat, const CPai& tile)
{
    // Only yakuhai tiles offered to a still closed hand are of interest, so nothing is noted after
    // the first open call.
    if (ClassOf(seat, tile) != kClassYakuhai || !Has(kConcealed))
        return;
    if (seat.CountHeldCopies(tile) <= 2)
    {
        ++m_byPonChances;
        // The flag marks an open chance, which OnPassPon turns into a miss.
        m_dwFlags |= seat.GetUnseenCount(tile) == 4 ? kPonChanceFirst : kPonChanceSecond;
    }
}

void CHandStats::OnPassPon()
{
    // Clearing the flag along with the count means that a further pass without a new chance adds
    // nothing. If both flags are set, one call settles only the first.
    if (Has(kPonChanceFirst))
    {
        m_dwFlags &= ~kPonChanceFirst;
        ++m_byMissFirst;
    }
    else if (Has(kPonChanceSecond))
    {
        m_dwFlags &= ~kPonChanceSecond;
        ++m_byMissSecond;
    }
}

void CHandStats::OnChi()
{
    // Once cleared, the closed flag does not return until Begin starts the next hand.
    m_dwFlags &= ~kConcealed;
    ++m_byChis;
}

void CHandStats::OnPon(const IHandStatsSeat& seat, const CPai& tile)
{
    // These details belong to a pon that opens the hand; after a chi or an open kan they are
    // skipped. The test must therefore come before the flag is cleared below.
    if (Has(kConcealed))
    {
        if (ClassOf(seat, tile) == kClassYakuhai)
            m_dwFlags |= kFirstPonYakuhai;
        if (seat.IsDora(tile))
            m_dwFlags |= kFirstPonDora;
        m_byFirstPonTurn = m_byDiscards;
    }
    m_dwFlags &= ~kConcealed;
    ++m_byPons;
}

void CHandStats::OnOpenKan()
{
    m_dwFlags &= ~kConcealed;
    ++m_byKans;
}

// A concealed kan keeps the hand closed, unlike OnOpenKan, so kConcealed is left alone. Under
// riichi it is counted in both counters.
void CHandStats::OnConcealedKan()
{
    ++m_byKans;
    if (Has(kRiichi))
        ++m_byRiichiKans;
}

void CHandStats::OnRiichi()
{
    m_dwFlags |= kRiichi;
    m_byRiichiTurn = m_byDiscards;
}

void CHandStats::OnPassRon(const IHandStatsSeat& seat, int discarder)
{
    m_dwFlags |= kPassedWin;
    // The false argument asks for the reason of a passed ron and names the discarder; OnDiscard
    // passes true for a win on the seat's own draw.
    CountReason(m_byPassedReason, seat.GetPassedWinReason(false, discarder));
}

// The fold turn is not set here; OnDiscard stores it before calling.
void CHandStats::OnFold(const IHandStatsSeat& seat)
{
    m_dwFlags |= kFolded;
    CountReason(m_byFoldReason, seat.GetFoldReason());
}

void CHandStats::OnWin(const IHandStatsSeat& seat, bool ron)
{
    m_dwFlags |= kWon;
    if (!ron)
        m_dwFlags |= kWonTsumo;
    for (int i = 0; i < seat.GetWinYakuCount(); ++i)
    {
        const CHandStatsYaku yaku = seat.GetWinYaku(i);
        // Categories are marked, not counted: two yaku of one category still leave 1.
        if (yaku.m_nCategory >= 0 && yaku.m_nCategory < static_cast<int>(m_byWinCategory.size()))
            m_byWinCategory[static_cast<std::size_t>(yaku.m_nCategory)] = 1;
        // Limit class 3 sets the mangan flag and class 4 the yakuman flag. A hand with yaku of
        // both sorts ends up with both flags.
        if (yaku.m_bFixedLimit)
            m_dwFlags |= yaku.m_nLimitClass < kYakumanClass ? kMangan : kYakuman;
    }
}

void CHandStats::OnWinPoints(int points)
{
    // Wins and deal-ins share this field, so kWon or kDealtIn is needed to tell which one the
    // points belong to.
    m_wPoints = Hundreds(points);
    if (m_wPoints >= kManganHundreds)
        m_dwFlags |= kMangan;
}

void CHandStats::OnDealIn(const IHandStatsSeat& seat, const IHandStatsSeat& winner)
{
    m_dwFlags |= kDealtIn;
    // Seat wind 0 is the dealer. OnDealInPoints reads this flag to choose its limit.
    if (winner.GetSeatWind() == 0)
        m_dwFlags |= kToDealer;
    if (!winner.HandHasYaku())
    {
        m_dwFlags |= kWinnerRiichiOnly;
        if (winner.GetRiichiState() == kRiichiInForce)
            m_dwFlags |= kWinnerRiichiInForce;
    }
    // The own state is 0 for tenpai with riichi in force, 1 for tenpai without it and 2 for not
    // tenpai. LoadFlat rejects larger values.
    if (!seat.IsTenpai())
        m_byOwnState = 2;
    else
        m_byOwnState = seat.GetRiichiState() == kRiichiInForce ? 0 : 1;
    for (int i = 0; i < winner.GetWinYakuCount(); ++i)
    {
        const CHandStatsYaku yaku = winner.GetWinYaku(i);
        if (yaku.m_nCategory >= 0 && yaku.m_nCategory < static_cast<int>(m_byDealInCategory.size()))
            m_byDealInCategory[static_cast<std::size_t>(yaku.m_nCategory)] = 1;
        if (yaku.m_bFixedLimit)
            m_dwFlags |= yaku.m_nLimitClass < kYakumanClass ? kDealInMangan : kDealInYakuman;
    }
}

void CHandStats::OnDealInPoints(int points)
{
    m_wPoints = Hundreds(points);
    // 9600 points give 96, which reaches the limit of 80 against a non-dealer but not the 120
    // against the dealer. A flag already set by a fixed-limit yaku stays either way.
    if (m_wPoints >= (Has(kToDealer) ? kDealerManganHundreds : kManganHundreds))
        m_dwFlags |= kDealInMangan;
}

void CHandStats::OnHandEnd(const IHandStatsSeat& seat)
{
    m_nShantenEnd = static_cast<int8_t>(seat.GetShanten());
}

// The order and width of the fields are the record's format. LoadFlat repeats the same sequence,
// so a change here must be made there as well, or every later field shifts.
void CHandStats::SaveFlat(platform::CByteWriter& out) const
{
    out.U32(m_dwFlags);
    for (const uint8_t b :
         {m_byFirstClass, m_byRiichiKans, m_byRiichiKanChances, m_byDiscards, m_byDoraTurn, m_byDoraClass,
          m_byFirstPonTurn, m_byTenpaiTurn, m_byChis, m_byPons, m_byKans, m_byRiichiTurn, m_byOwnState})
        out.U8(b);
    out.Bytes(m_byDealInCategory.data(), m_byDealInCategory.size());
    out.U8(m_byWinnerState);
    out.U8(m_byDamaTurns);
    out.I8(m_nShantenDraw);
    out.I8(m_nShantenEnd);
    out.U8(m_byFoldTurn);
    out.U8(m_byPonChances);
    out.U8(m_byMissFirst);
    out.U8(m_byMissSecond);
    out.Bytes(m_byWinCategory.data(), m_byWinCategory.size());
    for (const int8_t s : m_nShantenTurn)
        out.I8(s);
    out.Bytes(m_byDamaReason.data(), m_byDamaReason.size());
    out.Bytes(m_byPassedReason.data(), m_byPassedReason.size());
    out.Bytes(m_byFoldReason.data(), m_byFoldReason.size());
    out.Bytes(m_byCallReason.data(), m_byCallReason.size());
    for (const int16_t d : m_nDanger)
        out.I16(d);
    for (const int16_t v : m_nSecond)
        out.I16(v);
    out.U16(m_wPoints);
    out.I8(m_nShantenMin);
    // Three filler bytes close the record, and LoadFlat skips the same number.
    out.Skip(3);
}

bool CHandStats::LoadFlat(platform::CByteReader& in)
{
    // Reading goes into a separate object, so a short or invalid record leaves the current one
    // unchanged.
    CHandStats h;
    h.m_dwFlags = in.U32();
    for (uint8_t* b : {&h.m_byFirstClass, &h.m_byRiichiKans, &h.m_byRiichiKanChances, &h.m_byDiscards,
                       &h.m_byDoraTurn, &h.m_byDoraClass, &h.m_byFirstPonTurn, &h.m_byTenpaiTurn, &h.m_byChis,
                       &h.m_byPons, &h.m_byKans, &h.m_byRiichiTurn, &h.m_byOwnState})
        *b = in.U8();
    in.Bytes(h.m_byDealInCategory.data(), h.m_byDealInCategory.size());
    h.m_byWinnerState = in.U8();
    h.m_byDamaTurns = in.U8();
    h.m_nShantenDraw = in.I8();
    h.m_nShantenEnd = in.I8();
    h.m_byFoldTurn = in.U8();
    h.m_byPonChances = in.U8();
    h.m_byMissFirst = in.U8();
    h.m_byMissSecond = in.U8();
    in.Bytes(h.m_byWinCategory.data(), h.m_byWinCategory.size());
    for (int8_t& s : h.m_nShantenTurn)
        s = in.I8();
    in.Bytes(h.m_byDamaReason.data(), h.m_byDamaReason.size());
    in.Bytes(h.m_byPassedReason.data(), h.m_byPassedReason.size());
    in.Bytes(h.m_byFoldReason.data(), h.m_byFoldReason.size());
    in.Bytes(h.m_byCallReason.data(), h.m_byCallReason.size());
    for (int16_t& d : h.m_nDanger)
        d = in.I16();
    for (int16_t& v : h.m_nSecond)
        v = in.I16();
    h.m_wPoints = in.U16();
    h.m_nShantenMin = in.I8();
    in.Skip(3);
    // The classes, the own state and the winner state index pick counters when
    // the record is added to the statistics.
    const bool ok = in.Ok() && h.m_byFirstClass <= kNoClass && h.m_byDoraClass <= kNoClass &&
                    h.m_byOwnState <= 2 && h.m_byWinnerState < 7;
    if (!ok)
    {
        // Marks the reader as failed too, so that bad values count like a read error for whoever
        // goes on using it.
        in.Fail();
        return false;
    }
    *this = h;
    return true;
}
