/*
 * Keeps the state of a computer player's thinking: it resets it for a new hand, seeds the yaku
 * candidates, saves and restores it as a fixed-layout record, and answers simple queries on flags,
 * voices and threat. Reset has to come before InitYakuEstimates, because it makes every yaku a
 * candidate again. SaveState and LoadState must handle the same fields in the same order and
 * width, and so must each seat's SaveFlat and LoadFlat, which they call for the four seats.
 * Loading fills a separate object and assigns it only when every check has passed.
 */
#include "characters/Think.h"

#include "platform/ByteIO.h"
#include "rules/YakuTable.h"

#include <cstdlib>
#include <memory>

namespace
{
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Advice codes run from 0 to 196.
bool IsAdviceCode(int32_t v) { return InRange(v, 0, 196); }

// The byte is consumed even when the code is invalid, so the following fields are still read from
// their own places; the tile then keeps its value.
bool ReadCode(platform::CByteReader& in, CPai& tile)
{
    const uint8_t code = in.U8();
    if (!IsValidPaiCode(code))
        return false;
    tile = CPai::FromCode(code);
    return true;
}
} // namespace

// ---- the reading of one seat

void CThinkSeat::Reset()
{
    m_nSuspectedSuit = 4;
    m_nSafety.fill(0);
    m_nThreat = 0;
    m_nShantenEstimate = 6;
    m_bInRiichi = 0;
    m_nMeldDora = 0;
    m_nMeldCount = 0;
    m_bOpen = 0;
    m_nAttitude = 0;
    m_byReads = 0;
    m_bySafeReads = 0;
    m_byRiskyReads = 0;
    m_Estimates.Clear();
    // A wide start that InitYakuEstimates replaces with the table's yaku. m_CandPatternYaku and
    // m_Levels are not touched here; that method sets them too.
    m_CandYaku.SetAll();
    m_Situation.SetSize(kSituationFlags);
}

int CThinkSeat::GetSafety(int kind) const
{
    return kind >= 0 && kind < kPaiKinds ? m_nSafety[static_cast<std::size_t>(kind)] : 0;
}

void CThinkSeat::SetSafety(int kind, int value)
{
    // Other kinds are ignored, matching the 0 GetSafety gives for them. Safety values of -1000 to
    // 1000 fit the 16-bit store.
    if (kind >= 0 && kind < kPaiKinds)
        m_nSafety[static_cast<std::size_t>(kind)] = static_cast<int16_t>(value);
}

void CThinkSeat::SaveFlat(platform::CByteWriter& out) const
{
    out.I32(m_nSuspectedSuit);
    for (const int16_t v : m_nSafety)
        out.I32(v);
    out.I32(m_nThreat);
    out.I32(m_nShantenEstimate);
    out.U8(m_bInRiichi);
    // Pads the one-byte flag to four bytes; LoadFlat skips the same three.
    out.Zeros(3);
    out.I32(m_nMeldDora);
    out.I32(m_nMeldCount);
    out.U8(m_bOpen);
    out.Zeros(3);
    out.I32(m_nAttitude);
    out.I32(m_byReads);
    out.I32(m_bySafeReads);
    out.I32(m_byRiskyReads);
    m_Estimates.SaveFlat(out);
    m_CandYaku.SaveFlat(out);
    m_CandPatternYaku.SaveFlat(out);
    std::array<int32_t, kYakuLevelCount> levels{};
    ExpandYakuLevels(m_Levels, levels);
    out.I32s(levels);
    // One byte longer than the flags: 115 + 1 = 116, a multiple of four. The last byte stays 0 and
    // LoadFlat skips it.
    std::array<uint8_t, kSituationFlags + 1> flags{};
    for (int i = 0; i < kSituationFlags; ++i)
        flags[static_cast<std::size_t>(i)] = m_Situation.TestBit(i) ? 1 : 0;
    out.Bytes(flags.data(), flags.size());
}

bool CThinkSeat::LoadFlat(platform::CByteReader& in)
{
    CThinkSeat r;
    bool ok = true;
    const int32_t suit = in.I32();
    ok = ok && InRange(suit, 0, 4);
    r.m_nSuspectedSuit = suit;
    for (int16_t& v : r.m_nSafety)
    {
        const int32_t s = in.I32();
        // The check is on the full 32-bit value, before narrowing: 65536 would become 0 as int16_t
        // and pass for a valid safety.
        ok = ok && InRange(s, INT16_MIN, INT16_MAX);
        v = static_cast<int16_t>(s);
    }
    const int32_t threat = in.I32();
    const int32_t shanten = in.I32();
    ok = ok && InRange(threat, INT16_MIN, INT16_MAX) && InRange(shanten, -1, kUnknownShanten);
    r.m_nThreat = static_cast<int16_t>(threat);
    r.m_nShantenEstimate = static_cast<int8_t>(shanten);
    r.m_bInRiichi = in.U8();
    in.Skip(3);
    const int32_t meldDora = in.I32();
    const int32_t meldCount = in.I32();
    ok = ok && InRange(meldDora, 0, INT8_MAX) && InRange(meldCount, 0, 4);
    r.m_nMeldDora = static_cast<int8_t>(meldDora);
    r.m_nMeldCount = static_cast<int8_t>(meldCount);
    r.m_bOpen = in.U8();
    in.Skip(3);
    const int32_t attitude = in.I32();
    ok = ok && InRange(attitude, INT16_MIN, INT16_MAX);
    r.m_nAttitude = static_cast<int16_t>(attitude);
    // The three counters in the order SaveFlat writes them, so one loop can check and store each.
    uint8_t* reads[3] = {&r.m_byReads, &r.m_bySafeReads, &r.m_byRiskyReads};
    for (uint8_t* p : reads)
    {
        const int32_t v = in.I32();
        ok = ok && InRange(v, 0, UINT8_MAX);
        *p = static_cast<uint8_t>(v);
    }
    // After an earlier failure these reads are skipped and the reader falls out of step. That
    // changes nothing, since ok can never become true again and the record is refused.
    ok = ok && r.m_Estimates.LoadFlat(in) && r.m_CandYaku.LoadFlat(in) && r.m_CandPatternYaku.LoadFlat(in);
    std::array<int32_t, kYakuLevelCount> levels{};
    for (int32_t& v : levels)
    {
        v = in.I32();
        ok = ok && InRange(v, INT8_MIN, INT8_MAX);
    }
    PackYakuLevels(levels, r.m_Levels);
    for (int i = 0; i < kSituationFlags; ++i)
    {
        const uint8_t flag = in.U8();
        // Only 0 and 1 are accepted; a 2 refuses the record instead of counting as set.
        ok = ok && flag <= 1;
        r.m_Situation.SetBit(i, flag != 0);
    }
    in.Skip(1);
    if (!ok || !in.Ok())
    {
        // A value out of range does not by itself disturb the reader, so it is marked failed here
        // for callers that look at its state.
        in.Fail();
        return false;
    }
    *this = r;
    return true;
}

// ---- the thinking object

CThink::CThink() = default;

// Copies the whole object, including m_byVoice, which a saved record does not carry.
std::unique_ptr<ISeatThink> CThink::Clone() const { return std::make_unique<CThink>(*this); }

std::unique_ptr<ISeatThink> MakeSeatThink() { return std::make_unique<CThink>(); }

void CThink::Reset()
{
    // m_nOwnSeat is not reset, so the thinking stays with its seat from hand to hand.
    m_nPlan = 0;
    m_nStanding = 0;
    m_bChiChosen = 0;
    m_bPonChosen = 0;
    m_bMinkanChosen = 0;
    m_bRiichiChosen = 0;
    m_bOpenRiichiChosen = 0;
    m_bReserved = 0;
    m_KanPai.Clear();
    m_nDiscardRemark = kNoAdvice;
    m_nSpareAdvice = kNoAdvice;
    m_nRiichiAdvice = kNoAdvice;
    m_nActionAdvice = kNoAdvice;
    m_nRemarkSeat = kNoRemarkSeat;
    m_nExpectedShanten = kUnknownShanten;
    m_nChosenAction = kThinkNone;
    for (CThinkSeat& s : m_Seat)
        s.Reset();
    // Emptying the list needs only the count; old entries in m_nWatch stay but no longer belong to
    // it.
    m_nWatchCount = 0;
    m_bChiYaku = 255;
    m_bPonYaku = 255;
    m_bKanYaku = 255;
    m_nWinPoints = 0;
    m_nHighSidePoints = 0;
    m_byVoice.fill(kNoVoice);
}

void CThink::InitYakuEstimates(const CYakuTable& table)
{
    // All four seats, the own one included, start from the same table. The flag passed to
    // SetFromTable is what separates the two candidate sets.
    for (CThinkSeat& s : m_Seat)
    {
        s.m_CandYaku.SetFromTable(table, false);
        s.m_CandPatternYaku.SetFromTable(table, true);
        InitYakuLevels(s.m_Levels, table);
    }
}

void CThink::SaveState(platform::CByteWriter& out) const
{
    out.U8(m_ResultPai.GetCode());
    out.U8(m_bChiChosen);
    out.U8(m_ChiPai.GetCode());
    out.U8(m_bPonChosen);
    out.U8(m_bMinkanChosen);
    // Five single bytes precede this, so three zeros bring the record to 8 bytes before the kan
    // tiles.
    out.Zeros(3);
    m_KanPai.SaveFlat(out);
    out.I32(m_nDiscardRemark);
    out.I32(m_nSpareAdvice);
    out.I32(m_nRemarkSeat);
    out.I32(m_nRiichiAdvice);
    out.I32(m_nActionAdvice);
    out.I32(m_nExpectedShanten);
    out.I32(m_nChosenAction);
    out.U8(m_bRiichiChosen);
    out.U8(m_bOpenRiichiChosen);
    out.U8(m_bReserved);
    out.Zeros(1);
    out.I32(m_nOwnSeat);
    m_TileInfo.SaveFlat(out);
    for (const uint32_t mask : m_dwSeatMask)
        out.U32(mask);
    m_FinalCand.SaveFlat(out);
    out.I32(m_nPlan);
    out.U32(m_dwPlanFlags);
    m_PlanYaku.SaveFlat(out);
    out.I32(m_nStanding);
    out.I32(m_nHandForm);
    out.I32(m_nValueMode);
    for (const CThinkSeat& s : m_Seat)
        s.SaveFlat(out);
    // All four slots are written whatever m_nWatchCount says, which keeps the record's length
    // fixed.
    for (const int8_t w : m_nWatch)
        out.I32(w);
    out.I32(m_nWatchCount);
    out.U8(m_bChiYaku);
    out.U8(m_bPonYaku);
    out.U8(m_bKanYaku);
    out.Zeros(1);
    out.I32(m_nWinPoints);
    out.I32(m_nHighSidePoints);
}

bool CThink::LoadState(platform::CByteReader& in)
{
    // About 40 KB: built on the heap, committed only when the whole record
    // checks out.
    auto r = std::make_unique<CThink>(*this);
    // The working copy began as a copy of this object, so m_byVoice, absent from the record,
    // survives the final assignment.
    bool ok = ReadCode(in, r->m_ResultPai);
    r->m_bChiChosen = in.U8();
    // The read stands before "&& ok" so that it happens even after a failure and the later fields
    // stay aligned. The other reads of this form depend on the same order.
    ok = ReadCode(in, r->m_ChiPai) && ok;
    r->m_bPonChosen = in.U8();
    r->m_bMinkanChosen = in.U8();
    in.Skip(3);
    ok = r->m_KanPai.LoadFlat(in) && ok;
    // Follows SaveState's order, which puts the remark seat among the advice codes; it gets its
    // own range below, while the other four must be 0 to 196.
    int32_t* advice[5] = {&r->m_nDiscardRemark, &r->m_nSpareAdvice, &r->m_nRemarkSeat, &r->m_nRiichiAdvice,
                          &r->m_nActionAdvice};
    for (int32_t* p : advice)
        *p = in.I32();
    ok = ok && IsAdviceCode(r->m_nDiscardRemark) && IsAdviceCode(r->m_nSpareAdvice) &&
         InRange(r->m_nRemarkSeat, 0, kNoRemarkSeat) && IsAdviceCode(r->m_nRiichiAdvice) &&
         IsAdviceCode(r->m_nActionAdvice);
    const int32_t shanten = in.I32();
    const int32_t action = in.I32();
    ok = ok && InRange(shanten, -1, kUnknownShanten) && InRange(action, kThinkNone, kThinkRon);
    r->m_nExpectedShanten = static_cast<int8_t>(shanten);
    r->m_nChosenAction = action;
    r->m_bRiichiChosen = in.U8();
    r->m_bOpenRiichiChosen = in.U8();
    r->m_bReserved = in.U8();
    in.Skip(1);
    const int32_t own = in.I32();
    ok = ok && InRange(own, 0, kSeats - 1);
    r->m_nOwnSeat = static_cast<int8_t>(own);
    ok = r->m_TileInfo.LoadFlat(in) && ok;
    for (uint32_t& mask : r->m_dwSeatMask)
    {
        mask = in.U32();
        // One bit per seat: with four seats the limit is 16, so 15 (all seats) passes and 16 is
        // refused.
        ok = ok && mask < (1u << kSeats);
    }
    ok = r->m_FinalCand.LoadFlat(in) && ok;
    r->m_nPlan = in.I32();
    r->m_dwPlanFlags = in.U32();
    ok = r->m_PlanYaku.LoadFlat(in) && ok;
    r->m_nStanding = in.I32();
    r->m_nHandForm = in.I32();
    r->m_nValueMode = in.I32();
    ok = ok && InRange(r->m_nPlan, 0, 17) && InRange(r->m_nStanding, 0, 24) &&
         InRange(r->m_nHandForm, 0, 2) && InRange(r->m_nValueMode, 0, 5);
    for (CThinkSeat& s : r->m_Seat)
        ok = s.LoadFlat(in) && ok;
    // The count follows the entries in the record, so they are held here until it is known. With a
    // count of 2, entries 0 and 1 must be seats 0 to 3, while entries 2 and 3 may hold -1.
    std::array<int32_t, kSeats> watch{};
    for (int32_t& w : watch)
        w = in.I32();
    const int32_t watchCount = in.I32();
    ok = ok && InRange(watchCount, 0, kSeats);
    for (int i = 0; i < kSeats; ++i)
    {
        // Listed entries are seat indices; the rest only keep their bytes.
        const int32_t w = watch[static_cast<std::size_t>(i)];
        ok = ok && (i < watchCount ? InRange(w, 0, kSeats - 1) : InRange(w, INT8_MIN, INT8_MAX));
        r->m_nWatch[static_cast<std::size_t>(i)] = static_cast<int8_t>(w);
    }
    r->m_nWatchCount = static_cast<int8_t>(watchCount);
    r->m_bChiYaku = in.U8();
    r->m_bPonYaku = in.U8();
    r->m_bKanYaku = in.U8();
    in.Skip(1);
    r->m_nWinPoints = in.I32();
    r->m_nHighSidePoints = in.I32();
    if (!ok || !in.Ok())
    {
        in.Fail();
        return false;
    }
    *this = *r;
    return true;
}

void CThink::ClearAllSituations()
{
    for (CThinkSeat& s : m_Seat)
        s.m_Situation.ClearAll();
}

void CThink::ClearSituations(int seat, int first, int last, bool value)
{
    if (seat < 0 || seat >= kSeats)
        return;
    // The end is exclusive, so a range can be given by the start of the next one: kSitNoKanFirst
    // to kSitKanFirst covers flags 67 to 75. Despite the method's name, a true value sets them.
    for (int i = first; i < last; ++i)
        m_Seat[static_cast<std::size_t>(seat)].m_Situation.SetBit(i, value);
}

void CThink::MarkAllSeats(int flag, bool value)
{
    for (CThinkSeat& s : m_Seat)
        s.m_Situation.SetBit(flag, value);
}

void CThink::SetSituation(int seat, int flag, bool value)
{
    if (seat >= 0 && seat < kSeats)
        m_Seat[static_cast<std::size_t>(seat)].m_Situation.SetBit(flag, value);
}

bool CThink::TestSituation(int seat, int flag) const
{
    // The seat test comes first, so a bad seat answers false without being used as an index.
    return seat >= 0 && seat < kSeats && m_Seat[static_cast<std::size_t>(seat)].m_Situation.TestBit(flag);
}

int CThink::GetVoice(int kind) const
{
    switch (kind)
    {
    // The slots of m_byVoice run kan, pon, chi, riichi; code that fills them has to keep to this
    // order.
    case kThinkKan:
        return m_byVoice[0];
    case kThinkPon:
        return m_byVoice[1];
    case kThinkChi:
        return m_byVoice[2];
    case kThinkRiichi:
        return m_byVoice[3];
    default:
        return kNoVoice;
    }
}

int CThink::GetMaxOpponentThreat() const
{
    // Starting from 0 makes that the least answer: opponents at -5, 12 and 30 give 30, and all
    // below zero give 0. The own seat's threat is left out.
    int best = 0;
    for (int s = 0; s < kSeats; ++s)
        if (s != m_nOwnSeat && m_Seat[static_cast<std::size_t>(s)].m_nThreat > best)
            best = m_Seat[static_cast<std::size_t>(s)].m_nThreat;
    return best;
}
